// Test helper: prints the configuration paths of a fresh process, so each scenario of the paths
// tests gets a cache of its own.
//   frov_paths_probe paths|fixed|init|init-threads [custom-folder]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "frov/frov.h"

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  const char *const mode = argv[1], *const custom = argc > 2 ? argv[2] : nullptr;
  if (!std::strcmp(mode, "paths")) {
    std::printf("rc=%s\nuser=%s\n", frov::path_rc(custom), frov::path_user(custom));
  } else if (!std::strcmp(mode, "fixed")) {
    // Later calls return the first texts, whatever the environment and the folder say then.
    const char *const rc = frov::path_rc(), *const user = frov::path_user();
    setenv("FROV_PATH", "/changed", 1);
    const bool is_same = frov::path_rc(custom) == rc && frov::path_user(custom) == user;
    std::printf("rc=%s\nuser=%s\nsame=%d\n", frov::path_rc(custom), frov::path_user(custom), is_same ? 1 : 0);
  } else if (!std::strcmp(mode, "init")) {
    const bool first = frov::init_rc(custom), second = frov::init_rc(custom);
    std::printf("init=%d,%d\n", first ? 1 : 0, second ? 1 : 0);
  } else if (!std::strcmp(mode, "init-threads")) {
    frov::path_rc(custom);
    std::vector<std::thread> threads;
    std::vector<int> results(16, 0);
    for (unsigned int k = 0; k < results.size(); ++k)
      threads.emplace_back([&, k] { results[k] = frov::init_rc(custom) ? 1 : 0; });
    for (std::thread &t : threads) t.join();
    int all = 1;
    for (int r : results) all &= r;
    std::printf("init=%d\n", all);
  } else {
    return 2;
  }
  return 0;
}

// Configuration paths: the configuration folder and the user command file, fixed by their first use.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frov/core/interpreter.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace {

// A path computed once per process, published for readers that take no lock.
struct cached_path {
  std::atomic<const char *> text{nullptr};
  std::string storage;
};

cached_path rc_path, user_path;

// The first rule that applies gives the base folder; an environment variable counts once it is
// defined, even empty.
std::string base_folder(const char *custom_path, bool is_rc) {
  if (custom_path && *custom_path && lumo::is_directory(custom_path)) return custom_path;
  const char *names[] = {"FROV_PATH", "FROV_GIMP_PATH", "XDG_CONFIG_HOME", "HOME"};
  for (const char *name : names) {
    if (!is_rc && name[0] == 'X') continue;
    const char *const value = std::getenv(name);
    if (!value) continue;
    if (is_rc && name[0] == 'H') {
      const std::string config = std::string(value) + "/.config";
      if (lumo::is_directory(config.c_str())) return config;
    }
    return value;
  }
  for (const char *name : {"TMP", "TEMP", "TMPDIR"})
    if (const char *const value = std::getenv(name)) return value;
  return std::string();
}

const char *path_of(cached_path &cache, const char *custom_path, bool is_rc) {
  const char *res = cache.text.load(std::memory_order_acquire);
  if (res) return res;
  lumo::mutex_guard lock(28);
  res = cache.text.load(std::memory_order_relaxed);
  if (res) return res;
  cache.storage = base_folder(custom_path, is_rc) + (is_rc ? "/frov/" : "/.frov");
  res = cache.storage.c_str();
  cache.text.store(res, std::memory_order_release);
  return res;
}

}  // namespace

const char *frov::path_rc(const char *custom_path) { return path_of(rc_path, custom_path, true); }

const char *frov::path_user(const char *custom_path) { return path_of(user_path, custom_path, false); }

bool frov::init_rc(const char *custom_path) {
  std::string folder = path_rc(custom_path);
  if (!folder.empty()) folder.pop_back();
  if (!folder.empty() && lumo::is_directory(folder.c_str())) return true;
  if (!mkdir(folder.c_str(), 0777)) return true;
  const bool is_taken = errno == EEXIST;
  // Another thread or process may have made it meanwhile.
  if (lumo::is_directory(folder.c_str())) return true;
  // Whatever has the name (a file, a link) is the user's: it stays, and the folder is not made.
  if (is_taken) {
    lumo::mutex_guard lock(29);
    std::FILE *const out = lumo::output();
    std::fprintf(out,
                 "[frov] %s*** Warning *** Could not create configuration folder '%s' (a file of that name is in "
                 "the way).%s\n",
                 lumo::t_red, folder.c_str(), lumo::t_normal);
    std::fflush(out);
  }
  return false;
}

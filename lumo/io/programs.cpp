// Running outside programs: the user's shell text, or a program with its argument vector.
#include "lumo/io/programs.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char **environ;

namespace lumo_library {
namespace lumo {

namespace {
// Spawns and waits; returns the raw wait status, or -1 when the program could not start.
// posix_spawn rather than system(): it changes no signal disposition of the (threaded) caller.
int spawn_and_wait(const char *program, char *const *argv, bool use_path, bool quiet, const char *output_file) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions)) return -1;
  int error = 0;
  if (quiet) {
    error |= posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    error |= posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (output_file) error |= posix_spawn_file_actions_addopen(&actions, 1, output_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (!error) error = use_path ? posix_spawnp(&pid, program, &actions, nullptr, argv, environ)
                               : posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}
}  // namespace

int shell_command(const char *command, bool verbose) {
  if (!command || (!verbose && !*command)) return -1;
  char sh[] = "sh", dash_c[] = "-c";
  char *const argv[] = {sh, dash_c, const_cast<char *>(command), nullptr};
  return spawn_and_wait("/bin/sh", argv, false, !verbose, nullptr);
}

int run_program(const std::vector<std::string> &argv, bool verbose, const char *output_file) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char *> args;
  args.reserve(argv.size() + 1);
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  const int status = spawn_and_wait(args[0], args.data(), true, !verbose, output_file);
  if (status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace lumo
}  // namespace lumo_library

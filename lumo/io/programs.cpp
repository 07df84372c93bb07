// Running outside programs: the user's shell text, or a program with its argument vector.
#include "lumo/io/programs.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

extern char **environ;

namespace lumo_library {
namespace lumo {

namespace {
// How often a wait looks at the abort flag, and how long a program told to end may take before
// it is killed.
constexpr long poll_nanoseconds = 10000000;
constexpr unsigned int grace_polls = 200;

void pause_one_poll() {
  const struct timespec pause = {0, poll_nanoseconds};
  nanosleep(&pause, nullptr);
}

// The program and everything it started: TERM, then KILL once the grace period has passed; the
// program is reaped either way.
void end_program(pid_t pid) {
  ::kill(-pid, SIGTERM);
  int status;
  for (unsigned int k = 0; k < grace_polls; ++k) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    pause_one_poll();
  }
  ::kill(-pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Spawns and waits; returns the raw wait status, or -1 when the program could not start.
// posix_spawn rather than system(): it changes no signal disposition of the (threaded) caller.
// With is_abortable the program gets a process group of its own and the wait polls the calling
// thread's abort flag: when it is raised, the group is ended and LumoAbortException raised.
int spawn_and_wait(const char *program, char *const *argv, bool use_path, bool quiet, const char *output_file,
                   const char *error_file, bool is_abortable) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions)) return -1;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  int error = 0;
  if (quiet) {
    error |= posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    error |= posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (output_file) error |= posix_spawn_file_actions_addopen(&actions, 1, output_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (error_file) error |= posix_spawn_file_actions_addopen(&actions, 2, error_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (is_abortable) {
    error |= posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    error |= posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  if (!error) error = use_path ? posix_spawnp(&pid, program, &actions, &attributes, argv, environ)
                               : posix_spawn(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error) return -1;
  int status = 0;
  if (!is_abortable) {
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return -1;
    return status;
  }
  const bool *const is_abort = abort_flag();
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return -1;
    if (is_abort && load_flag(is_abort)) {
      end_program(pid);
      throw LumoAbortException();
    }
    pause_one_poll();
  }
}
}  // namespace

int shell_command(const char *command, bool verbose) {
  if (!command || (!verbose && !*command)) return -1;
  char sh[] = "sh", dash_c[] = "-c";
  char *const argv[] = {sh, dash_c, const_cast<char *>(command), nullptr};
  return spawn_and_wait("/bin/sh", argv, false, !verbose, nullptr, nullptr, true);
}

int run_program(const std::vector<std::string> &argv, bool verbose, const char *output_file, const char *error_file) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char *> args;
  args.reserve(argv.size() + 1);
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  const int status = spawn_and_wait(args[0], args.data(), true, !verbose, output_file, error_file, false);
  if (status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

namespace {
// Holds SIGPIPE for the calling thread while it lives: a write to a pipe whose reader is gone
// raises it in the writing thread, which takes it back before its mask is restored.
class pipe_signal_held {
 public:
  pipe_signal_held() {
    sigemptyset(&_signal);
    sigaddset(&_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &_signal, &_saved);
  }
  ~pipe_signal_held() {
    const struct timespec no_wait = {0, 0};
    while (sigtimedwait(&_signal, nullptr, &no_wait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &_saved, nullptr);
  }
  pipe_signal_held(const pipe_signal_held &) = delete;
  pipe_signal_held &operator=(const pipe_signal_held &) = delete;

 private:
  sigset_t _signal, _saved;
};
}  // namespace

int run_program_fed(const std::vector<std::string> &argv, const std::function<bool(int fd)> &feed) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char *> args;
  args.reserve(argv.size() + 1);
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC)) return -1;
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  pid_t pid = -1;
  if (!error) {
    error = posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    error |= posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    error |= posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!error) error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  close(ends[0]);
  if (error) {
    close(ends[1]);
    return -1;
  }
  // The program is reaped on every way out, once the pipe is closed.
  int status = 0;
  bool is_reaped = false;
  const auto finish = [&] {
    close(ends[1]);
    while (!(is_reaped = waitpid(pid, &status, 0) == pid) && errno == EINTR) {
    }
  };
  bool is_fed = false;
  {
    const pipe_signal_held held;
    try {
      is_fed = feed(ends[1]);
    } catch (...) {
      finish();
      throw;
    }
    finish();
  }
  if (!is_fed || !is_reaped || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace lumo
}  // namespace lumo_library

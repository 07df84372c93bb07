// Running outside programs: the user's shell text, or a program with its argument vector.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumo_library {
namespace lumo {

// Runs command through /bin/sh and waits for it; returns the wait status the shell call
// reports (0 when the command succeeded), or -1 when nothing could be run. Quiet (verbose
// false): the standard output and error of the whole command go to /dev/null, while the
// redirections written in the command itself stay in force; an empty command runs nothing
// and yields -1. The command runs in a process group of its own; while it runs, the calling
// thread's abort flag is polled: once it is raised, the group is sent TERM (KILL after two
// seconds) and LumoAbortException is raised. Only for text that is meant to be shell code:
// commands built from file names or URLs use run_program.
int shell_command(const char *command, bool verbose = false);

// Runs argv[0] (searched on PATH) with the arguments argv[1...], no shell in between, and
// waits for it. Quiet: standard output and error go to /dev/null. A non-null output_file
// receives the standard output instead (created with mode 0600 when new, truncated), and a
// non-null error_file the standard error in the same way.
// Returns the program's exit code, or -1 when it could not be started or was killed.
int run_program(const std::vector<std::string> &argv, bool verbose = false, const char *output_file = nullptr,
                const char *error_file = nullptr);

// The same, quiet, with the program's standard input the read end of a pipe that feed(fd) writes
// into while the program runs (the pipe is closed once feed returns). A program that ends before
// reading everything makes the writes fail (EPIPE), never raises SIGPIPE in this process. Returns
// the exit code, or -1 when the program could not be started, was killed, or feed returned false.
int run_program_fed(const std::vector<std::string> &argv, const std::function<bool(int fd)> &feed);

}  // namespace lumo
}  // namespace lumo_library

// Outside programs: the user's shell text quiet or not, and argument vectors that no shell reads.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/io_helpers.h"

using namespace io_test;

namespace {
// What the process writes on its standard output and error while f runs.
template<typename F>
std::string console_of(const TempDir &dir, F &&f) {
  const std::string path = dir.file("console");
  // Text already waiting in the stdio buffers has to go to the real console now, or it would be
  // flushed into the file later and counted as output of f.
  std::fflush(stdout);
  std::fflush(stderr);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // These duplicates are the only way back to the console once descriptors 1 and 2 point at the
  // file.
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::close(fd);
  f();
  // What f printed through stdio may still sit in the buffers, so it is pushed into the file
  // before the descriptors are switched back.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  return read_file(path);
}
}  // namespace

TEST(ShellCommand, QuietModeSilencesTheWholeCommandButKeepsItsRedirections) {
  TempDir dir;
  const std::string out = dir.file("out.txt");
  int status = 0;
  const std::string quiet = console_of(dir, [&] {
    // The silence has to cover the list from "one" to "three", on both streams, while the
    // redirection inside it still delivers "kept" to out.txt.
    status = lumo::shell_command(("echo one; echo two >&2; echo kept > '" + out + "'; echo three").c_str(), false);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(read_file(out), "kept\n");
  const std::string verbose = console_of(dir, [&] { lumo::shell_command("echo one; echo two", true); });
  EXPECT_EQ(verbose, "one\ntwo\n");
}

TEST(ShellCommand, StatusAndEmptyCommands) {
  // The result is a wait status and not the exit code, hence the W macros. An empty or null
  // command gives -1 instead.
  const int failed = lumo::shell_command("exit 3", false);
  ASSERT_TRUE(WIFEXITED(failed));
  EXPECT_EQ(WEXITSTATUS(failed), 3);
  EXPECT_EQ(lumo::shell_command("true", false), 0);
  EXPECT_EQ(lumo::shell_command("", false), -1);
  EXPECT_EQ(lumo::shell_command(nullptr, true), -1);
}

TEST(RunProgram, ArgumentsReachTheProgramUnreadByAnyShell) {
  TempDir dir;
  // A shell would split this name at the space and the semicolon and run both touch commands in
  // it. Passed as one argument, it becomes the literal name of a single file.
  const std::string strange = dir.file("a b;$(touch pwned)`touch pwned2`\"\\'.txt");
  EXPECT_EQ(lumo::run_program({"touch", strange}), 0);
  struct stat st;
  EXPECT_EQ(::stat(strange.c_str(), &st), 0);
  // A relative name would land in the current folder, so "pwned" is looked for there as well as in
  // the temporary folder.
  EXPECT_NE(::stat("pwned", &st), 0);
  EXPECT_NE(::stat(dir.file("pwned").c_str(), &st), 0);
  EXPECT_NE(::stat("pwned2", &st), 0);
}

TEST(RunProgram, OutputFileExitCodesAndMissingPrograms) {
  TempDir dir;
  const std::string out = dir.file("printed");
  EXPECT_EQ(lumo::run_program({"printf", "%s-%s", "a b", "$HOME"}, false, out.c_str()), 0);
  EXPECT_EQ(read_file(out), "a b-$HOME");
  struct stat st;
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  // Here the exit code itself comes back, 7, unlike the wait status of shell_command. A program
  // that cannot be started and an empty vector both give -1.
  EXPECT_EQ(lumo::run_program({"sh", "-c", "exit 7"}), 7);
  EXPECT_EQ(lumo::run_program({"/nonexistent/program"}), -1);
  EXPECT_EQ(lumo::run_program({}), -1);
  const std::string quiet = console_of(dir, [] { lumo::run_program({"sh", "-c", "echo out; echo err >&2"}); });
  EXPECT_EQ(quiet, "");
}

TEST(ShellCommand, AnAbortEndsTheCommandAndEverythingItStarted) {
  TempDir dir;
  const std::string pid_file = dir.file("pid"), marker = dir.file("marker");
  // Being static lets the hook's lambda use the flag without a capture. The separate assignment
  // below resets it if the test runs again in the same process, as the initialization happens
  // once.
  static bool abort_flag;
  abort_flag = false;
  lumo::set_abort_flag_hook([](bool *) { return &abort_flag; });
  // The shell writes its process id (its group's) and starts a long program; the abort comes
  // once the id is written.
  std::thread aborter([&] {
    // The id counts as written only when its newline is there, so the abort cannot come before the
    // shell has recorded a complete number.
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (read_file(pid_file).find('\n') != std::string::npos) break;
    }
    lumo::store_flag(&abort_flag, true);
  });
  bool is_aborted = false;
  try {
    lumo::shell_command(("echo $$ > '" + pid_file + "'; sleep 60; touch '" + marker + "'").c_str(), false);
  } catch (const LumoAbortException &) {
    is_aborted = true;
  }
  // The thread uses locals of this test and must be joined before they go. Only then is the hook
  // taken away.
  aborter.join();
  lumo::set_abort_flag_hook(nullptr);
  EXPECT_TRUE(is_aborted);
  const pid_t group = (pid_t)std::stol(read_file(pid_file));
  // The shell is reaped; the sleep it started ends with it, before it could reach the next command.
  for (int k = 0; k < 500 && ::kill(-group, 0) == 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Signal 0 sends nothing and only asks whether the group still exists; the negative id addresses
  // the whole group. The loop above allows up to 500 waits of 10 ms, about 5 seconds, for it to
  // vanish.
  EXPECT_NE(::kill(-group, 0), 0);
  struct stat st;
  EXPECT_NE(::stat(marker.c_str(), &st), 0);
}

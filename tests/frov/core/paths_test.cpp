// Configuration paths. The paths are fixed per process, so every scenario runs in a new process.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frov/interpreter_fixtures.h"

namespace {

// A fresh folder for one test, removed with its content afterwards.
struct scratch_folder {
  // Stays empty when the folder could not be made. Each test asserts that it is not empty before
  // using it, since the paths built from it would otherwise start at the root.
  std::string path;
  scratch_folder() {
    // mkdtemp replaces the six X in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/frov_paths_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~scratch_folder() {
    if (path.empty()) return;
    pid_t pid;
    // The path is passed as an argument of its own, without a shell, so no character in it is
    // interpreted.
    const char *const argv[] = {"rm", "-rf", path.c_str(), nullptr};
    // posix_spawnp returns 0 on success, and only then is pid set and worth waiting for.
    if (!posix_spawnp(&pid, "rm", nullptr, nullptr, (char *const *)argv, environ)) waitpid(pid, nullptr, 0);
  }
};

// The standard output and error of the probe run with exactly the given environment.
std::string probe(const std::vector<std::string> &environment, std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds)) return "(no pipe)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams go into the same pipe, so warnings and results come back as one text that can be
  // compared whole.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  args.insert(args.begin(), FROV_PATHS_PROBE);
  std::vector<char *> argv, envp;
  // argv keeps pointers into the strings of args, so the program name is inserted before this
  // loop. A later insertion could move the strings and leave the pointers dangling.
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // posix_spawn takes pointers to non-const characters, hence the copy. An empty environment
  // leaves just the closing null.
  std::vector<std::string> env = environment;
  for (std::string &e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  pid_t pid;
  const int failed = posix_spawn(&pid, FROV_PATHS_PROBE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own writing end before it reads. While that end is open, read
  // would never report the end of the data and the loop would hang.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  // The pipe is read to its end before the wait. In the other order, a child with more output than
  // the pipe holds would block on writing while the parent waits for it.
  ssize_t n;
  while (!failed && (n = read(fds[0], buffer, sizeof(buffer))) > 0) out.append(buffer, (std::size_t)n);
  close(fds[0]);
  int status = 0;
  // The test of failed comes first because pid is not set when the spawn failed. A child ended by
  // a signal or with a non-zero code also counts as a failure.
  if (failed || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status)) return "(probe failed)";
  return out;
}

std::string paths(const std::string &rc, const std::string &user) { return "rc=" + rc + "\nuser=" + user + "\n"; }

}  // namespace

TEST(ConfigurationPaths, EnvironmentRules) {
  scratch_folder f;
  ASSERT_FALSE(f.path.empty());
  // The two homes differ only in whether they hold a .config folder, which decides if the rc
  // folder goes below it.
  const std::string with_config = f.path + "/home_with", without_config = f.path + "/home_without";
  mkdir(with_config.c_str(), 0700);
  mkdir((with_config + "/.config").c_str(), 0700);
  mkdir(without_config.c_str(), 0700);
  // FROV_PATH and FROV_GIMP_PATH decide both paths and win over the rest. XDG_CONFIG_HOME moves
  // only the rc folder, and the user file still follows HOME or the temporary folder. A variable
  // that is set but empty counts as set: an empty FROV_PATH gives "/frov/" although HOME is there.
  const struct {
    std::vector<std::string> environment;
    std::string rc, user;
  } cases[] = {
    {{"FROV_PATH=" + f.path, "HOME=" + with_config}, f.path + "/frov/", f.path + "/.frov"},
    {{"FROV_GIMP_PATH=" + f.path, "XDG_CONFIG_HOME=/x"}, f.path + "/frov/", f.path + "/.frov"},
    {{"HOME=" + with_config}, with_config + "/.config/frov/", with_config + "/.frov"},
    {{"HOME=" + without_config}, without_config + "/frov/", without_config + "/.frov"},
    {{"XDG_CONFIG_HOME=/xdg", "HOME=" + without_config}, "/xdg/frov/", without_config + "/.frov"},
    {{"XDG_CONFIG_HOME=/xdg", "TMP=/t"}, "/xdg/frov/", "/t/.frov"},
    {{"FROV_PATH=", "HOME=" + with_config}, "/frov/", "/.frov"},
    {{"TEMP=/temp", "TMPDIR=/tmpdir"}, "/temp/frov/", "/temp/.frov"},
    {{"TMPDIR=/tmpdir"}, "/tmpdir/frov/", "/tmpdir/.frov"},
    {{}, "/frov/", "/.frov"},
    // Paths longer than any fixed buffer are kept whole.
    {{"FROV_PATH=/" + std::string(1500, 'd')}, "/" + std::string(1500, 'd') + "/frov/",
     "/" + std::string(1500, 'd') + "/.frov"},
  };
  for (const auto &c : cases) EXPECT_EQ(probe(c.environment, {"paths"}), paths(c.rc, c.user)) << c.rc;
}

TEST(ConfigurationPaths, CustomFolderAndTheFirstCallFixesThePaths) {
  scratch_folder f;
  ASSERT_FALSE(f.path.empty());
  // An existing custom folder wins over the environment. A missing or empty one is ignored, as the
  // next two checks show.
  EXPECT_EQ(probe({"FROV_PATH=/env"}, {"paths", f.path}), paths(f.path + "/frov/", f.path + "/.frov"));
  EXPECT_EQ(probe({"FROV_PATH=/env"}, {"paths", f.path + "/missing"}), paths("/env/frov/", "/env/.frov"));
  EXPECT_EQ(probe({"FROV_PATH=/env"}, {"paths", ""}), paths("/env/frov/", "/env/.frov"));
  EXPECT_EQ(probe({"FROV_PATH=/env"}, {"fixed", f.path}), paths("/env/frov/", "/env/.frov") + "same=1\n");
}

// The warning of a configuration folder that can not be made because a file has its name.
std::string taken_warning(const std::string &folder) {
  return "[frov] \033[0;31;59m*** Warning *** Could not create configuration folder '" + folder +
         "' (a file of that name is in the way).\033[0;0;0m\n";
}

TEST(ConfigurationPaths, InitRc) {
  scratch_folder f;
  ASSERT_FALSE(f.path.empty());
  // A plain file, or a link, in the folder's place is the user's: it stays, and the folder is not made.
  const std::string occupied = f.path + "/occupied";
  mkdir(occupied.c_str(), 0700);
  std::FILE *const file = std::fopen((occupied + "/frov").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("the user's", file);
  std::fclose(file);
  // The warning is expected twice because each of the two attempts reports it, and both return 0.
  EXPECT_EQ(probe({"FROV_PATH=" + occupied}, {"init"}),
            taken_warning(occupied + "/frov") + taken_warning(occupied + "/frov") + "init=0,0\n");
  struct stat st;
  ASSERT_EQ(stat((occupied + "/frov").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The text written above is 10 bytes long, so this size shows that the file was not emptied.
  EXPECT_EQ(st.st_size, 10);
  const std::string dangling = f.path + "/dangling";
  mkdir(dangling.c_str(), 0700);
  ASSERT_EQ(symlink((f.path + "/nowhere").c_str(), (dangling + "/frov").c_str()), 0);
  EXPECT_EQ(probe({"FROV_PATH=" + dangling}, {"init"}),
            taken_warning(dangling + "/frov") + taken_warning(dangling + "/frov") + "init=0,0\n");
  // lstat looks at the link itself. stat would follow it to the missing target and fail.
  ASSERT_EQ(lstat((dangling + "/frov").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // A missing base folder is not created.
  EXPECT_EQ(probe({"FROV_PATH=" + f.path + "/missing/base"}, {"init"}), "init=0,0\n");
  EXPECT_NE(stat((f.path + "/missing").c_str(), &st), 0);
  // Threads making the folder at once all see it made.
  const std::string racing = f.path + "/racing";
  mkdir(racing.c_str(), 0700);
  for (int round = 0; round < 5; ++round) {
    // Removes the folder made by the previous round, so that the threads race to create it again.
    // In the first round there is nothing to remove, and the result is ignored.
    rmdir((racing + "/frov").c_str());
    EXPECT_EQ(probe({"FROV_PATH=" + racing}, {"init-threads"}), "init=1\n");
  }
}

// Starting GIMP in batch mode with a private profile and splitting its output by case.
#include "gimp_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves the declaration of this variable to the program.
extern char **environ;

namespace frov_qt_test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GIMP looks for a plug-in in a folder that has the same name as its executable, hence the name
// used twice. The permissions make the copy executable.
void install(const fs::path &home, const std::string &executable) {
  const std::string name = fs::path(executable).filename();
  const fs::path folder = home / ".config/GIMP/2.10/plug-ins" / name;
  fs::create_directories(folder);
  fs::copy_file(executable, folder / name);
  fs::permissions(folder / name, fs::perms::owner_all);
}

// Files the tests read back, copied before the profile goes.
const std::string KeptFiles[] = {"frov/frov_qt_log", "frov/frov_qt_params.dat", "frov/frov_qt_params.dat.bak",
                                 std::string(".config/") + FROV_QT_ORGANIZATION_NAME + "/frov_qt.conf"};

}  // namespace

// Prepares the profile, runs GIMP to its end, then reads everything back before the profile is
// removed. The other methods use only what was stored here.
GimpSession::GimpSession(const std::vector<GimpCase> &cases, const std::vector<std::string> &settings,
                         const std::vector<std::string> &environment) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array, and the
  // returned pointer points into it.
  char pattern[] = "/tmp/frov_qt_gimp_XXXXXX";
  const char *const made = mkdtemp(pattern);
  if (!made) {
    ADD_FAILURE() << "cannot make a private GIMP profile";
    return;
  }
  const fs::path home(made);
  fs::create_directories(home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  fs::create_directories(home / "frov");
  install(home, FROV_QT_PLUGIN);
  install(home, FROV_QT_TEST_HOST_PLUGIN);
  if (!settings.empty()) {
    fs::create_directories(home / ".config" / FROV_QT_ORGANIZATION_NAME);
    std::ofstream conf(home / ".config" / FROV_QT_ORGANIZATION_NAME / "frov_qt.conf");
    for (const std::string &line : settings) conf << line << "\n";
  }

  std::vector<std::string> args = {"gimp", "-i", "-d", "-f", "--console-messages"};
  // Every batch command is a run of its own: each loads the helpers.
  const std::string load = std::string("(load \"") + FROV_QT_GIMP_HARNESS + "\")";
  for (const GimpCase &c : cases) {
    args.push_back("-b");
    // Name and script go into the Script-Fu text unescaped, so a name must not hold quotes or
    // backslashes.
    args.push_back("(begin " + load + " (frov-begin \"" + c.name + "\") " + c.script + " (frov-end \"" + c.name +
                   "\"))");
  }
  args.push_back("-b");
  // Has to be the last command: without it GIMP would stay up after the batch and the wait below
  // would not end.
  args.push_back("(gimp-quit 0)");
  std::vector<char *> argv;
  // These pointers refer to the strings in args, which must not change until the process has
  // started.
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The inherited environment with a private home, runtime folder and interpreter folder.
  std::vector<std::string> env;
  std::vector<std::string> overridden = {"HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "FROV_PATH=",
                                         "QT_QPA_PLATFORM=", "ASAN_OPTIONS=", "DISPLAY="};
  // An entry needs its equals sign. Without one, npos + 1 wraps to 0 and the empty prefix matches
  // every inherited variable.
  for (const std::string &e : environment) overridden.push_back(e.substr(0, e.find('=') + 1));
  for (char **e = environ; *e; ++e) {
    bool skip = false;
    for (const std::string &o : overridden) skip |= std::string(*e).rfind(o, 0) == 0;
    if (!skip) env.push_back(*e);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  env.push_back("HOME=" + home.string());
  env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
  env.push_back("FROV_PATH=" + home.string());
  env.push_back("QT_QPA_PLATFORM=offscreen");
  // The editor's own libraries leak at exit; only the plug-ins are instrumented.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const fs::path log = home / "gimp_output.txt";
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share one open file and its position, so output and errors stay in the order they
  // were written.
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "gimp", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  // posix_spawnp returns its error number directly instead of setting errno.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start gimp";
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  _all = readFile(log);
  for (const std::string &kept : KeptFiles)
    if (fs::exists(home / kept)) _files[kept] = readFile(home / kept);

  std::istringstream lines(_all);
  std::string line, current;
  while (std::getline(lines, line)) {
    // A line with <<< opens the case named by the rest of that line, and >>> closes it. Lines
    // outside a case are kept only in the whole output.
    const std::size_t open = line.find("<<<"), close = line.find(">>>");
    if (open != std::string::npos) current = line.substr(open + 3);
    else if (close != std::string::npos) current.clear();
    else if (!current.empty() && !line.empty()) _cases[current] += line + "\n";
  }
  // Comes last, as the log and the kept files live in this folder. Setting the variable to any
  // value, even an empty one, keeps the profile.
  if (!std::getenv("FROV_QT_KEEP_GIMP_PROFILE")) fs::remove_all(home);
}

// A case that ran but printed nothing has no entry in the map, so its opening marker in the whole
// output decides whether it ran. The line end in the search keeps read_all from matching
// read_all_desc.
std::string GimpSession::output(const std::string &name) const {
  if (_all.find("<<<" + name + "\n") == std::string::npos) {
    ADD_FAILURE() << "case " << name << " did not run; GIMP said:\n" << _all;
    return "";
  }
  const auto it = _cases.find(name);
  return it == _cases.end() ? std::string() : it->second;
}

// The path must be spelled as in KeptFiles; a file that was not there gives an empty string and no
// failure.
std::string GimpSession::file(const std::string &relativePath) const {
  const auto it = _files.find(relativePath);
  return it == _files.end() ? std::string() : it->second;
}

}  // namespace frov_qt_test

// Random file names, the temporary folder and outside-program paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/paths_testing.h"
#include "support/test_helpers.h"

using namespace lumo_library;

TEST(RandomNames, EightAlphanumerics) {
  for (int i = 0; i < 20; ++i) {
    const std::string name = lumo::filenamerand();
    ASSERT_EQ(name.size(), 8U);
    // The cast is needed because std::isalnum is undefined for negative arguments other than EOF,
    // which a plain char can hold.
    for (char c : name) EXPECT_TRUE(std::isalnum((unsigned char)c)) << name;
  }
}

// Runs in a child process so that the process-wide folder is probed from scratch.
static std::string probe_in_child(const char *tmp, const char *temp) {
  // The child has its own copy of memory, so the folder it finds can only come back through this
  // pipe. A failed pipe gives the text "pipe", which equals none of the expected paths.
  int fds[2];
  if (pipe(fds)) return "pipe";
  const pid_t pid = fork();
  if (!pid) {
    close(fds[0]);
    // Null means the variable is absent, not empty, so a value inherited from the parent has to be
    // removed.
    if (tmp) setenv("TMP", tmp, 1); else unsetenv("TMP");
    if (temp) setenv("TEMP", temp, 1); else unsetenv("TEMP");
    // The fork also copies a folder the parent had already settled on; passing true asks for a new
    // search under the changed environment.
    const char *folder = lumo::temporary_path(nullptr, true);
    const ssize_t written = write(fds[1], folder, std::strlen(folder));
    (void)written;
    // _exit skips exit handlers and stdio buffers, so the child neither prints pending test output
    // twice nor goes on to run the remaining tests.
    _exit(0);
  }
  // The parent must drop its own write end, or read would wait forever instead of reporting the
  // end once the child has gone.
  close(fds[1]);
  std::string result;
  char buffer[1024];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) result.append(buffer, (std::size_t)n);
  close(fds[0]);
  int status;
  waitpid(pid, &status, 0);
  return result;
}

TEST(TemporaryPath, CandidatesInOrder) {
  char writable[] = "/tmp/lumo_tmp_XXXXXX";
  // mkdtemp writes the final name over the X characters, which is why the template is an array and
  // not a pointer to a literal.
  ASSERT_NE(mkdtemp(writable), nullptr);
  const std::string with_separator = std::string(writable) + "/";
  EXPECT_EQ(probe_in_child(writable, nullptr), writable);
  EXPECT_EQ(probe_in_child(nullptr, writable), writable);
  // TEMP is not consulted when TMP is set, even to a folder that cannot be written.
  EXPECT_EQ(probe_in_child("/nonexistent/folder", writable), "/tmp");
  EXPECT_EQ(probe_in_child(with_separator.c_str(), nullptr), with_separator);
  rmdir(writable);
}

TEST(TemporaryPath, SetValueIsReturnedWithoutProbe) {
  const std::string saved = lumo::temporary_path();
  EXPECT_STREQ(lumo::temporary_path("/does/not/exist"), "/does/not/exist");
  EXPECT_STREQ(lumo::temporary_path(), "/does/not/exist");
  // The folder is shared by the whole process; left unrestored, later tests would try to create
  // files in /does/not/exist.
  lumo::temporary_path(saved.c_str());
}

// Files named like the programs in the current folder are never taken: opening an image there
// would run them. A path set by the caller is kept as it stands.
TEST(ProgramPaths, NamesOnlyNeverTheCurrentFolder) {
  char folder[] = "/tmp/lumo_prog_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  std::fclose(std::fopen("convert", "w"));
  std::fclose(std::fopen("magick", "w"));
  std::fclose(std::fopen("gm", "w"));
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "convert");
  EXPECT_STREQ(lumo::graphicsmagick_path(nullptr, true), "gm");
  EXPECT_STREQ(lumo::medcon_path(nullptr, true), "medcon");
  EXPECT_STREQ(lumo::imagemagick_path("/opt/im/convert"), "/opt/im/convert");
  EXPECT_STREQ(lumo::imagemagick_path(), "/opt/im/convert");  // kept until reset
  // 5 + 1500 + 8 = 1513 characters, longer than a 1024-byte path buffer could hold.
  const std::string long_path = "/opt/" + std::string(1500, 'x') + "/convert";
  EXPECT_EQ(lumo::imagemagick_path(long_path.c_str()), long_path);  // nothing cut
  // The reset drops the long path and returns the bare name, although an empty file called convert
  // still lies in the current folder.
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "convert");
  std::remove("convert");
  std::remove("magick");
  std::remove("gm");
  // The working directory belongs to the process, so later tests would otherwise start in a folder
  // that has been removed.
  ASSERT_EQ(chdir(previous), 0);
  rmdir(folder);
}

// Names a test takes in advance: "taken00", "taken01", ... in the order they are drawn.
unsigned int names_drawn = 0;
std::string next_taken_name() {
  char name[16];
  // The largest counter, ten digits, gives 5 + 10 characters and the final zero, which just fills
  // the 16 bytes.
  std::snprintf(name, sizeof(name), "taken%02u", names_drawn++);
  return name;
}

struct temporary_folder_guard {
  // Member initialisers run before the constructor body, so this reads the old folder before the
  // new one is set. The destructor then restores it even when an ASSERT leaves the test early.
  std::string saved = lumo::temporary_path();
  explicit temporary_folder_guard(const char *folder) { lumo::temporary_path(folder); }
  ~temporary_folder_guard() { lumo::temporary_path(saved.c_str()); }
};

TEST(TemporaryFile, CreatedExclusivelyWithPrivateMode) {
  char folder[] = "/tmp/lumo_reserve_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  temporary_folder_guard use(folder);
  const std::string a = lumo::temporary_file(".pnm"), b = lumo::temporary_file(""), c = lumo::temporary_file(".pnm");
  // Folder, separator, eight random characters and the suffix: 24 + 1 + 8 + 4 = 37. This is an
  // ASSERT because the substr calls below need a string of at least that shape.
  ASSERT_EQ(a.size(), std::strlen(folder) + 1 + 8 + 4);
  EXPECT_EQ(a.substr(0, std::strlen(folder) + 1), std::string(folder) + "/");
  EXPECT_EQ(a.substr(a.size() - 4), ".pnm");
  EXPECT_EQ(b.size(), std::strlen(folder) + 1 + 8);
  EXPECT_NE(a, c);  // drawn within one millisecond too
  struct stat st;
  // lstat describes the entry itself; stat would follow a link and report a regular file behind
  // it.
  ASSERT_EQ(lstat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(st.st_size, 0);
  const std::string link = lumo::temporary_link(a.c_str(), ".lnk");
  // readlink adds no final zero, so the array starts zeroed and its last byte is kept out of
  // reach.
  char target[4096] = {};
  ASSERT_GT(readlink(link.c_str(), target, sizeof(target) - 1), 0);
  EXPECT_EQ(std::string(target), a);
  for (const std::string &path : {a, b, c, link}) std::remove(path.c_str());
  rmdir(folder);
}

TEST(TemporaryFile, PlantedLinksAndTakenNamesAreNeverUsed) {
  char folder[] = "/tmp/lumo_planted_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  temporary_folder_guard use(folder);
  const std::string victim = std::string(folder) + "/victim";
  { std::FILE *const f = std::fopen(victim.c_str(), "w"); std::fputs("precious", f); std::fclose(f); }
  // The first 40 names are taken: links to the victim, or files.
  std::vector<std::string> planted;
  // Even numbers become empty files and odd ones links to the victim, for both suffixes, so 80
  // entries in total. Creating a file through one of the links would truncate or change the
  // victim.
  for (unsigned int k = 0; k < 40; ++k) {
    char name[16];
    std::snprintf(name, sizeof(name), "taken%02u", k);
    for (const char *suffix : {".pnm", ".lnk"}) {
      const std::string path = std::string(folder) + "/" + name + suffix;
      if (k % 2) ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
      else std::fclose(std::fopen(path.c_str(), "w"));
      planted.push_back(path);
    }
  }
  // Starting again at zero makes the next call meet taken00 to taken39 first; taken40 is the first
  // free name.
  names_drawn = 0;
  lumo::testing::set_random_name_source(next_taken_name);
  const std::string file = lumo::temporary_file(".pnm");
  // The link has to pass the same 40 names again. Its taken40 is free too, since the file just
  // made there has another suffix.
  names_drawn = 0;
  const std::string link = lumo::temporary_link("elsewhere", ".lnk");
  // Done before the first ASSERT below, which could leave the test with the counting source still
  // installed for later tests.
  lumo::testing::set_random_name_source(nullptr);
  EXPECT_EQ(file, std::string(folder) + "/taken40.pnm");
  EXPECT_EQ(link, std::string(folder) + "/taken40.lnk");
  struct stat st;
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  ASSERT_EQ(lstat(victim.c_str(), &st), 0);
  // The eight characters of "precious"; a victim opened for writing through a link would have been
  // cut to 0.
  EXPECT_EQ(st.st_size, 8);
  for (const std::string &path : planted) std::remove(path.c_str());
  for (const std::string &path : {file, link, victim}) std::remove(path.c_str());
  rmdir(folder);
}

TEST(TemporaryFile, NamesLeaveTheRandomGeneratorAsItWas) {
  // A seed makes the user's draws reproducible, whatever temporary files are made between them.
  char folder[] = "/tmp/lumo_seeded_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  temporary_folder_guard use(folder);
  const auto draws = [] {
    std::vector<unsigned int> values;
    for (int k = 0; k < 4; ++k) values.push_back(lumo::_rand());
    return values;
  };
  lumo::_rand(1, true);
  const std::vector<unsigned int> plain = draws();
  lumo::_rand(1, true);
  const std::string file = lumo::temporary_file(".tmp"), link = lumo::temporary_link(file.c_str(), ".lnk");
  // The search for a folder is included between the two seeded runs, so it too must leave the
  // sequence of draws unchanged.
  lumo::temporary_path(nullptr, true);
  const std::vector<unsigned int> with_files = draws();
  EXPECT_EQ(plain, with_files);
  std::remove(file.c_str());
  std::remove(link.c_str());
  lumo::temporary_path(folder);
  rmdir(folder);
}

TEST(TemporaryFile, UnwritableFolderIsAnError) {
  temporary_folder_guard use("/nonexistent/folder");
  // Searching backwards from position 0 can only match at the start, so 0 means "begins with". The
  // random name that follows in the message is not compared.
  const std::string message = lumo_test::message_of<LumoIOException>([] { lumo::temporary_file(".tmp"); });
  EXPECT_EQ(message.rfind("lumo::temporary_file(): Failed to create temporary file '/nonexistent/folder/", 0), 0U)
      << message;
}

TEST(ScopedRemoval, RemovesOnEveryWayOutUnlessReleased) {
  char folder[] = "/tmp/lumo_removal_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string a = std::string(folder) + "/a", b = std::string(folder) + "/b";
  std::fclose(std::fopen(a.c_str(), "w"));
  std::fclose(std::fopen(b.c_str(), "w"));
  // The exception unwinds the inner scope, so the guard's destructor deletes a before the handler
  // runs.
  try {
    lumo::scoped_removal guard(a);
    throw 1;
  } catch (int) {
  }
  std::string kept;
  {
    lumo::scoped_removal guard(b);
    // release hands back the path and disarms the guard, so b outlives the scope.
    kept = guard.release();
  }
  struct stat st;
  EXPECT_NE(stat(a.c_str(), &st), 0);
  EXPECT_EQ(stat(kept.c_str(), &st), 0);
  // b is the last entry, so the folder is empty when the next guard removes it.
  std::remove(b.c_str());
  { lumo::scoped_removal guard(folder, true); }
  EXPECT_NE(stat(folder, &st), 0);
}

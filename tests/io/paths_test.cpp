// Random file names, the temporary folder and outside-program paths.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lumo/lumo.h"

using namespace lumo_library;

TEST(RandomNames, EightAlphanumerics) {
  for (int i = 0; i < 20; ++i) {
    const std::string name = lumo::filenamerand();
    ASSERT_EQ(name.size(), 8U);
    for (char c : name) EXPECT_TRUE(std::isalnum((unsigned char)c)) << name;
  }
}

// Runs in a child process so that the process-wide folder is probed from scratch.
static std::string probe_in_child(const char *tmp, const char *temp) {
  int fds[2];
  if (pipe(fds)) return "pipe";
  const pid_t pid = fork();
  if (!pid) {
    close(fds[0]);
    if (tmp) setenv("TMP", tmp, 1); else unsetenv("TMP");
    if (temp) setenv("TEMP", temp, 1); else unsetenv("TEMP");
    const char *folder = lumo::temporary_path();
    const ssize_t written = write(fds[1], folder, std::strlen(folder));
    (void)written;
    _exit(0);
  }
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
  lumo::temporary_path(saved.c_str());
}

TEST(ProgramPaths, CandidatesInTheCurrentFolder) {
  char folder[] = "/tmp/lumo_prog_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "convert");
  std::fclose(std::fopen("convert", "w"));
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "./convert");
  std::fclose(std::fopen("magick", "w"));
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "./magick");
  EXPECT_STREQ(lumo::imagemagick_path(), "./magick");  // kept until reset
  EXPECT_STREQ(lumo::medcon_path(nullptr, true), "medcon");
  EXPECT_STREQ(lumo::graphicsmagick_path(nullptr, true), "gm");
  std::remove("convert");
  std::remove("magick");
  EXPECT_STREQ(lumo::imagemagick_path(nullptr, true), "convert");
  EXPECT_STREQ(lumo::imagemagick_path("/opt/im/convert"), "/opt/im/convert");
  ASSERT_EQ(chdir(previous), 0);
  rmdir(folder);
}

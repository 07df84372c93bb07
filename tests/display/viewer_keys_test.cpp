// The viewers' shared keys: which keys act, the sizes they ask for, ending keys, and the
// numbered files (free names, exclusive creation, nothing left behind on failure).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "lumo/display/viewer_keys.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_library::viewer;

namespace {

TEST(ViewerKeys, WindowKeysActOnlyWithCtrl) {
  const struct {
    unsigned int code;
    bool is_ctrl;
    window_key expected;
  } cases[] = {
      {key_d, true, window_key::enlarge},     {key_c, true, window_key::shrink},
      {key_r, true, window_key::reset},       {key_f, true, window_key::fullscreen},
      {key_s, true, window_key::snapshot},    {key_o, true, window_key::instance},
      {key_d, false, window_key::none},       {key_s, false, window_key::none},
      {0x53, true, window_key::none},         {key_w, true, window_key::none},
      {key_ctrl_left, false, window_key::modifier}, {key_ctrl_right, true, window_key::modifier},
      {0, true, window_key::none},
  };
  for (const auto &c : cases)
    EXPECT_EQ(window_key_of(c.code, c.is_ctrl), c.expected) << std::hex << c.code << " ctrl " << c.is_ctrl;
}

TEST(ViewerKeys, EnlargeAndShrinkSizes) {
  const size_request up = enlarge_request(400, 300), down = shrink_request(400, 300);
  EXPECT_EQ(up.dx, 600u);
  EXPECT_EQ(up.dy, 450u);
  EXPECT_EQ(up.dz, 1u);
  EXPECT_EQ(up.min_size, 128);
  EXPECT_EQ(up.max_size, -100);
  EXPECT_EQ(down.dx, 266u);
  EXPECT_EQ(down.dy, 200u);
  EXPECT_EQ(down.dz, 1u);
  EXPECT_EQ(down.min_size, 256);
  EXPECT_EQ(down.max_size, -85);
}

TEST(ViewerKeys, EndingKeys) {
  const struct {
    unsigned int code;
    bool is_ctrl, end_on_any_key, expected;
  } cases[] = {
      {key_esc, false, false, true}, {key_esc, true, false, true}, {key_w, true, false, true},
      {key_w, false, false, false},  {key_s, false, false, false}, {key_s, false, true, true},
      {0x71, false, false, false},   {0, true, true, false},       {wheel_key, false, true, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(is_ending_key(c.code, c.is_ctrl, c.end_on_any_key), c.expected)
        << std::hex << c.code << " ctrl " << c.is_ctrl << " any " << c.end_on_any_key;
}

// Runs each test in a fresh folder of its own, as the viewers write into the current folder.
class ViewerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/viewer_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder = tmpl;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    previous = cwd;
    ASSERT_EQ(::chdir(folder.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  static void touch(const char *name, const char *content = "old") { std::ofstream(name) << content; }
  static bool exists(const char *name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
  }
  static std::string read(const char *name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static file_writer text_writer(const char *text) {
    return [text](std::FILE *file, const char *) { std::fputs(text, file); };
  }
  std::string folder, previous;
};

TEST_F(ViewerFiles, CounterMovesPastTakenNames) {
  touch("frov_0000.bmp");
  touch("frov_0001.bmp");
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "frov_%.4u.bmp", counter);
  EXPECT_STREQ(name, "frov_0002.bmp");
  EXPECT_EQ(counter, 3u);
  std::remove("frov_0000.bmp");
  next_free_name(name, "frov_%.4u.bmp", counter);
  EXPECT_STREQ(name, "frov_0003.bmp");
  EXPECT_EQ(counter, 4u);
  counter = 10000;
  next_free_name(name, "frov_%.4u.bmp", counter);
  EXPECT_STREQ(name, "frov_10000.bmp");
}

TEST_F(ViewerFiles, UnreadableFilesAndLinksAreTaken) {
  touch("frov_0000.lumoz");
  ASSERT_EQ(::chmod("frov_0000.lumoz", 0), 0);
  ASSERT_EQ(::symlink("missing_target", "frov_0001.lumoz"), 0);
  ASSERT_EQ(::symlink("frov_0000.lumoz", "frov_0002.lumoz"), 0);
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "frov_%.4u.lumoz", counter);
  EXPECT_STREQ(name, "frov_0003.lumoz");
  EXPECT_EQ(counter, 4u);
}

TEST_F(ViewerFiles, WritesANewFile) {
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "frov_%.4u.bmp", counter);
  write_new_file(name, "frov_%.4u.bmp", counter, text_writer("picture"));
  EXPECT_STREQ(name, "frov_0000.bmp");
  EXPECT_EQ(read("frov_0000.bmp"), "picture");
}

TEST_F(ViewerFiles, NameTakenAfterTheSearchIsNeverOverwritten) {
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "frov_%.4u.bmp", counter);
  ASSERT_STREQ(name, "frov_0000.bmp");
  // A file and a link planted at the names found: neither is written through.
  touch("victim", "keep");
  ASSERT_EQ(::symlink("victim", "frov_0000.bmp"), 0);
  touch("frov_0001.bmp", "mine");
  write_new_file(name, "frov_%.4u.bmp", counter, text_writer("picture"));
  EXPECT_STREQ(name, "frov_0002.bmp");
  EXPECT_EQ(counter, 3u);
  EXPECT_EQ(read("victim"), "keep");
  EXPECT_EQ(read("frov_0001.bmp"), "mine");
  EXPECT_EQ(read("frov_0002.bmp"), "picture");
}

TEST_F(ViewerFiles, FailedWriteLeavesNoFile) {
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "frov_%.4u.lumoz", counter);
  const file_writer failing = [](std::FILE *file, const char *filename) {
    std::fputs("partial", file);
    throw LumoIOException("write failed for '%s'", filename);
  };
  EXPECT_EQ(lumo_test::message_of<LumoIOException>([&] { write_new_file(name, "frov_%.4u.lumoz", counter, failing); }),
            "write failed for 'frov_0000.lumoz'");
  EXPECT_FALSE(exists("frov_0000.lumoz"));
}

TEST_F(ViewerFiles, UncreatableFileIsReported) {
  char name[32];
  unsigned int counter = 0;
  next_free_name(name, "nodir/frov_%.4u.bmp", counter);
  EXPECT_EQ(lumo_test::message_of<LumoIOException>(
                [&] { write_new_file(name, "nodir/frov_%.4u.bmp", counter, text_writer("x")); }),
            "lumo::viewer::write_new_file(): Failed to create file 'nodir/frov_0000.bmp' (No such file or directory).");
}

}  // namespace

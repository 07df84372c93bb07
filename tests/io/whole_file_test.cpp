// Files written in full before they take their names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "io_helpers.h"

using namespace lumo_library;

namespace {
std::vector<std::string> entries_of(const io_test::TempDir &dir) {
  std::vector<std::string> res;
  for (const Lumo<char> &name : lumo::files(dir.file("").c_str(), false, 2, false)) res.push_back(name.data());
  return res;
}
}  // namespace

TEST(WholeFile, ReplacesOnlyWhenComplete) {
  io_test::TempDir dir;
  const std::string path = dir.file("out.bin");
  io_test::write_file(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  // A writer that fails half-way leaves the old file and no other file behind.
  EXPECT_THROW(lumo::write_whole_file(path.c_str(),
                                      [](std::FILE *f) {
                                        std::fputs("partial", f);
                                        throw std::runtime_error("writer failed");
                                      }),
               std::runtime_error);
  EXPECT_EQ(io_test::read_file(path), "old");
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"out.bin"}));

  lumo::write_whole_file(path.c_str(), [](std::FILE *f) { std::fputs("new", f); });
  EXPECT_EQ(io_test::read_file(path), "new");
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"out.bin"}));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST(WholeFile, LinksAndMissingFolders) {
  io_test::TempDir dir;
  const std::string real = dir.file("real.bin"), link = dir.file("link.bin");
  io_test::write_file(real, "old");
  ASSERT_EQ(symlink("real.bin", link.c_str()), 0);
  lumo::write_whole_file(link.c_str(), [](std::FILE *f) { std::fputs("through", f); });
  EXPECT_EQ(io_test::read_file(real), "through");
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  const std::string missing = dir.file("no/such/folder/out.bin");
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] {
              lumo::write_whole_file(missing.c_str(), [](std::FILE *) {});
            }).rfind("lumo::write_whole_file(): Failed to create a file in the folder of '" + missing + "'", 0),
            0U);
}

TEST(WholeFile, CopyKeepsEveryByte) {
  io_test::TempDir dir;
  std::string bytes;
  for (int k = 0; k < 3000000; ++k) bytes += (char)(k * 7 + k / 256);
  io_test::write_file(dir.file("a"), bytes);
  lumo::copy_whole_file(dir.file("a").c_str(), dir.file("b").c_str());
  EXPECT_EQ(io_test::read_file(dir.file("b")), bytes);
  EXPECT_THROW(lumo::copy_whole_file(dir.file("missing").c_str(), dir.file("c").c_str()), LumoIOException);
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"a", "b"}));
}

TEST(Camera, EveryCallRaisesTheCaptureError) {
  const std::string expected =
      "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_camera(): This function requires the OpenCV library to "
      "run (macro 'lumo_use_opencv' must be defined).";
  EXPECT_EQ(io_test::message_of<LumoIOException>([] { Lumo<float>::get_load_camera(0, 0, true, 0, 0); }), expected);
  EXPECT_EQ(io_test::message_of<LumoIOException>([] { Lumo<float>::get_load_camera(2, 5, false, 640, 480); }),
            expected);
}

// Files written in full before they take their names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "io_helpers.h"

using namespace lumo_library;

namespace {
// Returns bare names without the folder, in the order the tests compare against. A temporary file
// left behind would appear as an additional entry.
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
  // Permissions unlike the 0644 a new file gets under the usual umask, so the check at the end can
  // tell kept permissions from default ones.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  // A writer that fails half-way leaves the old file and no other file behind.
  EXPECT_THROW(lumo::write_whole_file(path.c_str(),
                                      [](std::FILE *f) {
                                        // Data is already written when the exception comes, so the
                                        // old file survives only if this went somewhere else
                                        // first. The writer's own exception type must reach the
                                        // caller.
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
  // The mask removes the file type bits that st_mode also carries. The finished file has taken
  // over the permissions of the one it replaced.
  EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST(WholeFile, LinksAndMissingFolders) {
  io_test::TempDir dir;
  const std::string real = dir.file("real.bin"), link = dir.file("link.bin");
  io_test::write_file(real, "old");
  // The link's target is relative, so it must be resolved from the folder of the link and not from
  // the working directory.
  ASSERT_EQ(symlink("real.bin", link.c_str()), 0);
  // Renaming a finished file onto the link would replace the link and leave real.bin old; the name
  // has to be followed first.
  lumo::write_whole_file(link.c_str(), [](std::FILE *f) { std::fputs("through", f); });
  EXPECT_EQ(io_test::read_file(real), "through");
  struct stat st;
  // lstat() looks at the link itself, where stat() would report the file behind it.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  const std::string missing = dir.file("no/such/folder/out.bin");
  // The message names the path the caller gave, not a temporary name beside it.
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { lumo::write_whole_file(missing.c_str(), [](std::FILE *) {}); }),
            "lumo::fopen(): Failed to open file '" + missing + "' with mode 'wb'.");
}

TEST(WholeFile, ASetOfFilesTakesItsNamesTogether) {
  io_test::TempDir dir;
  const std::string a = dir.file("a"), b = dir.file("b");
  // Makes a writer for a fixed text. The writer keeps only the pointer, which is fine for the
  // string literals passed here.
  const auto put = [](const char *text) { return [text](std::FILE *f) { std::fputs(text, f); }; };
  io_test::write_file(a, "old a");
  io_test::write_file(b, "old b");
  // The second file fails to be written: the first keeps its old data.
  EXPECT_THROW(lumo::write_whole_files({{a.c_str(), put("new a")},
                                        {b.c_str(),
                                         [](std::FILE *) { throw LumoIOException("second failed"); }}}),
               LumoIOException);
  EXPECT_EQ(io_test::read_file(a), "old a");
  EXPECT_EQ(io_test::read_file(b), "old b");
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"a", "b"}));
  // The second cannot take its name (a folder holds it): the first gets its old data back, and a
  // first file that did not exist goes again.
  const std::string folder = dir.file("c");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The file inside keeps the folder from being removed as an empty one, so the name "c" stays
  // taken.
  io_test::write_file(folder + "/inside", "x");
  // Covers both ways to undo the first file: "a" exists and must get its old data back, "new" does
  // not and must disappear again.
  for (const std::string &first : {a, dir.file("new")}) {
    // rfind() with position 0 tests for a prefix only, because the system's reason follows in the
    // brackets.
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] {
                lumo::write_whole_files({{first.c_str(), put("new a")}, {folder.c_str(), put("new c")}});
              }).rfind("lumo::write_whole_file(): Failed to write file '" + folder + "' (", 0),
              0U);
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"a", "b", "c"}));
  }
  EXPECT_EQ(io_test::read_file(a), "old a");
  // After the two failed attempts the same names can still be written, so nothing left over blocks
  // them.
  lumo::write_whole_files({{a.c_str(), put("new a")}, {b.c_str(), put("new b")}});
  EXPECT_EQ(io_test::read_file(a) + io_test::read_file(b), "new anew b");
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(WholeFile, PipesAreWrittenInPlace) {
  io_test::TempDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Held open for reading and writing, the pipe takes a writer at once and never ends.
  const int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  Lumo<float> image(300, 200, 1, 3);
  for (std::uint64_t i = 0; i < image.size(); ++i) image[i] = (float)(i % 251);
  const std::string png = dir.file("image.png");
  // The same image saved to a regular file gives the bytes the pipe must deliver.
  image.save(png.c_str());
  const std::string expected = io_test::read_file(png);
  std::string got;
  // The reader runs beside the writer because a pipe holds a limited amount: with nobody reading,
  // a larger image would block the save for good.
  std::thread reader([&] {
    char buffer[65536];
    // The descriptor also holds the write end, so end of file never comes and the loop stops by
    // byte count. The limit of 100 empty waits of 100 ms ends it after about ten seconds if data
    // is missing.
    for (int idle = 0; got.size() < expected.size() && idle < 100;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        ++idle;
        continue;
      }
      const ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n > 0) got.append(buffer, (std::size_t)n);
    }
  });
  image._save_png(nullptr, pipe.c_str(), 0);
  // The thread uses both fd and got, so it must finish before the one is closed and the other is
  // read.
  reader.join();
  close(fd);
  EXPECT_EQ(got.size(), expected.size());
  // Compared as a condition so that a mismatch does not print the binary data; the sizes above
  // give the readable hint.
  EXPECT_TRUE(got == expected);
  struct stat st;
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  // Writing to a temporary file and renaming it would have put a regular file in the pipe's place.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"image.png", "pipe"}));
}

TEST(WholeFile, NamesOfDescriptorsWriteThroughThem) {
  io_test::TempDir dir;
  const std::string path = dir.file("redirected");
  io_test::write_file(path, "old");
  struct stat before, after;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  // As a standard output redirected to the file: its descriptor must see the data.
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  lumo::write_whole_file(("/dev/fd/" + std::to_string(fd)).c_str(), [](std::FILE *f) { std::fputs("new", f); });
  close(fd);
  EXPECT_EQ(io_test::read_file(path), "new");
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The same inode means the file was written in place. A rename would give the name a new inode,
  // and the open descriptor would still refer to the old data.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"redirected"}));
}

TEST(WholeFile, CopyKeepsEveryByte) {
  io_test::TempDir dir;
  std::string bytes;
  // Within 256 bytes every value occurs once, and k / 256 shifts each following block by one: byte
  // 0 is 0, byte 256 is 1792 + 1, which is 1. A lost or swapped block therefore changes the
  // result, and zero bytes are included.
  for (int k = 0; k < 3000000; ++k) bytes += (char)(k * 7 + k / 256);
  io_test::write_file(dir.file("a"), bytes);
  lumo::copy_whole_file(dir.file("a").c_str(), dir.file("b").c_str());
  EXPECT_EQ(io_test::read_file(dir.file("b")), bytes);
  // A missing source must fail without creating "c", which the listing below confirms.
  EXPECT_THROW(lumo::copy_whole_file(dir.file("missing").c_str(), dir.file("c").c_str()), LumoIOException);
  EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"a", "b"}));
}

TEST(Camera, EveryCallRaisesTheCaptureError) {
  const std::string expected =
      "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_camera(): This function requires the OpenCV library to "
      "run (macro 'lumo_use_opencv' must be defined).";
  // The static getter has no image of its own to name, so the message shows an empty instance. The
  // second call differs in every argument and still gets the same text.
  EXPECT_EQ(io_test::message_of<LumoIOException>([] { Lumo<float>::get_load_camera(0, 0, true, 0, 0); }), expected);
  EXPECT_EQ(io_test::message_of<LumoIOException>([] { Lumo<float>::get_load_camera(2, 5, false, 640, 480); }),
            expected);
}

// File access utilities: opening and closing, chunked transfers, names and byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io_helpers.h"

using namespace lumo_library;
using namespace io_test;

// Exercises the file helpers against the standard C streams, so that results do not depend on the
// helpers alone. Opening, closing and emptying are tested on standard streams, temporary files and
// null arguments. The transfer tests write through a stream, rewind it and read it back, checking
// the returned element counts and the warnings captured from the console. The last tests need no
// file: they split and number names, compare short strings and reverse bytes in memory.
TEST(FileOpen, StandardStreamNames) {
  EXPECT_EQ(lumo::fopen("-", "rb"), stdin);
  EXPECT_EQ(lumo::fopen("-", "wb"), stdout);
  EXPECT_EQ(lumo::fopen("-.pgm", "wb"), stdout);
  EXPECT_EQ(lumo::fopen("-.lumo", "rb"), stdin);
  // Appending also selects stdout, so the choice does not depend on the mode being exactly "wb".
  EXPECT_EQ(lumo::fopen("-", "a"), stdout);
  // Only "-" alone or followed by a dot names a standard stream.
  EXPECT_EQ(message_of<LumoIOException>([] { lumo::fopen("-x", "rb"); }),
            "lumo::fopen(): Failed to open file '-x' with mode 'rb'.");
}

TEST(FileOpen, Errors) {
  EXPECT_EQ(message_of<LumoArgumentException>([] { lumo::fopen(nullptr, "rb"); }),
            "lumo::fopen(): Specified file path is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([] { lumo::fopen("a.lumo", nullptr); }),
            "lumo::fopen(): File 'a.lumo', specified mode is (null).");
  // A fresh temporary folder guarantees that the file is absent, so the failure comes from opening
  // it and not from the arguments.
  TempDir dir;
  const std::string missing = dir.file("missing.lumo");
  EXPECT_EQ(message_of<LumoIOException>([&] { lumo::fopen(missing.c_str(), "rb"); }),
            "lumo::fopen(): Failed to open file '" + missing + "' with mode 'rb'.");
}

TEST(FileClose, StandardStreamsStayOpenAndNullWarns) {
  EXPECT_EQ(lumo::fclose(stdout), 0);
  // Printing still succeeds after the close call returned 0, which shows that stdout was left open
  // for the tests that follow.
  EXPECT_NE(std::fprintf(stdout, "%s", ""), -1);
  EXPECT_EQ(lumo::fclose(stdin), 0);
  // The capture must start before the null close, because the warning is issued during that call
  // while the return value stays 0.
  ConsoleCapture capture;
  EXPECT_EQ(lumo::fclose(nullptr), 0);
  EXPECT_NE(capture.text().find("lumo::fclose(): Specified file is (null)."), std::string::npos);
}

TEST(FileEmpty, TruncatesOrCreatesAndLeavesStreamsAlone) {
  TempDir dir;
  const std::string path = dir.file("out.ppm");
  write_file(path, "some data");
  lumo::fempty(nullptr, path.c_str());
  EXPECT_EQ(read_file(path), "");
  const std::string created = dir.file("new.ppm");
  lumo::fempty(nullptr, created.c_str());
  // Mode "rb" cannot create a file, so a successful open proves that fempty made it, even though
  // it holds no bytes.
  std::FILE *const f = std::fopen(created.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // With a stream nothing is written or closed.
  std::FILE *const g = std::fopen(path.c_str(), "wb");
  lumo::fempty(g, "ignored");
  // The write works only if the stream is still open, and the file then holds just "x", so fempty
  // added nothing of its own.
  EXPECT_EQ(std::fputc('x', g), 'x');
  std::fclose(g);
  EXPECT_EQ(read_file(path), "x");
  EXPECT_EQ(message_of<LumoArgumentException>([] { lumo::fempty(nullptr, nullptr); }),
            "lumo::fempty(): Specified filename is (null).");
}

TEST(FileTransfer, InvalidRequests) {
  float values[2];
  std::FILE *const f = std::tmpfile();
  // The message depends on the count and the type: one element gives "float", two give "floats",
  // and a long is reported as int64. Both pointers are printed with %p, so the expected text is
  // built at run time.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::fread((float *)nullptr, 1, f); }),
            format("lumo::fread(): Invalid reading request of 1 float from file %p to buffer %p.", (void *)f, nullptr));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::fread((float *)nullptr, 2, f); }),
            format("lumo::fread(): Invalid reading request of 2 floats from file %p to buffer %p.", (void *)f, nullptr));
  // The null buffer is refused even for no elements.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::fread((long *)nullptr, 0, f); }),
            format("lumo::fread(): Invalid reading request of 0 int64 from file %p to buffer %p.", (void *)f, nullptr));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::fread(values, 2, nullptr); }),
            format("lumo::fread(): Invalid reading request of 2 floats from file %p to buffer %p.", nullptr,
                   (void *)values));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lumo::fwrite(values, 3, nullptr); }),
            format("lumo::fwrite(): Invalid writing request of 3 floats from buffer %p to file %p.", (void *)values,
                   nullptr));
  // With a valid buffer and stream, a count of zero is no error: it returns 0 and leaves the file
  // position at 0.
  EXPECT_EQ(lumo::fread(values, 0, f), 0U);
  EXPECT_EQ(lumo::fwrite(values, 0, f), 0U);
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

TEST(FileTransfer, ShortReadWarnsAndReturnsCount) {
  std::FILE *const f = std::tmpfile();
  const float six[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(lumo::fwrite(six, 6, f), 6U);
  // Switching from writing to reading on one stream needs a repositioning call in between, and the
  // data must be read from its start.
  std::rewind(f);
  float ten[10] = {0};
  ConsoleCapture capture;
  // Ten floats are requested but only six are stored. The call returns 6 and fills the first six
  // places, so ten[5] is 6.
  EXPECT_EQ(lumo::fread(ten, 10, f), 6U);
  EXPECT_EQ(ten[5], 6.0f);
  EXPECT_NE(capture.text().find("lumo::fread(): Only 6/10 elements could be read from file."), std::string::npos);
  std::fclose(f);
}

TEST(FileTransfer, ShortWriteWarnsAndReturnsCount) {
  std::FILE *const f = std::fopen("/dev/full", "wb");
  if (!f) GTEST_SKIP() << "no /dev/full";
  // Without buffering, the full device fails inside the write itself. With a buffer, these 4000
  // bytes could be accepted first and the error would show only at a flush or at closing.
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::vector<int> values(1000, 7);
  ConsoleCapture capture;
  EXPECT_EQ(lumo::fwrite(values.data(), 1000, f), 0U);
  EXPECT_NE(capture.text().find("lumo::fwrite(): Only 0/1000 elements could be written in file."), std::string::npos);
  std::fclose(f);
}

TEST(FileTransfer, MoreThanOneChunkRoundTrips) {
  // One byte beyond the 63 MiB of a single call.
  const std::uint64_t n = 66060289;
  std::vector<unsigned char> out(n), in(n, 0);
  // The product repeats after 256 bytes, so the shifted term is added to tell one MiB from the
  // next. At index 66060288, the first byte of the second chunk, the value is 63, whereas byte 0
  // is 0, so a chunk read to the wrong place would be noticed.
  for (std::uint64_t i = 0; i < n; ++i) out[i] = (unsigned char)(i * 7 + (i >> 20));
  std::FILE *const f = std::tmpfile();
  ASSERT_EQ(lumo::fwrite(out.data(), n, f), n);
  std::rewind(f);
  ASSERT_EQ(lumo::fread(in.data(), n, f), n);
  EXPECT_TRUE(out == in);
  std::rewind(f);
  std::vector<short> shorts(n / 2);
  // Half of 66060289, rounded down, is 33030144 shorts. That is exactly 63 MiB, so this read ends
  // on the chunk limit and leaves the odd last byte unread.
  EXPECT_EQ(lumo::fread(shorts.data(), n / 2, f), n / 2);
  std::fclose(f);
}

TEST(FileNames, SplitFilename) {
  struct Case { const char *name, *extension, *body; };
  // A dot in a folder name starts no extension.
  const Case cases[] = {
      {"photo.jpeg", "jpeg", "photo"},
      {"archive.tar.gz", "gz", "archive.tar"},
      {"README", "", "README"},
      {"name.", "", "name"},
      {".hidden", "hidden", ""},
      {"dir.old/file", "", "dir.old/file"},
      {"./noext", "", "./noext"},
      {"my.dir/noext", "", "my.dir/noext"},
      {"../x", "", "../x"},
      {"my.dir/x.png", "png", "my.dir/x"},
      {"../x.lumoz", "lumoz", "../x"},
      {"a.b/c.d/", "", "a.b/c.d/"},
  };
  for (const Case &c : cases) {
    char body[64];
    EXPECT_STREQ(lumo::split_filename(c.name, body), c.extension) << c.name;
    EXPECT_STREQ(body, c.body) << c.name;
    EXPECT_STREQ(lumo::split_filename(c.name), c.extension) << c.name;
  }
  // The buffer starts as "x" so that the test can tell a cleared body from an untouched one when
  // the name is null.
  char body[8] = "x";
  EXPECT_EQ(lumo::split_filename(nullptr, body), nullptr);
  EXPECT_STREQ(body, "");
}

TEST(FileNames, NumberFilename) {
  struct Case { const char *name; int number; unsigned int digits; const char *result; };
  // The digit count is a minimum width: 7 with six digits gives 000007, while 1234 with two digits
  // keeps all four. A minus sign is not counted, so -5 with three digits gives -005. The number
  // goes before the extension, or at the end when there is none, and dots in folder names are
  // passed over.
  const Case cases[] = {
      {"out.png", 7, 6, "out_000007.png"},
      {"out", 12, 3, "out_012"},
      {"out.png", 1234, 2, "out_1234.png"},
      {"out.png", -5, 3, "out_-005.png"},
      {"a.b/c.lumoz", 0, 1, "a.b/c_0.lumoz"},
      {"a.b/c", 3, 2, "a.b/c_03"},
      {"../x", 1, 1, "../x_1"},
  };
  for (const Case &c : cases) {
    char str[1024];
    EXPECT_EQ(lumo::number_filename(c.name, c.number, c.digits, str), str);
    EXPECT_STREQ(str, c.result);
  }
  char str[8] = "x";
  EXPECT_EQ(lumo::number_filename(nullptr, 1, 2, str), nullptr);
  EXPECT_STREQ(str, "");
  // A body too long for the working buffer is cut, never overflowing it.
  const std::string long_name = std::string(2000, 'a') + ".png";
  // The result is longer than the 1024 bytes used above: 1023 characters of the body plus
  // "_03.png" and the final NUL take 1031. The extension survives although the body is cut.
  std::vector<char> out(4096);
  lumo::number_filename(long_name.c_str(), 3, 2, out.data());
  EXPECT_EQ(std::string(out.data()), std::string(1023, 'a') + "_03.png");
}

TEST(FileNames, ThreeCharacterCaseInsensitiveCompare) {
  EXPECT_EQ(lumo::strncasecmp("BIG", "big"), 0);
  // Only the first three characters count, so the rest of "big_endian" is ignored. "bi" ends
  // before the "g" and therefore sorts lower.
  EXPECT_EQ(lumo::strncasecmp("big_endian", "big"), 0);
  EXPECT_LT(lumo::strncasecmp("bi", "big"), 0);
  EXPECT_EQ(lumo::strncasecmp("Off", "OFF"), 0);
  EXPECT_GT(lumo::strncasecmp("little", "big"), 0);
  // Equal short strings stop at their common end.
  EXPECT_EQ(lumo::strncasecmp("x", "X"), 0);
  EXPECT_EQ(lumo::strncasecmp("", ""), 0);
}

TEST(ByteOrder, InvertEndiannessOfEveryWidth) {
  unsigned char bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  unsigned short u16[2];
  // The bytes are copied in and compared as memory, never as numbers, so the expected result is
  // the same on little-endian and big-endian hosts.
  std::memcpy(u16, bytes, 4);
  lumo::invert_endianness(u16, 2);
  const unsigned char expected16[4] = {0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(std::memcmp(u16, expected16, 4), 0);
  lumo::invert_endianness(u16, 0);
  EXPECT_EQ(std::memcmp(u16, expected16, 4), 0);

  float f = 1.0f;
  lumo::invert_endianness(&f, 1);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(bits, 0x0000803Fu);
  double d;
  std::memcpy(&d, bytes, 8);
  lumo::invert_endianness(&d, 1);
  const unsigned char expected64[8] = {0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(&d, expected64, 8), 0);
  // One-byte values have no order to reverse, so both stay as they are and are not swapped with
  // each other.
  char c[2] = {1, 2};
  lumo::invert_endianness(c, 2);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 2);
}

// Raw pixel files: both value orders, the whole-file size rule, byte swapping and short files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::bytes_of;
using codec_test::image_of;

TEST(RawFiles, PlanarAndInterleavedOrders) {
  // Values are given in memory order, one channel after the other: channel 0 holds 1 to 4 and
  // channel 1 holds 5 to 8. The planar file is therefore a plain copy, while the interleaved one
  // pairs them per pixel as 1 5, 2 6, 3 7, 4 8.
  const Lumo<unsigned char> img = image_of<unsigned char>(2, 2, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string planar = codec_test::bytes_written([&](std::FILE *f) { img._save_raw(f, nullptr, false); });
  const std::string interleaved = codec_test::bytes_written([&](std::FILE *f) { img._save_raw(f, nullptr, true); });
  EXPECT_EQ(planar, "\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(interleaved, "\x01\x05\x02\x06\x03\x07\x04\x08");
  io_test::TempDir dir;
  const std::string path = dir.file("x.raw");
  for (const bool is_multiplexed : {false, true}) {
    io_test::write_file(path, is_multiplexed ? interleaved : planar);
    // The reader takes the same flag as the writer, and either pairing has to give back the
    // original channel layout.
    const Lumo<unsigned char> back =
        Lumo<unsigned char>::get_load_raw(path.c_str(), 2, 2, 1, 2, is_multiplexed, false, 0);
    EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(img));
  }
  // R0 G0 B0 R1 G1 B1 read with and without the flag.
  io_test::write_file(path, "abcdef");
  // With the flag the bytes are taken as two pixels of three values, abc and def, so the channels
  // become "ad", "be" and "cf". Without it the six bytes stay in file order.
  EXPECT_EQ(lumo_test::values_of(Lumo<unsigned char>::get_load_raw(path.c_str(), 2, 1, 1, 3, true)),
            (std::vector<unsigned char>{'a', 'd', 'b', 'e', 'c', 'f'}));
  EXPECT_EQ(lumo_test::values_of(Lumo<unsigned char>::get_load_raw(path.c_str(), 2, 1, 1, 3, false)),
            (std::vector<unsigned char>{'a', 'b', 'c', 'd', 'e', 'f'}));
  // Wider types keep their bytes; the interleaved writer gives pixels whole.
  const Lumo<double> wide = image_of<double>(3, 1, 1, 2, {1.5, -2, 3, 4, 5, 6});
  // The channels are 1.5, -2, 3 and 4, 5, 6, so the file holds the doubles 1.5 4, -2 5, 3 6, each
  // with its eight bytes unbroken.
  wide.save_raw(path.c_str(), true);
  EXPECT_EQ(io_test::read_file(path), bytes_of<double>({1.5, 4, -2, 5, 3, 6}));
  EXPECT_EQ(lumo_test::values_of(Lumo<double>::get_load_raw(path.c_str(), 3, 1, 1, 2, true)),
            lumo_test::values_of(wide));
}

TEST(RawFiles, SizeRuleCountsTheBytesAfterTheOffset) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.raw");
  io_test::write_file(path, "0123456789AB");
  struct size_case {
    unsigned int w, h;
    unsigned long offset;
    std::string values;
  };
  // A zero width or height asks for the whole file as one column, whatever the other size says:
  // 100 by 0 still gives width 1. The height is what remains after the offset, 12 - 4 = 8 bytes in
  // the third case. An offset at the end (12) or past it (40) gives an empty image and no error.
  const std::vector<size_case> cases = {
      {0, 1, 0, "0123456789AB"}, {100, 0, 0, "0123456789AB"}, {0, 1, 4, "456789AB"}, {0, 1, 12, ""}, {0, 1, 40, ""}};
  for (const size_case &c : cases) {
    SCOPED_TRACE(c.offset);
    const Lumo<unsigned char> img = Lumo<unsigned char>::get_load_raw(path.c_str(), c.w, c.h, 1, 1, false, false, c.offset);
    EXPECT_EQ(img.width(), c.values.empty() ? 0 : 1);
    EXPECT_EQ(std::string(img.begin(), img.end()), c.values);
  }
  // Whole values only: 12 bytes make 6 shorts, 2 floats after an offset of 2 (10 bytes).
  EXPECT_EQ(Lumo<unsigned short>::get_load_raw(path.c_str(), 0).height(), 6);
  // From 10 bytes two floats take 8, and the 2 bytes left over are dropped without an error.
  EXPECT_EQ(Lumo<float>::get_load_raw(path.c_str(), 0, 1, 1, 1, false, false, 2).height(), 2);
  io_test::write_file(path, "");
  EXPECT_TRUE(Lumo<int>::get_load_raw(path.c_str(), 0).is_empty());
}

TEST(RawFiles, ByteSwapping) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.raw");
  // The length is passed because the text contains zero bytes; without it the string would end
  // after the first byte.
  io_test::write_file(path, std::string("\x01\x00\x00\x00", 4));
  // The bytes 01 00 00 00 are 1 with the low byte first and 0x01000000 = 16777216 with the high
  // byte first. Asking for the swap exchanges the two results on either kind of host.
  EXPECT_EQ(Lumo<int>::get_load_raw(path.c_str(), 1)[0], lumo::is_little_endian_host() ? 1 : 16777216);
  EXPECT_EQ(Lumo<int>::get_load_raw(path.c_str(), 1, 1, 1, 1, false, true)[0],
            lumo::is_little_endian_host() ? 16777216 : 1);
  io_test::write_file(path, "\x01\x02");
  // Unswapped, 01 02 reads as 0x0201 = 513 on a little-endian host; swapped it is 0x0102 = 258.
  EXPECT_EQ(Lumo<unsigned short>::get_load_raw(path.c_str(), 1, 1, 1, 1, false, true)[0],
            lumo::is_little_endian_host() ? 258 : 513);
  // One-byte values have nothing to swap, so the flag must not exchange neighbouring pixels.
  EXPECT_EQ(Lumo<char>::get_load_raw(path.c_str(), 2, 1, 1, 1, false, true)[1], 2);
  // The same swap has to happen when the interleaved flag is set too.
  const Lumo<short> two = Lumo<short>::get_load_raw(path.c_str(), 1, 1, 1, 1, true, true);
  EXPECT_EQ((unsigned short)two[0], lumo::is_little_endian_host() ? 258 : 513);
}

TEST(RawFiles, ShortFilesAndBadNames) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.raw");
  io_test::write_file(path, "abc");
  // Each case asks a 3-byte file for more than it has: 2 x 2 = 4 values in either order, 3 values
  // where an offset of 1 leaves 2, and 1 value where an offset of 3 leaves none.
  struct short_case {
    unsigned int w, s;
    bool is_multiplexed;
    unsigned long offset;
  };
  // A file that ends before the values asked for is an error, the image unchanged.
  for (const short_case &c : std::vector<short_case>{{2, 2, false, 0}, {2, 2, true, 0}, {3, 1, false, 1}, {1, 1, false, 3}}) {
    Lumo<unsigned char> img(1, 1, 1, 1, (unsigned char)9);
    // The message describes the instance, so its prefix is taken from the image as it is before
    // the call.
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] {
                img._load_raw(nullptr, path.c_str(), c.w, 1, 1, c.s, c.is_multiplexed, false, c.offset);
              }),
              before + "load_raw(): File '" + path + "' ends before its " + std::to_string(c.w * c.s) + " values.");
    EXPECT_EQ(img[0], 9);
  }
  // Sizes too large for the file are refused before anything is allocated.
  Lumo<float> img;
  // The count is 100000 x 100000 x 100000 x 3 = 3e15 values, which the message gives as one
  // number.
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_raw(nullptr, path.c_str(), 100000, 100000, 100000, 3, false, false, 0); }),
            codec_test::prefix(img) + "load_raw(): File '" + path + "' ends before its 3000000000000000 values.");
  // Sizes whose count does not fit 64 bits are not taken for the whole-file rule.
  const unsigned int most = 4294967295U;
  // The product of four sizes of 2^32 - 1 is far above 2^64, so the message lists the sizes
  // instead of a wrapped count.
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_raw(nullptr, path.c_str(), most, most, most, most, false, false, 0); }),
            codec_test::prefix(img) + "load_raw(): File '" + path +
                "' ends before its 4294967295 x 4294967295 x 4294967295 x 4294967295 values.");
  // A folder or a null name is an argument error, while an empty name gets as far as the attempt
  // to open it and fails there as an I/O error.
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { Lumo<int>::get_load_raw(dir.path().c_str(), 1); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<int>::load_raw(): Specified filename '" + dir.path() +
                "' is a directory.");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { Lumo<int>::get_load_raw(nullptr, 1); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<int>::load_raw(): Specified filename is (null).");
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { Lumo<int>::get_load_raw("", 1); }),
            "lumo::fopen(): Failed to open file '' with mode 'rb'.");
  // Under the size rule a pipe cannot tell its size.
  int fds[2];
  // Closing the write end leaves a pipe that is at its end of file, so no read on it could wait
  // for data.
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  // The stream takes over the read descriptor, so the fclose below closes both.
  std::FILE *const in = fdopen(fds[0], "rb");
  Lumo<short> piped;
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { piped._load_raw(in, nullptr, 0, 1, 1, 1, false, false, 0); }),
            codec_test::prefix(piped) + "load_raw(): Cannot determine size of input file '(FILE*)'.");
  std::fclose(in);
}

TEST(RawFiles, WritersOfEmptyImagesAndFailures) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.raw");
  io_test::write_file(path, "old");
  // Saving an empty image still replaces the old content, leaving a file of zero bytes.
  Lumo<float>().save_raw(path.c_str());
  EXPECT_EQ(io_test::read_file(path), "");
  EXPECT_EQ(codec_test::bytes_written([](std::FILE *f) { Lumo<int>()._save_raw(f, nullptr); }), "");
  const Lumo<int> img(10, 10, 1, 1, 5);
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_raw(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_raw(): Specified filename is (null).");
  io_test::write_file(path, "old");
  // The image needs 100 values of 4 bytes, 400 in all, and the interleaved one below needs 1200,
  // both well above the 100 given here.
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { img.save_raw(path.c_str()); }, 100));
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { Lumo<int>(10, 10, 1, 3, 1).save_raw(path.c_str(), true); }, 100));
  // Neither failed save may cost the earlier file: its content is still there after both.
  EXPECT_EQ(io_test::read_file(path), "old");
}

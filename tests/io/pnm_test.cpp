// PNM and PNK files: the writers' exact bytes and warnings, the reader's variants and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::bytes_of;
using codec_test::hex;
using codec_test::image_of;

namespace {

// The stream is passed with a null filename, which is why the expected messages name the file as
// '(FILE*)'. Leaving bytes_per_value at 0 lets the pixel values decide the sample width.
template<typename T> std::string pnm_bytes(const Lumo<T> &img, unsigned int bytes_per_value = 0) {
  return codec_test::bytes_written([&](std::FILE *f) { img._save_pnm(f, nullptr, bytes_per_value); });
}
template<typename T> std::string pnk_bytes(const Lumo<T> &img) {
  return codec_test::bytes_written([&](std::FILE *f) { img._save_pnk(f, nullptr); });
}
// Reads whatever the variant into float, so the expected values of all formats share one type.
// Integers up to 16777216 stay exact in it.
Lumo<float> read_pnm(const std::string &bytes) {
  std::FILE *const f = codec_test::stream_of(bytes);
  Lumo<float> img;
  img._load_pnm(f, nullptr);
  std::fclose(f);
  return img;
}

struct sample_case {
  double value;
  std::string bytes;  // header and samples of a 1x1 one-channel image
};

// Builds the one-pixel image in type T from a double, then compares hex text, so that a mismatch
// shows header and sample bytes that would not print. The trace tells which pixel type and value
// failed, as the tables are shared between types.
template<typename T> void expect_samples(const std::vector<sample_case> &cases) {
  for (const sample_case &c : cases) {
    SCOPED_TRACE(std::string(Lumo<T>::pixel_type()) + " " + std::to_string(c.value));
    const Lumo<T> img = image_of<T>(1, 1, 1, 1, {c.value});
    EXPECT_EQ(hex(pnm_bytes(img)), hex(c.bytes));
  }
}

}  // namespace

TEST(PnmWriter, SamplesWrapAndPickTheirWidth) {
  lumo::silent_exceptions quiet;
  // The value picks the header maximum: 200 is written under 255, 300 under 4095 as 01 2C, and
  // 5000 under 65535 as 13 88, high byte first. Larger values keep their low 16 bits: 70000 is
  // 0x11170, so 11 70 is left. A lone -1 stays 8-bit and becomes FF.
  const std::vector<sample_case> integers = {
      {200, "P5\n1 1\n255\n\xC8"},        {300, std::string("P5\n1 1\n4095\n\x01\x2C", 14)},
      {5000, "P5\n1 1\n65535\n\x13\x88"}, {70000, std::string("P5\n1 1\n65535\n\x11\x70", 15)},
      {-1, "P5\n1 1\n255\n\xFF"}};
  expect_samples<int>(integers);
  expect_samples<long>(integers);
  expect_samples<unsigned int>({{300, std::string("P5\n1 1\n4095\n\x01\x2C", 14)}});
  expect_samples<unsigned short>({{5000, "P5\n1 1\n65535\n\x13\x88"}});
  expect_samples<short>({{-1, "P5\n1 1\n255\n\xFF"}, {300, std::string("P5\n1 1\n4095\n\x01\x2C", 14)}});
  expect_samples<char>({{-1, "P5\n1 1\n255\n\xFF"}, {100, "P5\n1 1\n255\nd"}});
  expect_samples<unsigned char>({{255, "P5\n1 1\n255\n\xFF"}});
  // Fractions are cut off before the width is chosen: 255.9 still counts as 255 and needs one
  // byte, and 300.7 gives the same 01 2C as 300. NaN is written as 0. 5e9 does not fit a 32-bit
  // int and is expected as 0 in 16 bits, not as its low 16 bits, which would be F2 00.
  const std::vector<sample_case> reals = {{255.9, "P5\n1 1\n255\n\xFF"},
                                          {-1.5, "P5\n1 1\n255\n\xFF"},
                                          {300.7, std::string("P5\n1 1\n4095\n\x01\x2C", 14)},
                                          {70000, std::string("P5\n1 1\n65535\n\x11\x70", 15)},
                                          {std::nan(""), std::string("P5\n1 1\n255\n\0", 12)},
                                          {5e9, std::string("P5\n1 1\n65535\n\0\0", 15)}};
  expect_samples<float>(reals);
  expect_samples<double>(reals);
  // Two values and a negative one: 8-bit samples, -1 as FF, and -0.5 truncated to 0.
  EXPECT_EQ(hex(pnm_bytes(image_of<float>(3, 1, 1, 1, {-1, 100, -0.5}))), hex(std::string("P5\n3 1\n255\n\xFF\x64\0", 14)));
  // The length 13 is 11 header bytes plus 2 samples. Without it the string would end at the zero
  // sample, because a plain literal is read up to its first null byte.
  EXPECT_EQ(pnm_bytes(image_of<unsigned char>(2, 1, 1, 1, {0, 200})), std::string("P5\n2 1\n255\n\0\xC8", 13));
}

TEST(PnmWriter, ChannelsSlicesAndWarnings) {
  // The warnings are listed in the order they must be printed, and an empty list means that the
  // console must stay silent.
  struct layout_case {
    Lumo<float> img;
    std::string bytes;
    std::vector<std::string> warnings;
  };
  const Lumo<float> four = image_of<float>(1, 1, 1, 4, {1, 2, 3, 4});
  const Lumo<float> volume = image_of<float>(1, 1, 3, 1, {7, 300, 1});
  const Lumo<float> negative = image_of<float>(2, 1, 1, 1, {-1, 100});
  // Values run through the slices before the channels, so slice 0 holds 1, 3, 5 and 7. The file
  // gets 1, 3 and 5, yet 70000, in a slice and a channel that are both dropped, still sets the
  // 65535 header and the range warning.
  const Lumo<float> all = image_of<float>(1, 1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 70000});
  // Colour output has three samples per pixel: a two-channel image is padded with a zero, and a
  // fourth channel is left out.
  std::vector<layout_case> cases = {
      {image_of<float>(1, 1, 1, 3, {1, 2, 3}), "P6\n1 1\n255\n\x01\x02\x03", {}},
      {image_of<float>(1, 1, 1, 2, {10, 20}), std::string("P6\n1 1\n255\n\x0A\x14\0", 14), {}},
      {four, "P6\n1 1\n255\n\x01\x02\x03", {"save_pnm(): Instance is multispectral, only the three first channels will be saved in file '(FILE*)'."}},
      // A slice that is not written still makes the samples 16-bit.
      {volume, std::string("P5\n1 1\n4095\n\0\x07", 14), {"save_pnm(): Instance is volumetric, only the first slice will be saved in file '(FILE*)'."}},
      {negative, "P5\n2 1\n255\n\xFF\x64", {"save_pnm(): Instance has pixel values in [-1,100], probable type overflow in file '(FILE*)'."}},
      {all, std::string("P6\n1 1\n65535\n\0\x01\0\x03\0\x05", 19),
       {"save_pnm(): Instance is volumetric, only the first slice will be saved in file '(FILE*)'.",
        "save_pnm(): Instance is multispectral, only the three first channels will be saved in file '(FILE*)'.",
        "save_pnm(): Instance has pixel values in [1,70000], probable type overflow in file '(FILE*)'."}},
  };
  for (const layout_case &c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    // A new capture for each case keeps the warnings of one image out of the text checked for the
    // next.
    io_test::ConsoleCapture console;
    EXPECT_EQ(hex(pnm_bytes(c.img)), hex(c.bytes));
    std::string text = console.text();
    // Each warning is printed on its own line, perhaps with decorations: compare the messages.
    for (const std::string &w : c.warnings) {
      const std::size_t at = text.find(codec_test::prefix(c.img) + w);
      EXPECT_NE(at, std::string::npos) << text;
      // Cutting the text beyond the start of this match forces the next warning to be found later,
      // so the order is tested as well as the presence.
      if (at != std::string::npos) text = text.substr(at + w.size());
    }
    if (c.warnings.empty()) EXPECT_EQ(text, "");
  }
}

TEST(PnmWriter, NamesEmptyImagesAndShortWrites) {
  io_test::TempDir dir;
  const std::string path = dir.file("out.pgm");
  // Old content is put there first, so the empty result below shows that saving an empty image
  // replaces the file with one of zero bytes, without even a header.
  io_test::write_file(path, "old");
  Lumo<unsigned char>().save_pnm(path.c_str());
  EXPECT_EQ(io_test::read_file(path), "");
  EXPECT_EQ(pnm_bytes(Lumo<float>()), "");
  const Lumo<unsigned char> img = image_of<unsigned char>(2, 1, 1, 1, {0, 200});
  // This small file is also the reference for the end of the test, where it must have survived two
  // failed saves to the same path.
  img.save_pnm(path.c_str());
  EXPECT_EQ(io_test::read_file(path), std::string("P5\n2 1\n255\n\0\xC8", 13));
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_pnm(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_pnm(): Specified filename is (null).");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_pnk(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_pnk(): Specified filename is (null).");

  // A write that falls short is an error naming the file, and the old file stays.
  const Lumo<unsigned char> large(64, 64, 1, 1, (unsigned char)7);
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { large.save_pnm(path.c_str()); }, 100));
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { Lumo<float>(64, 64, 2, 1, 1.5f).save_pnk(path.c_str()); }, 100));
  EXPECT_EQ(io_test::read_file(path), std::string("P5\n2 1\n255\n\0\xC8", 13));
  // On Linux, writes to /dev/full fail with "no space left". Buffered output can hide that until a
  // flush, so the writer has to notice a failure that may come after its last write call.
  std::FILE *const full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // With both arguments given, the data goes to the stream and the name 'disk' serves for the
  // message.
  EXPECT_EQ(io_test::message_of<LumoIOException>([&] { large._save_pnm(full, "disk"); }),
            codec_test::prefix(large) + "save_pnm(): Failed to write data to file 'disk'.");
  std::fclose(full);
}

TEST(PnkWriter, FormsByPixelType) {
  struct pnk_case {
    std::string name, bytes;
  };
  // The bytes are produced while the table is built. Each entry is matched by position with the
  // list below, so a new case needs its expected bytes at the same index.
  const std::vector<pnk_case> cases = {
      {"uchar volume", pnk_bytes(image_of<unsigned char>(2, 1, 2, 1, {1, 2, 3, 4}))},
      {"char volume", pnk_bytes(image_of<char>(1, 1, 2, 1, {-1, 5}))},
      {"int volume", pnk_bytes(image_of<int>(1, 1, 2, 1, {7, -1}))},
      {"short", pnk_bytes(image_of<short>(3, 2, 1, 1, {-5, -4, -3, -2, -1, 0}))},
      {"uint", pnk_bytes(image_of<unsigned int>(1, 1, 1, 1, {4294967295.0}))},
      {"ulong", pnk_bytes(image_of<unsigned long>(1, 1, 1, 1, {4294967301.0}))},
      {"float", pnk_bytes(image_of<float>(2, 1, 1, 1, {1.5, -2}))},
      {"double", pnk_bytes(image_of<double>(1, 1, 1, 1, {0.1}))},
      {"double million", pnk_bytes(image_of<double>(1, 1, 1, 1, {1e6}))},
      {"float volume", pnk_bytes(image_of<float>(1, 1, 3, 1, {1, 2, 3}))},
  };
  // Bytes stay P5 with the depth on the size line, other integers become 32-bit P8 and reals
  // 32-bit P9, whose third line is the image maximum. Values too wide for an int wrap, in the
  // header too: 4294967295 becomes -1, and 4294967301, which is 2^32 + 5, becomes 5. Doubles are
  // narrowed to float, and a million is printed as 1e+06.
  const std::vector<std::string> expected = {
      std::string("P5\n2 1 2\n255\n\x01\x02\x03\x04", 17),
      std::string("P5\n1 1 2\n255\n\xFF\x05", 15),
      "P8\n1 1 2\n7\n" + bytes_of<int>({7, -1}),
      "P8\n3 2\n0\n" + bytes_of<int>({-5, -4, -3, -2, -1, 0}),
      "P8\n1 1\n-1\n" + bytes_of<int>({-1}),
      "P8\n1 1\n5\n" + bytes_of<int>({5}),
      "P9\n2 1\n1.5\n" + bytes_of<float>({1.5f, -2.0f}),
      "P9\n1 1\n0.1\n" + bytes_of<float>({0.1f}),
      "P9\n1 1\n1e+06\n" + bytes_of<float>({1e6f}),
      "P9\n1 1 3\n3\n" + bytes_of<float>({1, 2, 3}),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(hex(cases[i].bytes), hex(expected[i])) << cases[i].name;

  // One slice of bytes: the PNM writer's file, colour included, after the PNK warning.
  const Lumo<unsigned char> grey = image_of<unsigned char>(2, 1, 1, 1, {0, 200});
  EXPECT_EQ(pnk_bytes(grey), pnm_bytes(grey));
  const Lumo<unsigned char> colour = image_of<unsigned char>(1, 1, 1, 3, {1, 2, 3});
  // Capture starts after the grey image was written, so the text searched below comes from the
  // colour image.
  io_test::ConsoleCapture console;
  EXPECT_EQ(pnk_bytes(colour), "P6\n1 1\n255\n\x01\x02\x03");
  EXPECT_NE(console.text().find(codec_test::prefix(colour) + "save_pnk(): Instance is multispectral, only the first "
                                                                "channel will be saved in file '(FILE*)'."),
            std::string::npos);
  // The maximum comes from every channel, the values from channel 0.
  EXPECT_EQ(pnk_bytes(image_of<float>(1, 1, 1, 2, {1, 9})), "P9\n1 1\n9\n" + bytes_of<float>({1}));
}

TEST(PnkWriter, LargeVolumesReadBack) {
  // More values than one conversion chunk.
  Lumo<int> img(1100, 1000, 2, 1);
  // The remainder lies in 0 to 16777215, so the values span -8388608 to 8388607 and convert to
  // float without rounding. The product passes 32 bits near the end (about 2.2 million times
  // 7919), hence the 64-bit index.
  for (std::uint64_t i = 0; i < img.size(); ++i) img.data()[i] = (int)(i * 7919 % 16777216) - 8388608;
  io_test::TempDir dir;
  const std::string path = dir.file("big.pnk");
  img.save_pnk(path.c_str());
  Lumo<float> back;
  back.load_pnm(path.c_str());
  // The sizes are asserted before the loop indexes both images by the same position. The loop
  // asserts too, so it stops at the first wrong value instead of reporting up to 2.2 million.
  ASSERT_EQ(back.width(), 1100);
  ASSERT_EQ(back.height(), 1000);
  ASSERT_EQ(back.depth(), 2);
  for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_EQ(back.data()[i], (float)img.data()[i]) << i;
}

TEST(PnmReader, Variants) {
  // Expected values are planar, with the whole of channel 0 first, while P6 and P3 files
  // interleave them: samples 10 20 30 40 50 60 of two pixels become 10, 40, then 20, 50, then 30,
  // 60.
  struct read_case {
    std::string bytes;
    unsigned int w, h, d, s;
    std::vector<float> values;
  };
  const std::string p9 = "P9\n1 1\n1.5\n" + bytes_of<float>({1.5f});
  // A third number on the size line is a depth in P5 but the maximum in P6, and a fourth is the
  // maximum. Samples are neither scaled nor clamped: 300 survives a maximum of 100. In P1 and P4 a
  // set bit is 0 and a clear one 255, and P1 splits at blanks, so "0101" is one nonzero value. P4
  // rows start on a new byte, highest bit first: A0 is 101, giving 0, 255, 0. A zero width gives
  // an empty image.
  const std::vector<read_case> cases = {
      {"P6\n2 1\n255\n\x0A\x14\x1E\x28\x32\x3C", 2, 1, 1, 3, {10, 40, 20, 50, 30, 60}},
      {std::string("P5\n2 1\n65535\n\0\x01\x01\0", 17), 2, 1, 1, 1, {1, 256}},
      {"P5\n2 2 2\n255\nABCDEFGH", 2, 2, 2, 1, {65, 66, 67, 68, 69, 70, 71, 72}},
      {"P6\n2 1 255\n\x01\x02\x03\x04\x05\x06", 2, 1, 1, 3, {1, 4, 2, 5, 3, 6}},
      {"P5\n2 1 4 255\nABCDEFGH", 2, 1, 4, 1, {65, 66, 67, 68, 69, 70, 71, 72}},
      {"P7\n2 1\n255\nAB", 2, 1, 1, 1, {65, 66}},
      {std::string("P6\n1 1\n4095\n\x01\x2C\0\x02\x10\0", 18), 1, 1, 1, 3, {300, 2, 4096}},
      {"P2\n2 1\n100\n5 300", 2, 1, 1, 1, {5, 300}},
      {"P2\n3 1\n255\n-4\n7\t8", 3, 1, 1, 1, {-4, 7, 8}},
      {"P1\n3 1\n0 1 0", 3, 1, 1, 1, {255, 0, 255}},
      {"P1\n2 1\n0101 0", 2, 1, 1, 1, {0, 255}},
      {"P3\n2 1\n255\n1 2 3\n4 5 6", 2, 1, 1, 3, {1, 4, 2, 5, 3, 6}},
      {"P4\n10 1\n\xFF\xC0", 10, 1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"P4\n3 2\n\xA0\x40", 3, 2, 1, 1, {0, 255, 0, 255, 0, 255}},
      {"P4\n2 1 2\n\x80\x40", 2, 1, 2, 1, {0, 255, 255, 0}},
      {"P8\n2 1\n7\n" + bytes_of<int>({7, -3}), 2, 1, 1, 1, {7, -3}},
      {"P8\n1 1 2\n9\n" + bytes_of<int>({9, 16777216}), 1, 1, 2, 1, {9, 16777216}},
      {p9, 1, 1, 1, 1, {1.5f}},
      // Comments before each header line, CR before LF in the maximum line, blank lines.
      {"# a\n#b\nP5\n# size\n\n2 1\n# max\n255\nAB", 2, 1, 1, 1, {65, 66}},
      {"P5 junk\n2 1\n255\nAB", 2, 1, 1, 1, {65, 66}},
      {"P5\n0 3\n255\n", 0, 0, 0, 0, {}},
  };
  for (const read_case &c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const Lumo<float> img = read_pnm(c.bytes);
    EXPECT_EQ((unsigned)img.width(), c.w);
    EXPECT_EQ((unsigned)img.height(), c.h);
    EXPECT_EQ((unsigned)img.depth(), c.d);
    EXPECT_EQ((unsigned)img.spectrum(), c.s);
    EXPECT_EQ(lumo_test::values_of(img), c.values);
  }
  // A depth of 255 from "2 2 255" in a P5 file, its data read in full.
  EXPECT_EQ(read_pnm("P5\n2 2 255\n255\n" + std::string(4 * 255, 'x')).depth(), 255);
}

TEST(PnmReader, StreamsStopAfterTheirData) {
  // Two files one after the other in a stream that is never sought: the first leaves the second.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string both = "P5\n2 1\n255\nABP2\n1 1\n255\n9\n";
  // Nobody reads yet, so the text has to fit in the pipe's buffer. These 26 bytes do, while a much
  // longer text would block here.
  ASSERT_EQ(write(fds[1], both.data(), both.size()), (ssize_t)both.size());
  // Closing the write end lets the reader meet the end of the stream. While it stays open, a read
  // that wants more bytes would wait for ever.
  close(fds[1]);
  std::FILE *const in = fdopen(fds[0], "rb");
  Lumo<float> a, b;
  // Both loads must share this stream, since stdio may already hold the second file in its buffer.
  // The first load has to take exactly its two samples, AB, and leave the next byte at "P2".
  a._load_pnm(in, nullptr);
  b._load_pnm(in, nullptr);
  EXPECT_EQ(lumo_test::values_of(a), (std::vector<float>{65, 66}));
  EXPECT_EQ(lumo_test::values_of(b), (std::vector<float>{9}));
  std::fclose(in);
}

TEST(PnmReader, ErrorsLeaveTheImage) {
  io_test::TempDir dir;
  // The %s in a message is filled with the path for the named load and with (FILE*) for the pipe.
  struct error_case {
    std::string bytes, message;
  };
  // The short files miss by little: 9 pixels of P4 take 2 bytes a row, so two rows need 4 and get
  // 3, and the 16-bit P6 needs 12 and gets 6. The huge sizes must be refused without trusting the
  // header: 100000 cubed is 10^15 samples, and 4294967295 cubed, near 2^96, overflows a 64-bit
  // count.
  const std::vector<error_case> cases = {
      {"", "load_pnm(): PNM header not found in file '%s'."},
      {"# only\n# comments\n", "load_pnm(): PNM header not found in file '%s'."},
      {"X5\n2 1\n255\n", "load_pnm(): PNM header not found in file '%s'."},
      {"P5\n", "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'."},
      {"P5\n7\n255\n", "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'."},
      {"P5\n2 1\n255\nA", "load_pnm(): File '%s' ends before the end of its data."},
      {"P6\n2 1\n65535\n\x01\x02\x03\x04\x05\x06", "load_pnm(): File '%s' ends before the end of its data."},
      {"P4\n9 2\n\x01\x02\x03", "load_pnm(): File '%s' ends before the end of its data."},
      {"P9\n2 1\n1\n\x01\x02\x03\x04", "load_pnm(): File '%s' ends before the end of its data."},
      {"P5\n100000 100000 100000\n255\nAB", "load_pnm(): File '%s' ends before the end of its data."},
      {"P9\n4294967295 4294967295 4294967295\n1\n", "load_pnm(): File '%s' ends before the end of its data."},
      {"P2\n3 1\n255\n1 2", "load_pnm(): Missing or invalid values in file '%s'."},
      {"P3\n1 1\n255\n1 2 x", "load_pnm(): Missing or invalid values in file '%s'."},
      {"P1\n2 1\n0  ", "load_pnm(): Missing or invalid values in file '%s'."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    const std::string path = dir.file("bad.pnm");
    io_test::write_file(path, c.bytes);
    // A 2x2 image full of 4 makes any change visible. Its prefix is taken before the load, so the
    // expected message is the one for the untouched image.
    Lumo<float> img(2, 2, 1, 1, 4.0f);
    const std::string before = codec_test::prefix(img);
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img.load_pnm(path.c_str()); }),
              before + lumo_test::format(c.message.c_str(), path.c_str()));
    EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(4, 4.0f));
    // Through a pipe, where nothing tells the size in advance, the same error.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), (ssize_t)c.bytes.size());
    close(fds[1]);
    std::FILE *const in = fdopen(fds[0], "rb");
    // Only the 100000 cubed header is left out here: its count fits in 64 bits, and a pipe does
    // not reveal that just two bytes follow. The 4294967295 header is still tried.
    if (c.bytes.find("100000") == std::string::npos || c.bytes.find("4294967295") != std::string::npos) {
      EXPECT_EQ(io_test::message_of<LumoIOException>([&] { img._load_pnm(in, nullptr); }),
                before + lumo_test::format(c.message.c_str(), "(FILE*)"));
      EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(4, 4.0f));
    }
    // Closing stands outside the condition, so the read end is also released for the case that is
    // not tried.
    std::fclose(in);
  }
  // An unsupported variant empties the image.
  for (const std::string variant : {"0", "10"}) {
    Lumo<float> img(2, 2, 1, 1, 4.0f);
    // The load runs on the image inside read_pnm, so the message has the prefix of an empty image.
    // "10" checks that the whole number is taken as the type, and not P1 followed by a 0.
    EXPECT_EQ(io_test::message_of<LumoIOException>([&] { read_pnm("P" + variant + "\n1 1\n255\nA").move_to(img); }),
              codec_test::prefix(Lumo<float>()) + "load_pnm(): PNM type 'P" + variant +
                  "' found, but type is not supported.");
  }
  Lumo<float> img;
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._load_pnm(nullptr, nullptr); }),
            codec_test::prefix(img) + "load_pnm(): Specified filename is (null).");
  // A maximum line without a number warns and reads bytes.
  io_test::ConsoleCapture console;
  // The P9 sample must still come back as 2.5: the unusable maximum does not alter how floats are
  // decoded.
  EXPECT_EQ(lumo_test::values_of(read_pnm("P9\n1 1\nnan\n" + bytes_of<float>({2.5f}))), (std::vector<float>{2.5f}));
  EXPECT_NE(console.text().find("load_pnm(): COLORMAX field is undefined in file '(FILE*)'."), std::string::npos);
}

TEST(PnmFiles, RoundTripsEveryPixelType) {
  lumo::silent_exceptions quiet;
  io_test::TempDir dir;
  const std::string path = dir.file("x.ppm");
  // The argument only carries a pixel type and its value is ignored. A failed assertion inside
  // returns from this lambda alone, so the remaining types are still checked.
  const auto check = [&](auto sample) {
    using T = decltype(sample);
    SCOPED_TRACE(Lumo<T>::pixel_type());
    // One channel goes through the grey format and three through the colour one.
    for (const unsigned int s : {1U, 3U}) {
      Lumo<T> img(5, 3, 1, s);
      // Values stay within 0 to 126, which every tested type can hold, a signed char included, so
      // no sample wraps and the comparison can be exact.
      for (std::uint64_t i = 0; i < img.size(); ++i) img.data()[i] = (T)(i * 37 % 127);
      img.save_pnm(path.c_str());
      Lumo<float> back;
      back.load_pnm(path.c_str());
      ASSERT_TRUE(back.is_sameXYZC(img));
      for (std::uint64_t i = 0; i < img.size(); ++i) EXPECT_EQ(back.data()[i], (float)img.data()[i]);
      img.save_pnk(path.c_str());
      back.load_pnm(path.c_str());
      // Only the first width * height values are compared, because for types other than bytes a
      // PNK file keeps channel 0 alone.
      for (std::uint64_t i = 0; i < img.width() * img.height(); ++i) EXPECT_EQ(back.data()[i], (float)img.data()[i]);
    }
  };
  check((unsigned char)0); check((char)0); check((unsigned short)0); check((short)0); check(0U); check(0);
  check(0UL); check(0L); check(0.0f); check(0.0);
  // 16-bit samples.
  Lumo<unsigned short> wide = image_of<unsigned short>(2, 1, 1, 3, {0, 65535, 256, 4095, 1, 300});
  wide.save_pnm(path.c_str());
  Lumo<float> back;
  back.load_pnm(path.c_str());
  EXPECT_EQ(lumo_test::values_of(back), (std::vector<float>{0, 65535, 256, 4095, 1, 300}));
}

// Blocks of samples are converted by all threads: 8- and 16-bit files of several blocks give the
// same bytes and values on every thread count.
TEST(PnmFiles, BlocksOnEveryThreadCount) {
  io_test::TempDir dir;
  const std::string path = dir.file("blocks.pnm");
  for (const unsigned int maximum : {255U, 65535U})
    for (const unsigned int s : {1U, 3U}) {
      SCOPED_TRACE(lumo_test::format("maximum %u, %u channels", maximum, s));
      Lumo<float> img(1201, 1203, 1, s);
      // 7919 is odd and so shares no factor with 256 or 65536. The remainders therefore take each
      // value from 0 to the maximum, which guarantees the intended 8- or 16-bit file.
      for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (float)((i * 7919 + 13) % (maximum + 1));
      // The reference file is written under mode 0, and mode 2 is set before the loop. Without
      // that second call the files compared below would be made under the same mode as the
      // reference.
      lumo::_openmp_mode(0, true);
      img._save_pnm(nullptr, path.c_str());
      lumo::_openmp_mode(2, true);
      const std::string serial = io_test::read_file(path);
      lumo_test::parallel_guard restore;
      io_test::each_thread_count([&] {
        img._save_pnm(nullptr, path.c_str());
        // The strings are compared inside EXPECT_TRUE so that a mismatch does not print megabytes
        // of file data.
        EXPECT_TRUE(io_test::read_file(path) == serial);
        Lumo<float> back;
        back._load_pnm(nullptr, path.c_str());
        // If the shapes differ, this leaves the lambda for the current thread count only, and the
        // values are not compared.
        ASSERT_TRUE(back.is_sameXYZC(img));
        EXPECT_TRUE(lumo_test::values_of(back) == lumo_test::values_of(img));
      });
    }
}

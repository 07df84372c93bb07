// Headerless RGB and RGBA files: the records for every channel count and value conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::hex;
using codec_test::image_of;

TEST(RgbWriters, RecordsByChannelCount) {
  struct record_case {
    Lumo<unsigned char> img;
    std::string rgb, rgba;
    bool rgb_warns, rgba_warns;
  };
  // A single channel is repeated as grey, a missing blue becomes 00, a missing alpha becomes FF,
  // and channels beyond the record are dropped. The flags expect a warning whenever the count is
  // not exactly 3 for RGB or 4 for RGBA, so one image can warn in one writer and not in the other.
  const std::vector<record_case> cases = {
      {image_of<unsigned char>(2, 1, 1, 1, {0, 255}), "00 00 00 FF FF FF", "00 00 00 FF FF FF FF FF", true, true},
      {image_of<unsigned char>(1, 1, 1, 2, {10, 20}), "0A 14 00", "0A 14 00 FF", true, true},
      {image_of<unsigned char>(1, 1, 1, 3, {1, 2, 3}), "01 02 03", "01 02 03 FF", false, true},
      {image_of<unsigned char>(1, 1, 1, 4, {1, 2, 3, 4}), "01 02 03", "01 02 03 04", true, false},
      {image_of<unsigned char>(1, 1, 1, 5, {1, 2, 3, 4, 5}), "01 02 03", "01 02 03 04", true, true},
      // Slice 0 only, with no warning for the depth.
      {image_of<unsigned char>(2, 1, 2, 3, {1, 2, 9, 9, 3, 4, 9, 9, 5, 6, 9, 9}), "01 03 05 02 04 06", "01 03 05 FF 02 04 06 FF",
       false, true},
  };
  for (const record_case &c : cases) {
    SCOPED_TRACE(c.rgb);
    for (const bool is_rgba : {false, true}) {
      // A new capture for each writer keeps the warning of one from being counted for the other.
      io_test::ConsoleCapture console;
      const std::string bytes = codec_test::bytes_written([&](std::FILE *f) {
        if (is_rgba) c.img._save_rgba(f, nullptr);
        else c.img._save_rgb(f, nullptr);
      });
      EXPECT_EQ(hex(bytes), is_rgba ? c.rgba : c.rgb);
      const std::string warning = codec_test::prefix(c.img) + (is_rgba ? "save_rgba(): image instance has not exactly 4 channels, for file '(FILE*)'."
                                                                        : "save_rgb(): image instance has not exactly 3 channels, for file '(FILE*)'.");
      // The comparison works both ways: a warning that is missing and one that should not be there
      // both fail.
      EXPECT_EQ(console.text().find(warning) != std::string::npos, is_rgba ? c.rgba_warns : c.rgb_warns) << console.text();
    }
  }
}

TEST(RgbWriters, ValuesWrapForEveryPixelType) {
  lumo::silent_exceptions quiet;
  const auto rgb = [](const auto &img) { return hex(codec_test::bytes_written([&](std::FILE *f) { img._save_rgb(f, nullptr); })); };
  // Fractions are cut toward zero and the low byte is kept: 300.7 becomes 300, then 300 - 256 = 44
  // = 2C, and -1.2 becomes -1, written as FF. NaN is written as 00.
  EXPECT_EQ(rgb(image_of<float>(1, 1, 1, 3, {300.7, -1.2, std::nan("")})), "2C FF 00");
  // Nothing is clamped or rounded: 255.9 stays at FF, 256 wraps to 00, and -0.5 is cut to 0.
  EXPECT_EQ(rgb(image_of<double>(1, 1, 1, 3, {255.9, 256, -0.5})), "FF 00 00");
  // 5e9 lies beyond 32 bits and is a multiple of 256, so its low byte is 00, and so is that of
  // -5e9.
  EXPECT_EQ(rgb(image_of<double>(1, 1, 1, 3, {-1.5, 5e9, -5e9})), "FF 00 00");
  EXPECT_EQ(rgb(image_of<int>(1, 1, 1, 3, {300, -1, 256})), "2C FF 00");
  EXPECT_EQ(rgb(image_of<unsigned int>(1, 1, 1, 3, {300, 4294967295.0, 7})), "2C FF 07");
  EXPECT_EQ(rgb(image_of<short>(1, 1, 1, 3, {300, -1, 7})), "2C FF 07");
  EXPECT_EQ(rgb(image_of<unsigned short>(1, 1, 1, 3, {300, 65535, 7})), "2C FF 07");
  // 4294967596 is 2^32 + 300, so the low byte is again 2C even though the value needs more than 32
  // bits.
  EXPECT_EQ(rgb(image_of<long>(1, 1, 1, 3, {4294967596.0, -1, 7})), "2C FF 07");
  EXPECT_EQ(rgb(image_of<unsigned long>(1, 1, 1, 3, {300, 255, 7})), "2C FF 07");
  // Negative chars keep their bit pattern: -1 is FF and -128 is 80.
  EXPECT_EQ(rgb(image_of<char>(1, 1, 1, 3, {-1, 127, -128})), "FF 7F 80");
}

TEST(RgbWriters, EmptyImagesNamesAndFailures) {
  io_test::TempDir dir;
  const std::string path = dir.file("x.rgba");
  io_test::write_file(path, "old");
  Lumo<float>().save_rgba(path.c_str());
  EXPECT_EQ(io_test::read_file(path), "");
  EXPECT_EQ(codec_test::bytes_written([](std::FILE *f) { Lumo<int>()._save_rgb(f, nullptr); }), "");
  const Lumo<float> img(1, 1, 1, 3, 1.0f);
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_rgb(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_rgb(): Specified filename is (null).");
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { img._save_rgba(nullptr, nullptr); }),
            codec_test::prefix(img) + "save_rgba(): Specified filename is (null).");
  // The method and not the file's extension chooses the record, so this .rgba name receives three
  // bytes, one for each channel of the single pixel.
  img.save_rgb(path.c_str());
  EXPECT_EQ(io_test::read_file(path), "\x01\x01\x01");
  lumo::silent_exceptions quiet;
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { Lumo<float>(100, 100, 1, 4, 1).save_rgba(path.c_str()); }, 100));
  // The failed save would have needed 100 x 100 x 4 = 40000 bytes; the three bytes saved before it
  // must survive.
  EXPECT_EQ(io_test::read_file(path), "\x01\x01\x01");
}

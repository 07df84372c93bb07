// YUV sequences: colour conversions against their float forms, writer bytes per subsampling, reader ranges, short files and errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

#include "codec_helpers.h"

using namespace lumo_library;
using codec_test::image_of;
using io_test::ConsoleCapture;
using io_test::read_file;
using io_test::TempDir;
using io_test::write_file;
using lumo_test::format;
using lumo_test::message_of;

namespace {

// Builds the start of a list's exception text from its present count, capacity and storage
// pointer. Call it on the same list that threw and in the same state: an insert that changes one
// of the three gives another prefix and the comparison fails.
std::string list_prefix(const LumoList<float> &list) {
  return format("[instance(%u,%u,%p)] LumoList<float>::", list._count, list._capacity, (void *)list._images);
}

// The single-precision forms of the conversions: each bracketed sum times 1/256, offset,
// limited to 0..255, truncated.
int limited(float v) { return (int)(v < 0 ? 0 : v > 255 ? 255 : v); }
// For (255, 0, 0): Y is (16830 + 128) / 256 + 16 = 82.24, stored as 82; Cb is (-9690 + 128) / 256
// + 128 = 90.65, stored as 90; Cr is (28560 + 128) / 256 + 128 = 240.06, stored as 240.
void reference_ycbcr(int R, int G, int B, int out[3]) {
  out[0] = limited((66 * R + 129 * G + 25 * B + 128) * 0.00390625f + 16);
  // The offset has to be added before the truncation. A chroma sum of -37.35 gives 90.65 and so
  // 90; cutting it to -37 first would give 91.
  out[1] = limited((-38 * R - 74 * G + 112 * B + 128) * 0.00390625f + 128);
  out[2] = limited((112 * R - 94 * G - 18 * B + 128) * 0.00390625f + 128);
}
// For (0, 0, 0), C is -4768. Red and blue fall far below zero and are limited to 0, while green is
// (-4768 + 12800 + 26624 + 128) / 256 = 135.875, stored as 135.
void reference_rgb(int Y, int Cb, int Cr, int out[3]) {
  const int C = 298 * (Y - 16);
  out[0] = limited((C + 409 * (Cr - 128) + 128) * 0.00390625f);
  out[1] = limited((C - 100 * (Cb - 128) - 208 * (Cr - 128) + 128) * 0.00390625f);
  out[2] = limited((C + 516 * (Cb - 128) + 128) * 0.00390625f);
}

Lumo<unsigned char> pixel(int a, int b, int c) { return image_of<unsigned char>(1, 1, 1, 3, {(double)a, (double)b, (double)c}); }

// Pixels are stored plane by plane, so the string holds the whole first channel, then the second,
// then the third. That is also the layout of an unsubsampled frame in the file, which lets tests
// compare the two directly.
std::string bytes_of(const Lumo<unsigned char> &img) { return std::string((const char *)img.data(), img.size()); }

// Writes through an open stream with a null filename, so no file name is involved. The overload
// for a single image wraps it in a list and ends up here, which keeps both forms on one path.
template<typename T> std::string saved(const LumoList<T> &list, unsigned int code, bool is_rgb) {
  return codec_test::bytes_written([&](std::FILE *f) { list._save_yuv(f, nullptr, code, is_rgb); });
}
template<typename T> std::string saved(const Lumo<T> &img, unsigned int code, bool is_rgb) {
  LumoList<T> list;
  list.insert(img);
  return saved(list, code, is_rgb);
}

// The defaults read from frame 0 to the end without conversion. The frames come back in a fresh
// list, so its size is the number of frames read.
LumoList<float> loaded(const std::string &bytes, unsigned int w, unsigned int h, unsigned int code,
                       unsigned int first = 0, unsigned int last = ~0U, unsigned int step = 1, bool yuv2rgb = false) {
  std::FILE *const f = codec_test::stream_of(bytes);
  LumoList<float> list;
  try {
    // A failing load must still close the stream, as the test owns it. The exception is then
    // passed on unchanged for the caller to inspect.
    list._load_yuv(f, nullptr, w, h, code, first, last, step, yuv2rgb);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
  return list;
}

}  // namespace

TEST(YuvColours, FixedValuesBothWays) {
  // Worked rows: Y 235 with neutral chroma gives (298 * 219 + 128) / 256 = 255.4, so 255; Y 16
  // gives 128 / 256 = 0.5, so 0. The two directions are separate rows because the conversions are
  // not exact inverses of each other.
  const struct {
    int in[3], out[3];
    bool is_forward;
  } cases[] = {
      {{0, 0, 0}, {16, 128, 128}, true},     {{255, 255, 255}, {235, 128, 128}, true},
      {{255, 0, 0}, {82, 90, 240}, true},    {{77, 77, 77}, {82, 128, 128}, true},
      {{16, 128, 128}, {0, 0, 0}, false},    {{235, 128, 128}, {255, 255, 255}, false},
      {{0, 0, 0}, {0, 135, 0}, false},
  };
  for (const auto &c : cases) {
    Lumo<unsigned char> img = pixel(c.in[0], c.in[1], c.in[2]);
    if (c.is_forward) img.RGBtoYCbCr();
    else img.YCbCrtoRGB();
    EXPECT_EQ(bytes_of(img), bytes_of(pixel(c.out[0], c.out[1], c.out[2]))) << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

TEST(YuvColours, EveryThreadCountMatchesTheFloatForms) {
  std::mt19937 random(36);
  Lumo<unsigned char> source(131, 7, 1, 3);
  // The cast keeps the low eight bits of each random number. With the fixed seed, each run tests
  // the same pixels.
  for (unsigned char &v : source) v = (unsigned char)random();
  // Corners of the cube, where the clamps act.
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 3; ++c) source(k, 0, 0, c) = (k >> c) & 1 ? 255 : 0;
  Lumo<unsigned char> ycbcr(source.width(), source.height(), 1, 3), rgb(ycbcr);
  // The planes lie n = 131 * 7 = 917 values apart, so i, i + n and i + 2 * n are the three
  // channels of one pixel. The same source bytes serve as RGB for one reference and as YCbCr for
  // the other.
  for (unsigned int i = 0; i < source.width() * source.height(); ++i) {
    const unsigned int n = source.width() * source.height();
    int out[3];
    reference_ycbcr(source[i], source[i + n], source[i + 2 * n], out);
    for (int c = 0; c < 3; ++c) ycbcr[i + c * n] = (unsigned char)out[c];
    reference_rgb(source[i], source[i + n], source[i + 2 * n], out);
    for (int c = 0; c < 3; ++c) rgb[i + c * n] = (unsigned char)out[c];
  }
  lumo_test::parallel_settings settings;
  settings.each([&] {
    // The conversions work in place, so each setting needs its own copies. Reusing one image would
    // convert already converted pixels on the second pass.
    Lumo<unsigned char> forward(source), backward(source);
    EXPECT_EQ(bytes_of(forward.RGBtoYCbCr()), bytes_of(ycbcr));
    EXPECT_EQ(bytes_of(backward.YCbCrtoRGB()), bytes_of(rgb));
  });
}

TEST(YuvColours, OtherSpectraAreRefused) {
  Lumo<unsigned char> img(2, 2, 1, 4);
  EXPECT_EQ(message_of<LumoInstanceException>([&] { img.RGBtoYCbCr(); }),
            codec_test::prefix(img) + "RGBtoYCbCr(): Instance is not a RGB image.");
  EXPECT_EQ(message_of<LumoInstanceException>([&] { img.YCbCrtoRGB(); }),
            codec_test::prefix(img) + "YCbCrtoRGB(): Instance is not a YCbCr image.");
}

TEST(YuvWriter, FrameBytesPerSubsampling) {
  // A 4 x 2 frame without conversion: Y plane, then U, then V.
  const Lumo<unsigned char> img = image_of<unsigned char>(
      4, 2, 1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 10, 20, 30, 40, 50, 60, 70, 80, 100, 110, 120, 130, 140, 150, 160, 170});
  // The length is given because the text begins with a zero byte: without it the constructor would
  // stop at once and yield an empty string.
  const std::string luma("\0\1\2\3\4\5\6\7", 8);
  // The third channel follows the same rule as the second. In 4:2:0 its first block is ((100 +
  // 110) / 2 + (140 + 150) / 2) / 2 = 125, byte 7d; in 4:2:2 the rows stay apart, giving 105 and
  // 125 for the first row.
  const struct {
    unsigned int code;
    std::string bytes;
  } cases[] = {
      // Pairs, then pairs of pairs: ((10+20)/2 + (50+60)/2)/2 = 35, ...
      {420, luma + std::string("\x23\x37", 2) + std::string("\x7d\x91", 2)},
      {422, luma + std::string("\x0f\x23\x37\x4b", 4) + std::string("\x69\x7d\x91\xa5", 4)},
      {444, bytes_of(img)},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(codec_test::hex(saved(img, c.code, false)), codec_test::hex(c.bytes)) << c.code;
  }
  // Eight luma bytes are followed by two chroma planes: 2 + 2 bytes for 4:2:0, 4 + 4 for 4:2:2 and
  // 8 + 8 for 4:4:4. Conversion changes values but not the count, as the last check shows.
  EXPECT_EQ(saved(img, 420, false).size(), 12u);
  EXPECT_EQ(saved(img, 422, false).size(), 16u);
  EXPECT_EQ(saved(img, 444, true).size(), 24u);
}

TEST(YuvWriter, OddSizesGrowWithBlackAndValuesWrap) {
  // 5 x 3 RGB in 4:2:0: one 6 x 4 frame, the new column and row black (Y 16).
  Lumo<unsigned char> img(5, 3, 1, 3, (unsigned char)200);
  // Grey 200 becomes (220 * 200 + 128) / 256 + 16 = 188.4, so 188. The padding is added before the
  // conversion: it comes out as Y 16, the luma of black, and not as a raw 0.
  const std::string bytes = saved(img, 420, true);
  // The size is 6 * 4 * 3 / 2 = 36. An ASSERT is used so that the loop below never indexes a
  // string that is too short.
  ASSERT_EQ(bytes.size(), 36u);
  for (unsigned int y = 0; y < 4; ++y)
    for (unsigned int x = 0; x < 6; ++x)
      EXPECT_EQ((unsigned char)bytes[y * 6 + x], x < 5 && y < 3 ? 188 : 16) << x << "," << y;
  // Value to byte per pixel type, without conversion.
  EXPECT_EQ(codec_test::hex(saved(image_of<float>(1, 1, 1, 3, {255.9, 256, -1}), 444, false)), "FF 00 FF");
  // Values are cut to their low eight bits and not limited to 0..255: 300 - 256 = 44 is 2C, -2 is
  // FE and 65537 is 01.
  EXPECT_EQ(codec_test::hex(saved(image_of<int>(1, 1, 1, 3, {300, -2, 65537}), 444, false)), "2C FE 01");
  EXPECT_EQ(codec_test::hex(saved(image_of<char>(1, 1, 1, 3, {-1, -128, 5}), 444, false)), "FF 80 05");
  // Fractions are dropped, not rounded, so 0.99 is stored as 0.
  EXPECT_EQ(codec_test::hex(saved(image_of<double>(1, 1, 1, 3, {0.5, 0.99, 1}), 444, false)), "00 00 01");
  EXPECT_EQ(codec_test::hex(saved(image_of<unsigned long>(1, 1, 1, 3, {258, 0, 255}), 444, false)), "02 00 FF");
  // Channels: one repeated, two gain a zero third, a fourth is dropped.
  EXPECT_EQ(codec_test::hex(saved(image_of<unsigned char>(1, 1, 1, 1, {9}), 444, false)), "09 09 09");
  EXPECT_EQ(codec_test::hex(saved(image_of<unsigned char>(1, 1, 1, 2, {9, 8}), 444, false)), "09 08 00");
  EXPECT_EQ(codec_test::hex(saved(image_of<unsigned char>(1, 1, 1, 4, {9, 8, 7, 6}), 444, false)), "09 08 07");
  // The single channel is repeated before the conversion, so 90 is treated as a grey RGB pixel: Y
  // is (220 * 90 + 128) / 256 + 16 = 93.8, byte 5D, and both chroma values are 128.5, byte 80.
  EXPECT_EQ(codec_test::hex(saved(image_of<unsigned char>(1, 1, 1, 1, {90}), 444, true)), "5D 80 80");
}

TEST(YuvWriter, ChromaMeansTruncateLikeTheMovingAverageResize) {
  // Grey is 128 in Cb and Cr; an 82-wide frame halves by the reciprocal of 82 in single precision.
  for (const unsigned int width : {82u, 176u, 352u, 640u, 720u}) {
    const std::string bytes = saved(Lumo<float>(width, 2, 1, 1, 100.0f), 422, true);
    ASSERT_EQ(bytes.size(), (std::size_t)width * 2 * 2);
    // Luma takes width * 2 bytes, so this index is the first Cb sample. Averaging equal values of
    // 128 may land just under 128 in single precision, and truncation then gives 127. The 127 is
    // expected output, so a more exact mean in the writer would break this test.
    EXPECT_EQ((unsigned char)bytes[width * 2], width == 82 ? 127 : 128) << width;
  }
  // Random planes against the resize itself, on odd and even sizes.
  std::mt19937 random(7);
  for (const unsigned int code : {420u, 422u})
    for (const auto &size : {std::pair<unsigned int, unsigned int>{82, 6}, {10, 14}, {354, 2}, {7, 5}}) {
      Lumo<unsigned char> img(size.first, size.second, 1, 3);
      for (unsigned char &v : img) v = (unsigned char)random();
      // Odd sizes are rounded up to even only where the chroma is halved. 7 x 5 becomes 8 x 6 for
      // 4:2:0 but 8 x 5 for 4:2:2, which keeps its row count.
      const unsigned int w0 = size.first + size.first % 2, h0 = code == 420 ? size.second + size.second % 2 : size.second;
      const Lumo<unsigned char> frame = img.get_resize(w0, h0, 1, 3, 0);
      // Channels 1 and 2 are cut out and shrunk together. The result holds U and then V, so
      // appending its bytes to the luma plane gives the file order. Crop ends are inclusive, hence
      // the - 1.
      const Lumo<unsigned char> chroma =
          frame.get_crop(0, 0, 0, 1, w0 - 1, h0 - 1, 0, 2).resize(w0 / 2, code == 420 ? h0 / 2 : h0, 1, 2, 2);
      const Lumo<unsigned char> luma = frame.get_crop(0, 0, 0, 0, w0 - 1, h0 - 1, 0, 0);
      EXPECT_EQ(codec_test::hex(saved(img, code, false)), codec_test::hex(bytes_of(luma) + bytes_of(chroma)))
          << code << " " << size.first << "x" << size.second;
    }
}

TEST(YuvWriter, ListsSlicesAndEmptyImages) {
  // A second, smaller image keeps its values at the top left over zeros.
  LumoList<unsigned char> list;
  list.insert(Lumo<unsigned char>(4, 4, 1, 3, (unsigned char)1));
  list.insert(Lumo<unsigned char>(2, 2, 1, 3, (unsigned char)2));
  const std::string bytes = saved(list, 444, false);
  ASSERT_EQ(bytes.size(), 96u);
  // Each 4 x 4 frame takes 48 bytes in 4:4:4, so offset 48 starts the luma plane of the second
  // frame.
  EXPECT_EQ(codec_test::hex(bytes.substr(48, 16)), "02 02 00 00 02 02 00 00 00 00 00 00 00 00 00 00");
  // Depth 5: five frames, slice by slice.
  Lumo<unsigned char> volume(2, 2, 5, 3);
  for (unsigned int i = 0; i < volume.size(); ++i) volume[i] = (unsigned char)i;
  const std::string frames = saved(volume, 444, false);
  ASSERT_EQ(frames.size(), 60u);
  // Values equal their index; channels lie 2 * 2 * 5 = 20 apart and slices 4 apart. The second
  // frame is therefore 4..7, 24..27 and 44..47, which in hex are 04.., 18.. and 2C...
  EXPECT_EQ(codec_test::hex(frames.substr(12, 12)), "04 05 06 07 18 19 1A 1B 2C 2D 2E 2F");
  // Empty images have no frame, also in front: the frame size comes from the first image with pixels.
  TempDir dir;
  const std::string path = dir.file("x.yuv");
  for (const unsigned int code : {420u, 422u, 444u}) {
    LumoList<float> with_empty;
    with_empty.insert(Lumo<float>());
    with_empty.insert(Lumo<float>(4, 2, 1, 3, 50.0f));
    with_empty.insert(Lumo<float>());
    with_empty._save_yuv(nullptr, path.c_str(), code, true);
    EXPECT_EQ(read_file(path), saved(Lumo<float>(4, 2, 1, 3, 50.0f), code, true)) << code;
  }
  // Three images without pixels give a file of zero bytes, not an error.
  LumoList<float>(3)._save_yuv(nullptr, path.c_str(), 420, true);
  EXPECT_EQ(read_file(path), "");
  Lumo<float>(3, 3, 1, 3, 1.0f).save_yuv(path.c_str(), 420, true);
  EXPECT_EQ(read_file(path).size(), 24u);
  // The path still holds the 24 bytes of the line before, so this also shows that an empty image
  // replaces the old contents.
  Lumo<float>().save_yuv(path.c_str());
  EXPECT_EQ(read_file(path), "");
}

TEST(YuvWriter, EveryThreadCountWritesTheSerialBytes) {
  // Frames over the parallel threshold, written a batch at a time: a grey one, a two-channel one,
  // a smaller one between them (fitted on its own) and a volume, in order on every thread count.
  std::mt19937 random(7);
  const auto noise = [&](unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
    Lumo<float> img(w, h, d, s);
    // Values run from -20 to 279, past both ends of the byte range, so that wrapping is covered as
    // well as ordinary values.
    for (float &v : img) v = (float)(random() % 300) - 20;
    return img;
  };
  LumoList<float> list;
  list.insert(noise(42, 16, 1, 3));
  list.insert(noise(42, 16, 1, 1));
  list.insert(noise(42, 16, 1, 2));
  list.insert(noise(20, 10, 1, 3));
  list.insert(noise(42, 16, 6, 3));
  list.insert(noise(42, 16, 1, 3));
  Lumo<unsigned char> bytes(42, 16, 3, 3);
  for (unsigned char &v : bytes) v = (unsigned char)random();
  LumoList<unsigned char> byte_list;
  byte_list.insert(bytes);
  for (const unsigned int code : {420u, 422u, 444u})
    for (const bool is_rgb : {true, false}) {
      SCOPED_TRACE(std::to_string(code) + (is_rgb ? " rgb" : ""));
      // The expected bytes are produced with mode 0 and the mode is set to 2 before the comparison
      // runs. Taking them after the switch would compare parallel output with itself.
      lumo::_openmp_mode(0, true);
      const std::string serial = saved(list, code, is_rgb), serial_bytes = saved(byte_list, code, is_rgb);
      lumo::_openmp_mode(2, true);
      // The volume counts as six frames, giving 1 + 1 + 1 + 1 + 6 + 1 = 11. Each frame is written
      // at 42 x 16, the size of the first image; in 4:2:0 that is 1008 bytes a frame and 11088 in
      // total.
      ASSERT_EQ(serial.size(), 11u * 42 * 16 * (code == 444 ? 3 : code == 422 ? 2 : 1.5));
      lumo_test::parallel_settings settings;
      settings.each([&] {
        EXPECT_EQ(saved(list, code, is_rgb), serial);
        EXPECT_EQ(saved(byte_list, code, is_rgb), serial_bytes);
      });
    }
}

TEST(YuvWriter, ErrorsLeaveNothing) {
  TempDir dir;
  const std::string path = dir.file("x.yuv");
  LumoList<float> list;
  list.assign(1, 2, 2, 1, 3);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list._save_yuv(nullptr, nullptr, 420, true); }),
            list_prefix(list) + "save_yuv(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list._save_yuv(nullptr, path.c_str(), 421, true); }),
            list_prefix(list) + "save_yuv(): Specified chroma subsampling 421 is invalid, for file '" + path + "'.");
  EXPECT_EQ(read_file(path), "");
  // After the failed write the path must no longer exist, which the access call checks: F_OK asks
  // for existence alone.
  EXPECT_TRUE(codec_test::fails_when_short(path, [&] { list._save_yuv(nullptr, path.c_str(), 444, true); }));
  EXPECT_EQ(access(path.c_str(), F_OK), -1);
}

TEST(YuvReader, FramesRoundTripAndRanges) {
  // 352 x 288 4:2:0 without conversion: the file comes back byte for byte.
  std::mt19937 random(3);
  std::string file;
  for (unsigned int frame = 0; frame < 3; ++frame)
    for (unsigned int i = 0; i < 352 * 288 * 3 / 2; ++i) file += (char)random();
  const LumoList<float> frames = loaded(file, 352, 288, 420);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].width(), 352u);
  EXPECT_EQ(frames[2].spectrum(), 3u);
  // Reading repeats each chroma byte over its 2 x 2 block, and writing averages four equal values
  // back to one. The width matters: at 82, equal values of 128 can average to 127 and the bytes
  // would differ.
  EXPECT_EQ(saved(frames, 420, false), file);
  // Ranges over ten 4:2:2 frames of 4 x 2 whose bytes are all their frame number.
  std::string numbered;
  // A 4 x 2 frame in 4:2:2 takes 8 + 4 + 4 = 16 bytes. Frame numbers stay below ten, so the joined
  // digits in the checks below can be read without separators.
  for (int k = 0; k < 10; ++k) numbered += std::string(16, (char)k);
  const auto numbers = [&](unsigned int first, unsigned int last, unsigned int step) {
    std::string got;
    for (const Lumo<float> &img : loaded(numbered, 4, 2, 422, first, last, step)) got += std::to_string((int)img[0]);
    return got;
  };
  // A first frame above the last one is swapped, so 5 to 2 reads 2 to 5 in rising order. In the
  // next check a step of 0 acts as 1.
  EXPECT_EQ(numbers(5, 2, 1), "2345");
  EXPECT_EQ(numbers(0, ~0U, 0), "0123456789");
  EXPECT_EQ(numbers(1, ~0U, 2), "13579");
  EXPECT_EQ(numbers(3, 3, 1), "3");
  // Chroma repeated over its block, then converted.
  const LumoList<float> grey = loaded(std::string(8, (char)235) + std::string(4, (char)128), 4, 2, 420, 0, ~0U, 1, true);
  EXPECT_EQ(lumo_test::values_of(grey[0]), std::vector<float>(24, 255.0f));
  // The list keeps what it held.
  LumoList<float> list;
  list.assign(2, 1, 1, 1, 1);
  std::FILE *const f = codec_test::stream_of(numbered);
  // The same bytes are read here as 4:4:4, where a frame takes 24 bytes and spans more than one
  // numbered frame. That does not matter, as the check is that one frame joins the two images
  // already held.
  list._load_yuv(f, nullptr, 4, 2, 444, 0, 0, 1, false);
  std::fclose(f);
  EXPECT_EQ(list.size(), 3u);
}

TEST(YuvReader, ConversionOnEveryThreadCountMatchesTheFloatForms) {
  // Frames of 40 x 16 (over the parallel threshold), read several at a time in parallel: each
  // pixel against the reference with its chroma sample repeated, also with a step between frames.
  std::mt19937 random(101);
  const unsigned int w = 40, h = 16, frames = 7;
  const struct {
    unsigned int code, cfx, cfy;
  } modes[] = {{420, 2, 2}, {422, 2, 1}, {444, 1, 1}};
  for (const auto &m : modes) {
    SCOPED_TRACE(m.code);
    // Bytes per frame are 640 + 2 * 160 = 960 for 4:2:0, 640 + 2 * 320 = 1280 for 4:2:2 and 640 +
    // 2 * 640 = 1920 for 4:4:4.
    const unsigned int cw = w / m.cfx, ch = h / m.cfy, frame_bytes = w * h + 2 * cw * ch;
    std::string file;
    for (unsigned int i = 0; i < frames * frame_bytes; ++i) file += (char)random();
    const auto expected = [&](unsigned int k) {
      std::vector<float> values(3 * w * h);
      // The bytes are viewed as unsigned, since a plain char may be signed and would turn 200 into
      // -56. The pointers refer into file, so it must not change while the reference is used.
      const unsigned char *const Y = (const unsigned char *)file.data() + k * frame_bytes, *const U = Y + w * h,
                                 *const V = U + cw * ch;
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
          // Integer division picks the shared sample: in 4:2:0 the pixel (5, 3) uses chroma row 1
          // and column 2, index 1 * 20 + 2 = 22.
          const unsigned int c = (y / m.cfy) * cw + x / m.cfx;
          int out[3];
          reference_rgb(Y[y * w + x], U[c], V[c], out);
          for (int p = 0; p < 3; ++p) values[p * w * h + y * w + x] = (float)out[p];
        }
      return values;
    };
    lumo_test::parallel_settings settings;
    settings.each([&] {
      const LumoList<float> all = loaded(file, w, h, m.code, 0, ~0U, 1, true);
      // ASSERT leaves just this lambda, not the test, so a wrong count skips the indexing below
      // while the remaining settings still run.
      ASSERT_EQ(all.size(), frames);
      for (unsigned int k = 0; k < frames; ++k) EXPECT_EQ(lumo_test::values_of(all[k]), expected(k)) << k;
      // Lists of bytes take the same values.
      std::FILE *const f = codec_test::stream_of(file);
      LumoList<unsigned char> bytes;
      bytes._load_yuv(f, nullptr, w, h, m.code, 0, ~0U, 1, true);
      std::fclose(f);
      ASSERT_EQ(bytes.size(), frames);
      for (unsigned int k = 0; k < frames; ++k) {
        const std::vector<unsigned char> got = lumo_test::values_of(bytes[k]);
        EXPECT_EQ(std::vector<float>(got.begin(), got.end()), expected(k)) << k;
      }
      // First 1, last 5 and step 2 select frames 1, 3 and 5, which is 1 + 2 * k for the k-th
      // image.
      const LumoList<float> stepped = loaded(file, w, h, m.code, 1, 5, 2, true);
      ASSERT_EQ(stepped.size(), 3u);
      for (unsigned int k = 0; k < 3; ++k) EXPECT_EQ(lumo_test::values_of(stepped[k]), expected(1 + 2 * k)) << k;
    });
  }
}

TEST(YuvReader, ShortFilesAndWarnings) {
  TempDir dir;
  const std::string path = dir.file("x.yuv");
  // One 4 x 2 frame in 4:2:0 is 8 luma and 2 + 2 chroma bytes. The tails of the cases are measured
  // against this: 6 bytes end inside the luma plane, 8 end exactly after it.
  const std::string frame(12, 'a');
  const struct {
    std::string bytes;
    unsigned int last;
    std::size_t frames;
    const char *warned;  // the end of the warning printed, or "" for none
  } cases[] = {
      {frame + frame + std::string(6, 'a'), ~0U, 2, "contains incomplete data or given image dimensions (4,2) are incorrect."},
      {frame + std::string(8, 'a'), ~0U, 1, ""},  // ends after a luma plane: no warning
      {frame + frame + std::string(3, 'a'), 5, 2, "Frame 5 not reached since only 2 frames were found in file '"},
      {frame + frame, 5, 2, "Frame 5 not reached since only 2 frames were found in file '"},
      {frame + frame, 3, 2, ""},  // the frame one step before the last failed
  };
  for (const auto &c : cases) {
    write_file(path, c.bytes);
    ConsoleCapture console;
    LumoList<float> list;
    list._load_yuv(nullptr, path.c_str(), 4, 2, 420, 0, c.last, 1, false);
    EXPECT_EQ(list.size(), c.frames) << c.bytes.size() << " " << c.last;
    const std::string text = console.text();
    // An empty expected text means that no message about a frame may appear, so the first
    // character decides which check runs.
    if (*c.warned) EXPECT_NE(text.find(c.warned), std::string::npos) << text;
    else EXPECT_EQ(text.find("Frame"), std::string::npos) << text;
    if (c.last == ~0U) EXPECT_EQ(text.find("not reached"), std::string::npos) << text;
  }
  // Nothing read: the list is unchanged and the error names the file.
  for (const std::string &bytes : {std::string(), std::string(5, 'a'), frame}) {
    write_file(path, bytes);
    LumoList<float> list;
    // The file with one whole frame is read from frame 3. Seeking past the end of a regular file
    // succeeds, so the failure shows up as missing data and not as a missing frame number, unlike
    // the pipe below.
    const unsigned int first = bytes.size() == 12 ? 3 : 0;
    EXPECT_EQ(message_of<LumoIOException>([&] { list._load_yuv(nullptr, path.c_str(), 4, 2, 420, first); }),
              list_prefix(list) + "load_yuv() : Missing data in file '" + path + "'.");
    EXPECT_TRUE(list.is_empty());
  }
  // A pipe cannot seek to its first frame.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE *const in = fdopen(ends[0], "rb");
  ASSERT_EQ(write(ends[1], frame.data(), frame.size()), 12);
  // Twelve bytes fit in the pipe's buffer, so the write returns without a reader. Closing this end
  // lets a read meet the end of the data instead of waiting for more.
  close(ends[1]);
  LumoList<float> list;
  EXPECT_EQ(message_of<LumoIOException>([&] { list._load_yuv(in, nullptr, 4, 2, 420, 1); }),
            list_prefix(list) + "load_yuv(): File '(FILE*)' doesn't contain frame number 1.");
  std::fclose(in);
}

TEST(YuvReader, ArgumentsAreCheckedBeforeTheFileIsOpened) {
  LumoList<float> list;
  // 4:2:0 needs both sizes even, 4:2:2 an even width, and 4:4:4 sizes that are not zero. The file
  // does not exist, so getting the argument error instead of the open error proves the order of
  // the checks.
  const struct {
    unsigned int w, h, code;
    const char *message;
  } cases[] = {
      {5, 4, 420, "load_yuv(): Specified dimensions (5,4) are invalid, for file 'missing.yuv'."},
      {4, 3, 420, "load_yuv(): Specified dimensions (4,3) are invalid, for file 'missing.yuv'."},
      {3, 3, 422, "load_yuv(): Specified dimensions (3,3) are invalid, for file 'missing.yuv'."},
      {0, 1, 444, "load_yuv(): Specified dimensions (0,1) are invalid, for file 'missing.yuv'."},
      {4, 4, 411, "load_yuv(): Specified chroma subsampling '411' is invalid, for file 'missing.yuv'."},
  };
  for (const auto &c : cases)
    EXPECT_EQ(message_of<LumoArgumentException>([&] { list._load_yuv(nullptr, "missing.yuv", c.w, c.h, c.code); }),
              list_prefix(list) + c.message);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list._load_yuv(nullptr, nullptr, 4, 4); }),
            list_prefix(list) + "load_yuv(): Specified filename is (null).");
  // Accepted sizes reach the file.
  EXPECT_EQ(message_of<LumoIOException>([&] { list._load_yuv(nullptr, "missing.yuv", 4, 3, 422); }),
            "lumo::fopen(): Failed to open file 'missing.yuv' with mode 'rb'.");
  EXPECT_EQ(message_of<LumoIOException>([&] { list._load_yuv(nullptr, "missing.yuv", 3, 3, 444); }),
            "lumo::fopen(): Failed to open file 'missing.yuv' with mode 'rb'.");
  // Sizes no file holds ask for no memory.
  TempDir dir;
  write_file(dir.file("x.yuv"), std::string(100, 'a'));
  // Three planes of this size would be 4.8e19 bytes, more than a 64-bit count can hold. The load
  // has to end in the ordinary missing-data error against a file of 100 bytes.
  EXPECT_EQ(message_of<LumoIOException>([&] { list._load_yuv(nullptr, dir.file("x.yuv").c_str(), 4000000000u, 4000000000u, 444); }),
            list_prefix(list) + "load_yuv() : Missing data in file '" + dir.file("x.yuv") + "'.");
}

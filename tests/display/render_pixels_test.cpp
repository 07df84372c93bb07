// Rendering into screen pixels without a server: value bytes by mode and type, slots, packing, scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lumo/display/render_detail.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
namespace lumo = lumo_library::lumo;

// A window of w x h pixels of one screen format, its buffer and its kept range.
struct fake_window {
  // The target points at these two floats, so a range that a render call writes is read back here,
  // and a range set here before the call is the one mode 2 starts from.
  float min = 0, max = 0;
  std::vector<std::uint8_t> buffer;
  std::vector<unsigned int> colormaps;  // channel counts the colormap was stored for
  lumo::render_target target;
  // The buffer starts as 0xEE bytes, so a byte that rendering leaves unwritten is not mistaken for
  // a zero, such as the fourth byte of a 32-bit pixel. The target holds pointers into this object
  // and the lambda captures this, so a window must stay where it was built: a copy would still
  // render into the buffer and range of the first one.
  fake_window(unsigned int w, unsigned int h, unsigned int mode, unsigned int depth = 32, bool byte_order = false,
              bool is_blue_first = false)
      : buffer((std::size_t)w * h * lumo::pixel_bytes(depth), 0xEE) {
    target.width = w;
    target.height = h;
    target.normalization = mode;
    target.min = &min;
    target.max = &max;
    // The order here differs from the constructor's: blue-first comes before the byte order. Both
    // are bool, so swapping them would compile without an error.
    target.format = {depth, is_blue_first, byte_order};
    target.data = buffer.data();
    target.store_colormap = [this](unsigned int c) { colormaps.push_back(c); };
  }
  // The flag passed here is false, while packed() passes true. The tests below show the difference
  // at depth 8: three channels come out dithered through this method but bit-packed with the flag
  // set.
  template<typename T> fake_window &render(const Lumo<T> &img) {
    lumo::render_into(img, false, target);
    return *this;
  }
  // Slot bytes (P, Q, S) of pixel i of a 32-bit little-endian-order buffer.
  unsigned int P(std::size_t i) const { return buffer[4 * i + 2]; }
  // These offsets hold only for four-byte pixels with the low byte first, where the word 0PQS lies
  // in memory as S, Q, P, 0. With byte_order set, or at depth 16 or 8, they would pick other
  // bytes.
  unsigned int Q(std::size_t i) const { return buffer[4 * i + 1]; }
  unsigned int S(std::size_t i) const { return buffer[4 * i]; }
};

// One row of single-channel values and the grey bytes expected for them. The list out must not be
// longer than in, because check_modes reads one rendered pixel for each of its entries.
struct mode_case {
  const char *type;
  unsigned int mode;
  float min, max;  // the window's range before the call
  std::vector<double> in;
  std::vector<unsigned int> out;
  float min_after, max_after;
};

// Renders the values as a one-row picture into a window of the same width, so no scaling takes
// part and pixel i comes from value i. The single channel must reach all three slots and leave the
// top byte 0.
template<typename T>
void check_modes(const mode_case &c) {
  Lumo<T> img((unsigned int)c.in.size(), 1, 1, 1);
  for (std::size_t i = 0; i < c.in.size(); ++i) img[i] = (T)c.in[i];
  fake_window win((unsigned int)c.in.size(), 1, c.mode);
  win.min = c.min;
  win.max = c.max;
  win.render(img);
  for (std::size_t i = 0; i < c.out.size(); ++i) {
    EXPECT_EQ(win.P(i), c.out[i]) << "value " << i;
    EXPECT_EQ(win.Q(i), c.out[i]);
    EXPECT_EQ(win.S(i), c.out[i]);
    EXPECT_EQ(win.buffer[4 * i + 3], 0);
  }
  // The range is compared exactly. Raw modes must reset it to 0..0, even when the window came in
  // with another one, and stretching modes must leave the range they used.
  EXPECT_EQ(win.min, c.min_after);
  EXPECT_EQ(win.max, c.max_after);
}

TEST(RenderPixels, ModesMakeValueBytesWithoutClamping) {
  // Raw values are truncated and keep their low byte: 300.7 gives 300 - 256 = 44 and -1.5 gives
  // -1, which is 255. Stretched values are (v - min) * 255 / (max - min), truncated: 20 in 10..30
  // gives 127.5, so 127. A kept range of 0..0 multiplies by 255, so 2 gives 510 - 256 = 254. For
  // unsigned int in mode 3 the upper end reads 4294967296 because a float cannot hold 4294967295.
  const mode_case cases[] = {
      {"float", 0, 5, 9, {300.7, -1.5, 1e10, 12.9, NAN}, {44, 255, 0, 12, 0}, 0, 0},
      {"double", 0, 0, 0, {300.7, -1.5, -3e9, 255}, {44, 255, 0, 255}, 0, 0},
      {"unsigned char", 3, 4, 9, {0, 7, 255}, {0, 7, 255}, 0, 0},          // mode 3 is raw for bytes
      {"unsigned char", 1, 0, 0, {10, 20, 30}, {0, 127, 255}, 10, 30},
      {"unsigned int", 0, 0, 0, {300, 4294967295.0}, {44, 255}, 0, 0},
      {"unsigned int", 3, 0, 0, {4294967295.0, 2147483648.0, 0}, {255, 127, 0}, 0, 4294967296.0f},
      {"unsigned int", 1, 0, 0, {1000, 2000}, {0, 255}, 1000, 2000},
      {"float", 1, 0, 0, {7, 7}, {0, 0}, 7, 7},                            // constant: k = 255, black
      {"float", 3, 0, 0, {-1, 0, 1}, {0, 127, 255}, -1, 1},                // mode 3 stretches floats
      {"float", 2, 0, 0, {1, 0.5, 2}, {255, 127, 254}, 0, 0},              // a 0..0 range is kept
      {"float", 2, 0, 255, {300, -1, 100}, {44, 255, 100}, 0, 255},        // out of the kept range: wraps
      {"float", 2, 9, 3, {3, 6, 9}, {0, 127, 255}, 3, 9},                  // min > max: taken from the image
      {"double", 1, 0, 0, {0, 1, 3}, {0, 85, 255}, 0, 3},
  };
  for (const mode_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " mode " << c.mode << " first value " << c.in[0]);
    const std::string type = c.type;
    // The name picks the template instance, and any name not listed falls through to unsigned int,
    // so a case of a new type needs its own branch here.
    if (type == "float") check_modes<float>(c);
    else if (type == "double") check_modes<double>(c);
    else if (type == "unsigned char") check_modes<unsigned char>(c);
    else check_modes<unsigned int>(c);
  }
}

// One channel fills all three slots, two leave S at 0, and a fourth is ignored. Blue-first order
// swaps P and S only from three channels on; grey and two-channel pictures keep their slots.
TEST(RenderPixels, ChannelsFeedTheSlots) {
  struct slot_case {
    unsigned int channels;
    bool is_blue_first;
    unsigned int P, Q, S;
  } const cases[] = {
      {1, false, 10, 10, 10}, {1, true, 10, 10, 10}, {2, false, 10, 20, 0}, {2, true, 10, 20, 0},
      {3, false, 10, 20, 30}, {3, true, 30, 20, 10}, {4, false, 10, 20, 30}, {4, true, 30, 20, 10},
  };
  for (const slot_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, blue first " << c.is_blue_first);
    Lumo<unsigned char> img(1, 1, 1, c.channels);
    // The picture is one pixel in size, so index k is channel k, and the channels hold 10, 20, 30
    // and 40. A 40 in any slot would betray the fourth channel.
    for (unsigned int k = 0; k < c.channels; ++k) img[k] = (unsigned char)(10 * (k + 1));
    fake_window win(1, 1, 0, 32, false, c.is_blue_first);
    win.render(img);
    EXPECT_EQ(win.P(0), c.P);
    EXPECT_EQ(win.Q(0), c.Q);
    EXPECT_EQ(win.S(0), c.S);
  }
}

// The packed bytes of one pixel of value bytes (P, Q, S) (two channels: S not given).
std::vector<unsigned int> packed(unsigned int channels, unsigned int depth, bool byte_order, unsigned int P,
                                 unsigned int Q, unsigned int S, std::vector<unsigned int> *colormaps = nullptr) {
  Lumo<unsigned char> img(1, 1, 1, channels);
  const unsigned int v[3] = {P, Q, S};
  // A fourth channel gets 99, a value the caller did not ask for, so that it shows in the result
  // if it is ever packed.
  for (unsigned int k = 0; k < channels; ++k) img[k] = (unsigned char)(k < 3 ? v[k] : 99);
  fake_window win(1, 1, 0, depth, byte_order);
  // The flag is true so that three channels at depth 8 are packed by their bits, not dithered; a
  // single pixel then depends on its own values alone.
  lumo::render_into(img, true, win.target);
  if (colormaps) *colormaps = win.colormaps;
  return std::vector<unsigned int>(win.buffer.begin(), win.buffer.end());
}

// At depth 16 the slots keep 5, 6 and 5 bits: 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 = 10
// join to 0x11AA. At depth 8 three channels keep 3, 3 and 2 bits: 200, 100, 50 give 192 + 12 + 0 =
// 204. Two channels keep 4 bits each, 0xAB and 0xCD giving 0xAC, and one channel is stored as it
// is.
TEST(RenderPixels, PacksEveryScreenFormat) {
  struct pack_case {
    unsigned int channels, depth;
    bool byte_order;
    unsigned int P, Q, S;
    // Listed in memory order, so the same 16-bit word appears with its two bytes exchanged when
    // byte_order changes. Depth 24 still takes four bytes.
    std::vector<unsigned int> bytes;
  } const cases[] = {
      {3, 16, false, 255, 255, 255, {0xFF, 0xFF}},
      {3, 16, false, 255, 0, 0, {0x00, 0xF8}},
      {3, 16, true, 255, 0, 0, {0xF8, 0x00}},
      {3, 16, false, 0, 255, 0, {0xE0, 0x07}},
      {3, 16, true, 0x12, 0x34, 0x56, {0x11, 0xAA}},   // 00010 001101 01010
      {2, 16, false, 255, 255, 0, {0xE0, 0xFF}},       // bits 15..5 set, the low slot clear
      {2, 16, true, 255, 255, 0, {0xFF, 0xE0}},
      {1, 16, false, 200, 0, 0, {0x59, 0xCE}},         // grey 200: 11001 110010 11001
      {3, 24, false, 1, 2, 3, {3, 2, 1, 0}},
      {3, 32, false, 1, 2, 3, {3, 2, 1, 0}},
      {3, 32, true, 1, 2, 3, {0, 1, 2, 3}},
      {1, 32, true, 200, 0, 0, {0, 200, 200, 200}},
      {2, 32, true, 5, 6, 0, {0, 5, 6, 0}},
      {3, 8, false, 200, 100, 50, {204}},
      {2, 8, false, 0xAB, 0xCD, 0, {0xAC}},
      {1, 8, false, 77, 0, 0, {77}},
  };
  for (const pack_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, depth " << c.depth << ", MSB first "
                                      << c.byte_order << ", " << c.P << "," << c.Q << "," << c.S);
    EXPECT_EQ(packed(c.channels, c.depth, c.byte_order, c.P, c.Q, c.S), c.bytes);
  }
}

// Each pixel of a wide picture must equal what packed() makes of the same values on their own, so
// any faster path for long rows has to agree with the one-pixel path.
TEST(RenderPixels, WideRowsPackAsSinglePixels) {
  // Rows long enough for the packing of many pixels at once, and tails of every length.
  for (const unsigned int depth : {8u, 16u, 32u})
    for (const bool byte_order : {false, true})
      for (const unsigned int channels : {1u, 2u, 3u, 4u})
        for (const unsigned int w : {1u, 15u, 16u, 17u, 53u}) {
          SCOPED_TRACE(::testing::Message() << "depth " << depth << ", MSB first " << byte_order << ", " << channels
                                            << " channels, width " << w);
          const Lumo<unsigned char> img = lumo_test::varied<unsigned char>(w, 3, 1, channels, w + channels);
          fake_window win(w, 3, 0, depth, byte_order);
          lumo::render_into(img, true, win.target);
          const unsigned int bytes = lumo::pixel_bytes(depth);
          for (unsigned int i = 0; i < w * 3; ++i) {
            // Channels lie one after another in planes of w * 3 values, since the picture is 3
            // rows high. At width 15 the first pixel takes its values from indexes 0, 45 and 90.
            const unsigned int P = img[i], Q = channels > 1 ? img[w * 3 + i] : P,
                               S = channels > 2 ? img[2 * w * 3 + i] : channels == 2 ? 0 : P;
            // Four channels are compared with a three-channel pixel, which is how the test
            // requires that the fourth has no effect.
            const std::vector<unsigned int> one = packed(std::min(channels, 3u), depth, byte_order, P, Q, S);
            ASSERT_EQ(std::vector<unsigned int>(win.buffer.begin() + i * bytes, win.buffer.begin() + (i + 1) * bytes),
                      one)
                << "pixel " << i;
          }
        }
}

TEST(RenderPixels, GreyIsPackedAlikeInEveryMode) {
  for (unsigned int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    // The values 0 and 255 make the picture's own range equal to the window's 0..255, so
    // stretching has factor 1 and 200 must survive in every mode. Only the third pixel is
    // compared, from byte 8 on.
    const Lumo<float> img = lumo_test::values<float>(3, 1, 1, 1, {0, 255, 200});
    fake_window win(3, 1, mode, 32, true);
    win.min = 0;
    win.max = 255;
    win.render(img);
    EXPECT_EQ(std::vector<unsigned int>(win.buffer.begin() + 8, win.buffer.end()),
              (std::vector<unsigned int>{0, 200, 200, 200}));
  }
}

// The callback must run exactly once and receive the picture's own channel count: 4 is passed on
// as 4, although only three channels are packed.
TEST(RenderPixels, EightBitColormapIsStoredForTheChannels) {
  for (const unsigned int channels : {1u, 2u, 4u}) {
    std::vector<unsigned int> stored;
    packed(channels, 8, false, 1, 2, 3, &stored);
    EXPECT_EQ(stored, std::vector<unsigned int>{channels}) << channels;
  }
}

TEST(RenderPixels, EightBitColourPicturesAreDitheredIndexesOfTheDefaultMap) {
  const Lumo<unsigned char> img = lumo_test::varied<unsigned char>(9, 7, 1, 3);
  for (const unsigned int mode : {0u, 1u}) {
    fake_window win(9, 7, mode, 8);
    win.render(img);
    // The expected indexes come from the unstretched picture and serve both modes, so mode 1 must
    // give the same bytes as mode 0 here.
    const Lumo<unsigned int> expected = img.get_index(Lumo<unsigned char>::default_LUT256(), 1, false);
    for (unsigned int i = 0; i < 63; ++i) ASSERT_EQ(win.buffer[i], expected[i]) << "mode " << mode << " pixel " << i;
    EXPECT_EQ(win.colormaps, std::vector<unsigned int>{3});
  }
  // Four channels are packed from the first three, without dithering.
  Lumo<unsigned char> four(1, 1, 1, 4);
  four[0] = 200; four[1] = 100; four[2] = 50; four[3] = 9;
  fake_window win(1, 1, 0, 8);
  win.render(four);
  EXPECT_EQ(win.buffer[0], 204);
}

// Depth 8 scales before it makes pixels, unlike the other depths. Column x of 5 reads x * 2 / 5,
// so 0, 0, 0, 1, 1, and both rows read the only source row.
TEST(RenderPixels, EightBitPicturesAreResizedToTheWindowFirst) {
  Lumo<float> img(2, 1, 1, 1);
  img[0] = 10;
  img[1] = 20;
  fake_window win(5, 2, 0, 8);
  win.render(img);
  EXPECT_EQ(std::vector<unsigned int>(win.buffer.begin(), win.buffer.end()),
            (std::vector<unsigned int>{10, 10, 10, 20, 20, 10, 10, 10, 20, 20}));
}

TEST(RenderPixels, VolumeIsShownAsItsMontage) {
  const Lumo<float> volume = lumo_test::numbered<float>(5, 4, 3, 3);
  // The window is 5 + 3 by 4 + 3 pixels, width and height each plus the depth, which is the
  // montage's own size. The range must be the montage's too.
  fake_window win(8, 7, 1), reference(8, 7, 1);
  win.render(volume);
  reference.render(volume.get_projections2d(2, 1, 1));
  EXPECT_EQ(win.buffer, reference.buffer);
  EXPECT_EQ(win.min, reference.min);
  EXPECT_EQ(win.max, reference.max);
}

// Plain nearest sampling of packed pixels: destination (x, y) from source (x*ws/wd, y*hs/hd).
template<typename P>
std::vector<P> reference_scaled(const std::vector<P> &src, unsigned int ws, unsigned int hs, unsigned int wd,
                                unsigned int hd) {
  std::vector<P> out((std::size_t)wd * hd);
  // The products are taken in 64 bits so they cannot wrap before the division. Rounding down keeps
  // the index inside the source: the last of 16 columns over 7 reads 15 * 7 / 16 = 6.
  for (unsigned int y = 0; y < hd; ++y)
    for (unsigned int x = 0; x < wd; ++x)
      out[(std::size_t)y * wd + x] = src[(std::size_t)(y * (std::uint64_t)hs / hd) * ws + x * (std::uint64_t)ws / wd];
  return out;
}

template<typename P>
void check_render_resize(unsigned int ws, unsigned int hs, unsigned int wd, unsigned int hd) {
  std::vector<P> src((std::size_t)ws * hs);
  // The multiplier is odd, so 16- and 32-bit sources of these sizes hold no value twice and a
  // wrong source pixel shows. Bytes repeat after 256 pixels.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = (P)(i * 2654435761u + 17);
  std::vector<P> dst((std::size_t)wd * hd, 0);
  lumo::render_resize(src.data(), ws, hs, dst.data(), wd, hd);
  EXPECT_EQ(dst, reference_scaled(src, ws, hs, wd, hd)) << ws << "x" << hs << " -> " << wd << "x" << hd;
}

TEST(RenderPixels, RenderResizeSamplesTheNearestPixel) {
  // 2 -> 5 columns take 0, 0, 0, 1, 1; 5 -> 2 take 0 and 2.
  const std::uint32_t two[2] = {7, 8};
  std::uint32_t five[5];
  lumo::render_resize(two, 2, 1, five, 5, 1);
  EXPECT_EQ(std::vector<std::uint32_t>(five, five + 5), (std::vector<std::uint32_t>{7, 7, 7, 8, 8}));
  const std::uint32_t src5[5] = {1, 2, 3, 4, 5};
  std::uint32_t dst2[2];
  lumo::render_resize(src5, 5, 1, dst2, 2, 1);
  EXPECT_EQ(std::vector<std::uint32_t>(dst2, dst2 + 2), (std::vector<std::uint32_t>{1, 3}));
  // 2 -> 4 rows: rows 1 and 3 repeat rows 0 and 2.
  const std::uint16_t rows[2] = {3, 4};
  std::uint16_t four[4];
  lumo::render_resize(rows, 1, 2, four, 1, 4);
  EXPECT_EQ(std::vector<std::uint16_t>(four, four + 4), (std::vector<std::uint16_t>{3, 3, 4, 4}));
  // Nothing is written into a destination without size.
  std::uint8_t untouched = 9;
  lumo::render_resize((const std::uint8_t *)src5, 5, 1, &untouched, 0, 1);
  EXPECT_EQ(untouched, 9);

  // Each row is source width and height, then destination width and height: equal sizes, growing,
  // shrinking, one pixel spread out, and one axis shrinking while the other grows.
  const unsigned int sizes[][4] = {{7, 5, 7, 5}, {7, 5, 16, 9}, {16, 9, 7, 5}, {1, 1, 13, 3}, {640, 3, 1, 17}, {3, 640, 17, 2}};
  for (const auto &s : sizes) {
    check_render_resize<std::uint8_t>(s[0], s[1], s[2], s[3]);
    check_render_resize<std::uint16_t>(s[0], s[1], s[2], s[3]);
    check_render_resize<std::uint32_t>(s[0], s[1], s[2], s[3]);
  }
}

TEST(RenderPixels, OtherSizesAreThePackedPictureScaled) {
  const Lumo<float> img = lumo_test::varied<float>(7, 5, 1, 3);
  struct size_case {
    unsigned int depth;
    bool byte_order;
    unsigned int w, h;
  } const cases[] = {{32, false, 16, 9}, {32, true, 3, 2}, {16, false, 13, 11}, {16, true, 7, 12}, {24, false, 1, 1}};
  for (const size_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << " " << c.w << "x" << c.h);
    fake_window own(7, 5, 1, c.depth, c.byte_order), win(c.w, c.h, 1, c.depth, c.byte_order);
    own.render(img);
    win.render(img);
    // Scaling moves whole pixels, so the words may be compared in either byte order. The copies
    // are 35 pixels of 2 bytes here and of 4 bytes below, where depth 24 belongs too.
    if (c.depth == 16) {
      std::vector<std::uint16_t> src(35), dst((std::size_t)c.w * c.h);
      std::memcpy(src.data(), own.buffer.data(), 70);
      lumo::render_resize(src.data(), 7, 5, dst.data(), c.w, c.h);
      EXPECT_EQ(0, std::memcmp(dst.data(), win.buffer.data(), win.buffer.size()));
    } else {
      std::vector<std::uint32_t> src(35), dst((std::size_t)c.w * c.h);
      std::memcpy(src.data(), own.buffer.data(), 140);
      lumo::render_resize(src.data(), 7, 5, dst.data(), c.w, c.h);
      EXPECT_EQ(0, std::memcmp(dst.data(), win.buffer.data(), win.buffer.size()));
    }
  }
}

template<typename T>
void check_same_bytes_for_every_thread_count(const Lumo<T> &img, unsigned int mode) {
  fake_window first(1024, 768, mode);
  lumo_test::parallel_guard guard;
  lumo::_openmp_mode(0, true);
  first.render(img);
  lumo_test::parallel_settings settings;
  settings.each([&] {
    fake_window win(1024, 768, mode);
    win.render(img);
    EXPECT_EQ(win.buffer, first.buffer);
  });
}

TEST(RenderPixels, SameBytesForEveryThreadCount) {
  // Rows repeated from one source row, on threads of their own.
  check_same_bytes_for_every_thread_count(lumo_test::varied<float>(1100, 333, 1, 3), 1);
  // A large byte picture scaled down, on a team sized by the bytes it moves.
  check_same_bytes_for_every_thread_count(lumo_test::varied<unsigned char>(2999, 2001, 1, 3), 0);
}

TEST(RenderPixels, RangeIsTheImageExtremaOnEveryThreadCount) {
  Lumo<float> img = lumo_test::varied<float>(701, 500, 1, 3);
  img[123457] = NAN;  // skipped, as min_max skips it
  img[img.size() - 1] = -4000;  // among the last few values, after the last whole row of lanes
  img[5] = 5000;
  lumo_test::parallel_settings settings;
  settings.each([&] {
    // The window samples neither changed extreme: its first columns are 0 and 10, its last is 690,
    // while 5000 sits in column 5 and -4000 in column 700. The range must therefore come from the
    // whole picture, not from the pixels shown.
    fake_window win(64, 48, 1);
    win.render(img);
    EXPECT_EQ(win.min, -4000);
    EXPECT_EQ(win.max, 5000);
  });
  // A first value that is not a number leaves the range undefined, as min_max does.
  img[0] = NAN;
  fake_window win(64, 48, 1);
  win.render(img);
  // NaN compares unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(win.min));
  EXPECT_TRUE(std::isnan(win.max));
}

}  // namespace

// The viewers' byte picture: modes and non-finite values, channels, the three-plane layout of volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "lumo/display/show_detail.h"
#include "support/image_fixtures.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoDisplay;
namespace lumo = lumo_library::lumo;

const double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

template<typename T>
class SelectPicture : public ::testing::Test {};
typedef ::testing::Types<float, double> FloatTypes;
TYPED_TEST_SUITE(SelectPicture, FloatTypes);

struct mode_case {
  int mode;
  float min, max;
  std::vector<double> in;
  std::vector<int> out;
};

TYPED_TEST(SelectPicture, ModesBringValuesToBytes) {
  const mode_case cases[] = {
      {0, 0, 0, {300, -1, 12.9, 255}, {44, 255, 12, 255}},
      {0, 0, 0, {nan_value, 3}, {0, 3}},                        // raw values keep a NaN: it converts to 0
      {1, 0, 0, {0, 10, inf}, {0, 12, 255}},                    // +inf stands for 10 + 1 + 20*10 = 211
      {1, 0, 0, {0, 10, nan_value}, {242, 255, 0}},             // NaN stands for 0 - 1 - 20*10 = -201
      {1, 0, 0, {-inf, 0, 10}, {0, 242, 255}},
      {3, 0, 0, {2, 4, 6}, {0, 127, 255}},
      {1, 0, 0, {5, 5}, {0, 0}},                                // a constant picture is black
      {2, 0, 0, {0.5, 1}, {127, 255}},                          // a range of 0..0 multiplies by 255
      {2, 10, 20, {15, 20, 10}, {127, 255, 0}},
      {2, 10, 20, {nan_value, inf, -inf}, {0, 255, 0}},         // the window's range stands in
  };
  for (const mode_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " first " << c.in[0]);
    Lumo<TypeParam> img((unsigned int)c.in.size(), 1, 1, 1);
    for (std::size_t i = 0; i < c.in.size(); ++i) img[i] = (TypeParam)c.in[i];
    const Lumo<unsigned char> picture = lumo::select_picture(img, c.min, c.max, c.mode, 0, 0, 0, 768);
    ASSERT_EQ(picture.width(), (int)c.in.size());
    ASSERT_EQ(picture.spectrum(), 1);
    for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ((int)picture[i], c.out[i]) << "value " << i;
  }
}

TYPED_TEST(SelectPicture, KeepsThreeChannelsAndWidensTwo) {
  struct channel_case {
    unsigned int in_channels, out_channels;
  } const cases[] = {{1, 1}, {2, 3}, {3, 3}, {5, 3}};
  for (const channel_case &c : cases) {
    SCOPED_TRACE(c.in_channels);
    Lumo<TypeParam> img(3, 2, 1, c.in_channels);
    for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (TypeParam)(i + 1);
    const Lumo<unsigned char> picture = lumo::select_picture(img, 0, 0, 0, 0, 0, 0, 768);
    ASSERT_EQ(picture.spectrum(), (int)c.out_channels);
    for (unsigned int ch = 0; ch < c.out_channels; ++ch)
      for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ((int)picture[ch * 6 + i], ch < c.in_channels ? (int)(ch * 6 + i + 1) : 0) << ch << "," << i;
  }
}

TYPED_TEST(SelectPicture, EmptyImageGivesOneBlackPixel) {
  const Lumo<unsigned char> picture = lumo::select_picture(Lumo<TypeParam>(), 0, 0, 1, 0, 0, 0, 768);
  EXPECT_EQ(picture.width(), 1);
  EXPECT_EQ(picture.height(), 1);
  EXPECT_EQ(picture.depth(), 1);
  EXPECT_EQ(picture.spectrum(), 1);
  EXPECT_EQ((int)picture[0], 0);
}

// The three planes through (x, y, z) of a volume of depth d shown with `shown` slices, slice k of
// the shown depth being slice k*d/shown; the corner holds the smallest value of the three planes.
template<typename T>
Lumo<unsigned char> reference_layout(const Lumo<T> &img, unsigned int x, unsigned int y, unsigned int z,
                                     unsigned int shown) {
  const unsigned int w = img._width, h = img._height, d = img._depth, s = std::min(img._spectrum, 3u);
  auto slice = [&](unsigned int k) { return (unsigned int)((std::uint64_t)k * d / shown); };
  x = std::min(x, w - 1);
  y = std::min(y, h - 1);
  z = std::min(z, d - 1);
  const unsigned int zs = slice((unsigned int)((std::uint64_t)z * shown / d));
  Lumo<unsigned char> out(w + shown, h + shown, 1, s == 2 ? 3 : s, (unsigned char)0);
  double least = inf;
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int Y = 0; Y < h + shown; ++Y)
      for (unsigned int X = 0; X < w + shown; ++X) {
        if (X >= w && Y >= h) continue;
        const double v = X < w && Y < h ? (double)img(X, Y, zs, c)
                         : X >= w      ? (double)img(x, Y, slice(X - w), c)
                                       : (double)img(X, y, slice(Y - h), c);
        out(X, Y, 0, c) = (unsigned char)v;
        least = std::min(least, v);
      }
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int Y = h; Y < h + shown; ++Y)
      for (unsigned int X = w; X < w + shown; ++X) out(X, Y, 0, c) = (unsigned char)least;
  return out;
}

TYPED_TEST(SelectPicture, VolumeShowsThreePlanesThroughThePoint) {
  struct volume_case {
    unsigned int w, h, d, s;
    int x, y, z;
    unsigned int max_depth, shown;
  } const cases[] = {
      {10, 20, 30, 1, 3, 4, 5, 768, 30},   // 40 x 50: the depth fits the screen
      {10, 20, 30, 3, 3, 4, 5, 30, 30},    // a depth equal to the screen side is not reduced
      {5, 4, 3, 2, 2, 1, 1, 768, 3},       // two channels gain a third of zeros
      {10, 6, 4, 1, 100, -5, 9, 768, 4},   // beyond the image: the last column and slice, row 0
      // Deeper than the screen: sampled over the whole depth, slice k of the 4 shown being 3k, and
      // the point at z = 7 shown through slice 6, not through one of the first four slices.
      {4, 3, 12, 1, 1, 2, 7, 4, 4},
      {6, 5, 40, 3, 2, 2, 39, 7, 7},
  };
  for (const volume_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " through " << c.x << ","
                                      << c.y << "," << c.z << " screen side " << c.max_depth);
    Lumo<TypeParam> img(c.w, c.h, c.d, c.s);
    for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (TypeParam)(10 + (i * 37) % 211);
    const Lumo<unsigned char> picture = lumo::select_picture(img, 0, 0, 0, c.x, c.y, c.z, c.max_depth);
    const Lumo<unsigned char> expected =
        reference_layout(img, (unsigned int)std::max(c.x, 0), (unsigned int)std::max(c.y, 0),
                         (unsigned int)std::max(c.z, 0), c.shown);
    ASSERT_EQ(picture.width(), expected.width());
    ASSERT_EQ(picture.height(), expected.height());
    ASSERT_EQ(picture.depth(), 1);
    ASSERT_EQ(picture.spectrum(), expected.spectrum());
    EXPECT_EQ(lumo_test::row(picture), lumo_test::row(expected));
  }
}

TYPED_TEST(SelectPicture, MemberReadsTheWindowRange) {
  LumoDisplay disp;
  disp.min = 10;
  disp.max = 20;
  const Lumo<TypeParam> img = lumo_test::values<TypeParam>(3, 1, 1, 1, {10, 15, 20});
  EXPECT_EQ(lumo_test::row(img.__get_select(disp, 2, 0, 0, 0)), (std::vector<double>{0, 127, 255}));
}

}  // namespace

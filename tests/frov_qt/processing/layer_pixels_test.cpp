// Layer rows to channel planes and back: every channel count, both value types, bands of rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frov_qt/processing/layer_pixels.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

// The band [3, 9) leaves rows 0 to 2 and 9 to 10 of the image outside it, so that a write above or
// below the band shows.
constexpr unsigned int W = 37, H = 11, Y0 = 3, Y1 = 9;

// Interleaved rows [Y0, Y1) of a W-wide layer with s channels, neighbours all different.
template<typename T>
std::vector<T> rows(unsigned int s) {
  // The buffer holds the band alone: its first value belongs to row Y0, not to row 0 of the layer.
  std::vector<T> v((std::size_t)(Y1 - Y0) * W * s);
  // 37 and 256 have no common factor, so the values 11, 48, 85 and so on repeat only after 256
  // steps. They are whole numbers that a byte and a float both hold exactly.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = (T)((i * 37 + 11) % 256);
  return v;
}

// Fills the planes with -7, which no input can produce, then checks every pixel: inside the band
// the scaled input, outside it the untouched -7.
template<typename T>
void expectRowsToPlanes(float scale) {
  for (unsigned int s = 1; s <= 5; ++s) {
    const std::vector<T> in = rows<T>(s);
    Lumo<float> img(W, H, 1, s, -7.f);
    FrovQt::interleavedRowsToPlanes(in.data(), Y0, Y1, scale, img);
    for (unsigned int c = 0; c < s; ++c)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) {
          // The row counts from Y0 because the input starts there. With s = 3, pixel (2, 4) in
          // channel 1 is value ((4 - 3) * 37 + 2) * 3 + 1 = 118.
          const float expected = y >= Y0 && y < Y1 ? (float)in[((y - Y0) * W + x) * s + c] * scale : -7.f;
          ASSERT_EQ(img(x, y, 0, c), expected) << "spectrum " << s << " at " << x << "," << y << "," << c;
        }
  }
}

TEST(LayerPixels, BytesAndFloatsOfABandBecomeTheirPlanesOnly) {
  expectRowsToPlanes<unsigned char>(1.0f);
  expectRowsToPlanes<float>(255.0f);
}

TEST(LayerPixels, PlanesOfABandBecomeInterleavedFloatsDividedAndRoundTrip) {
  for (unsigned int s = 1; s <= 5; ++s) {
    const std::vector<float> in = rows<float>(s);
    Lumo<float> img(W, H, 1, s, 0.f);
    FrovQt::interleavedRowsToPlanes(in.data(), Y0, Y1, 1.0f, img);
    std::vector<float> out(in.size());
    FrovQt::planesToInterleavedRows(img, Y0, Y1, 255.0f, out.data());
    // The comparison is exact, so the code has to divide: multiplying by a rounded 1 / 255 can
    // differ in the last bit.
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], in[i] / 255.0f) << "spectrum " << s << " value " << i;
    std::vector<unsigned char> bytes(in.size());
    // This overload takes no divisor and writes bytes. The planes hold whole numbers from 0 to
    // 255, so rounding and clamping must leave them alone.
    FrovQt::planesToInterleavedRows(img, Y0, Y1, bytes.data());
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(bytes[i], in[i]) << "spectrum " << s << " value " << i;
  }
}

TEST(LayerPixels, BytesAreClampedAndRoundedToNearest) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Halves go up: 0.5 gives 1 and 127.5 gives 128. Clamping has to come before the cast, since
  // converting an infinity or 1e9 to a byte is undefined in C++. NaN fails every ordered
  // comparison, so it needs a clamp that sends it to 0 and does not let it through.
  const struct {
    float value;
    unsigned char byte;
  } cases[] = {
      {0.f, 0},       {0.49f, 0},   {0.5f, 1},     {127.5f, 128}, {254.49f, 254}, {254.5f, 255}, {255.f, 255},
      {255.7f, 255}, {1e9f, 255},  {inf, 255},    {-0.3f, 0},    {-1e9f, 0},     {-inf, 0},     {nan, 0},
  };
  const unsigned int n = sizeof(cases) / sizeof(cases[0]);
  Lumo<float> img(n, 1, 1, 1);
  for (unsigned int i = 0; i < n; ++i) img(i) = cases[i].value;
  std::vector<unsigned char> bytes(n);
  FrovQt::planesToInterleavedRows(img, 0, 1, bytes.data());
  for (unsigned int i = 0; i < n; ++i) EXPECT_EQ(bytes[i], cases[i].byte) << "value " << cases[i].value;
}

TEST(LayerPixels, MappingRowsKeepsTheirValues) {
  // Large enough for whole pages inside the rows of every plane.
  Lumo<float> img(4096, 8, 1, 3);
  // A row is 4096 floats, or 16 KiB, so the band [2, 7) covers 80 KiB of each plane. Nearly all
  // values differ from zero, so a page that lost its contents would show.
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (float)(i % 1000);
  FrovQt::mapPlaneRows(img, 2, 7);
  // An empty band is allowed and changes nothing.
  FrovQt::mapPlaneRows(img, 0, 0);
  for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], (float)(i % 1000)) << i;
}

}  // namespace

// Sampled rows and columns, gathered and converted, give what the library's nearest-neighbour
// resize of the whole conversion gives: the reduced read of a preview relies on it.
TEST(LayerPixels, GatheredSamplesGiveTheLibrarysNearestResize) {
  // Widths cover uneven reductions, an unchanged size (5 to 5) and a single column left (7 to 1);
  // each is combined with three of the heights and with one to four channels.
  const struct {
    unsigned int from, to;
  } sizes[] = {{37, 11}, {11, 4}, {6000, 901}, {263, 97}, {5, 5}, {7, 1}};
  for (const auto &wide : sizes)
    for (const auto &high : {sizes[0], sizes[1], sizes[3]})
      for (unsigned int s = 1; s <= 4; ++s) {
        const unsigned int w = wide.from, h = high.from;
        std::vector<unsigned char> layer((std::size_t)w * h * s);
        for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = (unsigned char)((i * 37 + 11) % 251);
        Lumo<float> whole(w, h, 1, s);
        FrovQt::interleavedRowsToPlanes(layer.data(), 0, h, 1.0f, whole);
        // The reference converts the whole layer first and resizes afterwards; the code below
        // picks the samples first and converts only those. Both must agree exactly.
        const Lumo<float> expected = whole.get_resize(wide.to, high.to, 1, s, 1);
        // Entry i is the source column or row that target position i takes its value from.
        const std::vector<unsigned int> columns = FrovQt::nearestSamples(w, wide.to),
                                        rows = FrovQt::nearestSamples(h, high.to);
        Lumo<float> sampled(wide.to, high.to, 1, s);
        std::vector<unsigned char> gathered((std::size_t)wide.to * s);
        for (unsigned int y = 0; y < high.to; ++y) {
          // The offset skips rows[y] full source rows of w * s values, computed in size_t. Only
          // wide.to pixels are then taken from that row.
          FrovQt::gatherPixels(layer.data() + (std::size_t)rows[y] * w * s, s, columns.data(), wide.to,
                               gathered.data());
          // The gathered pixels form a band of one row, [y, y + 1), so each pass fills one row of
          // the target.
          FrovQt::interleavedRowsToPlanes(gathered.data(), y, y + 1, 1.0f, sampled);
        }
        ASSERT_TRUE(sampled.is_sameXYZC(expected));
        for (unsigned int i = 0; i < expected.size(); ++i)
          ASSERT_EQ(sampled[i], expected[i]) << w << "x" << h << "x" << s << " to " << wide.to << "x" << high.to;
      }
}

// The preview's reduction: each side to the nearest integer, nothing when one comes out 0.
TEST(LayerPixels, AZoomReducesEachSideToTheNearestInteger) {
  // For 4x9 at 0.1 the sides come to 0.4 and 0.9. The height alone would round to 1, but a width
  // of 0 makes both 0. Zooms of 1 and above keep the size.
  const struct {
    int w, h;
    double zoom;
    int rw, rh;
  } cases[] = {
      {3, 3, 0.5, 2, 2}, {4, 9, 0.1, 0, 0}, {6000, 4000, 0.15, 900, 600}, {10, 10, 1, 10, 10}, {10, 10, 2.5, 10, 10},
  };
  for (const auto &c : cases) {
    // No case expects -1, so a result that was never written fails the test.
    int rw = -1, rh = -1;
    FrovQt::reducedSize(c.w, c.h, c.zoom, rw, rh);
    EXPECT_EQ(rw, c.rw) << c.w << "x" << c.h << " zoom " << c.zoom;
    EXPECT_EQ(rh, c.rh) << c.w << "x" << c.h << " zoom " << c.zoom;
  }
}

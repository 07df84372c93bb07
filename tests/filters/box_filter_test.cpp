// Box filters: a plain ring-buffer running mean compared bit for bit, the window examples, the
// differences at the ends, the size rules and the forms along all axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "filters/byte_route_support.h"
#include "filters/line_filters_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// The running mean with its ring of winsize values, and the differences, one line at a time.
void box_reference(std::vector<float> &x, const float s, const int order, const bool bc, const unsigned int nb_iter) {
  const int N = (int)x.size();
  const auto value = [&](const int i) { return i < 0 ? (bc ? x[0] : 0.f) : i >= N ? (bc ? x[N - 1] : 0.f) : x[i]; };
  if (s > 1 && nb_iter) {
    const int half = (int)(s - 1) / 2, winsize = 2 * half + 1;
    const double frac = (s - winsize) / 2.0, inv = 1 / (double)s;
    std::vector<float> ring(winsize);
    for (unsigned int it = 0; it < nb_iter; ++it) {
      double sum = 0;
      for (int k = -half; k <= half; ++k) sum += ring[k + half] = value(k);
      int oldest = 0;
      float prev = value(-half - 1), next = value(half + 1);
      for (int i = 0; i < N - 1; ++i) {
        x[i] = (float)((sum + frac * (prev + next)) * inv);
        prev = ring[oldest];
        sum -= prev;
        ring[oldest] = next;
        oldest = (oldest + 1) % winsize;
        sum += next;
        next = value(i + half + 2);
      }
      x[N - 1] = (float)((sum + frac * (prev + next)) * inv);
    }
  }
  if (order != 1 && order != 2) return;
  float p = value(-1), c = value(0), n = value(1);
  for (int i = 0; i < N; ++i) {
    x[i] = order == 1 ? (n - p) * 0.5f : p + (n - 2 * c);
    p = c;
    c = n;
    n = value(i + 2);
  }
}

Lumo<float> boxfilter_of(Lumo<float> img, float s, const int order, const char axis, const bool bc,
                         const unsigned int nb_iter) {
  if (!s || std::isnan(s) || (s <= 1 && !order)) return img;
  const unsigned int size = axis == 'x' ? img._width : axis == 'y' ? img._height : axis == 'z' ? img._depth : img._spectrum;
  if (s < 0) s = s * -0.01f * (float)size;
  for_each_line(img, axis, [&](std::vector<float> &x) { box_reference(x, s, order, bc, nb_iter); });
  return img;
}

// The filter on a copy.
Lumo<float> boxed(Lumo<float> img, const float s, const int order, const char axis, const bool bc,
                  const unsigned int nb_iter) {
  img.boxfilter(s, order, axis, bc, nb_iter);
  return img;
}

Lumo<float> of(std::initializer_list<float> v) {
  Lumo<float> img((unsigned int)v.size());
  std::copy(v.begin(), v.end(), img.begin());
  return img;
}

}  // namespace

TEST(BoxFilter, MatchesARingBufferBitForBit) {
  const unsigned int sizes[][4] = {{1, 1, 1, 1}, {9, 6, 4, 3}, {40, 17, 3, 2}, {300, 19, 1, 2}, {6, 300, 1, 1}};
  for (const auto &sz : sizes) {
    const Lumo<float> img = varied<float>(sz[0], sz[1], sz[2], sz[3], sz[0] * 3 + sz[1]);
    for (const char axis : {'x', 'y', 'z', 'c'})
      for (const bool bc : {false, true})
        for (const float s : {1.f, 1.5f, 2.5f, 3.f, 4.f, 7.3f, 12.f})
          for (const int order : {0, 1, 2})
            for (const unsigned int nb_iter : {0U, 1U, 3U}) {
              // The windows that reach past both ends of a line sum their outside copies another way.
              const unsigned int n = axis == 'x' ? sz[0] : axis == 'y' ? sz[1] : axis == 'z' ? sz[2] : sz[3];
              if ((int)(s - 1) / 2 >= (int)n) continue;
              SCOPED_TRACE(testing::Message() << sz[0] << "x" << sz[1] << "x" << sz[2] << "x" << sz[3] << " axis "
                                              << axis << " bc " << bc << " size " << s << " order " << order
                                              << " iterations " << nb_iter);
              Lumo<float> work(img);
              EXPECT_TRUE(same_bits(work.boxfilter(s, order, axis, bc, nb_iter), boxfilter_of(img, s, order, axis, bc, nb_iter)));
            }
  }
}

TEST(BoxFilter, WindowsWiderThanTheLine) {
  // The copies outside the line are counted, not summed one by one: the values agree to rounding.
  const Lumo<float> img = varied<float>(7, 5, 1, 1, 4);
  for (const bool bc : {false, true})
    for (const float s : {15.f, 16.5f, 40.f, 1001.f}) {
      SCOPED_TRACE(testing::Message() << "bc " << bc << " size " << s);
      const Lumo<float> expected = boxfilter_of(img, s, 0, 'x', bc, 2);
      EXPECT_LT(max_difference(boxed(img, s, 0, 'x', bc, 2), expected), 1e-3);
    }
  // Sizes far beyond any line: a constant stays constant with the boundary flag, and the call
  // ends. An infinite size weighs every sample by 0 and the outside by an infinity: NaN.
  for (const float s : {1e9f, 1e30f}) {
    Lumo<float> flat(50, 3, 1, 1, 4.f);
    flat.boxfilter(s, 0, 'x', true, 1);
    for (const float v : flat) EXPECT_NEAR(v, 4, 1e-3) << "size " << s;
  }
  Lumo<float> flat(50, 3, 1, 1, 4.f);
  flat.boxfilter(inf_f, 0, 'y', true, 1);
  for (const float v : flat) EXPECT_TRUE(std::isnan(v));
}

TEST(BoxFilter, WindowWeights) {
  // Impulse responses of the windows: whole samples weigh 1/s, the two just outside frac/s.
  struct row {
    float size;
    std::vector<float> weights;
  } rows[] = {{3, {1 / 3.f, 1 / 3.f, 1 / 3.f}},
              {4, {0.125f, 0.25f, 0.25f, 0.25f, 0.125f}},
              {2.5f, {0.3f, 0.4f, 0.3f}},
              {1.5f, {0.1666667f, 0.6666667f, 0.1666667f}},
              {5, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}};
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "size " << r.size);
    Lumo<float> img(11, 1, 1, 1, 0.f);
    img[5] = 1;
    img.boxfilter(r.size, 0, 'x', false, 1);
    const int reach = (int)r.weights.size() / 2;
    for (int i = 0; i < 11; ++i) {
      const int k = i - 5 + reach;
      EXPECT_NEAR(img[i], k >= 0 && k < (int)r.weights.size() ? r.weights[k] : 0.f, 1e-6) << "at " << i;
    }
  }
}

TEST(BoxFilter, Differences) {
  const Lumo<float> line = of({1, 4, 2, 8, 5, 7});
  // Size 1 does not smooth: the central difference alone, with each boundary rule at the ends.
  EXPECT_EQ(row(boxed(line, 1, 1, 'x', true, 1)),
            (std::vector<double>{1.5, 0.5, 2, 1.5, -0.5, 1}));
  EXPECT_EQ(row(boxed(line, 1, 1, 'x', false, 1)),
            (std::vector<double>{2, 0.5, 2, 1.5, -0.5, -2.5}));
  // No iteration: the plain second difference.
  EXPECT_EQ(row(boxed(line, 3, 2, 'x', true, 0)),
            (std::vector<double>{3, -5, 8, -9, 5, -2}));
  EXPECT_EQ(row(boxed(line, 3, 2, 'x', false, 0)),
            (std::vector<double>{2, -5, 8, -9, 5, -9}));
  // Any other order smooths and differentiates nothing.
  EXPECT_TRUE(same_bits(boxed(line, 3, 7, 'x', true, 1), boxed(line, 3, 0, 'x', true, 1)));
  Lumo<float> work(line);
  EXPECT_TRUE(same_bits(work.boxfilter(0.5f, -1, 'x', true, 1), line));
}

TEST(BoxFilter, SizeRules) {
  const Lumo<float> img = varied<float>(50, 8, 2, 2, 3);
  Lumo<float> work(img);
  // Nothing for a size of 0 or NaN whatever the order, nor for a size of at most 1 at order 0.
  for (const float s : {0.f, -0.f, nan_f})
    for (const int order : {0, 1, 2}) EXPECT_TRUE(same_bits(work.boxfilter(s, order, 'x', true, 1), img));
  EXPECT_TRUE(same_bits(work.boxfilter(1, 0, 'y', false, 3), img));
  EXPECT_TRUE(same_bits(work.boxfilter(0.3f, 0, 'y', false, 3), img));
  // The test is on the size as passed: a negative (percentage) size does not smooth at order 0...
  EXPECT_TRUE(same_bits(work.boxfilter(-10, 0, 'x', true, 1), img));
  EXPECT_TRUE(same_bits(work.boxfilter(-50, 0, 'c', false, 2), img));
  // ...but with a difference it is resolved first: -10 of 50 is 5.
  EXPECT_TRUE(same_bits(work.boxfilter(-10, 1, 'x', true, 1), boxed(img, -10 * -0.01f * 50.f, 1, 'x', true, 1)));
  EXPECT_TRUE(same_bits(work, boxfilter_of(img, -10, 1, 'x', true, 1)));
  // Axis letters fold and default to the channels.
  EXPECT_TRUE(same_bits(boxed(img, 3, 0, 'Y', true, 1), boxfilter_of(img, 3, 0, 'y', true, 1)));
  EXPECT_TRUE(same_bits(boxed(img, 3, 0, 'k', true, 1), boxfilter_of(img, 3, 0, 'c', true, 1)));
}

TEST(BoxFilter, ConstantLines) {
  // A constant stays constant with the boundary flag; without it the ends fall toward 0.
  Lumo<float> with(40, 4, 1, 1, 6.f), without(40, 4, 1, 1, 6.f);
  with.boxfilter(9, 0, 'x', true, 3);
  without.boxfilter(9, 0, 'x', false, 3);
  for (const float v : with) EXPECT_NEAR(v, 6, 1e-5);
  EXPECT_LT(without(0, 2), 4.f);
  EXPECT_LT(without(39, 2), 4.f);
  EXPECT_NEAR(without(20, 2), 6, 1e-5);
}

TEST(BoxFilter, NonFiniteValues) {
  // Infinities and NaN reach the windows they fall in and nothing outside the image.
  Lumo<float> img = varied<float>(30, 9, 3, 2, 2);
  img(4, 4, 1, 1) = nan_f;
  img(20, 0, 2, 0) = inf_f;
  img(29, 8, 0, 1) = -inf_f;
  for (const char axis : {'x', 'y', 'z', 'c'})
    for (const int order : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " order " << order);
      Lumo<float> work(img);
      EXPECT_TRUE(same_bits(work.boxfilter(4.5f, order, axis, true, 2), boxfilter_of(img, 4.5f, order, axis, true, 2)));
    }
}

TEST(BoxFilter, AllAxes) {
  const Lumo<float> img = varied<float>(21, 14, 6, 2, 6);
  // x, y and z in turn with the size resolved against max(W, H, D) first; the channels untouched.
  for (const unsigned int order : {0U, 1U, 2U}) {
    SCOPED_TRACE(testing::Message() << "order " << order);
    Lumo<float> work(img);
    work.frov_blur_box(4.5f, order, true, 2);
    EXPECT_TRUE(same_bits(work, boxfilter_of(boxfilter_of(boxfilter_of(img, 4.5f, order, 'x', true, 2), 4.5f, order, 'y', true, 2),
                                             4.5f, order, 'z', true, 2)));
    work = img;
    work.frov_blur_box(-20, order, false, 1);
    const float s = -20 * -0.01f * 21.f;
    EXPECT_TRUE(same_bits(work, boxfilter_of(boxfilter_of(boxfilter_of(img, s, order, 'x', false, 1), s, order, 'y', false, 1),
                                             s, order, 'z', false, 1)));
  }
  // Axes of one sample are skipped: a line of one sample without the boundary flag would change.
  const Lumo<float> row1 = varied<float>(25, 1, 1, 3, 7);
  Lumo<float> work(row1);
  work.frov_blur_box(3, 1, false, 1);
  EXPECT_TRUE(same_bits(work, boxfilter_of(row1, 3, 1, 'x', false, 1)));
  // blur_box: order 0, one iteration; a resolved size of at most 1 changes nothing.
  work = img;
  EXPECT_TRUE(same_bits(work.blur_box(3.5f, false), Lumo<float>(img).frov_blur_box(3.5f, 0, false, 1)));
  work = img;
  EXPECT_TRUE(same_bits(work.blur_box(-4, true), img));
  EXPECT_FALSE(same_bits(work.blur_box(-20, true), img));
  Lumo<float> empty;
  EXPECT_TRUE(empty.frov_blur_box(-5, 1, true, 2).is_empty());
  EXPECT_TRUE(empty.blur_box(3, true).is_empty());
  EXPECT_TRUE(empty.boxfilter(3, 1, 'x', true, 1).is_empty());
}

TEST(BoxFilter, LineRoutineStaysOnItsLine) {
  const int N = 19;
  const std::uint64_t off = 4;
  for (const int order : {0, 1, 2})
    for (const bool bc : {false, true}) {
      std::vector<float> buffer(N * off + 3, -3.f), line(N);
      for (int n = 0; n < N; ++n) buffer[n * off] = line[n] = (float)std::cos(n * 1.3) * 5;
      Lumo<float>::_lumo_blur_box_apply(buffer.data(), 3.7f, N, off, order, bc, 2);
      box_reference(line, 3.7f, order, bc, 2);
      for (std::uint64_t i = 0; i < buffer.size(); ++i)
        if (i % off || i / off >= (std::uint64_t)N) EXPECT_EQ(buffer[i], -3.f) << "at " << i;
        else EXPECT_EQ(std::memcmp(&buffer[i], &line[i / off], sizeof(float)), 0) << "order " << order << " at " << i;
    }
}

bool abort_requested = false;
bool *abort_hook(bool *) { return &abort_requested; }

// Iteration counts reach billions: a raised abort flag stops them.
TEST(BoxFilter, AbortStopsTheIterations) {
  lumo::set_abort_flag_hook(&abort_hook);
  abort_requested = true;
  for (const unsigned int mode : {0U, 1U}) {
    parallel_guard guard;
    lumo::_openmp_mode(mode, true);
    Lumo<float> img = varied<float>(300, 200, 1, 3, 4);
    EXPECT_THROW(img.boxfilter(5, 0, 'y', true, 4000000000U), LumoAbortException);
  }
  abort_requested = false;
  lumo::set_abort_flag_hook(nullptr);
}

// 8-bit images get the bytes of their float route: odd whole sizes up to 127 in 2D by integer
// sums, at every size, channel count and thread split, with either boundary rule; other sizes,
// iterations, differences and volumes through floats.
TEST(BoxFilter, BytesAsTheFloatRouteRoundsThem) {
  parallel_settings settings;
  for (const byte_size &sz : byte_sizes) {
    const Lumo<unsigned char> img = test_bytes(sz.w, sz.h, 1, sz.s, sz.w * 3 + sz.h);
    for (const float n : {3.f, 5.f, 21.f, 127.f, 4.f, 2.5f, 129.f, -10.f})
      for (const bool bc : {true, false}) {
        SCOPED_TRACE(format("%ux%ux%u size %g boundary %d", sz.w, sz.h, sz.s, n, bc));
        const Lumo<unsigned char> expected = layer_bytes(Lumo<float>(img).frov_blur_box(n, 0, bc, 1));
        settings.each([&] { EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).frov_blur_box(n, 0, bc, 1), expected)); });
      }
  }
  const Lumo<unsigned char> img = test_bytes(40, 30, 1, 2, 3), volume = test_bytes(9, 8, 5, 2, 4);
  EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).frov_blur_box(5, 1, true, 1),
                         layer_bytes(Lumo<float>(img).frov_blur_box(5, 1, true, 1))));
  EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).frov_blur_box(5, 0, false, 2),
                         layer_bytes(Lumo<float>(img).frov_blur_box(5, 0, false, 2))));
  EXPECT_TRUE(same_bytes(Lumo<unsigned char>(volume).blur_box(3), layer_bytes(Lumo<float>(volume).blur_box(3))));
}

// Windows whose exact mean lies just below and just above a half, the float route's closest calls:
// a cluster of pixels raising a flat image's window sum by (D - 1)/2 or (D + 1)/2, D = n².
TEST(BoxFilter, BytesNearHalves) {
  for (const unsigned int n : {3U, 21U, 127U}) {
    const unsigned int D = n * n;
    for (const unsigned int extra : {(D - 1) / 2, (D + 1) / 2}) {
      Lumo<unsigned char> img(n + 40, n + 30, 1, 1, 100);
      unsigned int left = extra, k = 0;
      for (; left; ++k) {
        const unsigned int step = std::min(left, 155U);
        img(20 + k % 8, 15 + k / 8) = (unsigned char)(100 + step);
        left -= step;
      }
      SCOPED_TRACE(format("n %u, window sum %u above the flat one", n, extra));
      const Lumo<unsigned char> res = Lumo<unsigned char>(img).frov_blur_box((float)n, 0, true, 1);
      EXPECT_TRUE(same_bytes(res, layer_bytes(Lumo<float>(img).frov_blur_box((float)n, 0, true, 1))));
      // The windows that hold the whole cluster round to 100 below the half and to 101 above it.
      EXPECT_EQ(res(20 + n / 2, 15 + n / 2), extra < D / 2.0 ? 100 : 101);
    }
  }
}

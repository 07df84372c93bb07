// Tests of local inpainting: a plain pass-by-pass reference against the ring fill, and the cases of each method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

namespace {

using lumo_library::Lumo;
using lumo_library::LumoArgumentException;
using lumo_test::format;
using lumo_test::message_of;
using lumo_test::values;

// The fill as first described: whole passes over copies of the mask, every pixel in memory order,
// its neighbourhood walked in memory order of the block around it.
Lumo<float> reference_inpaint(Lumo<float> img, const Lumo<float> &mask, const unsigned int method) {
  const int W = img.width(), H = img.height(), D = img.depth();
  const bool is_3d = D != 1, is_low = method == 0 || method == 2, is_median = method >= 2;
  Lumo<float> current(mask, false), next(mask, false);
  for (bool filled = true; filled;) {
    filled = false;
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          if (current(x, y, z) == 0) continue;
          std::vector<float> weights;
          std::vector<int> xs, ys, zs;
          for (int dz = is_3d ? -1 : 0; dz <= (is_3d ? 1 : 0); ++dz)
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                const int away = (dx != 0) + (dy != 0) + (dz != 0);
                if (!away || (is_low && away > 1)) continue;
                const int nx = std::min(std::max(x + dx, 0), W - 1), ny = std::min(std::max(y + dy, 0), H - 1),
                          nz = std::min(std::max(z + dz, 0), D - 1);
                if ((nx == x && ny == y && nz == z) || current(nx, ny, nz) != 0) continue;
                xs.push_back(nx);
                ys.push_back(ny);
                zs.push_back(nz);
                weights.push_back(is_low ? 1.0f : (float)(1 << ((is_3d ? 3 : 2) - away)));
              }
          if (xs.empty()) continue;
          for (int c = 0; c < img.spectrum(); ++c) {
            if (is_median) {
              std::vector<float> sample;
              for (std::size_t k = 0; k < xs.size(); ++k) sample.push_back(img(xs[k], ys[k], zs[k], c));
              std::sort(sample.begin(), sample.end());
              img(x, y, z, c) = sample[sample.size() / 2];
            } else {
              float sum = 0, weight_sum = 0;
              for (std::size_t k = 0; k < xs.size(); ++k) {
                sum += weights[k] * img(xs[k], ys[k], zs[k], c);
                weight_sum += weights[k];
              }
              img(x, y, z, c) = sum * (1.0f / weight_sum);
            }
          }
          next(x, y, z) = 0;
          filled = true;
        }
    current = next;
  }
  return img;
}

// A mask of blobs and scattered pixels, from a fixed seed; channel 1, when asked, is noise that
// must not count.
Lumo<float> blob_mask(int w, int h, int d, int s, unsigned int seed, float density) {
  Lumo<float> mask(w, h, d, s, 0.0f);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 7;
  const auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)((state ^ (state >> 29)) >> 11) / 9007199254740992.0;
  };
  const int blobs = 1 + (int)(density * 6);
  for (int b = 0; b < blobs; ++b) {
    const double cx = next() * w, cy = next() * h, cz = next() * d, r = 1 + next() * std::max(w, h) * 0.25;
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (d > 1 ? (z - cz) * (z - cz) : 0) <= r * r)
            mask(x, y, z) = b % 2 ? 0.5f : 255.0f;
  }
  for (std::uint64_t i = 0; i < (std::uint64_t)w * h * d; ++i)
    if (next() < density * 0.1) mask[i] = 1;
  for (int c = 1; c < s; ++c)
    for (std::uint64_t i = 0; i < (std::uint64_t)w * h * d; ++i) mask[i + (std::uint64_t)c * w * h * d] = (float)next();
  return mask;
}

struct shape_case {
  int w, h, d, s;
  float density;
};

// The ring fill gives the plain fill's values bit for bit, 2D and 3D, every method, at every
// parallel mode and thread count.
TEST(Inpaint, RingFillMatchesPassByPassReference) {
  const shape_case shapes[] = {
      {23, 17, 1, 3, 0.5f}, {1, 19, 1, 2, 0.4f},  {19, 1, 1, 1, 0.6f}, {64, 48, 1, 2, 0.9f},
      {9, 7, 5, 2, 0.5f},   {11, 6, 2, 1, 0.7f},  {5, 5, 9, 3, 0.3f},  {90, 80, 1, 3, 0.3f},
  };
  lumo_test::parallel_settings settings;
  for (const shape_case &sc : shapes)
    for (const unsigned int method : {0U, 1U, 2U, 3U, 100U}) {
      SCOPED_TRACE(format("%dx%dx%dx%d, method %u", sc.w, sc.h, sc.d, sc.s, method));
      const Lumo<float> img = lumo_test::varied<float>(sc.w, sc.h, sc.d, sc.s, method + 3);
      const Lumo<float> mask = blob_mask(sc.w, sc.h, sc.d, 2, (unsigned int)(sc.w * 31 + sc.d), sc.density);
      const Lumo<float> expected = reference_inpaint(img, mask, method);
      settings.each([&] {
        Lumo<float> got(img, false);
        got.inpaint(mask, method);
        ASSERT_EQ(lumo_test::values_of(got), lumo_test::values_of(expected));
      });
    }
}

struct value_case {
  const char *what;
  int w, h;
  std::vector<double> image, mask;
  unsigned int method;
  std::vector<double> expected;
};

TEST(Inpaint, KnownValuesOfEachMethod) {
  const double n = std::numeric_limits<double>::quiet_NaN();
  const value_case cases[] = {
      {"one masked pixel, mean of 4", 3, 3, {1, 2, 1, 4, 99, 6, 1, 8, 1}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 0,
       {1, 2, 1, 4, 5, 6, 1, 8, 1}},
      {"edges 1, diagonals 4, weighted 2-1", 3, 3, {4, 1, 4, 1, 0, 1, 4, 1, 4}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1,
       {4, 1, 4, 1, 2, 1, 4, 1, 4}},
      {"median of 4 is the third smallest", 3, 3, {0, 2, 0, 7, 99, 3, 0, 5, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 2,
       {0, 2, 0, 7, 5, 3, 0, 5, 0}},
      {"median of 8, rank 4", 3, 3, {1, 2, 3, 4, 0, 6, 7, 8, 9}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 3,
       {1, 2, 3, 4, 6, 6, 7, 8, 9}},
      {"only the left neighbour known", 3, 1, {5, 0, 0}, {0, 1, 1}, 0, {5, 5, 5}},
      {"two known neighbours: the median takes the larger", 3, 1, {2, 0, 9}, {0, 1, 0}, 2, {2, 9, 9}},
      // Left border: above and below count 2 + 1 (the clamped diagonal), right 2, right diagonals 1.
      {"left border, weighted", 2, 3, {10, 1, 0, 2, 20, 4}, {0, 0, 1, 0, 0, 0}, 1, {10, 1, 9.9, 2, 20, 4}},
      // The same sample for the median: 10, 10, 20, 20, 2, 1, 4 -> sorted 1 2 4 10 10 20 20, rank 3.
      {"left border, median with duplicates", 2, 3, {10, 1, 0, 2, 20, 4}, {0, 0, 1, 0, 0, 0}, 3,
       {10, 1, 10, 2, 20, 4}},
      {"method 4 is the high median", 3, 3, {1, 2, 3, 4, 0, 6, 7, 8, 9}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 4,
       {1, 2, 3, 4, 6, 6, 7, 8, 9}},
      {"a pixel filled in a pass is known from the next one only", 4, 1, {8, 0, 0, 2}, {0, 1, 1, 0}, 0,
       {8, 8, 2, 2}},
      {"ring after ring", 5, 1, {8, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, 1, {8, 8, 8, 8, 8}},
      {"mask of zeros", 2, 2, {1, 2, 3, 4}, {0, 0, 0, 0}, 0, {1, 2, 3, 4}},
      {"mask marking every pixel", 2, 2, {1, 2, 3, 4}, {1, 1, 1, 1}, 1, {1, 2, 3, 4}},
      {"a NaN mask value marks a pixel", 3, 1, {4, 0, 6}, {0, n, 0}, 0, {4, 5, 6}},
      {"a 1-pixel-wide image fills along its column", 1, 4, {3, 0, 0, 7}, {0, 1, 1, 0}, 1, {3, 3, 7, 7}},
  };
  for (const value_case &vc : cases) {
    SCOPED_TRACE(vc.what);
    Lumo<float> img(vc.w, vc.h), mask(vc.w, vc.h);
    for (std::size_t i = 0; i < vc.image.size(); ++i) {
      img[i] = (float)vc.image[i];
      mask[i] = (float)vc.mask[i];
    }
    img.inpaint(mask, vc.method);
    for (std::size_t i = 0; i < vc.expected.size(); ++i) EXPECT_FLOAT_EQ(img[i], (float)vc.expected[i]) << "at " << i;
  }
}

// Every channel is filled from the same known positions; each channel takes its own median.
TEST(Inpaint, ChannelsShareThePositionsAndTakeTheirOwnMedians) {
  Lumo<float> img = values<float>(3, 1, 1, 2, {1, 0, 5, 9, 0, 2});
  const Lumo<float> mask = values<float>(3, 1, 1, 1, {0, 1, 0});
  Lumo<float> mean(img, false), median(img, false);
  mean.inpaint(mask, 0);
  median.inpaint(mask, 2);
  EXPECT_EQ(lumo_test::values_of(mean), (std::vector<float>{1, 3, 5, 9, 5.5f, 2}));
  EXPECT_EQ(lumo_test::values_of(median), (std::vector<float>{1, 5, 5, 9, 9, 2}));
}

// A volume fills from its face neighbours in the other slices; a 2D image never reads another slice.
TEST(Inpaint, VolumesUseTheirSlices) {
  Lumo<float> volume(1, 1, 3, 1, 0.0f);
  volume(0, 0, 0) = 4;
  volume(0, 0, 2) = 8;
  const Lumo<float> mask = values<float>(1, 1, 3, 1, {0, 1, 0});
  volume.inpaint(mask, 0);
  EXPECT_FLOAT_EQ(volume(0, 0, 1), 6);

  // 3D weights 4-2-1: a face neighbour 1, an edge neighbour 10, a corner neighbour 100.
  Lumo<float> cube(3, 3, 3, 1, 0.0f), cube_mask(3, 3, 3, 1, 1.0f);
  cube(1, 1, 0) = 1;
  cube(1, 0, 0) = 10;
  cube(0, 0, 0) = 100;
  cube_mask(1, 1, 0) = cube_mask(1, 0, 0) = cube_mask(0, 0, 0) = 0;
  Lumo<float> filled(cube, false);
  filled.inpaint(cube_mask, 1);
  EXPECT_FLOAT_EQ(filled(1, 1, 1), (4 * 1 + 2 * 10 + 1 * 100) / 7.0f);
}

// Known pixels are all the fill reads: a NaN or an infinity left in the hole does not leak into
// the pixels filled beside it.
TEST(Inpaint, ValuesInsideTheHoleAreNeverRead) {
  for (const unsigned int method : {0U, 1U, 2U, 3U}) {
    SCOPED_TRACE(method);
    Lumo<float> img = values<float>(4, 3, 1, 1, {1, 1, 1, 1, 1, NAN, INFINITY, 1, 1, 1, 1, 1});
    const Lumo<float> mask = values<float>(4, 3, 1, 1, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0});
    img.inpaint(mask, method);
    EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(12, 1.0f));
  }
}

TEST(Inpaint, MaskSizesAndChannels) {
  // Only channel 0 of the mask counts; another spectrum is accepted.
  Lumo<float> img = lumo_test::varied<float>(6, 5, 1, 2);
  const Lumo<float> original(img, false);
  Lumo<float> mask(6, 5, 1, 3, 1.0f);
  mask.get_shared_channels(0, 0).fill(0.0f);
  img.inpaint(mask, 1);
  EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(original));

  // A mask of another width, height or depth is refused with the instance unchanged.
  for (const auto &dims : {std::vector<int>{5, 5, 1}, {6, 4, 1}, {6, 5, 2}}) {
    const Lumo<float> bad(dims[0], dims[1], dims[2], 2, 1.0f);
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.inpaint(bad, 0); }),
              format("Lumo<float>::inpaint(): Invalid mask (%d,%d,%d,2,%p) for instance image (6,5,1,2,%p).",
                     dims[0], dims[1], dims[2], (void *)bad.data(), (void *)img.data()));
    EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(original));
  }

  Lumo<float> empty;
  EXPECT_NO_THROW(empty.inpaint(Lumo<float>(), 1));
  EXPECT_TRUE(empty.is_empty());
}

}  // namespace

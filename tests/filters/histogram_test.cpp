// Quantization, histograms and equalization, against plain loops and on the edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

Lumo<float> of(std::initializer_list<float> v) {
  Lumo<float> img((unsigned int)v.size());
  std::copy(v.begin(), v.end(), img.begin());
  return img;
}

// Values in [-1000, 1000] with NaN and infinities among them.
Lumo<float> mixed(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed = 5) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  const float specials[] = {nan_f, inf_f, -inf_f, 1000.f, -1000.f};
  for (std::uint64_t k = 7; k < img.size(); k += 89) img[k] = specials[(k / 89) % 5];
  return img;
}

bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// Plain loops, one value at a time, as the operations are described.
std::vector<unsigned long> reference_histogram(const Lumo<float> &img, unsigned int nb, float b0, float b1) {
  const float lo = b0 < b1 ? b0 : b1, hi = b0 < b1 ? b1 : b0;
  std::vector<unsigned long> counts(nb, 0);
  const double scale = (double)nb / ((double)hi - (double)lo);
  for (const float v : img) {
    if (!(lo <= v && v <= hi)) continue;
    ++counts[v == hi ? nb - 1 : (unsigned int)std::trunc(((double)v - (double)lo) * scale)];
  }
  return counts;
}

Lumo<float> reference_equalize(Lumo<float> img, unsigned int nb, float b0, float b1) {
  const float lo = b0 < b1 ? b0 : b1, hi = b0 < b1 ? b1 : b0;
  std::vector<unsigned long> cumulative = reference_histogram(img, nb, lo, hi);
  for (unsigned int k = 1; k < nb; ++k) cumulative[k] += cumulative[k - 1];
  const unsigned long total = cumulative[nb - 1] ? cumulative[nb - 1] : 1;
  for (float &v : img) {
    const double idx = std::trunc((double)(v - lo) * (nb - 1) / (double)(hi - lo));
    if (idx >= 0 && idx < nb) v = (float)cumulative[(unsigned int)idx] * ((hi - lo) * (1.f / (float)total)) + lo;
  }
  return img;
}

Lumo<float> reference_quantize(Lumo<float> img, unsigned int nb, bool keep_range) {
  float m = img[0], M = img[0];
  for (const float v : img) {
    if (v < m) m = v;
    if (v > M) M = v;
  }
  const float range = M - m;
  if (!(range > 0)) return img;
  for (float &v : img) {
    const float x = (v - m) * ((1.f / range) * (float)nb);
    unsigned int k = std::isnan(x) ? 0 : (unsigned int)x;
    if (k > nb - 1) k = nb - 1;
    v = keep_range ? (float)k * ((1.f / (float)nb) * range) + m : (float)k;
  }
  return img;
}

}  // namespace

TEST(Histograms, MatchPlainLoopsInEverySetting) {
  // Small, and large enough for the parallel counting and mapping.
  const Lumo<float> small = mixed(29, 11, 1, 3), large = mixed(1031, 1021, 1, 1);
  const Lumo<float> finite = varied<float>(331, 127, 1, 3, 8);
  const unsigned int bins[] = {1, 7, 256, 100000}, levels[] = {1, 2, 5, 256};
  std::vector<std::vector<unsigned long>> histograms;
  std::vector<Lumo<float>> equalized, quantized;
  for (const Lumo<float> *img : {&small, &large})
    for (const unsigned int nb : bins) {
      histograms.push_back(reference_histogram(*img, nb, -500.f, 750.f));
      equalized.push_back(reference_equalize(*img, nb, 750.f, -500.f));
    }
  for (const unsigned int nb : levels)
    for (const bool keep : {true, false}) quantized.push_back(reference_quantize(finite, nb, keep));
  parallel_settings settings;
  settings.each([&] {
    std::size_t k = 0;
    for (const Lumo<float> *img : {&small, &large})
      for (const unsigned int nb : bins) {
        EXPECT_EQ(values_of(img->get_histogram(nb, -500.f, 750.f)), histograms[k]) << nb << " bins";
        EXPECT_TRUE(same_bits(img->get_equalize(nb, 750.f, -500.f), equalized[k])) << nb << " levels";
        ++k;
      }
    k = 0;
    for (const unsigned int nb : levels)
      for (const bool keep : {true, false})
        EXPECT_TRUE(same_bits(Lumo<float>(finite).quantize(nb, keep), quantized[k++]))
            << nb << " levels, keep range " << keep;
  });
}

TEST(Histograms, EdgeCases) {
  // Quantization: the largest value lands on the last level, not on the maximum.
  EXPECT_EQ(values_of(of({0, 2, 4, 6, 8}).quantize(4)), (std::vector<float>{0, 2, 4, 6, 6}));
  EXPECT_EQ(values_of(of({0, 2, 4, 6, 8}).quantize(4, false)), (std::vector<float>{0, 1, 2, 3, 3}));
  EXPECT_EQ(values_of(of({3, 3, 3}).quantize(4)), (std::vector<float>{3, 3, 3}));
  EXPECT_EQ(values_of(of({0, nan_f, 8}).quantize(2, false)), (std::vector<float>{0, 0, 1}));  // NaN: level 0

  // Histograms: the upper bound in the last bin, values outside not counted, bounds in either order.
  EXPECT_EQ(values_of(of({0, 1, 3.9f, 4, 5}).get_histogram(4, 0, 4)), (std::vector<unsigned long>{1, 1, 0, 2}));
  EXPECT_EQ(values_of(of({0, 1, 3.9f, 4, 5}).get_histogram(4, 4, 0)), (std::vector<unsigned long>{1, 1, 0, 2}));
  EXPECT_EQ(values_of(of({2, 2, 1, nan_f, 3}).get_histogram(3, 2, 2)), (std::vector<unsigned long>{0, 0, 2}));
  EXPECT_TRUE(of({1, 2}).get_histogram(0, 0, 4).is_empty());
  EXPECT_TRUE(Lumo<float>().get_histogram(4, 0, 4).is_empty());

  // Equalization: values far outside stay, values within one step outside are remapped.
  // 5 levels over [0, 4]: one index step is 1.
  const Lumo<float> img = of({-5, -0.5f, 0, 1, 2, 3, 4, 4.5f, 9});
  const std::vector<float> got = values_of(img.get_equalize(5, 0, 4));
  EXPECT_EQ(got[0], -5.f);
  EXPECT_EQ(got[8], 9.f);
  EXPECT_EQ(got[1], got[2]);  // both index 0
  EXPECT_EQ(got[7], 4.f);     // index 4: every counted value at or below it
  EXPECT_EQ(got[1], 4.f * (1.f / 5.f) * 1.f);
  EXPECT_TRUE(same_bits(img.get_equalize(5, 2, 2), img));  // lo = hi changes nothing
  // One level: every finite value has index 0, the whole count, and becomes the upper bound.
  EXPECT_EQ(values_of(img.get_equalize(1, 0, 4)), std::vector<float>(img.size(), 4.f));
  EXPECT_TRUE(same_bits(img.get_equalize(0, 0, 4), img));
}

TEST(Histograms, QuantizeRefusesZeroLevels) {
  Lumo<float> empty;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { empty.quantize(0); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::quantize(): Invalid quantization request with 0 values.");
  Lumo<float> img = of({1, 2, 3});
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.quantize(0, false); }),
            format("[instance(3,1,1,1,%p,non-shared)] Lumo<float>::quantize(): Invalid quantization request with 0 "
                   "values.",
                   (void *)img.data()));
  EXPECT_EQ(values_of(img), (std::vector<float>{1, 2, 3}));
}

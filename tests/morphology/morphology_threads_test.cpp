// Every distance, segmentation and morphology operation gives the same bits at 1, 3 and 8 threads
// and in parallel modes 0, 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Inputs above the size from which the loops go parallel.
const Lumo<float> &picture() {
  // Built on the first call and then shared by the tests as a const reference; an operation that
  // works in place needs its own copy.
  static const Lumo<float> img = varied<float>(701, 401, 1, 2, 31);
  return img;
}
// The counterpart of picture() for operations that also run along depth, with 97 * 83 * 67 =
// 539417 values. It is shared in the same way.
const Lumo<float> &volume() {
  static const Lumo<float> img = varied<float>(97, 83, 67, 1, 32);
  return img;
}

// Compares bytes rather than values: a NaN matches the same NaN, and 0 differs from -0. Empty
// images of equal size match without memcmp being called on their data.
template<typename T>
bool same_bits(const Lumo<T> &a, const Lumo<T> &b) {
  return a.is_sameXYZC(b) && (a.is_empty() || !std::memcmp(a._data, b._data, a.size() * sizeof(T)));
}

// Runs f under every setting and checks that each result has the bits of the first.
template<typename T>
void expect_same_bits_everywhere(const std::function<std::vector<Lumo<T>>()> &f) {
  parallel_settings settings;
  std::vector<Lumo<T>> first;
  bool has_first = false;
  // The callback runs once per setting, so f has to start from the same inputs each time; whatever
  // it changes in place must be a copy made inside it.
  settings.each([&] {
    const std::vector<Lumo<T>> res = f();
    if (!has_first) {
      first = res;
      has_first = true;
      // Leaves only the callback: the first setting supplies the reference and the later ones are
      // compared with it.
      return;
    }
    // Guards first[k] below. A failure ends the callback for this setting only.
    ASSERT_EQ(res.size(), first.size());
    for (std::size_t k = 0; k < res.size(); ++k) EXPECT_TRUE(same_bits(res[k], first[k])) << "result " << k;
  });
}

}  // namespace

TEST(MorphologyThreads, BoxErosionAndDilation) {
  expect_same_bits_everywhere<float>([] {
    Lumo<float> a(picture(), false), b(picture(), false), c(volume(), false), d(volume(), false), e(picture(), false);
    // Every 101st value is NaN. Which value survives next to one depends on the order of the
    // comparisons, so a split that changed that order would show here.
    for (std::uint64_t k = 0; k < e.size(); k += 101) e[k] = std::numeric_limits<float>::quiet_NaN();
    a.erode(5, 4);
    b.dilate(21, 21);
    c.erode(3, 6, 5);
    d.dilate(8, 1, 9);
    e.erode(4, 7);
    return std::vector<Lumo<float>>{a, b, c, d, e};
  });
}

// Signed zeros keep, as NaN does, the order of the operations whatever the split.
TEST(MorphologyThreads, BoxErosionAndDilationOfSignedZeros) {
  Lumo<float> zeros = varied<float>(701, 401, 1, 2, 37);
  // Only the sign of the zeros varies, so a value comparison would find every result equal; the
  // byte comparison is what gives this test its force.
  for (float &v : zeros) v = v < 0 ? -0.0f : 0.0f;
  expect_same_bits_everywhere<float>([&] {
    Lumo<float> a(zeros), b(zeros);
    a.erode(5, 4);
    b.dilate(1, 21);
    return std::vector<Lumo<float>>{a, b};
  });
}

TEST(MorphologyThreads, DistanceTransforms) {
  // Lines of 512 values and more go parallel in mode 2; mode 1 splits every pass.
  Lumo<float> mask = varied<float>(601, 521, 1, 2, 33), solid = varied<float>(41, 43, 45, 1, 34);
  // Values above 990 become the sources, marked 1 as get_distance() is asked for below; everything
  // else is 0.
  for (float &v : mask) v = v > 990 ? 1.0f : 0.0f;
  for (float &v : solid) v = v > 995 ? 1.0f : 0.0f;
  expect_same_bits_everywhere<float>([&] {
    std::vector<Lumo<float>> res;
    for (const unsigned int metric : {0U, 1U, 2U, 3U}) {
      res.push_back(mask.get_distance(1, metric));
      res.push_back(solid.get_distance(1, metric));
    }
    return res;
  });
}

TEST(MorphologyThreads, Labels) {
  Lumo<float> img = varied<float>(301, 221, 1, 2, 35), solid = varied<float>(41, 43, 45, 1, 36);
  // Rounding down to steps of 400 joins neighbours into larger components: 500 becomes 1, 100
  // becomes 0 and -100 becomes -1. A tolerance of 1 then also joins adjacent steps.
  for (float &v : img) v = std::floor(v / 400);
  for (float &v : solid) v = std::floor(v / 400);
  expect_same_bits_everywhere<unsigned long>([&] {
    return std::vector<Lumo<unsigned long>>{img.get_label(false, 0), img.get_label(true, 1), solid.get_label(true, 0)};
  });
  expect_same_bits_everywhere<float>([&] {
    // label() overwrites its image, so it works on a copy made in each run; otherwise the second
    // setting would label the labels of the first.
    Lumo<float> a(img, false);
    return std::vector<Lumo<float>>{a.label(false, 0)};
  });
}

TEST(MorphologyThreads, FrontPropagations) {
  Lumo<float> sources = varied<float>(61, 47, 1, 3, 37), solid = varied<float>(19, 17, 13, 2, 38);
  for (float &v : sources) v = v > 995 ? 1.0f : 0.0f;
  for (float &v : solid) v = v > 990 ? 1.0f : 0.0f;
  Lumo<float> metric = varied<float>(61, 47, 1, 2, 39), solid_metric = varied<float>(19, 17, 13, 1, 40);
  // The added 0.1 keeps every cost above zero, even where the value is 0: 250 gives 2.6.
  for (float &v : metric) v = 0.1f + std::fabs(v) / 100;
  for (float &v : solid_metric) v = 0.1f + std::fabs(v) / 100;
  Lumo<float> seeds = varied<float>(61, 47, 1, 3, 41);
  // Seeds are whole numbers from 1 upwards and 0 elsewhere: 985.4 leaves 5.4, which becomes 5 + 1
  // = 6. The 1 keeps a value just above 980 from turning into 0.
  for (float &v : seeds) v = v > 980 ? std::floor(v - 980) + 1 : 0;
  expect_same_bits_everywhere<float>([&] {
    std::vector<Lumo<float>> res;
    for (const bool is_high : {false, true}) {
      // Output arguments, created afresh for each connectivity so that nothing is carried over
      // from the previous call. They are compared as results too, since equal distances could hide
      // different paths.
      Lumo<float> path(1, 1, 1, 1, 0), solid_path(1, 1, 1, 1, 0);
      res.push_back(sources.get_distance_dijkstra(1, metric, is_high, path));
      res.push_back(path);
      res.push_back(solid.get_distance_dijkstra(1, solid_metric, is_high, solid_path));
      res.push_back(solid_path);
      // The flooding changes its image, so both connectivities start from a copy of the same
      // seeds.
      Lumo<float> flooded(seeds, false);
      res.push_back(flooded.watershed(metric, is_high));
    }
    res.push_back(sources.get_distance_eikonal(1, metric));
    res.push_back(solid.get_distance_eikonal(1, solid_metric));
    Lumo<float> graph = varied<float>(40, 40, 1, 1, 42), previous;
    // Positive values become edge costs and the rest missing edges, so no cost is negative.
    for (float &v : graph) v = v > 0 ? v : std::numeric_limits<float>::max();
    res.push_back(graph.get_dijkstra(3, ~0U, previous));
    // Has to follow the call above, which fills it.
    res.push_back(previous);
    return res;
  });
}

TEST(MorphologyThreads, ErosionAndDilationByKernels) {
  // Below and above the sizes from which channels, then rows, go parallel.
  const Lumo<float> small = varied<float>(61, 47, 1, 3, 43), large = varied<float>(201, 181, 1, 2, 44);
  Lumo<float> disc(7, 7, 1, 1, 0.0f), bumps = varied<float>(5, 3, 2, 2, 45);
  // A disc of squared radius 10 around (3, 3): the offset (3, 1) gives 10 and belongs to it, (3,
  // 2) gives 13 and does not. Its rows therefore differ in length.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) disc(x, y) = (x - 3) * (x - 3) + (y - 3) * (y - 3) <= 10 ? 1.0f : 0.0f;
  // Scales the kernel to small heights of either sign, so -250 becomes -0.5. The same kernel also
  // serves flat mode, where only being non-zero counts.
  for (float &v : bumps) v /= 500;
  const Lumo<float> solid = varied<float>(23, 19, 11, 1, 46);
  expect_same_bits_everywhere<float>([&] {
    return std::vector<Lumo<float>>{small.get_erode(disc), large.get_dilate(disc, false), large.get_erode(bumps, true, true),
                                    small.get_dilate(bumps, false, true), solid.get_erode(bumps, true, false)};
  });
}

TEST(MorphologyThreads, DisplacementFields) {
  // Several blocks of lines in each case, so the sweep's block borders are crossed.
  const Lumo<float> target = varied<float>(100, 400, 1, 2, 47), volume = varied<float>(20, 20, 60, 1, 49);
  Lumo<float> source(target, false), solid_source(volume, false);
  // The source is the target moved by one pixel along x and y, so there is a real displacement to
  // estimate rather than a zero field.
  source.shift(1, -1, 0, 0, 1);
  solid_source.shift(0, 1, 1, 0, 1);
  Lumo<float> guide(100, 400, 1, 3, 0.0f);
  // Sets guide points at x = 50 in rows 0, 37 and so on up to 370, which spreads them over the
  // height of the image instead of keeping them in one part.
  for (unsigned int y = 0; y < 400; y += 37) {
    guide(50, y, 0, 0) = 1.5f;
    guide(50, y, 0, 2) = 1;
  }
  expect_same_bits_everywhere<float>([&] {
    // The calls differ in the sign of the second argument, in the flag after the counts and in the
    // guide, so that each variant is compared across the settings.
    return std::vector<Lumo<float>>{target.get_displacement(source, 0.1f, 6, 2, 6),
                                    target.get_displacement(source, -0.2f, 6, 1, 4, true),
                                    target.get_displacement(source, 0.1f, 6, 1, 3, false, guide),
                                    volume.get_displacement(solid_source, 0.1f, 6, 1, 4),
                                    volume.get_displacement(solid_source, -0.1f, 6, 1, 3, true)};
  });
}

TEST(MorphologyThreads, Streamlines) {
  // Traced on the calling thread; the field is read the same way under every setting.
  const Lumo<float> field = varied<float>(31, 29, 1, 2, 50), solid = varied<float>(13, 11, 9, 3, 51);
  expect_same_bits_everywhere<float>([&] {
    return std::vector<Lumo<float>>{field.get_streamline(15, 14, 0, 50, 0.01f, 3, false, true),
                                    solid.get_streamline(6, 5, 4, 50, 0.01f, 2)};
  });
}

// Built-in colour maps, palette indexing with and without error diffusion, and colour mapping.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

template<typename F> std::string argument_error(F &&f) { return message_of<LumoArgumentException>(f); }

// Entry e of a (1,256,1,3) map rounded to integers.
std::vector<int> entry(const Lumo<float> &map, int e) {
  // Rounding instead of truncating keeps a computed 254.9999 from being compared as 254.
  return {(int)std::lround(map(0, e, 0, 0)), (int)std::lround(map(0, e, 0, 1)), (int)std::lround(map(0, e, 0, 2))};
}

// A deterministic pseudo-random sequence.
struct random_values {
  unsigned int state;
  explicit random_values(unsigned int seed) : state(seed) {}
  float next(float range) {
    // Unsigned arithmetic wraps on overflow, which is well defined, so a seed yields the same
    // sequence on each run. The low 8 bits are dropped because the low bits of such a generator
    // repeat after short periods.
    state = state * 1103515245U + 12345U;
    // The remainder gives 100000 even steps from 0 up to just below range: a remainder of 50000
    // with range 255 gives 127.5.
    return (float)((state >> 8) % 100000) / 100000.f * range;
  }
};

template<typename T> Lumo<T> random_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, float range,
                                          unsigned int seed) {
  Lumo<T> img(w, h, d, s);
  random_values r(seed);
  // The values are drawn in buffer order, so size and seed fix the image. For integer types the
  // cast truncates: with range 255 a byte image holds 0 to 254 and not 255.
  for (T &v : img) v = (T)r.next(range);
  return img;
}

// The plain linear scan of the nearest entry: strictly smaller sums replace the choice.
template<typename t> unsigned int reference_nearest(const Lumo<t> &map, const std::vector<float> &v) {
  // Every position of the map counts as an entry, whatever the map's shape, and the channels of
  // one entry lie N values apart.
  const unsigned int N = map.width() * map.height() * map.depth(), S = map.spectrum();
  unsigned int best_entry = 0;
  float best = 0;
  for (unsigned int e = 0; e < N; ++e) {
    float d = 0;
    for (unsigned int c = 0; c < S; ++c) {
      // In a map of 40 entries, channel 2 of entry 3 is at 3 + 2 * 40 = 83. The 64-bit cast keeps
      // the offset from wrapping for large maps.
      const float diff = v[c] - (float)map[e + (std::uint64_t)c * N];
      d += diff * diff;
    }
    // Entry 0 is taken whatever its distance, and later ones need a strictly smaller sum. Equal
    // colours therefore give the lowest index, and a sum that is infinite or not a number for
    // every entry leaves 0, as all comparisons fail.
    if (!e || d < best) {
      best = d;
      best_entry = e;
    }
  }
  return best_entry;
}

// A plain reference of the index, with a full working copy of the image for the error diffusion.
template<typename T, typename t>
Lumo<float> reference_index(const Lumo<T> &img, const Lumo<t> &map, float dithering, bool map_colors) {
  const int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum();
  const unsigned int N = map.width() * map.height() * map.depth();
  // The errors are added to this float copy, so img stays as it is and fractions or negative sums
  // are not lost. The result has one channel for indices, or the channels of the image for
  // colours.
  Lumo<float> work(img), res(W, H, D, map_colors ? S : 1);
  float vmin = 0, vmax = 0;
  if (dithering > 0) {
    vmin = vmax = work[0];
    for (float v : work) {
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
    }
    // A constant image has an empty range, and clamping to it would wipe out each error passed on:
    // a constant 100 would be 100 at every pixel and pick one entry throughout. A constant outside
    // 0 to 255 keeps its own single value as the range.
    if (vmin == vmax && vmin >= 0 && vmin <= 255) {
      vmin = 0;
      vmax = 255;
    }
  }
  // Strengths above 1 count as 1. The weights below, 7 + 3 + 5 + 1, sum to 16, so at full strength
  // the whole error is handed on.
  const float s = std::min(dithering, 1.f) / 16;
  std::vector<float> v(S);
  for (int z = 0; z < D; ++z)
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Clamping comes before the choice, and the error is measured from the clamped value, so
        // errors that pile up beyond the image's range are cut off instead of travelling further.
        for (int c = 0; c < S; ++c) v[c] = dithering > 0 ? std::min(std::max(work(x, y, z, c), vmin), vmax) : work(x, y, z, c);
        const unsigned int e = reference_nearest(map, v);
        for (int c = 0; c < (map_colors ? S : 1); ++c)
          res(x, y, z, c) = map_colors ? (float)map[e + (std::uint64_t)c * N] : (float)e;
        // Without diffusion nothing flows between pixels, and each one depends on its own value
        // alone.
        if (dithering <= 0) continue;
        for (int c = 0; c < S; ++c) {
          // At strength 1 an error of 100 becomes 6.25 here, which hands 43.75 to the right, 18.75
          // down left, 31.25 down and 6.25 down right.
          const float error = (v[c] - (float)map[e + (std::uint64_t)c * N]) * s;
          // The targets all lie ahead in the scan, so a pixel has received its full share before
          // it is read; another loop order would change the result. Shares that would leave the
          // image are dropped, and none passes to the next slice.
          if (x + 1 < W) work(x + 1, y, z, c) += 7 * error;
          if (y + 1 < H) {
            if (x > 0) work(x - 1, y + 1, z, c) += 3 * error;
            work(x, y + 1, z, c) += 5 * error;
            if (x + 1 < W) work(x + 1, y + 1, z, c) += error;
          }
        }
      }
  return res;
}

// A small map with repeated colours, so that ties occur.
Lumo<float> map_with_ties(unsigned int S) {
  Lumo<float> map = random_image<float>(1, 40, 1, S, 255, 7);
  for (unsigned int c = 0; c < S; ++c) {
    // Entry 30 repeats entry 3, and entry 10 takes the colour of entry 20. A lookup that lands on
    // either pair must answer 3 or 10, which shows a search that visits entries in another order
    // without restoring the lowest index.
    map(0, 30, 0, c) = map(0, 3, 0, c);
    map(0, 10, 0, c) = map(0, 20, 0, c);
  }
  return map;
}

}  // namespace

TEST(BuiltinColormaps, ShapesRangesAndCaching) {
  typedef const Lumo<float> &(*getter)();
  const getter maps[] = {&Lumo<float>::default_LUT256, &Lumo<float>::HSV_LUT256,  &Lumo<float>::lines_LUT256,
                         &Lumo<float>::hot_LUT256,     &Lumo<float>::cool_LUT256, &Lumo<float>::jet_LUT256,
                         &Lumo<float>::flag_LUT256,    &Lumo<float>::cube_LUT256};
  for (const getter get : maps) {
    const Lumo<float> &map = get();
    // Both calls must return the same object, not an equal copy, so that a reference held by a
    // caller stays the one map.
    EXPECT_EQ(&get(), &map);
    EXPECT_EQ(map.width(), 1);
    EXPECT_EQ(map.height(), 256);
    EXPECT_EQ(map.depth(), 1);
    EXPECT_EQ(map.spectrum(), 3);
    for (float v : map) {
      EXPECT_GE(v, 0.f);
      EXPECT_LE(v, 255.f);
    }
  }
  const Lumo<unsigned char> &bytes = Lumo<unsigned char>::default_LUT256();
  EXPECT_EQ(&Lumo<unsigned char>::default_LUT256(), &bytes);
  ASSERT_EQ(bytes.size(), 768U);
  // The byte map has to equal the float one exactly, which holds only if the float map's values
  // are whole numbers from 0 to 255. The 768 values are 256 entries times 3 channels.
  for (unsigned int i = 0; i < 768; ++i) EXPECT_EQ((float)bytes[i], Lumo<float>::default_LUT256()[i]);
}

TEST(BuiltinColormaps, TellingEntries) {
  const struct { const Lumo<float> &(*get)(); int e; std::vector<int> rgb; } cases[] = {
      {&Lumo<float>::default_LUT256, 0, {16, 16, 32}},    {&Lumo<float>::default_LUT256, 1, {16, 16, 96}},
      {&Lumo<float>::default_LUT256, 4, {16, 48, 32}},    {&Lumo<float>::default_LUT256, 32, {48, 16, 32}},
      {&Lumo<float>::default_LUT256, 255, {240, 240, 224}}, {&Lumo<float>::hot_LUT256, 0, {0, 0, 0}},
      {&Lumo<float>::hot_LUT256, 1, {3, 0, 0}},           {&Lumo<float>::hot_LUT256, 85, {255, 0, 0}},
      {&Lumo<float>::hot_LUT256, 128, {255, 129, 0}},     {&Lumo<float>::hot_LUT256, 170, {255, 255, 0}},
      {&Lumo<float>::hot_LUT256, 255, {255, 255, 255}},   {&Lumo<float>::cool_LUT256, 1, {1, 254, 255}},
      {&Lumo<float>::cool_LUT256, 128, {128, 127, 255}},  {&Lumo<float>::cool_LUT256, 255, {255, 0, 255}},
      {&Lumo<float>::jet_LUT256, 0, {0, 0, 255}},         {&Lumo<float>::jet_LUT256, 85, {0, 255, 255}},
      {&Lumo<float>::jet_LUT256, 128, {129, 255, 126}},   {&Lumo<float>::jet_LUT256, 170, {255, 255, 0}},
      {&Lumo<float>::jet_LUT256, 255, {255, 0, 0}},       {&Lumo<float>::cube_LUT256, 1, {7, 0, 0}},
      {&Lumo<float>::cube_LUT256, 85, {85, 255, 0}},      {&Lumo<float>::cube_LUT256, 170, {170, 255, 255}},
      {&Lumo<float>::cube_LUT256, 255, {255, 0, 255}},    {&Lumo<float>::HSV_LUT256, 43, {253, 255, 0}},
      {&Lumo<float>::HSV_LUT256, 170, {0, 3, 255}},       {&Lumo<float>::lines_LUT256, 0, {217, 233, 13}},
      {&Lumo<float>::lines_LUT256, 130, {71, 239, 23}},   {&Lumo<float>::lines_LUT256, 255, {32, 180, 13}},
  };
  for (const auto &c : cases) EXPECT_EQ(entry(c.get(), c.e), c.rgb) << "entry " << c.e;

  const Lumo<float> &hsv = Lumo<float>::HSV_LUT256();
  EXPECT_EQ(hsv(0, 0, 0, 0), 255.f);
  EXPECT_EQ(hsv(0, 0, 0, 1), 0.f);
  EXPECT_EQ(hsv(0, 0, 0, 2), 0.f);
  // The last hue stops short of red: 4.25 is 255 / 60, the blue of a hue of 359 degrees, so entry
  // 255 differs from entry 0.
  EXPECT_NEAR(hsv(0, 255, 0, 2), 4.25f, 1e-3f);

  const std::vector<int> flag[4] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 0, 0}};
  for (int e = 0; e < 256; ++e) {
    const Lumo<float> &map = Lumo<float>::flag_LUT256();
    // The four colours repeat along the whole map: entry 255 has remainder 3 and is black.
    EXPECT_EQ((std::vector<int>{(int)map(0, e, 0, 0), (int)map(0, e, 0, 1), (int)map(0, e, 0, 2)}), flag[e % 4]) << e;
  }
}

TEST(BuiltinColormaps, FirstCallsFromManyThreads) {
  // The slots exist before any thread starts, and each thread writes its own one, so no lock is
  // needed.
  std::vector<const Lumo<float> *> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { seen[t] = &(t % 2 ? Lumo<float>::cube_LUT256() : Lumo<float>::jet_LUT256()); });
  for (std::thread &t : threads) t.join();
  // Even threads asked for one map and odd threads for the other, so thread 0 and thread 1 give
  // the address that the rest must match.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(seen[t], seen[t % 2]);
}

TEST(PaletteIndex, ErrorsAndEmptyImages) {
  const Lumo<float> img(2, 2, 1, 3, 1.f), empty;
  const Lumo<float> &map = Lumo<float>::default_LUT256();
  const Lumo<float> gray(1, 4, 1, 1, 0.f);
  // The map has one channel and the image three. The expected text holds the addresses of both
  // buffers, so it is built from the live objects.
  EXPECT_EQ(argument_error([&] { img.get_index(gray); }),
            format("[instance(2,2,1,3,%p,non-shared)] Lumo<float>::index(): Instance and specified colormap "
                   "(1,4,1,1,%p) have incompatible dimensions.",
                   (const void *)img.data(), (const void *)gray.data()));
  // An empty image has 0 channels, which does not match the map's 3, so this is an error and not
  // an empty result.
  EXPECT_EQ(argument_error([&] { empty.get_index(map, 0); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::index(): Instance and specified colormap "
                   "(1,256,1,3,%p) have incompatible dimensions.",
                   (void *)nullptr, (const void *)map.data()));
  // With both sides empty the channel counts agree at 0, and the answer is an empty image.
  EXPECT_TRUE(empty.get_index(empty).is_empty());
  Lumo<float> copy(img);
  EXPECT_THROW(copy.index(gray), LumoArgumentException);
  // The refused call must leave the image as it was.
  EXPECT_EQ(copy.spectrum(), 3);
}

TEST(PaletteIndex, EntriesColoursAndTies) {
  const float values[3] = {10, 240, 128};
  const Lumo<float> img(values, 3);
  const Lumo<float> map(1, 3, 1, 1, {0.0, 255.0, 128.0});
  // 10 is nearest to 0, 240 is 15 away from 255, and 128 matches the last entry, although the
  // entries are not sorted by value.
  EXPECT_EQ(values_of(img.get_index(map, 0, false)), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(values_of(img.get_index(map, 0, true)), (std::vector<float>{0, 255, 128}));

  // 100 and 156 are both 28 away from 128 and from one end: the lower entry wins.
  const Lumo<float> tie(1, 3, 1, 1, {100.0, 156.0, 128.0});
  const Lumo<float> twins(1, 2, 1, 1, {64.0, 64.0});
  const Lumo<float> probes(2, 1, 1, 1, {114.0, 142.0});
  // 114 is 14 away from both 100 and 128, and 142 is 14 away from both 156 and 128. The answers
  // are 0 and 1, since entry 2 comes after both rivals.
  EXPECT_EQ(values_of(probes.get_index(tie, 0)), (std::vector<float>{0, 1}));
  EXPECT_EQ(values_of(probes.get_index(twins, 0)), (std::vector<float>{0, 0}));

  Lumo<float> in_place(img);
  in_place.index(map, 0, true);
  EXPECT_EQ(values_of(in_place), (std::vector<float>{0, 255, 128}));
}

TEST(PaletteIndex, MatchesAPlainReference) {
  for (const unsigned int S : {1U, 2U, 3U, 4U}) {
    const Lumo<float> map = map_with_ties(S);
    // The range of 300 goes past the map's 255, so some pixels lie outside all the colours.
    const Lumo<float> img = random_image<float>(37, 23, 2, S, 300, 11 + S);
    // The strength 3 checks the upper limit, where the result must be that of 1.
    for (const float dithering : {0.f, 0.5f, 1.f, 3.f})
      for (const bool map_colors : {false, true})
        EXPECT_EQ(values_of(img.get_index(map, dithering, map_colors)),
                  values_of(reference_index(img, map, dithering, map_colors)))
            << "S " << S << ", dithering " << dithering << ", map_colors " << map_colors;
  }
  // Against the default map, with integer images.
  const Lumo<unsigned char> &bytes_map = Lumo<unsigned char>::default_LUT256();
  const Lumo<unsigned char> bytes = random_image<unsigned char>(41, 17, 1, 3, 255, 3);
  const Lumo<unsigned int> words = random_image<unsigned int>(19, 21, 1, 3, 255, 5);
  for (const float dithering : {0.f, 1.f}) {
    // The result is converted to float because the reference returns float images whatever the
    // pixel type.
    EXPECT_EQ(values_of(Lumo<float>(bytes.get_index(bytes_map, dithering, false))),
              values_of(reference_index(bytes, bytes_map, dithering, false)));
    // Here the image and the map have different pixel types.
    EXPECT_EQ(values_of(Lumo<float>(words.get_index(bytes_map, dithering, true))),
              values_of(reference_index(words, bytes_map, dithering, true)));
  }
  // Values beyond the map's range, infinities and values that are not numbers take the plain scan's entry.
  const Lumo<float> odd(6, 1, 1, 1, {-1e30, 1e30, INFINITY, -INFINITY, NAN, 3.0});
  const Lumo<float> map1 = map_with_ties(1);
  // The square of 1e30 overflows a float to infinity, so the scan cannot tell the entries apart
  // and stays at 0, as it does for the infinities and NAN. Only 3.0 is really searched for.
  EXPECT_EQ(values_of(odd.get_index(map1, 0)), values_of(reference_index(odd, map1, 0, false)));
}

TEST(PaletteIndex, Dithering) {
  // A constant 100 against the two entries 0 and 255: the range becomes 0..255.
  const Lumo<float> img(64, 64, 1, 1, 100.f);
  const Lumo<float> map(1, 2, 1, 1, {0.0, 255.0});
  const Lumo<float> plain = img.get_index(map, 0), dithered = img.get_index(map, 1);
  double share = 0;
  for (float v : dithered) share += v;
  share /= dithered.size();
  // Diffusion keeps the mean, so about 39 percent of the pixels must take entry 1. The tolerance
  // covers the errors dropped at the borders.
  EXPECT_NEAR(share, 100.0 / 255, 0.02);
  // 100 is nearer to 0 than to 255, 155 away, so without diffusion every pixel takes entry 0.
  for (float v : plain) EXPECT_EQ(v, 0.f);
  EXPECT_EQ(values_of(img.get_index(map, 7)), values_of(dithered));

  // One row: errors go to the right only.
  const Lumo<float> line(9, 1, 1, 1, 100.f);
  // The first 100 takes entry 0 and passes 43.75 on. The second pixel, now 143.75, takes entry 1
  // and passes about -48.7 on. The other 9/16 of each error has no row to go to.
  EXPECT_EQ(values_of(line.get_index(map, 1)), values_of(reference_index(line, map, 1, false)));
}

TEST(PaletteIndex, ThreadIndependent) {
  parallel_guard restore;
  const Lumo<float> img = random_image<float>(97, 40, 1, 3, 255, 21);
  const Lumo<float> &map = Lumo<float>::default_LUT256();
  // These results are taken before the loop changes any setting. With diffusion each pixel needs
  // the errors of earlier ones, so a parallel run must still respect the scan order to match.
  const Lumo<float> plain = img.get_index(map, 0), dithered = img.get_index(map, 1, true);
  for (const unsigned int mode : {0U, 1U, 2U})
    for (const int threads : {1, 3, 8}) {
      lumo::_openmp_mode(mode, true);
      omp_set_num_threads(threads);
      EXPECT_EQ(values_of(img.get_index(map, 0)), values_of(plain)) << mode << " " << threads;
      EXPECT_EQ(values_of(img.get_index(map, 1, true)), values_of(dithered)) << mode << " " << threads;
    }
}

TEST(ColorMapping, BoundaryConditions) {
  Lumo<float> map(1, 256, 1, 1);
  // The offset of 1000 makes each expected value name the entry that was read, and leaves 0 to
  // mean that none was.
  for (int e = 0; e < 256; ++e) map[e] = (float)(e + 1000);
  // Mode 0 gives 0 outside the map, 1 clamps, 2 repeats (513 - 2 * 256 = 1) and 3 mirrors with a
  // period of 512: -2 reads entry 1, and 600 - 512 = 88. Mode 9 acts on -7 as mode 0 does.
  // Fractions are cut toward zero, so -0.5 still reads entry 0.
  const struct { float v; unsigned int bc; float expected; } cases[] = {
      {-1, 0, 0},     {256, 0, 0},      {255, 0, 1255}, {2.9f, 0, 1002}, {-0.5f, 0, 1000},
      {-5, 1, 1000},  {259, 1, 1255},   {2.9f, 1, 1002},
      {256, 2, 1000}, {-1, 2, 1255},    {513, 2, 1001}, {2.9f, 2, 1002},
      {256, 3, 1255}, {-1, 3, 1000},    {-2, 3, 1001},  {2.9f, 3, 1002}, {600, 3, 1088},
      {-7, 9, 0},     {NAN, 0, 1000},
  };
  for (const auto &c : cases) {
    const Lumo<float> v(1, 1, 1, 1, c.v);
    EXPECT_EQ(v.get_map(map, c.bc)[0], c.expected) << "value " << c.v << ", boundary " << c.bc;
  }
}

TEST(ColorMapping, ChannelsAndErrors) {
  Lumo<float> gray(1, 4, 1, 1);
  for (int e = 0; e < 4; ++e) gray[e] = (float)(10 * e);
  // Values are stored channel by channel: the first pixel is (0, 2, 3) and the second (1, 3, 0).
  const Lumo<float> rgb_in(2, 1, 1, 3, {0.0, 1.0, 2.0, 3.0, 3.0, 0.0});
  const Lumo<float> mapped = rgb_in.get_map(gray, 0);
  EXPECT_EQ(mapped.spectrum(), 3);
  // A map with one channel is applied to each channel of the image separately, so the three
  // channels remain.
  EXPECT_EQ(values_of(mapped), (std::vector<float>{0, 10, 20, 30, 30, 0}));

  const Lumo<float> &jet = Lumo<float>::jet_LUT256();
  const Lumo<float> indices(2, 1, 1, 1, {0.0, 255.0});
  // An image with one channel takes on the channels of the map, here 1 becoming 3.
  const Lumo<float> colours = indices.get_map(jet);
  EXPECT_EQ(colours.spectrum(), 3);
  EXPECT_EQ(colours(0, 0, 0, 2), jet(0, 0, 0, 2));
  EXPECT_EQ(colours(1, 0, 0, 0), jet(0, 255, 0, 0));

  const Lumo<float> two(2, 2, 1, 2, 0.f);
  // Two channels fit neither rule: the image does not have one channel, nor does the map.
  EXPECT_EQ(argument_error([&] { two.get_map(jet); }),
            format("[instance(2,2,1,2,%p,non-shared)] Lumo<float>::map(): Instance and specified colormap "
                   "(1,256,1,3,%p) have incompatible dimensions.",
                   (const void *)two.data(), (const void *)jet.data()));
  // An empty image with a map of three channels is an error, while the same image with the
  // one-channel map below gives an empty result.
  EXPECT_THROW(Lumo<float>().get_map(jet), LumoArgumentException);
  // An empty colour map gives an empty result without reading any entry.
  for (const unsigned int bc : {0U, 1U, 2U, 3U}) EXPECT_TRUE(indices.get_map(Lumo<float>(), bc).is_empty());
  EXPECT_TRUE(Lumo<float>().get_map(gray).is_empty());

  Lumo<float> in_place(indices);
  in_place.map(jet);
  EXPECT_EQ(in_place.spectrum(), 3);
}

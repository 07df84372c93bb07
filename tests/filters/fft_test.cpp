// Fourier transforms: whole image and one axis against a direct DFT in double, list preparation and messages.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

typedef std::complex<double> cplx;
const double two_pi = 6.283185307179586476925286766559;

// The DFT straight from its definition, in double: every output sums every input of the channel
// along the chosen axes (sign -1 forward, +1 inverse with the 1/N of those axes).
std::vector<cplx> direct_dft(const Lumo<float> &re, const Lumo<float> &im, const char *axes, const bool invert) {
  const int W = re.width(), H = re.height(), D = re.depth(), S = re.spectrum();
  // Only lower-case letters are looked for, so callers must convert a capital first.
  const bool ax = std::strchr(axes, 'x'), ay = std::strchr(axes, 'y'), az = std::strchr(axes, 'z');
  const double sign = invert ? 1 : -1;
  // The divisor counts only the chosen axes: for 4x6, an inverse along "xyz" divides by 24 and one
  // along "y" by 6.
  const double scale = invert ? 1.0 / ((ax ? W : 1) * (ay ? H : 1) * (az ? D : 1)) : 1.0;
  std::vector<cplx> out(re.size());
  for (int c = 0; c < S; ++c)
    for (int w = 0; w < D; ++w)
      for (int v = 0; v < H; ++v)
        for (int u = 0; u < W; ++u) {
          cplx sum = 0;
          // On an axis that was not chosen the loop shrinks to the output's own coordinate, so the
          // sum runs over its line or plane only.
          for (int z = az ? 0 : w; z <= (az ? D - 1 : w); ++z)
            for (int y = ay ? 0 : v; y <= (ay ? H - 1 : v); ++y)
              for (int x = ax ? 0 : u; x <= (ax ? W - 1 : u); ++x) {
                // The product is reduced modulo the length before the division. Whole turns do not
                // change the result, and a small angle keeps cos and sin accurate: u = x = 16 with
                // W = 17 gives 256 % 17 = 1, a 17th of a turn.
                const double phase = sign * two_pi *
                                     ((ax ? (double)((std::int64_t)u * x % W) / W : 0) +
                                      (ay ? (double)((std::int64_t)v * y % H) / H : 0) +
                                      (az ? (double)((std::int64_t)w * z % D) / D : 0));
                sum += cplx(re(x, y, z, c), im(x, y, z, c)) * cplx(std::cos(phase), std::sin(phase));
              }
          out[re.offset(u, v, w, c)] = sum * scale;
        }
  return out;
}

// The direct DFT of every line along one axis (0, 1, 2) of values laid out as an image of `dims`.
void dft_along(std::vector<cplx> &v, const int *dims, const int axis, const bool invert) {
  const int n = dims[axis];
  // Distance in the buffer between two neighbours on the axis: 1 along x, one row along y, one
  // slice along z.
  const std::uint64_t stride = axis == 0 ? 1 : axis == 1 ? (std::uint64_t)dims[0] : (std::uint64_t)dims[0] * dims[1];
  std::vector<cplx> line(n), twiddle(n);
  // The n roots of unity are computed once; the sum below picks one by its index modulo n instead
  // of calling cos and sin for each term.
  for (int k = 0; k < n; ++k) twiddle[k] = std::polar(1.0, (invert ? two_pi : -two_pi) * k / n);
  for (std::uint64_t start = 0; start < v.size(); ++start) {
    // (start / stride) % n is the coordinate along the axis, so each line is handled once, from
    // its sample 0. With dims 4x6 along y the stride is 4: start 3 opens a line, start 5 is at y =
    // 1 and is skipped.
    if ((start / stride) % n) continue;  // not the first sample of a line
    // The line is copied out first because the results go back to the same places while later
    // outputs still need the old samples.
    for (int j = 0; j < n; ++j) line[j] = v[start + j * stride];
    for (int k = 0; k < n; ++k) {
      cplx s = 0;
      for (int j = 0; j < n; ++j) s += line[j] * twiddle[(std::int64_t)j * k % n];
      // Each inverse pass divides by its own length, so passes along several axes multiply up to
      // the full 1/N.
      v[start + k * stride] = invert ? s / (double)n : s;
    }
  }
}

// Both images must have the same number of values, as only re.size() is looked at.
std::vector<cplx> complex_of(const Lumo<float> &re, const Lumo<float> &im) {
  std::vector<cplx> v(re.size());
  for (std::uint64_t k = 0; k < re.size(); ++k) v[k] = cplx(re[k], im[k]);
  return v;
}

// Within float rounding of the largest value a channel can reach.
::testing::AssertionResult near_dft(const Lumo<float> &re, const Lumo<float> &im, const std::vector<cplx> &expected,
                                    const double bound) {
  for (std::uint64_t k = 0; k < re.size(); ++k) {
    const double d = std::abs(cplx(re[k], im[k]) - expected[k]);
    // The negated <= makes a NaN count as a failure. The margin grows with the bound because float
    // rounding grows with the size of the terms summed.
    if (!(d <= 1e-6 * bound))
      return ::testing::AssertionFailure() << "offset " << k << ": (" << re[k] << "," << im[k] << ") against "
                                           << expected[k] << ", bound " << bound;
  }
  return ::testing::AssertionSuccess();
}

// Every factor in a DFT has modulus 1, so no output can exceed the sum of the input moduli.
// Starting from 1e-3 keeps the bound above 0 for an image of zeros.
double sum_of_moduli(const Lumo<float> &re, const Lumo<float> &im) {
  double s = 1e-3;
  for (std::uint64_t k = 0; k < re.size(); ++k) s += std::abs(cplx(re[k], im[k]));
  return s;
}

// Sizes are compared before the bytes, since memcmp reads a.size() values from both buffers.
template<typename T> bool same_bits(const Lumo<T> &a, const Lumo<T> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(T));
}

// Position 0 is the real part and position 1 the imaginary part, the order the list transforms
// work on.
LumoList<float> pair_of(const Lumo<float> &re, const Lumo<float> &im) {
  LumoList<float> list;
  list.insert(re);
  list.insert(im);
  return list;
}

// Sizes even and odd, primes among them, 1D to 3D, with one to three channels.
const unsigned int dft_sizes[][4] = {{1, 1, 1, 1}, {5, 1, 1, 1}, {1, 7, 1, 2}, {1, 1, 6, 1}, {4, 6, 1, 1},
                                     {17, 13, 1, 1}, {5, 3, 2, 3}, {6, 1, 4, 1}, {3, 5, 7, 2}, {8, 8, 8, 1}};

}  // namespace

TEST(FFT, WholeImageMatchesTheDirectTransform) {
  for (const auto &z : dft_sizes)
    for (const bool invert : {false, true}) {
      SCOPED_TRACE(std::to_string(z[0]) + "x" + std::to_string(z[1]) + "x" + std::to_string(z[2]) + "x" +
                   std::to_string(z[3]) + (invert ? " inverse" : " forward"));
      // The last argument differs between the two parts, so that mixing them up in a transform
      // would show.
      const Lumo<float> re = varied<float>(z[0], z[1], z[2], z[3], 1), im = varied<float>(z[0], z[1], z[2], z[3], 2);
      const std::vector<cplx> expected = direct_dft(re, im, "xyz", invert);
      LumoList<float> list = pair_of(re, im);
      list.FFT(invert);
      ASSERT_EQ(list.size(), 2U);
      // The bound sums all channels. The inverse divides by the pixels of one channel only: 90 / 3
      // = 30 for 5x3x2x3.
      EXPECT_TRUE(near_dft(list[0], list[1], expected, sum_of_moduli(re, im) / (invert ? re.size() / z[3] : 1)));
    }
}

TEST(FFT, LargeImagesMatchTheTransformAxisByAxis) {
  // Sizes whose lines go to several threads; the reference takes the direct DFT along each axis in turn, in double.
  const unsigned int sizes[][4] = {{301, 229, 1, 1}, {67, 41, 31, 2}};
  for (const auto &z : sizes) {
    const Lumo<float> re = varied<float>(z[0], z[1], z[2], z[3], 3), im = varied<float>(z[0], z[1], z[2], z[3], 4);
    // Slices and channels are taken as one long run of slices, which is enough for x and y: their
    // lines never leave a slice.
    const int dims[4] = {re.width(), re.height(), re.depth() * re.spectrum(), 1};
    for (const bool invert : {false, true}) {
      std::vector<cplx> v = complex_of(re, im);
      // The transform is separable, so one pass per axis gives the same result as the full sum at
      // far less cost for these sizes.
      for (int axis = 0; axis < 2; ++axis) dft_along(v, dims, axis, invert);
      // Along z channel by channel: the channels follow each other as blocks of slices.
      const int one_channel[3] = {dims[0], dims[1], re.depth()};
      for (int c = 0; c < re.spectrum(); ++c) {
        // One channel is cut out as a block of re.size() / z[3] values, 67 * 41 * 31 = 85157 in
        // the second size. Without the cut, lines along z would run on into the next channel.
        std::vector<cplx> part(v.begin() + c * re.size() / z[3], v.begin() + (c + 1) * re.size() / z[3]);
        dft_along(part, one_channel, 2, invert);
        std::copy(part.begin(), part.end(), v.begin() + c * re.size() / z[3]);
      }
      LumoList<float> list = pair_of(re, im);
      list.FFT(invert);
      // Tighter than the sum over all channels: forward it is the average sum of a channel,
      // inverse the average modulus of one value.
      EXPECT_TRUE(near_dft(list[0], list[1], v, sum_of_moduli(re, im) / (invert ? re.size() : z[3])));
    }
  }
}

TEST(FFT, OneAxisMatchesTheDirectTransform) {
  const Lumo<float> re = varied<float>(5, 4, 3, 2, 5), im = varied<float>(5, 4, 3, 2, 6);
  const unsigned int lengths[3] = {5, 4, 3};
  for (const char axis : {'x', 'y', 'z', 'X', 'Y', 'Z'})
    for (const bool invert : {false, true}) {
      SCOPED_TRACE(std::string(1, axis) + (invert ? " inverse" : " forward"));
      // The transform accepts capitals, but direct_dft looks for lower-case letters, so the
      // reference gets its own text.
      const char lower[2] = {(char)std::tolower(axis), 0};
      const std::vector<cplx> expected = direct_dft(re, im, lower, invert);
      const double bound = sum_of_moduli(re, im) / (invert ? lengths[lower[0] - 'x'] : 1);
      // Copies, because the two-image form writes the spectrum over its arguments.
      Lumo<float> r(re, false), i(im, false);
      Lumo<float>::FFT(r, i, axis, invert);
      EXPECT_TRUE(near_dft(r, i, expected, bound));
      LumoList<float> list = pair_of(re, im);
      list.FFT(axis, invert);
      // The list form and the two-image form must agree to the last bit, not just within
      // tolerance.
      EXPECT_TRUE(same_bits(list[0], r) && same_bits(list[1], i));
    }
  // Prime lengths, groups of lines along y and z with a partial one at the end of the rows, and
  // sizes that share the lines out over several threads.
  const Lumo<float> wide = varied<float>(1009, 70, 1, 1, 7), tall = varied<float>(37, 1009, 2, 1, 8);
  // Pointers to the images keep the list from copying them. The z case has lines of length 2 only,
  // but 37 * 1009 of them.
  for (const auto &[img, axis] : {std::pair<const Lumo<float> *, int>{&wide, 0}, {&tall, 1}, {&tall, 2}})
    for (const bool invert : {false, true}) {
      const Lumo<float> zero(img->width(), img->height(), img->depth(), img->spectrum(), 0.f);
      const int dims[3] = {img->width(), img->height(), img->depth()};
      std::vector<cplx> v = complex_of(*img, zero);
      dft_along(v, dims, axis, invert);
      // The imaginary part starts empty and the transform has to create it as zeros; the reference
      // is given an explicit zero image instead.
      Lumo<float> r(*img, false), i;
      Lumo<float>::FFT(r, i, (char)('x' + axis), invert);
      EXPECT_TRUE(near_dft(r, i, v, sum_of_moduli(*img, zero) / (invert ? dims[axis] : 1))) << axis;
    }
}

TEST(FFT, ForwardThenInverseRestoresThePair) {
  const Lumo<float> re = varied<float>(30, 17, 3, 2, 9), im = varied<float>(30, 17, 3, 2, 10);
  LumoList<float> list = pair_of(re, im);
  // The forward pass is not scaled and the inverse carries the whole 1/N, so the two in this order
  // give the input back.
  list.FFT(false).FFT(true);
  for (std::uint64_t k = 0; k < re.size(); ++k) {
    EXPECT_NEAR(list[0][k], re[k], 1e-3) << k;
    EXPECT_NEAR(list[1][k], im[k], 1e-3) << k;
  }
  for (const char axis : {'x', 'y', 'z'}) {
    Lumo<float> r(re, false), i(im, false);
    Lumo<float>::FFT(r, i, axis, false);
    Lumo<float>::FFT(r, i, axis, true);
    for (std::uint64_t k = 0; k < re.size(); ++k) {
      EXPECT_NEAR(r[k], re[k], 1e-3) << axis << k;
      EXPECT_NEAR(i[k], im[k], 1e-3) << axis << k;
    }
  }
}

TEST(FFT, ConstantImageGivesItsSumAtTheOrigin) {
  for (const unsigned int D : {1U, 4U}) {
    LumoList<float> list;
    // Only a real part is inserted; the transform adds the imaginary one, as the size check shows.
    list.insert(Lumo<float>(6, 5, D, 2, 2.5f));
    list.FFT(false);
    ASSERT_EQ(list.size(), 2U);
    for (int c = 0; c < 2; ++c)
      for (std::uint64_t k = 0; k < list[0].size() / 2; ++k) {
        // o is offset k within channel c. Each channel has its own origin, so the sum appears once
        // per channel.
        const std::uint64_t o = k + c * list[0].size() / 2;
        // At the origin all factors are 1: 2.5 * 30 = 75 with one slice and 300 with four.
        // Elsewhere the factors of a constant image cancel.
        EXPECT_NEAR(list[0][o], k ? 0.f : 2.5f * 30 * D, 1e-4) << o;
        EXPECT_NEAR(list[1][o], 0.f, 1e-4) << o;
      }
    list.FFT(true);
    for (std::uint64_t k = 0; k < list[0].size(); ++k) {
      EXPECT_NEAR(list[0][k], 2.5f, 1e-6) << k;
      EXPECT_NEAR(list[1][k], 0.f, 1e-6) << k;
    }
  }
}

TEST(FFT, LinesOfLengthOneAreLeftAsTheyAre) {
  const Lumo<float> re = varied<float>(7, 4, 1, 2, 11);
  Lumo<float> r(re, false), i;
  // The depth is 1, so both the sum and the 1/N leave each value alone. The empty imaginary part
  // still has to come back as zeros in the shape of the real one.
  Lumo<float>::FFT(r, i, 'z', true);
  EXPECT_TRUE(same_bits(r, re));
  EXPECT_TRUE(same_bits(i, Lumo<float>(7, 4, 1, 2, 0.f)));
  // A 1x1x1 image is its own transform, forward and inverse.
  LumoList<float> one;
  // Three channels on a single pixel: they would change if the transform ran across channels.
  one.insert(Lumo<float>(1, 1, 1, 3, 4.f));
  one.FFT(true);
  EXPECT_TRUE(same_bits(one[0], Lumo<float>(1, 1, 1, 3, 4.f)));
  EXPECT_TRUE(same_bits(one[1], Lumo<float>(1, 1, 1, 3, 0.f)));
}

TEST(FFT, NonFiniteValuesSpreadOnlyOverTheirLines) {
  Lumo<float> re = varied<float>(9, 6, 1, 1, 12), im(9, 6, 1, 1, 0.f);
  // One NaN in row 2 and one infinity in row 4. A transform along x mixes values within a row
  // only, so exactly these two rows may lose their finite values.
  re(4, 2) = std::numeric_limits<float>::quiet_NaN();
  re(1, 4) = std::numeric_limits<float>::infinity();
  Lumo<float> r(re, false), i(im, false);
  Lumo<float>::FFT(r, i, 'x', false);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool finite = std::isfinite(r(x, y)) && std::isfinite(i(x, y));
      EXPECT_EQ(finite, y != 2 && y != 4) << x << "," << y;
    }
  LumoList<float> list = pair_of(re, im);
  list.FFT(false);
  // The whole-image transform sums every input into every output, so no position stays finite in
  // both parts.
  for (std::uint64_t k = 0; k < re.size(); ++k) EXPECT_FALSE(std::isfinite(list[0][k]) && std::isfinite(list[1][k]));
}

TEST(FFT, ListPreparation) {
  LumoList<float> empty;
  // Both forms must accept a list without images and leave it empty.
  empty.FFT(false);
  empty.FFT('x', false);
  EXPECT_EQ(empty.size(), 0U);

  // A lone real part gets a zero imaginary part; the spectrum is at positions 0 and 1.
  const Lumo<float> re = varied<float>(6, 4, 1, 1, 13);
  // Runs the list form for all axes and then the one along a single axis, since both prepare the
  // list.
  for (const bool by_axis : {false, true}) {
    LumoList<float> list;
    list.insert(re);
    if (by_axis) list.FFT('y', false);
    else list.FFT(false);
    ASSERT_EQ(list.size(), 2U);
    const Lumo<float> zero(6, 4, 1, 1, 0.f);
    EXPECT_TRUE(near_dft(list[0], list[1], direct_dft(re, zero, by_axis ? "y" : "xyz", false), sum_of_moduli(re, zero)));
  }

  // A third image: one warning, and it is left as it is.
  exception_mode_guard mode(1);
  for (const bool by_axis : {false, true}) {
    LumoList<float> list = pair_of(re, re);
    const Lumo<float> third = varied<float>(3, 3, 1, 1, 14);
    list.insert(third);
    // Built after the last insertion, because the text holds the list's size, capacity and buffer
    // address, and an insertion can change all three.
    const std::string warning = format("[instance(%u,%u,%p)] LumoList<float>::FFT(): Instance has more than 2 images",
                                       list.size(), list.capacity(), (void *)list.images());
    ConsoleCapture console;
    if (by_axis) list.FFT('x', false);
    else list.FFT(false);
    const std::string text = console.text();
    const std::size_t at = text.find(warning);
    EXPECT_NE(at, std::string::npos) << text;
    // A second search from just behind the first match proves that the warning is printed once.
    EXPECT_EQ(text.find(warning, at + 1), std::string::npos);
    EXPECT_TRUE(same_bits(list[2], third));
    // The warning does not stop the work: the first image has been transformed while the third
    // kept its bits.
    EXPECT_FALSE(same_bits(list[0], re));
  }
}

TEST(FFT, Messages) {
  const Lumo<float> re = varied<float>(4, 3, 1, 1, 15), other = varied<float>(3, 4, 1, 1, 16);
  {
    LumoList<float> list;
    list.insert(1);
    list.insert(re);
    // The two forms word the same failure differently, each under its own class name, so both
    // texts are checked.
    EXPECT_EQ(message_of<LumoInstanceException>([&] { list.FFT(false); }),
              "LumoList<float>::FFT(): Empty specified real part.");
    EXPECT_EQ(message_of<LumoInstanceException>([&] { list.FFT('x', true); }),
              "Lumo<float>::FFT(): Specified real part is empty.");
  }
  {
    LumoList<float> list = pair_of(re, other);
    // The message holds the addresses of the images inside the list, so they are read from the
    // list and not from re and other.
    const std::string sizes = format("(4,3,1,1,%p) and imaginary part (3,4,1,1,%p)", (void *)list[0].data(),
                                     (void *)list[1].data());
    EXPECT_EQ(message_of<LumoInstanceException>([&] { list.FFT(false); }),
              "LumoList<float>::FFT(): Specified real part " + sizes + " have different dimensions.");
    EXPECT_EQ(message_of<LumoInstanceException>([&] { list.FFT('y', false); }),
              "Lumo<float>::FFT(): Specified real part " + sizes + " have different dimensions.");
    // Nothing changed.
    EXPECT_TRUE(same_bits(list[0], re) && same_bits(list[1], other));
  }
  // The letter is quoted in the case it was given, so 'W' stays a capital here.
  for (const char axis : {'c', 'W', 'a'}) {
    // Both parts have the same size, so the size check passes and the axis check is what fails.
    Lumo<float> r(re, false), i(re, false);
    EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<float>::FFT(r, i, axis, false); }),
              format("LumoList<float>::FFT(): Invalid specified axis '%c' for real and imaginary parts (4,3,1,1) "
                     "(should be { x | y | z }).",
                     axis));
    EXPECT_TRUE(same_bits(r, re) && same_bits(i, re));
  }
  // The missing imaginary part is made before the axis is checked.
  LumoList<float> lone;
  lone.insert(re);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { lone.FFT('c', false); }),
            "LumoList<float>::FFT(): Invalid specified axis 'c' for real and imaginary parts (4,3,1,1) (should be { "
            "x | y | z }).");
  // The failed call is not undone completely: the zero imaginary part stays in the list, while the
  // real part keeps its values.
  ASSERT_EQ(lone.size(), 2U);
  EXPECT_TRUE(same_bits(lone[0], re));
  EXPECT_TRUE(same_bits(lone[1], Lumo<float>(4, 3, 1, 1, 0.f)));
  // The transforms' lock was given back on every failure: another transform runs.
  lone.FFT('x', false);
  lone.FFT(true);
}

TEST(FFT, TransformsFromSeveralThreadsAtOnce) {
  // Each thread plans and transforms a pair of its own size; the transforms' lock keeps FFTW's planner to one at a time.
  std::vector<Lumo<float>> inputs, expected_re, expected_im;
  for (unsigned int t = 0; t < 6; ++t) {
    // Width and height differ for each t, and the depth alternates between 1 and 2, so no two
    // threads share a size.
    inputs.push_back(varied<float>(40 + t, 31 + 2 * t, 1 + t % 2, 1, 20 + t));
    LumoList<float> list;
    list.insert(inputs[t]);
    // t = 0 and 3 run the inverse, the others the forward transform. The expected results are made
    // here one after another, before any thread starts.
    list.FFT(t % 3 == 0);
    expected_re.push_back(list[0]);
    expected_im.push_back(list[1]);
  }
  // Sized before the threads start, so the vector never moves and each thread writes only its own
  // element.
  std::vector<LumoList<float>> got(inputs.size());
  std::vector<std::thread> threads;
  // t is captured by value, because the loop goes on changing it while the threads run.
  for (unsigned int t = 0; t < inputs.size(); ++t)
    threads.emplace_back([&, t] {
      // Several rounds make it more likely that the planning and transforms of different threads
      // overlap.
      for (int repeat = 0; repeat < 5; ++repeat) {
        // The list still holds the spectrum of the previous round and must be emptied, so that the
        // new input lands at position 0.
        got[t].assign();
        got[t].insert(inputs[t]);
        got[t].FFT(t % 3 == 0);
      }
    });
  // All threads are joined before got is read; the main thread would otherwise read lists that are
  // still being written.
  for (std::thread &t : threads) t.join();
  for (unsigned int t = 0; t < inputs.size(); ++t) {
    EXPECT_TRUE(same_bits(got[t][0], expected_re[t])) << t;
    EXPECT_TRUE(same_bits(got[t][1], expected_im[t])) << t;
  }
}

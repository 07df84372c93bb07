// Every filter gives the same bits at 1, 3 and 8 threads and in parallel modes 0, 1 and 2.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Inputs large enough for the parallel paths of every filter.
const Lumo<float> &picture() {
  // Built on the first call and then handed out by reference, so the reference run and the later
  // runs of a row read the same pixels. That first call always falls in a reference run, because
  // the test makes one before it changes any settings. Rows that filter in place must work on a
  // copy, or later rows would start from altered input.
  static const Lumo<float> img = varied<float>(301, 220, 1, 3, 11);
  return img;
}
const Lumo<float> &volume() {
  // Thirteen slices and two channels give the filters along z and c more than one sample to work
  // on. The smaller planes keep the total at 61 · 47 · 13 · 2 = 74542 values.
  static const Lumo<float> img = varied<float>(61, 47, 13, 2, 12);
  return img;
}
const Lumo<unsigned char> &bytes() {
  // Used by the 8-bit noise rows, which run the filter on unsigned char and convert only its
  // result to float.
  static const Lumo<unsigned char> img = varied<unsigned char>(301, 220, 1, 3, 13);
  return img;
}

Lumo<float> kernel(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  // Rows build their kernel again on each run, so it may depend on nothing but the arguments. The
  // seed follows the width alone: the 3x3 and 3x3x3 kernels both use 16, the 15x15 one uses 28.
  return varied<float>(w, h, d, s, 13 + w);
}

// Tensor fields of small varied values, so lines stay a few steps long.
Lumo<float> small_field(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> G = varied<float>(w, h, d, s, seed);
  // The division is done in place on the image just made, which no other caller holds yet.
  for (float &v : G) v /= 1000;
  return G;
}
const Lumo<float> &planar_field() {
  // Three channels are the distinct entries of a symmetric 2x2 tensor, and the width and height
  // are those of picture(), which this field steers.
  static const Lumo<float> G = small_field(301, 220, 1, 3, 21);
  return G;
}
const Lumo<float> &volume_field() {
  // Six channels are the distinct entries of a symmetric 3x3 tensor, at the size of volume().
  static const Lumo<float> G = small_field(61, 47, 13, 6, 22);
  return G;
}
const Lumo<float> &volume_planar_field() {
  // The size of volume() with only the three channels of a planar tensor, for the row that smooths
  // a volume by a 2D field.
  static const Lumo<float> G = small_field(61, 47, 13, 3, 23);
  return G;
}

// Values with NaN, infinities and signed zeros among them, wide enough for several chunks of columns.
Lumo<float> with_specials(Lumo<float> img) {
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -0.0f};
  // Since 11 is below 997, k / 997 counts the steps taken: k = 11, 1008, 2005, 3002 give 0, 1, 2,
  // 3, and so NaN, +inf, -inf and -0 in turn, before 3999 starts again with NaN. In an image 1100
  // wide the step is not a multiple of the width, so the column moves from one special value to
  // the next: 11, 1008, 905, 802.
  for (std::uint64_t k = 11; k < img.size(); k += 997) img[k] = specials[(k / 997) % 4];
  return img;
}
const Lumo<float> &wide() {
  // 1100 · 90 · 2 = 198000 values, of which 199 are replaced by special ones.
  static const Lumo<float> img = with_specials(varied<float>(1100, 90, 1, 2, 13));
  return img;
}
const Lumo<float> &small_volume() {
  // Holds 48000 values, 49 of them special, for the median windows that also reach across slices.
  static const Lumo<float> img = with_specials(varied<float>(40, 30, 20, 2, 14));
  return img;
}

// Gives single-image filters the same result type as those returning a list. Many rows pass the
// reference returned by an in-place method on a temporary. That is valid because the temporary
// lives until the end of the full expression, after the vector has been filled.
std::vector<Lumo<float>> one(const Lumo<float> &img) { return {img}; }

std::vector<Lumo<float>> smoothed(const Lumo<float> &input, const Lumo<float> &field, const float amplitude,
                                  const float dl, const float da, const unsigned int interpolation, const bool fast) {
  // The smoothing writes into its instance, so it gets a buffer of its own and the input shared by
  // other rows stays unchanged.
  Lumo<float> img(input, false);
  // The rows choose the path through da: 0 for the Laplacians, 30 to 60 for the lines. For the
  // lines, interpolation 0, 1 and 2 stand for nearest, linear and Runge-Kutta.
  img.blur_anisotropic(field, amplitude, dl, da, 2, interpolation, fast);
  return {img};
}
std::vector<Lumo<float>> all(const LumoList<float> &list) { return std::vector<Lumo<float>>(list.begin(), list.end()); }

// Noise from a fixed generator state; the draw that follows tells the state it left.
template<typename T>
std::vector<Lumo<float>> noisy(const Lumo<T> &input, const double sigma, const unsigned int type) {
  // The copy keeps the type T, so the 8-bit rows exercise the filter's own 8-bit arithmetic.
  Lumo<T> img(input, false);
  // The state must be set on each call. Otherwise a second run would go on from where the first
  // one stopped and differ for that reason alone.
  lumo::_rand(2024, true);
  img.noise(sigma, type);
  // A braced list is evaluated from left to right, and the noise is already applied, so the draw
  // shows the state the filter left. Stored as a 1x1 image, it goes through the same comparison as
  // the pixels: a run that gives equal pixels but leaves another state fails at image 1. Every
  // 8-bit value is exact in float, so the conversion hides no difference.
  return {Lumo<float>(img), Lumo<float>(1, 1, 1, 1, (float)lumo::_rand())};
}

std::vector<Lumo<float>> fft(const Lumo<float> &re, const char axis, const bool invert) {
  LumoList<float> list;
  list.insert(re);
  // The second image has the size of the first but its own seed, so the transform works on two
  // unrelated parts, and both are compared afterwards.
  list.insert(varied<float>(re.width(), re.height(), re.depth(), re.spectrum(), 99));
  // An axis of 0 is the null character and selects the transform over the whole image; 'x', 'y' or
  // 'z' restricts it to that axis.
  if (axis) list.FFT(axis, invert);
  else list.FFT(invert);
  return all(list);
}

// A row's function is called once for the reference and again for the settings tried, so it must
// give the same result each time: it builds or copies what it changes and sets any random state
// itself. The name only labels failures.
struct filter_row {
  const char *name;
  std::function<std::vector<Lumo<float>>()> run;
};

// One row per filter and per path worth telling apart.
const filter_row rows[] = {
    {"structure tensors, centred", [] { return one(picture().get_structure_tensors(false)); }},
    {"structure tensors, forward-backward", [] { return one(picture().get_structure_tensors(true)); }},
    {"structure tensors 3D, centred", [] { return one(volume().get_structure_tensors(false)); }},
    {"structure tensors 3D, forward-backward", [] { return one(volume().get_structure_tensors(true)); }},
    {"gradient, backward", [] { return all(picture().get_gradient(nullptr, -1)); }},
    {"gradient, centred", [] { return all(picture().get_gradient(nullptr, 0)); }},
    {"gradient, forward", [] { return all(picture().get_gradient(nullptr, 1)); }},
    {"gradient, Sobel", [] { return all(picture().get_gradient("yx", 2)); }},
    {"gradient, rotation-invariant", [] { return all(picture().get_gradient("xy", 3)); }},
    {"gradient 3D, backward", [] { return all(volume().get_gradient(nullptr, -1)); }},
    {"gradient 3D, forward", [] { return all(volume().get_gradient("zzx", 1)); }},
    {"gradient, Deriche", [] { return all(picture().get_gradient(nullptr, 4)); }},
    {"gradient 3D, Van Vliet", [] { return all(volume().get_gradient("zx", 5)); }},
    {"hessian", [] { return all(picture().get_hessian(nullptr)); }},
    {"hessian 3D", [] { return all(volume().get_hessian(nullptr)); }},
    {"hessian 3D pairs", [] { return all(volume().get_hessian("zyxzzz")); }},
    {"correlate 3x3, Dirichlet", [] { return one(picture()._correlate(kernel(3, 3, 1, 1), false, false, false)); }},
    {"correlate 5x5, Neumann", [] { return one(picture()._correlate(kernel(5, 5, 1, 1), true, false, false)); }},
    {"correlate 15x15, normalized", [] { return one(picture()._correlate(kernel(15, 15, 1, 1), true, true, false)); }},
    {"correlate 1x1, normalized", [] { return one(picture()._correlate(kernel(1, 1, 1, 2), true, true, false)); }},
    {"correlate 7x3, channels", [] { return one(picture()._correlate(kernel(7, 3, 1, 2), false, false, false)); }},
    {"correlate 3x3, many small channels",
     [] { return one(varied<float>(40, 30, 1, 40, 14)._correlate(kernel(3, 3, 1, 1), false, true, false)); }},
    {"convolve 6x6", [] { return one(picture().get_convolve(kernel(6, 6, 1, 1), false, true)); }},
    {"correlate 3D 3x3x3", [] { return one(volume()._correlate(kernel(3, 3, 3, 1), false, false, false)); }},
    {"convolve 3D 4x2x2", [] { return one(volume().get_convolve(kernel(4, 2, 2, 3), true, false)); }},
    {"deriche x", [] { return one(picture().get_deriche(2.5f, 0, 'x', true)); }},
    {"deriche y, first order", [] { return one(picture().get_deriche(4, 1, 'y', false)); }},
    {"deriche z, second order", [] { return one(volume().get_deriche(1.5f, 2, 'z', true)); }},
    {"deriche c", [] { return one(picture().get_deriche(1, 0, 'c', true)); }},
    {"vanvliet x", [] { return one(picture().get_vanvliet(2.5f, 0, 'x', true)); }},
    {"vanvliet y, first order", [] { return one(picture().get_vanvliet(3, 1, 'y', true)); }},
    {"vanvliet x, second order", [] { return one(picture().get_vanvliet(3, 2, 'x', false)); }},
    {"vanvliet z, third order", [] { return one(volume().get_vanvliet(2, 3, 'z', true)); }},
    {"vanvliet c", [] { return one(volume().get_vanvliet(1, 0, 'c', false)); }},
    {"blur, Deriche", [] { return one(picture().get_blur(3, true, false)); }},
    {"blur, Van Vliet", [] { return one(volume().get_blur(2, true, true)); }},
    {"blur per axis", [] { return one(Lumo<float>(volume()).frov_blur(1, 2, 3, 1, false, false)); }},
    {"boxfilter x", [] { return one(Lumo<float>(picture()).boxfilter(7.5f, 0, 'x', true, 2)); }},
    {"boxfilter y, first order", [] { return one(Lumo<float>(picture()).boxfilter(4, 1, 'y', false, 1)); }},
    {"boxfilter z, second order", [] { return one(Lumo<float>(volume()).boxfilter(3, 2, 'z', true, 3)); }},
    {"boxfilter c", [] { return one(Lumo<float>(volume()).boxfilter(2.5f, 0, 'c', false, 1)); }},
    {"box blur, all axes", [] { return one(Lumo<float>(volume()).frov_blur_box(5, 1, true, 2)); }},
    {"tensor-field smoothing, Laplacians", [] { return smoothed(picture(), planar_field(), 3, 0.5f, 0, 0, false); }},
    {"tensor-field smoothing 3D, Laplacians", [] { return smoothed(volume(), volume_field(), 2, 0.5f, 0, 0, false); }},
    {"tensor-field smoothing, nearest lines", [] { return smoothed(picture(), planar_field(), 3, 0.8f, 30, 0, true); }},
    {"tensor-field smoothing, linear lines", [] { return smoothed(picture(), planar_field(), 2, 0.8f, 45, 1, false); }},
    {"tensor-field smoothing, Runge-Kutta lines", [] { return smoothed(picture(), planar_field(), 2, 0.8f, 60, 2, false); }},
    {"tensor-field smoothing 3D, lines", [] { return smoothed(volume(), volume_field(), 1.5f, 0.8f, 60, 1, false); }},
    {"tensor-field smoothing, 2D field on a volume", [] { return smoothed(volume(), volume_planar_field(), 2, 0.8f, 45, 1, true); }},
    {"sharpen, inverse diffusion", [] { return one(Lumo<float>(picture()).sharpen(20)); }},
    {"sharpen 3D, inverse diffusion", [] { return one(Lumo<float>(volume()).sharpen(20)); }},
    {"sharpen, shock filter", [] { return one(Lumo<float>(picture()).sharpen(20, true, 1, 0.8f, 1.2f)); }},
    {"sharpen 3D, shock filter", [] { return one(Lumo<float>(volume()).sharpen(20, true, 1, 0.8f, 1.2f)); }},
    {"derived smoothing, lines", [] { return one(picture().get_blur_anisotropic(3, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 45, 2, 1, false)); }},
    {"derived smoothing, Laplacians", [] { return one(picture().get_blur_anisotropic(3, 0.7f, 0.3f, 0.6f, 1.1f, 0.5f, 0)); }},
    {"derived smoothing 3D, lines", [] { return one(volume().get_blur_anisotropic(2, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 60, 2, 0, true)); }},
    {"noise, Gaussian", [] { return noisy(picture(), 20, 0); }},
    {"noise, uniform", [] { return noisy(picture(), 20, 1); }},
    {"noise, salt and pepper", [] { return noisy(picture(), 30, 2); }},
    {"noise, Poisson", [] { return noisy(picture(), 0, 3); }},
    {"noise, Rician", [] { return noisy(picture(), -5, 4); }},
    {"noise 8-bit, Gaussian", [] { return noisy(bytes(), 20, 0); }},
    {"noise 8-bit, uniform", [] { return noisy(bytes(), 20, 1); }},
    {"noise 8-bit, salt and pepper", [] { return noisy(bytes(), 30, 2); }},
    {"noise 8-bit, Poisson", [] { return noisy(bytes(), 0, 3); }},
    {"noise 8-bit, Rician", [] { return noisy(bytes(), 20, 4); }},
    {"fft, whole image", [] { return fft(picture(), 0, false); }},
    {"fft, whole volume, inverse", [] { return fft(volume(), 0, true); }},
    {"fft, along x", [] { return fft(volume(), 'x', false); }},
    {"fft, along y, inverse", [] { return fft(volume(), 'y', true); }},
    {"fft, along z", [] { return fft(volume(), 'z', false); }},
    {"median 3", [] { return one(wide().get_blur_median(3, 0)); }},
    {"median 4", [] { return one(wide().get_blur_median(4, 0)); }},
    {"median 7", [] { return one(wide().get_blur_median(7, 0)); }},
    {"median 9", [] { return one(wide().get_blur_median(9, 0)); }},
    {"median 5, thresholded", [] { return one(wide().get_blur_median(5, 100)); }},
    {"median 9, thresholded", [] { return one(wide().get_blur_median(9, 100)); }},
    {"median 3D 3, thresholded", [] { return one(small_volume().get_blur_median(3, 50)); }},
    {"median 3D 4", [] { return one(small_volume().get_blur_median(4, 0)); }},
    {"bilateral", [] { return one(picture().get_blur_bilateral(picture(), 3, 20)); }},
    {"bilateral, guide with NaN and infinities", [] { return one(wide().get_blur_bilateral(wide(), 4, 50)); }},
    {"bilateral 3D", [] { return one(volume().get_blur_bilateral(volume(), 2, 100)); }},
    {"guided", [] { return one(picture().get_blur_guided(picture(), 5, 100)); }},
    {"guided, one-channel guide",
     [] { return one(picture().get_blur_guided(picture().get_shared_channels(0, 0), 3, -10)); }},
    {"guided 3D", [] { return one(volume().get_blur_guided(volume(), 2, 50)); }},
};

// Runs each row once as its own reference, then again under the settings supplied by the helper,
// and compares the results bit by bit. It checks agreement between runs, not whether the filter's
// values are right.
TEST(FiltersThreads, SameBitsForEveryThreadCountAndMode) {
  for (const filter_row &row : rows) {
    SCOPED_TRACE(row.name);
    // Set again for every row, so the reference does not depend on the mode in which the previous
    // row ended.
    lumo::_openmp_mode(0, true);
    const std::vector<Lumo<float>> expected = row.run();
    parallel_settings settings;
    settings.each([&] {
      const std::vector<Lumo<float>> got = row.run();
      // Must hold before the loop, which indexes expected by positions of got. A failed ASSERT
      // returns from this lambda only, not from the test body.
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        // Equal dimensions are needed first, because the memcmp below takes its length from got
        // and would read past a smaller expected image.
        ASSERT_TRUE(got[k].is_sameXYZC(expected[k])) << "image " << k;
        // Bytes are compared because == would reject a NaN that matches and accept -0 in place of
        // +0. EXPECT lets the remaining images of the row be checked after a mismatch.
        EXPECT_EQ(std::memcmp(got[k].data(), expected[k].data(), got[k].size() * sizeof(float)), 0) << "image " << k;
      }
    });
  }
}

}  // namespace

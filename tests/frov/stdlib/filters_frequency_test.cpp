// The frequency filters of the catalogue against a plain discrete Fourier transform of each colour
// channel, weighed and transformed back; the alpha channel passes through. A low-pass keeps the
// mean, a high-pass of a flat layer is mid-grey.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>
#include <complex>

using namespace frov_test;

namespace {

// The weight of frequency (u, v) of a width x height layer, with the cutoff in percent of half a
// cycle per pixel.
double pass_weight(unsigned int u, unsigned int v, unsigned int width, unsigned int height, double cutoff, bool is_ideal,
                   bool is_high) {
  // Indices past the middle stand for negative frequencies, so the distance to the nearer end is
  // taken: for a width of 8, u = 7 counts as 1/8, like u = 1. A cutoff of 100 gives f = 0.5. r is
  // a squared radius, hence the comparison with f * f.
  const double fu = std::min(u, width - u) / (double)width, fv = std::min(v, height - v) / (double)height,
               r = fu * fu + fv * fv, f = cutoff / 200;
  // The Gaussian weight is exp(-0.5), about 0.61, at the cutoff itself. A cutoff of 0 would divide
  // 0 by 0 at the zero frequency, so that case is spelled out: only the zero frequency, which
  // carries the mean, is kept.
  const double low = is_ideal ? (r <= f * f ? 1 : 0) : f > 0 ? std::exp(-r / (2 * f * f)) : (r == 0 ? 1 : 0);
  return is_high ? 1 - low : low;
}

// Sums over every pixel for every frequency, then the reverse, so the cost grows with the square
// of the pixel count. An 8x6 layer takes 2304 terms per channel each way; keep the test layers
// small.
Lumo<float> fourier_pass(const Lumo<float> &layer, double cutoff, bool is_ideal, bool is_high, double scale = 1) {
  const double pi = 3.14159265358979323846;
  const Lumo<float> colours = colours_of(layer);
  const unsigned int W = colours._width, H = colours._height;
  Lumo<float> res(colours);
  // Shared by the channels in turn; each one overwrites all of it before reading it back.
  std::vector<std::complex<double>> spectrum((std::size_t)W * H);
  for (unsigned int c = 0; c < colours._spectrum; ++c) {
    for (unsigned int v = 0; v < H; ++v)
      for (unsigned int u = 0; u < W; ++u) {
        std::complex<double> sum = 0;
        for (unsigned int y = 0; y < H; ++y)
          for (unsigned int x = 0; x < W; ++x)
            sum += (double)colours(x, y, 0, c) * std::polar(1.0, -2 * pi * ((double)u * x / W + (double)v * y / H));
        spectrum[(std::size_t)v * W + u] = sum * pass_weight(u, v, W, H, cutoff, is_ideal, is_high);
      }
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x) {
        std::complex<double> sum = 0;
        for (unsigned int v = 0; v < H; ++v)
          for (unsigned int u = 0; u < W; ++u)
            sum += spectrum[(std::size_t)v * W + u] * std::polar(1.0, 2 * pi * ((double)u * x / W + (double)v * y / H));
        // The forward sum is not normalised, so the whole division by the pixel count happens
        // here. The weights are the same for a frequency and its negative, so the imaginary part
        // is only rounding error and can be dropped.
        const double value = sum.real() / (W * H);
        // A high-pass result swings around zero, so it is scaled and centred on 127.5 before
        // clamping: -100 at scale 2 gives -72.5, shown as 0. The scale has no effect on a
        // low-pass.
        res(x, y, 0, c) = (float)std::min(255.0, std::max(0.0, is_high ? 127.5 + scale * value : value));
      }
  }
  return with_alpha_of(layer, res);
}

}  // namespace

TEST(FrequencyFilters, LowAndHighPassWeighTheFourierTransform) {
  const Lumo<float> rgba = test_layer(8, 6, 4), grey = test_layer(9, 5, 1), grey_alpha = test_layer(7, 4, 2);
  const filter_case cases[] = {
      {"fv_fourier_lowpass", {image_from(rgba)}, {image_from(fourier_pass(rgba, 10, false, false))}},
      {"fv_fourier_lowpass 40,1", {image_from(grey)}, {image_from(fourier_pass(grey, 40, true, false))}},
      {"fv_fourier_lowpass 25", {image_from(grey_alpha)}, {image_from(fourier_pass(grey_alpha, 25, false, false))}},
      {"fv_fourier_highpass", {image_from(rgba)}, {image_from(fourier_pass(rgba, 5, false, true))}},
      {"fv_fourier_highpass 40,1,2", {image_from(grey)}, {image_from(fourier_pass(grey, 40, true, true, 2))}},
      {"fv_fourier_highpass 30,0,0.5", {image_from(grey_alpha)}, {image_from(fourier_pass(grey_alpha, 30, false, true, 0.5))}},
  };
  // Long sums of rounded terms agree closely rather than exactly, hence the explicit tolerance.
  for (const filter_case &c : cases) expect_filter(c, 5e-3f);
}

TEST(FrequencyFilters, LowPassKeepsTheMeanAndHighPassOfAFlatLayerIsMidGrey) {
  const Lumo<float> layer = test_layer(10, 7, 1);
  const double mean = mean_of(layer);
  for (const char *line : {"v - fv_fourier_lowpass", "v - fv_fourier_lowpass 60,1", "v - fv_fourier_lowpass 0"}) {
    const line_result res = run_line(line, {image_from(layer)});
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    // The zero frequency has weight 1 in a low-pass, so the mean survives even a cutoff of 0.
    EXPECT_NEAR(mean_of(res.images[0]), mean, 1e-3) << line;
    // The other frequencies make up the variance; none is amplified and some are weakened or
    // removed.
    EXPECT_LT(variance_of(res.images[0]), variance_of(layer)) << line;
  }
  // A flat layer has nothing but its zero frequency, which a high-pass removes. The result is
  // 127.5 whatever the colour or the scale, which is why a scale of 3 changes nothing.
  const filter_case cases[] = {
      // A cutoff of 0 keeps the mean alone.
      {"fv_fourier_lowpass 0", {image_from(layer)}, {flat_layer(10, 7, {(float)mean})}},
      {"fv_fourier_highpass", {flat_layer(6, 4, {200, 10, 90, 77})}, {flat_layer(6, 4, {127.5f, 127.5f, 127.5f, 77})}},
      {"fv_fourier_highpass 20,1,3", {flat_layer(5, 3, {40})}, {flat_layer(5, 3, {127.5f})}},
  };
  for (const filter_case &c : cases) expect_filter(c, 5e-3f);
}

TEST(FrequencyFilters, ArgumentsOutOfRangeAreRefused) {
  // The last line shows that a scale of 0 is refused, although a cutoff of 0 is valid.
  for (const char *line :
       {"fv_fourier_lowpass -10", "fv_fourier_lowpass 10,2", "fv_fourier_highpass -5", "fv_fourier_highpass 5,0,0"})
    expect_refused(line);
}

// The sharpening filters of the catalogue: the unsharp mask against a plain per-value formula, the
// diffusion and shock filters against the library's sharpening, the alpha channel passing through;
// and what makes each one sharpen.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>

using namespace frov_test;

namespace {

// i + amount * (i - blur) where |i - blur| > threshold, cut to 0...255, on the colour channels.
Lumo<float> unsharp_reference(const Lumo<float> &layer, float radius, float amount, float threshold) {
  // The blur is taken from the colour channels alone, so the alpha values never enter the
  // difference.
  const Lumo<float> colours = colours_of(layer), blurred = colours.get_blur(radius, true, true);
  Lumo<float> res(colours);
  for (std::uint64_t k = 0; k < res.size(); ++k) {
    const double d = (double)colours[k] - blurred[k];
    // The comparison is strict: a difference equal to the threshold adds nothing. With amount 2
    // and threshold 10, a value of 200 whose blur is 180 gives d = 20 and becomes 240; with amount
    // 6 it would reach 320 and is cut to 255.
    res[k] = (float)std::min(255.0, std::max(0.0, colours[k] + (std::fabs(d) > threshold ? amount * d : 0)));
  }
  return with_alpha_of(layer, res);
}

// Sharpens the colour channels in place in a local image, then joins the alpha of the untouched
// layer to the result.
Lumo<float> sharpened(const Lumo<float> &layer, float amplitude, bool use_shock, float edge, float alpha, float sigma) {
  Lumo<float> colours = colours_of(layer);
  colours.sharpen(amplitude, use_shock, edge, alpha, sigma);
  return with_alpha_of(layer, colours);
}

}  // namespace

TEST(SharpenFilters, UnsharpMaskAddsTheDifferenceFromTheBlur) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(8, 6, 1), grey_alpha = test_layer(7, 7, 2);
  // The line without arguments pins the defaults: radius 2, amount 1, threshold 0. An amount of 0
  // adds nothing, and no difference between values in 0...255 exceeds a threshold of 255, so both
  // of those cases expect their input back.
  const filter_case cases[] = {
      {"fv_unsharp_mask", {image_from(rgba)}, {image_from(unsharp_reference(rgba, 2, 1, 0))}},
      // Large amounts reach past 0 and 255 and are cut there.
      {"fv_unsharp_mask 1,6", {image_from(grey)}, {image_from(unsharp_reference(grey, 1, 6, 0))}},
      {"fv_unsharp_mask 1.5,2,10", {image_from(grey_alpha)}, {image_from(unsharp_reference(grey_alpha, 1.5f, 2, 10))}},
      {"fv_unsharp_mask 2,0", {image_from(rgba)}, {image_from(rgba)}},
      {"fv_unsharp_mask 2,3,255", {image_from(rgba)}, {image_from(rgba)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(SharpenFilters, DiffusionAndShockSharpenAreTheLibrarySharpening) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(10, 8, 1);
  // The expected images come from the same library call, so these cases check how arguments and
  // defaults are handed over (50 for diffusion; 60, 0.5, 1 and 1.5 for shock), not the arithmetic
  // of the sharpening.
  const filter_case cases[] = {
      {"fv_sharpen_diffusion", {image_from(rgba)}, {image_from(sharpened(rgba, 50, false, 0, 0, 0))}},
      {"fv_sharpen_diffusion 120", {image_from(grey)}, {image_from(sharpened(grey, 120, false, 0, 0, 0))}},
      {"fv_sharpen_shock", {image_from(rgba)}, {image_from(sharpened(rgba, 60, true, 0.5f, 1, 1.5f))}},
      {"fv_sharpen_shock 60,1,0,0", {image_from(grey)}, {image_from(sharpened(grey, 60, true, 1, 0, 0))}},
      // An edge sensitivity of 0 weighs every edge by 0.
      {"fv_sharpen_shock 100,0", {image_from(grey)}, {image_from(grey)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(SharpenFilters, SharpeningRaisesTheContrastWithinTheRangeAndLeavesFlatLayersAlone) {
  const Lumo<float> layer = test_layer(12, 10, 3);
  // max_min returns the maximum and writes the minimum to its argument, so lowest has to be
  // declared first.
  float lowest = 0, highest = layer.max_min(lowest);
  for (const char *line : {"v - fv_unsharp_mask", "v - fv_sharpen_diffusion", "v - fv_sharpen_shock"}) {
    const line_result res = run_line(line, {image_from(layer)});
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    EXPECT_GT(variance_of(res.images[0]), variance_of(layer)) << line;
    // The unsharp mask is left out because it may overshoot the layer's own extremes; it is cut
    // only at 0 and 255. The std::string makes this a comparison of text, not of pointers.
    if (line != std::string("v - fv_unsharp_mask")) {
      float low = 0, high = res.images[0].max_min(low);
      EXPECT_GE(low, lowest) << line;
      EXPECT_LE(high, highest) << line;
    }
    // Skipping four characters drops the "v - " prefix, leaving the bare filter command that a
    // filter_case holds.
    const filter_case flat = {line + 4, {flat_layer(5, 4, {90, 120, 150, 30})}, {flat_layer(5, 4, {90, 120, 150, 30})}};
    expect_filter(flat);
  }
}

TEST(SharpenFilters, ArgumentsOutOfRangeAreRefused) {
  // Each line has one negative value, in its last argument, so the arguments before it are valid
  // and cannot cause the refusal.
  for (const char *line : {"fv_unsharp_mask -1", "fv_unsharp_mask 2,-1", "fv_unsharp_mask 2,1,-5", "fv_sharpen_diffusion -10",
                           "fv_sharpen_shock 10,-0.5", "fv_sharpen_shock 10,0.5,-1", "fv_sharpen_shock 10,0.5,1,-2"})
    expect_refused(line);
}

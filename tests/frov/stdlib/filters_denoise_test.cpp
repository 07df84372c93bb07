// The noise-removal filters of the catalogue against the library's median, bilateral, guided and
// anisotropic filters of the colour channels, the alpha channel passing through; and what makes
// each one remove noise.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {

// A layer of two flat halves (50 and 200) with a small irregular ripple and one bright speckle.
Lumo<float> noisy_step() {
  Lumo<float> img(20, 10, 1, 1);
  // The remainder runs from 0 to 8, so the ripple stays within -4 and 4: the left half lies in 46
  // to 54 and the right half in 196 to 204. The tolerances of the tests below rest on these
  // bounds.
  for (unsigned int y = 0; y < 10; ++y)
    for (unsigned int x = 0; x < 20; ++x)
      img(x, y) = (x < 10 ? 50.0f : 200.0f) + (float)((x * x * 3 + y * y * 5 + x * y * 7) % 9) - 4;
  // Replaces a 48, so a single pixel stands about 200 above its neighbours.
  img(3, 4) = 250;
  return img;
}

}  // namespace

// The commands without arguments also pin the defaults, here a size of 3 and a threshold of 0.
TEST(DenoiseFilters, DespeckleIsTheLibraryMedian) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(10, 8, 1);
  const filter_case cases[] = {
      {"fv_despeckle", {image_from(rgba)}, {image_from(with_alpha_of(rgba, colours_of(rgba).get_blur_median(3, 0)))}},
      {"fv_despeckle 4", {image_from(grey)}, {image_from(grey.get_blur_median(4, 0))}},
      {"fv_despeckle 5,20", {image_from(rgba)}, {image_from(with_alpha_of(rgba, colours_of(rgba).get_blur_median(5, 20)))}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(DenoiseFilters, EdgePreservingSmoothingIsTheLibraryFilter) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(10, 8, 1);
  Lumo<float> colours = colours_of(rgba);
  // The bilateral and guided filters take a guide image as first argument; the colours guide
  // themselves, and alpha has no part in it. The 100 is the default edge threshold of 10 squared.
  const Lumo<float> bilateral = colours.get_blur_bilateral(colours, 5, 25), guided = colours.get_blur_guided(colours, 4, 100),
                    anisotropic = colours.get_blur_anisotropic(30, 0.7f, 0.3f, 0.6f, 1.1f);
  const filter_case cases[] = {
      {"fv_bilateral", {image_from(rgba)}, {image_from(with_alpha_of(rgba, bilateral))}},
      {"fv_bilateral 2,10", {image_from(grey)}, {image_from(grey.get_blur_bilateral(grey, 2, 10))}},
      {"fv_guided", {image_from(rgba)}, {image_from(with_alpha_of(rgba, guided))}},
      // The edge threshold is a deviation: the regularisation is its square.
      {"fv_guided 2,5", {image_from(grey)}, {image_from(grey.get_blur_guided(grey, 2, 25))}},
      {"fv_anisotropic", {image_from(rgba)}, {image_from(with_alpha_of(rgba, anisotropic))}},
      {"fv_anisotropic 50,1,0.6,1,2", {image_from(grey)}, {image_from(grey.get_blur_anisotropic(50, 1, 0.6f, 1, 2))}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(DenoiseFilters, DespeckleRemovesTheSpeckleAndKeepsTheStep) {
  const line_result res = run_line("v - fv_despeckle", {image_from(noisy_step())});
  ASSERT_FALSE(res.is_error) << res.error;
  const Lumo<float> &img = res.images[0];
  // The tolerance equals the ripple's amplitude. Inside the layer, a 3x3 window next to the step
  // holds six values of its own side against three of the other, so the median stays on its side;
  // a lone speckle is outvoted in the same way.
  for (unsigned int y = 0; y < 10; ++y)
    for (unsigned int x = 0; x < 20; ++x) EXPECT_NEAR(img(x, y), x < 10 ? 50 : 200, 4) << x << "," << y;
}

TEST(DenoiseFilters, EdgePreservingSmoothingFlattensTheRippleAndKeepsTheStep) {
  Lumo<float> step = noisy_step();
  // Takes the speckle out by copying its left neighbour, 50. Left in, it would add roughly 400 to
  // the variance of its half and hide the ripple, whose variance is at most 16.
  step(3, 4) = step(2, 4);
  // The variance of each half about its own mean.
  const auto ripple = [](const Lumo<float> &img) {
    // Crop bounds are inclusive, so the halves are columns 0 to 9 and 10 to 19. Measured over the
    // whole layer, the step of 150 would outweigh the ripple.
    return variance_of(img.get_crop(0, 0, 0, 0, 9, 9, 0, 0)) + variance_of(img.get_crop(10, 0, 0, 0, 19, 9, 0, 0));
  };
  for (const char *line : {"v - fv_bilateral 3,20", "v - fv_guided 2,20", "v - fv_anisotropic 80"}) {
    const line_result res = run_line(line, {image_from(step)});
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    const Lumo<float> &img = res.images[0];
    for (unsigned int y = 0; y < 10; ++y)
      for (unsigned int x = 0; x < 20; ++x) EXPECT_NEAR(img(x, y), x < 10 ? 50 : 200, 10) << line << " at " << x << "," << y;
    // The closeness check alone would pass an unchanged layer, since the ripple never exceeds 4;
    // this one demands that the filter really smooths.
    EXPECT_LT(ripple(img), 0.7 * ripple(step)) << line;
  }
}

TEST(DenoiseFilters, ArgumentsOutOfRangeAreRefused) {
  // Each line has one bad argument, and the ones before it hold the defaults, so the refusal can
  // be put down to the last number.
  for (const char *line : {"fv_despeckle -3", "fv_despeckle 3,-1", "fv_bilateral -5", "fv_bilateral 5,-25", "fv_guided -4",
                           "fv_guided 4,-10", "fv_anisotropic -30", "fv_anisotropic 30,0.7,1.5", "fv_anisotropic 30,0.7,0.3,-1"})
    expect_refused(line);
}

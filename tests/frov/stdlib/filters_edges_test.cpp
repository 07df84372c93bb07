// The edge filters of the catalogue against plain formulas over the library's Gaussian and
// recursive derivative filters of the colour channels, the alpha channel passing through; and that
// a flat layer has no edges.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>

using namespace frov_test;

namespace {

// Turns a filter response into a displayable level.
float shown(double v, float scale, bool invert) {
  // Clamping comes before the inversion, so both results stay within 0 to 255: a response of 30 at
  // scale 12 gives 360, cut to 255, which inverts to 0.
  const float s = (float)std::min(255.0, std::max(0.0, scale * v));
  return invert ? 255 - s : s;
}

// Both blurs start from the same colours; the second is not applied on top of the first.
Lumo<float> difference_of_gaussians(const Lumo<float> &layer, float sigma1, float sigma2, float scale, bool invert) {
  const Lumo<float> colours = colours_of(layer), first = colours.get_blur(sigma1, true, true),
                    second = colours.get_blur(sigma2, true, true);
  // Copied only for its dimensions; every value is overwritten below.
  Lumo<float> res(colours);
  // The absolute value makes the order of the two deviations irrelevant, so a first deviation
  // larger than the second, as in 3,0.5, is a valid case.
  for (std::uint64_t k = 0; k < res.size(); ++k) res[k] = shown(std::fabs((double)first[k] - second[k]), scale, invert);
  return with_alpha_of(layer, res);
}

// Takes the first derivative along x and along y, then their Euclidean norm: derivatives of 3 and
// 4 give 5, shown as 25 at scale 5. Each channel has its own norm; they are not combined.
Lumo<float> gradient_edges(const Lumo<float> &layer, float sigma, float scale, bool invert) {
  const Lumo<float> colours = colours_of(layer), gx = colours.get_deriche(sigma, 1, 'x', true),
                    gy = colours.get_deriche(sigma, 1, 'y', true);
  Lumo<float> res(colours);
  for (std::uint64_t k = 0; k < res.size(); ++k)
    res[k] = shown(std::sqrt((double)gx[k] * gx[k] + (double)gy[k] * gy[k]), scale, invert);
  return with_alpha_of(layer, res);
}

}  // namespace

TEST(EdgeFilters, DifferenceOfGaussians) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(10, 8, 1), grey_alpha = test_layer(8, 6, 2);
  const filter_case cases[] = {
      {"fv_difference_of_gaussians", {image_from(rgba)}, {image_from(difference_of_gaussians(rgba, 1, 2, 12, false))}},
      {"fv_difference_of_gaussians 3,0.5,10,1", {image_from(grey)},
       {image_from(difference_of_gaussians(grey, 3, 0.5f, 10, true))}},
      {"fv_difference_of_gaussians 0,1.5,2", {image_from(grey_alpha)},
       {image_from(difference_of_gaussians(grey_alpha, 0, 1.5f, 2, false))}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(EdgeFilters, GradientEdgesFromRecursiveDerivatives) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(10, 8, 1);
  // The finest derivative is the library's gradient by the same scheme.
  const LumoList<float> finest = grey.get_gradient("xy", 4);
  // A deviation of 0 has its own reference, as gradient_edges is only compared for positive
  // deviations.
  Lumo<float> finest_norm(grey);
  for (std::uint64_t k = 0; k < grey.size(); ++k)
    finest_norm[k] = shown(std::sqrt((double)finest[0][k] * finest[0][k] + (double)finest[1][k] * finest[1][k]), 2, false);
  const filter_case cases[] = {
      {"fv_gradient_edges", {image_from(rgba)}, {image_from(gradient_edges(rgba, 1, 5, false))}},
      {"fv_gradient_edges 2.5,3,1", {image_from(grey)}, {image_from(gradient_edges(grey, 2.5f, 3, true))}},
      {"fv_gradient_edges 0,2", {image_from(grey)}, {image_from(finest_norm)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

// Equal neighbours give a response of 0, which shows as 0, or as 255 when inverted. The alphas 33
// and 40 have to survive, so a filter that also treated alpha as a colour would fail.
TEST(EdgeFilters, AFlatLayerHasNoEdges) {
  const filter_case cases[] = {
      {"fv_difference_of_gaussians", {flat_layer(6, 5, {120, 33})}, {flat_layer(6, 5, {0, 33})}},
      {"fv_difference_of_gaussians 1,3,4,1", {image(6, 5, 1, 3, {120})}, {image(6, 5, 1, 3, {255})}},
      {"fv_gradient_edges", {flat_layer(6, 5, {10, 20, 30, 40})}, {flat_layer(6, 5, {0, 0, 0, 40})}},
      {"fv_gradient_edges 0,1,1", {image(6, 5, 1, 1, {99})}, {image(6, 5, 1, 1, {255})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(EdgeFilters, ArgumentsOutOfRangeAreRefused) {
  // Covers a negative value for each deviation, and an inversion flag other than 0 or 1.
  for (const char *line : {"fv_difference_of_gaussians -1", "fv_difference_of_gaussians 1,-2",
                           "fv_difference_of_gaussians 1,2,4,2", "fv_gradient_edges -1", "fv_gradient_edges 1,1,2"})
    expect_refused(line);
}

// The blur filters of the catalogue against the library's recursive Gaussian filters on the colour
// channels, the alpha channel passing through; and what makes each one a blur.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

TEST(BlurFilters, GaussianBlurIsTheLibraryBlurOfTheColours) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(8, 5, 1), grey_alpha = test_layer(6, 6, 2);
  const filter_case cases[] = {
      {"fv_gaussian_blur", {image_from(rgba)}, {image_from(with_alpha_of(rgba, colours_of(rgba).get_blur(2, true, false)))}},
      {"fv_gaussian_blur 1.5,1", {image_from(grey)}, {image_from(grey.get_blur(1.5f, true, true))}},
      {"fv_gaussian_blur 3,0", {image_from(grey_alpha)},
       {image_from(with_alpha_of(grey_alpha, colours_of(grey_alpha).get_blur(3, true, false)))}},
      {"fv_gaussian_blur 0", {image_from(rgba)}, {image_from(rgba)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(BlurFilters, GaussianBlurLowersTheVarianceAndKeepsTheMean) {
  // A fine texture, which a blur of deviation 2 all but flattens.
  Lumo<float> texture(12, 10, 1, 3);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 10; ++y)
      for (unsigned int x = 0; x < 12; ++x) texture(x, y, 0, c) = (float)(40 + 15 * ((x * 7 + y * 3 + c) % 11));
  for (const char *line : {"v - fv_gaussian_blur 2", "v - fv_gaussian_blur 2,1"}) {
    const line_result res = run_line(line, {image_from(texture)});
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    EXPECT_LT(variance_of(res.images[0]), 0.25 * variance_of(texture)) << line;
    // Borders repeat their values, so the mean moves only a little.
    EXPECT_NEAR(mean_of(res.images[0]), mean_of(texture), 2) << line;
  }
}

TEST(BlurFilters, AxisBlurIsTheLibraryFilterAlongOneAxis) {
  const Lumo<float> rgba = test_layer(9, 7, 4), grey = test_layer(8, 6, 1);
  const filter_case cases[] = {
      {"fv_axis_blur", {image_from(rgba)}, {image_from(with_alpha_of(rgba, colours_of(rgba).get_deriche(5, 0, 'x', true)))}},
      {"fv_axis_blur 1,3", {image_from(grey)}, {image_from(grey.get_deriche(3, 0, 'y', true))}},
      {"fv_axis_blur 0,2,1", {image_from(grey)}, {image_from(grey.get_vanvliet(2, 0, 'x', true))}},
      {"fv_axis_blur 1,0", {image_from(rgba)}, {image_from(rgba)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(BlurFilters, AxisBlurLeavesTheOtherDirectionAlone) {
  // Rows of one value each survive the horizontal blur, columns of one value the vertical one.
  Lumo<float> rows(7, 5, 1, 1), columns(7, 5, 1, 1);
  for (unsigned int y = 0; y < 5; ++y)
    for (unsigned int x = 0; x < 7; ++x) rows(x, y) = (float)(30 + 40 * (y % 3)), columns(x, y) = (float)(20 + 35 * (x % 4));
  const filter_case cases[] = {
      {"fv_axis_blur 0,4", {image_from(rows)}, {image_from(rows)}},
      {"fv_axis_blur 1,4,1", {image_from(columns)}, {image_from(columns)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  const line_result across = run_line("v - fv_axis_blur 1,4", {image_from(rows)});
  ASSERT_FALSE(across.is_error) << across.error;
  EXPECT_LT(variance_of(across.images[0]), 0.5 * variance_of(rows));
}

TEST(BlurFilters, ArgumentsOutOfRangeAreRefused) {
  for (const char *line :
       {"fv_gaussian_blur -1", "fv_gaussian_blur 2,2", "fv_axis_blur 2", "fv_axis_blur 0,-3", "fv_axis_blur 1,3,-1"})
    expect_refused(line);
}

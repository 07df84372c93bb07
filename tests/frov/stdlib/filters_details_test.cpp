// The detail and contour filters of the catalogue: neighbourhoods, with borders repeating the
// nearest value, on rows of three pixels whose differences are easy to follow.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {
test_image row() { return image(3, 1, 1, 1, {0, 3, 9}); }
test_image row_with_alpha() { return image(3, 1, 1, 2, {0, 3, 9, 40, 50, 60}); }
}  // namespace

TEST(DetailFilters, Neighbourhoods) {
  const filter_case cases[] = {
      {"fv_box_blur 1", {row()}, {image(3, 1, 1, 1, {1, 4, 7})}},
      // A radius larger than the image repeats its borders.
      {"fv_box_blur 2", {image(1, 1, 1, 3, {5, 6, 7})}, {image(1, 1, 1, 3, {5, 6, 7})}},
      {"fv_box_blur 1", {image(1, 3, 1, 1, {0, 3, 9})}, {image(1, 3, 1, 1, {1, 4, 7})}},
      {"fv_box_blur 1", {image(3, 3, 1, 1, {0, 0, 0, 0, 9, 0, 0, 0, 0})}, {image(3, 3, 1, 1, {1})}},

      {"fv_sharpen 1", {row_with_alpha()}, {image(3, 1, 1, 2, {0, 2, 11, 40, 50, 60})}},
      {"fv_sharpen 0", {row()}, {row()}},

      {"fv_pixelize 2", {image(3, 2, 1, 2, {10, 200, 50, 100, 90, 150, 128, 64, 255, 0, 20, 30})},
       {image(3, 2, 1, 2, {100, 100, 100, 100, 100, 100, 53, 53, 142.5f, 53, 53, 142.5f})}},
      {"fv_pixelize 3", {image(3, 1, 1, 1, {0, 3, 9})}, {image(3, 1, 1, 1, {4})}},

      {"fv_emboss 0,1", {row_with_alpha()}, {image(3, 1, 1, 2, {130.5f, 136.5f, 133.5f, 40, 50, 60})}},
      {"fv_emboss 180,2", {row()}, {image(3, 1, 1, 1, {121.5f, 109.5f, 115.5f})}},

      {"fv_gradient_norm", {row_with_alpha()}, {image(3, 1, 1, 2, {1.5f, 4.5f, 3, 40, 50, 60})}},
      {"fv_gradient_norm 2,1", {row()}, {image(3, 1, 1, 1, {252, 246, 249})}},
      {"fv_gradient_norm", {image(1, 3, 1, 1, {0, 3, 9})}, {image(1, 3, 1, 1, {1.5f, 4.5f, 3})}},

      {"fv_sobel", {row()}, {image(3, 1, 1, 1, {3, 9, 6})}},
      {"fv_sobel 1,1", {image(1, 3, 1, 1, {0, 3, 9})}, {image(1, 3, 1, 1, {252, 246, 249})}},

      {"fv_laplacian", {row_with_alpha()}, {image(3, 1, 1, 2, {3, 3, 6, 40, 50, 60})}},
      {"fv_laplacian 2,1", {row()}, {image(3, 1, 1, 1, {249, 249, 243})}},
      // A flat image has no contours.
      {"fv_laplacian", {image(2, 2, 1, 3, {77})}, {image(2, 2, 1, 3, {0})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

// The geometry filters of the catalogue, on a small grey layer with alpha.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {
// Grey rows (10,200,50) and (100,90,150); alpha rows (128,64,255) and (0,20,30).
test_image layer() { return image(3, 2, 1, 2, {10, 200, 50, 100, 90, 150, 128, 64, 255, 0, 20, 30}); }
}  // namespace

TEST(GeometryFilters, MoveAllChannelsTogether) {
  const filter_case cases[] = {
      {"fv_mirror", {layer()}, {image(3, 2, 1, 2, {50, 200, 10, 150, 90, 100, 255, 64, 128, 30, 20, 0})}},
      {"fv_mirror 1", {layer()}, {image(3, 2, 1, 2, {100, 90, 150, 10, 200, 50, 0, 20, 30, 128, 64, 255})}},
      {"fv_mirror 2", {layer()}, {image(3, 2, 1, 2, {150, 90, 100, 50, 200, 10, 30, 20, 0, 255, 64, 128})}},

      {"fv_rotate_quarter", {layer()}, {image(2, 3, 1, 2, {100, 10, 90, 200, 150, 50, 0, 128, 20, 64, 30, 255})}},
      {"fv_rotate_quarter 1", {layer()}, {image(3, 2, 1, 2, {150, 90, 100, 50, 200, 10, 30, 20, 0, 255, 64, 128})}},
      {"fv_rotate_quarter 2", {layer()}, {image(2, 3, 1, 2, {50, 150, 200, 90, 10, 100, 255, 30, 64, 20, 128, 0})}},

      // 34 % of 3 columns is one column; 50 % of 2 rows is one row.
      {"fv_crop_borders 34,0,0,50", {layer()}, {image(2, 1, 1, 2, {200, 50, 64, 255})}},
      {"fv_crop_borders 0,0,0,0", {layer()}, {layer()}},
      // Borders wider than the layer leave its last column and row.
      {"fv_crop_borders 100,100,100,100", {layer()}, {image(1, 1, 1, 2, {150, 30})}},

      {"fv_resize 50,100,0", {layer()}, {image(2, 2, 1, 2, {10, 200, 100, 90, 128, 64, 0, 20})}},
      {"fv_resize 50,50,1", {image(4, 2, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8})}, {image(2, 1, 1, 1, {3.5f, 5.5f})}},
      {"fv_resize 100,100,3", {layer()}, {layer()}},

      {"fv_tile 2,1", {layer()},
       {image(6, 2, 1, 2, {10, 200, 50, 10, 200, 50, 100, 90, 150, 100, 90, 150, 128, 64, 255, 128, 64, 255, 0, 20, 30, 0, 20, 30})}},
      {"fv_tile 1,2", {image(1, 1, 1, 3, {1, 2, 3})}, {image(1, 2, 1, 3, {1, 1, 2, 2, 3, 3})}},

      {"fv_offset 34,0", {layer()}, {image(3, 2, 1, 2, {50, 10, 200, 150, 100, 90, 255, 128, 64, 30, 0, 20})}},
      {"fv_offset -34,50", {layer()}, {image(3, 2, 1, 2, {90, 150, 100, 200, 50, 10, 20, 30, 0, 64, 255, 128})}},

      {"fv_frame 1,9,8,7,6", {image(1, 1, 1, 4, {1, 2, 3, 4})},
       {image(3, 3, 1, 4, {9, 9, 9, 9, 1, 9, 9, 9, 9, 8, 8, 8, 8, 2, 8, 8, 8, 8, 7, 7, 7, 7, 3, 7, 7, 7, 7,
                           6, 6, 6, 6, 4, 6, 6, 6, 6})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  // Lanczos overshoots at a sharp edge stay in the value range.
  const line_result res = run_line("v - fv_resize 400,100,4", {image(2, 1, 1, 1, {0, 255})});
  ASSERT_EQ(res.images._count, 1U);
  EXPECT_EQ(res.images[0]._width, 8U);
  for (const float v : res.images[0]) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

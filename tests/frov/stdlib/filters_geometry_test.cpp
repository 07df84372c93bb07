// The geometry filters of the catalogue, on a small grey layer with alpha.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {
// Grey rows (10,200,50) and (100,90,150); alpha rows (128,64,255) and (0,20,30).
image_spec layer() { return image(3, 2, 1, 2, {10, 200, 50, 100, 90, 150, 128, 64, 255, 0, 20, 30}); }
}  // namespace

TEST(GeometryFilters, OffsetWrapsAround) {
  const filter_case cases[] = {
      {"fv_offset 34,0", {layer()}, {image(3, 2, 1, 2, {50, 10, 200, 150, 100, 90, 255, 128, 64, 30, 0, 20})}},
      {"fv_offset -34,50", {layer()}, {image(3, 2, 1, 2, {90, 150, 100, 200, 50, 10, 20, 30, 0, 64, 255, 128})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

// The alpha and multi-layer filters of the catalogue.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

TEST(LayerFilters, AlphaChannelsAndJoins) {
  const filter_case cases[] = {
      // Opaque pixels keep their colour, transparent ones take the background's.
      {"fv_flatten 255,255,255", {image(2, 1, 1, 2, {0, 100, 255, 0})}, {image(2, 1, 1, 2, {0, 255, 255, 255})}},
      {"fv_flatten 0,255,0", {image(1, 1, 1, 4, {100, 50, 0, 51})}, {image(1, 1, 1, 4, {20, 214, 0, 255})}},
      // Grey layers blend with the luminance of the background.
      {"fv_flatten 0,255,0", {image(1, 1, 1, 2, {100, 0})}, {image(1, 1, 1, 2, {149.685f, 255})}},
      {"fv_flatten", {image(1, 1, 1, 3, {1, 2, 3})}, {image(1, 1, 1, 3, {1, 2, 3})}},

      {"fv_threshold_alpha 100", {image(3, 1, 1, 2, {1, 2, 3, 99, 100, 255})}, {image(3, 1, 1, 2, {1, 2, 3, 0, 255, 255})}},
      {"fv_threshold_alpha", {image(1, 1, 1, 1, {200})}, {image(1, 1, 1, 1, {200})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

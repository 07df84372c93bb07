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

      // A layer without alpha gains one.
      {"fv_luminance_to_alpha", {image(1, 1, 1, 3, {100, 50, 150})}, {image(1, 1, 1, 4, {100, 50, 150, 76.35f})}},
      {"fv_luminance_to_alpha 1", {image(1, 1, 1, 4, {100, 50, 150, 9})}, {image(1, 1, 1, 4, {100, 50, 150, 178.65f})}},
      {"fv_luminance_to_alpha", {image(2, 1, 1, 1, {7, 8})}, {image(2, 1, 1, 2, {7, 8, 7, 8})}},

      {"fv_join_layers", {image(1, 1, 1, 1, {5}), image(3, 1, 1, 1, {1, 2, 3})}, {image(3, 2, 1, 1, {0, 5, 0, 1, 2, 3})}},
      {"fv_join_layers 1", {image(1, 1, 1, 1, {1}), image(2, 3, 1, 1, {2})}, {image(3, 3, 1, 1, {0, 2, 2, 1, 2, 2, 0, 2, 2})}},
      {"fv_join_layers", {image(2, 1, 1, 3, {1, 2, 3, 4, 5, 6})}, {image(2, 1, 1, 3, {1, 2, 3, 4, 5, 6})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

// The blending stage of patch inpainting, shared by its two units (internal: not part of lumo.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace inpaint {

// One copied patch: source centre (sx, sy) and target centre (dx, dy), in image coordinates.
typedef std::array<int, 4> saved_patch;

// The box the fill worked in, in image coordinates.
struct work_box {
  std::int64_t x0, y0, width, height;
};

struct blend_parameters {
  unsigned int size;
  float threshold, decay;
  unsigned int scales;
  bool is_outer;
};

// Blends the seams of a completed fill: every saved patch pasted again, Gaussian-weighted, at the
// scale that each pixel's distance to the nearest seam gives it. Only channel 0 of the mask is read.
void blend(Lumo<float> &img, const Lumo<float> &mask, const work_box &box, const std::vector<saved_patch> &patches,
           const blend_parameters &parameters, unsigned int r1, unsigned int r2);

}  // namespace inpaint
}  // namespace lumo
}  // namespace lumo_library

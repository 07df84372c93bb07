// Internals of smoothing along a tensor field that tests check on their own: the integration
// directions and the iteration count. Not part of the library's public headers.
#pragma once

#include <cmath>
#include <vector>

namespace lumo_library {
namespace lumo {
namespace anisotropic {

// One integration direction: unit vector (x, y, z), z = 0 for the plane.
struct direction {
  float x, y, z;
};

// cos and sin in single precision of an angle in degrees, the radians taken in double first.
inline void degrees_cos_sin(const float angle, float &c, float &s) {
  const float radians = (float)(angle * 0.017453292519943295);
  c = std::cos(radians);
  s = std::sin(radians);
}

// Directions around the circle, da degrees apart and centred on the full turn. An angle that no
// longer grows when da is added ends the set, so a step too small for float still ends.
inline std::vector<direction> directions_2d(const float da) {
  std::vector<direction> set;
  const double remainder = 360.0 - (double)da * std::floor(360.0 / (double)da);
  for (float theta = 0.5f * (float)remainder; theta < 360;) {
    direction d{0, 0, 0};
    degrees_cos_sin(theta, d.x, d.y);
    set.push_back(d);
    const float next = theta + da;
    if (!(next > theta)) break;
    theta = next;
  }
  return set;
}

// Directions over the sphere: circles of latitude phi, da degrees apart, each walked in steps of
// da/cos(phi) degrees of longitude (one direction where that step is below 1 degree).
inline std::vector<direction> directions_3d(const float da) {
  std::vector<direction> set;
  const double remainder = 180.0 - (double)da * std::floor(180.0 / (double)da);
  for (float phi = 0.5f * (float)remainder; phi <= 180;) {
    float cphi, sphi;
    degrees_cos_sin(phi, cphi, sphi);
    float dtheta = da / cphi;
    if (dtheta < 1) dtheta = 360;
    for (float theta = 0; theta < 360; theta += dtheta) {
      float ctheta, stheta;
      degrees_cos_sin(theta, ctheta, stheta);
      set.push_back(direction{ctheta * cphi, stheta * cphi, sphi});
    }
    const float next = phi + da;
    if (!(next > phi)) break;
    phi = next;
  }
  return set;
}

// floor(A + 0.5) iterations, saturated to the unsigned range: a NaN runs none.
inline unsigned int iteration_count(const float amplitude) {
  const double rounded = std::floor((double)amplitude + 0.5);
  if (!(rounded > 0)) return 0;
  if (rounded >= 4294967295.0) return ~0U;
  return (unsigned int)rounded;
}

}  // namespace anisotropic
}  // namespace lumo
}  // namespace lumo_library

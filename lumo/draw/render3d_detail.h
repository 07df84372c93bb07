// What the stages of the 3D renderer pass each other: working data, the specular curve, the stage functions.
#pragma once

#include <cstdint>
#include <limits>

#include "lumo/draw/draw_detail.h"

// The four renderer instances: canvas, colour value type, opacity container.
#define LUMO_FOR_EACH_RENDER3D_INSTANCE(M)                                                        \
  M(float, float, LumoList<float>) M(float, unsigned char, LumoList<float>)                      \
  M(unsigned char, unsigned char, LumoList<float>) M(unsigned char, unsigned char, Lumo<float>)

// The canvas description that opens the renderer's messages.
#define LUMO_RENDER3D_CANVAS(img)                                                                        \
  (img)._width, (img)._height, (img)._depth, (img)._spectrum, (void *)(img)._data,                       \
      (img)._is_shared ? "" : "non-", std::remove_reference<decltype(img)>::type::pixel_type()

namespace lumo_library {
namespace lumo {
namespace render3d {

// Loops of the renderer go on all threads from this many elements, in parallel mode 2.
constexpr std::uint64_t parallel_threshold = 4096;

// No visible primitive: the marker of visible_primitives.
constexpr unsigned int not_visible = 4294967295U;

// The quadratic that raises lightness factors above a threshold toward 1 + shininess.
struct specular_curve {
  float t, a, b, c;
  specular_curve(const float lightness, const float shininess) {
    t = lightness >= 0 ? 1 - std::min(lightness, 1.0f) : 1.0f;
    const float p = 1 + std::max(shininess, 0.0f);
    if (t < 1) {
      a = (p - 1) / ((t - 1) * (t - 1));
      b = 1 - 2 * a * t;
      c = p - a - b;
    } else {  // No factor exceeds 1: the curve above it is never reached.
      a = 0; b = 1; c = 0;
    }
  }
  float operator()(const float f) const { return f <= t ? f : f * (a * f + b) + c; }
};

// A projected canvas coordinate as a pixel position: truncation toward zero, and what is not a
// number or does not fit 32 bits lies outside every canvas.
inline int screen_position(const float v) {
  if (v >= -2147483648.0f && v < 2147483648.0f) return (int)v;
  return std::numeric_limits<int>::min();
}

// Everything the stages before drawing leave for lighting and drawing.
struct scene {
  Lumo<float> projected_vertices;        // N x 2: canvas x, canvas y.
  Lumo<unsigned int> visible_primitives; // first visible_count: visible primitive indices, increasing.
  Lumo<float> primitive_depths;
  Lumo<unsigned int> draw_order;         // step k draws visible_primitives[draw_order[k]].
  unsigned int visible_count = 0;
  float abs_focale = 0, depth_offset = 0, near_limit = 0, max_vertex_z = 0;
  bool front_to_back = false;
};

// The arguments of one call that the later stages read.
struct render_arguments {
  float X, Y, Z;
  unsigned int render_type;
  bool is_double_sided;
  float focale, lightx, lighty, lightz, specular_shininess, sprite_scale;
};

// The light texture of a Phong call (mutex 10 held): a view of the object's own texture (the
// extra last colour entry) or of the default one, each cached per renderer instance.
template<typename T, typename tc, typename to>
const Lumo<float> &light_texture(const LumoList<tc> &colours, unsigned int primitive_count, unsigned int spectrum,
                                 const render_arguments &args, const specular_curve &specular);

// The lightness values of render types 3 (one per drawing step), 4 (one per vertex) and 5 (light
// texture coordinates per vertex, N x 2); empty for the other types.
Lumo<float> lightness_values(const Lumo<float> &vertices, const LumoList<unsigned int> &primitives, const scene &s,
                             const render_arguments &args, const specular_curve &specular,
                             const Lumo<float> &light_texture);

// The drawing loop over the visible primitives in draw order.
template<typename T, typename tc, typename to>
void draw_primitives(Lumo<T> &canvas, Lumo<float> &zbuffer, const Lumo<float> &vertices,
                     const LumoList<unsigned int> &primitives, const LumoList<tc> &colours, const to &opacities,
                     const scene &s, const render_arguments &args, const Lumo<float> &lightness,
                     const Lumo<float> &light_texture);

// One triangle or quadrangle, plain (size 3, 4) or textured (9, 12), under render types 2 to 5.
// x, y, z hold its corners; tx, ty their texel positions; step is its drawing step.
template<typename T, typename tc>
void draw_face(Lumo<T> &canvas, Lumo<float> &zbuffer, const unsigned int *primitive, unsigned int size,
               unsigned int step, const int (&x)[4], const int (&y)[4], const float (&z)[4], const int (&tx)[4],
               const int (&ty)[4], const Lumo<tc> &color, float opacity, const render_arguments &args,
               const Lumo<float> &lightness, const Lumo<float> &light_texture);

}  // namespace render3d
}  // namespace lumo
}  // namespace lumo_library

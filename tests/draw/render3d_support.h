// Helpers of the 3D renderer tests: small objects written as vertex and primitive lists, and one call of the renderer.
#pragma once

#include <initializer_list>
#include <vector>

#include "draw/drawing_support.h"

namespace lumo_test {
using lumo_library::LumoList;

// An unflattened object: vertices (N x 3), primitives, colours and opacities of type tc.
template<typename tc> struct object3d {
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<tc> colours;
  LumoList<float> opacities;

  object3d(std::initializer_list<std::vector<float>> points) {
    vertices.assign((unsigned int)points.size(), 3);
    unsigned int n = 0;
    for (const std::vector<float> &p : points) {
      for (unsigned int k = 0; k < 3; ++k) vertices(n, k) = p[k];
      ++n;
    }
  }
  object3d &primitive(std::initializer_list<unsigned int> values) {
    Lumo<unsigned int> p(1, (unsigned int)values.size());
    unsigned int k = 0;
    for (const unsigned int v : values) p[k++] = v;
    p.move_to(primitives);
    return *this;
  }
  object3d &colour(std::initializer_list<double> rgb) {
    Lumo<tc> c(1, 1, 1, (unsigned int)rgb.size());
    unsigned int k = 0;
    for (const double v : rgb) c[k++] = (tc)v;
    c.move_to(colours);
    return *this;
  }
  object3d &texture(const Lumo<tc> &t) {
    colours.insert(t, ~0U, false);
    return *this;
  }
  object3d &opacity(float o) {
    Lumo<float>(1, 1, 1, 1, o).move_to(opacities);
    return *this;
  }
};

// The renderer's arguments besides the object, with the values most tests use.
struct render_call {
  float X = 0, Y = 0, Z = 0;
  unsigned int type = 2;
  bool is_double_sided = false;
  float focale = 0;
  float lightx = 0, lighty = 0, lightz = -5e8f;
  float specular_lightness = 0.15f, specular_shininess = 0.8f;
  float sprite_scale = 1;
};

template<typename T, typename tc>
Lumo<T> &render(Lumo<T> &canvas, Lumo<float> &zbuffer, const object3d<tc> &o, const render_call &c) {
  return canvas._draw_object3d(nullptr, zbuffer, c.X, c.Y, c.Z, o.vertices, o.primitives, o.colours, o.opacities,
                               c.type, c.is_double_sided, c.focale, c.lightx, c.lighty, c.lightz,
                               c.specular_lightness, c.specular_shininess, c.sprite_scale);
}

template<typename T, typename tc>
Lumo<T> &render(Lumo<T> &canvas, const object3d<tc> &o, const render_call &c) {
  Lumo<float> no_zbuffer;
  return render(canvas, no_zbuffer, o, c);
}

// A wavy grid of quadrangles split into triangles, some facing away, enough for the parallel loops.
inline object3d<unsigned char> wavy_grid(unsigned int side, float spacing) {
  object3d<unsigned char> o({});
  o.vertices.assign(side * side, 3);
  for (unsigned int j = 0; j < side; ++j)
    for (unsigned int i = 0; i < side; ++i) {
      const unsigned int v = i + side * j;
      o.vertices(v, 0) = (float)i * spacing - (float)side * spacing / 2;
      o.vertices(v, 1) = (float)j * spacing - (float)side * spacing / 2;
      o.vertices(v, 2) = 20 * std::sin(0.3f * (float)i) * std::cos(0.2f * (float)j);
    }
  for (unsigned int j = 0; j + 1 < side; ++j)
    for (unsigned int i = 0; i + 1 < side; ++i) {
      const unsigned int v = i + side * j;
      o.primitive({v, v + side, v + 1});
      o.primitive({v + 1, v + side, v + side + 1});
      o.colour({(double)(40 + i % 200), (double)(60 + j % 190), 200});
      o.colour({(double)(60 + j % 190), 200, (double)(40 + i % 200)});
    }
  return o;
}

}  // namespace lumo_test

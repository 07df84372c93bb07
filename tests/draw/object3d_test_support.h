// What the 3D object tests share: flat columns written by hand and primitive lists.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "lumo/lumo.h"

namespace object3d_test {

// Puts the six header values in front, so rest starts at the vertex and primitive counts:
// with_tag({0, 0}) is an eight-value object with neither.
inline std::vector<float> with_tag(std::initializer_list<float> rest) {
  std::vector<float> v = {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f};
  v.insert(v.end(), rest);
  return v;
}

inline lumo_library::Lumo<float> column(const std::vector<float> &values) {
  lumo_library::Lumo<float> img(1, (unsigned int)values.size());
  for (unsigned int k = 0; k < values.size(); ++k) img[k] = values[k];
  return img;
}

// Flattens the image in buffer order and drops its dimensions, so equal results say nothing about
// equal shapes.
inline std::vector<float> values(const lumo_library::Lumo<float> &img) {
  return std::vector<float>(img.begin(), img.end());
}

// Gives each primitive its own one-pixel-wide image, as high as its value count, so primitives of
// different sizes can share the list.
inline lumo_library::LumoList<unsigned int> primitives_of(std::initializer_list<std::vector<unsigned int> > prims) {
  lumo_library::LumoList<unsigned int> res;
  for (const auto &p : prims) {
    lumo_library::Lumo<unsigned int> img(1, (unsigned int)p.size());
    for (unsigned int k = 0; k < p.size(); ++k) img[k] = p[k];
    res.insert(img);
  }
  return res;
}

// Undoes primitives_of, giving nested vectors that compare with == in list order.
inline std::vector<std::vector<unsigned int> > primitive_values(const lumo_library::LumoList<unsigned int> &prims) {
  std::vector<std::vector<unsigned int> > res;
  for (unsigned int k = 0; k < prims.size(); ++k) res.emplace_back(prims[k].begin(), prims[k].end());
  return res;
}

}  // namespace object3d_test

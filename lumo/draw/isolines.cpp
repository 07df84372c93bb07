// Iso-lines of 2D scalar functions by marching squares: the engine over a sampled rectangle, the
// contour of an image, and the expression functor.
#include <cmath>
#include <cstdint>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/draw/iso_detail.h"
#include "lumo/math/math_parser.h"

namespace lumo_library {

template<typename T>
Lumo<T>::_functor2d_expr::_functor2d_expr(const char *const expression)
    : parser(new _lumo_math_parser(expression, nullptr, Lumo<float>::const_empty(), nullptr, nullptr, nullptr,
                                   false)) {}

template<typename T>
Lumo<T>::_functor2d_expr::~_functor2d_expr() {
  _lumo_math_parser *const mp = (_lumo_math_parser *)parser;
  // The end block runs once; an error there cannot leave a destructor.
  try {
    mp->end();
  } catch (...) {
  }
  delete mp;
}

template<typename T>
float Lumo<T>::_functor2d_expr::operator()(const float x, const float y) const {
  return (float)(*(_lumo_math_parser *)parser)(x, y, 0, 0);
}

template<typename T>
template<typename tfunc>
Lumo<float> Lumo<T>::_isoline3d(LumoList<unsigned int> &primitives, const tfunc &func, const float isovalue,
                                const float x0, const float y0, const float x1, const float y1, const int size_x,
                                const int size_y) {
  // Crossed edges (bit e = edge e) and segments (pairs of edges) of each corner configuration.
  static const unsigned int edges[16] = {0, 9, 3, 10, 6, 15, 5, 12, 12, 5, 15, 6, 10, 3, 9, 0};
  static const int segments[16][4] = {
      {-1, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, -1, -1}, {1, 3, -1, -1}, {1, 2, -1, -1}, {0, 1, 2, 3},
      {0, 2, -1, -1},   {2, 3, -1, -1}, {2, 3, -1, -1}, {0, 2, -1, -1}, {0, 3, 1, 2},   {1, 2, -1, -1},
      {1, 3, -1, -1},   {0, 1, -1, -1}, {0, 3, -1, -1}, {-1, -1, -1, -1}};
  const unsigned int nx = iso_detail::sample_count(size_x, x0, x1), ny = iso_detail::sample_count(size_y, y0, y1);
  primitives.assign();
  if (nx < 2 || ny < 2) return Lumo<float>();
  const float dx = (x1 - x0) / (nx - 1), dy = (y1 - y0) / (ny - 1);
  // Functions read from images are sampled once per grid point; the expression functor, which
  // may keep state, twice per cell, its upper corners right then left.
  const bool is_pure = !std::is_same<tfunc, _functor2d_expr>::value;
  const std::vector<float> xs = iso_detail::grid_positions(nx, x0, dx), ys = iso_detail::grid_positions(ny, y0, dy);
  std::vector<float> bottom(nx), top(nx);
  std::vector<unsigned char> bottom_below(nx), top_below(nx);
  // Index rows: the horizontal edge starting at column x at [x], the vertical edge at [nx + x].
  // Entries set during a row of cells are listed, so that a row is reset by clearing them alone.
  std::vector<int> bottom_indices(2 * (std::size_t)nx, -1), top_indices(2 * (std::size_t)nx, -1);
  std::vector<unsigned int> bottom_set, top_set;
  iso_detail::vertex_list vertices;
  std::vector<unsigned int> pairs;
  for (unsigned int x = 0; x < nx; ++x) bottom[x] = func(xs[x], y0);
  for (unsigned int x = 0; x < nx; ++x) bottom_below[x] = bottom[x] < isovalue ? 1 : 0;
  for (unsigned int y = 0; y + 1 < ny; ++y) {
    const float Y = ys[y], Y1 = ys[y + 1];
    int *const ib = bottom_indices.data(), *const it = top_indices.data();
    if (is_pure) {
      for (unsigned int x = 0; x < nx; ++x) top[x] = func(xs[x], Y1);
      for (unsigned int x = 0; x < nx; ++x) top_below[x] = top[x] < isovalue ? 1 : 0;
    }
    for (unsigned int x = 0; x + 1 < nx; ++x) {
      const float X0 = xs[x], X1 = xs[x + 1];
      if (is_pure) {
        const unsigned int c = bottom_below[x] | (bottom_below[x + 1] << 1) | (top_below[x + 1] << 2) |
                               (top_below[x] << 3);
        if (!c || c == 15) continue;
      } else {
        top[x + 1] = func(X1, Y1);
        top[x] = func(X0, Y1);
      }
      const float a = bottom[x], b = bottom[x + 1], c = top[x + 1], d = top[x];
      const unsigned int configuration =
          (a < isovalue ? 1U : 0U) | (b < isovalue ? 2U : 0U) | (c < isovalue ? 4U : 0U) | (d < isovalue ? 8U : 0U);
      const unsigned int crossed = edges[configuration];
      if (!crossed) continue;
      int *const entry[4] = {ib + x, ib + nx + x + 1, it + x, ib + nx + x};
      if ((crossed & 1) && *entry[0] < 0) {
        *entry[0] = (int)vertices.size();
        bottom_set.push_back(x);
        vertices.push(X0 + (isovalue - a) * dx / (b - a), Y, 0);
      }
      if ((crossed & 2) && *entry[1] < 0) {
        *entry[1] = (int)vertices.size();
        bottom_set.push_back(nx + x + 1);
        vertices.push(X1, Y + (isovalue - b) * dy / (c - b), 0);
      }
      if ((crossed & 4) && *entry[2] < 0) {
        *entry[2] = (int)vertices.size();
        top_set.push_back(x);
        vertices.push(X0 + (isovalue - d) * dx / (c - d), Y1, 0);
      }
      if ((crossed & 8) && *entry[3] < 0) {
        *entry[3] = (int)vertices.size();
        bottom_set.push_back(nx + x);
        vertices.push(X0, Y + (isovalue - a) * dy / (d - a), 0);
      }
      const int *const s = segments[configuration];
      for (unsigned int l = 0; l < 4 && s[l] >= 0; l += 2) {
        pairs.push_back((unsigned int)*entry[s[l]]);
        pairs.push_back((unsigned int)*entry[s[l + 1]]);
      }
    }
    // The top row becomes the bottom of the next row of cells; the old bottom, cleared, the next top.
    for (const unsigned int k : bottom_set) bottom_indices[k] = -1;
    bottom_set.clear();
    bottom.swap(top);
    if (is_pure) bottom_below.swap(top_below);
    bottom_indices.swap(top_indices);
    bottom_set.swap(top_set);
  }
  iso_detail::primitives_from(pairs, 2, primitives);
  return vertices.image();
}

template<typename T>
Lumo<float> Lumo<T>::_get_isoline3d(LumoList<unsigned int> &primitives, const float isovalue, const int size_x,
                                    const int size_y) const {
  if (_spectrum > 1)
    throw LumoInstanceException(LUMO_INSTANCE "get_isoline3d(): Instance is not a scalar image.", lumo_instance);
  if (_depth > 1)
    throw LumoInstanceException(LUMO_INSTANCE "get_isoline3d(): Instance is not a 2D image.", lumo_instance);
  primitives.assign();
  if (is_empty()) return Lumo<float>(*this);
  const float x1 = (float)_width - 1, y1 = (float)_height - 1;
  if ((size_x == -100 && size_y == -100) || (size_x == width() && size_y == height()))
    return _isoline3d(primitives, _functor2d_int(*this), isovalue, 0, 0, x1, y1, width(), height());
  return _isoline3d(primitives, _functor2d_float(*this), isovalue, 0, 0, x1, y1, size_x, size_y);
}

template struct Lumo<float>::_functor2d_expr;
template Lumo<float> Lumo<float>::_isoline3d(LumoList<unsigned int> &, const Lumo<float>::_functor2d_int &, float,
                                             float, float, float, float, int, int);
template Lumo<float> Lumo<float>::_isoline3d(LumoList<unsigned int> &, const Lumo<float>::_functor2d_float &, float,
                                             float, float, float, float, int, int);
template Lumo<float> Lumo<float>::_isoline3d(LumoList<unsigned int> &, const Lumo<float>::_functor2d_expr &, float,
                                             float, float, float, float, int, int);
template Lumo<float> Lumo<float>::_get_isoline3d(LumoList<unsigned int> &, float, int, int) const;

}  // namespace lumo_library

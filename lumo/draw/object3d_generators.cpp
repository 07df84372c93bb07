// 3D objects made from parameters and images: the subdivided icosahedron, the elevation surface
// of an image, and the three orthogonal slices of a volume as textured quadrangles.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/draw/object3d_flat.h"
#include "lumo/draw/object3d_walk.h"

namespace lumo_library {
namespace {

// A primitive: a column of its values.
Lumo<unsigned int> primitive_of(const std::initializer_list<unsigned int> values) {
  Lumo<unsigned int> res(1, (unsigned int)values.size());
  unsigned int *p = res._data;
  for (const unsigned int v : values) *(p++) = v;
  return res;
}

}  // namespace

// Starts from the icosahedron and splits every triangle in four per level, so n levels give 20 *
// 4^n triangles and 10 * 4^n + 2 vertices: 80 and 42 for n = 1. At 14 levels the triangles alone
// would number 5368709120, more than 32 bits hold. All the splitting is done on the unit sphere,
// and the radius comes in at the end.
template<typename T>
Lumo<float> Lumo<T>::_sphere3d(LumoList<unsigned int> &primitives, const float radius,
                               const unsigned int subdivisions) {
  // From 14 levels on the vertex and triangle counts no longer fit the flat form's counts.
  if (subdivisions >= 14)
    throw LumoArgumentException("Lumo<float>::sphere3d(): Invalid specified number of subdivisions %u "
                                "(at most 13).",
                                subdivisions);
  // The squares of a and b add up to 1, so the twelve corners lie on the unit sphere from the
  // start.
  const double a = 0.5257311082596874, b = 0.8506508107373089;
  const double icosahedron[12][3] = {{b, a, 0},  {-b, a, 0}, {-b, -a, 0}, {b, -a, 0}, {a, 0, b},  {a, 0, -b},
                                     {-a, 0, -b}, {-a, 0, b}, {0, b, a},   {0, -b, a}, {0, -b, -a}, {0, b, -a}};
  static const unsigned int faces[20][3] = {{4, 8, 7},  {4, 7, 9},  {5, 6, 11}, {5, 10, 6}, {0, 4, 3},
                                            {0, 3, 5},  {2, 7, 1},  {2, 1, 6},  {8, 0, 11}, {8, 11, 1},
                                            {9, 10, 3}, {9, 2, 10}, {8, 4, 0},  {11, 0, 5}, {4, 9, 3},
                                            {5, 3, 10}, {7, 8, 1},  {6, 1, 11}, {7, 2, 9},  {6, 10, 2}};
  std::vector<float> vertices;  // x, y, z of each vertex
  for (const auto &v : icosahedron)
    for (unsigned int c = 0; c < 3; ++c) vertices.push_back((float)v[c]);
  std::vector<unsigned int> triangles;  // three indices each, in list order
  for (const auto &f : faces) triangles.insert(triangles.end(), f, f + 3);

  // Each edge's midpoint is created once, by the first triangle that meets the edge: the same
  // vertex that a scan of every vertex within half an edge length would find.
  for (unsigned int level = 0; level < subdivisions; ++level) {
    std::unordered_map<std::uint64_t, unsigned int> midpoints;
    // Each edge belongs to two triangles, so T triangles have 3T / 2 edges. The vector holds 3T
    // indices: 60 for the icosahedron, which gives 30 midpoints.
    midpoints.reserve(triangles.size() / 2);
    std::vector<unsigned int> children;
    children.reserve(4 * triangles.size());
    auto find = [&](const unsigned int i, const unsigned int j) -> long {
      // The smaller index goes in the high half, so that the two triangles of an edge, which may
      // name its ends in either order, find the same midpoint: (8, 4) and (4, 8) both give 4 << 32
      // | 8.
      const std::uint64_t key = i < j ? ((std::uint64_t)i << 32) | j : ((std::uint64_t)j << 32) | i;
      const auto it = midpoints.find(key);
      return it == midpoints.end() ? -1L : (long)it->second;
    };
    auto create = [&](const unsigned int i, const unsigned int j) -> unsigned int {
      // vi and vj point into the vector that the push_back calls below may reallocate, so they
      // must not be read after x, y and z are computed.
      const float *const vi = vertices.data() + 3 * (std::uint64_t)i, *const vj = vertices.data() + 3 * (std::uint64_t)j;
      const float x = (vi[0] + vj[0]) * 0.5f, y = (vi[1] + vj[1]) * 0.5f, z = (vi[2] + vj[2]) * 0.5f;
      const float norm = std::sqrt(x * x + y * y + z * z);
      const unsigned int index = (unsigned int)(vertices.size() / 3);
      vertices.push_back(x / norm);
      vertices.push_back(y / norm);
      vertices.push_back(z / norm);
      const std::uint64_t key = i < j ? ((std::uint64_t)i << 32) | j : ((std::uint64_t)j << 32) | i;
      midpoints.emplace(key, index);
      return index;
    };
    for (std::uint64_t t = 0; t < triangles.size(); t += 3) {
      const unsigned int p0 = triangles[t], p1 = triangles[t + 1], p2 = triangles[t + 2];
      // The order of creation fixes the numbering of the vertices. For the first face (4, 8, 7)
      // the midpoints become 12, 13 and 14, on the edges 4-8, 4-7 and 8-7.
      long i01 = find(p0, p1), i02 = find(p0, p2), i12 = find(p1, p2);
      if (i01 < 0) i01 = create(p0, p1);
      if (i02 < 0) i02 = create(p0, p2);
      if (i12 < 0) i12 = create(p1, p2);
      const unsigned int m01 = (unsigned int)i01, m02 = (unsigned int)i02, m12 = (unsigned int)i12;
      // Four children, three at the corners and one in the middle, each turning the same way round
      // as the parent. The face (4, 8, 7) becomes (4, 12, 13), (12, 8, 14), (13, 14, 7) and (13,
      // 12, 14).
      const unsigned int quad[12] = {p0, m01, m02, m01, p1, m12, m02, m12, p2, m02, m01, m12};
      children.insert(children.end(), quad, quad + 12);
    }
    // Vertices are only ever added, so the indices in children stay valid on the next level, while
    // the midpoint map is made anew because every edge has been split.
    triangles.swap(children);
  }

  const unsigned int N = (unsigned int)(vertices.size() / 3), P = (unsigned int)(triangles.size() / 3);
  Lumo<float> res(N, 3);
  for (unsigned int n = 0; n < N; ++n) {
    res._data[n] = vertices[3 * (std::uint64_t)n] * radius;
    res._data[n + N] = vertices[3 * (std::uint64_t)n + 1] * radius;
    res._data[n + 2 * (std::uint64_t)N] = vertices[3 * (std::uint64_t)n + 2] * radius;
  }
  LumoList<unsigned int> list(P);
  for (unsigned int k = 0; k < P; ++k)
    primitive_of({triangles[3 * (std::uint64_t)k], triangles[3 * (std::uint64_t)k + 1],
                  triangles[3 * (std::uint64_t)k + 2]})
        .move_to(list[k]);
  primitives.swap(list);
  return res;
}

template<typename T>
Lumo<float> Lumo<T>::_get_elevation3d(LumoList<unsigned int> &primitives, LumoList<float> &colors,
                                      const Lumo<float> &elevation) const {
  if (elevation._width != _width || elevation._height != _height || elevation._depth > 1 || elevation._spectrum > 1)
    throw LumoArgumentException(LUMO_INSTANCE "get_elevation3d(): Instance and specified elevation (%u,%u,%u,%u,%p) "
                                "have incompatible dimensions.",
                                lumo_instance, elevation._width, elevation._height, elevation._depth,
                                elevation._spectrum, (void *)elevation._data);
  if (is_empty()) return Lumo<float>(*this);
  float m, M = (float)max_min(m);
  // A constant image would give a zero range below. With every value 7, M becomes 8 and each
  // colour comes out 0.
  if (M == m) M = m + 1;
  const unsigned int W = _width, H = _height;
  const std::uint64_t plane = (std::uint64_t)W * H * _depth;
  colors.assign();
  // Maps m to 0 and M to 255, with one range for all channels: with m = 0 and M = 51 a value of 10
  // gives 50.
  auto q = [&](const float v) { return (float)lumo::value_cast<unsigned char>((v - m) * 255 / (M - m)); };
  const unsigned int nb_cells = W > 1 && H > 1 ? (W - 1) * (H - 1) : 0;
  LumoList<float> new_colors(nb_cells);
  for (unsigned int y = 0, k = 0; y + 1 < H; ++y)
    for (unsigned int x = 0; x + 1 < W; ++x, ++k) {
      const std::uint64_t off = x + (std::uint64_t)y * W;
      const float r = q((float)_data[off]);
      const float g = _spectrum > 1 ? q((float)_data[off + plane]) : r;
      const float b = _spectrum > 2 ? q((float)_data[off + 2 * plane]) : _spectrum > 1 ? 0 : r;
      new_colors[k].assign(1, 3, 1, 1);
      new_colors[k]._data[0] = r; new_colors[k]._data[1] = g; new_colors[k]._data[2] = b;
    }
  if (W < 2 || H < 2)
    throw LumoArgumentException("Lumo<%s>::elevation3d(): Invalid specified size (%d,%d).", pixel_type(), (int)W,
                                (int)H);
  Lumo<float> vertices(W * H, 3);
  const std::uint64_t N = (std::uint64_t)W * H;
  for (unsigned int y = 0; y < H; ++y)
    for (unsigned int x = 0; x < W; ++x) {
      const std::uint64_t n = x + (std::uint64_t)y * W;
      vertices._data[n] = (float)x;
      vertices._data[n + N] = (float)y;
      vertices._data[n + 2 * N] = elevation._data[n];
    }
  LumoList<unsigned int> quads(nb_cells);
  for (unsigned int y = 0, k = 0; y + 1 < H; ++y)
    for (unsigned int x = 0; x + 1 < W; ++x, ++k) {
      const unsigned int i = x + y * W;
      // Goes down, right and back up from the cell's top left vertex. In an image 4 wide, cell (1,
      // 1) has i = 5 and the corners 5, 9, 10, 6. The loops run as those of the colours do, so
      // quad k and colour k belong to one cell.
      primitive_of({i, i + W, i + W + 1, i + 1}).move_to(quads[k]);
    }
  colors.swap(new_colors);
  primitives.swap(quads);
  return vertices;
}

namespace lumo {

Lumo<float> get_elevation3d_Lumo3d(const Lumo<float> &img, const Lumo<float> &elevation) {
  // Counts are in 64 bits, so the limits below are tested on true values. A 3x2 image has N = 6, P
  // = 2 and a length of 8 + 18 + 18 = 44. The test on W and H keeps W - 1 from wrapping round at
  // 0.
  const std::uint64_t W = img._width, H = img._height, N = W * H, P = W > 1 && H > 1 ? (W - 1) * (H - 1) : 0;
  // Length of the flat column: counts, vertices, primitives of 5 values, colours of 3, opacities.
  const std::uint64_t length = 8 + 3 * N + 9 * P;
  // The surface's lists flattened hold the same values; they also say what is wrong with the rest.
  if (elevation._width != img._width || elevation._height != img._height || elevation._depth > 1 ||
      elevation._spectrum > 1 || img.is_empty() || !P || N > 0xFFFFFFFFULL || length > 0xFFFFFFFFULL) {
    LumoList<unsigned int> primitives;
    LumoList<float> colors;
    return img.get_elevation3d(primitives, colors, elevation)
        .get_object3dtoLumo3d(primitives, colors, LumoList<float>(), false);
  }
  float m, M = img.max_min(m);
  if (M == m) M = m + 1;
  const std::uint64_t plane = N * img._depth;
  // The range, this scaling and the choice of channels must stay the same as in _get_elevation3d,
  // or the two ways would give different colours.
  const auto q = [&](const float v) { return (float)lumo::value_cast<unsigned char>((v - m) * 255 / (M - m)); };
  Lumo<float> res(1, (unsigned int)length);
  float *const v = res._data;
  object3d_detail::write_tag(v);
  v[6] = object3d_detail::encode_unsigned((std::uint32_t)N);
  v[7] = object3d_detail::encode_unsigned((std::uint32_t)P);
  // For a 3x2 image the sections start at 8, 26, 36 and 42.
  float *const vertices = v + 8, *const quads = vertices + 3 * N, *const colors = quads + 5 * P,
              *const opacities = colors + 3 * P;
  // Rows of vertices, and of the cells below them: every value is placed on its own.
  const bool is_parallel = lumo::is_parallel_pass(length * sizeof(float));
  // Row y writes its own vertices and the cells from k = y * (W - 1) on, so no two rows touch the
  // same value and they can be done in any order.
  lumo::parallel_ranges(H, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t y = begin; y < end; ++y) {
      for (std::uint64_t x = 0; x < W; ++x) {
        const std::uint64_t n = x + y * W;
        vertices[3 * n] = (float)x;
        vertices[3 * n + 1] = (float)y;
        vertices[3 * n + 2] = elevation._data[n];
      }
      if (y + 1 == H) continue;
      for (std::uint64_t x = 0; x + 1 < W; ++x) {
        const std::uint64_t k = x + y * (W - 1), off = x + y * W;
        const std::uint32_t i = (std::uint32_t)off, w = (std::uint32_t)W;
        float *const quad = quads + 5 * k;
        quad[0] = 4;
        quad[1] = object3d_detail::encode_unsigned(i);
        quad[2] = object3d_detail::encode_unsigned(i + w);
        quad[3] = object3d_detail::encode_unsigned(i + w + 1);
        quad[4] = object3d_detail::encode_unsigned(i + 1);
        const float r = q(img._data[off]);
        colors[3 * k] = r;
        colors[3 * k + 1] = img._spectrum > 1 ? q(img._data[off + plane]) : r;
        colors[3 * k + 2] = img._spectrum > 2 ? q(img._data[off + 2 * plane]) : img._spectrum > 1 ? 0 : r;
        opacities[k] = 1;
      }
    }
  });
  return res;
}

}  // namespace lumo

template<typename T>
Lumo<float> Lumo<T>::_get_projections3d(LumoList<unsigned int> &primitives, LumoList<unsigned char> &colors,
                                        unsigned int x0, unsigned int y0, unsigned int z0,
                                        const bool normalize_colors) const {
  float m = 0, scale = 1;
  if (normalize_colors) {
    float M;
    m = (float)min_max(M);
    // For a constant volume the subtraction leaves 0, which any finite scale keeps, so 255 is
    // there just to avoid the division by zero.
    scale = M == m ? 255.0f : 255.0f / (M - m);
  }
  if (x0 >= _width) x0 = _width - 1;
  if (y0 >= _height) y0 = _height - 1;
  if (z0 >= _depth) z0 = _depth - 1;
  const int W1 = (int)_width - 1, H1 = (int)_height - 1, D1 = (int)_depth - 1, S1 = (int)_spectrum - 1;
  Lumo<T> xy = get_crop(0, 0, (int)z0, 0, W1, H1, (int)z0, S1, 0), xz = get_crop(0, (int)y0, 0, 0, W1, (int)y0, D1, S1, 0),
          yz = get_crop((int)x0, 0, 0, 0, (int)x0, H1, D1, S1, 0);
  if (normalize_colors) {
    xy -= m; xy *= scale;
    xz -= m; xz *= scale;
    yz -= m; yz *= scale;
  }
  // The crop is one row high and _depth deep. Its depth becomes the rows of a flat texture, and yz
  // is treated likewise with the height as its width.
  xz.resize((int)_width, (int)_depth, 1, -100, -1);
  yz.resize((int)_height, (int)_depth, 1, -100, -1);
  LumoList<unsigned char> textures(3);
  textures[0].assign(xy);
  textures[1].assign(xz);
  textures[2].assign(yz);

  const float w = (float)W1, h = (float)H1, d = (float)D1, x = (float)x0, y = (float)y0, z = (float)z0;
  // One row each for x, y and z, with four vertices per slice: 0 to 3 lie in the plane of z0, 4 to
  // 7 in that of y0 and 8 to 11 in that of x0.
  const Lumo<float> vertices(12, 3, 1, 1,
                             0., w, w, 0., 0., w, w, 0., x, x, x, x,
                             0., 0., h, h, y, y, y, y, 0., h, h, 0.,
                             z, z, z, z, 0., 0., d, d, 0., 0., d, d);
  LumoList<unsigned int> quads(3);
  for (unsigned int k = 0; k < 3; ++k) {
    const unsigned int tw1 = textures[k]._width - 1, th1 = textures[k]._height - 1, i = 4 * k;
    // Four vertex indices and then a texture position for each corner, 12 values in all, which
    // _is_object3d takes as a quadrangle. For a volume of 10x8x5, quad 1 is 4, 5, 6, 7 and then 0,
    // 0, 9, 0, 9, 4, 0, 4.
    primitive_of({i, i + 1, i + 2, i + 3, 0U, 0U, tw1, 0U, tw1, th1, 0U, th1}).move_to(quads[k]);
  }
  primitives.swap(quads);
  colors.swap(textures);
  return vertices;
}

template Lumo<float> Lumo<float>::_sphere3d(LumoList<unsigned int> &, float, unsigned int);
template Lumo<float> Lumo<float>::_get_elevation3d(LumoList<unsigned int> &, LumoList<float> &,
                                                   const Lumo<float> &) const;
template Lumo<float> Lumo<float>::_get_projections3d(LumoList<unsigned int> &, LumoList<unsigned char> &, unsigned int,
                                                     unsigned int, unsigned int, bool) const;
// The projections are the one generator here that is also instantiated for double volumes.
template Lumo<float> Lumo<double>::_get_projections3d(LumoList<unsigned int> &, LumoList<unsigned char> &,
                                                      unsigned int, unsigned int, unsigned int, bool) const;

}  // namespace lumo_library

// Gradients and Hessians: first and second derivatives by finite differences, row by row.
#include "lumo/lumo.h"

#include <cstring>
#include <vector>

#include "lumo/filters/byte_route.h"
#include "lumo/filters/stencil_common.h"

namespace lumo_library {
namespace {

using filters_internal::after;
using filters_internal::before;

// The finite-difference stencils. Differences of two values are taken first wherever the formula
// allows, so that along an axis whose neighbours are the pixel itself a derivative is exactly 0.
enum stencil {
  gx_backward, gx_centred, gx_forward, gx_sobel, gx_rotation,
  gy_backward, gy_centred, gy_forward, gy_sobel, gy_rotation,
  gz_backward, gz_centred, gz_forward,
  hxx, hxy, hxz, hyy, hyz, hzz,
  stencil_count
};

// (2 - sqrt(2))/4 and (sqrt(2) - 1)/2 in single precision.
constexpr float rotation_a = 0.14644662f, rotation_b = 0.20710677f;

// One output row of stencil K. r is the row, u and d the rows at y -+ 1, f and b at z -+ 1, and uf,
// ub, df, db the rows at (y -+ 1, z -+ 1); a pixel's neighbours along x are m and p. Restricted
// parameters, so that the loop over x vectorizes.
template<int K>
LUMO_FILTER_ROW_BODY void stencil_row_body(const float *__restrict r, const float *__restrict u,
                                           const float *__restrict d, const float *__restrict f,
                                           const float *__restrict b, const float *__restrict uf,
                                           const float *__restrict ub, const float *__restrict df,
                                           const float *__restrict db, float *__restrict out,
                                           const std::size_t width) {
  const auto value = [&](const std::size_t m, const std::size_t x, const std::size_t p) -> float {
    (void)u; (void)d; (void)f; (void)b; (void)uf; (void)ub; (void)df; (void)db;
    if constexpr (K == gx_backward) return r[x] - r[m];
    else if constexpr (K == gx_centred) return (r[p] - r[m]) * 0.5f;
    else if constexpr (K == gx_forward) return r[p] - r[x];
    else if constexpr (K == gx_sobel) return ((u[p] - u[m]) + 2 * (r[p] - r[m])) + (d[p] - d[m]);
    else if constexpr (K == gx_rotation) return rotation_a * ((u[p] - u[m]) + (d[p] - d[m])) + rotation_b * (r[p] - r[m]);
    else if constexpr (K == gy_backward) return r[x] - u[x];
    else if constexpr (K == gy_centred) return (d[x] - u[x]) * 0.5f;
    else if constexpr (K == gy_forward) return d[x] - r[x];
    else if constexpr (K == gy_sobel) return ((d[m] - u[m]) + 2 * (d[x] - u[x])) + (d[p] - u[p]);
    else if constexpr (K == gy_rotation) return rotation_a * ((d[m] - u[m]) + (d[p] - u[p])) + rotation_b * (d[x] - u[x]);
    else if constexpr (K == gz_backward) return r[x] - f[x];
    else if constexpr (K == gz_centred) return (b[x] - f[x]) * 0.5f;
    else if constexpr (K == gz_forward) return b[x] - r[x];
    else if constexpr (K == hxx) return (r[m] - r[x]) + (r[p] - r[x]);
    else if constexpr (K == hxy) return ((u[m] - d[m]) + (d[p] - u[p])) * 0.25f;
    else if constexpr (K == hxz) return ((f[m] - b[m]) + (b[p] - f[p])) * 0.25f;
    else if constexpr (K == hyy) return (u[x] - r[x]) + (d[x] - r[x]);
    else if constexpr (K == hyz) return ((uf[x] - ub[x]) + (db[x] - df[x])) * 0.25f;
    else return (f[x] - r[x]) + (b[x] - r[x]);
  };
  out[0] = value(0, 0, width > 1 ? 1 : 0);
  for (std::size_t x = 1; x + 1 < width; ++x) out[x] = value(x - 1, x, x + 1);
  if (width > 1) out[width - 1] = value(width - 2, width - 1, width - 1);
}
template<int K>
void stencil_row(const float *__restrict r, const float *__restrict u, const float *__restrict d,
                 const float *__restrict f, const float *__restrict b, const float *__restrict uf,
                 const float *__restrict ub, const float *__restrict df, const float *__restrict db,
                 float *__restrict out, const std::size_t width) {
  cpu::run_widest<cpu::simd_avx2>(
      [&]() LUMO_SIMD_BODY { stencil_row_body<K>(r, u, d, f, b, uf, ub, df, db, out, width); });
}

typedef void (*row_function)(const float *, const float *, const float *, const float *, const float *,
                             const float *, const float *, const float *, const float *, float *, std::size_t);

template<int... K> struct row_table {
  static const row_function *rows() {
    static const row_function table[] = {&stencil_row<K>...};
    return table;
  }
};
const row_function *stencil_rows() {
  return row_table<gx_backward, gx_centred, gx_forward, gx_sobel, gx_rotation, gy_backward, gy_centred, gy_forward,
                   gy_sobel, gy_rotation, gz_backward, gz_centred, gz_forward, hxx, hxy, hxz, hyy, hyz, hzz>::rows();
}

// Fills outputs[k] (each of the image's size) by stencils[k], one image row at a time; every output
// row is computed on its own, so any split gives the same values.
void apply_stencils(const Lumo<float> &img, const std::vector<int> &stencils, std::vector<Lumo<float>> &outputs) {
  const unsigned int W = img._width, H = img._height, D = img._depth;
  const std::uint64_t rows = (std::uint64_t)H * D * img._spectrum;
  const row_function *const table = stencil_rows();
  lumo::parallel_chunks_near(
      rows, filters_internal::rows_per_chunk(W), filters_internal::is_parallel(img.size() * stencils.size()),
      [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
          const unsigned int y = (unsigned int)(i % H), z = (unsigned int)(i / H % D), c = (unsigned int)(i / H / D);
          const unsigned int ym = before(y), yp = after(y, H), zm = before(z), zp = after(z, D);
          for (std::size_t k = 0; k < stencils.size(); ++k)
            table[stencils[k]](img.data(0, y, z, c), img.data(0, ym, z, c), img.data(0, yp, z, c),
                               img.data(0, y, zm, c), img.data(0, y, zp, c), img.data(0, ym, zm, c),
                               img.data(0, ym, zp, c), img.data(0, yp, zm, c), img.data(0, yp, zp, c),
                               outputs[k].data(0, y, z, c), W);
        }
      });
}

// The images of the stencils, each of the image's size (empty for an empty image).
std::vector<Lumo<float>> derivatives(const Lumo<float> &img, const std::vector<int> &stencils) {
  std::vector<Lumo<float>> outputs;
  for (std::size_t k = 0; k < stencils.size(); ++k)
    outputs.emplace_back(img._width, img._height, img._depth, img._spectrum);
  if (!img.is_empty()) apply_stencils(img, stencils, outputs);
  return outputs;
}

//------------------------------------------------------------------
// 8-bit images: the Sobel sums of whole values are whole and within ±1020, so 16-bit lanes give
// the float route's values exactly, and saturating them to bytes rounds them as it does.
//------------------------------------------------------------------
typedef unsigned char v16b __attribute__((vector_size(16)));
typedef short v16s __attribute__((vector_size(32)));
constexpr std::size_t sobel_lanes = 16;

LUMO_FILTER_ROW_BODY v16s widen16(const unsigned char *const p) {
  v16b v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, v16s);
}
LUMO_FILTER_ROW_BODY void store16(unsigned char *const p, v16s v) {
  const v16s zero = v16s{} + 0, top = zero + 255;
  v = v > zero ? v : zero;
  v = v < top ? v : top;
  const v16b b = __builtin_convertvector(v, v16b);
  std::memcpy(p, &b, sizeof b);
}
inline unsigned char saturated(const int v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); }

// One row of the x and y Sobel sums of rows r, u (above) and d (below), either output may be null.
LUMO_FILTER_ROW_BODY void sobel_bytes_row_body(const unsigned char *const r, const unsigned char *const u,
                                               const unsigned char *const d, unsigned char *const gx,
                                               unsigned char *const gy, const std::size_t width) {
  const auto at = [&](const std::size_t m, const std::size_t x, const std::size_t p) {
    if (gx) gx[x] = saturated(((u[p] - u[m]) + 2 * (r[p] - r[m])) + (d[p] - d[m]));
    if (gy) gy[x] = saturated(((d[m] - u[m]) + 2 * (d[x] - u[x])) + (d[p] - u[p]));
  };
  at(0, 0, width > 1 ? 1 : 0);
  if (width < 2) return;
  at(width - 2, width - 1, width - 1);
  if (width < 2 + sobel_lanes) {
    for (std::size_t x = 1; x + 1 < width; ++x) at(x - 1, x, x + 1);
    return;
  }
  // Vectors over [1, width - 1), the last one moved back to end on column width - 2.
  for (std::size_t x0 = 1; x0 + 1 < width; x0 += sobel_lanes) {
    const std::size_t x = std::min(x0, width - 1 - sobel_lanes);
    const v16s um = widen16(u + x - 1), up = widen16(u + x + 1), dm = widen16(d + x - 1), dp = widen16(d + x + 1);
    if (gx) store16(gx + x, ((up - um) + 2 * (widen16(r + x + 1) - widen16(r + x - 1))) + (dp - dm));
    if (gy) store16(gy + x, ((dm - um) + 2 * (widen16(d + x) - widen16(u + x))) + (dp - up));
  }
}
void sobel_bytes_row(const unsigned char *const r, const unsigned char *const u, const unsigned char *const d,
                     unsigned char *const gx, unsigned char *const gy, const std::size_t width) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { sobel_bytes_row_body(r, u, d, gx, gy, width); });
}

// The x and y Sobel images of a byte image (each empty when not wanted), slice by slice.
void sobel_bytes(const Lumo<unsigned char> &img, Lumo<unsigned char> *const gx, Lumo<unsigned char> *const gy) {
  const unsigned int W = img._width, H = img._height;
  const std::uint64_t rows = (std::uint64_t)H * img._depth * img._spectrum;
  lumo::parallel_chunks_near(
      rows, std::max<std::uint64_t>(1, 65536 / W), filters_internal::is_parallel(img.size() * ((gx != 0) + (gy != 0))),
      [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
          const unsigned int y = (unsigned int)(i % H);
          const unsigned char *const r = img._data + i * W;
          sobel_bytes_row(r, r - (std::uint64_t)(y - before(y)) * W, r + (std::uint64_t)(after(y, H) - y) * W,
                          gx ? gx->_data + i * W : nullptr, gy ? gy->_data + i * W : nullptr, W);
        }
      });
}

char lower(const char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

}  // namespace

template<typename T>
LumoList<T> Lumo<T>::_get_gradient(const char *const axes, const int scheme) const {
  // The letters are checked before anything is computed.
  bool is_3d = _depth > 1;
  if (axes) {
    is_3d = false;
    for (const char *s = axes; *s; ++s) {
      const char a = lower(*s);
      if (a == 'z') is_3d = true;
      else if (a != 'x' && a != 'y')
        throw LumoArgumentException(LUMO_INSTANCE "get_gradient(): Invalid specified axis '%c'.", lumo_instance, a);
    }
  }
  bool wanted[3] = {!axes, !axes, !axes && is_3d};
  if (axes)
    for (const char *s = axes; *s; ++s) wanted[lower(*s) - 'x'] = true;

  std::vector<Lumo<T>> images;
  int position[3] = {-1, -1, -1};
  if constexpr (std::is_same<T, unsigned char>::value) {
    if (scheme == 2 && !is_3d) {
      for (int a = 0; a < 2; ++a)
        if (wanted[a]) {
          position[a] = (int)images.size();
          images.emplace_back(_width, _height, _depth, _spectrum);
        }
      if (!is_empty())
        sobel_bytes(*this, wanted[0] ? &images[position[0]] : nullptr, wanted[1] ? &images[position[1]] : nullptr);
    } else {
      // The float route's images, each to bytes, in the same order.
      LumoList<float> floats = Lumo<float>(*this)._get_gradient(axes, scheme);
      LumoList<T> list;
      for (unsigned int k = 0; k < floats.size(); ++k) filters::bytes_of(floats[k]).move_to(list);
      return list;
    }
  } else if (scheme == 4 || scheme == 5) {
    // First-derivative recursive filters; their sigma 0 is raised to the filter's least one.
    for (int a = 0; a < 3; ++a)
      if (wanted[a]) {
        position[a] = (int)images.size();
        images.push_back(scheme == 4 ? get_deriche(0, 1, (char)('x' + a), true)
                                     : get_vanvliet(0, 1, (char)('x' + a), true));
      }
  } else {
    int base;  // the backward, centred or forward stencil, or Sobel and rotation-invariant in 2D
    switch (scheme) {
      case -1: base = 0; break;
      case 1: base = 2; break;
      case 2: base = is_3d ? 1 : 3; break;
      case 3: base = is_3d ? 1 : 4; break;
      default: base = 1;
    }
    std::vector<int> stencils;
    if (wanted[0]) { position[0] = (int)stencils.size(); stencils.push_back(gx_backward + base); }
    if (wanted[1]) { position[1] = (int)stencils.size(); stencils.push_back(gy_backward + base); }
    if (wanted[2]) { position[2] = (int)stencils.size(); stencils.push_back(gz_backward + base); }  // base <= 2 in 3D
    images = derivatives(*this, stencils);
  }

  LumoList<T> list;
  if (!axes) {
    for (Lumo<T> &img : images) img.move_to(list);
    return list;
  }
  // One image per letter: copies for all but the last use of an axis, which takes the image.
  for (const char *s = axes; *s; ++s) {
    const int axis = lower(*s) - 'x';
    bool is_last = true;
    for (const char *t = s + 1; *t; ++t) is_last = is_last && lower(*t) - 'x' != axis;
    if (is_last) images[position[axis]].move_to(list);
    else list.insert(images[position[axis]]);
  }
  return list;
}

template<typename T>
LumoList<T> Lumo<T>::_get_hessian(const char *const axes) const {
  if (axes && std::strlen(axes) % 2)
    throw LumoArgumentException(LUMO_INSTANCE "get_hessian(): Invalid specified axes '%s'.", lumo_instance, axes);
  const char *const text = axes ? axes : _depth < 2 ? "xxxyyy" : "xxxyxzyyyzzz";
  // The component of every pair, checked before anything is computed.
  std::vector<int> components;
  if (!lumo::strcasecmp(text, "xxxyxzyyyzzz")) {
    components = {hxx, hxy, hxz, hyy, hyz, hzz};
  } else if (!lumo::strcasecmp(text, "xxxyyy")) {
    components = {hxx, hxy, hyy};
  } else {
    for (const char *s = text; *s; s += 2) {
      const char a = s[0] < s[1] ? s[0] : s[1], b = s[0] < s[1] ? s[1] : s[0];
      const int k = a == 'x' && b == 'x' ? hxx : a == 'x' && b == 'y' ? hxy : a == 'x' && b == 'z' ? hxz
                  : a == 'y' && b == 'y' ? hyy : a == 'y' && b == 'z' ? hyz : a == 'z' && b == 'z' ? hzz : -1;
      if (k < 0)
        throw LumoArgumentException(LUMO_INSTANCE "get_hessian(): Invalid specified axes '%s'.", lumo_instance, axes);
      components.push_back(k);
    }
  }
  // Each distinct component is computed once; a repeated pair gets its own copy.
  std::vector<int> stencils;
  std::vector<std::size_t> position(components.size());
  for (std::size_t k = 0; k < components.size(); ++k) {
    std::size_t j = 0;
    while (j < stencils.size() && stencils[j] != components[k]) ++j;
    if (j == stencils.size()) stencils.push_back(components[k]);
    position[k] = j;
  }
  std::vector<Lumo<float>> images = derivatives(*this, stencils);
  LumoList<T> list;
  for (std::size_t k = 0; k < components.size(); ++k) {
    bool is_last = true;
    for (std::size_t j = k + 1; j < components.size(); ++j) is_last = is_last && position[j] != position[k];
    if (is_last) images[position[k]].move_to(list);
    else list.insert(images[position[k]]);
  }
  return list;
}

template LumoList<float> Lumo<float>::_get_gradient(const char *, int) const;
template LumoList<unsigned char> Lumo<unsigned char>::_get_gradient(const char *, int) const;
template LumoList<float> Lumo<float>::_get_hessian(const char *) const;

}  // namespace lumo_library

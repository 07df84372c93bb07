// The row walk that every triangle fill shares: vertex order, integer steppers, clipped starts, the middle vertex.
#pragma once

#include "lumo/draw/draw_detail.h"

namespace lumo_library {
namespace lumo {
namespace draw {

typedef __int128 wide_int;

// Truncating quotient of a product of two 64-bit values by a third, without overflow.
inline std::int64_t mul_div(const std::int64_t a, const std::int64_t b, const std::int64_t d) {
  return (std::int64_t)(((wide_int)a * b) / d);
}

// Moves an integer value by integer steps over an extent n (rows of an edge, columns of a span):
// the quotient and remainder of (b - a) / n, a direction and an error starting at n / 2.
struct int_stepper {
  std::int64_t quotient = 0, remainder = 0, direction = 1, error = 0, extent = 0;
  int_stepper() {}
  int_stepper(const std::int64_t a, const std::int64_t b, const std::int64_t n) : direction(a < b ? 1 : -1), extent(n) {
    const std::int64_t d = b - a, m = d < 0 ? -d : d;
    // Small faces mostly move by less than one per step: no division then.
    if (m < n) remainder = m;
    else if (n) {
      quotient = d / n;
      remainder = m % n;
    } else {
      remainder = m;
    }
    error = n / 2;
  }
  void step(std::int64_t &value) {
    error -= remainder;
    value += quotient;
    if (error < 0) {
      value += direction;
      error += extent;
    }
  }
};

// A vertex with the integer values (levels, texel positions) and float values (1/z, tx/z, ...)
// that travel with it.
template<unsigned int NI, unsigned int NF> struct tri_vertex {
  std::int64_t x, y;
  std::int64_t iv[NI ? NI : 1];
  float fv[NF ? NF : 1];
};

// One side of the walk: its x and values on the current row, and how they move to the next.
template<unsigned int NI, unsigned int NF> struct tri_side {
  std::int64_t x;
  std::int64_t iv[NI ? NI : 1];
  float fv[NF ? NF : 1];
  int_stepper sx, si[NI ? NI : 1];
  float df[NF ? NF : 1];
  // Follows the edge a -> b from its value on the first row (the vertex, or the edge's value on
  // row 0 when a lies above the image), with the errors at half the edge's extent.
  void follow(const tri_vertex<NI, NF> &a, const tri_vertex<NI, NF> &b, bool set_ints, bool set_floats) {
    const std::int64_t dy = b.y - a.y;
    if (set_ints) {
      sx = int_stepper(a.x, b.x, dy);
      for (unsigned int k = 0; k < NI; ++k) si[k] = int_stepper(a.iv[k], b.iv[k], dy);
    }
    if (set_floats)
      for (unsigned int k = 0; k < NF; ++k) df[k] = dy ? (b.fv[k] - a.fv[k]) / (float)dy : 0.0f;
  }
  void start_on_row0(const tri_vertex<NI, NF> &a, const tri_vertex<NI, NF> &b, bool ints, bool floats) {
    const std::int64_t dy = b.y - a.y;
    if (ints) {
      x = a.x - mul_div(a.y, b.x - a.x, dy);
      for (unsigned int k = 0; k < NI; ++k) iv[k] = a.iv[k] - mul_div(a.y, b.iv[k] - a.iv[k], dy);
    }
    if (floats)
      for (unsigned int k = 0; k < NF; ++k) fv[k] = a.fv[k] - (float)a.y * (b.fv[k] - a.fv[k]) / (float)dy;
  }
  void start_at(const tri_vertex<NI, NF> &a, bool ints, bool floats) {
    if (ints) {
      x = a.x;
      for (unsigned int k = 0; k < NI; ++k) iv[k] = a.iv[k];
    }
    if (floats)
      for (unsigned int k = 0; k < NF; ++k) fv[k] = a.fv[k];
  }
  void step() {
    sx.step(x);
    for (unsigned int k = 0; k < NI; ++k) si[k].step(iv[k]);
    for (unsigned int k = 0; k < NF; ++k) fv[k] += df[k];
  }
};

// The rows the calling thread's triangles may draw, first to last: all of them unless a band of a
// canvas shared out between threads is set by a row_band. Rows outside are walked but not drawn,
// so the rows inside get the values the whole walk gives them.
struct row_window {
  std::int64_t first = 0, last = std::numeric_limits<std::int64_t>::max();
};
inline row_window &thread_row_window() {
  static thread_local row_window window;
  return window;
}
// Restricts this thread's triangles to rows first..last while it lives.
class row_band {
 public:
  row_band(const std::int64_t first, const std::int64_t last) : _saved(thread_row_window()) {
    thread_row_window().first = first;
    thread_row_window().last = last;
  }
  ~row_band() { thread_row_window() = _saved; }
  row_band(const row_band &) = delete;
  row_band &operator=(const row_band &) = delete;

 private:
  row_window _saved;
};

// Sorts the vertices by y with the family's three exchanges (strict comparisons only), then walks
// rows max(y0, 0) .. min(y2, H - 1), calling row(y, long_side, short_side) for those inside the
// thread's row window. Coordinates are taken in 64 bits and the clipped starts formed in 128, so
// no input overflows.
template<unsigned int NI, unsigned int NF, typename F>
void walk_triangle(tri_vertex<NI, NF> p[3], const std::int64_t H, F &&row) {
  if (p[0].y > p[1].y) std::swap(p[0], p[1]);
  if (p[0].y > p[2].y) std::swap(p[0], p[2]);
  if (p[1].y > p[2].y) std::swap(p[1], p[2]);
  const tri_vertex<NI, NF> &P0 = p[0], &P1 = p[1], &P2 = p[2];
  if (P0.y >= H || P2.y < 0) return;
  const row_window &window = thread_row_window();
  const std::int64_t ystart = std::max<std::int64_t>(P0.y, 0),
                     yend = std::min(std::min<std::int64_t>(P2.y, H - 1), window.last);
  if (yend < window.first || yend < ystart) return;
  tri_side<NI, NF> lng, sht;
  lng.follow(P0, P2, true, true);
  if (P0.y >= 0) lng.start_at(P0, true, true);
  else lng.start_on_row0(P0, P2, true, true);
  // Integer values: the short side walks P0-P1 when that edge reaches below row 0, else P1-P2.
  const bool walks_upper = P0.y != P1.y && P1.y > 0;
  if (walks_upper) sht.follow(P0, P1, true, false);
  else sht.follow(P1, P2, true, false);
  // Float values: P1-P2 from the start only when the middle vertex lies above the image.
  if (P1.y < 0) sht.follow(P1, P2, false, true);
  else sht.follow(P0, P1, false, true);
  if (P0.y >= 0) {
    if (P0.y == P1.y) sht.start_at(P1, true, false);
    else sht.start_at(P0, true, false);
    sht.start_at(P0, false, true);
  } else {
    if (P1.y < 0) sht.start_on_row0(P1, P2, true, true);
    else {
      sht.start_on_row0(P0, P1, true, false);
      sht.start_on_row0(P0, P1, false, true);
    }
  }
  for (std::int64_t y = ystart; y <= yend; ++y) {
    if (y == P1.y) {
      sht.start_at(P1, false, true);
      sht.follow(P1, P2, false, true);
      if (y != ystart) {
        sht.start_at(P1, true, false);
        sht.follow(P1, P2, true, false);
      }
    }
    if (y >= window.first) row(y, (const tri_side<NI, NF> &)lng, (const tri_side<NI, NF> &)sht);
    lng.step();
    sht.step();
  }
}

// A span between the two sides ordered by x (the short side on the left when they meet), its
// values stepped across it: calls pixel(offset_in_row, iv, fv) for columns max(left, 0) ..
// min(right, W - 1), stepping after every pixel whether it draws or not.
template<unsigned int NI, unsigned int NF, typename F>
void walk_span(const tri_side<NI, NF> &lng, const tri_side<NI, NF> &sht, const std::int64_t W, F &&pixel) {
  const tri_side<NI, NF> &l = sht.x <= lng.x ? sht : lng, &r = sht.x <= lng.x ? lng : sht;
  const std::int64_t dx = r.x - l.x;
  std::int64_t iv[NI ? NI : 1];
  float fv[NF ? NF : 1], df[NF ? NF : 1];
  int_stepper si[NI ? NI : 1];
  for (unsigned int k = 0; k < NI; ++k) {
    si[k] = int_stepper(l.iv[k], r.iv[k], dx);
    iv[k] = l.iv[k];
  }
  for (unsigned int k = 0; k < NF; ++k) {
    df[k] = dx ? (r.fv[k] - l.fv[k]) / (float)dx : 0.0f;
    fv[k] = l.fv[k];
  }
  std::int64_t x = l.x;
  if (x < 0 && dx) {
    for (unsigned int k = 0; k < NI; ++k) iv[k] = l.iv[k] - mul_div(l.x, r.iv[k] - l.iv[k], dx);
    for (unsigned int k = 0; k < NF; ++k) fv[k] = l.fv[k] - (float)l.x * (r.fv[k] - l.fv[k]) / (float)dx;
  }
  if (x < 0) x = 0;
  const std::int64_t last = std::min(r.x, W - 1);
  for (; x <= last; ++x) {
    pixel(x, (const std::int64_t *)iv, (const float *)fv);
    for (unsigned int k = 0; k < NI; ++k) si[k].step(iv[k]);
    for (unsigned int k = 0; k < NF; ++k) fv[k] += df[k];
  }
}

// The pixels of a filled triangle: the sides walked row by row, each span column by column, and
// where there is a depth buffer a pixel drawn only when its 1/z (the first float value) is not
// below the buffer's, which it then replaces. Calls pixel(q, iv, fv) with q the pixel in channel 0.
template<bool has_depth, unsigned int NI, unsigned int NF, typename T, typename F>
void fill_triangle(Lumo<T> &img, Lumo<float> *const zbuffer, tri_vertex<NI, NF> (&p)[3], F &&pixel) {
  const std::int64_t W = img._width;
  walk_triangle(p, img._height, [&](std::int64_t row, const tri_side<NI, NF> &lng, const tri_side<NI, NF> &sht) {
    T *const line = img._data + (std::uint64_t)W * (std::uint64_t)row;
    float *const zline = has_depth ? zbuffer->_data + (std::uint64_t)W * (std::uint64_t)row : nullptr;
    walk_span(lng, sht, W, [&](std::int64_t col, const std::int64_t *iv, const float *fv) {
      if constexpr (has_depth) {
        if (fv[0] < zline[col]) return;
        zline[col] = fv[0];
      }
      pixel(line + col, iv, fv);
    });
  });
}

// A vertex at (x, y) whose float values are 1/z, then (when NF is 3) tx/z and ty/z, the
// perspective-correct texel coordinates.
template<unsigned int NI, unsigned int NF>
tri_vertex<NI, NF> perspective_vertex(const int x, const int y, const float z, const int tx = 0, const int ty = 0) {
  tri_vertex<NI, NF> v;
  v.x = x;
  v.y = y;
  for (unsigned int k = 0; k < (NI ? NI : 1); ++k) v.iv[k] = 0;
  v.fv[0] = NF > 0 ? 1 / z : 0.0f;
  if constexpr (NF > 2) {
    v.fv[1] = (float)tx * v.fv[0];
    v.fv[2] = (float)ty * v.fv[0];
  }
  return v;
}

// The texel of a pixel from its interpolated 1/z, tx/z and ty/z.
inline void perspective_texel(const float *const fv, int &u, int &v) {
  const float inverse = 1 / fv[0];
  u = clamp_int(trunc64(fv[1] * inverse));
  v = clamp_int(trunc64(fv[2] * inverse));
}

// The checks of the triangles' depth buffer and textures, with their messages.
template<typename T>
void check_zbuffer(const Lumo<T> &img, const Lumo<float> &zbuffer) {
  if (zbuffer._width != img._width || zbuffer._height != img._height)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_triangle(): Instance and specified Z-buffer (%u,%u,%u,%u,%p) have different "
                                "dimensions.",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), zbuffer._width, zbuffer._height,
                                zbuffer._depth, zbuffer._spectrum, (void *)zbuffer._data);
}

template<typename T, typename tc>
void check_texture(const Lumo<T> &img, const Lumo<tc> &texture, const char *const what) {
  if (texture._depth > 1 || texture._spectrum < img._spectrum)
    throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Invalid specified %s (%u,%u,%u,%u,%p).", img._width,
                                img._height, img._depth, img._spectrum, (void *)img._data, img._is_shared ? "" : "non-",
                                Lumo<T>::pixel_type(), what, texture._width, texture._height, texture._depth,
                                texture._spectrum, (void *)texture._data);
}

// The largest value of a canvas and colour type pair: the lightening target of brightness above 1.
template<typename T, typename tc> inline float max_value() {
  return std::is_same<T, float>::value && std::is_same<tc, float>::value ? std::numeric_limits<float>::max()
                                                                         : 255.0f;
}

// A brightness level applied to a value, in the arithmetic of each member (levels 0..512, 256
// leaving the value unchanged; above 256 the value moves toward the largest value).
template<typename T, typename tc> inline float apply_level(const std::int64_t L, const tc v) {
  if constexpr (std::is_same<tc, float>::value) {
    if (L < 256) return (float)L * 0.00390625f * v;
    return ((float)(512 - L) * 0.00390625f) * v + ((float)(L - 256) * 0.00390625f) * std::numeric_limits<float>::max();
  } else if constexpr (std::is_same<T, float>::value) {
    if (L < 256) return (float)((L * (std::int64_t)v) / 256);
    return ((float)((512 - L) * (std::int64_t)v) + (float)((L - 256) * 255)) * 0.00390625f;
  } else {
    if (L < 256) return (float)((L * (std::int64_t)v) / 256);
    return (float)(((512 - L) * (std::int64_t)v + (L - 256) * 255) / 256);
  }
}

// A brightness given per vertex as its level: 0 for negative values, else trunc(min(b, 2) * 256).
inline std::int64_t brightness_level(const float b) {
  if (!(b >= 0)) return 0;
  return (std::int64_t)(std::min(b, 2.0f) * 256);
}

}  // namespace draw
}  // namespace lumo
}  // namespace lumo_library

// Cropping with boundary conditions, extraction of ranges along one axis, unrolling and shared views.
#include "lumo/lumo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumo_library {
namespace {

// Floored modulo: the result lies in [0, m) for every p.
inline std::int64_t floored_mod(std::int64_t p, std::int64_t m) {
  const std::int64_t r = p % m;
  return r < 0 ? r + m : r;
}

// Source index along an axis of size n for position p under Neumann (1), periodic (2) or mirror (3).
inline std::int64_t boundary_index(std::int64_t p, std::int64_t n, unsigned int boundary) {
  switch (boundary) {
    case 1: return p < 0 ? 0 : p >= n ? n - 1 : p;
    case 2: return floored_mod(p, n);
    default: {
      // The mirror has period 2n and repeats the edge value. For n = 4, position -1 gives m = 7
      // and index 0, position 4 gives index 3 and position 5 gives index 2.
      const std::int64_t m = floored_mod(p, 2 * n);
      return m < n ? m : 2 * n - m - 1;
    }
  }
}

// A run of result positions whose source positions advance by step (1 forward, -1 backward,
// 0 repeated), so a row under any boundary is a few block copies, reversed copies and fills.
struct index_run {
  // dest and src are offsets within one row, in values. For a step of -1, src is the highest index
  // of the run and reading goes down from it; for 0 it is the only index read.
  std::uint64_t dest, src, length;
  int step;
};

// Splits one result row into runs, each grown as long as the source index moves by the same step;
// the runs follow one another without gaps and cover count positions. For lower = -2, count = 7, n
// = 3 and mirror the indexes are 1 0 0 1 2 2 1, which give the runs 1 0 backward, 0 1 2 forward
// and 2 1 backward. n must be above 0.
std::vector<index_run> boundary_runs(std::int64_t lower, std::uint64_t count, std::int64_t n, unsigned int boundary) {
  std::vector<index_run> runs;
  std::uint64_t x = 0;
  while (x < count) {
    const std::int64_t s = boundary_index(lower + (std::int64_t)x, n, boundary);
    index_run run{x, (std::uint64_t)s, 1, 1};
    if (x + 1 < count) {
      const std::int64_t step = boundary_index(lower + (std::int64_t)x + 1, n, boundary) - s;
      // A jump, such as from 4 back to 0 on a periodic axis of 5, cannot be copied as one block,
      // so the position stays a run of length 1.
      if (step >= -1 && step <= 1) {
        run.step = (int)step;
        std::int64_t prev = s + step;
        run.length = 2;
        while (x + run.length < count) {
          const std::int64_t next = boundary_index(lower + (std::int64_t)(x + run.length), n, boundary);
          if (next - prev != step) break;
          prev = next;
          ++run.length;
        }
      }
    }
    runs.push_back(run);
    x += run.length;
  }
  return runs;
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::get_crop(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1,
                          unsigned int boundary_conditions) const {
  // Past this point every size is at least 1, which boundary_index needs, as floored_mod divides
  // by it.
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "crop(): Empty instance.", lumo_instance);
  const std::int64_t xa = std::min(x0, x1), xb = std::max(x0, x1), ya = std::min(y0, y1), yb = std::max(y0, y1),
                     za = std::min(z0, z1), zb = std::max(z0, z1), ca = std::min(c0, c1), cb = std::max(c0, c1);
  // Both corners count, hence the + 1. 64 bits are needed because a box from -2^31 to 2^31 - 1 is
  // 2^32 wide.
  const std::int64_t w = xb - xa + 1, h = yb - ya + 1, d = zb - za + 1, s = cb - ca + 1;
  if (w > INT_MAX || h > INT_MAX || d > INT_MAX || s > INT_MAX)
    throw LumoArgumentException(LUMO_INSTANCE "crop(): Invalid box (%d,%d,%d,%d)->(%d,%d,%d,%d): more than %d "
                                "values along one axis.",
                                lumo_instance, x0, y0, z0, c0, x1, y1, z1, c1, INT_MAX);

  Lumo<T> res((unsigned int)w, (unsigned int)h, (unsigned int)d, (unsigned int)s);
  const std::int64_t W = _width, H = _height, D = _depth, S = _spectrum;
  const bool is_inside = xa >= 0 && xb < W && ya >= 0 && yb < H && za >= 0 && zb < D && ca >= 0 && cb < S;
  if (is_inside) {
    // Drawing at the negated corner moves source column xa to result column 0; what falls outside
    // the result is clipped. The box is inside the image, so every result value is written and no
    // fill is needed.
    res.draw_image((int)-xa, (int)-ya, (int)-za, (int)-ca, *this, 1);
    return res;
  }

  // Mode 0, like any number outside 1 to 3, gives zeros outside the image. The fill has to come
  // before the draw, which covers just the overlap; a box that misses the image stays all zero.
  if (boundary_conditions < 1 || boundary_conditions > 3) {
    res.fill((T)0);
    // A box that meets the image has no lower corner below -INT_MAX, so its negation fits an int.
    if (xb >= 0 && xa < W && yb >= 0 && ya < H && zb >= 0 && za < D && cb >= 0 && ca < S)
      res.draw_image((int)-xa, (int)-ya, (int)-za, (int)-ca, *this, 1);
    return res;
  }

  const std::vector<index_run> runs = boundary_runs(xa, (std::uint64_t)w, W, boundary_conditions);
  const std::uint64_t n_rows = (std::uint64_t)h * (std::uint64_t)d * (std::uint64_t)s;
  const bool parallel = lumo::is_parallel(_width >= 16 && (unsigned int)(_height * _depth * _spectrum) >= 4);
  lumo::parallel_ranges(n_rows, parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t row = begin; row < end; ++row) {
      // Undoes row = y + h * (z + d * c). With h = 10 and d = 3, row 47 gives y = 7 and zc = 4, so
      // z = 1 and c = 1.
      const std::uint64_t y = row % (std::uint64_t)h, zc = row / (std::uint64_t)h;
      const std::uint64_t z = zc % (std::uint64_t)d, c = zc / (std::uint64_t)d;
      const std::uint64_t sy = (std::uint64_t)boundary_index(ya + (std::int64_t)y, H, boundary_conditions),
                          sz = (std::uint64_t)boundary_index(za + (std::int64_t)z, D, boundary_conditions),
                          sc = (std::uint64_t)boundary_index(ca + (std::int64_t)c, S, boundary_conditions);
      const T *const src = _data + (std::uint64_t)W * (sy + (std::uint64_t)H * (sz + (std::uint64_t)D * sc));
      T *const dest = res._data + row * (std::uint64_t)w;
      for (const index_run &run : runs) {
        T *pd = dest + run.dest;
        const T *ps = src + run.src;
        if (run.step > 0) std::memcpy((void *)pd, (const void *)ps, run.length * sizeof(T));
        else if (run.step == 0) std::fill(pd, pd + run.length, *ps);
        else for (std::uint64_t i = 0; i < run.length; ++i) pd[i] = *(ps - i);
      }
    }
  });
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::crop(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1,
                       unsigned int boundary_conditions) {
  // The result is complete before this image is replaced, so no value is overwritten while still
  // to be read, and an exception from get_crop leaves the image as it was.
  get_crop(x0, y0, z0, c0, x1, y1, z1, c1, boundary_conditions).move_to(*this);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::crop(int x0, int y0, int x1, int y1, unsigned int boundary_conditions) {
  return crop(x0, y0, 0, 0, x1, y1, (int)_depth - 1, (int)_spectrum - 1, boundary_conditions);
}

// Unlike crop() with the same four coordinates, this takes slice z = 0 alone, and an empty image
// gives an empty result instead of an exception. Positions outside the image are 0.
template<typename T>
Lumo<T> Lumo<T>::get_crop(int x0, int y0, int x1, int y1) const {
  if (is_empty()) return Lumo<T>();
  return get_crop(x0, y0, 0, 0, x1, y1, 0, (int)_spectrum - 1, 0);
}

template<typename T>
Lumo<T> &Lumo<T>::crop(int x0, int x1, unsigned int boundary_conditions) {
  return crop(x0, 0, 0, 0, x1, (int)_height - 1, (int)_depth - 1, (int)_spectrum - 1, boundary_conditions);
}

//------------------------------------------------------------------
// Ranges along one axis: Dirichlet crops with the other axes whole.
//------------------------------------------------------------------
template<typename T>
Lumo<T> Lumo<T>::get_columns(int x0, int x1) const {
  // Columns outside the image come back as zeros: -1 to 1 gives three columns, the first of them
  // zero. An empty image throws.
  return get_crop(x0, 0, 0, 0, x1, (int)_height - 1, (int)_depth - 1, (int)_spectrum - 1, 0);
}
template<typename T>
Lumo<T> &Lumo<T>::columns(int x0, int x1) {
  get_columns(x0, x1).move_to(*this);
  return *this;
}
template<typename T>
Lumo<T> Lumo<T>::get_rows(int y0, int y1) const {
  return get_crop(0, y0, 0, 0, (int)_width - 1, y1, (int)_depth - 1, (int)_spectrum - 1, 0);
}
template<typename T>
Lumo<T> &Lumo<T>::rows(int y0, int y1) {
  get_rows(y0, y1).move_to(*this);
  return *this;
}
template<typename T>
Lumo<T> Lumo<T>::get_slices(int z0, int z1) const {
  return get_crop(0, 0, z0, 0, (int)_width - 1, (int)_height - 1, z1, (int)_spectrum - 1, 0);
}
template<typename T>
Lumo<T> &Lumo<T>::slices(int z0, int z1) {
  get_slices(z0, z1).move_to(*this);
  return *this;
}
template<typename T>
Lumo<T> Lumo<T>::get_channels(int c0, int c1) const {
  return get_crop(0, 0, 0, c0, (int)_width - 1, (int)_height - 1, (int)_depth - 1, c1, 0);
}
template<typename T>
Lumo<T> &Lumo<T>::channels(int c0, int c1) {
  get_channels(c0, c1).move_to(*this);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::unroll(char axis) {
  const std::uint64_t n = size();
  if (!n) return *this;
  // A line holds at most 2^32 - 1 values: a larger count cannot be one dimension.
  if (n > UINT_MAX)
    throw LumoArgumentException(LUMO_INSTANCE "unroll(): Instance has too many values (%llu) to lie along one axis.",
                                lumo_instance, (unsigned long long)n);
  const unsigned int N = (unsigned int)n;
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis + 32) : axis;
  // Only the sizes change; the buffer and its order x, y, z, c stay, so a 2x3x1x2 image becomes a
  // line of 12 values with the first channel in front. A letter other than x, y and z puts the
  // line along the channels.
  _width = _height = _depth = _spectrum = 1;
  switch (a) {
    case 'x': _width = N; break;
    case 'y': _height = N; break;
    case 'z': _depth = N; break;
    default: _spectrum = N;
  }
  return *this;
}

//------------------------------------------------------------------
// Shared views.
//------------------------------------------------------------------
namespace {
// Exact linear offset of (x, y, z, c) in an image of the given sizes (no wrap-around).
inline unsigned __int128 exact_offset(unsigned int x, unsigned int y, unsigned int z, unsigned int c, unsigned int w,
                                      unsigned int h, unsigned int d) {
  // Four 32-bit factors stay below 2^128, so the sum cannot wrap. In 64 bits a large coordinate
  // could wrap to a small offset and pass the range checks of the callers.
  typedef unsigned __int128 u128;
  return (u128)x + (u128)w * ((u128)y + (u128)h * ((u128)z + (u128)d * c));
}
}  // namespace

template<typename T>
Lumo<T> Lumo<T>::get_shared_points(unsigned int x0, unsigned int x1, unsigned int y0, unsigned int z0,
                                   unsigned int c0) {
  const unsigned __int128 beg = exact_offset(x0, y0, z0, c0, _width, _height, _depth),
                          end = exact_offset(x1, y0, z0, c0, _width, _height, _depth);
  // beg > end refuses a reversed range before x1 - x0 + 1 would wrap in unsigned arithmetic. An
  // empty image has size 0, so every request on it throws.
  if (beg > end || end >= size())
    throw LumoArgumentException(LUMO_INSTANCE "get_shared_points(): Invalid request of a shared-memory subset "
                                "(%u->%u,%u,%u,%u).",
                                lumo_instance, x0, x1, y0, z0, c0);
  // The view uses this image's buffer: writes through it change the image, and it must not be used
  // after the buffer is freed. beg is below size() here, so the cast to 64 bits loses nothing.
  return Lumo<T>(_data + (std::uint64_t)beg, x1 - x0 + 1, 1, 1, 1, true);
}

template<typename T>
Lumo<T> Lumo<T>::get_shared_rows(unsigned int y0, unsigned int y1, unsigned int z0, unsigned int c0) {
  const unsigned __int128 beg = exact_offset(0, y0, z0, c0, _width, _height, _depth),
                          end = exact_offset(0, y1, z0, c0, _width, _height, _depth);
  // end is the start of row y1, not its last value. That is enough, because size() is a multiple
  // of the width: in a 10x4 image row 3 starts at 30 and passes, while row 4 would start at 40 and
  // throws.
  if (beg > end || end >= size())
    throw LumoArgumentException(LUMO_INSTANCE "get_shared_rows(): Invalid request of a shared-memory subset "
                                "(0->%u,%u->%u,%u,%u).",
                                lumo_instance, _width - 1, y0, y1, z0, c0);
  return Lumo<T>(_data + (std::uint64_t)beg, _width, y1 - y0 + 1, 1, 1, true);
}

template<typename T>
const Lumo<T> Lumo<T>::get_shared_rows(unsigned int y0, unsigned int y1, unsigned int z0, unsigned int c0) const {
  return const_cast<Lumo<T> *>(this)->get_shared_rows(y0, y1, z0, c0);
}

template<typename T>
Lumo<T> Lumo<T>::get_shared_slices(unsigned int z0, unsigned int z1, unsigned int c0) {
  const unsigned __int128 beg = exact_offset(0, 0, z0, c0, _width, _height, _depth),
                          end = exact_offset(0, 0, z1, c0, _width, _height, _depth);
  if (beg > end || end >= size())
    throw LumoArgumentException(LUMO_INSTANCE "get_shared_slices(): Invalid request of a shared-memory subset "
                                "(0->%u,0->%u,%u->%u,%u).",
                                lumo_instance, _width - 1, _height - 1, z0, z1, c0);
  return Lumo<T>(_data + (std::uint64_t)beg, _width, _height, z1 - z0 + 1, 1, true);
}

template<typename T>
Lumo<T> Lumo<T>::get_shared_channels(unsigned int c0, unsigned int c1) {
  const unsigned __int128 beg = exact_offset(0, 0, 0, c0, _width, _height, _depth),
                          end = exact_offset(0, 0, 0, c1, _width, _height, _depth);
  if (beg > end || end >= size())
    throw LumoArgumentException(LUMO_INSTANCE "get_shared_channels(): Invalid request of a shared-memory subset "
                                "(0->%u,0->%u,0->%u,%u->%u).",
                                lumo_instance, _width - 1, _height - 1, _depth - 1, c0, c1);
  // Channels are the outermost dimension, so c0..c1 is one unbroken block and the view can keep
  // the full width, height and depth.
  return Lumo<T>(_data + (std::uint64_t)beg, _width, _height, _depth, c1 - c0 + 1, true);
}

template<typename T>
const Lumo<T> Lumo<T>::get_shared_channels(unsigned int c0, unsigned int c1) const {
  return const_cast<Lumo<T> *>(this)->get_shared_channels(c0, c1);
}

// The bodies are in this .cpp, so other files can link only to what is instantiated here for each
// pixel type; a new method needs its own line in the list.
#define LUMO_INSTANTIATE_CROP_(T) \
  template Lumo<T> Lumo<T>::get_crop(int, int, int, int, int, int, int, int, unsigned int) const; \
  template Lumo<T> &Lumo<T>::crop(int, int, int, int, int, int, int, int, unsigned int); \
  template Lumo<T> &Lumo<T>::crop(int, int, int, int, unsigned int); \
  template Lumo<T> &Lumo<T>::crop(int, int, unsigned int); \
  template Lumo<T> Lumo<T>::get_crop(int, int, int, int) const; \
  template Lumo<T> Lumo<T>::get_columns(int, int) const; \
  template Lumo<T> &Lumo<T>::columns(int, int); \
  template Lumo<T> Lumo<T>::get_rows(int, int) const; \
  template Lumo<T> &Lumo<T>::rows(int, int); \
  template Lumo<T> Lumo<T>::get_slices(int, int) const; \
  template Lumo<T> &Lumo<T>::slices(int, int); \
  template Lumo<T> Lumo<T>::get_channels(int, int) const; \
  template Lumo<T> &Lumo<T>::channels(int, int); \
  template Lumo<T> &Lumo<T>::unroll(char); \
  template Lumo<T> Lumo<T>::get_shared_points(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int); \
  template Lumo<T> Lumo<T>::get_shared_rows(unsigned int, unsigned int, unsigned int, unsigned int); \
  template const Lumo<T> Lumo<T>::get_shared_rows(unsigned int, unsigned int, unsigned int, unsigned int) const; \
  template Lumo<T> Lumo<T>::get_shared_slices(unsigned int, unsigned int, unsigned int); \
  template Lumo<T> Lumo<T>::get_shared_channels(unsigned int, unsigned int); \
  template const Lumo<T> Lumo<T>::get_shared_channels(unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_CROP_)
#undef LUMO_INSTANTIATE_CROP_

}  // namespace lumo_library

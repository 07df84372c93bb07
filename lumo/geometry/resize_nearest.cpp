// Resizing by nearest neighbour (the floor of the scaled position) and on a grid.
#include <algorithm>
#include <cstring>

#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

// Source index of every destination index along one axis: floor(i*n/m), in 64 bits.
Lumo<unsigned long> nearest_indices(unsigned int n, unsigned int m) {
  Lumo<unsigned long> table(m, 1, 1, 1);
  unsigned long *const t = table.data();
  if (n == m)
    for (unsigned int i = 0; i < m; ++i) t[i] = i;
  else
    for (unsigned int i = 0; i < m; ++i) t[i] = (unsigned long)((std::uint64_t)i * n / m);
  return table;
}

// One row by the x table; whole factors read by stride (shrinking) or repeat (growing), which
// vectorizes where the table's gather does not.
template<typename T>
LUMO_RESIZE_BODY void copy_row_nearest_body(T *dst, const T *src, const unsigned int *xi, unsigned int n,
                                            unsigned int old_width) {
  if (old_width % n == 0) {
    const unsigned int k = old_width / n;
    if (k == 2) {
#pragma omp simd
      for (unsigned int x = 0; x < n; ++x) dst[x] = src[2 * (std::uint64_t)x];
    } else {
      for (unsigned int x = 0; x < n; ++x) dst[x] = src[(std::uint64_t)k * x];
    }
  } else if (n % old_width == 0 && n / old_width == 2) {
    for (unsigned int i = 0; i < old_width; ++i) dst[2 * (std::uint64_t)i] = dst[2 * (std::uint64_t)i + 1] = src[i];
  } else {
    for (unsigned int x = 0; x < n; ++x) dst[x] = src[xi[x]];
  }
}

template<typename T>
void copy_row_nearest(T *dst, const T *src, const unsigned int *xi, unsigned int n, unsigned int old_width) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY { copy_row_nearest_body(dst, src, xi, n, old_width); });
}

}  // namespace

// result(x,y,z,c) = instance(floor(x*w/sx), floor(y*h/sy), floor(z*d/sz), floor(c*s/sc)), chunks
// of rows split over threads. A row that reads the same source row as the row before it (in the
// same chunk) is copied from it.
template<typename T>
Lumo<T> Lumo<T>::_get_resize_nearest(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) const {
  Lumo<T> res = lumo::memory::new_image<T>(sx, sy, sz, sc);
  const Lumo<unsigned long> ty = nearest_indices(_height, sy), tz = nearest_indices(_depth, sz),
                            tc = nearest_indices(_spectrum, sc);
  Lumo<unsigned int> tx(sx, 1, 1, 1);
  for (unsigned int x = 0; x < sx; ++x) tx[x] = (unsigned int)((std::uint64_t)x * _width / sx);
  const unsigned int *const xi = tx.data();
  const bool same_width = sx == _width;
  const std::uint64_t w = _width, wh = w * _height, whd = wh * _depth;
  const std::uint64_t row = sx;
  const T *const data = _data;
  T *const out = res._data;
  const unsigned int old_width = _width;
  const auto source_row = [&](std::uint64_t r) {
    const std::uint64_t y = r % sy, zc = r / sy, z = zc % sz, c = zc / sz;
    return data + tc[c] * whd + tz[z] * wh + ty[y] * w;
  };
  // A result larger than the caches goes around them: each row is made once in a buffer that stays
  // in them and streamed out (as many times as the source row repeats), which spares the reads of
  // the lines that plain stores would replace.
  const bool streamed = res.size() * sizeof(T) >= lumo::memory::streaming_bytes;
  // The source rows read (whole, as their cache lines come) and the result.
  const resize_internal::pass_team team(((std::uint64_t)sy * sz * sc * _width + res.size()) * sizeof(T));
  const bool parallel = resize_internal::is_parallel(res.size());
  // Chunks of about 128 KB of the result, which a thread whose core is taken by other work leaves to the others.
  const std::uint64_t chunk = std::max<std::uint64_t>(1, (128 << 10) / (row * sizeof(T)));
  resize_internal::thread_scratch<Lumo<T>> made_rows(parallel);
  lumo::parallel_chunks_near((std::uint64_t)sy * sz * sc, chunk, parallel, [&](std::uint64_t b, std::uint64_t e) {
    const T *previous = nullptr;
    if (streamed) {
      T *const made = same_width ? nullptr : made_rows.get([&] { return new Lumo<T>(sx, 1, 1, 1); }).data();
      for (std::uint64_t r = b; r < e; ++r) {
        const T *const src = source_row(r);
        if (src != previous && !same_width) copy_row_nearest(made, src, xi, sx, old_width);
        resize_internal::stream_copy(out + r * row, same_width ? src : made, row * sizeof(T));
        previous = src;
      }
      resize_internal::stream_fence();
      return;
    }
    for (std::uint64_t r = b; r < e; ++r) {
      const T *const src = source_row(r);
      T *const dst = out + r * row;
      if (src == previous) std::memcpy((void *)dst, (const void *)(dst - row), row * sizeof(T));
      else if (same_width) std::memcpy((void *)dst, (const void *)src, row * sizeof(T));
      else copy_row_nearest(dst, src, xi, sx, old_width);
      previous = src;
    }
  });
  return res;
}

// Grid: axis by axis (x, y, z, c), a shrinking axis takes the nearest method, a growing one spreads
// the source layers over the new positions by the centering, the other positions staying 0.
template<typename T>
Lumo<T> Lumo<T>::_get_resize_grid(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc, float cx,
                                  float cy, float cz, float cc) const {
  const unsigned int new_sizes[4] = {sx, sy, sz, sc};
  const float centering[4] = {cx, cy, cz, cc};
  Lumo<T> current(*this, true);  // the previous stage; a view of the instance until an axis changes
  for (int axis = 0; axis < 4; ++axis) {
    unsigned int dims[4] = {current._width, current._height, current._depth, current._spectrum};
    const unsigned int n = dims[axis], m = new_sizes[axis];
    if (m == n) continue;
    dims[axis] = m;
    if (m < n) {
      Lumo<T> next = current._get_resize_nearest(dims[0], dims[1], dims[2], dims[3]);
      current.swap(next);  // a swap, not an assignment: current may still be a view of the instance
      continue;
    }
    Lumo<T> next(dims[0], dims[1], dims[2], dims[3], (T)0);
    // Destination layer of each source layer, by integer steps from a start value set by the centering.
    // The start value is computed in 64 bits (2m - 2n) where a 32-bit product would wrap; a source
    // layer index never passes the last layer.
    const std::int64_t in_step = 2 * (std::int64_t)n, out_step = 2 * (std::int64_t)m;
    const std::uint64_t r = (std::uint64_t)out_step - (std::uint64_t)in_step;
    std::int64_t e = (std::int64_t)((float)r * centering[axis] + (float)in_step);
    Lumo<unsigned int> placed(m, 1, 1, 1);  // source layer + 1, or 0 for an empty layer
    unsigned int j = 0;
    for (unsigned int i = 0; i < m; ++i) {
      e -= in_step;
      placed[i] = 0;
      if (e <= 0 && j < n) {
        placed[i] = ++j;
        e += out_step;
      }
    }
    // Blocks: a layer along the axis is 'inner' contiguous values, repeated 'outer' times.
    std::uint64_t inner = 1, outer = 1;
    for (int a = 0; a < axis; ++a) inner *= dims[a];
    for (int a = axis + 1; a < 4; ++a) outer *= dims[a];
    const T *const src = current._data;
    T *const dst = next._data;
    if (axis == 0) {
      for (std::uint64_t o = 0; o < outer; ++o) {
        const T *const s = src + o * n;
        T *const d = dst + o * m;
        for (unsigned int i = 0; i < m; ++i)
          if (placed[i]) d[i] = s[placed[i] - 1];
      }
    } else {
      for (std::uint64_t o = 0; o < outer; ++o)
        for (unsigned int i = 0; i < m; ++i)
          if (placed[i])
            std::memcpy((void *)(dst + (o * m + i) * inner), (const void *)(src + (o * n + placed[i] - 1) * inner),
                        inner * sizeof(T));
    }
    current.swap(next);
  }
  return current;
}

#define LUMO_INSTANTIATE_RESIZE_NEAREST_(T) \
  template Lumo<T> Lumo<T>::_get_resize_nearest(unsigned int, unsigned int, unsigned int, unsigned int) const; \
  template Lumo<T> Lumo<T>::_get_resize_grid(unsigned int, unsigned int, unsigned int, unsigned int, float, float, \
                                             float, float) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_NEAREST_)
#undef LUMO_INSTANTIATE_RESIZE_NEAREST_

}  // namespace lumo_library

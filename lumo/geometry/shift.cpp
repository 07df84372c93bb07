// Integer shifts by block moves inside the buffer, and sub-pixel shifts by linear interpolation.
#include <climits>
#include <cstring>

#include "lumo/geometry/transform_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using namespace transform_internal;

// Block moves of at least this many values are split over threads (in parallel mode 2).
constexpr std::uint64_t shift_parallel_values = 1 << 16;
// Sub-pixel shifts of at least this many values are split over threads, whatever the mode.
constexpr std::uint64_t subpixel_parallel_values = 4096;

// Moves n values from src to dst (the ranges may overlap). A large move is split over threads in
// waves of |dst - src| values, each wave disjoint from the values still to be read.
template<typename T> void block_move(T *const dst, const T *const src, const std::uint64_t n, const bool parallel) {
  if (!n || dst == src) return;
  const std::uint64_t gap = dst > src ? (std::uint64_t)(dst - src) : (std::uint64_t)(src - dst);
  if (!parallel || gap < shift_parallel_values) {
    std::memmove((void *)dst, (const void *)src, n * sizeof(T));
    return;
  }
  const std::uint64_t wave = std::min(gap, n), waves = (n + wave - 1) / wave;
  for (std::uint64_t k = 0; k < waves; ++k) {
    // Forward moves start with the last wave, backward ones with the first.
    const std::uint64_t first = dst > src ? (n > (k + 1) * wave ? n - (k + 1) * wave : 0) : k * wave,
                        count = dst > src ? std::min(wave, n - k * wave) : std::min(wave, n - first);
    lumo::parallel_ranges(count, true, [&](const std::uint64_t b, const std::uint64_t e) {
      std::memcpy((void *)(dst + first + b), (const void *)(src + first + b), (e - b) * sizeof(T));
    });
  }
}

// Copies the element of E values at src into count consecutive elements starting at dst.
template<typename T>
void block_repeat(T *dst, const T *const src, const std::uint64_t E, const std::uint64_t count) {
  for (std::uint64_t k = 0; k < count; ++k, dst += E) std::memcpy((void *)dst, (const void *)src, E * sizeof(T));
}

// One axis: L lines of n elements of E values each, line l starting at l * n * E.
template<typename T>
void shift_axis(T *const data, const std::uint64_t L, const std::uint64_t n, const std::uint64_t E,
                const std::int64_t d, const unsigned int boundary, const bool parallel) {
  const std::uint64_t stride = n * E;
  // Many short lines go to threads whole; a few long ones split their block moves.
  const bool per_line = E == 1;
  const auto each_line = [&](const auto &op) {
    if (per_line) lumo::parallel_for(L, parallel, [&](const std::uint64_t l) { op(data + l * stride, false); });
    else
      for (std::uint64_t l = 0; l < L; ++l) op(data + l * stride, parallel);
  };
  if (boundary == boundary_neumann) {
    const std::uint64_t k = (std::uint64_t)(d < 0 ? -d : d);
    each_line([&](T *const line, const bool split) {
      if (d > 0) {
        block_move(line + k * E, line, (n - k) * E, split);
        block_repeat(line + E, line, E, k - 1);
      } else {
        block_move(line, line + k * E, (n - k) * E, split);
        block_repeat(line + (n - k) * E, line + (n - 1) * E, E, k - 1);
      }
    });
  } else if (boundary == boundary_periodic) {
    std::int64_t m = wrap_index(-d, (std::int64_t)n);
    if (m > (std::int64_t)(n / 2)) m -= (std::int64_t)n;
    if (!m) return;
    const std::uint64_t k = (std::uint64_t)(m < 0 ? -m : m);
    // The temporary holds the k elements that wrap around, the shorter way round.
    if (per_line) {
      lumo::parallel_ranges(L, parallel, [&](const std::uint64_t b, const std::uint64_t e) {
        Lumo<T> temp((unsigned int)k);
        for (std::uint64_t l = b; l < e; ++l) {
          T *const line = data + l * stride;
          if (m > 0) {
            std::memcpy((void *)temp._data, (const void *)line, k * sizeof(T));
            std::memmove((void *)line, (const void *)(line + k), (n - k) * sizeof(T));
            std::memcpy((void *)(line + n - k), (const void *)temp._data, k * sizeof(T));
          } else {
            std::memcpy((void *)temp._data, (const void *)(line + n - k), k * sizeof(T));
            std::memmove((void *)(line + k), (const void *)line, (n - k) * sizeof(T));
            std::memcpy((void *)line, (const void *)temp._data, k * sizeof(T));
          }
        }
      });
    } else {
      Lumo<T> temp((unsigned int)E, (unsigned int)k);
      for (std::uint64_t l = 0; l < L; ++l) {
        T *const line = data + l * stride;
        if (m > 0) {
          block_move(temp._data, line, k * E, parallel);
          block_move(line, line + k * E, (n - k) * E, parallel);
          block_move(line + (n - k) * E, temp._data, k * E, parallel);
        } else {
          block_move(temp._data, line + (n - k) * E, k * E, parallel);
          block_move(line + k * E, line, (n - k) * E, parallel);
          block_move(line, temp._data, k * E, parallel);
        }
      }
    }
  } else {
    const std::uint64_t k = (std::uint64_t)(d < 0 ? -d : d);
    each_line([&](T *const line, const bool split) {
      if (d > 0) {
        block_move(line + k * E, line, (n - k) * E, split);
        std::memset((void *)line, 0, k * E * sizeof(T));
      } else {
        block_move(line, line + k * E, (n - k) * E, split);
        std::memset((void *)(line + (n - k) * E), 0, k * E * sizeof(T));
      }
    });
  }
}

// A real position along an axis of size n taking part in the interpolation, wrapped for the
// periodic and mirror boundaries (sizes in single precision, the wrap in double).
template<unsigned int B> inline float subpixel_position(const float q, const float n, const float n2) {
  if constexpr (B == boundary_periodic) {
    const double Q = q, N = n;
    return (float)(Q - N * std::floor(Q / N));
  } else if constexpr (B == boundary_mirror) {
    const double Q = q, N2 = n2;
    double r = Q - N2 * std::floor(Q / N2);
    if (r >= n) r = N2 - 1 - r;
    return (float)r;
  } else {
    return q;
  }
}

// Result rows (y, z, c) read along the first `order` axes at the shifted positions.
template<unsigned int order, unsigned int B, typename T>
void shift_subpixel(const Lumo<T> &src, Lumo<T> &res, const float dx, const float dy, const float dz,
                    const float dc) {
  const std::uint64_t W = src._width, H = src._height, D = src._depth;
  const float n[4] = {(float)src._width, (float)src._height, (float)src._depth, (float)src._spectrum};
  const float n2[4] = {2 * n[0], 2 * n[1], 2 * n[2], 2 * n[3]};
  const std::uint64_t rows = H * D * src._spectrum;
  lumo::parallel_ranges(rows, res.size() >= subpixel_parallel_values, [&](const std::uint64_t b, const std::uint64_t e) {
    for (std::uint64_t row = b; row < e; ++row) {
      const int y = (int)(row % H), z = (int)(row / H % D), c = (int)(row / (H * D));
      const float qy = order >= 2 ? subpixel_position<B>((float)y - dy, n[1], n2[1]) : 0,
                  qz = order >= 3 ? subpixel_position<B>((float)z - dz, n[2], n2[2]) : 0,
                  qc = order >= 4 ? subpixel_position<B>((float)c - dc, n[3], n2[3]) : 0;
      T *const out = res._data + row * W;
      for (std::uint64_t x = 0; x < W; ++x) {
        const float qx = subpixel_position<B>((float)x - dx, n[0], n2[0]);
        typename Lumo<T>::_access_float v;
        if constexpr (B == boundary_zero) {
          if constexpr (order == 1) v = src.linear_atX(qx, y, z, c, T(0));
          else if constexpr (order == 2) v = src.linear_atXY(qx, qy, z, c, T(0));
          else if constexpr (order == 3) v = src.linear_atXYZ(qx, qy, qz, c, T(0));
          else v = src.linear_atXYZC(qx, qy, qz, qc, T(0));
        } else {
          if constexpr (order == 1) v = src._linear_atX(qx, y, z, c);
          else if constexpr (order == 2) v = src._linear_atXY(qx, qy, z, c);
          else if constexpr (order == 3) v = src._linear_atXYZ(qx, qy, qz, c);
          else v = src._linear_atXYZC(qx, qy, qz, qc);
        }
        out[x] = lumo::value_cast<T>(v);
      }
    }
  });
}

// The shift of the integer path: the nearest integer, halves up; not-a-number shifts nothing.
inline int nearest_shift(const float s) {
  const float r = std::floor(s + 0.5f);
  if (!(r == r)) return 0;
  return r >= 2147483647.f ? INT_MAX : r <= -2147483648.f ? INT_MIN : (int)r;
}
inline bool is_whole(const float s) { return std::floor(s + 0.5f) == s; }

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::shift(const int dx, const int dy, const int dz, const int dc, const unsigned int boundary_conditions) {
  if (is_empty()) return *this;
  const unsigned int boundary = boundary_of(boundary_conditions);
  const std::int64_t dims[4] = {_width, _height, _depth, _spectrum}, shifts[4] = {dx, dy, dz, dc};
  if (boundary == boundary_mirror) {
    // The mirror pattern repeats every 2n positions: each shift reduced by it, in 64 bits, gives
    // a box whose corners fit an int.
    std::int64_t r[4];
    for (int k = 0; k < 4; ++k) r[k] = dims[k] <= INT_MAX / 2 ? wrap_index(shifts[k], 2 * dims[k]) : shifts[k];
    return get_crop((int)-r[0], (int)-r[1], (int)-r[2], (int)-r[3], (int)(dims[0] - r[0] - 1),
                    (int)(dims[1] - r[1] - 1), (int)(dims[2] - r[2] - 1), (int)(dims[3] - r[3] - 1), boundary_mirror)
        .move_to(*this);
  }
  const bool parallel = lumo::is_parallel(size() >= shift_parallel_values);
  std::uint64_t element = 1;
  for (int k = 0; k < 4; ++k) {
    const std::int64_t n = dims[k];
    std::int64_t d = shifts[k];
    const std::uint64_t E = element;
    element *= (std::uint64_t)n;
    if (!d) continue;
    if (boundary == boundary_neumann) {
      if (d >= n || d <= -n) {
        if (n == 1) continue;
        d = d > 0 ? n - 1 : -(n - 1);
      }
    } else if (boundary != boundary_periodic && (d >= n || d <= -n)) {
      fill(T(0));
      return *this;
    }
    shift_axis(_data, size() / (E * (std::uint64_t)n), (std::uint64_t)n, E, d, boundary, parallel);
  }
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::_frov_shift(const float dx, const float dy, const float dz, const float dc,
                             const unsigned int boundary_conditions) const {
  Lumo<T> res(_width, _height, _depth, _spectrum);
  if (res.is_empty()) return res;
  const unsigned int order = dc != 0 ? 4 : dz != 0 ? 3 : dy != 0 ? 2 : 1;
  const auto run = [&](auto B) {
    constexpr unsigned int b = decltype(B)::value;
    switch (order) {
      case 1: shift_subpixel<1, b>(*this, res, dx, dy, dz, dc); break;
      case 2: shift_subpixel<2, b>(*this, res, dx, dy, dz, dc); break;
      case 3: shift_subpixel<3, b>(*this, res, dx, dy, dz, dc); break;
      default: shift_subpixel<4, b>(*this, res, dx, dy, dz, dc);
    }
  };
  switch (boundary_of(boundary_conditions)) {
    case boundary_neumann: run(code<boundary_neumann>()); break;
    case boundary_periodic: run(code<boundary_periodic>()); break;
    case boundary_mirror: run(code<boundary_mirror>()); break;
    default: run(code<boundary_zero>());
  }
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::frov_shift(const float dx, const float dy, const float dz, const float dc,
                             const unsigned int boundary_conditions, const bool interpolate) {
  if (is_empty()) return *this;
  if (interpolate && !(is_whole(dx) && is_whole(dy) && is_whole(dz) && is_whole(dc)))
    return _frov_shift(dx, dy, dz, dc, boundary_conditions).move_to(*this);
  return shift(nearest_shift(dx), nearest_shift(dy), nearest_shift(dz), nearest_shift(dc), boundary_conditions);
}

template<typename T>
Lumo<T> Lumo<T>::get_frov_shift(const float dx, const float dy, const float dz, const float dc,
                                const unsigned int boundary_conditions, const bool interpolate) const {
  if (is_empty()) return Lumo<T>();
  if (interpolate && !(is_whole(dx) && is_whole(dy) && is_whole(dz) && is_whole(dc)))
    return _frov_shift(dx, dy, dz, dc, boundary_conditions);
  Lumo<T> res(*this, false);
  res.shift(nearest_shift(dx), nearest_shift(dy), nearest_shift(dz), nearest_shift(dc), boundary_conditions);
  return res;
}

#define LUMO_INSTANTIATE_SHIFT_(T)                                                                 \
  template Lumo<T> &Lumo<T>::shift(int, int, int, int, unsigned int);                            \
  template Lumo<T> Lumo<T>::_frov_shift(float, float, float, float, unsigned int) const;         \
  template Lumo<T> &Lumo<T>::frov_shift(float, float, float, float, unsigned int, bool);         \
  template Lumo<T> Lumo<T>::get_frov_shift(float, float, float, float, unsigned int, bool) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_SHIFT_)
#undef LUMO_INSTANTIATE_SHIFT_

}  // namespace lumo_library

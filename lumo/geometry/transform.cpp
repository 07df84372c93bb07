// Mirroring and axis permutation.
#include "lumo/lumo.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumo_library {

template<typename T>
Lumo<T> &Lumo<T>::mirror(char axis) {
  if (is_empty()) return *this;
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis + 32) : axis;
  const std::uint64_t W = _width, WH = W * _height, WHD = WH * _depth;
  // Exchanges blocks j and count-1-j of n values, for each of `outer` groups of `count` blocks.
  const auto swap_blocks = [this](std::uint64_t n, std::uint64_t count, std::uint64_t outer) {
    std::unique_ptr<T[]> buffer(new T[n]);
    for (std::uint64_t o = 0; o < outer; ++o) {
      T *const base = _data + o * n * count;
      for (std::uint64_t j = 0; j < count / 2; ++j) {
        T *const lo = base + j * n, *const hi = base + (count - 1 - j) * n;
        std::memcpy((void *)buffer.get(), (const void *)lo, n * sizeof(T));
        std::memcpy((void *)lo, (const void *)hi, n * sizeof(T));
        std::memcpy((void *)hi, (const void *)buffer.get(), n * sizeof(T));
      }
    }
  };
  switch (a) {
    case 'x':
      for (T *row = _data, *const end = _data + size(); row < end; row += W) std::reverse(row, row + W);
      break;
    case 'y': swap_blocks(W, _height, (std::uint64_t)_depth * _spectrum); break;
    case 'z': swap_blocks(WH, _depth, _spectrum); break;
    case 'c': swap_blocks(WHD, _spectrum, 1); break;
    default:
      throw LumoArgumentException(LUMO_INSTANCE "mirror(): Invalid specified axis '%c'.", lumo_instance, axis);
  }
  return *this;
}

template<typename T>
template<typename t>
Lumo<t> Lumo<T>::_permute_axes(const char *order, const t &) const {
  static_assert(std::is_same<T, t>::value, "permutation keeps the pixel type");
  if (is_empty() || !order) return Lumo<t>(*this, false);

  // Parse: up to four letters, each axis once; places the order does not reach keep their axis.
  unsigned int perm[4] = {0, 1, 2, 3}, count[4] = {0, 0, 0, 0};
  bool is_valid = *order != 0;
  unsigned int len = 0;
  for (; is_valid && len < 4 && order[len]; ++len) {
    const char ch = order[len] >= 'A' && order[len] <= 'Z' ? (char)(order[len] + 32) : order[len];
    const char *const letters = "xyzc", *const pos = ch ? std::strchr(letters, ch) : nullptr;
    if (!pos) is_valid = false;
    else ++count[perm[len] = (unsigned int)(pos - letters)];
  }
  if (is_valid && len == 4 && order[4]) is_valid = false;
  for (unsigned int k = len; k < 4; ++k) ++count[k];
  for (unsigned int k = 0; k < 4; ++k) is_valid = is_valid && count[k] == 1;
  if (!is_valid)
    throw LumoArgumentException(LUMO_INSTANCE "permute_axes(): Invalid specified permutation '%s'.", lumo_instance,
                                order);
  if (perm[0] == 0 && perm[1] == 1 && perm[2] == 2 && perm[3] == 3) return Lumo<t>(*this, false);

  const unsigned int dims[4] = {_width, _height, _depth, _spectrum};
  Lumo<t> res;
  res.assign(dims[perm[0]], dims[perm[1]], dims[perm[2]], dims[perm[3]]);

  const T *const ps = _data;
  t *const pd = res._data;
  const std::uint64_t W = _width, H = _height, D = _depth, S = _spectrum;
  const bool parallel = lumo::is_parallel_pass(size() * sizeof(T));
  // "cxyz" and "yzcx" with one to four channels: interleaving and de-interleaving as flat loops.
  if (perm[0] == 3 && perm[1] == 0 && perm[2] == 1 && perm[3] == 2 && S <= 4) {
    const std::uint64_t N = W * H * D;
    if (S == 1) {
      Lumo<t>::_copy_values(pd, ps, N);
      return res;
    }
    lumo::parallel_pass<T>(N, [ps, pd, N, S](std::uint64_t begin, std::uint64_t end) {
      switch (S) {
        case 2:
          for (std::uint64_t i = begin; i < end; ++i) pd[2 * i] = ps[i], pd[2 * i + 1] = ps[i + N];
          break;
        case 3:
          for (std::uint64_t i = begin; i < end; ++i)
            pd[3 * i] = ps[i], pd[3 * i + 1] = ps[i + N], pd[3 * i + 2] = ps[i + 2 * N];
          break;
        default:
          for (std::uint64_t i = begin; i < end; ++i)
            pd[4 * i] = ps[i], pd[4 * i + 1] = ps[i + N], pd[4 * i + 2] = ps[i + 2 * N], pd[4 * i + 3] = ps[i + 3 * N];
      }
    });
    return res;
  }
  if (perm[0] == 1 && perm[1] == 2 && perm[2] == 3 && perm[3] == 0 && W <= 4) {
    const std::uint64_t M = H * D * S;
    if (W == 1) {
      Lumo<t>::_copy_values(pd, ps, M);
      return res;
    }
    lumo::parallel_pass<T>(M, [ps, pd, M, W](std::uint64_t begin, std::uint64_t end) {
      switch (W) {
        case 2:
          for (std::uint64_t j = begin; j < end; ++j) pd[j] = ps[2 * j], pd[j + M] = ps[2 * j + 1];
          break;
        case 3:
          for (std::uint64_t j = begin; j < end; ++j)
            pd[j] = ps[3 * j], pd[j + M] = ps[3 * j + 1], pd[j + 2 * M] = ps[3 * j + 2];
          break;
        default:
          for (std::uint64_t j = begin; j < end; ++j)
            pd[j] = ps[4 * j], pd[j + M] = ps[4 * j + 1], pd[j + 2 * M] = ps[4 * j + 2], pd[j + 3 * M] = ps[4 * j + 3];
      }
    });
    return res;
  }

  // General loop: the source in memory order, the destination advanced by the result strides of
  // the axes that receive the source's x, y, z and c.
  const std::uint64_t rdims[4] = {dims[perm[0]], dims[perm[1]], dims[perm[2]], dims[perm[3]]};
  const std::uint64_t rstride[4] = {1, rdims[0], rdims[0] * rdims[1], rdims[0] * rdims[1] * rdims[2]};
  std::uint64_t st[4];
  for (unsigned int k = 0; k < 4; ++k) st[perm[k]] = rstride[k];
  const std::uint64_t sx = st[0], sy = st[1], sz = st[2], sc = st[3];
  if (sy == 1 && W > 1 && H > 1) {
    // The source's y axis becomes the result's x axis (transpositions): a tile of 16 source rows
    // by 256 columns is read row by row and written as contiguous runs of 16, so neither side
    // strides through memory a value at a time. Every value is still written once, unchanged.
    // The bands of 16 rows of every slice and channel are shared among the threads.
    const std::uint64_t B = 16, TX = 256, bands = (H + B - 1) / B;
    lumo::parallel_ranges(S * D * bands, parallel, [&](std::uint64_t first, std::uint64_t last) {
      for (std::uint64_t band = first; band < last; ++band) {
        const std::uint64_t zc = band / bands, y0 = (band % bands) * B, z = zc % D, c = zc / D;
        const T *const plane = ps + W * H * (z + D * c);
        t *const dplane = pd + c * sc + z * sz;
        const std::uint64_t nb = std::min(B, H - y0);
        for (std::uint64_t x0 = 0; x0 < W; x0 += TX) {
          const std::uint64_t x1 = std::min(W, x0 + TX);
          for (std::uint64_t b = 0; b < nb; ++b) {
            const T *const row = plane + W * (y0 + b);
            t *d = dplane + y0 + b + x0 * sx;
            for (std::uint64_t x = x0; x < x1; ++x, d += sx) *d = row[x];
          }
        }
      }
    });
    return res;
  }
  lumo::parallel_ranges(S * D * H, parallel, [&](std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t r = first; r < last; ++r) {
      const std::uint64_t y = r % H, z = (r / H) % D, c = r / H / D;
      const T *const row = ps + W * r;
      t *d = pd + c * sc + z * sz + y * sy;
      if (sx == 1) std::memcpy((void *)d, (const void *)row, W * sizeof(T));
      else
        for (std::uint64_t x = 0; x < W; ++x, d += sx) *d = row[x];
    }
  });
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::permute_axes(const char *order) {
  _permute_axes(order, (T)0).move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_TRANSFORM_(T) \
  template Lumo<T> &Lumo<T>::mirror(char); \
  template Lumo<T> Lumo<T>::_permute_axes<T>(const char *, const T &) const; \
  template Lumo<T> &Lumo<T>::permute_axes(const char *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_TRANSFORM_)
#undef LUMO_INSTANTIATE_TRANSFORM_

}  // namespace lumo_library

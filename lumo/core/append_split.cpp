// Appending a list of images into one image, and splitting one image into a list.
#include "lumo/lumo.h"

#include <cmath>
#include <limits>

namespace lumo_library {
namespace {

char fold_axis(char axis) { return axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis; }

// Index of the axis in (width, height, depth, spectrum): 'x' 0, 'y' 1, 'z' 2, 'c' 3, else -1.
int axis_index(char folded) {
  switch (folded) {
    case 'x': return 0;
    case 'y': return 1;
    case 'z': return 2;
    case 'c': return 3;
    default: return -1;
  }
}

template<typename T> unsigned int size_along(const Lumo<T> &img, int axis) {
  switch (axis) {
    case 0: return img._width;
    case 1: return img._height;
    case 2: return img._depth;
    default: return img._spectrum;
  }
}

// The distance in the buffer between consecutive indices along the axis.
template<typename T> std::uint64_t stride_along(const Lumo<T> &img, int axis) {
  switch (axis) {
    case 0: return 1;
    case 1: return img._width;
    case 2: return (std::uint64_t)img._width * img._height;
    default: return (std::uint64_t)img._width * img._height * img._depth;
  }
}

// Indices a..b along the axis, the three other axes whole.
template<typename T> Lumo<T> part_along(const Lumo<T> &img, int axis, std::uint64_t a, std::uint64_t b) {
  switch (axis) {
    case 0: return img.get_columns((int)a, (int)b);
    case 1: return img.get_rows((int)a, (int)b);
    case 2: return img.get_slices((int)a, (int)b);
    default: return img.get_channels((int)a, (int)b);
  }
}

// Values a..b of the buffer as one column.
template<typename T> Lumo<T> column_of(const Lumo<T> &img, std::uint64_t a, std::uint64_t b) {
  const std::uint64_t length = b - a + 1;
  if (length > std::numeric_limits<unsigned int>::max())
    throw LumoArgumentException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::get_split(): Run of %llu values "
                                "does not fit one column image.",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), (unsigned long long)length);
  return Lumo<T>(img._data + a, 1, (unsigned int)length, 1, 1, false);
}

// Equality of the runs: values that are not numbers form runs of their own kind.
template<typename T> bool same_run(const T &a, const T &b) {
  if constexpr (std::is_floating_point<T>::value) return a == b || (std::isnan(a) && std::isnan(b));
  else return a == b;
}

}  // namespace

template<typename T>
Lumo<T> LumoList<T>::get_append(const char axis, const float align) const {
  if (!_images || !_count) return Lumo<T>();
  if (_count == 1) return Lumo<T>(_images[0], false);
  const int a = axis_index(fold_axis(axis)) < 0 ? 3 : axis_index(fold_axis(axis));

  std::uint64_t sum = 0;
  unsigned int maxima[4] = {0, 0, 0, 0};
  for (const Lumo<T> &img : *this) {
    if (!img._data) continue;
    const unsigned int sizes[4] = {img._width, img._height, img._depth, img._spectrum};
    sum += sizes[a];
    for (int k = 0; k < 4; ++k)
      if (k != a && sizes[k] > maxima[k]) maxima[k] = sizes[k];
  }
  if (sum > std::numeric_limits<unsigned int>::max())
    throw LumoArgumentException(LUMO_LIST_INSTANCE "get_append(): Appended size along the %c-axis (%llu) exceeds "
                                "the largest image size.",
                                lumo_list_instance, "xyzc"[a], (unsigned long long)sum);
  maxima[a] = (unsigned int)sum;

  Lumo<T> res;
  res.assign(maxima[0], maxima[1], maxima[2], maxima[3]);
  if (res.is_empty()) return res;
  // Zeros only where some image is smaller than the result across the axis; otherwise the
  // images cover every value, and each new page is first written by the copy itself.
  bool is_covered = true;
  for (const Lumo<T> &img : *this) {
    if (!img._data) continue;
    const unsigned int sizes[4] = {img._width, img._height, img._depth, img._spectrum};
    for (int k = 0; k < 4; ++k) is_covered = is_covered && (k == a || sizes[k] == maxima[k]);
  }
  if (!is_covered) res.fill((T)0);
  int position = 0;
  for (const Lumo<T> &img : *this) {
    if (img._data) {
      const unsigned int sizes[4] = {img._width, img._height, img._depth, img._spectrum};
      int offsets[4];
      for (int k = 0; k < 4; ++k)
        offsets[k] = k == a ? position : lumo::value_cast<int>((float)(maxima[k] - sizes[k]) * align);
      res.draw_image(offsets[0], offsets[1], offsets[2], offsets[3], img);
      position += (int)size_along(img, a);
    }
  }
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::append(const Lumo<T> &img, const char axis, const float align) {
  if (is_empty()) {
    if (img.size() && img._data) {
      if (_is_shared) _set_empty();
      return assign(img._data, img._width, img._height, img._depth, img._spectrum);
    }
    return assign();
  }
  if (!img._data) return *this;
  LumoList<T> views(2);
  views[0].assign(*this, true);
  views[1].assign(img, true);
  views.get_append(axis, align).move_to(*this);
  return *this;
}

template<typename T>
LumoList<T> Lumo<T>::get_split(const char axis, const int nb) const {
  LumoList<T> res;
  if (is_empty()) return res;
  const int a = axis_index(fold_axis(axis));

  if (nb > 0) {
    const unsigned int S = a < 0 ? 0 : size_along(*this, a);
    if (a < 0 || (unsigned int)nb > S)
      throw LumoArgumentException(LUMO_INSTANCE "get_split(): Instance cannot be split along %c-axis into %u blocs.",
                                  lumo_instance, axis, (unsigned int)nb);
    if (nb == 1) {
      Lumo<T>(*this, false).move_to(res);
      return res;
    }
    // Error accumulator: part k ends where the running total of nb passes k*S.
    std::int64_t error = S;
    std::uint64_t start = 0;
    for (std::uint64_t i = 0; i < S; ++i) {
      error -= nb;
      if (error <= 0) {
        part_along(*this, a, start, i).move_to(res);
        start = i + 1;
        error += S;
      }
    }
    return res;
  }

  if (nb < 0) {
    if (a < 0) return res;
    const std::uint64_t D = 0U - (unsigned int)nb, S = size_along(*this, a);
    if (S <= D) {
      Lumo<T>(*this, false).move_to(res);
      return res;
    }
    const std::uint64_t n = S / D + (S % D ? 1 : 0);
    const std::uint64_t other = size() / S;
    res.assign((unsigned int)n, 1, 1, 1, 1);
    // Each worker writes its own entries; the list itself does not change inside the loop.
    lumo::parallel_for(n - 1, lumo::is_parallel(n >= 128 && other >= 128), [&](std::uint64_t k) {
      part_along(*this, a, k * D, k * D + D - 1).move_to(res[(unsigned int)k]);
    });
    part_along(*this, a, (n - 1) * D, S - 1).move_to(res[(unsigned int)(n - 1)]);
    return res;
  }

  // Runs of equal first values along the axis, or of equal values in the whole buffer.
  const std::uint64_t N = a < 0 ? size() : size_along(*this, a), stride = a < 0 ? 1 : stride_along(*this, a);
  T reference = _data[0];
  std::uint64_t start = 0;
  for (std::uint64_t i = 0; i < N; ++i) {
    const T &value = _data[i * stride];
    if (!same_run(value, reference)) {
      (a < 0 ? column_of(*this, start, i - 1) : part_along(*this, a, start, i - 1)).move_to(res);
      start = i;
      reference = value;
    }
  }
  (a < 0 ? column_of(*this, start, N - 1) : part_along(*this, a, start, N - 1)).move_to(res);
  return res;
}

template<typename T>
LumoList<T> Lumo<T>::_get_split_at(const T *const sequence, const std::uint64_t L, const char axis,
                                   const bool keep_values) const {
  LumoList<T> res;
  if (is_empty()) return res;
  if (!L) {
    Lumo<T>(*this, false).move_to(res);
    return res;
  }
  const int a = axis_index(fold_axis(axis));
  const std::uint64_t N = a < 0 ? size() : size_along(*this, a), stride = a < 0 ? 1 : stride_along(*this, a);
  const T *const line = _data;
  const auto add_part = [&](std::uint64_t from, std::uint64_t to) {
    (a < 0 ? column_of(*this, from, to) : part_along(*this, a, from, to)).move_to(res);
  };

  std::uint64_t i0 = 0, i = 0;
  while (i < N) {
    if (!(line[i * stride] == sequence[0])) {
      ++i;
      continue;
    }
    // The run of the sequence repeated back to back, cut back to whole repetitions.
    std::uint64_t k = 0;
    while (i + k < N && line[(i + k) * stride] == sequence[k % L]) ++k;
    const std::uint64_t m = i + k - k % L;
    if (m > i) {
      if (i0 < i) add_part(i0, i - 1);
      if (keep_values) add_part(i, m - 1);
      i0 = i = m;
    } else {
      ++i;
    }
  }
  if (i0 < N) add_part(i0, N - 1);
  return res;
}

#define LUMO_INSTANTIATE_APPEND_SPLIT_(T) \
  template Lumo<T> LumoList<T>::get_append(char, float) const; \
  template Lumo<T> &Lumo<T>::append(const Lumo<T> &, char, float); \
  template LumoList<T> Lumo<T>::get_split(char, int) const; \
  template LumoList<T> Lumo<T>::_get_split_at(const T *, std::uint64_t, char, bool) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_APPEND_SPLIT_)
#undef LUMO_INSTANTIATE_APPEND_SPLIT_

}  // namespace lumo_library

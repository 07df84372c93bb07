// Rendering an image into screen pixels: volumes, 8-bit preparation, channel slots, value bytes, packing.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <omp.h>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "lumo/display/render_detail.h"

namespace lumo_library {
namespace lumo {
namespace {

// Threads of a pass: one per this many bytes that it reads and writes (about half a millisecond of
// one thread's memory traffic).
constexpr std::uint64_t bytes_per_thread = 4 << 20;

// Runs body(begin, end) over [0, n) as parallel_ranges does, for a pass that moves `bytes` bytes:
// in the parallel mode that decides by size, on a team sized by those bytes (on the calling thread
// below two threads' worth); the mode that always goes parallel keeps the whole team. The ranges
// are computed on their own, so the values never depend on the count.
template<typename F>
void parallel_ranges_for_bytes(const std::uint64_t n, const std::uint64_t bytes, F &&body) {
  const int team = team_for_bytes(bytes, bytes_per_thread);
  parallel_ranges(n, team >= 2 && is_parallel_pass(bytes), std::forward<F>(body), team);
}

// The low byte of a value truncated toward zero to a 32-bit signed integer; a NaN or a value
// outside that range gives 0.
inline unsigned int byte_of(const float x) {
  return x >= -2147483648.0f && x < 2147483648.0f ? (unsigned int)(int)x & 0xFF : 0u;
}
inline unsigned int byte_of(const double x) {
  return x > -2147483649.0 && x < 2147483648.0 ? (unsigned int)(int)x & 0xFF : 0u;
}

// Value bytes of the raw modes.
template<typename T> struct raw_bytes {
  unsigned int operator()(const T v) const {
    if constexpr (std::is_floating_point<T>::value) return byte_of(v);
    else return (unsigned int)v & 0xFF;
  }
};
// Value bytes of the normalised modes: single precision, double for double images.
template<typename T> struct scaled_bytes {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type real;
  real min, k;
  unsigned int operator()(const T v) const { return byte_of(((real)v - min) * k); }
};

// Packed pixels in memory order: 8-bit indexes, 16-bit 5-6-5 and 32-bit words.
template<unsigned int C> struct pack8 {
  typedef std::uint8_t pixel;
  pixel operator()(const unsigned int P, const unsigned int Q, const unsigned int S) const {
    return C == 1 ? pack8_grey(P) : C == 2 ? pack8_two(P, Q) : pack8_colour(P, Q, S);
  }
};
template<bool byte_order> struct pack16 {
  typedef std::uint16_t pixel;
  pixel operator()(const unsigned int P, const unsigned int Q, const unsigned int S) const {
    const std::uint16_t v = pixel16(P, Q, S);
    const bool swap = byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    return swap ? (std::uint16_t)((v >> 8) | (v << 8)) : v;
  }
};
template<bool byte_order> struct pack32 {
  typedef std::uint32_t pixel;
  pixel operator()(const unsigned int P, const unsigned int Q, const unsigned int S) const {
    // Bytes S, Q, P, 0 (or 0, P, Q, S) in memory.
    const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    if (byte_order == !little) return (std::uint32_t)(S | (Q << 8) | (P << 16));
    return (std::uint32_t)((S << 24) | (Q << 16) | (P << 8));
  }
};

#ifdef __SSE2__
// Raw bytes into four-byte pixels, 16 at a time by byte interleaving: S, Q, P, 0 in memory, or
// 0, P, Q, S. Returns the pixels done; the caller packs the rest one by one.
template<unsigned int C, bool byte_order>
unsigned int pack_bytes32(const unsigned char *const c0, const unsigned char *const c1,
                          const unsigned char *const c2, const unsigned int n, std::uint32_t *const out) {
  const __m128i zero = _mm_setzero_si128();
  unsigned int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i P = _mm_loadu_si128((const __m128i *)(c0 + x));
    const __m128i Q = C == 1 ? P : _mm_loadu_si128((const __m128i *)(c1 + x));
    const __m128i S = C == 1 ? P : _mm_loadu_si128((const __m128i *)(c2 + x));
    const __m128i a_lo = byte_order ? _mm_unpacklo_epi8(zero, P) : _mm_unpacklo_epi8(S, Q);
    const __m128i a_hi = byte_order ? _mm_unpackhi_epi8(zero, P) : _mm_unpackhi_epi8(S, Q);
    const __m128i b_lo = byte_order ? _mm_unpacklo_epi8(Q, S) : _mm_unpacklo_epi8(P, zero);
    const __m128i b_hi = byte_order ? _mm_unpackhi_epi8(Q, S) : _mm_unpackhi_epi8(P, zero);
    _mm_storeu_si128((__m128i *)(out + x), _mm_unpacklo_epi16(a_lo, b_lo));
    _mm_storeu_si128((__m128i *)(out + x + 4), _mm_unpackhi_epi16(a_lo, b_lo));
    _mm_storeu_si128((__m128i *)(out + x + 8), _mm_unpacklo_epi16(a_hi, b_hi));
    _mm_storeu_si128((__m128i *)(out + x + 12), _mm_unpackhi_epi16(a_hi, b_hi));
  }
  return x;
}
#endif

// One destination row: columns from the source row through xmap (null: the same columns).
template<unsigned int C, typename T, typename F, typename K>
void pack_row(const T *const c0, const T *const c1, const T *const c2, const unsigned int *const xmap,
              const unsigned int n, typename K::pixel *const out, const F &f, const K &pack) {
#ifdef __SSE2__
  // The common case of byte pictures shown as they are on 24- and 32-bit screens.
  if constexpr (std::is_same<T, unsigned char>::value && std::is_same<F, raw_bytes<unsigned char>>::value &&
                (C == 1 || C == 3) &&
                (std::is_same<K, pack32<false>>::value || std::is_same<K, pack32<true>>::value)) {
    if (!xmap) {
      const unsigned int done = pack_bytes32<C, std::is_same<K, pack32<true>>::value>(c0, c1, c2, n, out);
      for (unsigned int x = done; x < n; ++x)
        out[x] = C == 1 ? pack(c0[x], c0[x], c0[x]) : pack(c0[x], c1[x], c2[x]);
      return;
    }
  }
#endif
  if (xmap) {
    for (unsigned int x = 0; x < n; ++x) {
      const unsigned int i = xmap[x];
      if (C == 1) {
        const unsigned int v = f(c0[i]);
        out[x] = pack(v, v, v);
      } else {
        out[x] = pack(f(c0[i]), f(c1[i]), C == 2 ? 0u : f(c2[i]));
      }
    }
  } else {
    for (unsigned int x = 0; x < n; ++x) {
      if (C == 1) {
        const unsigned int v = f(c0[x]);
        out[x] = pack(v, v, v);
      } else {
        out[x] = pack(f(c0[x]), f(c1[x]), C == 2 ? 0u : f(c2[x]));
      }
    }
  }
}

// Every destination pixel from its nearest source pixel, source (x*ws/wd, y*hs/hd): the pixels
// that packing the whole picture and scaling it would give, packing only those kept. Rows of
// the same source row are copies.
template<unsigned int C, typename T, typename F, typename K>
void pack_picture(const T *const planes[3], const unsigned int ws, const unsigned int hs, void *const data,
                  const unsigned int wd, const unsigned int hd, const F &f, const K &pack) {
  typedef typename K::pixel pixel;
  pixel *const out = (pixel *)data;
  std::vector<unsigned int> xmap;
  if (ws != wd) {
    xmap.resize(wd);
    for (unsigned int x = 0; x < wd; ++x) xmap[x] = (unsigned int)((std::uint64_t)x * ws / wd);
  }
  const unsigned int *const map = xmap.empty() ? nullptr : xmap.data();
  const auto source_row = [hs, hd](const std::uint64_t y) { return hs == hd ? y : y * hs / hd; };
  // Each source row that is sampled is read whole (a downscale's samples are closer than a cache
  // line); each destination pixel is written once.
  const std::uint64_t bytes =
      (std::uint64_t)std::min(hs, hd) * ws * C * sizeof(T) + (std::uint64_t)wd * hd * sizeof(pixel);
  parallel_ranges_for_bytes(hd, bytes, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t y = begin; y < end; ++y) {
      const std::uint64_t sy = source_row(y);
      pixel *const row = out + y * wd;
      if (y > begin && sy == source_row(y - 1)) {
        std::memcpy(row, row - wd, (std::size_t)wd * sizeof(pixel));
        continue;
      }
      const std::uint64_t o = sy * ws;
      pack_row<C>(planes[0] + o, planes[1] + o, planes[2] + o, map, wd, row, f, pack);
    }
  });
}

template<unsigned int C, typename T, typename F>
void pack_for_screen(const T *const planes[3], const unsigned int ws, const unsigned int hs,
                     const render_target &target, const F &f) {
  const screen_format &s = target.format;
  if (s.depth == 8) {
    pack_picture<C>(planes, ws, hs, target.data, target.width, target.height, f, pack8<C>());
  } else if (s.depth == 16) {
    if (s.byte_order) pack_picture<C>(planes, ws, hs, target.data, target.width, target.height, f, pack16<true>());
    else pack_picture<C>(planes, ws, hs, target.data, target.width, target.height, f, pack16<false>());
  } else {
    if (s.byte_order) pack_picture<C>(planes, ws, hs, target.data, target.width, target.height, f, pack32<true>());
    else pack_picture<C>(planes, ws, hs, target.data, target.width, target.height, f, pack32<false>());
  }
}

template<typename T, typename F>
void pack_channels(const T *const planes[3], const unsigned int channels, const unsigned int ws,
                   const unsigned int hs, const render_target &target, const F &f) {
  if (channels == 1) pack_for_screen<1>(planes, ws, hs, target, f);
  else if (channels == 2) pack_for_screen<2>(planes, ws, hs, target, f);
  else pack_for_screen<3>(planes, ws, hs, target, f);
}

// The smallest and the largest value, as min_max finds them (NaNs skipped unless the first value
// is one), but vectorisable and on all threads: every share starts from the first value, and the
// shares meet in their order. A zero found is stored as +0 whatever its sign, so that no thread
// count can change the stored range.
template<typename T>
void value_range(const Lumo<T> &img, float &min, float &max) {
  // A cache line of lanes of running extrema, each from the first value: a single running pair
  // is a chain of dependent compares that runs far below the memory's speed.
  constexpr unsigned int lanes = 64 / sizeof(T);
  const T *const data = img._data;
  const std::uint64_t n = img.size();
  constexpr std::uint64_t grain = 1 << 14;
  const std::uint64_t chunks = (n + grain - 1) / grain;
  std::vector<T> lows(chunks), highs(chunks);
  parallel_ranges_for_bytes(chunks, n * sizeof(T), [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t c = begin; c < end; ++c) {
      T lo[lanes], hi[lanes];
      for (unsigned int k = 0; k < lanes; ++k) lo[k] = hi[k] = data[0];
      const T *p = data + c * grain, *const pe = data + std::min(n, (c + 1) * grain);
      for (; pe - p >= (std::ptrdiff_t)lanes; p += lanes)
        for (unsigned int k = 0; k < lanes; ++k) {
          const T v = p[k];
          lo[k] = v < lo[k] ? v : lo[k];
          hi[k] = v > hi[k] ? v : hi[k];
        }
      for (unsigned int k = 1; k < lanes; ++k) {
        lo[0] = lo[k] < lo[0] ? lo[k] : lo[0];
        hi[0] = hi[k] > hi[0] ? hi[k] : hi[0];
      }
      for (; p < pe; ++p) {
        const T v = *p;
        lo[0] = v < lo[0] ? v : lo[0];
        hi[0] = v > hi[0] ? v : hi[0];
      }
      lows[c] = lo[0];
      highs[c] = hi[0];
    }
  });
  T lo = lows[0], hi = highs[0];
  for (std::uint64_t c = 1; c < chunks; ++c) {
    lo = lows[c] < lo ? lows[c] : lo;
    hi = highs[c] > hi ? highs[c] : hi;
  }
  min = lo == 0 ? 0.0f : value_cast<float>(lo);
  max = hi == 0 ? 0.0f : value_cast<float>(hi);
}

// The window's kept value range for this picture, by mode and pixel type; true when the value
// bytes are the raw values.
template<typename T>
bool update_range(const Lumo<T> &img, const render_target &target) {
  float &min = *target.min, &max = *target.max;
  const unsigned int mode = target.normalization;
  const bool is_integer_raw = mode == 3 && std::is_same<T, unsigned char>::value;
  if (mode == 0 || is_integer_raw) {
    min = max = 0;
    return true;
  }
  if (mode == 3 && std::is_same<T, unsigned int>::value) {
    min = 0;
    max = 4294967295.0f;
    return false;
  }
  if (mode == 1 || mode == 3 || min > max) {
    value_range(img, min, max);
  }
  return false;
}

template<typename T>
void pack_values(const Lumo<T> &img, const render_target &target) {
  const unsigned int channels = std::min(img._spectrum, 3u);
  const T *planes[3] = {img.data(0, 0, 0, 0), img.data(0, 0, 0, channels > 1 ? 1 : 0),
                        img.data(0, 0, 0, channels > 2 ? 2 : 0)};
  if (target.format.is_blue_first) std::swap(planes[0], planes[2]);
  mutex_guard lock(15);
  const bool is_raw = update_range(img, target);
  if (target.format.depth == 8 && target.store_colormap) target.store_colormap(img._spectrum);
  if (is_raw) {
    pack_channels(planes, channels, img._width, img._height, target, raw_bytes<T>());
  } else {
    const float range = *target.max - *target.min;
    scaled_bytes<T> f;
    f.min = *target.min;
    f.k = range != 0 ? 255.0f / range : 255.0f;
    pack_channels(planes, channels, img._width, img._height, target, f);
  }
}

// The default map as the pixel type's get_index takes it.
const Lumo<unsigned char> &default_colormap() {
  static const Lumo<unsigned char> map(Lumo<unsigned char>::default_LUT256(), false);
  return map;
}

template<typename T>
Lumo<unsigned int> index_image(const Lumo<T> &img) {
  if constexpr (std::is_same<T, unsigned char>::value || std::is_same<T, unsigned int>::value) {
    return img.get_index(default_colormap(), 1, false);
  } else {
    static const Lumo<float> map(default_colormap());
    return Lumo<unsigned int>(Lumo<float>(img).get_index(map, 1, false));
  }
}

}  // namespace

template<typename T>
void render_into(const Lumo<T> &img, const bool pack_directly, const render_target &target) {
  if (img.is_empty() || !target.width || !target.height) return;
  if (img._depth != 1) {
    const Lumo<T> montage =
        img.get_projections2d((img._width - 1) / 2, (img._height - 1) / 2, (img._depth - 1) / 2);
    return render_into(montage, false, target);
  }
  if (target.format.depth == 8) {
    if (img._width != target.width || img._height != target.height)
      return render_into(img.get_resize((int)target.width, (int)target.height, 1, -100, 1), false, target);
    if (!pack_directly && img._spectrum == 3) {
      // The indexes of the dithered default map are the colours of the 3-3-2 colormap: they go
      // to the buffer as they are, so the picture keeps its colours whatever the mode.
      const Lumo<unsigned int> indexes = index_image(img);
      mutex_guard lock(15);
      update_range(img, target);
      if (target.store_colormap) target.store_colormap(3);
      std::uint8_t *const out = (std::uint8_t *)target.data;
      const unsigned int *const in = indexes.data();
      for (std::uint64_t i = 0, n = (std::uint64_t)target.width * target.height; i < n; ++i)
        out[i] = (std::uint8_t)in[i];
      return;
    }
  }
  pack_values(img, target);
}

template void render_into(const Lumo<unsigned char> &, bool, const render_target &);
template void render_into(const Lumo<unsigned int> &, bool, const render_target &);
template void render_into(const Lumo<float> &, bool, const render_target &);
template void render_into(const Lumo<double> &, bool, const render_target &);

}  // namespace lumo
}  // namespace lumo_library

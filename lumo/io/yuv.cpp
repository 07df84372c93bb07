// YUV sequences: headerless planar 8-bit YCbCr frames read into and written from lists, and the colour conversions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/core/parallel.h"
#include "lumo/io/codec_stream.h"
#include "lumo/filters/simd_variants.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumo_library {

namespace {

// Frames of fewer pixels convert on the calling thread in the default parallel mode.
constexpr std::uint64_t yuv_parallel_pixels = 512;

inline int clamp_byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The integer forms; >> on a negative int is the arithmetic shift with g++.
inline void ycbcr_of(int R, int G, int B, int &Y, int &Cb, int &Cr) {
  Y = clamp_byte(((66 * R + 129 * G + 25 * B + 128) >> 8) + 16);
  Cb = clamp_byte(((-38 * R - 74 * G + 112 * B + 128) >> 8) + 128);
  Cr = clamp_byte(((112 * R - 94 * G - 18 * B + 128) >> 8) + 128);
}
inline void rgb_of(int Y, int Cb, int Cr, int &R, int &G, int &B) {
  const int C = 298 * (Y - 16), D = Cb - 128, E = Cr - 128;
  R = clamp_byte((C + 409 * E + 128) >> 8);
  G = clamp_byte((C - 100 * D - 208 * E + 128) >> 8);
  B = clamp_byte((C + 516 * D + 128) >> 8);
}

template<typename T> inline int as_int(T v) {
  if constexpr (std::is_floating_point<T>::value) return (int)lumo::codec::wrapped(v);
  else return (int)v;
}

// The byte a value of the writer's pixel type becomes: its low 8 bits, floating-point values
// truncated to 32 bits first.
template<typename T> inline unsigned char wrapped_byte(T v) {
  if constexpr (std::is_integral<T>::value) return (unsigned char)v;
  else return (unsigned char)lumo::codec::wrapped(v);
}

// One row of an image with the frame's size to the frame's bytes, converted to YCbCr or not.
template<typename T>
inline void convert_row(const T *__restrict r, const T *__restrict g, const T *__restrict b, unsigned int n,
                 unsigned char *__restrict Y, unsigned char *__restrict U, unsigned char *__restrict V) {
  for (unsigned int i = 0; i < n; ++i) {
    int y, u, v;
    ycbcr_of(wrapped_byte(r[i]), wrapped_byte(g[i]), wrapped_byte(b[i]), y, u, v);
    Y[i] = (unsigned char)y, U[i] = (unsigned char)u, V[i] = (unsigned char)v;
  }
}
template<typename T>
inline void copy_row(const T *__restrict r, const T *__restrict g, const T *__restrict b, unsigned int n,
                     unsigned char *__restrict Y, unsigned char *__restrict U, unsigned char *__restrict V) {
  for (unsigned int i = 0; i < n; ++i) Y[i] = wrapped_byte(r[i]), U[i] = wrapped_byte(g[i]), V[i] = wrapped_byte(b[i]);
}

bool is_parallel_frame(std::uint64_t pixels) { return lumo::is_parallel(pixels >= yuv_parallel_pixels); }

// The chroma planes of a frame halved by pairs with the moving-average resize's arithmetic: the
// pair sum times the new length, times the single-precision reciprocal of the old length,
// truncated; rows first, then (4:2:0) columns of those bytes. The mean of a pair depends on its
// sum only: one table per pass.
class chroma_halver {
 public:
  chroma_halver(unsigned int w, unsigned int h, bool is_420) : _w(w), _cw(w / 2), _is_420(is_420) {
    fill(_across, _cw, w);
    if (is_420) fill(_down, h / 2, h);
  }
  // Output rows [y0, y1) of both planes.
  void rows(const unsigned char *cb, const unsigned char *cr, unsigned char *out_cb, unsigned char *out_cr,
            std::uint64_t y0, std::uint64_t y1) const {
    for (std::uint64_t y = y0; y < y1; ++y)
      for (int p = 0; p < 2; ++p) {
        unsigned char *const dst = (p ? out_cr : out_cb) + y * _cw;
        const unsigned char *const r0 = (p ? cr : cb) + (_is_420 ? 2 * y : y) * _w;
        if (!_is_420) {
          for (unsigned int x = 0; x < _cw; ++x) dst[x] = _across[r0[2 * x] + r0[2 * x + 1]];
        } else {
          const unsigned char *const r1 = r0 + _w;
          for (unsigned int x = 0; x < _cw; ++x)
            dst[x] = _down[_across[r0[2 * x] + r0[2 * x + 1]] + _across[r1[2 * x] + r1[2 * x + 1]]];
        }
      }
  }

 private:
  static void fill(unsigned char *table, unsigned int n, unsigned int old_size) {
    const float r = 1.0f / (float)old_size;
    for (int sum = 0; sum < 511; ++sum) {
      const int v = (int)((float)(sum * (int)n) * r);
      table[sum] = (unsigned char)(v > 255 ? 255 : v);
    }
  }
  unsigned int _w, _cw;
  bool _is_420;
  unsigned char _across[511], _down[511];
};

// The chroma terms of the conversion to RGB, one per pixel of a row: computed once per chroma
// row and shared by the luma rows it covers. Integer sums, so the order of work changes nothing.
struct chroma_terms {
  std::unique_ptr<int[]> all;
  int *r, *g, *b;
  explicit chroma_terms(unsigned int w) : all(new int[3 * (std::size_t)w]), r(all.get()), g(r + w), b(g + w) {}
};

// The terms of one chroma row of cw samples, each repeated over cfx pixels.
inline void fill_terms(const unsigned char *__restrict ur, const unsigned char *__restrict vr, unsigned int cw,
                       unsigned int cfx, int *__restrict tr, int *__restrict tg, int *__restrict tb) {
  if (cfx == 2) {
    for (unsigned int j = 0; j < cw; ++j) {
      const int D = ur[j] - 128, E = vr[j] - 128;
      const int r = 409 * E + 128, g = -100 * D - 208 * E + 128, b = 516 * D + 128;
      tr[2 * j] = r, tr[2 * j + 1] = r, tg[2 * j] = g, tg[2 * j + 1] = g, tb[2 * j] = b, tb[2 * j + 1] = b;
    }
    return;
  }
  for (unsigned int j = 0; j < cw; ++j) {
    const int D = ur[j] - 128, E = vr[j] - 128;
    tr[j] = 409 * E + 128, tg[j] = -100 * D - 208 * E + 128, tb[j] = 516 * D + 128;
  }
}

// One luma row to RGB with its row's chroma terms: the per-pixel part of rgb_of.
template<typename T>
inline void rgb_row(const unsigned char *__restrict yr, const int *__restrict tr, const int *__restrict tg,
                    const int *__restrict tb, unsigned int w, T *__restrict R, T *__restrict G, T *__restrict B) {
  for (unsigned int x = 0; x < w; ++x) {
    const int C = 298 * ((int)yr[x] - 16);
    R[x] = (T)clamp_byte((C + tr[x]) >> 8), G[x] = (T)clamp_byte((C + tg[x]) >> 8),
    B[x] = (T)clamp_byte((C + tb[x]) >> 8);
  }
}

// One row of a frame read from the file, as stored: chroma samples repeated over their block.
template<typename T>
inline void copy_stored_row(const unsigned char *__restrict yr, const unsigned char *__restrict ur,
                            const unsigned char *__restrict vr, unsigned int w, unsigned int cfx, T *__restrict R,
                            T *__restrict G, T *__restrict B) {
  if (cfx == 2)
    for (unsigned int x = 0; x < w; ++x) R[x] = (T)yr[x], G[x] = (T)ur[x >> 1], B[x] = (T)vr[x >> 1];
  else
    for (unsigned int x = 0; x < w; ++x) R[x] = (T)yr[x], G[x] = (T)ur[x], B[x] = (T)vr[x];
}

#if defined(__x86_64__) && defined(__GNUC__)
#define LUMO_YUV_AVX2 __attribute__((target("avx2")))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Sixteen lanes of two 16-bit factors: a * low + b * high of each pair comes from one madd.
LUMO_YUV_AVX2 inline __m256i factor_pairs(int low, int high) {
  return _mm256_set1_epi32((int)((std::uint32_t)(std::uint16_t)low | ((std::uint32_t)(std::uint16_t)high << 16)));
}

// Sixteen 16-bit chroma differences (sample - 128) for the pixels x..x+15 of a row of cfx-wide
// samples.
LUMO_YUV_AVX2 inline __m256i chroma_differences(const unsigned char *row, unsigned int x, unsigned int cfx) {
  const __m256i bias = _mm256_set1_epi16(128);
  if (cfx == 1)
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i *)(row + x))), bias);
  const __m128i c = _mm_sub_epi16(_mm_cvtepu8_epi16(_mm_loadl_epi64((const __m128i *)(row + x / 2))),
                                  _mm_set1_epi16(128));
  return _mm256_set_m128i(_mm_unpackhi_epi16(c, c), _mm_unpacklo_epi16(c, c));
}

// A channel of sixteen pixels: the 32-bit sums of the two halves (pixels 0-3, 8-11 and 4-7,
// 12-15, as unpacking gives them), shifted by 8 (the floor of the quotient) and limited to 0..255
// by saturation, in pixel order.
LUMO_YUV_AVX2 inline __m128i channel_bytes(__m256i lo, __m256i hi) {
  const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(lo, 8), _mm256_srai_epi32(hi, 8));
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  return _mm256_castsi256_si128(bytes);
}

template<typename T> LUMO_YUV_AVX2 inline void store_bytes(T *out, __m128i v) {
  if constexpr (std::is_same<T, unsigned char>::value) {
    _mm_storeu_si128((__m128i *)out, v);
  } else {
    _mm256_storeu_ps(out, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(v)));
    _mm256_storeu_ps(out + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(v, 8))));
  }
}

// One luma row to RGB from its chroma row, sixteen pixels at a time: rgb_of in 16-bit factor pairs
// multiplied and added in 32 bits (R from (Y - 16, Cr), B from (Y - 16, Cb), G from both and the
// rounding term), the same integers.
template<typename T>
LUMO_YUV_AVX2 void rgb_row_avx2(const unsigned char *yr, const unsigned char *ur, const unsigned char *vr,
                                unsigned int w, unsigned int cfx, T *R, T *G, T *B) {
  const __m256i luma_bias = _mm256_set1_epi16(16), round = _mm256_set1_epi32(128), one = _mm256_set1_epi16(1);
  const __m256i red = factor_pairs(298, 409), blue = factor_pairs(298, 516), green_cb = factor_pairs(298, -100),
                green_cr = factor_pairs(-208, 128);
  unsigned int x = 0;
  for (; x + 16 <= w; x += 16) {
    const __m256i Y = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i *)(yr + x))), luma_bias);
    const __m256i D = chroma_differences(ur, x, cfx), E = chroma_differences(vr, x, cfx);
    const __m256i ye_lo = _mm256_unpacklo_epi16(Y, E), ye_hi = _mm256_unpackhi_epi16(Y, E);
    const __m256i yd_lo = _mm256_unpacklo_epi16(Y, D), yd_hi = _mm256_unpackhi_epi16(Y, D);
    const __m256i e1_lo = _mm256_unpacklo_epi16(E, one), e1_hi = _mm256_unpackhi_epi16(E, one);
    store_bytes(R + x, channel_bytes(_mm256_add_epi32(_mm256_madd_epi16(ye_lo, red), round),
                                     _mm256_add_epi32(_mm256_madd_epi16(ye_hi, red), round)));
    const __m256i g_lo = _mm256_add_epi32(_mm256_madd_epi16(yd_lo, green_cb), _mm256_madd_epi16(e1_lo, green_cr)),
                  g_hi = _mm256_add_epi32(_mm256_madd_epi16(yd_hi, green_cb), _mm256_madd_epi16(e1_hi, green_cr));
    store_bytes(G + x, channel_bytes(g_lo, g_hi));
    store_bytes(B + x, channel_bytes(_mm256_add_epi32(_mm256_madd_epi16(yd_lo, blue), round),
                                     _mm256_add_epi32(_mm256_madd_epi16(yd_hi, blue), round)));
  }
  for (; x < w; ++x) {
    int r, g, b;
    rgb_of(yr[x], ur[x / cfx], vr[x / cfx], r, g, b);
    R[x] = (T)r, G[x] = (T)g, B[x] = (T)b;
  }
}

#pragma GCC diagnostic pop
#endif

// Whether the rows of a frame of this pixel type convert sixteen pixels at a time.
template<typename T> bool is_converted_in_vectors() {
#if defined(__x86_64__) && defined(__GNUC__)
  if constexpr (std::is_same<T, unsigned char>::value || std::is_same<T, float>::value)
    return cpu::widest_simd() >= cpu::simd_avx2;
#endif
  return false;
}

// Chroma rows [c0, c1) of one frame's planes read from the file to the list's image: chroma
// samples repeated over their block, converted to RGB on request. Each chroma row is worked out
// once for the luma rows it covers.
template<typename T>
void expand_chroma_rows(const unsigned char *Y, const unsigned char *U, const unsigned char *V, unsigned int w,
                        unsigned int h, unsigned int cfx, unsigned int cfy, bool yuv2rgb, T *out, std::uint64_t c0,
                        std::uint64_t c1) {
  const std::uint64_t wh = (std::uint64_t)w * h;
  const unsigned int cw = w / cfx;
  T *const R = out, *const G = out + wh, *const B = out + 2 * wh;
  if (!yuv2rgb) {
    for (std::uint64_t y = c0 * cfy; y < c1 * cfy; ++y) {
      const std::uint64_t c = y / cfy, o = y * w;
      copy_stored_row(Y + o, U + c * cw, V + c * cw, w, cfx, R + o, G + o, B + o);
    }
    return;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  if constexpr (std::is_same<T, unsigned char>::value || std::is_same<T, float>::value)
    if (is_converted_in_vectors<T>()) {
      for (std::uint64_t y = c0 * cfy; y < c1 * cfy; ++y) {
        const std::uint64_t c = y / cfy, o = y * w;
        rgb_row_avx2(Y + o, U + c * cw, V + c * cw, w, cfx, R + o, G + o, B + o);
      }
      return;
    }
#endif
  chroma_terms terms(w);
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY {
    for (std::uint64_t c = c0; c < c1; ++c) {
      fill_terms(U + c * cw, V + c * cw, cw, cfx, terms.r, terms.g, terms.b);
      for (std::uint64_t y = c * cfy; y < (c + 1) * cfy; ++y) {
        const std::uint64_t o = y * w;
        rgb_row(Y + o, terms.r, terms.g, terms.b, w, R + o, G + o, B + o);
      }
    }
  });
}

// Frames read one after the other into one buffer, then converted together: one parallel region
// for a batch of frames, its rows shared out in chunks that idle threads take over.
template<typename T>
void expand_frames(const unsigned char *planes, std::uint64_t frame_bytes, Lumo<T> *const *images, unsigned int count,
                   unsigned int w, unsigned int h, unsigned int cfx, unsigned int cfy, bool yuv2rgb) {
  const std::uint64_t wh = (std::uint64_t)w * h, ch = h / cfy, chroma_plane = (std::uint64_t)(w / cfx) * ch;
  lumo::parallel_chunks_near(count * ch, 16, is_parallel_frame(wh), [&](std::uint64_t b, std::uint64_t e) {
    for (std::uint64_t k = b / ch; k < count && k * ch < e; ++k) {
      const unsigned char *const Y = planes + k * frame_bytes, *const U = Y + wh;
      expand_chroma_rows(Y, U, U + chroma_plane, w, h, cfx, cfy, yuv2rgb, images[k]->_data,
                         std::max(b, k * ch) - k * ch, std::min(e, (k + 1) * ch) - k * ch);
    }
  });
}

bool chroma_factors(unsigned int code, unsigned int &cfx, unsigned int &cfy) {
  switch (code) {
    case 420: cfx = cfy = 2; return true;
    case 422: cfx = 2, cfy = 1; return true;
    case 444: cfx = cfy = 1; return true;
    default: return false;
  }
}

// Seeks count bytes forward; false when the stream refuses.
bool skip_bytes(std::FILE *f, std::uint64_t count) {
  if (!count) return true;
  if (count > (std::uint64_t)INT64_MAX) return false;
  return !fseeko(f, (off_t)count, SEEK_CUR);
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::RGBtoYCbCr() {
  if (_spectrum != 3)
    throw LumoInstanceException(LUMO_INSTANCE "RGBtoYCbCr(): Instance is not a RGB image.", lumo_instance);
  const std::uint64_t n = (std::uint64_t)_width * _height * _depth;
  T *const p0 = _data, *const p1 = _data + n, *const p2 = _data + 2 * n;
  lumo::parallel_ranges(n, is_parallel_frame(n), [&](std::uint64_t b, std::uint64_t e) {
    for (std::uint64_t i = b; i < e; ++i) {
      int Y, Cb, Cr;
      ycbcr_of(as_int(p0[i]), as_int(p1[i]), as_int(p2[i]), Y, Cb, Cr);
      p0[i] = (T)Y, p1[i] = (T)Cb, p2[i] = (T)Cr;
    }
  });
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::YCbCrtoRGB() {
  if (_spectrum != 3)
    throw LumoInstanceException(LUMO_INSTANCE "YCbCrtoRGB(): Instance is not a YCbCr image.", lumo_instance);
  const std::uint64_t n = (std::uint64_t)_width * _height * _depth;
  T *const p0 = _data, *const p1 = _data + n, *const p2 = _data + 2 * n;
  lumo::parallel_ranges(n, is_parallel_frame(n), [&](std::uint64_t b, std::uint64_t e) {
    for (std::uint64_t i = b; i < e; ++i) {
      int R, G, B;
      rgb_of(as_int(p0[i]), as_int(p1[i]), as_int(p2[i]), R, G, B);
      p0[i] = (T)R, p1[i] = (T)G, p2[i] = (T)B;
    }
  });
  return *this;
}

template<typename T>
LumoList<T> &LumoList<T>::_load_yuv(std::FILE *file, const char *filename, unsigned int size_x, unsigned int size_y,
                                   unsigned int chroma_subsampling, unsigned int first_frame, unsigned int last_frame,
                                   unsigned int step_frame, bool yuv2rgb) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_yuv(): Specified filename is (null).", lumo_list_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  unsigned int cfx = 1, cfy = 1;
  if (!chroma_factors(chroma_subsampling, cfx, cfy))
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_yuv(): Specified chroma subsampling '%u' is invalid, for "
                                                   "file '%s'.",
                                lumo_list_instance, chroma_subsampling, shown);
  const unsigned int start = std::min(first_frame, last_frame), end = std::max(first_frame, last_frame),
                     step = step_frame ? step_frame : 1;
  if (!size_x || !size_y || size_x % cfx || size_y % cfy)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_yuv(): Specified dimensions (%u,%u) are invalid, for file "
                                                   "'%s'.",
                                lumo_list_instance, size_x, size_y, shown);
  const std::uint64_t luma_bytes = (std::uint64_t)size_x * size_y,
                      chroma_bytes = 2 * (std::uint64_t)(size_x / cfx) * (size_y / cfy),
                      frame_bytes = luma_bytes + chroma_bytes;
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  // No file holds a frame of 2^62 bytes, and the sizes must not wrap.
  if (((unsigned __int128)size_x * size_y * 3) >> 62) {
    in.close();
    throw LumoIOException(LUMO_LIST_INSTANCE "load_yuv() : Missing data in file '%s'.", lumo_list_instance, shown);
  }
  if (start && (frame_bytes > (std::uint64_t)INT64_MAX / start || !skip_bytes(f, start * frame_bytes))) {
    in.close();
    throw LumoIOException(LUMO_LIST_INSTANCE "load_yuv(): File '%s' doesn't contain frame number %u.",
                          lumo_list_instance, shown, start);
  }
  const auto incomplete = [&] {
    lumo::warn(LUMO_LIST_INSTANCE "load_yuv(): File '%s' contains incomplete data or given image dimensions (%u,%u) "
                                  "are incorrect.",
               lumo_list_instance, shown, size_x, size_y);
  };
  // The planes of a batch of frames, reused: the buffer grows only as data arrive, so sizes
  // that a stream of unknown length does not hold ask for no memory. Several frames at a time
  // when the conversion runs in parallel.
  std::vector<unsigned char> planes;
  unsigned int batch = 1;
  if (is_parallel_frame(luma_bytes))
    batch = (unsigned int)std::max<std::uint64_t>(
        1, std::min<std::uint64_t>((std::uint64_t)std::max(1, omp_get_max_threads()),
                                   ((std::uint64_t)64 << 20) / frame_bytes));
  // Reads n bytes at offset of the planes; false on a short read, warned about when some came.
  const auto read_part = [&](std::uint64_t offset, std::uint64_t n) {
    std::uint64_t got = 0;
    while (got < n) {
      const std::uint64_t chunk = std::min<std::uint64_t>(n - got, (std::uint64_t)64 << 20);
      if (planes.size() < offset + got + chunk) planes.resize(offset + got + chunk);
      const std::uint64_t read = std::fread(planes.data() + offset + got, 1, chunk, f);
      got += read;
      if (read < chunk) break;
    }
    if (got == n) return true;
    if (got) incomplete();
    return false;
  };
  bool is_stopped = false;
  std::uint64_t frame = start;
  while (frame <= end && !is_stopped) {
    unsigned int ready = 0;
    while (ready < batch && frame <= end) {
      const long long left = lumo::codec::bytes_left(f);
      if (left >= 0 && (std::uint64_t)left < frame_bytes) {
        // As the two reads would end: a warning when either of them got some bytes.
        if (left > 0 && (std::uint64_t)left != luma_bytes) incomplete();
        frame += step;
        is_stopped = true;
        break;
      }
      const std::uint64_t offset = ready * frame_bytes;
      if (!read_part(offset, luma_bytes) || !read_part(offset + luma_bytes, chroma_bytes)) {
        frame += step;
        is_stopped = true;
        break;
      }
      ++ready;
      frame += step;
      if (step > 1) (void)skip_bytes(f, (std::uint64_t)(step - 1) * frame_bytes);
    }
    if (!ready) break;
    std::vector<Lumo<T>> images(ready);
    std::vector<Lumo<T> *> targets(ready);
    for (unsigned int k = 0; k < ready; ++k) targets[k] = &images[k].assign(size_x, size_y, 1, 3);
    expand_frames(planes.data(), frame_bytes, targets.data(), ready, size_x, size_y, cfx, cfy, yuv2rgb);
    for (Lumo<T> &image : images) {
      insert(Lumo<T>());
      image.move_to(back());
    }
  }
  if (!_count) {
    in.close();
    throw LumoIOException(LUMO_LIST_INSTANCE "load_yuv() : Missing data in file '%s'.", lumo_list_instance, shown);
  }
  // The counter stands one step past the frame that failed.
  if (is_stopped && end != ~0U && frame != end)
    lumo::warn(LUMO_LIST_INSTANCE "load_yuv(): Frame %d not reached since only %u frames were found in file '%s'.",
               lumo_list_instance, (int)end, (unsigned int)(frame - 1), shown);
  return *this;
}

template<typename T>
const LumoList<T> &LumoList<T>::_save_yuv(std::FILE *file, const char *filename, unsigned int chroma_subsampling,
                                         bool is_rgb) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_yuv(): Specified filename is (null).", lumo_list_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  unsigned int cfx = 1, cfy = 1;
  if (!chroma_factors(chroma_subsampling, cfx, cfy))
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_yuv(): Specified chroma subsampling %u is invalid, for file "
                                                   "'%s'.",
                                lumo_list_instance, chroma_subsampling, shown);
  // The frame size comes from the first image that has pixels: an empty image has no frame.
  const Lumo<T> *sized = nullptr;
  for (unsigned int l = 0; l < _count && !sized; ++l)
    if (!_images[l].is_empty()) sized = &_images[l];
  const auto failed = [&] {
    throw LumoIOException(LUMO_LIST_INSTANCE "save_yuv(): Failed to write data to file '%s'.", lumo_list_instance,
                          shown);
  };
  if (!sized) {
    if (file) return *this;
    lumo::codec::write_through(nullptr, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  const unsigned int w0 = sized->_width + sized->_width % cfx, h0 = sized->_height + sized->_height % cfy;
  const std::uint64_t wh = (std::uint64_t)w0 * h0;
  const bool is_subsampled = cfx > 1;
  const std::uint64_t chroma_plane = is_subsampled ? (std::uint64_t)(w0 / cfx) * (h0 / cfy) : 0;
  const std::uint64_t bands = is_subsampled ? h0 / cfy : h0, band_rows = is_subsampled ? cfy : 1;
  // The channels each frame channel takes: one is repeated, two gain a zero third, more than
  // three lose the rest (null: a row of zeros).
  const auto frame_sources = [](const Lumo<T> &img, unsigned int z, const T *sources[3]) {
    const std::uint64_t iwh = (std::uint64_t)img._width * img._height, plane = iwh * img._depth;
    for (int c = 0; c < 3; ++c) {
      const unsigned int source = img._spectrum == 1 ? 0 : (unsigned int)c;
      sources[c] = source < img._spectrum ? img._data + source * plane + z * iwh : nullptr;
    }
  };
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        std::unique_ptr<chroma_halver> halver;
        if (is_subsampled) halver.reset(new chroma_halver(w0, h0, cfy == 2));
        const auto put = [&](const unsigned char *data, std::uint64_t n) {
          if (lumo::fwrite(data, n, f) != n) failed();
        };
        // Frames of the frame's size go a batch at a time: bytes and colours in one pass over the
        // pixels and the chroma halved by the thread that made its rows, in one parallel region
        // for the batch whose rows idle threads take over; then written in order.
        const std::uint64_t slot_bytes = 3 * wh + 2 * chroma_plane;
        unsigned int batch = 1;
        if (is_parallel_frame(wh))
          batch = (unsigned int)std::max<std::uint64_t>(
              1, std::min<std::uint64_t>((std::uint64_t)std::max(1, omp_get_max_threads()),
                                         ((std::uint64_t)64 << 20) / slot_bytes));
        std::vector<unsigned char> slots;
        std::vector<std::pair<const Lumo<T> *, unsigned int>> pending;
        const auto flush = [&] {
          const unsigned int count = (unsigned int)pending.size();
          if (!count) return;
          if (slots.size() < count * slot_bytes) slots.resize(count * slot_bytes);
          lumo::parallel_chunks_near(count * bands, 8, is_parallel_frame(wh), [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t k = b / bands; k < count && k * bands < e; ++k) {
              const std::uint64_t b0 = std::max(b, k * bands) - k * bands, b1 = std::min(e, (k + 1) * bands) - k * bands;
              const T *sources[3];
              frame_sources(*pending[k].first, pending[k].second, sources);
              unsigned char *const Y = slots.data() + k * slot_bytes, *const U = Y + wh, *const V = U + wh,
                                   *const C = V + wh;
              const T *const r = sources[0];
              const std::unique_ptr<T[]> zeros(sources[1] && sources[2] ? nullptr : new T[w0]());
              cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY {
                for (std::uint64_t y = b0 * band_rows; y < b1 * band_rows; ++y) {
                  const std::uint64_t o = y * w0;
                  const T *const g = sources[1] ? sources[1] + o : zeros.get(),
                              *const bl = sources[2] ? sources[2] + o : zeros.get();
                  if (is_rgb) convert_row(r + o, g, bl, w0, Y + o, U + o, V + o);
                  else copy_row(r + o, g, bl, w0, Y + o, U + o, V + o);
                }
              });
              if (is_subsampled) halver->rows(U, V, C, C + chroma_plane, b0, b1);
            }
          });
          for (unsigned int k = 0; k < count; ++k) {
            const unsigned char *const Y = slots.data() + k * slot_bytes;
            if (is_subsampled) put(Y, wh), put(Y + 3 * wh, 2 * chroma_plane);
            else put(Y, 3 * wh);
          }
          pending.clear();
        };
        Lumo<unsigned char> frame, chroma;
        for (unsigned int l = 0; l < _count; ++l) {
          const Lumo<T> &img = _images[l];
          if (img.is_empty()) continue;
          for (unsigned int z = 0; z < img._depth; ++z) {
            const bool is_own_bytes = sizeof(T) == 1 && !std::is_same<T, bool>::value && img._width == w0 &&
                                      img._height == h0 && img._spectrum == 3;
            const bool is_fitted = img._width == w0 && img._height == h0;
            if (is_fitted && !(is_own_bytes && !is_rgb)) {
              pending.emplace_back(&img, z);
              if (pending.size() == batch) flush();
              continue;
            }
            flush();
            const T *sources[3];
            frame_sources(img, z, sources);
            const unsigned char *planes[3];
            if (is_fitted) {
              // The image's bytes are the frame already.
              for (int c = 0; c < 3; ++c) planes[c] = (const unsigned char *)sources[c];
            } else {
              // The size fitted by keeping values at their coordinates over zeros.
              frame.assign(w0, h0, 1, 3).fill(0);
              const unsigned int cw = std::min(w0, img._width), ch = std::min(h0, img._height);
              for (int c = 0; c < 3; ++c) {
                const T *const src = sources[c];
                if (!src) continue;
                unsigned char *const dst = frame._data + c * wh;
                for (unsigned int y = 0; y < ch; ++y)
                  for (unsigned int x = 0; x < cw; ++x)
                    dst[(std::uint64_t)y * w0 + x] = wrapped_byte(src[(std::uint64_t)y * img._width + x]);
              }
              if (is_rgb) frame.RGBtoYCbCr();
              for (int c = 0; c < 3; ++c) planes[c] = frame._data + c * wh;
            }
            if (!is_subsampled) {
              for (int c = 0; c < 3; ++c) put(planes[c], wh);
              continue;
            }
            put(planes[0], wh);
            if (chroma.is_empty()) chroma.assign(w0 / cfx, h0 / cfy, 1, 2);
            lumo::parallel_ranges(bands, is_parallel_frame(wh), [&](std::uint64_t b0, std::uint64_t b1) {
              halver->rows(planes[1], planes[2], chroma._data, chroma._data + chroma_plane, b0, b1);
            });
            put(chroma._data, 2 * chroma_plane);
          }
        }
        flush();
      },
      failed);
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::save_yuv(const char *filename, unsigned int chroma_subsampling, bool is_rgb) const {
  LumoList<T> frames;
  frames.insert(*this, ~0U, true);
  frames._save_yuv(nullptr, filename, chroma_subsampling, is_rgb);
  return *this;
}

#define LUMO_INSTANTIATE_YUV_(T) \
  template Lumo<T> &Lumo<T>::RGBtoYCbCr(); \
  template Lumo<T> &Lumo<T>::YCbCrtoRGB(); \
  template const Lumo<T> &Lumo<T>::save_yuv(const char *, unsigned int, bool) const; \
  template LumoList<T> &LumoList<T>::_load_yuv(std::FILE *, const char *, unsigned int, unsigned int, unsigned int, \
                                              unsigned int, unsigned int, unsigned int, bool); \
  template const LumoList<T> &LumoList<T>::_save_yuv(std::FILE *, const char *, unsigned int, bool) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_YUV_)
#undef LUMO_INSTANTIATE_YUV_

}  // namespace lumo_library

// Formulas evaluated over images and points: the formula path of the text fill, the one-point
// and many-point evaluations, and lumo::eval.
#include "lumo/lumo.h"

#include <atomic>
#include <functional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <memory>
#include <omp.h>
#include <vector>

#include "lumo/core/huge_pages.h"
#include "lumo/math/math_lanes.h"

namespace lumo_library {

typedef Lumo<float>::_lumo_math_parser mparser;

namespace {
inline bool is_mode_prefix(const char c) { return c == '*' || c == ':' || c == '<' || c == '>'; }

// n values converted to floats by the library's rule: round to nearest, the values beyond the
// float range to the largest float below the midpoint to 2^128 and to an infinity from there on,
// which is what the conversion instruction does.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMO_FILL_AVX 1
// The same conversion, eight values at a time, where the processor has AVX.
__attribute__((target("avx"))) unsigned int store_floats_avx(float *const dst, const double *const src,
                                                             const unsigned int n) {
  unsigned int j = 0;
  for (; j + 8 <= n; j += 8) {
    _mm_storeu_ps(dst + j, _mm256_cvtpd_ps(_mm256_loadu_pd(src + j)));
    _mm_storeu_ps(dst + j + 4, _mm256_cvtpd_ps(_mm256_loadu_pd(src + j + 4)));
  }
  return j;
}
#endif

inline void store_floats(float *const dst, const double *const src, const unsigned int n) {
#ifdef __SSE2__
  unsigned int j = 0;
#ifdef LUMO_FILL_AVX
  if (cpu::has_avx()) j = store_floats_avx(dst, src, n);
#endif
  for (; j + 4 <= n; j += 4) {
    const __m128 lo = _mm_cvtpd_ps(_mm_loadu_pd(src + j)), hi = _mm_cvtpd_ps(_mm_loadu_pd(src + j + 2));
    _mm_storeu_ps(dst + j, _mm_movelh_ps(lo, hi));
  }
  for (; j + 2 <= n; j += 2) {
    const __m128 f = _mm_cvtpd_ps(_mm_loadu_pd(src + j));
    _mm_storel_pi((__m64 *)(dst + j), f);
  }
  for (; j < n; ++j) dst[j] = lumo::value_cast<float>(src[j]);
#else
  for (unsigned int j = 0; j < n; ++j) dst[j] = lumo::value_cast<float>(src[j]);
#endif
}

// The same conversion for the rows of a large result, whose stores go around the caches: each
// value is written once, and a store that misses the cache first reads the line it replaces.
// Only whole cache lines are streamed: the lines a row shares with the next row, or with ordinary
// stores, are stored as usual (a line written both ways costs far more than either). A thread
// that streamed ends its part with fence_streams().
const std::uintptr_t cache_line = 64;

// The values before the first cache line boundary at or after dst (at most n).
inline std::uint64_t before_line(const float *const dst, const std::uint64_t n) {
  const std::uint64_t head = ((cache_line - ((std::uintptr_t)dst & (cache_line - 1))) & (cache_line - 1)) / sizeof(float);
  return std::min(n, head);
}

#ifdef __SSE2__
#ifdef LUMO_FILL_AVX
__attribute__((target("avx"))) void stream_lines_avx(float *const dst, const double *const src, const std::uint64_t n) {
  for (std::uint64_t j = 0; j < n; j += 8) {
    const __m128 lo = _mm256_cvtpd_ps(_mm256_loadu_pd(src + j)), hi = _mm256_cvtpd_ps(_mm256_loadu_pd(src + j + 4));
    _mm256_stream_ps(dst + j, _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1));
  }
}
__attribute__((target("avx"))) void stream_lines_avx(float *const dst, const float *const src, const std::uint64_t n) {
  for (std::uint64_t j = 0; j < n; j += 8) _mm256_stream_ps(dst + j, _mm256_loadu_ps(src + j));
}
#endif
inline void stream_lines_sse2(float *const dst, const double *const src, const std::uint64_t n) {
  for (std::uint64_t j = 0; j < n; j += 4) {
    const __m128 lo = _mm_cvtpd_ps(_mm_loadu_pd(src + j)), hi = _mm_cvtpd_ps(_mm_loadu_pd(src + j + 2));
    _mm_stream_ps(dst + j, _mm_movelh_ps(lo, hi));
  }
}
inline void stream_lines_sse2(float *const dst, const float *const src, const std::uint64_t n) {
  for (std::uint64_t j = 0; j < n; j += 4) _mm_stream_ps(dst + j, _mm_loadu_ps(src + j));
}
#endif

inline void store_values(float *const dst, const double *const src, const std::uint64_t n) {
  store_floats(dst, src, (unsigned int)n);
}
inline void store_values(float *const dst, const float *const src, const std::uint64_t n) {
  std::memcpy(dst, src, sizeof(float) * n);
}

// src (doubles converted, or floats) into dst[0..n).
template<typename T>
void stream_values(float *dst, const T *src, std::uint64_t n) {
#ifdef __SSE2__
  if ((std::uintptr_t)dst % sizeof(float) == 0) {
    const std::uint64_t head = before_line(dst, n), lines = (n - head) / (cache_line / sizeof(float)) * (cache_line / sizeof(float));
    store_values(dst, src, head);
#ifdef LUMO_FILL_AVX
    if (cpu::has_avx()) stream_lines_avx(dst + head, src + head, lines);
    else
#endif
      stream_lines_sse2(dst + head, src + head, lines);
    dst += head + lines;
    src += head + lines;
    n -= head + lines;
  }
#endif
  store_values(dst, src, n);
}

// Streamed stores are ordered with later reads of other threads only after a fence.
inline void fence_streams() {
#ifdef __SSE2__
  _mm_sfence();
#endif
}

// The rows of one thread's range whose values wait to be written: its first and last K rows
// until every thread is done, the others K rows long (in a ring of K + 1 rows).
struct delayed_rows {
  std::uint64_t begin = 0, end = 0, head_end = 0, tail_begin = 0, done = 0, reach = 0, row_values = 0;
  std::vector<float> edges, ring;
  void start(const std::uint64_t b, const std::uint64_t e, const std::uint64_t k, const std::uint64_t n) {
    begin = done = b;
    end = e;
    reach = k;
    row_values = n;
    head_end = std::min(b + k, e);
    tail_begin = std::max(e - std::min(e, k), head_end);
    edges.assign((head_end - b + e - tail_begin) * n, 0.f);
    ring.assign((k + 1) * n, 0.f);
  }
  bool is_edge(const std::uint64_t r) const { return r < head_end || r >= tail_begin; }
  float *values_of(const std::uint64_t r) {
    if (r < head_end) return edges.data() + (r - begin) * row_values;
    if (r >= tail_begin) return edges.data() + (head_end - begin + r - tail_begin) * row_values;
    return ring.data() + (r % (reach + 1)) * row_values;
  }
};

// Per-thread copies of a parser, made on the calling thread before any thread evaluates;
// thread 0 uses the parser itself.
struct thread_parsers {
  mparser &source;
  std::vector<std::unique_ptr<mparser>> copies;
  thread_parsers(mparser &mp, const bool parallel) : source(mp) {
    const int n = parallel ? omp_get_max_threads() : 1;
    copies.resize((std::size_t)std::max(n, 1));
    for (int t = 1; t < n; ++t) copies[(std::size_t)t].reset(new mparser(mp, (unsigned int)t));
  }
  mparser &of(const int thread) {
    if (!thread) return source;
    if ((std::size_t)thread >= copies.size()) throw LumoInstanceException("[frov_math_parser] Lumo<float>: Thread count changed during a fill.");
    return *copies[(std::size_t)thread];
  }
};
}  // namespace

template<>
Lumo<float> &Lumo<float>::_fill_formula(const char *const expression, const LumoList<float> *const list_inputs,
                                        LumoList<float> *const list_outputs, const char *const calling_function,
                                        const Lumo<float> *const provides_copy) {
  if (is_empty() || !expression || !*expression) return *this;
  bool *const abort_flag = lumo::abort_flag();
  const char mode = is_mode_prefix(*expression) ? *expression : 0;
  const char *const formula = mode ? expression + 1 : expression;
  Lumo<float> base = provides_copy ? Lumo<float>(*provides_copy, true) : Lumo<float>(*this, true);
  mparser mp(formula, calling_function, base, this, list_inputs, list_outputs, true);
  const std::uint64_t W = _width, H = _height, D = _depth, S = _spectrum;
  const unsigned int omp_mode = lumo::_openmp_mode();
  bool is_parallel = omp_mode == 1 ||
                     (omp_mode && (mode == '*' || mode == ':' || (mp.may_run_parallel && W >= 320 && H * D * S >= 2)));
  if (mode == '<' || mode == '>') is_parallel = false;
  const unsigned int N = mp.result_size;
  const std::uint64_t M = std::min<std::uint64_t>(N, S), whd = W * H * D;
  const std::uint64_t rows = N ? H * D : H * D * S;
  std::atomic<bool> is_going{true};
  // Row r is (y, z, c) for a scalar result, (y, z) for a vector result.
  auto eval_row = [&](mparser &p, const std::uint64_t r, const bool is_backward) {
    double *const s = p.slots._data;
    const mparser::record *const code = p.active_code._images;
    const double *const res = p.result_ptr;
    s[mparser::slot_y] = (double)(r % H);
    s[mparser::slot_z] = (double)((r / H) % D);
    s[mparser::slot_c] = N ? 0.0 : (double)(r / (H * D));
    if (!N) {
      float *const ptr = _data + W * r;
      if (is_backward)
        for (std::uint64_t x = W; x-- > 0;) {
          s[mparser::slot_x] = (double)x;
          p.run(code);
          ptr[x] = lumo::value_cast<float>(*res);
        }
      else
        for (std::uint64_t x = 0; x < W; ++x) {
          s[mparser::slot_x] = (double)x;
          p.run(code);
          ptr[x] = lumo::value_cast<float>(*res);
        }
    } else {
      float *const ptr = _data + W * r;
      auto pixel = [&](const std::uint64_t x) {
        s[mparser::slot_x] = (double)x;
        p.run(code);
        for (std::uint64_t k = 0; k < M; ++k) ptr[x + k * whd] = lumo::value_cast<float>(res[1 + k]);
      };
      if (is_backward)
        for (std::uint64_t x = W; x-- > 0;) pixel(x);
      else
        for (std::uint64_t x = 0; x < W; ++x) pixel(x);
    }
  };

  // Code that carries nothing from point to point runs over runs of points of a row at once.
  const unsigned int L = math::lane_program::lanes;
  const bool wants_copy = !provides_copy && (!mode || mode == '*') && mp.needs_input_copy;
  const math::lane_program lanes(mp, !wants_copy && base.is_overlapped(*this));
  const bool is_lanes = math::use_lanes && lanes.is_ok() && mode != '<';
  // Reads of the current row only: each row is copied before it is written, not the image.
  const bool is_row_copy = wants_copy && is_lanes && lanes.is_row_local();
  // Reads of the current (y, z) row only, in any channel: the values of all the channels of a
  // (y, z) row are held until the last is computed, then written; no copy either.
  const bool is_held = wants_copy && is_lanes && !is_row_copy && lanes.is_yz_local();
  // Reads at most K rows away (3x3 neighbourhoods): each row's values are written K rows later,
  // once no row still to compute reads the row; the first and last K rows of each thread's range
  // (which the neighbouring ranges read) once every thread is done. No copy either.
  const std::uint64_t reach = lanes.row_reach();
  const bool is_delayed = wants_copy && is_lanes && !is_row_copy && !is_held && reach != ~0U && reach >= 1;
  if (wants_copy && !is_row_copy && !is_held && !is_delayed) {
    // The private copy the formula reads, made by the threads that will read it. (The image keeps
    // its buffer: views of it stay valid.)
    Lumo<float> copy = lumo::memory::new_image<float>(_width, _height, _depth, _spectrum);
    const std::uint64_t n = size(), chunk = 1 << 16;
    lumo::parallel_ranges((n + chunk - 1) / chunk, is_parallel && n >= 4 * chunk,
                          [&](const std::uint64_t begin, const std::uint64_t end) {
                            const std::uint64_t b = begin * chunk, e = std::min(n, end * chunk);
                            std::memcpy(copy._data + b, _data + b, sizeof(float) * (e - b));
                          });
    base._set_empty();
    base.swap(copy);
  }
  const unsigned int ind_result = (unsigned int)(mp.result_ptr - mp.slots._data);
  // Rows begin .. end - 1, or with held values the (y, z) rows begin .. end - 1.
  const std::uint64_t row_channels = N ? M : 1, row_values = W * row_channels;
  std::vector<delayed_rows> delayed(is_delayed ? (std::size_t)(is_parallel ? std::max(1, omp_get_max_threads()) : 1) : 0);
  // Rows of a result too large for the caches are written around them.
  // (A vector result's channels then begin at the same place of a cache line.)
  const bool is_streamed = size() * sizeof(float) >= lumo::memory::streaming_bytes &&
                           (!N || whd % (cache_line / sizeof(float)) == 0);
  // The values of the channels of row r (W values each, one after the other) into the image.
  auto put_channels = [&](const std::uint64_t r, const float *const values, const std::uint64_t channels) {
    for (std::uint64_t k = 0; k < channels; ++k) {
      if (is_streamed) stream_values(_data + W * r + k * whd, values + k * W, W);
      else std::memcpy(_data + W * r + k * whd, values + k * W, sizeof(float) * W);
    }
  };
  auto put_row = [&](const std::uint64_t r, const float *const values) { put_channels(r, values, row_channels); };
  // Writes the rows computed but not written yet: after the fill, before end() reads the image,
  // and after a failure (the rows computed keep their values).
  struct flush_delayed {
    std::vector<delayed_rows> &ranges;
    const std::function<void(std::uint64_t, const float *)> put;
    void operator()() {
      for (delayed_rows &d : ranges) {
        for (std::uint64_t r = d.begin; r < d.done; ++r)
          if (d.is_edge(r) || r + d.reach >= d.done) put(r, d.values_of(r));
        d.done = d.begin;
      }
      fence_streams();
    }
    ~flush_delayed() { (*this)(); }
  } flush{delayed, put_row};
  auto eval_rows_lanes = [&](mparser &p, const std::uint64_t begin, const std::uint64_t end, const bool is_parallel_run) {
    math::lane_runner runner(lanes, p);
    std::vector<float> row_copy(is_row_copy ? W : 0);
    const std::uint64_t held_rows = N ? M : S;
    std::vector<float> held(is_held ? W * held_rows : 0);
    unsigned int last = 0;
    struct fence_at_exit {
      ~fence_at_exit() { fence_streams(); }
    } fence;
    // Row r into dst, its channels (for a vector result) stride values apart; into the image
    // itself when is_image (not a buffer of values that wait).
    auto eval_row = [&](const std::uint64_t r, float *const dst, const std::uint64_t stride, const bool is_image) {
      auto store = [&](float *const to, const double *const from, const unsigned int n) {
        if (is_image && is_streamed) stream_values(to, from, n);
        else store_floats(to, from, n);
      };
      const double y = (double)(r % H), z = (double)((r / H) % D), c = N ? 0.0 : (double)(r / (H * D));
      // Streamed runs begin at a cache line of the row (the first run ends at one).
      const std::uint64_t first = is_image && is_streamed && before_line(dst, W) ? before_line(dst, W) : L;
      for (std::uint64_t x0 = 0; x0 < W; x0 = x0 ? x0 + L : first) {
        const unsigned int n = (unsigned int)std::min<std::uint64_t>(x0 ? L : first, W - x0);
        runner.run((double)x0, y, z, c, n);
        if (!N) {
          store(dst + x0, runner.values(ind_result), n);
        } else {
          for (std::uint64_t k = 0; k < M; ++k)
            store(dst + k * stride + x0, runner.values(ind_result + 1 + (unsigned int)k), n);
        }
        last = n - 1;
      }
    };
    for (std::uint64_t r = begin; r < end; ++r) {
      if (is_parallel_run ? !is_going.load(std::memory_order_relaxed) : false) break;
      if (lumo::load_flag(abort_flag)) {
        if (!is_parallel_run) throw LumoAbortException();
        is_going = false;
        break;
      }
      if (is_delayed) {
        delayed_rows &d = delayed[is_parallel_run ? (std::size_t)omp_get_thread_num() : 0];
        if (r == begin) d.start(begin, end, reach, row_values);
        eval_row(r, d.values_of(r), W, false);
        d.done = r + 1;
        if (r >= begin + reach && !d.is_edge(r - reach)) put_row(r - reach, d.values_of(r - reach));
        continue;
      }
      if (is_held) {
        // A scalar result's channels are rows r, r + whd / W, ...; a vector result's are one row.
        const std::uint64_t channel_rows = N ? 1 : S;
        for (std::uint64_t k = 0; k < channel_rows; ++k) eval_row(r + k * H * D, held.data() + k * W, W, false);
        put_channels(r, held.data(), held_rows);
        continue;
      }
      float *const ptr = _data + W * r;
      if (is_row_copy) {
        std::memcpy(row_copy.data(), ptr, sizeof(float) * W);
        runner.set_row(row_copy.data());
      }
      eval_row(r, ptr, whd, true);
    }
    runner.write_back(last);
  };
  const std::uint64_t lane_rows = is_held ? H * D : rows;

  if (is_lanes && !is_parallel) {
    eval_rows_lanes(mp, 0, lane_rows, false);
  } else if (is_lanes) {
    thread_parsers parsers(mp, true);
    lumo::parallel_ranges(lane_rows, true, [&](const std::uint64_t begin, const std::uint64_t end) {
      mparser &p = parsers.of(omp_get_thread_num());
      try {
        eval_rows_lanes(p, begin, end, true);
      } catch (...) {
        is_going = false;
        throw;
      }
    });
  } else if (!is_parallel) {
    if (mode == '<') {
      for (std::uint64_t r = rows; r-- > 0;) {
        if (lumo::load_flag(abort_flag)) throw LumoAbortException();
        eval_row(mp, r, true);
      }
    } else {
      for (std::uint64_t r = 0; r < rows; ++r) {
        if (lumo::load_flag(abort_flag)) throw LumoAbortException();
        eval_row(mp, r, false);
      }
    }
  } else {
    thread_parsers parsers(mp, true);
    lumo::parallel_ranges(rows, true, [&](const std::uint64_t begin, const std::uint64_t end) {
      mparser &p = parsers.of(omp_get_thread_num());
      try {
        for (std::uint64_t r = begin; r < end; ++r) {
          if (!is_going.load(std::memory_order_relaxed)) break;
          if (lumo::load_flag(abort_flag)) {
            is_going = false;
            break;
          }
          eval_row(p, r, false);
        }
      } catch (const LumoAbortException &) {
        is_going = false;
      } catch (...) {
        is_going = false;
        throw;
      }
    });
  }
  flush();
  mp.end();
  if (lumo::load_flag(abort_flag)) throw LumoAbortException();
  return *this;
}

template<>
const Lumo<float> &Lumo<float>::_eval(Lumo<double> &output, Lumo<float> *const img_output, const char *expression,
                                      const double x, const double y, const double z, const double c,
                                      const LumoList<float> *const list_inputs,
                                      LumoList<float> *const list_outputs) const {
  if (expression && is_mode_prefix(*expression)) ++expression;
  mparser mp(expression, "eval", *this, img_output, list_inputs, list_outputs, false);
  const unsigned int N = mp.result_size;
  output.assign(1, std::max(1U, N), 1, 1);
  const double value = mp(x, y, z, c);
  if (N) std::memcpy(output._data, mp.result_ptr + 1, sizeof(double) * N);
  else output._data[0] = value;
  mp.end();
  return *this;
}

template<>
Lumo<double> Lumo<float>::_eval(Lumo<float> *const img_output, const char *const expression, const Lumo<double> &xyzc,
                                const LumoList<float> *const list_inputs, LumoList<float> *const list_outputs) const {
  const std::uint64_t n = xyzc.size() / 4;
  if (n > 0xFFFFFFFFULL)
    throw LumoArgumentException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<float>::_eval(): Too many points (%llu) to evaluate.", _width, _height, _depth, _spectrum, (void *)_data, _is_shared ? "" : "non-",
                                (unsigned long long)n);
  Lumo<double> res(1, (unsigned int)n, 1, 1, 0.0);
  if (!expression || !*expression || !n) return res;
  mparser mp(expression, "eval", *this, img_output, list_inputs, list_outputs, false);
  // The parallelizable flag and the parallel mode both decide: an expression that writes into
  // images runs on the calling thread.
  const bool is_parallel = mp.may_run_parallel && lumo::is_parallel(n >= 512);
  const double *const p = xyzc._data;
  double *const out = res._data;
  if (!is_parallel) {
    for (std::uint64_t j = 0; j < n; ++j) out[j] = mp(p[4 * j], p[4 * j + 1], p[4 * j + 2], p[4 * j + 3]);
  } else {
    thread_parsers parsers(mp, true);
    lumo::parallel_ranges(n, true, [&](const std::uint64_t begin, const std::uint64_t end) {
      mparser &q = parsers.of(omp_get_thread_num());
      for (std::uint64_t j = begin; j < end; ++j) out[j] = q(p[4 * j], p[4 * j + 1], p[4 * j + 2], p[4 * j + 3]);
    });
  }
  mp.end();
  return res;
}

namespace lumo {
Lumo<double> eval(const char *const expression, const Lumo<double> &xyzc) {
  static const Lumo<float> empty;
  return empty._eval(nullptr, expression, xyzc, nullptr, nullptr);
}
}  // namespace lumo

}  // namespace lumo_library

// Fourier transforms of complex images held as real and imaginary float parts, by FFTW in double precision.
#include "lumo/lumo.h"

#include <fftw3.h>
#include <omp.h>

#include <memory>
#include <vector>

namespace lumo_library {
namespace {

// Every transform runs axis by axis over lines, with one FFTW plan per axis shared by all threads,
// each thread on its own buffer: a line's values then depend on its data alone, not on the thread
// count. Between the axes of a whole-image transform a channel stays in double precision.

// Lines along y and z go by groups of this many neighbours along x, side by side in the buffer so
// that FFTW runs across them; a group cut by the end of a row is padded with zeros, so every line
// goes through the same plan.
constexpr unsigned int group_lines = 8;
// Samples of a pass from which its lines go to all threads.
constexpr std::uint64_t fft_parallel_min = 65536;

// The lines of one axis of a W x H x D channel: `units` lines (x) or groups of lines (y, z).
struct axis_lines {
  unsigned int n = 1;         // length of a line
  std::uint64_t stride = 1;   // between two samples of a line
  unsigned int group = 1;     // lines transformed together
  std::uint64_t units = 0;    // per channel
  unsigned int width = 1;     // of the channel, for the groups
  std::uint64_t groups = 1;   // groups across a row
  std::uint64_t row = 1;      // between two rows of groups (y: a slice, z: a row)

  static axis_lines of(const char axis, const unsigned int W, const unsigned int H, const unsigned int D) {
    axis_lines a;
    a.width = W;
    if (axis == 'x') {
      a.n = W;
      a.units = (std::uint64_t)H * D;
      return a;
    }
    a.group = group_lines;
    a.groups = (W + group_lines - 1) / group_lines;
    if (axis == 'y') {
      a.n = H;
      a.stride = W;
      a.units = a.groups * D;
      a.row = (std::uint64_t)W * H;
    } else {
      a.n = D;
      a.stride = (std::uint64_t)W * H;
      a.units = a.groups * H;
      a.row = W;
    }
    return a;
  }
  // Offset in the channel of the first sample of unit u, and how many lines it holds.
  std::uint64_t first(const std::uint64_t u, unsigned int &lines) const {
    if (group == 1) {
      lines = 1;
      return u * n;
    }
    const std::uint64_t g = u % groups, x = g * group_lines;
    lines = (unsigned int)std::min<std::uint64_t>(group_lines, width - x);
    return x + (u / groups) * row;
  }
};

// The two float parts of a channel, read as they are and written scaled.
struct planar_parts {
  float *re, *im;
  double scale;
  void load(const std::uint64_t o, double *const c) const {
    c[0] = re[o];
    c[1] = im[o];
  }
  void store(const std::uint64_t o, const double *const c) const {
    re[o] = lumo::value_cast<float>(c[0] * scale);
    im[o] = lumo::value_cast<float>(c[1] * scale);
  }
};

// A channel held in double precision between two axes.
struct complex_channel {
  double *values;  // interleaved real and imaginary parts
  void load(const std::uint64_t o, double *const c) const {
    c[0] = values[2 * o];
    c[1] = values[2 * o + 1];
  }
  void store(const std::uint64_t o, const double *const c) const {
    values[2 * o] = c[0];
    values[2 * o + 1] = c[1];
  }
};

struct plan_holder {
  fftw_plan plan = nullptr;
  ~plan_holder() {
    if (plan) fftw_destroy_plan(plan);
  }
};

// One FFTW buffer per thread that may run a pass; made before any value changes.
class line_buffers {
 public:
  line_buffers(const unsigned int count, const std::uint64_t values) {
    for (unsigned int t = 0; t < count; ++t) {
      fftw_complex *const b = (fftw_complex *)fftw_malloc(values * sizeof(fftw_complex));
      if (!b) return;
      _buffers.emplace_back(b);
    }
  }
  bool ok(const unsigned int count) const { return _buffers.size() == count; }
  fftw_complex *operator[](const unsigned int t) const { return _buffers[t].get(); }

 private:
  struct release {
    void operator()(fftw_complex *b) const { fftw_free(b); }
  };
  std::vector<std::unique_ptr<fftw_complex, release>> _buffers;
};

// An in-place plan of `lines` transforms of length n side by side, on the first thread's buffer
// (FFTW_ESTIMATE leaves it untouched); every buffer of fftw_malloc has the alignment it needs.
fftw_plan plan_lines(const axis_lines &a, fftw_complex *const buffer, const int sign) {
  if (a.group == 1) return fftw_plan_dft_1d((int)a.n, buffer, buffer, sign, FFTW_ESTIMATE);
  const int n = (int)a.n, howmany = (int)a.group;
  return fftw_plan_many_dft(1, &n, howmany, buffer, nullptr, howmany, 1, buffer, nullptr, howmany, 1, sign,
                            FFTW_ESTIMATE);
}

// Transforms the lines of `units` units of `a` read from `in` and written to `out`; unit u lies in
// channel u / a.units, at channel_size * that channel. The team is chosen by the caller.
template<typename In, typename Out>
void run_lines(const axis_lines &a, const std::uint64_t units, const std::uint64_t channel_size, const In &in,
               const Out &out, const fftw_plan plan, const line_buffers &buffers, const bool parallel) {
  const int level = omp_get_level();
  lumo::parallel_ranges(units, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    // Inside the loop's own team, its thread number; on the calling thread, the first buffer.
    fftw_complex *const s = buffers[omp_get_level() > level ? (unsigned int)omp_get_thread_num() : 0U];
    double *const b = (double *)s;
    const unsigned int n = a.n, G = a.group;
    for (std::uint64_t u = begin; u < end; ++u) {
      unsigned int lines;
      const std::uint64_t o = (u / a.units) * channel_size + a.first(u % a.units, lines);
      if (G == 1) {
        for (unsigned int j = 0; j < n; ++j) in.load(o + j, b + 2 * j);
        fftw_execute_dft(plan, s, s);
        for (unsigned int j = 0; j < n; ++j) out.store(o + j, b + 2 * j);
        continue;
      }
      for (unsigned int j = 0; j < n; ++j) {
        double *const q = b + 2 * (std::uint64_t)j * G;
        const std::uint64_t oj = o + j * a.stride;
        for (unsigned int l = 0; l < lines; ++l) in.load(oj + l, q + 2 * l);
        for (unsigned int l = 2 * lines; l < 2 * G; ++l) q[l] = 0;
      }
      fftw_execute_dft(plan, s, s);
      for (unsigned int j = 0; j < n; ++j) {
        const double *const q = b + 2 * (std::uint64_t)j * G;
        const std::uint64_t oj = o + j * a.stride;
        for (unsigned int l = 0; l < lines; ++l) out.store(oj + l, q + 2 * l);
      }
    }
  });
}

unsigned int buffer_count(const bool parallel) { return parallel ? (unsigned int)std::max(1, omp_get_max_threads()) : 1U; }

// Makes a missing imaginary part: zeros of the real part's dimensions.
void zero_imaginary_if_missing(const Lumo<float> &real, Lumo<float> &imag) {
  if (imag.is_empty()) imag.assign(real._width, real._height, real._depth, real._spectrum, 0.f);
}

// List preparation of both list forms: false for an empty list.
bool prepare_pair(LumoList<float> &list) {
  if (list.is_empty()) return false;
  if (list._count == 1) list.insert(1);
  else if (list._count > 2)
    lumo::warn("[instance(%u,%u,%p)] LumoList<%s>::FFT(): Instance has more than 2 images", list._count,
               list._capacity, (void *)list._images, LumoList<float>::pixel_type());
  return true;
}

}  // namespace

template<typename T>
LumoList<T> &LumoList<T>::_FFT(const bool invert) {
  if (!prepare_pair(*this)) return *this;
  Lumo<T> &real = _images[0], &imag = _images[1];
  if (real.is_empty()) throw LumoInstanceException("LumoList<%s>::FFT(): Empty specified real part.", pixel_type());
  zero_imaginary_if_missing(real, imag);
  if (!real.is_sameXYZC(imag))
    throw LumoInstanceException("LumoList<%s>::FFT(): Specified real part (%u,%u,%u,%u,%p) and imaginary part "
                                "(%u,%u,%u,%u,%p) have different dimensions.",
                                pixel_type(), real._width, real._height, real._depth, real._spectrum,
                                (void *)real._data, imag._width, imag._height, imag._depth, imag._spectrum,
                                (void *)imag._data);
  lumo::mutex_guard lock(12);
  const unsigned int W = real._width, H = real._height, D = real._depth, S = real._spectrum;
  const std::uint64_t channel_size = (std::uint64_t)W * H * D;
  const auto failed = [&] {
    return LumoInstanceException("LumoList<%s>::FFT(): Failed to allocate memory (%s) for computing FFT of image "
                                 "(%u,%u,%u,%u).",
                                 pixel_type(), lumo::strbuffersize(channel_size * S * 16), W, H, D, S);
  };
  // Axes of length 1 change nothing.
  std::vector<axis_lines> axes;
  for (const char axis : {'x', 'y', 'z'})
    if ((axis == 'x' ? W : axis == 'y' ? H : D) > 1) axes.push_back(axis_lines::of(axis, W, H, D));
  if (axes.empty()) return *this;

  const bool parallel = lumo::is_parallel(channel_size >= fft_parallel_min);
  const unsigned int threads = buffer_count(parallel);
  std::uint64_t most = 0;
  for (const axis_lines &a : axes) most = std::max(most, (std::uint64_t)a.n * a.group);
  const line_buffers buffers(threads, most);
  if (!buffers.ok(threads)) throw failed();
  // The channel between its axes.
  struct channel_buffer {
    void *data = nullptr;
    ~channel_buffer() { lumo::memory::release_buffer(data); }
  } between;
  if (axes.size() > 1 && !(between.data = lumo::memory::allocate_buffer(channel_size * 16))) throw failed();
  const int sign = invert ? FFTW_BACKWARD : FFTW_FORWARD;
  plan_holder plans[3];
  for (std::size_t k = 0; k < axes.size(); ++k)
    if (!(plans[k].plan = plan_lines(axes[k], buffers[0], sign))) throw failed();

  const double scale = invert ? 1.0 / (double)channel_size : 1.0;
  const complex_channel middle{(double *)between.data};
  for (unsigned int c = 0; c < S; ++c) {
    float *const re = real._data + c * channel_size, *const im = imag._data + c * channel_size;
    const planar_parts source{re, im, 1.0}, target{re, im, scale};
    const std::size_t last = axes.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
      const axis_lines &a = axes[k];
      if (last == 0) run_lines(a, a.units, 0, source, target, plans[k].plan, buffers, parallel);
      else if (k == 0) run_lines(a, a.units, 0, source, middle, plans[k].plan, buffers, parallel);
      else if (k < last) run_lines(a, a.units, 0, middle, middle, plans[k].plan, buffers, parallel);
      else run_lines(a, a.units, 0, middle, target, plans[k].plan, buffers, parallel);
    }
  }
  return *this;
}

template<typename T>
LumoList<T> &LumoList<T>::_FFT(const char axis, const bool invert) {
  if (!prepare_pair(*this)) return *this;
  Lumo<T>::FFT(_images[0], _images[1], axis, invert);
  return *this;
}

template<typename T>
void Lumo<T>::_FFT(Lumo<T> &real, Lumo<T> &imag, const char axis, const bool invert) {
  if (real.is_empty()) throw LumoInstanceException("Lumo<%s>::FFT(): Specified real part is empty.", pixel_type());
  zero_imaginary_if_missing(real, imag);
  if (!real.is_sameXYZC(imag))
    throw LumoInstanceException("Lumo<%s>::FFT(): Specified real part (%u,%u,%u,%u,%p) and imaginary part "
                                "(%u,%u,%u,%u,%p) have different dimensions.",
                                pixel_type(), real._width, real._height, real._depth, real._spectrum,
                                (void *)real._data, imag._width, imag._height, imag._depth, imag._spectrum,
                                (void *)imag._data);
  lumo::mutex_guard lock(12);
  const unsigned int W = real._width, H = real._height, D = real._depth, S = real._spectrum;
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis;
  if (a != 'x' && a != 'y' && a != 'z')
    throw LumoArgumentException("LumoList<%s>::FFT(): Invalid specified axis '%c' for real and imaginary parts "
                                "(%u,%u,%u,%u) (should be { x | y | z }).",
                                pixel_type(), axis, W, H, D, S);
  const axis_lines lines = axis_lines::of(a, W, H, D);
  // Lines of length 1 are their own transform.
  if (lines.n == 1) return;
  const std::uint64_t channel_size = (std::uint64_t)W * H * D, units = lines.units * S;
  const bool parallel = lumo::is_parallel(channel_size * S >= fft_parallel_min);
  const unsigned int threads = buffer_count(parallel);
  const line_buffers buffers(threads, (std::uint64_t)lines.n * lines.group);
  plan_holder plan;
  if (buffers.ok(threads))
    plan.plan = plan_lines(lines, buffers[0], invert ? FFTW_BACKWARD : FFTW_FORWARD);
  if (!plan.plan)
    throw LumoInstanceException("LumoList<%s>::FFT(): Failed to allocate memory (%s) for computing FFT of image "
                                "(%u,%u,%u,%u) along the %c-axis.",
                                pixel_type(), lumo::strbuffersize((std::uint64_t)lines.n * 16), W, H, D, S,
                                a - 'a' + 'A');
  const planar_parts source{real._data, imag._data, 1.0}, target{real._data, imag._data, invert ? 1.0 / lines.n : 1.0};
  run_lines(lines, units, channel_size, source, target, plan.plan, buffers, parallel);
}

template LumoList<float> &LumoList<float>::_FFT(bool);
template LumoList<float> &LumoList<float>::_FFT(char, bool);
template void Lumo<float>::_FFT(Lumo<float> &, Lumo<float> &, char, bool);

}  // namespace lumo_library

// Recursive Gaussian filters along one axis: Deriche's in single precision, Young and van Vliet's
// in double precision with the end conditions of Triggs and Sdika.
#include "lumo/lumo.h"

#include <cmath>
#include <cstring>

#include "lumo/filters/line_filters.h"

namespace lumo_library {
namespace filters {
namespace {

//----------------------------------------------------------------------
// Deriche: a causal and an anti-causal second-order pass whose outputs are added.
//----------------------------------------------------------------------
struct deriche_coefficients {
  // Feed-forward weights a0, a1 of the causal pass and a2, a3 of the anti-causal one, the feedback
  // b1, b2 both share, and coefp, coefn: what each pass settles at on a constant input of 1.
  float a0, a1, a2, a3, b1, b2, coefp, coefn;
};

// s at least 0.1; order 0, 1 or 2.
deriche_coefficients deriche_of(const float s, const unsigned int order) {
  // ema shrinks fast with s, and orders 1 and 2 divide by it, so the lower limit on s keeps it
  // from underflowing to 0. The feedback built from it has a double pole at ema, hence 1 + b1 + b2
  // = (1 - ema)^2.
  const float alpha = 1.695f / s, ema = std::exp(-alpha), ema2 = std::exp(-2 * alpha);
  deriche_coefficients k;
  k.b1 = -2 * ema;
  k.b2 = ema2;
  if (order == 0) {
    // g makes the two passes add up to a gain of 1 on a constant. For s = 1.695: alpha = 1, ema =
    // 0.368, g = 0.250, a1 = 0, and coefp + coefn = 0.625 + 0.375.
    const float g = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
    k.a0 = g;
    k.a1 = g * (alpha - 1) * ema;
    k.a2 = g * (alpha + 1) * ema;
    k.a3 = -g * ema2;
  } else if (order == 1) {
    // a1 and a2 are opposite, so a constant gives 0; the cubed factor scales the result so that a
    // ramp rising by 1 per sample gives 1 away from the ends.
    const float g = -(1 - ema) * (1 - ema) * (1 - ema) / (2 * (ema + 1) * ema);
    k.a0 = 0;
    k.a1 = g * ema;
    k.a2 = -k.a1;
    k.a3 = 0;
  } else {
    const float ema_sq = ema * ema, ema_cu = ema * ema * ema;
    // The four weights sum to 0 here, because g * alpha * 2 * ema equals 1 - ema2: a constant has
    // no second derivative.
    const float kn = -2 * (-1 + 3 * ema - 3 * ema_sq + ema_cu) / (1 + 3 * ema + 3 * ema_sq + ema_cu),
                g = (1 - ema2) / (2 * alpha * ema);
    k.a0 = kn;
    k.a1 = -kn * (1 + g * alpha) * ema;
    k.a2 = kn * (1 - g * alpha) * ema;
    k.a3 = -kn * ema2;
  }
  // Fixed point of each recursion: y = (a0 + a1) * x - (b1 + b2) * y solved for y with x = 1, and
  // likewise with a2 and a3. Must follow the choice of order, which sets the weights.
  k.coefp = (k.a0 + k.a1) / (1 + k.b1 + k.b2);
  k.coefn = (k.a2 + k.a3) / (1 + k.b1 + k.b2);
  return k;
}

// G vectors V of lanes, walked together; `causal` holds N x (G lanes of V) floats. The results go
// to out, laid out as base (base itself, or bytes).
template<typename V, int G, typename Out>
LUMO_LINE_INLINE void deriche_group(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                                    const std::uint64_t N, float *const causal, const deriche_coefficients &k,
                                    const bool bc) {
  constexpr unsigned int L = lanes_of<V, float>, GL = G * L;
  // Coefficients held apart from memory that stores may reach (a byte store may reach anything).
  const float a0 = k.a0, a1 = k.a1, a2 = k.a2, a3 = k.a3, b1 = k.b1, b2 = k.b2;
  // The last input, the last output and the output before it, one vector per group member. Each
  // lane is a separate line, so no value crosses from one lane to another.
  V xp[G], yp[G], yb[G];
  for (int g = 0; g < G; ++g) {
    xp[g] = bc ? load<V>(base + g * L) : V{};
    // With boundary conditions the first sample is taken to extend forever before the line, so the
    // recursion starts in the state it would have settled at; without them everything before the
    // line is 0.
    yp[g] = yb[g] = k.coefp * xp[g];
  }
  // The causal outputs go to the scratch and not to base, because the backward pass still needs
  // the original samples and base may also be the destination.
  for (std::uint64_t n = 0; n < N; ++n) {
    const float *const p = base + n * stride;
    float *const q = causal + n * GL;
    prefetch_ahead<GL>(base, stride, n, N);
    for (int g = 0; g < G; ++g) {
      const V x = load<V>(p + g * L);
      const V y = a0 * x + a1 * xp[g] - b1 * yp[g] - b2 * yb[g];
      store(q + g * L, y);
      xp[g] = x;
      yb[g] = yp[g];
      yp[g] = y;
    }
  }
  // Same start at the far end, with the last sample extended beyond the line. It reads row N - 1,
  // so N must be at least 1.
  V xn[G], xa[G], yn[G], ya[G];
  for (int g = 0; g < G; ++g) {
    xn[g] = xa[g] = bc ? load<V>(base + (N - 1) * stride + g * L) : V{};
    yn[g] = ya[g] = k.coefn * xn[g];
  }
  result_rows<Out, GL> results{out, out_stride};
  // Row n gets its causal part plus an anti-causal part made from the inputs at n + 1 and n + 2
  // only. Those are kept in xn and xa, since an in-place run has already overwritten their rows.
  for (std::uint64_t n = N; n-- > 0;) {
    const float *const p = base + n * stride;
    float *const r = results.row(n);
    const float *const q = causal + n * GL;
    for (int g = 0; g < G; ++g) {
      // Loaded before the store below, which may replace this very sample; the next step down
      // needs the input, not the result.
      const V xc = load<V>(p + g * L);
      const V y = a2 * xn[g] + a3 * xa[g] - b1 * yn[g] - b2 * ya[g];
      xa[g] = xn[g];
      xn[g] = xc;
      ya[g] = yn[g];
      yn[g] = y;
      store(r + g * L, load<V>(q + g * L) + y);
    }
    results.done(n);
  }
}

// Wide groups first (the lanes of a strip share each row's cache lines and page), then narrower
// ones, single vectors and lanes one by one.
constexpr unsigned int deriche_group_lanes = 64;
// Splits the lanes into groups of falling width that reuse one causal scratch in turn. With 8-lane
// vectors and G = 8, 93 lanes go as 64, 16, 8 and then five single ones.
template<typename V, int G, typename Out>
LUMO_LINE_INLINE void deriche_block(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                                    const std::uint64_t N, const unsigned int lanes, float *const causal,
                                    const deriche_coefficients &k, const bool bc) {
  constexpr unsigned int L = lanes_of<V, float>, GL = G * L;
  static_assert(GL <= deriche_group_lanes, "the causal scratch holds deriche_group_lanes lanes");
  unsigned int j = 0;
  for (; j + GL <= lanes; j += GL) deriche_group<V, G>(base + j, out + j, out_stride, stride, N, causal, k, bc);
  for (; j + 2 * L <= lanes; j += 2 * L) deriche_group<V, 2>(base + j, out + j, out_stride, stride, N, causal, k, bc);
  for (; j + L <= lanes; j += L) deriche_group<V, 1>(base + j, out + j, out_stride, stride, N, causal, k, bc);
  for (; j < lanes; ++j) deriche_group<float, 1>(base + j, out + j, out_stride, stride, N, causal, k, bc);
}

// Compiled with AVX2 instructions whatever the rest of the program targets, so it may run only
// where the CPU has them; callers pick between it and the baseline by their avx2 flag. Both use
// groups of 64 lanes.
template<typename Out>
__attribute__((target("avx2"))) void deriche_block_avx2(float *const base, Out *const out, const std::uint64_t out_stride,
                                                        const std::uint64_t stride, const std::uint64_t N,
                                                        const unsigned int lanes, float *const causal,
                                                        const deriche_coefficients &k, const bool bc) {
  deriche_block<float8, 8>(base, out, out_stride, stride, N, lanes, causal, k, bc);
}
template<typename Out>
void deriche_block_baseline(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride, const std::uint64_t N,
                            const unsigned int lanes, float *const causal, const deriche_coefficients &k,
                            const bool bc) {
  deriche_block<float4, 16>(base, out, out_stride, stride, N, lanes, causal, k, bc);
}

// Filters blocks of lines in place. It refers to the coefficients, which must outlive it, but owns
// its causal scratch, so two workers never write to the same one.
struct deriche_worker {
  const deriche_coefficients &k;
  bool bc, avx2;
  scratch_floats causal;
  void operator()(float *const base, const std::uint64_t stride, const std::uint64_t N, const unsigned int lanes) {
    // Sized for the widest group even when fewer lanes come: N = 1000 takes 64000 floats.
    float *const c = causal.get(N * deriche_group_lanes);
    (avx2 ? deriche_block_avx2<float> : deriche_block_baseline<float>)(base, base, stride, stride, N, lanes, c, k, bc);
  }
};

//----------------------------------------------------------------------
// Young and van Vliet: one third-order recursion forward, then backward from the Triggs-Sdika
// end state. Doubles between the loads and the stores, floats in memory.
//----------------------------------------------------------------------
struct vanvliet_coefficients {
  // Input gain B, feedback f1 to f3, S1 = 1 - f1 - f2 - f3, the gain of both passes together in
  // sum, and M, a 3 x 3 matrix stored row by row that turns the forward pass's last three outputs
  // into the backward pass's first three.
  double B, f1, f2, f3, S1, sum, M[9];
};

vanvliet_coefficients vanvliet_of(const double filter[]) {
  vanvliet_coefficients v;
  const double B = filter[0], f1 = filter[1], f2 = filter[2], f3 = filter[3];
  v.B = B;
  v.f1 = f1;
  v.f2 = f2;
  v.f3 = f3;
  // The forward pass runs without its gain B, and the backward pass multiplies by B * B to make up
  // for both at once.
  v.sum = B * B;
  v.S1 = 1 - f1 - f2 - f3;
  // Common factor of the matrix entries, the inverse of a product that must not be 0; S1 is part
  // of it and has to be set before.
  const double scaleM = 1 / ((1 + f1 - f2 + f3) * v.S1 * (1 + f2 + (f1 - f3) * f3));
  v.M[0] = scaleM * (-f3 * f1 + 1 - f3 * f3 - f2);
  v.M[1] = scaleM * (f3 + f1) * (f2 + f3 * f1);
  v.M[2] = scaleM * f3 * (f1 + f3 * f2);
  v.M[3] = scaleM * (f1 + f3 * f2);
  v.M[4] = -scaleM * (f2 - 1) * (f2 + f3 * f1);
  v.M[5] = -scaleM * f3 * (f3 * f1 + f3 * f3 + f2 - 1);
  v.M[6] = scaleM * (f3 * f1 + f2 + f1 * f1 - f2 * f2);
  v.M[7] = scaleM * (f1 * f2 + f3 * f2 * f2 - f1 * f3 * f3 - f3 * f3 * f3 - f3 * f2 + f3);
  v.M[8] = v.M[2];
  return v;
}

// The filter {B, f1, f2, f3} of a sigma of at least 0.5.
void vanvliet_filter_of(const double s, double filter[4]) {
  // q grows with sigma along a parabola, then along a line that meets it at 3.556 (both about
  // 2.509). The parabola falls below 0 for sigmas under about 0.43, which the lower limit of 0.5
  // keeps out.
  const double q = s < 3.556 ? 0.0561 * s * s + 0.5784 * s - 0.2568 : 2.5091 + 0.9804 * (s - 3.556);
  const double scale = (1.16680 + q) * (3.2037296485 + 2.21566 * q + q * q);
  // The four values satisfy B = 1 - f1 - f2 - f3, so a constant keeps its value. For sigma 2: q =
  // 1.1244, B = 0.234, f1 = 1.212, f2 = -0.536, f3 = 0.089.
  filter[0] = 3.7381117538698008 / scale;
  filter[1] = q * (5.7889617365 + 6.76492 * q + 3 * q * q) / scale;
  filter[2] = -q * q * (3.38246 + 3 * q) / scale;
  filter[3] = q * q * q / scale;
}

// G groups of lanes of double lanes D, stored as float lanes F. The smoothing's backward pass puts
// its results into out, laid out as base (base itself, or bytes); the derivatives stay in base.
template<typename D, typename F, int G, unsigned int Order, typename Out>
LUMO_LINE_INLINE void vanvliet_group(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                                     const std::uint64_t N, const vanvliet_coefficients &v, const bool bc) {
  constexpr unsigned int L = lanes_of<D, double>, GL = G * L;
  static_assert(lanes_of<F, float> == L, "as many float lanes as double lanes");
  const auto at = [base, stride](const std::uint64_t n, const int g) { return base + n * stride + g * L; };
  // Memory holds floats, but the recursion continues from the double states y1 to y3 and not from
  // what was stored, so rounding to float does not feed back into it.
  const auto get = [&at](const std::uint64_t n, const int g) { return widen<D>(load<F>(at(n, g))); };
  const auto put = [&at](const std::uint64_t n, const int g, const D &d) { store(at(n, g), narrow<F>(d)); };
  result_rows<Out, GL> results{out, out_stride};
  const double f1 = v.f1, f2 = v.f2, f3 = v.f3, sum = v.sum;
  const double *const M = v.M;
  D y1[G], y2[G], y3[G];
  if (Order == 0) {
    D iplus[G];
    for (int g = 0; g < G; ++g) {
      // The last sample has to be saved now: the forward pass overwrites it in base, and the end
      // state below is built from it.
      iplus[g] = bc ? get(N - 1, g) : D{};
      // Output of the forward recursion after an endless run of the first sample c: c / (1 - f1 -
      // f2 - f3), which is c / B for the filters made above.
      y1[g] = y2[g] = y3[g] = bc ? get(0, g) / v.B : D{};
    }
    // Forward results replace the samples in base, even when the final ones go elsewhere, so base
    // does not keep its input.
    for (std::uint64_t n = 0; n < N; ++n) {
      prefetch_ahead<GL>(base, stride, n, N);
      for (int g = 0; g < G; ++g) {
        const D y0 = get(n, g) + f1 * y1[g] + f2 * y2[g] + f3 * y3[g];
        put(n, g, y0);
        y3[g] = y2[g];
        y2[g] = y1[g];
        y1[g] = y0;
      }
    }
    float *const last = results.row(N - 1);
    for (int g = 0; g < G; ++g) {
      // If the last sample went on forever, the forward pass would settle at uplus and the
      // backward one at vplus, before the gain. The matrix acts on the distance from that state.
      // Without boundary conditions both are 0.
      const D uplus = iplus[g] / v.S1, vplus = uplus / v.S1;
      const D u1 = y1[g] - uplus, u2 = y2[g] - uplus, u3 = y3[g] - uplus;
      const D w0 = (M[0] * u1 + M[1] * u2 + M[2] * u3 + vplus) * sum,
              w1 = (M[3] * u1 + M[4] * u2 + M[5] * u3 + vplus) * sum,
              w2 = (M[6] * u1 + M[7] * u2 + M[8] * u3 + vplus) * sum;
      store(last + g * L, narrow<F>(w0));
      // The backward outputs at N - 1, N and N + 1, the latter two beyond the line: only w0 is
      // stored, but the recursion needs all three as its history.
      y1[g] = w0;
      y2[g] = w1;
      y3[g] = w2;
    }
    results.done(N - 1);
    // Runs from N - 2 down to 0, and not at all for a line of one sample, which the end state has
    // already completed.
    for (std::uint64_t p = N - 1; p-- > 0;) {
      float *const r = results.row(p);
      for (int g = 0; g < G; ++g) {
        const D y0 = get(p, g) * sum + f1 * y1[g] + f2 * y2[g] + f3 * y3[g];
        store(r + g * L, narrow<F>(y0));
        y3[g] = y2[g];
        y2[g] = y1[g];
        y1[g] = y0;
      }
      results.done(p);
    }
    return;
  }
  // Derivatives: a window back, centre, front over the samples.
  D centre[G], back[G];
  // The outputs start at 0 with boundary conditions too: the differences of an extended constant
  // are 0, and so is the recursion's answer to them.
  for (int g = 0; g < G; ++g) {
    centre[g] = back[g] = bc ? get(0, g) : D{};
    y1[g] = y2[g] = y3[g] = D{};
  }
  // Stops at N - 2 because each step looks one sample ahead. The window keeps the samples in
  // registers, since put has already replaced those behind n in base.
  for (std::uint64_t n = 0; n + 1 < N; ++n) {
    prefetch_ahead<GL>(base, stride, n, N);
    for (int g = 0; g < G; ++g) {
      const D front = get(n + 1, g);
      // Order 1 takes the central difference here, order 2 the backward difference, order 3 the
      // second difference. What orders 2 and 3 still lack is applied in the backward pass: for
      // samples 0, 1, 4 the two halves of order 2 amount to (4 - 1) - (1 - 0) = 2.
      const D term = Order == 1 ? 0.5 * (front - back[g]) : Order == 2 ? centre[g] - back[g]
                                                                        : front - 2 * centre[g] + back[g];
      const D y0 = term + f1 * y1[g] + f2 * y2[g] + f3 * y3[g];
      put(n, g, y0);
      y3[g] = y2[g];
      y2[g] = y1[g];
      y1[g] = y0;
      back[g] = centre[g];
      centre[g] = front;
    }
  }
  // The same matrix without the uplus and vplus terms: past the end the line counts as constant,
  // so its derivative settles at 0.
  for (int g = 0; g < G; ++g) {
    const D w0 = (M[0] * y1[g] + M[1] * y2[g] + M[2] * y3[g]) * sum,
            w1 = (M[3] * y1[g] + M[4] * y2[g] + M[5] * y3[g]) * sum,
            w2 = (M[6] * y1[g] + M[7] * y2[g] + M[8] * y3[g]) * sum;
    put(N - 1, g, w0);
    y1[g] = w0;
    y2[g] = w1;
    y3[g] = w2;
  }
  // Orders 2 and 3 carry the causal pass's window on: at N - 2 it still holds input samples.
  for (std::uint64_t p = N - 1; p-- > 1;)
    for (int g = 0; g < G; ++g) {
      D term;
      if (Order == 1) {
        term = get(p, g) * sum;
      } else {
        // Read before the next step overwrites it. As the loop goes down, back, centre and front
        // stand for p + 1, p and p - 1, which gives order 2 its forward difference and order 3 its
        // central one.
        const D front = get(p - 1, g);
        term = Order == 2 ? (back[g] - centre[g]) * sum : 0.5 * sum * (back[g] - front);
        back[g] = centre[g];
        centre[g] = front;
      }
      const D y0 = term + f1 * y1[g] + f2 * y2[g] + f3 * y3[g];
      put(p, g, y0);
      y3[g] = y2[g];
      y2[g] = y1[g];
      y1[g] = y0;
    }
  // The loop above ends at 1, as it needs p - 1. The first sample of every derivative is therefore
  // set to 0 instead of keeping a forward output.
  for (int g = 0; g < G; ++g) put(0, g, D{});
}

// Same splitting into falling widths as for Deriche, with one more step and no scratch. With 4
// double lanes and G = 16, 61 lanes go as three times 16, then 8, 4 and 1.
template<typename D, typename F, int G, unsigned int Order, typename Out>
LUMO_LINE_INLINE void vanvliet_block_of(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                                        const std::uint64_t N, const unsigned int lanes,
                                        const vanvliet_coefficients &v, const bool bc) {
  constexpr unsigned int L = lanes_of<D, double>, GL = G * L;
  unsigned int j = 0;
  for (; j + GL <= lanes; j += GL) vanvliet_group<D, F, G, Order>(base + j, out + j, out_stride, stride, N, v, bc);
  for (; j + 4 * L <= lanes; j += 4 * L) vanvliet_group<D, F, 4, Order>(base + j, out + j, out_stride, stride, N, v, bc);
  for (; j + 2 * L <= lanes; j += 2 * L) vanvliet_group<D, F, 2, Order>(base + j, out + j, out_stride, stride, N, v, bc);
  for (; j + L <= lanes; j += L) vanvliet_group<D, F, 1, Order>(base + j, out + j, out_stride, stride, N, v, bc);
  for (; j < lanes; ++j) vanvliet_group<double, float, 1, Order>(base + j, out + j, out_stride, stride, N, v, bc);
}

template<typename D, typename F, int G, typename Out>
LUMO_LINE_INLINE void vanvliet_block(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                                     const std::uint64_t N, const unsigned int lanes, const vanvliet_coefficients &v,
                                     const unsigned int order, const bool bc) {
  // For bytes, order is ignored and the derivative code is not even instantiated. For floats, the
  // switch turns order into a template argument, so the inner loops carry no test of it; an order
  // above 3 leaves the data as it is.
  if constexpr (!std::is_same<Out, float>::value) {
    vanvliet_block_of<D, F, G, 0>(base, out, out_stride, stride, N, lanes, v, bc);  // bytes: smoothing only
  } else {
    switch (order) {
      case 0: vanvliet_block_of<D, F, G, 0>(base, out, out_stride, stride, N, lanes, v, bc); break;
      case 1: vanvliet_block_of<D, F, G, 1>(base, out, out_stride, stride, N, lanes, v, bc); break;
      case 2: vanvliet_block_of<D, F, G, 2>(base, out, out_stride, stride, N, lanes, v, bc); break;
      case 3: vanvliet_block_of<D, F, G, 3>(base, out, out_stride, stride, N, lanes, v, bc); break;
      default: break;
    }
  }
}

template<typename Out>
__attribute__((target("avx2"))) void vanvliet_block_avx2(float *const base, Out *const out, const std::uint64_t out_stride,
                                                         const std::uint64_t stride, const std::uint64_t N,
                                                         const unsigned int lanes, const vanvliet_coefficients &v,
                                                         const unsigned int order, const bool bc) {
  vanvliet_block<double4, float4, 16>(base, out, out_stride, stride, N, lanes, v, order, bc);
}
template<typename Out>
void vanvliet_block_baseline(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride, const std::uint64_t N,
                             const unsigned int lanes, const vanvliet_coefficients &v, const unsigned int order,
                             const bool bc) {
  vanvliet_block<double2, float2, 32>(base, out, out_stride, stride, N, lanes, v, order, bc);
}

// The sigma a filter runs with: a negative one is a percentage of the axis's size.
float resolved_sigma(const float sigma, const Lumo<float> &img, const char a) {
  // For example -5 on an axis of 200 pixels gives 10.
  return sigma < 0 ? sigma * -0.01f * (float)axis_size(img, a) : sigma;
}


// The filters of a non-empty image along axis a (a line_axis letter), orders checked; with
// `source` (along x only), the lines are read from it. False where the sigma changes nothing.
bool deriche_pass(Lumo<float> &img, const float *const source, const float sigma, const unsigned int order,
                  const char a, const bool boundary_conditions) {
  const float nsigma = resolved_sigma(sigma, img, a);
  // Returning false means img was not written at all; a caller that passed a source then has to
  // fill img itself. A derivative is never skipped: its sigma is raised to 0.1 instead.
  if (nsigma < 0.1f && !order) return false;
  const deriche_coefficients k = deriche_of(nsigma < 0.1f ? 0.1f : nsigma, order);
  const bool avx2 = use_avx2();
  // Each call of the lambda builds a worker with an empty scratch of its own; k is a local that
  // the workers only refer to, valid until this call returns.
  for_each_line_block(img, a, 16, deriche_group_lanes, [&] { return deriche_worker{k, boundary_conditions, avx2, {}}; },
                      source);
  return true;
}

bool vanvliet_pass(Lumo<float> &img, const float *const source, const float sigma, const unsigned int order,
                   const char a, const bool boundary_conditions) {
  const float nsigma = resolved_sigma(sigma, img, a);
  if (nsigma < 0.5f && !order) return false;
  // Has to come before the filtering, whose switch would do nothing for such an order while this
  // function reported success.
  if (order > 3) return false;
  double filter[4];
  vanvliet_filter_of((double)(nsigma < 0.5f ? 0.5f : nsigma), filter);
  const vanvliet_coefficients v = vanvliet_of(filter);
  const bool avx2 = use_avx2();
  // The instruction set is chosen once for the pass, so every block runs the same code.
  const auto block = avx2 ? vanvliet_block_avx2<float> : vanvliet_block_baseline<float>;
  for_each_line_block(img, a, 16, 64, [&] {
    return [&](float *const base, const std::uint64_t stride, const std::uint64_t N, const unsigned int lanes) {
      block(base, base, stride, stride, N, lanes, v, order, boundary_conditions);
    };
  }, source);
  return true;
}

//----------------------------------------------------------------------
// 8-bit images: the x pass reads the bytes and writes a float image of its own, laid out in
// strips of 64 columns whose rows follow each other (value (x, r) of row r of all channels at
// (x / 64)·R·64 + r·64 + x mod 64), so that the y pass walks each strip through consecutive
// memory; the y pass writes the bytes. Each line gets the operations of the float route.
//----------------------------------------------------------------------
constexpr std::uint64_t strip_width = 64, x_tile_rows = 16;

// One recursive filter with its coefficients, run on a block of lines into floats or bytes.
struct line_smoother {
  // is_gaussian says which of k and v is used; the other stays zeroed. The object is only read
  // while filtering, so threads can share it, each handing in its own causal scratch, which the
  // Gaussian branch leaves untouched.
  bool is_gaussian, bc, avx2;
  deriche_coefficients k;
  vanvliet_coefficients v;
  template<typename Out>
  void operator()(float *const base, Out *const out, const std::uint64_t out_stride, const std::uint64_t stride,
                  const std::uint64_t N, const unsigned int lanes, scratch_floats &causal) const {
    if (is_gaussian)
      (avx2 ? vanvliet_block_avx2<Out> : vanvliet_block_baseline<Out>)(base, out, out_stride, stride, N, lanes, v, 0, bc);
    else
      (avx2 ? deriche_block_avx2<Out> : deriche_block_baseline<Out>)(base, out, out_stride, stride, N, lanes,
                                                                    causal.get(N * deriche_group_lanes), k, bc);
  }
};

}  // namespace

// Smooths the lines of source into img, which must already have its final size; source needs at
// least as many floats, in the same layout.
void recursive_smoothing_along_x(Lumo<float> &img, const float *const source, const float sigma,
                                 const bool boundary_conditions, const bool is_gaussian) {
  if (img.is_empty()) return;
  if (is_gaussian ? vanvliet_pass(img, source, sigma, 0, 'x', boundary_conditions)
                  : deriche_pass(img, source, sigma, 0, 'x', boundary_conditions))
    return;
  // Sigma was too small to smooth, so img still lacks its result: the plain copy of source. memcpy
  // requires that the two do not overlap.
  float *const data = img._data;
  lumo::parallel_pass<float>(img.size(), [data, source](const std::uint64_t begin, const std::uint64_t end) {
    std::memcpy(data + begin, source + begin, (end - begin) * sizeof(float));
  });
}

// Smooths along x, then y, from img into res, which must already have img's dimensions. Only
// width, height and channels are walked. The image must not be empty, and sigma is used as given:
// a negative one means no smoothing, not a percentage.
void recursive_smoothing_of_bytes(const Lumo<unsigned char> &img, Lumo<unsigned char> &res, const float sigma,
                                  const bool boundary_conditions, const bool is_gaussian) {
  // R counts the rows of all channels together. A width of 150 makes 3 strips, the last with 22
  // columns in use; 100 rows and 3 channels make R = 300.
  const std::uint64_t W = img._width, H = img._height, R = H * img._spectrum, strips = (W + strip_width - 1) / strip_width;
  // Whether each axis smooths, as the float route decides it (a NaN sigma does).
  const bool smooths = is_gaussian ? !(sigma < 0.5f) : !(sigma < 0.1f);
  line_smoother smooth{is_gaussian, boundary_conditions, use_avx2(), {}, {}};
  if (smooths) {
    if (is_gaussian) {
      double filter[4];
      vanvliet_filter_of((double)sigma, filter);
      smooth.v = vanvliet_of(filter);
    } else {
      smooth.k = deriche_of(sigma, 0);
    }
  }
  // Every strip is allocated at its full 64 columns, so one formula finds any row. With R = 300,
  // column 130 of row 5 is at 2 * 300 * 64 + 5 * 64 + 2 = 38722.
  Lumo<float> values((unsigned int)strip_width, (unsigned int)R, (unsigned int)strips, 1);
  float *const strip_values = values._data;
  const bool parallel = lumo::is_parallel(W >= 256 && R >= 16);
  const std::uint64_t threads = parallel ? (std::uint64_t)std::max(1, omp_get_max_threads()) : 1;
  // Along x: tiles of 16 rows, as the float route filters them, scattered into the strips.
  const std::uint64_t blocks = (R + x_tile_rows - 1) / x_tile_rows;
  // The second argument is an eighth of a thread's even share, at least 1: 203 blocks on 4 threads
  // give 203 / 32 = 6.
  lumo::parallel_chunks_near(blocks, std::max<std::uint64_t>(1, blocks / (8 * threads)), parallel,
                             [&](const std::uint64_t begin, const std::uint64_t end) {
    // Declared inside the lambda so that ranges running at the same time do not share buffers.
    scratch_floats tile_buffer, causal;
    float *const tile = tile_buffer.get(W * x_tile_rows);
    for (std::uint64_t b = begin; b < end; ++b) {
      const std::uint64_t r0 = b * x_tile_rows;
      const unsigned int rows = (unsigned int)std::min<std::uint64_t>(x_tile_rows, R - r0);
      rows_to_tile(img._data + r0 * W, W, rows, W, tile, (unsigned int)x_tile_rows);
      // In the tile the samples of a row lie 16 floats apart and the rows side by side, one per
      // lane. All 16 lanes are filtered even in a shorter last tile, which keeps to whole vectors;
      // only the real rows are copied out below.
      if (smooths) smooth(tile, tile, x_tile_rows, x_tile_rows, W, (unsigned int)x_tile_rows, causal);
      for (std::uint64_t s = 0; s < strips; ++s)
        tile_to_rows(tile + s * strip_width * x_tile_rows, (unsigned int)x_tile_rows,
                     std::min(strip_width, W - s * strip_width), strip_values + (s * R + r0) * strip_width,
                     strip_width, rows);
    }
  });
  // Along y: each strip of each channel, its rows strip_width floats apart, into the bytes.
  const std::uint64_t units = strips * img._spectrum;
  // Starts only after the whole x pass, since a strip takes rows from many x tiles. Each unit
  // writes its own columns of its own channel, so units can run in any order.
  lumo::parallel_chunks_near(units, std::max<std::uint64_t>(1, units / (8 * threads)), parallel,
                             [&](const std::uint64_t begin, const std::uint64_t end) {
    scratch_floats causal;
    for (std::uint64_t u = begin; u < end; ++u) {
      // With 3 strips, unit 7 is strip 1 of channel 2. For 150 x 100 pixels it reads from (300 +
      // 200) * 64 = 32000 and writes from 2 * 15000 + 64 = 30064.
      const std::uint64_t s = u % strips, c = u / strips;
      float *const base = strip_values + (s * R + c * H) * strip_width;
      unsigned char *const out = res._data + c * W * H + s * strip_width;
      const unsigned int lanes = (unsigned int)std::min(strip_width, W - s * strip_width);
      if (smooths) {
        // Reads rows 64 floats apart and writes them W bytes apart. The Gaussian's forward pass
        // overwrites the strip, which nothing reads afterwards.
        smooth(base, out, W, strip_width, H, lanes, causal);
      } else {
        // Without smoothing the strips hold the unfiltered values, but they still have to be
        // turned back into bytes in res.
        for (std::uint64_t y = 0; y < H; ++y)
          for (unsigned int j = 0; j < lanes; ++j) out[y * W + j] = byte_of(base[y * strip_width + j]);
      }
    }
  });
}

}  // namespace filters

// Filters the image in place. An empty image returns before the order is checked, so it never
// throws; a sigma too small for smoothing leaves the pixels unchanged.
template<typename T>
Lumo<T> &Lumo<T>::_deriche(const float sigma, const unsigned int order, const char axis,
                           const bool boundary_conditions) {
  if (is_empty()) return *this;
  if (order > 2)
    throw LumoArgumentException(LUMO_INSTANCE "deriche(): Invalid specified filter order %u "
                                "(should be { 0=smoothing | 1=1st-derivative | 2=2nd-derivative }).",
                                lumo_instance, order);
  filters::deriche_pass(*this, nullptr, sigma, order, filters::line_axis(axis), boundary_conditions);
  return *this;
}

// In place as well, but with orders up to 3, and a higher order leaves the image unchanged instead
// of throwing.
template<typename T>
Lumo<T> &Lumo<T>::_vanvliet(const float sigma, const unsigned int order, const char axis,
                            const bool boundary_conditions) {
  if (is_empty()) return *this;
  filters::vanvliet_pass(*this, nullptr, sigma, order, filters::line_axis(axis), boundary_conditions);
  return *this;
}

// Filters a single line in place: N samples, off floats apart, with a ready filter {B, f1, f2,
// f3}. The boundary conditions rely on B being 1 - f1 - f2 - f3.
template<typename T>
void Lumo<T>::_vanvliet_line(T *const data, const double filter[], const int N, const std::uint64_t off,
                             const unsigned int order, const bool boundary_conditions) {
  if (N <= 0 || order > 3) return;
  const filters::vanvliet_coefficients v = filters::vanvliet_of(filter);
  // A single lane falls through to the scalar group, so wider vectors would gain nothing here.
  filters::vanvliet_block_baseline<float>(data, data, off, off, (std::uint64_t)N, 1, v, order, boundary_conditions);
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here.
template Lumo<float> &Lumo<float>::_deriche(float, unsigned int, char, bool);
template Lumo<float> &Lumo<float>::_vanvliet(float, unsigned int, char, bool);
template void Lumo<float>::_vanvliet_line(float *, const double[], int, std::uint64_t, unsigned int, bool);

}  // namespace lumo_library

// Random noise: Gaussian, uniform, salt and pepper, Poisson and Rician, from the shared generator.
#include "lumo/lumo.h"

#include <cmath>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

// Value k (counted from the last one down) always takes the same part of the generator's sequence,
// whatever thread computes it: a block of values starts from the generator jumped ahead to its
// first draw. Where the draws per value vary (pairs the polar method rejects, the second draw of
// salt and pepper, which depend on the draws alone), a first pass counts what each block of draws
// yields, and the blocks are then lined up one after the other. The generator is held for the
// whole count and then set to where the serial order of single draws leaves it.

constexpr double draw_max = 16777215;
constexpr std::uint32_t draw_mask = 0xFFFFFFU;
constexpr std::uint64_t noise_parallel_min = 65536;

// The generator advanced by `steps` draws at once: state * mul + add.
struct rand_jump {
  std::uint64_t mul = 1, add = 0;
  explicit rand_jump(std::uint64_t steps) {
    std::uint64_t m = lumo::rand_multiplier, a = lumo::rand_increment;
    for (; steps; steps >>= 1) {
      if (steps & 1) {
        mul *= m;
        add = add * m + a;
      }
      a = a * m + a;
      m *= m;
    }
  }
  std::uint64_t operator()(const std::uint64_t state) const { return state * mul + add; }
};

// Lane l holds the state of the draws l, l + 8, l + 16, ...: a draw's 24 bits depend only on the
// low 32 bits of the state, so the lanes step in 32 bits, eight draws apart, with no chain from
// one draw to the next.
constexpr unsigned int draw_lanes = 8;

inline __attribute__((always_inline)) void fill_lanes_body(std::uint32_t *const lanes, const std::uint32_t mul,
                                                           const std::uint32_t add, std::uint32_t *out,
                                                           const std::size_t blocks) {
  std::uint32_t s[draw_lanes];
  for (unsigned int l = 0; l < draw_lanes; ++l) s[l] = lanes[l];
  for (std::size_t j = 0; j < blocks; ++j, out += draw_lanes)
    for (unsigned int l = 0; l < draw_lanes; ++l) {
      out[l] = s[l] & draw_mask;
      s[l] = s[l] * mul + add;
    }
  for (unsigned int l = 0; l < draw_lanes; ++l) lanes[l] = s[l];
}

void fill_lanes_plain(std::uint32_t *lanes, std::uint32_t mul, std::uint32_t add, std::uint32_t *out,
                      std::size_t blocks) {
  fill_lanes_body(lanes, mul, add, out, blocks);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void fill_lanes_avx2(std::uint32_t *lanes, std::uint32_t mul, std::uint32_t add,
                                                     std::uint32_t *out, std::size_t blocks) {
  fill_lanes_body(lanes, mul, add, out, blocks);
}
#endif

// The draws that follow a given state, written by blocks.
class draw_source {
 public:
  explicit draw_source(const std::uint64_t state) {
    std::uint64_t s = state;
    for (unsigned int l = 0; l < draw_lanes; ++l) _lanes[l] = (std::uint32_t)(s = s * lumo::rand_multiplier + lumo::rand_increment);
    const rand_jump step(draw_lanes);
    _mul = (std::uint32_t)step.mul;
    _add = (std::uint32_t)step.add;
  }
  // The next n draws, n a multiple of draw_lanes.
  void fill(std::uint32_t *const out, const std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (cpu::has_avx2()) {
      fill_lanes_avx2(_lanes, _mul, _add, out, n / draw_lanes);
      return;
    }
#endif
    fill_lanes_plain(_lanes, _mul, _add, out, n / draw_lanes);
  }

 private:
  std::uint32_t _lanes[draw_lanes], _mul, _add;
};

// The draws that follow a given state, one at a time.
class draw_stream {
 public:
  explicit draw_stream(const std::uint64_t state) : _source(state) {}
  std::uint32_t next() {
    if (_pos == batch) {
      _source.fill(_buffer, batch);
      _pos = 0;
    }
    return _buffer[_pos++];
  }

 private:
  static constexpr std::size_t batch = 512;
  draw_source _source;
  std::uint32_t _buffer[batch];
  std::size_t _pos = batch;
};

// The polar method's trial of one pair of draws, as lumo::grand makes it.
inline bool polar_trial(const std::uint32_t r1, const std::uint32_t r2, double &x2, double &w) {
  const double x1 = r1 * (2.0 / draw_max) - 1;
  x2 = r2 * (2.0 / draw_max) - 1;
  w = x2 * x2 + x1 * x1;
  return w > 0 && w < 1;
}
inline double polar_value(const double x2, const double w) { return x2 * std::sqrt(-2 * std::log(w) / w); }

// Standard normal values from the draws that follow a given state.
class gaussian_stream {
 public:
  explicit gaussian_stream(const std::uint64_t state) : _draws(state) {}
  double next() {
    for (;;) {
      const std::uint32_t r1 = _draws.next(), r2 = _draws.next();
      double x2, w;
      if (polar_trial(r1, r2, x2, w)) return polar_value(x2, w);
    }
  }

 private:
  draw_stream _draws;
};

// Block b of the first pass covers draws [b * block_draws, (b + 1) * block_draws) after the state.
constexpr std::uint64_t block_draws = 16384;
constexpr std::size_t count_batch = 1024;  // divides block_draws

// Appends blocks to `blocks` (counted by `count`, in parallel) until `enough` says they suffice;
// `estimate` gives how many more to count in a round. A round asks for a little less than it
// expects to need, so that no block is counted for nothing; the last few come in a short round.
template<typename R, typename C, typename E, typename S>
void count_blocks(std::vector<R> &blocks, const bool parallel, const C &count, const E &estimate, const S &enough) {
  while (!enough()) {
    const std::uint64_t first = blocks.size(), more = std::max<std::uint64_t>(1, estimate());
    blocks.resize(first + more);
    R *const out = blocks.data() + first;
    lumo::parallel_ranges(more, parallel && more > 1, [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t b = begin; b < end; ++b) out[b] = count(first + b);
    });
  }
}

// Gaussian values of blocks of draws: value j is the j-th accepted pair after the state.
struct gaussian_blocks {
  std::vector<std::uint64_t> first;  // values before each block; one entry more than the blocks
  std::uint64_t draws = 0;           // draws taken by the values needed
};

std::uint32_t accepted_pairs_of_block(const std::uint64_t state, const std::uint64_t block) {
  draw_source source(rand_jump(block * block_draws)(state));
  std::uint32_t d[count_batch], accepted = 0;
  for (std::uint64_t done = 0; done < block_draws; done += count_batch) {
    source.fill(d, count_batch);
    for (std::size_t i = 0; i < count_batch; i += 2) {
      double x2, w;
      accepted += polar_trial(d[i], d[i + 1], x2, w);
    }
  }
  return accepted;
}

gaussian_blocks count_gaussians(const std::uint64_t state, const std::uint64_t needed, const bool parallel) {
  std::vector<std::uint32_t> counts;
  std::uint64_t total = 0, counted = 0;
  count_blocks(
      counts, parallel, [state](std::uint64_t b) { return accepted_pairs_of_block(state, b); },
      [&] {
        // pi/4 of the pairs are accepted.
        const double draws = (double)(needed - total) * (8 / 3.14159265358979), spread = 4 * std::sqrt(draws);
        return (std::uint64_t)(std::max(0.0, draws - spread) / block_draws);
      },
      [&] {
        for (; counted < counts.size(); ++counted) total += counts[counted];
        return total >= needed;
      });
  gaussian_blocks r;
  r.first.resize(counts.size() + 1);
  r.first[0] = 0;
  std::uint64_t last = 0;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    r.first[b + 1] = r.first[b] + counts[b];
    if (r.first[b] < needed) last = b;
  }
  // The pair that gives the last value needed ends the draws.
  draw_stream draws(rand_jump(last * block_draws)(state));
  std::uint64_t values = r.first[last], pairs = 0;
  while (values < needed) {
    const std::uint32_t r1 = draws.next(), r2 = draws.next();
    double x2, w;
    values += polar_trial(r1, r2, x2, w);
    ++pairs;
  }
  r.draws = last * block_draws + 2 * pairs;
  return r;
}

// Salt and pepper: a value takes one draw, and a second one when the first is below the
// threshold. A block of draws may start with the second draw of the value before it: the first
// pass parses each block from both starts.
struct salt_block {
  std::uint32_t values[2];  // values whose first draw lies in the block, parsed from draw 0 or 1
  std::uint8_t next[2];     // the draw of the next block that its first value starts at
};

// The draws r for which test(r) holds are those below the value returned: test grows with r.
template<typename F> std::uint32_t draws_below(const F &test) {
  std::uint32_t lo = 0, hi = draw_mask + 1;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (test(mid)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
// A value is salted when its first draw r has 100 r / 16777215 < threshold, that is r < limit.
inline std::uint32_t salt_limit(const double threshold) {
  return draws_below([threshold](std::uint32_t r) { return 100.0 * r / draw_max < threshold; });
}
inline bool is_salted(const std::uint32_t r, const std::uint32_t limit) { return r < limit; }

salt_block parse_salt_block(const std::uint64_t state, const std::uint64_t block, const std::uint32_t limit) {
  std::uint32_t d[block_draws];
  draw_source(rand_jump(block * block_draws)(state)).fill(d, block_draws);
  std::uint64_t pos[2] = {0, 1};
  std::uint32_t values[2] = {0, 0};
  // Both parses soon meet at a value that starts in the same draw; from there on they agree.
  while (pos[0] != pos[1]) {
    const int i = pos[0] < pos[1] ? 0 : 1;
    if (pos[i] >= block_draws) break;
    ++values[i];
    pos[i] += is_salted(d[pos[i]], limit) ? 2 : 1;
  }
  if (pos[0] == pos[1]) {
    std::uint64_t p = pos[0];
    std::uint32_t common = 0;
    for (; p < block_draws; ++common) p += is_salted(d[p], limit) ? 2 : 1;
    for (int i = 0; i < 2; ++i) {
      values[i] += common;
      pos[i] = p;
    }
  }
  salt_block r;
  for (int i = 0; i < 2; ++i) {
    r.values[i] = values[i];
    r.next[i] = (std::uint8_t)(pos[i] - block_draws);
  }
  return r;
}

struct salt_blocks {
  std::vector<std::uint64_t> first;  // values before each block; one entry more than the blocks
  std::vector<std::uint8_t> start;   // the draw of each block its first value starts at
  std::uint64_t draws = 0;           // draws taken by the values needed
};

salt_blocks count_salt(const std::uint64_t state, const std::uint64_t needed, const std::uint32_t limit,
                       const bool parallel) {
  std::vector<salt_block> blocks;
  salt_blocks r;
  r.first.assign(1, 0);
  r.start.assign(1, 0);
  const double salted = (double)limit / (draw_max + 1);
  count_blocks(
      blocks, parallel, [&](std::uint64_t b) { return parse_salt_block(state, b, limit); },
      [&] {
        const double left = (double)(needed - r.first.back()), spread = 4 * std::sqrt(left);
        return (std::uint64_t)(std::max(0.0, left * (1 + salted) - spread) / block_draws);
      },
      [&] {
        for (std::size_t b = r.first.size() - 1; b < blocks.size(); ++b) {
          const int s = r.start[b];
          r.first.push_back(r.first[b] + blocks[b].values[s]);
          r.start.push_back(blocks[b].next[s]);
        }
        return r.first.back() >= needed;
      });
  std::uint64_t last = 0;
  for (std::size_t b = 0; b + 1 < r.first.size(); ++b)
    if (r.first[b] < needed) last = b;
  std::uint32_t d[block_draws + draw_lanes];
  draw_source(rand_jump(last * block_draws)(state)).fill(d, block_draws + draw_lanes);
  std::uint64_t pos = r.start[last];
  for (std::uint64_t k = r.first[last]; k < needed; ++k) pos += is_salted(d[pos], limit) ? 2 : 1;
  r.draws = last * block_draws + pos;
  return r;
}

//----------------------------------------------------------------------
// Storing a noisy value in the pixel type.
//----------------------------------------------------------------------
template<typename T> T additive_value(double x);
template<> inline float additive_value<float>(const double x) {
  constexpr double M = std::numeric_limits<float>::max();
  return (float)(!(x >= -M) ? -M : x > M ? M : x);
}
template<> inline unsigned char additive_value<unsigned char>(const double x) {
  const float f = lumo::value_cast<float>(x);
  return !(f > 0) ? (unsigned char)0 : f >= 255 ? (unsigned char)255 : (unsigned char)f;
}

template<typename T> T rician_value(float re, float im);
template<> inline float rician_value<float>(const float re, const float im) { return std::sqrt(re * re + im * im); }
template<> inline unsigned char rician_value<unsigned char>(const float re, const float im) {
  const float n2 = re * re + im * im;
  return n2 > 65025 ? (unsigned char)255 : lumo::value_cast<unsigned char>(std::sqrt(n2));
}

template<typename T> T poisson_value(std::uint32_t count);
template<> inline float poisson_value<float>(const std::uint32_t count) { return (float)count; }
template<> inline unsigned char poisson_value<unsigned char>(const std::uint32_t count) {
  return (unsigned char)(count & 0xFFU);
}

// The Poisson count of mean z, drawing from `draw`.
template<typename D>
std::uint32_t poisson_count(const double z, D &draw) {
  if (z <= 1e-10) return 0;
  if (z > 100) {
    double x2, w;
    for (;;) {
      const std::uint32_t r1 = draw(), r2 = draw();
      if (polar_trial(r1, r2, x2, w)) break;
    }
    // Counts beyond the 32-bit range saturate (an infinite mean too, whose sum would be a NaN).
    const double x = std::isinf(z) ? z : z + std::sqrt(z) * polar_value(x2, w);
    return !(x > 0) ? 0U : x >= 4294967296.0 ? 0xFFFFFFFFU : (std::uint32_t)x;
  }
  const double y = std::exp(-z);
  double p = 1;
  std::uint32_t k = 0;
  do {
    p = p * draw() / draw_max;
    ++k;
  } while (p >= y);
  return k - 1;
}

// Takes the draws of a pass from the shared generator: `count` gets the state and returns how many
// draws the pass takes; the generator is left after them. Returns the state the pass starts from.
template<typename C>
std::uint64_t take_draws(const C &count) {
  lumo::rand_state_guard generator;
  const std::uint64_t state = generator.state();
  generator.set_state(rand_jump(count(state))(state));
  return state;
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_noise(const double sigma, const unsigned int noise_type) {
  if (is_empty()) return *this;
  float a = lumo::value_cast<float>(sigma);
  if ((a == 0 || std::isnan(a)) && noise_type != 3) return *this;
  T m = 0, M = 0;
  if (a < 0 || noise_type == 2) {
    m = min_max(M);
    if (a < 0) a = a * -0.01f * ((float)M - (float)m);
  }
  if (noise_type > 4)
    throw LumoArgumentException(LUMO_INSTANCE "noise(): Invalid specified noise type %d (should be { 0=gaussian | "
                                "1=uniform | 2=salt&Pepper | 3=poisson }).",
                                lumo_instance, (int)noise_type);

  T *const data = _data;
  const std::uint64_t n = size();
  const bool parallel = lumo::is_parallel(n >= noise_parallel_min);
  // Value k of the visiting order.
  const auto value = [data, n](const std::uint64_t k) -> T & { return data[n - 1 - k]; };

  switch (noise_type) {
    case 1: {  // uniform: one draw per value
      const std::uint64_t state = take_draws([n](std::uint64_t) { return n; });
      lumo::parallel_ranges(n, parallel, [&](std::uint64_t begin, std::uint64_t end) {
        draw_stream draws(rand_jump(begin)(state));
        const double da = a;
        for (std::uint64_t k = begin; k < end; ++k) {
          T &v = value(k);
          v = additive_value<T>((double)v + da * (2.0 * draws.next() / draw_max - 1));
        }
      });
      break;
    }
    case 0:
    case 4: {  // Gaussian and Rician: one and two Gaussian values per value
      const std::uint64_t per = noise_type == 0 ? 1 : 2;
      gaussian_blocks blocks;
      const std::uint64_t state = take_draws([&](std::uint64_t s) {
        blocks = count_gaussians(s, per * n, parallel);
        return blocks.draws;
      });
      const std::uint64_t pairs_per_block = block_draws / 2;
      lumo::parallel_ranges(blocks.first.size() - 1, parallel, [&](std::uint64_t begin, std::uint64_t end) {
        const double da = a;
        for (std::uint64_t b = begin; b < end; ++b) {
          // Values whose first Gaussian value falls in the block; a second one may come after it.
          const std::uint64_t first = blocks.first[b], k0 = (first + per - 1) / per,
                              k1 = std::min(n, (blocks.first[b + 1] + per - 1) / per);
          if (k0 >= k1) continue;
          gaussian_stream gaussians(rand_jump(2 * pairs_per_block * b)(state));
          for (std::uint64_t j = first; j < k0 * per; ++j) gaussians.next();
          for (std::uint64_t k = k0; k < k1; ++k) {
            T &v = value(k);
            if (per == 1) {
              v = additive_value<T>((double)v + da * gaussians.next());
            } else {
              const double g1 = gaussians.next(), g2 = gaussians.next();
              const float h = (float)v * 0.70710677f;
              const float re = lumo::value_cast<float>((double)h + da * g1),
                          im = lumo::value_cast<float>((double)h + da * g2);
              v = rician_value<T>(re, im);
            }
          }
        }
      });
      break;
    }
    case 2: {  // salt and pepper
      T low = m, high = M;
      if (m == M) {
        if constexpr (lumo::type<T>::is_float()) {
          low = (T)(m - 1);
          high = (T)(M + 1);
        } else {
          low = std::numeric_limits<T>::min();
          high = std::numeric_limits<T>::max();
        }
      }
      const std::uint32_t limit = salt_limit(std::fabs(a)),
                          pepper = draws_below([](std::uint32_t r) { return r / draw_max < 0.5; });
      salt_blocks blocks;
      const std::uint64_t state = take_draws([&](std::uint64_t s) {
        blocks = count_salt(s, n, limit, parallel);
        return blocks.draws;
      });
      lumo::parallel_ranges(blocks.first.size() - 1, parallel, [&](std::uint64_t begin, std::uint64_t end) {
        std::vector<std::uint32_t> d(block_draws + draw_lanes);
        for (std::uint64_t b = begin; b < end; ++b) {
          const std::uint64_t k0 = blocks.first[b], k1 = std::min(n, blocks.first[b + 1]);
          if (k0 >= k1) continue;
          draw_source(rand_jump(b * block_draws)(state)).fill(d.data(), d.size());
          std::uint64_t pos = blocks.start[b];
          for (std::uint64_t k = k0; k < k1; ++k) {
            if (is_salted(d[pos], limit)) {
              value(k) = d[pos + 1] < pepper ? high : low;
              pos += 2;
            } else {
              ++pos;
            }
          }
        }
      });
      break;
    }
    default: {  // Poisson: the draws depend on the values, so one after the other
      lumo::rand_state_guard generator;
      std::uint64_t s = generator.state();
      const auto draw = [&s] {
        s = s * lumo::rand_multiplier + lumo::rand_increment;
        return (std::uint32_t)(s & draw_mask);
      };
      for (std::uint64_t k = 0; k < n; ++k) {
        T &v = value(k);
        const double z = (double)v;
        // A NaN mean has no count (and would never end the product loop): it stays.
        if (std::isnan(z)) continue;
        v = poisson_value<T>(poisson_count(z, draw));
      }
      generator.set_state(s);
    }
  }
  return *this;
}

template Lumo<float> &Lumo<float>::_noise(double, unsigned int);
template Lumo<unsigned char> &Lumo<unsigned char>::_noise(double, unsigned int);

}  // namespace lumo_library

// PatchMatch: patch distances, the driver (checks, initial field, iterations) and its refinement passes.
#include "lumo/lumo.h"
#include "lumo/core/wavefront.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace lumo_library {
namespace {

// Sum of squared differences of one patch row, in four independent partial sums (the order within
// a row is free; the sums of the rows then follow each other).
inline float row_distance(const float *const r1, const float *const r2, const unsigned int n) {
  float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  unsigned int i = 0;
  for (; i + 4 <= n; i += 4) {
    const float d0 = r1[i] - r2[i], d1 = r1[i + 1] - r2[i + 1], d2 = r1[i + 2] - r2[i + 2], d3 = r1[i + 3] - r2[i + 3];
    a0 += d0 * d0;
    a1 += d1 * d1;
    a2 += d2 * d2;
    a3 += d3 * d3;
  }
  if (i < n) {
    const float d = r1[i] - r2[i];
    a0 += d * d;
  }
  if (i + 1 < n) {
    const float d = r1[i + 1] - r2[i + 1];
    a1 += d * d;
  }
  if (i + 2 < n) {
    const float d = r1[i + 2] - r2[i + 2];
    a2 += d * d;
  }
  return (a0 + a1) + (a2 + a3);
}

// Sum of squared differences of two patches, channel by channel, slice by slice, row by row; once a
// completed row makes it exceed the bound, the bound itself.
inline float patch_distance(const Lumo<float> &img1, const Lumo<float> &img2, const unsigned int pw,
                            const unsigned int ph, const unsigned int pd, const int x1, const int y1, const int z1,
                            const int x2, const int y2, const int z2, const float bound) {
  const unsigned int S = img1._spectrum;
  const std::uint64_t w1 = img1._width, wh1 = w1 * img1._height, whd1 = wh1 * img1._depth;
  const std::uint64_t w2 = img2._width, wh2 = w2 * img2._height, whd2 = wh2 * img2._depth;
  const float *p1 = img1._data + (std::uint64_t)x1 + w1 * (std::uint64_t)y1 + wh1 * (std::uint64_t)z1;
  const float *p2 = img2._data + (std::uint64_t)x2 + w2 * (std::uint64_t)y2 + wh2 * (std::uint64_t)z2;
  float sum = 0;
  for (unsigned int c = 0; c < S; ++c, p1 += whd1, p2 += whd2)
    for (unsigned int k = 0; k < pd; ++k)
      for (unsigned int j = 0; j < ph; ++j) {
        sum += row_distance(p1 + k * wh1 + j * w1, p2 + k * wh2 + j * w2, pw);
        if (sum > bound) return bound;
      }
  return sum;
}

// Where a pixel sits in its patch on one axis: the patch slides inward at the borders, never cut.
struct placement {
  int offset, extent;  // pixels of the patch before and after the pixel
  static placement of(const int x, const int size, const int p) {
    const int a = p / 2, b = p - a - 1;
    const int offset = x <= a ? x : x < size - b ? a : p + x - size;
    return {offset, p - offset - 1};
  }
};

// A coordinate of the initial field from a guide value: truncated toward 0 and kept in [lo, hi],
// clamped in double so that NaN (taking lo) and values beyond int stay defined.
inline int guided_coordinate(const float value, const int lo, const int hi) {
  const double v = std::trunc((double)value);
  if (!(v > lo)) return lo;
  return v < hi ? (int)v : hi;
}

// A coordinate drawn in [lo, hi] from a 24-bit random value.
inline int drawn_coordinate(const float lo, const float hi, const unsigned int r) {
  return (int)std::floor(lo + 0.5 + r / 16777215.0 * (hi - lo));
}

// The state of the shared generator n steps after `state`, by squaring the step (modulo 2^64).
std::uint64_t advanced(const std::uint64_t state, std::uint64_t n) {
  std::uint64_t mul = 1, add = 0, step_mul = lumo::rand_multiplier, step_add = lumo::rand_increment;
  for (; n; n >>= 1) {
    if (n & 1) {
      mul *= step_mul;
      add = add * step_mul + step_add;
    }
    step_add *= step_mul + 1;
    step_mul *= step_mul;
  }
  return state * mul + add;
}

// Draws reserved from the shared generator: a block of n draws is taken under its mutex at once,
// which leaves the generator where n single draws would have. Any part of the block can then be read
// from its own start, on any thread: the values are those of as many single draws, in order.
class reserved_draws {
 public:
  class stream {
   public:
    explicit stream(const std::uint64_t state = 0) : _state(state) {}
    unsigned int next() {
      _state = _state * lumo::rand_multiplier + lumo::rand_increment;
      return (unsigned int)(_state & 0xFFFFFFU);
    }

   private:
    std::uint64_t _state;
  };
  explicit reserved_draws(const std::uint64_t n) {
    if (!n) return;
    lumo::rand_state_guard generator;
    _start = generator.state();
    generator.set_state(advanced(_start, n));
  }
  // The draws from the k-th of the block on.
  stream from(const std::uint64_t k) const { return stream(advanced(_start, k)); }

 private:
  std::uint64_t _start = 0;
};

// One refinement pass: what every pixel reads.
struct pass_context {
  const Lumo<float> &img, &patch, &guide;
  int *field;  // Q planes of W*H*D entries
  float *score;
  int W, H, D, PW, PH, PD;
  int pw, ph, pd;
  unsigned int nb_randoms, lock;
  bool is_forward, is_3d;
  // Pixels that search before each block of each row, in the pass's order, and the pass's draws.
  const std::uint64_t *searching_before;
  unsigned int blocks;
  const reserved_draws *draws;
};

// Where row r of a pass's order lies: (z, y) from its index, mirrored in a backward pass.
inline void pass_row(const pass_context &ctx, const std::uint64_t r, int &y, int &z) {
  const int zr = (int)(r / (unsigned int)ctx.H), yr = (int)(r % (unsigned int)ctx.H);
  y = ctx.is_forward ? yr : ctx.H - 1 - yr;
  z = ctx.is_forward ? zr : ctx.D - 1 - zr;
}

// Whether a pixel searches in a pass: only its own search changes its score, so every row's
// searching pixels are known before the pass starts, and with them where its draws begin.
inline bool is_searching(const pass_context &ctx, const std::uint64_t o) {
  const float *const lock = ctx.lock ? ctx.guide._data + (std::uint64_t)ctx.W * ctx.H * ctx.D * ctx.lock : nullptr;
  return !((double)ctx.score[o] <= 1e-5 || (lock && lock[o] != 0));
}

// Columns of a block of the pass's order (its last one may be narrower).
constexpr int block_columns = 32;
// Rows of a tile: rows of the pass's order, each cut into blocks of columns.
constexpr unsigned int tile_rows = 8;

// Visits the pixels [j0, j1) of row r of the pass's order ((z, y) pairs, z outermost; the pixels
// of a row along x; backward: all mirrored), the first of block b. Propagation reads the pixel
// before in the row and the one of the row before (and, in 3D, of the slice before, done before
// that one): tiles of blocks are visited once those above and on the left of them are done.
template<bool is_3d>
void refine_row(const pass_context &ctx, const std::uint64_t r, const int j0, const int j1, const unsigned int b) {
  const int W = ctx.W, H = ctx.H, D = ctx.D, PW = ctx.PW, PH = ctx.PH, PD = ctx.PD;
  const std::uint64_t whd = (std::uint64_t)W * H * D;
  int *const fx = ctx.field, *const fy = fx + whd, *const fz = is_3d ? fy + whd : nullptr;
  float *const score = ctx.score;
  int y, z;
  pass_row(ctx, r, y, z);
  const placement py = placement::of(y, H, ctx.ph), pz = is_3d ? placement::of(z, D, ctx.pd) : placement{0, 0};
  const std::uint64_t row_offset = ((std::uint64_t)z * H + y) * W;
  reserved_draws::stream draws =
      ctx.draws->from(ctx.searching_before[r * ctx.blocks + b] * ctx.nb_randoms * (is_3d ? 3 : 2));
  for (int j = j0; j < j1; ++j) {
    const int x = ctx.is_forward ? j : W - 1 - j;
    const std::uint64_t o = row_offset + x;
    if (!is_searching(ctx, o)) continue;
    const placement px = placement::of(x, W, ctx.pw);
    const int xp = x - px.offset, yp = y - py.offset, zp = z - pz.offset;
    const int lo_x = px.offset, hi_x = PW - 1 - px.extent, lo_y = py.offset, hi_y = PH - 1 - py.extent,
              lo_z = pz.offset, hi_z = PD - 1 - pz.extent;
    float best = score[o];
    // A candidate that lies in the patch image with this pixel's offsets, kept when strictly better.
    const auto attempt = [&](const int u, const int v, const int w) {
      if (u < lo_x || u > hi_x || v < lo_y || v > hi_y || (is_3d && (w < lo_z || w > hi_z))) return;
      const float d = patch_distance(ctx.img, ctx.patch, ctx.pw, ctx.ph, is_3d ? ctx.pd : 1, xp, yp, zp,
                                     u - px.offset, v - py.offset, is_3d ? w - pz.offset : 0, best);
      if (d < best) {
        best = d;
        score[o] = d;
        fx[o] = u;
        fy[o] = v;
        if (is_3d) fz[o] = w;
      }
    };
    const std::uint64_t dx = 1, dy = (std::uint64_t)W, dz = (std::uint64_t)W * H;
    if (ctx.is_forward) {
      if (x > 0) attempt(fx[o - dx] + 1, fy[o - dx], is_3d ? fz[o - dx] : 0);
      if (y > 0) attempt(fx[o - dy], fy[o - dy] + 1, is_3d ? fz[o - dy] : 0);
      if (is_3d && z > 0) attempt(fx[o - dz], fy[o - dz], fz[o - dz] + 1);
    } else {
      if (x < W - 1) attempt(fx[o + dx] - 1, fy[o + dx], is_3d ? fz[o + dx] : 0);
      if (y < H - 1) attempt(fx[o + dy], fy[o + dy] - 1, is_3d ? fz[o + dy] : 0);
      if (is_3d && z < D - 1) attempt(fx[o + dz], fy[o + dz], fz[o + dz] - 1);
    }
    if (!ctx.nb_randoms) continue;
    // Random search around the match propagation left, in windows that halve down to radius 5.
    const int cx = fx[o], cy = fy[o], cz = is_3d ? fz[o] : 0;
    float rx = (float)PW, ry = (float)PH, rz = (float)PD;
    for (unsigned int t = 0; t < ctx.nb_randoms; ++t) {
      const float x0 = std::max((float)lo_x, cx - rx), x1 = std::min((float)hi_x, cx + rx);
      const float y0 = std::max((float)lo_y, cy - ry), y1 = std::min((float)hi_y, cy + ry);
      const float z0 = std::max((float)lo_z, cz - rz), z1 = std::min((float)hi_z, cz + rz);
      const int u = drawn_coordinate(x0, x1, draws.next()), v = drawn_coordinate(y0, y1, draws.next()),
                w = is_3d ? drawn_coordinate(z0, z1, draws.next()) : 0;
      if (u == cx && v == cy && w == cz) continue;
      attempt(u, v, w);
      rx = std::max(rx * 0.5f, 5.f);
      ry = std::max(ry * 0.5f, 5.f);
      rz = std::max(rz * 0.5f, 5.f);
    }
  }
}

}  // namespace

template<typename T>
float Lumo<T>::_patchmatch_distance(const Lumo<T> &img1, const Lumo<T> &img2, const unsigned int psizew,
                                    const unsigned int psizeh, const unsigned int psized, const int xp1,
                                    const int yp1, const int zp1, const int xp2, const int yp2, const int zp2,
                                    const float max_score) {
  if (!img1._spectrum) return 0;
  return patch_distance(img1, img2, psizew, psizeh, psized, xp1, yp1, zp1, xp2, yp2, zp2, max_score);
}

template<typename T>
Lumo<int> Lumo<T>::_patchmatch_field(const Lumo<T> &patch_image, const unsigned int patch_width,
                                     const unsigned int patch_height, const unsigned int patch_depth,
                                     const unsigned int nb_iterations, const unsigned int nb_randoms,
                                     const Lumo<T> &guide, const bool is_matching_score,
                                     Lumo<T> &matching_score) const {
  if (is_empty()) return Lumo<int>();
  if (patch_image._spectrum != _spectrum)
    throw LumoArgumentException(LUMO_INSTANCE "patchmatch(): Instance image and specified patch image "
                                              "(%u,%u,%u,%u,%p) have different spectrums.",
                                lumo_instance, patch_image._width, patch_image._height, patch_image._depth,
                                patch_image._spectrum, (void *)patch_image._data);
  if (!patch_width || !patch_height || !patch_depth)
    throw LumoArgumentException(LUMO_INSTANCE "patchmatch(): Invalid patch size %ux%ux%u.", lumo_instance,
                                patch_width, patch_height, patch_depth);
  if (patch_width > _width || patch_height > _height || patch_depth > _depth)
    throw LumoArgumentException(LUMO_INSTANCE "patchmatch(): Specified patch size %ux%ux%u is bigger than the "
                                              "dimensions of the instance image.",
                                lumo_instance, patch_width, patch_height, patch_depth);
  if (patch_width > patch_image._width || patch_height > patch_image._height || patch_depth > patch_image._depth)
    throw LumoArgumentException(LUMO_INSTANCE "patchmatch(): Specified patch size %ux%ux%u is bigger than the "
                                              "dimensions of the patch image image (%u,%u,%u,%u,%p).",
                                lumo_instance, patch_width, patch_height, patch_depth, patch_image._width,
                                patch_image._height, patch_image._depth, patch_image._spectrum,
                                (void *)patch_image._data);
  const bool is_3d = _depth > 1 || patch_image._depth > 1;
  const unsigned int Q = is_3d ? 3 : 2;
  if (!guide.is_empty() && (guide._width != _width || guide._height != _height || guide._depth != _depth ||
                            guide._spectrum < Q))
    throw LumoArgumentException(LUMO_INSTANCE "patchmatch(): Specified guide (%u,%u,%u,%u,%p) has invalid "
                                              "dimensions considering instance and patch image image "
                                              "(%u,%u,%u,%u,%p).",
                                lumo_instance, guide._width, guide._height, guide._depth, guide._spectrum,
                                (void *)guide._data, patch_image._width, patch_image._height, patch_image._depth,
                                patch_image._spectrum, (void *)patch_image._data);
  const unsigned int lock = !guide.is_empty() && guide._spectrum > Q ? Q : 0;
  const int W = (int)_width, H = (int)_height, D = (int)_depth;
  const int PW = (int)patch_image._width, PH = (int)patch_image._height, PD = (int)patch_image._depth;
  const int pw = (int)patch_width, ph = (int)patch_height, pd = (int)patch_depth;
  Lumo<int> field(_width, _height, _depth, Q);
  Lumo<float> score(_width, _height, _depth, 1);
  const std::uint64_t whd = (std::uint64_t)W * H * D;
  int *const fx = field._data, *const fy = fx + whd, *const fz = is_3d ? fy + whd : nullptr;
  const float infinity = std::numeric_limits<float>::infinity();

  // The initial field and its scores, row by row: the draws of the rows follow each other in the
  // generator (memory order), each row reading its own part of one block, so the rows may share the
  // threads with the same values. Every score is a full distance of its own.
  const std::uint64_t rows = (std::uint64_t)H * D;
  const std::uint64_t initial_draws_per_row = guide._data ? 0 : (std::uint64_t)W * Q;
  const reserved_draws initial_draws(rows * initial_draws_per_row);
  lumo::parallel_ranges(rows, lumo::is_parallel(_width >= 65), [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t row = begin; row < end; ++row) {
      const int z = (int)(row / (unsigned int)H), y = (int)(row % (unsigned int)H);
      const placement py = placement::of(y, H, ph), pz = placement::of(z, D, pd);
      reserved_draws::stream draws = initial_draws.from(row * initial_draws_per_row);
      for (int x = 0; x < W; ++x) {
        const std::uint64_t o = row * W + x;
        const placement px = placement::of(x, W, pw);
        const int lo_x = px.offset, hi_x = PW - 1 - px.extent, lo_y = py.offset, hi_y = PH - 1 - py.extent,
                  lo_z = pz.offset, hi_z = PD - 1 - pz.extent;
        if (guide._data) {
          fx[o] = guided_coordinate(guide._data[o], lo_x, hi_x);
          fy[o] = guided_coordinate(guide._data[o + whd], lo_y, hi_y);
          if (is_3d) fz[o] = guided_coordinate(guide._data[o + 2 * whd], lo_z, hi_z);
        } else {
          fx[o] = drawn_coordinate((float)lo_x, (float)hi_x, draws.next());
          fy[o] = drawn_coordinate((float)lo_y, (float)hi_y, draws.next());
          if (is_3d) fz[o] = drawn_coordinate((float)lo_z, (float)hi_z, draws.next());
        }
        score._data[o] = patch_distance(*this, patch_image, patch_width, patch_height, is_3d ? patch_depth : 1,
                                        x - px.offset, y - py.offset, z - pz.offset, fx[o] - px.offset,
                                        fy[o] - py.offset, is_3d ? fz[o] - pz.offset : 0, infinity);
      }
    }
  });

  bool *const abort_flag = lumo::abort_flag();
  const unsigned int blocks = (unsigned int)((W + block_columns - 1) / block_columns);
  std::unique_ptr<std::uint64_t[]> searching_before(new std::uint64_t[rows * blocks]);
  lumo::wavefront tiles((rows + tile_rows - 1) / tile_rows, blocks);
  pass_context ctx{*this, patch_image, guide, field._data, score._data, W, H, D, PW, PH, PD, pw, ph, pd, nb_randoms,
                   lock, true, is_3d, searching_before.get(), blocks, nullptr};
  for (unsigned int i = 0; i < nb_iterations; ++i) {
    if (lumo::load_flag(abort_flag)) throw LumoAbortException();
    ctx.is_forward = !(i % 2);
    // Where the draws of each block of each row start in the pass's block of draws.
    std::uint64_t searching = 0;
    for (std::uint64_t r = 0; r < rows; ++r) {
      int y, z;
      pass_row(ctx, r, y, z);
      const std::uint64_t row_offset = ((std::uint64_t)z * H + y) * W;
      for (int j = 0; j < W; ++j) {
        if (j % block_columns == 0) searching_before[r * blocks + j / block_columns] = searching;
        if (nb_randoms) searching += is_searching(ctx, row_offset + (ctx.is_forward ? j : W - 1 - j));
      }
    }
    const reserved_draws draws(searching * nb_randoms * Q);
    ctx.draws = &draws;
    // Every pixel sees the pixels before it done, so a pass gives the same field on any number of
    // threads; narrow images keep to one, where tiles would wait for each other more than work.
    tiles.sweep(lumo::is_parallel(_width >= 65), [&](const std::uint64_t t, const std::uint64_t b) {
      const int j0 = (int)b * block_columns, j1 = std::min(W, j0 + block_columns);
      for (std::uint64_t r = t * tile_rows; r < std::min(rows, (t + 1) * tile_rows); ++r) {
        if (is_3d) refine_row<true>(ctx, r, j0, j1, (unsigned int)b);
        else refine_row<false>(ctx, r, j0, j1, (unsigned int)b);
      }
    });
  }
  if (is_matching_score) score.move_to(matching_score);
  return field;
}

template<typename T>
Lumo<T> Lumo<T>::_get_frov_patchmatch(const Lumo<T> &patch_image, const unsigned int patch_width,
                                      const unsigned int patch_height, const unsigned int patch_depth,
                                      const unsigned int nb_iterations, const unsigned int nb_randoms,
                                      const bool is_matching_score, const Lumo<T> *const guide) const {
  Lumo<T> score;
  const Lumo<T> none;
  const Lumo<int> field =
      _patchmatch_field(patch_image, patch_width, patch_height, patch_depth, nb_iterations, nb_randoms,
                        guide ? *guide : none, is_matching_score, is_matching_score ? score : Lumo<T>::empty());
  Lumo<T> res(field);
  if (is_matching_score && !res.is_empty()) {
    res.resize(res._width, res._height, res._depth, 3, 0);
    res.draw_image(0, 0, 0, 2, score, 1);
  }
  return res;
}

template float Lumo<float>::_patchmatch_distance(const Lumo<float> &, const Lumo<float> &, unsigned int,
                                                 unsigned int, unsigned int, int, int, int, int, int, int, float);
template Lumo<int> Lumo<float>::_patchmatch_field(const Lumo<float> &, unsigned int, unsigned int, unsigned int,
                                                  unsigned int, unsigned int, const Lumo<float> &, bool,
                                                  Lumo<float> &) const;
template Lumo<float> Lumo<float>::_get_frov_patchmatch(const Lumo<float> &, unsigned int, unsigned int,
                                                       unsigned int, unsigned int, unsigned int, bool,
                                                       const Lumo<float> *) const;

}  // namespace lumo_library

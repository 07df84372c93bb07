// Plain 2D and 3D lines and z-buffered 2D lines, with their dash phases.
#include "lumo/draw/draw_detail.h"

namespace lumo_library {
using lumo::draw::clipped_segment;
using lumo::draw::hatch_start;
using lumo::draw::next_hatch;
using lumo::draw::opacity_rule;
using lumo::draw::trunc64;

// Draws segments one pixel wide in three forms: flat, through a volume, and tested against a
// buffer of inverse depths. The two 2D forms clip with clip_segment and let walk_segment hand
// pixel offsets to a lambda, while the 3D form cuts its ends axis by axis and steps in floats.
// Colours go through opacity_rule, except where the flat form finds a plain copy and stores them
// directly. Each form keeps its own dash phase per thread, which runs on from call to call until
// init_hatch resets it, so the order of patterned calls shapes the dashes.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(int x0, int y0, int x1, int y1, const tc *color, float opacity, unsigned int pattern,
                        bool init_hatch) -> typename _drawing_pair<tc>::type {
  // Per thread, so that patterned lines drawn by parallel threads do not race on one phase.
  static thread_local unsigned int hatch = hatch_start;
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_line(): Specified color is (null).", lumo_instance);
  // The reset comes before the clip, so a line lying wholly outside still restarts the dashes for
  // the calls that follow.
  if (init_hatch) hatch = hatch_start;
  clipped_segment<0> s{{x0, x1}, {y0, y1}, {{0}, {0}}};
  if (!lumo::draw::clip_segment(s, _width, _height)) return *this;
  const opacity_rule rule(opacity);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  const unsigned int S = _spectrum;
  T *const data = _data;
  constexpr unsigned int copy_channels = 4;
  auto plot = [&](std::int64_t offset) {
    T *p = data + offset;
    for (unsigned int c = 0; c < S; ++c, p += whd) rule.put(*p, color[c]);
  };
  if (pattern == ~0U) {
    if (rule.is_copy && S <= copy_channels) {
      // A steep line's pixels lie on a new row, in as many new cache lines as channels, at every
      // step: each batch of pixels is asked for while the batch before is written, so that their
      // misses overlap instead of filling the queue of pending writes one after another.
      T values[copy_channels];
      for (unsigned int c = 0; c < S; ++c) values[c] = lumo::value_cast<T>(color[c]);
      constexpr unsigned int batch = 32;
      std::int64_t offsets[2][batch];
      // Pixels gathered in offsets[g]; offsets[1 - g], once `waiting`, asked for and not written.
      unsigned int count = 0, g = 0;
      bool waiting = false;
      const auto write = [&](const std::int64_t *const at, const unsigned int n) {
        for (unsigned int c = 0; c < S; ++c) {
          T *const plane = data + (std::uint64_t)c * whd;
          const T v = values[c];
          for (unsigned int i = 0; i < n; ++i) plane[at[i]] = v;
        }
      };
      lumo::draw::walk_segment(s.x[0], s.y[0], s.x[1], s.y[1], _width, [&](std::int64_t, std::int64_t offset) {
        offsets[g][count++] = offset;
        if (count < batch) return;
        for (unsigned int c = 0; c < S; ++c)
          for (unsigned int i = 0; i < batch; ++i) __builtin_prefetch(data + (std::uint64_t)c * whd + offsets[g][i], 1);
        // Example with 70 pixels: the first 32 are only prefetched; at pixel 64 the second 32 are
        // prefetched and the first 32 written; the last 6 stay in offsets[g] for the writes after
        // the walk.
        if (waiting) write(offsets[1 - g], batch);
        waiting = true;
        g = 1 - g;
        count = 0;
      });
      // The waiting batch goes first, then the partial one. A line under 32 pixels has only the
      // second, and a count of 0 writes nothing.
      if (waiting) write(offsets[1 - g], batch);
      write(offsets[g], count);
    } else if (rule.is_copy) {
      lumo::draw::walk_segment(s.x[0], s.y[0], s.x[1], s.y[1], _width, [&](std::int64_t, std::int64_t offset) {
        T *p = data + offset;
        for (unsigned int c = 0; c < S; ++c, p += whd) *p = lumo::value_cast<T>(color[c]);
      });
    } else {
      // A line visits each pixel once: the pixels of a batch are read before any is written, so
      // that their reads wait on memory together rather than one after another behind the
      // previous pixel's writes.
      constexpr unsigned int batch = 64;
      std::int64_t offsets[batch];
      T values[batch];
      unsigned int count = 0;
      // Blends the gathered pixels one channel at a time. count must return to 0, both to keep the
      // next index within offsets and to make the final flush after a full batch do nothing.
      auto flush = [&] {
        for (unsigned int c = 0; c < S; ++c) {
          T *const plane = data + (std::uint64_t)c * whd;
          for (unsigned int i = 0; i < count; ++i) values[i] = plane[offsets[i]];
          for (unsigned int i = 0; i < count; ++i) rule.put(values[i], color[c]);
          for (unsigned int i = 0; i < count; ++i) plane[offsets[i]] = values[i];
        }
        count = 0;
      };
      lumo::draw::walk_segment(s.x[0], s.y[0], s.x[1], s.y[1], _width, [&](std::int64_t, std::int64_t offset) {
        offsets[count++] = offset;
        if (count == batch) flush();
      });
      flush();
    }
  } else {
    // The phase moves on for pixels in the gaps too, while a solid line leaves it alone.
    unsigned int h = hatch;
    lumo::draw::walk_segment(s.x[0], s.y[0], s.x[1], s.y[1], _width, [&](std::int64_t, std::int64_t offset) {
      if (pattern & h) plot(offset);
      h = next_hatch(h);
    });
    hatch = h;
  }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(int x0, int y0, int z0, int x1, int y1, int z1, const tc *color, float opacity,
                        unsigned int pattern, bool init_hatch) -> typename _drawing_pair<tc>::type {
  // A separate phase from the flat form's, and one per pair of T and tc: a dash does not run on
  // from a line of another form or colour type.
  static thread_local unsigned int hatch = hatch_start;
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_line(): Specified color is (null).", lumo_instance);
  if (init_hatch) hatch = hatch_start;
  const std::int64_t W = _width, H = _height, D = _depth;
  // Held in 64 bits so that differences between far apart int coordinates do not overflow.
  std::int64_t x[2] = {x0, x1}, y[2] = {y0, y1}, z[2] = {z0, z1};
  // Cut of a coordinate: trunc(numerator * factor / span) in single precision.
  auto cut = [](std::int64_t numerator, std::int64_t factor, std::int64_t span) {
    return trunc64((float)numerator * (float)factor / (float)span);
  };
  // These are indices, not coordinates: R is the end with the larger x and L the other, so the
  // cuts need no case for direction.
  const int R = x1 >= x0 ? 1 : 0, L = 1 - R;
  if (x[R] < 0 || x[L] >= W) return *this;
  // Example: x from -10 to 9 and y from 0 to 19 give s = 20 and a cut of 20 * -10 / 20 = -10, so
  // y[L] becomes 10. x[L] is set last because the cuts read its old value.
  if (x[L] < 0) {
    const std::int64_t s = x[R] + 1 - x[L];
    y[L] -= cut(y[R] + 1 - y[L], x[L], s);
    z[L] -= cut(z[R] + 1 - z[L], x[L], s);
    x[L] = 0;
  }
  if (x[R] >= W) {
    const std::int64_t s = x[R] + 1 - x[L];
    z[R] += cut(z[L] - z[R] + 1, x[R] - W, s);
    y[R] += cut(y[L] - y[R] + 1, x[R] - W, s);
    x[R] = W - 1;
  }
  // Chosen only now, since the x cuts may have moved y, and both the order of the ends and the
  // test for lying outside must use the moved values.
  const int B = y[L] > y[R] ? L : R, Tp = 1 - B;
  if (y[B] < 0 || y[Tp] >= H) return *this;
  if (y[Tp] < 0) {
    const std::int64_t s = y[B] + 1 - y[Tp];
    z[Tp] -= cut(z[B] + 1 - z[Tp], y[Tp], s);
    x[Tp] -= cut(x[B] + 1 - x[Tp], y[Tp], s);
    y[Tp] = 0;
  }
  if (y[B] >= H) {
    const std::int64_t s = y[B] + 1 - y[Tp];
    x[B] += cut(x[Tp] - x[B] + 1, y[B] - H, s);
    z[B] += cut(z[Tp] - z[B] + 1, y[B] - H, s);
    y[B] = H - 1;
  }
  // The walk goes from F, the end with the smaller z, to K, so the dashes start there whichever
  // point was passed first. With equal z it starts at the end with the smaller y.
  const int K = z[Tp] > z[B] ? Tp : B, F = K == Tp ? B : Tp;
  if (z[K] < 0 || z[F] >= D) return *this;
  if (z[F] < 0) {
    const std::int64_t s = z[K] + 1 - z[F];
    x[F] -= cut(x[K] + 1 - x[F], z[F], s);
    y[F] -= cut(y[K] + 1 - y[F], z[F], s);
    z[F] = 0;
  }
  std::int64_t xE = x[K], yE = y[K], zE = z[K];
  if (z[K] >= D) {
    const std::int64_t s = z[K] + 1 - z[F];
    xE = x[K] + cut(x[F] - x[K] + 1, z[K] - D, s);
    yE = y[K] + cut(y[F] - y[K] + 1, z[K] - D, s);
    zE = D - 1;
  }
  // Single-precision cuts of far ends may overshoot a little: the stepping stays inside.
  const std::int64_t xF = lumo::draw::clamp_into(x[F], 0, W - 1), yF = lumo::draw::clamp_into(y[F], 0, H - 1),
                     zF = lumo::draw::clamp_into(z[F], 0, D - 1);
  xE = lumo::draw::clamp_into(xE, 0, W - 1);
  yE = lumo::draw::clamp_into(yE, 0, H - 1);
  zE = lumo::draw::clamp_into(zE, 0, D - 1);
  const std::int64_t dx = xE - xF, dy = yE - yF, dz = zE - zF;
  // One step per voxel along the longest axis. From (0,0,0) to (4,2,1), n = 4 and the steps are 1,
  // 0.5 and 0.25, so y truncates to 0, 0, 1, 1, 2. If the ends coincide, r = 0 avoids a division
  // by zero and the loop still visits the one voxel.
  const std::int64_t n = std::max(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy), dz < 0 ? -dz : dz);
  const float r = n ? 1.0f / (float)n : 0.0f, px = (float)dx * r, py = (float)dy * r, pz = (float)dz * r;
  float fx = (float)xF, fy = (float)yF, fz = (float)zF;
  const opacity_rule rule(opacity);
  const std::uint64_t wh = (std::uint64_t)W * H, whd = wh * D;
  unsigned int h = hatch;
  for (std::int64_t i = 0; i <= n; ++i) {
    if (pattern == ~0U || (pattern & h)) {
      const std::int64_t ix = (std::int64_t)fx, iy = (std::int64_t)fy, iz = (std::int64_t)fz;
      // The repeated float additions round, so a position may drift past an edge; without this
      // test it could land in a neighbouring row or slice, or outside the buffer.
      if (ix >= 0 && ix < W && iy >= 0 && iy < H && iz >= 0 && iz < D) {
        T *p = _data + ix + W * iy + (std::int64_t)wh * iz;
        for (unsigned int c = 0; c < _spectrum; ++c, p += whd) rule.put(*p, color[c]);
      }
    }
    fx += px;
    fy += py;
    fz += pz;
    // Unlike in the other two forms, a solid line moves the phase on here, and a pattern of 0 does
    // not.
    if (pattern) h = next_hatch(h);
  }
  hatch = h;
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, const tc *color,
                        float opacity, unsigned int pattern, bool init_hatch) -> typename _drawing_pair<tc>::type {
  static thread_local unsigned int hatch = hatch_start;
  // Depths of 0 or less are dropped before 1 / z is taken, and before the colour check, so such a
  // line returns quietly even with a null colour.
  if (is_empty() || z0 <= 0 || z1 <= 0) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_line(): Specified color is (null).", lumo_instance);
  // Only width and height must match, because one offset from the walk indexes both the image and
  // the buffer.
  if (zbuffer._width != _width || zbuffer._height != _height)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_line(): Instance and specified Z-buffer (%u,%u,%u,%u,%p) have different "
                                "dimensions.",
                                lumo_instance, zbuffer._width, zbuffer._height, zbuffer._depth, zbuffer._spectrum,
                                (void *)zbuffer._data);
  if (init_hatch) hatch = hatch_start;
  // 1 / z varies linearly along a projected line, and z does not: between z = 1 and z = 4 the
  // middle has 0.625, a depth of 1.6 rather than 2.5.
  clipped_segment<1> s{{x0, x1}, {y0, y1}, {{1 / z0}, {1 / z1}}};
  if (!lumo::draw::clip_segment(s, _width, _height)) return *this;
  const std::int64_t M = lumo::draw::segment_length(s.x[0], s.y[0], s.x[1], s.y[1]);
  // max(M, 1) keeps a line of length 0 from dividing by zero. With inverse depths 1 and 0.25 and M
  // = 3, diz is -0.25 and step 2 gets 0.5.
  const float iz0 = s.v[0][0], diz = (s.v[1][0] - iz0) * (1.0f / (float)std::max<std::int64_t>(M, 1));
  const opacity_rule rule(opacity);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  const unsigned int S = _spectrum;
  T *const data = _data;
  float *const zdata = zbuffer._data;
  const bool is_solid = pattern == ~0U;
  unsigned int h = hatch;
  lumo::draw::walk_segment(s.x[0], s.y[0], s.x[1], s.y[1], _width, [&](std::int64_t i, std::int64_t offset) {
    const float iz = (float)i * diz + iz0;
    float &zb = zdata[offset];
    // A larger inverse depth is nearer. Equality passes, so of two lines at the same depth the
    // later one shows. The depth is stored whatever the opacity, so a faint line still hides lines
    // drawn behind it later.
    if (zb <= iz && (is_solid || (pattern & h))) {
      zb = iz;
      T *p = data + offset;
      for (unsigned int c = 0; c < S; ++c, p += whd) rule.put(*p, color[c]);
    }
    // Hidden pixels advance the phase too, so what covers a line does not shift its dashes.
    if (!is_solid) h = next_hatch(h);
  });
  hatch = h;
  return *this;
}

// The template bodies live in this source file, so the type pairs used elsewhere must be
// instantiated here; a new overload needs its own entry in this macro.
#define LUMO_INSTANTIATE_LINES_(T, tc)                                                                          \
  template Lumo<T> &Lumo<T>::draw_line<tc>(int, int, int, int, const tc *, float, unsigned int, bool);           \
  template Lumo<T> &Lumo<T>::draw_line<tc>(int, int, int, int, int, int, const tc *, float, unsigned int, bool); \
  template Lumo<T> &Lumo<T>::draw_line<tc>(Lumo<float> &, int, int, float, int, int, float, const tc *, float,  \
                                           unsigned int, bool);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_LINES_)
#undef LUMO_INSTANTIATE_LINES_

}  // namespace lumo_library

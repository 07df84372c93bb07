// Inpainting by exemplar patches: the masked region filled, highest priority first, from the best-matching known patches.
#include "lumo/filters/inpaint_patch_detail.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumo_library {
namespace {

using lumo::inpaint::saved_patch;
using lumo::inpaint::work_box;

// A border point chosen to be filled: image and box positions and its stored confidence term.
struct fill_target {
  std::int64_t x, y, u, v;
  float confidence;
};

// The state of one fill: the image, the maps over the work box and the search structures.
class patch_fill {
 public:
  patch_fill(Lumo<float> &img, const Lumo<float> &mask, const unsigned int patch_size, const work_box &box)
      : _img(img), _mask(mask), _W(img._width), _H(img._height), _S(img._spectrum), _p(patch_size),
        _r2(patch_size / 2), _r1(patch_size - patch_size / 2 - 1), _box(box),
        _known((unsigned int)box.width, (unsigned int)box.height, 1, 1),
        _confidence((unsigned int)box.width, (unsigned int)box.height, 1, 1),
        _priority((unsigned int)box.width, (unsigned int)box.height, 1, 2, -1.0f),
        _weights(patch_size, patch_size, 1, 1, 0.0f), _visited(img._width, img._height, 1, 1, 0U) {
    for (std::int64_t v = 0; v < _box.height; ++v)
      for (std::int64_t u = 0; u < _box.width; ++u) {
        const bool is_known = _mask((unsigned int)(u + _box.x0), (unsigned int)(v + _box.y0)) == 0;
        _known((unsigned int)u, (unsigned int)v) = is_known ? 1 : 0;
        _confidence((unsigned int)u, (unsigned int)v) = is_known ? 1.0f : 0.0f;
      }
    const float one = 1;
    _weights.draw_gaussian((float)_r1, (float)_r1, (float)patch_size * 0.06666667f, &one, 1);
    if (patch_size < 65536) _weights /= patch_size * patch_size;
    else _weights *= 1.0f / (float)((std::uint64_t)patch_size * patch_size);
    build_clean_counts();
  }

  // Chooses the next target; false when no border point is left.
  bool choose_target(fill_target &target) {
    bool is_found = false;
    float best = -1;
    for (std::int64_t v = 0; v < _box.height; ++v)
      for (std::int64_t u = 0; u < _box.width; ++u) {
        if (known(u, v) || !is_border(u, v)) continue;
        float &c = _priority((unsigned int)u, (unsigned int)v, 0, 0), &d = _priority((unsigned int)u, (unsigned int)v, 0, 1);
        if (c < 0) {
          c = confidence_term(u, v);
          d = data_term(u, v);
        }
        float priority = c * d;
        // Non-finite image values make a NaN data term: such a point ranks as one without structure.
        if (std::isnan(priority)) priority = 0;
        if (priority > best) {
          is_found = true;
          best = priority;
          target = {u + _box.x0, v + _box.y0, u, v, c};
        }
      }
    return is_found;
  }

  // The search centres of a target: the places matching it in the sources of the saved patches
  // that landed within patch_size of it, then the target itself.
  void gather_centres(const fill_target &t, const std::vector<saved_patch> &saved) {
    _centres.clear();
    const std::int64_t reach = (std::int64_t)_p;
    for (const saved_patch &s : saved)
      if (s[2] >= t.x - reach && s[2] <= t.x + reach && s[3] >= t.y - reach && s[3] <= t.y + reach)
        _centres.push_back({t.x + s[0] - s[2], t.y + s[1] - s[3]});
    _centres.push_back({t.x, t.y});
  }

  // Searches the windows of the centres for the best source; false when no position passed.
  bool search(const fill_target &t, const std::uint64_t lookup, const float lookup_factor,
              const int lookup_increment, const bool is_strict, std::int64_t &qx, std::int64_t &qy) {
    const std::uint64_t n = _centres.size();
    std::int64_t L;
    if (n == 1) {
      L = (std::int64_t)std::min<std::uint64_t>(lookup, window_limit);
    } else {
      // Windows are cut to the image anyway: a huge or NaN side changes nothing once bounded.
      const float q = std::ceil((float)lookup * lookup_factor / std::sqrt((float)n));
      L = !(q >= 5) ? 5 : q >= (float)window_limit ? (std::int64_t)window_limit : (std::int64_t)q;
      L |= 1;
    }
    const std::int64_t l2 = L / 2, l1 = L - l2 - 1;
    const std::int64_t step = lookup_increment > 0 ? lookup_increment : n > 1 ? 1 : -(std::int64_t)lookup_increment;
    if (!++_searches) {
      // The search numbers wrapped: the old marks would look like this search's.
      _visited.fill(0U);
      _searches = 1;
    }
    const unsigned int k = _searches;

    // The target's values (zeros outside the image) at its known pixels, in memory order.
    const Lumo<float> T = _img.get_crop((int)(t.x - _r1), (int)(t.y - _r1), (int)(t.x + _r2), (int)(t.y + _r2));
    _known_offsets.clear();
    _target_values.clear();
    for (std::int64_t j = 0; j < (std::int64_t)_p; ++j)
      for (std::int64_t i = 0; i < (std::int64_t)_p; ++i)
        if (known_or(t.u - (std::int64_t)_r1 + i, t.v - (std::int64_t)_r1 + j, 0)) {
          _known_offsets.push_back(i + j * _W);
          for (unsigned int c = 0; c < _S; ++c) _target_values.push_back(T((unsigned int)i, (unsigned int)j, 0, c));
        }

    const std::int64_t x_low = _r1, x_high = _W - (std::int64_t)_r2 - 1, y_low = _r1,
                       y_high = _H - (std::int64_t)_r2 - 1;
    const std::uint64_t plane = (std::uint64_t)_W * _H;
    float best = FLT_MAX;
    bool is_found = false;
    for (const std::array<std::int64_t, 2> &centre : _centres) {
      const std::int64_t xa = std::max(centre[0] - l1, x_low), xb = std::min(centre[0] + l2, x_high),
                         ya = std::max(centre[1] - l1, y_low), yb = std::min(centre[1] + l2, y_high);
      for (std::int64_t y = ya; y <= yb; y += step)
        for (std::int64_t x = xa; x <= xb; x += step) {
          unsigned int &mark = _visited((unsigned int)x, (unsigned int)y);
          if (mark == k) continue;
          mark = k;
          if (!(is_strict ? is_clean(x, y) : is_known_patch(x, y))) continue;
          const float *const corner = _img._data + (std::uint64_t)(x - (std::int64_t)_r1) +
                                      (std::uint64_t)(y - (std::int64_t)_r1) * (std::uint64_t)_W;
          float sum = 0;
          bool is_abandoned = false;
          const float *tv = _target_values.data();
          for (const std::int64_t off : _known_offsets) {
            const float *const ps = corner + off;
            for (unsigned int c = 0; c < _S; ++c, ++tv) {
              const float diff = ps[plane * c] - *tv;
              sum += diff * diff;
            }
            if (sum >= best) {
              is_abandoned = true;
              break;
            }
          }
          if (!is_abandoned && sum < best) {
            best = sum;
            qx = x;
            qy = y;
            is_found = true;
          }
        }
    }
    return is_found;
  }

  // Copies the source patch into the target's pixels still to fill, and updates the maps.
  void apply(const fill_target &t, const std::int64_t qx, const std::int64_t qy) {
    const std::int64_t r1 = _r1, r2 = _r2;
    const std::uint64_t plane = (std::uint64_t)_W * _H;
    for (std::int64_t j = -r1; j <= r2; ++j)
      for (std::int64_t i = -r1; i <= r2; ++i) {
        const std::int64_t u = t.u + i, v = t.v + j;
        // Outside the box everything is known; a source pixel is never a pixel still to fill.
        if (u < 0 || v < 0 || u >= _box.width || v >= _box.height || known(u, v)) continue;
        float *const pd = _img._data + (std::uint64_t)(t.x + i) + (std::uint64_t)(t.y + j) * (std::uint64_t)_W;
        const float *const ps = _img._data + (std::uint64_t)(qx + i) + (std::uint64_t)(qy + j) * (std::uint64_t)_W;
        for (unsigned int c = 0; c < _S; ++c) pd[plane * c] = ps[plane * c];
        _confidence((unsigned int)u, (unsigned int)v) = t.confidence;
      }
    for (std::int64_t v = std::max<std::int64_t>(t.v - r1, 0); v <= std::min(t.v + r2, _box.height - 1); ++v)
      for (std::int64_t u = std::max<std::int64_t>(t.u - r1, 0); u <= std::min(t.u + r2, _box.width - 1); ++u)
        _known((unsigned int)u, (unsigned int)v) = 1;
    const std::int64_t before = (std::int64_t)_p, after = 3 * r2 / 2;
    for (std::int64_t v = std::max<std::int64_t>(t.v - before, 0); v <= std::min(t.v + after, _box.height - 1); ++v)
      for (std::int64_t u = std::max<std::int64_t>(t.u - before, 0); u <= std::min(t.u + after, _box.width - 1); ++u)
        _priority((unsigned int)u, (unsigned int)v, 0, 0) = -1;
  }

  // A failed target ranks lower, so that other border points come first.
  void demote(const fill_target &t) { _priority((unsigned int)t.u, (unsigned int)t.v, 0, 0) *= 0.1f; }

  std::uint64_t unfilled() const {
    std::uint64_t n = 0;
    for (const unsigned char k : _known) n += !k;
    return n;
  }

 private:
  // Larger than any window that the image can cut.
  static constexpr std::uint64_t window_limit = std::uint64_t(1) << 40;

  bool known(const std::int64_t u, const std::int64_t v) const {
    return _known((unsigned int)u, (unsigned int)v) != 0;
  }
  // The known map with the given value outside the box.
  bool known_or(const std::int64_t u, const std::int64_t v, const bool outside) const {
    if (u < 0 || v < 0 || u >= _box.width || v >= _box.height) return outside;
    return known(u, v);
  }
  // A pixel still to fill with a known edge neighbour (coordinates clamped to the box).
  bool is_border(const std::int64_t u, const std::int64_t v) const {
    const std::int64_t um = std::max<std::int64_t>(u - 1, 0), up = std::min(u + 1, _box.width - 1),
                       vm = std::max<std::int64_t>(v - 1, 0), vp = std::min(v + 1, _box.height - 1);
    return known(um, v) || known(up, v) || known(u, vm) || known(u, vp);
  }

  float confidence_term(const std::int64_t u, const std::int64_t v) const {
    double sum = 0;
    for (std::int64_t j = v - (std::int64_t)_r1; j <= v + (std::int64_t)_r2; ++j)
      for (std::int64_t i = u - (std::int64_t)_r1; i <= u + (std::int64_t)_r2; ++i)
        if (i < 0 || j < 0 || i >= _box.width || j >= _box.height) sum += 1;
        else if (known(i, j)) sum += _confidence((unsigned int)i, (unsigned int)j);
    return (float)(sum / ((double)_p * (double)_p));
  }

  // The known map smoothed by the 3x3 binomial kernel, its coordinates clamped to the box.
  float smoothed_known(const std::int64_t x, const std::int64_t y) const {
    static const float w[3] = {1, 2, 1};
    float sum = 0;
    for (int b = -1; b <= 1; ++b)
      for (int a = -1; a <= 1; ++a) {
        const std::int64_t i = std::min(std::max<std::int64_t>(x + a, 0), _box.width - 1),
                           j = std::min(std::max<std::int64_t>(y + b, 0), _box.height - 1);
        sum += w[a + 1] * w[b + 1] * (float)_known((unsigned int)i, (unsigned int)j);
      }
    return sum / 16;
  }

  // The structure running into the front: the patch's tensor of known differences applied to the
  // front's tangent.
  float data_term(const std::int64_t u, const std::int64_t v) {
    const float gx = (smoothed_known(u + 1, v) - smoothed_known(u - 1, v)) / 2,
                gy = (smoothed_known(u, v + 1) - smoothed_known(u, v - 1)) / 2;
    const float norm = std::sqrt(gx * gx + gy * gy + 1e-8f), nx = gx / norm, ny = gy / norm;
    const std::int64_t p = (std::int64_t)_p, X = u + _box.x0, Y = v + _box.y0;
    _P.resize((std::size_t)(p * p) * _S);
    _Q.resize((std::size_t)(p * p));
    for (std::int64_t j = 0; j < p; ++j)
      for (std::int64_t i = 0; i < p; ++i) {
        const std::int64_t xi = std::min(std::max<std::int64_t>(X - (std::int64_t)_r1 + i, 0), _W - 1),
                           yj = std::min(std::max<std::int64_t>(Y - (std::int64_t)_r1 + j, 0), _H - 1);
        for (unsigned int c = 0; c < _S; ++c)
          _P[(std::size_t)(i + p * (j + p * c))] = _img((unsigned int)xi, (unsigned int)yj, 0, c);
        _Q[(std::size_t)(i + p * j)] = known_or(u - (std::int64_t)_r1 + i, v - (std::int64_t)_r1 + j, 1);
      }
    double Gxx = 0, Gxy = 0, Gyy = 0;
    for (std::int64_t j = 0; j < p; ++j)
      for (std::int64_t i = 0; i < p; ++i) {
        if (!_Q[(std::size_t)(i + p * j)]) continue;
        const std::int64_t im = std::max<std::int64_t>(i - 1, 0), ip = std::min(i + 1, p - 1),
                           jm = std::max<std::int64_t>(j - 1, 0), jp = std::min(j + 1, p - 1);
        // Only differences between two known pixels count.
        const bool qxm = _Q[(std::size_t)(im + p * j)], qxp = _Q[(std::size_t)(ip + p * j)],
                   qym = _Q[(std::size_t)(i + p * jm)], qyp = _Q[(std::size_t)(i + p * jp)];
        const double w = _weights((unsigned int)i, (unsigned int)j);
        for (unsigned int c = 0; c < _S; ++c) {
          const float *const P = _P.data() + (std::size_t)(p * p) * c;
          const float centre = P[i + p * j];
          const float back_x = qxm ? centre - P[im + p * j] : 0, ahead_x = qxp ? P[ip + p * j] - centre : 0,
                      back_y = qym ? centre - P[i + p * jm] : 0, ahead_y = qyp ? P[i + p * jp] - centre : 0;
          const double ix = std::fabs(back_x) < std::fabs(ahead_x) ? ahead_x : back_x,
                       iy = std::fabs(back_y) < std::fabs(ahead_y) ? ahead_y : back_y;
          Gxx += w * ix * ix;
          Gxy += w * ix * iy;
          Gyy += w * iy * iy;
        }
      }
    const double tx = -ny * Gxx + nx * Gxy, ty = -ny * Gxy + nx * Gyy;
    return (float)std::sqrt(tx * tx + ty * ty);
  }

  // Counts of the pixels where some mask channel is not 0, summed from the origin: a source patch
  // of the strict test holds none of them. Compared as floats, so 0.5 or 256 count too.
  void build_clean_counts() {
    const std::uint64_t W = (std::uint64_t)_W, H = (std::uint64_t)_H, plane = W * H;
    _marked_counts.assign((std::size_t)((W + 1) * (H + 1)), 0);
    for (std::uint64_t y = 0; y < H; ++y) {
      std::uint64_t row = 0;
      for (std::uint64_t x = 0; x < W; ++x) {
        bool is_marked = false;
        for (unsigned int c = 0; c < _mask._spectrum && !is_marked; ++c)
          is_marked = _mask._data[x + y * W + plane * c] != 0;
        row += is_marked;
        _marked_counts[(std::size_t)((x + 1) + (y + 1) * (W + 1))] = _marked_counts[(std::size_t)((x + 1) + y * (W + 1))] + row;
      }
    }
  }
  bool is_clean(const std::int64_t x, const std::int64_t y) const {
    const std::uint64_t W1 = (std::uint64_t)_W + 1, x0 = (std::uint64_t)(x - (std::int64_t)_r1),
                        y0 = (std::uint64_t)(y - (std::int64_t)_r1), x1 = (std::uint64_t)(x + (std::int64_t)_r2) + 1,
                        y1 = (std::uint64_t)(y + (std::int64_t)_r2) + 1;
    const std::uint64_t *const s = _marked_counts.data();
    return s[x1 + y1 * W1] - s[x0 + y1 * W1] - s[x1 + y0 * W1] + s[x0 + y0 * W1] == 0;
  }
  // The relaxed test: the source lies inside the box and is known (filled pixels included).
  bool is_known_patch(const std::int64_t x, const std::int64_t y) const {
    const std::int64_t u0 = x - (std::int64_t)_r1 - _box.x0, v0 = y - (std::int64_t)_r1 - _box.y0,
                       u1 = x + (std::int64_t)_r2 - _box.x0, v1 = y + (std::int64_t)_r2 - _box.y0;
    if (u0 < 0 || v0 < 0 || u1 >= _box.width || v1 >= _box.height) return false;
    for (std::int64_t v = v0; v <= v1; ++v)
      for (std::int64_t u = u0; u <= u1; ++u)
        if (!known(u, v)) return false;
    return true;
  }

  Lumo<float> &_img;
  const Lumo<float> &_mask;
  const std::int64_t _W, _H;
  const unsigned int _S, _p, _r2, _r1;
  const work_box _box;
  Lumo<unsigned char> _known;
  Lumo<float> _confidence, _priority, _weights;
  Lumo<unsigned int> _visited;
  unsigned int _searches = 0;
  std::vector<std::uint64_t> _marked_counts;
  std::vector<std::array<std::int64_t, 2>> _centres;
  std::vector<std::int64_t> _known_offsets;
  std::vector<float> _target_values, _P;
  std::vector<unsigned char> _Q;
};

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_inpaint_patch(const Lumo<T> &mask, const unsigned int patch_size, const unsigned int lookup_size,
                                 const float lookup_factor, const int lookup_increment, const unsigned int blend_size,
                                 const float blend_threshold, const float blend_decay,
                                 const unsigned int blend_scales, const bool is_blend_outer,
                                 std::uint64_t *const nb_unfilled) {
  if (_depth > 1)
    throw LumoInstanceException(LUMO_INSTANCE "inpaint_patch(): Instance image is volumetric (should be 2D).",
                                lumo_instance);
  if (mask._width != _width || mask._height != _height || mask._depth != _depth)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Sizes of instance image and specified mask "
                                "(%u,%u,%u,%u) do not match.",
                                lumo_instance, mask._width, mask._height, mask._depth, mask._spectrum);
  if (!patch_size)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Specified patch size is 0, must be strictly "
                                "positive.",
                                lumo_instance);
  if (!lookup_size)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Specified lookup size is 0, must be strictly "
                                "positive.",
                                lumo_instance);
  if (lookup_factor < 0)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Specified lookup factor %g is negative, must be "
                                "positive.",
                                lumo_instance, (double)lookup_factor);
  if (!lookup_increment)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Specified lookup increment is 0, must be "
                                "strictly positive.",
                                lumo_instance);
  if (blend_decay < 0)
    throw LumoArgumentException(LUMO_INSTANCE "inpaint_patch() : Specified blend decay %g is negative, must be "
                                "positive.",
                                lumo_instance, (double)blend_decay);
  if (nb_unfilled) *nb_unfilled = 0;
  if (is_empty() || mask.is_empty()) return *this;
  // The mask is read until the end, after pixels changed: one in the instance's memory is read as it was.
  if (mask.is_overlapped(*this))
    return _inpaint_patch(Lumo<T>(mask, false), patch_size, lookup_size, lookup_factor, lookup_increment, blend_size,
                          blend_threshold, blend_decay, blend_scales, is_blend_outer, nb_unfilled);

  // The bounding box of the pixels to fill.
  std::int64_t xmin = _width, ymin = _height, xmax = -1, ymax = -1;
  std::uint64_t nb_masked = 0;
  for (unsigned int y = 0; y < _height; ++y) {
    const float *const row = mask._data + (std::uint64_t)y * _width;
    for (unsigned int x = 0; x < _width; ++x)
      if (row[x] != 0) {
        ++nb_masked;
        xmin = std::min<std::int64_t>(xmin, x);
        xmax = std::max<std::int64_t>(xmax, x);
        ymin = std::min<std::int64_t>(ymin, y);
        ymax = std::max<std::int64_t>(ymax, y);
      }
  }
  if (!nb_masked) return *this;
  // No patch fits in the image: every window is empty and every search would fail.
  if (patch_size > _width || patch_size > _height) {
    if (nb_unfilled) *nb_unfilled = nb_masked;
    return *this;
  }
  const std::int64_t bx = std::max<std::int64_t>(xmin - 2, 0), by = std::max<std::int64_t>(ymin - 2, 0);
  const work_box box{bx, by, std::min<std::int64_t>(xmax + 2, _width - 1) - bx + 1,
                     std::min<std::int64_t>(ymax + 2, _height - 1) - by + 1};

  std::vector<saved_patch> saved;
  saved.reserve(256);
  {
    patch_fill fill(*this, mask, patch_size, box);
    unsigned int failures = 0, growths = 0;
    std::uint64_t lookup = lookup_size;
    bool is_strict = true;
    fill_target target{0, 0, 0, 0, 0};
    while (fill.choose_target(target)) {
      fill.gather_centres(target, saved);
      std::int64_t qx = 0, qy = 0;
      if (fill.search(target, lookup, lookup_factor, lookup_increment, is_strict, qx, qy)) {
        fill.apply(target, qx, qy);
        saved.push_back({(int)qx, (int)qy, (int)target.x, (int)target.y});
        failures = growths = 0;
        lookup = lookup_size;
        continue;
      }
      // Four failures at each window size, growing by half twice; then the relaxed test from the
      // first size again, and after its twelfth failure in a row the fill gives up.
      fill.demote(target);
      if (++failures > 3) {
        lookup += lookup / 2;
        ++growths;
        if (growths <= 2) {
          failures = 0;
        } else if (is_strict) {
          is_strict = false;
          failures = growths = 0;
          lookup = lookup_size;
        } else {
          if (nb_unfilled) *nb_unfilled = fill.unfilled();
          return *this;
        }
      }
    }
  }
  if (blend_size && blend_scales)
    lumo::inpaint::blend(*this, mask, box, saved,
                         {blend_size, blend_threshold, blend_decay, blend_scales, is_blend_outer},
                         patch_size - patch_size / 2 - 1, patch_size / 2);
  return *this;
}

template Lumo<float> &Lumo<float>::_inpaint_patch(const Lumo<float> &, unsigned int, unsigned int, float, int,
                                                  unsigned int, float, float, unsigned int, bool, std::uint64_t *);

}  // namespace lumo_library

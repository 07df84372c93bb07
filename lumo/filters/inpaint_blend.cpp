// Multi-scale blending of inpainted patches: seams from the source map, levels from the distance to them, Gaussian re-pasting per level.
#include "lumo/filters/inpaint_patch_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumo_library {
namespace lumo {
namespace inpaint {

void blend(Lumo<float> &img, const Lumo<float> &mask, const work_box &box, const std::vector<saved_patch> &patches,
           const blend_parameters &parameters, const unsigned int r1, const unsigned int r2) {
  const std::int64_t W = img._width, H = img._height;
  const unsigned int S = img._spectrum;
  float t = parameters.threshold < 1 ? parameters.threshold : 1;
  t = t > 0 ? t : 0;

  // The blend box: the work box, or with outer blending the work box grown by the blend size.
  std::int64_t ox = box.x0, oy = box.y0, ow = box.width, oh = box.height;
  if (parameters.is_outer) {
    const std::int64_t size = parameters.size, c2 = size / 2, c1 = size - c2 - 1;
    ox = std::max<std::int64_t>(box.x0 - c1, 0);
    oy = std::max<std::int64_t>(box.y0 - c1, 0);
    ow = std::min(W - 1, ox + box.width + size - 1) - ox + 1;
    oh = std::min(H - 1, oy + box.height + size - 1) - oy + 1;
  }
  const auto is_masked = [&](const std::int64_t x, const std::int64_t y) {
    return mask((unsigned int)(x + ox), (unsigned int)(y + oy)) != 0;
  };

  // Where each pixel was copied from: the first patch is written last, so a masked pixel keeps
  // the source of the patch that filled it.
  Lumo<int> source((unsigned int)ow, (unsigned int)oh, 1, 2);
  for (std::int64_t y = 0; y < oh; ++y)
    for (std::int64_t x = 0; x < ow; ++x) {
      source((unsigned int)x, (unsigned int)y, 0, 0) = (int)(x + ox);
      source((unsigned int)x, (unsigned int)y, 0, 1) = (int)(y + oy);
    }
  for (std::size_t n = patches.size(); n-- > 0;) {
    const saved_patch &p = patches[n];
    for (std::int64_t Y = std::max<std::int64_t>((std::int64_t)p[3] - r1, oy);
         Y <= std::min<std::int64_t>((std::int64_t)p[3] + r2, oy + oh - 1); ++Y)
      for (std::int64_t X = std::max<std::int64_t>((std::int64_t)p[2] - r1, ox);
           X <= std::min<std::int64_t>((std::int64_t)p[2] + r2, ox + ow - 1); ++X)
        if (is_masked(X - ox, Y - oy)) {
          source((unsigned int)(X - ox), (unsigned int)(Y - oy), 0, 0) = (int)(X + p[0] - p[2]);
          source((unsigned int)(X - ox), (unsigned int)(Y - oy), 0, 1) = (int)(Y + p[1] - p[3]);
        }
  }

  // Seam strength: jumps of the source map times the image's log-gradient energy.
  Lumo<float> level((unsigned int)ow, (unsigned int)oh, 1, 1, 0.0f);
  for (std::int64_t y = 0; y < oh; ++y)
    for (std::int64_t x = 0; x < ow; ++x) {
      if (!is_masked(x, y)) continue;
      const std::int64_t xm = std::max<std::int64_t>(x - 1, 0), xp = std::min(x + 1, ow - 1),
                         ym = std::max<std::int64_t>(y - 1, 0), yp = std::min(y + 1, oh - 1);
      const auto S0 = [&](std::int64_t i, std::int64_t j) {
        return (std::int64_t)source((unsigned int)i, (unsigned int)j, 0, 0);
      };
      const auto S1 = [&](std::int64_t i, std::int64_t j) {
        return (std::int64_t)source((unsigned int)i, (unsigned int)j, 0, 1);
      };
      const double jx = (double)std::max(S0(xp, y) - S0(x, y), S0(x, y) - S0(xm, y)),
                   jy = (double)std::max(S1(x, yp) - S1(x, y), S1(x, y) - S1(x, ym));
      const float J = (float)std::sqrt(jx * jx + jy * jy);
      float E = 0;
      for (unsigned int c = 0; c < S; ++c) {
        const auto I = [&](std::int64_t i, std::int64_t j) {
          return img((unsigned int)(i + ox), (unsigned int)(j + oy), 0, c);
        };
        const float gx = std::max(I(xp, y) - I(x, y), I(x, y) - I(xm, y)),
                    gy = std::max(I(x, yp) - I(x, y), I(x, y) - I(x, ym));
        E += std::log(1 + gx * gx + gy * gy);
      }
      level((unsigned int)x, (unsigned int)y) = J * (E / (float)S);
    }

  // Seams, the distance to them, and from it the level of every pixel: the widest scale at a seam.
  const std::uint64_t scales = parameters.scales;
  level.threshold(t * level.max());
  level.distance(1, 2);
  for (float &v : level) v = 1 / (1 + parameters.decay * v);
  if (scales < 0xFFFFFFFFULL) {
    level.quantize((unsigned int)(scales + 1), false);
  } else {
    float M;
    const float m = level.min_max(M), range = M - m;
    if (range > 0) {
      const float scale = (1 / range) * (float)(scales + 1);
      for (float &v : level) v = (float)std::min<std::uint64_t>(lumo::value_cast<std::uint64_t>((v - m) * scale), scales);
    }
  }
  {
    float m;
    const float M = level.max_min(m);
    if (m == M) level.fill((float)scales);
  }

  // Each scale that some pixel has: levels absent from the map would write nothing.
  std::vector<float> present(level.begin(), level.end());
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());

  Lumo<float> result = img.get_crop((int)ox, (int)oy, (int)(ox + ow - 1), (int)(oy + oh - 1));
  const float one = 1;
  for (const float level_value : present) {
    if (!(level_value >= 1)) continue;
    const std::uint64_t s = (std::uint64_t)level_value;
    const std::uint64_t w0 = s * parameters.size / scales;
    if (!w0) continue;
    const std::int64_t w = (std::int64_t)(w0 | 1), c2 = w / 2, c1 = w - c2 - 1;

    Lumo<float> accumulator = img.get_crop((int)ox, (int)oy, (int)(ox + ow - 1), (int)(oy + oh - 1));
    Lumo<float> weight_sum((unsigned int)ow, (unsigned int)oh, 1, 1);
    for (std::int64_t y = 0; y < oh; ++y)
      for (std::int64_t x = 0; x < ow; ++x) weight_sum((unsigned int)x, (unsigned int)y) = is_masked(x, y) ? 0.0f : 1.0f;
    accumulator.mul(weight_sum);

    // A block is cut to the image, so only the weights within the image's extent of its centre
    // are ever drawn: a block wider than that keeps its central part alone.
    const std::int64_t kx0 = std::max<std::int64_t>(0, c1 - (W - 1)), kx1 = std::min(w - 1, c1 + (W - 1)),
                       ky0 = std::max<std::int64_t>(0, c1 - (H - 1)), ky1 = std::min(w - 1, c1 + (H - 1));
    Lumo<float> weights((unsigned int)(kx1 - kx0 + 1), (unsigned int)(ky1 - ky0 + 1), 1, 1, 0.0f);
    weights.draw_gaussian((float)(c1 - kx0), (float)(c1 - ky0), (float)w / 4, &one, 1);

    for (const saved_patch &p : patches) {
      const std::int64_t sx = p[0], sy = p[1], dx = p[2], dy = p[3];
      const std::int64_t bx0 = std::max<std::int64_t>(0, sx - c1), bx1 = std::min(W - 1, sx + c2),
                         by0 = std::max<std::int64_t>(0, sy - c1), by1 = std::min(H - 1, sy + c2);
      const std::int64_t kx = bx0 - sx + c1 - kx0, ky = by0 - sy + c1 - ky0;
      const Lumo<float> block = img.get_crop((int)bx0, (int)by0, (int)bx1, (int)by1);
      const Lumo<float> block_weights =
          weights.get_crop((int)kx, (int)ky, (int)(kx + bx1 - bx0), (int)(ky + by1 - by0));
      // Positions beyond the blend box are clipped by the drawing; far ones would not fit an int.
      const std::int64_t px = dx + bx0 - sx - ox, py = dy + by0 - sy - oy;
      if (px >= ow || py >= oh || px + (bx1 - bx0) < 0 || py + (by1 - by0) < 0) continue;
      accumulator.draw_image((int)px, (int)py, 0, 0, block, block_weights, -1, 1);
      weight_sum.draw_image((int)px, (int)py, 0, 0, block_weights, -1);
    }

    const std::uint64_t plane = (std::uint64_t)ow * (std::uint64_t)oh;
    for (std::int64_t y = 0; y < oh; ++y)
      for (std::int64_t x = 0; x < ow; ++x) {
        const float ws = weight_sum((unsigned int)x, (unsigned int)y);
        if (level((unsigned int)x, (unsigned int)y) != level_value || !(ws > 0)) continue;
        if (!parameters.is_outer && !is_masked(x, y)) continue;
        const std::uint64_t off = (std::uint64_t)x + (std::uint64_t)y * (std::uint64_t)ow;
        for (unsigned int c = 0; c < S; ++c) result[off + plane * c] = accumulator[off + plane * c] / ws;
      }
  }

  // Known pixels change only with outer blending.
  if (parameters.is_outer) {
    img.draw_image((int)ox, (int)oy, 0, 0, result, 1);
  } else {
    const std::uint64_t plane = (std::uint64_t)W * (std::uint64_t)H, rplane = (std::uint64_t)ow * (std::uint64_t)oh;
    for (std::int64_t y = 0; y < oh; ++y)
      for (std::int64_t x = 0; x < ow; ++x)
        if (is_masked(x, y))
          for (unsigned int c = 0; c < S; ++c)
            img[(std::uint64_t)(x + ox) + (std::uint64_t)(y + oy) * (std::uint64_t)W + plane * c] =
                result[(std::uint64_t)x + (std::uint64_t)y * (std::uint64_t)ow + rplane * c];
  }
}

}  // namespace inpaint
}  // namespace lumo
}  // namespace lumo_library

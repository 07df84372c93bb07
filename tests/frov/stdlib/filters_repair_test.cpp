// The repair filters of the catalogue on small layers: denoising against a flat layer and a plain
// window mean, inpainting of transparent, keyed and masked pixels against the means and medians of
// their neighbours and against stripes rebuilt by patches; the alpha channel as each filter says.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>

using namespace frov_test;

namespace {

// Values that differ everywhere, in 0...255.
Lumo<float> uneven_layer(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<float> img(w, h, 1, s);
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)((k * 37 + k / 5 * 11) % 200 + 20);
  return img;
}

// The mean of each value's r-neighbourhood, clipped to the image.
Lumo<float> window_mean(const Lumo<float> &img, int r) {
  Lumo<float> res(img);
  for (int c = 0; c < (int)img._spectrum; ++c)
    for (int y = 0; y < (int)img._height; ++y)
      for (int x = 0; x < (int)img._width; ++x) {
        double sum = 0;
        int n = 0;
        for (int v = std::max(0, y - r); v <= std::min((int)img._height - 1, y + r); ++v)
          for (int u = std::max(0, x - r); u <= std::min((int)img._width - 1, x + r); ++u) sum += img(u, v, 0, c), ++n;
        res(x, y, 0, c) = (float)(sum / n);
      }
  return res;
}

// A 3x3 layer whose centre is damaged: edge neighbours e, corners k, per channel offsets.
Lumo<float> ring(unsigned int s, const float e[4], const float k[4], float centre) {
  Lumo<float> img(3, 3, 1, s);
  for (unsigned int c = 0; c < s; ++c) {
    const float o = 3.f * c;
    img(0, 0, 0, c) = k[0] + o, img(2, 0, 0, c) = k[1] + o, img(0, 2, 0, c) = k[2] + o, img(2, 2, 0, c) = k[3] + o;
    img(1, 0, 0, c) = e[0] + o, img(0, 1, 0, c) = e[1] + o, img(2, 1, 0, c) = e[2] + o, img(1, 2, 0, c) = e[3] + o;
    img(1, 1, 0, c) = centre;
  }
  return img;
}

// Vertical stripes of period 3, constant along y: every patch has exact copies elsewhere.
Lumo<float> stripes(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<float> img(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) img(x, y, 0, c) = (float)(x % 3 * 60 + 30 + 10 * c);
  return img;
}

// img with an alpha channel: 255, and `alpha` over the rectangle [x0,x1] x [y0,y1].
Lumo<float> with_alpha(const Lumo<float> &img, unsigned int x0, unsigned int y0, unsigned int x1, unsigned int y1,
                       float alpha = 0) {
  Lumo<float> a(img._width, img._height, 1, 1, 255.f);
  for (unsigned int y = y0; y <= y1; ++y)
    for (unsigned int x = x0; x <= x1; ++x) a(x, y) = alpha;
  return Lumo<float>(img).append(a, 'c');
}

Lumo<float> opaque(Lumo<float> img) { return img.append(Lumo<float>(img._width, img._height, 1, 1, 255.f), 'c'); }

const float edges[4] = {10, 20, 30, 40}, corners[4] = {100, 120, 140, 160};
// High-connectivity mean: edges weigh 2, corners 1.
float ring_mean(unsigned int c) {
  return (2 * (edges[0] + edges[1] + edges[2] + edges[3]) + corners[0] + corners[1] + corners[2] + corners[3]) / 12 +
         3.f * c;
}
// Median of the 8 neighbours, the upper middle of the sorted sample: the smallest corner.
float ring_median(unsigned int c) { return corners[0] + 3.f * c; }

Lumo<float> ring_filled(unsigned int s, bool is_median) {
  Lumo<float> img = ring(s, edges, corners, 0);
  for (unsigned int c = 0; c < s; ++c) img(1, 1, 0, c) = is_median ? ring_median(c) : ring_mean(c);
  return img;
}

}  // namespace

TEST(RepairFilters, Denoise) {
  const Lumo<float> flat = image_of(flat_layer(7, 6, {100, 150, 200, 90})), grey = uneven_layer(6, 5, 1),
                    colour = uneven_layer(5, 4, 4);
  // Deviations so large that every weight is 1: the mean of the lookup window, cut at the border.
  const filter_case cases[] = {
      {"fv_denoise", {image_from(flat)}, {image_from(flat)}},
      {"fv_denoise 10,10,5,7,1", {image_from(flat)}, {image_from(flat)}},
      {"fv_denoise 1e6,1e6,3,3,0", {image_from(grey)}, {image_from(window_mean(grey, 1))}},
      {"fv_denoise 1e6,1e6,1,5,0", {image_from(grey)}, {image_from(window_mean(grey, 2))}},
      {"fv_denoise 1e6,1e6,3,3,1", {image_from(grey)}, {image_from(window_mean(grey, 1))}},
      {"fv_denoise 1e6,1e6,3,3,0", {image_from(colour)}, {image_from(with_alpha_of(colour, window_mean(colours_of(colour), 1)))}},
  };
  for (const filter_case &c : cases) expect_filter(c, 2e-3f);
  // Noise on a flat area goes down.
  Lumo<float> noisy = image_of(flat_layer(12, 12, {100}));
  for (std::uint64_t k = 0; k < noisy.size(); ++k) noisy[k] += (float)((k * 7919) % 21) - 10;
  const line_result res = run_line("v - fv_denoise 5,10,3,5", {image_from(noisy)});
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_LT(variance_of(res.images[0]), variance_of(noisy) / 2);
  for (const char *line : {"fv_denoise -1", "fv_denoise 10,-1", "fv_denoise 10,10,0", "fv_denoise 10,10,5,0",
                           "fv_denoise 10,10,5,7,2"})
    expect_refused(line);
}

TEST(RepairFilters, InpaintTransparentAreas) {
  const Lumo<float> rgb = ring(3, edges, corners, 0), grey = ring(1, edges, corners, 0);
  const Lumo<float> bars = stripes(15, 10, 3);
  Lumo<float> holed_bars(bars);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 4; y <= 5; ++y)
      for (unsigned int x = 6; x <= 7; ++x) holed_bars(x, y, 0, c) = 0;
  const filter_case cases[] = {
      // Ring mean and ring median of the 8 neighbours; the layer comes out opaque.
      {"fv_inpaint_transparent 0", {image_from(with_alpha(rgb, 1, 1, 1, 1))}, {image_from(opaque(ring_filled(3, false)))}},
      {"fv_inpaint_transparent 1", {image_from(with_alpha(rgb, 1, 1, 1, 1))}, {image_from(opaque(ring_filled(3, true)))}},
      {"fv_inpaint_transparent 0", {image_from(with_alpha(grey, 1, 1, 1, 1))}, {image_from(opaque(ring_filled(1, false)))}},
      // Only alpha 0 marks a pixel to fill; others keep their colour and become opaque.
      {"fv_inpaint_transparent 0", {image_from(with_alpha(rgb, 1, 1, 1, 1, 1))}, {image_from(opaque(rgb))}},
      // Patches rebuild the stripes.
      {"fv_inpaint_transparent 2,3,16", {image_from(with_alpha(holed_bars, 6, 4, 7, 5))}, {image_from(opaque(bars))}},
      // Without alpha there is nothing to fill.
      {"fv_inpaint_transparent 2", {image_from(rgb)}, {image_from(rgb)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  for (const char *line : {"fv_inpaint_transparent 3", "fv_inpaint_transparent 2,0", "fv_inpaint_transparent 2,3,0"})
    expect_refused(line);
}

TEST(RepairFilters, InpaintColorKey) {
  const Lumo<float> rgb = ring(3, edges, corners, 0), rgba = uneven_layer(3, 3, 4);
  Lumo<float> keyed(rgb), near(rgb);
  keyed(1, 1, 0, 0) = 0, keyed(1, 1, 0, 1) = 255, keyed(1, 1, 0, 2) = 0;
  near(1, 1, 0, 0) = 12, near(1, 1, 0, 1) = 240, near(1, 1, 0, 2) = 3;
  // A grey layer compares with the key's luminance, 149.685 for pure green.
  Lumo<float> grey = ring(1, edges, corners, 150);
  Lumo<float> keyed_rgba = with_alpha(keyed, 1, 1, 1, 1, 77);
  Lumo<float> filled_rgba = with_alpha(ring_filled(3, false), 1, 1, 1, 1, 77);
  const filter_case cases[] = {
      {"fv_inpaint_color_key 0,255,0,0", {image_from(keyed)}, {image_from(ring_filled(3, false))}},
      {"fv_inpaint_color_key 0,255,0,15,1", {image_from(near)}, {image_from(ring_filled(3, true))}},
      // Each value must lie within the tolerance: red differs by 12.
      {"fv_inpaint_color_key 0,255,0,11", {image_from(near)}, {image_from(near)}},
      {"fv_inpaint_color_key 0,255,0,1", {image_from(grey)}, {image_from(ring_filled(1, false))}},
      {"fv_inpaint_color_key 0,255,0,0.2", {image_from(grey)}, {image_from(grey)}},
      // The alpha channel is kept.
      {"fv_inpaint_color_key 0,255,0,0", {image_from(keyed_rgba)}, {image_from(filled_rgba)}},
      {"fv_inpaint_color_key 0,255,0,0", {image_from(rgba)}, {image_from(rgba)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  for (const char *line : {"fv_inpaint_color_key 0,255,0,-1", "fv_inpaint_color_key 0,255,0,1,3"}) expect_refused(line);
}

TEST(RepairFilters, InpaintFromMaskLayer) {
  const Lumo<float> rgb = ring(3, edges, corners, 250);
  Lumo<float> mask(3, 3, 1, 3, 0.f), big_mask(6, 6, 1, 4, 0.f);
  mask(1, 1, 0, 0) = 128;  // the first value decides
  for (unsigned int y = 2; y < 4; ++y)
    for (unsigned int x = 2; x < 4; ++x) big_mask(x, y, 0, 0) = 255;
  const Lumo<float> rgba = with_alpha(rgb, 0, 0, 0, 0, 50);
  Lumo<float> filled_rgba = with_alpha(ring_filled(3, false), 0, 0, 0, 0, 50);
  Lumo<float> dim_mask(mask);
  dim_mask(1, 1, 0, 0) = 127;
  const filter_case cases[] = {
      {"fv_inpaint_mask_layer 0", {image_from(rgb), image_from(mask)}, {image_from(ring_filled(3, false))}},
      {"fv_inpaint_mask_layer 1", {image_from(rgb), image_from(mask)}, {image_from(ring_filled(3, true))}},
      {"fv_inpaint_mask_layer 0", {image_from(rgb), image_from(dim_mask)}, {image_from(rgb)}},
      // A mask of another size is stretched: its 2x2 square lands on the centre.
      {"fv_inpaint_mask_layer 0", {image_from(rgb), image_from(big_mask)}, {image_from(ring_filled(3, false))}},
      // The image's alpha is kept; layers past the second are not used.
      {"fv_inpaint_mask_layer 0", {image_from(rgba), image_from(mask), image_from(rgb)}, {image_from(filled_rgba)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  // A single layer stays as it is, with a warning.
  const line_result res = run_line("fv_inpaint_mask_layer", {image_from(rgb)});
  ASSERT_FALSE(res.is_error) << res.error;
  ASSERT_EQ(res.images._count, 1U);
  EXPECT_EQ(std::memcmp(res.images[0]._data, rgb._data, rgb.size() * sizeof(float)), 0);
  EXPECT_NE(res.console.find("choose two input layers"), std::string::npos) << res.console;
  expect_refused("fv_inpaint_mask_layer 4");
}

// The text filters of the catalogue: text at a position and captions on a band.
#include <string>

#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {

Lumo<float> layer(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<float> img(w, h, 1, s);
  for (unsigned int k = 0; k < img.size(); ++k) img[k] = (float)(20 + (k * 37) % 211);
  return img;
}

// The coverage of the text in the built-in font, between 0 and 1, on a canvas of w x h.
Lumo<float> coverage(unsigned int w, unsigned int h, int x, int y, const char *text, unsigned int height) {
  Lumo<float> mask(w, h, 1, 1, 0.f);
  const float one = 1;
  mask.frov_draw_text(x, y, text, &one, 0, 1, height, 1);
  return mask;
}

// Each colour value moved towards rgb (its luminance on grey layers) by mask times opacity.
Lumo<float> painted(const Lumo<float> &before, const float (&rgb)[3], float opacity, const Lumo<float> &mask) {
  Lumo<float> res(before);
  const unsigned int colours = before._spectrum - !(before._spectrum % 2);
  for (unsigned int c = 0; c < colours; ++c)
    for (unsigned int y = 0; y < before._height; ++y)
      for (unsigned int x = 0; x < before._width; ++x) {
        const float m = std::fmin(std::fmax(mask(x, y), 0.f), 1.f) * opacity;
        const float q = colours < 3 ? 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2] : rgb[c];
        res(x, y, 0, c) += (q - res(x, y, 0, c)) * m;
      }
  return res;
}

}  // namespace

TEST(TextFilters, TextAtAPosition) {
  const float white[3] = {255, 255, 255}, warm[3] = {200, 100, 50};
  for (const unsigned int s : {1U, 2U, 3U, 4U}) {
    const Lumo<float> l = layer(60, 40, s);
    expect_filter({"fv_text Hi,13,0,0,255,255,255,1", {image_from(l)},
                   {image_from(painted(l, white, 1, coverage(60, 40, 0, 0, "Hi", 13)))}});
    // Percentages of the size minus one; commas and line feeds in the text.
    expect_filter({"fv_text \"a,b\\nc\",20,50,25,200,100,50,0.5", {image_from(l)},
                   {image_from(painted(l, warm, 0.5f, coverage(60, 40, 30, 10, "a,b\nc", 20)))}});
  }
  // The glyphs are drawn: some values change, all of them only inside the text's box.
  const line_result res = run_line("v - fv_text Hello,13,0,0,255,255,255,1", {image(80, 20, 1, 1)});
  ASSERT_FALSE(res.is_error) << res.error;
  float total = 0;
  for (unsigned int y = 0; y < 20; ++y)
    for (unsigned int x = 0; x < 80; ++x) {
      total += res.images[0](x, y);
      if (y >= 13) EXPECT_EQ(res.images[0](x, y), 0) << x << "," << y;
    }
  EXPECT_GT(total, 255 * 20);
  for (const char *line : {"fv_text Hi,0", "fv_text Hi,13,0,0,0,0,0,2"}) expect_refused(line);
}

TEST(TextFilters, CaptionOnABand) {
  const float black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, blue[3] = {0, 0, 200};
  for (const unsigned int s : {1U, 3U, 4U}) {
    const Lumo<float> l = layer(50, 30, s);
    // A blank text leaves the band alone: 1.5 times the height, at the bottom or the top.
    Lumo<float> bottom(50, 30, 1, 1, 0.f), top(50, 30, 1, 1, 0.f);
    for (unsigned int x = 0; x < 50; ++x) {
      for (unsigned int y = 18; y < 30; ++y) bottom(x, y) = 1;
      for (unsigned int y = 0; y < 15; ++y) top(x, y) = 1;
    }
    expect_filter({"fv_caption \" \",8,0,255,255,255,0,0,0,0.6", {image_from(l)},
                   {image_from(painted(l, black, 0.6f, bottom))}});
    expect_filter({"fv_caption \" \",10,1,255,255,255,0,0,200,1", {image_from(l)},
                   {image_from(painted(l, blue, 1, top))}});
    // The text centred across the band and within it.
    Lumo<float> measure;
    const float one = 1;
    measure.frov_draw_text(0, 0, "Tag", &one, 0, 1, 12, 1);
    const int x = (int)std::floor((50 - (int)measure._width) / 2.0 + 0.5);
    expect_filter({"fv_caption Tag,12,0,255,255,255,0,0,0,0.6", {image_from(l)},
                   {image_from(painted(painted(l, black, 0.6f, [&] {
                                         Lumo<float> band(50, 30, 1, 1, 0.f);
                                         for (unsigned int y = 12; y < 30; ++y)
                                           for (unsigned int x0 = 0; x0 < 50; ++x0) band(x0, y) = 1;
                                         return band;
                                       }()),
                                       white, 1, coverage(50, 30, x, 15, "Tag", 12)))}});
  }
  for (const char *line : {"fv_caption Hi,0", "fv_caption Hi,8,2", "fv_caption Hi,8,0,0,0,0,0,0,0,-1"}) expect_refused(line);
}

// The morphology and segmentation filters of the catalogue against plain references: window extrema
// by brute force over squares and discs, a brute-force distance, a breadth-first labelling, and for
// the watershed the library steps it stands for; the alpha channel passing through.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>
#include <deque>
#include <limits>

using namespace frov_test;

namespace {

// f(x, y, c) over every value of img.
template<typename F>
void for_xyc(const Lumo<float> &img, F f) {
  // The casts keep the loop counters signed, so callbacks can subtract coordinates. On a
  // single-channel image f runs once per pixel, which the callbacks that ignore c rely on.
  for (int c = 0; c < (int)img._spectrum; ++c)
    for (int y = 0; y < (int)img._height; ++y)
      for (int x = 0; x < (int)img._width; ++x) f(x, y, c);
}

// The extremum of each value over the square or disc of the radius around it, clipped to the image.
Lumo<float> window_extremum(const Lumo<float> &img, int r, bool is_disc, bool is_max) {
  // Results go into a copy while the window reads img; writing into img itself would let an
  // extremum already found spread to later pixels.
  Lumo<float> res(img);
  for (int c = 0; c < (int)img._spectrum; ++c)
    for (int y = 0; y < (int)img._height; ++y)
      for (int x = 0; x < (int)img._width; ++x) {
        // Starting from the pixel itself makes radius 0 the identity, which the "fv_dilate 0,1"
        // case expects.
        float v = img(x, y, 0, c);
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            const int X = x + dx, Y = y + dy;
            // The disc takes offsets with dx*dx + dy*dy up to r * (r + 1). For r = 2 the limit is
            // 6: (2,1) gives 5 and stays, (2,2) gives 8 and drops out. For r = 1 the limit is 2,
            // so the disc equals the 3x3 square. Positions outside the image are skipped rather
            // than read as 0, which would darken eroded borders.
            if ((is_disc && dx * dx + dy * dy > r * (r + 1)) || X < 0 || Y < 0 || X >= (int)img._width ||
                Y >= (int)img._height)
              continue;
            v = is_max ? std::max(v, img(X, Y, 0, c)) : std::min(v, img(X, Y, 0, c));
          }
        res(x, y, 0, c) = v;
      }
  return res;
}
Lumo<float> eroded(const Lumo<float> &img, int r, bool is_disc) { return window_extremum(img, r, is_disc, false); }
Lumo<float> dilated(const Lumo<float> &img, int r, bool is_disc) { return window_extremum(img, r, is_disc, true); }

// op on the colour channels of the layer, its alpha kept.
template<typename Op>
test_image on_colours(const Lumo<float> &layer, Op op) {
  return image_from(with_alpha_of(layer, op(colours_of(layer))));
}

Lumo<float> difference(const Lumo<float> &a, const Lumo<float> &b, float scale = 1) {
  Lumo<float> res(a);
  // Scaling comes before the cut: 200 - 100 at scale 3 gives 300 and ends at 255, and negative
  // differences end at 0. The flat index needs a and b to have the same dimensions.
  for (std::uint64_t k = 0; k < res.size(); ++k) res[k] = std::min(255.f, std::max(0.f, scale * (a[k] - b[k])));
  return res;
}

// What labelling compares: a grey value, a colour's mean, or one code per colour.
Lumo<float> key_of(const Lumo<float> &colours, bool is_mean) {
  // A grey layer is its own key whatever is_mean says; past this point the code reads three
  // channels.
  if (colours._spectrum == 1) return colours;
  Lumo<float> key(colours._width, colours._height, 1, 1);
  for (unsigned int y = 0; y < colours._height; ++y)
    for (unsigned int x = 0; x < colours._width; ++x) {
      const double r = colours(x, y, 0, 0), g = colours(x, y, 0, 1), b = colours(x, y, 0, 2);
      // The code packs the rounded channels in base 256: (10,20,30) becomes (10 * 256 + 20) * 256
      // + 30 = 660510. The largest, 16777215, is still exact in a float, so different colours keep
      // different codes. Codes suit only a tolerance of 0, since their differences don't measure
      // how alike two colours are.
      key(x, y) = (float)(is_mean ? (r + g + b) / 3
                                  : (std::round(r) * 256 + std::round(g)) * 256 + std::round(b));
    }
  return key;
}

// Breadth-first labelling: neighbours within the tolerance connect; numbers from 0 in the order of
// each region's first pixel.
Lumo<float> regions_of(const Lumo<float> &key, float tolerance, bool is_high) {
  const int w = (int)key._width, h = (int)key._height;
  // -1 marks a pixel not reached yet; the tests for >= 0 below depend on it because 0 is a real
  // label.
  Lumo<float> labels(w, h, 1, 1, -1.f);
  float next = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (labels(x0, y0) >= 0) continue;
      std::deque<std::pair<int, int> > todo = {{x0, y0}};
      // Pixels are labelled when they are queued, not when they are taken out, so none enters the
      // queue twice.
      labels(x0, y0) = next;
      while (!todo.empty()) {
        // The pair is copied out, as pop_front destroys the element.
        const auto [x, y] = todo.front();
        todo.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int X = x + dx, Y = y + dy;
            // Low connectivity rejects steps where both dx and dy are nonzero. The tolerance
            // applies between a pixel and its direct neighbour, not the region's first pixel: with
            // tolerance 12 the row 0, 10, 20 is one region although its ends differ by 20.
            if ((!dx && !dy) || (!is_high && dx && dy) || X < 0 || Y < 0 || X >= w || Y >= h || labels(X, Y) >= 0 ||
                !(std::fabs(key(X, Y) - key(x, y)) <= tolerance))
              continue;
            labels(X, Y) = next;
            todo.push_back({X, Y});
          }
      }
      ++next;
    }
  return labels;
}

// A colour per label, in as many channels as the image.
Lumo<float> region_colours(const Lumo<float> &colours, const Lumo<float> &labels) {
  Lumo<float> res(colours);
  for_xyc(res, [&](int x, int y, int c) {
    const double v = labels(x, y);
    // Colours follow from the label number alone, so the numbering order must match the filter's
    // too. Label 0 gives (80,160,40) and label 1 gives (127,32,0). A grey layer takes just the
    // first formula.
    res(x, y, 0, c) = (float)(c % 3 == 0 ? std::fmod(47 * v + 80, 251)
                              : c % 3 == 1 ? std::fmod(113 * v + 160, 241)
                                           : std::fmod(199 * v + 40, 239));
  });
  return res;
}

// Blocks of 3x3 pixels in two colours, as a chequerboard: its blocks touch diagonally only.
Lumo<float> chequerboard(unsigned int w, unsigned int h, unsigned int spectrum) {
  Lumo<float> img(w, h, 1, spectrum);
  // Channel c is raised by 10 * c, so the first three channels are (60,70,80) or (200,210,220),
  // and a fourth varies with the blocks as well.
  for_xyc(img, [&](int x, int y, int c) { img(x, y, 0, c) = ((x / 3 + y / 3) % 2 ? 200.f : 60.f) + 10.f * c; });
  return img;
}

}  // namespace

TEST(MorphologyFilters, ErosionAndDilationBySquaresAndDiscs) {
  const Lumo<float> rgba = test_layer(11, 9, 4), grey = test_layer(10, 8, 1);
  // Lines with arguments left out pin the defaults: a bare fv_erode must equal radius 1 over a
  // square. The second argument selects the disc.
  const filter_case cases[] = {
      {"fv_erode", {image_from(rgba)}, {on_colours(rgba, [](const Lumo<float> &c) { return eroded(c, 1, false); })}},
      {"fv_erode 2,1", {image_from(grey)}, {on_colours(grey, [](const Lumo<float> &c) { return eroded(c, 2, true); })}},
      {"fv_dilate 3,0", {image_from(rgba)}, {on_colours(rgba, [](const Lumo<float> &c) { return dilated(c, 3, false); })}},
      {"fv_dilate 2,1", {image_from(rgba)}, {on_colours(rgba, [](const Lumo<float> &c) { return dilated(c, 2, true); })}},
      {"fv_dilate 0,1", {image_from(grey)}, {image_from(grey)}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(MorphologyFilters, OpeningClosingGradientAndTopHats) {
  const Lumo<float> rgba = test_layer(11, 9, 4), grey = test_layer(10, 8, 1);
  // Eroding first removes bright details that the window doesn't fit into, and dilating with the
  // same window restores the rest. The result never exceeds the input, and closed never falls
  // below it, which sets the operand order in the top-hat differences.
  const auto opened = [](const Lumo<float> &c, int r, bool d) { return dilated(eroded(c, r, d), r, d); };
  const auto closed = [](const Lumo<float> &c, int r, bool d) { return eroded(dilated(c, r, d), r, d); };
  const filter_case cases[] = {
      {"fv_opening", {image_from(rgba)}, {on_colours(rgba, [&](const Lumo<float> &c) { return opened(c, 2, true); })}},
      {"fv_opening 1,0", {image_from(grey)}, {on_colours(grey, [&](const Lumo<float> &c) { return opened(c, 1, false); })}},
      {"fv_closing", {image_from(rgba)}, {on_colours(rgba, [&](const Lumo<float> &c) { return closed(c, 2, true); })}},
      {"fv_closing 3,0", {image_from(grey)}, {on_colours(grey, [&](const Lumo<float> &c) { return closed(c, 3, false); })}},
      {"fv_morphological_gradient", {image_from(rgba)},
       {on_colours(rgba, [](const Lumo<float> &c) { return difference(dilated(c, 1, false), eroded(c, 1, false)); })}},
      {"fv_morphological_gradient 2,1", {image_from(grey)},
       {on_colours(grey, [](const Lumo<float> &c) { return difference(dilated(c, 2, true), eroded(c, 2, true)); })}},
      // White: what the opening removes; black: what the closing adds; times the contrast, cut.
      {"fv_tophat", {image_from(rgba)},
       {on_colours(rgba, [&](const Lumo<float> &c) { return difference(c, opened(c, 5, true)); })}},
      {"fv_tophat 1,0,0,3", {image_from(grey)},
       {on_colours(grey, [&](const Lumo<float> &c) { return difference(c, opened(c, 1, false), 3); })}},
      {"fv_tophat 2,1,1,2.5", {image_from(rgba)},
       {on_colours(rgba, [&](const Lumo<float> &c) { return difference(closed(c, 2, true), c, 2.5f); })}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(MorphologyFilters, DistanceGlowFromABruteForceDistance) {
  const auto glow = [](const Lumo<float> &colours, float threshold, float spread, bool invert) {
    const Lumo<float> key = key_of(colours, true);
    const int w = (int)key._width, h = (int)key._height;
    // The huge start value survives when no pixel belongs to the shape; farthest, and so D, then
    // equal it, the ratio below is 1 and the result is 0.
    Lumo<float> d(w, h, 1, 1, std::numeric_limits<float>::max());
    float farthest = 0;
    for_xyc(d, [&](int x, int y, int) {
      for (int Y = 0; Y < h; ++Y)
        for (int X = 0; X < w; ++X)
          if ((key(X, Y) >= threshold) != invert)
            d(x, y) = std::min(d(x, y), (float)std::sqrt((double)(X - x) * (X - x) + (double)(Y - y) * (Y - y)));
      farthest = std::max(farthest, d(x, y));
    });
    // A spread of 0 stretches the fade to the farthest pixel. The floor of 1 prevents 0 / 0 when
    // every pixel lies in the shape.
    const double D = spread > 0 ? spread : std::max(1.f, farthest);
    Lumo<float> res(colours);
    // Shape pixels have distance 0 and give 255; with a spread of 3, distance 1 gives 170 and
    // anything from 3 on gives 0.
    for_xyc(res, [&](int x, int y, int c) { res(x, y, 0, c) = (float)(255 * (1 - std::min((double)d(x, y), D) / D)); });
    return res;
  };
  const Lumo<float> rgba = test_layer(11, 9, 4), grey = test_layer(10, 8, 1);
  const filter_case cases[] = {
      {"fv_distance_glow 150", {image_from(rgba)},
       {on_colours(rgba, [&](const Lumo<float> &c) { return glow(c, 150, 0, false); })}},
      {"fv_distance_glow 150,3,1", {image_from(rgba)},
       {on_colours(rgba, [&](const Lumo<float> &c) { return glow(c, 150, 3, true); })}},
      {"fv_distance_glow 100,2.5", {image_from(grey)},
       {on_colours(grey, [&](const Lumo<float> &c) { return glow(c, 100, 2.5f, false); })}},
      // No shape: black, not a glow from a distance that never came.
      {"fv_distance_glow 250", {flat_layer(6, 5, {10, 20, 30, 40})}, {flat_layer(6, 5, {0, 0, 0, 40})}},
      {"fv_distance_glow 0", {flat_layer(6, 5, {10, 20})}, {flat_layer(6, 5, {255, 20})}},
  };
  for (const filter_case &c : cases) expect_filter(c);
}

TEST(MorphologyFilters, LabelRegionsAndOutlinesFromABreadthFirstLabelling) {
  // The 11x8 board has 4x3 blocks, the last column and row cut short: 12 regions under low
  // connectivity, 2 under high.
  const Lumo<float> board = chequerboard(11, 8, 4), grey_board = chequerboard(10, 7, 1), rgba = test_layer(9, 7, 4);
  const auto labelled = [](float tolerance, bool is_high) {
    // Captured by value, because the returned function is called after labelled's parameters are
    // gone. A tolerance of 0 compares exact colour codes, a positive one compares means.
    return [=](const Lumo<float> &c) { return region_colours(c, regions_of(key_of(c, tolerance > 0), tolerance, is_high)); };
  };
  const auto outlined = [](float tolerance, bool is_high, float R, float G, float B, float opacity) {
    return [=](const Lumo<float> &c) {
      const Lumo<float> L = regions_of(key_of(c, tolerance > 0), tolerance, is_high);
      const float grey = 0.299f * R + 0.587f * G + 0.114f * B;
      Lumo<float> res(c);
      for_xyc(res, [&](int x, int y, int k) {
        // Looking only right and down marks one side of each border, so outlines are one pixel
        // wide: between columns 2 and 3, column 2 is painted. The size checks keep the last column
        // and row from reading outside.
        const bool is_edge = (x < (int)c._width - 1 && L(x, y) != L(x + 1, y)) ||
                             (y < (int)c._height - 1 && L(x, y) != L(x, y + 1));
        const float C = c._spectrum == 1 ? grey : k == 0 ? R : k == 1 ? G : B;
        // Off the edges the weight is 0 and the value stays. At opacity 0.5 a 60 painted with 255
        // becomes 157.5.
        res(x, y, 0, k) = c(x, y, 0, k) + (C - c(x, y, 0, k)) * (is_edge ? opacity : 0);
      });
      return res;
    };
  };
  const filter_case cases[] = {
      // Low connectivity: every block is a region; high: the diagonal blocks join.
      {"fv_label_regions", {image_from(board)}, {on_colours(board, labelled(0, false))}},
      {"fv_label_regions 0,1", {image_from(board)}, {on_colours(board, labelled(0, true))}},
      {"fv_label_regions 0,1", {image_from(grey_board)}, {on_colours(grey_board, labelled(0, true))}},
      {"fv_label_regions 12,0", {image_from(rgba)}, {on_colours(rgba, labelled(12, false))}},
      {"fv_region_outlines", {image_from(board)}, {on_colours(board, outlined(0, false, 0, 0, 0, 1))}},
      {"fv_region_outlines 0,1,255,0,40,0.5", {image_from(board)},
       {on_colours(board, outlined(0, true, 255, 0, 40, 0.5f))}},
      {"fv_region_outlines 20,0,255,255,0,1", {image_from(rgba)}, {on_colours(rgba, outlined(20, false, 255, 255, 0, 1))}},
      {"fv_region_outlines 0,0,100,200,50,1", {image_from(grey_board)},
       {on_colours(grey_board, outlined(0, false, 100, 200, 50, 1))}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  // The two connectivities do differ on the chequerboard.
  EXPECT_NE(regions_of(key_of(colours_of(board), false), 0, false).max(),
            regions_of(key_of(colours_of(board), false), 0, true).max());
}

TEST(MorphologyFilters, WatershedFromThresholdsAndMinima) {
  // The library steps the filter stands for, without smoothing.
  const auto segmented = [](bool is_minima, float threshold, float margin, int radius) {
    return [=](const Lumo<float> &c) {
      const Lumo<float> key = key_of(c, true);
      Lumo<float> classes(key);
      if (is_minima) {
        // The window is 2 * radius + 1 wide, so radius 1 means 3x3. Erosion works in place, hence
        // the copy of key, which is compared with it next.
        const Lumo<float> minima = Lumo<float>(key).erode(2 * radius + 1, 2 * radius + 1);
        for_xyc(classes, [&](int x, int y, int) { classes(x, y) = key(x, y) <= minima(x, y) ? 1.f : 0.f; });
      } else {
        for_xyc(classes, [&](int x, int y, int) {
          // With threshold 128 and margin 16, values from 112 to 144 stay 0 and get no seed. Dark
          // and bright pixels have separate classes so that touching areas don't merge into one
          // seed.
          classes(x, y) = std::fabs(key(x, y) - threshold) > margin ? (key(x, y) > threshold ? 2.f : 1.f) : 0.f;
        });
      }
      Lumo<float> seeds(classes.get_label(true, 0));
      // Labels start at 0 and class 0 areas are labelled too. Adding 1 frees 0 to mean "no seed",
      // which the watershed fills; the gaps left in the numbering carry through to the colours.
      for_xyc(seeds, [&](int x, int y, int) { seeds(x, y) = classes(x, y) ? seeds(x, y) + 1 : 0; });
      const LumoList<float> g = key.get_gradient("xy", 3);
      Lumo<float> priority(key);
      for_xyc(priority, [&](int x, int y, int) {
        // The negated gradient gives flat areas the highest priority, so they flood first and
        // regions meet where the image is steepest.
        priority(x, y) = -std::sqrt(g[0](x, y) * g[0](x, y) + g[1](x, y) * g[1](x, y));
      });
      seeds.watershed(priority, true);
      return region_colours(c, seeds);
    };
  };
  const Lumo<float> rgba = test_layer(11, 9, 4), grey = test_layer(10, 8, 1);
  // The trailing 0 turns smoothing off to match the reference. The radius matters only with
  // minima, threshold and margin only without.
  const filter_case cases[] = {
      {"fv_watershed 0,128,16,4,0", {image_from(rgba)}, {on_colours(rgba, segmented(false, 128, 16, 4))}},
      {"fv_watershed 0,100,30,1,0", {image_from(grey)}, {on_colours(grey, segmented(false, 100, 30, 1))}},
      {"fv_watershed 1,0,0,1,0", {image_from(rgba)}, {on_colours(rgba, segmented(true, 0, 0, 1))}},
  };
  for (const filter_case &c : cases) expect_filter(c);
  // Seeds on both sides of the step, a band between them: two regions that meet near the step.
  const line_result res = run_line("v - fv_watershed 0,128,16,4,0", {image_from(rgba)});
  // Stops here on an error, before the pixels of a missing result are read.
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_NE(res.images[0](0, 0, 0, 0), res.images[0](10, 0, 0, 0));
}

TEST(MorphologyFilters, ArgumentsOutOfRangeAreRefused) {
  // The last argument of each line is the one out of range, so a failure points to a single check.
  // A contrast of 0 is refused, whereas a radius of 0 is accepted above.
  for (const char *line : {"fv_erode -1", "fv_dilate 1,2", "fv_opening 2,-1", "fv_closing -2", "fv_tophat 1,1,2",
                           "fv_tophat 1,1,0,0", "fv_morphological_gradient 1,3", "fv_distance_glow 1,-1",
                           "fv_distance_glow 1,1,2", "fv_label_regions -1", "fv_label_regions 0,2",
                           "fv_watershed 2", "fv_watershed 0,128,-1", "fv_region_outlines 0,0,0,0,0,2"})
    expect_refused(line);
}

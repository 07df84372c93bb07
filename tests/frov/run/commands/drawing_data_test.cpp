// Drawing data: graph (of a formula or of a dataset image), text, and plot's formula samples.
#include <string>

#include "frov/run/commands/filter_commands.h"
#include "lumo/math/math_expression.h"

using namespace frov_test;

namespace {

Lumo<float> colour(unsigned int s, std::initializer_list<float> values) {
  Lumo<float> c(s, 1, 1, 1, 0.0f);
  if (values.size())
    for (unsigned int k = 0; k < s; ++k) c[k] = values.begin()[k % values.size()];
  return c;
}

// The plain samples of a formula: row i at xmin + i (xmax - xmin) / (n - 1).
Lumo<double> samples(const char *formula, unsigned int n, double xmin, double xmax) {
  Lumo<double> xyzc(4, n, 1, 1, 0.0);
  for (unsigned int i = 0; i < n; ++i) xyzc(0, i) = xmin + i * (xmax - xmin) / (n - 1);
  return lumo_library::lumo::eval(formula, xyzc);
}

}  // namespace

TEST(Graph, FormulasAndDatasetsAsTheLibraryDrawsThem) {
  const test_image canvas = image(24, 12, 1, 2, {1}, "c");
  const test_image data = image(6, 1, 1, 1, {3, -1, 4, 1, -5, 9}, "d");
  const library_case cases[] = {
      {"v - graph 'sin(x)',100,1,1,0,0,0,0,1,255,50", {canvas},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].draw_graph(samples("sin(x)", 100, -4, 4), colour(2, {255, 50})._data, 1, 1, 1, 0, 0);
       }},
      {"v - graph 'x*x',30,3,4,-1,2,-1,5,0.5,0xF0F0F0F0,7", {canvas},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].draw_graph(samples("x*x", 30, -1, 2), colour(2, {7})._data, 0.5f, 3, 4, -1, 5, 0xF0F0F0F0U);
       }},
      // No contours and no vertices draw the contours; a resolution rounding to 0 takes 65536.
      {"v - graph 'x',0.2,0,0", {canvas},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].draw_graph(samples("x", 65536, -4, 4), colour(2, {})._data, 1, 1, 0, 0, 0);
       }},
      {"v - graph[0] [1],2,5,-10,10,1,0xff,3", {canvas, data},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].draw_graph(im[1], colour(2, {3})._data, 1, 2, 5, -10, 10, 0xFFU);
       }},
      {"v - +graph[0] [d],0,0", {canvas, data},
       [](LumoList<float> &im, LumoList<char> &nm) {
         Lumo<float> copy(im[0]);
         copy.draw_graph(im[1], colour(2, {})._data, 1, 1, 0, 0, 0);
         append_copy(im, nm, copy, 0);
       }},
      // A dataset that is also selected is read as it was before the drawing.
      {"v - graph [0],1,0,0,10,1,9", {image(8, 4, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7})},
       [](LumoList<float> &im, LumoList<char> &) {
         const Lumo<float> before(im[0]);
         im[0].draw_graph(before, colour(1, {9})._data, 1, 1, 0, 0, 10);
       }},
  };
  for (const library_case &c : cases) expect_library_case(c);
}

TEST(Graph, LogLinesAndErrors) {
  const test_image a = image(8, 8, 1, 1);
  const line_case cases[] = {
      {"graph 'sin(x)'", {a}, {}, nullptr,
       "[frov]-1./ Draw graph of formula 'sin(x)' on image [0], with resolution 65536, linear contours, dot vertices, "
       "x-range = (0,0), y-range = (0,0), opacity 1, pattern 0xffffffff and color (default).",
       no_error},
      {"graph 'x',10.4,3,7,1,2,3,4,0.5,0xf,1,2", {a}, {}, nullptr,
       "[frov]-1./ Draw graph of formula 'x' on image [0], with resolution 10, bar contours, diamond vertices, "
       "x-range = (1,2), y-range = (3,4), opacity 0.5, pattern 0xf and color (1,2).",
       no_error},
      {"graph[0] [0],0,6,0,1,1,5", {a}, {}, nullptr,
       "[frov]-1./ Draw graph of dataset [0] on image [0], with no contours, square vertices, y-range = (0,1), "
       "opacity 1, pattern 0xffffffff and color (5).",
       no_error},
      {"graph[] 'x'", {a}, {a}, nullptr,
       "[frov]-1./ Draw graph of formula 'x' on image [], with resolution 65536, linear contours, dot vertices, "
       "x-range = (0,0), y-range = (0,0), opacity 1, pattern 0xffffffff and color (default).",
       no_error},
      // A formula form out of range falls through to the dataset forms, which fail.
      {"graph 'x',0", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument ''x',0'."},
      {"graph 'x',10,4", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument ''x',10,4'."},
      {"graph 'x',10,1,8", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument ''x',10,1,8'."},
      {"graph [0],4", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument '[0],4'."},
      {"graph [0-1]", {a, a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument '[0-1]'."},
      {"graph 1,2", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'graph': Invalid argument '1,2'."},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result bad_formula = run_line("v - graph 'x+'", {a});
  EXPECT_EQ(bad_formula.error.rfind("*** Error in ./ *** Command 'graph': ", 0), 0U) << bad_formula.error;
  // Empty data draws nothing with a given range; the automatic range needs values.
  const line_case empty_data[] = {
      {"v - graph[0] [1],1,1,0,10", {a, image(0, 0, 0, 0)}, {a, image(0, 0, 0, 0)}, nullptr, nullptr, no_error},
      {"v - graph [0]", {image(0, 0, 0, 0)}, {image(0, 0, 0, 0)}, nullptr, nullptr, no_error},
      {"v - graph 'x'", {image(5, 1, 1, 1, {2})}, {image(5, 1, 1, 1, {2})}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : empty_data) expect_line(c);
  const line_result automatic = run_line("v - graph[0] [1]", {a, image(0, 0, 0, 0)});
  EXPECT_NE(automatic.error.find("Empty instance."), std::string::npos) << automatic.error;
}

// One sample has no step: it is the start of the range, for graph and plot alike.
TEST(Graph, FormulaOfResolutionOneSamplesTheStart) {
  const library_case graph = {"v - graph 'x+2',1,0,1,3,5,0,10,1,9", {image(5, 11, 1, 1)},
                              [](LumoList<float> &im, LumoList<char> &) {
                                im[0].draw_graph(Lumo<double>(1, 1, 1, 1, 5.0), colour(1, {9})._data, 1, 0, 1, 0, 10);
                              }};
  expect_library_case(graph);
  const line_result plot = run_line("plot 'x+2',1,1,1,3,5", {image(1, 1, 1, 1)});
  EXPECT_NE(log_of(plot.console).find(" = (5)."), std::string::npos) << plot.console;
}

TEST(Text, AsTheLibraryDrawsIt) {
  const test_image canvas = image(40, 30, 1, 2, {10}, "c");
  const library_case cases[] = {
      // Into an empty image: sized to the text, one channel per colour value.
      {"v - text Hello", {image(0, 0, 0, 0)},
       [](LumoList<float> &im, LumoList<char> &) { im[0].frov_draw_text(0, 0, "Hello", colour(1, {})._data, 0, 1, 13, 1); }},
      {"v - text Hello,0,0,13,1,255,128,0", {image(0, 0, 0, 0)},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].frov_draw_text(0, 0, "Hello", colour(3, {255, 128, 0})._data, 0, 1, 13, 3);
       }},
      {"v - +text Hi,0,0,13,1,7,8", {named("e", image(0, 0, 0, 0))},
       [](LumoList<float> &im, LumoList<char> &nm) {
         Lumo<float> copy;
         copy.frov_draw_text(0, 0, "Hi", colour(2, {7, 8})._data, 0, 1, 13, 2);
         append_copy(im, nm, copy, 0);
       }},
      // The height is a percentage of the height, the position of the size minus one.
      {"v - text Hi,50%,2,50%,0.5,200", {canvas},
       [](LumoList<float> &im, LumoList<char> &) {
         im[0].frov_draw_text(20, 2, "Hi", colour(2, {200})._data, 0, 0.5f, 15, 1);
       }},
      {"v - +text Hi,1,1,24,1,3,4,5", {canvas},
       [](LumoList<float> &im, LumoList<char> &nm) {
         Lumo<float> copy(im[0]);
         copy.frov_draw_text(1, 1, "Hi", colour(3, {3, 4, 5})._data, 0, 1, 24, 3);
         append_copy(im, nm, copy, 0);
       }},
      // Escapes are decoded; commas come back from the quotes' protected codes.
      {"v - text a\\nb,0,0,13,1,9", {canvas},
       [](LumoList<float> &im, LumoList<char> &) { im[0].frov_draw_text(0, 0, "a\nb", colour(2, {9})._data, 0, 1, 13, 1); }},
      {"v - text \"a,b\",1,1", {canvas},
       [](LumoList<float> &im, LumoList<char> &) { im[0].frov_draw_text(1, 1, "a,b", colour(2, {})._data, 0, 1, 13, 1); }},
      {"v - text Gone,0,0,0,1,255", {canvas}, [](LumoList<float> &, LumoList<char> &) {}},
  };
  for (const library_case &c : cases) expect_library_case(c);
  // The glyphs carry the colour values, channel by channel, and nothing else is drawn.
  const line_result res = run_line("v - text Hello,0,0,13,1,255,128,0", {image(0, 0, 0, 0)});
  ASSERT_FALSE(res.is_error) << res.error;
  const Lumo<float> &img = res.images[0];
  ASSERT_EQ(img._spectrum, 3U);
  bool is_inked = false;
  for (unsigned int y = 0; y < img._height; ++y)
    for (unsigned int x = 0; x < img._width; ++x) {
      const float v = img(x, y, 0, 0);
      is_inked |= v > 0;
      EXPECT_FLOAT_EQ(img(x, y, 0, 1), v * 128 / 255) << x << "," << y;
      EXPECT_EQ(img(x, y, 0, 2), 0) << x << "," << y;
    }
  EXPECT_TRUE(is_inked);
}

TEST(Text, LogLinesAndErrors) {
  const test_image a = image(8, 8, 1, 1);
  const line_case cases[] = {
      {"text Hello", {a}, {}, nullptr,
       "[frov]-1./ Draw text 'Hello' at position (0,0) on image [0], with font height 13, opacity 1 and color "
       "(default).",
       no_error},
      {"text \"a,b\",10%,2,50%,0.5,1,2", {a}, {}, nullptr,
       "[frov]-1./ Draw text 'a,b' at position (10%,2) on image [0], with font height 50%, opacity 0.5 and color (1,2).",
       no_error},
      {"text Hi,0,0,-1", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'text': Invalid argument 'Hi,0,0,-1'."},
      {"text Hi,0,x", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'text': Invalid argument 'Hi,0,x'."},
      {"text Hi,1e30", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'text': Invalid argument 'Hi,1e30'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

namespace {

// The image a text line leaves on one canvas (an empty one: the image it creates).
Lumo<float> text_drawn(const std::string &argument, const test_image &canvas) {
  const line_result res = run_line(("text " + argument).c_str(), {canvas});
  EXPECT_FALSE(res.is_error) << argument << ": " << res.error;
  return res.images._count ? Lumo<float>(res.images[0]) : Lumo<float>();
}

// Value (x, y) of img, 0 outside it.
float value_or_zero(const Lumo<float> &img, std::int64_t x, std::int64_t y) {
  return x < 0 || y < 0 || x >= img._width || y >= img._height ? 0.f : img((unsigned int)x, (unsigned int)y);
}

}  // namespace

// Text drawn at (x0, y0) is the text drawn at the origin moved by (x0, y0), wherever the canvas
// cuts it: on the left, at the top, or both, in each built-in font height and in heights scaled
// from them.
TEST(Text, ClippedTextIsTheTextAtTheOriginShifted) {
  const int offsets_x[] = {-140, -31, -12, -11, -10, -3, -1, 0, 2, 7};
  const int offsets_y[] = {-70, -14, -5, -1, 0, 3};
  for (const unsigned int height : {13u, 32u, 64u, 128u, 9u, 20u}) {
    const std::string size = "," + std::to_string(height) + ",1,255";
    const Lumo<float> alone = text_drawn("AB\\nCj,0,0" + size, image(0, 0, 0, 0));
    ASSERT_FALSE(alone.is_empty()) << height;
    const unsigned int W = alone._width + 4, H = alone._height + 4;
    // The reference at the origin on a canvas wide and tall enough for every offset.
    const Lumo<float> origin = text_drawn("AB\\nCj,0,0" + size, image(W + 140, H + 70, 1, 1));
    for (const int x0 : offsets_x)
      for (const int y0 : offsets_y) {
        const std::string at = "AB\\nCj," + std::to_string(x0) + "," + std::to_string(y0) + size;
        const Lumo<float> drawn = text_drawn(at, image(W, H, 1, 1));
        ASSERT_EQ(drawn._width, W) << at;
        bool is_same = true;
        for (unsigned int y = 0; y < H && is_same; ++y)
          for (unsigned int x = 0; x < W && is_same; ++x)
            is_same = drawn(x, y) == value_or_zero(origin, (std::int64_t)x - x0, (std::int64_t)y - y0);
        EXPECT_TRUE(is_same) << "text " << at << " on a " << W << "x" << H << " canvas";
        // In an empty image the text makes its own canvas, cut at negative origins; a text cut
        // whole leaves one black pixel.
        const Lumo<float> created = text_drawn(at, image(0, 0, 0, 0));
        std::int64_t CW = (std::int64_t)alone._width + x0, CH = (std::int64_t)alone._height + y0;
        if (CW <= 0 || CH <= 0) CW = CH = 1;
        ASSERT_EQ(created._width, CW) << at;
        ASSERT_EQ(created._height, CH) << at;
        is_same = true;
        for (std::int64_t y = 0; y < CH && is_same; ++y)
          for (std::int64_t x = 0; x < CW && is_same; ++x)
            is_same = created((unsigned int)x, (unsigned int)y) == value_or_zero(alone, x - x0, y - y0);
        EXPECT_TRUE(is_same) << "text " << at << " in an empty image";
      }
  }
}

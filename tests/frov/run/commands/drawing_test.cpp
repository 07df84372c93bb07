// Drawing shapes and fractals: line, point, polygon, ellipse, flood, plasma and mandelbrot.
#include <cmath>
#include <string>

#include "frov/run/commands/filter_commands.h"
#include "lumo/core/utilities.h"

using namespace frov_test;

namespace {

// The colour vector of `values` repeated over s channels.
Lumo<float> colour(unsigned int s, std::initializer_list<float> values) {
  // Zero-filled first, so an empty list gives s zeros, the colour these tests expect when the
  // command line names none.
  Lumo<float> c(s, 1, 1, 1, 0.0f);
  // The size check keeps the modulo away from a zero divisor. The values repeat when there are
  // fewer than channels: s = 3 with {200, 100} gives 200, 100, 200.
  if (values.size())
    for (unsigned int k = 0; k < s; ++k) c[k] = values.begin()[k % values.size()];
  return c;
}

// Builds the vertex image that draw_polygon takes from a flat list x0, y0, x1, y1 and so on. The
// list must hold whole pairs, as the halved size drops a last odd number.
Lumo<int> points(std::initializer_list<int> xy) {
  const unsigned int n = (unsigned int)xy.size() / 2;
  Lumo<int> p(n, 2);
  // Vertex k is column k, with x in row 0 and y in row 1: {0, 0, 10, 0, 0, 9} becomes the rows 0
  // 10 0 and 0 0 9.
  for (unsigned int k = 0; k < n; ++k) p(k, 0) = xy.begin()[2 * k], p(k, 1) = xy.begin()[2 * k + 1];
  return p;
}

// The argument is quoted exactly as passed in. A caller that expects a shortened argument has to
// shorten it first, as InvalidArguments does for its long line.
std::string invalid(const char *command, const char *argument) {
  return std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + argument + "'.";
}

}  // namespace

// Each case pairs a command line with the direct library call it should amount to, so the cases
// check how arguments are parsed, rounded, defaulted and ordered rather than the pixels the
// library draws. Pixel values written out by hand are in PixelsOfSmallCases.
TEST(Drawing, ShapesAsTheLibraryDrawsThem) {
  // With 12 by 10 pixels the last one is (11, 9), so percentages are taken of 11 and 9: 50%,50% is
  // 5.5 and 4.5, which round to (6, 5). The three channels show how short colour lists are
  // repeated.
  const test_image grey = uneven(12, 10, 1, 3, "g");
  const library_case cases[] = {
      // Percentages of the size minus one: 100% is the last pixel, 4.5 rounds up.
      {"v - line 0,0,100%,100%,1,255", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_line(0, 0, 11, 9, colour(3, {255})._data, 1); }},
      {"v - point 50%,50%,0,1,128", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_point(6, 5, 0, colour(3, {128})._data, 1); }},
      // A colour without a pattern draws solid; a pattern draws its dashes.
      {"v - line 0,0,10,10,1,255,0,0", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_line(0, 0, 10, 10, colour(3, {255, 0, 0})._data, 1); }},
      {"v - line 0,1,11,1,0.5,0xF0F0F0F0,255", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // The argument after the opacity counts as a pattern because of its 0x prefix, and the
         // colour starts only after it. Here the single 255 then fills all three channels.
         im[0].draw_line(0, 1, 11, 1, colour(3, {255})._data, 0.5f, 0xF0F0F0F0U, true);
       }},
      {"v - line 2,0,2,9,1,0x0f", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_line(2, 0, 2, 9, colour(3, {})._data, 1, 0xFU, true); }},
      {"v - +line 0,0,5,5", {grey},
       [](LumoList<float> &im, LumoList<char> &nm) {
         // The `+` form leaves its input alone: the expected drawing goes into a copy, which is
         // appended after the untouched image.
         Lumo<float> copy(im[0]);
         copy.draw_line(0, 0, 5, 5, colour(3, {})._data, 1);
         append_copy(im, nm, copy, 0);
       }},
      {"v - polygon 3,0,0,10,0,0,9,1,200,100", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // The leading 3 is the vertex count, so the next six numbers are coordinates, the 1 after
         // them is the opacity, and the rest is the colour, spread here as 200, 100, 200.
         im[0].draw_polygon(points({0, 0, 10, 0, 0, 9}), colour(3, {200, 100})._data, 1);
       }},
      {"v - polygon 3,0,0,10,0,0,9,1,0xFF00FF00,255", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // The same triangle with a pattern between opacity and colour, which selects the overload
         // that draws the outline instead of the filled shape.
         im[0].draw_polygon(points({0, 0, 10, 0, 0, 9}), colour(3, {255})._data, 1, 0xFF00FF00U);
       }},
      {"v - polygon 4,10%,10%,90%,10%,90%,90%,10%,90%,0.25", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // On 11 and 9, 10% is 1.1 and 0.9, both rounding to 1, while 90% is 9.9 and 8.1, rounding
         // to 10 and 8. The line ends at the opacity, so the colour is all zeros.
         im[0].draw_polygon(points({1, 1, 10, 1, 10, 8, 1, 8}), colour(3, {})._data, 0.25f);
       }},
      // A circle of radius floor(0.1 * sqrt(w² + h²) + 0.5) = 2.
      {"v - ellipse 50%,50%,10%,10%,0,1,7", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_circle(6, 5, 2, colour(3, {7})._data, 1); }},
      {"v - ellipse 5,5,4,4,0,1,0x1", {grey},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_circle(5, 5, 4, colour(3, {})._data, 1, ~0U); }},
      {"v - ellipse 6,5,5,2,30,0.5,9,8", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // Unequal radii take the general ellipse call with its angle, where the equal radii of
         // the cases above take draw_circle. The last argument 0 is the filled form.
         im[0]._draw_ellipse(6, 5, 5, 2, 30, colour(3, {9, 8})._data, 0.5f, 0);
       }},
      {"v - ellipse 6,5,5,2,30,1,0xff,9", {grey},
       [](LumoList<float> &im, LumoList<char> &) {
         // The pattern only chooses the outline. Its bits are not passed on: 0xff here, like 0x1
         // in the circle case above, is expected to draw with the full pattern ~0U.
         im[0]._draw_ellipse(6, 5, 5, 2, 30, colour(3, {9})._data, 1, ~0U);
       }},
      {"v - flood 0,0,0,0.5,1,1,5", {uneven(5, 4, 1, 1)},
       [](LumoList<float> &im, LumoList<char> &) {
         // This overload needs an image to write the filled region to, which the test does not
         // look at. The command gives tolerance 0.5, connectivity 1, then opacity 1, whereas the
         // library takes the opacity before the region and the other two after it.
         Lumo<unsigned char> region;
         im[0].draw_fill(0, 0, 0, colour(1, {5})._data, 1, region, 0.5f, true);
       }},
      {"v - +mandelbrot -2,-1,1,1,20", {named("m", image(9, 7, 1, 2))},
       [](LumoList<float> &im, LumoList<char> &nm) {
         // The get_ form returns the drawing as a new image, so no copy is made before appending.
         // With the line ending at the iterations, opacity is 1, the julia flag is false and c0 is
         // (0, 0).
         append_copy(im, nm, im[0].get_draw_mandelbrot(Lumo<float>(), 1, -2, -1, 1, 1, 20, true, false, 0, 0), 0);
       }},
      {"v - mandelbrot -1,-1,1,1,30.4,1,0.3,0.5,0.5", {image(9, 7, 1, 1, {2})},
       [](LumoList<float> &im, LumoList<char> &) {
         // 30.4 iterations round to 30. The 1 after them turns on the julia form with c0 = (0.3,
         // 0.5), and the closing 0.5 is the opacity, which the library takes second.
         im[0].draw_mandelbrot(Lumo<float>(), 0.5f, -1, -1, 1, 1, 30, true, true, 0.3, 0.5);
       }},
      {"v - srand 5 plasma 0.5,2,3", {image(9, 9, 1, 2)},
       [](LumoList<float> &im, LumoList<char> &) {
         // Plasma draws random numbers, so the generator must be set to the seed of the command
         // line's `srand 5` just before drawing; otherwise the two images would differ.
         lumo_library::lumo::_rand(5, true);
         im[0].draw_plasma(0.5f, 2, 3);
       }},
  };
  for (const library_case &c : cases) expect_library_case(c);
}

// Expected pixels are written out by hand, channel after channel: {9, 1, 9, 2} is a 2-pixel row
// with 9, 1 in the first channel and 9, 2 in the second. In the flood cases, tolerance 0 from the
// first pixel of 1, 1, 2, 1 stops at the 2, so the last 1 keeps its value although it equals the
// seed; tolerance 1 passes the 2 and fills the whole row.
TEST(Drawing, PixelsOfSmallCases) {
  const line_case cases[] = {
      {"v - point 0,0,0,1,128", {image(1, 1, 1, 3)}, {image(1, 1, 1, 3, {128})}},
      {"v - point 1,0,0,1,1,2", {image(2, 1, 1, 2, {9})}, {image(2, 1, 1, 2, {9, 1, 9, 2})}},
      // Outside the image nothing is drawn.
      {"v - point 2,0", {image(2, 1, 1, 1, {9})}, {image(2, 1, 1, 1, {9})}},
      {"v - point 0,0,1", {image(1, 1, 1, 1, {9})}, {image(1, 1, 1, 1, {9})}},
      {"v - line 0,0,100%,100%,1,1", {image(3, 3, 1, 1)}, {image(3, 3, 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1})}},
      {"v - flood 0,0,0,0,0,1,5", {image(4, 1, 1, 1, {1, 1, 2, 1})}, {image(4, 1, 1, 1, {5, 5, 2, 1})}},
      {"v - flood 0,0,0,1,0,1,5", {image(4, 1, 1, 1, {1, 1, 2, 1})}, {image(4, 1, 1, 1, {5, 5, 5, 5})}},
      {"v - flood 7", {image(2, 1, 1, 1, {1})}, {image(2, 1, 1, 1, {1})}},
      // A seed value that is not within any tolerance of itself fills nothing.
      {"v - flood 0,0,0,0,0,1,5", {image(3, 1, 1, 1, {NAN, NAN, 1})}, {image(3, 1, 1, 1, {NAN, NAN, 1})}},
      {"v - flood 1,0,0,0,0,1,5", {image(3, 1, 1, 1, {1, INFINITY, INFINITY})}, {image(3, 1, 1, 1, {1, INFINITY, INFINITY})}},
      {"v - flood 0,0,0,0,1,1,5", {image(3, 1, 1, 1, {NAN, NAN, 1})}, {image(3, 1, 1, 1, {NAN, NAN, 1})}},
      // Empty images stay empty, and a `+` form appends an empty copy.
      {"v - point 0 line 0,0,1,1 polygon 1,0,0 ellipse 0,0,3 flood 0 plasma mandelbrot 0,0,1,1", {image(0, 0, 0, 0)},
       {image(0, 0, 0, 0)}},
      {"v - +ellipse 0,0,3", {named("e", image(0, 0, 0, 0))}, {named("e", image(0, 0, 0, 0)), named("e~", image(0, 0, 0, 0))}},
  };
  for (const line_case &c : cases) expect_line(c);
}

// Positions, radii and colours are logged as typed, so 100% stays 100% and 05,0 keeps its zero.
// Counts are logged after rounding (2.6 vertices as 3, a plasma scale of 3.5 as 4) and patterns
// are reprinted in lower-case hexadecimal. A single ellipse radius serves for both axes.
TEST(Drawing, LogLines) {
  const test_image a = image(10, 10, 1, 1);
  const line_case cases[] = {
      {"line 0,0,100%,100%", {a}, {}, nullptr,
       "[frov]-1./ Draw line (0,0) - (100%,100%) on image [0], with opacity 1, pattern 0xffffffff and color (default).",
       no_error},
      {"line 1,2,3,4,0.5,0xF0F0F0F0,1,2", {a}, {}, nullptr,
       "[frov]-1./ Draw line (1,2) - (3,4) on image [0], with opacity 0.5, pattern 0xf0f0f0f0 and color (1,2).", no_error},
      // A colour starting with 0 is no pattern.
      {"line 1,2,3,4,1,05,0", {a}, {}, nullptr,
       "[frov]-1./ Draw line (1,2) - (3,4) on image [0], with opacity 1, pattern 0xffffffff and color (05,0).", no_error},
      {"point 50%,1", {a}, {}, nullptr, "[frov]-1./ Draw point (50%,1,0) on image [0], with opacity 1 and color (default).",
       no_error},
      {"polygon 3,0,0,1,0,0,1,0.5,3", {a}, {}, nullptr,
       "[frov]-1./ Draw 3-vertices filled polygon on image [0], with opacity 0.5 and color (3).", no_error},
      {"polygon 2.6,0,0,1,0,0,1,1,0xff", {a}, {}, nullptr,
       "[frov]-1./ Draw 3-vertices outlined polygon on image [0], with opacity 1, pattern 0xff and color (default).",
       no_error},
      {"ellipse 1,2,10%", {a}, {}, nullptr,
       "[frov]-1./ Draw filled ellipse at (1,2) with radii (10%,10%) on image [0], with orientation 0 deg., opacity 1 "
       "and color (default).",
       no_error},
      {"ellipse 1,2,3,4,45,0.5,0x3,7", {a}, {}, nullptr,
       "[frov]-1./ Draw outlined ellipse at (1,2) with radii (3,4) on image [0], with orientation 45 deg., opacity 0.5 "
       "and color (7).",
       no_error},
      {"flood 1,2%,0,3,1,0.5,4", {a}, {}, nullptr,
       "[frov]-1./ Flood fill image [0] from (1,2%,0), with tolerance 3, high connectivity, opacity 0.5 and color (4).",
       no_error},
      {"flood 1", {a}, {}, nullptr,
       "[frov]-1./ Flood fill image [0] from (1,0,0), with tolerance 0, low connectivity, opacity 1 and color (default).",
       no_error},
      {"plasma 0.5", {a}, {}, nullptr, "[frov]-1./ Draw plasma fractal on image [0], with alpha 0.5, beta 1 and scale 8.",
       no_error},
      {"plasma 1,2,3.5", {a}, {}, nullptr, "[frov]-1./ Draw plasma fractal on image [0], with alpha 1, beta 2 and scale 4.",
       no_error},
      {"mandelbrot -2,-1,1,1", {a}, {}, nullptr,
       "[frov]-1./ Draw mandelbrot fractal on image [0], from complex area (-2,-1)-(1,1) with c0 = (0,0) and 100 "
       "iterations.",
       no_error},
      {"mandelbrot -2,-1,1,1,50,1,0.25,0.5", {a}, {}, nullptr,
       "[frov]-1./ Draw julia fractal on image [0], from complex area (-2,-1)-(1,1) with c0 = (0.25,0.5) and 50 "
       "iterations.",
       no_error},
      // An empty selection logs and draws nothing.
      {"point[] 0", {a}, {a}, nullptr, "[frov]-1./ Draw point (0,0,0) on image [], with opacity 1 and color (default).",
       no_error},
      {"+line[0,1] 0,0,1,1", {named("p", a), named("q", a)}, {}, nullptr,
       "[frov]-2./ Draw line (0,0) - (1,1) on images [0,1], with opacity 1, pattern 0xffffffff and color (default).",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

// A rejected argument must leave no trace: each case checks the error text, that no drawing was
// logged, and that the image is unchanged. This holds a command to reading its whole argument
// before it logs or draws.
TEST(Drawing, InvalidArguments) {
  // Filled with 3, so that a shape drawn too early shows up, even in the default colour of zeros.
  const test_image a = image(4, 4, 1, 1, {3});
  const std::string long_argument = "0,0,1,1,1," + std::string(100, '1') + "x";
  // An error quotes a long argument as its first 38 characters, "(...)" and its last 37, 80 in
  // all. This one has 10 + 100 + 1 = 111 characters, so the quote ends in 36 ones and the x.
  const std::string long_error =
      invalid("line", (long_argument.substr(0, 38) + "(...)" + long_argument.substr(long_argument.size() - 37)).c_str());
  const struct {
    std::string line, error;
  } cases[] = {
      {"line 0,0,1", invalid("line", "0,0,1")},
      {"line 0,0,1,1x", invalid("line", "0,0,1,1x")},
      {"line 0,0,1%%,1", invalid("line", "0,0,1%%,1")},
      {"line 0,0,%,1", invalid("line", "0,0,%,1")},
      {"line 0,0,1,1,1,0y5", invalid("line", "0,0,1,1,1,0y5")},
      {"line " + long_argument, long_error},
      {"point a", invalid("point", "a")},
      {"ellipse 1,2", invalid("ellipse", "1,2")},
      {"ellipse 1,2,3,4,5,6,7x", invalid("ellipse", "1,2,3,4,5,6,7x")},
      {"flood 0,0,0,-1", invalid("flood", "0,0,0,-1")},
      {"flood 0,0,0,nan", invalid("flood", "0,0,0,nan")},
      {"mandelbrot 0,0,1,1,-1", invalid("mandelbrot", "0,0,1,1,-1")},
      {"mandelbrot 0,0,1,1,10,2", invalid("mandelbrot", "0,0,1,1,10,2")},
      {"mandelbrot 0,0,1,1,1e20", invalid("mandelbrot", "0,0,1,1,1e20")},
      {"mandelbrot 0,0,1", invalid("mandelbrot", "0,0,1")},
      {"polygon 0,1,1", invalid("polygon", "0,1,1")},
      {"polygon 1", invalid("polygon", "1")},
      {"polygon 3,0,0,1,1", invalid("polygon", "3,0,0,1,1")},
      {"polygon 2,0,0,1,1,", invalid("polygon", "2,0,0,1,1,")},
      {"polygon 2,0,0,1,1x", invalid("polygon", "2,0,0,1,1x")},
      {"polygon 2,0,0,1,1,1,0xg", invalid("polygon", "2,0,0,1,1,1,0xg")},
      {"polygon 2,0,0,1,1,1,0x123456789", invalid("polygon", "2,0,0,1,1,1,0x123456789")},
      {"polygon 2,0,0,1,1,1x", invalid("polygon", "2,0,0,1,1,1x")},
      {"polygon 1e30,0,0", invalid("polygon", "1e30,0,0")},
      // Positions whose pixel is no int fail before anything is drawn.
      {"point 1e30", invalid("point", "1e30")},
      {"line 0,0,3e9,0", invalid("line", "0,0,3e9,0")},
      {"ellipse 0,0,1e30%", invalid("ellipse", "0,0,1e30%")},
      {"polygon 2,0,0,1,nan", invalid("polygon", "2,0,0,1,nan")},
  };
  for (const auto &c : cases) {
    // Run without the `v -` used in other tests, so that a log line written before the failure
    // would reach the console and be found below.
    const line_result res = run_line(c.line.c_str(), {a});
    EXPECT_TRUE(res.is_error) << c.line;
    EXPECT_EQ(res.error, c.error) << c.line;
    EXPECT_EQ(log_of(res.console).find("Draw"), std::string::npos) << c.line << ": logged before failing";
    // Stops the test here when the count is wrong, since the next check reads images[0].
    ASSERT_EQ(res.images._count, 1U) << c.line;
    EXPECT_TRUE(is_same_image(res.images[0], image_of(a))) << c.line << ": changed before failing";
  }
  // A colour that is no list of numbers fails with the fill's text.
  const line_result res = run_line("v - point 0,0,0,1,1,,2", {image(1, 1, 1, 3)});
  // Asking rfind for a match at position 0 only makes it a prefix test. The instance is the colour
  // vector, 3 values long for the three channels; the text between this prefix and the fill
  // message is left open.
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'point': [instance(3,1,1,1,", 0), 0U) << res.error;
  EXPECT_NE(res.error.find("::fill(): Invalid sequence of filling values '1,,2'."), std::string::npos)
      << res.error;
}

TEST(Drawing, PlasmaArgumentIsOptional) {
  // A negative scale, or any other text, is left to run as the next item, with the defaults used.
  for (const char *next : {"1,1,-1", "foo", "1,x"}) {
    // Each argument is refused as a whole: 1,1,-1 begins with two usable numbers, yet none of the
    // three is used.
    const std::string line = std::string("plasma ") + next;
    const line_result res = run_line(line.c_str(), {image(4, 4, 1, 1)});
    EXPECT_NE(log_of(res.console).find("Draw plasma fractal on image [0], with alpha 1, beta 1 and scale 8."),
              std::string::npos)
        << line;
    // The refused text must not vanish either: it has to turn up again as an item of its own.
    EXPECT_TRUE(ran_as_next_item(res, next)) << line << ": " << res.error;
  }
  // A scale far beyond the int range is accepted, unlike the 1e20 iterations that mandelbrot
  // rejects. Only the absence of an error is checked, not the drawing.
  const line_result res = run_line("v - plasma 1,1,1e20", {image(4, 4, 1, 1)});
  EXPECT_FALSE(res.is_error) << res.error;
}

// The count is read with its own length: "3.0" is not skipped as "3" and one separator, and the
// last pair is not stepped past.
TEST(Drawing, PolygonPairsStartAfterTheCountAsWritten) {
  // "3.0" and "2.4e0" take three and five characters for the counts 3 and 2, so the first pair
  // must be found from the length actually read. In the last case the only pair also ends the
  // argument, leaving opacity and colour to their defaults. Canvases of 1 make the default zeros
  // visible.
  const library_case cases[] = {
      {"v - polygon 3.0,0,0,4,0,0,4,1,9", {image(6, 6, 1, 1)},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_polygon(points({0, 0, 4, 0, 0, 4}), colour(1, {9})._data, 1); }},
      {"v - polygon 2.4e0,0,0,5,5", {image(6, 6, 1, 1, {1})},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_polygon(points({0, 0, 5, 5}), colour(1, {})._data, 1); }},
      {"v - polygon 1,2,3", {image(6, 6, 1, 1, {1})},
       [](LumoList<float> &im, LumoList<char> &) { im[0].draw_polygon(points({2, 3}), colour(1, {})._data, 1); }},
  };
  for (const library_case &c : cases) expect_library_case(c);
}

// A percentage radius squares the sizes without overflow from 46341 pixels on.
TEST(Drawing, EllipsePercentRadiusOfWideImages) {
  // 50000 squared is 2.5e9, above the int limit of 2147483647. The expected radius is 1% of the
  // diagonal, about 500.00 and rounded to 500.
  const line_result res = run_line("v - ellipse 0,0,1%,1%,0,1,5", {image(50000, 1, 1, 1)});
  // Ends the test on an error, before images[0] is read.
  ASSERT_FALSE(res.is_error) << res.error;
  const Lumo<float> &img = res.images[0];
  // With the centre at x = 0 and radius 500, pixel 500 is the last one drawn and 501 the first
  // left at 0, which pins the radius from both sides.
  EXPECT_EQ(img(500), 5);
  EXPECT_EQ(img(501), 0);
}

// Ends and radii at the int limits (2147483520 is the largest position a float gives below 2^31),
// and huge or non-finite numbers where a float is taken: the shapes clip, and nothing reaches
// undefined behaviour (the sanitizer build runs this table).
TEST(Drawing, ExtremeInputsClip) {
  // Unlike the 1e30 and 3e9 positions in InvalidArguments, these still fit an int, so they must be
  // accepted. The distance between two such ends, up to 4294967168, does not fit one, which is
  // what strains the clipping arithmetic. The graph, text and image commands are held to the same
  // rule.
  const char *const lines[] = {
      "line -2147483648,-2147483648,2147483520,2147483520,1,1",
      "line 2147483520,0,-2147483648,3,0.5,0xF0F0F0F0,1",
      "line 0,2147483520,3,-2147483648,nan,1",
      "point -2147483648,2147483520,0,1e30,1",
      "polygon 3,-2147483648,-2147483648,2147483520,0,0,2147483520,1,1",
      "polygon 4,2147483520,2147483520,-2147483648,2147483520,-2147483648,-2147483648,2,2,1,0xff,1",
      "ellipse 2,2,2147483520,2147483520,0,1,1",
      "ellipse -2147483648,2,2147483520,1,1e30,1,1",
      "ellipse 2,2,2147483520,3,0,1,0x1,1",
      "ellipse 2147483520,-2147483648,5,5,0,1,0x1,1",
      "flood 2147483520,-2147483648,0,1e30,1,1,1",
      "flood 1,1,0,inf,1,-1e30,1",
      "mandelbrot -1e300,-1e300,1e300,1e300,5,1,1e300,-1e300,1",
      "mandelbrot 0,0,0,0,5",
      "graph '1e30*x',5,3,7,-1,1,-1e-30,1e-30,1,1",
      "graph 'x',1,1,1,0,0,2147483520,-2147483648,1,1",
      "text Hi,-2147483648,2147483520,13,1,1",
      "image [0],2147483520,-2147483648,0,0,1",
  };
  for (const char *line : lines) {
    const std::string item = std::string("v - ") + line;
    // Each line gets a fresh 5 by 5 canvas, so no case depends on what an earlier one drew.
    const line_result res = run_line(item.c_str(), {image(5, 5, 1, 1, {3})});
    EXPECT_FALSE(res.is_error) << line << ": " << res.error;
    ASSERT_EQ(res.images._count, 1U) << line;
    // Compares the four dimensions only. The pixel values are deliberately not pinned here; the
    // line has to succeed and keep the size of its image.
    EXPECT_TRUE(res.images[0].is_sameXYZC(image_of(image(5, 5, 1, 1)))) << line;
  }
}

// draw(), ellipse() and polygon(): sprites from vectors and filled shapes drawn into the output or a list image.
#include <functional>

#include "math_helpers.h"

using namespace math_test;

namespace {
// Flattens an image in storage order, x fastest, then y, and channel by channel, which is the
// order of the expected lists below.
std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img.begin(), img.end()); }
}  // namespace

// Arguments are sprite, position, size and opacity. The position may be one vector, whose absent
// coordinates are 0, and sizes left out are those of the output. On the 3x2 output, [2] puts the
// sprite at x = 2, so only its left column, 1 and 3, is inside and the rest is clipped. At opacity
// 0.5 over 0 the value 8 gives 4. A sprite entirely outside draws nothing and is no error.
TEST(Draw, Sprites) {
  const struct {
    const char *expr;
    std::vector<float> expected;
  } cases[] = {
    {"draw([1,2,3,4],0,0,0,0,2,2,1,1)", {1, 2, 0, 3, 4, 0}},
    {"draw([1,2,3,4],1,0,0,0,2,2,1,1)", {0, 1, 2, 0, 3, 4}},
    {"draw([1,2,3,4],[1,0],2,2,1,1)", {0, 1, 2, 0, 3, 4}},
    {"draw([1,2,3,4],[2],2,2,1,1)", {0, 0, 1, 0, 0, 3}},
    {"draw([1,2,3,4,5,6])", {1, 2, 3, 4, 5, 6}},
    {"draw([8,8],0,0,0,0,2,1,1,1,0.5)", {4, 4, 0, 0, 0, 0}},
    {"draw([5],-1,1,0,0,1,1,1,1)", {0, 0, 0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    // A new output for each row, since a drawing blends with what is already there.
    Lumo<float> out(3, 2, 1, 1, 0.f);
    eval(c.expr, Lumo<float>::const_empty(), 0, 0, 0, 0, &out);
    EXPECT_EQ(values_of(out), c.expected) << c.expr;
  }
  // Into the last image of the list; the sprite is the value of draw().
  LumoList<float> list;
  list.insert(Lumo<float>(2, 1, 1, 1, 0.f));
  list.insert(Lumo<float>(2, 1, 1, 1, 0.f));
  Lumo<float> out;
  parser mp("V=[7,9];draw(#-1,V,0,0,0,0,2,1,1,1)", "eval", out, &out, &list, &list);
  mp(0, 0, 0, 0);
  EXPECT_EQ(values_of(list[1]), (std::vector<float>{7, 9}));
  EXPECT_EQ(values_of(list[0]), (std::vector<float>{0, 0}));
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{7, 9}));
  // A scalar sprite keeps its value: it may be a constant slot.
  Lumo<float> empty;
  // The output has no pixels, so nothing is drawn, and the final 5 may share its slot with the
  // sprite. It must not be overwritten by the result of draw().
  EXPECT_EQ(eval("draw(5);5", Lumo<float>::const_empty(), 0, 0, 0, 0, &empty), 5);
  // The same with arithmetic: 1 serves as sprite and as sizes, and 1+1 must still see it
  // unchanged.
  EXPECT_EQ(eval("draw(1,0,0,0,0,0,1,1,1);1+1"), 2);
}

TEST(Draw, Errors) {
  Lumo<float> out(3, 2, 1, 1, 0.f);
  // No size is given, so it defaults to the output's 3x2, which needs 6 values where the sprite
  // has 3.
  EXPECT_EQ(run_error_of("draw([1,2,3])", Lumo<float>::const_empty(), &out),
            "[frov_math_parser] Lumo<float>: Function 'draw()': Sprite dimension (3 values) and specified sprite "
            "geometry (3,2,1,1) (6 values) do not match.");
  // A size of -1 becomes 4294967295 as an unsigned number. The product of four of them is held at
  // the largest 64-bit value, 18446744073709551615. Were it to wrap, a huge geometry could come
  // out equal to a small sprite's length.
  EXPECT_EQ(run_error_of("draw([1,2,3],0,0,0,0,-1,-1,-1,-1)", Lumo<float>::const_empty(), &out),
            "[frov_math_parser] Lumo<float>: Function 'draw()': Sprite dimension (3 values) and specified sprite "
            "geometry (4294967295,4294967295,4294967295,4294967295) (18446744073709551615 values) do not match.");
  // Both failing calls used this output and left it at zero, so the dimensions are checked before
  // the first pixel is written.
  EXPECT_EQ(values_of(out), std::vector<float>(6, 0.f));
  EXPECT_EQ(error_of("draw(#0,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Invalid call with an "
                                      "empty image list, in expression 'draw(#0,[1])'.");
  EXPECT_EQ(error_of("draw([1],0,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Third argument "
                                         "has invalid type 'vector1' (should be 'scalar'), in expression "
                                         "'draw([1],0,[1])'.");
  // A leading vector position ends the coordinates, so what follows is already a size and must be
  // scalar. In the case before, the scalar x means that y has to be scalar too.
  EXPECT_EQ(error_of("draw([1],[0,0],[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Third "
                                             "argument has invalid type 'vector1' (should be 'scalar'), in expression "
                                             "'draw([1],[0,0],[1])'.");
  EXPECT_EQ(error_of("draw([1],0,0,0,0,1,1,1,1,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': "
                                                       "Argument has invalid type 'vector1' (should be 'scalar'), in "
                                                       "expression 'draw([1],0,0,0,0,1,1,1,1,[1])'.");
  // Drawing makes a fill run in order; inside begin() it does not.
  parser drawing("draw([1])", "fill", Lumo<float>::const_empty(), &out, nullptr, nullptr, true);
  EXPECT_FALSE(drawing.may_run_parallel);
  // The begin() block has drawn by the time the constructor returns, so evaluating the points only
  // reads x and they do not depend on each other's order.
  parser once("begin(draw([1],0,0,0,0,1,1,1,1));x", "fill", Lumo<float>::const_empty(), &out, nullptr, nullptr, true);
  EXPECT_TRUE(once.may_run_parallel);
  // A list emptied before the draw runs.
  LumoList<float> list;
  list.insert(Lumo<float>(1, 1, 1, 1, 0.f));
  Lumo<float> o2;
  parser mp("draw(#0,[1],0,0,0,0,1,1,1,1)", "eval", o2, &o2, &list, &list);
  // The index passed its check while the list held one image. Since the list can shrink between
  // construction and evaluation, draw() has to check it again on each run.
  list.assign();
  lumo::silent_exceptions quiet;
  EXPECT_THROW(mp(0, 0, 0, 0), LumoArgumentException);
}

// After the opacity come the mask and its maximum. The weight is opacity * mask / maximum: with
// maximum 2, the mask [1,0.5] gives 8*0.5 = 4 and 4*0.25 = 1. A two-value mask for a sprite of two
// pixels and two channels is used for both channels, so 1 and 3 are drawn. A four-value mask has a
// plane for each channel, so 1 and 4 are drawn.
TEST(Draw, SpritesThroughMasks) {
  const struct {
    const char *expr;
    unsigned int spectrum;
    std::vector<float> expected;
  } cases[] = {
    {"draw([8,4],0,0,0,0,2,1,1,1,1,[1,0.5])", 1, {8, 2, 0, 0, 0, 0}},
    // The mask maximum scales the mask; the opacity multiplies it.
    {"draw([8,4],0,1,0,0,2,1,1,1,1,[1,0.5],2)", 1, {0, 0, 0, 4, 1, 0}},
    {"draw([8,4],0,0,0,0,2,1,1,1,0.5,[1,1])", 1, {4, 2, 0, 0, 0, 0}},
    // One mask channel serves every sprite channel.
    {"draw([1,2,3,4],1,0,0,0,2,1,1,2,1,[1,0])", 2, {0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}},
    {"draw([1,2,3,4],1,0,0,0,2,1,1,2,1,[1,0,0,1])", 2, {0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    Lumo<float> out(3, 2, 1, c.spectrum, 0.f);
    eval(c.expr, Lumo<float>::const_empty(), 0, 0, 0, 0, &out);
    EXPECT_EQ(values_of(out), c.expected) << c.expr;
  }
  Lumo<float> out(3, 2, 1, 1, 0.f);
  // The sprite covers two pixels, and a mask needs at least one full plane, here 2 values.
  EXPECT_EQ(run_error_of("draw([1,2],0,0,0,0,2,1,1,1,1,[1])", Lumo<float>::const_empty(), &out),
            "[frov_math_parser] Lumo<float>: Function 'draw()': Mask dimension (1 values) and specified sprite "
            "geometry (2,1,1,1) (2 values) do not match.");
  EXPECT_EQ(values_of(out), std::vector<float>(6, 0.f));
  // A mask has to be a vector, even where one value would cover the sprite. The case after it is
  // the reverse: the mask maximum has to be scalar.
  EXPECT_NE(error_of("draw([1],0,0,0,0,1,1,1,1,1,2)").find("Function 'draw()': Argument has invalid type 'scalar'"),
            std::string::npos)
      << error_of("draw([1],0,0,0,0,1,1,1,1,1,2)");
  EXPECT_NE(error_of("draw([1],0,0,0,0,1,1,1,1,1,[1],[1])").find("Function 'draw()': Argument has invalid type"),
            std::string::npos);
}

// The expected images come from direct calls to the library's drawing methods, so what is tested
// is how the arguments are translated: rounding, defaults, colours and vectors that are flattened.
TEST(Draw, EllipsesAndPolygonsAsTheLibraryDrawsThem) {
  // A background of 1 and not 0 makes the default colour 0 visible and lets a wrong opacity show
  // up in the blend.
  const Lumo<float> ones(12, 10, 1, 3, 1.f);
  // Builds the three channel values, repeating the given ones in turn: {255} becomes 255,255,255
  // and {7,8} becomes 7,8,7. An empty list leaves black and skips the division by its size. The
  // temporary image lives until the end of the drawing call that uses its _data.
  const auto colour = [](std::initializer_list<float> v) {
    Lumo<float> c(3, 1, 1, 1, 0.f);
    for (unsigned int k = 0; k < 3 && v.size(); ++k) c[k] = v.begin()[k % v.size()];
    return c;
  };
  // Coordinates are rounded: the centre 5.5,4.4 becomes 6,4. A single radius serves both axes, and
  // colour and opacity default to 0 and 1.
  const struct {
    const char *expr;
    std::function<void(Lumo<float> &)> draw;
  } cases[] = {
    {"ellipse(5,4,3)", [&](Lumo<float> &img) { img._draw_ellipse(5, 4, 3, 3, 0, colour({})._data, 1, 0); }},
    {"ellipse(5.5,4.4,5,2,45,0.5,255)",
     [&](Lumo<float> &img) { img._draw_ellipse(6, 4, 5, 2, 45, colour({255})._data, 0.5f, 0); }},
    {"ellipse(6,5,[4,2],30,1,[255,128,0])",
     [&](Lumo<float> &img) { img._draw_ellipse(6, 5, 4, 2, 30, colour({255, 128, 0})._data, 1, 0); }},
    {"ellipse(6,5,3,3,0,1,7,8)", [&](Lumo<float> &img) { img._draw_ellipse(6, 5, 3, 3, 0, colour({7, 8})._data, 1, 0); }},
    {"polygon(3,0,0,10,0,0,9,1,255)",
     [&](Lumo<float> &img) {
       // A polygon is stored with a column for each vertex, x in row 0 and y in row 1.
       Lumo<int> p(3, 2);
       p(0, 0) = 0, p(0, 1) = 0, p(1, 0) = 10, p(1, 1) = 0, p(2, 0) = 0, p(2, 1) = 9;
       img.draw_polygon(p, colour({255})._data, 1);
     }},
    {"polygon(4,[1,1,10,1],10,8,1.4,8.5,0.25,9,8,7,6)",
     [&](Lumo<float> &img) {
       Lumo<int> p(4, 2);
       // The vector [1,1,10,1] supplies two vertices and scalars the other two; 1.4,8.5 rounds to
       // 1,9. Of the colours 9,8,7,6 the last is dropped, as the image has three channels.
       p(0, 0) = 1, p(0, 1) = 1, p(1, 0) = 10, p(1, 1) = 1, p(2, 0) = 10, p(2, 1) = 8, p(3, 0) = 1, p(3, 1) = 9;
       img.draw_polygon(p, colour({9, 8, 7})._data, 0.25f);
     }},
  };
  for (const auto &c : cases) {
    Lumo<float> out(ones), expected(ones);
    const double value = eval(c.expr, Lumo<float>::const_empty(), 0, 0, 0, 0, &out);
    c.draw(expected);
    EXPECT_TRUE(std::isnan(value)) << c.expr;
    EXPECT_EQ(values_of(out), values_of(expected)) << c.expr;
  }
  // Into an image of the list, the index wrapped.
  LumoList<float> list;
  list.insert(Lumo<float>(3, 3, 1, 1, 0.f));
  list.insert(Lumo<float>(3, 3, 1, 1, 0.f));
  Lumo<float> out;
  parser mp("polygon(#-1,1,2,2,1,5)", "eval", out, &out, &list, &list);
  mp(0, 0, 0, 0);
  // One vertex at 2,2 draws a single pixel, at offset 2*3 + 2 = 8.
  EXPECT_EQ(values_of(list[1]), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(values_of(list[0]), std::vector<float>(9, 0.f));
}

TEST(Draw, EllipseAndPolygonErrors) {
  Lumo<float> out(4, 4, 1, 1, 0.f);
  // How many numbers arrive is checked at run time, after vectors are flattened, so [0.5,2] is
  // shown as 0.5,2. An ellipse needs a radius after its centre. A polygon needs a positive vertex
  // count and two coordinates for each vertex: a count of 2 calls for four, and three are given.
  // The blank that ends each message is part of it.
  const struct {
    const char *expr, *message;
  } cases[] = {
    {"ellipse(1,2)", "[frov_math_parser] Lumo<float>: Function 'ellipse()': Invalid arguments '1,2'. "},
    {"ellipse([0.5,2])", "[frov_math_parser] Lumo<float>: Function 'ellipse()': Invalid arguments '0.5,2'. "},
    {"polygon(0)", "[frov_math_parser] Lumo<float>: Function 'polygon()': Invalid arguments '0'. "},
    {"polygon(2,0,0,10)", "[frov_math_parser] Lumo<float>: Function 'polygon()': Invalid arguments '2,0,0,10'. "},
    {"polygon(-1,0,0)", "[frov_math_parser] Lumo<float>: Function 'polygon()': Invalid arguments '-1,0,0'. "},
    {"polygon(1e30,0,0)", "[frov_math_parser] Lumo<float>: Function 'polygon()': Invalid arguments '1e+30,0,0'. "},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run_error_of(c.expr, Lumo<float>::const_empty(), &out), c.message) << c.expr;
    EXPECT_EQ(values_of(out), std::vector<float>(16, 0.f)) << c.expr;
  }
  // With an index: the index shown wrapped, a comma only before values.
  LumoList<float> list;
  list.insert(Lumo<float>(2, 2, 1, 1, 0.f));
  list.insert(Lumo<float>(2, 2, 1, 1, 0.f));
  EXPECT_EQ(run_error_of("polygon(#-1,2,0)", Lumo<float>::const_empty(), &out, &list, &list),
            "[frov_math_parser] Lumo<float>: Function 'polygon()': Invalid arguments '#1,2,0'. ");
  // Index 3 in a list of two wraps to 1, and with no values behind it the message shows the index
  // alone, without a comma.
  EXPECT_EQ(run_error_of("ellipse(#3)", Lumo<float>::const_empty(), &out, &list, &list),
            "[frov_math_parser] Lumo<float>: Function 'ellipse()': Invalid arguments '#1'. ");
  // Nothing to draw with is a missing argument when compiling.
  for (const char *e : {"ellipse()", "polygon()", "ellipse(#0,)"}) {
    const std::string message = error_of(e, Lumo<float>::const_empty(), "fill", &list, &list);
    EXPECT_NE(message.find("Function '"), std::string::npos) << e << ": " << message;
    EXPECT_EQ(message.find("Not available"), std::string::npos) << e << ": " << message;
  }
  // No list is passed here, so the index itself is refused when compiling, although the drawing
  // arguments are complete.
  EXPECT_NE(error_of("ellipse(#0,1,1,1)").find("Invalid call with an empty image list"), std::string::npos);
  // Drawing makes a fill run in order.
  parser drawing("ellipse(1,1,1)", "fill", Lumo<float>::const_empty(), &out, nullptr, nullptr, true);
  EXPECT_FALSE(drawing.may_run_parallel);
}

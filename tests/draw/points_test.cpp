// Points and rectangles: the opacity rule, 8-bit storage, boxes, the outlined rectangle's dash sequence.
#include "draw/drawing_support.h"

using namespace lumo_library;
using namespace lumo_test;

TEST(DrawPoint, OpacityRuleOnFloatAndByteCanvases) {
  struct row {
    double old_value, colour;
    float opacity;
    double expected;
  };
  // From 0 to 1 the opacity mixes: 10 * 0.5 + 4 * 0.5 = 7. Above 1 it acts as 1. A negative one
  // keeps the old value whole and adds the colour times its magnitude: 10 + 4 * 0.5 = 12.
  const row float_rows[] = {{10, 4, 1, 4}, {10, 4, 2, 4}, {10, 4, 0, 10}, {10, 4, 0.5f, 7}, {10, 4, -0.5f, 12},
                            {10, 4, -1, 14}};
  for (const row &r : float_rows) {
    Lumo<float> img(3, 3, 1, 1, (float)r.old_value);
    const float c = (float)r.colour;
    img.draw_point(1, 1, 0, &c, r.opacity);
    EXPECT_EQ(img(1, 1), (float)r.expected) << r.opacity;
    EXPECT_EQ(img(0, 0), (float)r.old_value);
  }
  // Results are cut to a byte, neither rounded nor saturated: 255 * 0.5 = 127.5 is stored as 127,
  // and 250 + 10 = 260 wraps to 4.
  const row byte_rows[] = {{255, 0, 0.5f, 127}, {250, 10, -1, 4}, {7, 200, 1, 200}, {7, 200, 0, 7}, {100, 250, 3, 250}};
  for (const row &r : byte_rows) {
    Lumo<unsigned char> img(2, 2, 1, 1, (unsigned char)r.old_value);
    const unsigned char c = (unsigned char)r.colour;
    img.draw_point(0, 1, 0, &c, r.opacity);
    EXPECT_EQ(img(0, 1), (unsigned char)r.expected) << r.opacity;
  }
  // A byte colour is exact on a float canvas.
  Lumo<float> img(1, 1, 1, 1, 0.0f);
  // A value above 127 shows that the byte is read as unsigned; as a signed one it would arrive as
  // -55.
  const unsigned char c = 201;
  img.draw_point(0, 0, 0, &c);
  EXPECT_EQ(img(0, 0), 201.0f);
}

TEST(DrawPoint, OutsideAnyAxisDrawsNothing) {
  // One step past either end of each axis in turn, then the int limits on all three at once.
  const int positions[][3] = {{-1, 0, 0}, {4, 0, 0}, {0, -1, 0}, {0, 3, 0}, {0, 0, -1}, {0, 0, 2},
                              {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX}};
  const float colour[2] = {5, 6};
  for (const auto &p : positions) {
    Lumo<float> img(4, 3, 2, 2, 0.0f);
    img.draw_point(p[0], p[1], p[2], colour);
    EXPECT_TRUE(changed_pixels(img).empty());
  }
  // The last valid position on every axis is still drawn, and each channel takes its own entry of
  // the colour array.
  Lumo<float> img(4, 3, 2, 2, 0.0f);
  img.draw_point(3, 2, 1, colour);
  EXPECT_EQ(img(3, 2, 1, 0), 5);
  EXPECT_EQ(img(3, 2, 1, 1), 6);
}

// An empty image returns before it looks at the colour, while a non-empty one must throw before it
// writes anything.
TEST(DrawPoint, NullColourAfterEmptinessAndBeforeAnyChange) {
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.draw_point(0, 0, 0, (const float *)nullptr));
  EXPECT_NO_THROW(empty.draw_rectangle(0, 0, 0, 0, (const float *)nullptr));
  Lumo<float> img(3, 2, 1, 1, 1.0f);
  struct call {
    const char *name;
    std::function<void()> f;
  };
  const float *none = nullptr;
  // The name is the method expected in the message, not the one called: the outlined rectangle
  // leaves the colour check to draw_line, so its error carries that name.
  const call calls[] = {
      {"draw_point", [&] { img.draw_point(0, 0, 0, none); }},
      {"draw_rectangle", [&] { img.draw_rectangle(0, 0, 0, 1, 1, 0, none); }},
      {"draw_rectangle", [&] { img.draw_rectangle(0, 0, 1, 1, none); }},
      {"draw_line", [&] { img.draw_rectangle(0, 0, 2, 1, none, 1.0f, ~0U); }},
  };
  for (const call &c : calls) {
    EXPECT_EQ(message_of<LumoArgumentException>(c.f), prefix(img) + c.name + "(): Specified color is (null).");
    EXPECT_TRUE(changed_pixels(img, 1).empty());
  }
}

TEST(DrawRectangle, ValueFormBoxesAndClipping) {
  const Lumo<float> base(5, 4, 3, 3, 0.0f);
  // Counts values rather than pixels, so a box over several channels counts once per channel. It
  // relies on the zero base and a nonzero fill.
  auto count = [](const Lumo<float> &img) {
    int n = 0;
    for (std::uint64_t i = 0; i < img.size(); ++i) n += img[i] != 0;
    return n;
  };
  struct row {
    int x0, y0, z0, c0, x1, y1, z1, c1, expected;
  };
  // Both corners are inclusive and may come in either order: x 1 to 3, y 1 to 2 and z 0 to 1 in
  // one channel give 3 * 2 * 2 = 12 values. Boxes past the edges are clipped on all four axes,
  // channels included.
  const row rows[] = {
      {1, 1, 0, 0, 3, 2, 1, 0, 3 * 2 * 2},      {3, 2, 1, 0, 1, 1, 0, 0, 3 * 2 * 2},  // reversed corners
      {-9, -9, -9, 0, 99, 99, 99, 2, 5 * 4 * 3 * 3}, {0, 0, 0, 3, 4, 3, 2, 7, 0},       // channels beyond
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 5 * 4 * 3 * 3},
      {5, 0, 0, 0, 9, 3, 2, 2, 0},              {2, 2, 2, 2, 2, 2, 2, 2, 1}};
  for (const row &r : rows) {
    Lumo<float> img(base);
    img.draw_rectangle(r.x0, r.y0, r.z0, r.c0, r.x1, r.y1, r.z1, r.c1, 7.0f);
    EXPECT_EQ(count(img), r.expected) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
  }
  Lumo<unsigned char> bytes(4, 4, 1, 1, (unsigned char)250);
  bytes.draw_rectangle(0, 0, 0, 0, 1, 1, 0, 0, (unsigned char)10, -1);
  EXPECT_EQ(bytes(1, 1), 4);
  EXPECT_EQ(bytes(2, 2), 250);
}

TEST(DrawRectangle, FilledFormPaintsEverySliceAndBoxTakesItsRange) {
  // Without z arguments the rectangle goes through all five slices; the form with them, used on
  // box below, stops at slices 1 and 2, both included.
  Lumo<float> img(4, 4, 5, 2, 0.0f);
  const float colour[2] = {1, 2};
  img.draw_rectangle(1, 1, 2, 2, colour);
  for (int z = 0; z < 5; ++z) {
    EXPECT_EQ(img(1, 1, z, 0), 1);
    EXPECT_EQ(img(2, 2, z, 1), 2);
    EXPECT_EQ(img(0, 0, z, 0), 0);
  }
  Lumo<unsigned char> box(4, 4, 5, 1, (unsigned char)0);
  const unsigned char c = 9;
  box.draw_rectangle(0, 0, 1, 3, 3, 2, &c);
  EXPECT_EQ(box(3, 3, 1), 9);
  EXPECT_EQ(box(3, 3, 2), 9);
  EXPECT_EQ(box(3, 3, 0), 0);
  EXPECT_EQ(box(3, 3, 3), 0);
}

TEST(DrawRectangle, OutlineShapes) {
  struct row {
    int x0, y0, x1, y1;
    pixel_set expected;
  };
  // Thin boxes first: a single column, then two rows with no interior, and last the smallest box
  // with a hole, a 3x3 ring without (2, 2).
  const row rows[] = {
      {2, 1, 2, 5, rows_of(1, {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}})},
      {1, 10, 4, 11, rows_of(10, {{1, 4}, {1, 4}})},
      {1, 1, 3, 3, [] { pixel_set s = rows_of(1, {{1, 3}, {1, 3}, {1, 3}}); s.erase({2, 2}); return s; }()},
  };
  for (const row &r : rows) {
    // The second pass swaps the two corners, which must not change the outline.
    for (int order = 0; order < 2; ++order) {
      Lumo<float> img(8, 14, 1, 1, 0.0f);
      const float c = 1;
      if (order) img.draw_rectangle(r.x1, r.y1, r.x0, r.y0, &c, 1, ~0U);
      else img.draw_rectangle(r.x0, r.y0, r.x1, r.y1, &c, 1, ~0U);
      EXPECT_EQ(changed_pixels(img), r.expected);
    }
  }
}

TEST(DrawRectangle, OutlineRunsOneDashSequenceWithoutDrawingACornerTwice) {
  // Additive drawing counts how often each pixel is drawn.
  Lumo<float> img(20, 20, 1, 1, 0.0f);
  const float c = 1;
  // The pattern is read from its highest bit, so 0xCC... is two on, two off. The top edge takes
  // positions 0 to 18 and the right edge starts at 19: 19 % 4 = 3 is off, 20 and 21 are on, 22 is
  // off.
  img.draw_rectangle(0, 0, 18, 18, &c, -1, 0xCCCCCCCCu);
  for (int x = 0; x <= 18; ++x) EXPECT_EQ(img(x, 0), (x % 4) < 2 ? 1 : 0) << x;  // 19 pixels: ends undrawn
  // The right edge goes on from pixel 19 of the sequence: off, then on, on.
  EXPECT_EQ(img(18, 1), 0);
  EXPECT_EQ(img(18, 2), 1);
  EXPECT_EQ(img(18, 3), 1);
  EXPECT_EQ(img(18, 4), 0);
  Lumo<float> solid(20, 20, 1, 1, 0.0f);
  solid.draw_rectangle(0, 0, 18, 18, &c, -1, ~0U);
  float total = 0, maximum = 0;
  for (std::uint64_t i = 0; i < solid.size(); ++i) {
    total += solid[i];
    maximum = std::max(maximum, solid[i]);
  }
  // A 19x19 outline has 4 * 19 - 4 = 72 pixels. Both checks are needed: the sum alone could hide a
  // doubled corner behind a missing pixel, and the maximum alone would not notice a gap.
  EXPECT_EQ(total, 4 * 18);
  EXPECT_EQ(maximum, 1);
}

// Lines and triangles coloured from a texture or lit through a light texture: texel positions, checks, overlaps.
#include "draw/drawing_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// A texture whose texel (u, v) holds u + 100 v in channel 0 (and 1000 + that in channel 1).
template<typename tc> Lumo<tc> ramp(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<tc> t(w, h, 1, s);
  // The sum is taken in unsigned int and only then cast, so a byte texture holds it modulo 256: in
  // a 6 by 6 byte ramp, texel (5, 5) of channel 0 is 505 and is stored as 249. Tests that need a
  // distinct value for each texel use float or a small byte ramp.
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) t(x, y, 0, c) = (tc)(x + 100 * y + 1000 * c);
  return t;
}
// Reads slice 0, channel 0 only, and widens to double so that a row compares exactly with a list
// of whole numbers. n must not exceed the image width.
std::vector<double> row0(const Lumo<float> &img, int n) {
  std::vector<double> v;
  for (int x = 0; x < n; ++x) v.push_back(img(x, 0));
  return v;
}
}  // namespace

TEST(DrawLineTextured, TexelPositionsAlongTheLine) {
  const Lumo<float> texture = ramp<float>(40, 3, 1);
  Lumo<float> cut(11, 2, 1, 1, -1.0f);
  // Half of this line lies left of the canvas. Column 0 is step 10 of 20, so it must show texel
  // 10: cutting the line must not restart the texture at its first texel.
  cut.draw_line(-10, 0, 10, 0, texture, 0, 0, 20, 0);
  EXPECT_EQ(row0(cut, 11), std::vector<double>({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  Lumo<float> persp(12, 2, 1, 1, -1.0f);
  // The reciprocal depth and the texture position divided by depth are what run evenly along the
  // line, so column i reads 30(i/10)/3 over 1 - i/15, which is 15i/(15 - i), cut to a whole
  // number. Column 5 gives 7.5 and reads texel 7. The last column is 30 on paper, but the expected
  // 29 allows for rounding that lands just below it.
  persp.draw_line(0, 0, 1.0f, 10, 0, 3.0f, texture, 0, 0, 30, 0);
  EXPECT_EQ(row0(persp, 11), std::vector<double>({0, 1, 2, 3, 5, 7, 10, 13, 17, 22, 29}));
  Lumo<float> dot(5, 5, 1, 1, -1.0f);
  // Both ends fall on one pixel, so there is no length to divide by; the pixel takes the first
  // texture position, (7, 1), which holds 107.
  dot.draw_line(2, 3, 2, 3, texture, 7, 1, 30, 2);
  EXPECT_EQ(dot(2, 3), 107);
  EXPECT_EQ(changed_pixels(dot, -1).size(), 1u);
  // Positions outside the texture read its border.
  Lumo<float> border(4, 1, 1, 1, -1.0f);
  // All positions are clamped to texel (0, 0). Its value 0 differs from the background -1, so a
  // pixel that was skipped would show.
  border.draw_line(0, 0, 3, 0, texture, -50, -9, -20, -9);
  EXPECT_EQ(row0(border, 4), std::vector<double>({0, 0, 0, 0}));
  // Extra texture channels are ignored.
  Lumo<float> three(3, 1, 1, 3, 0.0f);
  // The texture has four channels and the canvas three. Pixel 1 reads texel 1, whose channel 2
  // holds 1 + 2000.
  three.draw_line(0, 0, 2, 0, ramp<float>(5, 1, 4), 0, 0, 2, 0);
  EXPECT_EQ(three(1, 0, 0, 2), 2001);
}

TEST(DrawLineTextured, ChecksAndOrder) {
  Lumo<float> img(6, 3, 1, 3, 0.0f), zb(6, 3, 1, 1, 0.0f), small(5, 3, 1, 1, 0.0f);
  // Each texture breaks one rule: deep has two slices, narrow has fewer channels than the three of
  // img, and the last one holds nothing.
  const Lumo<float> deep(4, 4, 2, 3, 1.0f), narrow(4, 4, 1, 2, 1.0f), empty_texture;
  // The expected text is built from the texture itself because the message includes its data
  // address, which changes from run to run.
  auto texture_message = [&](const Lumo<float> &t) {
    return prefix(img) + format("draw_line(): Invalid specified texture (%u,%u,%u,%u,%p).", t.width(), t.height(),
                                t.depth(), t.spectrum(), (void *)t.data());
  };
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(0, 0, 5, 0, deep, 0, 0, 1, 1); }),
            texture_message(deep));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(0, 0, 1.0f, 5, 0, 1.0f, narrow, 0, 0, 1, 1); }),
            texture_message(narrow));
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_line(zb, 0, 0, 1.0f, 5, 0, 1.0f, empty_texture, 0, 0, 1, 1); }),
            texture_message(empty_texture));
  // Both the z-buffer and the texture are unusable here, so the message shows which check comes
  // first: the z-buffer.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(small, 0, 0, 1.0f, 5, 0, 1.0f, narrow, 0, 0, 1, 1); }),
            prefix(img) + format("draw_line(): Instance and specified Z-buffer (5,3,1,1,%p) have different dimensions.",
                                 (void *)small.data()));
  // A depth that is zero or negative ends the call before any argument check, so the wrong
  // z-buffer and texture raise nothing. The next call does the same with depths of opposite sign.
  EXPECT_NO_THROW(img.draw_line(small, 0, 0, 0.0f, 5, 0, 1.0f, narrow, 0, 0, 1, 1));
  EXPECT_NO_THROW(img.draw_line(0, 0, 1.0f, 5, 0, -1.0f, narrow, 0, 0, 1, 1));
  Lumo<float> none;
  // An empty canvas returns even earlier, before the two-slice texture is looked at.
  EXPECT_NO_THROW(none.draw_line(0, 0, 5, 0, deep, 0, 0, 1, 1));
  EXPECT_EQ(total(img), 0);
}

TEST(DrawLineTextured, ZBufferAndOverlap) {
  const Lumo<float> texture = ramp<float>(10, 1, 1);
  Lumo<float> img(6, 1, 1, 1, 0.0f), zb(6, 1, 1, 1, 0.0f);
  // Opacity 0 leaves the colours alone but still records depth: six pixels at depth 1 each store
  // 1/1, hence the total of 6.
  img.draw_line(zb, 0, 0, 1.0f, 5, 0, 1.0f, texture, 1, 0, 6, 0, 0);
  EXPECT_EQ(total(img), 0);
  EXPECT_EQ(total(zb), 6);
  // The depth equals the stored one and still passes. Opacity -1 adds the texel to the old pixel,
  // which over a canvas of zeros gives the texel itself.
  img.draw_line(zb, 0, 0, 1.0f, 5, 0, 1.0f, texture, 1, 0, 6, 0, -1);
  EXPECT_EQ(row0(img, 6), std::vector<double>({1, 2, 3, 4, 5, 6}));
  // Depth 2 stores as 1/2, which is less than 1, so the line is hidden. Had it passed, adding
  // would have doubled the row to 2, 4, 6 and so on.
  img.draw_line(zb, 0, 0, 2.0f, 5, 0, 2.0f, texture, 1, 0, 6, 0, -1);
  EXPECT_EQ(row0(img, 6), std::vector<double>({1, 2, 3, 4, 5, 6}));
  // The canvas as its own texture, or a shared view of it: read as it was before the call.
  for (int kind = 0; kind < 3; ++kind) {
    // The line is drawn one column to the right of where it reads. If pixels were read back while
    // being written, texel 0 would land in column 1, be read again for column 2 and smear along
    // the row.
    Lumo<unsigned char> canvas = ramp<unsigned char>(8, 2, 1), copy(canvas);
    // The last argument makes the view use the memory of canvas instead of its own, which is what
    // creates the overlap.
    const Lumo<unsigned char> view(canvas.data(), 8, 2, 1, 1, true);
    Lumo<float> z(8, 2, 1, 1, 0.0f), z2(8, 2, 1, 1, 0.0f);
    if (kind == 0) {
      canvas.draw_line(1, 0, 7, 0, view, 0, 0, 6, 0);
      // The reference draws from a separate copy taken before the call, so its texture cannot
      // change while the line is written.
      copy.draw_line(1, 0, 7, 0, Lumo<unsigned char>(copy), 0, 0, 6, 0);
    } else if (kind == 1) {
      canvas.draw_line(1, 0, 1.0f, 7, 0, 2.0f, view, 0, 0, 6, 0);
      copy.draw_line(1, 0, 1.0f, 7, 0, 2.0f, Lumo<unsigned char>(copy), 0, 0, 6, 0);
    } else {
      // Each canvas has its own depth buffer; with a shared one, depths left by the first line
      // would decide what the second may draw.
      canvas.draw_line(z, 1, 0, 1.0f, 7, 0, 2.0f, view, 0, 0, 6, 0);
      copy.draw_line(z2, 1, 0, 1.0f, 7, 0, 2.0f, Lumo<unsigned char>(copy), 0, 0, 6, 0);
    }
    EXPECT_TRUE(same_image(canvas, copy)) << kind;
  }
}

TEST(DrawTriangleTextured, CopiesBrightensAndCorrectsPerspective) {
  // Equal depths and texel positions equal to the pixel positions copy the texture.
  const Lumo<float> texture = ramp<float>(10, 10, 2);
  Lumo<float> img(10, 10, 1, 2, -1.0f);
  img.draw_triangle(0, 0, 2.0f, 9, 0, 2.0f, 0, 9, 2.0f, texture, 0, 0, 9, 0, 0, 9);
  for (const xy &p : changed_pixels(img, -1)) {
    ASSERT_EQ(img(p.first, p.second, 0, 0), texture(p.first, p.second, 0, 0));
    ASSERT_EQ(img(p.first, p.second, 0, 1), texture(p.first, p.second, 0, 1));
  }
  // The loop above visits only changed pixels and would accept an empty drawing. The count closes
  // that gap: 10 + 9 + ... + 1 = 55.
  EXPECT_EQ(changed_pixels(img, -1).size(), 55u);
  // Brightness 0 and 2, and the levels of the Gouraud kind by member.
  const Lumo<unsigned char> bytes(4, 4, 1, 1, (unsigned char)101);
  Lumo<float> dark(4, 4, 1, 1, 9.0f), light(4, 4, 1, 1, 9.0f), b(4, 4, 1, 1, 0.0f), a(4, 4, 1, 1, 0.0f);
  Lumo<unsigned char> c(4, 4, 1, 1, (unsigned char)0);
  // The canvases start at 9, so a result of 0 proves that the pixel was written. Brightness 2
  // reaches the largest value of the texture's type, 255 for bytes, even though the canvas is
  // float.
  dark.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, texture, 0, 0, 3, 0, 0, 3, 1, 0);
  light.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, bytes, 0, 0, 3, 0, 0, 3, 1, 2);
  EXPECT_EQ(dark(1, 1), 0);
  EXPECT_EQ(light(1, 1), 255);
  // Brightness 0.5 becomes level 128 of 256. A byte texture is scaled in integers, 101 * 128 / 256
  // = 50, even on a float canvas; a float texture keeps 50.5.
  b.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, bytes, 0, 0, 3, 0, 0, 3, 0.5f, 0.5f, 0.5f);
  a.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, Lumo<float>(4, 4, 1, 1, 101.0f), 0, 0, 3, 0, 0, 3, 0.5f, 0.5f,
                  0.5f);
  c.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, bytes, 0, 0, 3, 0, 0, 3, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(b(1, 1), 50);
  EXPECT_EQ(a(1, 1), 50.5f);
  EXPECT_EQ(c(1, 1), 50);
  // Perspective: halfway between depths 1 and 3 lies a quarter of the way along the texture.
  Lumo<float> persp(11, 11, 1, 1, -1.0f);
  const Lumo<float> wide = ramp<float>(41, 1, 1);
  // Halfway along the top edge the position over depth is (40/3)/2 = 20/3 and the reciprocal depth
  // is (1 + 1/3)/2 = 2/3. Their quotient is texel 10 of 40.
  persp.draw_triangle(0, 0, 1.0f, 10, 0, 3.0f, 0, 10, 1.0f, wide, 0, 0, 40, 0, 0, 0);
  EXPECT_EQ(persp(5, 0), 10);
}

TEST(DrawTriangleTextured, ChecksInOrder) {
  Lumo<float> img(5, 5, 1, 3, 0.0f), zb(5, 5, 1, 1, 0.0f), small(4, 5, 1, 1, 0.0f);
  const Lumo<float> good(4, 4, 1, 3, 1.0f), narrow(4, 4, 1, 2, 1.0f);
  const std::string z_message = prefix(img) + format("draw_triangle(): Instance and specified Z-buffer (4,5,1,1,%p) "
                                                     "have different dimensions.",
                                                     (void *)small.data());
  const std::string texture_message = prefix(img) + format("draw_triangle(): Invalid specified texture "
                                                           "(4,4,1,2,%p).",
                                                           (void *)narrow.data());
  const std::string light_message = prefix(img) + format("draw_triangle(): Invalid specified light texture "
                                                         "(4,4,1,2,%p).",
                                                         (void *)narrow.data());
  // The negative depth returns before the wrong z-buffer and the narrow texture are examined. The
  // next call differs only in that depth and reports the z-buffer.
  EXPECT_NO_THROW(img.draw_triangle(small, 0, 0, -1.0f, 3, 0, 1.0f, 0, 3, 1.0f, narrow, 0, 0, 3, 0, 0, 3));
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_triangle(small, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, narrow, 0, 0, 3, 0, 0, 3); }),
            z_message);
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, narrow, 0, 0, 3, 0, 0, 3, 1, 1, 1); }),
            texture_message);
  // Light-textured kinds: Phong tests the colour, then the light texture.
  const float *none = nullptr;
  const float colour[3] = {1, 2, 3};
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, none, narrow, 0, 0, 1, 1, 2, 2); }),
            prefix(img) + "draw_triangle(): Specified color is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, colour, narrow, 0, 0, 1, 1, 2, 2); }),
            light_message);
  // z-buffered Phong: the light texture before the z-buffer; z-buffered textured Phong: the z-buffer first.
  EXPECT_EQ(message_of<LumoArgumentException>([&] {
              img.draw_triangle(small, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, colour, narrow, 0, 0, 1, 1, 2, 2);
            }),
            light_message);
  // All three of z-buffer, texture and light texture are wrong, and the z-buffer is reported. The
  // call after it has a good texture, so that the check gets as far as the light texture.
  EXPECT_EQ(message_of<LumoArgumentException>([&] {
              img.draw_triangle(small, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, narrow, 0, 0, 1, 1, 2, 2, narrow, 0, 0, 1,
                                1, 2, 2);
            }),
            z_message);
  EXPECT_EQ(message_of<LumoArgumentException>([&] {
              img.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, good, 0, 0, 1, 1, 2, 2, narrow, 0, 0, 1, 1, 2, 2);
            }),
            light_message);
  // A zero depth comes before everything else, even the null colour.
  EXPECT_NO_THROW(img.draw_triangle(small, 0, 0, 1.0f, 3, 0, 0.0f, 0, 3, 1.0f, none, narrow, 0, 0, 1, 1, 2, 2));
  EXPECT_EQ(total(img), 0);
}

TEST(DrawTriangleLight, ShadingByMemberAndDisplacement) {
  struct row {
    float light;
    double a, b, c;
  };
  // A light of 1.5 mixes half the colour with half the largest value: 0.5 * 100 + 0.5 * 255 =
  // 177.5, cut to 177 on a byte canvas. With a float colour the largest value is that of float,
  // hence 1.7e38.
  const row rows[] = {{1, 100, 100, 100}, {0, 0, 0, 0}, {2, std::numeric_limits<float>::max(), 255, 255},
                      {1.5f, 1.7014117e38, 177.5, 177}};
  for (const row &r : rows) {
    // The light is the same in every texel, so the result does not depend on which texel a pixel
    // reads.
    const Lumo<float> light(3, 3, 1, 1, r.light);
    Lumo<float> a(4, 4, 1, 1, 0.0f), b(4, 4, 1, 1, 0.0f);
    Lumo<unsigned char> c(4, 4, 1, 1, (unsigned char)0);
    const float fc = 100;
    const unsigned char bc = 100;
    a.draw_triangle(0, 0, 3, 0, 0, 3, &fc, light, 0, 0, 2, 0, 0, 2);
    b.draw_triangle(0, 0, 3, 0, 0, 3, &bc, light, 0, 0, 2, 0, 0, 2);
    c.draw_triangle(0, 0, 3, 0, 0, 3, &bc, light, 0, 0, 2, 0, 0, 2);
    EXPECT_FLOAT_EQ(a(1, 1), (float)r.a) << r.light;
    EXPECT_EQ(b(1, 1), (float)r.b) << r.light;
    EXPECT_EQ(c(1, 1), (unsigned char)r.c) << r.light;
  }
  Lumo<unsigned char> half(4, 4, 1, 1, (unsigned char)0);
  const unsigned char c101 = 101;
  half.draw_triangle(0, 0, 3, 0, 0, 3, &c101, Lumo<float>(2, 2, 1, 1, 1.0f), 0, 0, 1, 0, 0, 1, 0.5f);
  EXPECT_EQ(half(1, 1), 50);
  // Channels s and s + 1 of the texture move the light lookup by 128 minus their values.
  Lumo<float> light(400, 400, 1, 1, 0.0f);
  // Each texel has its own value, so a result reveals where the light was read. The largest is
  // 159999 / 200000, below 1, which keeps the shading a plain product of colour and light.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) light(x, y) = (float)(x + 400 * y) / 200000;
  Lumo<float> neutral(3, 3, 1, 3, 50.0f), moved(3, 3, 1, 3, 50.0f);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // 128 - 128 is no displacement, so this texture must draw the same as the one-channel one.
      // The values 0 and 255 displace by +128 and -127.
      neutral(x, y, 0, 1) = neutral(x, y, 0, 2) = 128;
      moved(x, y, 0, 1) = 0;
      moved(x, y, 0, 2) = 255;
    }
  Lumo<float> plain(4, 4, 1, 1, 0.0f), with_neutral(4, 4, 1, 1, 0.0f), with_moved(4, 4, 1, 1, 0.0f);
  // Light positions start at (200, 200) so that displaced lookups stay inside the 400 by 400
  // texture and are not clamped at its border.
  plain.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, Lumo<float>(3, 3, 1, 1, 50.0f), 0, 0, 2, 0, 0, 2, light,
                      200, 200, 203, 200, 200, 203);
  with_neutral.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, neutral, 0, 0, 2, 0, 0, 2, light, 200, 200, 203, 200,
                             200, 203);
  with_moved.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, moved, 0, 0, 2, 0, 0, 2, light, 200, 200, 203, 200,
                           200, 203);
  EXPECT_TRUE(same_image(plain, with_neutral));
  // Pixel (0, 0) reads the light at (328, 73), which holds 29528 / 200000 = 0.14764, giving about
  // 7.38.
  EXPECT_FLOAT_EQ(with_moved(0, 0), 50 * light(200 + 128, 200 - 127));
}

TEST(DrawTriangles, TexturesSharingTheCanvasAreReadFirst) {
  Lumo<float> canvas = ramp<float>(8, 8, 1), copy(canvas);
  const Lumo<float> view(canvas.data(), 8, 8, 1, 1, true);
  // Source and target differ by one pixel in both directions, so reading pixels already written
  // would change the result.
  canvas.draw_triangle(1, 1, 1.0f, 7, 1, 1.0f, 1, 7, 1.0f, view, 0, 0, 6, 0, 0, 6);
  copy.draw_triangle(1, 1, 1.0f, 7, 1, 1.0f, 1, 7, 1.0f, Lumo<float>(copy), 0, 0, 6, 0, 0, 6);
  EXPECT_TRUE(same_image(canvas, copy));
  Lumo<float> lit = ramp<float>(8, 8, 1), lit_copy(lit);
  const Lumo<float> light_view(lit.data(), 8, 8, 1, 1, true);
  const float c = 1;
  // Here the canvas serves as the light, not the colour, and opacity 0.5 also blends in the old
  // pixel, so both uses of the shared memory must see the state before the call.
  lit.draw_triangle(1, 1, 7, 1, 1, 7, &c, light_view, 0, 0, 6, 0, 0, 6, 0.5f);
  lit_copy.draw_triangle(1, 1, 7, 1, 1, 7, &c, Lumo<float>(lit_copy), 0, 0, 6, 0, 0, 6, 0.5f);
  EXPECT_TRUE(same_image(lit, lit_copy));
}

// No pixel is compared: the test asks only that each call returns for coordinates, depths, colours
// and brightness at the limits of their types.
TEST(DrawTextured, ExtremeInputsStayDefined) {
  const Lumo<float> texture = ramp<float>(6, 6, 3);
  const Lumo<unsigned char> bytes = ramp<unsigned char>(6, 6, 3);
  const Lumo<float> light(5, 5, 1, 3, 1e30f);
  const float colour[3] = {1e30f, NAN, -1e30f};
  // INT_MAX - INT_MIN does not fit in an int, so coordinate differences need a wider type. The
  // last entry is nearly vertical and crosses the whole int range in rows.
  const int ends[][4] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0, INT_MIN, 3}, {2, INT_MIN, 3, INT_MAX}};
  // The reciprocal of 1e-30 is 1e30; multiplied by a texture position near 2^31 it exceeds the
  // range of float. NAN fails every ordered comparison, so a test for a depth that is too small
  // does not catch it.
  const float depths[] = {1e-30f, 1e30f, NAN, INFINITY};
  for (const auto &e : ends)
    for (float z : depths) {
      Lumo<float> img(9, 7, 1, 3, 0.0f), zb(9, 7, 1, 1, 0.0f);
      Lumo<unsigned char> small(9, 7, 1, 3, (unsigned char)0);
      img.draw_line(e[0], e[1], e[2], e[3], texture, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0.5f, 0xF0F0F0F0u);
      img.draw_line(e[0], e[1], z, e[2], e[3], 1.0f, texture, INT_MIN, INT_MAX, INT_MAX, INT_MIN);
      small.draw_line(zb, e[0], e[1], 1.0f, e[2], e[3], z, bytes, INT_MAX, 0, INT_MIN, 5, -1);
      img.draw_triangle(e[0], e[1], z, e[2], e[3], 1.0f, e[1], e[0], 2.0f, texture, INT_MIN, 0, INT_MAX, 5, 3, INT_MIN,
                        1, 1.5f);
      img.draw_triangle(zb, e[0], e[1], z, e[2], e[3], 1.0f, e[1], e[0], 2.0f, texture, INT_MIN, 0, INT_MAX, 5, 3,
                        INT_MIN, NAN, 1e30f, -1e30f, 0.5f);
      img.draw_triangle(e[0], e[1], e[2], e[3], e[1], e[0], colour, light, INT_MIN, INT_MAX, 0, 0, INT_MAX, INT_MIN);
      small.draw_triangle(zb, e[0], e[1], z, e[2], e[3], 1.0f, e[1], e[0], 2.0f, bytes, INT_MIN, 0, INT_MAX, 5, 3,
                          INT_MIN, light, INT_MIN, INT_MAX, 0, 0, INT_MAX, INT_MIN, NAN);
      img.draw_gaussian(z, -z, z, colour, 0.5f);
      img.draw_image(e[0], e[1], 0, 0, texture, texture, NAN, z);
    }
}

// The 3D renderer: pixels of small scenes against the 2D and triangle drawing they stand for, its checks and its faults.
#include "draw/render3d_support.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace lumo_library;
using namespace lumo_test;

namespace {

template<typename P> class Render3dPairs : public ::testing::Test {};
TYPED_TEST_SUITE(Render3dPairs, DrawingPairs);

// One triangle whose corners project onto (0,0), (0,4), (4,0) plus the offset, turning so that it
// faces the viewer.
template<typename tc> object3d<tc> facing_triangle() {
  object3d<tc> o({{0, 0, 0}, {0, 4, 0}, {4, 0, 0}});
  o.primitive({0, 1, 2}).colour({100, 150, 200});
  return o;
}

// Flat faces are the triangle family's flat fill at the projected corners, with and without a
// z-buffer, in parallel and perspective projection; the triangle covers 15 pixels.
TYPED_TEST(Render3dPairs, FlatTriangleIsTheTriangleFamilysFill) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  const object3d<tc> o = facing_triangle<tc>();
  const tc colour[3] = {100, 150, 200};
  for (const float focale : {0.0f, 700.0f, -700.0f})
    for (const bool with_zbuffer : {false, true}) {
      SCOPED_TRACE("focale " + std::to_string(focale) + (with_zbuffer ? ", z-buffer" : ""));
      Lumo<T> canvas(10, 10, 1, 3, (T)0), expected(canvas);
      Lumo<float> zbuffer;
      if (with_zbuffer) zbuffer.assign(10, 10, 1, 1, 0.0f);
      render_call c;
      c.X = 2, c.Y = 3, c.focale = focale;
      render(canvas, zbuffer, o, c);
      expected.draw_triangle(2, 3, 2, 7, 6, 3, colour);
      EXPECT_TRUE(same_image(canvas, expected));
      EXPECT_EQ(changed_pixels(canvas).size(), 15u);
      if (with_zbuffer) {
        // Depths are z + Z + depth_offset: 100000 in parallel projection, the focale in perspective.
        const float depth = focale == 0 ? 100000.0f : std::fabs(focale);
        EXPECT_FLOAT_EQ(zbuffer(2, 3), 1 / depth);
        EXPECT_EQ(zbuffer(9, 9), 0.0f);
      }
    }
}

// Back faces (and edge-on ones) are culled unless the object is double-sided.
TEST(Render3d, SidednessCullsFacesTurnedAway) {
  struct sided_case {
    std::vector<float> second, third;
    bool is_double_sided;
    std::size_t pixels;
  };
  const sided_case cases[] = {
      {{0, 4, 0}, {4, 0, 0}, false, 15}, {{4, 0, 0}, {0, 4, 0}, false, 0}, {{4, 0, 0}, {0, 4, 0}, true, 15},
      {{2, 2, 0}, {4, 4, 0}, false, 0},  {{0, 4, 0}, {4, 0, 0}, true, 15},
  };
  for (const sided_case &k : cases) {
    object3d<float> o({{0, 0, 0}, k.second, k.third});
    o.primitive({0, 1, 2}).colour({9, 9, 9});
    Lumo<float> canvas(10, 10, 1, 3, 0.0f);
    render_call c;
    c.is_double_sided = k.is_double_sided;
    render(canvas, o, c);
    EXPECT_EQ(changed_pixels(canvas).size(), k.pixels);
  }
}

// The level of a head-on Gouraud face under the default light: specular factor 1.8, level 460.
TEST(Render3d, GouraudFaceLitHeadOnGetsLevel460) {
  const object3d<unsigned char> o = facing_triangle<unsigned char>();
  for (const bool with_zbuffer : {false, true}) {
    Lumo<float> canvas(10, 10, 1, 3, 0.0f), zbuffer;
    if (with_zbuffer) zbuffer.assign(10, 10, 1, 1, 0.0f);
    render_call c;
    c.type = 4, c.focale = 700;
    render(canvas, zbuffer, o, c);
    const unsigned char colour[3] = {100, 150, 200};
    Lumo<float> expected(10, 10, 1, 3, 0.0f);
    expected.draw_triangle(0, 0, 0, 4, 4, 0, colour, 460 / 256.0f, 460 / 256.0f, 460 / 256.0f);
    EXPECT_TRUE(same_image(canvas, expected));
    EXPECT_FLOAT_EQ(canvas(0, 0, 0, 0), (52 * 100 + 204 * 255) / 256.0f);
  }
}

// Flat shading: the absolute cosine between the face normal and the light, on the face's centre.
TEST(Render3d, FlatShadedFaceAtSixtyDegreesHalvesItsColour) {
  object3d<unsigned char> o({{0, 0, 0}, {0, 3, 0}, {3, 0, 0}});
  o.primitive({0, 1, 2}).colour({201, 101, 51});
  for (const float side : {1.0f, -1.0f}) {  // A light mirrored through the face lights it alike.
    Lumo<unsigned char> canvas(10, 10, 1, 3, (unsigned char)0);
    render_call c;
    c.type = 3, c.is_double_sided = true, c.specular_lightness = 0;
    const float d = 1000;
    c.lightx = 1 + d * std::sqrt(3.0f) / 2, c.lighty = 1, c.lightz = -side * d / 2;
    render(canvas, o, c);
    EXPECT_EQ(canvas(0, 0, 0, 0), 100);
    EXPECT_EQ(canvas(0, 0, 0, 1), 50);
    EXPECT_EQ(canvas(0, 0, 0, 2), 25);
  }
}

// Phong: the vertex normals face the viewer, so every corner reads the default texture's centre,
// where the spot of a light straight ahead peaks at 1.8. A light at the object's own offset has no
// direction: its spot is centred too, and nothing turns to NaN.
TEST(Render3d, PhongFaceReadsTheSpotCentre) {
  const object3d<unsigned char> o = facing_triangle<unsigned char>();
  for (const float lightz : {-5e8f, 0.0f})
    for (const bool with_zbuffer : {false, true}) {
      Lumo<float> canvas(10, 10, 1, 3, 0.0f), zbuffer;
      if (with_zbuffer) zbuffer.assign(10, 10, 1, 1, 0.0f);
      render_call c;
      c.type = 5, c.focale = 700, c.lightz = lightz;
      render(canvas, zbuffer, o, c);
      EXPECT_NEAR(canvas(1, 1, 0, 0), 0.2 * 100 + 0.8 * 255, 1e-3);
      EXPECT_NEAR(canvas(1, 1, 0, 2), 0.2 * 200 + 0.8 * 255, 1e-3);
      EXPECT_EQ(changed_pixels(canvas).size(), 15u);
    }
}

// The object's own light texture: values /255; one under 2 pixels wide maps every normal to its
// corner 0 instead of wrapping; one recognised by its address and 64 samples is not reloaded.
TEST(Render3d, OwnLightTextureIsScaledAndCached) {
  object3d<unsigned char> tiny = facing_triangle<unsigned char>();
  tiny.texture(Lumo<unsigned char>(1, 1, 1, 3, (unsigned char)255));
  Lumo<float> canvas(10, 10, 1, 3, 0.0f);
  render_call c;
  c.type = 5;
  render(canvas, tiny, c);
  EXPECT_EQ(canvas(1, 1, 0, 0), 100.0f);
  EXPECT_EQ(canvas(1, 1, 0, 2), 200.0f);

  object3d<unsigned char> o = facing_triangle<unsigned char>();
  o.texture(Lumo<unsigned char>(64, 64, 1, 3, (unsigned char)255));
  Lumo<unsigned char> &light = o.colours[1];
  const auto draw = [&] {
    Lumo<float> img(10, 10, 1, 3, 0.0f);
    render(img, o, c);
    return img(1, 1, 0, 0);
  };
  EXPECT_EQ(draw(), 100.0f);
  for (unsigned int k = 0; k < 3; ++k) light(31, 31, 0, k) = 0;  // (31, 31) is not sampled
  EXPECT_EQ(draw(), 100.0f);
  light(0, 0, 0, 0) = 254;  // a sample: the texture is taken again
  EXPECT_EQ(draw(), 0.0f);
}

// An empty extra colour entry has no samples to recognise it by: the default texture lights the face.
TEST(Render3d, EmptyOwnLightTextureFallsBackToTheDefault) {
  object3d<unsigned char> o = facing_triangle<unsigned char>();
  render_call c;
  c.type = 5;
  Lumo<float> expected(10, 10, 1, 3, 0.0f), canvas(expected);
  render(expected, o, c);
  o.texture(Lumo<unsigned char>());
  render(canvas, o, c);
  EXPECT_TRUE(same_image(canvas, expected));
}

// Quadrangles: two triangles on the diagonal 0-2 for flat faces, four around the centre for
// Gouraud, the centre's sums taken in 64 bits even for a corner outside every canvas.
TEST(Render3d, QuadrangleIsTwoOrFourTriangles) {
  object3d<unsigned char> o({{1, 1, 0}, {1, 8, 0}, {8, 8, 0}, {8, 1, 0}});
  o.primitive({0, 1, 2, 3}).colour({100, 150, 200});
  const unsigned char colour[3] = {100, 150, 200};
  Lumo<float> flat(12, 12, 1, 3, 0.0f), expected(flat);
  render_call c;
  render(flat, o, c);
  expected.draw_triangle(1, 1, 1, 8, 8, 8, colour);
  expected.draw_triangle(1, 1, 8, 8, 8, 1, colour);
  EXPECT_TRUE(same_image(flat, expected));

  Lumo<float> gouraud(12, 12, 1, 3, 0.0f);
  c.type = 4;
  render(gouraud, o, c);
  const float b = 460 / 256.0f;
  expected.fill(0);
  expected.draw_triangle(1, 1, 1, 8, 4, 4, colour, b, b, b);
  expected.draw_triangle(1, 8, 8, 8, 4, 4, colour, b, b, b);
  expected.draw_triangle(8, 8, 8, 1, 4, 4, colour, b, b, b);
  expected.draw_triangle(8, 1, 1, 1, 4, 4, colour, b, b, b);
  EXPECT_TRUE(same_image(gouraud, expected));

  // A corner at 3e9 lies at -2147483648: the centre is still the mean of the four positions.
  o.vertices(2, 0) = 3e9f;
  c.lightz = -1e15f;  // straight ahead of that corner too
  Lumo<float> far_corner(12, 12, 1, 3, 0.0f);
  render(far_corner, o, c);
  const int xc = (int)(((std::int64_t)1 + 1 + INT_MIN + 8) / 4);
  expected.fill(0);
  expected.draw_triangle(1, 1, 1, 8, xc, 4, colour, b, b, b);
  expected.draw_triangle(1, 8, INT_MIN, 8, xc, 4, colour, b, b, b);
  expected.draw_triangle(INT_MIN, 8, 8, 1, xc, 4, colour, b, b, b);
  expected.draw_triangle(8, 1, 1, 1, xc, 4, colour, b, b, b);
  EXPECT_TRUE(same_image(far_corner, expected));
  EXPECT_GT(changed_pixels(far_corner).size(), 0u);
}

// Segments and their dots, spheres as dots, outlines and discs (never z-buffered), textured
// segments: each the 2D primitive it stands for.
TEST(Render3d, SegmentsAndSpheresAreTheirTwoDimensionalPrimitives) {
  const float colour[3] = {10, 20, 30};
  object3d<float> segment({{1, 2, 0}, {8, 6, 0}});
  segment.primitive({0, 1}).colour({10, 20, 30});
  object3d<float> sphere({{2, 5, 0}, {8, 5, 0}});
  sphere.primitive({0, 1, 0, 0, 0}).colour({10, 20, 30});
  object3d<float> outlined = sphere;
  outlined.primitives[0][2] = 1;
  struct primitive_case {
    const char *name;
    const object3d<float> *object;
    unsigned int type;
    std::function<void(Lumo<float> &)> expected;
  };
  const primitive_case cases[] = {
      {"segment as dots", &segment, 0,
       [&](Lumo<float> &e) { e.draw_point(1, 2, 0, colour).draw_point(8, 6, 0, colour); }},
      {"segment as line", &segment, 1, [&](Lumo<float> &e) { e.draw_line(1, 2, 8, 6, colour); }},
      {"segment above type 5", &segment, 6, [&](Lumo<float> &e) { e.draw_line(1, 2, 8, 6, colour); }},
      {"sphere as dot", &sphere, 0, [&](Lumo<float> &e) { e.draw_point(5, 5, 0, colour); }},
      {"sphere as outline", &sphere, 1, [&](Lumo<float> &e) { e.draw_circle(5, 5, 3, colour, 1, ~0U); }},
      {"sphere as disc", &sphere, 4, [&](Lumo<float> &e) { e.draw_circle(5, 5, 3, colour); }},
      {"outlined sphere", &outlined, 2, [&](Lumo<float> &e) { e.draw_circle(5, 5, 3, colour, 1, ~0U); }},
  };
  for (const primitive_case &k : cases) {
    SCOPED_TRACE(k.name);
    Lumo<float> canvas(10, 10, 1, 3, 0.0f), expected(canvas), zbuffer(10, 10, 1, 1, 0.0f);
    render_call c;
    c.type = k.type;
    render(canvas, zbuffer, *k.object, c);
    k.expected(expected);
    EXPECT_TRUE(same_image(canvas, expected));
    if (k.object == &segment && k.type != 0) EXPECT_EQ(zbuffer(1, 2), 1 / 100000.0f);
    else EXPECT_EQ(total(zbuffer), 0);
  }
}

// Points with an image as colour are sprites, zoomed by the perspective, centred on the point, not
// drawn past 3/2 of the canvas; an opacity image makes a masked sprite.
TEST(Render3d, SpritesAreZoomedPlacedAndMasked) {
  const Lumo<float> sprite = numbered<float>(4, 4, 1, 3, 3);
  struct sprite_case {
    const char *name;
    float z, focale;
    unsigned int size;
  };
  const sprite_case cases[] = {{"at the focal plane", 0, 700, 4},
                               {"twice as far", 700, 700, 2},
                               {"negative focale keeps the size", 700, -700, 4},
                               {"parallel projection", 700, 0, 4}};
  for (const sprite_case &k : cases) {
    SCOPED_TRACE(k.name);
    object3d<float> o({{5, 5, k.z}});
    o.primitive({0}).texture(sprite);
    Lumo<float> canvas(10, 10, 1, 3, 0.0f), expected(canvas);
    render_call c;
    c.focale = k.focale;
    const float f = k.focale != 0 ? 700 / (k.z + 700) : 1;
    render(canvas, o, c);
    const int px = (int)(5 * f), half = (int)k.size / 2;  // the projection of a negative focale is its absolute value's
    expected.draw_image(px - half, px - half, 0, 0,
                        k.size == 4 ? sprite : sprite.get_resize((int)k.size, (int)k.size, 1, -100, 1), 1);
    EXPECT_TRUE(same_image(canvas, expected));
  }

  object3d<float> wide({{5, 5, 0}});
  wide.primitive({0}).texture(numbered<float>(16, 16, 1, 3));
  Lumo<float> canvas(10, 10, 1, 3, 0.0f);
  render(canvas, wide, render_call());
  EXPECT_EQ(total(canvas), 0);  // 16 > 15: not drawn, not even clipped

  object3d<float> masked({{5, 5, 0}});
  masked.primitive({0}).texture(sprite);
  const Lumo<float> mask = values<float>(4, 4, 1, 1, {1, 0, 0.5f, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0.25f, 0, 1, 1});
  masked.opacities.insert(mask, ~0U, false);
  Lumo<float> with_mask(10, 10, 1, 3, 7.0f), expected(with_mask);
  render(with_mask, masked, render_call());
  expected.draw_image(3, 3, 0, 0, sprite, mask, 1, 1);
  EXPECT_TRUE(same_image(with_mask, expected));
}

// Textured faces and lines read their texture with the depths of the projection; render type 0
// draws the texels at the clamped corners.
TEST(Render3d, TexturedTriangleAndDotsReadTheTexture) {
  const Lumo<float> texture = numbered<float>(5, 5, 1, 3, 2);
  object3d<float> o({{0, 0, 0}, {0, 8, 10}, {8, 0, 20}});
  o.primitive({0, 1, 2, 0, 0, 0, 4, 4, 0}).texture(texture);
  for (const bool with_zbuffer : {false, true}) {
    Lumo<float> canvas(10, 10, 1, 3, 0.0f), expected(canvas), zbuffer, zexpected;
    if (with_zbuffer) zbuffer.assign(10, 10, 1, 1, 0.0f), zexpected.assign(zbuffer);
    render_call c;
    render(canvas, zbuffer, o, c);
    if (with_zbuffer)
      expected.draw_triangle(zexpected, 0, 0, 100000.0f, 0, 8, 100010.0f, 8, 0, 100020.0f, texture, 0, 0, 0, 4, 4, 0);
    else expected.draw_triangle(0, 0, 100000.0f, 0, 8, 100010.0f, 8, 0, 100020.0f, texture, 0, 0, 0, 4, 4, 0);
    EXPECT_TRUE(same_image(canvas, expected));
    if (with_zbuffer) EXPECT_TRUE(same_image(zbuffer, zexpected));
  }

  object3d<float> quad({{1, 1, 0}, {1, 8, 0}, {8, 8, 0}, {8, 1, 0}});
  quad.primitive({0, 1, 2, 3, (unsigned int)-5, 0, 5, 0, 2, 9, 4, 4}).texture(texture);
  Lumo<float> dots(10, 10, 1, 3, 0.0f), expected(dots);
  render_call c;
  c.type = 0;
  render(dots, quad, c);
  const auto texel = [&](int x, int y) { return texture.get_vector_at(x, y); };
  expected.draw_point(1, 1, 0, texel(0, 0).data()).draw_point(1, 8, 0, texel(4, 0).data());
  expected.draw_point(8, 8, 0, texel(2, 4).data()).draw_point(8, 1, 0, texel(4, 4).data());
  EXPECT_TRUE(same_image(dots, expected));
}

// Without a z-buffer faces are painted farthest first; with one, a translucent face nearer than
// an opaque one is blended over it.
TEST(Render3d, DepthOrderAndOpacity) {
  object3d<float> o({{0, 0, 20}, {0, 9, 20}, {9, 0, 20}, {0, 0, 10}, {0, 9, 10}, {9, 0, 10}});
  o.primitive({3, 4, 5}).colour({50, 50, 50}).primitive({0, 1, 2}).colour({10, 10, 10});
  Lumo<float> canvas(10, 10, 1, 1, 0.0f);
  render(canvas, o, render_call());
  EXPECT_EQ(canvas(1, 1), 50);

  o.opacity(0.5f);
  for (const bool with_zbuffer : {false, true}) {
    Lumo<float> img(10, 10, 1, 1, 0.0f), zbuffer;
    if (with_zbuffer) zbuffer.assign(10, 10, 1, 1, 0.0f);
    render(img, zbuffer, o, render_call());
    EXPECT_EQ(img(1, 1), 0.5f * 10 + 0.5f * 50);
  }
}

// Colours: missing ones are 200, a 3-value colour on a 4-channel canvas gets 0 in the fourth.
TEST(Render3d, DefaultAndWidenedColours) {
  object3d<unsigned char> o({{1, 1, 0}, {6, 6, 0}, {1, 6, 0}});
  o.primitive({0, 1}).colour({10, 20, 30}).primitive({2});
  Lumo<float> canvas(10, 10, 1, 4, 9.0f);
  render(canvas, o, render_call());
  EXPECT_EQ(row(canvas.get_vector_at(3, 3)), (std::vector<double>{10, 20, 30, 0}));
  EXPECT_EQ(row(canvas.get_vector_at(1, 6)), (std::vector<double>{200, 200, 200, 200}));
}

// The opacity-image instance reads value n along the width, 1 past it.
TEST(Render3d, OpacityImageInstance) {
  object3d<unsigned char> o({{1, 1, 0}, {6, 1, 0}, {1, 3, 0}, {6, 3, 0}});
  o.primitive({0, 1}).colour({100, 100, 100}).primitive({2, 3}).colour({100, 100, 100});
  const Lumo<float> opacities = values<float>(1, 2, 1, 1, {0.5f, 0.25f});
  Lumo<unsigned char> canvas(10, 10, 1, 3, (unsigned char)0);
  Lumo<float> zbuffer;
  canvas._draw_object3d(nullptr, zbuffer, 0, 0, 0, o.vertices, o.primitives, o.colours, opacities, 2u, false, 0.0f,
                        0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
  EXPECT_EQ(canvas(3, 1), 50);
  EXPECT_EQ(canvas(3, 3), 100);
}

// What the renderer refuses, word for word; nothing is drawn and a later Phong call proceeds.
TEST(Render3d, InvalidObjectsAndPrimitives) {
  Lumo<float> canvas(10, 10, 1, 3, 0.0f);
  const std::string p = prefix(canvas) + "draw_object3d(): ";
  struct refused_case {
    object3d<float> object;
    std::string message;
  };
  std::vector<refused_case> cases;
  {
    object3d<float> o({{0, 0, 0}, {1, 1, 0}});
    o.primitive({0, 2, 1});
    cases.push_back({o, p + "Invalid specified 3D object (2,1) (3D object (2,1) refers to invalid vertex indices "
                            "(0,2,1) in triangle primitive [0])."});
  }
  {
    object3d<float> o({{0, 0, 0}, {1, 1, 0}});
    o.primitive({0}).primitive({1, 0, 1, 0, 1, 0, 1});
    cases.push_back({o, p + "Invalid primitive[1] with size 7 (should have size 1,2,3,4,5,6,9 or 12)."});
  }
  {
    object3d<float> o({{0, 0, 0}});
    o.primitive({0}).colour({1, 1, 1}).colour({1, 1, 1}).colour({1, 1, 1});
    cases.push_back({o, p + "Invalid specified 3D object (1,1) (3D object (1,1) defines 3 colors)."});
  }
  {
    object3d<float> o({{0, 0, 0}, {5, 5, 0}});
    o.primitive({0}).colour({1, 2, 3}).primitive({0, 1, 0, 0, 3, 3});
    cases.push_back({o, p + "Undefined texture for line primitive [1]."});
  }
  {
    object3d<float> o({{0, 0, 0}, {0, 5, 0}, {5, 0, 0}});
    o.primitive({0, 1, 2, 0, 0, 0, 0, 0, 0});
    cases.push_back({o, p + "Undefined texture for triangle primitive [0]."});
  }
  {
    object3d<float> o({{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}});
    o.primitive({0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}).texture(Lumo<float>());
    cases.push_back({o, p + "Undefined texture for quadrangle primitive [0]."});
  }
  for (const refused_case &k : cases)
    for (const unsigned int type : {0u, 5u}) {
      SCOPED_TRACE(k.message);
      render_call c;
      c.type = type;
      EXPECT_EQ(message_of<LumoArgumentException>([&] { render(canvas, k.object, c); }), k.message);
      // Mutex 10 is free again: this Phong call would wait for ever otherwise.
      c.type = 5;
      Lumo<float> other(10, 10, 1, 3, 0.0f);
      render(other, facing_triangle<float>(), c);
      EXPECT_EQ(changed_pixels(other).size(), 15u);
    }
  EXPECT_EQ(changed_pixels(canvas).size(), 1u);  // the point drawn before the textured segment failed
}

// Render type 0 of a textured primitive whose texture has fewer channels than the canvas would
// read past the texel: it is refused as the textured lines refuse it.
TEST(Render3d, TexelDotsOfTooFewChannelsAreRefused) {
  Lumo<float> canvas(10, 10, 1, 3, 0.0f);
  object3d<float> o({{1, 1, 0}, {5, 5, 0}});
  o.primitive({0, 1, 0, 0, 1, 2}).texture(numbered<float>(3, 1, 1, 1));
  render_call c;
  c.type = 0;
  const Lumo<float> &t = o.colours[0];
  EXPECT_EQ(message_of<LumoArgumentException>([&] { render(canvas, o, c); }),
            prefix(canvas) + format("draw_line(): Invalid specified texture (3,1,1,1,%p).", (void *)t.data()));
  EXPECT_EQ(total(canvas), 0);
}

// Early exits come before any check; a non-null board checks and draws nothing.
TEST(Render3d, EarlyExitsAndBoard) {
  object3d<float> bad({{0, 0, 0}});
  bad.primitive({3});
  Lumo<float> empty, canvas(10, 10, 1, 3, 0.0f);
  EXPECT_NO_THROW(render(empty, bad, render_call()));
  object3d<float> no_vertices = bad;
  no_vertices.vertices.assign();
  EXPECT_NO_THROW(render(canvas, no_vertices, render_call()));

  const object3d<float> good = facing_triangle<float>();
  Lumo<float> zbuffer(10, 10, 1, 1, 0.0f);
  int board = 0;
  canvas._draw_object3d(&board, zbuffer, 0, 0, 0, good.vertices, good.primitives, good.colours, good.opacities, 2u,
                        false, 0.0f, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
  EXPECT_EQ(total(canvas) + total(zbuffer), 0);
  EXPECT_FALSE(message_of<LumoArgumentException>([&] {
                 canvas._draw_object3d(&board, zbuffer, 0, 0, 0, bad.vertices, bad.primitives, bad.colours,
                                       bad.opacities, 2u, false, 0.0f, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
               }).empty());
}

// A vertex exactly at the near limit makes its face invisible; just past it, visible.
TEST(Render3d, NearLimitOfThePerspective) {
  for (const float dz : {0.0f, 0.001f}) {
    object3d<float> o({{0, 0, 0}, {0, 4, 0}, {4, 0, 1.5f - 700 + dz}});
    o.primitive({0, 1, 2}).colour({9, 9, 9});
    Lumo<float> canvas(10, 10, 1, 1, 0.0f);
    render_call c;
    c.focale = 700, c.is_double_sided = true;
    render(canvas, o, c);
    EXPECT_EQ(changed_pixels(canvas).empty(), dz == 0);
  }
}

}  // namespace

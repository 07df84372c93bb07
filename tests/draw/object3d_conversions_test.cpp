// Unflattened 3D objects: the validator's messages, flattening (default colours and opacities,
// shared textures, light texture, byte colours, deep images), unflattening and the six sections.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_helpers.h"

using lumo_library::Lumo;
using lumo_library::LumoList;
using lumo_library::LumoInstanceException;

namespace {

// Six values that open every column built by with_tag, and also the expected first section of a
// split. Each is exactly representable as a float, so the tests can compare them with plain
// equality.
const std::vector<float> tag = {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f};

// Puts the tag in front of the given values. The vertex and primitive counts then sit at indices 6
// and 7 and the coordinates start at 8; the fixed offsets used further down (15 and 21) rest on
// this.
std::vector<float> with_tag(std::initializer_list<float> rest) {
  std::vector<float> v = tag;
  v.insert(v.end(), rest);
  return v;
}

// Gives an image one pixel wide and as high as the vector is long, the shape of a flattened
// object.
Lumo<float> column(const std::vector<float> &values) {
  Lumo<float> img(1, (unsigned int)values.size());
  for (unsigned int k = 0; k < values.size(); ++k) img[k] = values[k];
  return img;
}

// Each entry gets its own pixels from assign, so no two entries share a buffer even when their
// values are equal. The test of independent texture copies depends on that.
LumoList<float> filled(unsigned int n, unsigned int w, unsigned int h, unsigned int d, unsigned int s, float value) {
  LumoList<float> res(n);
  for (unsigned int k = 0; k < n; ++k) res[k].assign(w, h, d, s, value);
  return res;
}

// The values are given row by row, all x first, then y, then z, so each column is one vertex:
// (0,0,0), (1,0,0) and (0,1,0). Flattening writes them vertex by vertex instead.
Lumo<float> triangle_vertices() { return Lumo<float>(3, 3, 1, 1, 0., 1., 0., 0., 0., 1., 0., 0., 0.); }

// Turns each inner list into a one-column image of indices. The number of values decides the kind
// of primitive: in the cases below 1 is a point, 3 a triangle, 5 a sphere, 6 a segment and 12 a
// quadrangle, while 7 is invalid.
LumoList<unsigned int> primitives_of(std::initializer_list<std::vector<unsigned int> > prims) {
  LumoList<unsigned int> res;
  for (const auto &p : prims) {
    Lumo<unsigned int> img(1, (unsigned int)p.size());
    for (unsigned int k = 0; k < p.size(); ++k) img[k] = p[k];
    res.insert(img);
  }
  return res;
}

// Reduces a check to one string, "valid" or the validator's message. The buffer is filled
// beforehand, so a refusal that wrote no message would come back as "unchanged" and fail the
// comparison.
std::string validation(const Lumo<float> &vertices, const LumoList<unsigned int> &prims, const LumoList<float> &colors,
                       const LumoList<float> &opacities, bool is_full) {
  char message[1024];
  std::strcpy(message, "unchanged");
  return vertices.is_object3d(prims, colors, opacities, is_full, message) ? std::string("valid") : message;
}

}  // namespace

// Runs every case through the quick and the full check. Wrong counts are already refused by the
// quick one; bad primitive sizes, bad indices and unusable colour images need the full one. The
// pair that opens each message is the vertex count and the primitive count.
TEST(Object3dValidation, EveryMessage) {
  const Lumo<float> none, vertices = triangle_vertices();
  const LumoList<float> no_list;
  // Three colours are too many for one primitive, since a list may hold at most one entry more
  // than there are primitives, the extra one being the light texture.
  const LumoList<float> one_colour = filled(1, 1, 1, 1, 3, 10.f), three_colours = filled(3, 1, 1, 1, 3, 10.f);
  const LumoList<float> two_opacities = filled(2, 1, 1, 1, 1, 0.5f);
  // For one primitive the second entry is the light texture. The count is acceptable, so the quick
  // check passes, and its depth of 2 is what the full check refuses.
  LumoList<float> deep_light = filled(2, 1, 1, 1, 3, 10.f);
  deep_light[1].assign(2, 2, 2, 3, 1.f);
  // The emptied image still counts as a list entry, so the quick check finds nothing wrong with
  // the number of colours.
  LumoList<float> empty_colour = filled(1, 1, 1, 1, 3, 10.f);
  empty_colour[0].assign();
  const struct {
    Lumo<float> vertices;
    LumoList<unsigned int> prims;
    LumoList<float> colors, opacities;
    // Expected results of the quick and the full check, in that order.
    const char *quick, *full;
  } cases[] = {
      {none, {}, no_list, no_list, "valid", "valid"},
      {none, primitives_of({{0}}), one_colour, no_list,
       "3D object (0,1) defines no vertices but 1 primitives, 1 colors and 0 opacities",
       "3D object (0,1) defines no vertices but 1 primitives, 1 colors and 0 opacities"},
      {Lumo<float>(3, 2), primitives_of({{0}}), no_list, no_list,
       "3D object (3,1) has invalid vertex dimensions (3,2,1,1)", "3D object (3,1) has invalid vertex dimensions (3,2,1,1)"},
      {vertices, primitives_of({{0, 1, 2}}), three_colours, no_list, "3D object (3,1) defines 3 colors",
       "3D object (3,1) defines 3 colors"},
      {vertices, primitives_of({{0, 1, 2}}), no_list, two_opacities, "3D object (3,1) defines 2 opacities",
       "3D object (3,1) defines 2 opacities"},
      {vertices, primitives_of({{0, 1, 2, 0, 1, 2, 0}}), no_list, no_list, "valid",
       "3D object (3,1) defines an invalid primitive [0] of size 7"},
      {vertices, primitives_of({{3}}), no_list, no_list, "valid",
       "3D object (3,1) refers to invalid vertex indice 3 in point primitive [0]"},
      {vertices, primitives_of({{0, 1}, {0, 5, 0, 0, 0, 0}}), no_list, no_list, "valid",
       "3D object (3,2) refers to invalid vertex indices (0,5) in segment primitive [1]"},
      {vertices, primitives_of({{0, 1, 3}}), no_list, no_list, "valid",
       "3D object (3,1) refers to invalid vertex indices (0,1,3) in triangle primitive [0]"},
      {vertices, primitives_of({{0, 1, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0}}), no_list, no_list, "valid",
       "3D object (3,1) refers to invalid vertex indices (0,1,2,9) in quadrangle primitive [0]"},
      {vertices, primitives_of({{4, 1, 0, 0, 0}}), no_list, no_list, "valid",
       "3D object (3,1) refers to invalid vertex indices (4,1) in sphere primitive [0]"},
      {vertices, primitives_of({{0, 1, 2}}), empty_colour, no_list, "valid",
       "3D object (3,1) defines no color for primitive [0]"},
      {vertices, primitives_of({{0, 1, 2}}), deep_light, no_list, "valid",
       "3D object (3,1) defines an invalid light texture (2,2,2,3)"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(validation(c.vertices, c.prims, c.colors, c.opacities, false), c.quick) << c.full;
    EXPECT_EQ(validation(c.vertices, c.prims, c.colors, c.opacities, true), c.full);
  }
  // One opacity image counts its values.
  char message[1024];
  EXPECT_FALSE(vertices.is_object3d(primitives_of({{0, 1, 2}}), no_list, Lumo<float>(2, 1, 1, 1, 0.5f), false, message));
  EXPECT_STREQ(message, "3D object (3,1) defines 2 opacities");
  // An empty opacity image counts as no opacities, so the full check accepts it, here together
  // with an empty colour list of another pixel type.
  EXPECT_TRUE(vertices.is_object3d(primitives_of({{0, 1, 2}}), LumoList<unsigned char>(), Lumo<float>(), true, message));
}

TEST(Object3dFlattening, DefaultsSharedTexturesAndLightTexture) {
  const Lumo<float> vertices = triangle_vertices();
  // The empty object is the tag and two zero counts, and comes back empty.
  const Lumo<float> empty = Lumo<float>().get_object3dtoLumo3d(LumoList<unsigned int>(), LumoList<float>(),
                                                               LumoList<float>());
  EXPECT_EQ(lumo_test::values_of(empty), with_tag({0, 0}));
  // The lists start with 1, 2 and 3 entries so that the zero total below proves the conversion
  // emptied them.
  LumoList<unsigned int> prims(1);
  LumoList<float> colors(2), opacities(3);
  EXPECT_TRUE(empty.get_Lumo3dtoobject3d(prims, colors, opacities).is_empty());
  EXPECT_EQ(prims.size() + colors.size() + opacities.size(), 0U);

  // One triangle without colours or opacities: 25 values.
  Lumo<float> flat(vertices);
  flat.object3dtoLumo3d(primitives_of({{0, 1, 2}}));
  // The 25 values are 6 for the tag, 2 counts, 9 coordinates, 4 for the primitive (its size 3,
  // then its indices), the default colour 200, 200, 200 and the default opacity 1.
  EXPECT_EQ(lumo_test::values_of(flat),
            with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, 200, 200, 200, 1}));

  // A second texture entry that views the first becomes a reference; a light texture is not
  // written; a shared 3-value image is a plain colour.
  const Lumo<float> texture(2, 1, 1, 1, 5.f, 6.f), rgb(1, 1, 1, 3, 7.f, 8.f, 9.f);
  LumoList<float> textured;
  textured.insert(texture);
  // The last argument asks for a shared entry, a view of the first entry's pixels. A plain copy
  // would be written as a second full block.
  textured.insert(textured[0], ~0U, true);
  textured.insert(rgb, ~0U, true);
  textured.insert(Lumo<float>(4, 4, 1, 3, 1.f));
  const LumoList<unsigned int> three = primitives_of({{0}, {1}, {2}});
  LumoList<float> opacity_list;
  opacity_list.insert(Lumo<float>(1, 1, 1, 1, 0.25f));
  // An empty image is not the same as a missing one: it is written as -128, 0, 0, 0, while the
  // third primitive, which has no entry at all, gets opacity 1.
  opacity_list.insert(Lumo<float>());
  const Lumo<float> merged = vertices.get_object3dtoLumo3d(three, textured, opacity_list);
  // After the three points (1,0, 1,1, 1,2) comes the texture as -128, width 2, height 1, spectrum
  // 1 and its pixels 5, 6. The reference follows as -128, 0, 0, 0: the index of the entry it
  // repeats, then two zeros where height and spectrum would be. The plain colour 7, 8, 9 has no
  // marker.
  EXPECT_EQ(lumo_test::values_of(merged),
            with_tag({3, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 2, -128, 2, 1, 1, 5, 6, -128, 0, 0, 0, 7, 8, 9,
                      0.25f, -128, 0, 0, 0, 1}));
  // Two independent copies of a texture are two blocks.
  LumoList<float> copies = filled(2, 2, 1, 1, 1, 5.f);
  const Lumo<float> blocks = vertices.get_object3dtoLumo3d(primitives_of({{0}, {1}}), copies, Lumo<float>());
  // Tag and counts take 8 values, the vertices 9, the two points 2 each, each texture block 4
  // values of header plus 2 pixels, and the default opacities 1 each, 35 in all.
  EXPECT_EQ(blocks.size(), 8U + 9 + 4 + 2 * 6 + 2);

  // Back: the reference is a shared image of the first texture.
  const Lumo<float> shared_texture = vertices.get_object3dtoLumo3d(three, textured, LumoList<float>());
  LumoList<float> back_colors, back_opacities;
  LumoList<unsigned int> back_prims;
  const Lumo<float> back = shared_texture.get_Lumo3dtoobject3d(back_prims, back_colors, back_opacities);
  EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(vertices));
  ASSERT_EQ(back_colors.size(), 3U);
  EXPECT_TRUE(back_colors[1].is_shared());
  // Equal pointers show that both entries use one buffer, not merely equal pixels.
  EXPECT_EQ(back_colors[1].data(), back_colors[0].data());
  EXPECT_EQ(back_colors[2].spectrum(), 3);
  EXPECT_EQ(back_opacities[2].size(), 1U);
  // The size that precedes the indices in the column is dropped on the way back, so a point is one
  // value high.
  EXPECT_EQ(back_prims[2].height(), 1);

  // An opacity image gives plain opacities, missing ones 1.
  const Lumo<float> from_image = vertices.get_object3dtoLumo3d(three, LumoList<float>(), Lumo<float>(1, 2, 1, 1, 0.5f, 0.75f));
  const std::vector<float> values = lumo_test::values_of(from_image);
  EXPECT_EQ(std::vector<float>(values.end() - 3, values.end()), (std::vector<float>{0.5f, 0.75f, 1}));
}

TEST(Object3dFlattening, DeepColourImagesGiveTheirFirstSlice) {
  // A block announces width, height and spectrum only: a depth-2 texture writes its first slice,
  // so the column stays a valid object.
  Lumo<float> deep(2, 1, 2, 2);
  const float values[] = {1, 2, 3, 4, 5, 6, 7, 8};  // slice 0 of channel 0 is (1,2), of channel 1 (5,6)
  // The copy fills the buffer in storage order: x, y, z, then channel. It needs exactly 2 x 1 x 2
  // x 2 = 8 floats.
  std::memcpy(deep.data(), values, sizeof(values));
  LumoList<float> colors;
  colors.insert(deep);
  LumoList<float> opacities;
  opacities.insert(deep);
  const Lumo<float> flat = triangle_vertices().get_object3dtoLumo3d(primitives_of({{0, 1, 2}}), colors, opacities);
  char message[1024];
  EXPECT_TRUE(flat.is_Lumo3d(true, message)) << message;
  const std::vector<float> v = lumo_test::values_of(flat);
  // Colours start at index 21, after 8 values of tag and counts, 9 coordinates and 4 for the
  // triangle. Both blocks announce 2, 1, 2 and hold 1, 2, 5, 6; the second slice's 3, 4 and 7, 8
  // are left out. Writing them too would shift everything that follows.
  EXPECT_EQ(std::vector<float>(v.begin() + 21, v.end()),
            (std::vector<float>{-128, 2, 1, 2, 1, 2, 5, 6, -128, 2, 1, 2, 1, 2, 5, 6}));
}

TEST(Object3dUnflattening, ByteColoursKeepTheLowBits) {
  const Lumo<float> flat = column(with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, 300.7f, -1, 255.9f, 256, 0, 0, 1, 1}));
  LumoList<unsigned int> prims;
  LumoList<unsigned char> colors;
  LumoList<float> opacities;
  // This copy is converted in place: it goes in as the whole column and comes out holding just the
  // vertices, hence the width of 1 for a single vertex.
  Lumo<float> vertices(flat);
  vertices.Lumo3dtoobject3d(prims, colors, opacities);
  EXPECT_EQ(vertices.width(), 1);
  ASSERT_EQ(colors.size(), 2U);
  // Fractions are cut off and the result is taken modulo 256: 300.7 becomes 300 and then 44, -1
  // becomes 255, and 255.9 becomes 255. In the second colour 256 becomes 0.
  EXPECT_EQ(lumo_test::values_of(colors[0]), (std::vector<unsigned char>{44, 255, 255}));
  EXPECT_EQ(lumo_test::values_of(colors[1]), (std::vector<unsigned char>{0, 0, 0}));
  // And flattening byte colours writes 0..255.
  const Lumo<float> again = vertices.get_object3dtoLumo3d(prims, colors, opacities);
  const std::vector<float> v = lumo_test::values_of(again);
  // Colours start at 15 here: 8 values of tag and counts, 3 coordinates and 2 points of 2 values.
  // The six values are the two colours.
  EXPECT_EQ(std::vector<float>(v.begin() + 15, v.begin() + 21), (std::vector<float>{44, 255, 255, 0, 0, 0}));
}

TEST(Object3dUnflattening, EntriesPastTheEndFailWithTheFullCheckMessage) {
  // Each passes the quick check (its length bound holds) but an entry runs past the column's end.
  const struct {
    std::vector<float> values;
    // The text expected inside the exception's parentheses. The missing counts are the size needed
    // less what is left: 12 - 5 = 7 for the primitive, 5 x 5 x 3 - 1 = 74 for the texture, and
    // 2^66 - 1 for the huge one, which must be printed without wrapping.
    const char *reason;
    // Whether get_split_Lumo3d must refuse the column with the same reason. Where it is false,
    // nothing is asserted about splitting.
    bool is_split_refused;
  } cases[] = {
      {with_tag({1, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0}),
       "Lumo3d (1,1) has incomplete primitive data for primitive [0], 7 values missing", true},
      {with_tag({1, 1, 0, 0, 0, 1, 0, -128, 5, 5, 3, 1}),
       "Lumo3d (1,1) has incomplete color/texture data for primitive [0], 74 values missing", true},
      // A texture of 2^22 x 2^22 x 2^22 values, a count beyond 64 bits.
      {with_tag({1, 1, 0, 0, 0, 1, 0, -128, 4194304, 4194304, 4194304, 1}),
       "Lumo3d (1,1) has incomplete color/texture data for primitive [0], 73786976294838206463 values missing", true},
      // Splitting walks the entries without following references.
      {with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, -128, 1, 0, 0, 1, 1, 1, 1, 1, 1}),
       "Lumo3d (1,2) refers to invalid shared sprite/texture indice 1 for primitive [0]", false},
  };
  for (const auto &c : cases) {
    const Lumo<float> flat = column(c.values);
    ASSERT_TRUE(flat.is_Lumo3d(false));
    // Both lists start non-empty, so a conversion that cleared them before finding the bad entry
    // would be noticed.
    LumoList<unsigned int> prims(2);
    LumoList<float> colors(1), opacities;
    const std::string message = lumo_test::message_of<LumoInstanceException>(
        [&] { flat.get_Lumo3dtoobject3d(prims, colors, opacities, false); });
    EXPECT_NE(message.find(std::string("Lumo3dtoobject3d(): image instance is not a Lumo3d (") + c.reason + ")."),
              std::string::npos)
        << message;
    EXPECT_EQ(prims.size(), 2U);  // lists untouched
    EXPECT_EQ(colors.size(), 1U);
    if (c.is_split_refused)
      EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { flat.get_split_Lumo3d(); }).find(c.reason),
                std::string::npos);
  }
}

TEST(Object3dSplit, SixSectionsAndNoTail) {
  // Two vertices, one segment, a 1 x 1 x 1 texture holding 9 and the opacity 0.5. The 42 appended
  // next lies past the last opacity and must appear in none of the sections.
  const std::vector<float> object =
      with_tag({2, 1, 0, 0, 0, 1, 1, 1, 2, 0, 1, -128, 1, 1, 1, 9, 0.5f});
  std::vector<float> with_tail = object;
  with_tail.push_back(42);
  const LumoList<float> parts = column(with_tail).get_split_Lumo3d();
  // This must stop the test on failure, since the loop below indexes six parts.
  ASSERT_EQ(parts.size(), 6U);
  const std::vector<std::vector<float> > expected = {
      tag, {2, 1}, {0, 0, 0, 1, 1, 1}, {2, 0, 1}, {-128, 1, 1, 1, 9}, {0.5f}};
  for (unsigned int k = 0; k < 6; ++k) {
    EXPECT_EQ(parts[k].width(), 1);
    EXPECT_EQ(lumo_test::values_of(parts[k]), expected[k]);
  }
  // An empty object has empty vertex, primitive, colour and opacity sections.
  const LumoList<float> empty_parts = column(with_tag({0, 0})).get_split_Lumo3d();
  // The first two sections, tag and counts, exist even for an empty object, so the loop starts at
  // 2.
  for (unsigned int k = 2; k < 6; ++k) EXPECT_TRUE(empty_parts[k].is_empty());
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([] { column({1, 2, 3}).get_split_Lumo3d(); })
                .find("get_split_Lumo3d(): image instance is not a Lumo3d (Lumo3d has invalid dimensions (1,3,1,1))."),
            std::string::npos);
}

TEST(Object3dFlattening, InvalidObjectMessage) {
  const Lumo<float> vertices = triangle_vertices();
  const std::string message = lumo_test::message_of<LumoInstanceException>([&] {
    // The final argument asks for the full check. Index 5 with three vertices is a fault the quick
    // check does not see, and the conversion wraps the validator's own message in its own.
    vertices.get_object3dtoLumo3d(primitives_of({{0, 1, 5}}), LumoList<float>(), LumoList<float>(), true);
  });
  EXPECT_NE(message.find("object3dtoLumo3d(): Invalid specified 3D object (3,1) (3D object (3,1) refers to invalid "
                         "vertex indices (0,1,5) in triangle primitive [0])."),
            std::string::npos)
      << message;
}

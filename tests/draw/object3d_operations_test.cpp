// Operations on 3D objects: shift, scale, rotation, reversal, recolouring and merging of flat
// columns (with columns whose entries run past their end), and of unflattened objects.
#include <string>
#include <vector>

#include "draw/object3d_test_support.h"
#include "support/test_helpers.h"

using lumo_library::Lumo;
using lumo_library::LumoArgumentException;
using lumo_library::LumoInstanceException;
using lumo_library::LumoList;
using namespace object3d_test;

namespace {

// Two vertices (1,2,3) and (4,5,6), one segment, a plain colour and a plain opacity.
std::vector<float> segment_object() { return with_tag({2, 1, 1, 2, 3, 4, 5, 6, 2, 0, 1, 10, 20, 30, 0.5f}); }

// One triangle object of three vertices whose colour is a 1x1 texture.
std::vector<float> textured_triangle() {
  // After the counts (3 vertices, 1 primitive) come nine coordinates, the triangle 3, 0, 1, 2, the
  // colour block and a plain opacity of 1. A block is -128, width, height and channels, followed
  // by its values, here the single 9.
  return with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, -128, 1, 1, 1, 9, 1});
}

}  // namespace

TEST(Lumo3dOperations, ShiftScaleAndRotate) {
  Lumo<float> obj = column(segment_object());
  // In a flat column the coordinates are interleaved by vertex, x y z x y z, unlike the rows of a
  // vertex image. Only these six values may change; the primitive, colour and opacity behind them
  // stay.
  obj.shift_Lumo3d(1, 10, 100);
  EXPECT_EQ(values(obj), with_tag({2, 1, 2, 12, 103, 5, 15, 106, 2, 0, 1, 10, 20, 30, 0.5f}));
  const Lumo<float> scaled = obj.get_scale_Lumo3d(2, 0.5f, -1);
  EXPECT_EQ(values(scaled), with_tag({2, 1, 4, 6, -103, 10, 7.5f, -106, 2, 0, 1, 10, 20, 30, 0.5f}));
  EXPECT_EQ(obj[8], 2);  // the twin leaves the column as it was

  // With no vertices and no primitives the column is still an object, so both calls accept it and
  // change nothing.
  Lumo<float> empty = column(with_tag({0, 0}));
  empty.shift_Lumo3d(1, 1, 1).scale_Lumo3d(2, 2, 2);
  EXPECT_EQ(values(empty), with_tag({0, 0}));

  // A 4x4 matrix is read through its top-left 3x3 block: here a swap of x and y.
  Lumo<float> matrix(4, 4, 1, 1, 0.f);
  // The arguments are column, then row, so the first row (0, 1, 0) makes the new x out of the old
  // y. The 7 and the 9 lie outside the 3x3 block and would show up in the result if they were
  // read.
  matrix(1, 0) = 1; matrix(0, 1) = 1; matrix(2, 2) = 1; matrix(3, 3) = 7; matrix(3, 0) = 9;
  Lumo<float> rotated = column(segment_object());
  rotated.rotate_Lumo3d(matrix);
  EXPECT_EQ(values(rotated), with_tag({2, 1, 2, 1, 3, 5, 4, 6, 2, 0, 1, 10, 20, 30, 0.5f}));
  // The matrix may have another value type than the object.
  const Lumo<double> identity(3, 3, 1, 1, 1., 0., 0., 0., 1., 0., 0., 0., 1.);
  EXPECT_EQ(values(column(segment_object()).get_rotate_Lumo3d(identity)), segment_object());
}

TEST(Lumo3dOperations, RotationRefusesMatricesSmallerThan3x3) {
  Lumo<float> obj = column(segment_object());
  // Three rows but two columns; the 3x2 matrix further down has the opposite shortage. Width and
  // height each have to reach 3.
  const Lumo<float> narrow(2, 3, 1, 1, 1.f);
  const std::string message = lumo_test::message_of<LumoArgumentException>([&] { obj.rotate_Lumo3d(narrow); });
  EXPECT_NE(message.find("Lumo<float>::rotate_Lumo3d(): Invalid specified matrix (2,3,1,1,"), std::string::npos)
      << message;
  EXPECT_NE(message.find("), a 3x3 matrix at least is expected."), std::string::npos) << message;
  // The matrix is checked before any vertex is rotated, so the refused call leaves the object as
  // it was.
  EXPECT_EQ(values(obj), segment_object());
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { obj.rotate_Lumo3d(Lumo<float>(3, 2)); }).empty());
}

TEST(Lumo3dOperations, NotAnObjectDescribesTheCopyForTwins) {
  // A 1x3 column cannot be an object, so each operation below fails on its check whatever its
  // arguments are.
  const Lumo<float> img(1, 3, 1, 1, 0.f);
  const struct {
    const char *name;
    std::function<void()> run;
  } cases[] = {
      {"shift_Lumo3d", [&] { img.get_shift_Lumo3d(1, 2, 3); }},
      {"scale_Lumo3d", [&] { img.get_scale_Lumo3d(1, 2, 3); }},
      {"rotate_Lumo3d", [&] { img.get_rotate_Lumo3d(Lumo<float>(3, 3, 1, 1, 0.f)); }},
      {"color_Lumo3d", [&] { img.get_color_Lumo3d(1, 2, 3, 1, true, true); }},
      {"reverse_Lumo3d", [&] { Lumo<float>(img).reverse_Lumo3d(); }},
  };
  // The get_ forms work on a copy, and the error describes that copy: it is non-shared, and its
  // buffer address is not that of img. The reversal is given an explicit copy, so the same two
  // checks apply to it.
  for (const auto &c : cases) {
    const std::string message = lumo_test::message_of<LumoInstanceException>(c.run);
    EXPECT_NE(message.find(lumo_test::format(",non-shared)] Lumo<float>::%s(): image instance is not a Lumo3d "
                                             "(Lumo3d has invalid dimensions (1,3,1,1)).",
                                             c.name)),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find(lumo_test::format("%p", (const void *)img.data())), std::string::npos) << c.name;
  }
}

TEST(Lumo3dOperations, ReverseEverySize) {
  // One entry of each size: the indices count from 0, texture coordinates from 10.
  const std::vector<float> before = with_tag(
      {4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       1, 0,  2, 0, 1,  3, 0, 1, 2,  4, 0, 1, 2, 3,  5, 0, 1, 7, 8, 9,
       6, 0, 1, 10, 11, 12, 13,  9, 0, 1, 2, 10, 11, 12, 13, 14, 15,
       12, 0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17,  7, 0, 1, 2, 3, 4, 5, 6});
  // Nine plain colours and nine plain opacities, one per primitive, complete the object. A
  // reversal has to leave them alone.
  std::vector<float> tail;
  for (int k = 0; k < 9; ++k) tail.insert(tail.end(), {1, 1, 1});
  for (int k = 0; k < 9; ++k) tail.push_back(1);
  std::vector<float> object = before;
  object.insert(object.end(), tail.begin(), tail.end());
  Lumo<float> obj = column(object);
  obj.reverse_Lumo3d();
  // Swapping the first two indices turns a segment or a triangle around; a quad swaps both pairs,
  // since 1, 0, 3, 2 is the same loop run backwards. Texture coordinates move in pairs with their
  // vertices: in the triangle of size 9, (10, 11) and (12, 13) change places and (14, 15) stays.
  // Sizes 1, 5 and 7 keep their values.
  std::vector<float> expected = with_tag(
      {4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       1, 0,  2, 1, 0,  3, 1, 0, 2,  4, 1, 0, 3, 2,  5, 0, 1, 7, 8, 9,
       6, 1, 0, 12, 13, 10, 11,  9, 1, 0, 2, 12, 13, 10, 11, 14, 15,
       12, 1, 0, 3, 2, 12, 13, 10, 11, 16, 17, 14, 15,  7, 0, 1, 2, 3, 4, 5, 6});
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(values(obj), expected);
  // Every change is a swap, so a second reversal restores the object exactly.
  obj.reverse_Lumo3d();
  EXPECT_EQ(values(obj), object);
}

TEST(Lumo3dOperations, ColorSetsPlainEntriesOnly) {
  // Primitive 0 has a texture block, primitive 1 a plain colour; opacities a block and a plain one.
  const std::vector<float> object =
      with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, -128, 1, 1, 1, 7, 1, 2, 3, -128, 1, 1, 1, 0.5f, 0.25f});
  Lumo<float> colours_only = column(object);
  // To reach the plain colour, the walk has to step over the whole block before it, header and
  // values. The 7 inside the block stays, and the opacities are left out by the last flag.
  colours_only.color_Lumo3d(9, 8, 7, 0.1f, true, false);
  EXPECT_EQ(values(colours_only),
            with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, -128, 1, 1, 1, 7, 9, 8, 7, -128, 1, 1, 1, 0.5f, 0.25f}));
  // Here only the plain 0.25 becomes 0.1; the 0.5 is the content of a block and stays.
  const Lumo<float> opacities_only = column(object).get_color_Lumo3d(9, 8, 7, 0.1f, false, true);
  EXPECT_EQ(values(opacities_only),
            with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, -128, 1, 1, 1, 7, 1, 2, 3, -128, 1, 1, 1, 0.5f, 0.1f}));
}

TEST(Lumo3dOperations, EntriesPastTheEndAreNeverWritten) {
  // Both pass the quick check; a texture block or a primitive runs past the column's end.
  // Reversal walks the primitives only.
  const struct {
    std::vector<float> values;
    const char *reason;
    bool is_reverse_refused;
  } cases[] = {
      {with_tag({1, 1, 0, 0, 0, 1, 0, -128, 50, 50, 3, 1}),
       "Lumo3d (1,1) has incomplete color/texture data for primitive [0], 7499 values missing", false},
      {with_tag({1, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0}),
       "Lumo3d (1,1) has incomplete primitive data for primitive [0], 7 values missing", true},
  };
  for (const auto &c : cases) {
    Lumo<float> obj = column(c.values);
    // The quick check does not notice either fault, so the operations have to find the end
    // themselves while walking the entries.
    ASSERT_TRUE(obj.is_Lumo3d(false));
    const std::string colour = lumo_test::message_of<LumoInstanceException>(
        [&] { obj.color_Lumo3d(1, 2, 3, 1, true, true); });
    EXPECT_NE(colour.find(lumo_test::format("color_Lumo3d(): image instance is not a Lumo3d (%s).", c.reason)),
              std::string::npos)
        << colour;
    if (c.is_reverse_refused) {
      const std::string reverse = lumo_test::message_of<LumoInstanceException>([&] { obj.reverse_Lumo3d(); });
      EXPECT_NE(reverse.find(lumo_test::format("reverse_Lumo3d(): image instance is not a Lumo3d (%s).", c.reason)),
                std::string::npos)
          << reverse;
    }
    // The values are unchanged after the refusals: the fault is found before anything is written.
    EXPECT_EQ(values(obj), c.values);
  }
  // Merging refuses the broken column with the same reason, and names its position in the list and
  // its size: 6 tag values, 2 counts, 3 coordinates and 6 more values make 17.
  const std::string missing = lumo_test::message_of<LumoArgumentException>(
      [&] { Lumo<float>::append_Lumo3d(LumoList<float>(column(cases[1].values), column(segment_object()), false)); });
  EXPECT_NE(missing.find("append_Lumo3d(): image [0] (1,17,1,1,"), std::string::npos) << missing;
  EXPECT_NE(missing.find(std::string(") is not a Lumo3d (") + cases[1].reason + ")."), std::string::npos) << missing;
}

TEST(Lumo3dOperations, AppendOffsetsIndicesAndReferences) {
  // Object B: 2 vertices, 3 primitives, its third colour a reference to its primitive 0.
  const std::vector<float> b = with_tag({2, 3, 7, 7, 7, 8, 8, 8, 1, 0, 1, 1, 2, 0, 1, -128, 1, 1, 1, 5,
                                         4, 4, 4, -128, 0, 0, 0, 1, 1, -128, 0, 0, 0});
  std::vector<float> b_with_tail = b;
  b_with_tail.push_back(99);  // values after the last opacity are dropped
  const LumoList<float> list(column(textured_triangle()), column(b_with_tail), false);
  const Lumo<float> merged = Lumo<float>::append_Lumo3d(list);
  char message[1024];
  EXPECT_TRUE(merged.is_Lumo3d(true, message)) << message;
  // The parts are grouped by kind: all vertices, then all primitives, colours and opacities. The
  // second object follows 3 vertices and 1 primitive, so its vertex indices rise by 3 and its
  // references by 1: the segment 0, 1 becomes 3, 4, and -128, 0, 0, 0 becomes -128, 1, 0, 0.
  EXPECT_EQ(values(merged),
            with_tag({5, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 7, 7, 8, 8, 8,
                      3, 0, 1, 2, 1, 3, 1, 4, 2, 3, 4,
                      -128, 1, 1, 1, 9, -128, 1, 1, 1, 5, 4, 4, 4, -128, 1, 0, 0,
                      1, 1, 1, -128, 1, 0, 0}));
  // Two one-triangle objects: N = 6, P = 2, the second triangle's indices raised by 3.
  const Lumo<float> two = Lumo<float>::append_Lumo3d(
      LumoList<float>(column(textured_triangle()), column(textured_triangle()), false));
  EXPECT_EQ(two[6], 6);
  EXPECT_EQ(two[7], 2);
  // The primitives start at 26: 6 tag values, 2 counts and 6 x 3 coordinates.
  EXPECT_EQ(std::vector<float>(two.begin() + 26, two.begin() + 34), (std::vector<float>{3, 0, 1, 2, 3, 3, 4, 5}));

  // One image is copied without a check; two images that are no objects fail at [0].
  const Lumo<float> odd(2, 2, 1, 1, 3.f);
  EXPECT_EQ(values(Lumo<float>::append_Lumo3d(LumoList<float>(odd, odd, false).remove(1))), values(odd));
  EXPECT_TRUE(Lumo<float>::append_Lumo3d(LumoList<float>()).is_empty());
  const std::string message2 = lumo_test::message_of<LumoArgumentException>(
      [&] { Lumo<float>::append_Lumo3d(LumoList<float>(odd, odd, false)); });
  // Searching backwards from position 0 matches only at the start, so this asks for a message that
  // begins with the function's name, with no description of an instance before it.
  EXPECT_EQ(message2.rfind("append_Lumo3d(): image [0] (2,2,1,1,", 0), 0U) << message2;
  EXPECT_NE(message2.find(") is not a Lumo3d (Lumo3d has invalid dimensions (2,2,1,1))."), std::string::npos);
}

TEST(Object3dOperations, ShiftResizeAndAppendVertices) {
  Lumo<float> empty;
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { empty.shift_object3d(1, 2, 3); })
                .find("shift_object3d(): Instance is not a set of 3D vertices."),
            std::string::npos);
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { empty.resize_object3d(); })
                .find("resize_object3d(): Instance is not a set of 3D vertices."),
            std::string::npos);
  Lumo<float> vertices(2, 3, 1, 1, 0., 10., 0., 2., 5., 5.);
  vertices.shift_object3d(1, 2, 3);
  EXPECT_EQ(values(vertices), (std::vector<float>{1, 11, 2, 4, 8, 8}));
  const Lumo<float> copy = vertices.resize_object3d();
  // The extents are 10, 2 and 0, and every coordinate is divided by the largest, which keeps the
  // proportions. The object is not centred: the first x goes from 1 to 0.1.
  EXPECT_EQ(values(vertices), (std::vector<float>{0.1f, 1.1f, 0.2f, 0.4f, 0.8f, 0.8f}));
  EXPECT_EQ(values(copy), values(vertices));
  EXPECT_NE(copy.data(), vertices.data());
  // A single vertex has no extent to divide by and keeps its coordinates.
  Lumo<float> one(1, 3, 1, 1, 4., 5., 6.);
  one.resize_object3d();
  EXPECT_EQ(values(one), (std::vector<float>{4, 5, 6}));

  // Appending: every size's vertex indices move by N1; sizes 7 and 0 keep their values.
  Lumo<float> base(2, 3, 1, 1, 0.f);
  LumoList<unsigned int> prims = primitives_of({{0, 1}});
  const Lumo<float> other(3, 3, 1, 1, 1.f);
  // The 9s stand where a size holds something other than vertex indices, so they must come through
  // unchanged. In size 5 only the first two values move, in size 12 the first four.
  const LumoList<unsigned int> others =
      primitives_of({{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 0}, {0, 1, 9, 9, 9}, {0, 1, 9, 9, 9, 9},
                     {0, 1, 2, 9, 9, 9, 9, 9, 9}, {0, 1, 2, 0, 9, 9, 9, 9, 9, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6}});
  base.append_object3d(prims, other, others);
  EXPECT_EQ(base.width(), 5);
  EXPECT_EQ(primitive_values(prims),
            (std::vector<std::vector<unsigned int> >{{0, 1}, {2}, {2, 3}, {2, 3, 4}, {2, 3, 4, 2}, {2, 3, 9, 9, 9},
                                                     {2, 3, 9, 9, 9, 9}, {2, 3, 4, 9, 9, 9, 9, 9, 9},
                                                     {2, 3, 4, 2, 9, 9, 9, 9, 9, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6}}));
  // The same list on both sides is copied before it grows.
  LumoList<unsigned int> self = primitives_of({{0, 1}});
  Lumo<float> pair(2, 3, 1, 1, 0.f);
  // The list is both source and destination. Its one segment must be added once, raised by the 2
  // vertices already present.
  pair.append_object3d(self, Lumo<float>(pair), self);
  EXPECT_EQ(primitive_values(self), (std::vector<std::vector<unsigned int> >{{0, 1}, {2, 3}}));
  // Onto an empty object: copies; with no other primitives: nothing, whatever the vertices.
  Lumo<float> nothing;
  LumoList<unsigned int> none;
  nothing.append_object3d(none, other, others);
  EXPECT_EQ(nothing.width(), 3);
  EXPECT_EQ(none.size(), others.size());
  Lumo<float> kept(base);
  // A 4x4 image is no set of vertices, yet it passes here because an empty primitive list ends the
  // call before the vertices are checked. With primitives, the same size is refused below.
  kept.append_object3d(prims, Lumo<float>(4, 4), LumoList<unsigned int>());
  EXPECT_EQ(kept.width(), 5);
  const std::string message = lumo_test::message_of<LumoInstanceException>(
      [&] { kept.append_object3d(prims, Lumo<float>(4, 4, 1, 1, 0.f), others); });
  EXPECT_NE(message.find("append_object3d(): Specified vertice image (4,4,1,1,"), std::string::npos) << message;
}

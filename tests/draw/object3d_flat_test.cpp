// Flat 3D objects made and read without a buffer per primitive: the elevation surface as a flat
// column, and the unflattening whose plain entries view the buffers of a storage.
#include <cstring>
#include <string>
#include <vector>

#include "lumo/draw/object3d_flat.h"
#include "support/test_helpers.h"

using namespace lumo_library;

namespace {

bool same_bytes(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && (a.is_empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

template<typename t> bool same_entries(const LumoList<t> &a, const LumoList<t> &b) {
  if (a.size() != b.size()) return false;
  for (unsigned int k = 0; k < a.size(); ++k)
    if (!a[k].is_sameXYZC(b[k]) ||
        (!a[k].is_empty() && std::memcmp(a[k].data(), b[k].data(), a[k].size() * sizeof(t))))
      return false;
  return true;
}

// An image of the given size whose values spread over 0..255 unevenly, and its elevation map.
Lumo<float> varied(unsigned int w, unsigned int h, unsigned int d, unsigned int s, float constant = -1) {
  Lumo<float> img(w, h, d, s);
  for (std::uint64_t k = 0; k < img.size(); ++k)
    img[k] = constant >= 0 ? constant : (float)((k * 37 + k / 7) % 251) * 1.3f;
  return img;
}

}  // namespace

// The flat elevation column holds the values of the lists flattened, for every channel count,
// odd sizes, deep images (the colours of the first slice), constant images; the other inputs
// give what the lists give, errors included.
TEST(Object3dFlat, ElevationColumnIsTheFlattenedLists) {
  struct surface_case {
    unsigned int w, h, d, s;
    float constant;
  };
  const surface_case cases[] = {{3, 2, 1, 2, -1}, {7, 5, 1, 1, -1}, {6, 4, 1, 3, -1}, {5, 3, 1, 4, -1},
                                {4, 4, 2, 3, -1}, {3, 3, 1, 3, 9},  {2, 2, 1, 1, -1}, {301, 207, 1, 3, -1}};
  for (const surface_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.d) + "x" +
                 std::to_string(c.s));
    const Lumo<float> img = varied(c.w, c.h, c.d, c.s, c.constant), elevation = varied(c.w, c.h, 1, 1) *= -0.1f;
    LumoList<unsigned int> primitives;
    LumoList<float> colors;
    const Lumo<float> expected = img.get_elevation3d(primitives, colors, elevation)
                                     .get_object3dtoLumo3d(primitives, colors, LumoList<float>(), false);
    EXPECT_TRUE(same_bytes(lumo::get_elevation3d_Lumo3d(img, elevation), expected));
  }
  // An empty image gives the empty object.
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  EXPECT_TRUE(same_bytes(lumo::get_elevation3d_Lumo3d(Lumo<float>(), Lumo<float>()),
                         Lumo<float>().get_object3dtoLumo3d(primitives, colors, LumoList<float>(), false)));
  const auto message = [](const Lumo<float> &img, const Lumo<float> &elevation) {
    return lumo_test::message_of<LumoArgumentException>([&] { lumo::get_elevation3d_Lumo3d(img, elevation); });
  };
  const auto lists_message = [&](const Lumo<float> &img, const Lumo<float> &elevation) {
    return lumo_test::message_of<LumoArgumentException>([&] { img.get_elevation3d(primitives, colors, elevation); });
  };
  const Lumo<float> thin = varied(1, 5, 1, 1), square = varied(2, 2, 1, 1), taller = varied(2, 3, 1, 1);
  EXPECT_EQ(message(thin, thin), "Lumo<float>::elevation3d(): Invalid specified size (1,5).");
  EXPECT_EQ(message(square, taller), lists_message(square, taller));
}

// Unflattened into a storage, an object has the entries of the plain unflattening, value for
// value: plain primitives, colours and opacities view the storage, blocks (textures) have their
// own buffers, and references to earlier entries view those. Columns that are not objects fail
// with the same message and leave the lists as they were.
TEST(Object3dFlat, UnflatteningIntoAStorage) {
  const Lumo<float> vertices(4, 3, 1, 1, 0., 1., 0., 1., 0., 0., 1., 1., 0., 0., 0., 0.);
  LumoList<unsigned int> primitives(5);
  const unsigned int indices[5][4] = {{0, 1, 2, 3}, {0, 1, 2}, {1, 3}, {2}, {0, 3, 2}};
  const unsigned int sizes[5] = {4, 3, 2, 1, 3};
  for (unsigned int k = 0; k < 5; ++k) {
    primitives[k].assign(1, sizes[k]);
    for (unsigned int l = 0; l < sizes[k]; ++l) primitives[k][l] = indices[k][l];
  }
  LumoList<float> colors, opacities;
  colors.insert(Lumo<float>(1, 1, 1, 3, 10.f, 300.7f, -2.f));
  colors.insert(Lumo<float>(2, 2, 1, 3, 7.f));  // a texture
  colors.insert(colors[1], ~0U, true);           // the same texture
  colors.insert(Lumo<float>(1, 1, 1, 3, 1.f, 2.f, 3.f));
  colors.insert(Lumo<float>(1, 1, 1, 3, 4.f, 5.f, 6.f));
  opacities.insert(Lumo<float>(1, 1, 1, 1, 0.5f));
  opacities.insert(Lumo<float>(2, 2, 1, 1, 0.25f));  // an opacity texture
  opacities.insert(Lumo<float>(1, 1, 1, 1, 1.f));
  opacities.insert(opacities[1], ~0U, true);
  opacities.insert(Lumo<float>(1, 1, 1, 1, 0.75f));
  const Lumo<float> flat = vertices.get_object3dtoLumo3d(primitives, colors, opacities, true);
  const auto check = [&](auto byte_or_float) {
    typedef decltype(byte_or_float) tc;
    LumoList<unsigned int> plain_primitives, viewed_primitives;
    LumoList<tc> plain_colors, viewed_colors;
    LumoList<float> plain_opacities, viewed_opacities;
    lumo::object3d_storage<tc> storage;
    const Lumo<float> plain = flat.get_Lumo3dtoobject3d(plain_primitives, plain_colors, plain_opacities, true);
    const Lumo<float> viewed =
        lumo::get_Lumo3dtoobject3d(flat, viewed_primitives, viewed_colors, viewed_opacities, storage, true);
    EXPECT_TRUE(same_bytes(viewed, plain));
    EXPECT_TRUE(same_entries(viewed_primitives, plain_primitives));
    EXPECT_TRUE(same_entries(viewed_colors, plain_colors));
    EXPECT_TRUE(same_entries(viewed_opacities, plain_opacities));
    EXPECT_EQ(storage.indices.size(), 13U);
    EXPECT_EQ(viewed_primitives[0].data(), storage.indices.data());
    EXPECT_EQ(viewed_primitives[4].data(), storage.indices.data() + 10);
    EXPECT_EQ(viewed_colors[0].data(), storage.colors.data());
    EXPECT_EQ(viewed_colors[3].data(), storage.colors.data() + 3);
    EXPECT_FALSE(viewed_colors[1].is_shared());
    EXPECT_EQ(viewed_colors[2].data(), viewed_colors[1].data());
    EXPECT_EQ(viewed_opacities[2].data(), storage.opacities.data() + 1);
    EXPECT_FALSE(viewed_opacities[1].is_shared());
    EXPECT_EQ(viewed_opacities[3].data(), viewed_opacities[1].data());
  };
  check(0.0f);
  check((unsigned char)0);

  Lumo<float> broken(flat);
  broken[flat.size() - 1] = -128;  // the last opacity becomes a block header past the end
  LumoList<unsigned int> kept_primitives(2);
  LumoList<float> kept_colors(3), kept_opacities(1);
  lumo::object3d_storage<float> storage;
  LumoList<unsigned int> p;
  LumoList<float> c, o;
  const std::string expected =
      lumo_test::message_of<LumoInstanceException>([&] { broken.get_Lumo3dtoobject3d(p, c, o, false); });
  EXPECT_NE(expected, "");
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] {
              lumo::get_Lumo3dtoobject3d(broken, kept_primitives, kept_colors, kept_opacities, storage, false);
            }),
            expected);
  EXPECT_EQ(kept_primitives.size() + kept_colors.size() + kept_opacities.size(), 6U);
  EXPECT_TRUE(storage.indices.is_empty());
}

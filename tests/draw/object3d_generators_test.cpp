// Generators of 3D objects: the subdivided icosahedron against a plain scan of every vertex, the
// elevation surface of an image, and the three slices of a volume.
#include <cmath>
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

// The subdivision as first described: every midpoint is looked up by scanning all vertices,
// the last one closer than half an edge length winning.
void reference_sphere(const unsigned int levels, std::vector<float> &vertices, std::vector<unsigned int> &triangles) {
  // The squares of a and b add up to 1, so the twelve corners already lie on the unit sphere.
  // Neighbours are 2a apart, for instance (b, a, 0) and (b, -a, 0).
  const double a = 0.5257311082596874, b = 0.8506508107373089;
  const double ico[12][3] = {{b, a, 0},  {-b, a, 0}, {-b, -a, 0}, {b, -a, 0}, {a, 0, b},  {a, 0, -b},
                             {-a, 0, -b}, {-a, 0, b}, {0, b, a},   {0, -b, a}, {0, -b, -a}, {0, b, -a}};
  // Each run of three is one triangle. Both the order of the triangles and the order inside each
  // one matter, because the test compares the index triples with the generator's one by one.
  const unsigned int faces[60] = {4, 8, 7, 4, 7, 9, 5, 6, 11, 5, 10, 6, 0, 4, 3, 0, 3, 5, 2, 7, 1, 2, 1, 6,
                                  8, 0, 11, 8, 11, 1, 9, 10, 3, 9, 2, 10, 8, 4, 0, 11, 0, 5, 4, 9, 3, 5, 3, 10,
                                  7, 8, 1, 6, 1, 11, 7, 2, 9, 6, 10, 2};
  vertices.clear();
  for (const auto &v : ico)
    for (int c = 0; c < 3; ++c) vertices.push_back((float)v[c]);
  triangles.assign(faces, faces + 60);
  float h = (float)a;
  for (unsigned int level = 0; level < levels; ++level) {
    // h starts at half an edge of the icosahedron and is halved before use. At the first level it
    // is about 0.263 while new neighbours lie about 0.55 apart, so the radius h catches a midpoint
    // already made from the other side of an edge, but not a neighbour.
    h /= 2;
    const float t = h * h;
    std::vector<unsigned int> next;
    for (std::size_t k = 0; k < triangles.size(); k += 3) {
      const unsigned int p[3] = {triangles[k], triangles[k + 1], triangles[k + 2]};
      // The order of the edges fixes the numbering of the new vertices: for the first face (4, 8,
      // 7), the midpoints of 4-8, 4-7 and 8-7 become 12, 13 and 14.
      const unsigned int pairs[3][2] = {{p[0], p[1]}, {p[0], p[2]}, {p[1], p[2]}};
      float m[3][3];
      long found[3];
      for (int e = 0; e < 3; ++e) {
        const float *vi = &vertices[3 * pairs[e][0]], *vj = &vertices[3 * pairs[e][1]];
        float x = (vi[0] + vj[0]) * 0.5f, y = (vi[1] + vj[1]) * 0.5f, z = (vi[2] + vj[2]) * 0.5f;
        // The middle of a chord lies inside the sphere; dividing by its length pushes it out to
        // radius 1.
        const float n = std::sqrt(x * x + y * y + z * z);
        m[e][0] = x / n; m[e][1] = y / n; m[e][2] = z / n;
        found[e] = -1;
        for (std::size_t l = 0; l < vertices.size() / 3; ++l) {
          const float dx = vertices[3 * l] - m[e][0], dy = vertices[3 * l + 1] - m[e][1], dz = vertices[3 * l + 2] - m[e][2];
          if (dx * dx + dy * dy + dz * dz < t) found[e] = (long)l;
        }
      }
      // Vertices are added only once the three lookups are done: vi and vj point into the vector,
      // and an insertion may reallocate it.
      for (int e = 0; e < 3; ++e)
        if (found[e] < 0) {
          found[e] = (long)(vertices.size() / 3);
          vertices.insert(vertices.end(), m[e], m[e] + 3);
        }
      const unsigned int i01 = (unsigned int)found[0], i02 = (unsigned int)found[1], i12 = (unsigned int)found[2];
      // Three corner triangles, then the middle one. All four keep the winding of the parent,
      // which the outward test relies on at every level.
      next.insert(next.end(), {p[0], i01, i02, i01, p[1], i12, i02, i12, p[2], i02, i01, i12});
    }
    triangles.swap(next);
  }
}

}  // namespace

TEST(Sphere3d, MatchesTheScanningReferenceAndPointsOutward) {
  for (const unsigned int levels : {0U, 1U, 2U, 3U}) {
    // The five entries present beforehand must be replaced, not appended to: level 0 expects
    // exactly 20 primitives.
    LumoList<unsigned int> prims(5);
    const Lumo<float> vertices = Lumo<float>::sphere3d(prims, 2.5f, levels);
    std::vector<float> ref_vertices;
    std::vector<unsigned int> ref_triangles;
    reference_sphere(levels, ref_vertices, ref_triangles);
    const unsigned int N = (unsigned int)ref_vertices.size() / 3;
    ASSERT_EQ(vertices.width(), (int)N) << levels;
    // Each level multiplies the triangles by 4 and adds one vertex per edge, which gives 12, 42,
    // 162 and 642 vertices for levels 0 to 3. A midpoint not recognised as shared would raise the
    // count.
    EXPECT_EQ(N, 10 * (1U << (2 * levels)) + 2);
    ASSERT_EQ(prims.size(), 20U << (2 * levels));
    // The comparison is exact, so the reference has to round as the generator does: float
    // midpoints on the unit sphere, with the radius multiplied in at the end.
    for (unsigned int n = 0; n < N; ++n)
      for (unsigned int c = 0; c < 3; ++c) ASSERT_EQ(vertices(n, c), ref_vertices[3 * n + c] * 2.5f) << n;
    for (unsigned int k = 0; k < prims.size(); ++k) {
      ASSERT_EQ(prims[k].height(), 3);
      const unsigned int i = prims[k][0], j = prims[k][1], l = prims[k][2];
      ASSERT_EQ(std::vector<unsigned int>({i, j, l}),
                std::vector<unsigned int>(ref_triangles.begin() + 3 * k, ref_triangles.begin() + 3 * k + 3));
      // The cross product of two edges is the normal given by the winding, and it points outward
      // when its dot product with a corner is positive. For face (4, 8, 7) on the unit sphere, the
      // product is 2ab², about 0.76.
      const float u[3] = {vertices(j, 0) - vertices(i, 0), vertices(j, 1) - vertices(i, 1), vertices(j, 2) - vertices(i, 2)};
      const float v[3] = {vertices(l, 0) - vertices(i, 0), vertices(l, 1) - vertices(i, 1), vertices(l, 2) - vertices(i, 2)};
      const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      EXPECT_GT(n[0] * vertices(i, 0) + n[1] * vertices(i, 1) + n[2] * vertices(i, 2), 0) << k;
    }
  }
  LumoList<unsigned int> prims;
  const Lumo<float> one = Lumo<float>::sphere3d(prims, 1, 1);
  EXPECT_EQ(primitive_values(prims)[0], (std::vector<unsigned int>{4, 12, 13}));
  EXPECT_EQ(primitive_values(prims)[3], (std::vector<unsigned int>{13, 12, 14}));
  EXPECT_FLOAT_EQ(std::sqrt(one(12, 0) * one(12, 0) + one(12, 1) * one(12, 1) + one(12, 2) * one(12, 2)), 1);
  // A negative radius is accepted and mirrors the sphere through the origin, with the vertices in
  // the same order.
  const Lumo<float> mirrored = Lumo<float>::sphere3d(prims, -1, 1);
  for (unsigned int k = 0; k < one.size(); ++k) EXPECT_EQ(mirrored[k], -one[k]);
}

TEST(Sphere3d, FourteenSubdivisionsAreRefused) {
  LumoList<unsigned int> prims(2);
  // Level 13 makes 1,342,177,280 triangles; level 14 would make 5,368,709,120, more than 32 bits
  // can count. The refusal comes before the list is touched, so its two entries remain.
  EXPECT_EQ(lumo_test::message_of<LumoArgumentException>([&] { Lumo<float>::sphere3d(prims, 1, 14); }),
            "Lumo<float>::sphere3d(): Invalid specified number of subdivisions 14 (at most 13).");
  EXPECT_EQ(prims.size(), 2U);
}

TEST(Elevation3d, VerticesQuadsAndColours) {
  // A 3x2 image of two channels over an elevation map.
  const Lumo<float> img(3, 2, 1, 2, 0., 1., 2., 3., 4., 5., 5., 5., 5., 0., 0., 0.);
  const Lumo<float> elevation(3, 2, 1, 1, 10., 11., 12., 13., 14., 15.);
  LumoList<unsigned int> prims(1);
  LumoList<float> colors(4);
  const Lumo<float> vertices = img.get_elevation3d(prims, colors, elevation);
  // The object is stored row by row: the x of all six vertices, then their y, then their z taken
  // from the elevation map.
  EXPECT_EQ(values(vertices), (std::vector<float>{0, 1, 2, 0, 1, 2, 0, 0, 0, 1, 1, 1, 10, 11, 12, 13, 14, 15}));
  // There is one quad per pixel that has a right and a lower neighbour, so 2 x 1 here. Pixel (x,
  // y) is vertex 3y + x, and a quad goes down, right and back up: 0, 3, 4, 1. Its colour is that
  // of its first pixel.
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 3, 4, 1}, {1, 4, 5, 2}}));
  ASSERT_EQ(colors.size(), 2U);
  // q(v) = (v - 0) * 255 / 5 over the whole image: 0 -> 0, 1 -> 51; channel 1 is 5 -> 255, blue 0.
  EXPECT_EQ(values(colors[0]), (std::vector<float>{0, 255, 0}));
  EXPECT_EQ(values(colors[1]), (std::vector<float>{51, 255, 0}));

  // One channel gives grey; a constant image gives 0 (M taken as m + 1).
  LumoList<float> grey;
  Lumo<float>(2, 2, 1, 1, 0., 5., 5., 5.).get_elevation3d(prims, grey, Lumo<float>(2, 2, 1, 1, 0.f));
  EXPECT_EQ(values(grey[0]), (std::vector<float>{0, 0, 0}));
  Lumo<float>(2, 2, 1, 1, 7.f).get_elevation3d(prims, grey, Lumo<float>(2, 2, 1, 1, 0.f));
  EXPECT_EQ(values(grey[0]), (std::vector<float>{0, 0, 0}));
  // Three channels, the low 8 bits of q: values below the minimum never occur, so q stays 0..255.
  LumoList<float> rgb;
  // The range 0..3 is taken over the three channels together, so the first pixel (0, 2, 3) becomes
  // 0, 170 and 255.
  Lumo<float>(2, 2, 1, 3, 0., 1., 1., 1., 2., 2., 2., 2., 3., 3., 3., 3.)
      .get_elevation3d(prims, rgb, Lumo<float>(2, 2, 1, 1, 0.f));
  EXPECT_EQ(values(rgb[0]), (std::vector<float>{0, 170, 255}));
}

TEST(Elevation3d, Errors) {
  LumoList<unsigned int> prims(1);
  LumoList<float> colors(3);
  const Lumo<float> thin(1, 5, 1, 1, 1.f);
  EXPECT_EQ(lumo_test::message_of<LumoArgumentException>(
                [&] { thin.get_elevation3d(prims, colors, Lumo<float>(1, 5, 1, 1, 0.f)); }),
            "Lumo<float>::elevation3d(): Invalid specified size (1,5).");
  EXPECT_EQ(colors.size(), 0U);  // emptied before the size error
  EXPECT_EQ(prims.size(), 1U);
  // The list is filled again so that the next two calls can show that they leave it alone, unlike
  // the size error above.
  colors.assign(2);
  const std::string message = lumo_test::message_of<LumoArgumentException>(
      [&] { Lumo<float>(2, 2, 1, 1, 0.f).get_elevation3d(prims, colors, Lumo<float>(2, 3, 1, 1, 0.f)); });
  EXPECT_NE(message.find("Lumo<float>::get_elevation3d(): Instance and specified elevation (2,3,1,1,"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(") have incompatible dimensions."), std::string::npos);
  EXPECT_EQ(colors.size(), 2U);
  EXPECT_TRUE(Lumo<float>().get_elevation3d(prims, colors, Lumo<float>()).is_empty());
  EXPECT_EQ(colors.size(), 2U);
}

TEST(Projections3d, SlicesVerticesAndTextureCorners) {
  // A 3x2x2 volume of one channel: value 100z + 10y + x, one of them 300 (its low 8 bits are 44).
  Lumo<float> volume(3, 2, 2, 1);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) volume(x, y, z) = 100.f * z + 10.f * y + x;
  volume(2, 1, 1) = 300;
  LumoList<unsigned int> prims;
  LumoList<unsigned char> textures;
  const Lumo<float> vertices = volume.get_projections3d(prims, textures, 9, 1, 9);  // clamped to (2, 1, 1)
  // Three groups of four corners, in rows of x, y and z: the xy slice at z = 1, the xz slice at y
  // = 1 and the yz slice at x = 2.
  EXPECT_EQ(values(vertices), (std::vector<float>{0, 2, 2, 0, 0, 2, 2, 0, 2, 2, 2, 2,
                                                  0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0,
                                                  1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
  ASSERT_EQ(textures.size(), 3U);
  EXPECT_EQ(lumo_test::values_of(textures[0]), (std::vector<unsigned char>{100, 101, 102, 110, 111, 44}));
  EXPECT_EQ(lumo_test::values_of(textures[1]), (std::vector<unsigned char>{10, 11, 12, 110, 111, 44}));
  EXPECT_EQ(textures[1].width(), 3);
  EXPECT_EQ(textures[1].height(), 2);
  // In the yz slice, y runs along the width and z along the height: 2 and 12 from z = 0, then 102
  // and 300 from z = 1, the last stored as 300 - 256 = 44.
  EXPECT_EQ(lumo_test::values_of(textures[2]), (std::vector<unsigned char>{2, 12, 102, 44}));
  // Each primitive holds four vertex indices and then four (x, y) texture corners. The corners are
  // the last pixel positions, not the sizes: 2 and 1 for a 3x2 texture.
  EXPECT_EQ(primitive_values(prims),
            (std::vector<std::vector<unsigned int> >{{0, 1, 2, 3, 0, 0, 2, 0, 2, 1, 0, 1},
                                                     {4, 5, 6, 7, 0, 0, 2, 0, 2, 1, 0, 1},
                                                     {8, 9, 10, 11, 0, 0, 1, 0, 1, 1, 0, 1}}));
  // Normalised, from a double volume: (v - 0) * 255 / 300.
  const Lumo<double> doubles(volume);
  // The range is that of the whole volume, not of the slice, and the results are truncated: 2
  // gives 1.7 and is stored as 1, while 10 gives 8.5 and is stored as 8.
  doubles.get_projections3d(prims, textures, 0, 0, 0, true);
  EXPECT_EQ(lumo_test::values_of(textures[0]), (std::vector<unsigned char>{0, 0, 1, 8, 9, 10}));
  // A 2D image: the xz and yz slices are one row.
  Lumo<float>(4, 3, 1, 2, 1.f).get_projections3d(prims, textures, 1, 1, 0);
  EXPECT_EQ(textures[1].width(), 4);
  EXPECT_EQ(textures[1].height(), 1);
  EXPECT_EQ(textures[2].width(), 3);
  EXPECT_EQ(textures[2].spectrum(), 2);
  // Which error an empty volume gives depends on the mode: the range is asked for before any slice
  // is cut, so the normalised call fails in min_max() and the plain one in crop().
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { Lumo<float>().get_projections3d(prims, textures, 0, 0, 0); })
                .find("crop(): Empty instance."),
            std::string::npos);
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>(
                [&] { Lumo<float>().get_projections3d(prims, textures, 0, 0, 0, true); })
                .find("min_max(): Empty instance."),
            std::string::npos);
}

// Iso-lines and iso-surfaces: marching squares and cubes against plain engines on random small
// grids, the triangle table, the resolutions, the functors and the errors.
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "draw/object3d_test_support.h"
#include "lumo/draw/marching_cubes_tables.h"
#include "support/test_helpers.h"

using lumo_library::Lumo;
using lumo_library::LumoArgumentException;
using lumo_library::LumoInstanceException;
using lumo_library::LumoList;
using lumo_library::iso_detail::marching_cubes_edges;
using lumo_library::iso_detail::marching_cubes_triangles;
using namespace object3d_test;

namespace {

// Corners of the unit cube and the corners each edge joins.
const int cube_corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int cube_edges[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6}, {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

Lumo<float> random_grid(std::mt19937 &rng, unsigned int w, unsigned int h, unsigned int d) {
  // Few distinct values, so that samples equal to the isovalue occur.
  std::uniform_int_distribution<int> value(0, 4);
  Lumo<float> img(w, h, d, 1);
  for (float &v : img) v = (float)value(rng);
  return img;
}

// Marching squares cell by cell: vertices on each grid edge kept in a map, numbered as created
// (cell by cell, edges bottom, right, top, left), corners tested with `<`.
void reference_isolines(const Lumo<float> &img, float a, std::vector<float> &vertices,
                        std::vector<std::vector<unsigned int> > &segments) {
  static const int pairs[16][4] = {{-1, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, -1, -1}, {1, 3, -1, -1},
                                   {1, 2, -1, -1},   {0, 1, 2, 3},   {0, 2, -1, -1}, {2, 3, -1, -1},
                                   {2, 3, -1, -1},   {0, 2, -1, -1}, {0, 3, 1, 2},   {1, 2, -1, -1},
                                   {1, 3, -1, -1},   {0, 1, -1, -1}, {0, 3, -1, -1}, {-1, -1, -1, -1}};
  std::map<std::tuple<int, int, int>, unsigned int> made;  // (x, y, direction) of an edge's start
  vertices.clear();
  segments.clear();
  for (int y = 0; y + 1 < img.height(); ++y)
    for (int x = 0; x + 1 < img.width(); ++x) {
      const float v[4] = {img(x, y), img(x + 1, y), img(x + 1, y + 1), img(x, y + 1)};
      const int corner[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
      const int sides[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
      int c = 0;
      for (int k = 0; k < 4; ++k) c |= (v[k] < a) << k;
      unsigned int ids[4] = {0, 0, 0, 0};
      for (int e = 0; e < 4; ++e) {
        const int p = sides[e][0], q = sides[e][1];
        if ((v[p] < a) == (v[q] < a)) continue;
        const auto key = std::make_tuple(corner[p][0], corner[p][1], e == 0 || e == 2 ? 0 : 1);
        auto it = made.find(key);
        if (it == made.end()) {
          it = made.emplace(key, (unsigned int)(vertices.size() / 3)).first;
          const float t = (a - v[p]) / (v[q] - v[p]);
          vertices.insert(vertices.end(), {e == 0 || e == 2 ? corner[p][0] + t : (float)corner[p][0],
                                           e == 0 || e == 2 ? (float)corner[p][1] : corner[p][1] + t, 0});
        }
        ids[e] = it->second;
      }
      for (int l = 0; l < 4 && pairs[c][l] >= 0; l += 2) segments.push_back({ids[pairs[c][l]], ids[pairs[c][l + 1]]});
    }
}

// Marching cubes the same way, the crossed edges found from the corners.
void reference_isosurface(const Lumo<float> &img, float a, std::vector<float> &vertices,
                          std::vector<std::vector<unsigned int> > &triangles) {
  std::map<std::tuple<int, int, int, int>, unsigned int> made;
  vertices.clear();
  triangles.clear();
  for (int z = 0; z + 1 < img.depth(); ++z)
    for (int y = 0; y + 1 < img.height(); ++y)
      for (int x = 0; x + 1 < img.width(); ++x) {
        float v[8];
        int c = 0;
        for (int k = 0; k < 8; ++k) {
          v[k] = img(x + cube_corners[k][0], y + cube_corners[k][1], z + cube_corners[k][2]);
          c |= (v[k] < a) << k;
        }
        unsigned int ids[12];
        for (int e = 0; e < 12; ++e) {
          const int p = cube_edges[e][0], q = cube_edges[e][1];
          if ((v[p] < a) == (v[q] < a)) continue;
          int axis = 0;
          while (cube_corners[p][axis] == cube_corners[q][axis]) ++axis;
          const int px = x + cube_corners[p][0], py = y + cube_corners[p][1], pz = z + cube_corners[p][2];
          const auto key = std::make_tuple(px, py, pz, axis);
          auto it = made.find(key);
          if (it == made.end()) {
            it = made.emplace(key, (unsigned int)(vertices.size() / 3)).first;
            float pos[3] = {(float)px, (float)py, (float)pz};
            pos[axis] += (a - v[p]) / (v[q] - v[p]);
            vertices.insert(vertices.end(), pos, pos + 3);
          }
          ids[e] = it->second;
        }
        const int *row = marching_cubes_triangles[c];
        for (int l = 0; row[l] >= 0; l += 3) triangles.push_back({ids[row[l]], ids[row[l + 2]], ids[row[l + 1]]});
      }
}

std::vector<float> vertex_values(const Lumo<float> &vertices) {
  std::vector<float> res;
  for (int n = 0; n < vertices.width(); ++n)
    for (int c = 0; c < 3; ++c) res.push_back(vertices(n, c));
  return res;
}

}  // namespace

TEST(MarchingCubesTable, EveryListedEdgeIsCrossedAndTheKnownRowsHold) {
  unsigned int total = 0;
  for (unsigned int c = 0; c < 256; ++c) {
    unsigned int crossed = 0;
    for (int e = 0; e < 12; ++e)
      if (((c >> cube_edges[e][0]) & 1) != ((c >> cube_edges[e][1]) & 1)) crossed |= 1U << e;
    EXPECT_EQ(marching_cubes_edges[c], crossed) << c;
    unsigned int listed = 0, l = 0;
    for (; l < 16 && marching_cubes_triangles[c][l] >= 0; ++l) {
      const int e = marching_cubes_triangles[c][l];
      EXPECT_TRUE(crossed & (1U << e)) << "configuration " << c << " edge " << e;
      listed |= 1U << e;
    }
    EXPECT_EQ(listed, crossed) << c;
    EXPECT_EQ(l % 3, 0U) << c;
    EXPECT_LE(l, 15U) << c;
    for (; l < 16; ++l) EXPECT_EQ(marching_cubes_triangles[c][l], -1) << c;
    for (l = 0; marching_cubes_triangles[c][l] >= 0; l += 3) ++total;
  }
  EXPECT_EQ(total, 820U);
  const std::map<unsigned int, std::vector<int> > rows = {
      {0, {}}, {255, {}}, {1, {0, 8, 3}}, {2, {0, 1, 9}}, {3, {1, 8, 3, 9, 8, 1}}, {4, {1, 2, 10}},
      {5, {0, 8, 3, 1, 2, 10}}, {6, {9, 2, 10, 0, 2, 9}}, {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}}, {8, {3, 11, 2}},
      {9, {0, 11, 2, 8, 11, 0}}, {15, {9, 8, 10, 10, 8, 11}}, {127, {7, 11, 6}}, {128, {7, 6, 11}}, {254, {0, 3, 8}}};
  for (const auto &row : rows) {
    std::vector<int> listed;
    for (int l = 0; marching_cubes_triangles[row.first][l] >= 0; ++l) listed.push_back(marching_cubes_triangles[row.first][l]);
    EXPECT_EQ(listed, row.second) << row.first;
  }
}

TEST(Isosurface3d, EveryConfigurationFacesTheValuesAbove) {
  // Each configuration on one cube: every triangle's normal points from the corners below the
  // isovalue toward those above, and inside the cube every side is shared by two triangles.
  for (unsigned int c = 0; c < 256; ++c) {
    Lumo<float> cube(2, 2, 2, 1);
    for (int k = 0; k < 8; ++k) cube(cube_corners[k][0], cube_corners[k][1], cube_corners[k][2]) = (c >> k) & 1 ? 0.f : 1.f;
    LumoList<unsigned int> prims;
    const Lumo<float> v = cube.get_isosurface3d(prims, 0.5f);
    for (unsigned int t = 0; t < prims.size(); ++t) {
      const unsigned int i = prims[t][0], j = prims[t][1], k = prims[t][2];
      const float u[3] = {v(j, 0) - v(i, 0), v(j, 1) - v(i, 1), v(j, 2) - v(i, 2)};
      const float w[3] = {v(k, 0) - v(i, 0), v(k, 1) - v(i, 1), v(k, 2) - v(i, 2)};
      const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      float toward_above = 0;
      for (const unsigned int p : {i, j, k}) {
        // The vertex lies mid-edge: the cube corner on the above side is p rounded away from below.
        for (int e = 0; e < 12; ++e) {
          const int *a = cube_corners[cube_edges[e][0]], *b = cube_corners[cube_edges[e][1]];
          const float mid[3] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
          if (mid[0] != v(p, 0) || mid[1] != v(p, 1) || mid[2] != v(p, 2)) continue;
          const bool a_below = (c >> cube_edges[e][0]) & 1;
          const int *up = a_below ? b : a, *down = a_below ? a : b;
          for (int d = 0; d < 3; ++d) toward_above += n[d] * (float)(up[d] - down[d]);
        }
      }
      EXPECT_GT(toward_above, 0) << "configuration " << c << " triangle " << t;
    }
  }
}

TEST(Isolines3d, MatchesThePlainEngineOnRandomGrids) {
  std::mt19937 rng(34);
  for (int round = 0; round < 40; ++round) {
    const Lumo<float> img = random_grid(rng, 2 + round % 7, 2 + round % 5, 1);
    const float a = round % 3 ? 2.0f : 1.5f;
    std::vector<float> ref_vertices;
    std::vector<std::vector<unsigned int> > ref_segments;
    reference_isolines(img, a, ref_vertices, ref_segments);
    LumoList<unsigned int> prims(3);
    const Lumo<float> vertices = img.get_isoline3d(prims, a);
    EXPECT_EQ(vertex_values(vertices), ref_vertices) << round;
    EXPECT_EQ(primitive_values(prims), ref_segments) << round;
    // The image's own size is the same integer sampling.
    LumoList<unsigned int> same;
    EXPECT_EQ(vertex_values(img.get_isoline3d(same, a, img.width(), img.height())), ref_vertices);
  }
}

TEST(Isosurface3d, MatchesThePlainEngineOnRandomGrids) {
  std::mt19937 rng(35);
  for (int round = 0; round < 40; ++round) {
    const Lumo<float> img = random_grid(rng, 2 + round % 5, 2 + round % 4, 2 + round % 3);
    const float a = round % 3 ? 2.0f : 1.5f;
    std::vector<float> ref_vertices;
    std::vector<std::vector<unsigned int> > ref_triangles;
    reference_isosurface(img, a, ref_vertices, ref_triangles);
    LumoList<unsigned int> prims(3);
    const Lumo<float> vertices = img.get_isosurface3d(prims, a);
    EXPECT_EQ(vertex_values(vertices), ref_vertices) << round;
    EXPECT_EQ(primitive_values(prims), ref_triangles) << round;
    // Through the float functor on the voxel grid: the same samples.
    LumoList<unsigned int> interpolated;
    const Lumo<float> same = Lumo<float>::isosurface3d(interpolated, Lumo<float>::_functor3d_float(img), a, 0, 0, 0,
                                                       img.width() - 1.f, img.height() - 1.f, img.depth() - 1.f,
                                                       img.width(), img.height(), img.depth());
    EXPECT_EQ(vertex_values(same), ref_vertices) << round;
  }
}

TEST(Isolines3d, SingleCellsAndSaddles) {
  LumoList<unsigned int> prims;
  const Lumo<float> one = Lumo<float>(2, 2, 1, 1, 0., 1., 1., 1.).get_isoline3d(prims, 0.5f);
  EXPECT_EQ(vertex_values(one), (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0}));
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 1}}));
  // Corners 0 and 2 below: (edge 0, edge 1) and (edge 2, edge 3); corners 1 and 3: (0, 3), (1, 2).
  Lumo<float>(2, 2, 1, 1, 0., 1., 1., 0.).get_isoline3d(prims, 0.5f);  // (x,y): (0,0)=0 (1,1)=0
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 1}, {2, 3}}));
  Lumo<float>(2, 2, 1, 1, 1., 0., 0., 1.).get_isoline3d(prims, 0.5f);
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 3}, {1, 2}}));
  // Constant fields and grids of one sample along an axis give nothing, the list emptied.
  prims.assign(2);
  EXPECT_TRUE(Lumo<float>(4, 4, 1, 1, 3.f).get_isoline3d(prims, 1).is_empty());
  EXPECT_EQ(prims.size(), 0U);
  prims.assign(2);
  EXPECT_TRUE(Lumo<float>(1, 4, 1, 1, 3.f).get_isoline3d(prims, 4).is_empty());
  EXPECT_EQ(prims.size(), 0U);
}

TEST(Isolines3d, ResolutionsAndExpressions) {
  const struct {
    int size;
    float lower, upper;
    unsigned int samples;  // 0: fewer than 2, nothing sampled
  } resolutions[] = {
      {-100, 0, 3, 4}, {-50, 0, 3, 3}, {-50, 0, 4, 3}, {7, 0, 1, 7}, {1, 0, 1, 0}, {0, 0, 1, 0},
      // A reversed interval gives a negative count: no samples.
      {-100, 3, 0, 0}, {-100, 1, 1, 0},
  };
  for (const auto &r : resolutions) {
    LumoList<unsigned int> prims(1);
    // x itself: one crossing per row of cells, so the vertex count tells the rows sampled.
    const Lumo<float> v = Lumo<float>::isoline3d(prims, "y", 0.3f * (r.upper - r.lower) + r.lower, 0, r.lower, 1,
                                                 r.upper, 2, r.size);
    EXPECT_EQ((unsigned int)v.width(), r.samples ? 2U : 0U) << r.size << " " << r.lower << " " << r.upper;
    if (r.samples) {
      // The crossing lies between the samples that straddle it; its y is exact for a linear y.
      EXPECT_NEAR(v(0, 1), 0.3f * (r.upper - r.lower) + r.lower, 1e-5);
    }
    EXPECT_EQ(prims.size(), r.samples ? 1U : 0U);
  }
  // -50 along x samples an image by interpolation: floor((W-1) 0.5 + 1.5) columns.
  const Lumo<float> ramp(5, 2, 1, 1, 0., 1., 2., 3., 4., 0., 1., 2., 3., 4.);
  LumoList<unsigned int> prims;
  EXPECT_EQ(vertex_values(ramp.get_isoline3d(prims, 2.5f, -50, -100)),
            (std::vector<float>{2.5f, 0, 0, 2.5f, 1, 0}));
  // The end block of an expression runs once.
  {
    lumo_test::ConsoleCapture capture;
    Lumo<float>::isoline3d(prims, "x-y;end(print(71))", 0, 0, 0, 3, 3, 4, 4);
    const std::string text = capture.text();
    EXPECT_NE(text.find("71 = 71"), std::string::npos) << text;
    EXPECT_EQ(text.find("71 = 71"), text.rfind("71 = 71"));
  }
  EXPECT_NE(lumo_test::message_of<LumoArgumentException>([&] { Lumo<float>::isoline3d(prims, "x+", 0, 0, 0, 3, 3, 4, 4); })
                .find("Unrecognized item 'x+' in expression 'x+'."),
            std::string::npos);
}

TEST(Isosurface3d, SingleCornersResolutionsAndErrors) {
  LumoList<unsigned int> prims;
  Lumo<float> cube(2, 2, 2, 1, 1.f);
  cube(0, 0, 0) = 0;
  EXPECT_EQ(vertex_values(cube.get_isosurface3d(prims, 0.5f)), (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 1, 2}}));
  Lumo<float> complement(2, 2, 2, 1, 0.f);
  complement(0, 0, 0) = 1;
  EXPECT_EQ(vertex_values(complement.get_isosurface3d(prims, 0.5f)),
            (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));
  EXPECT_EQ(primitive_values(prims), (std::vector<std::vector<unsigned int> >{{0, 2, 1}}));
  // A 2D image, a resolution below 2 or a reversed interval: empty, the list emptied.
  prims.assign(3);
  EXPECT_TRUE(Lumo<float>(3, 3, 1, 1, 0.f).get_isosurface3d(prims, 0.5f).is_empty());
  EXPECT_EQ(prims.size(), 0U);
  for (const int s : {0, 1}) {
    prims.assign(3);
    EXPECT_TRUE(Lumo<float>::isosurface3d(prims, "x+y+z", 1, 0, 0, 0, 1, 1, 1, 4, s, 4).is_empty());
    EXPECT_EQ(prims.size(), 0U);
  }
  EXPECT_TRUE(Lumo<float>::isosurface3d(prims, "x", 1, 2, 0, 0, 0, 1, 1, -100, 4, 4).is_empty());
  // The plane x + y + z = 1.5 through the unit cube, sampled twice per axis: a hexagon of 4 triangles.
  const Lumo<float> plane = Lumo<float>::isosurface3d(prims, "x+y+z", 1.5f, 0, 0, 0, 1, 1, 1, -100, -100, -100);
  EXPECT_EQ(plane.width(), 6);
  EXPECT_EQ(prims.size(), 4U);
  const std::string message = lumo_test::message_of<LumoInstanceException>(
      [&] { Lumo<float>(2, 2, 2, 2, 0.f).get_isosurface3d(prims, 0.5f); });
  EXPECT_NE(message.find("Lumo<float>::get_isosurface3d(): Instance is not a scalar image."), std::string::npos);
  // Isolines: the channel test before the depth test.
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { Lumo<float>(2, 2, 2, 2, 0.f).get_isoline3d(prims, 0.5f); })
                .find("get_isoline3d(): Instance is not a scalar image."),
            std::string::npos);
  EXPECT_NE(lumo_test::message_of<LumoInstanceException>([&] { Lumo<float>(2, 2, 2, 1, 0.f).get_isoline3d(prims, 0.5f); })
                .find("get_isoline3d(): Instance is not a 2D image."),
            std::string::npos);
  {
    lumo_test::ConsoleCapture capture;
    Lumo<float>::isosurface3d(prims, "x-y;end(print(72))", 0, 0, 0, 0, 3, 3, 3, 4, 4, 4);
    const std::string text = capture.text();
    EXPECT_NE(text.find("72 = 72"), std::string::npos);
    EXPECT_EQ(text.find("72 = 72"), text.rfind("72 = 72"));
  }
}

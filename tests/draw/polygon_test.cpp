// Polygons: the crossing rule against a plain per-row reference, edge cases, outlines, point sets.
#include "draw/drawing_support.h"

#include <algorithm>

using namespace lumo_library;
using namespace lumo_test;

namespace {
Lumo<int> point_set(std::initializer_list<std::initializer_list<int>> rows) {
  const unsigned int w = (unsigned int)rows.begin()->size(), h = (unsigned int)rows.size();
  Lumo<int> p(w, h, 1, 1, 0);
  int y = 0;
  for (const auto &r : rows) {
    int x = 0;
    for (int v : r) p(x++, y) = v;
    ++y;
  }
  return p;
}

// The crossing rule, edge by edge: a non-horizontal edge from a to b crosses every row from ya
// toward yb, its end row only where the outline turns back there (the next different height
// after b lies on a's side); a row's sorted crossings pair into spans, a shared end drawn once.
pixel_set reference_polygon(const std::vector<xy> &v, int w, int h) {
  const int n = (int)v.size();
  std::map<int, std::vector<long>> crossings;
  for (int i = 0; i < n; ++i) {
    const xy a = v[i], b = v[(i + 1) % n];
    if (a.second == b.second) continue;
    int k = (i + 2) % n;
    while (v[k].second == b.second) k = (k + 1) % n;
    const long dy = b.second - a.second, ady = std::labs(dy), y2 = v[k].second;
    const bool turns = (y2 - b.second >= 0) != (dy >= 0);
    for (long t = 0; t <= (turns ? ady : ady - 1); ++t)
      crossings[a.second + (int)(dy > 0 ? t : -t)].push_back(a.first + t * (b.first - a.first) / ady);
  }
  pixel_set s;
  for (auto &row : crossings) {
    if (row.first < 0 || row.first >= h) continue;
    std::sort(row.second.begin(), row.second.end());
    long p = w;
    for (size_t k = 0; k + 1 < row.second.size(); k += 2) {
      long a = row.second[k];
      const long b = row.second[k + 1];
      if (a == p) ++a;
      for (long x = std::max(a, 0L); x <= std::min(b, (long)w - 1); ++x) s.insert({(int)x, row.first});
      p = b;
    }
  }
  return s;
}
}  // namespace

TEST(DrawPolygon, RandomPolygonsFollowTheCrossingRuleAndBlendOnce) {
  shape_random rnd(29);
  const float colour[2] = {3, 4};
  for (int n = 0; n < 300; ++n) {
    const int count = rnd.in(4, 9);
    std::vector<xy> v;
    Lumo<int> points(count, 2, 1, 1, 0);
    for (int i = 0; i < count; ++i) {
      v.push_back({rnd.in(-6, 30), rnd.in(-6, 26)});
      points(i, 0) = v.back().first;
      points(i, 1) = v.back().second;
    }
    int ymin = v[0].second, ymax = v[0].second;
    for (const xy &p : v) {
      ymin = std::min(ymin, p.second);
      ymax = std::max(ymax, p.second);
    }
    if (ymin == ymax) continue;
    Lumo<float> img(25, 21, 1, 2, 0.0f);
    img.draw_polygon(points, colour, -1);
    ASSERT_EQ(changed_pixels(img), reference_polygon(v, 25, 21)) << n;
    for (std::uint64_t i = 0; i < img.size() / 2; ++i) ASSERT_TRUE(img[i] == 0 || img[i] == 3) << "drawn twice";
  }
}

TEST(DrawPolygon, FilledCases) {
  const float c = 1;
  struct row {
    Lumo<int> points;
    pixel_set expected;
  };
  const row rows[] = {
      {point_set({{0, 9, 9, 0}, {0, 0, 9, 9}}), rows_of(0, {{0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9},
                                                            {0, 9}, {0, 9}, {0, 9}})},
      {point_set({{2, 8, 5, 11}, {7, 7, 7, 7}}), rows_of(7, {{2, 11}})},
      {point_set({{2, 8, 5, 11}, {-9, -3, -8, -1}}), {}},
      {point_set({{4}, {3}}), {{4, 3}}},
      {point_set({{1, 4}, {1, 4}}), {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {point_set({{0, 4, 0}, {0, 0, 4}}), rows_of(0, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}})},
  };
  for (const row &r : rows) {
    Lumo<float> img(20, 20, 1, 1, 0.0f);
    img.draw_polygon(r.points, &c);
    EXPECT_EQ(changed_pixels(img), r.expected);
  }
  Lumo<float> diamond(20, 20, 1, 1, 0.0f);
  diamond.draw_polygon(point_set({{5, 10, 5, 0}, {0, 5, 10, 5}}), &c);
  EXPECT_EQ(changed_pixels(diamond).size(), 61u);
  int row5 = 0;
  for (int x = 0; x < 20; ++x) row5 += diamond(x, 5) != 0;
  EXPECT_EQ(row5, 11);
  EXPECT_EQ(diamond(5, 0), 1);
  // Partly above: only its rows inside.
  Lumo<float> above(20, 20, 1, 1, 0.0f);
  above.draw_polygon(point_set({{0, 9, 9, 0}, {-5, -5, 3, 3}}), &c);
  EXPECT_EQ(changed_pixels(above), rows_of(0, {{0, 9}, {0, 9}, {0, 9}, {0, 9}}));
}

TEST(DrawPolygon, TouchingSpansBlendTheirSharedPixelOnce) {
  // A W shape: on its upper rows two spans meet at the middle vertex's column.
  const float c = 10;
  Lumo<float> img(20, 12, 1, 1, 0.0f);
  img.draw_polygon(point_set({{0, 5, 10, 10, 0}, {0, 8, 0, 10, 10}}), &c, 0.5f);
  for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_TRUE(img[i] == 0 || img[i] == 5) << i;
}

TEST(DrawPolygon, OutlinedForms) {
  const float c = 1;
  // A repeated second vertex is dropped: three edges, each pixel once.
  Lumo<float> img(12, 12, 1, 1, 0.0f);
  img.draw_polygon(point_set({{1, 1, 9, 1}, {1, 1, 1, 9}}), &c, -1, ~0U);
  Lumo<float> edges(12, 12, 1, 1, 0.0f);
  edges.draw_line(1, 1, 9, 1, &c).draw_line(9, 1, 1, 9, &c).draw_line(1, 9, 1, 1, &c);
  EXPECT_EQ(changed_pixels(img), changed_pixels(edges));
  // One and two vertices draw the point and the segment, as the filled form does.
  Lumo<float> one(12, 12, 1, 1, 0.0f), two(12, 12, 1, 1, 0.0f), filled_two(12, 12, 1, 1, 0.0f);
  one.draw_polygon(point_set({{3}, {4}}), &c, 1, ~0U);
  EXPECT_EQ(changed_pixels(one), pixel_set({{3, 4}}));
  two.draw_polygon(point_set({{1, 8}, {2, 6}}), &c, 1, ~0U);
  filled_two.draw_polygon(point_set({{1, 8}, {2, 6}}), &c);
  EXPECT_EQ(changed_pixels(two), changed_pixels(filled_two));
  EXPECT_FALSE(changed_pixels(two).empty());
  // Three rows: 3D lines through the slices.
  Lumo<float> vol(8, 8, 3, 1, 0.0f);
  vol.draw_polygon(point_set({{0, 7, 7}, {0, 0, 7}, {0, 0, 2}}), &c, 1, ~0U);
  EXPECT_EQ(vol(7, 0, 0), 1);
  EXPECT_GT(total(vol.get_crop(0, 0, 2, 0, 7, 7, 2, 0)), 0);
  // The dash sequence runs on around the outline.
  Lumo<float> dashed(12, 12, 1, 1, 0.0f);
  dashed.draw_polygon(point_set({{0, 5, 5}, {0, 0, 5}}), &c, 1, 0xCCCCCCCCu);
  EXPECT_EQ(dashed(5, 1), 0);  // the second edge goes on from the sixth position
  EXPECT_EQ(dashed(5, 2), 1);
}

TEST(DrawPolygon, PointSetChecks) {
  Lumo<float> img(5, 5, 1, 1, 0.0f);
  const float c = 1;
  const float *none = nullptr;
  const std::string invalid = prefix(img) + "draw_polygon(): Invalid specified point set.";
  const Lumo<int> one_row = point_set({{1, 2, 3}});
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_polygon(one_row, &c, 1, ~0U); }), invalid);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_polygon(one_row, &c); }), invalid);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_polygon(one_row, none); }), invalid);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_polygon(point_set({{1, 2, 3, 4}, {0, 2, 3, 0}}), none); }),
            prefix(img) + "draw_polygon(): Specified color is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_polygon(point_set({{1, 2, 3, 4}, {0, 2, 3, 0}}), none, 1, ~0U); }),
            prefix(img) + "draw_line(): Specified color is (null).");
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.draw_polygon(one_row, none));
  EXPECT_NO_THROW(img.draw_polygon(Lumo<int>(), none));
  EXPECT_EQ(total(img), 0);
}

TEST(DrawPolygon, CrossingsOfExtremeVerticesStayDefined) {
  const float c = 1;
  const Lumo<int> sets[] = {
      point_set({{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}),
      point_set({{0, INT_MAX, 3, INT_MIN, 5}, {INT_MIN, 4, INT_MAX, 2, 0}}),
      point_set({{INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {-3, 5, 9, INT_MAX}}),
  };
  for (const Lumo<int> &p : sets) {
    Lumo<float> img(16, 12, 1, 1, 0.0f);
    img.draw_polygon(p, &c);
    img.draw_polygon(p, &c, 0.5f, 0xF0F0F0F0u);
  }
  // The square over the whole int range fills the canvas.
  Lumo<float> img(16, 12, 1, 1, 0.0f);
  img.draw_polygon(sets[0], &c);
  EXPECT_EQ(total(img), 16 * 12);
}

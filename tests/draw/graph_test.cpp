// Graphs: value ranges, the rows of values, the four plot types, markers and extreme data.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
typedef std::set<std::pair<int, int>> pixels;

template<typename T>
pixels drawn(const Lumo<T> &img) {
  pixels s;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img(x, y)) s.insert({x, y});
  return s;
}
}  // namespace

TEST(Graph, ShortOrEmptyCanvasesAreLeftAloneEvenWithoutColour) {
  Lumo<float> row(10, 1, 1, 1, 3), before(row), empty;
  const Lumo<float> data = line<float>({1, 2, 3});
  row.draw_graph(data, (const float *)nullptr, 1, 1, 1, 0, 0, ~0U);
  empty.draw_graph(data, (const float *)nullptr, 1, 1, 1, 0, 0, ~0U);
  EXPECT_TRUE(same_image(row, before));
  EXPECT_TRUE(empty.is_empty());
}

TEST(Graph, NullColourIsRefusedBeforeAnything) {
  Lumo<unsigned char> img(10, 10, 1, 1, 0);
  const Lumo<double> data = line<double>({1, 2});
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_graph(data, (const unsigned char *)nullptr, 1, 0, 0, 0, 0, ~0U); }),
            prefix(img) + "draw_graph(): Specified color is (null).");
}

TEST(Graph, EmptyDataWithARangeDrawsNothingAndWithAnAutomaticRangeFails) {
  const float colour = 5;
  Lumo<float> img(10, 10, 1, 1, 0);
  const Lumo<float> none;
  for (unsigned int type = 0; type < 4; ++type) img.draw_graph(none, &colour, 1, type, 1, 0, 1, ~0U);
  EXPECT_TRUE(drawn(img).empty());
  EXPECT_EQ(message_of<LumoInstanceException>([&] { img.draw_graph(none, &colour, 1, 1, 1, 2, 2, ~0U); }),
            prefix(none) + "max_min(): Empty instance.");
}

TEST(Graph, RowsOfTheRangeAndTheAutomaticRange) {
  // Dots only (plot type 0, vertex 1) at X = trunc(k (W - 1) / (N - 1)).
  const unsigned char colour = 1;
  const Lumo<double> data = line<double>({0, 10});
  const struct {
    double ymin, ymax;
    pixels expected;
  } cases[] = {
      {0, 10, {{0, 0}, {9, 10}}},   // larger values lower
      {10, 0, {{0, 10}, {9, 0}}},   // reversed range
      {3, 3, {{0, 10}, {9, 0}}},    // automatic: the largest on top
      {NAN, 0, {{0, 10}, {9, 0}}},  // a NaN bound is automatic too
  };
  for (const auto &k : cases) {
    Lumo<unsigned char> img(10, 11, 1, 1, 0);
    img.draw_graph(data, &colour, 1, 0, 1, k.ymin, k.ymax, ~0U);
    EXPECT_EQ(drawn(img), k.expected) << k.ymin << " " << k.ymax;
  }
}

TEST(Graph, ConstantDataIsDrawnAcrossTheMiddle) {
  const float colour = 1;
  Lumo<float> img(12, 11, 1, 1, 0);
  img.draw_graph(line<float>({4, 4, 4}), &colour, 1, 1, 0, 0, 0, ~0U);
  const int y = (int)(1.0 / (double)(2.0f / 10.0f));
  pixels expected;
  for (int x = 0; x < 12; ++x) expected.insert({x, y});  // the last sample at trunc(2 (12/2)) - 1 = 11
  EXPECT_EQ(drawn(img), expected);
}

TEST(Graph, OneSampleInEveryPlotType) {
  const unsigned char colour = 100;
  const Lumo<float> data = line<float>({1});
  // segments: a full-width line; spline: flat; bars: every column.
  for (unsigned int type : {1u, 2u}) {
    Lumo<unsigned char> img(9, 5, 1, 1, 0);
    img.draw_graph(data, &colour, 1, type, 0, 0, 4, ~0U);
    pixels expected;
    for (int x = 0; x < 9; ++x) expected.insert({x, 1});
    EXPECT_EQ(drawn(img), expected) << type;
  }
  Lumo<unsigned char> bars(9, 5, 1, 1, 0);
  bars.draw_graph(data, &colour, 1, 3, 0, 0, 4, ~0U);
  pixels expected;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y <= 1; ++y) expected.insert({x, y});
  EXPECT_EQ(drawn(bars), expected);
  // A marker at column 0, or floor(W / 2) for bars.
  for (unsigned int type : {0u, 3u}) {
    Lumo<unsigned char> img(9, 5, 1, 1, 0);
    img.draw_graph(data, &colour, 1, 0, 1, 0, 4, ~0U);
    if (type == 3) {
      img.fill(0);
      img.draw_graph(data, &colour, 1, 3, 1, 0, 4, ~0U);
      EXPECT_EQ(img(4, 1), colour);
    } else {
      EXPECT_EQ(drawn(img), (pixels{{0, 1}}));
    }
  }
}

TEST(Graph, SegmentsJoinTheSamplesAtTheirColumns) {
  const float colour = 1;
  Lumo<float> img(12, 9, 1, 1, 0);
  img.draw_graph(line<float>({0, 8, 0, 8}), &colour, 1, 1, 0, 0, 8, ~0U);
  // Samples at columns 0, trunc(12/3) - 1 = 3, 7 and 11.
  for (const auto &p : {std::pair<int, int>{0, 0}, {3, 8}, {7, 0}, {11, 8}}) EXPECT_EQ(img(p.first, p.second), 1);
  EXPECT_EQ(img(1, 0) + img(1, 8), 0);
}

TEST(Graph, BarsWithTheirLitAndShadedEdges) {
  const float colour = 100;
  Lumo<float> img(4, 9, 1, 1, 0);
  // Range -4..4: the value 0 is on row 4; a bar of 0 is one row there.
  img.draw_graph(line<float>({0, 2}), &colour, 1, 3, 0, -4, 4, ~0U);
  EXPECT_EQ(img(0, 4), 120);  // value 0: the one-row bar, its last edge lit
  EXPECT_EQ(img(1, 4), 120);
  EXPECT_EQ(img(0, 3), 0);
  // Bar of 2: columns 2-3, rows 4-6; left edge dark, right edge lit, the rows between filled.
  EXPECT_EQ(img(2, 5), 40);
  EXPECT_EQ(img(3, 5), 120);
  EXPECT_EQ(img(2, 7), 0);
  // Light colours stop at the largest value of the canvas type.
  Lumo<unsigned char> bytes(2, 5, 1, 1, 0);
  const unsigned char bright = 250;
  bytes.draw_graph(line<double>({2}), &bright, 1, 3, 0, 0, 4, ~0U);
  EXPECT_EQ(bytes(1, 1), 255);
  EXPECT_EQ(bytes(0, 1), 100);
}

TEST(Graph, MarkersByVertexTypeModuloEight) {
  // Three samples on row 5 of a 21-wide canvas: markers at columns 0, 10 and 20; the middle one is
  // counted. 0 means "more than one pixel" for the circles, whose shape is the circle's own.
  const unsigned char colour = 1;
  const Lumo<float> data = line<float>({5, 5, 5});
  const struct {
    int vertex_type;
    std::size_t count;
  } cases[] = {{0, 0}, {1, 1}, {9, 1}, {-1, 0}, {-7, 0}, {2, 13}, {3, 13}, {4, 0}, {5, 0}, {6, 24}, {7, 16}, {15, 16}};
  for (const auto &k : cases) {
    Lumo<unsigned char> img(21, 11, 1, 1, 0);
    img.draw_graph(data, &colour, 1, 0, k.vertex_type, 0, 10, ~0U);
    std::size_t middle = 0;
    for (const auto &p : drawn(img)) middle += p.first >= 5 && p.first <= 15;
    if (k.count || k.vertex_type % 8 == 0 || k.vertex_type < 0) EXPECT_EQ(middle, k.count) << k.vertex_type;
    else EXPECT_GT(middle, 1u) << k.vertex_type;
    if (k.count == 1) EXPECT_EQ(img(10, 5), colour);
  }
}

TEST(Graph, ExtremeValuesAndRangesStayDefined) {
  const float colour[2] = {1, 2};
  const Lumo<double> data = line<double>({1e300, -1e300, NAN, 0, INFINITY, -INFINITY, 5e9, -5e9});
  const double ranges[][2] = {{0, 0}, {0, 1}, {0, 1e-300}, {-1e300, 1e300}, {0, 1e-40}, {5, 5 + 1e-12}};
  for (const auto &r : ranges)
    for (unsigned int type = 0; type < 8; ++type) {
      Lumo<float> img(16, 9, 1, 2, 0);
      img.draw_graph(data, colour, 1, type, (int)type, r[0], r[1], 0xF0F0F0F0U);
    }
}

TEST(Graph, EveryCanvasAndDataPair) {
  const Lumo<float> f = line<float>({0, 3, 1, 2});
  const Lumo<double> d = line<double>({0, 3, 1, 2});
  const float cf = 7;
  const unsigned char cb = 7;
  Lumo<float> a(16, 8, 1, 1, 0), b(a);
  Lumo<unsigned char> c(16, 8, 1, 1, 0), e(c);
  a.draw_graph(f, &cf, 1, 1, 4, 0, 3, ~0U);
  b.draw_graph(d, &cf, 1, 1, 4, 0, 3, ~0U);
  c.draw_graph(f, &cb, 1, 1, 4, 0, 3, ~0U);
  e.draw_graph(d, &cb, 1, 1, 4, 0, 3, ~0U);
  EXPECT_EQ(drawn(a), drawn(b));
  EXPECT_EQ(drawn(a), drawn(c));
  EXPECT_EQ(drawn(c), drawn(e));
  EXPECT_FALSE(drawn(a).empty());
}

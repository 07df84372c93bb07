// Tests of the graph viewer's base picture: channel colours, grid, axes, border and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "lumo/display/graph_picture.h"
#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
namespace gv = lumo_library::lumo::graph_view;

struct rgb {
  int r, g, b;
  bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
rgb pixel(const Lumo<unsigned char> &pic, int x, int y) { return {pic(x, y, 0, 0), pic(x, y, 0, 1), pic(x, y, 0, 2)}; }

// The rows of picture column x whose pixel is near the colour (within tolerance per channel).
std::vector<int> rows_of_colour(const Lumo<unsigned char> &pic, int x, rgb colour, int tolerance = 0) {
  // Rows are collected from the top down, so element 0 is the highest match in the picture.
  std::vector<int> rows;
  for (int y = 0; y < (int)pic.height(); ++y) {
    const rgb p = pixel(pic, x, y);
    if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
        std::abs(p.b - colour.b) <= tolerance)
      rows.push_back(y);
  }
  return rows;
}

Lumo<float> channels(unsigned int n, std::initializer_list<float> values) {
  Lumo<float> img(n, 1, 1, (unsigned int)values.size());
  unsigned int c = 0;
  // The shared channel is a view, so filling it writes into img: each listed value becomes one
  // constant channel.
  for (const float v : values) img.get_shared_channels(c, c).fill(v), ++c;
  return img;
}

TEST(GraphPicture, CurvesTakeTheChannelColours) {
  // Column 71 of the picture is column 55 of the graph area, away from grid lines and labels.
  const Lumo<unsigned char> one = gv::picture(channels(100, {5}), 232, 132, 1, 0, nullptr, 0, 99, nullptr, 0, 10);
  // A 232 by 132 window leaves a graph area of 200 by 100 inside margins of 16 pixels. A single
  // channel is drawn in its own blue, not in the red that comes first with several channels.
  EXPECT_FALSE(rows_of_colour(one, 71, {120, 120, 200}).empty());
  const Lumo<unsigned char> three =
      gv::picture(channels(100, {2, 5, 8}), 232, 132, 1, 0, nullptr, 0, 99, nullptr, 0, 10);
  for (const rgb colour : {rgb{220, 10, 10}, rgb{10, 220, 10}, rgb{10, 10, 220}})
    EXPECT_FALSE(rows_of_colour(three, 71, colour).empty()) << colour.r << "," << colour.g << "," << colour.b;
  // Higher values lie higher: red (2) below green (5) below blue (8).
  EXPECT_GT(rows_of_colour(three, 71, {220, 10, 10})[0], rows_of_colour(three, 71, {10, 220, 10})[0]);
  EXPECT_GT(rows_of_colour(three, 71, {10, 220, 10})[0], rows_of_colour(three, 71, {10, 10, 220})[0]);
}

TEST(GraphPicture, BarsOfSeveralChannelsAreTranslucent) {
  // Row 66 is the value 5: only channel 0 (9) has a bar there.
  const Lumo<unsigned char> three =
      gv::picture(channels(10, {9, 0, 0}), 232, 132, 3, 0, nullptr, 0, 9, nullptr, 0, 10);
  // The channel colour is mixed with the white ground at 0.6: 0.6 * 220 + 0.4 * 255 = 234 and 0.6
  // * 10 + 0.4 * 255 = 108. The tolerance of 1 covers rounding.
  EXPECT_FALSE(rows_of_colour(three, 71, {234, 108, 108}, 1).empty());
  EXPECT_TRUE(rows_of_colour(three, 71, {220, 10, 10}).empty());
  // With one channel the bars are opaque, so the plain colour itself must be found.
  const Lumo<unsigned char> one = gv::picture(channels(10, {9}), 232, 132, 3, 0, nullptr, 0, 9, nullptr, 0, 10);
  EXPECT_FALSE(rows_of_colour(one, 71, {120, 120, 200}).empty());
}

TEST(GraphPicture, ExtraChannelColoursLastUntilTheSpectrumChanges) {
  const auto rows_3_4 = [](const Lumo<unsigned char> &map) {
    // The map has three values per channel, so the elements 9 to 14 are the colours of channels 3
    // and 4. They are copied out because later calls may change the map.
    return std::vector<unsigned char>(map.data() + 9, map.data() + 15);
  };
  const std::vector<unsigned char> first = rows_3_4(gv::channel_colors<float>(5));
  const Lumo<unsigned char> &again = gv::channel_colors<float>(5);
  EXPECT_TRUE(rows_3_4(again) == first);
  EXPECT_EQ(again(0, 0), 220);
  EXPECT_EQ(again(1, 1), 220);
  EXPECT_EQ(again(2, 2), 220);
  // Asking for another spectrum drops the extra colours, so the next request for 5 channels has to
  // come with different ones.
  gv::channel_colors<float>(4);
  EXPECT_FALSE(rows_3_4(gv::channel_colors<float>(5)) == first);
}

TEST(GraphPicture, TickPrecisionKeepsThreeDigits) {
  // The values fit 10^(t - 2), where t is log10 of the magnitude cut towards 0: 255 gives t = 2
  // and precision 1, 0.05 gives t = -1 and 0.001. Zero has no logarithm and is expected to give
  // 0.01.
  const struct {
    float magnitude, precision;
  } cases[] = {{255, 1}, {0.5f, 0.01f}, {0.05f, 0.001f}, {1000, 10}, {0, 0.01f}, {12345, 100}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(gv::tick_precision(c.magnitude), c.precision) << c.magnitude;
}

TEST(GraphPicture, GridFollowsTheValueCount) {
  // Abscissae and ordinates away from 0 keep the axes on the borders, so the middle of the graph
  // area holds the grid alone.
  const unsigned int W = 332, H = 232;
  // The graph area is the window less 16 pixels on each side, hence the offset of 16 wherever area
  // and picture pixels are compared.
  const int gW = (int)W - 32, gH = (int)H - 32;
  const unsigned char black[3] = {0, 0, 0};
  // Ten points of a curve have nine gaps, so the lines are 300 / 9 apart, while ten bars take a
  // tenth of the width each. A single value has spacing 0 and is expected to show no grid.
  const struct {
    unsigned int values, plot_type;
    float spacing_x, spacing_y;
  } cases[] = {{100, 1, -10, -10}, {10, 1, gW / 9.0f, gH / 9.0f}, {10, 3, gW / 10.0f, gH / 10.0f}, {1, 1, 0, 0}};
  for (const auto &c : cases) {
    Lumo<float> values(c.values, 1, 1, 1, 15.0f);
    const Lumo<unsigned char> pic =
        gv::picture(values, W, H, c.plot_type, 0, nullptr, 10, 20, nullptr, 10, 20);
    Lumo<unsigned char> expected(gW, gH, 1, 3, 255);
    // The expected area starts white and gets the same grid drawn straight on it; 0 skips the
    // drawing.
    if (c.spacing_x) expected.draw_grid(c.spacing_x, c.spacing_y, 0, 0, false, true, black, 0.2f, 0x33333333U, 0x33333333U);
    // Above the curve (and the bars below it).
    for (int y = 10; y < gH / 2 - 2; ++y)
      for (int x = 40; x < gW - 5; ++x) {
        ASSERT_EQ(pixel(pic, x + 16, y + 16), pixel(expected, x, y))
            << c.values << " values, type " << c.plot_type << " at " << x << "," << y;
      }
  }
}

TEST(GraphPicture, AxesSitWhereTheRangesCrossZero) {
  const unsigned int W = 332, H = 232;
  const int gW = (int)W - 32, gH = (int)H - 32;
  Lumo<float> values(100, 1, 1, 1, 15.0f);
  // y from 10 to 20: the horizontal axis in grey along the bottom row; x from 0: black on column 0.
  const Lumo<unsigned char> border = gv::picture(values, W, H, 0, 0, nullptr, 0, 99, nullptr, 10, 20);
  // The row tested is the last of the graph area. The limit of 170 accepts a grey axis but not the
  // white ground.
  for (int x = 16; x < 16 + gW; ++x) EXPECT_LE(pixel(border, x, 16 + gH - 1).r, 170) << x;
  EXPECT_GE(rows_of_colour(border, 16, {0, 0, 0}).size(), (std::size_t)gH - 4);
  // Both ranges across 0: black axes through the middle of the area.
  const Lumo<unsigned char> crossing = gv::picture(values, W, H, 0, 0, nullptr, -5, 5, nullptr, -1, 1);
  int axis_column = -1;
  // The search keeps the last column that is black over nearly the full height. If none is, the
  // value stays -1 and the check below fails. The constant 15 lies outside the range -1 to 1.
  for (int x = 16; x < 16 + gW; ++x)
    if (rows_of_colour(crossing, x, {0, 0, 0}).size() >= (std::size_t)gH - 2) axis_column = x;
  EXPECT_NEAR(axis_column, 16 + gW / 2, 2);
  int axis_row = -1;
  for (int y = 16; y < 16 + gH; ++y) {
    int black = 0;
    for (int x = 16; x < 16 + gW; ++x) black += pixel(crossing, x, y) == rgb{0, 0, 0};
    // Up to four pixels of the row may differ from black, which leaves room for marks or labels
    // that break the axis.
    if (black >= gW - 4) axis_row = y;
  }
  EXPECT_NEAR(axis_row, 16 + gH / 2, 3);
}

TEST(GraphPicture, BorderFramesTheGraphArea) {
  const Lumo<unsigned char> pic =
      gv::picture(Lumo<float>(50, 1, 1, 1, 1.0f), 200, 150, 1, 0, nullptr, 10, 20, nullptr, 10, 20);
  // In this 200 by 150 window the area covers columns 16 to 183 and rows 16 to 133. The pixels
  // tested lie just outside it: the top and right edges are dark, the bottom and left ones white.
  EXPECT_EQ(pixel(pic, 100, 15), (rgb{110, 110, 110}));
  EXPECT_EQ(pixel(pic, 184, 75), (rgb{110, 110, 110}));
  EXPECT_EQ(pixel(pic, 100, 134), (rgb{255, 255, 255}));
  EXPECT_EQ(pixel(pic, 15, 40), (rgb{255, 255, 255}));
  EXPECT_EQ(pixel(pic, 5, 5), (rgb{220, 220, 220}));
}

TEST(GraphPicture, WindowsOf32PixelsOrLessShowOnlyTheLabels) {
  const struct {
    unsigned int W, H;
  } cases[] = {{32, 200}, {200, 32}, {20, 20}};
  // At 32 pixels or less in either direction the margins leave no graph area, so no curve, grid or
  // border may appear, yet the picture must keep the requested size.
  for (const auto &c : cases) {
    const Lumo<unsigned char> pic =
        gv::picture(Lumo<float>(50, 1, 1, 3, 1.0f), c.W, c.H, 1, 1, nullptr, 0, 49, nullptr, 0, 2);
    ASSERT_EQ(pic.width(), c.W);
    ASSERT_EQ(pic.height(), c.H);
    // Everything outside the two label boxes stays the background grey.
    for (int y = 0; y < (int)c.H - 14; ++y)
      for (int x = 16; x < (int)c.W; ++x) ASSERT_EQ(pixel(pic, x, y), (rgb{220, 220, 220})) << c.W << "x" << c.H;
  }
}

TEST(GraphPicture, LabelsAreBlackOnGreyAndTheYLabelReadsUpwards) {
  const Lumo<unsigned char> plain = gv::text_picture("Time (s)", false), turned = gv::text_picture("Time (s)", true);
  ASSERT_FALSE(plain.is_empty());
  EXPECT_EQ(plain.spectrum(), 3u);
  EXPECT_EQ(plain.height(), 13u);
  EXPECT_EQ(plain.max(), 220);
  EXPECT_EQ(plain.min(), 0);
  const int tw = (int)plain.width();
  ASSERT_EQ(turned.width(), plain.height());
  ASSERT_EQ(turned.height(), plain.width());
  // The turned label is a quarter turn anticlockwise: its top row is the last column of the plain
  // one, so the text starts at the bottom.
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < (int)turned.height(); ++y)
      for (int x = 0; x < (int)turned.width(); ++x) ASSERT_EQ(turned(x, y, 0, c), plain(tw - 1 - y, x, 0, c));
  // In place: the x label centred under the area, the y label at column 1, centred in height.
  const Lumo<unsigned char> pic =
      gv::picture(Lumo<float>(50, 1, 1, 1, 1.0f), 300, 200, 1, 0, "Time (s)", 0, 49, "Level", 0, 2);
  // The label is centred across the whole window. Row 186 is 200 - 14, which puts its 13 rows at
  // 186 to 198 with one free row below.
  const int lx = (300 - tw) / 2;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < tw; ++x) ASSERT_EQ(pic(lx + x, 186 + y, 0, 1), plain(x, y, 0, 1));
  const Lumo<unsigned char> level = gv::text_picture("Level", true);
  const int ly = (200 - (int)level.height()) / 2;
  for (int y = 0; y < (int)level.height(); ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(pic(1 + x, ly + y, 0, 0), level(x, y, 0, 0));
}

TEST(GraphPicture, AxesMaskDarkensAndHalos) {
  Lumo<unsigned char> graph(5, 4, 1, 3, 90), mask(5, 4, 1, 1, 0);
  mask(0, 0) = 255;  // a corner: its clamped neighbours repeat it
  mask(3, 2) = 220;
  gv::composite_axes(graph, mask);
  // Masked pixels go dark, to 0 for 255 and to 60 for 220. Unmasked pixels that touch one,
  // diagonally too, are lifted from 90 to 200 as a halo, and the rest keep 90. All three channels
  // get the same treatment.
  const int expected[4][5] = {{0, 200, 90, 90, 90}, {200, 200, 200, 200, 200}, {90, 90, 200, 60, 200},
                              {90, 90, 200, 200, 200}};
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(graph(x, y, 0, c), expected[y][x]) << x << "," << y;
}

}  // namespace

namespace {

TEST(GraphShownPicture, SelectionCursorAndStatusLine) {
  const Lumo<float> values(101, 1, 1, 1, 50.0f);
  const Lumo<unsigned char> base = gv::picture(values, 132, 132, 0, 0, nullptr, 10, 20, nullptr, 10, 20);
  gv::selection range;
  // The ends are given in reverse order and count from the graph area, so 5 to 9 become picture
  // columns 21 to 25.
  range.x0 = 9, range.x1 = 5;  // columns 21 to 25
  const Lumo<unsigned char> ranged = gv::shown_picture(base, values, range, -1, -1, 1, 0, 100, 0, 100);
  // The selected columns are an even mix of the base and 220. The edge columns are left out here,
  // as they carry the outline.
  for (const int x : {22, 24}) EXPECT_NEAR(ranged(x, 60, 0, 1), (base(x, 60, 0, 1) + 220) / 2, 1) << x;
  for (const int x : {19, 27, 60}) EXPECT_EQ(ranged(x, 60, 0, 1), base(x, 60, 0, 1)) << x;
  // The outline covers some of the white pixels of its edge column, so fewer must remain than in
  // the base.
  EXPECT_LT(rows_of_colour(ranged, 21, {255, 255, 255}).size(), rows_of_colour(base, 21, {255, 255, 255}).size());
  for (int y = 0; y < 15; ++y) EXPECT_EQ(ranged(40, y, 0, 0), 220);  // no status line without a cursor

  gv::selection box = range;
  // With y bounds the selection becomes a box: row 46 is inside it, and rows 30 and 70 on either
  // side must keep the base pixels.
  box.y0 = 40, box.y1 = 20;  // rows 36 to 56
  const Lumo<unsigned char> boxed = gv::shown_picture(base, values, box, -1, -1, 1, 0, 100, 0, 100);
  EXPECT_NEAR(boxed(23, 46, 0, 1), (base(23, 46, 0, 1) + 220) / 2, 1);
  EXPECT_EQ(boxed(23, 70, 0, 1), base(23, 70, 0, 1));
  EXPECT_EQ(boxed(23, 30, 0, 1), base(23, 30, 0, 1));

  // The cursor position is in window pixels. Its line covers part of column 70, and the
  // neighbouring column must stay as it was.
  const Lumo<unsigned char> cursor = gv::shown_picture(base, values, gv::selection(), 70, 80, 1, 0, 100, 0, 100);
  EXPECT_LT(rows_of_colour(cursor, 70, {255, 255, 255}).size(), rows_of_colour(base, 70, {255, 255, 255}).size());
  EXPECT_EQ(cursor(71, 60, 0, 0), base(71, 60, 0, 0));
  const std::string text = gv::status_text(values, gv::selection(), 70, 132, 132, 1, 0, 100, 0, 100);
  const Lumo<unsigned char> status = gv::text_picture(text.c_str(), false);
  // The status line is centred. When it is wider than the window sx is negative, and the check in
  // the loop leaves out the columns that fall outside.
  const int sx = (132 - (int)status.width()) / 2;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < (int)status.width(); ++x)
      if (sx + x >= 0 && sx + x < 132) ASSERT_EQ(cursor(sx + x, 1 + y, 0, 2), status(x, y, 0, 2));
  // Outside the graph area: no cursor, no status line.
  const Lumo<unsigned char> outside = gv::shown_picture(base, values, gv::selection(), 10, 80, 1, 0, 100, 0, 100);
  // Column 10 lies in the left margin, so the whole picture must equal the base byte for byte.
  EXPECT_TRUE(std::equal(outside.data(), outside.data() + outside.size(), base.data()));
}

}  // namespace

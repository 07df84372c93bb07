// Tests of the graph viewer's navigation and of its selection loop's mouse tracking and status text.
#include <gtest/gtest.h>

#include <vector>

#include "lumo/display/graph_view.h"
#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
namespace gv = lumo_library::lumo::graph_view;

// Tests the viewer's pure functions through tables, so no window is opened. The navigation tests
// pass a view and movement bits and compare the new view, and the key and wheel tests check how
// input becomes those bits. The selection tests replay mouse states through track_mouse, which
// keeps its progress in a gv::selection, and then read the result or the status text from it. The
// graph area is the window less 32 pixels each way, starting at pixel 16, so 132 pixels leave 100
// columns.
TEST(GraphNavigation, MovementsChangeTheView) {
  const struct {
    const char *name;
    // x0 and x1 are both inclusive, so {0, 999} shows all 1000 values. A zoom in without CTRL sets
    // ymin and ymax to 0, while shifts to the side keep them.
    gv::view before;
    // Zooming in drops an eighth of the values: 1000 / 8 = 125 turns {0, 999} into {0, 874}.
    // Zooming out adds an eighth of the span at each end, then slides back inside: {2, 50} gains
    // 48 / 8 = 6, becomes {-4, 56} and ends as {0, 60}. A sideways step is a fifth of the span, 99
    // / 5 = 19, shortened at the border.
    unsigned int movements, N;
    // The mouse position decides how the cut is shared between the two ends. At x = 516 of 1032 it
    // is halfway through the area, so each end loses about half of 125, giving {63, 936}. Outside,
    // at -1, the left end stays and the right end loses it all.
    int mouse_x, mouse_y;
    unsigned int W, H;
    // With CTRL a zoom in also cuts an eighth of the y range, shared by the mouse height: at y =
    // 66 of 132 both ends of {0, 100} lose 6.25, while above the area only ymin rises, by 12.5.
    bool is_ctrl;
    gv::view after;
  } cases[] = {
      {"zoom in, mouse outside", {0, 999, 0, 100}, gv::zoom_in, 1000, -1, -1, 400, 300, false, {0, 874, 0, 0}},
      {"zoom in at the middle", {0, 999, 0, 100}, gv::zoom_in, 1000, 516, 50, 1032, 300, false, {63, 936, 0, 0}},
      {"zoom in on 5 values", {10, 14, 0, 100}, gv::zoom_in, 1000, 200, 50, 400, 300, false, {10, 14, 0, 0}},
      {"zoom in with CTRL", {0, 999, 0, 100}, gv::zoom_in, 1000, -1, 66, 400, 132, true, {0, 874, 6.25, 93.75}},
      {"zoom in with CTRL above", {0, 999, 0, 100}, gv::zoom_in, 1000, -1, 0, 400, 132, true, {0, 874, 12.5, 100}},
      {"zoom in, window 32 wide", {0, 999, 0, 100}, gv::zoom_in, 1000, 20, 20, 32, 32, true, {0, 874, 12.5, 100}},
      {"zoom out", {100, 200, 0, 100}, gv::zoom_out, 1000, -1, -1, 400, 300, false, {88, 212, -12.5, 112.5}},
      {"zoom out, whole image", {0, 999, 0, 100}, gv::zoom_out, 1000, -1, -1, 400, 300, false, {0, 999, 0, 100}},
      {"zoom out at the left end", {2, 50, 0, 8}, gv::zoom_out, 1000, -1, -1, 400, 300, false, {0, 60, -1, 9}},
      {"zoom out at the right end", {950, 998, 0, 8}, gv::zoom_out, 1000, -1, -1, 400, 300, false, {939, 999, -1, 9}},
      {"left at the start", {0, 99, 0, 1}, gv::move_left, 1000, -1, -1, 400, 300, false, {0, 99, 0, 1}},
      {"left", {100, 199, 0, 1}, gv::move_left, 1000, -1, -1, 400, 300, false, {81, 180, 0, 1}},
      {"left near the start", {10, 109, 0, 1}, gv::move_left, 1000, -1, -1, 400, 300, false, {0, 99, 0, 1}},
      {"right at the end", {900, 999, 0, 1}, gv::move_right, 1000, -1, -1, 400, 300, false, {900, 999, 0, 1}},
      {"right near the end", {890, 989, 0, 1}, gv::move_right, 1000, -1, -1, 400, 300, false, {900, 999, 0, 1}},
      {"up", {0, 9, 0, 100}, gv::move_up, 10, -1, -1, 400, 300, false, {0, 9, 10, 110}},
      {"down of a flat range", {0, 9, 5, 5}, gv::move_down, 10, -1, -1, 400, 300, false, {0, 9, 4, 4}},
      {"down and left", {100, 199, 0, 100}, gv::move_down | gv::move_left, 1000, -1, -1, 400, 300, false,
       {81, 180, -10, 90}},
      {"one value: shifts and zoom in", {0, 0, 4, 6}, gv::zoom_in | gv::move_left | gv::move_right, 1, 100, -1,
       400, 300, true, {0, 0, 4.25, 6}},
      {"one value: zoom out widens", {0, 0, 4, 6}, gv::zoom_out, 1, -1, -1, 400, 300, false, {0, 0, 3.75, 6.25}},
  };
  for (const auto &c : cases) {
    gv::view v = c.before;
    gv::apply_movements(v, c.movements, c.N, c.mouse_x, c.mouse_y, c.W, c.H, c.is_ctrl);
    EXPECT_EQ(v.x0, c.after.x0) << c.name;
    EXPECT_EQ(v.x1, c.after.x1) << c.name;
    // The y bounds are fractions such as 6.25, so they are compared as doubles with a small
    // tolerance, unlike the whole value numbers above.
    EXPECT_DOUBLE_EQ(v.ymin, c.after.ymin) << c.name;
    EXPECT_DOUBLE_EQ(v.ymax, c.after.ymax) << c.name;
  }
}

TEST(GraphNavigation, KeysAndWheelGiveMovements) {
  const struct {
    unsigned int key;
    // in_table is the expected return value. The home key counts as found although it gives no
    // movement, so callers have to look at is_home as well.
    bool in_table, is_home;
    unsigned int movements;
  } keys[] = {{0xFF50, true, true, 0},
              {0xFF51, true, false, gv::move_left},
              {0xFFB4, true, false, gv::move_left},
              {0xFF53, true, false, gv::move_right},
              {0xFFB8, true, false, gv::move_up},
              {0xFF54, true, false, gv::move_down},
              {0xFFB1, true, false, gv::move_down | gv::move_left},
              {0xFFB9, true, false, gv::move_up | gv::move_right},
              {0xFFAB, true, false, gv::zoom_in},
              {0xFFAD, true, false, gv::zoom_out},
              {0x61, false, false, 0},
              {0xFF1B, false, false, 0}};
  for (const auto &k : keys) {
    // Starts at a value that no case expects, which shows that the call overwrites movements even
    // for a key outside the table, where 0 is expected.
    unsigned int movements = 99;
    bool is_home = false;
    EXPECT_EQ(gv::key_movements(k.key, movements, is_home), k.in_table) << std::hex << k.key;
    EXPECT_EQ(is_home, k.is_home) << std::hex << k.key;
    EXPECT_EQ(movements, k.movements) << std::hex << k.key;
  }
  const struct {
    // Bits already gathered before the wheel is read. The wheel replaces bits of its own axis and
    // keeps the others: right and up with SHIFT and -1 become left and up, and zoom_in with -1
    // becomes zoom_out.
    unsigned int movements;
    // Just the sign matters: 3 gives the same single zoom_in bit as 1 would, and 0 changes
    // nothing.
    int wheel;
    // CTRL turns the wheel into vertical moves and SHIFT into horizontal ones. With both held CTRL
    // wins, so the expected result is move_up.
    bool is_ctrl, is_shift;
    unsigned int result;
  } wheels[] = {{0, 0, false, false, 0},
                {0, 3, false, false, gv::zoom_in},
                {0, -1, false, false, gv::zoom_out},
                {gv::zoom_in, -1, false, false, gv::zoom_out},
                {0, 1, true, true, gv::move_up},
                {0, -2, true, false, gv::move_down},
                {0, 1, false, true, gv::move_right},
                {gv::move_right | gv::move_up, -1, false, true, gv::move_left | gv::move_up},
                {gv::zoom_in, 1, true, false, gv::zoom_in | gv::move_up}};
  for (const auto &w : wheels)
    EXPECT_EQ(gv::wheel_movements(w.movements, w.wheel, w.is_ctrl, w.is_shift), w.result)
        << w.movements << " " << w.wheel << " " << w.is_ctrl << w.is_shift;
}

// One state of the buttons and the mouse.
struct mouse_state {
  // 1, 2 and 4 are the left, right and middle buttons in the cases below, and 0 means released.
  unsigned int button;
  // Window pixels, border included: x = 26 is column 10 of the graph area. -1, -1 means that the
  // mouse is outside the window.
  int x, y;
};

TEST(GraphSelection, DragsAndClicksGiveTheResult) {
  // A graph area of 100 x 100 pixels (window 132 x 132); with S = 100 the value number under
  // column 16 + k is k.
  const struct {
    const char *name;
    unsigned int N, plot_type;
    std::vector<mouse_state> states;
    bool is_selected;
    // Ordered x0, y0, x1, y1, with -1 for what was not selected. A left drag leaves both y at -1,
    // a right drag fills all four, and a click sets x0 alone.
    std::vector<int> result;
  } cases[] = {
      {"left drag", 101, 1, {{1, 26, 40}, {1, 36, 40}, {0, 36, 40}}, true, {10, -1, 21, -1}},
      {"left drag backwards", 101, 1, {{1, 36, 40}, {1, 26, 40}, {0, 26, 40}}, true, {10, -1, 21, -1}},
      {"bar plot drag", 100, 3, {{1, 26, 40}, {1, 36, 40}, {0, 36, 40}}, true, {10, -1, 20, -1}},
      {"right drag", 101, 1, {{2, 26, 66}, {2, 36, 26}, {0, 36, 26}}, true, {10, 10, 21, 50}},
      {"click", 101, 1, {{1, 26, 40}, {0, 26, 40}}, true, {10, -1, -1, -1}},
      {"drag out and released outside", 101, 1, {{1, 26, 40}, {1, 36, 40}, {1, -1, -1}, {0, -1, -1}}, true,
       {10, -1, 21, -1}},
      {"held outside", 101, 1, {{1, 26, 40}, {1, 36, 40}, {1, -1, -1}}, false, {10, -1, 21, -1}},
      {"middle button", 101, 1, {{4, 26, 40}, {0, 26, 40}}, true, {-1, -1, -1, -1}},
      {"beyond the values", 101, 1, {{1, 0, 0}, {1, 131, 131}, {0, 131, 131}}, true, {0, -1, 100, -1}},
      {"one-value line plot", 1, 1, {{1, 40, 40}, {0, 40, 40}}, true, {-1, -1, -1, -1}},
  };
  for (const auto &c : cases) {
    gv::selection sel;
    // A line plot of N values has N - 1 segments, a bar plot N bars, so N - e is 100 for both 101
    // points and 100 bars. The same e is added to the larger x of the result: a drag to column 20
    // ends at 21 for lines and at 20 for bars.
    const unsigned int e = c.plot_type == 3 ? 0 : 1;
    // Neighbouring states in each case differ in button or position, so each call has to report a
    // change. Leaving the window does not erase the last column reached, which is why a release
    // outside still gives 21.
    for (const mouse_state &m : c.states) EXPECT_TRUE(gv::track_mouse(sel, m.button, m.x, m.y, c.N, e, 132, 132));
    // Set by the release, not by the drag: with the button held outside, the result can already be
    // read but is_selected is still false. A middle click ends the selection too, with nothing
    // chosen.
    EXPECT_EQ(sel.is_selected, c.is_selected) << c.name;
    const Lumo<int> result = gv::selection_result(sel, e);
    EXPECT_EQ(std::vector<int>(result.data(), result.data() + 4), c.result) << c.name;
  }
}

TEST(GraphSelection, OnlyChangesCount) {
  gv::selection sel;
  EXPECT_TRUE(gv::track_mouse(sel, 0, 40, 40, 101, 1, 132, 132));  // the first state always counts
  EXPECT_FALSE(gv::track_mouse(sel, 0, 40, 40, 101, 1, 132, 132));
  // The position is unchanged here, so the button alone is enough to make a state count.
  EXPECT_TRUE(gv::track_mouse(sel, 1, 40, 40, 101, 1, 132, 132));
}

TEST(GraphSelection, WindowWithoutGraphAreaIgnoresTheMouse) {
  // At 32 the area is empty, and below that an unsigned W - 32 would wrap: 20 - 32 gives
  // 4294967284. The height of 200 leaves rows, so the width alone rules the mouse out.
  for (const unsigned int W : {32u, 20u, 1u}) {
    gv::selection sel;
    // A full press, drag and release, which would finish a selection in a wider window.
    for (const mouse_state &m : {mouse_state{1, 10, 10}, {1, 30, 20}, {0, 30, 20}})
      gv::track_mouse(sel, m.button, m.x, m.y, 1000, 1, W, 200);
    EXPECT_EQ(sel.x0, -1) << W;
    EXPECT_EQ(sel.x1, -1) << W;
    EXPECT_FALSE(sel.is_selected) << W;
  }
}

TEST(GraphSelection, StatusTextNamesTheValuesUnderTheCursor) {
  Lumo<float> four(10, 1, 1, 4, 0.0f), eight(10, 1, 1, 8, 0.0f);
  for (unsigned int c = 0; c < 8; ++c) {
    // Column 3 alone gets non-zero values, so reading a neighbouring column would print zeros. The
    // guard is needed because four has just 4 channels.
    if (c < 4) four(3, 0, 0, c) = (float)(c + 1);
    eight(3, 0, 0, c) = (float)(c + 1);
  }
  gv::selection none, range, box;
  // The ends are stored in reverse order, as a backwards drag leaves them. The text still puts 5
  // first and prints the larger end as 9 + 1 = 10 for a line plot.
  range.x0 = 9, range.x1 = 5;
  box.x0 = 5, box.x1 = 9, box.y0 = 75, box.y1 = 25;
  // Column 49 is value 3 of 10 in a graph area 100 wide.
  const struct {
    const Lumo<float> &img;
    const gv::selection &sel;
    // The axis values of the first and last sample. With 0 to 90 over 10 values each step is 10,
    // so value 3 reads 3:30 and the range end 10 reads 10:100, one step past xmax.
    double xmin, xmax;
    const char *expected;
  } cases[] = {
      {four, none, 0, 9, "Value[3:3] = ( 1 2 3 4 )"},
      {eight, none, 0, 9, "Value[3:3] = ( 1 2 3 ... 6 7 8 )"},
      {four, range, 0, 9, "Value[3:3] = ( 1 2 3 4 ) - Range [ 5:5 - 10:10 ]"},
      {four, range, 0, 90, "Value[3:30] = ( 1 2 3 4 ) - Range [ 5:50 - 10:100 ]"},
      {four, box, 0, 9, "Value[3:3] = ( 1 2 3 4 ) - Range ( 5:5, 75 ) - ( 10:10, 25 )"},
  };
  // For lines the nearest value is taken: column 49 - 16 = 33 gives 33 * 9 / 100 = 2.97, so 3. For
  // bars it is the bar that holds the column: 39 * 10 / 100 = 3.9 still lies in bar 3.
  for (const auto &c : cases)
    EXPECT_EQ(gv::status_text(c.img, c.sel, 49, 132, 132, 1, c.xmin, c.xmax, 0, 100), c.expected);
  // Bars: the value whose bar is under the cursor (10 bars of 10 columns).
  EXPECT_EQ(gv::status_text(four, none, 16 + 39, 132, 132, 3, 0, 9, 0, 100), "Value[3:3] = ( 1 2 3 4 )");
}

}  // namespace

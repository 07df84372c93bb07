// Layer selection by input mode, read regions and the channel counts of new layers.
#include <gtest/gtest.h>

#include <vector>

#include "frov_qt/host/layer_selection.h"

using FrovQt::FlatLayer;
using FrovQt::Region;

namespace {

// Top to bottom: 1 visible, 2 hidden, 3 visible, 4 hidden.
const std::vector<FlatLayer> Stack = {{1, true}, {2, false}, {3, true}, {4, false}};

// The active layer is 2, which is hidden, and the modes that start from it still take it. Modes 7,
// 8 and 9 give the layers of 5, 6 and 2 from bottom to top, and 10 and 100 select nothing.
TEST(LayerSelection, EveryModeWithTheActiveLayerInTheMiddle) {
  const struct {
    int mode;
    std::vector<int> layers;
  } cases[] = {
      {0, {}},      {1, {2}},          {2, {1, 2, 3, 4}}, {3, {2, 3}},    {4, {1, 2}},  {5, {1, 3}},
      {6, {2, 4}},  {7, {3, 1}},       {8, {4, 2}},       {9, {4, 3, 2, 1}}, {10, {}}, {100, {}},
  };
  for (const auto &c : cases) EXPECT_EQ(FrovQt::selectLayers(Stack, 2, (FrovQt::InputMode)c.mode), c.layers) << c.mode;
}

TEST(LayerSelection, ActiveModesAtTheEdgesAndWithoutAnActiveLayer) {
  EXPECT_EQ(FrovQt::selectLayers(Stack, 4, FrovQt::ActiveAndBelow), std::vector<int>{4});
  EXPECT_EQ(FrovQt::selectLayers(Stack, 1, FrovQt::ActiveAndAbove), std::vector<int>{1});
  for (const FrovQt::InputMode mode : {FrovQt::Active, FrovQt::ActiveAndBelow, FrovQt::ActiveAndAbove}) {
    EXPECT_TRUE(FrovQt::selectLayers(Stack, -1, mode).empty());
    EXPECT_TRUE(FrovQt::selectLayers(Stack, 99, mode).empty());  // a group: never in the flat list
  }
  // All does not depend on the active layer, so an id of -1 still gives the whole stack.
  EXPECT_EQ(FrovQt::selectLayers(Stack, -1, FrovQt::All).size(), 4u);
}

// Fractions are of the selection, the limit is the layer. For 0.5 the start is 2 + 5 = 7 and the
// width 5 + 1 = 6. For 0.95 the start is 2 + 9 = 11, and the width of 11 is cut to 20 - 11 = 9.
TEST(LayerSelection, ReadRegions) {
  const Region selected = {2, 3, 10, 8};  // inside a 20 x 15 layer
  const struct {
    double x, y, w, h;
    Region expected;
  } cases[] = {
      {-1, -1, -1, -1, {2, 3, 10, 8}},
      {0, 0, 1, 1, {2, 3, 11, 9}},      // one more column and row
      {0.5, 0.5, 0.5, 0.5, {7, 7, 6, 5}},
      {0.95, 0.95, 1, 1, {11, 10, 9, 5}},  // never beyond the layer
  };
  for (const auto &c : cases) {
    const Region r = FrovQt::readRegion(selected, 20, 15, c.x, c.y, c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width) << c.x;
    EXPECT_EQ(r.height, c.expected.height) << c.x;
  }
  // The start would be 2 + 25 = 27, past the layer's width of 20, so nothing is left to read.
  EXPECT_TRUE(FrovQt::readRegion(selected, 20, 15, 2.5, 0, 0.5, 0.5).isEmpty());
}

// A spectrum of 2, 4 or 5 brings an alpha channel even when `alpha` is false, 1 and 3 do not. Gray
// then gives 1 or 2 channels, colour 3 or 4.
TEST(LayerSelection, NewLayerChannelCounts) {
  const struct {
    bool gray;
    int spectrum;
    bool alpha;
    int expected;
  } cases[] = {
      {true, 1, false, 1},  {true, 3, false, 1},  {true, 2, false, 2}, {true, 4, false, 2}, {true, 1, true, 2},
      {false, 1, false, 3}, {false, 3, false, 3}, {false, 2, false, 4}, {false, 5, false, 4}, {false, 3, true, 4},
  };
  for (const auto &c : cases) EXPECT_EQ(FrovQt::newLayerSpectrum(c.gray, c.spectrum, c.alpha), c.expected);
}

}  // namespace

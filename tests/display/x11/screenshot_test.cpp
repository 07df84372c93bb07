// Screen capture: corners in any order, clipping to the screen, the errors, and the pixel masks.
#include <gtest/gtest.h>

#include <cstdint>

#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

#include "lumo/display/x11_state.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoDisplayException;
namespace lumo = lumo_library::lumo;

namespace {

// A window at the top-left corner whose pixel (x, y) is (x, y, x + y) in the 32-bit format.
void open_gradient(LumoDisplay &disp) {
  disp.assign(120, 100, "gradient");
  auto *const p = static_cast<std::uint32_t *>(disp.data);
  for (unsigned int y = 0; y < disp.height; ++y)
    for (unsigned int x = 0; x < disp.width; ++x) p[y * disp.width + x] = (x << 16) | (y << 8) | ((x + y) & 255);
  disp.paint(false);
}

class Screenshot24 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

TEST_F(Screenshot24, WithoutAWindowTheTemporaryConnectionIsNotKept) {
  const bool was_connected = lumo::X11_attr().display != nullptr;
  Lumo<float> shot;
  LumoDisplay::screenshot(0, 0, 2147483647, 2147483647, shot);
  EXPECT_EQ(shot.width(), 1024);
  EXPECT_EQ(shot.height(), 768);
  EXPECT_EQ(shot.depth(), 1);
  EXPECT_EQ(shot.spectrum(), 3);
  EXPECT_EQ(lumo::X11_attr().display != nullptr, was_connected);
}

TEST_F(Screenshot24, CornersInAnyOrderAndClippedToTheScreen) {
  LumoDisplay disp;
  open_gradient(disp);
  const struct {
    int x0, y0, x1, y1;
    int x, y, w, h;  // the rectangle captured
  } table[] = {
      {10, 20, 100, 80, 10, 20, 91, 61},
      {100, 80, 10, 20, 10, 20, 91, 61},
      {100, 20, 10, 80, 10, 20, 91, 61},
      {-50, -50, 9, 9, 0, 0, 10, 10},
      {1000, 700, 5000, 9000, 1000, 700, 24, 68},
      {5, 5, 5, 5, 5, 5, 1, 1},
  };
  for (const auto &row : table) {
    SCOPED_TRACE(testing::Message() << row.x0 << "," << row.y0 << " " << row.x1 << "," << row.y1);
    Lumo<float> shot;
    LumoDisplay::screenshot(row.x0, row.y0, row.x1, row.y1, shot);
    ASSERT_EQ(shot.width(), row.w);
    ASSERT_EQ(shot.height(), row.h);
    ASSERT_EQ(shot.spectrum(), 3);
    if (row.x + row.w <= 120 && row.y + row.h <= 100)
      for (int y = 0; y < row.h; ++y)
        for (int x = 0; x < row.w; ++x) {
          const int sx = row.x + x, sy = row.y + y;
          ASSERT_EQ(shot(x, y, 0, 0), (float)sx);
          ASSERT_EQ(shot(x, y, 0, 1), (float)sy);
          ASSERT_EQ(shot(x, y, 0, 2), (float)((sx + sy) & 255));
        }
  }
}

TEST_F(Screenshot24, OtherPixelTypesAndASharedTarget) {
  LumoDisplay disp;
  open_gradient(disp);
  Lumo<unsigned char> bytes;
  LumoDisplay::screenshot(3, 4, 3, 4, bytes);
  EXPECT_EQ(lumo_test::values_of(bytes), (std::vector<unsigned char>{3, 4, 7}));
  // A view is released from what it shared and gets a buffer of its own.
  Lumo<float> owner(8, 8, 1, 1, 42.f);
  Lumo<float> view(owner, true);
  LumoDisplay::screenshot(0, 0, 1, 1, view);
  EXPECT_FALSE(view.is_shared());
  EXPECT_EQ(view.width(), 2);
  EXPECT_EQ(owner(0, 0), 42.f);
}

TEST_F(Screenshot24, RectanglesOffTheScreenFail) {
  for (const auto &c : {std::vector<int>{1024, 0, 2000, 10}, std::vector<int>{0, -20, 10, -1},
                        std::vector<int>{-5, 800, -1, 900}}) {
    Lumo<float> shot(4, 4, 1, 3, 1.f);
    EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([&] { LumoDisplay::screenshot(c[0], c[1], c[2], c[3], shot); }),
              lumo_test::format("LumoDisplay::screenshot(): Failed to take screenshot with coordinates (%d,%d)-(%d,%d).",
                                c[0], c[1], c[2], c[3]));
    EXPECT_TRUE(shot.is_empty());
  }
  // The lock is free afterwards.
  LumoDisplay disp;
  disp.assign(10, 10);
}

}  // namespace

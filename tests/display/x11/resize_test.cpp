// LumoDisplay::resize: percentages, closing and opening, the picture kept or cleared, sizes bounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lumo/lumo.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;

namespace {

class Resize24 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

std::string geometry_of(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", window);
  std::string info;
  lumo_test::run_program({"xwininfo", "-id", id}, &info);
  const auto field = [&](const char *name) {
    const std::size_t p = info.find(name);
    return p == std::string::npos ? std::string("?") : std::to_string(std::atoi(info.c_str() + p + std::strlen(name)));
  };
  return field("Width: ") + "x" + field("Height: ");
}

TEST_F(Resize24, NewSizesFromPixelsAndPercentages) {
  const struct {
    unsigned int w, h;
    int rw, rh;
    unsigned int nw, nh;
  } table[] = {
      {640, 480, -50, -50, 320, 240},
      {50, 50, -1, -1, 1, 1},
      {100, 80, 300, -100, 300, 80},
      {100, 80, -200, 20, 200, 20},
      // Cut to the screen as an opening is, in 64-bit arithmetic: no 40 GB buffer, no request
      // beyond the protocol's sizes, no wrapped percentage.
      {100, 80, 100000, 100000, 1024, 768},
      {1000, 700, -2000000000, -2000000000, 1024, 768},
  };
  for (const auto &row : table) {
    SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << " by " << row.rw << "," << row.rh);
    LumoDisplay disp;
    disp.assign(row.w, row.h);
    disp.is_resized = true;
    disp.resize(row.rw, row.rh);
    EXPECT_EQ(disp.width, row.nw);
    EXPECT_EQ(disp.height, row.nh);
    EXPECT_EQ(disp.window_width, row.nw);
    EXPECT_EQ(disp.window_height, row.nh);
    EXPECT_FALSE(disp.is_resized);
    EXPECT_TRUE(lumo_test::eventually([&] {
      return geometry_of(disp.window) == std::to_string(row.nw) + "x" + std::to_string(row.nh);
    }));
  }
}

TEST_F(Resize24, ClosingAndOpening) {
  LumoDisplay disp;
  disp.assign(50, 50);
  disp.resize(0, 200);
  EXPECT_TRUE(disp.is_empty());
  disp.resize(-50, 200);
  EXPECT_TRUE(disp.is_empty());
  disp.resize(300, 200);
  EXPECT_EQ(disp.width, 300U);
  EXPECT_EQ(disp.height, 200U);
  EXPECT_EQ(disp.normalization, 3U);
  EXPECT_FALSE(disp.is_closed);
  const auto *const p = static_cast<const std::uint32_t *>(disp.data);
  for (unsigned int i = 0; i < 300 * 200; ++i) ASSERT_EQ(p[i], 0U);
  // A hidden window is shown by a resize.
  disp.assign(40, 40, "hidden", 3, false, true);
  disp.resize(60, 60);
  EXPECT_FALSE(disp.is_closed);
}

TEST_F(Resize24, PictureScaledWithRedrawAndClearedWithout) {
  LumoDisplay disp;
  disp.assign(2, 2);
  auto *p = static_cast<std::uint32_t *>(disp.data);
  p[0] = 0x00FF0000;
  p[1] = 0x0000FF00;
  p[2] = 0x000000FF;
  p[3] = 0x00FFFFFF;
  disp.resize(4, 4, true);
  p = static_cast<std::uint32_t *>(disp.data);
  const std::uint32_t expected[16] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,
                                      0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
  for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(p[i], expected[i]) << i;
  const Lumo<unsigned char> shown = lumo_test::window_pixels(disp.window);
  ASSERT_EQ(shown.width(), 4);
  EXPECT_TRUE(lumo_test::eventually([&] {
    const Lumo<unsigned char> s = lumo_test::window_pixels(disp.window);
    return s.width() == 4 && s(3, 3, 0, 0) == 255 && s(3, 3, 0, 1) == 255 && s(0, 3, 0, 2) == 255;
  }));
  disp.resize(3, 3, false);
  p = static_cast<std::uint32_t *>(disp.data);
  for (unsigned int i = 0; i < 9; ++i) EXPECT_EQ(p[i], 0U);
}

TEST_F(Resize24, SameSizeOnlyAcknowledgesAndRecentresFullscreen) {
  LumoDisplay disp;
  disp.assign(200, 100, "full", 3, true, false);
  disp.is_resized = true;
  const void *const before = disp.data;
  disp.resize(200, 100, true);
  EXPECT_FALSE(disp.is_resized);
  EXPECT_EQ(disp.data, before);
  EXPECT_EQ(disp.window_x, 412);
  EXPECT_EQ(disp.window_y, 334);
  disp.resize(400, 300, false);
  EXPECT_EQ(disp.window_x, 312);
  EXPECT_EQ(disp.window_y, 234);
}

}  // namespace

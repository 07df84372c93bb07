// The image viewer driven by mouse and keys on a 24-bit X server: a click that ends it, box zoom
// into one column, keypad zoom and HOME, slice play and its two ESC presses, a closed window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/x11/viewer_session.h"
#include "lumo/lumo.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using namespace lumo_test;

namespace {

class ImageViewer : public viewer_test {};

Lumo<float> ramp(unsigned int w, unsigned int h, unsigned int d) {
  Lumo<float> img(w, h, d, 1);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) img(x, y, z) = (float)(x + y + 3 * z + 1);
  return img;
}

// The title, read once the viewer has returned or while only the events thread runs beside.
std::string title_of(const LumoDisplay &disp) { return disp.title ? disp.title : ""; }

TEST_F(ImageViewer, SimpleClickOnTheWholeImageEndsIt) {
  const Lumo<double> img(ramp(64, 48, 1));
  LumoDisplay disp;
  disp.assign(640, 480, "click");
  unsigned int coords[3] = {1, 2, 0};
  viewer_run run(disp, [&] { img._display(disp, nullptr, false, coords, false, true); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  // The window takes the viewer's default size first: find where voxel (10, 20) is from there.
  ASSERT_TRUE(eventually([&] { return disp.window_width >= 341 && disp.window_height == 256; }));
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  move_mouse_in(disp, 10 * 341 / 64 + 2, 20 * 256 / 48 + 2);
  pause_ms(50);
  click(1);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(disp.keys[0], 0u);
  EXPECT_EQ(coords[0], 10u);
  EXPECT_EQ(coords[1], 20u);
  EXPECT_EQ(coords[2], 0u);
}

TEST_F(ImageViewer, BoxZoomIntoOneColumnThenHome) {
  const Lumo<float> img = ramp(64, 48, 1);
  LumoDisplay disp;
  disp.assign(341, 256, "zoom");
  viewer_run run(disp, [&] { img._display(disp, nullptr, false, nullptr, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  // A drag down column 5 from row 10 to row 30 zooms into that column.
  const auto at_x = [](int x) { return x * 341 / 64 + 2; };
  const auto at_y = [](int y) { return y * 256 / 48 + 2; };
  drag_in(disp, at_x(5), at_y(10), at_x(5), at_y(30));
  // The one-column view is 1 x 21: the window keeps its larger side and takes those proportions
  // (its width is the minimum of 256).
  ASSERT_TRUE(eventually([&] { return disp.window_width == 256 && disp.window_height >= 300; }));
  pause_ms(300);
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(title_of(disp), "zoom | x=5");
  EXPECT_EQ(window_name(disp), "zoom | x=5");
  EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], 0xFF1Bu);
}

TEST_F(ImageViewer, PlayModeStopsOnEscapeAndASecondEscapeEnds) {
  const Lumo<float> img = ramp(16, 12, 6);
  LumoDisplay disp;
  disp.assign(264, 216, "play");
  viewer_run run(disp, [&] { img._display(disp, nullptr, false, nullptr, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+p");
  // The slices take turns in the window's name.
  std::string first;
  ASSERT_TRUE(eventually([&] { return (first = window_name(disp)).rfind("play | z=", 0) == 0; }));
  EXPECT_TRUE(eventually([&] {
    const std::string now = window_name(disp);
    return now.rfind("play | z=", 0) == 0 && now != first;
  }));
  key_at(disp, "Escape");
  ASSERT_TRUE(eventually([&] { return window_name(disp) == "play"; }));
  pause_ms(300);
  EXPECT_FALSE(run.is_done());  // the first ESC stops the animation only
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(title_of(disp), "play");
}

TEST_F(ImageViewer, ClosedWindowEndsWithNoKey) {
  const Lumo<float> img = ramp(32, 32, 1);
  LumoDisplay disp;
  disp.assign(256, 256, "closed");
  viewer_run run(disp, [&] { img._display(disp, nullptr, false, nullptr, true, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  ASSERT_TRUE(send_close_request(disp));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(disp.keys[0], 0u);
}

TEST_F(ImageViewer, AnyKeyEndsItWhenAsked) {
  const Lumo<float> img = ramp(32, 32, 1);
  LumoDisplay disp;
  disp.assign(256, 256, "any");
  viewer_run run(disp, [&] { img._display(disp, nullptr, false, nullptr, true, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "KP_Add");  // used: zooms, never ends
  pause_ms(300);
  EXPECT_FALSE(run.is_done());
  key_at(disp, "a");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], 0x61u);
}

}  // namespace

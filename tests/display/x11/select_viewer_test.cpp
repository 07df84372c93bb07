// The selection viewer driven by mouse and keys on a 24-bit X server: points, segments, boxes and
// ellipses on images and volumes, the ending keys, a closed window, the window keys and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/x11/viewer_session.h"
#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using namespace lumo_test;

namespace {

class SelectViewer : public viewer_test {};

// A 64 x 48 ramp shown ten times larger: voxel (x, y) covers window pixels 10x .. 10x + 9.
Lumo<float> ramp(unsigned int w = 64, unsigned int h = 48, unsigned int d = 1) {
  Lumo<float> img(w, h, d, 1);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) img(x, y, z) = (float)(x + y + z + 1);
  return img;
}

std::vector<int> values(const Lumo<int> &r) { return std::vector<int>(r.begin(), r.end()); }

TEST_F(SelectViewer, FeaturesDraggedOnAnImage) {
  const Lumo<float> img = ramp();
  const struct {
    unsigned int feature;
    int x0, y0, x1, y1;
    std::vector<int> expected;
  } cases[] = {
      {0, 10, 20, 10, 20, {10, 20, 0}},
      {1, 10, 20, 5, 8, {10, 20, 0, 5, 8, 0}},
      {2, 10, 20, 5, 8, {5, 8, 0, 10, 20, 0}},
      {3, 10, 10, 13, 6, {10, 10, 0, 3, 4, 0}},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(640, 480, "select");
    Lumo<int> result;
    viewer_run run(disp, [&] { result = img._select(disp, nullptr, c.feature, nullptr, 0, 0, 0, false, true, false, false); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    if (c.feature == 0) {
      move_mouse_in(disp, 10 * c.x0 + 5, 10 * c.y0 + 5);
      pause_ms(50);
      click(1);
    } else drag_in(disp, 10 * c.x0 + 5, 10 * c.y0 + 5, 10 * c.x1 + 5, 10 * c.y1 + 5);
    ASSERT_TRUE(run.finish()) << "feature " << c.feature;
    EXPECT_EQ(values(result), c.expected) << "feature " << c.feature;
    // A completed selection hands no key back, and the window keeps its mode.
    EXPECT_EQ(disp.keys[0], 0u);
    EXPECT_EQ(disp.normalization, 3u);
  }
}

TEST_F(SelectViewer, ReleaseInAnotherViewCancels) {
  const Lumo<float> img = ramp(20, 16, 10);
  LumoDisplay disp;
  disp.assign(300, 260, "volume");  // (20 + 10) x (16 + 10) voxels of 10 x 10
  Lumo<int> result;
  viewer_run run(disp, [&] { result = img._select(disp, nullptr, 2, nullptr, 0, 0, 0, false, true, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  drag_in(disp, 25, 35, 250, 35);  // from the xy view into the zy view: cancelled
  pause_ms(100);
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values(result), std::vector<int>(6, -1));
  EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], 0xFF1Bu);
}

TEST_F(SelectViewer, DeepBoxWithTheLeftControlKey) {
  const Lumo<float> img = ramp(20, 16, 10);
  for (const bool is_deep : {true, false}) {
    LumoDisplay disp;
    disp.assign(300, 260, "volume");
    Lumo<int> result;
    viewer_run run(disp, [&] { result = img._select(disp, nullptr, 2, nullptr, 0, 0, 0, false, true, false, false); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    move_mouse_in(disp, 25, 35);
    if (is_deep) xdotool({"keydown", "Control_L"});
    pause_ms(100);
    drag_in(disp, 25, 35, 65, 85);
    pause_ms(100);
    if (is_deep) xdotool({"keyup", "Control_L"});
    else {
      // Without it the depth is still to be set: the mouse in the xz view sets z = 4, a click ends.
      move_mouse_in(disp, 45, 160 + 45);
      pause_ms(100);
      click(1);
    }
    ASSERT_TRUE(run.finish());
    if (is_deep) EXPECT_EQ(values(result), (std::vector<int>{2, 3, 0, 6, 8, 9}));
    else EXPECT_EQ(values(result), (std::vector<int>{2, 3, 4, 6, 8, 4}));
  }
}

TEST_F(SelectViewer, EndingKeys) {
  const Lumo<float> img = ramp();
  const struct {
    std::vector<std::string> keys;
    bool end_on_any_key;
    unsigned int final_key;
  } cases[] = {
      {{"Escape"}, false, 0xFF1B},
      {{"ctrl+Escape"}, false, 0xFF1B},
      {{"w", "s", "ctrl+w"}, false, 0x77},
      {{"a"}, true, 0x61},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(640, 480, "keys");
    Lumo<int> result;
    viewer_run run(disp, [&] { result = img._select(disp, nullptr, 2, nullptr, 0, 0, 0, c.end_on_any_key, true, false, false); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    for (const std::string &k : c.keys) {
      key_at(disp, k);
      pause_ms(150);
    }
    ASSERT_TRUE(run.finish()) << c.keys.back();
    EXPECT_EQ(values(result), std::vector<int>(6, -1));
    // The latest key, unless the user's release of it came after the viewer had returned.
    EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], c.final_key) << c.keys.back();
  }
}

TEST_F(SelectViewer, ClosedWindowGivesNothingAndTheStartingPoint) {
  const Lumo<float> img = ramp();
  LumoDisplay disp;
  disp.assign(640, 480, "close");
  unsigned int coords[3] = {67, 3, 5};  // taken modulo the sizes: (3, 3, 0)
  Lumo<int> result;
  viewer_run run(disp, [&] { result = img._select(disp, nullptr, 0, coords, 0, 0, 0, false, true, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  ASSERT_TRUE(send_close_request(disp));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values(result), std::vector<int>(3, -1));
  EXPECT_EQ(coords[0], 3u);
  EXPECT_EQ(coords[1], 3u);
  EXPECT_EQ(coords[2], 0u);
}

TEST_F(SelectViewer, EnlargeAndShrinkKeys) {
  const Lumo<float> img = ramp();
  LumoDisplay disp;
  disp.assign(400, 300, "sizes");
  viewer_run run(disp, [&] { img._select(disp, nullptr, 2, nullptr, 0, 0, 0, false, true, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+d");
  EXPECT_TRUE(eventually([&] { return disp.window_width == 600 && disp.window_height == 450; }));
  pause_ms(200);
  key_at(disp, "ctrl+c");
  EXPECT_TRUE(eventually([&] { return disp.window_width == 400 && disp.window_height == 300; }));
  pause_ms(200);
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(disp.width, 400u);
  EXPECT_EQ(disp.height, 300u);
  EXPECT_TRUE(disp.is_resized);  // the caller sees that the window changed
}

TEST_F(SelectViewer, SnapshotAndInstanceFiles) {
  scratch_folder folder;
  const Lumo<float> img = ramp();
  LumoDisplay disp;
  disp.assign(640, 480, "files");
  viewer_run run(disp, [&] { img._select(disp, nullptr, 2, nullptr, 0, 0, 0, false, true, false, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+s");
  // An uncompressed 24-bit BMP of the window's picture.
  ASSERT_TRUE(eventually([] { return file_size_is("frov_0000.bmp", 54 + 640 * 480 * 3); }));
  key_at(disp, "ctrl+o");
  Lumo<float> saved;
  ASSERT_TRUE(eventually_loads([&] { saved.load_lumo("frov_0000.lumoz"); }));
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values_of(saved), values_of(img));
  Lumo<float> snapshot;
  snapshot._load_bmp(nullptr, "frov_0000.bmp");
  ASSERT_EQ(snapshot.width(), 640);
  ASSERT_EQ(snapshot.height(), 480);
  // The ramp as shown in mode 1: darkest at the top left, brightest at the bottom right.
  EXPECT_LT(snapshot(2, 2, 0, 0), snapshot(637, 477, 0, 0));
}

}  // namespace

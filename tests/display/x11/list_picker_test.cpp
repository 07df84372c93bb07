// The list picker driven by mouse and keys on a 24-bit X server: single picks and dragged runs
// along both axes, cancelled and resumed drags, the right button and the wheel, ending keys, the
// window it opens or refits, resizes, the highlight and status line, its files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/x11/list_strip.h"
#include "display/x11/viewer_session.h"
#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoList;
using namespace lumo_test;

namespace {

class ListPicker : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

std::vector<int> values(const Lumo<int> &r) { return std::vector<int>(r.begin(), r.end()); }

// The picker's arguments that the tests change.
struct pick_options {
  bool pick_range = true, end_on_any_key = false, fit_window = false, exit_on_right_button = false,
       exit_on_wheel = false;
  char axis = 'x';
  unsigned int first_number = 0;
};

Lumo<int> pick(const LumoList<float> &list, LumoDisplay &disp, const pick_options &o, const char *title = nullptr) {
  return list._select(disp, title, o.pick_range, o.axis, 0.5f, o.end_on_any_key, o.first_number, o.fit_window,
                      o.exit_on_right_button, o.exit_on_wheel);
}

// Screen position of image i's middle in a horizontal strip of the window, at row y.
void move_to_image(const LumoDisplay &disp, unsigned int i, unsigned int n, int y = 80) {
  move_mouse_in(disp, middle_of(i, n, disp.width), y);
  pause_ms(80);
}

TEST_F(ListPicker, PicksAlongBothAxes) {
  const LumoList<float> list = ramps(5);
  const struct {
    char axis;
    bool pick_range;
    unsigned int from, to;
    std::vector<int> expected;
  } cases[] = {
      {'x', false, 3, 3, {3, 3}},  // a single-image picker completes on the press
      {'x', true, 3, 1, {1, 3}},   // a run is ordered whatever the drag's direction
      {'x', true, 4, 4, {4, 4}},   // a click on a range picker is a run of one
      {'y', false, 2, 2, {2, 2}},
      {'z', true, 0, 2, {0, 2}},   // any axis but 'x' is vertical
  };
  for (const auto &c : cases) {
    const bool is_x = c.axis == 'x';
    LumoDisplay disp;
    disp.assign(is_x ? 640 : 160, is_x ? 160 : 640, "pick");
    Lumo<int> result;
    pick_options o;
    o.axis = c.axis, o.pick_range = c.pick_range;
    viewer_run run(disp, [&] { result = pick(list, disp, o); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    const auto at = [&](unsigned int i) {
      if (is_x) move_mouse_in(disp, middle_of(i, 5, 640), 80);
      else move_mouse_in(disp, 80, middle_of(i, 5, 640));
      pause_ms(80);
    };
    at(c.from);
    press_button(1);
    pause_ms(100);
    if (!c.pick_range) {
      ASSERT_TRUE(run.finish()) << c.axis << c.from;
      EXPECT_EQ((unsigned int)disp.button, 0u);  // the caller finds the press cleared
      release_button(1);
    } else {
      at((c.from + c.to) / 2);
      at(c.to);
      release_button(1);
      ASSERT_TRUE(run.finish()) << c.axis << c.from;
    }
    EXPECT_EQ(values(result), c.expected) << c.axis << c.from;
    EXPECT_EQ(disp.keys[0], 0u);
    EXPECT_EQ(disp.normalization, 3u);  // given back
  }
}

TEST_F(ListPicker, InterruptedDrags) {
  const LumoList<float> list = ramps(5);
  enum interruption { release_outside, held_outside, middle_button };
  const struct {
    interruption what;
    std::vector<int> expected;
  } cases[] = {
      {release_outside, {4, 4}},  // cancelled: the next click picks alone
      {held_outside, {1, 3}},     // back in the window, the drag goes on
      {middle_button, {3, 3}},    // cancelled: the run starts again where the button left it
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(640, 160, "drag");
    Lumo<int> result;
    viewer_run run(disp, [&] { result = pick(list, disp, pick_options()); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    move_to_image(disp, 1, 5);
    press_button(1);
    pause_ms(100);
    if (c.what == middle_button) {
      move_to_image(disp, 3, 5);
      click(2);
      pause_ms(100);
      release_button(1);
    } else {
      move_mouse_in(disp, 320, 160 + 40);  // below the window
      pause_ms(100);
      if (c.what == release_outside) {
        release_button(1);
        pause_ms(200);
        EXPECT_FALSE(run.is_done());
        move_to_image(disp, 4, 5);
        click(1);
      } else {
        move_to_image(disp, 3, 5);
        release_button(1);
      }
    }
    ASSERT_TRUE(run.finish()) << c.what;
    EXPECT_EQ(values(result), c.expected) << c.what;
  }
}

TEST_F(ListPicker, RightButtonAndWheelExits) {
  const LumoList<float> list = ramps(5);
  enum input { right_click, right_press, wheel_up };
  const struct {
    bool exit_on_right_button, exit_on_wheel;
    input what;
    bool is_exit;
    std::vector<int> expected;
  } cases[] = {
      {false, false, right_click, false, {-1, -1}},  // without its flag the right button does nothing
      {true, false, right_press, true, {-1, -1}},
      {false, false, wheel_up, false, {-1, -1}},
      {false, true, wheel_up, true, {3, 3}},  // what is pointed at
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(640, 160, "exits");
    Lumo<int> result;
    pick_options o;
    o.exit_on_right_button = c.exit_on_right_button, o.exit_on_wheel = c.exit_on_wheel;
    viewer_run run(disp, [&] { result = pick(list, disp, o); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    move_to_image(disp, 3, 5);
    if (c.what == right_press) press_button(3);
    else click(c.what == right_click ? 3 : 4);
    if (!c.is_exit) {
      pause_ms(200);
      EXPECT_FALSE(run.is_done()) << c.what;
      key_at(disp, "Escape");
    }
    ASSERT_TRUE(run.finish()) << c.what;
    EXPECT_EQ(values(result), c.expected) << c.what;
    if (c.is_exit) {
      EXPECT_EQ(disp.keys[0], 0u);
      // Left for the caller: the right button held, the wheel movement.
      if (c.what == right_press) EXPECT_EQ(disp.button & 2, 2u);
      else EXPECT_EQ((int)disp.wheel, 1);
    }
    if (c.what == right_press) release_button(3);
  }
}

TEST_F(ListPicker, EndingKeys) {
  const LumoList<float> list = ramps(3);
  const struct {
    std::vector<std::string> keys;
    bool end_on_any_key;
    unsigned int final_key;
  } cases[] = {
      {{"Escape"}, false, 0xFF1B},
      {{"w", "s", "a", "ctrl+w"}, false, 0x77},
      {{"a"}, true, 0x61},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(384, 128, "keys");
    Lumo<int> result;
    pick_options o;
    o.end_on_any_key = c.end_on_any_key;
    viewer_run run(disp, [&] { result = pick(list, disp, o); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    for (const std::string &k : c.keys) {
      key_at(disp, k);
      pause_ms(150);
    }
    ASSERT_TRUE(run.finish()) << c.keys.back();
    EXPECT_EQ(values(result), (std::vector<int>{-1, -1}));
    EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], c.final_key) << c.keys.back();
  }
}

TEST_F(ListPicker, ClosedWindowPicksNothing) {
  const LumoList<float> list = ramps(3);
  LumoDisplay disp;
  disp.assign(384, 128, "close");
  Lumo<int> result;
  viewer_run run(disp, [&] { result = pick(list, disp, pick_options()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  ASSERT_TRUE(send_close_request(disp));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values(result), (std::vector<int>{-1, -1}));
  EXPECT_EQ(disp.keys[0], 0u);
}

TEST_F(ListPicker, OpensOrRefitsTheWindowAtItsNaturalSize) {
  // Three 100 x 100 images: thumbnails of 128 x 128, a strip of 384 x 128 fitted to 768 x 256.
  const LumoList<float> list = ramps(3, 100);
  const struct {
    unsigned int width, height;
    bool fit_window;
    const char *title, *expected_title;
  } cases[] = {
      {0, 0, false, nullptr, "LumoList<float> (3)"},
      {0, 0, false, "named", "named"},
      {300, 200, true, nullptr, "kept"},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    if (c.width) disp.assign(c.width, c.height, "kept");
    pick_options o;
    o.fit_window = c.fit_window;
    viewer_run run(disp, [&] { pick(list, disp, o, c.title); });
    ASSERT_TRUE(eventually([&] { return disp.window_width == 768 && disp.window_height == 256; }));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    EXPECT_EQ(window_name(disp), c.expected_title);
    key_at(disp, "Escape");
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(disp.width, 768u);
    EXPECT_EQ(disp.height, 256u);
  }
}

TEST_F(ListPicker, EmptyListFailsBeforeTouchingTheWindow) {
  const LumoList<float> empty;
  LumoDisplay disp;
  const std::string message =
      message_of<lumo_library::LumoInstanceException>([&] { pick(empty, disp, pick_options()); });
  EXPECT_NE(message.find("LumoList<float>::select(): Empty instance."), std::string::npos) << message;
  EXPECT_EQ(message.rfind("[instance(0,0,", 0), 0u) << message;
  EXPECT_EQ(disp.width, 0u);
}

TEST_F(ListPicker, ThumbnailsFollowAResize) {
  const LumoList<float> list = ramps(5);
  LumoDisplay disp;
  disp.assign(640, 160, "resize");
  Lumo<int> result;
  pick_options o;
  o.pick_range = false;
  viewer_run run(disp, [&] { result = pick(list, disp, o); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+d");
  ASSERT_TRUE(eventually([&] { return disp.window_width == 960 && disp.window_height == 240; }));
  pause_ms(300);
  // Image 3 now owns columns 576 .. 767.
  move_mouse_in(disp, 3 * 192 + 10, 120);
  pause_ms(100);
  click(1);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values(result), (std::vector<int>{3, 3}));
  EXPECT_EQ(disp.width, 960u);
  EXPECT_FALSE(disp.is_resized);  // as it was before the call
}

// The mean of one channel over a box of a picture.
double mean_of(const Lumo<unsigned char> &p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) sum += p(x, y, 0, 0);
  return sum / ((x1 - x0 + 1) * (y1 - y0 + 1));
}

TEST_F(ListPicker, HighlightAndStatusLineAsShown) {
  const LumoList<float> list = ramps(5);
  LumoDisplay disp;
  disp.assign(640, 160, "highlight");
  Lumo<int> result;
  viewer_run run(disp, [&] { result = pick(list, disp, pick_options()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  // The inside of a thumbnail, clear of its outline and of either status line.
  const auto inside = [](const Lumo<unsigned char> &p, unsigned int i) { return mean_of(p, 128 * i + 20, 30, 128 * i + 108, 130); };
  move_to_image(disp, 3, 5);
  press_button(1);
  pause_ms(100);
  move_to_image(disp, 1, 5);
  pause_ms(200);
  const Lumo<unsigned char> dragged = window_pixels(disp.window);
  release_button(1);
  ASSERT_TRUE(run.finish());
  ASSERT_EQ(dragged.width(), 640);
  // Images 1 to 3 are darkened by a fifth; 0 and 4 are not.
  for (unsigned int i = 1; i <= 3; ++i) EXPECT_NEAR(inside(dragged, i), 0.8 * inside(dragged, 0), 2.0) << i;
  EXPECT_NEAR(inside(dragged, 4), inside(dragged, 0), 1.0);

  // The status line sits at the top, and moves to the bottom when the pointer comes near it.
  // Image 4 is clear of the text: its bands are those of a plain thumbnail.
  const auto band = [](const Lumo<unsigned char> &p, bool is_bottom, unsigned int i) {
    const int y0 = is_bottom ? 148 : 1, y1 = is_bottom ? 158 : 11;
    return mean_of(p, 128 * i + 2, y0, 128 * i + 60, y1);
  };
  for (const bool is_bottom : {false, true}) {
    LumoDisplay other;
    other.assign(640, 160, "status");
    viewer_run hover(other, [&] { pick(list, other, pick_options()); });
    ASSERT_TRUE(eventually([&] { return shows_picture(other); }));
    move_mouse_in(other, middle_of(4, 5, 640), is_bottom ? 6 : 80);
    pause_ms(300);
    // Text over image 0, which is not highlighted: unlike image 2 in its band only.
    const Lumo<unsigned char> shown = window_pixels(other.window);
    ASSERT_EQ(shown.width(), 640);
    EXPECT_GT(std::fabs(band(shown, is_bottom, 0) - band(shown, is_bottom, 2)), 10.0) << is_bottom;
    EXPECT_NEAR(band(shown, !is_bottom, 0), band(shown, !is_bottom, 2), 1.0) << is_bottom;
    key_at(other, "Escape");
    ASSERT_TRUE(hover.finish());
  }
}

TEST_F(ListPicker, StatusLineNumbersFromFirstNumber) {
  // Black thumbnails: the band holds the status text alone.
  const auto band_of = [](unsigned int count, unsigned int first_number, unsigned int pointed) {
    LumoList<float> zeros;
    zeros.assign(count, 8, 8, 1, 1, 0.0f);
    LumoDisplay disp;
    disp.assign(640, 160, "numbers", 0);
    pick_options o;
    o.first_number = first_number;
    viewer_run run(disp, [&] { pick(zeros, disp, o); });
    const Lumo<unsigned char> band = status_band(disp, middle_of(pointed, count, 640), 80);
    key_at(disp, "Escape");
    EXPECT_TRUE(run.finish());
    return band;
  };
  const Lumo<unsigned char> image_10 = band_of(12, 0, 10), first_of_10 = band_of(2, 10, 0), first = band_of(2, 0, 0);
  ASSERT_FALSE(image_10.is_empty());
  ASSERT_FALSE(first.is_empty());
  EXPECT_EQ(values_of(first_of_10), values_of(image_10));  // " Image #10 (8,8,1,1)" both
  EXPECT_NE(values_of(first_of_10), values_of(first));
}

TEST_F(ListPicker, SnapshotOfTheThumbnailsAndInstanceOfTheList) {
  scratch_folder folder;
  for (const char *taken : {"frov_0000.bmp", "frov_0001.bmp"}) {
    std::FILE *f = std::fopen(taken, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  LumoList<float> list = ramps(4);
  list[2].assign(5, 7, 1, 2, 1.5f);  // the instance file keeps every image as it is
  LumoDisplay disp;
  disp.assign(512, 128, "files");
  viewer_run run(disp, [&] { pick(list, disp, pick_options()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+s");
  ASSERT_TRUE(eventually([] { return file_size_is("frov_0002.bmp", 54 + 512 * 128 * 3); }));
  // The picker waits for one more event after a file: the next key still acts.
  key_at(disp, "ctrl+o");
  LumoList<float> saved;
  ASSERT_TRUE(eventually_loads([&] { saved._load_lumo(nullptr, "frov_0000.lumoz"); }));
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  ASSERT_EQ(saved.size(), 4u);
  for (unsigned int l = 0; l < 4; ++l) {
    ASSERT_EQ(saved[l].spectrum(), list[l].spectrum()) << l;
    EXPECT_EQ(values_of(saved[l]), values_of(list[l])) << l;
  }
  // The snapshot has neither highlight nor status line: the pointer was over image 0, whose
  // thumbnail matches image 1's pixel for pixel.
  Lumo<float> snapshot;
  snapshot._load_bmp(nullptr, "frov_0002.bmp");
  ASSERT_EQ(snapshot.width(), 512);
  EXPECT_EQ(values_of(snapshot.get_crop(0, 0, 127, 127)), values_of(snapshot.get_crop(128, 0, 255, 127)));
}

}  // namespace

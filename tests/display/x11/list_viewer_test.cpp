// The list viewer driven by mouse and keys on a 24-bit X server: one image opened and left again,
// nested levels by drag and wheel and the ways back, exit_all, the titles from names or from the
// window, the description, the one-image list, the files of both viewers, its errors.
#include <gtest/gtest.h>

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

class ListViewer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

// Names "n<i>" for images 0 to n - 1.
LumoList<char> names_of(unsigned int n) {
  LumoList<char> names;
  for (unsigned int l = 0; l < n; ++l) {
    const std::string name = "n" + std::to_string(l);
    names.insert(Lumo<char>(name.c_str(), (unsigned int)name.size() + 1, 1, 1, 1, false));
  }
  return names;
}

// The title of a level showing images i0 to i1: their names joined, with their count.
std::string names_title(unsigned int i0, unsigned int i1) {
  std::string text;
  for (unsigned int l = i0; l <= i1; ++l) text += "n" + std::to_string(l) + (l < i1 ? ", " : "");
  return i1 > i0 ? text + " (#" + std::to_string(i1 - i0 + 1) + ")" : text;
}

// The viewer as the interpreter calls it: a strip along x, centred thumbnails, top level.
struct list_view {
  const LumoList<float> &list;
  LumoDisplay &disp;
  const LumoList<char> *names = nullptr;
  const char *title = nullptr;
  bool show_description = false, exit_all = false;
  void operator()() {
    list._display(disp, title, names, show_description, 'x', 0.5f, nullptr, false, 0, true, exit_all);
  }
};

bool has_name(const LumoDisplay &disp, const std::string &name) {
  return eventually([&] { return window_name(disp) == name; });
}

// Over image i of the strip of n (at its middle row).
void over_image(const LumoDisplay &disp, unsigned int i, unsigned int n) {
  move_mouse_in(disp, middle_of(i, n, disp.width), (int)disp.height / 2);
  pause_ms(100);
}

// Ends the viewer by ESC in its strip. A key pressed while a picker is still starting is dropped
// on purpose, so the key is pressed again until the viewer has returned.
bool end_by_escape(const viewer_run &run, const LumoDisplay &disp) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    key_at(disp, "Escape");
    if (eventually([&] { return run.is_done(); }, 2000)) return true;
  }
  return false;
}

// Whether the image viewer has drawn its 256 x 256 picture of a ramp: bright at the bottom right,
// where the strip before it left nothing.
bool shows_image_viewer(const LumoDisplay &disp) {
  const Lumo<unsigned char> pixels = window_pixels(disp.window);
  return pixels.width() == 256 && pixels.height() == 256 && pixels(250, 250, 0, 0) > 100;
}

TEST_F(ListViewer, OneImageOpensAndASimpleClickOrEscapeLeavesIt) {
  const LumoList<float> list = ramps(5);
  const LumoList<char> names = names_of(5);
  for (const bool leave_by_escape : {false, true}) {
    LumoDisplay disp;
    disp.assign(640, 160, "replaced by the names");
    list_view view{list, disp, &names};
    viewer_run run(disp, [&] { view(); });
    ASSERT_TRUE(has_name(disp, names_title(0, 4)));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    over_image(disp, 3, 5);
    click(1);
    ASSERT_TRUE(has_name(disp, "n3 (32x32x1x1)"));
    // The image viewer takes its default size for a 32 x 32 image.
    ASSERT_TRUE(eventually([&] { return shows_image_viewer(disp); }));
    if (leave_by_escape) key_at(disp, "Escape");
    else {
      move_mouse_in(disp, 128, 128);
      pause_ms(100);
      click(1);  // a click on the whole image goes back to the strip of 5
      ASSERT_TRUE(has_name(disp, names_title(0, 4)));
      pause_ms(300);
      EXPECT_FALSE(run.is_done());
      ASSERT_TRUE(end_by_escape(run, disp));
    }
    ASSERT_TRUE(run.finish()) << leave_by_escape;
    EXPECT_TRUE(view.exit_all);
    EXPECT_EQ(std::string(disp.title), names_title(0, 4));
  }
}

TEST_F(ListViewer, DraggedRunOpensANestedLevelAndTheWayBack) {
  const LumoList<float> list = ramps(10);
  const LumoList<char> names = names_of(10);
  enum way_back { right_button, wheel_down };
  for (const way_back back : {right_button, wheel_down}) {
    LumoDisplay disp;
    disp.assign(640, 128, "strip");
    list_view view{list, disp, &names};
    view.show_description = true;
    ConsoleCapture capture;
    viewer_run run(disp, [&] { view(); });
    ASSERT_TRUE(has_name(disp, names_title(0, 9)));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    drag_in(disp, middle_of(2, 10, 640), 64, middle_of(4, 10, 640), 64);
    ASSERT_TRUE(has_name(disp, names_title(2, 4)));
    // The nested level's window takes its natural size: three thumbnails of 128 x 128, fitted.
    ASSERT_TRUE(eventually([&] { return disp.window_width == 768 && disp.window_height == 256; }));
    pause_ms(300);
    over_image(disp, 1, 3);
    click(back == right_button ? 3 : 5);
    ASSERT_TRUE(has_name(disp, names_title(0, 9)));
    pause_ms(300);
    // At the top level neither way goes further back.
    over_image(disp, 1, 10);
    click(3);
    pause_ms(200);
    click(5);
    pause_ms(300);
    EXPECT_FALSE(run.is_done());
    EXPECT_EQ(window_name(disp), names_title(0, 9));
    ASSERT_TRUE(send_close_request(disp));
    ASSERT_TRUE(run.finish()) << back;
    EXPECT_TRUE(view.exit_all);
    // The description is the top level's, under the window's title.
    const std::string printed = capture.text();
    EXPECT_NE(printed.find(names_title(0, 9) + "\033[0;0;0m: "), std::string::npos) << back;
    EXPECT_EQ(printed.find(names_title(2, 4)), std::string::npos) << back;
  }
}

TEST_F(ListViewer, WheelUpOpensTheImagesAroundThePointer) {
  const struct {
    unsigned int count, pointed;
    int i0, i1;  // -1: nothing opens
  } cases[] = {
      {20, 10, 4, 16},  // 6 images each side
      {20, 0, 0, 6},
      {5, 1, 0, 3},
      {5, 2, -1, -1},  // the whole list
      {4, 1, -1, -1},  // never fewer than four, never the whole list
  };
  for (const auto &c : cases) {
    const LumoList<float> list = ramps(c.count);
    const LumoList<char> names = names_of(c.count);
    LumoDisplay disp;
    disp.assign(c.count * 40, 128, "wheel");
    list_view view{list, disp, &names};
    viewer_run run(disp, [&] { view(); });
    ASSERT_TRUE(has_name(disp, names_title(0, c.count - 1)));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    over_image(disp, c.pointed, c.count);
    click(4);
    if (c.i0 >= 0) EXPECT_TRUE(has_name(disp, names_title(c.i0, c.i1))) << c.count << " " << c.pointed;
    else {
      pause_ms(400);
      EXPECT_EQ(window_name(disp), names_title(0, c.count - 1)) << c.count << " " << c.pointed;
    }
    ASSERT_TRUE(end_by_escape(run, disp)) << c.count << " " << c.pointed;
    ASSERT_TRUE(run.finish());
    EXPECT_TRUE(view.exit_all);
  }
}

TEST_F(ListViewer, NestedStatusLinesCountFromTheRunsFirstImage) {
  // Black thumbnails (images of 0, window mode 0): the status band holds the text alone.
  LumoList<float> zeros;
  zeros.assign(10, 8, 8, 1, 1, 0.0f);
  LumoDisplay disp;
  disp.assign(640, 128, "numbers", 0);
  list_view view{zeros, disp};
  viewer_run run(disp, [&] { view(); });
  ASSERT_FALSE(status_band(disp, middle_of(2, 10, 640), 64).is_empty());
  drag_in(disp, middle_of(2, 10, 640), 64, middle_of(4, 10, 640), 64);
  ASSERT_TRUE(eventually([&] { return disp.window_width == 768 && disp.window_height == 256; }));
  const Lumo<unsigned char> nested = status_band(disp, middle_of(0, 3, 768), 128);
  ASSERT_TRUE(end_by_escape(run, disp));
  ASSERT_TRUE(run.finish());

  // The same three images picked on their own, numbered from 2.
  const LumoList<float> run_of_3 = zeros.get_shared_images(2, 4);
  LumoDisplay alone;
  alone.assign(768, 256, "numbers", 0);
  viewer_run picker(alone, [&] { run_of_3._select(alone, nullptr, true, 'x', 0.5f, false, 2, false, false, true); });
  const Lumo<unsigned char> expected = status_band(alone, middle_of(0, 3, 768), 128);
  key_at(alone, "Escape");
  ASSERT_TRUE(picker.finish());
  ASSERT_FALSE(expected.is_empty());
  EXPECT_EQ(values_of(nested), values_of(expected));  // " Image #2 (8,8,1,1)"
}

TEST_F(ListViewer, TitlesFromTheWindowWithoutNames) {
  const LumoList<float> list = ramps(3);
  const struct {
    const char *title, *expected;
  } cases[] = {
      {nullptr, "LumoList<float> (3)"},
      {"mine", "mine"},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;  // opened by the viewer at the strip's natural size
    list_view view{list, disp};
    view.title = c.title;
    viewer_run run(disp, [&] { view(); });
    ASSERT_TRUE(eventually([&] { return disp.window_width == 768 && disp.window_height == 256; }));
    ASSERT_TRUE(has_name(disp, c.expected));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    // A nested level without names keeps the title it finds.
    over_image(disp, 1, 3);
    click(1);
    ASSERT_TRUE(has_name(disp, std::string(c.expected) + " (32x32x1x1)"));
    ASSERT_TRUE(end_by_escape(run, disp));
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(std::string(disp.title), c.expected);
  }
}

TEST_F(ListViewer, OneImageListGoesStraightToTheImageViewer) {
  const LumoList<float> list = ramps(1, 40);
  LumoDisplay disp;
  disp.assign(400, 300, "one");
  list_view view{list, disp};
  viewer_run run(disp, [&] { view(); });
  ASSERT_TRUE(has_name(disp, "one (40x40x1x1)"));
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  pause_ms(300);
  // No simple-click exit at the top level: the click zooms and resets, the viewer goes on.
  move_mouse_in(disp, 100, 100);
  pause_ms(100);
  click(1);
  pause_ms(400);
  EXPECT_FALSE(run.is_done());
  ASSERT_TRUE(end_by_escape(run, disp));
  ASSERT_TRUE(run.finish());
  EXPECT_TRUE(view.exit_all);
  EXPECT_EQ(std::string(disp.title), "one");
  // Back to the fit of the size it had before.
  EXPECT_EQ(disp.width, 400u);
  EXPECT_EQ(disp.height, 300u);
}

TEST_F(ListViewer, FileKeysOfTheStripAndOfTheImageViewer) {
  scratch_folder folder;
  const LumoList<float> list = ramps(4);
  LumoDisplay disp;
  disp.assign(512, 128, "files");
  list_view view{list, disp};
  viewer_run run(disp, [&] { view(); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  key_at(disp, "ctrl+s");
  ASSERT_TRUE(eventually([] { return file_size_is("frov_0000.bmp", 54 + 512 * 128 * 3); }));
  pause_ms(200);
  over_image(disp, 2, 4);
  click(1);
  ASSERT_TRUE(has_name(disp, "files (32x32x1x1)"));
  ASSERT_TRUE(eventually([&] { return shows_image_viewer(disp); }));
  // The image viewer counts its own files, and skips the name the strip took.
  key_at(disp, "ctrl+s");
  ASSERT_TRUE(eventually([] { return file_size_is("frov_0001.bmp", 54 + 256 * 256 * 3); }));
  key_at(disp, "ctrl+o");
  Lumo<float> saved;
  ASSERT_TRUE(eventually_loads([&] { saved.load_lumo("frov_0000.lumoz"); }));
  ASSERT_TRUE(end_by_escape(run, disp));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(values_of(saved), values_of(list[2]));
}

TEST_F(ListViewer, ANamesListShorterThanTheImagesFailsOnTheMissingNames) {
  const LumoList<float> list = ramps(5);
  const LumoList<char> names = names_of(3);
  LumoDisplay disp;
  disp.assign(640, 128, "short");
  std::string message;
  list_view view{list, disp, &names};
  viewer_run run(disp, [&] {
    lumo_library::lumo::silent_exceptions quiet;
    try {
      view();
    } catch (const lumo_library::LumoArgumentException &e) {
      message = e.what();
    }
  });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  drag_in(disp, middle_of(3, 5, 640), 64, middle_of(4, 5, 640), 64);
  ASSERT_TRUE(run.finish());
  EXPECT_NE(message.find("LumoList<char>::get_shared_images(): Specified sub-list indices (3->4) are out of bounds."),
            std::string::npos)
      << message;
  EXPECT_EQ(message.rfind("[instance(3,", 0), 0u) << message;
}

TEST_F(ListViewer, EmptyListFails) {
  const LumoList<float> empty;
  LumoDisplay disp;
  bool exit_all = false;
  const std::string message = message_of<lumo_library::LumoInstanceException>(
      [&] { empty._display(disp, nullptr, nullptr, false, 'x', 0.5f, nullptr, false, 0, true, exit_all); });
  EXPECT_NE(message.find("LumoList<float>::display(): Empty instance."), std::string::npos) << message;
  EXPECT_EQ(disp.width, 0u);
}

}  // namespace

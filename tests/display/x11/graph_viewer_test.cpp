// The graph selection loop and the graph viewer driven by mouse, wheel and keys on a 24-bit X
// server: selections and their results, the values under the cursor, navigation of the view,
// the files, the ending keys, and windows too small for a graph area.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "display/x11/viewer_session.h"
#include "lumo/display/graph_picture.h"
#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using namespace lumo_test;
namespace gv = lumo_library::lumo::graph_view;

namespace {

class GraphX11 : public viewer_test {};

// n values i * step (plus c per channel c).
Lumo<float> ramp(unsigned int n, float step = 1, unsigned int s = 1) {
  Lumo<float> img(n, 1, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int i = 0; i < n; ++i) img(i, 0, 0, c) = (float)i * step + (float)c;
  return img;
}

std::vector<int> values(const Lumo<int> &r) { return std::vector<int>(r.begin(), r.end()); }

// A drag with any X11 button (1 left, 3 right) between two positions of the window.
void drag_with(const LumoDisplay &disp, int button, int x0, int y0, int x1, int y1) {
  move_mouse_in(disp, x0, y0);
  pause_ms(50);
  press_button(button);
  pause_ms(100);
  move_mouse_in(disp, (x0 + x1) / 2, (y0 + y1) / 2);
  pause_ms(50);
  move_mouse_in(disp, x1, y1);
  pause_ms(100);
  release_button(button);
}

// The pointer to the screen beside the window, so that no cursor or status line is drawn.
void mouse_away(const LumoDisplay &disp) {
  const int x = disp.window_x + (int)disp.width + 20;
  move_mouse(x < 1024 ? x : disp.window_x - 20, 760);
}

// Whether the window shows the picture with its top-left corner at (x, y).
bool shows_at(const LumoDisplay &disp, const Lumo<unsigned char> &picture, int x, int y) {
  const Lumo<unsigned char> pixels = window_pixels(disp.window);
  if (pixels.is_empty() || x < 0 || x + picture.width() > pixels.width() || y + picture.height() > pixels.height())
    return false;
  for (unsigned int c = 0; c < 3; ++c)
    for (int j = 0; j < picture.height(); ++j)
      for (int i = 0; i < picture.width(); ++i)
        if (pixels(x + i, y + j, 0, c) != picture(i, j, 0, c)) return false;
  return true;
}

// The status line as the loop centres it in its top margin.
bool shows_status(const LumoDisplay &disp, const std::string &text) {
  const Lumo<unsigned char> status = gv::text_picture(text.c_str(), false);
  return shows_at(disp, status, ((int)disp.width - status.width()) / 2, 1);
}

// The window's latest key, unless the user's release of it came after the viewer had returned.
unsigned int latest_key(const LumoDisplay &disp) { return disp.keys[0] ? disp.keys[0] : disp.keys[1]; }

// The one file of the current folder with that suffix ("" when there is none or more than one).
std::string only_file(const std::string &suffix) {
  std::string found;
  unsigned int count = 0;
  if (DIR *const dir = ::opendir(".")) {
    while (const dirent *entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      struct stat st;
      if (name.size() > suffix.size() && !name.compare(name.size() - suffix.size(), suffix.size(), suffix) &&
          ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        found = name, ++count;
    }
    ::closedir(dir);
  }
  return count == 1 ? found : "";
}

// Presses CTRL+S, then CTRL+O once the snapshot (a whole W x H BMP) is written, and waits for the
// instance file: the names of both ("" for one not written).
void write_files(unsigned int W, unsigned int H, std::string &bmp, std::string &lumoz) {
  key("ctrl+s");
  eventually([&] {
    bmp = only_file(".bmp");
    struct stat st;
    return !bmp.empty() && ::stat(bmp.c_str(), &st) == 0 && st.st_size == 54 + (long)(W * H * 3);
  });
  key("ctrl+o");
  eventually([&] { return !(lumoz = only_file(".lumoz")).empty(); });
}

// Whether a snapshot holds the status line where the window showed it.
bool snapshot_shows_status(const Lumo<float> &snapshot, const std::string &status) {
  const Lumo<unsigned char> text = gv::text_picture(status.c_str(), false);
  const int tx = (snapshot.width() - text.width()) / 2;
  for (unsigned int c = 0; c < 3; ++c)
    for (int y = 0; y < text.height(); ++y)
      for (int x = 0; x < text.width(); ++x)
        if (snapshot(tx + x, 1 + y, 0, c) != text(x, y, 0, c)) return false;
  return true;
}

//----------------------------------------------------------------------
// The selection loop.
//----------------------------------------------------------------------

// A 232 x 232 window: a graph area of 200 x 200, where value number k of 101 (line plot) or of
// 100 (bars) lies under columns 16 + 2k and 17 + 2k, and row r under row 16 + r.
TEST_F(GraphX11, SelectionsGiveTheResult) {
  const struct {
    const char *name;
    unsigned int N, plot_type;
    int button, x0, y0, x1, y1;
    std::vector<int> expected;
  } cases[] = {
      {"left drag", 101, 1, 1, 37, 80, 57, 80, {10, -1, 21, -1}},
      {"left drag backwards", 101, 1, 1, 57, 80, 37, 80, {10, -1, 21, -1}},
      {"bar plot", 100, 3, 1, 37, 80, 57, 80, {10, -1, 20, -1}},
      {"right drag upwards", 101, 1, 3, 37, 66, 57, 26, {10, 10, 21, 50}},
      {"click", 101, 1, 1, 37, 80, 37, 80, {10, -1, -1, -1}},
  };
  for (const auto &c : cases) {
    const Lumo<float> img = ramp(c.N);
    LumoDisplay disp;
    disp.assign(232, 232, "selection");
    Lumo<int> result;
    viewer_run run(disp, [&] {
      result = img.get_select_graph(disp, c.plot_type, 1, nullptr, 0, 0, nullptr, 0, 0, false);
    });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << c.name;
    if (c.x0 == c.x1 && c.y0 == c.y1) {
      move_mouse_in(disp, c.x0, c.y0);
      pause_ms(50);
      click(c.button);
    } else drag_with(disp, c.button, c.x0, c.y0, c.x1, c.y1);
    ASSERT_TRUE(run.finish()) << c.name;
    EXPECT_EQ(values(result), c.expected) << c.name;
    EXPECT_EQ(disp.keys[0], 0u) << c.name;
    EXPECT_EQ(disp.normalization, 3u) << c.name;
  }
}

TEST_F(GraphX11, SelectionLoopEnds) {
  const Lumo<float> img = ramp(101);
  const struct {
    const char *name;
    std::vector<std::string> keys;  // "" is a wheel step up, "close" the close request
    bool end_on_any_key;
    unsigned int final_key;
    bool is_wheel;
  } cases[] = {
      {"ESC", {"Escape"}, false, 0xFF1B, false},
      {"A ignored, then ESC", {"a", "Escape"}, false, 0xFF1B, false},
      {"W alone ignored, then CTRL+W", {"w", "ctrl+w"}, false, 0x77, false},
      {"A with end_on_any_key", {"a"}, true, 0x61, false},
      {"wheel", {""}, false, 0, true},
      {"closed", {"close"}, false, 0, false},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(232, 232, "ends");
    Lumo<int> result;
    viewer_run run(disp, [&] {
      result = img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, c.end_on_any_key);
    });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << c.name;
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      if (k) {
        pause_ms(300);
        EXPECT_FALSE(run.is_done()) << c.name << ": ended by " << c.keys[k - 1];
      }
      const std::string &input = c.keys[k];
      if (input == "close") send_close_request(disp);
      else if (input.empty()) {
        move_mouse_in(disp, 100, 100);
        click(4);
      } else key_at(disp, input);
    }
    ASSERT_TRUE(run.finish()) << c.name;
    EXPECT_EQ(values(result), std::vector<int>(4, -1)) << c.name;
    EXPECT_EQ(latest_key(disp), c.final_key) << c.name;
    EXPECT_EQ(disp.wheel != 0, c.is_wheel) << c.name;
  }
}

TEST_F(GraphX11, StatusLineShowsTheValuesUnderTheCursor) {
  Lumo<float> four(7, 1, 1, 4, 0), eight(7, 1, 1, 8, 0);
  for (unsigned int c = 0; c < 4; ++c) four(3, 0, 0, c) = (float)(c + 1);
  for (unsigned int c = 0; c < 8; ++c) eight(3, 0, 0, c) = (float)(c + 1);
  const Lumo<float> twice = ramp(21, 2);
  const struct {
    const char *name;
    const Lumo<float> &img;
    int press_x, mouse_x;  // press_x < 0: no button held
    std::string expected;
  } cases[] = {
      // In a graph area 400 wide, value 3 of 7 (line plot) is nearest to column 16 + 200.
      {"four channels", four, -1, 216, "Value[3:3] = ( 1 2 3 4 )"},
      {"eight channels", eight, -1, 216, "Value[3:3] = ( 1 2 3 ... 6 7 8 )"},
      // Of 21 values, value k lies under columns 16 + 20k .. 35 + 20k.
      {"range held", twice, 120, 200, "Value[9:9] = ( 18 ) - Range [ 5:5 - 10:10 ]"},
      {"range held backwards", twice, 200, 120, "Value[5:5] = ( 10 ) - Range [ 5:5 - 10:10 ]"},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(432, 232, "status");
    Lumo<int> result;
    viewer_run run(disp, [&] { result = c.img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << c.name;
    if (c.press_x >= 0) {
      move_mouse_in(disp, c.press_x, 100);
      pause_ms(50);
      press_button(1);
      pause_ms(100);
    }
    move_mouse_in(disp, c.mouse_x, 100);
    EXPECT_TRUE(eventually([&] { return shows_status(disp, c.expected); })) << c.name;
    if (c.press_x >= 0) release_button(1);
    else key_at(disp, "Escape");
    ASSERT_TRUE(run.finish()) << c.name;
  }
}

TEST_F(GraphX11, FilesHoldTheShownPictureAndTheImage) {
  scratch_folder folder;
  // A link planted under a snapshot name is no free name, and is left alone.
  ASSERT_EQ(::symlink("nowhere", "frov_0000.bmp"), 0);
  Lumo<float> img(7, 1, 1, 4, 0);
  for (unsigned int c = 0; c < 4; ++c) img(3, 0, 0, c) = (float)(c + 1);
  LumoDisplay disp;
  disp.assign(232, 232, "files");
  viewer_run run(disp, [&] { img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  move_mouse_in(disp, 116, 100);
  const std::string status = "Value[3:3] = ( 1 2 3 4 )";
  ASSERT_TRUE(eventually([&] { return shows_status(disp, status); }));
  std::string bmp, lumoz;
  write_files(232, 232, bmp, lumoz);
  ASSERT_NE(bmp, "");
  ASSERT_NE(lumoz, "");
  EXPECT_NE(bmp, "frov_0000.bmp");
  char target[16] = {0};
  EXPECT_EQ(::readlink("frov_0000.bmp", target, sizeof target - 1), 7);
  EXPECT_STREQ(target, "nowhere");
  EXPECT_NE(::access("nowhere", F_OK), 0);
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());

  // The snapshot is the picture as shown, status line included, without the file message.
  Lumo<float> snapshot;
  snapshot._load_bmp(nullptr, bmp.c_str());
  ASSERT_EQ(snapshot.width(), 232);
  ASSERT_EQ(snapshot.height(), 232);
  EXPECT_TRUE(snapshot_shows_status(snapshot, status));
  EXPECT_EQ(snapshot(2, 2, 0, 0), 220);  // where the message was drawn on the window
  Lumo<float> saved;
  saved.load_lumo(lumoz.c_str());
  EXPECT_EQ(values_of(saved), values_of(img));
}

// Size keys and a resize by the user: each answered by a picture of the new size.
TEST_F(GraphX11, WindowSizesGiveNewPictures) {
  const Lumo<float> img = ramp(101);
  LumoDisplay disp;
  disp.assign(400, 300, "sizes");
  viewer_run run(disp, [&] { img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  const auto shows_graph_of_size = [&](unsigned int W, unsigned int H) {
    if (!eventually([&] { return disp.window_width == W && disp.window_height == H; })) return false;
    mouse_away(disp);
    const Lumo<unsigned char> expected = gv::picture(img, W, H, 1, 0, nullptr, 0, 100, nullptr, -5, 105);
    return eventually([&] { return shows_at(disp, expected, 0, 0); });
  };
  key_at(disp, "ctrl+d");
  EXPECT_TRUE(shows_graph_of_size(600, 450));
  key_at(disp, "ctrl+c");
  EXPECT_TRUE(shows_graph_of_size(400, 300));
  key_at(disp, "ctrl+r");  // half the screen's size
  EXPECT_TRUE(shows_graph_of_size(512, 384));
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", (unsigned long)disp.window);
  ASSERT_TRUE(xdotool({"windowsize", id, "300", "200"}));
  EXPECT_TRUE(shows_graph_of_size(300, 200));
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(disp.width, 300u);
  EXPECT_EQ(disp.height, 200u);
}

//----------------------------------------------------------------------
// The graph viewer.
//----------------------------------------------------------------------

// The data range of values with its 5% margin, as a view without a range of its own takes it.
void data_range(const Lumo<float> &visible, double &ymin, double &ymax) {
  float vmax;
  const double vmin = visible.min_max(vmax), d = ((double)vmax - vmin) * 0.05;
  ymin = vmin - d, ymax = (double)vmax + d;
}

// Input sequences on a ramp of 501 values (500 for bars) in a 532 x 232 window: a graph area of
// 500 x 200, value number k under column 16 + k, row r under row 16 + r.
struct input {
  enum kind { drag, box, click_at, key_at_mouse, wheel_up, wheel_down } what;
  int x0 = 0, x1 = 0;
  std::string modifier_or_key;
};

TEST_F(GraphX11, ViewerNavigation) {
  const input drag_100_199{input::drag, 116, 215, ""};
  // The view's range is the data range of the values in view, or that of the whole image, which
  // a range dragged with the left button keeps.
  const double in_view = 1e300, whole = 2e300;
  const struct {
    const char *name;
    unsigned int plot_type;
    double ymin, ymax;  // the caller's range
    std::vector<input> inputs;
    int x0, x1;
    double view_ymin, view_ymax;
  } cases[] = {
      {"drag", 1, 0, 0, {drag_100_199}, 100, 200, whole, whole},
      {"drag in a bar plot", 3, 0, 0, {drag_100_199}, 100, 199, whole, whole},
      {"box with the caller's range", 1, 0, 200, {{input::box, 116, 215, ""}}, 100, 200, 140, 180},
      {"zoom out", 1, 0, 0, {drag_100_199, {input::key_at_mouse, 20, 0, "KP_Subtract"}}, 88, 212, -93.75, 593.75},
      {"left keeps the range", 1, 0, 0, {drag_100_199, {input::key_at_mouse, 20, 0, "Left"}}, 80, 180, -25, 525},
      {"right", 1, 0, 0, {drag_100_199, {input::key_at_mouse, 20, 0, "Right"}}, 120, 220, -25, 525},
      {"down", 1, 0, 0, {drag_100_199, {input::key_at_mouse, 20, 0, "Down"}}, 100, 200, -80, 470},
      {"home", 1, 0, 0, {drag_100_199, {input::key_at_mouse, 20, 0, "Home"}}, 0, 500, in_view, in_view},
      {"click resets", 1, 0, 0, {drag_100_199, {input::click_at, 300, 0, ""}}, 0, 500, in_view, in_view},
      // Zoom in around the mouse over value 200: 200 - 7 * 200 / 8 .. 200 + 7 * 300 / 8.
      {"zoom in", 1, 0, 0, {{input::key_at_mouse, 216, 0, "KP_Add"}}, 25, 462, in_view, in_view},
      {"wheel up", 1, 0, 0, {{input::wheel_up, 216, 0, ""}}, 25, 462, in_view, in_view},
      {"SHIFT and wheel down", 1, 0, 0, {drag_100_199, {input::wheel_down, 300, 0, "Shift_L"}}, 80, 180, -25, 525},
      {"CTRL and wheel up", 1, 0, 0, {{input::wheel_up, 300, 0, "Control_L"}}, 0, 500, 30, 580},
  };
  for (const auto &c : cases) {
    const unsigned int N = c.plot_type == 3 ? 500 : 501;
    const Lumo<float> img = ramp(N);
    LumoDisplay disp;
    disp.assign(532, 232, "viewer");
    viewer_run run(disp, [&] {
      img._display_graph(disp, nullptr, c.plot_type, 0, nullptr, 0, 0, nullptr, c.ymin, c.ymax, false);
    });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << c.name;
    for (const input &in : c.inputs) {
      switch (in.what) {
        case input::drag: drag_with(disp, 1, in.x0, 100, in.x1, 100); break;
        case input::box: drag_with(disp, 3, in.x0, 36, in.x1, 76); break;
        case input::click_at:
          move_mouse_in(disp, in.x0, 100);
          pause_ms(50);
          click(1);
          break;
        case input::key_at_mouse:
          move_mouse_in(disp, in.x0, 100);
          pause_ms(50);
          key(in.modifier_or_key);
          break;
        case input::wheel_up:
        case input::wheel_down:
          move_mouse_in(disp, in.x0, 100);
          pause_ms(50);
          if (!in.modifier_or_key.empty()) xdotool({"keydown", in.modifier_or_key});
          pause_ms(100);
          click(in.what == input::wheel_up ? 4 : 5);
          pause_ms(100);
          if (!in.modifier_or_key.empty()) xdotool({"keyup", in.modifier_or_key});
          break;
      }
      pause_ms(300);
    }
    mouse_away(disp);
    Lumo<float> visible(c.x1 - c.x0 + 1);
    for (int i = c.x0; i <= c.x1; ++i) visible(i - c.x0) = (float)i;
    double ymin = c.view_ymin, ymax = c.view_ymax;
    if (ymin == in_view) data_range(visible, ymin, ymax);
    if (ymin == whole) data_range(img, ymin, ymax);
    const Lumo<unsigned char> expected =
        gv::picture(visible, 532, 232, c.plot_type, 0, nullptr, c.x0, c.x1, nullptr, ymin, ymax);
    EXPECT_TRUE(eventually([&] { return shows_at(disp, expected, 0, 0); })) << c.name;
    key_at(disp, "Escape");
    ASSERT_TRUE(run.finish()) << c.name;
    EXPECT_EQ(latest_key(disp), 0xFF1Bu) << c.name;
    EXPECT_EQ(disp.normalization, 3u) << c.name;
  }
}

TEST_F(GraphX11, ViewerEnds) {
  const Lumo<float> img = ramp(101);
  const struct {
    const char *name;
    std::vector<std::string> keys;  // "close": the close request
    bool end_on_any_key;
    unsigned int final_key;
  } cases[] = {
      {"ESC", {"Escape"}, false, 0xFF1B},
      {"A ignored, then ESC", {"a", "Escape"}, false, 0xFF1B},
      {"W alone ignored, then CTRL+W", {"w", "ctrl+w"}, false, 0x77},
      {"A with end_on_any_key", {"a"}, true, 0x61},
      {"closed", {"close"}, false, 0},
  };
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(232, 232, "mine");
    viewer_run run(disp, [&] { img._display_graph(disp, "other", 1, 0, nullptr, 0, 0, nullptr, 0, 0, c.end_on_any_key); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << c.name;
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      if (k) {
        pause_ms(300);
        EXPECT_FALSE(run.is_done()) << c.name << ": ended by " << c.keys[k - 1];
      }
      if (c.keys[k] == "close") send_close_request(disp);
      else key_at(disp, c.keys[k]);
    }
    ASSERT_TRUE(run.finish()) << c.name;
    EXPECT_EQ(latest_key(disp), c.final_key) << c.name;
    EXPECT_EQ(window_name(disp), "mine") << c.name;  // a window the caller opened keeps its title
  }
}

TEST_F(GraphX11, ViewerFilesHoldTheViewAndItsPicture) {
  scratch_folder folder;
  const Lumo<float> img = ramp(501);
  LumoDisplay disp;
  disp.assign(532, 232, "files");
  viewer_run run(disp, [&] { img._display_graph(disp, nullptr, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  drag_with(disp, 1, 116, 100, 215, 100);  // the view 100 .. 200
  // Value 50 of the 101 in view, nearest to column 16 + 250.
  move_mouse_in(disp, 266, 100);
  const std::string status = "Value[50:150] = ( 150 )";
  ASSERT_TRUE(eventually([&] { return shows_status(disp, status); }));
  std::string bmp, lumoz;
  write_files(532, 232, bmp, lumoz);
  ASSERT_NE(bmp, "");
  ASSERT_NE(lumoz, "");
  key_at(disp, "Escape");
  ASSERT_TRUE(run.finish());
  Lumo<float> saved;
  saved.load_lumo(lumoz.c_str());
  std::vector<float> in_view;
  for (int i = 100; i <= 200; ++i) in_view.push_back((float)i);
  EXPECT_EQ(values_of(saved), in_view);
  Lumo<float> snapshot;
  snapshot._load_bmp(nullptr, bmp.c_str());
  EXPECT_TRUE(snapshot_shows_status(snapshot, status));
}

// A window of 32 pixels or less has no graph area: clicks, zoom and wheel leave nothing to divide by.
TEST_F(GraphX11, WindowsWithoutGraphArea) {
  const Lumo<float> img = ramp(501);
  for (const auto &size : {std::pair<unsigned int, unsigned int>{32, 120}, {20, 120}, {120, 32}}) {
    LumoDisplay disp;
    disp.assign(size.first, size.second, "small");
    Lumo<int> result;
    viewer_run select_run(disp, [&] { result = img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); })) << size.first;
    move_mouse_in(disp, 10, 10);
    pause_ms(50);
    click(1);
    pause_ms(200);
    key("Escape");
    ASSERT_TRUE(select_run.finish()) << size.first;
    EXPECT_EQ(values(result), std::vector<int>(4, -1)) << size.first;

    viewer_run view_run(disp, [&] { img._display_graph(disp, nullptr, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); });
    pause_ms(300);
    move_mouse_in(disp, 10, 10);
    pause_ms(50);
    click(1);
    pause_ms(100);
    key("KP_Add");
    click(4);
    xdotool({"keydown", "Control_L"});
    click(4);
    xdotool({"keyup", "Control_L"});
    // Only the grey margin and the labels.
    const Lumo<unsigned char> expected = gv::picture(img, size.first, size.second, 1, 0, nullptr, 0, 500, nullptr, -25, 525);
    EXPECT_TRUE(eventually([&] { return shows_at(disp, expected, 0, 0); })) << size.first;
    move_mouse_in(disp, 10, 10);
    key("Escape");
    ASSERT_TRUE(view_run.finish()) << size.first;
    EXPECT_EQ(latest_key(disp), 0xFF1Bu) << size.first;
  }
}

// The id of a window of the server found by xdotool: by its exact name, or else by the class
// "frov" (so that a wrong title still lets the test end the viewer); "" when none shows in 5 s.
// The name is looked for first for the whole time: a window is named only just after it opens.
std::string find_window(const std::string &name, bool &is_named) {
  std::string id;
  const auto search = [&id](const std::vector<std::string> &command) {
    return eventually([&] {
      std::string out;
      if (run_program(command, &out) != 0 || out.empty()) return false;
      id = out.substr(0, out.find('\n'));
      return true;
    });
  };
  is_named = search({"xdotool", "search", "--name", "^" + name + "$"});
  if (!is_named) search({"xdotool", "search", "--class", "frov"});
  return id;
}

// Windows that the viewer or the loop opens: half the screen, the title given or the type's name.
TEST_F(GraphX11, WindowsOpenedHere) {
  const struct {
    const char *name;
    bool is_double, is_viewer;
    const char *title, *expected_title;
  } cases[] = {
      {"float viewer", false, true, nullptr, "Lumo<float>"},
      {"double viewer", true, true, "graph of mine", "graph of mine"},
      {"float loop", false, false, nullptr, "Lumo<float>"},
      {"double loop", true, false, nullptr, "Lumo<double>"},
  };
  for (const auto &c : cases) {
    const Lumo<float> img = ramp(101);
    const Lumo<double> img_double(img);
    LumoDisplay disp;
    bool is_named = false;
    std::thread user([&] {
      const std::string id = find_window(c.expected_title, is_named);
      if (id.empty()) return;
      xdotool({"mousemove", "--window", id, "50", "50"});
      pause_ms(100);
      key("Escape");
    });
    if (c.is_viewer && c.is_double) img_double._display_graph(disp, c.title, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false);
    else if (c.is_viewer) img._display_graph(disp, c.title, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false);
    else if (c.is_double) img_double.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false);
    else img.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false);
    user.join();
    EXPECT_TRUE(is_named) << c.name;
    EXPECT_EQ(window_name(disp), c.expected_title) << c.name;
    EXPECT_EQ(disp.width, 512u) << c.name;
    EXPECT_EQ(disp.height, 384u) << c.name;
    EXPECT_EQ(disp.normalization, 0u) << c.name;
  }
}

TEST_F(GraphX11, EmptyImagesAreRefusedBeforeTheWindowOpens) {
  LumoDisplay disp;
  const Lumo<float> empty_float;
  const Lumo<double> empty_double;
  EXPECT_EQ(message_of<lumo_library::LumoInstanceException>(
                [&] { empty_float.get_select_graph(disp, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::select_graph(): Empty instance.");
  EXPECT_EQ(message_of<lumo_library::LumoInstanceException>(
                [&] { empty_double._display_graph(disp, nullptr, 1, 0, nullptr, 0, 0, nullptr, 0, 0, false); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<double>::display_graph(): Empty instance.");
  EXPECT_TRUE(disp.is_empty());
}

}  // namespace

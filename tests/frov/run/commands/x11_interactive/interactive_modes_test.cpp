// The interactive cut, threshold, crop and resize on a 24-bit X server: bounds set with the mouse,
// boxes drawn, windows resized by the user, in window 0 or in windows of their own.
#include <cstdlib>
#include <string>
#include <vector>

#include "frov/run/commands/x11_interactive/interactive_session.h"

using namespace frov_x11_test;

namespace {

class InteractiveModes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

std::vector<double> numbers_of(const std::string &text) {
  std::vector<double> res;
  for (const char *p = text.c_str(); *p;) {
    char *end;
    res.push_back(std::strtod(p, &end));
    if (end == p) break;
    p = *end == ',' ? end + 1 : end;
  }
  return res;
}

bool has_line(const interactive_run &r, const std::string &text) { return r.console.find(text) != std::string::npos; }

// The percentage that a pointer at pixel p of a side of n pixels sets (a frame of 16 on each side).
double percent_at(int p, int n) { return (p - 16) * 100.0 / (n - 32); }

TEST_F(InteractiveModes, CutAndThresholdByTheMouse) {
  // The ramp's values run from 0 to 100, so its percentages are its values.
  const struct {
    const char *line;
    int x, y;  // where the button is pressed, in the 400 x 300 window
  } cases[] = {{"cut", 336, 76}, {"threshold", 0, 200}, {"+cut", 100, 250}};
  for (const auto &c : cases) {
    interactive_run r;
    r.add(ramp400(), "pic.png");
    open_settled(r, 0, 200, 200, "zero");
    r.start(c.line);
    ASSERT_TRUE(eventually([&] { return r.window(0).width == 400 && window_shows_picture(r.window(0).window); }))
        << c.line;
    pause_ms(200);
    move_mouse_in(r.window(0), c.x, c.y);
    pause_ms(50);
    click(1);
    ASSERT_TRUE(r.finish()) << c.line;
    EXPECT_EQ(r.error, "") << c.line;
    const bool is_cut = std::string(c.line).find("cut") != std::string::npos;
    double low = std::min(std::max(percent_at(c.y, 300), 0.0), 101.0), high = 100;
    if (is_cut) {
      high = std::min(std::max(percent_at(c.x, 400), 0.0), 101.0);
      if (low > high) std::swap(low, high);
    }
    const std::vector<double> chosen = numbers_of(r.status());
    ASSERT_EQ(chosen.size(), is_cut ? 2U : 1U) << c.line << ": " << r.status();
    EXPECT_NEAR(chosen[0], low, 1e-3) << c.line;
    if (is_cut) EXPECT_NEAR(chosen[1], high, 1e-3) << c.line;
    const Lumo<float> &result = r.images[r.images._count - 1];
    ASSERT_EQ(r.images._count, c.line[0] == '+' ? 2U : 1U);
    if (c.line[0] == '+') {
      EXPECT_STREQ(r.names[1]._data, Lumo<char>::string("pic.png").get_copymark()._data);
      EXPECT_EQ(r.images[0].max(), 100);
    }
    if (is_cut) {
      EXPECT_NEAR(result.min(), (float)low, 1e-3) << c.line;
      EXPECT_NEAR(result.max(), (float)high, 1e-3) << c.line;
    } else {
      // A hard threshold: 1 from the level on.
      EXPECT_EQ(result.max(), 1);
      EXPECT_EQ(result(399, 299), 1);
      EXPECT_EQ(result(0, 0), 0);
      EXPECT_TRUE(has_line(r, "Hard-threshold image [0] by ")) << r.console;
    }
    EXPECT_TRUE(has_line(r, is_cut ? "Cut image [0] in range [" : "Threshold image [0] in interactive mode."))
        << r.console;
    // The window keeps the mode it had.
    EXPECT_EQ(r.window(0).normalization, 3U);
  }
}

TEST_F(InteractiveModes, KeysEndOrResizeTheChoice) {
  interactive_run r;
  r.add(ramp400(), "pic");
  Lumo<float> empty;
  r.add(empty, "empty");
  r.start("threshold");
  window_place w;
  ASSERT_TRUE(find_window("pic (400x300x1x1)", w));
  ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
  // CTRL+D enlarges the window by half; then any other key ends the choice at the starting 50%.
  move_mouse(w.x + 20, w.y + 20);
  key("ctrl+d");
  window_place larger;
  ASSERT_TRUE(eventually([&] { return find_window("pic (", larger) && larger.width == 600; }));
  key_in(larger, "a");
  ASSERT_TRUE(r.finish());
  EXPECT_EQ(r.error, "");
  // The empty image is skipped, its row 0.
  EXPECT_EQ(r.status(), "50,0");
  EXPECT_TRUE(has_line(r, "Hard-threshold image [0] by 50 = 50%.")) << r.console;
  EXPECT_TRUE(r.images[1].is_empty());
  // The window of the command's own is gone.
  EXPECT_TRUE(eventually([&] { return !window_exists(w.id); }));
}

TEST_F(InteractiveModes, VolumesShowTheirProjections) {
  // Three planes through the centre side by side: the window fits (w + d) x (h + d).
  interactive_run r;
  Lumo<float> volume(40, 30, 20, 3);
  for (unsigned int k = 0; k < volume.size(); ++k) volume[k] = (float)(k % 97);
  r.add(volume, "vol");
  open_settled(r, 0, 100, 100, "zero");
  r.start("cut");
  const unsigned int w = LumoDisplay::_fit_to_screen(60, 50, 1, 256, -85, false),
                     h = LumoDisplay::_fit_to_screen(60, 50, 1, 256, -85, true);
  ASSERT_TRUE(eventually([&] { return r.window(0).width == w && window_shows_picture(r.window(0).window); }));
  EXPECT_EQ(r.window(0).height, h);
  key_in(r.window(0), "a");
  ASSERT_TRUE(r.finish());
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.status(), "0,96");
}

TEST_F(InteractiveModes, CropBoxesDrawnOnEachImage) {
  interactive_run r;
  r.add(ramp400(), "first.png");
  r.add(ramp400(), "second");
  r.start("crop");
  window_place w;
  ASSERT_TRUE(find_window("first.png: crop", w));
  ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
  drag_in(w, 150, 100, 50, 60);
  ASSERT_TRUE(eventually([&] { return find_window("second: crop", w); }));
  pause_ms(200);
  drag_in(w, 10, 20, 30, 40);
  ASSERT_TRUE(r.finish());
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.status(), "50,60,0,150,100,0,10,20,0,30,40,0");
  ASSERT_EQ(r.images._count, 2U);
  EXPECT_TRUE(has_size(r.images[0], 101, 41, 1, 1));
  EXPECT_EQ(r.images[0](0, 0), ramp400()(50, 60));
  EXPECT_TRUE(has_size(r.images[1], 21, 21, 1, 1));
  EXPECT_TRUE(has_line(r, "Crop image [0] with coordinates (50,60,0) - (150,100,0).")) << r.console;
  EXPECT_TRUE(has_line(r, "Crop image [1] with coordinates (10,20,0) - (30,40,0).")) << r.console;
  // Nothing selected: no window, an empty status.
  interactive_run none;
  none.add(ramp400(), "pic");
  none.interpreter.status_text = Lumo<char>::string("before");
  ASSERT_TRUE(none.run("crop[]"));
  EXPECT_EQ(none.error, "");
  EXPECT_EQ(none.status(), "");
  EXPECT_TRUE(has_line(none, "Crop image [] in interactive mode.")) << none.console;
}

TEST_F(InteractiveModes, CropClosedWithoutABoxKeepsTheImage) {
  // A window closed before any box is drawn: nothing was chosen, nothing is cut away.
  for (const char *line : {"crop", "+crop"}) {
    interactive_run r;
    r.add(ramp400(), "pic");
    open_settled(r, 0, 100, 100, "zero");
    r.start(line);
    ASSERT_TRUE(eventually([&] { return r.window(0).width == 400 && window_shows_picture(r.window(0).window); }));
    send_close_request(r.window(0));
    ASSERT_TRUE(r.finish()) << line;
    EXPECT_EQ(r.error, "") << line;
    EXPECT_EQ(r.status(), "-1,-1,-1,-1,-1,-1") << line;
    ASSERT_EQ(r.images._count, line[0] == '+' ? 2U : 1U);
    for (unsigned int k = 0; k < r.images._count; ++k) EXPECT_TRUE(has_size(r.images[k], 400, 300, 1, 1)) << line;
  }
}

TEST_F(InteractiveModes, ResizeToTheWindowTheUserLeaves) {
  const struct {
    const char *line;
    bool is_window0;
    int width, height;  // the user's size, or 0 to keep the window's
  } cases[] = {{"resize", false, 300, 200}, {"+resize", true, 0, 0}};
  for (const auto &c : cases) {
    interactive_run r;
    r.add(ramp400(), "pic");
    if (c.is_window0) open_settled(r, 0, 100, 100, "zero");
    r.start(c.line);
    window_place w;
    ASSERT_TRUE(find_window("pic: resize", w)) << c.line;
    ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
    if (c.width) {
      ASSERT_TRUE(run_program({"xdotool", "windowsize", std::to_string(w.id), std::to_string(c.width),
                               std::to_string(c.height)}) == 0);
      ASSERT_TRUE(eventually([&] { return find_window("pic: resize", w) && w.width == c.width; }));
      pause_ms(300);
    }
    click_in(w, 30, 30);
    ASSERT_TRUE(r.finish()) << c.line;
    EXPECT_EQ(r.error, "") << c.line;
    const unsigned int ew = c.width ? c.width : 400, eh = c.height ? c.height : 300;
    const Lumo<float> &result = r.images[r.images._count - 1];
    EXPECT_TRUE(has_size(result, ew, eh, 1, 1)) << c.line << ": " << result._width << "x" << result._height;
    EXPECT_TRUE(has_line(r, "Resize image [0] to " + std::to_string(ew) + "x" + std::to_string(eh) +
                                ", with nearest-neighbor interpolation."))
        << r.console;
    EXPECT_EQ(r.images._count, c.line[0] == '+' ? 2U : 1U);
    EXPECT_EQ(!r.window(0).is_empty(), c.is_window0) << c.line;
  }
}

}  // namespace

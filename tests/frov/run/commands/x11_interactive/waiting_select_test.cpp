// wait, cursor, screen and select on a 24-bit X server: waits for delays and for events, the
// cursor of open windows, grabs of a window's pixels, and selections made with the mouse.
#include <chrono>
#include <climits>
#include <string>

#include "frov/run/commands/x11_interactive/interactive_session.h"

using namespace frov_x11_test;

namespace {

// A failed assertion in SetUp makes gtest skip the test body, so no test here sends input without
// a running X server.
class Waiting : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

// Gives the console text from the first match of start to the end of its line, or an empty string
// when there is no match, which the callers test for. With no newline after the match the count
// wraps to a huge number and substr stops at the end of the text. The console is filled by
// finish(), so call this after finish() or run().
std::string log_line(const interactive_run &r, const char *start) {
  const std::size_t at = r.console.find(start);
  if (at == std::string::npos) return "";
  return r.console.substr(at, r.console.find('\n', at) - at);
}

TEST_F(Waiting, DelaysAndFlushes) {
  interactive_run r;
  r.window(0).assign(200, 100, "w0");
  ASSERT_TRUE(eventually([&] { return !r.window(0).is_closed; }));
  // A key pressed in the window is pending until a negative wait flushes it.
  key_in(r.window(0), "a");
  // Waiting for the release, not just the press, puts both halves of the keystroke in the window's
  // state before the run starts. A release arriving after the flush would break the zero checks
  // below.
  ASSERT_TRUE(eventually([&] { return r.window(0).released_keys[0] != 0; }));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(r.run("wait 100 wait[0] -60"));
  // A lower bound alone: the measured time also holds the first wait and the thread's start, and a
  // slow machine can't fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.window(0).keys[0], 0U);
  EXPECT_EQ(r.window(0).released_keys[0], 0U);
  EXPECT_NE(log_line(r, "Wait for 100 milliseconds according to display windows [0,1,2,(...),7,8,9]."), "");
  // The sign of -60 asks for the flush and its magnitude is the delay, so the log reads 60.
  EXPECT_NE(log_line(r, "Flush display events of display window [0] and wait for 60 milliseconds."), "");
}

TEST_F(Waiting, BlocksUntilAnEventOrTheClose) {
  const struct {
    const char *line;
    unsigned int window;  // where the event happens
    bool is_close;        // the event is a close request, else a key
  } cases[] = {{"wait", 0, false}, {"wait[1]", 1, true}, {"wait[0,1] 0", 1, false}};
  for (const auto &c : cases) {
    interactive_run r;
    // Events left over from opening a window could end the wait before the test sends its own,
    // hence open_settled rather than a plain assign.
    open_settled(r, 0, 200, 100, "w0");
    open_settled(r, 1, 200, 100, "w1", 600, 500);
    r.start(c.line);
    // A wait that returned at once would have set the done flag well within these 300 ms.
    pause_ms(300);
    EXPECT_FALSE(r.is_done()) << c.line << ": returned with no event";
    if (c.is_close) send_close_request(r.window(c.window));
    else key_in(r.window(c.window), "b");
    // On a timeout finish() ends the viewers, joins the thread and returns false, so a wait that
    // misses its event fails here instead of hanging.
    EXPECT_TRUE(r.finish(5000)) << c.line;
    EXPECT_EQ(r.error, "") << c.line;
  }
  // Closed windows: nothing to wait for.
  interactive_run closed;
  // No window is open in this run, so a wait that blocked anyway would time out and make run()
  // return false.
  EXPECT_TRUE(closed.run("wait[2] wait"));
  EXPECT_NE(log_line(closed, "Wait for user events on display window [2]."), "");
}

TEST_F(Waiting, CursorOfOpenWindows) {
  interactive_run r;
  // Window 4 is never opened, so cursor[3,4] covers an open and a closed window in one selection.
  r.window(3).assign(100, 100, "w3");
  ASSERT_TRUE(r.run("cursor[3] 0 cursor[3,4] 1 cursor"));
  EXPECT_EQ(r.error, "");
  EXPECT_NE(log_line(r, "Hide mouse cursor for display window [3]."), "");
  EXPECT_NE(log_line(r, "Show mouse cursor for display windows [3,4]."), "");
}

TEST_F(Waiting, ScreenGrabsWhatTheScreenShows) {
  interactive_run r;
  // A picture of known bytes in window 0, shown unchanged (normalisation 0).
  Lumo<unsigned char> picture(64, 48, 1, 3);
  // Red grows with x up to 4 * 63 = 252 and green with y up to 5 * 47 = 235, so nothing overflows
  // a byte, and swapped axes or channels would show in the comparison.
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 48; ++y)
      for (unsigned int x = 0; x < 64; ++x) picture(x, y, 0, c) = (unsigned char)(c == 0 ? 4 * x : c == 1 ? 5 * y : 200);
  r.window(0).assign(64, 48, "shown", 0);
  r.window(0).display(picture);
  ASSERT_TRUE(eventually([&] { return !r.window(0).is_closed; }));
  // Red at x = 10 is 4 * 10 = 40. The grab reads the screen itself, so the picture must be painted
  // before the run starts.
  ASSERT_TRUE(eventually([&] { return window_pixels(r.window(0).window)(10, 10, 0, 0) == 40; }));
  // Both corners belong to the rectangle: x0 to x0 + 63 is 64 columns.
  const int x0 = r.window(0).window_x, y0 = r.window(0).window_y, x1 = x0 + 63, y1 = y0 + 47;
  const std::string rect = std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
                           std::to_string(y1);
  ASSERT_TRUE(r.run("screen " + rect + " screen screen 0,0,50%,50% screen 0,0,1e30,1e30"));
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.images._count, 4U);
  ASSERT_EQ(r.names._count, 4U);
  const Lumo<float> &shot = r.images[0];
  ASSERT_TRUE(has_size(shot, 64, 48, 1, 3));
  // Gathered in one flag, so a bad grab reports one failure and not up to 64 * 48 * 3 = 9216.
  bool is_same = true;
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 48; ++y)
      for (unsigned int x = 0; x < 64; ++x) is_same &= shot(x, y, 0, c) == picture(x, y, 0, c);
  EXPECT_TRUE(is_same);
  // Names carry the resolved corners: 50% of 1024 x 768 is (512,384), and as the corner is
  // included the size is 513 x 385. The largest int, 2147483647, prints with six digits as
  // 2.14748e+09.
  const struct {
    std::string name;
    unsigned int width, height;
  } expected[] = {{"[Screenshot (" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" + std::to_string(x1) + "," +
                       std::to_string(y1) + ")]",
                   64, 48},
                  {"[Screenshot]", 1024, 768},
                  {"[Screenshot (0,0)-(512,384)]", 513, 385},
                  // Coordinates beyond the integers are the ends of them, clipped to the screen.
                  {"[Screenshot (0,0)-(2.14748e+09,2.14748e+09)]", 1024, 768}};
  for (unsigned int k = 0; k < 4; ++k) {
    EXPECT_STREQ(r.names[k]._data, expected[k].name.c_str());
    EXPECT_TRUE(has_size(r.images[k], expected[k].width, expected[k].height, 1, 3)) << expected[k].name;
  }
}

TEST_F(Waiting, ScreenFailingLeavesTheListsAsTheyWere) {
  interactive_run r;
  r.add(Lumo<float>(2, 2, 1, 1, 1.0f), "kept");
  // This rectangle lies wholly off the 1024 x 768 screen, so clipping leaves nothing to grab,
  // unlike the 1e30 corner above, which still overlaps it.
  ASSERT_TRUE(r.run("screen 2000,2000,3000,3000"));
  EXPECT_EQ(r.error, "*** Error in ./ *** Command 'screen': LumoDisplay::screenshot(): Failed to take screenshot with "
                     "coordinates (2000,2000)-(3000,3000).");
  // Images and names are parallel lists, so a failed grab must add to neither.
  EXPECT_EQ(r.images._count, 1U);
  EXPECT_EQ(r.names._count, 1U);
}

class Selecting : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

// The 400 x 300 ramp is shown at its size: window pixels are image pixels.
TEST_F(Selecting, PointInAWindowOfItsOwn) {
  interactive_run r;
  r.add(ramp400(), "pic");
  r.start("select 0");
  window_place w;
  ASSERT_TRUE(find_window("pic", w));
  // At any other width the picture would be scaled, and the clicked pixel would no longer equal
  // the image coordinate.
  ASSERT_EQ(w.width, 400);
  ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
  click_in(w, 120, 80);
  ASSERT_TRUE(r.finish());
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.images._count, 1U);
  EXPECT_TRUE(has_size(r.images[0], 1, 3, 1, 1));
  // A point comes back as a column x, y, z that replaces the image; z is 0 as the ramp has one
  // slice.
  EXPECT_EQ(values_of(r.images[0]), (std::vector<int>{120, 80, 0}));
  EXPECT_NE(log_line(r, "Select point in image [0] in interactive mode, from point (50%,50%,50%)."), "");
  // The window of its own is gone.
  EXPECT_TRUE(eventually([&] { return !window_exists(w.id); }));
}

TEST_F(Selecting, PlusFormsAppendCoordinates) {
  // In window 0 when it is open, else in a closed window of the command's own, titled by the name.
  for (const bool is_window0 : {true, false}) {
    interactive_run r;
    r.add(ramp400(), "pic");
    if (is_window0) {
      r.window(0).assign(400, 300, "zero");
      ASSERT_TRUE(eventually([&] { return !r.window(0).is_closed; }));
    }
    r.start("+select 2,10,10,0");
    window_place w;
    ASSERT_TRUE(find_window(is_window0 ? "zero" : "pic", w));
    ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
    // Dragged from the bottom right to the top left on purpose: the result below has its corners
    // in ascending order, (50,60,0) before (150,100,0).
    drag_in(w, 150, 100, 50, 60);
    ASSERT_TRUE(r.finish()) << is_window0;
    EXPECT_EQ(r.error, "");
    // The plus form keeps the image at index 0 and appends the coordinates at index 1.
    ASSERT_EQ(r.images._count, 2U);
    EXPECT_TRUE(has_size(r.images[0], 400, 300, 1, 1));
    EXPECT_EQ(values_of(r.images[1]), (std::vector<int>{50, 60, 0, 150, 100, 0})) << is_window0;
    EXPECT_STREQ(r.names[1]._data, Lumo<char>::string("pic").get_copymark()._data);
    EXPECT_NE(log_line(r, "Select rectangle in image [0] in interactive mode, from point (10,10,0)."), "");
    // Window 0 stays open.
    EXPECT_EQ(!r.window(0).is_empty(), is_window0);
  }
}

TEST_F(Selecting, AnyKeyEndsOnlyWithTheExitFlag) {
  for (const bool is_exit : {true, false}) {
    interactive_run r;
    r.add(ramp400(), "pic");
    open_settled(r, 0, 400, 300, "zero");
    // The two lines differ in the last argument alone, the exit flag.
    r.start(is_exit ? "select 0,10,20,0,1" : "select 0,10,20,0,0");
    ASSERT_TRUE(eventually([&] { return window_shows_picture(r.window(0).window); }));
    key_in(r.window(0), "a");
    // With the flag set the run must end within the second; without it eventually() uses up the
    // whole second and must return false, which shows that the key was ignored.
    EXPECT_EQ(eventually([&] { return r.is_done(); }, 1000), is_exit);
    if (!is_exit) key_in(r.window(0), "Escape");
    ASSERT_TRUE(r.finish());
    EXPECT_EQ(r.error, "");
    // Ending by a key, with no click made, still replaces the image with a coordinate column.
    EXPECT_TRUE(has_size(r.images[0], 1, 3, 1, 1));
  }
}

}  // namespace

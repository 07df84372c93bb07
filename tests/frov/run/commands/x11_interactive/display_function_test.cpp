// The expression language's display(), display(#i) and display(X, w, h, d, s) on a 24-bit X server:
// the values laid out as the sizes ask, the viewer ended by its keys, printing that never waits for
// a viewer to close.
#include <algorithm>
#include <cmath>
#include <string>

#include "frov/run/commands/x11_interactive/interactive_session.h"
#include "math/math_helpers.h"

using namespace frov_x11_test;

namespace {

class DisplayFunction : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(use_xvfb(24)); }
};

// One expression evaluated on a thread of its own (its viewer blocks it).
class evaluation {
 public:
  evaluation(const char *expr, LumoList<float> *out_list = nullptr) : _thread([this, expr, out_list] {
    try {
      value = math_test::eval(expr, Lumo<float>::const_empty(), 0, 0, 0, 0, nullptr, nullptr, out_list);
    } catch (const std::exception &e) {
      error = e.what();
    }
    is_done = true;
  }) {}
  ~evaluation() {
    for (int k = 0; k < 50 && !is_done; ++k) {
      move_mouse(512, 384);
      key("Escape");
    }
    _thread.join();
  }
  bool finish() {
    const bool is_ended = eventually([this] { return is_done.load(); });
    return is_ended;
  }
  std::atomic<bool> is_done{false};
  double value = 0;
  std::string error;

 private:
  std::thread _thread;
};

// The grey level of the window at a quarter of its sides (x and y in 1 or 3).
int level_at(const Lumo<unsigned char> &pixels, int qx, int qy) {
  return pixels(pixels._width * qx / 4, pixels._height * qy / 4, 0, 0);
}

TEST_F(DisplayFunction, ValuesLaidOutBySizes) {
  const struct {
    const char *expr, *title;
    bool is_bright[4];  // top left, top right, bottom left, bottom right
  } cases[] = {
      // A view of the values; a copy padded with 0 when the sizes ask for more than there are.
      {"display([0,1,2,3],2,2)", "[frov_math_parser] [0,1,2,3]", {false, true, true, true}},
      {"display([0,9,9],2,2)", "[frov_math_parser] [0,9,9]", {false, true, true, false}},
  };
  for (const auto &c : cases) {
    ConsoleCapture capture;
    evaluation e(c.expr);
    window_place w;
    ASSERT_TRUE(find_window(c.title, w)) << c.expr;
    ASSERT_TRUE(eventually([&] { return window_shows_picture(w.id); }));
    // The viewer fits its window after the first frame: a capture can catch the picture before
    // it is laid out at the final size, so the layout is read until it settles.
    bool is_bright[4] = {};
    EXPECT_TRUE(eventually([&] {
      const Lumo<unsigned char> pixels = window_pixels(w.id);
      if (pixels.is_empty()) return false;
      const int levels[4] = {level_at(pixels, 1, 1), level_at(pixels, 3, 1), level_at(pixels, 1, 3),
                             level_at(pixels, 3, 3)};
      for (unsigned int k = 0; k < 4; ++k) is_bright[k] = levels[k] > 0;
      return std::equal(is_bright, is_bright + 4, c.is_bright);
    }));
    for (unsigned int k = 0; k < 4; ++k) EXPECT_EQ(is_bright[k], c.is_bright[k]) << c.expr << " quarter " << k;
    key_in(w, "Escape");
    ASSERT_TRUE(e.finish()) << c.expr;
    EXPECT_EQ(e.error, "");
    EXPECT_TRUE(std::isnan(e.value));
    EXPECT_NE(capture.text().find(std::string("\n") + c.title + " = [ "), std::string::npos) << capture.text();
    EXPECT_TRUE(eventually([&] { return !window_exists(w.id); }));
  }
  // A scalar keeps its value, and the slot memory shows as a column.
  for (const char *expr : {"x = 5; display(x)", "display()"}) {
    evaluation e(expr);
    window_place w;
    ASSERT_TRUE(find_window(expr[0] == 'x' ? "[frov_math_parser] x" : "[frov_math_parser] Memory snapshot", w));
    key_in(w, "Escape");
    ASSERT_TRUE(e.finish()) << expr;
    EXPECT_EQ(e.error, "");
    if (expr[0] == 'x') EXPECT_EQ(e.value, 5);
    else EXPECT_TRUE(std::isnan(e.value));
  }
}

TEST_F(DisplayFunction, ImageViewerLeavesPrintingFree) {
  LumoList<float> list;
  Lumo<float>(64, 48, 1, 1, 7.0f).move_to(list);
  evaluation shown("display(#-1)", &list);
  window_place w;
  ASSERT_TRUE(find_window("[ Image #0 ]", w));
  // While the viewer is open, other threads print.
  evaluation printed("print(7)");
  EXPECT_TRUE(printed.finish());
  EXPECT_FALSE(shown.is_done);
  key_in(w, "Escape");
  ASSERT_TRUE(shown.finish());
  EXPECT_EQ(shown.error, "");
  EXPECT_TRUE(std::isnan(shown.value));
}

}  // namespace

// Pictures shown on a 24-bit server and read back with import: first opening, modes and pixel types,
// volumes, pictures larger than the screen, lists, hidden windows and the errors of empty images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/display/viewer_keys.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoList;

class ShowOnScreen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// Whether the window comes to show exactly these pixels (the events thread may paint it later).
::testing::AssertionResult shows(const LumoDisplay &disp, const Lumo<unsigned char> &expected) {
  Lumo<unsigned char> seen;
  const bool same = lumo_test::eventually([&] {
    seen = lumo_test::window_pixels(disp.window);
    return seen.is_sameXYZC(expected) && lumo_test::row(seen) == lumo_test::row(expected);
  });
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the window shows " << seen.width() << "x" << seen.height() << "x"
                                       << seen.spectrum() << ", expected " << expected.width() << "x"
                                       << expected.height() << "x" << expected.spectrum();
}

// The 3-channel picture of one grey value per pixel.
Lumo<unsigned char> grey(unsigned int w, unsigned int h, const std::vector<int> &v) {
  Lumo<unsigned char> out(w, h, 1, 3);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int i = 0; i < w * h; ++i) out[c * w * h + i] = (unsigned char)v[i];
  return out;
}

TEST_F(ShowOnScreen, FirstDisplayOpensAWindowOfTheImage) {
  const Lumo<unsigned char> img = lumo_test::varied<unsigned char>(300, 200, 1, 3);
  LumoDisplay disp;
  disp.display(img);
  EXPECT_EQ(disp.width, 300u);
  EXPECT_EQ(disp.height, 200u);
  EXPECT_EQ(disp.normalization, 3u);
  ASSERT_NE(disp.title, nullptr);
  EXPECT_STREQ(disp.title, "");
  EXPECT_TRUE(shows(disp, img));
}

struct screen_mode_case {
  const char *type;
  unsigned int mode;
  std::vector<double> in;
  std::vector<int> out;
};

template<typename T>
void show_values(const screen_mode_case &c) {
  Lumo<T> img((unsigned int)c.in.size(), 1, 1, 1);
  for (std::size_t i = 0; i < c.in.size(); ++i) img[i] = (T)c.in[i];
  LumoDisplay disp;
  disp.assign((unsigned int)c.in.size(), 1, "modes", c.mode);
  disp.display(img);
  EXPECT_TRUE(shows(disp, grey((unsigned int)c.in.size(), 1, c.out)));
}

TEST_F(ShowOnScreen, EveryModeAndPixelType) {
  const screen_mode_case cases[] = {
      {"unsigned char", 0, {0, 7, 200, 255}, {0, 7, 200, 255}},
      {"unsigned char", 1, {10, 20, 30, 10}, {0, 127, 255, 0}},
      {"unsigned int", 3, {4294967295.0, 2147483648.0, 0, 300}, {255, 127, 0, 0}},
      {"unsigned int", 0, {300, 1, 2, 3}, {44, 1, 2, 3}},
      {"float", 0, {300.7, -1.5, 1e10, 12.9}, {44, 255, 0, 12}},
      {"float", 2, {1, 0.5, 2, 0}, {255, 127, 254, 0}},  // a window opened by size keeps 0..0
      {"float", 3, {-1, 0, 1, 1}, {0, 127, 255, 255}},
      {"double", 1, {0, 1, 3, 3}, {0, 85, 255, 255}},
  };
  for (const screen_mode_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " mode " << c.mode);
    const std::string type = c.type;
    if (type == "float") show_values<float>(c);
    else if (type == "double") show_values<double>(c);
    else if (type == "unsigned char") show_values<unsigned char>(c);
    else show_values<unsigned int>(c);
  }
}

TEST_F(ShowOnScreen, VolumeOpensAWindowOfItsMontage) {
  const Lumo<unsigned char> volume = lumo_test::numbered<unsigned char>(10, 10, 10, 3);
  LumoDisplay disp;
  disp.display(volume);
  EXPECT_EQ(disp.width, 20u);
  EXPECT_EQ(disp.height, 20u);
  EXPECT_TRUE(shows(disp, volume.get_projections2d(4, 4, 4)));
}

TEST_F(ShowOnScreen, PictureLargerThanTheScreenIsSampledDown) {
  const Lumo<unsigned char> img = lumo_test::varied<unsigned char>(2000, 1000, 1, 3);
  LumoDisplay disp;
  disp.display(img);
  ASSERT_EQ(disp.width, 1024u);
  ASSERT_EQ(disp.height, 768u);
  Lumo<unsigned char> expected(1024, 768, 1, 3);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 768; ++y)
      for (unsigned int x = 0; x < 1024; ++x) expected(x, y, 0, c) = img(x * 2000 / 1024, y * 1000 / 768, 0, c);
  EXPECT_TRUE(shows(disp, expected));
}

TEST_F(ShowOnScreen, ListsAreShownSideBySide) {
  // A grey and a colour image: the grey one widened to three equal channels, the shorter one
  // padded with zeros below (alignment 0); made with mode 0, the window's mode before it opens.
  LumoList<float> list(2);
  list[0] = lumo_test::values<float>(2, 1, 1, 1, {10, 20});
  list[1] = lumo_test::values<float>(1, 2, 1, 3, {1, 2, 3, 4, 5, 6});
  LumoDisplay disp;
  disp.display(list, 'x', 0);
  EXPECT_EQ(disp.normalization, 3u);
  Lumo<unsigned char> expected(3, 2, 1, 3, (unsigned char)0);
  for (unsigned int c = 0; c < 3; ++c) {
    expected(0, 0, 0, c) = 10;
    expected(1, 0, 0, c) = 20;
    expected(2, 0, 0, c) = (unsigned char)(1 + 2 * c);
    expected(2, 1, 0, c) = (unsigned char)(2 + 2 * c);
  }
  EXPECT_TRUE(shows(disp, expected));

  // Two channels always take the byte picture: red and green, no blue.
  LumoList<float> two(1);
  two[0] = lumo_test::values<float>(2, 1, 1, 2, {0, 10, 5, 20});
  disp.assign(2, 1, "two channels", 1);
  disp.display(two, 'y', 0);
  Lumo<unsigned char> red_green(2, 1, 1, 3, (unsigned char)0);
  red_green(0, 0, 0, 0) = 0;
  red_green(1, 0, 0, 0) = 127;  // 10 of 0..20
  red_green(0, 0, 0, 1) = 63;
  red_green(1, 0, 0, 1) = 255;
  EXPECT_TRUE(shows(disp, red_green));

  // An empty image is one black pixel at its place along the axis.
  LumoList<float> with_empty(2);
  with_empty[1] = lumo_test::values<float>(1, 1, 1, 1, {9});
  LumoDisplay column;
  column.display(with_empty, 'y', 0);
  EXPECT_TRUE(shows(column, grey(1, 2, {0, 9})));
}

TEST_F(ShowOnScreen, OneImageListTakesTheImageRoute) {
  LumoList<float> list(1);
  list[0] = lumo_test::varied<float>(40, 30, 1, 3);
  Lumo<unsigned char> by_image;
  {
    LumoDisplay disp;
    disp.assign(40, 30, "image", 3);
    disp.display(list[0]);
    by_image = lumo_test::window_pixels(disp.window);
  }
  LumoDisplay disp;
  disp.assign(40, 30, "list", 3);
  disp.display(list, 'x', 0);
  EXPECT_TRUE(shows(disp, by_image));
}

TEST_F(ShowOnScreen, HiddenWindowReceivesThePictureOnly) {
  LumoDisplay disp;
  disp.assign(2, 1, "hidden", 0, false, true);
  ASSERT_TRUE(disp.is_closed);
  disp.display(lumo_test::values<unsigned char>(2, 1, 1, 3, {1, 2, 3, 4, 5, 6}));
  const unsigned char *const bytes = (const unsigned char *)disp.data;
  EXPECT_EQ(std::vector<int>(bytes, bytes + 8), (std::vector<int>{5, 3, 1, 0, 6, 4, 2, 0}));
  EXPECT_TRUE(disp.is_closed);
}

TEST_F(ShowOnScreen, AssignOfAnImageKeepsItsRangeInModeTwo) {
  const Lumo<float> first = lumo_test::values<float>(3, 1, 1, 1, {10, 15, 20});
  LumoDisplay disp;
  disp.assign(first, "kept range", 2);
  EXPECT_EQ(disp.min, 10);
  EXPECT_EQ(disp.max, 20);
  EXPECT_TRUE(shows(disp, grey(3, 1, {0, 127, 255})));
  // A later picture beyond the first range wraps instead of being clamped.
  disp.display(lumo_test::values<float>(3, 1, 1, 1, {30, 5, 10}));
  EXPECT_TRUE(shows(disp, grey(3, 1, {254, 129, 0})));

  disp.assign(first, nullptr, 7);
  EXPECT_EQ(disp.normalization, 3u);
  disp.assign(Lumo<float>(), "closed again");
  EXPECT_TRUE(disp.is_empty());
}

TEST_F(ShowOnScreen, EmptyImagesAreRefused) {
  LumoDisplay disp;
  EXPECT_EQ(lumo_test::message_of<lumo_library::LumoArgumentException>([&] { disp.display(Lumo<float>()); }),
            "[instance(0,0,0,[untitled])] LumoDisplay::display(): Empty specified image.");
  EXPECT_EQ(lumo_test::message_of<lumo_library::LumoArgumentException>([&] { disp.display(LumoList<float>()); }),
            "[instance(0,0,0,[untitled])] LumoDisplay::display(): Empty specified image.");
  disp.assign(4, 3, "named", 1);
  EXPECT_EQ(lumo_test::message_of<lumo_library::LumoArgumentException>([&] { disp.render(Lumo<double>()); }),
            "[instance(4,3,1,\"named\")] LumoDisplay::render(): Empty specified image.");
  // A window without size renders nothing, and says nothing.
  LumoDisplay empty;
  empty.render(lumo_test::values<float>(1, 1, 1, 1, {3}));
  EXPECT_TRUE(empty.is_empty());
}

}  // namespace

// A viewer's message over a picture of any channel count: white text on black, each channel given
// its own colour value (four here: no reading past three).
TEST_F(ShowOnScreen, ViewerMessageOverAFourChannelPicture) {
  LumoDisplay disp;
  disp.assign(64, 32, "message");
  const Lumo<unsigned char> base(64, 32, 1, 4, (unsigned char)90);
  lumo_library::viewer::show_message(disp, base, " ok ", true);
  Lumo<unsigned char> seen;
  ASSERT_TRUE(lumo_test::eventually([&] {
    seen = lumo_test::window_pixels(disp.window);
    return seen.width() == 64 && seen.height() == 32 && seen(0, 31, 0, 0) != 90;
  }));
  // The top row keeps the picture; the message band at the bottom holds light text on a darkened band.
  EXPECT_EQ(seen(0, 0, 0, 0), 90);
  bool has_white = false, has_dark = false;
  for (int y = 19; y < 32; ++y)
    for (int x = 0; x < 30; ++x) {
      has_white |= seen(x, y, 0, 0) > 150 && seen(x, y, 0, 1) > 150 && seen(x, y, 0, 2) > 150;
      has_dark |= seen(x, y, 0, 0) < 60;
    }
  EXPECT_TRUE(has_white);
  EXPECT_TRUE(has_dark);
}

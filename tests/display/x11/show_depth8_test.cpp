// Pictures shown on an 8-bit PseudoColor server and read back with import: the grey, magenta-green
// and 3-3-2 colormaps, and colour pictures as dithered indexes of the default map.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/image_fixtures.h"
#include "support/x11_session.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoDisplay;

// Equal but for the rounding of 16-bit colormap components to the 8 bits import gives.
bool near(const Lumo<unsigned char> &seen, const Lumo<unsigned char> &expected) {
  if (!seen.is_sameXYZC(expected)) return false;
  for (std::uint64_t i = 0; i < seen.size(); ++i)
    if (std::abs((int)seen[i] - (int)expected[i]) > 1) return false;
  return true;
}

TEST(ShowOnDepth8, ColormapsFollowThePicture) {
  ASSERT_TRUE(lumo_test::use_xvfb(8));
  {
    // One channel: the grey map, the value itself.
    const Lumo<unsigned char> grey = lumo_test::varied<unsigned char>(16, 16, 1, 1);
    Lumo<unsigned char> expected(16, 16, 1, 3);
    for (unsigned int c = 0; c < 3; ++c) std::memcpy(expected.data(0, 0, 0, c), grey.data(), 256);
    LumoDisplay disp;
    disp.display(grey);
    EXPECT_TRUE(lumo_test::eventually([&] { return near(lumo_test::window_pixels(disp.window), expected); }));
  }
  {
    // Three channels: the dithered index of the default map, shown in the 3-3-2 colours.
    const Lumo<unsigned char> colour = lumo_test::varied<unsigned char>(20, 10, 1, 3);
    const Lumo<unsigned int> index = colour.get_index(Lumo<unsigned char>::default_LUT256(), 1, false);
    Lumo<unsigned char> expected(20, 10, 1, 3);
    for (unsigned int i = 0; i < 200; ++i) {
      const unsigned int k = index[i];
      expected[i] = (unsigned char)(32 * (k >> 5) + 16);
      expected[200 + i] = (unsigned char)(32 * ((k >> 2) & 7) + 16);
      expected[400 + i] = (unsigned char)(64 * (k & 3) + 32);
    }
    LumoDisplay disp;
    disp.display(colour);
    EXPECT_TRUE(lumo_test::eventually([&] { return near(lumo_test::window_pixels(disp.window), expected); }));
  }
  {
    // Two channels: 16 levels of magenta for channel 0 and of green for channel 1.
    const Lumo<unsigned char> two = lumo_test::values<unsigned char>(2, 1, 1, 2, {0xAB, 0x10, 0xCD, 0xFF});
    LumoDisplay disp;
    disp.assign(2, 1, "two", 0);
    disp.display(two);
    const Lumo<unsigned char> expected = lumo_test::values<unsigned char>(2, 1, 1, 3, {168, 24, 200, 248, 168, 24});
    EXPECT_TRUE(lumo_test::eventually([&] { return near(lumo_test::window_pixels(disp.window), expected); }));
  }
}

}  // namespace

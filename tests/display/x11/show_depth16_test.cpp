// Pictures shown on a 16-bit (5-6-5) server and read back with import: colours, grey and two channels.
#include <gtest/gtest.h>

#include "support/image_fixtures.h"
#include "support/x11_session.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoDisplay;

// The top 5, 6 and 5 bits of the slots reach the screen; import widens them back to 8 bits.
bool same_565(const Lumo<unsigned char> &seen, const Lumo<unsigned char> &slots) {
  if (!seen.is_sameXYZC(slots)) return false;
  const unsigned int n = (unsigned int)(seen.width() * seen.height());
  for (unsigned int i = 0; i < n; ++i)
    if (seen[i] >> 3 != slots[i] >> 3 || seen[n + i] >> 2 != slots[n + i] >> 2 ||
        seen[2 * n + i] >> 3 != slots[2 * n + i] >> 3)
      return false;
  return true;
}

TEST(ShowOnDepth16, ColoursGreyAndTwoChannelsKeepTheirTopBits) {
  ASSERT_TRUE(lumo_test::use_xvfb(16));
  const Lumo<unsigned char> colour = lumo_test::varied<unsigned char>(64, 48, 1, 3);
  {
    LumoDisplay disp;
    disp.display(colour);
    EXPECT_TRUE(lumo_test::eventually([&] { return same_565(lumo_test::window_pixels(disp.window), colour); }));
  }
  {
    const Lumo<unsigned char> grey = lumo_test::varied<unsigned char>(32, 8, 1, 1);
    Lumo<unsigned char> slots(32, 8, 1, 3);
    for (unsigned int c = 0; c < 3; ++c) std::memcpy(slots.data(0, 0, 0, c), grey.data(), 256);
    LumoDisplay disp;
    disp.display(grey);
    EXPECT_TRUE(lumo_test::eventually([&] { return same_565(lumo_test::window_pixels(disp.window), slots); }));
  }
  {
    // Two channels: red and green, blue 0.
    const Lumo<unsigned char> two = lumo_test::values<unsigned char>(2, 1, 1, 2, {255, 64, 128, 255});
    LumoDisplay disp;
    disp.assign(2, 1, "two", 0);
    disp.display(two);
    const Lumo<unsigned char> slots = lumo_test::values<unsigned char>(2, 1, 1, 3, {255, 64, 128, 255, 0, 0});
    EXPECT_TRUE(lumo_test::eventually([&] { return same_565(lumo_test::window_pixels(disp.window), slots); }));
  }
}

}  // namespace

// Opening, painting and closing windows on a 24-bit X server, read back with ImageMagick.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

// Internal record, for the checks of the connection and the window table.
#include "lumo/display/x11_state.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoDisplayException;
namespace lumo = lumo_library::lumo;

namespace {

class Window24 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// Fills the 32-bit pixel buffer with one colour (blue in the low byte on this server).
void fill_buffer(LumoDisplay &disp, unsigned int rgb) {
  auto *const p = static_cast<std::uint32_t *>(disp.data);
  for (std::size_t i = 0; i < (std::size_t)disp.width * disp.height; ++i) p[i] = rgb;
}

bool is_uniform(const Lumo<unsigned char> &img, unsigned char r, unsigned char g, unsigned char b) {
  if (img.is_empty()) return false;
  for (unsigned int y = 0; y < img._height; ++y)
    for (unsigned int x = 0; x < img._width; ++x)
      if (img(x, y, 0, 0) != r || img(x, y, 0, 1) != g || img(x, y, 0, 2) != b) return false;
  return true;
}

TEST_F(Window24, OpensMapsPaintsAndCloses) {
  LumoDisplay disp;
  disp.assign(64, 48, "first");
  EXPECT_EQ(disp.width, 64U);
  EXPECT_EQ(disp.height, 48U);
  EXPECT_EQ(disp.window_width, 64U);
  EXPECT_EQ(disp.window_height, 48U);
  EXPECT_STREQ(disp.title, "first");
  EXPECT_FALSE(disp.is_closed);
  EXPECT_NE(disp.window, 0UL);
  EXPECT_EQ(disp.normalization, 3U);
  EXPECT_EQ(disp.min, 0.f);
  EXPECT_EQ(disp.max, 0.f);
  // The buffer starts black, and the window shows it once the events thread answers the expose.
  const auto *const bytes = static_cast<const unsigned char *>(disp.data);
  for (std::size_t i = 0; i < 64 * 48 * 4; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_TRUE(lumo_test::eventually([&] { return is_uniform(lumo_test::window_pixels(disp.window), 0, 0, 0); }));

  // Painted at once, then through the events thread.
  fill_buffer(disp, 0x00FF8040);
  disp.paint(false);
  EXPECT_TRUE(is_uniform(lumo_test::window_pixels(disp.window), 0xFF, 0x80, 0x40));
  fill_buffer(disp, 0x00102030);
  disp.paint(true);
  EXPECT_TRUE(lumo_test::eventually([&] { return is_uniform(lumo_test::window_pixels(disp.window), 0x10, 0x20, 0x30); }));

  const unsigned long window = disp.window;
  disp.assign();
  EXPECT_TRUE(disp.is_empty());
  EXPECT_TRUE(disp.is_closed);
  EXPECT_EQ(disp.title, nullptr);
  EXPECT_EQ(disp.data, nullptr);
  EXPECT_EQ(disp.window, 0UL);
  EXPECT_FALSE(lumo_test::window_exists(window));
  // The connection and the events thread stay for the next window.
  EXPECT_NE(lumo::X11_attr().display, nullptr);
  EXPECT_NE(lumo::X11_attr().events_thread, nullptr);
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

TEST_F(Window24, ScreenSizeThroughATemporaryConnectionAndTheSharedOne) {
  // Without a window, through a temporary connection that leaves no record behind.
  const bool was_connected = lumo::X11_attr().display != nullptr;
  EXPECT_EQ(LumoDisplay::screen_width(), 1024);
  EXPECT_EQ(LumoDisplay::screen_height(), 768);
  EXPECT_EQ(lumo::X11_attr().display != nullptr, was_connected);
  LumoDisplay disp;
  disp.assign(10, 10);
  EXPECT_EQ(LumoDisplay::screen_width(), 1024);
  EXPECT_EQ(LumoDisplay::screen_height(), 768);
}

TEST_F(Window24, OpeningArguments) {
  LumoDisplay disp;
  // Cut to the screen in each direction, mode at most 3, no title gives the empty text.
  disp.assign(5000, 100, nullptr, 7);
  EXPECT_EQ(disp.width, 1024U);
  EXPECT_EQ(disp.height, 100U);
  EXPECT_EQ(disp.normalization, 3U);
  ASSERT_NE(disp.title, nullptr);
  EXPECT_STREQ(disp.title, "");
  disp.assign(100, 9000, "tall", 1);
  EXPECT_EQ(disp.width, 100U);
  EXPECT_EQ(disp.height, 768U);
  EXPECT_EQ(disp.normalization, 1U);
  // Reopening with the window's own title keeps it.
  disp.assign(30, 20, disp.title, 0);
  EXPECT_STREQ(disp.title, "tall");
  EXPECT_EQ(disp.normalization, 0U);
  EXPECT_EQ(lumo::X11_attr().window_count, 1U);
  // A size of 0 in either direction closes.
  disp.assign(0, 100);
  EXPECT_TRUE(disp.is_empty());
  disp.assign(20, 20);
  disp.assign(100, 0);
  EXPECT_TRUE(disp.is_empty());
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

TEST_F(Window24, HiddenWindowIsCreatedUnmapped) {
  LumoDisplay disp;
  disp.assign(40, 30, "hidden", 3, false, true);
  EXPECT_TRUE(disp.is_closed);
  EXPECT_EQ(disp.window_x, -2147483647 - 1);
  EXPECT_EQ(disp.window_y, -2147483647 - 1);
  std::string info;
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", disp.window);
  ASSERT_EQ(lumo_test::run_program({"xwininfo", "-id", id}, &info), 0);
  EXPECT_NE(info.find("Map State: IsUnMapped"), std::string::npos) << info;
  // The class hint and the title that other programs see.
  std::string props;
  ASSERT_EQ(lumo_test::run_program({"xprop", "-id", id, "WM_CLASS", "WM_NAME", "WM_PROTOCOLS"}, &props), 0);
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"frov\", \"frov\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_NAME(STRING) = \"hidden\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
}

TEST_F(Window24, WindowsArePackedInOrderOfOpening) {
  LumoDisplay a, b, c;
  a.assign(10, 10);
  b.assign(10, 10);
  c.assign(10, 10);
  lumo::X11_info &info = lumo::X11_attr();
  ASSERT_EQ(info.window_count, 3U);
  EXPECT_EQ(info.windows[0], &a);
  EXPECT_EQ(info.windows[1], &b);
  EXPECT_EQ(info.windows[2], &c);
  b.assign();
  ASSERT_EQ(info.window_count, 2U);
  EXPECT_EQ(info.windows[0], &a);
  EXPECT_EQ(info.windows[1], &c);
  // Reopening moves a window to the end.
  a.assign(12, 12);
  EXPECT_EQ(info.windows[0], &c);
  EXPECT_EQ(info.windows[1], &a);
}

// The table holds 1024 windows; one more is refused with a display error instead of being written
// past its end.
TEST_F(Window24, OneWindowMoreThanTheTableHoldsIsRefused) {
  const unsigned int n = lumo::X11_info::max_windows;
  LumoDisplay *const windows = new LumoDisplay[n + 1];
  for (unsigned int i = 0; i < n; ++i) windows[i].assign(1, 1, nullptr, 3, false, true);
  EXPECT_EQ(lumo::X11_attr().window_count, n);
  EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([&] { windows[n].assign(2, 2, "one more"); }),
            "[instance(0,0,0,[untitled])] LumoDisplay::assign(): Failed to open a window, 1024 windows are "
            "already open.");
  EXPECT_TRUE(windows[n].is_empty());
  EXPECT_EQ(lumo::X11_attr().window_count, n);
  // Closing one makes room again, and the lock is not left held.
  windows[0].assign();
  windows[n].assign(2, 2, "one more", 3, false, true);
  EXPECT_EQ(lumo::X11_attr().window_count, n);
  delete[] windows;
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

TEST_F(Window24, PixelsThatCannotBeAllocatedLeaveTheDisplayEmpty) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space can not be bounded under AddressSanitizer";
#endif
  // In a child with a connection of its own, whose address space then has no room for the 3 MB
  // of a screen-sized buffer.
  const pid_t pid = fork();
  if (!pid) {
    LumoDisplay first;
    first.assign(1, 1, "first", 3, false, true);
    long pages = 0;
    if (std::FILE *const statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t(1) << 20);
    const rlimit bounded = {limit, limit};
    if (!pages || setrlimit(RLIMIT_AS, &bounded)) _exit(3);
    lumo::exception_mode(0);
    LumoDisplay disp;
    try {
      disp.assign(1024, 768, "large", 3, false, true);
    } catch (const LumoDisplayException &e) {
      const std::string expected = "[instance(0,0,0,[untitled])] LumoDisplay::assign(): Failed to allocate memory (3.0 Mio).";
      _exit(e.what() == expected && disp.is_empty() && lumo::X11_attr().window_count == 1 ? 0 : 1);
    }
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

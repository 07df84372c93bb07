// The process-wide X11 state of the display windows (internal: units of lumo/display only).
#pragma once
// Include this header after every other library header: Xlib defines macros such as None, Bool,
// Status, True and False that would otherwise rewrite the library's own code.

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "lumo/display/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lumo_library {
namespace lumo {

// One record for the process: the connection, the screen's pixel format, the table of open
// windows, the events thread and the wait condition. Made on first use and never destroyed,
// since the events thread, which is never stopped, reads the table until the process ends.
struct X11_info {
  static constexpr unsigned int max_windows = 1024;

  unsigned int window_count;
  pthread_t *events_thread;
  pthread_cond_t wait_condition;
  pthread_mutex_t wait_mutex;
  LumoDisplay **windows;
  Display *display;
  // Bits per pixel of the default screen: 8, 16, 24 or 32; 0 before the first connection.
  unsigned int screen_depth;
  // Red in the low bits and blue in the high bits of the default visual.
  bool is_blue_first;
  // The server's images are most significant byte first.
  bool byte_order;
  // Pixel masks of the default visual (0 when no visual was returned).
  unsigned long red_mask, green_mask, blue_mask;
  // Guards the key histories, which the events thread and callers' threads both push on.
  pthread_mutex_t keys_mutex;

  X11_info();
  X11_info(const X11_info &) = delete;
  X11_info &operator=(const X11_info &) = delete;
};

}  // namespace lumo

namespace lumo {
X11_info &X11_attr();

// Bytes of one pixel of the pixel buffer for the screen depth: 1, 2 or 4.
inline unsigned int pixel_size(unsigned int screen_depth) {
  return screen_depth == 8 ? 1U : screen_depth == 16 ? 2U : 4U;
}

// Wakes every thread waiting on the wait condition; takes wait_mutex, so that a waiter that has
// tested its flags under that mutex cannot miss it.
void broadcast_wait_condition();

// One wait on the wait condition by a caller that holds wait_mutex and tests its flags in a loop
// around it. The wait is bounded: the run's abort flag is set without a broadcast, and a waiter
// that its run gave up must still end. Throws LumoAbortException, the mutex released, once the
// calling thread's abort flag is set.
void wait_on_condition_or_abort(X11_info &info);

// Atomic access to a window's plain key flags.
inline bool load_key_flag(const bool &flag) { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE); }
inline void store_key_flag(bool &flag, bool value) { __atomic_store_n(&flag, value, __ATOMIC_RELEASE); }

// The instance prefix of display messages and its arguments.
#define LUMO_DISPLAY_INSTANCE "[instance(%u,%u,%u,%c%s%c)] LumoDisplay::"
#define lumo_display_instance(disp)                                                    \
  (disp).width, (disp).height, (disp).normalization, (disp).title ? '\"' : '[',        \
      (disp).title ? (disp).title : "untitled", (disp).title ? '\"' : ']'

}  // namespace lumo
}  // namespace lumo_library

// LumoDisplay's events thread: one reader of the shared connection turns X11 events into window state.
#include <time.h>

#include <cstring>

#include "lumo/core/utilities.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {

namespace {

using lumo::X11_attr;
using lumo::X11_info;

constexpr long input_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                            LeaveWindowMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
static_assert(input_mask == 0x2807F, "the events thread takes exactly the events that every window selects");

// Takes every further pending event of the mask for the window and keeps the last one.
void drain(Display *dpy, Window window, long mask, XEvent &event) {
  while (XCheckWindowEvent(dpy, window, mask, &event)) {
  }
}

// The pointer over the image area, or (-1, -1) outside it.
void set_mouse(LumoDisplay &disp, int x, int y) {
  if (x < 0 || y < 0 || x >= (int)disp.width || y >= (int)disp.height) x = y = -1;
  disp.mouse_x = x;
  disp.mouse_y = y;
}

void set_event(LumoDisplay &disp) {
  disp.is_event = true;
  lumo::broadcast_wait_condition();
}

void handle_button(LumoDisplay &disp, const XButtonEvent &event, bool is_press) {
  set_mouse(disp, event.x, event.y);
  unsigned int bit = 0;
  switch (event.button) {
    case 1: bit = 1; break;
    case 2: bit = 4; break;
    case 3: bit = 2; break;
    case 4:
      if (!is_press) {
        ++disp.wheel;
        set_event(disp);
      }
      return;
    case 5:
      if (!is_press) {
        --disp.wheel;
        set_event(disp);
      }
      return;
    default: return;
  }
  if (is_press)
    disp.button |= bit;
  else
    disp.button &= ~bit;
  set_event(disp);
}

lumo::key_code keysym_of(XKeyEvent &event) {
  char text[1] = {0};
  KeySym keysym = 0;
  XLookupString(&event, text, 1, &keysym, nullptr);
  return (lumo::key_code)keysym;
}

void sleep_ms(long ms) {
  const timespec t = {0, ms * 1000000L};
  nanosleep(&t, nullptr);
}

// Handles one event (a copy of it) for one window; the caller holds mutex 15.
void handle_event(Display *dpy, LumoDisplay &disp, XEvent event) {
  const Window window = (Window)disp.window;
  switch (event.type) {
    case ClientMessage:
      if ((std::uint32_t)event.xclient.message_type == (std::uint32_t)disp.wm_protocols &&
          (std::uint32_t)event.xclient.data.l[0] == (std::uint32_t)disp.wm_delete_window) {
        XUnmapWindow(dpy, window);
        disp.is_event = true;
        disp.is_closed = true;
        lumo::broadcast_wait_condition();
      }
      break;
    case ConfigureNotify: {
      // The mask also matches map, unmap and reparent notifications: only configure ones count.
      XEvent next;
      while (XCheckWindowEvent(dpy, window, StructureNotifyMask, &next))
        if (next.type == ConfigureNotify) event = next;
      const int nx = event.xconfigure.x, ny = event.xconfigure.y;
      const unsigned int nw = (unsigned int)event.xconfigure.width, nh = (unsigned int)event.xconfigure.height;
      if (nw && nh && (nw != disp.window_width || nh != disp.window_height)) {
        disp.window_width = nw;
        disp.window_height = nh;
        disp.mouse_x = disp.mouse_y = -1;
        XResizeWindow(dpy, window, nw, nh);
        disp.is_event = true;
        disp.is_resized = true;
        lumo::broadcast_wait_condition();
      }
      if (nx != disp.window_x || ny != disp.window_y) {
        disp.is_event = true;
        disp.is_moved = true;
        disp.window_x = nx;
        disp.window_y = ny;
        lumo::broadcast_wait_condition();
      }
    } break;
    case Expose: {
      drain(dpy, window, ExposureMask, event);
      if (!disp.is_closed && disp.image)
        XPutImage(dpy, window, DefaultGC(dpy, DefaultScreen(dpy)), disp.image, 0, 0, 0, 0, disp.width,
                  disp.height);
      if (disp.is_fullscreen) {
        XWindowAttributes attributes;
        for (;;) {
          XGetWindowAttributes(dpy, window, &attributes);
          if (attributes.map_state == IsViewable) break;
          XSync(dpy, False);
          sleep_ms(10);
        }
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
      }
    } break;
    case LeaveNotify:
      drain(dpy, window, LeaveWindowMask, event);
      disp.mouse_x = disp.mouse_y = -1;
      set_event(disp);
      break;
    case EnterNotify:
      drain(dpy, window, EnterWindowMask, event);
      set_mouse(disp, event.xcrossing.x, event.xcrossing.y);
      break;
    case MotionNotify:
      drain(dpy, window, PointerMotionMask, event);
      set_mouse(disp, event.xmotion.x, event.xmotion.y);
      set_event(disp);
      break;
    case ButtonPress:
      do handle_button(disp, event.xbutton, true);
      while (XCheckWindowEvent(dpy, window, ButtonPressMask, &event));
      break;
    case ButtonRelease:
      do handle_button(disp, event.xbutton, false);
      while (XCheckWindowEvent(dpy, window, ButtonReleaseMask, &event));
      break;
    case KeyPress:
      disp.set_key(keysym_of(event.xkey), true);
      break;
    case KeyRelease: {
      // A release while the key is still down comes from auto-repeat: the key stays held.
      char keymap[32] = {0};
      XQueryKeymap(dpy, keymap);
      const unsigned int keycode = event.xkey.keycode;
      if ((keymap[keycode >> 3] >> (keycode & 7)) & 1) break;
      disp.set_key(keysym_of(event.xkey), false);
    } break;
    default: break;
  }
}

}  // namespace

void *LumoDisplay::_events_thread(void *) {
  X11_info &info = X11_attr();
  Display *const dpy = info.display;
  int previous;
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &previous);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &previous);
  XEvent event;
  for (;;) {
    lumo::mutex(15, 1);
    bool is_event = XCheckTypedEvent(dpy, ClientMessage, &event);
    if (!is_event) is_event = XCheckMaskEvent(dpy, input_mask, &event);
    if (is_event)
      for (unsigned int i = 0; i < info.window_count; ++i) {
        LumoDisplay &disp = *info.windows[i];
        if (!disp.is_closed && (Window)disp.window == event.xany.window) handle_event(dpy, disp, event);
      }
    lumo::mutex(15, 0);
    pthread_testcancel();
    sleep_ms(8);
  }
  return nullptr;
}

}  // namespace lumo_library

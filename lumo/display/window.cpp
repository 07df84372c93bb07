// LumoDisplay's connection and window object: the X11 record, opening, closing, mapping, repaint.
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {

namespace lumo {

X11_info::X11_info()
    : window_count(0), events_thread(nullptr), windows(new LumoDisplay *[max_windows]()), display(nullptr),
      screen_depth(0), is_blue_first(false), byte_order(false), red_mask(0), green_mask(0), blue_mask(0) {
  pthread_cond_init(&wait_condition, nullptr);
  pthread_mutex_init(&wait_mutex, nullptr);
  pthread_mutex_init(&keys_mutex, nullptr);
}

X11_info &X11_attr() {
  // Kept for the life of the process: the events thread reads the table until the very end.
  static X11_info *const info = new X11_info;
  return *info;
}

}  // namespace lumo

namespace {

using lumo::X11_attr;
using lumo::X11_info;

void sleep_ms(long ms) {
  const timespec t = {0, ms * 1000000L};
  nanosleep(&t, nullptr);
}

// Holds one mutex of the library's table until released or destroyed.
class held_mutex {
 public:
  // With is_adopted, the lock is already held by the caller and only released here.
  explicit held_mutex(unsigned int index, bool is_adopted = false) : _index(index), _is_held(true) {
    if (!is_adopted) lumo::mutex(index, 1);
  }
  ~held_mutex() { release(); }
  void release() {
    if (_is_held) lumo::mutex(_index, 0);
    _is_held = false;
  }
  held_mutex(const held_mutex &) = delete;
  held_mutex &operator=(const held_mutex &) = delete;

 private:
  unsigned int _index;
  bool _is_held;
};

// Opens the first connection of the process and records the screen's format. A screen depth that
// the windows cannot handle closes the connection again, so that a later opening checks anew.
// False when no connection could be opened (depth 0) or its depth is refused (depth set).
bool open_connection(X11_info &info, unsigned int &depth) {
  depth = 0;
  Display *const dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  depth = (unsigned int)DefaultDepth(dpy, DefaultScreen(dpy));
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    XCloseDisplay(dpy);
    return false;
  }
  info.screen_depth = depth;
  info.is_blue_first = false;
  info.red_mask = info.green_mask = info.blue_mask = 0;
  XVisualInfo vtemplate;
  vtemplate.visualid = XVisualIDFromVisual(DefaultVisual(dpy, DefaultScreen(dpy)));
  int count = 0;
  XVisualInfo *const vinfo = XGetVisualInfo(dpy, VisualIDMask, &vtemplate, &count);
  if (vinfo) {
    if (vinfo->red_mask < vinfo->blue_mask) info.is_blue_first = true;
    info.red_mask = vinfo->red_mask;
    info.green_mask = vinfo->green_mask;
    info.blue_mask = vinfo->blue_mask;
    XFree(vinfo);
  }
  info.byte_order = ImageByteOrder(dpy) == MSBFirst;
  // Read without a lock by the screen queries and wait_all.
  __atomic_store_n(&info.display, dpy, __ATOMIC_RELEASE);
  return true;
}

}  // namespace

namespace {
// The X11 side of closing: out of the table, the disp.window, its disp.image and disp.colormap destroyed.
void close_window(LumoDisplay &disp) {
  X11_info &info = X11_attr();
  held_mutex x11(15);
  Display *const dpy = info.display;

  unsigned int i = 0;
  while (i < info.window_count && info.windows[i] != &disp) ++i;
  if (i < info.window_count) {
    for (unsigned int j = i + 1; j < info.window_count; ++j) info.windows[j - 1] = info.windows[j];
    info.windows[--info.window_count] = nullptr;
  }

  if (disp.is_fullscreen && !disp.is_closed) {
    XUngrabKeyboard(dpy, CurrentTime);
    if (disp.background_window) XDestroyWindow(dpy, disp.background_window);
    disp.background_window = 0;
    disp.is_fullscreen = false;
  }
  XDestroyWindow(dpy, disp.window);
  disp.window = 0;
  XDestroyImage(disp.image);  // frees the pixel buffer too
  disp.image = nullptr;
  disp.data = nullptr;
  if (info.screen_depth == 8 && disp.colormap) XFreeColormap(dpy, disp.colormap);
  disp.colormap = 0;
  XSync(dpy, False);
}
}  // namespace

//----------------------------------------------------------------------
// Construction and destruction.
//----------------------------------------------------------------------
LumoDisplay::LumoDisplay()
    : timer(0), width(0), height(0), normalization(0), min(0), max(0), is_fullscreen(false), title(nullptr),
      window_width(0), window_height(0), button(0), keys(new unsigned int[128]()),
      released_keys(new unsigned int[128]()), window_x(0), window_y(0), mouse_x(-1), mouse_y(-1), wheel(0),
      is_closed(true), is_resized(false), is_moved(false), is_event(false), key_flags(), wm_delete_window(0),
      wm_protocols(0), window(0), background_window(0), colormap(0), image(nullptr), data(nullptr) {
  assign();
}

LumoDisplay::~LumoDisplay() {
  assign();
  delete[] keys;
  delete[] released_keys;
}

//----------------------------------------------------------------------
// Opening.
//----------------------------------------------------------------------
LumoDisplay &LumoDisplay::assign(unsigned int dimw, unsigned int dimh, const char *title_text,
                                 unsigned int normalization_type, bool fullscreen_flag, bool closed_flag) {
  if (!dimw || !dimh) return assign();
  _assign(dimw, dimh, title_text, normalization_type, fullscreen_flag, closed_flag);
  min = max = 0;
  std::memset(data, 0, (std::size_t)width * height * lumo::pixel_size(lumo::X11_attr().screen_depth));
  return paint(true);
}

LumoDisplay &LumoDisplay::_assign(unsigned int dimw, unsigned int dimh, const char *title_text,
                                  unsigned int normalization_type, bool fullscreen_flag, bool closed_flag) {
  held_mutex creation(14);
  // Copied before anything is closed: a caller that reopens a window passes its own title.
  const std::size_t title_length = title_text ? std::strlen(title_text) : 0;
  std::unique_ptr<char[]> title_copy(new char[title_length + 1]);
  if (title_length) std::memcpy(title_copy.get(), title_text, title_length);
  title_copy[title_length] = 0;
  if (!is_empty()) assign();

  X11_info &info = X11_attr();
  if (!info.display) {
    unsigned int depth = 0;
    if (!open_connection(info, depth)) {
      if (!depth)
        throw LumoDisplayException(LUMO_DISPLAY_INSTANCE "assign(): Failed to open X11 display.",
                                   lumo_display_instance(*this));
      throw LumoDisplayException(LUMO_DISPLAY_INSTANCE
                                 "assign(): Invalid %u bits screen mode detected (only 8, 16, 24 and 32 bits "
                                 "modes are managed).",
                                 lumo_display_instance(*this), depth);
    }
    lumo::mutex(15, 1);
    // Started under mutex 15: its first pass sees this window complete and registered.
    info.events_thread = new pthread_t;
    pthread_create(info.events_thread, nullptr, _events_thread, nullptr);
  } else
    lumo::mutex(15, 1);
  held_mutex x11(15, true);

  // The table has room for a fixed number of windows; one more is refused rather than written past.
  if (info.window_count >= X11_info::max_windows)
    throw LumoDisplayException(LUMO_DISPLAY_INSTANCE "assign(): Failed to open a window, %u windows are already open.",
                               lumo_display_instance(*this), info.window_count);

  Display *const dpy = info.display;
  const int screen = DefaultScreen(dpy);
  const unsigned int sw = (unsigned int)DisplayWidth(dpy, screen), sh = (unsigned int)DisplayHeight(dpy, screen);
  const unsigned int w = dimw < sw ? dimw : sw, h = dimh < sh ? dimh : sh;
  // Taken before anything changes: a display that cannot have its pixels stays empty.
  const std::size_t bytes = (std::size_t)w * h * lumo::pixel_size(info.screen_depth);
  void *const pixels = std::malloc(bytes);
  if (!pixels)
    throw LumoDisplayException(LUMO_DISPLAY_INSTANCE "assign(): Failed to allocate memory (%s).",
                               lumo_display_instance(*this), lumo::strbuffersize(bytes));
  width = w;
  height = h;
  window_x = window_y = 0;
  normalization = normalization_type < 3 ? normalization_type : 3;
  is_fullscreen = fullscreen_flag;
  is_closed = closed_flag;
  title = title_copy.release();
  flush();

  const Window root = RootWindow(dpy, screen);
  if (is_fullscreen) {
    if (!is_closed) _init_fullscreen();
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    window = XCreateWindow(dpy, root, (int)((sw - width) / 2), (int)((sh - height) / 2), width, height, 0, 0,
                           InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  } else
    window = XCreateSimpleWindow(dpy, root, 0, 0, width, height, 0, 0L, 0L);

  XSelectInput(dpy, window,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                   LeaveWindowMask | PointerMotionMask | ExposureMask | StructureNotifyMask);
  XStoreName(dpy, window, title);
  if (info.screen_depth == 8) {
    colormap = XCreateColormap(dpy, window, DefaultVisual(dpy, screen), AllocAll);
    _set_colormap(colormap, 3);
    XSetWindowColormap(dpy, window, colormap);
  }
  static char class_name[] = "frov";
  XClassHint *const hint = XAllocClassHint();
  if (hint) {
    hint->res_name = class_name;
    hint->res_class = class_name;
    XSetClassHint(dpy, window, hint);
    XFree(hint);
  }
  window_width = width;
  window_height = height;

  data = pixels;
  image = XCreateImage(dpy, DefaultVisual(dpy, screen), info.screen_depth, ZPixmap, 0, (char *)data, width, height,
                       8, 0);

  wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  Atom protocol = (Atom)wm_delete_window;
  XSetWMProtocols(dpy, window, &protocol, 1);
  if (is_fullscreen) XGrabKeyboard(dpy, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);

  info.windows[info.window_count++] = this;
  if (is_closed) {
    window_x = window_y = -2147483647 - 1;
    XFlush(dpy);
  } else
    _map_window();
  return *this;
}

//----------------------------------------------------------------------
// Closing.
//----------------------------------------------------------------------
LumoDisplay &LumoDisplay::assign() {
  if (is_empty()) return flush();
  // A display given a size without a window of its own (never opened) has nothing on the server.
  if (window) close_window(*this);
  delete[] title;
  title = nullptr;
  width = height = normalization = 0;
  window_width = window_height = 0;
  window_x = window_y = 0;
  is_fullscreen = false;
  is_closed = true;
  min = max = 0;
  return flush();
}



//----------------------------------------------------------------------
// Mapping, repaint and the fullscreen background (the caller holds mutex 15).
//----------------------------------------------------------------------
void LumoDisplay::_map_window() {
  Display *const dpy = X11_attr().display;
  bool is_exposed = false, is_mapped = false;
  XWindowAttributes attributes;
  XEvent event;
  XMapRaised(dpy, window);
  do {
    XWindowEvent(dpy, window, StructureNotifyMask | ExposureMask, &event);
    switch (event.type) {
      case MapNotify: is_mapped = true; break;
      case Expose: is_exposed = true; break;
    }
  } while (!is_exposed || !is_mapped);
  for (;;) {
    XGetWindowAttributes(dpy, window, &attributes);
    if (attributes.map_state == IsViewable) break;
    XSync(dpy, False);
    sleep_ms(10);
  }
  window_x = attributes.x;
  window_y = attributes.y;
}

void LumoDisplay::_paint(bool expose_event) {
  if (is_closed || !image) return;
  Display *const dpy = X11_attr().display;
  if (expose_event) {
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xexpose.type = Expose;
    event.xexpose.serial = 0;
    event.xexpose.send_event = True;
    event.xexpose.display = dpy;
    event.xexpose.window = window;
    event.xexpose.x = 0;
    event.xexpose.y = 0;
    event.xexpose.width = (int)width;
    event.xexpose.height = (int)height;
    event.xexpose.count = 0;
    XSendEvent(dpy, window, False, 0, &event);
  } else
    XPutImage(dpy, window, DefaultGC(dpy, DefaultScreen(dpy)), image, 0, 0, 0, 0, width, height);
  // Sent now rather than at the events thread's next pass, so a caller's picture is on the screen
  // when paint returns.
  XFlush(dpy);
}

void LumoDisplay::_init_fullscreen() {
  if (!is_fullscreen || is_closed) return;
  X11_info &info = X11_attr();
  Display *const dpy = info.display;
  const int screen = DefaultScreen(dpy);
  background_window = 0;
  const unsigned int sw = (unsigned int)DisplayWidth(dpy, screen), sh = (unsigned int)DisplayHeight(dpy, screen);
  if (width == sw && height == sh) return;
  // Without memory for its black pixels there is no background: the window shows over the screen.
  const std::size_t bytes = (std::size_t)sw * sh * lumo::pixel_size(info.screen_depth);
  void *const background_data = std::calloc(bytes, 1);
  if (!background_data) return;
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  background_window = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, sw, sh, 0, 0, InputOutput, CopyFromParent,
                                    CWOverrideRedirect, &attributes);
  XImage *const background_image = XCreateImage(dpy, DefaultVisual(dpy, screen), info.screen_depth, ZPixmap, 0,
                                                (char *)background_data, sw, sh, 8, 0);
  XEvent event;
  XSelectInput(dpy, background_window, StructureNotifyMask);
  XMapRaised(dpy, background_window);
  do XWindowEvent(dpy, background_window, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  XPutImage(dpy, background_window, DefaultGC(dpy, screen), background_image, 0, 0, 0, 0, sw, sh);
  XWindowAttributes window_attributes;
  for (;;) {
    XGetWindowAttributes(dpy, background_window, &window_attributes);
    if (window_attributes.map_state == IsViewable) break;
    XSync(dpy, False);
  }
  XDestroyImage(background_image);
}

//----------------------------------------------------------------------
// Screen size.
//----------------------------------------------------------------------
namespace {
// The size of the default screen, through the shared connection or a temporary one.
int screen_size(bool want_height) {
  Display *const shared = __atomic_load_n(&X11_attr().display, __ATOMIC_ACQUIRE);
  if (shared) {
    const int screen = DefaultScreen(shared);
    return want_height ? DisplayHeight(shared, screen) : DisplayWidth(shared, screen);
  }
  Display *const dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    if (want_height) throw LumoDisplayException("LumoDisplay::screen_height(): Failed to open X11 display.");
    throw LumoDisplayException("LumoDisplay::screen_width(): Failed to open X11 display.");
  }
  const int screen = DefaultScreen(dpy);
  const int res = want_height ? DisplayHeight(dpy, screen) : DisplayWidth(dpy, screen);
  XCloseDisplay(dpy);
  return res;
}
}  // namespace

int LumoDisplay::screen_width() { return screen_size(false); }
int LumoDisplay::screen_height() { return screen_size(true); }

}  // namespace lumo_library

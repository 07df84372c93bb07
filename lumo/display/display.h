// The display window LumoDisplay: its fields, and every operation on windows, keys and pictures.
#pragma once

#include <type_traits>

#include <atomic>
#include <cstdint>

// Xlib's image record, named here so that no X11 header reaches the library's users.
struct _XImage;

namespace lumo_library {

template<typename T> struct Lumo;
template<typename T> struct LumoList;

namespace lumo {

// X11 keysyms of the keys the windows know by name; 0 is no key.
typedef std::uint32_t key_code;
namespace keys {
constexpr key_code ESC = 0xFF1B, F1 = 0xFFBE, F2 = 0xFFBF, F3 = 0xFFC0, F4 = 0xFFC1, F5 = 0xFFC2,
                   F6 = 0xFFC3, F7 = 0xFFC4, F8 = 0xFFC5, F9 = 0xFFC6, F10 = 0xFFC7, F11 = 0xFFC8,
                   F12 = 0xFFC9, PAUSE = 0xFF13;
constexpr key_code K1 = 0x31, K2 = 0x32, K3 = 0x33, K4 = 0x34, K5 = 0x35, K6 = 0x36, K7 = 0x37,
                   K8 = 0x38, K9 = 0x39, K0 = 0x30;
constexpr key_code BACKSPACE = 0xFF08, INSERT = 0xFF63, HOME = 0xFF50, PAGEUP = 0xFF55, TAB = 0xFF09;
constexpr key_code Q = 0x71, W = 0x77, E = 0x65, R = 0x72, T = 0x74, Y = 0x79, U = 0x75, I = 0x69,
                   O = 0x6F, P = 0x70;
constexpr key_code DELETE = 0xFFFF, END = 0xFF57, PAGEDOWN = 0xFF56, CAPSLOCK = 0xFFE5;
constexpr key_code A = 0x61, S = 0x73, D = 0x64, F = 0x66, G = 0x67, H = 0x68, J = 0x6A, K = 0x6B,
                   L = 0x6C;
constexpr key_code ENTER = 0xFF0D, SHIFTLEFT = 0xFFE1;
constexpr key_code Z = 0x7A, X = 0x78, C = 0x63, V = 0x76, B = 0x62, N = 0x6E, M = 0x6D;
constexpr key_code SHIFTRIGHT = 0xFFE2, ARROWUP = 0xFF52, CTRLLEFT = 0xFFE3, APPLEFT = 0xFFEB,
                   ALT = 0xFFE9, SPACE = 0x20, ALTGR = 0xFFEA, APPRIGHT = 0xFFEC, MENU = 0xFF67,
                   CTRLRIGHT = 0xFFE4, ARROWLEFT = 0xFF51, ARROWDOWN = 0xFF54, ARROWRIGHT = 0xFF53;
constexpr key_code PAD0 = 0xFFB0, PAD1 = 0xFFB1, PAD2 = 0xFFB2, PAD3 = 0xFFB3, PAD4 = 0xFFB4,
                   PAD5 = 0xFFB5, PAD6 = 0xFFB6, PAD7 = 0xFFB7, PAD8 = 0xFFB8, PAD9 = 0xFFB9;
constexpr key_code PADADD = 0xFFAB, PADSUB = 0xFFAD, PADMUL = 0xFFAA, PADDIV = 0xFFAF;
}  // namespace keys

// A modal message box with up to six buttons; the index of the chosen button, -1 for none.
// Buttons are taken up to the first null label.
int dialog(const char *title, const char *message, const char *label1, const char *label2 = nullptr,
           const char *label3 = nullptr, const char *label4 = nullptr, const char *label5 = nullptr,
           const char *label6 = nullptr, bool centre_on_screen = false);
// The same with a logo image of one's own (a logo without data is left out).
template<typename T>
int dialog(const char *title, const char *message, const char *label1, const char *label2,
           const char *label3, const char *label4, const char *label5, const char *label6,
           const Lumo<T> &logo, bool centre_on_screen = false);

}  // namespace lumo

// One X11 window showing one picture, with the keyboard and mouse state that reaches it.
// Until it is opened a display is empty (no size, no title) and closed. The fields that the
// events thread writes are atomic, since callers poll them from their own threads.
struct LumoDisplay {
  std::uint64_t timer;
  unsigned int width, height, normalization;
  float min, max;
  bool is_fullscreen;
  char *title;
  std::atomic<unsigned int> window_width, window_height, button;
  unsigned int *keys, *released_keys;
  std::atomic<int> window_x, window_y, mouse_x, mouse_y, wheel;
  std::atomic<bool> is_closed, is_resized, is_moved, is_event;
  // Plain bools, since is_key hands out references; the library reads and writes them atomically.
  bool key_flags[88];
  // X11 handles (Atom, Window, Colormap), held as the integers they are.
  unsigned long wm_delete_window, wm_protocols, window, background_window, colormap;
  struct _XImage *image;
  // width x height pixels of the screen's format (1, 2 or 4 bytes each), wrapped by image.
  void *data;

  //------------------------------------------------------------------
  // Construction, opening and closing.
  //------------------------------------------------------------------
  LumoDisplay();
  ~LumoDisplay();
  LumoDisplay(const LumoDisplay &) = delete;
  LumoDisplay &operator=(const LumoDisplay &) = delete;

  // Opens (or reopens) a window of that size, cut to the screen, with a black picture; a width or
  // height of 0 closes the display instead.
  LumoDisplay &assign(unsigned int width, unsigned int height, const char *title = nullptr,
                      unsigned int normalization = 3, bool is_fullscreen = false, bool is_closed = false);
  // The opening itself; the pixel buffer is left uninitialised.
  LumoDisplay &_assign(unsigned int width, unsigned int height, const char *title = nullptr,
                       unsigned int normalization = 3, bool is_fullscreen = false, bool is_closed = false);
  // Closes the window; the object stays reusable.
  LumoDisplay &assign();
  // Opens (or reopens) a window sized for the image and shows it.
  template<typename T>
  LumoDisplay &assign(const Lumo<T> &img, const char *title = nullptr, unsigned int normalization = 3,
                      bool is_fullscreen = false, bool is_closed = false) {
    static_assert(is_shown_pixel_type<T>, "windows open for Lumo<unsigned char>, Lumo<unsigned int>, Lumo<float> "
                                          "and Lumo<double>");
    return _assign_image(img, title, normalization, is_fullscreen, is_closed);
  }
  template<typename T>
  LumoDisplay &_assign_image(const Lumo<T> &img, const char *title, unsigned int normalization, bool is_fullscreen,
                             bool is_closed);

  bool is_empty() const { return !width || !height; }

  // The size of the default screen; a LumoDisplayException when no display can be opened.
  static int screen_width();
  static int screen_height();

  // Steps of opening and repainting; the caller holds mutex 15.
  void _map_window();
  void _paint(bool expose_event = true);
  void _init_fullscreen();

  //------------------------------------------------------------------
  // Window operations.
  //------------------------------------------------------------------
  // Puts the pixel buffer on the window: at once, or through an expose event for the events thread.
  LumoDisplay &paint(bool expose_event = true);
  LumoDisplay &show();
  LumoDisplay &move(int x, int y);
  // Negative sizes are percentages of the current size.
  LumoDisplay &resize(int width, int height, bool redraw = true);
  LumoDisplay &toggle_fullscreen(bool redraw = true);
  LumoDisplay &set_fullscreen(bool is_fullscreen, bool redraw = true);
  LumoDisplay &set_title(const char *format, ...) __attribute__((format(printf, 2, 3)));
  LumoDisplay &show_mouse();
  LumoDisplay &hide_mouse();
  // One side (the height when want_height) of a window that fits dx x dy (x dz) pixels to the screen.
  static unsigned int _fit_to_screen(unsigned int dx, unsigned int dy = 1, unsigned int dz = 1,
                                     int min_size = 256, int max_size = -85, bool want_height = false);

  // Copies the screen rectangle between two corners (any order, clipped) into a 3-channel image.
  template<typename T>
  static void screenshot(int x0, int y0, int x1, int y1, Lumo<T> &img);

  //------------------------------------------------------------------
  // Events, keys and waiting.
  //------------------------------------------------------------------
  // Entry of the one events thread of the process; never returns.
  static void *_events_thread(void *);

  // Records one press (is_pressed) or release of a key code.
  LumoDisplay &set_key(lumo::key_code keycode, bool is_pressed = true);
  // Releases all keys.
  LumoDisplay &set_key();
  LumoDisplay &set_button();
  LumoDisplay &set_wheel();
  // Discards the key, button, wheel and event state.
  LumoDisplay &flush();
  // The state flag of the key of that name (case of ASCII letters ignored); for a name that is
  // no key, a process-wide flag reset to false at every call.
  bool &is_key(const char *keycode);

  // Blocks until every given window is closed or one of them has an event.
  static void wait(LumoDisplay &disp1);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5, LumoDisplay &disp6);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8,
                   LumoDisplay &disp9);
  static void wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                   LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8,
                   LumoDisplay &disp9, LumoDisplay &disp10);
  // Blocks until the next change of any window (at once when no window ever opened).
  static void wait_all();

  //------------------------------------------------------------------
  // Rendering images into the pixel buffer and showing them.
  //------------------------------------------------------------------
  // The pixel types a window renders and shows (a call with another is refused when compiled).
  template<typename T>
  static constexpr bool is_shown_pixel_type = std::is_same<T, unsigned char>::value ||
                                              std::is_same<T, unsigned int>::value ||
                                              std::is_same<T, float>::value || std::is_same<T, double>::value;
  // Converts an image into the pixel buffer by the normalisation mode, without painting it.
  template<typename T>
  LumoDisplay &render(const Lumo<T> &img, bool pack_directly = false) {
    static_assert(is_shown_pixel_type<T>, "windows render Lumo<unsigned char>, Lumo<unsigned int>, Lumo<float> "
                                          "and Lumo<double>");
    return _render(img, pack_directly);
  }
  template<typename T>
  LumoDisplay &_render(const Lumo<T> &img, bool pack_directly);
  // Fills the 8-bit colormap for a picture of that many channels; the caller holds mutex 15.
  void _set_colormap(unsigned long &colormap, unsigned int dimension);
  // Nearest-neighbour scaling of a packed buffer (1, 2 or 4 bytes a pixel).
  template<typename T>
  static void _render_resize(const T *source, unsigned int source_width, unsigned int source_height,
                             T *destination, unsigned int destination_width, unsigned int destination_height);
  // Renders and shows an image; a display without size first opens for it.
  template<typename T>
  LumoDisplay &display(const Lumo<T> &img) {
    static_assert(is_shown_pixel_type<T>, "windows show Lumo<unsigned char>, Lumo<unsigned int>, Lumo<float> "
                                          "and Lumo<double>");
    return _display_image(img);
  }
  template<typename T>
  LumoDisplay &_display_image(const Lumo<T> &img);
  // Shows a list as one picture, its images side by side along the axis.
  template<typename T>
  LumoDisplay &display(const LumoList<T> &list, char axis = 'x', float align = 0) {
    static_assert(std::is_same<T, float>::value || std::is_same<T, double>::value,
                  "windows show lists of LumoList<float> and LumoList<double>");
    return _display_list(list, axis, align);
  }
  template<typename T>
  LumoDisplay &_display_list(const LumoList<T> &list, char axis, float align);
};

}  // namespace lumo_library

// lumo::dialog: the modal message box with a warning logo and up to six buttons.
#include <cstring>

#include "lumo/core/exception.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"
#include "lumo/core/utilities.h"
#include "lumo/display/display.h"

namespace lumo_library {

namespace {

// The warning sign, 40 x 38 pixels, as runs of (count, red, green, blue) in raster order.
const unsigned char logo_runs[] = {
    99,200,200,200, 2,0,0,0, 38,200,200,200, 2,0,0,0, 37,200,200,200, 4,0,0,0, 36,200,200,200, 4,0,0,0,
    1,130,130,120, 34,200,200,200, 2,0,0,0, 2,255,214,0, 2,0,0,0, 34,200,200,200, 2,0,0,0, 2,255,214,0,
    2,0,0,0, 1,130,130,120, 32,200,200,200, 2,0,0,0, 4,255,214,0, 2,0,0,0, 32,200,200,200, 2,0,0,0,
    4,255,214,0, 2,0,0,0, 1,130,130,120, 30,200,200,200, 2,0,0,0, 6,255,214,0, 2,0,0,0, 29,200,200,200,
    2,0,0,0, 2,255,214,0, 4,0,0,0, 2,255,214,0, 2,0,0,0, 28,200,200,200, 2,0,0,0, 2,255,214,0,
    4,0,0,0, 2,255,214,0, 2,0,0,0, 27,200,200,200, 2,0,0,0, 3,255,214,0, 4,0,0,0, 3,255,214,0,
    2,0,0,0, 26,200,200,200, 2,0,0,0, 3,255,214,0, 4,0,0,0, 3,255,214,0, 2,0,0,0, 1,130,130,120,
    24,200,200,200, 2,0,0,0, 4,255,214,0, 4,0,0,0, 4,255,214,0, 2,0,0,0, 24,200,200,200, 2,0,0,0,
    4,255,214,0, 4,0,0,0, 4,255,214,0, 2,0,0,0, 1,130,130,120, 22,200,200,200, 2,0,0,0, 5,255,214,0,
    4,0,0,0, 5,255,214,0, 2,0,0,0, 21,200,200,200, 2,0,0,0, 6,255,214,0, 4,0,0,0, 6,255,214,0,
    2,0,0,0, 20,200,200,200, 2,0,0,0, 6,255,214,0, 4,0,0,0, 6,255,214,0, 2,0,0,0, 19,200,200,200,
    2,0,0,0, 7,255,214,0, 4,0,0,0, 7,255,214,0, 2,0,0,0, 18,200,200,200, 2,0,0,0, 7,255,214,0,
    4,0,0,0, 7,255,214,0, 2,0,0,0, 1,130,130,120, 16,200,200,200, 2,0,0,0, 9,255,214,0, 2,0,0,0,
    9,255,214,0, 2,0,0,0, 16,200,200,200, 2,0,0,0, 9,255,214,0, 2,0,0,0, 9,255,214,0, 2,0,0,0,
    1,130,130,120, 14,200,200,200, 2,0,0,0, 10,255,214,0, 2,0,0,0, 10,255,214,0, 2,0,0,0, 14,200,200,200,
    2,0,0,0, 22,255,214,0, 2,0,0,0, 1,130,130,120, 12,200,200,200, 2,0,0,0, 24,255,214,0, 2,0,0,0,
    11,200,200,200, 2,0,0,0, 11,255,214,0, 4,0,0,0, 11,255,214,0, 2,0,0,0, 10,200,200,200, 2,0,0,0,
    11,255,214,0, 4,0,0,0, 11,255,214,0, 2,0,0,0, 9,200,200,200, 2,0,0,0, 12,255,214,0, 4,0,0,0,
    12,255,214,0, 2,0,0,0, 8,200,200,200, 2,0,0,0, 12,255,214,0, 4,0,0,0, 12,255,214,0, 2,0,0,0,
    1,130,130,120, 6,200,200,200, 2,0,0,0, 30,255,214,0, 2,0,0,0, 6,200,200,200, 34,0,0,0, 1,130,130,120,
    4,200,200,200, 36,0,0,0, 7,200,200,200, 34,130,130,120, 6,200,200,200, 34,130,130,120, 5,200,200,200, 36,130,130,120,
    40,200,200,200,
};

Lumo<unsigned char> decoded_logo() {
  const unsigned int w = 40, h = 38, n = w * h;
  Lumo<unsigned char> logo(w, h, 1, 3, (unsigned char)0);
  unsigned char *const r = logo.data(0, 0, 0, 0), *const g = logo.data(0, 0, 0, 1), *const b = logo.data(0, 0, 0, 2);
  unsigned int filled = 0;
  for (std::size_t i = 0; i + 3 < sizeof(logo_runs) && filled < n; i += 4)
    for (unsigned int k = 0; k < logo_runs[i] && filled < n; ++k, ++filled) {
      r[filled] = logo_runs[i + 1];
      g[filled] = logo_runs[i + 2];
      b[filled] = logo_runs[i + 3];
    }
  return logo;
}

const unsigned char black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, grey[3] = {200, 200, 200},
                    dark_grey[3] = {150, 150, 150};

// A picture made three-channel, as labels and the message are before they are pasted.
Lumo<unsigned char> three_channels(const Lumo<unsigned char> &img) {
  if (img._depth == 1 && img._spectrum == 3 && !img.is_empty()) return Lumo<unsigned char>(img, false);
  if (img._width && img._height && img._data) return img.get_resize((int)img._width, (int)img._height, 1, 3, 1, 0);
  return Lumo<unsigned char>(img._width ? img._width : 1, img._height ? img._height : 1, 1, 3, (unsigned char)0);
}

void fill_colour(Lumo<unsigned char> &img, const unsigned char *color) {
  const std::size_t plane = (std::size_t)img._width * img._height;
  for (unsigned int c = 0; c < 3; ++c) std::memset(img._data + c * plane, color[c], plane);
}

void line(Lumo<unsigned char> &img, int x0, int y0, int x1, int y1, const unsigned char *color,
          unsigned int pattern = ~0U, bool init_hatch = true) {
  img.draw_line(x0, y0, x1, y1, color, 1.f, pattern, init_hatch);
}

void focus_rectangle(Lumo<unsigned char> &face, int bw, int bh) {
  line(face, 4, 4, bw - 5, 4, black, 0xAAAAAAAA, true);
  line(face, bw - 5, 4, bw - 5, bh - 5, black, 0xAAAAAAAA, false);
  line(face, bw - 5, bh - 5, 4, bh - 5, black, 0xAAAAAAAA, false);
  line(face, 4, bh - 5, 4, 4, black, 0xAAAAAAAA, false);
}

}  // namespace

namespace lumo {

template<typename T>
int dialog(const char *title, const char *message, const char *label1, const char *label2, const char *label3,
           const char *label4, const char *label5, const char *label6, const Lumo<T> &logo, bool centre_on_screen) {
  static_assert(std::is_same<T, unsigned char>::value, "the dialog's logo is an unsigned char image");
  const char *const labels[6] = {label1, label2, label3, label4, label5, label6};
  unsigned int n = 0;
  while (n < 6 && labels[n]) ++n;
  if (!n) throw LumoArgumentException("lumo::dialog(): No buttons have been defined.");

  // Labels, and the button size from the largest of them.
  LumoList<unsigned char> label_images(n);
  unsigned int widest = 0, highest = 0;
  for (unsigned int i = 0; i < n; ++i) {
    Lumo<unsigned char> text;
    text.draw_text(0, 0, "%s", black, grey, 1.f, 13, labels[i]);
    label_images[i] = three_channels(text);
    if (label_images[i]._width > widest) widest = label_images[i]._width;
    if (label_images[i]._height > highest) highest = label_images[i]._height;
  }
  unsigned int bw = widest + 8, bh = highest + 8;
  bw = bw < 64 ? 64 : bw > 128 ? 128 : bw;
  bh = bh < 24 ? 24 : bh > 48 ? 48 : bh;
  const int iw = (int)bw, ih = (int)bh;

  // The three faces of a button.
  Lumo<unsigned char> normal(bw, bh, 1, 3), selected(bw, bh, 1, 3), pressed(bw, bh, 1, 3);
  fill_colour(normal, grey);
  fill_colour(selected, grey);
  fill_colour(pressed, black);
  line(normal, 0, 0, iw - 1, 0, white);
  line(normal, 0, ih - 1, 0, 0, white);
  line(normal, iw - 1, 0, iw - 1, ih - 1, black);
  line(normal, iw - 1, ih - 1, 0, ih - 1, black);
  line(normal, 1, ih - 2, iw - 2, ih - 2, dark_grey);
  line(normal, iw - 2, ih - 2, iw - 2, 1, dark_grey);
  line(selected, 0, 0, iw - 1, 0, black);
  line(selected, iw - 1, 0, iw - 1, ih - 1, black);
  line(selected, iw - 1, ih - 1, 0, ih - 1, black);
  line(selected, 0, ih - 1, 0, 0, black);
  line(selected, 1, 1, iw - 2, 1, white);
  line(selected, 1, ih - 2, 1, 1, white);
  line(selected, iw - 2, 1, iw - 2, ih - 2, black);
  line(selected, iw - 2, ih - 2, 1, ih - 2, black);
  line(selected, 2, ih - 3, iw - 3, ih - 3, dark_grey);
  line(selected, iw - 3, ih - 3, iw - 3, 2, dark_grey);
  focus_rectangle(selected, iw, ih);
  pressed.draw_rectangle(1, 1, iw - 2, ih - 2, dark_grey, 1.f);
  pressed.draw_rectangle(2, 2, iw - 3, ih - 3, grey, 1.f);
  focus_rectangle(pressed, iw, ih);

  // Each button's pictures, the label centred (one pixel lower and to the right when pressed). The
  // offsets are unsigned: a label larger than the button lands far outside and is not drawn.
  LumoList<unsigned char> normal_buttons(n), selected_buttons(n), pressed_buttons(n);
  for (unsigned int i = 0; i < n; ++i) {
    const Lumo<unsigned char> &label = label_images[i];
    const int lx = (int)((bw - label._width) / 2), ly = (int)((bh - label._height) / 2);
    pressed_buttons[i] = pressed;
    pressed_buttons[i].draw_image((int)((bw - label._width) / 2 + 1), (int)((bh - label._height) / 2 + 1), 0, 0, label);
    selected_buttons[i] = selected;
    selected_buttons[i].draw_image(lx, ly, 0, 0, label);
    normal_buttons[i] = normal;
    normal_buttons[i].draw_image(lx, ly, 0, 0, label);
  }

  // The message: grey text on black turned into black text on grey by v -> 200 - v.
  Lumo<unsigned char> text;
  if (message) {
    text.draw_text(0, 0, "%s", grey, 0, 1.f, 13, message);
    if (!text.is_empty()) {
      // Byte arithmetic: -v + 200 modulo 256.
      for (unsigned char &v : text) v = (unsigned char)(200 - v);
      text = three_channels(text);
    }
  }
  const unsigned int tw = message ? text._width : 0, th = message ? text._height : 0;
  const bool has_logo = !logo.is_empty();
  const unsigned int lw = has_logo ? logo._width : 0, lh = has_logo ? logo._height : 0;

  // Layout.
  const unsigned int bwall = (n - 1) * (bw + 12) + bw;
  unsigned int w = 196, h = 96;
  if (36 + lw + tw > w) w = 36 + lw + tw;
  if (24 + bwall > w) w = 24 + bwall;
  if (36 + th + bh > h) h = 36 + th + bh;
  if (36 + lh + bh > h) h = 36 + lh + bh;
  const unsigned int bx = (w - bwall) / 2, by = h - 12 - bh;
  unsigned int xbuttons[6];
  for (unsigned int i = 0; i < n; ++i) xbuttons[i] = bx + i * (bw + 12);
  const int logo_x = (int)(message ? 12 : 12 + (w - 24 - lw) / 2), logo_y = (int)((h - 12 - bh - lh) / 2);
  const int text_x = (int)(24 + lw), text_y = (int)((h - 12 - bh - th) / 2);

  Lumo<unsigned char> canvas(w, h, 1, 3);
  fill_colour(canvas, grey);
  const int iW = (int)w, iH = (int)h;
  line(canvas, 0, 0, iW - 1, 0, white);
  line(canvas, 0, iH - 1, 0, 0, white);
  line(canvas, iW - 1, 0, iW - 1, iH - 1, black);
  line(canvas, iW - 1, iH - 1, 0, iH - 1, black);
  if (message && !text.is_empty()) canvas.draw_image(text_x, text_y, 0, 0, text);
  if (has_logo) canvas.draw_image(logo_x, logo_y, 0, 0, logo);
  for (unsigned int i = 0; i < n; ++i) canvas.draw_image((int)xbuttons[i], (int)by, 0, 0, normal_buttons[i]);

  LumoDisplay disp;
  disp.assign(canvas, title ? title : " ", 0, false, centre_on_screen);
  if (centre_on_screen && disp.width && disp.height)
    disp.move((int)(((unsigned int)LumoDisplay::screen_width() - disp.width) / 2),
              (int)(((unsigned int)LumoDisplay::screen_height() - disp.height) / 2));

  int selected_button = -1, clicked_button = -1;
  bool is_redraw = false, is_stop = false;
  while (!disp.is_closed && !is_stop) {
    if (is_redraw) {
      if (clicked_button >= 0) {
        Lumo<unsigned char> picture(canvas, false);
        picture.draw_image((int)xbuttons[clicked_button], (int)by, 0, 0, pressed_buttons[clicked_button]);
        disp.display(picture);
      } else if (selected_button >= 0) {
        Lumo<unsigned char> picture(canvas, false);
        picture.draw_image((int)xbuttons[selected_button], (int)by, 0, 0, selected_buttons[selected_button]);
        disp.display(picture);
      } else
        disp.display(canvas);
      is_redraw = false;
    }
    lumo::_wait(15, disp.timer);
    if (disp.is_resized) disp.resize((int)disp.width, (int)disp.height, false);

    if (disp.button & 1) {
      const int previous = clicked_button;
      clicked_button = -1;
      const int mx = disp.mouse_x, my = disp.mouse_y;
      if (my >= (int)by && my < (int)(by + bh))
        for (unsigned int i = 0; i < n; ++i)
          if (mx >= (int)xbuttons[i] && mx < (int)(xbuttons[i] + bw)) {
            clicked_button = selected_button = (int)i;
            is_redraw = true;
          }
      if (clicked_button != previous) is_redraw = true;
    } else if (clicked_button >= 0)
      is_stop = true;

    const unsigned int key = __atomic_load_n(disp.keys, __ATOMIC_RELAXED);
    if (key) {
      const int previous = selected_button;
      switch (key) {
        case keys::ESC:
          selected_button = -1;
          is_stop = true;
          break;
        case keys::ENTER:
          if (selected_button < 0) selected_button = 0;
          is_stop = true;
          break;
        case keys::TAB:
        case keys::ARROWRIGHT:
        case keys::ARROWDOWN: selected_button = (selected_button + 1) % (int)n; break;
        case keys::ARROWLEFT:
        case keys::ARROWUP: selected_button = (selected_button + (int)n - 1) % (int)n; break;
        default: break;
      }
      disp.set_key();
      if (selected_button != previous) is_redraw = true;
    }
  }
  if (!disp.width || !disp.height) selected_button = -1;
  disp.assign();
  return selected_button;
}

template int dialog<unsigned char>(const char *, const char *, const char *, const char *, const char *, const char *,
                                   const char *, const char *, const Lumo<unsigned char> &, bool);

int dialog(const char *title, const char *message, const char *label1, const char *label2, const char *label3,
           const char *label4, const char *label5, const char *label6, bool centre_on_screen) {
  const Lumo<unsigned char> logo = decoded_logo();
  return dialog(title, message, label1, label2, label3, label4, label5, label6, logo, centre_on_screen);
}

}  // namespace lumo
}  // namespace lumo_library

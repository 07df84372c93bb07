// Drawing other images of the list as sprites (the image command).
#include <cmath>
#include <cstdio>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A position: a value, or a percentage of the size along its axis minus one.
struct position {
  float value = 0;
  bool is_percent = false;
};

bool read_position(const char *text, position &p) {
  char sign = 0, end;
  p.is_percent = false;
  if (std::sscanf(text, "%f%c", &p.value, &end) == 1) return true;
  return (p.is_percent = std::sscanf(text, "%f%c%c", &p.value, &sign, &end) == 2 && sign == '%');
}

int resolve(frame &f, const position &p, unsigned int size) {
  const float v = p.is_percent ? p.value * 0.01f * ((float)size - 1) : p.value;
  int res;
  if (!nearest_int(std::floor(v + 0.5f), res)) f.invalid_argument("image");
  return res;
}

}  // namespace

bool run_image(frame &f) {
  const char *const arg = f.argument(true);
  char text[256], t[4][256], sep = 0, end;
  float opacity = 1;
  int n = -1;
  if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') n = 0;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-]%c", text, t[0], &end) == 2) n = 1;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0], t[1], &end) == 3)
    n = 2;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0],
                       t[1], t[2], &end) == 4)
    n = 3;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
                       text, t[0], t[1], t[2], t[3], &end) == 5)
    n = 4;
  else if (std::sscanf(arg,
                       "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c",
                       text, t[0], t[1], t[2], t[3], &opacity, &end) == 6)
    n = 4;
  // The forms with a mask are not drawn by the library yet: they take no form.
  if (n < 0) f.invalid_argument("image");
  position p[4];
  for (int k = 0; k < n; ++k)
    if (!read_position(t[k], p[k])) f.invalid_argument("image");
  char reference[262];
  unsigned int ind;
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  if (!f.read_image_reference(reference, ind, "image")) f.invalid_argument("image");
  f.interpreter.print(f.images, nullptr, "Draw image [%u] at (%g%s,%g%s,%g%s,%g%s) on image%s, with opacity %g.", ind,
                      p[0].value, p[0].is_percent ? "%" : "", p[1].value, p[1].is_percent ? "%" : "", p[2].value,
                      p[2].is_percent ? "%" : "", p[3].value, p[3].is_percent ? "%" : "", f.selection_text._data,
                      opacity);
  const Lumo<float> sprite = f.referenced_image(ind);
  f.apply([&](Lumo<float> &img) {
    img.draw_image(resolve(f, p[0], img._width), resolve(f, p[1], img._height), resolve(f, p[2], img._depth),
                   resolve(f, p[3], img._spectrum), sprite, opacity);
  });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

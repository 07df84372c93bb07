// Positions, colours and patterns that the drawing commands read from their arguments.
#include "frov/run/commands/drawing_values.h"

#include <cmath>
#include <cstdio>

using namespace lumo_library;

namespace frov_run {

bool read_draw_position(const char *text, draw_position &p) {
  char sign = 0, end;
  p.is_percent = false;
  if (std::sscanf(text, "%f%c", &p.value, &end) == 1) return true;
  return (p.is_percent = std::sscanf(text, "%f%c%c", &p.value, &sign, &end) == 2 && sign == '%');
}

bool resolve_draw_position(const draw_position &p, unsigned int size, int &res) {
  const float v = p.is_percent ? p.value * 0.01f * ((float)size - 1) : p.value;
  return nearest_int(std::floor(v + 0.5f), res);
}

Lumo<float> draw_colour(unsigned int nb, const char *colour_text) {
  Lumo<float> colour(nb, 1, 1, 1, 0.0f);
  if (nb && *colour_text) colour._fill(colour_text, true, false, nullptr, nullptr, "fill", nullptr);
  return colour;
}

}  // namespace frov_run

// Positions, colours and patterns that the drawing commands read from their arguments.
#include "frov/run/commands/drawing_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace lumo_library;

namespace frov_run {

// strtof reads what "%f" reads; position texts hold digits, '.', 'e', 'E', '%', '+' and '-' only.
bool read_draw_position(const char *text, draw_position &p) {
  char *end = nullptr;
  p.value = std::strtof(text, &end);
  p.is_percent = end != text && end[0] == '%' && !end[1];
  return end != text && (!*end || p.is_percent);
}

bool resolve_draw_position(const draw_position &p, unsigned int size, int &res) {
  const float v = p.is_percent ? p.value * 0.01f * ((float)size - 1) : p.value;
  return nearest_int(std::floor(v + 0.5f), res);
}

Lumo<float> draw_colour(unsigned int nb, const char *colour_text) {
  Lumo<float> colour(nb, 1, 1, 1, 0.0f);
  // The value-list half of _fill, which is all of it without formulas: the fill's own reading
  // and messages, without its abort check, a lookup that costs more than the reading.
  if (nb && *colour_text) colour._fill_values(colour_text, true, "fill", nullptr);
  return colour;
}

}  // namespace frov_run

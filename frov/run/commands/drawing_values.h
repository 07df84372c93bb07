// Positions, colours and patterns that the drawing commands read from their arguments.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// A position value: a number, or a percentage of the size along its axis minus one.
struct draw_position {
  float value = 0;
  bool is_percent = false;
  const char *sign() const { return is_percent ? "%" : ""; }
};

// "%f%c" or "%f%c%c" with '%': nothing may follow.
bool read_draw_position(const char *text, draw_position &p);

// The integer a position stands for on an axis of that size: floor(v + 0.5) of the value or of
// value * 0.01 * (size - 1); false when it is no int.
bool resolve_draw_position(const draw_position &p, unsigned int size, int &res);

// The colour vector of nb values: zeros, then filled from the colour text (numbers only,
// repeated) under the name "fill".
Lumo<float> draw_colour(unsigned int nb, const char *colour_text);

// The colour text of a log line: "default" when empty.
inline const char *shown_colour(const char *colour_text) { return *colour_text ? colour_text : "default"; }

}  // namespace frov_run

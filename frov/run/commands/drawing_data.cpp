// Drawing data: graph (of a formula or of a dataset image) and text.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/commands/drawing_values.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The type indexes the table directly, so it must lie in 0 to 3. Both read functions below refuse
// a larger value before run_graph asks for the name.
const char *plot_type_name(unsigned int type) {
  static const char *const names[] = {"no", "linear", "spline", "bar"};
  return names[type];
}

// Indexed without a check as well: the type must lie in 0 to 7, which the same two read functions
// ensure.
const char *vertex_type_name(unsigned int type) {
  static const char *const names[] = {"no",           "dot",           "straight cross",  "diagonal cross",
                                      "filled circle", "outlined circle", "square", "diamond"};
  return names[type];
}

// What both forms of graph read after the formula or the dataset.
struct graph_options {
  // These values stand when the argument ends early: linear contours, dot vertices and a pattern
  // with every bit set.
  unsigned int plot_type = 1, vertex_type = 1, pattern = ~0U;
  // A pair left at 0,0 counts as not given for the x-range: run_graph then puts its own range in
  // place.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  float opacity = 1;
  // Empty means that no colour was given. The size leaves room for the 4095 characters that the
  // scans accept plus the terminator.
  char colour[4096] = {0};
};

// The formula forms; false when none matches or the resolution or a type is out of range.
bool read_graph_formula(const char *arg, char (&formula)[1024], float &resolution, graph_options &o) {
  // end catches one surplus character. A form matches when the count is one short of its
  // conversions, so text that goes on after the last field makes it fail.
  char sep = 0, end;
  // The forms run from short to long and repeat the same leading fields, so a longer form
  // overwrites what a failed shorter one stored. The pattern is the exception: with the colour
  // 0,255,0 the form before reads "0", then the comma as sep, then 255 as hexadecimal, leaving
  // 0x255 in pattern. The colour form therefore sets it back to ~0U when it matches.
  const bool is_form =
      (std::sscanf(arg, "'%1023[^']%c%c", formula, &sep, &end) == 2 && sep == '\'') ||
      std::sscanf(arg, "'%1023[^']',%f%c", formula, &resolution, &end) == 2 ||
      std::sscanf(arg, "'%1023[^']',%f,%u%c", formula, &resolution, &o.plot_type, &end) == 3 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u%c", formula, &resolution, &o.plot_type, &o.vertex_type, &end) == 4 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf%c", formula, &resolution, &o.plot_type, &o.vertex_type, &o.xmin,
                  &o.xmax, &end) == 6 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf%c", formula, &resolution, &o.plot_type, &o.vertex_type,
                  &o.xmin, &o.xmax, &o.ymin, &o.ymax, &end) == 8 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%f%c", formula, &resolution, &o.plot_type,
                  &o.vertex_type, &o.xmin, &o.xmax, &o.ymin, &o.ymax, &o.opacity, &end) == 9 ||
      (std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%f,0%c%x%c", formula, &resolution, &o.plot_type,
                   &o.vertex_type, &o.xmin, &o.xmax, &o.ymin, &o.ymax, &o.opacity, &sep, &o.pattern, &end) == 11 &&
       sep == 'x') ||
      (std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%f,%4095[0-9.eEinfa,+-]%c", formula, &resolution,
                   &o.plot_type, &o.vertex_type, &o.xmin, &o.xmax, &o.ymin, &o.ymax, &o.opacity, o.colour,
                   &end) == 10 &&
       ((o.pattern = ~0U), true)) ||
      (std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%f,0%c%x,%4095[0-9.eEinfa,+-]%c", formula, &resolution,
                   &o.plot_type, &o.vertex_type, &o.xmin, &o.xmax, &o.ymin, &o.ymax, &o.opacity, &sep, &o.pattern,
                   o.colour, &end) == 12 &&
       sep == 'x');
  // The comparison with 0 also refuses a NaN resolution. A negative type such as -1 wraps to a
  // large unsigned number in the scan and fails the upper limits.
  return is_form && resolution > 0 && o.plot_type <= 3 && o.vertex_type <= 7;
}

// Reads the bracketed forms and stores the reference without its brackets. There is no resolution
// or x-range here: after the two types comes the y-range directly.
bool read_graph_dataset(const char *arg, char (&reference)[256], graph_options &o) {
  char sep = 0, end;
  // As with formulas, the colour form restores the pattern, because the attempt before it may have
  // read the start of a colour list as a hexadecimal number.
  const bool is_form =
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", reference, &sep, &end) == 2 && sep == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", reference, &o.plot_type, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", reference, &o.plot_type, &o.vertex_type, &end) == 3 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf%c", reference, &o.plot_type, &o.vertex_type, &o.ymin,
                  &o.ymax, &end) == 5 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf,%f%c", reference, &o.plot_type, &o.vertex_type, &o.ymin,
                  &o.ymax, &o.opacity, &end) == 6 ||
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf,%f,0%c%x%c", reference, &o.plot_type, &o.vertex_type,
                   &o.ymin, &o.ymax, &o.opacity, &sep, &o.pattern, &end) == 8 &&
       sep == 'x') ||
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf,%f,%4095[0-9.eEinfa,+-]%c", reference, &o.plot_type,
                   &o.vertex_type, &o.ymin, &o.ymax, &o.opacity, o.colour, &end) == 7 &&
       ((o.pattern = ~0U), true)) ||
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf,%f,0%c%x,%4095[0-9.eEinfa,+-]%c", reference,
                   &o.plot_type, &o.vertex_type, &o.ymin, &o.ymax, &o.opacity, &sep, &o.pattern, o.colour, &end) == 9 &&
       sep == 'x');
  return is_form && o.plot_type <= 3 && o.vertex_type <= 7;
}

}  // namespace

// Tries the formula forms first, then the dataset forms. Each branch logs the values as read,
// replaces those that stand for a default, and draws on the selected images.
bool run_graph(frame &f) {
  const char *const arg = f.argument(true);
  char formula[1024];
  float resolution = 65536;
  graph_options o;
  unsigned int samples;
  // A quoted argument refused here goes on to the dataset scans. These need an opening bracket, so
  // it ends there as an invalid argument.
  if (read_graph_formula(arg, formula, resolution, o) && nearest_uint(resolution, samples)) {
    frov::strreplace_fw(formula);
    f.interpreter.print(f.images, nullptr,
                        "Draw graph of formula '%s' on image%s, with resolution %g, %s contours, %s vertices, "
                        "x-range = (%g,%g), y-range = (%g,%g), opacity %g, pattern 0x%x and color (%s).",
                        formula, f.selection_text._data, (double)samples, plot_type_name(o.plot_type),
                        vertex_type_name(o.vertex_type), o.xmin, o.xmax, o.ymin, o.ymax, o.opacity, o.pattern,
                        shown_colour(o.colour));
    // Replaced only when both ends are 0: a range of 0,5 stays as given. The log line above has
    // already shown (0,0), not (-4,4).
    if (!o.xmin && !o.xmax) {
      o.xmin = -4;
      o.xmax = 4;
    }
    // With neither contours nor vertices there would be nothing to draw, so the types 0,0 become
    // linear contours without vertices.
    if (!o.plot_type && !o.vertex_type) o.plot_type = 1;
    if (samples < 1) samples = 65536;
    // Sampled once, before the loop: the selected images share the same values.
    const Lumo<double> values = formula_samples(formula, samples, o.xmin, o.xmax);
    f.apply([&](Lumo<float> &img) {
      // Built per image because the vector needs one value per channel, and the selected images
      // may differ in their channel count.
      const Lumo<float> c = draw_colour(img._spectrum, o.colour);
      img.draw_graph(values, c._data, o.opacity, o.plot_type, (int)o.vertex_type, o.ymin, o.ymax, o.pattern);
    });
    f.consume_argument();
    return true;
  }
  // Starts again from the defaults, so that nothing a failed formula scan stored reaches the
  // dataset form.
  o = graph_options();
  char text[256], reference[262];
  unsigned int ind;
  if (!read_graph_dataset(arg, text, o)) f.invalid_argument("graph");
  // The scan dropped the brackets, and they are put back for the reference reader. At most 255
  // characters, two brackets and the terminator make 258, which fits in 262.
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  if (!f.read_image_reference(reference, ind, "graph")) f.invalid_argument("graph");
  f.interpreter.print(f.images, nullptr,
                      "Draw graph of dataset [%u] on image%s, with %s contours, %s vertices, y-range = (%g,%g), "
                      "opacity %g, pattern 0x%x and color (%s).",
                      ind, f.selection_text._data, plot_type_name(o.plot_type), vertex_type_name(o.vertex_type), o.ymin,
                      o.ymax, o.opacity, o.pattern, shown_colour(o.colour));
  if (!o.plot_type && !o.vertex_type) o.plot_type = 1;
  const Lumo<float> dataset = f.referenced_image(ind);
  f.apply([&](Lumo<float> &img) {
    const Lumo<float> c = draw_colour(img._spectrum, o.colour);
    img.draw_graph(dataset, c._data, o.opacity, o.plot_type, (int)o.vertex_type, o.ymin, o.ymax, o.pattern);
  });
  f.consume_argument();
  return true;
}

// Reads a text and up to three positions or sizes, checks them against the selected images, then
// draws. The text ends at the first comma of the argument and must hold at least one character.
bool run_text(frame &f) {
  const char *const arg = f.argument();
  char text[4096], t[3][256], colour[4096] = {0}, end;
  float opacity = 1;
  int nb = -1;
  // nb counts the fields in t that were read, not the matched form: the forms with opacity and
  // colour also give 3. It stays -1 when no form matches.
  if (std::sscanf(arg, "%4095[^,]%c", text, &end) == 1) nb = 0;
  else if (std::sscanf(arg, "%4095[^,],%255[0-9.eE%+-]%c", text, t[0], &end) == 2) nb = 1;
  else if (std::sscanf(arg, "%4095[^,],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0], t[1], &end) == 3) nb = 2;
  else if (std::sscanf(arg, "%4095[^,],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0], t[1], t[2],
                       &end) == 4)
    nb = 3;
  else if (std::sscanf(arg, "%4095[^,],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c", text, t[0], t[1], t[2],
                       &opacity, &end) == 5)
    nb = 3;
  else if (std::sscanf(arg, "%4095[^,],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%4095[0-9.eEinfa,+-]%c",
                       text, t[0], t[1], t[2], &opacity, colour, &end) == 6)
    nb = 3;
  if (nb < 0) f.invalid_argument("text");
  draw_position p[3];
  // The font height when the third field is absent, in pixels since is_percent starts false.
  p[2].value = 13;
  for (int k = 0; k < nb; ++k)
    if (!read_draw_position(t[k], p[k])) f.invalid_argument("text");
  // Positions may be negative, a height may not.
  if (!(p[2].value >= 0)) f.invalid_argument("text");
  // The height is a percentage of the height itself, not of the height minus one.
  const auto height_of = [&p](const Lumo<float> &img, unsigned int &res) {
    // For an image 200 high, 10% gives 20. A y position of 10% would be taken of 199 instead,
    // giving 19.9 and, once rounded, also 20.
    const float v = p[2].is_percent ? p[2].value * 0.01f * (float)img._height : p[2].value;
    return nearest_uint(std::floor(v + 0.5f), res);
  };
  // A trial run over the whole selection: a value that fits no integer for one image stops the
  // command before the log line and before an image is drawn on. The results are dropped and
  // worked out again while drawing.
  for (unsigned int l = 0; l < f.selection_size(); ++l) {
    const Lumo<float> &img = f.images[f.selection[l]];
    int x, y;
    unsigned int h;
    if (!resolve_draw_position(p[0], img._width, x) || !resolve_draw_position(p[1], img._height, y) ||
        !height_of(img, h))
      f.invalid_argument("text");
  }
  frov::strreplace_fw(text);
  f.interpreter.print(f.images, nullptr,
                      "Draw text '%s' at position (%g%s,%g%s) on image%s, with font height %g%s, opacity %g and color "
                      "(%s).",
                      text, p[0].value, p[0].sign(), p[1].value, p[1].sign(), f.selection_text._data, p[2].value,
                      p[2].sign(), opacity, shown_colour(colour));
  // Done after the log line, which therefore shows escape sequences as they were typed.
  lumo::strunescape(text);
  unsigned int nb_values = 1;
  // One more than the number of commas: 255,0,0 gives 3, and an empty colour text gives 1.
  for (const char *s = colour; *s; ++s) nb_values += *s == ',';
  f.apply([&](Lumo<float> &img) {
    int x = 0, y = 0;
    unsigned int h = 0;
    // The returned flags can be ignored here because the loop above has already resolved the same
    // values for these images.
    resolve_draw_position(p[0], img._width, x);
    resolve_draw_position(p[1], img._height, y);
    height_of(img, h);
    // The larger of the two counts is taken so that the vector covers both the channels and the
    // values given. With 255,0,0 a one-channel image gets three values, and a four-channel image
    // gets four.
    const Lumo<float> c = draw_colour(img._spectrum > nb_values ? img._spectrum : nb_values, colour);
    img.frov_draw_text(x, y, text, c._data, 0, opacity, h, (int)nb_values);
  });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

// Drawing shapes and fractals: line, point, polygon, ellipse, flood, plasma and mandelbrot.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frov/run/commands/drawing_values.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Reads the position texts into positions; a text that is no position fails the command.
void read_positions(frame &f, const char *name, char (*texts)[256], draw_position *positions, int nb) {
  // Only the first nb texts were filled by the caller's sscanf, so nb must be the count of the
  // form that matched.
  for (int k = 0; k < nb; ++k)
    if (!read_draw_position(texts[k], positions[k])) f.invalid_argument(name);
}

// Each position resolved against the size of its axis (0 x, 1 y, 2 z) of img.
bool resolve_all(const Lumo<float> &img, const draw_position *positions, const int *axes, int nb, int *res) {
  // positions[k] goes with axes[k]: a line passes 0, 1, 0, 1 so that its third position is
  // measured against the width again. After a failure, res is filled only up to the failing
  // position.
  for (int k = 0; k < nb; ++k) {
    const unsigned int size = axes[k] == 0 ? img._width : axes[k] == 1 ? img._height : img._depth;
    if (!resolve_draw_position(positions[k], size, res[k])) return false;
  }
  return true;
}

// Every selected image must give ints for the positions: checked before the log line, so that
// a bad argument changes nothing.
void check_positions(frame &f, const char *name, const draw_position *positions, const int *axes, int nb) {
  // The results are thrown away, as the drawing step resolves again for each image. The array
  // bounds nb to 8; the callers pass at most 4.
  int res[8];
  for (unsigned int k = 0; k < f.selection_size(); ++k)
    if (!resolve_all(f.images[f.selection[k]], positions, axes, nb, res)) f.invalid_argument(name);
}

// The commas of an argument and where its first fields start. A form of n fields has n - 1
// commas, or more when its last field is a colour list; a pattern field starts with "0x". Forms
// the argument cannot fit are not tried: sscanf would refuse them too, at a cost that counts
// when a command line draws thousands of items.
struct comma_fields {
  // Counts every comma, even those beyond the 12 fields whose starts are kept, so that long colour
  // lists still compare correctly in fits.
  unsigned int commas = 0;
  // Only entries up to commas are set, which is why is_pattern checks the field number before it
  // reads one.
  const char *starts[12];
  explicit comma_fields(const char *arg) {
    starts[0] = arg;
    // "1,2,3,4,1,0xFF" gives 5 commas, and starts[5] points at "0xFF".
    for (const char *p = arg; *p; ++p)
      if (*p == ',' && ++commas < 12) starts[commas] = p + 1;
  }
  bool fits(unsigned int form_commas, bool has_colour) const {
    // A colour list brings commas of its own: "1,2,3,4,1,255,0,0" has 7 and still fits the form
    // with 5. Without a colour the number must match exactly.
    return has_colour ? commas >= form_commas : commas == form_commas;
  }
  bool is_pattern(unsigned int field) const {
    return field <= commas && field < 12 && starts[field][0] == '0' && starts[field][1] == 'x';
  }
};

}  // namespace

// Reads the argument by the one form that its commas and pattern field allow, checks the positions
// on the selected images, then draws. The order is two points, opacity, an optional pattern and
// the colour.
bool run_line(frame &f) {
  const char *const arg = f.argument();
  // colour starts as an empty text, which is what draw_colour receives when the form has no
  // colour.
  char t[4][256], colour[4096] = {0}, sep = 0, end;
  float opacity = 1;
  unsigned int pattern = ~0U;
  const comma_fields g(arg);
  // Each count equals the fields of its form, so the closing %c must find nothing. For
  // "1,2,3,4,0.5,0xF0F0" the literal 0 is matched, sep takes the 'x' and %x reads F0F0: 7
  // conversions. sep is tested because %c would take another character too.
  const bool is_form =
      (g.fits(3, false) &&
       std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], t[2], t[3],
                   &end) == 4) ||
      (g.fits(4, false) &&
       std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c", t[0], t[1], t[2], t[3],
                   &opacity, &end) == 5) ||
      (g.fits(5, false) && g.is_pattern(5) &&
       std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,0%c%x%c", t[0], t[1], t[2],
                   t[3], &opacity, &sep, &pattern, &end) == 7 &&
       sep == 'x') ||
      (g.fits(5, true) && !g.is_pattern(5) &&
       std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%4095[0-9.eEinfa,+-]%c",
                   t[0], t[1], t[2], t[3], &opacity, colour, &end) == 6 &&
       ((pattern = ~0U), true)) ||
      (g.fits(6, true) && g.is_pattern(5) &&
       std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,0%c%x,%4095[0-9.eEinfa,+-]%c",
                   t[0], t[1], t[2], t[3], &opacity, &sep, &pattern, colour, &end) == 8 &&
       sep == 'x');
  if (!is_form) f.invalid_argument("line");
  draw_position p[4];
  read_positions(f, "line", t, p, 4);
  const int axes[4] = {0, 1, 0, 1};
  // Must come before the log line and the drawing, which ignores the result of resolve_all.
  check_positions(f, "line", p, axes, 4);
  f.interpreter.print(f.images, nullptr,
                      "Draw line (%g%s,%g%s) - (%g%s,%g%s) on image%s, with opacity %g, pattern 0x%x and color (%s).",
                      p[0].value, p[0].sign(), p[1].value, p[1].sign(), p[2].value, p[2].sign(), p[3].value,
                      p[3].sign(), f.selection_text._data, opacity, pattern, shown_colour(colour));
  f.apply([&](Lumo<float> &img) {
    int xy[4];
    resolve_all(img, p, axes, 4, xy);
    // Built per image because the number of channels can differ within the selection.
    const Lumo<float> c = draw_colour(img._spectrum, colour);
    img.draw_line(xy[0], xy[1], xy[2], xy[3], c._data, opacity, pattern, true);
  });
  f.consume_argument();
  return true;
}

// Takes one to three coordinates; opacity and colour can follow only when all three are given,
// since a third field is read as z.
bool run_point(frame &f) {
  const char *const arg = f.argument();
  char t[3][256], colour[4096] = {0}, end;
  float opacity = 1;
  // Counts the coordinates that were read and stays 0 when no form matched.
  int nb = 0;
  const comma_fields g(arg);
  if (g.fits(0, false) && std::sscanf(arg, "%255[0-9.eE%+-]%c", t[0], &end) == 1) nb = 1;
  else if (g.fits(1, false) && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], &end) == 2) nb = 2;
  else if (g.fits(2, false) &&
           std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], t[2], &end) == 3)
    nb = 3;
  else if (g.fits(3, false) && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c", t[0], t[1],
                                           t[2], &opacity, &end) == 4)
    nb = 3;
  else if (g.fits(4, true) && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%4095[0-9.eEinfa,+-]%c",
                                          t[0], t[1], t[2], &opacity, colour, &end) == 5)
    nb = 3;
  if (!nb) f.invalid_argument("point");
  // Coordinates that the argument leaves out keep the default of draw_position, and are checked
  // and resolved like the others.
  draw_position p[3];
  read_positions(f, "point", t, p, nb);
  const int axes[3] = {0, 1, 2};
  check_positions(f, "point", p, axes, 3);
  f.interpreter.print(f.images, nullptr, "Draw point (%g%s,%g%s,%g%s) on image%s, with opacity %g and color (%s).",
                      p[0].value, p[0].sign(), p[1].value, p[1].sign(), p[2].value, p[2].sign(),
                      f.selection_text._data, opacity, shown_colour(colour));
  f.apply([&](Lumo<float> &img) {
    int xyz[3];
    resolve_all(img, p, axes, 3, xyz);
    const Lumo<float> c = draw_colour(img._spectrum, colour);
    img.draw_point(xyz[0], xyz[1], xyz[2], c._data, opacity);
  });
  f.consume_argument();
  return true;
}

// Reads the argument step by step, as the number of fields depends on the count at its start.
// Every vertex is then checked on every selected image before anything is logged or drawn.
bool run_polygon(frame &f) {
  const char *const arg = f.argument();
  // The count, then its pairs, each read with the length it took: a separator is skipped only
  // where there is one, so no pair starts inside the count or past the end of the text.
  float count_value;
  int consumed = -1;
  // Written as !(count_value >= 1) so that NaN is refused as well as counts below one.
  if (std::sscanf(arg, "%f%n", &count_value, &consumed) != 1 || consumed < 0 || arg[consumed] != ',' ||
      !(count_value >= 1))
    f.invalid_argument("polygon");
  const std::size_t length = std::strlen(arg);
  // Rounds a fractional count, so 2.6 means 3 vertices. An infinite count stays infinite and fails
  // the length test that follows.
  const float count = std::floor(count_value + 0.5f);
  // Each pair takes at least four characters: a larger count cannot be read from the text.
  if (!(count <= (float)(length / 4 + 1))) f.invalid_argument("polygon");
  // The conversion is in range because the count is now bounded by the text. "3,0,0,9,0,5,9" has
  // 13 characters, which would allow up to 4.
  const unsigned int n = (unsigned int)count;
  const char *place = arg + consumed + 1;
  // Vertex k has its x at 2 * k and its y at 2 * k + 1, so the address of the x entry can be
  // passed to resolve_all as a pair.
  std::vector<draw_position> vertices(2 * n);
  for (unsigned int k = 0; k < n; ++k) {
    char a[256], b[256];
    // Reset for each pair, so that a length from the previous pair cannot be taken for this one.
    int taken = -1;
    if (std::sscanf(place, "%255[0-9.eE%+-],%255[0-9.eE%+-]%n", a, b, &taken) != 2 || taken < 0 ||
        !read_draw_position(a, vertices[2 * k]) || !read_draw_position(b, vertices[2 * k + 1]))
      f.invalid_argument("polygon");
    place += taken;
    // A comma is required between pairs only. After the last pair, place is at the end of the text
    // or at the comma that starts the options.
    if (k + 1 < n) {
      if (*place != ',') f.invalid_argument("polygon");
      ++place;
    }
  }
  float opacity = 1;
  unsigned int pattern = ~0U;
  bool is_outlined = false;
  const char *colour = "";
  // The options, each after a comma: opacity, then a pattern 0x..., then the colour.
  const auto next_field = [&](const char *&p, char (&field)[4096], const char *allowed) {
    // Takes the longest run of allowed characters and accepts it only if a comma or the end
    // follows. p moves on success only, and then stands on that comma or end.
    const std::size_t len = std::strspn(p, allowed);
    if (!len || len > 4095 || (p[len] && p[len] != ',')) return false;
    std::memcpy(field, p, len);
    field[len] = 0;
    p += len;
    return true;
  };
  if (*place) {
    // A comma with nothing behind it is an error, not an empty option.
    if (*place != ',' || !place[1]) f.invalid_argument("polygon");
    ++place;
    char field[4096];
    if (!next_field(place, field, "0123456789.eEinfa+-") || !read_float(field, opacity))
      f.invalid_argument("polygon");
    if (*place) {
      if (!place[1]) f.invalid_argument("polygon");
      ++place;
      // The leading 0x tells a pattern from a colour: after "0.5", the text "0xFF,255" gives
      // pattern 0xff and colour 255, while "255" alone is a colour.
      if (place[0] == '0' && place[1] == 'x') {
        // A separate pointer past the 0x, because next_field advances the one it is given; place
        // then takes over its position.
        const char *digits = place + 2;
        char end;
        // Eight hexadecimal digits fill 32 bits, so a longer field is refused before %x reads it.
        if (!next_field(digits, field, "0123456789abcdefABCDEF") || std::strlen(field) > 8 ||
            std::sscanf(field, "%x%c", &pattern, &end) != 1)
          f.invalid_argument("polygon");
        is_outlined = true;
        place = digits;
        if (*place) {
          if (!place[1]) f.invalid_argument("polygon");
          ++place;
        }
      }
      // The rest of the argument, commas included, and empty when the pattern was the last field.
      // It points into the argument, which is therefore consumed only after the drawing.
      colour = place;
    }
  }
  const int axes[2] = {0, 1};
  for (unsigned int l = 0; l < f.selection_size(); ++l) {
    int xy[2];
    for (unsigned int k = 0; k < n; ++k)
      if (!resolve_all(f.images[f.selection[l]], &vertices[2 * k], axes, 2, xy)) f.invalid_argument("polygon");
  }
  if (is_outlined)
    f.interpreter.print(f.images, nullptr,
                        "Draw %g-vertices outlined polygon on image%s, with opacity %g, pattern 0x%x and color (%s).",
                        count, f.selection_text._data, opacity, pattern, shown_colour(colour));
  else
    f.interpreter.print(f.images, nullptr, "Draw %g-vertices filled polygon on image%s, with opacity %g and color (%s).",
                        count, f.selection_text._data, opacity, shown_colour(colour));
  f.apply([&](Lumo<float> &img) {
    // n wide and 2 high: the first row holds the x values, the second the y values.
    Lumo<int> points(n, 2);
    for (unsigned int k = 0; k < n; ++k) {
      int xy[2];
      resolve_all(img, &vertices[2 * k], axes, 2, xy);
      points(k, 0) = xy[0];
      points(k, 1) = xy[1];
    }
    const Lumo<float> c = draw_colour(img._spectrum, colour);
    // A pattern in the argument selects the outline; without one, the overload that takes no
    // pattern fills the polygon.
    if (is_outlined) img.draw_polygon(points, c._data, opacity, pattern);
    else img.draw_polygon(points, c._data, opacity);
  });
  f.consume_argument();
  return true;
}

namespace {

// The radius of an ellipse on img: a percentage of the diagonal, squares in double so that no
// size overflows them, rounded to floor(v + 0.5).
bool resolve_radius(const Lumo<float> &img, const draw_position &r, float &res) {
  // An image of 300 by 400 has a diagonal of 500, so a radius of 10% is 50 pixels.
  const double diagonal = std::sqrt((double)img._width * img._width + (double)img._height * img._height);
  const double v = r.is_percent ? r.value * 0.01 * diagonal : (double)r.value;
  int radius;
  // False when the rounded radius does not fit an int, in which case res is left untouched.
  if (!nearest_int(std::floor(v + 0.5), radius)) return false;
  res = (float)radius;
  return true;
}

}  // namespace

// Fields are the centre, one or two radii, angle, opacity, an optional pattern and the colour. The
// radii are measured against the diagonal and so take a path of their own beside the two centre
// coordinates.
bool run_ellipse(frame &f) {
  const char *const arg = f.argument();
  char t[4][256], colour[4096] = {0}, sep = 0, end;
  float angle = 0, opacity = 1;
  unsigned int pattern = ~0U;
  // Becomes 3 for a single radius and 4 for two. Angle and the later fields are accepted only
  // after two radii.
  int nb = 0;
  bool is_outlined = false;
  const comma_fields g(arg);
  if (g.fits(2, false) &&
      std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], t[2], &end) == 3)
    nb = 3;
  else if (g.fits(3, false) && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
                                           t[0], t[1], t[2], t[3], &end) == 4)
    nb = 4;
  else if (g.fits(4, false) && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c",
                                           t[0], t[1], t[2], t[3], &angle, &end) == 5)
    nb = 4;
  else if (g.fits(5, false) &&
           std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f%c", t[0], t[1],
                       t[2], t[3], &angle, &opacity, &end) == 6)
    nb = 4;
  else if (g.fits(6, false) && g.is_pattern(6) &&
           std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,0%c%x%c", t[0],
                       t[1], t[2], t[3], &angle, &opacity, &sep, &pattern, &end) == 8 &&
           sep == 'x')
    nb = 4, is_outlined = true;
  else if (g.fits(7, true) && g.is_pattern(6) &&
           std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,0%c%x,%4095[0-9.eEinfa,+-]%c",
                       t[0], t[1], t[2], t[3], &angle, &opacity, &sep, &pattern, colour, &end) == 9 &&
           sep == 'x')
    nb = 4, is_outlined = true;
  else if (g.fits(6, true) && !g.is_pattern(6) &&
           std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%4095[0-9.eEinfa,+-]%c",
                       t[0], t[1], t[2], t[3], &angle, &opacity, colour, &end) == 7)
    nb = 4;
  if (!nb) f.invalid_argument("ellipse");
  draw_position p[4];
  read_positions(f, "ellipse", t, p, nb);
  // One radius serves for both axes, so this case ends up in the circle branch below.
  if (nb == 3) p[3] = p[2];
  const int axes[2] = {0, 1};
  // Only the centre is checked here; the radii belong to no axis and are checked in the loop that
  // follows.
  check_positions(f, "ellipse", p, axes, 2);
  for (unsigned int l = 0; l < f.selection_size(); ++l) {
    float r;
    if (!resolve_radius(f.images[f.selection[l]], p[2], r) || !resolve_radius(f.images[f.selection[l]], p[3], r))
      f.invalid_argument("ellipse");
  }
  f.interpreter.print(f.images, nullptr,
                      "Draw %s ellipse at (%g%s,%g%s) with radii (%g%s,%g%s) on image%s, with orientation %g deg., "
                      "opacity %g and color (%s).",
                      is_outlined ? "outlined" : "filled", p[0].value, p[0].sign(), p[1].value, p[1].sign(),
                      p[2].value, p[2].sign(), p[3].value, p[3].sign(), f.selection_text._data, angle, opacity,
                      shown_colour(colour));
  f.apply([&](Lumo<float> &img) {
    int xy[2];
    // These values are only placeholders: the same radii were resolved for the selected images
    // before the log line.
    float r1 = 0, r2 = 0;
    resolve_all(img, p, axes, 2, xy);
    resolve_radius(img, p[2], r1);
    resolve_radius(img, p[3], r2);
    const Lumo<float> c = draw_colour(img._spectrum, colour);
    // Outlines are drawn solid whatever the digits: every point of the outline is drawn.
    if (r1 == r2) {
      if (is_outlined) img.draw_circle(xy[0], xy[1], (int)r1, c._data, opacity, ~0U);
      else img.draw_circle(xy[0], xy[1], (int)r1, c._data, opacity);
    } else {
      // The last argument decides between outline and fill. This branch needs radii that differ
      // after rounding: 49.8 and 50.2 both become 50 and are drawn as a circle, where the angle
      // plays no part.
      img._draw_ellipse(xy[0], xy[1], r1, r2, angle, c._data, opacity, is_outlined ? ~0U : 0U);
    }
  });
  f.consume_argument();
  return true;
}

// Tries its forms from the shortest to the longest: one to three coordinates, then tolerance,
// connectivity, opacity and colour added one at a time.
bool run_flood(frame &f) {
  const char *const arg = f.argument();
  char t[3][256], colour[4096] = {0}, end;
  float tolerance = 0, opacity = 1;
  unsigned int connectivity = 0;
  int nb = 0;
  // A try that fails may already have stored a tolerance or an opacity. That does no harm, since
  // the longer form that matches stores those fields again.
  if (std::sscanf(arg, "%255[0-9.eE%+-]%c", t[0], &end) == 1) nb = 1;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], &end) == 2) nb = 2;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], t[2], &end) == 3) nb = 3;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eEinfa%+-],%f%c", t[0], t[1], t[2], &tolerance,
                       &end) == 4)
    nb = 3;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eEinfa%+-],%f,%u%c", t[0], t[1], t[2],
                       &tolerance, &connectivity, &end) == 5)
    nb = 3;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eEinfa%+-],%f,%u,%f%c", t[0], t[1], t[2],
                       &tolerance, &connectivity, &opacity, &end) == 6)
    nb = 3;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eEinfa%+-],%f,%u,%f,%4095[0-9.eEinfa,+-]%c",
                       t[0], t[1], t[2], &tolerance, &connectivity, &opacity, colour, &end) == 7)
    nb = 3;
  // The negated test refuses a NaN tolerance along with negative ones.
  if (!nb || !(tolerance >= 0)) f.invalid_argument("flood");
  draw_position p[3];
  read_positions(f, "flood", t, p, nb);
  const int axes[3] = {0, 1, 2};
  check_positions(f, "flood", p, axes, 3);
  f.interpreter.print(f.images, nullptr,
                      "Flood fill image%s from (%g%s,%g%s,%g%s), with tolerance %g, %s connectivity, opacity %g and "
                      "color (%s).",
                      f.selection_text._data, p[0].value, p[0].sign(), p[1].value, p[1].sign(), p[2].value,
                      p[2].sign(), tolerance, connectivity ? "high" : "low", opacity, shown_colour(colour));
  f.apply([&](Lumo<float> &img) {
    int xyz[3];
    resolve_all(img, p, axes, 3, xyz);
    const Lumo<float> c = draw_colour(img._spectrum, colour);
    // Required by draw_fill as an argument; its content is not used afterwards.
    Lumo<unsigned char> region;
    // Any connectivity other than 0 counts as high, in agreement with the log line.
    img.draw_fill(xyz[0], xyz[1], xyz[2], c._data, opacity, region, tolerance, connectivity != 0);
  });
  f.consume_argument();
  return true;
}

bool run_plasma(frame &f) {
  const char *const arg = f.argument();
  float alpha = 1, beta = 1, scale = 8;
  char end;
  // Each further value needs the ones before it, so beta cannot be given without alpha, nor scale
  // without both.
  const bool is_form = std::sscanf(arg, "%f%c", &alpha, &end) == 1 || std::sscanf(arg, "%f,%f%c", &alpha, &beta, &end) == 2 ||
                       std::sscanf(arg, "%f,%f,%f%c", &alpha, &beta, &scale, &end) == 3;
  // A negative (or NaN) scale is no argument of plasma: the item runs next.
  if (is_form && scale >= 0) {
    f.consume_argument();
  } else {
    // Failed tries can leave values behind: "2,foo" sets alpha to 2 before it is refused. The
    // defaults are restored because the command still runs.
    alpha = beta = 1;
    scale = 8;
  }
  // Scales beyond the unsigned range stay at its end; the library draws at most 30 levels anyway.
  const double rounded = std::floor((double)scale + 0.5);
  // Converting a double beyond the unsigned range is undefined, so it is caught first: 8 gives 8,
  // while 1e12 gives 4294967295.
  const unsigned int levels = rounded >= 4294967295.0 ? ~0U : (unsigned int)rounded;
  f.interpreter.print(f.images, nullptr, "Draw plasma fractal on image%s, with alpha %g, beta %g and scale %u.",
                      f.selection_text._data, alpha, beta, levels);
  f.apply([&](Lumo<float> &img) { img.draw_plasma(alpha, beta, levels); });
  return true;
}

// Reads the corners of the complex area, then iterations, the julia switch, c0 and opacity. The
// same values go to the in-place and the copying method.
bool run_mandelbrot(frame &f) {
  const char *const arg = f.argument();
  double z0r, z0i, z1r, z1i, c0r = 0, c0i = 0;
  float iterations = 100, opacity = 1;
  unsigned int julia = 0;
  char end;
  // There is no form with seven fields: the two parts of c0 come together or not at all, and
  // opacity can only follow them.
  const bool is_form =
      std::sscanf(arg, "%lf,%lf,%lf,%lf%c", &z0r, &z0i, &z1r, &z1i, &end) == 4 ||
      std::sscanf(arg, "%lf,%lf,%lf,%lf,%f%c", &z0r, &z0i, &z1r, &z1i, &iterations, &end) == 5 ||
      std::sscanf(arg, "%lf,%lf,%lf,%lf,%f,%u%c", &z0r, &z0i, &z1r, &z1i, &iterations, &julia, &end) == 6 ||
      std::sscanf(arg, "%lf,%lf,%lf,%lf,%f,%u,%lf,%lf%c", &z0r, &z0i, &z1r, &z1i, &iterations, &julia, &c0r, &c0i,
                  &end) == 8 ||
      std::sscanf(arg, "%lf,%lf,%lf,%lf,%f,%u,%lf,%lf,%f%c", &z0r, &z0i, &z1r, &z1i, &iterations, &julia, &c0r, &c0i,
                  &opacity, &end) == 9;
  unsigned int limit;
  // NaN and negative iterations are refused before the rounding, as is a julia value other than 0
  // or 1. 99.6 iterations give a limit of 100, while the log shows the number as typed.
  if (!is_form || !(iterations >= 0) || julia > 1 || !nearest_uint(std::floor(iterations + 0.5f), limit))
    f.invalid_argument("mandelbrot");
  f.interpreter.print(f.images, nullptr,
                      "Draw %s fractal on image%s, from complex area (%g,%g)-(%g,%g) with c0 = (%g,%g) and %g "
                      "iterations.",
                      julia ? "julia" : "mandelbrot", f.selection_text._data, z0r, z0i, z1r, z1i, c0r, c0i,
                      iterations);
  // An empty image stands for the absence of a colour map and is shared by both calls below.
  const Lumo<float> no_colormap;
  f.apply(
      [&](Lumo<float> &img) {
        img.draw_mandelbrot(no_colormap, opacity, z0r, z0i, z1r, z1i, limit, true, julia != 0, c0r, c0i);
      },
      [&](const Lumo<float> &img) {
        return img.get_draw_mandelbrot(no_colormap, opacity, z0r, z0i, z1r, z1i, limit, true, julia != 0, c0r, c0i);
      });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

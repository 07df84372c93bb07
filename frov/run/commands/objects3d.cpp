// 3D object commands: objects built from images, formulas and parameters (elevation, iso-lines,
// iso-surfaces, streamlines, spheres), merged, split and checked, and the transforms of flat
// objects (shift, scale, rotation, reversal, colours, opacities). A failing command leaves the
// list as it was: every object is made before any image is replaced or appended.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frov/run/handlers.h"
#include "lumo/draw/object3d_flat.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// In place, results[k] replaces the k-th selected image; with `+` it is appended with the copy
// mark of that image's name.
void place_results(frame &f, std::vector<Lumo<float> > &results) {
  // The k-th result belongs to the k-th selected image, so there must be no more results than
  // selected images. Replacing is one for one and appending happens at the end; either way the
  // remaining selected positions stay right during the loop.
  for (unsigned int k = 0; k < results.size(); ++k) {
    const unsigned int ind = f.selection[k];
    if (f.is_plus) f.append_copy_result(results[k], ind);
    else replace_image(f, ind, results[k]);
  }
  f.images_changed();
}

// A new image at the end of the list under a generated name, cut to the 255 characters of the
// name buffer.
void append_named(frame &f, Lumo<float> &object, const char *format, ...) __attribute__((format(printf, 3, 4)));
void append_named(frame &f, Lumo<float> &object, const char *format, ...) {
  char name[256];
  std::va_list ap;
  va_start(ap, format);
  // vsnprintf cuts a long name and still ends it with a null, so a formula of thousands of
  // characters in the name does no harm to the buffer.
  std::vsnprintf(name, sizeof(name), format, ap);
  va_end(ap);
  // The object's data is moved, which leaves the caller's image without it. Image and name are
  // appended together so that both lists keep the same length.
  object.move_to(f.images);
  Lumo<char>::string(name).move_to(f.names);
  f.images_changed();
}

// The reason why an image is not a valid 3D object under the full check, or null.
const char *invalid_reason(const Lumo<float> &img, char (&message)[1024]) {
  // The text returned is the caller's own buffer, so it lasts as long as that buffer does. The
  // parameter is a reference to an array of 1024 characters, and a buffer of another size does not
  // compile.
  return img.is_Lumo3d(true, message) ? nullptr : message;
}

// Runs op on the selected image ind; a library error on an invalid object becomes the command's
// validity error, any other is raised again.
template<typename Op>
Lumo<float> checked(frame &f, const char *name, unsigned int ind, Op &&op) {
  // The full validity check is made after a failure and not before op, so valid objects do not pay
  // for it. If the object turns out valid, the cause lies elsewhere and the exception goes on as
  // it was.
  try {
    return op(f.images[ind]);
  } catch (const LumoException &) {
    char message[1024];
    if (invalid_reason(f.images[ind], message))
      f.interpreter.error(f.images, nullptr, name, "Command '%s': Invalid 3D object [%d], in selected image%s (%s).",
                          name, (int)ind, f.selection_text._data, message);
    throw;
  }
}

// The transform frame: the log line printed by the caller, then get(object) for every selected
// object, placed once all are made.
template<typename Get>
void transform_objects(frame &f, const char *name, Get &&get) {
  const unsigned int n = f.selection_size();
  std::vector<Lumo<float> > results(n);
  // get is handed over as an lvalue because it is used again for the next object.
  for (unsigned int k = 0; k < n; ++k) results[k] = checked(f, name, f.selection[k], get);
  place_results(f, results);
}

// "%f%c", "%f,%f%c" or "%f,%f,%f%c": the count read (0: none).
int read_floats3(const char *arg, float &a, float &b, float &c) {
  // Numbers that the text does not give keep the caller's values, so callers set defaults first:
  // "1,2" with c at 0 gives (1,2,0). Even when 0 is returned, a and b may have been overwritten by
  // a partial match, as with "1,foo".
  char end;
  if (std::sscanf(arg, "%f%c", &a, &end) == 1) return 1;
  if (std::sscanf(arg, "%f,%f%c", &a, &b, &end) == 2) return 2;
  if (std::sscanf(arg, "%f,%f,%f%c", &a, &b, &c, &end) == 3) return 3;
  return 0;
}

// A formula argument: the quoted formula (1 to 4095 characters), then comma-separated numbers,
// each read as "%f" and optionally followed by '%'. False when the text is not of that form.
struct formula_argument {
  // values and is_percent run in parallel, one entry in each per number. For "'x*y',0,50%" they
  // hold {0, 50} and {false, true}.
  std::string formula;
  std::vector<double> values;
  std::vector<bool> is_percent;
};
bool read_formula_argument(const char *arg, formula_argument &res) {
  if (*arg != '\'') return false;
  const char *const close = std::strchr(arg + 1, '\'');
  // Refuses a missing closing quote, an empty formula and one longer than 4095 characters. The
  // first quote after the opening one ends the formula.
  if (!close || close == arg + 1 || close - arg - 1 > 4095) return false;
  res.formula.assign(arg + 1, close);
  const char *p = close + 1;
  while (*p == ',') {
    // One pass per number: p stands on the comma before it, and the token runs to the next comma
    // or to the end of the text.
    const char *const start = p + 1;
    const char *const next = std::strchr(start, ',');
    const std::string token = next ? std::string(start, next) : std::string(start);
    double value;
    char c0 = 0, c1 = 0;
    float fvalue;
    // A plain number is tried first. The second pattern accepts exactly one character after the
    // number, and that character must be '%'.
    if (read_double(token.c_str(), value)) {
      res.values.push_back(value);
      res.is_percent.push_back(false);
    } else if (std::sscanf(token.c_str(), "%f%c%c", &fvalue, &c0, &c1) == 2 && c0 == '%') {
      res.values.push_back(fvalue);
      res.is_percent.push_back(true);
    } else {
      return false;
    }
    // Moves to the next comma, which continues the loop, or to the terminating null, which ends
    // it.
    p = next ? next : start + token.size();
  }
  // The loop also stops at a character that is not a comma, as in "'x'abc". That is refused here,
  // and so is a formula without a number after it.
  return !*p && !res.values.empty();
}

// The isovalue of one channel: the value, or a percentage of the channel's range.
double channel_isovalue(const Lumo<float> &channel, double value, bool is_percent) {
  if (!is_percent) return value;
  // max_min returns the maximum and writes the minimum to its argument, so vmin has its value by
  // the time the next line reads it.
  float vmin, vmax = channel.max_min(vmin);
  // For a channel from 10 to 30, 25% gives 10 + 20 * 25 / 100 = 15. The difference is taken in
  // double.
  return vmin + ((double)vmax - vmin) * value / 100;
}

// A noisy grey per channel, with red, green and blue for the first three channels of colour
// images (grey for a single channel).
Lumo<unsigned char> channel_palette(unsigned int nb_channels) {
  // One row per channel, with red, green and blue in the three columns. The noisy grey remains
  // visible from the fourth channel on, as the loop below overwrites the first three rows.
  Lumo<unsigned char> palette(3, nb_channels, 1, 1, (unsigned char)220);
  palette.noise(35, 1);
  const unsigned char rows[3][3] = {{255, 30, 30}, {30, 255, 30}, {30, 30, 255}};
  // A single channel gets an even grey of 200; with two channels the first is red and the second
  // green. The bound on nb_channels keeps the writes inside the palette.
  for (unsigned int c = 0; c < 3 && c < nb_channels; ++c)
    for (unsigned int k = 0; k < 3; ++k) palette(k, c) = nb_channels == 1 ? 200 : rows[c][k];
  return palette;
}

// The iso-lines or iso-surfaces of every channel of an image, coloured by channel.
template<typename Extract>
Lumo<float> iso_object(frame &f, const char *name, unsigned int ind, double value, bool is_percent,
                       Extract &&extract) {
  const Lumo<float> &img = f.images[ind];
  // An empty image has no channels to extract from and gives an empty result, without the warning
  // below.
  if (img.is_empty()) return Lumo<float>(img, false);
  const Lumo<unsigned char> palette = channel_palette(img._spectrum);
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<unsigned char> colors;
  for (unsigned int c = 0; c < img._spectrum; ++c) {
    const Lumo<float> channel = img.get_shared_channels(c, c);
    // Holds the primitives of this channel alone, whose vertex numbers refer to points.
    // append_object3d joins them to the common lists, where the vertices of the earlier channels
    // come first.
    LumoList<unsigned int> found;
    const Lumo<float> points = extract(channel, (float)channel_isovalue(channel, value, is_percent), found);
    // The size before the append tells how many primitives this channel added, so that the loop
    // below inserts one colour for each of them. The colour list must end up as long as the
    // primitive list.
    const unsigned int before = primitives.size();
    vertices.append_object3d(primitives, points, found);
    const Lumo<unsigned char> colour(1, 1, 1, 3, palette(0, c), palette(1, c), palette(2, c));
    for (unsigned int k = before; k < primitives.size(); ++k) colors.insert(colour);
  }
  // An isovalue that no channel reaches is a warning and not an error: the command goes on and the
  // image's result is an object without vertices.
  if (vertices.is_empty()) {
    // The command name decides the wording. A surface needs depth, so for an image with a single
    // slice the message gives that as the reason.
    const bool is_surface = !std::strcmp(name, "isosurface3d");
    if (is_surface && img._depth == 1)
      f.interpreter.warn(f.images, nullptr, false, "Command '%s': Image [%u] has a single slice, isovalue %g%s not found.",
                         name, ind, value, is_percent ? "%" : "");
    else
      f.interpreter.warn(f.images, nullptr, false, "Command '%s': Isovalue %g%s not found in image [%u].", name, value,
                         is_percent ? "%" : "", ind);
    // Both lists are emptied so that they agree with the absence of vertices when the object is
    // packed.
    primitives.assign();
    colors.assign();
  }
  return vertices.object3dtoLumo3d(primitives, colors, false);
}

// A sample count of the formula forms: > 0, to the nearest integer, negated for a percentage.
bool read_size(double value, bool is_percent, int &size) {
  // The sign carries the unit: 64 stays 64 samples, while 200% becomes -200. The comparison
  // refuses NaN along with zero and negative numbers.
  int rounded;
  if (!(value > 0) || !nearest_int(value, rounded)) return false;
  size = is_percent ? -rounded : rounded;
  return true;
}

// The image forms of isoline3d and isosurface3d: a value, or a percentage.
bool read_isovalue(const char *arg, double &value, bool &is_percent) {
  return read_value_or_percent(arg, value, is_percent);
}

// The formula with its protected characters restored.
std::string restored(const std::string &formula) {
  // strreplace_fw changes its text in place, so it gets a writable copy that ends with a null. The
  // string returned stops at the first null, in case the text became shorter.
  std::vector<char> text(formula.begin(), formula.end());
  text.push_back(0);
  frov::strreplace_fw(text.data());
  return text.data();
}

}  // namespace

//----------------------------------------------------------------------
// Construction.
//----------------------------------------------------------------------
bool run_elevation3d(frame &f) {
  frov &fr = f.interpreter;
  const char *const arg = f.argument(true);
  char formula[4096], end;
  float factor = 1;
  unsigned int reference = 0;
  // The forms are tried in this order: formula, image reference, number. If none fits, the factor
  // goes back to 1 and the argument is left unconsumed at the end, since it then belongs to
  // whatever comes next.
  enum { no_argument, with_formula, with_map, with_factor } form = no_argument;
  if (std::sscanf(arg, "'%4095[^']'%c", formula, &end) == 1) form = with_formula;
  else if (f.read_image_reference(arg, reference, "elevation3d")) form = with_map;
  else if (read_float(arg, factor)) form = with_factor;
  else factor = 1;
  switch (form) {
    case with_formula:
      fr.print(f.images, nullptr, "Build 3D elevation of image%s, with elevation formula '%s'.", f.selection_text._data,
               formula);
      // The formula is restored after it was printed, so the log shows it as it was given and the
      // evaluation below gets the restored text.
      frov::strreplace_fw(formula);
      break;
    case with_map:
      fr.print(f.images, nullptr, "Build 3D elevation of image%s, with elevation map [%u].", f.selection_text._data,
               reference);
      break;
    case with_factor:
      fr.print(f.images, nullptr, "Build 3D elevation of image%s, with elevation factor %g.", f.selection_text._data,
               factor);
      break;
    default: fr.print(f.images, nullptr, "Build 3D elevation of image%s.", f.selection_text._data);
  }
  Lumo<float> referenced_map;
  if (form == with_map) {
    const Lumo<float> map = f.referenced_image(reference);
    // Heights need one channel, so an image with several is reduced to its norm. Otherwise the map
    // is taken over as it came: as a view if it is a view, and as a copy if it owns its data,
    // because map itself ends with this block.
    if (map._spectrum > 1) referenced_map = map.get_norm(2);
    else referenced_map.assign(map, map._is_shared);
  }
  const unsigned int n = f.selection_size();
  std::vector<Lumo<float> > results(n);
  for (unsigned int k = 0; k < n; ++k) {
    const Lumo<float> &img = f.images[f.selection[k]];
    Lumo<float> map;
    // The formula is evaluated again for each image, at that image's width and height, giving one
    // slice and one channel. It receives the image list, which is still unchanged at this point.
    if (form == with_formula) {
      map.assign(img._width, img._height, 1, 1);
      map._fill(formula, true, true, &f.images, &f.images, "elevation3d", nullptr);
    } else if (form != with_map) {
      // A single-channel image with factor 1 needs no map of its own: map stays empty and the
      // image itself is used below, which saves a copy.
      if (img._spectrum > 1) map = img.get_norm(2);
      else if (factor != 1) map.assign(img, false);
      if (factor != 1) map *= factor;
    }
    // A grey image with factor 1 is its own elevation, with factor 2 it is a doubled copy, and a
    // colour image uses its norm times the factor. The original img is passed along with the
    // heights.
    const Lumo<float> &elevation = form == with_map ? referenced_map : map.is_empty() && img._spectrum <= 1 ? img : map;
    results[k] = lumo::get_elevation3d_Lumo3d(img, elevation);
  }
  place_results(f, results);
  if (form != no_argument) f.consume_argument();
  return true;
}

namespace {

// isoline3d and isosurface3d share their frame: image forms, then formula forms of `dims`
// dimensions, where a '%' may follow the sizes only.
template<typename ImageExtract, typename FormulaExtract>
bool run_iso(frame &f, const char *name, unsigned int dims, ImageExtract &&extract, FormulaExtract &&extract_formula) {
  frov &fr = f.interpreter;
  const char *const arg = f.argument();
  double value;
  bool is_percent;
  // The image form can be tried first without ambiguity, because a formula argument starts with a
  // quote and does not read as a number.
  if (read_isovalue(arg, value, is_percent)) {
    fr.print(f.images, nullptr, "Extract 3D %s from image%s, using isovalue %g%s.",
             dims == 2 ? "isolines" : "isosurface", f.selection_text._data, value, is_percent ? "%" : "");
    const unsigned int n = f.selection_size();
    std::vector<Lumo<float> > results(n);
    for (unsigned int k = 0; k < n; ++k) results[k] = iso_object(f, name, f.selection[k], value, is_percent, extract);
    place_results(f, results);
    f.consume_argument();
    return true;
  }
  formula_argument fa;
  if (!read_formula_argument(arg, fa)) f.invalid_argument(name);
  // In two dimensions this allows 1, 5 or 7 numbers, and in three dimensions 1, 7 or 10.
  const unsigned int count = (unsigned int)fa.values.size();
  // The value, then 2 dims corners, then dims sizes.
  if (count != 1 && count != 1 + 2 * dims && count != 1 + 3 * dims) f.invalid_argument(name);
  // The first 1 + 2 * dims numbers are the isovalue and the corners. They are absolute, as a
  // formula has no range or extent that a percentage could refer to.
  for (unsigned int k = 0; k < count; ++k)
    if (fa.is_percent[k] && k < 1 + 2 * dims) f.invalid_argument(name);
  // The layout is three entries per corner in both cases: x0, y0, z0, x1, y1, z1.
  float box[6] = {-3, -3, -3, 3, 3, 3};
  // In two dimensions the four corner numbers go to entries 0, 1, 3 and 4: for k = 2, (2 / 2) * 3
  // + 2 % 2 is 3. Entries 2 and 5 keep their defaults and the isoline call does not read them.
  if (count > 1)
    for (unsigned int k = 0; k < 2 * dims; ++k) box[(k / dims) * 3 + k % dims] = (float)fa.values[1 + k];
  // Defaults for the forms without sizes: 256 samples per axis for isolines and 32 for surfaces.
  double sizes[3] = {dims == 2 ? 256. : 32., dims == 2 ? 256. : 32., 32.};
  bool percents[3] = {false, false, false};
  // For isolines the loop fills the first two entries, and the isoline call reads no more than
  // these.
  int samples[3];
  for (unsigned int k = 0; k < dims; ++k) {
    if (count == 1 + 3 * dims) {
      // Sizes follow the isovalue and the corners, so in two dimensions they are numbers 5 and 6
      // counting from 0. A percentage ends up as a negative sample count through read_size.
      sizes[k] = (float)fa.values[1 + 2 * dims + k];
      percents[k] = fa.is_percent[1 + 2 * dims + k];
    }
    if (!read_size(sizes[k], percents[k], samples[k])) f.invalid_argument(name);
  }
  value = fa.values[0];
  const std::string formula = restored(fa.formula);
  if (dims == 2)
    fr.print(f.images, nullptr, "Extract 3D isoline %g from formula '%s', in range (%g,%g)-(%g,%g) with size %g%sx%g%s.",
             value, formula.c_str(), box[0], box[1], box[3], box[4], sizes[0], percents[0] ? "%" : "", sizes[1],
             percents[1] ? "%" : "");
  else
    fr.print(f.images, nullptr,
             "Extract 3D isosurface %g from formula '%s', in range (%g,%g,%g)-(%g,%g,%g) with size %g%sx%g%sx%g%s.",
             value, formula.c_str(), box[0], box[1], box[2], box[3], box[4], box[5], sizes[0], percents[0] ? "%" : "",
             sizes[1], percents[1] ? "%" : "", sizes[2], percents[2] ? "%" : "");
  LumoList<unsigned int> primitives;
  // The extraction gives separate vertices and primitives; the next line packs them into the
  // single image that the list can hold.
  Lumo<float> object = extract_formula(primitives, formula.c_str(), (float)value, box, samples);
  object.object3dtoLumo3d(primitives, false);
  // This form adds one object to the list and does not touch the selected images, with or without
  // `+`.
  append_named(f, object, dims == 2 ? "[3D isoline %g of '%s']" : "[3D isosurface %g of '%s']", value,
               formula.c_str());
  f.consume_argument();
  return true;
}

}  // namespace

bool run_isoline3d(frame &f) {
  return run_iso(
      f, "isoline3d", 2,
      [](const Lumo<float> &channel, float isovalue, LumoList<unsigned int> &found) {
        // Negative sizes are percentages, by the same rule as in read_size: -100 samples the
        // channel at 100% of its own width and height.
        return channel.get_isoline3d(found, isovalue, -100, -100);
      },
      [](LumoList<unsigned int> &primitives, const char *formula, float isovalue, const float *box, const int *n) {
        // Skips entries 2 and 5 of the box, the z coordinates that an isoline does not have.
        return Lumo<float>::isoline3d(primitives, formula, isovalue, box[0], box[1], box[3], box[4], n[0], n[1]);
      });
}

bool run_isosurface3d(frame &f) {
  return run_iso(
      f, "isosurface3d", 3,
      [](const Lumo<float> &channel, float isovalue, LumoList<unsigned int> &found) {
        // The bounds run from 0 to the extent minus one with as many samples as voxels, so samples
        // fall on voxels: a width of 5 gives 5 samples from 0 to 4. Access at integer positions is
        // therefore enough.
        return Lumo<float>::isosurface3d(found, Lumo<float>::_functor3d_int(channel), isovalue, 0, 0, 0,
                                         channel._width - 1.f, channel._height - 1.f, channel._depth - 1.f,
                                         channel.width(), channel.height(), channel.depth());
      },
      [](LumoList<unsigned int> &primitives, const char *formula, float isovalue, const float *box, const int *n) {
        return Lumo<float>::isosurface3d(primitives, formula, isovalue, box[0], box[1], box[2], box[3], box[4], box[5],
                                         n[0], n[1], n[2]);
      });
}

namespace {

// The object of a streamline: P - 1 segments joining its points in order.
Lumo<float> streamline_object(Lumo<float> &points) {
  LumoList<unsigned int> primitives;
  const unsigned int P = points.is_empty() ? 0 : points._width;
  // One point makes no segment, so it is dropped and the object is empty. This clears the caller's
  // image too, as points is taken by reference.
  if (P <= 1) points.assign();
  // The condition is k + 1 < P and not k < P - 1, because P is unsigned and P - 1 would wrap
  // around for 0. Three points give the segments (0,1) and (1,2).
  for (unsigned int k = 0; k + 1 < P; ++k) primitives.insert(Lumo<unsigned int>(1, 2, 1, 1, (int)k, (int)k + 1));
  return points.object3dtoLumo3d(primitives, false);
}

// A start coordinate of the image form: "%f%c", or "%f%c%c" with '%'.
bool read_position(const char *text, float &value, bool &is_percent) {
  char c0 = 0, c1 = 0;
  // Cleared before the first return, so that a plain number never leaves the caller with an unset
  // flag.
  is_percent = false;
  if (read_float(text, value)) return true;
  if (std::sscanf(text, "%f%c%c", &value, &c0, &c1) == 2 && c0 == '%') return is_percent = true;
  return false;
}

}  // namespace

bool run_streamline3d(frame &f) {
  frov &fr = f.interpreter;
  const char *const arg = f.argument();
  char texts[3][256], end;
  float L = 100, dl = 0.1f;
  unsigned int interpolation = 2, is_backward = 0, is_oriented = 0;
  char *const t0 = texts[0], *const t1 = texts[1], *const t2 = texts[2];
  int nb = 0;
  // The coordinates are read as texts because each may carry a '%'. The accepted characters do not
  // include the quote, so a formula argument fails all these patterns and reaches the second half
  // of the command.
  if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t0, t1, t2, &end) == 3) nb = 3;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c", t0, t1, t2, &L, &end) == 4) nb = 4;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f%c", t0, t1, t2, &L, &dl, &end) == 5)
    nb = 5;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u%c", t0, t1, t2, &L, &dl,
                       &interpolation, &end) == 6)
    nb = 6;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u%c", t0, t1, t2, &L, &dl,
                       &interpolation, &is_backward, &end) == 7)
    nb = 7;
  else if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u%c", t0, t1, t2, &L, &dl,
                       &interpolation, &is_backward, &is_oriented, &end) == 8)
    nb = 8;
  float position[3];
  bool percents[3];
  if (nb >= 3 && nb <= 8 && read_position(texts[0], position[0], percents[0]) &&
      read_position(texts[1], position[1], percents[1]) && read_position(texts[2], position[2], percents[2])) {
    // !(dl > 0) refuses a zero or negative step and also NaN. The two flags must be 0 or 1 in this
    // form.
    if (L < 0 || !(dl > 0) || interpolation > 3 || is_backward > 1 || is_oriented > 1) f.invalid_argument("streamline3d");
    fr.print(f.images, nullptr, "Extract 3D streamline from image%s, starting from (%g%s,%g%s,%g%s).",
             f.selection_text._data, position[0], percents[0] ? "%" : "", position[1], percents[1] ? "%" : "",
             position[2], percents[2] ? "%" : "");
    const unsigned int n = f.selection_size();
    std::vector<Lumo<float> > results(n);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int ind = f.selection[k];
      const Lumo<float> &img = f.images[ind];
      const unsigned int sizes[3] = {img._width, img._height, img._depth};
      float start[3];
      for (unsigned int a = 0; a < 3; ++a) {
        // Percentages depend on the size of the image at hand, so the start is worked out anew for
        // each one. It is then rounded to a whole voxel: 2.5 goes to 3 and 2.4 to 2.
        const double v = percents[a] ? percent_of_coordinate(sizes[a], position[a]) : position[a];
        start[a] = (float)std::floor(v + 0.5);
      }
      Lumo<float> points = img.get_streamline(start[0], start[1], start[2], L, dl, interpolation, is_backward != 0,
                                              is_oriented != 0);
      // A streamline too short to have a segment raises a warning and not an error; the image's
      // result is then an empty object.
      if (points.is_empty() || points._width <= 1)
        fr.warn(f.images, nullptr, false, "Command 'streamline3d': Empty streamline starting from (%g%s,%g%s,%g%s) in image [%u].",
                position[0], percents[0] ? "%" : "", position[1], percents[1] ? "%" : "", position[2],
                percents[2] ? "%" : "", ind);
      results[k] = streamline_object(points);
    }
    place_results(f, results);
    f.consume_argument();
    return true;
  }
  char formula[4096];
  float x, y, z;
  // The defaults are set again because a refused image form may have stored numbers in these
  // variables.
  L = 100; dl = 0.1f; interpolation = 2; is_backward = 0; is_oriented = 0;
  int nf = 0;
  char *const fo = formula;
  if (std::sscanf(arg, "'%4095[^']',%f,%f,%f%c", fo, &x, &y, &z, &end) == 4) nf = 4;
  else if (std::sscanf(arg, "'%4095[^']',%f,%f,%f,%f%c", fo, &x, &y, &z, &L, &end) == 5) nf = 5;
  else if (std::sscanf(arg, "'%4095[^']',%f,%f,%f,%f,%f%c", fo, &x, &y, &z, &L, &dl, &end) == 6) nf = 6;
  else if (std::sscanf(arg, "'%4095[^']',%f,%f,%f,%f,%f,%u%c", fo, &x, &y, &z, &L, &dl, &interpolation, &end) == 7)
    nf = 7;
  else if (std::sscanf(arg, "'%4095[^']',%f,%f,%f,%f,%f,%u,%u%c", fo, &x, &y, &z, &L, &dl, &interpolation,
                       &is_backward, &end) == 8)
    nf = 8;
  else if (std::sscanf(arg, "'%4095[^']',%f,%f,%f,%f,%f,%u,%u,%u%c", fo, &x, &y, &z, &L, &dl, &interpolation,
                       &is_backward, &is_oriented, &end) == 9)
    nf = 9;
  // With nf at 0 the test stops at its first part, and the command fails before x, y, z or the
  // formula are read. The two flags have no upper limit in this form: any value but 0 counts as
  // set.
  if (!nf || !(dl > 0) || interpolation > 3) f.invalid_argument("streamline3d");
  frov::strreplace_fw(formula);
  fr.print(f.images, nullptr, "Extract 3D streamline from formula '%s', starting from (%g,%g,%g).", formula, x, y, z);
  // Here the start is a point in the space of the formula and is used as given, without the
  // rounding to voxels that the image form applies.
  Lumo<float> points =
      Lumo<float>::streamline((const char *)formula, x, y, z, L, dl, interpolation, is_backward != 0, is_oriented != 0, 0, 0, 0, 0, 0, 0);
  if (points.is_empty() || points._width <= 1)
    fr.warn(f.images, nullptr, false, "Command 'streamline3d': Empty streamline starting from (%g,%g,%g) in expression '%s'.",
            x, y, z, formula);
  Lumo<float> object = streamline_object(points);
  append_named(f, object, "[3D streamline of '%s' at (%g,%g,%g)]", formula, x, y, z);
  f.consume_argument();
  return true;
}

bool run_sphere3d(frame &f) {
  const char *const arg = f.argument();
  float radius, recursions = 3;
  char end;
  unsigned int levels = 0;
  // The second number is optional and leaves 3 recursions when absent. It is read as a float and
  // rounded to an integer, so the log line shows the rounded count.
  const bool is_form = std::sscanf(arg, "%f%c", &radius, &end) == 1 ||
                       std::sscanf(arg, "%f,%f%c", &radius, &recursions, &end) == 2;
  // From 14 recursions on, the vertex and triangle counts do not fit a 3D object.
  if (!is_form || !(recursions >= 0) || !nearest_uint(recursions, levels) || levels >= 14)
    f.invalid_argument("sphere3d");
  f.interpreter.print(f.images, nullptr, "Input 3D sphere, with radius %g and %g recursions.", radius, (double)levels);
  LumoList<unsigned int> primitives;
  Lumo<float> object = Lumo<float>::sphere3d(primitives, radius, levels);
  object.object3dtoLumo3d(primitives, false);
  append_named(f, object, "[3D sphere]");
  f.consume_argument();
  return true;
}

//----------------------------------------------------------------------
// Merging, splitting, checking.
//----------------------------------------------------------------------
bool run_add3d(frame &f) {
  // The argument decides among three actions: numbers shift the objects, an image reference merges
  // that object into each selected one, and anything else merges the selected objects together and
  // leaves the argument unconsumed.
  frov &fr = f.interpreter;
  const char *const arg = f.argument(true);
  float tx = 0, ty = 0, tz = 0;
  unsigned int reference;
  const unsigned int n = f.selection_size();
  // Numbers come before references: "3" is a shift by 3 along x, while "[3]" does not read as a
  // number and is taken as image 3.
  if (read_floats3(arg, tx, ty, tz)) {
    fr.print(f.images, nullptr, "Shift 3D object%s by displacement (%g,%g,%g).", f.selection_text._data, tx, ty, tz);
    transform_objects(f, "add3d", [&](const Lumo<float> &img) { return img.get_shift_Lumo3d(tx, ty, tz); });
    f.consume_argument();
    return true;
  }
  if (f.read_image_reference(arg, reference, "add3d")) {
    fr.print(f.images, nullptr, "Merge 3D object%s with 3D object [%u].", f.selection_text._data, reference);
    // Fetched once before the loop, and used for all selected objects even if it is one of them.
    const Lumo<float> other = f.referenced_image(reference);
    std::vector<Lumo<float> > results(n);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int ind = f.selection[k];
      try {
        // The list holds two shared views, so the inputs are not copied before the merge, which
        // builds a new object.
        results[k] = Lumo<float>::append_Lumo3d(LumoList<float>(f.images[ind], other, true));
      } catch (const LumoException &) {
        char message[1024];
        // The error of the merge does not tell which input caused it. The object of the argument
        // is examined first, then the selected one, and the error names the one found invalid.
        if (invalid_reason(other, message))
          fr.error(f.images, nullptr, "add3d", "Command 'add3d': Invalid 3D object [%u], in specified argument '%s' (%s).",
                   reference, f.argument_text(), message);
        if (invalid_reason(f.images[ind], message))
          fr.error(f.images, nullptr, "add3d", "Command 'add3d': Invalid 3D object [%d], in selected image%s (%s).",
                   (int)ind, f.selection_text._data, message);
        throw;
      }
    }
    place_results(f, results);
    f.consume_argument();
    return true;
  }
  fr.print(f.images, nullptr, "Merge 3D object%s.", f.selection_text._data);
  // A single object in place is already its own merge. With `+` the command goes on even for one
  // object, since a new image still has to be appended.
  if (!n || (n == 1 && !f.is_plus)) return true;
  LumoList<float> views;
  for (unsigned int k = 0; k < n; ++k) views.insert(f.images[f.selection[k]], ~0U, true);
  Lumo<float> merged;
  try {
    merged = Lumo<float>::append_Lumo3d(views);
  } catch (const LumoException &) {
    char message[1024];
    for (unsigned int k = 0; k < n; ++k)
      if (invalid_reason(f.images[f.selection[k]], message))
        fr.error(f.images, nullptr, "add3d", "Command 'add3d': Invalid 3D object [%d], in selected image%s (%s).",
                 (int)f.selection[k], f.selection_text._data, message);
    throw;
  }
  // The views point into the buffers of the selected images, so they are dropped before those
  // images are removed or replaced.
  views.assign();
  if (f.is_plus) {
    f.append_copy_result(merged, f.selection[0]);
  } else {
    // Removes the selected images except the first, which then takes the merged object. Its
    // position is not changed by the removals, as the others come after it.
    fr.remove_images(f.images, f.names, f.selection, 1, n - 1);
    replace_image(f, f.selection[0], merged);
  }
  f.images_changed();
  return true;
}

bool run_split3d(frame &f) {
  frov &fr = f.interpreter;
  const char *const arg = f.argument();
  bool is_kept = true, is_consumed = false;
  // Taken as the option when the whole argument is a single 0 or 1: "10" fails the test on the
  // second character and is left for the next item.
  if ((*arg == '0' || *arg == '1') && !arg[1]) {
    is_kept = *arg == '1';
    is_consumed = true;
  }
  fr.print(f.images, nullptr, "Split 3D object%s into 6 property vectors%s.", f.selection_text._data,
           is_kept ? "" : " and clone shared data");
  const unsigned int n = f.selection_size();
  std::vector<LumoList<float> > parts(n);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    try {
      if (is_kept) {
        parts[k] = f.images[ind].get_split_Lumo3d();
      } else {
        // Cloning goes the long way round: the object is unflattened, its colours and opacities
        // are copied into entries that own their data, and it is packed again before the split.
        LumoList<unsigned int> primitives;
        LumoList<float> colors, opacities;
        Lumo<float> object = f.images[ind].get_Lumo3dtoobject3d(primitives, colors, opacities, false);
        // Entries that view an earlier entry's data become copies of their own, written as blocks.
        LumoList<float> own_colors, own_opacities;
        // The last argument, false, asks for a copy instead of a view, and ~0U appends at the end
        // so that the entries keep their order.
        for (unsigned int l = 0; l < colors.size(); ++l) own_colors.insert(colors[l], ~0U, false);
        for (unsigned int l = 0; l < opacities.size(); ++l) own_opacities.insert(opacities[l], ~0U, false);
        object.object3dtoLumo3d(primitives, own_colors, own_opacities, false);
        parts[k] = object.get_split_Lumo3d();
      }
    } catch (const LumoException &) {
      char message[1024];
      if (invalid_reason(f.images[ind], message))
        fr.error(f.images, nullptr, "split3d", "Command 'split3d': Invalid 3D object [%d], in selected image%s (%s).",
                 (int)ind, f.selection_text._data, message);
      throw;
    }
  }
  // In place, one image becomes six, so later positions move by 5 each time; the selection must be
  // in ascending order for this. With images 0 and 1 selected, the parts of the first fill 0 to 5
  // and the second is then found at 1 + 5 = 6.
  int offset = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int pos = (unsigned int)((int)f.selection[k] + offset);
    // Made before the name is removed from the list below.
    const Lumo<char> marked = f.names[pos].get_copymark();
    if (f.is_plus) {
      // With `+` all six names carry the copy mark and everything goes to the end, so offset stays
      // as it is.
      for (unsigned int l = 0; l < 6; ++l) f.names.insert(marked);
      parts[k].move_to(f.images, ~0U);
      continue;
    }
    LumoList<char> part_names;
    // In place, the first part keeps the name of the object and the other five take the marked
    // one.
    part_names.insert(f.names[pos]);
    for (unsigned int l = 1; l < 6; ++l) part_names.insert(marked);
    // The old image and name go first, and the six parts are inserted at the same position, which
    // keeps both lists aligned.
    f.images.remove(pos, pos);
    f.names.remove(pos, pos);
    parts[k].move_to(f.images, pos);
    part_names.move_to(f.names, pos);
    offset += 5;
  }
  f.images_changed();
  if (is_consumed) f.consume_argument();
  return true;
}

bool run_check3d(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const char *const arg = f.argument();
  bool is_full = true;
  if ((*arg == '0' || *arg == '1') && !arg[1]) {
    is_full = *arg == '1';
    f.consume_argument();
  }
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, "Check validity of 3D object%s (%s check)", f.selection_text._data,
             is_full ? "full" : "fast");
  // Finishes the line started by the print above, which has no full stop of its own. The guard is
  // held until the text is flushed, so that it is written out as one piece.
  const auto write_verdict = [&](const char *verdict) {
    if (!f.is_very_verbose) return;
    lumo::mutex_guard lock(29);
    std::fputs(verdict, lumo::output());
    std::fflush(lumo::output());
  };
  // Stops at the first invalid object, since the error ends the command. The verdict "valid" after
  // the loop is therefore reached when no object failed, which includes an empty selection.
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    const unsigned int ind = f.selection[k];
    char message[1024];
    if (!f.images[ind].is_Lumo3d(is_full, message)) {
      write_verdict(" -> invalid.");
      fr.error(f.images, nullptr, "check3d", "Command 'check3d': Invalid 3D object [%d], in selected image%s (%s).",
               (int)ind, f.selection_text._data, message);
    }
  }
  write_verdict(" -> valid.");
  return true;
}

//----------------------------------------------------------------------
// Transforms.
//----------------------------------------------------------------------
bool run_sub3d(frame &f) {
  // Missing numbers stay at 0: "5" shifts by -5 along x and leaves y and z unchanged.
  float tx = 0, ty = 0, tz = 0;
  if (!read_floats3(f.argument(), tx, ty, tz)) f.invalid_argument("sub3d");
  f.interpreter.print(f.images, nullptr, "Shift 3D object%s with displacement -(%g,%g,%g).", f.selection_text._data,
                      tx, ty, tz);
  transform_objects(f, "sub3d", [&](const Lumo<float> &img) { return img.get_shift_Lumo3d(-tx, -ty, -tz); });
  f.consume_argument();
  return true;
}

namespace {

bool scale_objects(frame &f, const char *name, bool is_division) {
  float sx, sy = 1, sz = 1;
  const int count = read_floats3(f.argument(), sx, sy, sz);
  if (!count) f.invalid_argument(name);
  // One factor scales all three axes, while two leave the depth as it is: "2" gives (2,2,2) and
  // "2,3" gives (2,3,1).
  if (count == 1) sy = sz = sx;
  else if (count == 2) sz = 1;
  f.interpreter.print(f.images, nullptr,
                      is_division ? "Scale 3D object%s with factors (1/%g,1/%g,1/%g)."
                                  : "Scale 3D object%s with factors (%g,%g,%g).",
                      f.selection_text._data, sx, sy, sz);
  // The factors are inverted after the log line, which shows them as they were given. From here on
  // a division is a scaling: "4" becomes a factor of 0.25.
  if (is_division) {
    sx = 1 / sx;
    sy = 1 / sy;
    sz = 1 / sz;
  }
  transform_objects(f, name, [&](const Lumo<float> &img) { return img.get_scale_Lumo3d(sx, sy, sz); });
  f.consume_argument();
  return true;
}

}  // namespace

bool run_mul3d(frame &f) { return scale_objects(f, "mul3d", false); }
bool run_div3d(frame &f) { return scale_objects(f, "div3d", true); }

bool run_rotate3d(frame &f) {
  float u, v, w, angle;
  char end;
  if (std::sscanf(f.argument(), "%f,%f,%f,%f%c", &u, &v, &w, &angle, &end) != 4) f.invalid_argument("rotate3d");
  f.interpreter.print(f.images, nullptr, "Rotate 3D object%s around axis (%g,%g,%g), with angle %g deg.",
                      f.selection_text._data, u, v, w, angle);
  // The matrix depends on the argument alone, so it is computed once and shared by all the
  // objects.
  const Lumo<float> matrix = Lumo<float>::rotation_matrix(u, v, w, angle);
  transform_objects(f, "rotate3d", [&](const Lumo<float> &img) { return img.get_rotate_Lumo3d(matrix); });
  f.consume_argument();
  return true;
}

bool run_reverse3d(frame &f) {
  f.interpreter.print(f.images, nullptr, "Reverse orientation of 3D object%s.", f.selection_text._data);
  transform_objects(f, "reverse3d", [](const Lumo<float> &img) {
    // reverse_Lumo3d works in place and img is an image of the list, so the change is made on a
    // copy with its own buffer.
    Lumo<float> copy(img, false);
    copy.reverse_Lumo3d();
    return copy;
  });
  return true;
}

bool run_color3d(frame &f) {
  // A negative opacity stands for none given. The same holds for a negative fourth number:
  // "255,0,0,-2" sets the colour and leaves the opacities alone.
  float R, G = 0, B = 0, opacity = -1;
  char end;
  const char *const arg = f.argument();
  // One number gives a grey, "128" meaning (128,128,128); two numbers set red and green with blue
  // at 0.
  if (std::sscanf(arg, "%f%c", &R, &end) == 1) G = B = R;
  else if (std::sscanf(arg, "%f,%f%c", &R, &G, &end) == 2) B = 0;
  else if (std::sscanf(arg, "%f,%f,%f%c", &R, &G, &B, &end) == 3 ||
           std::sscanf(arg, "%f,%f,%f,%f%c", &R, &G, &B, &opacity, &end) == 4) {
  } else {
    f.invalid_argument("color3d");
  }
  if (opacity >= 0)
    f.interpreter.print(f.images, nullptr, "Set colors of 3D object%s to (%g,%g,%g), with opacity %g.",
                        f.selection_text._data, R, G, B, opacity);
  else
    f.interpreter.print(f.images, nullptr, "Set color of 3D object%s to (%g,%g,%g).", f.selection_text._data, R, G, B);
  // The last two arguments choose what is written: the colours in all cases, the opacities when
  // one was given.
  transform_objects(f, "color3d",
                    [&](const Lumo<float> &img) { return img.get_color_Lumo3d(R, G, B, opacity, true, opacity >= 0); });
  f.consume_argument();
  return true;
}

bool run_opacity3d(frame &f) {
  double value = 1;
  const bool is_read = read_double(f.argument(true), value);
  // The failed read may have changed value, so the default is set again.
  if (!is_read) value = 1;
  f.interpreter.print(f.images, nullptr, "Set opacity of 3D object%s to %g.", f.selection_text._data, value);
  const float opacity = (float)value;
  // The zeros are placeholders: the flag false leaves the colours untouched and the flag true sets
  // the opacities.
  transform_objects(f, "opacity3d",
                    [&](const Lumo<float> &img) { return img.get_color_Lumo3d(0, 0, 0, opacity, false, true); });
  // The argument is optional. When it is no number, the objects become fully opaque and the text
  // is left for the next item.
  if (is_read) f.consume_argument();
  return true;
}

}  // namespace frov_run

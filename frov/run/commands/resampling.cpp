// Transform commands that resample: rotate, shift and warp. The argument forms, their checks
// and the percentages are here; the pixels are moved by the library's transforms.
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"
#include "frov/run/shared_views.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Rotate and warp accept 0..2, shift 0..1. The checks on the parsed numbers are what keep these
// lookups inside the table.
const char *const interpolation_names[] = {"nearest-neighbor", "linear", "cubic"};
// Indexed by the boundary number, which the three commands limit to 0..3.
const char *const boundary_names[] = {"dirichlet", "neumann", "periodic", "mirror"};

// A centre or a displacement as typed: a number, or a number followed by '%'.
struct number_or_percent {
  float value = 0;
  bool is_percent = false;

  // Reads "50" as a plain number and "50%" as a percentage. "50%x" gives three conversions and
  // "50x" the wrong sign, so both are refused. The flag is cleared first, so that a reused object
  // does not keep an earlier percentage.
  bool read(const char *text) {
    char sign = 0, end;
    is_percent = false;
    if (std::sscanf(text, "%f%c", &value, &end) == 1) return true;
    return is_percent = std::sscanf(text, "%f%c%c", &value, &sign, &end) == 2 && sign == '%';
  }
  const char *sign() const { return is_percent ? "%" : ""; }
  // The value for an axis: a percentage of `extent` (size - 1 for centres, size for shifts).
  float of(float extent) const { return is_percent ? 0.01f * value * extent : value; }
};

// One buffer for a %255 pattern: 255 characters and the terminator. The width in the patterns and
// this size must change together.
typedef char token[256];

// Stops at the first token that is not a number, leaving the later values at their defaults. Both
// arrays must hold at least n entries.
bool read_all(number_or_percent *values, const token *tokens, unsigned int n) {
  for (unsigned int l = 0; l < n; ++l)
    if (!values[l].read(tokens[l])) return false;
  return true;
}

// The arguments of rotate, as the first form that fits gives them.
struct rotate_arguments {
  bool is_3d = false, has_centre = false;
  float u = 0, v = 0, w = 0, angle = 0;
  unsigned int interpolation = 1, boundary = 0;
  number_or_percent centre[3];

  // Tests the two table indices alone; angle and axis are taken as typed.
  bool is_valid() const { return interpolation <= 2 && boundary <= 3; }

  // The number of values decides the form: one to three or five for the plane, six or nine for
  // space. Thus "0,0,1,45,1,0" fits no plane form and is read as axis (0,0,1) with an angle of 45.
  bool read(const char *argument) {
    token t[3];
    char end;
    if (std::sscanf(argument, "%f%c", &angle, &end) == 1 ||
        std::sscanf(argument, "%f,%u%c", &angle, &interpolation, &end) == 2 ||
        std::sscanf(argument, "%f,%u,%u%c", &angle, &interpolation, &boundary, &end) == 3) {
      // Numbers out of range do not end the search: control falls through to the space forms,
      // which refuse the argument because they need six or nine values.
      if (is_valid()) return true;
    } else if (std::sscanf(argument, "%f,%u,%u,%255[0-9.eE%+-],%255[0-9.eE%+-]%c", &angle, &interpolation, &boundary,
                           t[0], t[1], &end) == 5) {
      // Set before the checks, so it may be wrong if they fail; it is cleared again before the
      // last form.
      has_centre = true;
      if (is_valid() && read_all(centre, t, 2)) return true;
    }
    // The plane forms did not fit or were refused: the space forms.
    is_3d = true;
    // The plane attempts may have written these fields before failing: "0,0,1,45,1,0" leaves
    // interpolation 0 and boundary 1.
    interpolation = 1;
    boundary = 0;
    if (std::sscanf(argument, "%f,%f,%f,%f,%u,%u,%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", &u, &v, &w,
                    &angle, &interpolation, &boundary, t[0], t[1], t[2], &end) == 9) {
      has_centre = true;
      // Nine values can fit no other form, so a refused centre ends the read here.
      return is_valid() && read_all(centre, t, 3);
    }
    has_centre = false;
    return std::sscanf(argument, "%f,%f,%f,%f,%u,%u%c", &u, &v, &w, &angle, &interpolation, &boundary, &end) == 6 &&
           is_valid();
  }
};

// An image of the same sizes filled by fill(res), or an empty image copied as it is.
template<typename Fill>
Lumo<float> same_size_result(const Lumo<float> &img, Fill &&fill) {
  if (img.is_empty()) return Lumo<float>(img, false);
  Lumo<float> res(img._width, img._height, img._depth, img._spectrum);
  fill(res);
  return res;
}

// "[selection]" of exactly one image.
bool read_reference(frame &f, const char *text, unsigned int &index) {
  const Lumo<unsigned int> sel = f.interpreter.selection2lumo(text, f.images._count, f.names, "warp");
  // A selection of no image or of several is refused, and index is then left untouched.
  if (sel.size() != 1) return false;
  index = sel[0];
  return true;
}

}  // namespace

bool run_rotate(frame &f) {
  frov &fr = f.interpreter;
  rotate_arguments a;
  if (!a.read(f.argument())) f.invalid_argument("rotate");
  const char *const interpolation = interpolation_names[a.interpolation], *const boundary = boundary_names[a.boundary];
  const number_or_percent *const c = a.centre;
  const float u = a.u, v = a.v, w = a.w, angle = a.angle;
  const unsigned int interp = a.interpolation, b = a.boundary;
  // Four cases follow, plane or space, with or without a centre. A typed centre may be a
  // percentage, so it has to be worked out from the sizes of the image at hand.
  if (!a.is_3d && !a.has_centre) {
    fr.print(f.images, nullptr, "Rotate image%s of %g deg., with %s interpolation and %s boundary conditions.",
             f.selection_text._data, angle, interpolation, boundary);
    f.apply([&](Lumo<float> &img) { img.rotate(angle, interp, b); },
            [&](const Lumo<float> &img) { return img.get_rotate(angle, interp, b); });
  } else if (!a.is_3d) {
    fr.print(f.images, nullptr,
             "Rotate image%s of %g deg., with %s interpolation, %s boundary conditions and center at (%g%s,%g%s).",
             f.selection_text._data, angle, interpolation, boundary, c[0].value, c[0].sign(), c[1].value, c[1].sign());
    f.apply(
        [&](Lumo<float> &img) {
          // The percentage is taken of size - 1, so that 50% is the middle pixel: a width of 101
          // gives 0.01 * 50 * 100 = 50.
          img.rotate(angle, c[0].of(img._width - 1.f), c[1].of(img._height - 1.f), interp, b);
        },
        [&](const Lumo<float> &img) {
          // Computed as in the in-place form. The centre is then passed twice to _rotate, and the
          // result has the sizes of the source.
          const float cx = c[0].of(img._width - 1.f), cy = c[1].of(img._height - 1.f);
          return same_size_result(img, [&](Lumo<float> &res) { img._rotate(res, angle, interp, b, cx, cy, cx, cy); });
        });
  } else if (!a.has_centre) {
    fr.print(f.images, nullptr,
             "Rotate image%s around axis (%g,%g,%g) with angle %g deg., %s interpolation and %s boundary conditions.",
             f.selection_text._data, u, v, w, angle, interpolation, boundary);
    f.apply([&](Lumo<float> &img) { img.rotate(u, v, w, angle, interp, b); },
            [&](const Lumo<float> &img) { return img.get_rotate(u, v, w, angle, interp, b); });
  } else {
    fr.print(f.images, nullptr,
             "Rotate image%s around axis (%g,%g,%g) with angle %g deg., %s interpolation, %s boundary conditions and "
             "center at (%g%s,%g%s,%g%s).",
             f.selection_text._data, u, v, w, angle, interpolation, boundary, c[0].value, c[0].sign(), c[1].value,
             c[1].sign(), c[2].value, c[2].sign());
    f.apply(
        [&](Lumo<float> &img) {
          img.rotate(u, v, w, angle, c[0].of(img._width - 1.f), c[1].of(img._height - 1.f),
                     c[2].of(img._depth - 1.f), interp, b);
        },
        [&](const Lumo<float> &img) {
          const float cx = c[0].of(img._width - 1.f), cy = c[1].of(img._height - 1.f), cz = c[2].of(img._depth - 1.f);
          return same_size_result(img, [&](Lumo<float> &res) {
            // The matrix is built from -angle, whereas the in-place call is given angle itself.
            // Keep both signs as they are when editing either form.
            img._rotate(res, Lumo<float>::rotation_matrix(u, v, w, -angle), interp, b, cx, cy, cz, cx, cy, cz);
          });
        });
  }
  f.consume_argument();
  return true;
}

bool run_shift(frame &f) {
  const char *const argument = f.argument();
  // One to four displacements, then the boundary, then the interpolation. Each form writes all
  // its own fields, and a shorter form never writes those of a longer one, so what a refused
  // form left behind is either rewritten or still the default.
  token t[4] = {"0", "0", "0", "0"};
  // Both default to index 0: dirichlet boundary and nearest-neighbor interpolation.
  unsigned int boundary = 0, interpolation = 0;
  char end;
// Pasted into the formats as string literals. The set has no comma, so a token ends where the next
// field begins.
#define FROV_SHIFT_TOKEN "%255[0-9.eE%+-]"
#define FROV_SHIFT_FOUR FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN
  const bool is_form =
      std::sscanf(argument, FROV_SHIFT_TOKEN "%c", t[0], &end) == 1 ||
      std::sscanf(argument, FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN "%c", t[0], t[1], &end) == 2 ||
      std::sscanf(argument, FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN "," FROV_SHIFT_TOKEN "%c", t[0], t[1], t[2], &end) == 3 ||
      std::sscanf(argument, FROV_SHIFT_FOUR "%c", t[0], t[1], t[2], t[3], &end) == 4 ||
      std::sscanf(argument, FROV_SHIFT_FOUR ",%u%c", t[0], t[1], t[2], t[3], &boundary, &end) == 5 ||
      std::sscanf(argument, FROV_SHIFT_FOUR ",%u,%u%c", t[0], t[1], t[2], t[3], &boundary, &interpolation, &end) == 6;
#undef FROV_SHIFT_FOUR
#undef FROV_SHIFT_TOKEN
  number_or_percent d[4];
  // A token can consist of permitted characters and still be no number, such as "+-" or "%";
  // read_all refuses those. Axes that were not typed hold "0" and read as no displacement.
  if (!is_form || !read_all(d, t, 4) || boundary > 3 || interpolation > 1) f.invalid_argument("shift");
  f.interpreter.print(f.images, nullptr,
                      "Shift image%s by displacement vector (%g%s,%g%s,%g%s,%g%s), %s boundary conditions and %s "
                      "interpolation.",
                      f.selection_text._data, d[0].value, d[0].sign(), d[1].value, d[1].sign(), d[2].value,
                      d[2].sign(), d[3].value, d[3].sign(), boundary_names[boundary],
                      interpolation_names[interpolation]);
  const bool interpolate = interpolation == 1;
  // Percentages of the full sizes, not rounded here.
  const auto shift_of = [&d](const Lumo<float> &img, float *v) {
    // Here 100% is the whole size, not size - 1: 25% of a width of 200 is 50 pixels. The same rule
    // serves depth and channels.
    v[0] = d[0].of((float)img._width);
    v[1] = d[1].of((float)img._height);
    v[2] = d[2].of((float)img._depth);
    v[3] = d[3].of((float)img._spectrum);
  };
  f.apply(
      [&](Lumo<float> &img) {
        // Worked out for each image, since one percentage gives different shifts for different
        // sizes.
        float v[4];
        shift_of(img, v);
        img.frov_shift(v[0], v[1], v[2], v[3], boundary, interpolate);
      },
      [&](const Lumo<float> &img) {
        float v[4];
        shift_of(img, v);
        return img.get_frov_shift(v[0], v[1], v[2], v[3], boundary, interpolate);
      });
  f.consume_argument();
  return true;
}

bool run_warp(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument(true);
  token reference;
  // By default the warp is backward-absolute, with linear interpolation and the neumann boundary.
  unsigned int mode = 0, interpolation = 1, boundary = 1, ind = 0;
  float frames = 1;
  char bracket = 0, end;
  const bool is_form = (std::sscanf(argument, "[%255[a-zA-Z0-9_.%+-]%c%c", reference, &bracket, &end) == 2 &&
                        bracket == ']') ||
                       std::sscanf(argument, "[%255[a-zA-Z0-9_.%+-]],%u%c", reference, &mode, &end) == 2 ||
                       std::sscanf(argument, "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", reference, &mode, &interpolation,
                                   &end) == 3 ||
                       std::sscanf(argument, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%u%c", reference, &mode, &interpolation,
                                   &boundary, &end) == 4 ||
                       std::sscanf(argument, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%u,%f%c", reference, &mode,
                                   &interpolation, &boundary, &frames, &end) == 5;
  // A count beyond the range of frame numbers is no count.
  unsigned int n = 0;
  // The reference is looked up after a form has fitted, as the buffer is unset before. The 0.5
  // limit keeps out counts that would round to 0, and NaN with them.
  if (!is_form || !read_reference(f, reference, ind) || mode > 3 || interpolation > 2 || boundary > 3 ||
      !(frames >= 0.5f) || !nearest_uint(frames, n))
    f.invalid_argument("warp");
  // Taken before the loop, as the field may belong to the selection and the list may grow below.
  const Lumo<float> field = f.referenced_image(ind);
  // Modes 0 and 1 are backward, 2 and 3 forward; odd modes are relative.
  const char *const direction = mode < 2 ? "backward" : "forward", *const kind = mode % 2 ? "relative" : "absolute";
  if (n == 1) {
    fr.print(f.images, nullptr,
             "Warp image%s with %s-%s displacement field [%u], %s interpolation, %s boundary conditions.",
             f.selection_text._data, direction, kind, ind, interpolation_names[interpolation],
             boundary_names[boundary]);
    f.apply(
        [&](Lumo<float> &img) {
          // The result is built in an image of its own and moved in afterwards, so img stays
          // intact while it is being read.
          Lumo<float> res = img.get_warp(field, mode, interpolation, boundary);
          res.move_to(img);
        },
        [&](const Lumo<float> &img) { return img.get_warp(field, mode, interpolation, boundary); });
  } else {
    fr.print(f.images, nullptr,
             "Warp image%s with %s-%s displacement field [%u], %s interpolation, %s boundary conditions and %d "
             "frames.",
             f.selection_text._data, direction, kind, ind, interpolation_names[interpolation],
             boundary_names[boundary], (int)n);
    // Counts the images inserted so far, to correct positions recorded before the loop. With three
    // frames and images 0 and 1 selected, the first leaves an offset of 2 and the second is found
    // at 3. This relies on the selection being in ascending order. With is_plus the frames go to
    // the end, so the offset stays 0.
    unsigned int offset = 0;
    for (unsigned int k = 0; k < f.selection_size(); ++k) {
      const unsigned int pos = f.selection[k] + offset;
      LumoList<float> animation(n);
      for (unsigned int l = 0; l < n; ++l) {
        // A fresh copy for each frame: scaling one field repeatedly would multiply the factors
        // together.
        Lumo<float> scaled(field, false);
        // For four frames the factors are 0.25, 0.5, 0.75 and 1, so the series ends on the full
        // displacement and does not include the unwarped image.
        scaled *= (float)(l + 1) / n;
        // The source image is read again for each frame, so it must not be replaced before this
        // loop has ended.
        animation[l] = f.images[pos].get_warp(scaled, mode, interpolation, boundary);
      }
      // Taken before the insertions below, which change what stands at pos in the name list.
      Lumo<char> name = f.names[pos].get_copymark();
      if (f.is_plus) {
        // Adds n names for the n images appended next, so both lists keep the same length.
        f.names.insert(n, name);
        animation.move_to(f.images, ~0U);  // appended (the one-argument form replaces the list)
      } else {
        // One name fewer than there are frames, placed before the original name, which moves to
        // pos + n - 1. The last frame ends up at the same position once the others are inserted
        // before it.
        f.names.insert(n - 1, name, pos);
        // The last frame, the full displacement, takes the image's place and keeps its name.
        replace_image(f, pos, animation[n - 1]);
        // The last frame has already been placed, so it is dropped here; otherwise it would be
        // inserted a second time and the images would outnumber the names.
        animation.remove(n - 1, n - 1);
        animation.move_to(f.images, pos);
        offset += n - 1;
      }
    }
    // This branch edits the image list itself instead of going through f.apply, and reports the
    // change once, after the last insertion.
    f.images_changed();
  }
  f.consume_argument();
  return true;
}

}  // namespace frov_run

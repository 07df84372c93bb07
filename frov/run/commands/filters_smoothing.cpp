// Edge-preserving smoothing and sharpening: bilateral, guided, smooth, sharpen and median.
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Parses a command's text argument into numbers, refuses bad text through f.invalid_argument, logs
// what will run, hands the filter to f.apply and consumes the argument last. Bilateral and guided
// first try a form that starts with a bracketed image reference, then the form without one; smooth
// tries them the other way round. In these three, values are checked to be non-negative first, so
// that a percentage can then travel to the filter as a negative number. Sharpen and median take
// plain numbers only. Parsed values are used straight after the checks, so invalid_argument must
// not return to its caller.
const char *percent_sign(bool is_percent) { return is_percent ? "%" : ""; }

// A deviation, radius or regularization text: a number, or a number followed by '%'.
bool read_float_or_percent(const char *text, float &value, bool &is_percent) {
  char sep = 0, end;
  // The flag is cleared first because the plain number form returns without touching it again.
  is_percent = false;
  // The trailing %c detects leftover text: a count of 1 means that the number ended the string.
  // For "5%" this call gives 2, and the next one reads 5 and '%' with nothing after them, also 2,
  // so it is accepted as a percentage. "5%%" gives 3 there and is refused. The value may have been
  // written even when the result is false.
  if (std::sscanf(text, "%f%c", &value, &end) == 1) return true;
  return (is_percent = std::sscanf(text, "%f%c%c", &value, &sep, &end) == 2 && sep == '%');
}

// A reference read by a pattern without its brackets.
bool read_bracketed_reference(frame &f, const char *selection_text, unsigned int &index, const char *name) {
  // Room for the 255 characters the patterns can read, the two brackets put back around them and
  // the final zero, 258 in all.
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", selection_text);
  return f.read_image_reference(reference, index, name);
}

// The two values of bilateral and guided, each a number or a percentage.
struct value_pair {
  // Magnitudes are kept unsigned in practice and the percent flag apart, so the log can print
  // "10%" while passed() gives -10.
  float value[2] = {0, 0};
  bool is_percent[2] = {false, false};
  // Stops at the first failure, so a false result can leave the pair half filled; callers reset it
  // before another try. The test for non-negative values keeps the sign free to mark percentages
  // in passed().
  bool read(const char *first, const char *second) {
    return read_float_or_percent(first, value[0], is_percent[0]) &&
           read_float_or_percent(second, value[1], is_percent[1]) && value[0] >= 0 && value[1] >= 0;
  }
  // Percentages go to the filters as negative values.
  float passed(unsigned int k) const { return is_percent[k] ? -value[k] : value[k]; }
};

// Indexed directly by the interpolation argument of smooth; both read methods there refuse values
// above 2, which keeps the index inside the table. A new mode needs an entry here and a wider
// limit in both.
const char *const interpolation_names[3] = {"nearest-neighbor", "linear", "runge-kutta"};

}  // namespace

// Accepts two deviations, optionally followed by both sampling values, with or without a leading
// [guide]. Giving just one sampling value is refused: "5,10,2" gives 3 in both patterns without a
// guide, where 2 or 4 is wanted.
bool run_bilateral(frame &f) {
  const char *const arg = f.argument(true);
  // Each buffer holds the 255 characters its pattern allows plus the final zero; widths and sizes
  // have to change together.
  char guide_text[256], first[256], second[256], end;
  float sampling_s = 0, sampling_r = 0;
  unsigned int guide = 0;
  value_pair sigmas;
  // Forms with a guide; whatever fails in them is tried again without one.
  bool is_guided = false;
  // Exactly 3 means the text ended after the second deviation. "[0],5,10%,2,2" gives 4 here, since
  // end takes the comma, and then 5 with the longer pattern below.
  int n = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", guide_text, first, second,
                      &end);
  if (n != 3)
    n = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f%c", guide_text, first,
                    second, &sampling_s, &sampling_r, &end) == 5 ? 5 : 0;
  // The numbers are checked before the reference is resolved, so the image lookup runs only for
  // text whose deviations are valid.
  if (n && sigmas.read(first, second) && read_bracketed_reference(f, guide_text, guide, "bilateral") &&
      sampling_s >= 0 && sampling_r >= 0)
    is_guided = true;
  if (!is_guided) {
    // The guided attempt may have written some of these before failing, so they go back to their
    // defaults. Text that opens with '[' cannot match the patterns below, so a bad guided form
    // ends as an invalid argument.
    sampling_s = sampling_r = 0;
    sigmas = value_pair();
    const bool is_read =
        std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-]%c", first, second, &end) == 2 ||
        std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f%c", first, second, &sampling_s, &sampling_r, &end) ==
            4;
    // The negated comparisons also refuse NaN, which %f can read from the sampling texts;
    // "sampling_s < 0" would let it through.
    if (!is_read || !sigmas.read(first, second) || !(sampling_s >= 0) || !(sampling_r >= 0))
      f.invalid_argument("bilateral");
  }
  const float *const v = sigmas.value;
  const bool *const p = sigmas.is_percent;
  if (is_guided)
    f.interpreter.print(f.images, nullptr,
                        "Apply joint bilateral filter on image%s, with guide image [%u],  standard deviations "
                        "(%g%s,%g%s) and sampling (%g,%g).",
                        f.selection_text._data, guide, v[0], percent_sign(p[0]), v[1], percent_sign(p[1]), sampling_s,
                        sampling_r);
  else
    f.interpreter.print(f.images, nullptr,
                        "Apply bilateral filter on image%s, with standard deviations (%g%s,%g%s) and sampling (%g,%g).",
                        f.selection_text._data, v[0], percent_sign(p[0]), v[1], percent_sign(p[1]), sampling_s,
                        sampling_r);
  // The one-deviation form: a spatial percentage is of the largest of width, height and depth.
  const float sigma_s = sigmas.passed(0), sigma_r = sigmas.passed(1);
  if (is_guided) {
    // Fetched once, before apply, so both callables work with the same guide object.
    const Lumo<float> guide_image = f.referenced_image(guide);
    f.apply([&](Lumo<float> &img) { img.blur_bilateral(guide_image, sigma_s, sigma_r, sampling_s, sampling_r); },
            [&](const Lumo<float> &img) {
              return img.get_blur_bilateral(guide_image, sigma_s, sigma_r, sampling_s, sampling_r);
            });
  } else {
    // Without a guide, the image is passed as its own guide.
    f.apply([&](Lumo<float> &img) { img.blur_bilateral(img, sigma_s, sigma_r, sampling_s, sampling_r); },
            [&](const Lumo<float> &img) { return img.get_blur_bilateral(img, sigma_s, sigma_r, sampling_s, sampling_r); });
  }
  f.consume_argument();
  return true;
}

// Follows the same order of attempts as run_bilateral, with a radius and a regularization and no
// sampling values. For "[1],5,0.1%" the filter receives radius 5 and regularization -0.1.
bool run_guided(frame &f) {
  const char *const arg = f.argument(true);
  char guide_text[256], first[256], second[256], end;
  unsigned int guide = 0;
  value_pair values;
  // The chain sets is_guided only if the text, both values and the reference are all good; the
  // reference comes last, so it is looked up only after the rest has passed.
  bool is_guided =
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", guide_text, first, second, &end) ==
          3 &&
      values.read(first, second) && read_bracketed_reference(f, guide_text, guide, "guided");
  if (!is_guided) {
    // Clears values and percent flags left by a guided attempt that failed partway.
    values = value_pair();
    if (std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-]%c", first, second, &end) != 2 ||
        !values.read(first, second))
      f.invalid_argument("guided");
  }
  const float *const v = values.value;
  const bool *const p = values.is_percent;
  if (is_guided)
    f.interpreter.print(f.images, nullptr,
                        "Apply guided filter on image%s, with guide image [%u], radius %g%s and regularization %g%s.",
                        f.selection_text._data, guide, v[0], percent_sign(p[0]), v[1], percent_sign(p[1]));
  else
    f.interpreter.print(f.images, nullptr, "Apply guided filter on image%s, with radius %g%s and regularization %g%s.",
                        f.selection_text._data, v[0], percent_sign(p[0]), v[1], percent_sign(p[1]));
  // Taken through passed(), so percentages become negative here, after the log has printed them as
  // written.
  const float radius = values.passed(0), regularization = values.passed(1);
  if (is_guided) {
    const Lumo<float> guide_image = f.referenced_image(guide);
    f.apply([&](Lumo<float> &img) { img.blur_guided(guide_image, radius, regularization); },
            [&](const Lumo<float> &img) { return img.get_blur_guided(guide_image, radius, regularization); });
  } else {
    f.apply([&](Lumo<float> &img) { img.blur_guided(img, radius, regularization); },
            [&](const Lumo<float> &img) { return img.get_blur_guided(img, radius, regularization); });
  }
  f.consume_argument();
  return true;
}

namespace {

// A text of smooth: a number, or a number followed by '%'.
bool read_smooth_value(const char *text, double &value, bool &is_percent) {
  is_percent = false;
  return read_value_or_percent(text, value, is_percent);
}

// The arguments of smooth without a tensor field.
struct smooth_plain {
  // Defaults for trailing arguments that are left out. The patterns in read() write only as far as
  // the text goes, so later fields keep these values.
  double amplitude = 0, alpha = 0.6, sigma = 1.1;
  bool is_amplitude_percent = false, is_alpha_percent = false, is_sigma_percent = false;
  float sharpness = 0.7f, anisotropy = 0.3f, dl = 0.8f, da = 30, precision = 2;
  unsigned int interpolation = 0, fast_approx = 1;

  // Tries one pattern for each possible count of arguments, from 1 to 10, and then checks ranges.
  // Text starting with '[' matches none of them, which is how run_smooth gets to the tensor field
  // form.
  bool read(const char *arg) {
    char a_text[256], alpha_text[256], sigma_text[256], end;
    float *const s = &sharpness, *const an = &anisotropy, *const p = &precision;
    unsigned int *const i = &interpolation, *const fa = &fast_approx;
    char *const A = a_text, *const al = alpha_text, *const sg = sigma_text;
// One item that may be a percentage, read as text and pasted into the formats by string
// concatenation. The width of 255 matches the buffers above.
#define V "%255[0-9.eE%+-]"
    int n = 0;
    // The final %c makes each pattern fit one length only. For "10,0.5" this first call gives 2
    // because end takes the comma; the next also gives 2, now meaning both values and no leftover,
    // so n is 2. Shorter attempts write the same leading values again, which does no harm.
    if (std::sscanf(arg, V "%c", A, &end) == 1) n = 1;
    else if (std::sscanf(arg, V ",%f%c", A, s, &end) == 2) n = 2;
    else if (std::sscanf(arg, V ",%f,%f%c", A, s, an, &end) == 3) n = 3;
    else if (std::sscanf(arg, V ",%f,%f," V "%c", A, s, an, al, &end) == 4) n = 4;
    else if (std::sscanf(arg, V ",%f,%f," V "," V "%c", A, s, an, al, sg, &end) == 5) n = 5;
    else if (std::sscanf(arg, V ",%f,%f," V "," V ",%f%c", A, s, an, al, sg, &dl, &end) == 6) n = 6;
    else if (std::sscanf(arg, V ",%f,%f," V "," V ",%f,%f%c", A, s, an, al, sg, &dl, &da, &end) == 7) n = 7;
    else if (std::sscanf(arg, V ",%f,%f," V "," V ",%f,%f,%f%c", A, s, an, al, sg, &dl, &da, p, &end) == 8) n = 8;
    else if (std::sscanf(arg, V ",%f,%f," V "," V ",%f,%f,%f,%u%c", A, s, an, al, sg, &dl, &da, p, i, &end) == 9)
      n = 9;
    else if (std::sscanf(arg, V ",%f,%f," V "," V ",%f,%f,%f,%u,%u%c", A, s, an, al, sg, &dl, &da, p, i, fa, &end) ==
             10)
      n = 10;
#undef V
    if (!n || !read_smooth_value(a_text, amplitude, is_amplitude_percent)) return false;
    // alpha_text is filled only from the fourth argument on, and sigma_text from the fifth, so
    // without the tests on n these calls would read uninitialized buffers.
    if (n >= 4 && !read_smooth_value(alpha_text, alpha, is_alpha_percent)) return false;
    if (n >= 5 && !read_smooth_value(sigma_text, sigma, is_sigma_percent)) return false;
    // Written as conditions that must hold, so NaN fails too. A zero da turns the amplitude into
    // an iteration count, which has no meaning as a percentage: da = 0 with "50%" is refused, with
    // "50" accepted.
    return amplitude >= 0 && alpha >= 0 && sigma >= 0 && sharpness >= 0 && anisotropy >= 0 && anisotropy <= 1 &&
           dl > 0 && (da > 0 || (da == 0 && !is_amplitude_percent)) && precision > 0 && interpolation <= 2 &&
           fast_approx <= 1;
  }
};

// The arguments of smooth along a tensor field.
struct smooth_field {
  unsigned int field = 0;
  // Used when the argument is just the bracketed field; the plain form has no such default,
  // because its amplitude is required.
  double amplitude = 0.6;
  bool is_amplitude_percent = false;
  float dl = 0.8f, da = 30, precision = 2;
  unsigned int interpolation = 0, fast_approx = 1;

  // Reads either "[field]" alone or the field followed by an amplitude and up to five more values.
  // Fields beyond the last given value keep their defaults.
  bool read(frame &f, const char *arg) {
    char field_text[256], a_text[256], sep = 0, end;
    char *const F = field_text, *const A = a_text;
    float *const p = &precision;
    unsigned int *const i = &interpolation, *const fa = &fast_approx;
#define R "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-]"
    // The reference pattern stops at ']', which sep must then hold, with nothing after it: "[3]"
    // gives 2, while "[3],40" gives 3 and goes on to the patterns below.
    const bool is_alone = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", F, &sep, &end) == 2 && sep == ']';
    const bool has_amplitude =
        !is_alone && (std::sscanf(arg, R "%c", F, A, &end) == 2 || std::sscanf(arg, R ",%f%c", F, A, &dl, &end) == 3 ||
                      std::sscanf(arg, R ",%f,%f%c", F, A, &dl, &da, &end) == 4 ||
                      std::sscanf(arg, R ",%f,%f,%f%c", F, A, &dl, &da, p, &end) == 5 ||
                      std::sscanf(arg, R ",%f,%f,%f,%u%c", F, A, &dl, &da, p, i, &end) == 6 ||
                      std::sscanf(arg, R ",%f,%f,%f,%u,%u%c", F, A, &dl, &da, p, i, fa, &end) == 7);
#undef R
    const bool is_read = is_alone || has_amplitude;
    if (!is_read || !read_bracketed_reference(f, field_text, field, "smooth")) return false;
    // In the lone form a_text was never written, so it must not be parsed; the default amplitude
    // stands.
    if (has_amplitude && !read_smooth_value(a_text, amplitude, is_amplitude_percent)) return false;
    return amplitude >= 0 && dl > 0 && (da > 0 || (da == 0 && !is_amplitude_percent)) && precision > 0 &&
           interpolation <= 2 && fast_approx <= 1;
  }
};

const char *enabled_name(unsigned int flag) { return flag ? "enabled" : "disabled"; }

// With da = 0 the amplitude counts iterations: floor(amplitude + 0.5), logged as an integer.
int iteration_count(frame &f, double amplitude) {
  // Set by nearest_int only when the conversion works, so the refusal must leave the function
  // before res is returned.
  int res;
  if (!nearest_int(amplitude, res)) f.invalid_argument("smooth");
  return res;
}

}  // namespace

// Tries the plain form first and reads a tensor field only if that fails. Plain text with a value
// out of range also falls through, finds no bracket and ends as an invalid argument.
bool run_smooth(frame &f) {
  const char *const arg = f.argument(true);
  smooth_plain plain;
  if (plain.read(arg)) {
    const smooth_plain &o = plain;
    double amplitude = o.amplitude;
    if (o.da > 0) {
      f.interpreter.print(f.images, nullptr,
                          "Smooth image%s anisotropically, with amplitude %g%s, sharpness %g, anisotropy %g, alpha "
                          "%g%s, sigma %g%s, dl %g, da %g, precision %g, %s interpolation and fast approximation %s.",
                          f.selection_text._data, amplitude, percent_sign(o.is_amplitude_percent), o.sharpness,
                          o.anisotropy, o.alpha, percent_sign(o.is_alpha_percent), o.sigma,
                          percent_sign(o.is_sigma_percent), o.dl, o.da, o.precision,
                          interpolation_names[o.interpolation], enabled_name(o.fast_approx));
    } else {
      const int count = iteration_count(f, amplitude);
      // The filter gets the rounded count that was logged: an amplitude of 2.6 with da = 0 runs as
      // 3.
      amplitude = count;
      f.interpreter.print(f.images, nullptr,
                          "Smooth image%s anisotropically, with %d iterations, sharpness %g, anisotropy %g, alpha "
                          "%g%s, sigma %g%s and dt %g.",
                          f.selection_text._data, count, o.sharpness, o.anisotropy, o.alpha,
                          percent_sign(o.is_alpha_percent), o.sigma, percent_sign(o.is_sigma_percent), o.dl);
    }
    // Percentages are marked by a negative sign, as in value_pair::passed. This comes after the
    // rounding above, and since a percentage with da = 0 was refused, an iteration count stays
    // positive.
    const float A = (float)(o.is_amplitude_percent ? -amplitude : amplitude),
                alpha = (float)(o.is_alpha_percent ? -o.alpha : o.alpha),
                sigma = (float)(o.is_sigma_percent ? -o.sigma : o.sigma);
    const bool is_fast = o.fast_approx != 0;
    f.apply(
        [&](Lumo<float> &img) {
          img.blur_anisotropic(A, o.sharpness, o.anisotropy, alpha, sigma, o.dl, o.da, o.precision, o.interpolation,
                               is_fast);
        },
        [&](const Lumo<float> &img) {
          return img.get_blur_anisotropic(A, o.sharpness, o.anisotropy, alpha, sigma, o.dl, o.da, o.precision,
                                          o.interpolation, is_fast);
        });
    f.consume_argument();
    return true;
  }

  smooth_field field;
  // The last form to try, so failure here refuses the whole argument.
  if (!field.read(f, arg)) f.invalid_argument("smooth");
  const smooth_field &o = field;
  double amplitude = o.amplitude;
  if (o.da > 0) {
    f.interpreter.print(f.images, nullptr,
                        "Smooth image%s anisotropically, with tensor field [%u], amplitude %g%s, dl %g, da %g, "
                        "precision %g, %s interpolation and fast approximation %s.",
                        f.selection_text._data, o.field, amplitude, percent_sign(o.is_amplitude_percent), o.dl, o.da,
                        o.precision, interpolation_names[o.interpolation], enabled_name(o.fast_approx));
  } else {
    const int count = iteration_count(f, amplitude);
    amplitude = count;
    f.interpreter.print(f.images, nullptr,
                        "Smooth image%s anisotropically, with tensor field [%u], %d iterations and dt %g.",
                        f.selection_text._data, o.field, count, o.dl);
  }
  const float A = (float)(o.is_amplitude_percent ? -amplitude : amplitude);
  const Lumo<float> tensors = f.referenced_image(o.field);
  const bool is_fast = o.fast_approx != 0;
  // Only the in-place callable is given here, unlike the plain form, which also supplies one that
  // returns a new image.
  f.apply([&](Lumo<float> &img) { img.blur_anisotropic(tensors, A, o.dl, o.da, o.precision, o.interpolation, is_fast); });
  f.consume_argument();
  return true;
}

// The edge value selects the method: left out or exactly -1 means inverse diffusion, and zero or
// more means shock filters. "10" therefore diffuses, while "10,0" already uses shock filters.
bool run_sharpen(frame &f) {
  const char *const s = f.argument();
  float amplitude = 0, edge = -1, alpha = 0, sigma = 0;
  char end;
  const bool is_read = std::sscanf(s, "%f%c", &amplitude, &end) == 1 ||
                       std::sscanf(s, "%f,%f%c", &amplitude, &edge, &end) == 2 ||
                       std::sscanf(s, "%f,%f,%f%c", &amplitude, &edge, &alpha, &end) == 3 ||
                       std::sscanf(s, "%f,%f,%f,%f%c", &amplitude, &edge, &alpha, &sigma, &end) == 4;
  // Values of edge between -1 and 0, or below -1, are refused, as is NaN, for which both
  // comparisons are false.
  if (!is_read || !(amplitude >= 0) || !(edge == -1 || edge >= 0)) f.invalid_argument("sharpen");
  const bool is_shock = edge >= 0;
  if (is_shock)
    f.interpreter.print(f.images, nullptr, "Sharpen image%s with shock filters, amplitude %g, edge %g, alpha %g and sigma %g.",
                        f.selection_text._data, amplitude, edge, alpha, sigma);
  else
    f.interpreter.print(f.images, nullptr, "Sharpen image%s with inverse diffusion and amplitude %g.",
                        f.selection_text._data, amplitude);
  f.apply([&](Lumo<float> &img) { img.sharpen(amplitude, is_shock, edge, alpha, sigma); });
  f.consume_argument();
  return true;
}

// Takes a size, which is required, and an optional threshold that is 0 when left out.
bool run_median(frame &f) {
  const char *const s = f.argument();
  float size = 3, threshold = 0;
  char end;
  const bool is_read =
      std::sscanf(s, "%f%c", &size, &end) == 1 || std::sscanf(s, "%f,%f%c", &size, &threshold, &end) == 2;
  unsigned int n = 0;
  // nearest_uint comes last, so it sees only a non-negative size; n is what the log and the filter
  // both use, not the size as typed.
  if (!is_read || !(size >= 0) || !(threshold >= 0) || !nearest_uint(size, n)) f.invalid_argument("median");
  // The log leaves out a zero threshold, though the filter still receives it. The casts to double
  // are needed because %g cannot take an unsigned integer.
  if (threshold == 0)
    f.interpreter.print(f.images, nullptr, "Apply median filter of size %g, on image%s.", (double)n,
                        f.selection_text._data);
  else
    f.interpreter.print(f.images, nullptr, "Apply median filter of size %g with threshold %g, on image%s.", (double)n,
                        threshold, f.selection_text._data);
  f.apply([&](Lumo<float> &img) { img.blur_median(n, threshold); },
          [&](const Lumo<float> &img) { return img.get_blur_median(n, threshold); });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

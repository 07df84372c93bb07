// The pointwise math functions: functions of one value without argument, the oriented
// arctangent against another image, and rounding to a step.
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

struct function_row {
  const char *name;
  Lumo<float> &(Lumo<float>::*in_place)();
  // Null: the `+` form applies the in-place function to a full copy.
  Lumo<float> (Lumo<float>::*get)() const;
  // A printf format with a single %s, which run_math_function fills with the selection text. A row
  // with other conversions would read arguments that are not passed.
  const char *log;
};

// The rows for log, log2, tan and tanh have no getter and take the copying path. The first row is
// also what find_function returns when no name matches, so its place matters.
const function_row function_rows[] = {
    {"abs", &Lumo<float>::abs, &Lumo<float>::get_abs, "Compute pointwise absolute value of image%s."},
    {"acos", &Lumo<float>::acos, &Lumo<float>::get_acos, "Compute pointwise arccosine of image%s."},
    {"acosh", &Lumo<float>::acosh, &Lumo<float>::get_acosh, "Compute pointwise hyperbolic arccosine of image%s."},
    {"asin", &Lumo<float>::asin, &Lumo<float>::get_asin, "Compute pointwise arcsine of image%s."},
    {"asinh", &Lumo<float>::asinh, &Lumo<float>::get_asinh, "Compute pointwise hyperbolic arcsine of image%s."},
    {"atan", &Lumo<float>::atan, &Lumo<float>::get_atan, "Compute pointwise arctangent of image%s."},
    {"atanh", &Lumo<float>::atanh, &Lumo<float>::get_atanh, "Compute pointwise hyperbolic arctangent of image%s."},
    {"cos", &Lumo<float>::cos, &Lumo<float>::get_cos, "Compute pointwise cosine of image%s."},
    {"cosh", &Lumo<float>::cosh, &Lumo<float>::get_cosh, "Compute pointwise hyperbolic cosine of image%s."},
    {"exp", &Lumo<float>::exp, &Lumo<float>::get_exp, "Compute pointwise exponential of image%s."},
    {"log", &Lumo<float>::log, nullptr, "Compute pointwise base-e logarithm of image%s."},
    {"log10", &Lumo<float>::log10, &Lumo<float>::get_log10, "Compute pointwise base-10 logarithm of image%s."},
    {"log2", &Lumo<float>::log2, nullptr, "Compute pointwise base-2 logarithm of image%s."},
    {"sign", &Lumo<float>::sign, &Lumo<float>::get_sign, "Compute pointwise sign of image%s."},
    {"sin", &Lumo<float>::sin, &Lumo<float>::get_sin, "Compute pointwise sine of image%s."},
    {"sinc", &Lumo<float>::sinc, &Lumo<float>::get_sinc, "Compute pointwise sinc function of image%s."},
    {"sinh", &Lumo<float>::sinh, &Lumo<float>::get_sinh, "Compute pointwise hyperpolic sine of image%s."},
    {"sqr", &Lumo<float>::sqr, &Lumo<float>::get_sqr, "Compute pointwise square function of image%s."},
    {"sqrt", &Lumo<float>::sqrt, &Lumo<float>::get_sqrt, "Compute pointwise square root of image%s."},
    {"tan", &Lumo<float>::tan, nullptr, "Compute pointwise tangent of image%s."},
    {"tanh", &Lumo<float>::tanh, nullptr, "Compute pointwise hyperbolic tangent of image%s."},
};

// Compares whole names in row order and returns a reference into the static table, so the caller
// may keep it.
const function_row &find_function(const char *name) {
  for (const function_row &row : function_rows)
    if (!std::strcmp(row.name, name)) return row;
  return function_rows[0];  // every table row that names this handler has its function row
}

}  // namespace

bool run_math_function(frame &f) {
  const function_row &fn = find_function(f.command);
  f.interpreter.print(f.images, nullptr, fn.log, f.selection_text._data);
  // Of the two functions given to apply, the first changes an image where it stands and passes
  // over an empty one; the second leaves its input alone and returns the result.
  f.apply([&](Lumo<float> &img) { if (!img.is_empty()) (img.*fn.in_place)(); },
          [&](const Lumo<float> &img) {
            if (fn.get) return (img.*fn.get)();
            // The copy must own its buffer (false: not shared), since the in-place function then
            // writes to it and img has to keep its values.
            Lumo<float> res(img, false);
            (res.*fn.in_place)();
            return res;
          });
  return true;
}

bool run_atan2(frame &f) {
  const char *const arg = f.argument(true);
  unsigned int ind = 0;
  if (!f.read_image_reference(arg, ind, "atan2")) f.invalid_argument("atan2");
  f.interpreter.print(f.images, nullptr, "Compute pointwise oriented arctangent of image%s, with x-argument [%u].",
                      f.selection_text._data, ind);
  // The operand is fetched once, before the first image is changed, and serves the whole
  // selection.
  const Lumo<float> operand = f.referenced_image(ind);
  f.apply([&](Lumo<float> &img) { img.atan2(operand); });
  f.consume_argument();
  return true;
}

// The argument is optional and is either "step" or "step,rounding". Anything else leaves it
// unconsumed and rounds to the nearest multiple of 1.
bool run_round(frame &f) {
  const char *const arg = f.argument();
  double step = 1;
  int rounding = 0;
  char end;
  // The extra %c detects trailing text: "0.5" gives 1 and is taken, while "0.5,1" gives 2 and goes
  // on to the second pattern, which reads step 0.5 and forward rounding.
  bool is_read = std::sscanf(arg, "%lf%c", &step, &end) == 1;
  if (!is_read) {
    step = 1;
    is_read = std::sscanf(arg, "%lf,%d%c", &step, &rounding, &end) == 2;
  }
  // NaN is no step: it would leave the image unchanged and still be taken.
  if (is_read && step >= 0 && rounding >= -1 && rounding <= 1) f.consume_argument();
  else {
    // A rejected argument may have been partly stored: "3,5" leaves step 3 and rounding 5, so both
    // defaults are set again.
    step = 1;
    rounding = 0;
  }
  f.interpreter.print(f.images, nullptr, "Round values of image%s by %g and %s rounding.", f.selection_text._data,
                      step, rounding < 0 ? "backward" : rounding > 0 ? "forward" : "nearest");
  const unsigned int code = (unsigned int)rounding;  // -1 reads back as a negative code
  // A step of 0 passes the check above, and the in-place form then leaves the image as it is.
  f.apply([&](Lumo<float> &img) { if (step > 0) img.round(step, code); },
          [&](const Lumo<float> &img) { return img.get_round(step, code); });
  return true;
}

}  // namespace frov_run

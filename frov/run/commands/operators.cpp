// The two-operand pointwise operators: every selected image combined with a number, a
// percentage of its value range, another image or an expression, or the selected images with
// each other. One handler serves every row of the table.
#include <cmath>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/flow/nested.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Runs a family of pointwise image commands from one table: each row holds three function
// pointers, its log formats and two flags. The handler looks up the row by command name, then
// tries to read the argument as a number or percentage, then as an image reference, then as a
// quoted expression; the first reader that accepts it picks the function and the log line. When
// none accepts it, the selected images are folded together with the row's image function. Log
// lines are printed before the images are changed, and an operand is consumed only after its work
// is done.
typedef void (*value_operation)(Lumo<float> &img, double value);
// Serves two forms: an image reference, where one operand is applied to the selected images, and
// the no-operand form, where each later selected image is folded into the first.
typedef void (*image_operation)(Lumo<float> &img, const Lumo<float> &operand);
// The image list is passed along as non-const, next to the image being changed, so evaluating an
// expression can reach the other images.
typedef void (*expression_operation)(Lumo<float> &img, const char *expression, LumoList<float> &images);

// Only switches on the finite check in run_operator. The conversion to an unsigned count happens
// in the row's own value function, so a new rotation row needs both this flag and a call to
// rotation_count.
enum class count_kind : unsigned char { none, rotation };

// Rows are filled by position, so the field order must match the initialisers in the table. The
// four formats are printf-style and must fit the arguments passed: log_value takes %g and two %s,
// log_image takes one %d and one %s, log_expression two %s, log_none one %s.
struct operator_row {
  const char *name;
  value_operation with_value;
  image_operation with_image;
  expression_operation with_expression;
  // Log lines of the number, image-reference, expression and no-operand forms. With
  // is_operand_first the operand comes before the selection text ("Add %g%s to image%s.").
  const char *log_value, *log_image, *log_expression, *log_none;
  // True for add and sub only. It must agree with the order of conversions in the row's value,
  // image and expression formats, because it decides the order in which the arguments are passed;
  // log_none has a single argument and ignores it.
  bool is_operand_first;
  count_kind count;  // rol and ror read their count as an unsigned integer
};

// The rotation count: the value truncated toward zero, its low 32 bits.
unsigned int rotation_count(double value) {
  // The value must be finite: fmod of an infinity is NaN, which has no defined conversion to
  // unsigned. For example 4294967301.7 truncates to 4294967301 and leaves 5.
  double r = std::fmod(std::trunc(value), 4294967296.0);
  // fmod keeps the sign of its first operand, so a negative count is lifted into the unsigned
  // range before the cast, which would be undefined for it. For example -1.5 truncates to -1 and
  // becomes 4294967295.
  if (r < 0) r += 4294967296.0;
  return (unsigned int)r;
}

// These macros build captureless lambdas, which convert to the plain function pointers of a row.
// The expression must use the parameter names given here (img, value, operand, expression,
// images), and a comma in it must sit inside parentheses or the preprocessor splits the argument.
#define FROV_VALUE_(expr) [](Lumo<float> &img, double value) { expr; }
#define FROV_IMAGE_(expr) [](Lumo<float> &img, const Lumo<float> &operand) { expr; }
#define FROV_EXPR_(expr) [](Lumo<float> &img, const char *expression, LumoList<float> &images) { expr; }

// Apart from rol and ror, value functions narrow the number to float before using it. The pairs
// div/mdiv and mul/mmul differ only in their image function and log texts, and since the
// no-operand form reuses the image function, mmul without an operand chains matrix products while
// mul chains mul() calls. The first row is also what find_operator returns when no name matches.
const operator_row operator_rows[] = {
    {"add", FROV_VALUE_(img += (float)value), FROV_IMAGE_(img += operand),
     FROV_EXPR_(img.operator_pluseq(expression, images)), "Add %g%s to image%s.", "Add image [%d] to image%s.",
     "Add expression %s to image%s.", "Add image%s.", true, count_kind::none},
    {"and", FROV_VALUE_(img &= (float)value), FROV_IMAGE_(img &= operand),
     FROV_EXPR_(img.operator_andeq(expression, images)), "Compute bitwise AND of image%s by %g%s.",
     "Compute bitwise AND of image%s by image [%d].", "Compute bitwise AND of image%s by expression %s.",
     "Compute sequential bitwise AND of image%s.", false, count_kind::none},
    {"bsl", FROV_VALUE_(img <<= (float)value), FROV_IMAGE_(img <<= operand),
     FROV_EXPR_(img.operator_brseq(expression, images)), "Compute bitwise left shift of image%s by %g%s.",
     "Compute bitwise left shift of image%s by image [%d].", "Compute bitwise left shift of image%s by expression %s.",
     "Compute sequential bitwise left shift of image%s.", false, count_kind::none},
    {"bsr", FROV_VALUE_(img >>= (float)value), FROV_IMAGE_(img >>= operand),
     FROV_EXPR_(img.operator_blseq(expression, images)), "Compute bitwise right shift of image%s by %g%s.",
     "Compute bitwise right shift of image%s by image [%d].",
     "Compute bitwise right shift of image%s by expression %s.", "Compute sequential bitwise right shift of image%s.",
     false, count_kind::none},
    {"div", FROV_VALUE_(img /= (float)value), FROV_IMAGE_(img.div(operand)),
     FROV_EXPR_(img.operator_diveq(expression, images)), "Divide image%s by %g%s.", "Divide image%s by image [%d].",
     "Divide image%s by expression %s.", "Divide image%s.", false, count_kind::none},
    {"eq", FROV_VALUE_(img.operator_eq((float)value)), FROV_IMAGE_(img.operator_eq(operand)),
     FROV_EXPR_(img.operator_eq(expression, images)), "Compute boolean equality between image%s and %g%s.",
     "Compute boolean equality between image%s and image [%d].",
     "Compute boolean equality between image%s and expression %s'.", "Compute boolean equality between image%s.",
     false, count_kind::none},
    {"ge", FROV_VALUE_(img.operator_ge((float)value)), FROV_IMAGE_(img.operator_ge(operand)),
     FROV_EXPR_(img.operator_ge(expression, images)),
     "Compute boolean 'greater or equal than' between image%s and %g%s.",
     "Compute boolean 'greater or equal than' between image%s and image [%d].",
     "Compute boolean 'greater or equal than' between image%s and expression %s'.",
     "Compute boolean 'greater or equal than' between image%s.", false, count_kind::none},
    {"gt", FROV_VALUE_(img.operator_gt((float)value)), FROV_IMAGE_(img.operator_gt(operand)),
     FROV_EXPR_(img.operator_gt(expression, images)), "Compute boolean 'greater than' between image%s and %g%s.",
     "Compute boolean 'greater than' between image%s and image [%d].",
     "Compute boolean 'greater than' between image%s and expression %s'.",
     "Compute boolean 'greater than' between image%s.", false, count_kind::none},
    {"le", FROV_VALUE_(img.operator_le((float)value)), FROV_IMAGE_(img.operator_le(operand)),
     FROV_EXPR_(img.operator_le(expression, images)),
     "Compute boolean 'less or equal than' between image%s and %g%s.",
     "Compute boolean 'less or equal than' between image%s and image [%d].",
     "Compute boolean 'less or equal than' between image%s and expression %s'.",
     "Compute boolean 'less or equal than' between image%s.", false, count_kind::none},
    {"lt", FROV_VALUE_(img.operator_lt((float)value)), FROV_IMAGE_(img.operator_lt(operand)),
     FROV_EXPR_(img.operator_lt(expression, images)), "Compute boolean 'less than' between image%s and %g%s.",
     "Compute boolean 'less than' between image%s and image [%d].",
     "Compute boolean 'less than' between image%s and expression %s'.",
     "Compute boolean 'less than' between image%s.", false, count_kind::none},
    {"max", FROV_VALUE_(img.max((float)value)), FROV_IMAGE_(img.max(operand)),
     FROV_EXPR_(img.max(expression, images)), "Compute pointwise maximum between image%s and %g%s.",
     "Compute pointwise maximum between image%s and image [%d].",
     "Compute pointwise maximum between image%s and expression %s.",
     "Compute pointwise maximum of all image%s together.", false, count_kind::none},
    // The image operand of mdiv and mmul is a matrix; their other forms work value by value.
    {"mdiv", FROV_VALUE_(img /= (float)value), FROV_IMAGE_(img /= operand),
     FROV_EXPR_(img.operator_diveq(expression, images)), "Divide matrix/vector%s by %g%s.",
     "Divide matrix/vector%s by matrix/vector image [%d].", "Divide matrix/vector%s by expression %s.",
     "Divide matrix/vector%s.", false, count_kind::none},
    {"min", FROV_VALUE_(img.min((float)value)), FROV_IMAGE_(img.min(operand)),
     FROV_EXPR_(img.min(expression, images)), "Compute pointwise minimum between image%s and %g%s.",
     "Compute pointwise minimum between image%s and image [%d].",
     "Compute pointwise minimum between image%s and expression %s.", "Compute pointwise minimum of image%s.", false,
     count_kind::none},
    {"mmul", FROV_VALUE_(img *= (float)value), FROV_IMAGE_(img *= operand),
     FROV_EXPR_(img.operator_muleq(expression, images)), "Multiply matrix/vector%s by %g%s.",
     "Multiply matrix/vector%s by matrix/vector image [%d].", "Multiply matrix/vector%s by expression %s.",
     "Multiply matrix/vector%s.", false, count_kind::none},
    {"mod", FROV_VALUE_(img %= (float)value), FROV_IMAGE_(img %= operand),
     FROV_EXPR_(img.operator_modeq(expression, images)), "Compute pointwise modulo of image%s by %g%s.",
     "Compute pointwise modulo of image%s by image [%d].", "Compute pointwise modulo of image%s by expression %s.",
     "Compute sequential pointwise modulo of image%s.", false, count_kind::none},
    {"mul", FROV_VALUE_(img *= (float)value), FROV_IMAGE_(img.mul(operand)),
     FROV_EXPR_(img.operator_muleq(expression, images)), "Multiply image%s by %g%s.",
     "Multiply image%s by image [%d].", "Multiply image%s by expression %s.", "Multiply image%s.", false,
     count_kind::none},
    {"neq", FROV_VALUE_(img.operator_neq((float)value)), FROV_IMAGE_(img.operator_neq(operand)),
     FROV_EXPR_(img.operator_neq(expression, images)), "Compute boolean inequality between image%s and %g%s.",
     "Compute boolean inequality between image%s and image [%d].",
     "Compute boolean inequality between image%s and expression %s'.", "Compute boolean inequality between image%s.",
     false, count_kind::none},
    {"or", FROV_VALUE_(img |= (float)value), FROV_IMAGE_(img |= operand),
     FROV_EXPR_(img.operator_oreq(expression, images)), "Compute bitwise OR of image%s by %g%s.",
     "Compute bitwise OR of image%s by image [%d].", "Compute bitwise OR of image%s by expression %s.",
     "Compute sequential bitwise OR of image%s.", false, count_kind::none},
    // The exponent is the nearest float to the value, widened again.
    {"pow", FROV_VALUE_(img.pow((double)(float)value)), FROV_IMAGE_(img.pow(operand)),
     FROV_EXPR_(img.pow(expression, images)), "Compute image%s to the power of %g%s.",
     "Compute image%s to the power of image [%d].", "Compute image%s to the power of expression %s.",
     "Compute sequential power of image%s.", false, count_kind::none},
    {"rol", FROV_VALUE_(img.rol(rotation_count(value))), FROV_IMAGE_(img.rol(operand)),
     FROV_EXPR_(img.rol(expression, images)), "Compute bitwise left rotation of image%s by %g%s.",
     "Compute bitwise left rotation of image%s by image [%d].",
     "Compute bitwise left rotation of image%s by expression %s.",
     "Compute sequential bitwise left rotation of image%s.", false, count_kind::rotation},
    {"ror", FROV_VALUE_(img.ror(rotation_count(value))), FROV_IMAGE_(img.ror(operand)),
     FROV_EXPR_(img.ror(expression, images)), "Compute bitwise right rotation of image%s by %g%s.",
     "Compute bitwise right rotation of image%s by image [%d].",
     "Compute bitwise right rotation of image%s by expression %s.",
     "Compute sequential bitwise right rotation of image%s.", false, count_kind::rotation},
    {"sub", FROV_VALUE_(img -= (float)value), FROV_IMAGE_(img -= operand),
     FROV_EXPR_(img.operator_minuseq(expression, images)), "Subtract %g%s to image%s.",
     "Subtract image [%d] to image%s.", "Subtract expression %s to image%s.", "Subtract image%s.", true,
     count_kind::none},
    {"xor", FROV_VALUE_(img ^= (float)value), FROV_IMAGE_(img ^= operand),
     FROV_EXPR_(img.operator_xoreq(expression, images)), "Compute bitwise XOR of image%s by %g%s.",
     "Compute bitwise XOR of image%s by image [%d].", "Compute bitwise XOR of image%s by expression %s.",
     "Compute sequential bitwise XOR of image%s.", false, count_kind::none},
};

#undef FROV_VALUE_
#undef FROV_IMAGE_
#undef FROV_EXPR_

// Compares whole names in table order. The reference points into a static table, so it stays valid
// for the whole run of the handler.
const operator_row &find_operator(const char *name) {
  for (const operator_row &row : operator_rows)
    if (!std::strcmp(row.name, name)) return row;
  return operator_rows[0];  // every table row that names this handler has its operator row
}

// A log line whose operand and selection text come in the row's order.
template<typename A, typename B>
void log_operand(frame &f, const operator_row &op, const char *format, A operand, B suffix) {
  const char *const sel = f.selection_text._data;
  // The same three arguments go out in either order. For 5%, add passes 5, "%" and the selection
  // text, while and passes the selection text, 5 and "%". The suffix follows the operand in both
  // cases.
  if (op.is_operand_first) f.interpreter.print(f.images, nullptr, format, operand, suffix, sel);
  else f.interpreter.print(f.images, nullptr, format, sel, operand, suffix);
}

// The variant for an operand without a suffix. Both arguments are strings, so a row whose flag
// disagrees with its format would print them swapped with no type mismatch to reveal it.
void log_one(frame &f, const operator_row &op, const char *format, const char *operand) {
  const char *const sel = f.selection_text._data;
  if (op.is_operand_first) f.interpreter.print(f.images, nullptr, format, operand, sel);
  else f.interpreter.print(f.images, nullptr, format, sel, operand);
}

}  // namespace

bool run_operator(frame &f) {
  const operator_row &op = find_operator(f.command);
  const char *const arg = f.argument(true);
  double value = 0;
  bool is_percent = false;
  unsigned int ind = 0;
  Lumo<char> formula;

  if (read_value_or_percent(arg, value, is_percent)) {
    // Reported ahead of the log line and the image loop, because rotation_count cannot turn an
    // infinity or NaN into an integer. Other rows accept such values as ordinary floats.
    if (op.count == count_kind::rotation && !std::isfinite(value)) f.invalid_argument(op.name);
    log_operand(f, op, op.log_value, value, is_percent ? "%" : "");
    f.apply([&](Lumo<float> &img) {
      // Each image starts again from the number as typed, since a percentage resolves to a
      // different value on each image.
      double v = value;
      // An empty image has no minimum or maximum to measure, so the range lookup is skipped and
      // the number is passed on as it stands.
      if (is_percent && !img.is_empty()) {
        double vmin, vmax;
        value_range(img, vmin, vmax);
        v = range_percent(vmin, vmax, value);
      }
      op.with_value(img, v);
    });
    // Each form with an operand consumes it as its last step. The no-operand form does not, so an
    // argument that none of the readers accepts is left in place.
    f.consume_argument();
  } else if (f.read_image_reference(arg, ind, op.name)) {
    // The index is cast to int to match the %d of the format.
    if (op.is_operand_first) f.interpreter.print(f.images, nullptr, op.log_image, (int)ind, f.selection_text._data);
    else f.interpreter.print(f.images, nullptr, op.log_image, f.selection_text._data, (int)ind);
    // Fetched once, before apply starts changing images, and held in a local that outlives the
    // loop, so each call gets the same operand object.
    const Lumo<float> operand = f.referenced_image(ind);
    f.apply([&](Lumo<float> &img) { op.with_image(img, operand); });
    f.consume_argument();
  } else if (read_quoted(arg, formula)) {
    // Rewrites the buffer in place, so it has to come before both the ext() test and the
    // evaluation, which read the rewritten text. The log line uses the argument text instead of
    // this buffer.
    frov::strreplace_fw(formula._data);
    log_one(f, op, op.log_expression, f.is_verbose ? f.argument_text() : "");
    // One callable serves both routes below. It captures formula and the frame by reference, which
    // holds because it is used only within this branch.
    const auto with_expression = [&](Lumo<float> &img) { op.with_expression(img, formula._data, f.images); };
    // The command lines of ext() run on this list: the image changed stays out of their reach.
    if (calls_ext(formula._data)) apply_apart(f, with_expression);
    else f.apply_reading_list(with_expression);
    f.consume_argument();
  } else {
    // No operand: the selected images combined with each other, in selection order.
    f.interpreter.print(f.images, nullptr, op.log_none, f.selection_text._data);
    const unsigned int n = f.selection_size();
    // Both tests guard the accesses to selection[0] and to the image list below. With nothing
    // selected, the log line is still printed and images_changed still runs.
    if (n && f.images._count) {
      if (f.is_plus) {
        // The result accumulates in a separate image, which is then appended, so the selected
        // images are operands only. With a single selected image the loop does not run and the
        // result is that starting image.
        Lumo<float> res(f.images[f.selection[0]], false);
        // Folds from left to right, starting at 1 because the first image is already in the
        // result. For sub on values 10, 3 and 2 this gives 10 - 3 = 7, then 7 - 2 = 5, so the
        // selection order matters.
        for (unsigned int k = 1; k < n; ++k) op.with_image(res, f.images[f.selection[k]]);
        f.append_copy_result(res, f.selection[0]);
      } else if (n > 1) {
        // The result is built directly in the slot of the first selected image. This is a
        // reference into the list, so it must not be used once images are removed. A single
        // selected image never gets here and is left unchanged.
        Lumo<float> &res = f.images[f.selection[0]];
        for (unsigned int k = 1; k < n; ++k) op.with_image(res, f.images[f.selection[k]]);
        // Drops the images at positions 1 to n - 1 of the selection, now merged into the first;
        // with three selected, that is the second and third. It has to follow the loop, since
        // removing images earlier would shift the indices the loop reads. The names go along so
        // that both lists stay in step.
        f.interpreter.remove_images(f.images, f.names, f.selection, 1, n - 1);
      }
    }
    f.images_changed();
  }
  return true;
}

}  // namespace frov_run

// The shared handler frame: argument substitution, argument forms, checked conversions,
// percentages, image references and the `+` results.
#include "frov/run/frame.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frov/core/shared_lists.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

//----------------------------------------------------------------------
// Checked conversions.
//----------------------------------------------------------------------
namespace {

// floor(value + 0.5) within [lo, hi], or false.
bool nearest_in(double value, double lo, double hi, double &res) {
  if (!std::isfinite(value)) return false;
  const double r = std::floor(value + 0.5);
  if (!(r >= lo && r <= hi)) return false;
  res = r;
  return true;
}

}  // namespace

bool nearest_int(double value, int &res) {
  double r;
  if (!nearest_in(value, (double)INT_MIN, (double)INT_MAX, r)) return false;
  res = (int)r;
  return true;
}

bool nearest_uint(double value, unsigned int &res) {
  double r;
  if (!nearest_in(value, 0, (double)UINT_MAX, r)) return false;
  res = (unsigned int)r;
  return true;
}

bool nearest_int64(double value, std::int64_t &res) {
  double r;
  // 2^63 itself is out of range; every double below it converts exactly.
  if (!nearest_in(value, -9223372036854775808.0, 9223372036854774784.0, r)) return false;
  res = (std::int64_t)r;
  return true;
}

//----------------------------------------------------------------------
// Argument forms.
//----------------------------------------------------------------------
// strtod reads what "%lf" reads (blanks first skipped): the text is one number when it ends there.
bool read_float(const char *text, float &value) {
  char *end;
  const float v = std::strtof(text, &end);
  if (end == text || *end) return false;
  value = v;
  return true;
}

bool read_double(const char *text, double &value) {
  char *end;
  const double v = std::strtod(text, &end);
  if (end == text || *end) return false;
  value = v;
  return true;
}

bool read_percent(const char *text, double &value) {
  char sign = 0, end;
  return std::sscanf(text, "%lf%c%c", &value, &sign, &end) == 2 && sign == '%';
}

bool read_value_or_percent(const char *text, double &value, bool &is_percent) {
  is_percent = false;
  if (read_double(text, value)) return true;
  return is_percent = read_percent(text, value);
}

bool read_quoted(const char *text, Lumo<char> &content) {
  Lumo<char> buffer(4096);
  char quote = 0, end;
  if (std::sscanf(text, "'%4095[^']%c%c", buffer._data, &quote, &end) != 2 || quote != '\'') return false;
  content = Lumo<char>::string(buffer._data);
  return true;
}

double percent_of_range(const Lumo<float> &img, double p) {
  if (img.is_empty()) return 0;
  float lo = img[0], hi = img[0];
  for (const float v : img) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  return lo + p * ((double)hi - lo) / 100;
}

//----------------------------------------------------------------------
// The argument item.
//----------------------------------------------------------------------
const char *frame::argument(bool is_image_expr) {
  if (!is_argument_substituted) {
    substituted_argument = interpreter.substitute_item(raw_argument, images, names, parent_images, parent_names,
                                                       scope_starts, command_selection, is_image_expr);
    if (!substituted_argument._data) substituted_argument = Lumo<char>::string("");
    is_argument_substituted = true;
    interpreter._frov_substitute_args(substituted_argument._data, raw_argument, command, item, images);
  }
  return substituted_argument._data;
}

const char *frame::argument_text() {
  if (!is_argument_text) {
    const char *const text = is_argument_substituted ? substituted_argument._data : raw_argument;
    lumo::strellipsize(text, argument_text_buffer, 80, false);
    is_argument_text = true;
  }
  return argument_text_buffer;
}

void frame::invalid_argument(const char *name) {
  interpreter.error(images, nullptr, name, "Command '%s': Invalid argument '%s'.", name, argument_text());
}

bool frame::read_image_reference(const char *text, unsigned int &index, const char *name) {
  char selection_text[256], bracket = 0, end;
  if (std::sscanf(text, "[%255[a-zA-Z0-9_.%+-]%c%c", selection_text, &bracket, &end) != 2 || bracket != ']')
    return false;
  const Lumo<unsigned int> sel = interpreter.selection2lumo(selection_text, images._count, names, name);
  if (sel.size() != 1) return false;
  frov_core::refuse_images_in_use(interpreter, images, names, sel, name);
  index = sel[0];
  return true;
}

Lumo<float> frame::referenced_image(unsigned int index) const {
  for (unsigned int k = 0; k < selection_size(); ++k)
    if (selection[k] == index) return Lumo<float>(images[index], false);
  return Lumo<float>(images[index], true);
}

//----------------------------------------------------------------------
// The `+` results.
//----------------------------------------------------------------------
void frame::append_copy_result(Lumo<float> &result, unsigned int source) {
  Lumo<char> name = names[source].get_copymark();
  result.move_to(images);
  name.move_to(names);
}

const char *frame::scope() const {
  const LumoList<char> &stack = interpreter.call_stack;
  return stack._count && stack.back()._data ? stack.back()._data : "";
}

void frame::reset_item() {
  substituted.assign();
  item = "";
  prefix = "";
  is_plus = false;
  *command = *typed_command = 0;
  selection.assign();
  new_image_name.assign();
  is_explicit_selection = is_command_form = is_whole_item = is_image_selection = false;
  custom_slot = custom_index = -1;
  raw_argument = "";
  selection_text.assign();
  substituted_argument.assign();
  is_argument_substituted = is_argument_text = false;
  verbose_change = 0;
}

}  // namespace frov_run

// The shared handler frame: argument substitution, argument forms, checked conversions,
// percentages, image references and the `+` results.
#include "frov/run/frame.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "frov/core/parallel.h"
#include "frov/core/shared_lists.h"
#include "frov/run/shared_views.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

// The frame holds references to the caller's lists and position, so these must outlive it, and a
// handler's changes to them show at once in the caller. The item fields start from the defaults in
// the class and are cleared again by reset_item.
frame::frame(frov &interpreter, const LumoList<char> &items, unsigned int &position, LumoList<float> &images,
             LumoList<char> &names, LumoList<float> &parent_images, LumoList<char> &parent_names,
             const unsigned int *scope_starts, bool *is_noarg, const char *parent_arguments,
             const Lumo<unsigned int> *command_selection)
    : interpreter(interpreter), items(items), position(position), images(images), names(names),
      parent_images(parent_images), parent_names(parent_names), scope_starts(scope_starts), is_noarg(is_noarg),
      parent_arguments(parent_arguments), command_selection(command_selection), callstack_size0(0), line0(~0U) {}

// Here, where the thread records are complete.
frame::~frame() = default;

//----------------------------------------------------------------------
// Checked conversions.
//----------------------------------------------------------------------
namespace {

// floor(value + 0.5) within [lo, hi], or false.
bool nearest_in(double value, double lo, double hi, double &res) {
  if (!std::isfinite(value)) return false;
  const double r = std::floor(value + 0.5);
  // The test is on the rounded value and comes before any cast, because casting a double that the
  // integer type cannot hold is undefined. For an unsigned target, -0.5 rounds to 0 and passes,
  // while -0.6 rounds to -1 and fails.
  if (!(r >= lo && r <= hi)) return false;
  res = r;
  return true;
}

}  // namespace

// On failure res keeps its old value. 2147483647.4 still gives INT_MAX, but 2147483647.5 rounds up
// to 2147483648 and is refused.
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

// The upper bound is written out as 2^63 - 1024, the largest double below 2^63, since converting
// the maximum of int64 to double would round up to 2^63 itself.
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
  // Both a text without a number and a text with anything after it, even a blank, leave value
  // untouched. A number too large for a float, such as 1e50, is accepted as infinity.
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
  // The count must be exactly 2: "50" gives 1 and "50%x" gives 3. Unlike read_double, this may
  // write value and still fail, as with "50x".
  return std::sscanf(text, "%lf%c%c", &value, &sign, &end) == 2 && sign == '%';
}

bool read_value_or_percent(const char *text, double &value, bool &is_percent) {
  is_percent = false;
  // The plain number goes first: "50%" fails there on the '%' left over, then matches as a
  // percentage.
  if (read_double(text, value)) return true;
  return is_percent = read_percent(text, value);
}

bool read_quoted(const char *text, Lumo<char> &content) {
  Lumo<char> buffer(4096);
  char quote = 0, end;
  // The buffer takes 4095 characters and the terminator. A longer text fails because the next
  // character read is not the closing quote, and '' fails because the set needs at least one
  // character.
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
  // With values from 10 to 30, p = 25 gives 10 + 25 * 20 / 100 = 15. p is not limited to 0..100,
  // so the result may lie outside the range.
  return lo + p * ((double)hi - lo) / 100;
}

//----------------------------------------------------------------------
// The argument item.
//----------------------------------------------------------------------
const char *frame::argument(bool is_image_expr) {
  // The first call for an item decides: is_image_expr has no effect on later ones. The returned
  // text belongs to the frame and lasts until reset_item.
  if (!is_argument_substituted) {
    substituted_argument = interpreter.substitute_item(raw_argument, images, names, parent_images, parent_names,
                                                       scope_starts, command_selection, is_image_expr);
    if (!substituted_argument._data) substituted_argument = Lumo<char>::string("");
    // Set only once the substitution has returned, so if that throws, argument_text still quotes
    // the raw argument.
    is_argument_substituted = true;
    interpreter._frov_substitute_args(substituted_argument._data, raw_argument, command, item, images);
  }
  return substituted_argument._data;
}

// The text is fixed at the first call: made before argument(), it stays the raw form for the rest
// of the item.
const char *frame::argument_text() {
  if (!is_argument_text) {
    const char *const text = is_argument_substituted ? substituted_argument._data : raw_argument;
    lumo::strellipsize(text, argument_text_buffer, 80, false);
    is_argument_text = true;
  }
  return argument_text_buffer;
}

// This is declared noreturn, so it relies on interpreter.error leaving by an exception.
void frame::invalid_argument(const char *name) {
  interpreter.error(images, nullptr, name, "Command '%s': Invalid argument '%s'.", name, argument_text());
}

bool frame::read_image_reference(const char *text, unsigned int &index, const char *name) {
  char selection_text[256], bracket = 0, end;
  // A comma is not in the accepted set, so "[0,1]" fails here, as does "[]".
  if (std::sscanf(text, "[%255[a-zA-Z0-9_.%+-]%c%c", selection_text, &bracket, &end) != 2 || bracket != ']')
    return false;
  const Lumo<unsigned int> sel = interpreter.selection2lumo(selection_text, images._count, names, name);
  // A selection that resolves to no image or to several is reported as a plain mismatch, with
  // index left unwritten.
  if (sel.size() != 1) return false;
  frov_core::refuse_images_in_use(interpreter, images, names, sel, name);
  index = sel[0];
  return true;
}

Lumo<float> frame::referenced_image(unsigned int index) const {
  // Other threads may free the image while an operation runs without the list's lock.
  if (is_applied_unlocked()) return Lumo<float>(images[index], false);
  // With images 0 and 2 selected, a reference to 2 gives a copy and a reference to 1 a view, which
  // is valid only while that image keeps its buffer.
  for (unsigned int k = 0; k < selection_size(); ++k)
    if (selection[k] == index) return Lumo<float>(images[index], false);
  return Lumo<float>(images[index], true);
}

//----------------------------------------------------------------------
// The `+` results.
//----------------------------------------------------------------------
void frame::append_copy_result(Lumo<float> &result, unsigned int source) {
  // The image and its name are both appended, which keeps the two lists paired by position.
  Lumo<char> name = names[source].get_copymark();
  result.move_to(images);
  name.move_to(names);
}

//----------------------------------------------------------------------
// Operations on selected images without the lock of shared lists.
//----------------------------------------------------------------------
bool frame::is_applied_unlocked() const { return frov_core::is_shared_with_threads(interpreter, &images); }

void frame::apply_unlocked(const std::function<void(Lumo<float> &)> &inplace,
                           const std::function<Lumo<float>(const Lumo<float> &)> &get) {
  const unsigned int n = selection_size();
  if (is_plus) {
    // Copies made under the lock; the results go to the end of the list once it is held again.
    std::vector<Lumo<float>> results(n);
    // The names are taken now because the other threads may change the list, and with it the
    // selected positions, while the lock is released.
    std::vector<Lumo<char>> result_names(n);
    for (unsigned int k = 0; k < n; ++k) {
      results[k].assign(images[selection[k]], false);
      result_names[k] = names[selection[k]].get_copymark();
    }
    {
      // The inner block ends this object's life, so the lock is held again before the results are
      // appended.
      const frov_core::shared_lists_released released;
      for (unsigned int k = 0; k < n; ++k) {
        if (!get) {
          inplace(results[k]);
          continue;
        }
        Lumo<float> source;
        // The swap hands the copy over to get without duplicating its pixels and leaves the slot
        // free for the result.
        source.swap(results[k]);
        results[k] = get(source);
      }
    }
    for (unsigned int k = 0; k < n; ++k) {
      results[k].move_to(images);
      result_names[k].move_to(names);
    }
  } else if (n && has_views(*this)) {
    // Views into the images must follow their new buffers: that needs the whole list, locked.
    for (unsigned int k = 0; k < n; ++k) {
      const views_keeper keeper(*this, selection[k]);
      inplace(images[selection[k]]);
    }
  } else {
    // Set apart, the images are no other thread's while they change; they come back to where
    // their places are then, on every way out.
    std::vector<std::unique_ptr<frov_core::image_apart>> apart(n);
    // For a selection 2, 2, both entries point to the same object, owned by apart[0], while
    // apart[1] stays null.
    std::vector<frov_core::image_apart *> of_item(n);
    for (unsigned int k = 0; k < n; ++k) {
      // An image selected twice changes twice.
      for (unsigned int j = 0; j < k && !of_item[k]; ++j)
        if (selection[j] == selection[k]) of_item[k] = of_item[j];
      if (of_item[k]) continue;
      apart[k].reset(new frov_core::image_apart(images, selection[k]));
      of_item[k] = apart[k].get();
    }
    // Declared after apart, this is destroyed first, even when inplace throws, so the lock is back
    // before the images return to the list.
    const frov_core::shared_lists_released released;
    for (unsigned int k = 0; k < n; ++k)
      if (of_item[k]->is_apart()) inplace(of_item[k]->image());
  }
  images_changed();
}

const char *frame::scope() const {
  const LumoList<char> &stack = interpreter.call_stack;
  // The pointer refers to the interpreter's own stack entry, so it must not be kept across a
  // change of the call stack.
  return stack._count && stack.back()._data ? stack.back()._data : "";
}

// State of the run, such as pending_line, turn_position, is_ended and thread_groups, is left alone
// because it has to outlast the item. argument_position and the verbose flags also keep their old
// values here.
void frame::reset_item() {
  substituted.assign();
  // item and prefix are pointed at literals because the text they may refer to has just been
  // released.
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

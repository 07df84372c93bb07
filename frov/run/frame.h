// The shared frame of the executor: the state of one run and of the item it is running, and the
// helpers every built-in handler uses (argument substitution, argument forms, checked
// conversions, percentages, image references, the in-place and `+` forms, log lines).
//
// Adding a handler: write `bool run_<name>(frame &f)` in the family's unit
// frov/run/commands/<family>.cpp (or frov/run/flow/ for control flow), declare it in
// frov/run/handlers.h, and name it in the command's row of frov/run/command_table.cpp. A handler
// returns false to let the lookup go on as if its name had not matched (a `+` form it does not
// take); otherwise it returns true, with the position moved past the argument when it used it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "frov/core/interpreter.h"
#include "frov/run/shared_views.h"

// The thread records of `parallel` (frov/core/parallel.h): handlers need not see them.
template<typename T>
struct _frov_parallel;
template<>
struct _frov_parallel<float>;

namespace frov_run {

using lumo_library::Lumo;
using lumo_library::LumoList;

struct frame;
typedef bool (*command_handler)(frame &f);

// Checked conversions of user numbers: nearest integer, halves up (floor(value + 0.5)).
// Non-finite values and values whose nearest integer lies outside the target type fail.
bool nearest_int(double value, int &res);
bool nearest_uint(double value, unsigned int &res);
bool nearest_int64(double value, std::int64_t &res);

// The argument forms: each must match the whole text (nothing may follow the last field).
bool read_float(const char *text, float &value);            // "%f%c"
bool read_double(const char *text, double &value);          // "%lf%c"
bool read_percent(const char *text, double &value);         // "%lf%c%c" with '%'
// A number, or a number followed by '%' (is_percent set).
bool read_value_or_percent(const char *text, double &value, bool &is_percent);
// The text between single quotes: "'%4095[^']%c%c".
bool read_quoted(const char *text, Lumo<char> &content);

// Percentages of a value range, of a coordinate and of a size.
double percent_of_range(const Lumo<float> &img, double p);
inline double percent_of_coordinate(unsigned int size, double p) { return p * ((double)size - 1) / 100; }
inline double percent_of_size(unsigned int size, double p) { return p * (double)size / 100; }

// The state of one run of the executor and of its current item.
struct frame {
  //------------------------------------------------------------------
  // The run (the arguments of frov::_run and what it saved at entry).
  //------------------------------------------------------------------
  frov &interpreter;
  const LumoList<char> &items;
  unsigned int &position;
  LumoList<float> &images;
  LumoList<char> &names;
  LumoList<float> &parent_images;
  LumoList<char> &parent_names;
  const unsigned int *scope_starts;
  bool *is_noarg;
  const char *parent_arguments;
  const Lumo<unsigned int> *command_selection;
  unsigned int callstack_size0, line0;
  // Line information met between an item and its argument: it applies from the next item on.
  unsigned int pending_line = ~0U, pending_file = ~0U;
  // Where the current loop turn started (line information included).
  unsigned int turn_position = 0;
  // Set by `endlocal`: this run ends after the item, leaving its local marker to the block.
  bool is_ended = false;
  // The groups of threads that `parallel` items of this run started and that are not joined yet.
  LumoList<_frov_parallel<float> > thread_groups;

  //------------------------------------------------------------------
  // The item (rebuilt for every item by the loop and the lookup).
  //------------------------------------------------------------------
  Lumo<char> substituted;            // the item after substitution, prefix included
  const char *item = "";             // the substituted item after its prefix
  const char *prefix = "";           // "", "-", "--" or "+"
  bool is_plus = false;              // `+` form requested (by "+" or "--")
  char command[256] = {0};           // the name after shortcut expansion
  char typed_command[256] = {0};     // the name as parsed (the current command of library errors)
  Lumo<unsigned int> selection;      // indices in the command's domain, ascending
  Lumo<char> new_image_name;         // a name of the input domain that no image carries
  bool is_explicit_selection = false, is_command_form = false, is_whole_item = false;
  bool is_image_selection = false;   // the selection holds positions of images (not of windows, scopes, ...)
  int custom_slot = -1, custom_index = -1;
  const char *raw_argument = "";     // the next item that is no line information, or ""
  unsigned int argument_position = 0;
  bool is_verbose = false, is_very_verbose = false;
  Lumo<char> selection_text;         // " [0]", "s [0,1]": the "%s" of "image%s" in log lines
  // A `verbose` item applies its change before the item's flags are worked out: '-', '+' or
  // 'n' (a number), with the level it replaced; its log line comes with the dispatch.
  char verbose_change = 0;
  int verbosity_before = 0;
  Lumo<char> substituted_argument;
  bool is_argument_substituted = false, is_argument_text = false;
  char argument_text_buffer[81] = {0};

  frame(frov &interpreter, const LumoList<char> &items, unsigned int &position, LumoList<float> &images,
        LumoList<char> &names, LumoList<float> &parent_images, LumoList<char> &parent_names,
        const unsigned int *scope_starts, bool *is_noarg, const char *parent_arguments,
        const Lumo<unsigned int> *command_selection);
  ~frame();
  frame(const frame &) = delete;
  frame &operator=(const frame &) = delete;

  // Clears the item state for the next item.
  void reset_item();

  //------------------------------------------------------------------
  // The argument item.
  //------------------------------------------------------------------
  // The argument substituted (once per item; later calls return the same text), traced in
  // debug mode. is_image_expr turns on the image shortcuts made of dots.
  const char *argument(bool is_image_expr = false);
  // The substituted argument cut to 80 characters with "(...)" in the middle, for messages.
  const char *argument_text();
  // The argument was used: the loop goes on after it.
  void consume_argument() { position = argument_position + 1; }
  // "Command '<name>': Invalid argument '<argument text>'." with name as the exception's command.
  [[noreturn]] void invalid_argument(const char *name);

  // An image reference "[selection]" that designates exactly one image of the list.
  bool read_image_reference(const char *text, unsigned int &index, const char *name);
  // The image a reference designates: a copy when it is also selected (it may change before it
  // is read), a shared view otherwise.
  Lumo<float> referenced_image(unsigned int index) const;

  //------------------------------------------------------------------
  // The selection.
  //------------------------------------------------------------------
  unsigned int selection_size() const { return selection.is_empty() ? 0U : (unsigned int)selection.size(); }
  // In place: op(image) on each selected image. With `+`: op on a copy, appended with the name
  // marked as a copy. Either way the images count as changed. An operation that gives an image
  // a new buffer leaves the views into the old one as owning copies (frov/run/shared_views.h).
  template<typename Op>
  void apply(Op &&op);
  // With `+`: get(image) gives the result, which is appended; in place: inplace(image).
  template<typename Inplace, typename Get>
  void apply(Inplace &&inplace, Get &&get);
  // Appends an image made from images[source], named with the copy mark of its name.
  void append_copy_result(Lumo<float> &result, unsigned int source);
  // apply for operations that read the image list themselves (expressions): the list stays
  // locked for the threads that share it while they run.
  template<typename Op>
  void apply_reading_list(Op &&op);

  // Whether the threads of `parallel` share this run's lists and apply works without their
  // lock: then the selected images are set apart (in place) or copied (`+`) under the lock,
  // and the operation runs unlocked, so a long filter does not stop the other threads' items.
  bool is_applied_unlocked() const;
  // That way of apply; get may be empty (the `+` form then runs inplace on a copy).
  void apply_unlocked(const std::function<void(Lumo<float> &)> &inplace,
                      const std::function<Lumo<float>(const Lumo<float> &)> &get);

  //------------------------------------------------------------------
  // State. Log lines go through interpreter.print(images, nullptr, ...).
  //------------------------------------------------------------------
  void images_changed() { interpreter.images_shown = false; }
  // The top call-stack entry ("" for an empty stack).
  const char *scope() const;
};

//----------------------------------------------------------------------
// The in-place and `+` forms.
//----------------------------------------------------------------------
template<typename Op>
void frame::apply(Op &&op) {
  if (is_applied_unlocked()) {
    apply_unlocked(op, nullptr);
    return;
  }
  apply_reading_list(op);
}

template<typename Op>
void frame::apply_reading_list(Op &&op) {
  const unsigned int n = selection_size();
  const bool is_viewed = !is_plus && n && has_views(*this);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = selection[k];
    if (is_plus) {
      Lumo<float> copy(images[ind], false);
      op(copy);
      append_copy_result(copy, ind);
    } else if (is_viewed) {
      const views_keeper keeper(*this, ind);
      op(images[ind]);
    } else {
      op(images[ind]);
    }
  }
  images_changed();
}

template<typename Inplace, typename Get>
void frame::apply(Inplace &&inplace, Get &&get) {
  if (is_applied_unlocked()) {
    apply_unlocked(inplace, get);
    return;
  }
  const unsigned int n = selection_size();
  const bool is_viewed = !is_plus && n && has_views(*this);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = selection[k];
    if (is_plus) {
      Lumo<float> res = get(images[ind]);
      append_copy_result(res, ind);
    } else if (is_viewed) {
      const views_keeper keeper(*this, ind);
      inplace(images[ind]);
    } else {
      inplace(images[ind]);
    }
  }
  images_changed();
}

}  // namespace frov_run

// The interpreter frov: the state one instance keeps between commands and the process-wide state
// that all instances share. Each family of members is defined in its own unit.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "frov/core/exception.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"
#include "lumo/display/display.h"

struct frov {
  //------------------------------------------------------------------
  // Members, in the order their table gives them.
  //------------------------------------------------------------------
  // Custom commands: 128 hash slots of parallel lists; names sorted by strcmp inside a slot.
  lumo_library::LumoList<char> *command_bodies, *command_names, *command_arg_flags;
  // Variables: 128 slots of names and values, reached only through the two pointer arrays
  // (a thread of `parallel` points its slot 127 at the lists of the interpreter that started it).
  lumo_library::LumoList<char> *variable_values, *variable_names;
  lumo_library::LumoList<char> **variable_value_slots, **variable_name_slots;
  lumo_library::LumoList<char> command_files, call_stack;
  lumo_library::Lumo<unsigned int> do_stack, for_stack, repeat_stack;
  lumo_library::Lumo<unsigned char> light_texture3d;
  lumo_library::Lumo<char> status_text;
  lumo_library::LumoDisplay *instant_windows;
  float focal_length3d, light_x3d, light_y3d, light_z3d, specular_amount3d, specular_shine3d, own_progress;
  float *progress_ptr;
  std::uint64_t start_time_ms;
  unsigned int do_depth, for_depth, repeat_depth, pending_line_breaks, debug_file_index, debug_line_number,
      saved_exception_mode;
  int verbosity_level, render_mode3d, dynamic_render_mode3d;
  bool images_shown, debug_mode, running, start_pending, return_requested, quit_requested, double_sided3d,
      debug_info_known, elif_enabled, own_abort;
  // The run's abort flag and the stop flag a failing sibling thread raises: read and written
  // through lumo::load_flag and lumo::store_flag, since other threads raise them.
  bool *abort_flag;
  bool thread_abort;
  const char *start_command_line;

  // Threads of `parallel` (frov/core/parallel.cpp, frov/run/flow/threads.cpp).
  // In a thread's interpreter: the image list it shares with the starting run and its siblings
  // (null elsewhere), and whether its custom-command tables are still views of the starting
  // interpreter's (they become copies of their own before the thread changes a definition).
  const void *thread_shared_images;
  bool command_tables_viewed;
  // Groups of threads this instance started and has not joined yet; while there are any, the
  // definitions it replaces or removes are kept here, since those threads may still read them.
  unsigned int live_thread_groups;
  lumo_library::LumoList<char> retired_definitions;
  // The mutexes of the bank (command `mutex`) this instance holds, one bit per index.
  std::uint64_t held_mutexes[4];

  //------------------------------------------------------------------
  // Process-wide state.
  //------------------------------------------------------------------
  // The names of the rows of the built-in command table (frov/run/command_table.cpp), in its
  // order: grouped by first character in ASCII order ("^" and "|" last), strcmp order inside a group.
  static const unsigned int builtin_commands_count;
  static const char *const *const builtin_commands_names;
  // 128 x 2: first and last position in builtin_commands_names of the names starting with a
  // character, -1 when none. Built once, under library mutex 22.
  static lumo_library::Lumo<int> builtin_commands_inds;
  // The decompressed standard library text (empty until decompress_stdlib is first called).
  static lumo_library::Lumo<char> stdlib;
  // Whether the first initialisation of the process found a display screen.
  static bool is_display_available;

  //------------------------------------------------------------------
  // Life of an instance.
  //------------------------------------------------------------------
  // The standard library, no custom commands.
  frov();
  ~frov();
  frov(const frov &) = delete;
  frov &operator=(const frov &) = delete;

  // Initialise, then run commands_line at once: on lists of its own, which are discarded, or on
  // the caller's lists, which keep the results. The runs exist for float image lists.
  explicit frov(const char *commands_line, const char *custom_commands = nullptr, bool include_stdlib = true,
                float *p_progress = nullptr, bool *p_is_abort = nullptr);
  template<typename T>
  frov(const char *commands_line, lumo_library::LumoList<T> &images, lumo_library::LumoList<char> &images_names,
       const char *custom_commands = nullptr, bool include_stdlib = true, float *p_progress = nullptr,
       bool *p_is_abort = nullptr) = delete;

  //------------------------------------------------------------------
  // Runs of command lines.
  //------------------------------------------------------------------
  // On an empty image list and names list, discarded afterwards.
  frov &run(const char *commands_line, float *p_progress = nullptr, bool *p_is_abort = nullptr);
  // One run at a time per instance; the caller's lists receive the results.
  template<typename T>
  frov &run(const char *commands_line, lumo_library::LumoList<T> &images, lumo_library::LumoList<char> &images_names,
            float *p_progress = nullptr, bool *p_is_abort = nullptr) = delete;
  // The per-run reset, then the executor from the first item.
  template<typename T>
  frov &_run(const lumo_library::LumoList<char> &commands_line, lumo_library::LumoList<T> &images,
             lumo_library::LumoList<char> &images_names, float *p_progress, bool *p_is_abort) = delete;
  // The executor: runs the items from position on, moving position along (frov/run/run.cpp).
  template<typename T>
  frov &_run(const lumo_library::LumoList<char> &commands_line, unsigned int &position,
             lumo_library::LumoList<T> &images, lumo_library::LumoList<char> &images_names,
             lumo_library::LumoList<T> &parent_images, lumo_library::LumoList<char> &parent_images_names,
             const unsigned int *variables_sizes, bool *is_noarg, const char *parent_arguments,
             const lumo_library::Lumo<unsigned int> *command_selection) = delete;

  // Removes the call-stack entries from position `size` on, and the loop records of the markers
  // among them: no record outlives its marker, whichever way a scope ends (frov/run/flow/flow.cpp).
  void cut_call_stack(unsigned int size);

  //------------------------------------------------------------------
  // Substitution of the $ and {} forms of an item.
  //------------------------------------------------------------------
  template<typename T>
  lumo_library::Lumo<char> substitute_item(const char *source, lumo_library::LumoList<T> &images,
                                           lumo_library::LumoList<char> &images_names,
                                           lumo_library::LumoList<T> &parent_images,
                                           lumo_library::LumoList<char> &parent_images_names,
                                           const unsigned int *variables_sizes,
                                           const lumo_library::Lumo<unsigned int> *command_selection,
                                           bool is_image_expr) = delete;
  // The debug trace of a substituted argument.
  template<typename T>
  void _frov_substitute_args(const char *argument, const char *argument0, const char *command, const char *item,
                             const lumo_library::LumoList<T> &images) = delete;

  // The expression hook of ext(): runs command (changed in place) on the newest run whose image
  // list is `list`, in that run's scope, and returns its status read as one number, else NaN.
  // Calls are serialised process-wide; a nested call from the same thread goes through.
  static double mp_ext(char *command, const void *list);

  // With a flag: registers it as the calling thread's abort flag and returns it. With null: the
  // calling thread's flag, or a flag of the process that nothing raises. The library's long operations poll it.
  static bool *abort_ptr(bool *p_is_abort);
  // Removes the calling thread's registration (a thread of `parallel` that ends: a later thread
  // with the same kernel id must not find its entry).
  static void abort_unregister();

  // Before a custom-command table changes: a thread's views become copies of its own.
  void own_command_tables();
  // Whether the definitions an instance replaces or removes must be kept alive (its threads run).
  bool is_keeping_definitions() const { return live_thread_groups != 0; }
  // Moves the body and argument flag (and with is_removed the name) of a definition into
  // retired_definitions, leaving empty entries in their places.
  void retire_definition(unsigned int slot, unsigned int position, bool is_removed);

  //------------------------------------------------------------------
  // Protected characters: $ { } , and the double quote as the codes 23 24 25 26 28, in place.
  //------------------------------------------------------------------
  static char *strreplace_fw(char *str);
  static char *strreplace_bw(char *str);

  //------------------------------------------------------------------
  // Items and texts.
  //------------------------------------------------------------------
  lumo_library::LumoList<char> commands_line_to_LumoList(const char *commands_line);
  // res must hold 4 * strlen(str) + 1 characters; returns the length written.
  static unsigned int strescape(const char *str, char *res);
  // Points into str; image labels such as "[unnamed]" are returned whole.
  static const char *basename(const char *str);
  static bool check_filename(const char *filename);

  //------------------------------------------------------------------
  // Call stack text and messages.
  //------------------------------------------------------------------
  lumo_library::Lumo<char> callstack2string(const lumo_library::Lumo<unsigned int> *callstack_selection,
                                            bool is_debug_form) const;
  lumo_library::Lumo<char> callstack2string(bool is_debug_form = false) const;
  lumo_library::Lumo<char> callstack2string(const lumo_library::Lumo<unsigned int> &callstack_selection,
                                            bool is_debug_form = false) const;

  // Log lines, warnings, errors and debug traces; the forms with a list show its image count.
  // A call-stack selection chooses the call-stack entries shown (null: all of them; given but
  // empty: no prefix at all).
  frov &print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  template<typename T>
  frov &print(const lumo_library::LumoList<T> &list, const lumo_library::Lumo<unsigned int> *callstack_selection,
              const char *format, ...) __attribute__((format(printf, 4, 5)));
  template<typename T>
  frov &warn(const lumo_library::LumoList<T> &list, const lumo_library::Lumo<unsigned int> *callstack_selection,
             bool force_visible, const char *format, ...) __attribute__((format(printf, 5, 6)));
  // Record the error text as the status and throw frov_exception (running is run<float>'s own).
  [[noreturn]] frov &error(const char *format, ...) __attribute__((format(printf, 2, 3)));
  template<typename T>
  [[noreturn]] frov &error(const lumo_library::LumoList<T> &list,
                           const lumo_library::Lumo<unsigned int> *callstack_selection, const char *command,
                           const char *format, ...) __attribute__((format(printf, 5, 6)));
  frov &debug(const char *format, ...) __attribute__((format(printf, 2, 3)));
  template<typename T>
  frov &debug(const lumo_library::LumoList<T> &list, const char *format, ...) __attribute__((format(printf, 3, 4)));

  //------------------------------------------------------------------
  // Standard library and custom commands.
  //------------------------------------------------------------------
  static lumo_library::Lumo<char> &decompress_stdlib();
  frov &add_commands(const char *commands, const char *commands_file = nullptr, unsigned int *count_new = nullptr,
                     unsigned int *count_replaced = nullptr);
  frov &add_commands(std::FILE *file, const char *filename = nullptr, unsigned int *count_new = nullptr,
                     unsigned int *count_replaced = nullptr);
  static unsigned int hashcode(const char *str, bool is_variable);
  static bool command_has_arguments(const char *command);
  // Binary search among the first count names (count >= 1); out_ind: the position found, or
  // the position at which the name would be inserted.
  static bool find_in_sorted_names(const char *name, const lumo_library::LumoList<char> &names, unsigned int count,
                                   int &out_ind);

  //------------------------------------------------------------------
  // Variables.
  //------------------------------------------------------------------
  // operation: 0 declare, '=' assign, '.' append, '+' '-' '*' '/' '%' '&' '|' '^' '<' '>' numeric
  // updates. Returns the value text: for a name starting with "__" a copy that stays valid until
  // the calling thread's next such call, otherwise the text in the slot.
  const char *set_variable(const char *name, const char *value, char operation,
                           const unsigned int *scope_starts = nullptr);
  // The position of the visible variable name in slot `slot`, or -1 (no lock taken: for names
  // starting with "__" the caller holds library mutex 30).
  int variable_position(const char *name, unsigned int slot, const unsigned int *scope_starts) const;

  //------------------------------------------------------------------
  // Configuration paths, cached for the life of the process.
  //------------------------------------------------------------------
  static const char *path_rc(const char *custom_path = nullptr);
  static const char *path_user(const char *custom_path = nullptr);
  static bool init_rc(const char *custom_path = nullptr);

  //------------------------------------------------------------------
  // Image selections.
  //------------------------------------------------------------------
  lumo_library::Lumo<unsigned int> selection2lumo(const char *string, unsigned int index_max,
                                                  const lumo_library::LumoList<char> &names, const char *command,
                                                  bool is_selection = true,
                                                  lumo_library::Lumo<char> *new_name = nullptr);
  // mode 0 bare indices, 1 bracketed indices, 2 and more image names; res holds 256 characters.
  lumo_library::Lumo<char> &selection2string(const lumo_library::Lumo<unsigned int> &selection,
                                             const lumo_library::LumoList<char> &images_names, unsigned int mode,
                                             lumo_library::Lumo<char> &res) const;
  template<typename T>
  frov &remove_images(lumo_library::LumoList<T> &images, lumo_library::LumoList<char> &images_names,
                      const lumo_library::Lumo<unsigned int> &selection, unsigned int start, unsigned int end);

  //------------------------------------------------------------------
  // Viewers of images and 3D objects. Without a display screen they log and describe only.
  //------------------------------------------------------------------
  template<typename T>
  frov &display_images(const lumo_library::LumoList<T> &images, const lumo_library::LumoList<char> &images_names,
                       const lumo_library::Lumo<unsigned int> &selection, unsigned int *const XYZ,
                       bool exit_on_anykey) = delete;
  template<typename T>
  frov &display_objects3d(const lumo_library::LumoList<T> &images, const lumo_library::LumoList<char> &images_names,
                          const lumo_library::Lumo<unsigned int> &selection,
                          const lumo_library::Lumo<unsigned char> &background, bool exit_on_anykey) = delete;
  // Plots: plot type 0 none, 1 lines, 2 splines, 3 bars; vertex type 0 none, 1 points, 2 to 7
  // markers; a range of 0 to 0 is automatic.
  template<typename T>
  frov &display_plots(const lumo_library::LumoList<T> &images, const lumo_library::LumoList<char> &images_names,
                      const lumo_library::Lumo<unsigned int> &selection, unsigned int plot_type,
                      unsigned int vertex_type, double xmin, double xmax, double ymin, double ymax,
                      bool exit_on_anykey) = delete;

  //------------------------------------------------------------------
  // Suggestions for names that mean nothing.
  //------------------------------------------------------------------
  static unsigned int levenshtein(const char *s, const char *t);
  // Distance between the suffixes of s and t starting at i and j; memo is (|s| + 1) x (|t| + 1),
  // -1 where not computed yet.
  static int _levenshtein(const char *s, const char *t, lumo_library::Lumo<int> &memo, int i, int j);
  // The unknown-command error of an item that is no command and no file, with the nearest
  // built-in or custom name proposed when one is at distance 3 or less.
  template<typename T>
  [[noreturn]] void error_unknown_command(const lumo_library::LumoList<T> &images, const char *item);

  //------------------------------------------------------------------
  // Image listing.
  //------------------------------------------------------------------
  template<typename T>
  frov &print_images(const lumo_library::LumoList<T> &images, const lumo_library::LumoList<char> &images_names,
                     const lumo_library::Lumo<unsigned int> &selection, bool is_header = true);

 private:
  // The message functions behind print, warn, error and debug: list_count is null for the
  // forms without a list. Visibility has been tested by the caller, except for errors.
  void _print_message(const unsigned int *list_count, const lumo_library::Lumo<unsigned int> *callstack_selection,
                      const char *format, std::va_list ap);
  void _warn_message(unsigned int list_count, const lumo_library::Lumo<unsigned int> *callstack_selection,
                     const char *format, std::va_list ap);
  [[noreturn]] void _error_message(const unsigned int *list_count,
                                   const lumo_library::Lumo<unsigned int> *callstack_selection, const char *command,
                                   const char *format, std::va_list ap);
  void _debug_message(const unsigned int *list_count, const char *format, std::va_list ap);
  bool _is_verbose() const { return verbosity_level >= 0 || debug_mode; }
  // The image count of a list as messages show it: read under the lock of the lists that threads
  // share, when they share this one.
  unsigned int _list_count(const void *list, const unsigned int &count) const;

  // The initialisation every constructor runs once its tables and windows exist.
  template<typename T>
  frov &_frov(const char *commands_line, lumo_library::LumoList<T> &images, lumo_library::LumoList<char> &images_names,
              const char *custom_commands, bool include_stdlib, float *p_progress, bool *p_is_abort);
  // Allocates, initialises and runs the constructor's line; on failure undoes it all.
  void _initialise(const char *commands_line, lumo_library::LumoList<float> &images,
                   lumo_library::LumoList<char> &images_names, const char *custom_commands, bool include_stdlib,
                   float *p_progress, bool *p_is_abort);
  void _allocate_members();
  void _release_members();
  // What an instance leaves in the process: its share of the exception mode, its abort flags.
  void _restore_process_state();
  bool _is_counted;
};

// The runs and the substitution exist for float image lists only: other pixel types are refused
// at compile time by the deleted templates above.
template<>
frov::frov(const char *commands_line, lumo_library::LumoList<float> &images, lumo_library::LumoList<char> &images_names,
           const char *custom_commands, bool include_stdlib, float *p_progress, bool *p_is_abort);
template<>
frov &frov::run(const char *commands_line, lumo_library::LumoList<float> &images,
                lumo_library::LumoList<char> &images_names, float *p_progress, bool *p_is_abort);
template<>
frov &frov::_run(const lumo_library::LumoList<char> &commands_line, lumo_library::LumoList<float> &images,
                 lumo_library::LumoList<char> &images_names, float *p_progress, bool *p_is_abort);
template<>
frov &frov::_run(const lumo_library::LumoList<char> &commands_line, unsigned int &position,
                 lumo_library::LumoList<float> &images, lumo_library::LumoList<char> &images_names,
                 lumo_library::LumoList<float> &parent_images, lumo_library::LumoList<char> &parent_images_names,
                 const unsigned int *variables_sizes, bool *is_noarg, const char *parent_arguments,
                 const lumo_library::Lumo<unsigned int> *command_selection);
template<>
lumo_library::Lumo<char> frov::substitute_item(const char *source, lumo_library::LumoList<float> &images,
                                               lumo_library::LumoList<char> &images_names,
                                               lumo_library::LumoList<float> &parent_images,
                                               lumo_library::LumoList<char> &parent_images_names,
                                               const unsigned int *variables_sizes,
                                               const lumo_library::Lumo<unsigned int> *command_selection,
                                               bool is_image_expr);
template<>
frov &frov::display_images(const lumo_library::LumoList<float> &images, const lumo_library::LumoList<char> &images_names,
                           const lumo_library::Lumo<unsigned int> &selection, unsigned int *const XYZ,
                           bool exit_on_anykey);
template<>
frov &frov::display_objects3d(const lumo_library::LumoList<float> &images,
                              const lumo_library::LumoList<char> &images_names,
                              const lumo_library::Lumo<unsigned int> &selection,
                              const lumo_library::Lumo<unsigned char> &background, bool exit_on_anykey);
template<>
frov &frov::display_plots(const lumo_library::LumoList<float> &images, const lumo_library::LumoList<char> &images_names,
                          const lumo_library::Lumo<unsigned int> &selection, unsigned int plot_type,
                          unsigned int vertex_type, double xmin, double xmax, double ymin, double ymax,
                          bool exit_on_anykey);
template<>
frov &frov::display_plots(const lumo_library::LumoList<double> &images,
                          const lumo_library::LumoList<char> &images_names,
                          const lumo_library::Lumo<unsigned int> &selection, unsigned int plot_type,
                          unsigned int vertex_type, double xmin, double xmax, double ymin, double ymax,
                          bool exit_on_anykey);
template<>
void frov::_frov_substitute_args(const char *argument, const char *argument0, const char *command, const char *item,
                                 const lumo_library::LumoList<float> &images);

// The message forms take any image list: only its image count is written.
template<typename T>
frov &frov::print(const lumo_library::LumoList<T> &list, const lumo_library::Lumo<unsigned int> *callstack_selection,
                  const char *format, ...) {
  if (!_is_verbose()) return *this;
  std::va_list ap;
  va_start(ap, format);
  const unsigned int count = _list_count(&list, list._count);
  _print_message(&count, callstack_selection, format, ap);
  va_end(ap);
  return *this;
}

template<typename T>
frov &frov::warn(const lumo_library::LumoList<T> &list, const lumo_library::Lumo<unsigned int> *callstack_selection,
                 bool force_visible, const char *format, ...) {
  if (!force_visible && !_is_verbose()) return *this;
  std::va_list ap;
  va_start(ap, format);
  _warn_message(_list_count(&list, list._count), callstack_selection, format, ap);
  va_end(ap);
  return *this;
}

template<typename T>
frov &frov::error(const lumo_library::LumoList<T> &list, const lumo_library::Lumo<unsigned int> *callstack_selection,
                  const char *command, const char *format, ...) {
  std::va_list ap;
  va_start(ap, format);
  try {
    const unsigned int count = _list_count(&list, list._count);
    _error_message(&count, callstack_selection, command, format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

template<typename T>
frov &frov::debug(const lumo_library::LumoList<T> &list, const char *format, ...) {
  if (!debug_mode) return *this;
  std::va_list ap;
  va_start(ap, format);
  const unsigned int count = _list_count(&list, list._count);
  _debug_message(&count, format, ap);
  va_end(ap);
  return *this;
}

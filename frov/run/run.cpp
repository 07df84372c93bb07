// The item loop of the executor: registration of the run, line information, the checks made
// before every item, the abort test, library errors turned into command errors, and the end of
// a run.
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/core/registries.h"
#include "frov/core/shared_lists.h"
#include "frov/run/frame.h"
#include "frov/run/item.h"
#include "frov/run/flow/threads.h"
#include "frov/run/results.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;
using frov_run::frame;

namespace {

// Where the fatal messages send the user: the README says how to report a problem.
#define FROV_PROBLEM_REPORT "Please report this problem (see 'Reporting problems' in the README)."

// The run's record in frov_runs, added at entry and removed on every way out. Its last entry
// is the thread that runs it: threads of `parallel` share their list, and ext() must find the
// run of its own thread.
class run_registration {
 public:
  explicit run_registration(const frame &f) {
    _addresses[0] = &f.interpreter;
    _addresses[1] = &f.images;
    _addresses[2] = &f.names;
    _addresses[3] = &f.parent_images;
    _addresses[4] = &f.parent_names;
    _addresses[5] = (void *)f.scope_starts;
    _addresses[6] = (void *)f.command_selection;
    _addresses[7] = frov_core::this_thread_token();
    Lumo<void *> record(1, 8);
    for (unsigned int k = 0; k < 8; ++k) record[k] = _addresses[k];
    lumo::mutex_guard lock(24);
    record.move_to(frov_core::frov_runs);
  }
  ~run_registration() {
    lumo::mutex_guard lock(24);
    LumoList<void *> &runs = frov_core::frov_runs;
    for (unsigned int l = runs._count; l-- > 0;)
      if (!std::memcmp(runs[l]._data, _addresses, sizeof(_addresses))) {
        runs.remove(l);
        break;
      }
  }
  run_registration(const run_registration &) = delete;
  run_registration &operator=(const run_registration &) = delete;

 private:
  void *_addresses[8];
};

bool is_line_information(const Lumo<char> &item) { return item._data && *item._data == 1; }

// Reads "\1line,file" (file 0 when missing); false when not even the line reads.
bool read_line_information(const char *text, unsigned int &line, unsigned int &file) {
  file = 0;
  return std::sscanf(text + 1, "%x,%x", &line, &file) >= 1;
}

// The closer a block marker still waits for, or null when the entry is no such marker.
const char *missing_closer(const char *entry) {
  if (!entry || entry[0] != '*') return nullptr;
  switch (entry[1]) {
    case 'd': return "while";
    case 'f': return "done";
    case 'i': return "endif";
    case 'r': return "done";
    case 'l': return "endlocal";
    default: return nullptr;
  }
}

// Whether other threads work on the run's lists: those of a thread of `parallel`, or those of a
// run whose threads still go.
bool is_shared_with_threads(const frame &f) { return frov_core::is_shared_with_threads(f.interpreter, &f.images); }

void run_items(frame &f) {
  frov &fr = f.interpreter;
  const LumoList<char> &items = f.items;
  unsigned int &position = f.position;

  while (position < items._count && !fr.quit_requested && !fr.return_requested && !f.is_ended) {
    f.reset_item();
    f.turn_position = position;
    // Line information read between the last item and its argument applies from now on.
    if (f.pending_line != ~0U) fr.debug_line_number = f.pending_line;
    if (f.pending_file != ~0U) fr.debug_file_index = f.pending_file;
    while (position < items._count && is_line_information(items[position])) {
      unsigned int line, file;
      if (read_line_information(items[position]._data, line, file)) {
        fr.debug_info_known = true;
        fr.debug_line_number = line;
        fr.debug_file_index = file;
      }
      ++position;
    }
    if (position >= items._count) break;

    // Other threads that share the lists run their items between this thread's items, never
    // within one: each change of the lists, an image with its name, is one step for them.
    const frov_core::shared_lists_lock item_lock(is_shared_with_threads(f));
    const unsigned int image_count = f.images._count, name_count = f.names._count;
    if (image_count != name_count)
      fr.error("FROV encountered a fatal error (images (%u) and images names (%u) have different size). "
               FROV_PROBLEM_REPORT,
               image_count, name_count);
    if (!fr.call_stack._count)
      fr.error("FROV encountered a fatal error (empty call stack). " FROV_PROBLEM_REPORT);
    if (fr.call_stack._count >= 64) fr.error("Call stack overflow (infinite recursion?).");

    // The argument: the next item that is no line information.
    f.pending_line = f.pending_file = ~0U;
    f.argument_position = items._count;
    for (unsigned int p = position + 1; p < items._count; ++p) {
      if (!is_line_information(items[p])) {
        f.argument_position = p;
        break;
      }
      unsigned int line, file;
      if (read_line_information(items[p]._data, line, file)) {
        f.pending_line = line;
        f.pending_file = file;
        fr.debug_info_known = true;
      }
    }
    f.raw_argument = f.argument_position < items._count ? items[f.argument_position]._data : "";

    const char *const raw_item = items[position]._data;
    f.substituted = fr.substitute_item(raw_item, f.images, f.names, f.parent_images, f.parent_names, f.scope_starts,
                                       f.command_selection, false);
    frov_run::parse_item(f);
    position = f.argument_position;

    if (frov_run::is_verbose_item(f)) frov_run::change_verbosity(f);
    f.is_verbose = fr.verbosity_level >= 0 || fr.debug_mode;
    f.is_very_verbose = fr.verbosity_level > 0 || fr.debug_mode;
    if (fr.debug_mode || (f.is_verbose && !frov_run::is_quiet_item(f)))
      fr.selection2string(f.selection, f.names, 1, f.selection_text);
    else
      f.selection_text = Lumo<char>::string("");

    if (fr.debug_mode) {
      if (!std::strcmp(f.item, raw_item))
        fr.debug(f.images, "Item '%s', selection%s.", raw_item, f.selection_text._data);
      else
        fr.debug(f.images, "Item '%s' -> '%s', selection%s.", raw_item, f.item, f.selection_text._data);
    }
    if (fr.start_pending) {
      fr.print(f.images, nullptr, "Start FROV interpreter.");
      fr.start_pending = false;
    }
    if (lumo::load_flag(fr.abort_flag) || lumo::load_flag(&fr.thread_abort)) throw LumoAbortException();
    frov_run::dispatch_item(f);
  }
}

// The checks and the display of the results when the loop has ended.
void end_run(frame &f) {
  frov &fr = f.interpreter;
  {
    const frov_core::shared_lists_lock lock(is_shared_with_threads(f));
    if (f.images._count != f.names._count)
      fr.error("Internal error: Images (%u) and images names (%u) have different size, at return point.",
               f.images._count, f.names._count);
  }
  if (!fr.call_stack._count) fr.error("Internal error: Empty call stack at return point.");
  if (fr.quit_requested || fr.return_requested) {
    fr.cut_call_stack(f.callstack_size0);
  } else if (const char *const closer = f.is_ended ? nullptr : missing_closer(fr.call_stack.back()._data)) {
    char opener[256] = {0};
    unsigned int line = 0;
    const char *const entry = fr.call_stack.back()._data;
    std::snprintf(opener, sizeof(opener), "%s", entry + 1);
    if (char *const sharp = std::strchr(opener, '#')) *sharp = 0;
    if (std::sscanf(entry, "*%*[a-z]#%u", &line) == 1)
      fr.error(f.images, nullptr, nullptr, "A '%s' command is missing (for '%s', line #%u), before return point.",
               closer, opener, line);
    fr.error(f.images, nullptr, nullptr, "A '%s' command is missing, before return point.", closer);
  }
  if (!fr.images_shown && fr.call_stack._count == 1 && f.images._count) {
    frov_run::show_results(f);
    fr.images_shown = true;
  }
}

}  // namespace

// The library's message as the interpreter shows it: without the expression engine's tag, and
// with the library's own class names in the interpreter's words.
std::string frov_run::library_message(const char *what) {
  std::string message(what ? what : "");
  if (!message.compare(0, 19, "[frov_math_parser] ")) message.erase(0, 19);
  for (std::size_t p = 0; (p = message.find("Lumo", p)) != std::string::npos; p += 4) {
    const bool is_class = !message.compare(p, 5, "Lumo<") || !message.compare(p, 9, "LumoList<");
    if (is_class) message.replace(p, 4, "frov");
  }
  for (std::size_t p = 0; (p = message.find("lumo:", p)) != std::string::npos; p += 4) message.replace(p, 4, "frov");
  return message;
}

template<>
frov &frov::_run(const LumoList<char> &commands_line, unsigned int &position, LumoList<float> &images,
                 LumoList<char> &images_names, LumoList<float> &parent_images, LumoList<char> &parent_images_names,
                 const unsigned int *variables_sizes, bool *is_noarg, const char *parent_arguments,
                 const Lumo<unsigned int> *command_selection) {
  const char *const bold = "\033[1m", *const normal = "\033[0;0;0m";
  if (!commands_line._count || position >= commands_line._count) {
    if (debug_mode)
      debug(images, "Return from empty function '%s/'.",
            call_stack._count && call_stack.back()._data ? call_stack.back()._data : "");
    return *this;
  }
  frame f(*this, commands_line, position, images, images_names, parent_images, parent_images_names, variables_sizes,
          is_noarg, parent_arguments, command_selection);
  const run_registration registration(f);
  f.callstack_size0 = call_stack._count;
  f.line0 = debug_line_number;

  // The lists a thread shares with its siblings are theirs too: only the run that owns them
  // puts their names right.
  if (thread_shared_images != &images) {
    const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(*this, &images));
    if (images_names._count > images._count) images_names.remove(images._count, images_names._count - 1);
    while (images_names._count < images._count) Lumo<char>::string("[unnamed]").move_to(images_names);
  }
  // Threads still running when the run is left by an error are stopped and joined first.
  struct thread_groups_end {
    frame &f;
    ~thread_groups_end() {
      if (f.thread_groups._count) frov_run::finish_thread_groups(f, false);
    }
  } groups_end{f};

  if (debug_mode) {
    if (start_pending) {
      print(images, nullptr, "Start FROV interpreter (in debug mode).");
      debug(images, "Initial command line: '%s'.", start_command_line ? start_command_line : "");
      commands_line_to_LumoList(start_command_line);
      pending_line_breaks = 2;
    }
    debug(images, "%sEnter scope '%s/'.%s", bold, call_stack._count ? call_stack.back()._data : "", normal);
    start_pending = false;
  }

  // The current line comes back on every way out.
  struct line_restore {
    frov &fr;
    frame &f;
    bool is_done = false;
    ~line_restore() {
      if (is_done) return;
      fr.debug_line_number = f.line0;
    }
  } restore{*this, f};

  bool is_aborted = false;
  try {
    run_items(f);
  } catch (const LumoAbortException &) {
    if (verbosity_level > 0 || debug_mode) print(images, nullptr, "Abort FROV interpreter (caught abort signal).");
    do_depth = for_depth = repeat_depth = 0;
    do_stack.assign();
    for_stack.assign();
    repeat_stack.assign();
    position = commands_line._count;
    quit_requested = images_shown = true;
    is_aborted = true;
    frov_run::finish_thread_groups(f, false);
  } catch (const LumoException &e) {
    const std::string message = frov_run::library_message(e.what());
    if (std::strlen(f.typed_command) >= 2) {
      const char *command = f.typed_command;
      while (*command == '+' || *command == '-') ++command;
      error(images, nullptr, command, "Command '%s': %s", f.typed_command, message.c_str());
    }
    error(images, nullptr, nullptr, "%s", message.c_str());
  }
  if (is_aborted) return *this;

  frov_run::finish_thread_groups(f, true);
  end_run(f);
  if (debug_mode)
    debug(images, "%sExit scope '%s/'.%s\n", bold, call_stack._count ? call_stack.back()._data : "", normal);
  if (call_stack._count == 1) {
    if (quit_requested) {
      if (verbosity_level >= 0 || debug_mode) {
        lumo::mutex_guard lock(29);
        std::fputc('\n', lumo::output());
        std::fflush(lumo::output());
        pending_line_breaks = 0;
      }
    } else {
      print(images, nullptr, "End FROV interpreter.\n");
      quit_requested = true;
    }
  }
  // After a return, the line of the caller's next item is the pending line information.
  if (return_requested && f.pending_line != ~0U) {
    debug_line_number = f.pending_line;
    restore.is_done = true;
  }
  return *this;
}

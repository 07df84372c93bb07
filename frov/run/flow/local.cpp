// local ... endlocal blocks with their onfail handlers, return and quit.
#include <cstring>
#include <exception>

#include "frov/run/flow/flow.h"
#include "frov/run/flow/nested.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The item without a leading "+", "-" or "--".
const char *without_prefix(const char *s) {
  if (*s == '+') return s + 1;
  if (*s == '-') return s[1] == '-' ? s + 2 : s + 1;
  return s;
}

bool is_onfail(const char *item) { return !std::strcmp(without_prefix(item), "onfail"); }

// From `from` on, with one block open: the position of its `onfail` (is_handler set) or of the
// `endlocal` that closes it; the end of the list when neither comes.
unsigned int scan_block(frame &f, unsigned int from, bool stops_at_handler, bool &is_handler) {
  unsigned int level = 1;
  is_handler = false;
  for (unsigned int p = from; p < f.items._count; ++p) {
    const char *const item = f.items[p]._data ? f.items[p]._data : "";
    if (*item == 1) {
      flow::note_line_information(f, item);
      continue;
    }
    if (flow::is_local_opener(item)) ++level;
    else if (flow::is_local_closer(item)) {
      if (!--level) return p;
    } else if (stops_at_handler && level == 1 && is_onfail(item)) {
      is_handler = true;
      return p;
    }
  }
  return f.items._count;
}

}  // namespace

bool run_local(frame &f) {
  frov &fr = f.interpreter;
  flow::push_marker(f, "local");
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, "Start 'local...endlocal' block, with selected image%s.", f.selection_text._data);
  working_lists working(fr, f.images, f.names, f.selection);
  if (f.is_plus) working.copy_in(true, "local");
  else working.take_out("local");
  const unsigned int saved_size = fr.call_stack._count;
  if (f.pending_line != ~0U) {
    fr.debug_line_number = f.pending_line;
    if (f.pending_file != ~0U) fr.debug_file_index = f.pending_file;
  }
  std::exception_ptr kept;
  try {
    // The block works on lists of its own: other threads go on with the shared ones meanwhile.
    const frov_core::shared_lists_released released;
    fr._run(f.items, f.position, working.images, working.names, f.images, f.names, f.scope_starts, f.is_noarg, nullptr,
            f.command_selection);
  } catch (const frov_exception &) {
    f.pending_line = f.pending_file = ~0U;
    bool is_handler;
    const unsigned int p = scan_block(f, f.position, true, is_handler);
    fr.cut_call_stack(saved_size);
    if (is_handler) {
      if (f.is_very_verbose) fr.print(f.images, nullptr, "Reach 'onfail' block.");
      f.position = p + 1;
      try {
        const frov_core::shared_lists_released released;
        fr._run(f.items, f.position, working.images, working.names, f.images, f.names, f.scope_starts, f.is_noarg,
                nullptr, nullptr);
      } catch (const frov_exception &) {
        kept = std::current_exception();
      }
    } else {
      f.position = p < f.items._count ? p + 1 : p;
      kept = std::current_exception();
    }
  }
  f.pending_line = f.pending_file = ~0U;
  fr.cut_call_stack(saved_size ? saved_size - 1 : 0);
  if (f.is_plus) working.append_results(false);
  else working.put_back();
  if (kept) std::rethrow_exception(kept);
  if (working.put_back_error) std::rethrow_exception(working.put_back_error);
  return true;
}

bool run_endlocal(frame &f) {
  frov &fr = f.interpreter;
  if (!flow::is_top_marker(f, 'l'))
    fr.error(f.images, nullptr, "endlocal", "Command 'endlocal': Not associated to a 'local' command within the same scope.");
  if (f.is_very_verbose) fr.print(f.images, nullptr, "End 'local...endlocal' block.");
  f.is_ended = true;
  return true;
}

bool run_onfail(frame &f) {
  frov &fr = f.interpreter;
  if (!flow::is_top_marker(f, 'l'))
    fr.error(f.images, nullptr, "onfail", "Command 'onfail': Not associated to a 'local' command within the same scope.");
  // Reached without an error: the handler is passed over, up to the `endlocal` that then runs.
  bool is_handler;
  f.position = scan_block(f, f.position, false, is_handler);
  return true;
}

bool run_return(frame &f) {
  frov &fr = f.interpreter;
  if (f.is_very_verbose) fr.print(f.images, nullptr, "Return.");
  f.position = f.items._count;
  // Down to the custom command, a local block, a substitution or a thread: the loops and
  // conditions in between end here, with their records.
  const LumoList<char> &stack = fr.call_stack;
  unsigned int size = stack._count;
  while (size) {
    const char *const entry = stack[size - 1]._data;
    if (!entry || entry[0] != '*' || entry[1] == '>' || entry[1] == 'l' || entry[1] == 's') break;
    --size;
  }
  fr.cut_call_stack(size);
  fr.return_requested = true;
  return true;
}

bool run_quit(frame &f) {
  frov &fr = f.interpreter;
  if (f.is_verbose) fr.print(f.images, nullptr, "Quit FROV interpreter.");
  fr.do_depth = fr.for_depth = fr.repeat_depth = 0;
  fr.do_stack.assign();
  fr.for_stack.assign();
  fr.repeat_stack.assign();
  f.position = f.items._count;
  fr.quit_requested = fr.images_shown = true;
  // Shared with the threads of `parallel`, which stop at their next item.
  if (fr.abort_flag) lumo::store_flag(fr.abort_flag, true);
  return true;
}

}  // namespace frov_run

// if ... elif ... else ... endif (and fi): markers on the call stack, skips counted by name.
#include <cstring>

#include "frov/run/flow/flow.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

enum class stop { on_closer, after_else, on_elif };

// From position on, over the items of a branch that does not run: returns where the run goes
// on (an `else` branch, an `elif` to test, the closing `endif`, or the end of the list).
unsigned int skip_branch(frame &f, unsigned int from, bool is_else_or_elif_taken) {
  unsigned int level = 1;
  bool is_after = false;
  const unsigned int p = flow::scan_items(f, from, [&](unsigned int, const Lumo<char> &item) {
    const char *const name = flow::scanned_name(item);
    if (!std::strcmp(name, "if")) ++level;
    else if (!std::strcmp(name, "endif") || !std::strcmp(name, "fi")) return !--level;
    else if (level == 1 && is_else_or_elif_taken) {
      if (!std::strcmp(name, "else")) return is_after = true;
      if (!std::strcmp(name, "elif")) return f.interpreter.elif_enabled = true;
    }
    return false;
  });
  return is_after ? p + 1 : p;
}

// `if`, and `elif` when a skipped branch stopped on it.
bool test_branch(frame &f, bool is_if) {
  frov &fr = f.interpreter;
  const flow::condition c = flow::evaluate_condition(f.argument());
  fr.elif_enabled = false;
  if (is_if) flow::push_marker(f, "if");
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, is_if ? "Start 'if...endif' block -> %s '%s' %s." : "Reach 'elif' block -> %s '%s' %s.",
             flow::condition_kind(c), f.argument_text(), flow::condition_verdict(c));
  if (c.holds) f.consume_argument();
  else f.position = skip_branch(f, f.argument_position + 1, true);
  return true;
}

// `else`, and `elif` after a branch that ran: the rest of the block is skipped.
bool skip_rest(frame &f, const char *name) {
  frov &fr = f.interpreter;
  if (!flow::is_top_marker(f, 'i'))
    fr.error(f.images, nullptr, name, "Command '%s': Not associated to a 'if' command within the same scope.", name);
  fr.elif_enabled = false;
  if (f.is_very_verbose) fr.print(f.images, nullptr, "Reach 'else' block.");
  f.position = skip_branch(f, f.position, false);
  return true;
}

}  // namespace

bool run_if(frame &f) {
  if (f.is_plus) return false;
  return test_branch(f, true);
}

bool run_elif(frame &f) {
  if (f.is_plus) return false;
  return f.interpreter.elif_enabled ? test_branch(f, false) : skip_rest(f, "elif");
}

bool run_else(frame &f) {
  if (f.is_plus) return false;
  return skip_rest(f, "else");
}

bool run_endif(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  if (!flow::is_top_marker(f, 'i'))
    fr.error(f.images, nullptr, "endif", "Command 'endif': Not associated to a 'if' command within the same scope.");
  if (f.is_very_verbose) fr.print(f.images, nullptr, "End 'if...endif' block.");
  fr.elif_enabled = false;
  flow::pop_call_stack(f);
  return true;
}

}  // namespace frov_run

// do ... while, repeat ... done, for ... done, break and continue: block markers on the call
// stack, records of the open loops in the interpreter's three stacks, skips counted by name.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "frov/run/flow/flow.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// From `from` on, the position just after the closer that matches an opener already open;
// false when the list ends first.
template<typename Opener, typename Closer>
bool after_closer(frame &f, unsigned int from, Opener &&is_opener, Closer &&is_closer, unsigned int &res) {
  // Counts nesting so that inner blocks are stepped over: inside an outer loop, the items
  // `repeat`, `done`, `done` take level from 1 to 2, 1 and 0, and the scan stops on the second
  // `done`.
  unsigned int level = 1;
  const unsigned int p = flow::scan_items(f, from, [&](unsigned int, const Lumo<char> &item) {
    if (is_opener(item)) ++level;
    else if (is_closer(item)) return !--level;
    return false;
  });
  // When no closer is found, res is the list size, not one past it, so it stays a valid end
  // position even on a false return.
  res = p < f.items._count ? p + 1 : p;
  return p < f.items._count;
}

// Both openers count in one scan because `done` closes either of them; a `for` nested in a skipped
// `repeat` would otherwise end the skip at its own `done`.
bool is_repeat_or_for(const Lumo<char> &item) {
  const char *const name = flow::scanned_name(item);
  return !std::strcmp(name, "repeat") || !std::strcmp(name, "for");
}
bool is_done(const Lumo<char> &item) { return !std::strcmp(flow::scanned_name(item), "done"); }
bool is_do(const Lumo<char> &item) { return !std::strcmp(flow::scanned_name(item), "do"); }
bool is_while(const Lumo<char> &item) { return !std::strcmp(flow::scanned_name(item), "while"); }
// The item is passed as written, without scanned_name, because is_local_opener handles the
// accepted prefixes itself; an item without data is no opener.
bool is_local_open(const Lumo<char> &item) { return item._data && flow::is_local_opener(item._data); }
bool is_local_close(const Lumo<char> &item) { return item._data && flow::is_local_closer(item._data); }

// After the `done` of a loop whose body does not run; the missing-done error when there is none.
void skip_loop(frame &f, const char *name) {
  // The scan starts past the loop's argument, so an argument that reads like `done` or `for` is
  // not counted. f.position is written directly, even when the error follows.
  if (!after_closer(f, f.argument_position + 1, is_repeat_or_for, is_done, f.position))
    f.interpreter.error(f.images, nullptr, name, "Command '%s': Missing associated 'done' command.", name);
}

// The value of a loop variable, written in place (its slot and index are in the record).
void set_loop_variable(frame &f, const unsigned int *record, const char *value) {
  frov &fr = f.interpreter;
  // ~0U in the slot word marks a loop without a variable.
  if (record[3] == ~0U) return;
  LumoList<char> &values = *fr.variable_value_slots[record[3]];
  std::optional<lumo::mutex_guard> lock;
  // Slot 127 is shared with the threads of `parallel`, so mutex 30 is held until the function
  // returns; the other slots need no lock.
  if (record[3] == 127) lock.emplace(30);
  if (record[4] < values._count) values[record[4]] = Lumo<char>::string(value);
}

void remove_loop_variable(frame &f, const unsigned int *record) {
  frov &fr = f.interpreter;
  if (record[3] == ~0U) return;
  LumoList<char> &names = *fr.variable_name_slots[record[3]], &values = *fr.variable_value_slots[record[3]];
  std::optional<lumo::mutex_guard> lock;
  if (record[3] == 127) lock.emplace(30);
  // Name and value leave at the same index and under the same lock, which keeps the two lists of
  // the slot paired.
  if (record[4] < names._count) names.remove(record[4]);
  if (record[4] < values._count) values.remove(record[4]);
}

// `break` and `continue`: the innermost loop or local block of this scope.
bool leave_or_restart(frame &f, bool is_break) {
  frov &fr = f.interpreter;
  const char *const name = is_break ? "break" : "continue";
  const char *const verb = is_break ? "Break" : "Continue";
  LumoList<char> &stack = fr.call_stack;
  int found = -1;
  char kind = 0;
  // Walks from the top entry down to index 1; entry 0 is not looked at, and a stack of one entry
  // or none finds nothing.
  for (unsigned int l = stack._count; l-- > 1;) {
    const char k = flow::marker_kind(stack[l]._data);
    // Open conditions are passed over, so a `break` inside an `if` reaches the loop around it. An
    // entry of another kind ends the search, which keeps the command within its own scope.
    if (k == 'i') continue;
    if (k == 'r' || k == 'd' || k == 'f' || k == 'l') {
      found = (int)l;
      kind = k;
    }
    break;
  }
  if (found < 0) {
    fr.print(f.images, nullptr, "%s", verb);
    fr.error(f.images, nullptr, name, "Command '%s': There are no loops or local environment to %s.", name, name);
  }
  const char *const block = kind == 'r' ? "'repeat...done' block" : kind == 'd' ? "'do...while' block"
                          : kind == 'f' ? "'for...done' block"
                                        : "local environment";
  if (f.is_verbose) {
    if (kind == 'l')
      fr.print(f.images, nullptr, "%s %scurrent %s.", verb, is_break ? "" : "to end of ", block);
    else
      fr.print(f.images, nullptr, "%s %scurrent %s.", verb, is_break ? "" : "to next iteration of ", block);
  }

  unsigned int p;
  bool is_closed;
  const char *opener, *closer;
  if (kind == 'r' || kind == 'f') {
    is_closed = after_closer(f, f.position, is_repeat_or_for, is_done, p);
    opener = kind == 'r' ? "repeat" : "for";
    closer = "done";
  } else if (kind == 'd') {
    is_closed = after_closer(f, f.position, is_do, is_while, p);
    opener = "do";
    closer = "while";
  } else {
    is_closed = after_closer(f, f.position, is_local_open, is_local_close, p);
    opener = "local";
    closer = "endlocal";
  }
  if (!is_closed)
    fr.error(f.images, nullptr, name, "Command '%s': Missing associated '%s' command.", opener, closer);

  // Lands on the closer itself, which then runs and does its own bookkeeping. The entries above
  // the block's marker go first, as the closer requires that marker on top: with found = 2 and 5
  // entries, 3 and 4 are removed. A local block ends this way for `break` too, so its `endlocal`
  // still runs.
  if (!is_break || kind == 'l') {
    if (stack._count > (unsigned int)found + 1) stack.remove((unsigned int)found + 1, stack._count - 1);
    f.position = p - 1;
    return true;
  }
  // The marker goes along with the conditions above it. The closer will not run, so the loop's
  // record has to be popped here as well.
  stack.remove((unsigned int)found, stack._count - 1);
  if (kind == 'r' && fr.repeat_depth) --fr.repeat_depth;
  else if (kind == 'f' && fr.for_depth) --fr.for_depth;
  else if (kind == 'd' && fr.do_depth) {
    --fr.do_depth;
    // Past the condition of the `while` too.
    while (p < f.items._count && f.items[p]._data && *f.items[p]._data == 1) flow::note_line_information(f, f.items[p++]._data);
    // p stood just after `while`; this steps over its condition item, which would otherwise be run
    // as a command.
    if (p < f.items._count) ++p;
  }
  f.position = p;
  return true;
}

}  // namespace

bool run_do(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  // The marker is pushed before the record, since the record's last word is the call-stack
  // position of that marker.
  flow::push_marker(f, "do");
  if (f.is_very_verbose) fr.print(f.images, nullptr, "Start 'do...while' block.");
  *flow::push_loop_record(f, fr.do_stack, fr.do_depth, flow::do_record_width) = f.position;
  return true;
}

bool run_while(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const char *const text = f.argument();
  if (!flow::is_top_marker(f, 'd') || !fr.do_depth)
    fr.error(f.images, nullptr, "while", "Command 'while': Not associated to a 'do' command within the same scope.");
  const flow::condition c = flow::evaluate_condition(text);
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, "Reach 'while' command -> %s '%s' %s.", flow::condition_kind(c), f.argument_text(),
             flow::condition_verdict(c));
  if (c.holds) {
    // Jumps to the item after `do`, not to `do` itself, so the marker and the record stay as they
    // are and serve the next pass.
    f.position = *flow::top_record(fr.do_stack, fr.do_depth);
    f.pending_line = fr.debug_line_number;
    return true;
  }
  if (f.is_very_verbose) fr.print(f.images, nullptr, "End 'do...while' block.");
  --fr.do_depth;
  flow::pop_call_stack(f);
  // Needed only on the way out: when the loop goes on, the position has already been replaced by
  // the jump.
  f.consume_argument();
  return true;
}

bool run_repeat(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const char *const text = f.argument();
  float count = 0;
  char variable[256] = {0}, end;
  // Accepts "5" or "5,name". The trailing %c makes sscanf return 3 when anything follows the name,
  // which rejects it, and the name can't start with a digit.
  if (!read_float(text, count) &&
      !(std::sscanf(text, "%f,%255[a-zA-Z0-9_]%c", &count, variable, &end) == 2 && (*variable < '0' || *variable > '9')))
    f.invalid_argument("repeat");
  // Counts beyond the 32-bit range are clamped: infinitely many iterations is the largest count.
  unsigned int iterations = 0;
  if (count > 0) {
    // Rounds halves up: 2.5 gives 3 iterations and 0.4 gives 0. Negative counts and NaN fail the
    // test above and leave 0.
    const double n = std::floor((double)count + 0.5);
    iterations = n >= 4294967295.0 ? 4294967295U : (unsigned int)n;
  }
  // Nothing has been pushed yet at this point, so skipping the loop leaves no marker, record or
  // variable to undo.
  if (!iterations) {
    if (f.is_very_verbose) {
      if (*variable) fr.print(f.images, nullptr, "Skip 'repeat...done' block with variable '%s' (0 iteration).", variable);
      else fr.print(f.images, nullptr, "Skip 'repeat...done' block (0 iteration).");
    }
    skip_loop(f, "repeat");
    return true;
  }
  flow::push_marker(f, "repeat");
  if (f.is_very_verbose) {
    if (*variable)
      fr.print(f.images, nullptr, "Start 'repeat...done' block with variable '%s' (%u iteration%s).", variable,
               iterations, iterations > 1 ? "s" : "");
    else
      fr.print(f.images, nullptr, "Start 'repeat...done' block (%u iteration%s).", iterations, iterations > 1 ? "s" : "");
  }
  // Words of the record: position of the argument, iterations left, iterations done, slot and
  // index of the variable, and last the call-stack position of the marker.
  unsigned int *const record = flow::push_loop_record(f, fr.repeat_stack, fr.repeat_depth, flow::repeat_record_width);
  record[0] = f.argument_position;
  record[1] = iterations;
  record[2] = 0;
  record[3] = record[4] = ~0U;
  if (*variable) {
    const unsigned int slot = frov::hashcode(variable, true);
    record[3] = slot;
    // Read before set_variable runs: the record counts on the new variable going to the end of its
    // slot, so with 3 names there its index is 3.
    record[4] = fr.variable_name_slots[slot]->_count;
    fr.set_variable(variable, "0", 0);
  }
  f.consume_argument();
  return true;
}

bool run_for(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const flow::condition c = flow::evaluate_condition(f.argument());
  // Coming back from `done`: the innermost for record holds this condition item, and its marker
  // is this run's own (a nested run's `for` at the same position starts a loop of its own).
  const LumoList<char> &stack = fr.call_stack;
  // The depth is tested first because top_record reads index depth - 1, which needs an open loop.
  // Without this check, each pass would push another marker and record for the same loop.
  const bool is_back = fr.for_depth && *flow::top_record(fr.for_stack, fr.for_depth) == f.argument_position &&
                       flow::is_top_marker(f, 'f') && stack._count - 1 >= f.callstack_size0;
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, "%s %s -> %s '%s' %s.", is_back ? "Reach" : c.holds ? "Start" : "Skip",
             is_back ? "'for' command" : "'for...done' block", flow::condition_kind(c), f.argument_text(),
             flow::condition_verdict(c));
  if (c.holds) {
    if (!is_back) {
      flow::push_marker(f, "for");
      *flow::push_loop_record(f, fr.for_stack, fr.for_depth, flow::for_record_width) = f.argument_position;
    }
    f.consume_argument();
    return true;
  }
  skip_loop(f, "for");
  // A loop whose condition fails at the first try has pushed nothing, so only a loop that was
  // already running has something to pop.
  if (is_back) {
    --fr.for_depth;
    flow::pop_call_stack(f);
  }
  return true;
}

bool run_done(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  // The marker on top tells which kind of loop is closed, and the matching depth confirms that its
  // record exists. A condition left open inside the body hides the marker and leads to the error.
  const bool is_for = flow::is_top_marker(f, 'f') && fr.for_depth, is_repeat = flow::is_top_marker(f, 'r') && fr.repeat_depth;
  if (!is_for && !is_repeat)
    fr.error(f.images, nullptr, "done",
             "Command 'done': Not associated to a 'repeat' or 'for' command within the same scope.");
  if (is_for) {
    // Goes back to one item before the condition, so that run_for evaluates it again; the decision
    // to end the loop is taken there, not here.
    f.position = *flow::top_record(fr.for_stack, fr.for_depth) - 1;
    f.pending_line = fr.debug_line_number;
    return true;
  }
  unsigned int *const record = flow::top_record(fr.repeat_stack, fr.repeat_depth);
  // With 3 iterations, the first `done` leaves 2 and sets the variable to 1, the second leaves 1
  // and sets it to 2, and the third leaves 0 and ends the loop: the body saw 0, 1 and 2. The count
  // left is at least 1 on entry, as loops of 0 iterations are never pushed.
  ++record[2];
  --record[1];
  if (record[1]) {
    // Resumes after the argument, so run_repeat does not run again and the record keeps its
    // counts.
    f.position = record[0] + 1;
    char counter[16];
    std::snprintf(counter, sizeof(counter), "%u", record[2]);
    set_loop_variable(f, record, counter);
    f.pending_line = fr.debug_line_number;
    return true;
  }
  if (f.is_very_verbose) fr.print(f.images, nullptr, "End 'repeat...done' block.");
  // Done while the record is still open, since the slot and index of the variable are read from
  // it.
  remove_loop_variable(f, record);
  --fr.repeat_depth;
  flow::pop_call_stack(f);
  return true;
}

bool run_break(frame &f) {
  if (f.is_plus) return false;
  return leave_or_restart(f, true);
}

// The loop's record is left alone: the `done` or `while` that this lands on counts the iteration
// or tests the condition.
bool run_continue(frame &f) {
  if (f.is_plus) return false;
  return leave_or_restart(f, false);
}

}  // namespace frov_run

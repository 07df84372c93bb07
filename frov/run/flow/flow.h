// Internal to control flow: block markers, loop records, conditions and the forward scans over
// the items that false conditions, `break` and `continue` make.
#pragma once

#include <string>

#include "frov/run/frame.h"

namespace frov_run {
namespace flow {

// A condition: one number (not 0 holds), or else the name of a file that exists.
struct condition {
  bool is_file, holds;
};
condition evaluate_condition(const char *text);
// "condition"/"file" and "holds"/"does not hold"/"exists"/"does not exist" for log lines.
const char *condition_kind(const condition &c);
const char *condition_verdict(const condition &c);

// Pushes the block marker "*<kind>", with "#<line>" when the line of the item is known.
void push_marker(frame &f, const char *kind);
// The kind letter of a block marker ('i', 'd', 'r', 'f', 'l'), 0 for any other entry.
char marker_kind(const char *entry);
// Whether the top call-stack entry is a marker of that kind.
bool is_top_marker(const frame &f, char kind);
void pop_call_stack(frame &f);

// Loop records: `width` unsigned values each, in an image that grows by doubling (8 at least).
unsigned int *push_record(lumo_library::Lumo<unsigned int> &stack, unsigned int &depth, unsigned int width);
inline unsigned int *top_record(lumo_library::Lumo<unsigned int> &stack, unsigned int depth) {
  return stack.data(0, (int)depth - 1);
}
// The last word of every loop record is the call-stack position of its marker, so that cutting
// the call stack back also pops the records of the loops it closes (frov::cut_call_stack).
constexpr unsigned int repeat_record_width = 6, do_record_width = 2, for_record_width = 2;
// A record of a loop whose marker is the top call-stack entry.
unsigned int *push_loop_record(frame &f, lumo_library::Lumo<unsigned int> &stack, unsigned int &depth,
                               unsigned int width);

// An item of the list as the scans compare it: as written, one leading '-' dropped.
const char *scanned_name(const lumo_library::Lumo<char> &item);
// The names that open and close local blocks, with the prefixes these accept.
bool is_local_opener(const char *item);
bool is_local_closer(const char *item);

// Records line information met by a scan as the pending line information.
void note_line_information(frame &f, const char *item);

// Outside double-quoted parts, the protected codes become their characters again (inside, they
// stay protected for a later splitting). With is_quote_escapable, a quote after an odd number of
// backslashes toggles nothing.
void restore_protected_outside_quotes(std::string &text, bool is_quote_escapable);

// Visits the items from `from` on, line information noted as pending; visit(p, item) returns
// true to stop on item p. Returns where it stopped, or the list size.
template<typename Visit>
unsigned int scan_items(frame &f, unsigned int from, Visit &&visit) {
  for (unsigned int p = from; p < f.items._count; ++p) {
    const lumo_library::Lumo<char> &item = f.items[p];
    if (item._data && *item._data == 1) note_line_information(f, item._data);
    else if (visit(p, item)) return p;
  }
  return f.items._count;
}

}  // namespace flow
}  // namespace frov_run

// The table of the built-in commands: one row per name, saying what the name is (a handler, a
// shortcut, a name without a handler of its own) and how it is matched. It is the one list of
// the built-in names: frov::builtin_commands_names, the lookup, shortcut expansion and the
// handlers' dispatch derive from it.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

enum class row_kind : unsigned char {
  handler,            // runs its handler
  shortcut,           // expands to another name of the table
  command_form_only,  // makes the item a command form; runs as a custom command of that name
  window_alias,       // w0 to w9: the window command, its number taken from the name
  not_built,          // no handler exists yet: the item goes on as an unknown name
};

// When a shortcut expands.
enum class expansion : unsigned char {
  always,
  without_plus,        // not with the `+` flag
  whole_item,          // replaces the whole item, only without `+` and without a selection
};

// How a handler's name is matched.
enum class match : unsigned char {
  by_name,     // the name; the item may carry a selection
  whole_item,  // the whole item after its prefix: no selection, no dot suffix
};

struct command_row {
  const char *name;
  row_kind kind;
  command_handler handler;  // handler rows only
  const char *target;       // shortcut rows only: the full name
  expansion when;           // shortcut rows only
  match how;                // handler and not-built rows
};

// frov::builtin_commands_count rows, in the order of frov::builtin_commands_names.
extern const command_row command_table[];
// The rows, for range-for loops.
struct command_rows {
  const command_row *begin() const { return command_table; }
  const command_row *end() const { return command_table + frov::builtin_commands_count; }
};
inline command_rows all_command_rows() { return {}; }

// The row of a built-in name (first-character group, then a binary search), or null.
const command_row *find_command(const char *name);

}  // namespace frov_run

// Internal to the executor: the reading of an item and its dispatch, and the seams to the
// readings that other units give (custom-command calls, assignments, input of items).
#pragma once

#include <string>

#include "frov/run/frame.h"

namespace frov_run {

// Reads the prefix, the command form, the name and the selection of f.substituted.
void parse_item(frame &f);
// Whether the item is a plain `verbose`, `check`, `skip`, `eval` or `echo` item (before expansion).
bool is_verbose_item(const frame &f);
bool is_quiet_item(const frame &f);
// Shortcut expansion, then the built-in handler, the custom command, the assignment or the input
// of the item, in that order.
void dispatch_item(frame &f);

// frov/run/run.cpp: a library error's message as the item loop reports it.
std::string library_message(const char *what);

// frov/run/commands/messages.cpp: the change of level of a `verbose` item, made before the
// item's flags are worked out.
void change_verbosity(frame &f);

// frov/run/flow/custom_call.cpp: calls the custom command the lookup found (f.custom_slot,
// f.custom_index) or finds now by name; false when there is none.
bool call_custom_command(frame &f);

// frov/run/flow/assignment.cpp: a variable assignment item; false when the item is none.
bool assign_variables(frame &f);

// frov/run/commands/input.cpp: the item read as values or a file to load (the last reading of
// an item that is no command).
void input_item(frame &f);

// frov/run/commands/input_files.cpp: the file form of input (a file, a format-prefixed file,
// standard input or a URL), for the explicit input command or an item that is no command.
// Fills the new lists and returns true, or adds the definitions of a command file and returns
// false (nothing to insert). positions_text is the "%s" of "position%s" in its log lines.
bool input_file(frame &f, const char *argument, bool is_explicit, const char *positions_text,
                LumoList<float> &new_images, LumoList<char> &new_names);

}  // namespace frov_run

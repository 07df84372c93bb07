// exec: the user's shell command line, run by the system shell.
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/core/shared_lists.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"
#include "lumo/io/programs.h"

using namespace lumo_library;

namespace frov_run {

bool run_exec(frame &f) {
  frov &fr = f.interpreter;
  Lumo<char> argument = Lumo<char>::string(f.argument());
  lumo::strunescape(argument._data);
  frov::strreplace_fw(argument._data);
  const char *command = argument._data;
  bool may_print = true;
  if ((command[0] == '0' || command[0] == '1') && command[1] == ',') {
    may_print = command[0] == '1';
    command += 2;
  }
  if (f.is_verbose) {
    char shown[81];
    lumo::strellipsize(command, shown, 80, false);
    fr.print(f.images, nullptr, "Execute external command '%s' %s", shown, may_print ? "in verbose mode.\n" : ".");
  }
  // Running this text is the command's job; quiet mode silences the whole line, not its last part.
  // One program at a time; the threads that share this run's lists go on meanwhile. An abort
  // ends the program and the run.
  int status;
  {
    const frov_core::shared_lists_released released;
    lumo::mutex_guard lock(31);
    status = lumo::shell_command(command, may_print);
  }
  char text[16];
  std::snprintf(text, sizeof(text), "%d", status);
  fr.status_text = Lumo<char>::string(text);
  if (status && f.is_verbose) fr.print(f.images, nullptr, "Command 'exec' returned error code '%d'.", status);
  f.consume_argument();
  return true;
}

}  // namespace frov_run

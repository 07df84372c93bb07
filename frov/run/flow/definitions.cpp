// Definitions at run time and the links of a custom command with its caller: command, uncommand,
// noarg and pass.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frov/definitions/definition_files.h"
#include "frov/run/flow/nested.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"
#include "lumo/io/network.h"
#include "lumo/io/paths.h"

using namespace lumo_library;

namespace frov_run {

namespace {

unsigned int custom_command_count(const frov &fr) {
  unsigned int total = 0;
  for (unsigned int s = 0; s < 128; ++s) total += fr.command_names[s]._count;
  return total;
}

// A text as log lines show it: at most 80 characters.
std::string shown(const char *text) {
  char buffer[81];
  lumo::strellipsize(text, buffer, 80, false);
  return buffer;
}

// Definitions downloaded from an https URL: the download lands in a temporary file of its own,
// removed on every way out; anything that goes wrong is the one network error.
void import_from_url(frame &f, const char *url, bool is_debug_info, unsigned int &count_new,
                     unsigned int &count_replaced) {
  frov &fr = f.interpreter;
  const auto fail = [&] {
    fr.error(f.images, nullptr, "command", "Command 'command': Unable to load custom command file '%s' from network.",
             shown(url).c_str());
  };
  // Downloaded code is run: only https, with its certificates checked, and never a redirection
  // to plain http.
  if (lumo::strncasecmp(url, "https://", 8)) fail();
  char local[256];
  try {
    lumo::load_network(url, local, 0, false, nullptr, true);
  } catch (const LumoException &) {
    fail();
  }
  lumo::scoped_removal removal(local);
  std::FILE *const file = std::fopen(local, "rb");
  if (!file) fail();
  Lumo<char> status(fr.status_text);
  const int verbosity = fr.verbosity_level;
  const bool debug = fr.debug_mode;
  fr.verbosity_level = -1;
  fr.debug_mode = false;
  bool is_read = true;
  try {
    fr.add_commands(file, is_debug_info ? url : nullptr, &count_new, &count_replaced);
  } catch (...) {
    is_read = false;
  }
  std::fclose(file);
  fr.verbosity_level = verbosity;
  fr.debug_mode = debug;
  fr.status_text.swap(status);
  if (!is_read) fail();
}

}  // namespace

bool run_command(frame &f) {
  frov &fr = f.interpreter;
  Lumo<char> argument = Lumo<char>::string(f.argument());
  frov::strreplace_fw(argument._data);
  const char *text = argument._data;
  bool is_debug_info = true;
  if ((text[0] == '0' || text[0] == '1') && text[1] == ',') {
    is_debug_info = text[0] == '1';
    text += 2;
  }
  const char *const without = is_debug_info ? "" : " without debug info";
  unsigned int count_new = 0, count_replaced = 0;
  // A path that names something is a file to read: a folder, or a file that can not be read, is
  // an error, never definitions to parse.
  struct stat st;
  std::FILE *const file = std::fopen(text, "rb");
  if (file || !stat(text, &st)) {
    fr.print(f.images, nullptr, "Import commands from file '%s'%s", shown(text).c_str(), without);
    Lumo<char> definitions;
    int error_number = file ? 0 : errno;
    const bool is_read = file && frov_definitions::read_definition_file(file, text, definitions, error_number);
    if (file) std::fclose(file);
    if (!is_read)
      fr.error(f.images, nullptr, "command", "Command 'command': Unable to read custom command file '%s' (%s).",
               shown(text).c_str(), std::strerror(error_number));
    if (!definitions.is_empty())
      fr.add_commands(definitions._data, is_debug_info ? text : nullptr, &count_new, &count_replaced);
  } else if (!lumo::strncasecmp(text, "http://", 7) || !lumo::strncasecmp(text, "https://", 8)) {
    fr.print(f.images, nullptr, "Import commands from URL '%s'%s", shown(text).c_str(), without);
    import_from_url(f, text, is_debug_info, count_new, count_replaced);
  } else {
    fr.print(f.images, nullptr, "Import custom commands from expression '%s'", shown(text).c_str());
    fr.add_commands(text, nullptr, &count_new, &count_replaced);
  }
  if (f.is_verbose) {
    lumo::mutex_guard lock(29);
    const unsigned int total = custom_command_count(fr);
    if (!count_replaced) std::fprintf(lumo::output(), " (%u new, total: %u).", count_new, total);
    else if (count_new) std::fprintf(lumo::output(), " (%u new, %u replaced, total: %u).", count_new, count_replaced, total);
    else std::fprintf(lumo::output(), " (%u replaced, total: %u).", count_replaced, total);
    std::fflush(lumo::output());
  }
  f.consume_argument();
  return true;
}

bool run_uncommand(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument();
  if (!std::strcmp(argument, "*")) {
    lumo::mutex_guard lock(23);
    const unsigned int removed = custom_command_count(fr);
    // Threads this instance started may still read the definitions.
    if (fr.is_keeping_definitions())
      for (unsigned int s = 0; s < 128; ++s)
        for (unsigned int k = 0; k < fr.command_names[s]._count; ++k) fr.retire_definition(s, k, true);
    for (unsigned int s = 0; s < 128; ++s) {
      fr.command_names[s].assign();
      fr.command_bodies[s].assign();
      fr.command_arg_flags[s].assign();
    }
    fr.print(f.images, nullptr, "Discard definitions of all custom commands (%u command%s).", removed,
             removed > 1 ? "s" : "");
    f.consume_argument();
    return true;
  }
  lumo::mutex_guard lock(23);
  std::vector<std::string> names;
  for (const char *p = argument;;) {
    const char *const comma = std::strchr(p, ',');
    names.emplace_back(p, comma ? (std::size_t)(comma - p) : std::strlen(p));
    if (!comma) break;
    p = comma + 1;
  }
  const char *const plural = names.size() > 1 ? "s" : "";
  fr.print(f.images, nullptr, "Discard definition%s of custom command%s '%s'", plural, plural, f.argument_text());
  unsigned int found = 0;
  for (std::string &piece : names) {
    Lumo<char> name = Lumo<char>::string(piece.c_str());
    frov::strreplace_fw(name._data);
    if (!*name._data) continue;
    const unsigned int slot = frov::hashcode(name._data, false);
    int ind = 0;
    LumoList<char> &slot_names = fr.command_names[slot];
    if (!slot_names._count || !frov::find_in_sorted_names(name._data, slot_names, slot_names._count, ind)) continue;
    if (fr.is_keeping_definitions()) fr.retire_definition(slot, (unsigned int)ind, true);
    slot_names.remove((unsigned int)ind);
    fr.command_bodies[slot].remove((unsigned int)ind);
    fr.command_arg_flags[slot].remove((unsigned int)ind);
    ++found;
  }
  if (f.is_verbose) {
    const unsigned int left = custom_command_count(fr);
    lumo::mutex_guard message_lock(29);
    std::fprintf(lumo::output(), " (%u found, %u command%s left).", found, left, left > 1 ? "s" : "");
    std::fflush(lumo::output());
  }
  f.consume_argument();
  return true;
}

bool run_noarg(frame &f) {
  f.interpreter.print(f.images, nullptr, "Discard command arguments.");
  if (f.is_noarg) *f.is_noarg = true;
  return true;
}

bool run_pass(frame &f) {
  frov &fr = f.interpreter;
  // Without a selection, as many parent images as the current list has, and never more than the parent has.
  if (!f.is_explicit_selection) {
    const unsigned int n = f.images._count < f.parent_images._count ? f.images._count : f.parent_images._count;
    if (n) {
      f.selection.assign(1, n);
      for (unsigned int k = 0; k < n; ++k) f.selection[k] = k;
    } else {
      f.selection.assign();
    }
  }
  unsigned int state = 2;
  char end;
  const char *const argument = f.argument();
  if (std::sscanf(argument, "%u%c", &state, &end) == 1 && state <= 2 && *argument >= '0' && *argument <= '9')
    f.consume_argument();
  else
    state = 2;
  const unsigned int n = f.selection_size();
  fr.print(f.images, nullptr, "Insert image%s from parent context %s%s.", f.selection_text._data,
           state == 0 ? "in non-shared state" : state == 1 ? "in shared state" : "using adaptive state",
           n >= 2 ? "s" : "");
  // The parent list may be one that threads share.
  const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(fr, &f.parent_images));
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    const Lumo<float> &parent = f.parent_images[ind];
    if (const frov_core::in_use_mark *const mark = frov_core::mark_of(parent)) {
      // An image taken out with no buffer of its own can not be told from another: it is not found.
      const float *const buffer = mark->taken_buffer();
      unsigned int found = ~0U;
      for (unsigned int l = 0; buffer && l < f.images._count; ++l)
        if (f.images[l]._data == buffer) {
          found = l;
          break;
        }
      if (found == ~0U)
        fr.error(f.images, nullptr, "pass",
                 "Command 'pass': Unreferenced image [%d] from parent context (has been re-allocated in current "
                 "context or reserved by another thread).",
                 (int)ind);
      Lumo<char> name = f.names[found].get_copymark();
      f.images.insert(f.images[found], ~0U, state == 1);
      name.move_to(f.names);
    } else {
      Lumo<char> name = f.parent_names[ind].get_copymark();
      f.images.insert(parent, ~0U, state != 0);
      name.move_to(f.names);
    }
  }
  fr.images_shown = false;
  return true;
}

}  // namespace frov_run

// Custom commands: the hash of names, the argument test, sorted lookup and definition text.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/definitions/definition_files.h"
#include "frov/core/interpreter.h"
#include "frov/text/name_chars.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

unsigned int frov::hashcode(const char *str, bool is_variable) {
  if (!str) return 0U;
  const char *s = str;
  if (is_variable && *s == '_') return s[1] == '_' ? 127U : 126U;
  unsigned int h = 0;
  for (; *s; ++s) h = h * 31U + (unsigned int)(int)(signed char)*s;
  return is_variable ? h % 126U : h & 127U;
}

bool frov::command_has_arguments(const char *command) {
  if (!command) return false;
  for (const char *s = std::strchr(command, '$'); s; s = std::strchr(s + 1, '$')) {
    const char c1 = s[1];
    if (!c1) return false;
    const char c2 = s[2];
    if (c1 == '#' || c1 == '*' || c1 == '=' || (c1 >= '1' && c1 <= '9')) return true;
    if (c1 == '-' && c2 >= '1' && c2 <= '9') return true;
    if (c1 == '\"' && c2 == '*' && s[3] == '\"') return true;
    if (c1 == '{' && ((c2 >= '1' && c2 <= '9') || c2 == '^')) return true;
    if (c1 == '{' && c2 == '-' && s[3] >= '1' && s[3] <= '9') return true;
  }
  return false;
}

bool frov::find_in_sorted_names(const char *name, const LumoList<char> &names, unsigned int count, int &out_ind) {
  int lo = 0, hi = (int)count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int cmp = std::strcmp(names[(unsigned int)mid]._data, name);
    if (!cmp) {
      out_ind = mid;
      return true;
    }
    if (cmp < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  out_ind = lo;
  return false;
}

namespace {

using frov_text::is_name_char;

// A definition line is "name : body": a name of 1 to 255 name characters not starting with a
// digit, blanks allowed around the colon. Gives the name's length and where the body starts.
bool is_definition(const std::string &line, std::size_t &name_length, std::size_t &body_start) {
  if (line.find(':') == std::string::npos || (line[0] >= '0' && line[0] <= '9')) return false;
  std::size_t p = 0;
  while (p < line.size() && is_name_char(line[p])) ++p;
  if (!p || p > 255) return false;
  name_length = p;
  while (p < line.size() && line[p] == ' ') ++p;
  if (p >= line.size() || line[p] != ':') return false;
  ++p;
  while (p < line.size() && line[p] == ' ') ++p;
  body_start = p;
  return true;
}

// The command whose body lines are being collected: its slot and position in the tables.
struct current_command {
  bool is_defined = false;
  unsigned int slot = 0, position = 0;
  std::string body;
  bool has_arguments = false;
};

}  // namespace

frov &frov::add_commands(const char *commands, const char *commands_file, unsigned int *count_new,
                         unsigned int *count_replaced) {
  if (!commands || !*commands) return *this;
  lumo::mutex_guard lock(23);
  own_command_tables();
  if (commands_file) Lumo<char>::string(commands_file).move_to(command_files);
  if (count_new) *count_new = 0;
  if (count_replaced) *count_replaced = 0;

  current_command current;
  // The body is built as a string and stored when the next definition starts, or at the end.
  const auto store_current = [&]() {
    if (!current.is_defined) return;
    command_bodies[current.slot][current.position] = Lumo<char>::string(current.body.c_str());
    command_arg_flags[current.slot][current.position]._data[0] = current.has_arguments ? 1 : 0;
  };
  const auto debug_marker = [&](unsigned int line_number) {
    char marker[32];
    if (command_files._count > 1) std::snprintf(marker, sizeof(marker), "\x01%x,%x ", line_number, command_files._count - 1);
    else std::snprintf(marker, sizeof(marker), "\x01%x ", line_number);
    return std::string(marker);
  };

  unsigned int line_number = 1;
  bool is_continued = false;
  std::string line;
  for (const char *p = commands; *p;) {
    const char *const nl = std::strchr(p, '\n');
    const char *const line_start = p, *const line_end = nl ? nl : p + std::strlen(p);
    p = nl ? nl + 1 : line_end;
    const unsigned int this_line = line_number;
    if (nl) ++line_number;

    // Blank lines and comment lines are most of a library: they are skipped before any copy.
    // Carriage returns count for nothing, other control characters as blanks, and a "#"
    // first or after blanks makes the whole line a comment.
    const char *start = line_start;
    while (start < line_end && ((unsigned char)*start <= 32)) ++start;
    if (start == line_end || *start == '#') continue;

    // Carriage returns are dropped, every other control character becomes a blank.
    line.assign(start, line_end);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const unsigned char c = (unsigned char)line[k];
      if (c == '\r') continue;
      line[kept++] = c < 32 ? ' ' : (char)c;
    }
    line.resize(kept);

    // Comments: the first "#" right after a blank cuts the line at that blank.
    for (std::size_t sharp = line.find('#'); sharp != std::string::npos; sharp = line.find('#', sharp + 1))
      if (sharp && line[sharp - 1] == ' ') {
        line.resize(sharp - 1);
        break;
      }
    std::size_t last = line.size();
    while (last && line[last - 1] == ' ') --last;
    line.resize(last);

    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    const bool continues_next = backslashes % 2 == 1;
    if (continues_next) {
      line.pop_back();
      if (line.empty()) {
        is_continued = true;
        continue;
      }
    }

    std::size_t name_length = 0, body_start = 0;
    if (is_continued) {
      if (!current.is_defined) error("Command 'command': Syntax error in expression '%s'.", line.c_str());
      current.body += line;
      if (command_has_arguments(line.c_str())) current.has_arguments = true;
    } else if (is_definition(line, name_length, body_start)) {
      store_current();
      const std::string name = line.substr(0, name_length);
      std::string body = commands_file ? debug_marker(this_line) : std::string();
      body.append(line, body_start, std::string::npos);
      const unsigned int slot = hashcode(name.c_str(), false);
      int position = 0;
      const bool is_replaced = command_names[slot]._count &&
                               find_in_sorted_names(name.c_str(), command_names[slot], command_names[slot]._count,
                                                    position);
      if (!is_replaced) {
        command_names[slot].insert(1, (unsigned int)position);
        command_bodies[slot].insert(1, (unsigned int)position);
        command_arg_flags[slot].insert(1, (unsigned int)position);
        if (count_new) ++*count_new;
        command_names[slot][(unsigned int)position] = Lumo<char>::string(name.c_str());
      } else {
        if (count_replaced) ++*count_replaced;
        // Threads started by this instance may be reading the old body: it is written anew
        // into fresh buffers, never over the old ones.
        if (is_keeping_definitions()) retire_definition(slot, (unsigned int)position, false);
      }
      command_arg_flags[slot][(unsigned int)position].assign(1, 1, 1, 1, 0);
      current.is_defined = true;
      current.slot = slot;
      current.position = (unsigned int)position;
      current.has_arguments = command_has_arguments(body.c_str());
      current.body.swap(body);
    } else {
      if (!current.is_defined) error("Command 'command': Syntax error in expression '%s'.", line.c_str());
      current.body.push_back(' ');
      if (commands_file) current.body += debug_marker(this_line);
      current.body += line;
      if (command_has_arguments(line.c_str())) current.has_arguments = true;
    }
    is_continued = continues_next;
  }
  store_current();

  if (debug_mode) {
    unsigned int counts[128], cmin = ~0U, cmax = 0;
    double sum = 0, sum2 = 0;
    std::string list;
    for (unsigned int s = 0; s < 128; ++s) {
      counts[s] = command_names[s]._count;
      if (counts[s] < cmin) cmin = counts[s];
      if (counts[s] > cmax) cmax = counts[s];
      sum += counts[s];
      list += std::to_string(counts[s]);
      if (s < 127) list += ',';
    }
    const double mean = sum / 128;
    for (unsigned int s = 0; s < 128; ++s) sum2 += (counts[s] - mean) * (counts[s] - mean);
    const double variance = sum2 / 127;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Distribution of command hashes: [ %s ], min = %u, max = %u, mean = %g, std = %g.", list.c_str(),
                  cmin, cmax, mean, std::sqrt(variance > 0 ? variance : 0));
    lumo::strellipsize(text, 512);
    debug("%s", text);
  }
  return *this;
}

bool frov_definitions::read_definition_file(std::FILE *file, const char *filename, Lumo<char> &text,
                                            int &error_number) {
  text.assign();
  try {
    LumoList<char> list;
    list._load_lumo(file, filename);
    if (list._count == 1) list[0].move_to(text);
    else list.get_append('z').move_to(text);
    text.unroll('x');
    text.append(Lumo<char>(1, 1, 1, 1, 0), 'x');
    return true;
  } catch (...) {
    text.assign();
  }
  // Not a native list file: the file is read as plain text, to its end (its size as the stream
  // reports it may be wrong: a file cut short, a special file).
  std::rewind(file);
  errno = 0;
  std::string content;
  char buffer[65536];
  std::size_t got;
  do {
    got = std::fread(buffer, 1, sizeof(buffer), file);
    content.append(buffer, got);
  } while (got == sizeof(buffer));
  if (std::ferror(file)) {
    error_number = errno ? errno : EIO;
    return false;
  }
  if (!content.empty()) text = Lumo<char>::string(content.c_str());
  return true;
}

frov &frov::add_commands(std::FILE *file, const char *filename, unsigned int *count_new,
                         unsigned int *count_replaced) {
  if (!file) return *this;
  Lumo<char> text;
  int error_number = 0;
  if (!frov_definitions::read_definition_file(file, filename, text, error_number))
    error("Command 'command': Unable to read custom command file '%s' (%s).", filename ? filename : "(FILE*)",
          std::strerror(error_number));
  // Only a file that holds nothing adds nothing.
  if (text.is_empty()) return *this;
  return add_commands(text._data, filename, count_new, count_replaced);
}

//----------------------------------------------------------------------
// Definitions shared with the threads of `parallel`.
//----------------------------------------------------------------------
void frov::own_command_tables() {
  if (!command_tables_viewed) return;
  // Copies first, then the swap: a failed copy leaves the views as they were.
  for (LumoList<char> *table : {command_names, command_bodies, command_arg_flags})
    for (unsigned int s = 0; s < 128; ++s) {
      LumoList<char> copies(table[s]._count);
      for (unsigned int k = 0; k < table[s]._count; ++k) copies[k].assign(table[s][k], false);
      copies.swap(table[s]);
    }
  LumoList<char> files(command_files._count);
  for (unsigned int k = 0; k < command_files._count; ++k) files[k].assign(command_files[k], false);
  files.swap(command_files);
  command_tables_viewed = false;
}

void frov::retire_definition(unsigned int slot, unsigned int position, bool is_removed) {
  command_bodies[slot][position].move_to(retired_definitions);
  command_arg_flags[slot][position].move_to(retired_definitions);
  if (is_removed) command_names[slot][position].move_to(retired_definitions);
}

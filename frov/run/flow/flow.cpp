// What the control-flow commands share: conditions, block markers, loop records, scan names.
#include "frov/run/flow/flow.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace lumo_library;

namespace frov_run {
namespace flow {

condition evaluate_condition(const char *text) {
  float value;
  if (read_float(text, value)) return {false, value != 0};
  Lumo<char> name = Lumo<char>::string(text);
  frov::strreplace_fw(name._data);
  return {true, frov::check_filename(name._data)};
}

const char *condition_kind(const condition &c) { return c.is_file ? "file" : "condition"; }

const char *condition_verdict(const condition &c) {
  if (c.is_file) return c.holds ? "exists" : "does not exist";
  return c.holds ? "holds" : "does not hold";
}

void push_marker(frame &f, const char *kind) {
  const frov &fr = f.interpreter;
  char marker[64];
  if (fr.debug_info_known && fr.debug_line_number != ~0U)
    std::snprintf(marker, sizeof(marker), "*%s#%u", kind, fr.debug_line_number);
  else
    std::snprintf(marker, sizeof(marker), "*%s", kind);
  Lumo<char>::string(marker).move_to(f.interpreter.call_stack);
}

char marker_kind(const char *entry) { return entry && entry[0] == '*' ? entry[1] : 0; }

bool is_top_marker(const frame &f, char kind) {
  const LumoList<char> &stack = f.interpreter.call_stack;
  return stack._count && marker_kind(stack.back()._data) == kind;
}

void pop_call_stack(frame &f) {
  LumoList<char> &stack = f.interpreter.call_stack;
  if (stack._count) stack.remove(stack._count - 1);
}

unsigned int *push_record(Lumo<unsigned int> &stack, unsigned int &depth, unsigned int width) {
  if (stack.is_empty() || depth >= (unsigned int)stack.height()) {
    const unsigned int capacity = stack.is_empty() ? 8U : 2U * (unsigned int)stack.height();
    Lumo<unsigned int> grown(width, capacity);
    if (depth) std::memcpy(grown._data, stack._data, (std::size_t)depth * width * sizeof(unsigned int));
    grown.swap(stack);
  }
  return stack.data(0, (int)depth++);
}

unsigned int *push_loop_record(frame &f, Lumo<unsigned int> &stack, unsigned int &depth, unsigned int width) {
  unsigned int *const record = push_record(stack, depth, width);
  record[width - 1] = f.interpreter.call_stack._count - 1;
  return record;
}

const char *scanned_name(const Lumo<char> &item) {
  const char *s = item._data ? item._data : "";
  return *s == '-' ? s + 1 : s;
}

namespace {

// The item without a leading "+", "-" or "--".
const char *without_prefix(const char *s) {
  if (*s == '+') return s + 1;
  if (*s == '-') return s[1] == '-' ? s + 2 : s + 1;
  return s;
}

}  // namespace

bool is_local_opener(const char *item) {
  const char *const s = without_prefix(item);
  return !std::strcmp(s, "local") || !std::strcmp(s, "l") || !std::strncmp(s, "local[", 6) ||
         !std::strncmp(s, "l[", 2);
}

bool is_local_closer(const char *item) {
  const char *const s = *item == '-' && item[1] != '-' ? item + 1 : item;
  return !std::strcmp(s, "endlocal") || !std::strcmp(s, "endl");
}

void note_line_information(frame &f, const char *item) {
  unsigned int line = 0, file = 0;
  if (std::sscanf(item + 1, "%x,%x", &line, &file) >= 1) {
    f.pending_line = line;
    f.pending_file = file;
    f.interpreter.debug_info_known = true;
  }
}

void restore_protected_outside_quotes(std::string &text, bool is_quote_escapable) {
  bool is_quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    char &c = text[k];
    if (c == '"') {
      std::size_t backslashes = 0;
      if (is_quote_escapable)
        while (backslashes < k && text[k - 1 - backslashes] == '\\') ++backslashes;
      if (!(backslashes % 2)) is_quoted = !is_quoted;
      continue;
    }
    if (is_quoted) continue;
    switch (c) {
      case 23: c = '$'; break;
      case 24: c = '{'; break;
      case 25: c = '}'; break;
      case 26: c = ','; break;
      case 28: c = '"'; break;
      default: break;
    }
  }
}

}  // namespace flow
}  // namespace frov_run

namespace {
// Pops the records whose marker stands at position `size` or above.
void pop_records_from(Lumo<unsigned int> &stack, unsigned int &depth, unsigned int width, unsigned int size) {
  while (depth && stack(width - 1, depth - 1) >= size) --depth;
}
}  // namespace

void frov::cut_call_stack(unsigned int size) {
  if (call_stack._count > size) call_stack.remove(size, call_stack._count - 1);
  using namespace frov_run::flow;
  pop_records_from(do_stack, do_depth, do_record_width, size);
  pop_records_from(repeat_stack, repeat_depth, repeat_record_width, size);
  pop_records_from(for_stack, for_depth, for_record_width, size);
}

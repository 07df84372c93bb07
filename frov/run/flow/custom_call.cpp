// Calls of custom commands: the arguments split from the next item, the body expanded by its `$`
// forms, and the expanded line run on the selected images, which then come back to the caller.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "frov/core/variable_scopes.h"
#include "frov/run/flow/flow.h"
#include "frov/run/flow/nested.h"
#include "frov/run/item.h"
#include "frov/text/name_chars.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A text shown in traces: 264 characters or more as its first 128, "(...)" and its last 130,
// without line markers (code 1 up to the next blank).
std::string shown_text(const char *text) {
  std::string s(text ? text : "");
  if (s.size() >= 264) s = s.substr(0, 128) + "(...)" + s.substr(s.size() - 130);
  std::string res;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != 1) {
      res += s[k];
      continue;
    }
    while (k < s.size() && s[k] != ' ') ++k;
  }
  return res;
}

// The arguments of one call: entry 0 the command name, then the defined ones (sparse, so that a
// default set for a huge index costs nothing).
struct argument_table {
  std::map<std::uint64_t, std::string> values;
  unsigned int count = 0;
  const std::string *find(std::uint64_t index) const {
    const auto it = values.find(index);
    return it == values.end() ? nullptr : &it->second;
  }
};

// The text cut at every comma: an empty piece takes its index undefined; the piece after the
// last comma is taken only when not empty.
void split_arguments(const char *text, argument_table &args) {
  unsigned int index = 1;
  const char *p = text;
  for (;;) {
    const char *const comma = std::strchr(p, ',');
    const std::size_t length = comma ? (std::size_t)(comma - p) : std::strlen(p);
    if (length) args.values[index] = std::string(p, length);
    if (!comma) {
      args.count = length ? index : index - 1;
      return;
    }
    p = comma + 1;
    ++index;
  }
}

// A decimal integer as "%d" reads one (blanks, a sign, digits); its value saturates beyond the
// 64-bit range, which no index reaches. Returns the characters read, 0 when there is none.
std::size_t read_integer(const char *s, std::int64_t &value) {
  const char *p = s;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool is_negative = false;
  if (*p == '+' || *p == '-') is_negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  std::uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v > 100000000000000000ULL ? v : v * 10 + (std::uint64_t)(*p - '0');
  value = is_negative ? -(std::int64_t)v : (std::int64_t)v;
  return (std::size_t)(p - s);
}

// Characters of an integer written canonically: a minus sign kept, no plus, no leading zeros.
std::size_t canonical_length(std::int64_t v) {
  char text[32];
  return (std::size_t)std::snprintf(text, sizeof(text), "%lld", (long long)v);
}

using frov_text::is_name_char;
using frov_text::is_name_start;

// The whole text is one integer, and nothing else.
bool is_whole_integer(const std::string &text, std::int64_t &value) {
  const std::size_t l = read_integer(text.c_str(), value);
  return l && l == text.size();
}

class body_expansion {
 public:
  body_expansion(frame &f, const char *name, argument_table &args, const std::string &argument_text)
      : _f(f), _fr(f.interpreter), _name(name), _args(args), _argument_text(argument_text) {}

  bool is_argument_used = false;

  std::string expand(const char *body) {
    std::string out;
    out.reserve(1024);
    const char *p = body;
    while (*p) {
      const char *const dollar = std::strchr(p, '$');
      if (!dollar) {
        out.append(p);
        break;
      }
      out.append(p, (std::size_t)(dollar - p));
      p = expand_dollar(dollar, out);
    }
    return out;
  }

 private:
  frame &_f;
  frov &_fr;
  const char *_name;
  argument_table &_args;
  const std::string &_argument_text;

  const char *plural() const { return _args.count == 1 ? "" : "s"; }

  // Argument index as the body wrote it: negative ones count from the end.
  [[noreturn]] void undefined(std::int64_t n, bool is_braced) {
    _fr.error(_f.images, nullptr, _name,
              "Command '%s': Undefined argument '$%lld', in expression '$%s%lld%s' (for %u argument%s specified).",
              _name, (long long)n, is_braced ? "{" : "", (long long)n, is_braced ? "}" : "", _args.count, plural());
  }

  const std::string &argument(std::int64_t n, bool is_braced) {
    const std::int64_t index = n < 0 ? n + (std::int64_t)_args.count + 1 : n;
    const std::string *const value = index < 0 || (n < 0 && !index) ? nullptr : _args.find((std::uint64_t)index);
    if (!value) undefined(n, is_braced);
    if (n) is_argument_used = true;
    return *value;
  }

  void append_selection(std::string &out) {
    const Lumo<unsigned int> &sel = _f.selection;
    const unsigned int n = sel.is_empty() ? 0U : (unsigned int)sel.size();
    char number[16];
    for (unsigned int k = 0; k < n; ++k) {
      std::snprintf(number, sizeof(number), k ? ",%u" : "%u", sel[k]);
      out += number;
    }
  }

  // ${...}: the forms with a brace content; null when none applies (the '$' is then copied).
  const char *expand_braced(const char *dollar, const std::string &content, const char *after, std::string &out) {
    std::int64_t n = 0, m = 0;
    if (is_whole_integer(content, n)) {
      out += argument(n, true);
      return dollar + 3 + canonical_length(n);
    }
    const std::size_t ln = read_integer(content.c_str(), n);
    if (ln && n > 0 && content[ln] == '=') {
      if (n > 4294967295LL)
        _fr.error(_f.images, nullptr, _name, "Command '%s': Argument index too large, in expression '${%s}'.", _name,
                  content.c_str());
      const std::string rest = content.substr(ln + 1);
      std::size_t resume = 0;
      const bool is_copy = rest.size() >= 2 && rest[0] == '$' && is_whole_integer(rest.substr(1), m);
      if (is_copy) resume = 5 + canonical_length(n) + canonical_length(m);
      else if (rest == "$#") resume = 6 + canonical_length(n);
      is_argument_used = true;
      if (const std::string *const current = _args.find((std::uint64_t)n)) {
        out += *current;
        return resume ? dollar + resume : after;
      }
      std::string value;
      if (is_copy) {
        const std::int64_t index = m < 0 ? m + (std::int64_t)_args.count + 1 : m;
        const std::string *const source = index <= 0 ? nullptr : _args.find((std::uint64_t)index);
        if (!source)
          _fr.error(_f.images, nullptr, _name,
                    "Command '%s': Undefined argument '$%lld', in expression '${%lld=$%lld}' (for %u argument%s "
                    "specified).",
                    _name, (long long)m, (long long)n, (long long)m, _args.count, plural());
        value = *source;
      } else if (rest == "$#") {
        value = std::to_string(_args.count);
      } else {
        const std::size_t skip = canonical_length(n) + 1;
        value = skip < content.size() ? content.substr(skip) : std::string();
      }
      _args.values[(std::uint64_t)n] = value;
      if ((std::uint64_t)n > _args.count) _args.count = (unsigned int)n;
      out += value;
      return resume ? dollar + resume : after;
    }
    const char c0 = content[0];
    const bool is_subset = (c0 >= '0' && c0 <= '9') || c0 == '.' || c0 == ':' || c0 == '^' ||
                           (c0 == '-' && !is_name_start(content.size() > 1 ? content[1] : 0));
    if (!is_subset) return nullptr;
    Lumo<unsigned int> chosen;
    {
      // Parsed quietly: a text that is no selection is left for variable substitution.
      const int verbosity = _fr.verbosity_level;
      const bool debug = _fr.debug_mode;
      Lumo<char> status(_fr.status_text);
      _fr.verbosity_level = -16384;
      _fr.debug_mode = false;
      bool is_parsed = true;
      try {
        chosen = _fr.selection2lumo(content.c_str(), _args.count + 1, LumoList<char>::const_empty(), "");
      } catch (const frov_exception &) {
        is_parsed = false;
      }
      _fr.verbosity_level = verbosity;
      _fr.debug_mode = debug;
      _fr.status_text.swap(status);
      if (!is_parsed) return nullptr;
    }
    is_argument_used = true;
    const unsigned int count = chosen.is_empty() ? 0U : (unsigned int)chosen.size();
    for (unsigned int k = 0; k < count; ++k) {
      const std::string *const value = _args.find(chosen[k]);
      if (!value)
        _fr.error(_f.images, nullptr, _name, "Command '%s': Undefined argument '$%u', in expression '${%s}'.", _name,
                  chosen[k], content.c_str());
      if (k) out += ',';
      out += *value;
    }
    return after;
  }

  // One `$` form at dollar; returns where scanning goes on.
  const char *expand_dollar(const char *dollar, std::string &out) {
    const char *const p = dollar + 1;
    if (*p == '#') {
      is_argument_used = true;
      out += std::to_string(_args.count);
      return p + 1;
    }
    if (*p == '*') {
      is_argument_used = true;
      out += _argument_text;
      return p + 1;
    }
    if (!std::strncmp(p, "\"*\"", 3)) {
      is_argument_used = true;
      for (unsigned int k = 1; k <= _args.count; ++k) {
        const std::string *const value = _args.find(k);
        if (k > 1) out += ',';
        out += '"';
        if (value) out += *value;
        out += '"';
      }
      return p + 3;
    }
    if (!std::strncmp(p, "[]", 2)) {
      append_selection(out);
      return p + 2;
    }
    if (*p == '=') {
      std::size_t l = 0;
      while (is_name_char(p[1 + l])) ++l;
      if (l >= 1 && l <= 255 && !(p[1] >= '0' && p[1] <= '9')) {
        is_argument_used = true;
        const std::string name(p + 1, l);
        for (unsigned int k = 0; k <= _args.count; ++k) {
          const std::string *const value = _args.find(k);
          out += ' ' + name + std::to_string(k) + "=\"" + (value ? *value : std::string()) + "\" ";
        }
        return p + 1 + l;
      }
    }
    if (*p == '{') {
      // The matching brace, counting from the character after '{'.
      unsigned int level = 1;
      const char *e = p + 1;
      for (; *e; ++e) {
        if (*e == '{') ++level;
        else if (*e == '}' && !--level) break;
      }
      if (!*e || e == p + 1) {
        out += '$';
        return p;
      }
      const char *const done = expand_braced(dollar, std::string(p + 1, (std::size_t)(e - p - 1)), e + 1, out);
      if (done) return done;
      out += '$';
      return p;
    }
    std::int64_t n = 0;
    if (read_integer(p, n)) {
      out += argument(n, false);
      return dollar + 1 + canonical_length(n);
    }
    out += '$';
    return p;
  }
};

// What the call changes in the interpreter, given back on every way out.
struct call_scope {
  frov &fr;
  const scope_sizes &sizes;
  unsigned int file, line;
  ~call_scope() {
    frov_core::cut_variables(fr, sizes.variables);
    fr.cut_call_stack(sizes.call_stack);
    fr.debug_file_index = file;
    fr.debug_line_number = line;
    fr.return_requested = false;
  }
};

}  // namespace

bool call_custom_command(frame &f) {
  frov &fr = f.interpreter;
  if (f.custom_slot < 0) {
    const unsigned int slot = frov::hashcode(f.command, false);
    const LumoList<char> &names = fr.command_names[slot];
    int ind = 0;
    if (!names._count || !frov::find_in_sorted_names(f.command, names, names._count, ind)) return false;
    f.custom_slot = (int)slot;
    f.custom_index = ind;
  }
  const char *const name = f.command;
  // The definition is held by a copy: the body may redefine or remove its own command.
  const Lumo<char> body(fr.command_bodies[f.custom_slot][(unsigned int)f.custom_index], false);
  const bool takes_arguments = fr.command_arg_flags[f.custom_slot][(unsigned int)f.custom_index]._data[0] != 0;
  if (fr.debug_mode)
    fr.debug(f.images, "Found custom command '%s: %s' (%s).", name, shown_text(body._data).c_str(),
             takes_arguments ? "takes arguments" : "takes no arguments");

  argument_table args;
  args.values[0] = name;
  std::string argument_text;
  if (takes_arguments) {
    argument_text = f.argument();
    split_arguments(argument_text.c_str(), args);
    if (fr.debug_mode) {
      fr.debug(f.images, "Found %d given argument%s for command '%s'%s", (int)args.count, args.count == 1 ? "" : "s",
               name, args.count ? ":" : ".");
      for (unsigned int k = 1; k <= args.count; ++k) {
        const std::string *const value = args.find(k);
        if (value) fr.debug(f.images, "  $%d = '%s'", (int)k, value->c_str());
        else fr.debug(f.images, "  $%d = (undefined)", (int)k);
      }
    }
  } else {
    argument_text = f.raw_argument;
  }

  body_expansion expansion(f, name, args, argument_text);
  std::string expanded = expansion.expand(body._data ? body._data : "");
  flow::restore_protected_outside_quotes(expanded, true);
  if (fr.debug_mode)
    fr.debug(f.images, "Expand command line for command '%s' to: '%s'.", name, shown_text(expanded.c_str()).c_str());

  const LumoList<char> items = fr.commands_line_to_LumoList(expanded.c_str());
  const scope_sizes sizes(fr);
  working_lists working(fr, f.images, f.names, f.selection);
  if (f.is_plus) working.copy_in(false, name);
  else working.take_out(name);
  bool is_noarg = false;
  std::exception_ptr body_error;
  {
    const call_scope scope{fr, sizes, fr.debug_file_index, fr.debug_line_number};
    Lumo<char>::string(name).move_to(fr.call_stack);
    fr.debug_info_known = false;
    unsigned int position = 0;
    try {
      // The body works on lists of its own: other threads go on with the shared ones meanwhile.
      const frov_core::shared_lists_released released;
      fr._run(items, position, working.images, working.names, f.images, f.names, sizes.variables, &is_noarg,
              argument_text.c_str(), &f.selection);
    } catch (const frov_exception &) {
      body_error = std::current_exception();
    }
    if (f.is_plus) working.append_results(true);
    else working.put_back();
  }
  if (body_error) std::rethrow_exception(body_error);
  if (working.put_back_error) std::rethrow_exception(working.put_back_error);
  if (expansion.is_argument_used && !is_noarg && f.argument_position < f.items._count) f.consume_argument();
  return true;
}

}  // namespace frov_run

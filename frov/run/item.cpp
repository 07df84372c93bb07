// Item parsing and command lookup: prefix, command form, name and selection, shortcuts, and the
// order in which built-in commands, custom commands, assignments and input are tried.
#include "frov/run/item.h"

#include <cstdio>
#include <cstring>

#include "frov/core/shared_lists.h"
#include "frov/run/command_table.h"
#include "frov/run/handlers.h"
#include "frov/text/name_chars.h"

using namespace lumo_library;

namespace frov_run {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

using frov_text::is_name_char;

bool is_selection_char(char c) { return is_name_char(c) || (c && std::strchr(".%^,:+-", c)); }

// A dot that ends the text, or two dots.
bool is_dot_suffix(const char *p) { return p[0] == '.' && (!p[1] || p[1] == '.'); }

bool ends_name(const char *p) { return !*p || *p == '[' || is_dot_suffix(p); }

// The length of the prefix of s, and its text.
unsigned int read_prefix(const char *s, const char *&prefix) {
  prefix = "";
  const char c0 = s[0];
  if (!c0) return 0;
  const char c1 = s[1], c2 = c1 ? s[2] : 0, c3 = c2 ? s[3] : 0;
  if (c0 == '-') {
    if (c1 == '-' && c2 && c2 != '[' && c2 != '.' && c2 != '3') {
      prefix = "--";
      return 2;
    }
    if (c1 == '-' && c2 == '3') {
      if (c3 == 'd') {
        prefix = "-";
        return 1;
      }
      prefix = "--";
      return 2;
    }
    if (c1 && c1 != '[' && c1 != '.' && !(c1 == '3' && c2 == 'd')) {
      prefix = "-";
      return 1;
    }
    return 0;
  }
  if (c0 == '+' && c1 && c1 != '[' && c1 != '.' && !(c1 == '3' && c2 == 'd')) {
    prefix = "+";
    return 1;
  }
  return 0;
}

bool find_custom(const frov &fr, const char *name, int &slot, int &index) {
  const unsigned int s = frov::hashcode(name, false);
  const LumoList<char> &names = fr.command_names[s];
  int ind = 0;
  if (!names._count || !frov::find_in_sorted_names(name, names, names._count, ind)) return false;
  slot = (int)s;
  index = ind;
  return true;
}

// Whether the text after the prefix is a command form (the custom command found on the way is kept).
bool is_command_form(frame &f, const char *t) {
  const char c0 = t[0];
  if (!c0) return false;
  if (is_lower(c0) && ends_name(t + 1)) return true;
  if ((!std::strncmp(t, "m*", 2) || !std::strncmp(t, "m/", 2) || !std::strncmp(t, "fi", 2)) && ends_name(t + 2))
    return true;
  if (c0 == '<' || c0 == '=' || c0 == '>')
    return ends_name(t + 1) || ((t[1] == c0 || t[1] == '=') && ends_name(t + 2));
  if (c0 == '*' || c0 == '+' || c0 == '-' || c0 == '/')
    return ends_name(t + 1) || (t[1] == '3' && t[2] == 'd' && ends_name(t + 3));
  if (c0 == '%' || c0 == '&' || c0 == '^' || c0 == '|') return ends_name(t + 1);
  if (c0 == '!' && t[1] == '=' && ends_name(t + 2)) return true;

  // A name of at most 255 characters, then the end, '[' or a dot suffix.
  std::size_t l = 0;
  while (l <= 255 && is_name_char(t[l])) ++l;
  if (!l || l > 255 || (c0 >= '0' && c0 <= '9') || !ends_name(t + l)) return false;
  char name[256];
  std::memcpy(name, t, l);
  name[l] = 0;
  if (find_command(name)) return true;
  const unsigned char first = (unsigned char)*name;
  if (first < 128 && frov::builtin_commands_inds(first, 0) < 0) return true;
  return find_custom(f.interpreter, name, f.custom_slot, f.custom_index);
}

// What the selection of the typed command name counts.
enum class selection_domain { images, windows, insert_positions, scopes, parent_images };

selection_domain domain_of(const frame &f) {
  const char *const name = f.typed_command;
  const auto is = [&](const char *n) { return !std::strcmp(name, n); };
  if (f.is_plus) return selection_domain::images;
  if (is("wait") || is("cursor")) return selection_domain::windows;
  if (is("i") || is("input")) return selection_domain::insert_positions;
  if (is("e") || is("echo") || is("error") || is("warn")) return selection_domain::scopes;
  if (is("pass")) return selection_domain::parent_images;
  return selection_domain::images;
}

// The selection text parsed in the domain of the typed command name.
void parse_selection(frame &f, const char *text) {
  frov &fr = f.interpreter;
  const char *const name = f.typed_command;
  const selection_domain domain = domain_of(f);
  f.is_image_selection = domain == selection_domain::images;
  switch (domain) {
    case selection_domain::windows:
      f.selection = fr.selection2lumo(text, 10, LumoList<char>::const_empty(), name);
      break;
    case selection_domain::insert_positions:
      f.selection = fr.selection2lumo(text, f.images._count + 1, f.names, name, true, &f.new_image_name);
      break;
    case selection_domain::scopes:
      f.selection = fr.selection2lumo(text, fr.call_stack._count, LumoList<char>::const_empty(), name);
      break;
    case selection_domain::parent_images:
      f.selection = fr.selection2lumo(text, f.parent_images._count, f.parent_names, name);
      break;
    case selection_domain::images:
      f.selection = fr.selection2lumo(text, f.images._count, f.names, name);
      break;
  }
}

// Without a selection every image is selected, whatever the command's domain.
void select_all(frame &f) {
  const unsigned int n = f.images._count;
  f.is_image_selection = domain_of(f) == selection_domain::images;
  if (!n) {
    f.selection.assign();
    return;
  }
  f.selection.assign(1, n);
  for (unsigned int k = 0; k < n; ++k) f.selection[k] = k;
}

// The name and the selection of a command form.
void split_name(frame &f, const char *t) {
  Lumo<char> text = Lumo<char>::string(t);
  frov::strreplace_fw(text._data);
  const std::size_t length = std::strlen(text._data);
  // The text read as "%255[^[]%c%255[a-zA-Z_0-9.eE%^,:+-]%c%c": r is the number of fields read.
  const char *const s = text._data;
  char name[256] = {0}, selection[256] = {0}, c1 = 0, c2 = 0;
  int r = 0;
  std::size_t n1 = 0;
  while (n1 < 255 && s[n1] && s[n1] != '[') ++n1;
  if (n1) {
    std::memcpy(name, s, n1);
    r = 1;
    if (s[n1]) {
      c1 = s[n1];
      r = 2;
      std::size_t n2 = 0;
      while (n2 < 255 && is_selection_char(s[n1 + 1 + n2])) ++n2;
      if (n2) {
        std::memcpy(selection, s + n1 + 1, n2);
        r = 3;
        if ((c2 = s[n1 + 1 + n2])) r = s[n1 + 2 + n2] ? 5 : 4;
      }
    }
  }
  const auto whole_name = [&] {
    // A name longer than the buffer matches nothing: it keeps a character no name has.
    if (length > 255) std::snprintf(f.typed_command, sizeof(f.typed_command), "%.254s[", text._data);
    else std::snprintf(f.typed_command, sizeof(f.typed_command), "%s", text._data);
    f.selection.assign();
    f.is_explicit_selection = false;
  };
  if (r == 1 && length <= 255) {
    std::size_t l = std::strlen(name), dots = 0;
    while (dots < l && name[l - 1 - dots] == '.') ++dots;
    if (dots && dots <= 3 && dots < l) {
      name[l - dots] = 0;
      std::snprintf(f.typed_command, sizeof(f.typed_command), "%s", name);
      char shortcut[4];
      std::snprintf(shortcut, sizeof(shortcut), "-%u", (unsigned int)dots);
      parse_selection(f, shortcut);
      f.is_explicit_selection = true;
    } else if (dots) {
      whole_name();
    } else {
      std::snprintf(f.typed_command, sizeof(f.typed_command), "%s", name);
      select_all(f);
    }
  } else if (r == 2 && c1 == '[') {
    const char *const bracket = std::strchr(text._data, '[');
    if (bracket[1] == ']') {
      std::snprintf(f.typed_command, sizeof(f.typed_command), "%s", name);
      f.selection.assign();
      f.is_explicit_selection = true;
    } else {
      whole_name();
    }
  } else if (r == 4 && c1 == '[' && c2 == ']') {
    std::snprintf(f.typed_command, sizeof(f.typed_command), "%s", name);
    parse_selection(f, selection);
    f.is_explicit_selection = true;
  } else {
    whole_name();
  }
  f.is_whole_item = !std::strcmp(f.typed_command, t);
}

// Shortcut expansion of the typed name into f.command.
void expand_shortcut(frame &f) {
  std::memcpy(f.command, f.typed_command, sizeof(f.command));
  const command_row *const row = find_command(f.typed_command);
  if (!row || row->kind != row_kind::shortcut) return;
  const bool is_expanded = row->when == expansion::always ? true
                         : row->when == expansion::without_plus ? !f.is_plus
                         : !f.is_plus && !f.is_explicit_selection;
  if (is_expanded) std::snprintf(f.command, sizeof(f.command), "%s", row->target);
}

bool run_row(frame &f, const command_row *row) {
  if (!row) return false;
  if (row->kind == row_kind::window_alias) row = find_command("window");
  if (row->kind != row_kind::handler) return false;
  if (row->how == match::whole_item && !f.is_whole_item) return false;
  // A command that works on selected images may not use those that another thread (or the
  // evaluation of an expression) took out of the list: they are no one else's meanwhile.
  if (row->how == match::by_name && f.is_image_selection)
    frov_core::refuse_images_in_use(f.interpreter, f.images, f.names, f.selection, f.command);
  return row->handler(f);
}

}  // namespace

void parse_item(frame &f) {
  const char *const s = f.substituted._data;
  const unsigned int l = read_prefix(s, f.prefix);
  f.is_plus = *f.prefix == '+' || (f.prefix[0] == '-' && f.prefix[1] == '-');
  f.item = s + l;
  f.is_command_form = is_command_form(f, f.item);
  if (f.is_command_form) split_name(f, f.item);
}

bool is_verbose_item(const frame &f) {
  return f.is_command_form && !f.is_plus && (!std::strcmp(f.item, "v") || !std::strcmp(f.item, "verbose"));
}

bool is_quiet_item(const frame &f) {
  if (!f.is_command_form) return false;
  if (is_verbose_item(f)) return true;
  if (!f.is_plus && (!std::strcmp(f.typed_command, "e") || !std::strcmp(f.typed_command, "echo"))) return true;
  return !f.is_plus && (!std::strcmp(f.item, "eval") || !std::strcmp(f.item, "check") || !std::strcmp(f.item, "skip"));
}

void dispatch_item(frame &f) {
  if (f.is_command_form) {
    // `eval` is no built-in name: its plain item is the special item whenever it is a command form.
    if (!f.is_plus && !std::strcmp(f.item, "eval") && run_eval(f)) return;
    expand_shortcut(f);
    if (run_row(f, find_command(f.command))) return;
    if (call_custom_command(f)) return;
  }
  const char c = *f.item;
  if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') && std::strchr(f.item, '=') &&
      assign_variables(f))
    return;
  input_item(f);
}

}  // namespace frov_run

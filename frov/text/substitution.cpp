// Item substitution: the one pass over an item that replaces its dollar forms, braces and image
// shortcuts by text drawn from the interpreter's state.
#include "frov/text/substitution.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "frov/core/variable_scopes.h"
#include "frov/text/name_chars.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_substitution {

namespace {

// substitute_item copies plain runs and hands each dollar, brace or dot run to a helper, which
// appends its value to the output held in the context. Scanning resumes after the form in the
// source, so a value holding a dollar sign is not substituted again in the same pass. The content
// of braces goes first through a recursive call, bounded by this per-thread count, and only then
// is it looked up as a name or, after a dollar, run as a command line.
thread_local unsigned int nesting = 0;

// The destructor restores the count also when an exception leaves the recursive call; otherwise
// later substitutions on this thread would start too deep.
struct nesting_guard {
  nesting_guard() { ++nesting; }
  ~nesting_guard() { --nesting; }
};

using frov_text::is_name_char;

// The length of the name at s (letters, digits, '_', not starting with a digit), 0 when there is
// none or it is longer than 255 characters.
std::size_t name_length(const char *s) {
  if (*s >= '0' && *s <= '9') return 0;
  std::size_t l = 0;
  while (is_name_char(s[l])) ++l;
  return l <= 255 ? l : 0;
}

bool is_whole_name(const char *s) {
  const std::size_t l = name_length(s);
  return l && !s[l];
}

// $name and ${name}: a variable, else the position of the last image of that name, else the
// environment variable, else nothing.
void resolve_name(context &c, const char *name) {
  frov &fr = c.interpreter;
  const unsigned int slot = frov::hashcode(name, true);
  int pos;
  {
    // Variables of two underscores are shared by the threads of `parallel`.
    std::optional<lumo::mutex_guard> lock;
    // The lock lasts to the end of the block, so it covers both the lookup and the copy of the
    // value; other threads cannot change the variable in between if they take the same lock. Other
    // names take no lock.
    if (name[0] == '_' && name[1] == '_') lock.emplace(30);
    pos = fr.variable_position(name, slot, c.scope_starts);
    if (pos >= 0) {
      const Lumo<char> &value = (*fr.variable_value_slots[slot])[(unsigned int)pos];
      if (value._data) c.out.append(value._data);
    }
  }
  // A variable that was found ends the search even when it has no value, so it hides an image or
  // environment variable of the same name.
  if (pos >= 0) return;
  // Counting down makes the last of several equal names win, and the test before the decrement
  // copes with an empty list.
  for (unsigned int l = c.names._count; l-- > 0;)
    if (c.names[l]._data && !std::strcmp(c.names[l]._data, name)) {
      append_format(c.out, "%d", (int)l);
      return;
    }
  if (const char *const env = std::getenv(name)) c.out.append(env);
}

// $$name: the body of the custom command, without its line markers and outer blanks.
void append_command_code(context &c, const char *name) {
  frov &fr = c.interpreter;
  const unsigned int slot = frov::hashcode(name, false);
  const LumoList<char> &names = fr.command_names[slot];
  int ind = 0;
  // The index found in the sorted names is also the index of the body, so both lists of a slot
  // must be kept in the same order.
  if (!names._count || !frov::find_in_sorted_names(name, names, names._count, ind)) return;
  const char *const body = fr.command_bodies[slot][(unsigned int)ind]._data;
  if (!body) return;
  std::string code;
  for (const char *s = body; *s;) {
    const char *e = s;
    // Takes runs of blanks and runs of other characters in turn. Only a word that begins with byte
    // 1 is dropped; the blanks on both sides of it stay, so two words with a marker between them
    // end up two blanks apart.
    if (*s == ' ') {
      while (*e == ' ') ++e;
      code.append(s, (std::size_t)(e - s));
    } else {
      while (*e && *e != ' ') ++e;
      if (*s != 1) code.append(s, (std::size_t)(e - s));
    }
    s = e;
  }
  const std::size_t first = code.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::size_t last = code.find_last_not_of(' ');
  c.out.append(code, first, last - first + 1);
}

// ${line}: the line runs in a scope of its own on the same lists; its status is the value.
void run_nested_line(context &c, Lumo<char> &content) {
  frov &fr = c.interpreter;
  if (*content._data) {
    // Protected characters must be restored before the split, so that quotes and braces count as
    // syntax in the nested line.
    frov::strreplace_fw(content._data);
    const LumoList<char> items = fr.commands_line_to_LumoList(content._data);
    unsigned int sizes[128];
    // The counts before the run mark where the new scope's variables begin; they serve the run as
    // its scope starts and the cleanup as the sizes to cut back to.
    for (unsigned int s = 0; s < 128; ++s) sizes[s] = fr.variable_name_slots[s]->_count;
    Lumo<char>::string("*substitute").move_to(fr.call_stack);
    // Taken after the push, so it counts the marker; cutting to one less removes the marker and
    // whatever was left above it.
    const unsigned int stack_size = fr.call_stack._count;
    // The scope ends on every path: its local variables go, the marker is popped.
    struct scope_end {
      frov &fr;
      const unsigned int *sizes;
      unsigned int stack_size;
      ~scope_end() {
        frov_core::cut_variables(fr, sizes);
        fr.cut_call_stack(stack_size - 1);
        // A return requested inside the nested line ends that line only, not the command around
        // it.
        fr.return_requested = false;
      }
    } end{fr, sizes, stack_size};
    unsigned int position = 0;
    fr._run(items, position, c.images, c.names, c.parent_images, c.parent_names, sizes, nullptr, content._data,
            c.command_selection);
  }
  // Read after the scope has ended. With empty content nothing runs, so ${} gives the status as it
  // already stands.
  if (fr.status_text._data && *fr.status_text._data) c.out.append(fr.status_text._data);
}

// The forms that begin with '$' at p; returns where scanning goes on.
const char *substitute_dollar(context &c, const char *p) {
  frov &fr = c.interpreter;
  const char c1 = p[1];
  if (c1 == '{') {
    const char *const end = matching_brace(p + 1);
    // Without a closing brace only the dollar is written, and scanning resumes at the brace, which
    // is then copied as plain text too: "${ab" stays "${ab".
    if (!end) {
      c.out.push_back('$');
      return p + 1;
    }
    const std::string raw(p + 2, (std::size_t)(end - 1 - (p + 2)));
    Lumo<char> content = substitute_content(c, raw.c_str());
    // The test looks at the substituted content, so with i equal to 3, ${img$i} resolves the name
    // img3. Anything that is not exactly one name is run as a command line.
    if (is_whole_name(content._data)) resolve_name(c, content._data);
    else run_nested_line(c, content);
    return end;
  }
  if (c1 == '$' && p[2] == '{') {
    const char *const end = matching_brace(p + 2);
    if (end) {
      const std::string raw(p + 3, (std::size_t)(end - 1 - (p + 3)));
      const Lumo<char> content = substitute_content(c, raw.c_str());
      if (is_whole_name(content._data)) append_command_code(c, content._data);
      else c.out.append(p, (std::size_t)(end - p));
      return end;
    }
  }
  switch (c1) {
    case '?':
      // With no selection the dollar is kept as a plain character, and the question mark follows
      // it as ordinary text.
      if (!c.command_selection) break;
      {
        Lumo<char> text;
        fr.selection2string(*c.command_selection, c.names, 1, text);
        c.out.append(text._data);
      }
      return p + 2;
    case '!': append_format(c.out, "%u", c.images._count); return p + 2;
    case '^': append_format(c.out, "%d", fr.verbosity_level); return p + 2;
    case '|': append_format(c.out, "%g", (double)(lumo::time() - fr.start_time_ms) * 0.001); return p + 2;
    case '/':
      for (const Lumo<char> &entry : fr.call_stack) {
        if (entry._data) c.out.append(entry._data);
        c.out.push_back('/');
      }
      return p + 2;
    case '>':
    case '<': {
      // This must come before the record is read: at depth 0 the index repeat_depth - 1 would wrap
      // around.
      if (!fr.repeat_depth)
        fr.error(c.images, nullptr, nullptr, "Item substitution '$%c': There is no loop currently running.", c1);
      const unsigned int *const record = fr.repeat_stack.data(0, fr.repeat_depth - 1);
      append_format(c.out, "%u", c1 == '>' ? record[2] : record[1] - 1);
      return p + 2;
    }
    case '$': {
      // Without a valid name the first dollar is written alone and the second is scanned afresh,
      // so "$$" comes out unchanged.
      const std::size_t l = name_length(p + 2);
      if (!l) break;
      const std::string name(p + 2, l);
      append_command_code(c, name.c_str());
      return p + 2 + l;
    }
    default: {
      // Takes the longest run of name characters: "$ab-c" looks up ab and leaves "-c" to the scan.
      // Braces are needed when a name character follows directly.
      const std::size_t l = name_length(p + 1);
      if (!l) break;
      const std::string name(p + 1, l);
      resolve_name(c, name.c_str());
      return p + 1 + l;
    }
  }
  // Reached when no form matched: the dollar is literal, and what follows it is still scanned for
  // other forms.
  c.out.push_back('$');
  return p + 1;
}

// A run of dots at p when image shortcuts are on: "[-1]" to "[-3]" where it stands alone.
const char *substitute_dots(context &c, const char *source, const char *p) {
  const char *e = p;
  while (*e == '.') ++e;
  const std::size_t n = (std::size_t)(e - p);
  const bool is_start = p == source, is_after_comma = p > source && p[-1] == ',';
  bool is_shortcut = false;
  if (n <= 3) {
    // For example, ".,.." becomes "[-1],[-2]", while the dot in "0.5" is copied because a digit
    // stands before it.
    if ((is_start || is_after_comma) && (!*e || *e == ',')) is_shortcut = true;
    else if (is_start && *e == 'x' && e[1] >= '0' && e[1] <= '9') {
      const char *d = e + 1;
      while (*d >= '0' && *d <= '9') ++d;
      // Digits must run to the end of the item: "..x3" becomes "[-2]x3", but ".x3,." keeps its
      // first dot.
      is_shortcut = !*d;
    }
  }
  if (is_shortcut) append_format(c.out, "[-%u]", (unsigned int)n);
  else c.out.append(p, n);
  return e;
}

}  // namespace

void append_format(std::string &out, const char *format, ...) {
  char text[64];
  std::va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(text, sizeof(text), format, ap);
  va_end(ap);
  // vsnprintf returns the length the full text would have had, so a longer result is cut to the 63
  // characters that were really stored.
  if (n > 0) out.append(text, (std::size_t)n < sizeof(text) ? (std::size_t)n : sizeof(text) - 1);
}

const char *matching_brace(const char *open) {
  // The opening brace is already counted, so for "{a{b}c}d" the result points at d. Protected
  // braces are stored as codes 24 and 25 and do not count.
  unsigned int level = 1;
  for (const char *s = open + 1; *s; ++s) {
    if (*s == '{') ++level;
    else if (*s == '}' && !--level) return s + 1;
  }
  return nullptr;
}

Lumo<char> substitute_content(context &c, const char *content) {
  if (nesting >= max_nesting)
    c.interpreter.error(c.images, nullptr, nullptr,
                        "Item substitution: Braces are nested too deeply (more than %u levels).", max_nesting);
  nesting_guard guard;
  // The last argument turns image shortcuts off, so dots inside braces stay plain text.
  return c.interpreter.substitute_item(content, c.images, c.names, c.parent_images, c.parent_names, c.scope_starts,
                                       c.command_selection, false);
}

}  // namespace frov_substitution

using namespace frov_substitution;

// A null source gives an item without data. The shortcuts for dots apply only when is_image_expr
// is set, since only then is the dot among the characters that stop the scan.
template<>
Lumo<char> frov::substitute_item(const char *source, LumoList<float> &images, LumoList<char> &images_names,
                                 LumoList<float> &parent_images, LumoList<char> &parent_images_names,
                                 const unsigned int *variables_sizes, const Lumo<unsigned int> *command_selection,
                                 bool is_image_expr) {
  if (!source) return Lumo<char>();
  const char *const triggers = is_image_expr ? "${." : "${";
  const std::size_t plain = std::strcspn(source, triggers);
  // With nothing to replace, the item is copied directly and no context is built.
  if (!source[plain]) return Lumo<char>::string(source);

  std::string out(source, plain);
  // The context refers to this call's own output, so a recursive call builds its text apart and
  // the caller decides what to append.
  context c{*this, images, images_names, parent_images, parent_images_names, variables_sizes, command_selection, out};
  for (const char *p = source + plain; *p;) {
    const std::size_t run = std::strcspn(p, triggers);
    out.append(p, run);
    p += run;
    if (!*p) break;
    // Each branch moves p forward by at least one character, so the loop always reaches the end of
    // the source.
    if (*p == '.') p = substitute_dots(c, source, p);
    else if (*p == '{') {
      const char *const end = matching_brace(p);
      if (!end) {
        out.push_back('{');
        ++p;
      } else {
        // matching_brace points just after the closing brace, while substitute_braces expects the
        // brace itself, hence end - 1.
        substitute_braces(c, p, end - 1);
        p = end;
      }
    } else {
      p = substitute_dollar(c, p);
    }
  }
  if (out.size() >= 0xFFFFFFFFULL)
    error(images, nullptr, nullptr, "Item substitution: Substituted item is too long (%zu characters).", out.size());
  Lumo<char> res((unsigned int)(out.size() + 1));
  std::memcpy(res._data, out.data(), out.size());
  res._data[out.size()] = 0;
  return res;
}

template<>
void frov::_frov_substitute_args(const char *argument, const char *argument0, const char *command, const char *item,
                                 const LumoList<float> &images) {
  if (!debug_mode) return;
  // Falls back to the item as typed when the command name is null or empty. The arrow form of the
  // message appears only if substitution changed the text.
  const char *const name = command && *command ? command : item;
  if (std::strcmp(argument, argument0))
    debug(images, "Command '%s': arguments = '%s' -> '%s'.", name, argument0, argument);
  else
    debug(images, "Command '%s': arguments = '%s'.", name, argument0);
}

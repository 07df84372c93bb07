// Variable assignment items: name=value, the compound operators, and several names at once.
#include <cstring>
#include <string>
#include <vector>

#include "frov/run/item.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Accepts 1 to 255 ASCII letters, digits and underscores, not starting with a digit. The explicit
// ranges keep the test independent of the locale.
bool is_variable_name(const std::string &name) {
  if (name.empty() || name.size() > 255 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one. The result
// therefore has at least one element, and an empty name is caught later by is_variable_name.
std::vector<std::string> split_at_commas(const std::string &text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

std::string cut_at_end(const std::string &text) {
  // The shortening edits its buffer in place, so it works on a copy. Only log text is cut; the
  // stored value keeps its full length.
  Lumo<char> copy = Lumo<char>::string(text.c_str());
  lumo::strellipsize(copy._data, 80, true);
  return copy._data;
}

std::string cut_in_middle(const std::string &text) {
  Lumo<char> copy = Lumo<char>::string(text.c_str());
  lumo::strellipsize(copy._data, 80, false);
  return copy._data;
}

// The operator as log lines write it before '='.
std::string operator_text(char operation) {
  // Shifts are held as a single character, so '<' is written back as "<<".
  if (operation == '<' || operation == '>') return std::string(2, operation);
  return std::string(1, operation);
}

}  // namespace

// Returns false, with no variable set, when the item is not a valid assignment. Names and counts
// are checked before the first set_variable call, so a refused list leaves nothing half assigned.
bool assign_variables(frame &f) {
  frov &fr = f.interpreter;
  const std::string item(f.item);
  // The first '=' splits the item, so "a=b=c" gives a the value "b=c".
  const std::size_t equal = item.find('=');
  if (equal == std::string::npos || !equal) return false;
  char operation = '=';
  std::size_t name_end = equal;
  const char c = item[equal - 1];
  // In "x<<=2" the '=' is at index 3 and the name ends at 1. A single '<' is no operator: it stays
  // in the name, which is then refused.
  if (equal >= 2 && (item[equal - 2] == '<' || item[equal - 2] == '>') && item[equal - 2] == c) {
    operation = c;
    name_end = equal - 2;
  } else if (std::strchr("%&*+-./^|", c)) {
    operation = c;
    name_end = equal - 1;
  }
  const std::string names_part = item.substr(0, name_end), value = item.substr(equal + 1);
  // Only commas before the operator count, so "a=1,2" sets one variable to "1,2".
  const bool is_multiple = names_part.find(',') != std::string::npos;

  if (!is_multiple) {
    if (!is_variable_name(names_part)) return false;
    const char *const name = names_part.c_str();
    const char *const res = fr.set_variable(name, value.c_str(), operation, f.scope_starts);
    if (f.is_verbose) {
      const char *const scope = *name == '_' ? "global" : "local";
      const std::string shown_name = cut_at_end(names_part), shown_value = cut_in_middle(value);
      if (operation == '=')
        fr.print(f.images, nullptr, "Set %s variable '%s=%s'.", scope, shown_name.c_str(), shown_value.c_str());
      else
        fr.print(f.images, nullptr, "Update %s variable '%s%s=%s'->'%s'.", scope, shown_name.c_str(),
                 operator_text(operation).c_str(), shown_value.c_str(), res);
    }
    // The assignment is complete within its own item, so the run continues at the next one without
    // taking an argument.
    f.position = f.argument_position;
    return true;
  }

  const std::vector<std::string> names = split_at_commas(names_part);
  for (const std::string &name : names)
    if (!is_variable_name(name)) return false;
  const std::vector<std::string> values = split_at_commas(value);
  // One value serves all names, as in "a,b=1"; otherwise the counts must agree, so "a,b=1,2,3" is
  // refused.
  if (values.size() != names.size() && values.size() != 1) return false;
  std::string shown;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string &v = values.size() == 1 ? values[0] : values[k];
    const char *const res = fr.set_variable(names[k].c_str(), v.c_str(), operation, f.scope_starts);
    if (!f.is_verbose) continue;
    if (operation == '=') shown += "'" + cut_at_end(names[k]) + "=" + cut_at_end(v) + "', ";
    else
      shown += "'" + cut_at_end(names[k]) + operator_text(operation) + "=" + cut_at_end(v) + "'->'" + cut_at_end(res) +
               "', ";
  }
  if (f.is_verbose) {
    // Drops the separator left after the last entry.
    if (shown.size() >= 2) shown.resize(shown.size() - 2);
    fr.print(f.images, nullptr, "%s multiple variables %s.", operation == '=' ? "Set" : "Update",
             cut_in_middle(shown).c_str());
  }
  f.position = f.argument_position;
  return true;
}

}  // namespace frov_run

// Suggestions for names that mean nothing: the edit distance and the nearest known command name.
#include <cstring>
#include <string>
#include <vector>

#include "frov/core/interpreter.h"
#include "frov/run/command_table.h"
#include "lumo/core/pixel_types.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

unsigned int frov::levenshtein(const char *s, const char *t) {
  if (!s) return t ? (unsigned int)std::strlen(t) : 0U;
  if (!t) return (unsigned int)std::strlen(s);
  const std::size_t ls = std::strlen(s), lt = std::strlen(t);
  if (!ls) return (unsigned int)lt;
  if (!lt) return (unsigned int)ls;
  // Two rows of the distance table, so the cost is one row of memory whatever the lengths.
  std::vector<unsigned int> previous(lt + 1), current(lt + 1);
  for (std::size_t j = 0; j <= lt; ++j) previous[j] = (unsigned int)j;
  for (std::size_t i = 1; i <= ls; ++i) {
    current[0] = (unsigned int)i;
    for (std::size_t j = 1; j <= lt; ++j) {
      if (s[i - 1] == t[j - 1]) current[j] = previous[j - 1];
      else {
        unsigned int m = previous[j - 1];
        if (previous[j] < m) m = previous[j];
        if (current[j - 1] < m) m = current[j - 1];
        current[j] = m + 1;
      }
    }
    previous.swap(current);
  }
  return previous[lt];
}

int frov::_levenshtein(const char *s, const char *t, Lumo<int> &memo, int i, int j) {
  const int ls = memo.width() - 1, lt = memo.height() - 1;
  if (memo(i, j) >= 0) return memo(i, j);
  // Filled from the ends of both texts towards (i, j), without recursion.
  for (int ii = ls; ii >= i; --ii)
    for (int jj = lt; jj >= j; --jj) {
      int &d = memo(ii, jj);
      if (d >= 0) continue;
      if (ii == ls) d = lt - jj;
      else if (jj == lt) d = ls - ii;
      else if (s[ii] == t[jj]) d = memo(ii + 1, jj + 1);
      else {
        int m = memo(ii + 1, jj + 1);
        if (memo(ii, jj + 1) < m) m = memo(ii, jj + 1);
        if (memo(ii + 1, jj) < m) m = memo(ii + 1, jj);
        d = m + 1;
      }
    }
  return memo(i, j);
}

template<typename T>
void frov::error_unknown_command(const LumoList<T> &images, const char *item) {
  std::string typed(item ? item : "");
  const char *const prefix = !typed.compare(0, 1, "+")    ? "+"
                            : !typed.compare(0, 2, "--") ? "--"
                            : !typed.compare(0, 1, "-")  ? "-"
                                                         : "";
  const std::size_t bracket = typed.find('[');
  if (bracket != std::string::npos) typed.resize(bracket);
  typed.erase(0, std::strlen(prefix));
  // A dot suffix selects images like a selection does: the name is what comes before it.
  for (int dots = 0; dots < 3 && typed.size() > 1 && typed.back() == '.'; ++dots) typed.pop_back();

  // A reserved name that this version does not build (or a shortcut of one) is no typing mistake.
  const frov_run::command_row *row = typed.empty() ? nullptr : frov_run::find_command(typed.c_str());
  if (row && row->kind == frov_run::row_kind::shortcut) row = frov_run::find_command(row->target);
  if (row && row->kind == frov_run::row_kind::not_built)
    error(images, nullptr, nullptr, "Command '%s' is not available in this version.", row->name);

  // Built-in names first, then custom commands slot by slot: at equal distance the first wins.
  unsigned int best = 4;
  const char *proposal = nullptr;
  const auto consider = [&](const char *candidate) {
    const std::size_t lc = std::strlen(candidate);
    if ((lc > typed.size() ? lc - typed.size() : typed.size() - lc) >= best) return;
    const unsigned int d = levenshtein(candidate, typed.c_str());
    if (d < best) {
      best = d;
      proposal = candidate;
    }
  };
  for (unsigned int k = 0; k < builtin_commands_count; ++k) consider(builtin_commands_names[k]);
  for (unsigned int s = 0; s < 128; ++s)
    for (unsigned int k = 0; k < command_names[s]._count; ++k) consider(command_names[s][k]._data);

  Lumo<char> shown = Lumo<char>::string(item ? item : "");
  lumo::strellipsize(shown._data, 80, false);
  // A name that exists but not in the form typed (with a selection, with `+`) is never proposed
  // to itself, nor is a neighbour, which would not be what the user meant either.
  if (proposal && best)
    error(images, nullptr, nullptr, "Unknown command or filename '%s' (did you mean '%s%s' ?).", shown._data, prefix,
          proposal);
  error(images, nullptr, nullptr, "Unknown command or filename '%s'.", shown._data);
}

#define FROV_INSTANTIATE_UNKNOWN_COMMAND_(T) \
  template void frov::error_unknown_command(const LumoList<T> &, const char *);
LUMO_FOR_EACH_PIXEL_TYPE(FROV_INSTANTIATE_UNKNOWN_COMMAND_)
#undef FROV_INSTANTIATE_UNKNOWN_COMMAND_

// Image selections: the text between brackets to image positions, positions to a short text,
// and the removal of the selected images.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/core/interpreter.h"
#include "lumo/core/pixel_types.h"

using namespace lumo_library;

namespace {

// The nearest integer of a user number, ties up, in single precision.
inline float nearest(float x) { return std::floor(x + 0.5f); }

// A position of the selection text as an int for messages: non-finite and huge values saturate.
int written_index(float v) {
  // The float literal rounds up to 2147483648, so any value that gets past both tests fits an int
  // and the cast below is defined. NaN needs its own test because it fails every comparison.
  if (std::isnan(v) || v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return (int)v;
}

// With no images the result stays empty, yet the answer is still true: the request was understood
// and needs no further parsing.
bool all_positions(unsigned int n, Lumo<unsigned int> &res) {
  if (!n) return true;
  res.assign(1, n);
  for (unsigned int k = 0; k < n; ++k) res[k] = k;
  return true;
}

// The shortcuts tried before the general parse.
bool selection_shortcut(const char *string, unsigned int n, Lumo<unsigned int> &res) {
  // A null text means every position, while an empty one means none; both are settled here, so the
  // general parse can dereference the string freely.
  if (!string) return all_positions(n, res);
  if (!*string) return true;
  if (string[0] == '^' && !string[1]) return all_positions(n, res);
  // A digit out of range is not rejected here. It falls through to the general parse, which words
  // the error.
  if (string[0] >= '0' && string[0] <= '9' && !string[1] && (unsigned int)(string[0] - '0') < n) {
    res.assign(1, 1, 1, 1, (unsigned int)(string[0] - '0'));
    return true;
  }
  // Counts from the end: with 5 images, -2 gives 5 - 2 = 3. Excluding d = 0 keeps the result below
  // n.
  if (string[0] == '-' && string[1] >= '0' && string[1] <= '9' && !string[2]) {
    const unsigned int d = (unsigned int)(string[1] - '0');
    if (d >= 1 && d <= n) {
      res.assign(1, 1, 1, 1, n - d);
      return true;
    }
  }
  return false;
}

}  // namespace

// Turns a selection text into positions that are ascending and free of duplicates, whatever order
// they were written in, because items only raise flags that are collected at the end. With 5
// images, "3,1,1" gives 1 and 3. If new_name is given, an unknown label is stored there instead of
// being refused.
Lumo<unsigned int> frov::selection2lumo(const char *string, unsigned int index_max, const LumoList<char> &names,
                                        const char *command, bool is_selection, Lumo<char> *new_name) {
  Lumo<unsigned int> res;
  if (selection_shortcut(string, index_max, res)) return res;

  const char *const kind = is_selection ? "selection" : "subset";
  const char open = is_selection ? '[' : '\'', close = is_selection ? ']' : '\'';
  const float n1 = (float)index_max - 1;
  // Percentages scale the last position, not the count: with 5 images n1 is 4, so 50% gives 2 and
  // 100% gives 4. Negative ones are shifted by one more to fit counting from the end: -100% gives
  // -4 - 1 = -5, which becomes position 0.
  const auto percent = [&](float p) { return nearest(0.01f * p * n1) - (p < 0 ? 1.0f : 0.0f); };

  Lumo<bool> flags;
  if (index_max) flags.assign(index_max, 1, 1, 1, false);
  const char *s = string;
  bool is_complement = false;
  // The mark applies to the whole text, not to one item: it inverts the flags when they are
  // collected, so "^1,2" keeps everything except 1 and 2.
  if (*s == '^') {
    is_complement = true;
    ++s;
  }
  std::string item;
  for (bool is_last = false; !is_last;) {
    const char *const comma = std::strchr(s, ',');
    is_last = !comma;
    item.assign(s, comma ? (std::size_t)(comma - s) : std::strlen(s));
    if (comma) s = comma + 1;

    // A step after a colon: a number, whose nearest integer is the stride. Strides of zero
    // (below 0.5) and infinite ones would never end the walk: they are syntax errors too.
    double stride = 1;
    const std::size_t colon = item.find(':');
    if (colon != std::string::npos) {
      float step = 0;
      char end;
      // The conversion count must be exactly 1, so that characters after the number are refused;
      // writing the test as !(step > 0) also refuses NaN.
      if (std::sscanf(item.c_str() + colon + 1, "%f%c", &step, &end) != 1 || !(step > 0) || !std::isfinite(step) ||
          nearest(step) < 1)
        error("Command '%s': Invalid %s %c%s%c (syntax error after colon ':').", command, kind, open, string, close);
      stride = nearest(step);
      item.resize(colon);
    }

    float i0 = 0, i1 = 0;
    if (item.empty()) {
      // An empty item is skipped unless the complement is pending. In that case it stands for the
      // whole range and cancels the inversion, so "^:2" with 5 images selects 0, 2 and 4.
      if (!is_complement) continue;
      is_complement = false;
      i0 = 0;
      i1 = n1;
    } else {
      const char *const t = item.c_str();
      float a = 0, b = 0;
      char c0 = 0, c1 = 0, label[256];
      // Each format ends in an extra %c, and the exact conversion count proves that nothing
      // follows the part recognised. The number forms come before the label form, so a word that
      // scanf reads as a float, such as "inf", is never looked up as a name.
      if (std::sscanf(t, "%f%c", &a, &c0) == 1) {
        i0 = i1 = nearest(a);
      } else if (std::sscanf(t, "%f-%f%c", &a, &b, &c0) == 2) {
        i0 = nearest(a);
        i1 = nearest(b);
      } else if (std::sscanf(t, "%255[a-zA-Z0-9_]%c", label, &c0) == 1 && (*label < '0' || *label > '9')) {
        bool is_matched = false;
        // All images bearing the name are flagged, not just the first. The search also stops at
        // index_max, the size of the flags.
        for (unsigned int l = 0; l < names._count && l < index_max; ++l)
          if (names[l]._data && *names[l]._data && !std::strcmp(names[l]._data, label)) {
            flags[l] = true;
            is_matched = true;
          }
        if (!is_matched && !new_name)
          error("Command '%s': Invalid %s %c%s%c (undefined label '%s').", command, kind, open, string, close, label);
        if (!index_max)
          error("Command '%s': Invalid %s %c%s%c (no data available).", command, kind, open, string, close);
        if (is_matched) continue;
        *new_name = Lumo<char>::string(label);
        // A label that is still unknown stands for the last position, which then goes through the
        // common range check and flagging.
        i0 = i1 = n1;
      } else if (std::sscanf(t, "%f%c%c", &a, &c0, &c1) == 2 && c0 == '%') {
        i0 = i1 = percent(a);
      } else if (std::sscanf(t, "%f%%-%f%c%c", &a, &b, &c0, &c1) == 3 && c0 == '%') {
        // Mixed bounds are told apart by where the percent sign stands: "20%-80%" here, then
        // "20%-4", then "1-80%".
        i0 = percent(a);
        i1 = percent(b);
      } else if (std::sscanf(t, "%f%%-%f%c", &a, &b, &c0) == 2) {
        i0 = percent(a);
        i1 = nearest(b);
      } else if (std::sscanf(t, "%f-%f%c%c", &a, &b, &c0, &c1) == 3 && c0 == '%') {
        i0 = nearest(a);
        i1 = percent(b);
      } else {
        error("Command '%s': Invalid %s %c%s%c.", command, kind, open, string, close);
      }
    }
    if (!index_max) error("Command '%s': Invalid %s %c%s%c (no data available).", command, kind, open, string, close);

    // Negative positions count from the end; the bounds are checked as written, in double
    // precision so that no conversion can overflow.
    const double p0 = i0 < 0 ? (double)i0 + index_max : (double)i0, p1 = i1 < 0 ? (double)i1 + index_max : (double)i1;
    // Bounds may come in either order: with 5 images, "-1-0" becomes 4 and 0 and is walked from 0
    // to 4. The values as written are swapped along, so that an error quotes the user's own
    // number.
    const bool is_first_low = !(p1 < p0);
    const double lo = is_first_low ? p0 : p1, hi = is_first_low ? p1 : p0;
    const float lo_written = is_first_low ? i0 : i1, hi_written = is_first_low ? i1 : i0;
    // Written as a negated range test so that NaN fails it as well. The walk below does no check
    // of its own and relies on both bounds having passed.
    if (!(lo >= 0 && lo < index_max))
      error("Command '%s': Invalid %s %c%s%c (contains indice '%d', not in range -%u...%u).", command, kind, open,
            string, close, written_index(lo_written), index_max, index_max - 1);
    if (!(hi >= 0 && hi < index_max))
      error("Command '%s': Invalid %s %c%s%c (contains indice '%d', not in range -%u...%u).", command, kind, open,
            string, close, written_index(hi_written), index_max, index_max - 1);
    // A stride may be as large as a float can hold, too large for the integer cast. The cap of
    // 2^32 exceeds every position, so such a walk flags its first position and stops, and the
    // 64-bit sum cannot wrap.
    const std::uint64_t step = stride < 4294967296.0 ? (std::uint64_t)stride : 4294967296ULL;
    for (std::uint64_t k = (std::uint64_t)lo; k <= (std::uint64_t)hi; k += step) flags[k] = true;
  }

  std::uint64_t count = 0;
  // Counting first lets the result be allocated at its exact size; the second pass must use the
  // same condition.
  for (std::uint64_t k = 0; k < index_max; ++k) count += flags[k] != is_complement;
  if (!count) return res;
  res.assign(1, (unsigned int)count);
  unsigned int *p = res._data;
  for (unsigned int k = 0; k < index_max; ++k)
    if (flags[k] != is_complement) *(p++) = k;
  return res;
}

// Describes a selection for messages: mode 0 lists bare positions, mode 1 puts them in brackets,
// and higher modes list base names. In the position modes the text starts with a space, or with a
// plural "s" for several images, so it attaches directly to the word "image" in the caller's
// format.
Lumo<char> &frov::selection2string(const Lumo<unsigned int> &selection, const LumoList<char> &images_names,
                                   unsigned int mode, Lumo<char> &res) const {
  res.assign(256);
  char *const text = res._data;
  const unsigned int n = selection.is_empty() ? 0U : (unsigned int)selection.size();
  if (mode <= 1) {
    const char *const open = mode ? "[" : "", *const close = mode ? "]" : "";
    std::string s;
    char number[16];
    const auto index = [&](unsigned int k) {
      std::snprintf(number, sizeof(number), "%u", selection[k]);
      return std::string(number);
    };
    if (n <= 1) {
      s = std::string(" ") + open + (n ? index(0) : std::string()) + close;
    } else {
      s = std::string("s ") + open;
      if (n <= 7) {
        for (unsigned int k = 0; k < n; ++k) s += (k ? "," : "") + index(k);
      } else {
        // From 8 positions on, only three at each end are shown: ten images 0 to 9 give
        // "0,1,2,(...),7,8,9".
        s += index(0) + "," + index(1) + "," + index(2) + ",(...)," + index(n - 3) + "," + index(n - 2) + "," +
             index(n - 1);
      }
      s += close;
    }
    std::snprintf(text, 256, "%s", s.c_str());
    return res;
  }
  const auto name = [&](unsigned int k) -> const char * {
    const unsigned int ind = selection[k];
    // A position beyond the name list, or a name without data, yields empty text instead of a bad
    // read.
    const char *const full = ind < images_names._count && images_names[ind]._data ? images_names[ind]._data : "";
    return basename(full);
  };
  std::string s;
  if (n >= 5) s = std::string(name(0)) + ", (...), " + name(n - 1);
  else
    for (unsigned int k = 0; k < n; ++k) {
      if (k) s += ", ";
      s += name(k);
    }
  // Long names are cut at 255 characters to fit the fixed buffer, and the terminator is always
  // written.
  std::snprintf(text, 256, "%s", s.c_str());
  return res;
}

// Removes the images at selection[start] to selection[end], both included, together with their
// names, so that the two lists stay aligned. The selection must be ascending without duplicates,
// as selection2lumo returns it, and its positions must exist in both lists.
template<typename T>
frov &frov::remove_images(LumoList<T> &images, LumoList<char> &images_names, const Lumo<unsigned int> &selection,
                          unsigned int start, unsigned int end) {
  const unsigned int n = selection.is_empty() ? 0U : (unsigned int)selection.size();
  if (!n || start > end || end >= n) return *this;
  if (!start && end == n - 1 && n == images._count) {
    images.assign();
    images_names.assign();
    return *this;
  }
  // From the back, one range per run of consecutive positions: the runs still to be removed
  // keep their positions, and the list's storage moves once per run.
  for (unsigned int k = end + 1; k-- > start;) {
    // Extends the run backwards while positions are adjacent. For 1,2,3,6 the first pass removes 6
    // alone and the second removes 1 to 3 in one call.
    unsigned int first = k;
    while (first > start && selection[first - 1] + 1 == selection[first]) --first;
    images.remove(selection[first], selection[k]);
    images_names.remove(selection[first], selection[k]);
    // The loop's own decrement then moves to the entry before this run. Testing before
    // decrementing also ends the loop correctly when start is 0, despite the unsigned counter.
    k = first;
  }
  return *this;
}

// The template body is defined in this source file, so each pixel type that other sources use has
// to be instantiated here.
#define FROV_INSTANTIATE_REMOVE_IMAGES_(T)                                                                     \
  template frov &frov::remove_images(LumoList<T> &, LumoList<char> &, const Lumo<unsigned int> &, unsigned int, \
                                     unsigned int);
LUMO_FOR_EACH_PIXEL_TYPE(FROV_INSTANTIATE_REMOVE_IMAGES_)
#undef FROV_INSTANTIATE_REMOVE_IMAGES_

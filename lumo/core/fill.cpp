// Filling images from other images, sequences, and the value-list half of the text fill.
#include "lumo/lumo.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace lumo_library {

template<typename T>
Lumo<T> Lumo<T>::sequence(const unsigned int n, const T &a0, const T &a1) {
  if (!n) return Lumo<T>();
  Lumo<T> res(1, n, 1, 1);
  if (n == 1) {
    res[0] = a0;
    return res;
  }
  const double start = (double)a0, step = ((double)a1 - start) / (n - 1);
  for (unsigned int i = 0; i < n; ++i) res[i] = lumo::value_cast<T>(i * step + start);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::fill(const Lumo<T> &values, const bool repeat_values) {
  if (is_empty() || values.is_empty()) return *this;
  const std::uint64_t n = size(), copied = std::min(n, values.size());
  if (_is_overlapping(values._data, copied)) {
    const Lumo<T> copy(values, false);  // values that this fill would overwrite before reading them
    return fill(copy, repeat_values);
  }
  _copy_values(_data, values._data, copied);
  if (repeat_values && copied < n) _repeat_values(copied);
  return *this;
}

// Every range gives the values of the serial recurrence v[i] = v[i - m] and reads only the first
// m values, which no range writes, or values of its own range already written.
template<typename T>
void Lumo<T>::_repeat_values(const std::uint64_t m) {
  T *const data = _data;
  const std::uint64_t n = size();
  lumo::parallel_pass<T>(n - m, [data, m](std::uint64_t begin, std::uint64_t end) {
    begin += m, end += m;
    const auto copy = [data](std::uint64_t to, std::uint64_t from, std::uint64_t length) {
      std::memcpy((void *)(data + to), (const void *)(data + from), length * sizeof(T));
    };
    if (m >= 256) {
      lumo::periodic_pieces(begin, end, m, copy);
      return;
    }
    // A short period: one period from the source, then copies of what the range already holds,
    // doubling in length (each a whole number of periods).
    const std::uint64_t first = std::min(m, end - begin);
    lumo::periodic_pieces(begin, begin + first, m, copy);
    for (std::uint64_t done = first; done < end - begin;) {
      const std::uint64_t length = std::min(done, end - begin - done);
      copy(begin + done, begin, length);
      done += length;
    }
  });
}

template<typename T>
Lumo<T> Lumo<T>::get_fill(const Lumo<T> &values, const bool repeat_values) const {
  if (repeat_values && !values.is_empty() && !is_empty())
    return Lumo<T>(_width, _height, _depth, _spectrum).fill(values, true);
  return Lumo<T>(*this, false).fill(values, repeat_values);
}

template<typename T>
Lumo<T> &Lumo<T>::_fill_values(const char *const expression, const bool repeat_values,
                               const char *const calling_function, const char *const error_text) {
  if (is_empty() || !expression) return *this;
  const std::uint64_t n = size();
  const char *p = expression;
  std::uint64_t i = 0;
  bool ends_with_separator = false;
  while (true) {
    char item[256], separator = 0;
    const int scanned = std::sscanf(p, "%255[ \n\t0-9.eEinfa+-]%c", item, &separator);
    if (scanned < 1) break;
    double value;
    if (std::sscanf(item, "%lf", &value) != 1) break;
    if (scanned == 2 && separator != ',' && separator != ';') break;
    p += std::strlen(item) + (scanned == 2 ? 1 : 0);
    ends_with_separator = scanned == 2;
    _data[i++] = lumo::value_cast<T>(value);
    if (!*p || i == n) break;
  }
  if (i < n) {
    if (*p || ends_with_separator) {
      if (error_text && *error_text) throw LumoArgumentException("%s", error_text);
      throw LumoArgumentException(LUMO_INSTANCE "%s(): Invalid sequence of filling values '%s'.", lumo_instance,
                                  calling_function ? calling_function : "_fill", expression);
    }
    if (i && repeat_values) _repeat_values(i);
  }
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_fill(const char *const expression, const bool repeat_values, const bool allow_formula,
                        const LumoList<T> *const list_inputs, LumoList<T> *const list_outputs,
                        const char *const calling_function, const Lumo<T> *const provides_copy) {
  if (is_empty() || !expression || !*expression) return *this;
  bool *const abort_flag = lumo::abort_flag();
  std::string error_text;
  {
    const lumo::silent_exceptions quiet;  // the tries print nothing; the mode is back before any error leaves
    if (allow_formula) {
      double value;
      char next;
      const int scanned = std::sscanf(expression, "%lf %c", &value, &next);
      if (scanned == 1) return fill(lumo::value_cast<T>(value));
      if (scanned != 2 || next != ',') {
        try {
          return _fill_formula(expression, list_inputs, list_outputs, calling_function, provides_copy);
        } catch (const LumoException &e) {
          error_text = e.what();  // values written so far stay; the text is now read as a value list
        }
      }
    }
  }
  _fill_values(expression, repeat_values, calling_function, error_text.c_str());
  if (lumo::load_flag(abort_flag)) throw LumoAbortException();
  return *this;
}

#define LUMO_INSTANTIATE_FILL_(T) \
  template Lumo<T> Lumo<T>::sequence(unsigned int, const T &, const T &); \
  template Lumo<T> &Lumo<T>::fill(const Lumo<T> &, bool); \
  template void Lumo<T>::_repeat_values(std::uint64_t); \
  template Lumo<T> Lumo<T>::get_fill(const Lumo<T> &, bool) const; \
  template Lumo<T> &Lumo<T>::_fill_values(const char *, bool, const char *, const char *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_FILL_)
#undef LUMO_INSTANTIATE_FILL_

// The formulas are those of the expression engine, which works on float images.
template Lumo<float> &Lumo<float>::_fill(const char *, bool, bool, const LumoList<float> *, LumoList<float> *,
                                         const char *, const Lumo<float> *);

}  // namespace lumo_library

// Opcodes: printing and tracing (print, prints, print(#), echo, debug) and the string functions
// (cats, vtos, stov, lowercase, uppercase).
#include "lumo/lumo.h"

#include <omp.h>
#include <string>

#include "lumo/math/math_access.h"
#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;
namespace fn = math::fn;

namespace {
using math::access::nan_value;

// The source text stored in a record from word `first` on, shortened to 64 characters.
std::string record_text(const unsigned long *const w, const unsigned int first) {
  std::string text;
  for (const unsigned long *p = w + first; *p; ++p) text += (char)*p;
  if (text.size() > 64) text = text.substr(0, 59) + "(...)";
  return text;
}

void append_format(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string &out, const char *const format, ...) {
  std::va_list ap, measure;
  va_start(ap, format);
  va_copy(measure, ap);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n > 0) {
    const std::size_t at = out.size();
    out.resize(at + (std::size_t)n + 1);
    std::vsnprintf(&out[at], (std::size_t)n + 1, format, ap);
    out.resize(at + (std::size_t)n);
  }
  va_end(ap);
}

// A value as a character: truncated, its low 8 bits.
inline char character(const double v) { return (char)(std::uint64_t)math::to_int64(v); }

// Writes whole lines on the console at once.
void write_line(const std::string &text) {
  std::FILE *const out = lumo::output();
  std::fputs(text.c_str(), out);
  std::fflush(out);
}
// The same holding library mutex 6, like every printing of values of expressions.
void write_locked(const std::string &text) {
  const lumo::mutex_guard lock(6);
  write_line(text);
}
}  // namespace

//------------------------------------------------------------------
// Printing.
//------------------------------------------------------------------
double mparser::mp_print(mparser &mp) {
  typedef math::words::mp_print W;
  const double v = MP_ARG(r);
  std::string line;
  append_format(line, "\n[frov_math_parser] %s = %g", record_text(mp.current_record._data, W::fixed_words).c_str(), v);
  if (MP_WORD(is_string)) append_format(line, " = '%c'", character(v));
#pragma omp critical(lumo_mp_print)
  write_locked(line);
  return v;
}

double mparser::mp_vector_print(mparser &mp) {
  typedef math::words::mp_vector_print W;
  const unsigned long n = MP_WORD(n);
  const double *const values = &MP_ARG(r) + 1;
  std::string line;
  append_format(line, "\n[frov_math_parser] %s = [ ", record_text(mp.current_record._data, W::fixed_words).c_str());
  for (unsigned long k = 0; k < n; ++k) {
    append_format(line, "%g", values[k]);
    if (k + 1 < n) line += ',';
    // A long vector shows its first and last 64 values.
    if (k == 63 && n - 64 >= 65) {
      line += "...,";
      k = n - 65;
    }
  }
  if (MP_WORD(is_string)) {
    std::string text;
    for (unsigned long k = 0; k < n && character(values[k]); ++k) text += character(values[k]);
    if (text.size() > 1024) text = text.substr(0, 510) + "(...)" + text.substr(text.size() - 509);
    append_format(line, " ] = '%s' (size: %lu)", text.c_str(), n);
  } else {
    append_format(line, " ] (size: %lu)", n);
  }
#pragma omp critical(lumo_mp_vector_print)
  write_locked(line);
  return nan_value;
}

double mparser::mp_image_print(mparser &mp) {
  typedef math::words::mp_image_print W;
  const unsigned int n = mp.output_list._count;
  if (!n) fail_run("Function 'print()': Invalid call with an empty image list.");
  const unsigned int k = (unsigned int)math::mod(math::to_int32(MP_ARG(ind)), n);
  const lumo::mutex_guard lock(6);
  std::fputs("\n", lumo::output());
  char title[256];
  std::snprintf(title, sizeof(title), "[ Image #%u ]", k);
  mp.output_list._images[k].print(title, true);
  return nan_value;
}

double mparser::mp_echo(mparser &mp) {
  typedef math::words::mp_echo W;
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  std::string line = "\n";
  for (unsigned long k = W::fixed_words; k + 1 < w[W::height]; k += 2) {
    const unsigned long slot = w[k], n = w[k + 1];
    if (!n) {
      append_format(line, "%.17g", s[slot]);
      continue;
    }
    for (unsigned long j = 1; j <= n && math::to_int64(s[slot + j]); ++j) line += character(s[slot + j]);
  }
  std::fputs(line.c_str(), lumo::output());
  return nan_value;
}

//------------------------------------------------------------------
// Tracing: runs the block that follows and writes a line for each of its records.
//------------------------------------------------------------------
namespace {
void write_trace(const std::string &line) {
#pragma omp critical(lumo_mp_debug)
  write_line(line);
}
}  // namespace

double mparser::mp_debug(mparser &mp) {
  typedef math::words::mp_debug W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned int r = (unsigned int)w[W::r], n = (unsigned int)w[W::nblock];
  const std::string text = record_text(w, W::fixed_words);
  const unsigned int thread = (unsigned int)omp_get_thread_num();
  std::string line;
  append_format(line,
                "\n[frov_math_parser] %p[thread #%u]:%*cStart debugging expression '%s', code length %u -> mem[%u] "
                "(memsize: %u)",
                (void *)&mp, thread, (int)mp.trace_indent, ' ', text.c_str(), n, r, mp.slots._width);
  write_trace(line);
  // The indentation comes back on every way out of the block.
  struct indent {
    mparser &mp;
    explicit indent(mparser &p) : mp(p) { mp.trace_indent += 3; }
    ~indent() { mp.trace_indent -= 3; }
  };
  {
    const indent nested(mp);
    const record *const first = mp.run_pos + 1, *const end = first + n;
    for (mp.run_pos = first; mp.run_pos < end; ++mp.run_pos) {
      const record *const traced = mp.run_pos;
      unsigned long *const tw = traced->_data;
      mp.current_record._data = tw;
      const double value = ((mp_func)tw[0])(mp);
      mp.slots._data[tw[1]] = value;
      line.clear();
      append_format(line, "\n[frov_math_parser] %p[thread #%u]:%*cOpcode %p = [ %p,", (void *)&mp, thread,
                    (int)mp.trace_indent, ' ', (void *)tw, (void *)tw[0]);
      for (unsigned int k = 1; k < traced->_height; ++k) append_format(line, k > 1 ? ",%lu" : "%lu", tw[k]);
      append_format(line, " ] -> mem[%u] = %g", (unsigned int)tw[1], mp.slots._data[tw[1]]);
      write_trace(line);
    }
  }
  line.clear();
  append_format(line, "\n[frov_math_parser] %p[thread #%u]:%*cEnd debugging expression '%s' -> mem[%u] = %g (memsize: %u)",
                (void *)&mp, thread, (int)mp.trace_indent, ' ', text.c_str(), r, mp.slots._data[r], mp.slots._width);
  write_trace(line);
  // The loop that runs this record steps past the block (or on to a break's target).
  --mp.run_pos;
  return mp.slots._data[r];
}

//------------------------------------------------------------------
// Strings: vectors of character codes, stored as signed 8-bit values.
//------------------------------------------------------------------
namespace {
inline double code_of(const char c) { return (double)(signed char)c; }

// The characters of a string argument: a scalar's one character, a vector's up to its first 0.
void append_string(std::string &text, const double *const s, const unsigned long slot, const unsigned long n) {
  if (!n) {
    text += character(s[slot]);
    return;
  }
  for (unsigned long j = 1; j <= n && math::to_int64(s[slot + j]); ++j) text += character(s[slot + j]);
}

// Stores the first min(n, text size + 1) characters (the text and its 0 when it fits).
void store(double *const dst, const std::string &text, const std::uint64_t n) {
  const std::uint64_t m = std::min<std::uint64_t>(n, text.size() + 1);
  for (std::uint64_t k = 0; k < m; ++k) dst[k] = k < text.size() ? code_of(text[k]) : 0;
}
}  // namespace

double mparser::mp_cats(mparser &mp) {
  typedef math::words::mp_cats W;
  const unsigned long *const w = mp.current_record._data;
  std::string text;
  for (unsigned long k = W::fixed_words; k + 1 < w[W::height]; k += 2) append_string(text, mp.slots._data, w[k], w[k + 1]);
  store(&MP_ARG(r) + 1, text, MP_WORD(n));
  return nan_value;
}

double mparser::mp_vtos(mparser &mp) {
  typedef math::words::mp_vtos W;
  const std::uint64_t length = MP_WORD(n), n = MP_WORD(na);
  // -1 the shortest form, 0 all 17 significant digits, else that many; below -1 counts as -1 and
  // the precision stops where a double has no more digits to show.
  const int d = std::max(-1, std::min(1100, math::to_int32(MP_ARG(digits))));
  char value[1280];
  auto format = [&](const double v) {
    if (d == -1) std::snprintf(value, sizeof(value), "%g", v);
    else std::snprintf(value, sizeof(value), "%.*g", d ? d : 17, v);
  };
  std::string text;
  if (!n) {
    format(MP_ARG(a));
    text = value;
    if (text.size() > length) text.resize(length);
  } else {
    const double *const values = &MP_ARG(a) + 1;
    for (std::uint64_t k = 0; k < n && text.size() < length + 1; ++k) {
      format(values[k]);
      text += value;
      text += ',';
    }
    if (text.size() > length + 1) text.resize(length + 1);
    text.pop_back();
  }
  store(&MP_ARG(r) + 1, text, length);
  return nan_value;
}

double mparser::mp_stov(mparser &mp) {
  typedef math::words::mp_stov W;
  const std::uint64_t n = MP_WORD(na);
  if (!n) {
    const double c = MP_ARG(a);
    return c >= 48 && c <= 57 && c == std::floor(c) ? c - 48 : nan_value;
  }
  const std::int64_t start = math::to_int64(MP_ARG(start));
  if (start < 0 || (std::uint64_t)start >= n) return nan_value;
  const double *const values = &MP_ARG(a) + 1;
  std::string text;
  for (std::uint64_t k = (std::uint64_t)start; k < n; ++k) text += character(values[k]);
  double v = 0;
  char next = 0;
  const int count = std::sscanf(text.c_str(), "%lf%c", &v, &next);
  if (count == 1) return v;
  if (count == 2 && MP_ARG(is_strict) == 0) return v;
  return nan_value;
}

LUMO_MP_UNARY(lowercase, fn::lowercase(a))
LUMO_MP_UNARY(uppercase, fn::uppercase(a))

}  // namespace lumo_library

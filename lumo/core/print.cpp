// Printing images, their values as text, and the text utilities of character images.
#include "lumo/lumo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace lumo_library {
namespace {

// Turns images into text, and edits text that is held in images. Printing and value_string()
// collect formatted pixels in a std::string first, so the result is complete before it is written
// out or wrapped in a character image. storage_type() scans the values of a list to name a type
// that holds them. The copymark, escape and append methods work on pixels as raw bytes and carry a
// terminator along like other characters; where a text must grow, a new image is built and moved
// into place.
void append_format(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string &out, const char *format, ...) {
  char buffer[1024];
  std::va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buffer, sizeof(buffer), format, ap);
  va_end(ap);
  if (n < 0) return;
  // The count excludes the terminator, so 1023 characters still fit the stack buffer and 1024 go
  // to the heap.
  if ((std::size_t)n < sizeof(buffer)) {
    out.append(buffer, (std::size_t)n);
    return;
  }
  std::string big((std::size_t)n + 1, '\0');
  // The first vsnprintf() used up the argument list, so it must be restarted before the second
  // pass.
  va_start(ap, format);
  std::vsnprintf(&big[0], big.size(), format, ap);
  va_end(ap);
  big.resize((std::size_t)n);
  out += big;
}

// Nine significant digits for a float and seventeen for a double are enough to read the same value
// back.
template<typename T> const char *default_value_format() {
  if constexpr (std::is_same<T, double>::value) return "%.17g";
  else if constexpr (std::is_same<T, unsigned int>::value) return "%u";
  else return "%.9g";
}

// One value formatted into at most 255 characters.
template<typename T> std::size_t format_value(char (&buffer)[256], const char *format, const T &value) {
  int n;
  // Values other than unsigned int are widened to double, so a caller's format needs a
  // floating-point conversion for them and an unsigned one for unsigned int.
  if constexpr (std::is_same<T, unsigned int>::value) n = std::snprintf(buffer, sizeof(buffer), format, value);
  else n = std::snprintf(buffer, sizeof(buffer), format, (double)value);
  if (n < 0) return 0;
  // snprintf() returns the length the whole text would have had, so a cut text counts as the 255
  // characters really in the buffer.
  return (std::size_t)n < sizeof(buffer) ? (std::size_t)n : sizeof(buffer) - 1;
}

}  // namespace

template<typename T>
const Lumo<T> &Lumo<T>::print(const char *const title, const bool display_stats) const {
  const std::uint64_t n = size(), bytes = n * sizeof(T);
  Lumo<double> stats;
  // The statistics stay empty for an empty image or when they are not wanted, and that alone
  // selects the ending of the line below.
  if (!is_empty() && display_stats) stats = get_stats(1);

  char default_title[64];
  std::snprintf(default_title, sizeof(default_title), "Lumo<%s>", pixel_type());
  const char *const shown_title = title ? title : default_title;
  // A unit is kept up to 8 times the next one, which preserves digits for small sizes: 8191 prints
  // as 8191 b, 8192 as 8 Kio and 8388608 as 8 Mio.
  const char *const unit = bytes <= 8191 ? "b" : bytes <= 8388607 ? "Kio" : "Mio";
  const unsigned long shown_size =
      (unsigned long)(bytes <= 8191 ? bytes : bytes <= 8388607 ? bytes / 1024 : bytes / 1048576);

  std::string line;
  append_format(line, "%s%s%s%s: %sthis%s = %p, %ssize%s = (%u,%u,%u,%u) [%lu %s], %sdata%s = (%s*)%p",
                lumo::t_magenta, lumo::t_bold, shown_title, lumo::t_normal, lumo::t_bold, lumo::t_normal,
                (const void *)this, lumo::t_bold, lumo::t_normal, _width, _height, _depth, _spectrum, shown_size,
                unit, lumo::t_bold, lumo::t_normal, pixel_type(), (const void *)_data);
  const char *const sharing = _is_shared ? "shared" : "non-shared";
  // The second address is that of the last byte of the pixels, not one past it.
  if (_data) append_format(line, "..%p (%s) = [ ", (const void *)((const char *)_data + bytes - 1), sharing);
  else append_format(line, " (%s) = [ ", sharing);

  if (!is_empty()) {
    for (std::uint64_t off = 0; off < n; ++off) {
      append_format(line, "%g", (double)_data[off]);
      // A semicolon marks the end of a row: six values of width 3 print as 1 2 3 ; 4 5 6, with
      // nothing after the last.
      if (off + 1 < n) line += off % _width == _width - 1 ? " ; " : " ";
      // Long images show their first and last eight values. With n = 20, off jumps from 7 to 11,
      // the loop's increment makes it 12, and values 12 to 19 follow.
      if (off == 7 && n > 16) {
        line += "... ";
        off = n - 9;
      }
    }
  }
  if (!stats.is_empty())
    append_format(line,
                  " ], %smin%s = %g, %smax%s = %g, %smean%s = %g, %sstd%s = %g, %scoords_min%s = (%u,%u,%u,%u), "
                  "%scoords_max%s = (%u,%u,%u,%u).\n",
                  lumo::t_bold, lumo::t_normal, stats[0], lumo::t_bold, lumo::t_normal, stats[1], lumo::t_bold,
                  lumo::t_normal, stats[2], lumo::t_bold, lumo::t_normal, std::sqrt(stats[3]), lumo::t_bold,
                  lumo::t_normal, (unsigned int)stats[4], (unsigned int)stats[5], (unsigned int)stats[6],
                  (unsigned int)stats[7], lumo::t_bold, lumo::t_normal, (unsigned int)stats[8],
                  (unsigned int)stats[9], (unsigned int)stats[10], (unsigned int)stats[11]);
  else
    append_format(line, "%s].\n", is_empty() ? "" : " ");

  // The line goes out in a single call, so a failure while computing the statistics prints nothing
  // and the pieces are not written separately.
  std::FILE *const out = lumo::output();
  std::fputs(line.c_str(), out);
  std::fflush(out);
  return *this;
}

template<typename T>
Lumo<char> Lumo<T>::value_string(const char separator, const unsigned int max_size, const char *format) const {
  // A max_size of 1 has room for the terminator alone, so no value is formatted.
  if (is_empty() || max_size == 1) return Lumo<char>(1, 1, 1, 1, (char)0);
  if (!format) format = default_value_format<T>();
  // Each value is written with its separator; the last separator becomes the terminator.
  std::string text;
  char buffer[256];
  for (std::uint64_t off = 0, n = size(); off < n; ++off) {
    const std::size_t length = format_value(buffer, format, _data[off]);
    text.append(buffer, length);
    text += separator;
    // Zero means no limit. Otherwise formatting ends as soon as the limit is reached, which spares
    // the rest of a large image.
    if (max_size && text.size() >= max_size) break;
  }
  // The limit includes the terminator. Values 1, 2, 3 with a comma give "1,2,3" without a limit
  // and "1,2" for a limit of 4; a limit of 3 cuts to three characters and turns the last into the
  // terminator, leaving "1,".
  if (max_size && text.size() > max_size) text.resize(max_size);
  text.back() = 0;
  if (text.size() > std::numeric_limits<unsigned int>::max())
    throw LumoArgumentException(LUMO_INSTANCE "value_string(): Text of the values is too long.", lumo_instance);
  return Lumo<char>(text.data(), (unsigned int)text.size());
}

template<typename T>
const char *Lumo<T>::storage_type(const LumoList<T> &list) {
  // The extremes start reversed so that the first value replaces both. A list without pixels keeps
  // them and is therefore named "uchar".
  float m = std::numeric_limits<float>::max(), M = -m;
  for (const Lumo<T> &img : list)
    for (const T &v : img) {
      const float value = (float)v;
      // A value that changes on its way through int, such as 0.5, settles the answer at once.
      if ((float)lumo::value_cast<int>(value) != value) return "float";
      if (value < m) m = value;
      if (value > M) M = value;
    }
  // Unsigned types are tried first, narrowest first: 0 to 200 gives "uchar", while -1 to 200 does
  // not fit "char" and gives "short".
  if (m >= 0) return M < 256 ? "uchar" : M < 65536 ? "ushort" : "uint";
  if (m >= -128 && M < 128) return "char";
  if (m >= -32768 && M < 32768) return "short";
  if (m >= -2147483648.f && M < 2147483648.f) return "int";
  return "float";
}

template<typename T>
Lumo<T> Lumo<T>::get_copymark() const {
  if (is_empty()) return Lumo<T>::string("~");
  const std::uint64_t w = size();
  // The text up to its terminator, terminated for the file-name scan.
  std::string t((const char *)_data, (std::size_t)w);
  t.resize(std::strlen(t.c_str()));
  const char *const extension = lumo::split_filename(t.c_str());
  Lumo<T> res((unsigned int)(w + 1));
  char *const out = (char *)res._data;
  const char *const in = (const char *)_data;
  if (*extension) {
    const std::size_t p = (std::size_t)(extension - t.c_str()) - 1;  // the dot
    // A text already marked is returned as a plain copy, so marking twice adds one mark only.
    if (p > 0 && t[p - 1] == '~') return Lumo<T>(*this, false);
    std::memcpy(out, in, p);
    out[p] = '~';
    // The tail starts at the dot and runs to the end of the pixels, terminator included: "a.png"
    // becomes "a~.png".
    std::memcpy(out + p + 1, in + p, (std::size_t)(w - p));
    return res;
  }
  const std::size_t l = t.size();
  if ((l && t[l - 1] == '~') || (l > 1 && t[l - 1] == ']' && t[l - 2] == '~')) return Lumo<T>(*this, false);
  // Without an extension the mark goes at the end, or before a closing bracket: "[name]" becomes
  // "[name~]".
  const std::size_t mark = l && t[l - 1] == ']' ? l - 1 : l;
  std::memcpy(out, in, mark);
  out[mark] = '~';
  std::memcpy(out + mark + 1, in + mark, (std::size_t)(w - mark));
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::copymark() {
  return get_copymark().move_to(*this);
}

template<typename T>
Lumo<T> &Lumo<T>::_system_strescape() {
  if (is_empty()) return *this;
  std::string escaped;
  const char *const text = (const char *)_data;
  for (std::uint64_t i = 0, n = size(); i < n; ++i) switch (text[i]) {
      // Within double quotes a shell would keep the backslash of an escaped exclamation mark, so
      // this sequence closes the quotes, escapes the mark and reopens them.
      case '!': escaped += "\"\\!\""; break;
      case '"': escaped += "\\\""; break;
      case '$': escaped += "\\$"; break;
      case '\\': escaped += "\\\\"; break;
      case '`': escaped += "\\`"; break;
      default: escaped += text[i];
    }
  if (escaped.size() > std::numeric_limits<unsigned int>::max())
    throw LumoArgumentException(LUMO_INSTANCE "_system_strescape(): Escaped text is too long.", lumo_instance);
  Lumo<T>((const T *)(const void *)escaped.data(), (unsigned int)escaped.size()).move_to(*this);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::append_string_to(const char c, Lumo<T> &img, T *&ptr) {
  // The position is kept as an offset because growing replaces the storage that ptr points into.
  const std::uint64_t offset = img._data ? (std::uint64_t)(ptr - img._data) : 0;
  // Growing by half keeps repeated appends cheap. An empty image gets 2 elements; the second
  // append finds offset 1, needs room again and grows to 3 * 2 / 2 + 2 = 5.
  if (offset + 1 >= img.size()) {
    Lumo<T> grown((unsigned int)(3 * (std::uint64_t)img._width / 2 + 2));
    if (img._data) std::memcpy((void *)grown._data, (const void *)img._data, img._width);
    grown.move_to(img);
  }
  ptr = img._data + offset;
  *(ptr++) = (T)c;
  return img;
}

template<typename T>
Lumo<T> &Lumo<T>::append_string_to(Lumo<T> &img, T *&ptr) const {
  if (is_empty()) return img;
  const std::uint64_t offset = img._data ? (std::uint64_t)(ptr - img._data) : 0;
  // The request includes this text's whole width, so one growth is enough however long the text
  // is; appending 4 characters to an empty image allocates 5.
  if (offset + _width >= img.size()) {
    Lumo<T> grown((unsigned int)(_width + 3 * (std::uint64_t)img._width / 2 + 1));
    if (img._data) std::memcpy((void *)grown._data, (const void *)img._data, img._width);
    grown.move_to(img);
  }
  ptr = img._data + offset;
  // The full width is copied, so a terminator held by this image is appended too and ptr ends
  // after it.
  std::memcpy((void *)ptr, (const void *)_data, _width);
  ptr += _width;
  return img;
}

// The template bodies are visible only in this source file, so a pixel type used elsewhere must be
// instantiated here to link.
#define LUMO_INSTANTIATE_PRINT_(T) \
  template const Lumo<T> &Lumo<T>::print(const char *, bool) const;
LUMO_INSTANTIATE_PRINT_(float)
LUMO_INSTANTIATE_PRINT_(double)
#undef LUMO_INSTANTIATE_PRINT_

template Lumo<char> Lumo<float>::value_string(char, unsigned int, const char *) const;
template Lumo<char> Lumo<double>::value_string(char, unsigned int, const char *) const;
template Lumo<char> Lumo<unsigned int>::value_string(char, unsigned int, const char *) const;
template const char *Lumo<float>::storage_type(const LumoList<float> &);

#define LUMO_INSTANTIATE_TEXT_(T) \
  template Lumo<T> Lumo<T>::get_copymark() const; \
  template Lumo<T> &Lumo<T>::copymark(); \
  template Lumo<T> &Lumo<T>::_system_strescape(); \
  template Lumo<T> &Lumo<T>::append_string_to(char, Lumo<T> &, T *&); \
  template Lumo<T> &Lumo<T>::append_string_to(Lumo<T> &, T *&) const;
LUMO_INSTANTIATE_TEXT_(char)
LUMO_INSTANTIATE_TEXT_(unsigned char)
#undef LUMO_INSTANTIATE_TEXT_

}  // namespace lumo_library

// Text files: ASCII and delimited values (written and read) and source code (written).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/native_format.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {

namespace text_codec {
namespace {

// Bytes still to come in a regular file, or -1 when the stream cannot tell (a pipe).
long long bytes_left(std::FILE *f) {
  // Only a regular file has a meaningful size. Any failure here gives -1, which the caller takes
  // as "unknown" and not as "empty".
  struct stat st;
  if (fstat(fileno(f), &st) || !S_ISREG(st.st_mode)) return -1;
  // ftell allows for what stdio has buffered ahead, so text already consumed, such as a header
  // line, is not counted as remaining.
  const long position = std::ftell(f);
  if (position < 0) return -1;
  return (long long)st.st_size - position;
}

// One value in the number format of its pixel type.
template<typename T>
int print_value(std::FILE *f, T v) {
  // Nine significant digits are enough to restore any float exactly, and seventeen any double. The
  // casts in the last branches make character types print as numbers, not as characters.
  if constexpr (std::is_same<T, float>::value) return std::fprintf(f, "%.9g", (double)v);
  else if constexpr (std::is_same<T, double>::value) return std::fprintf(f, "%.17g", v);
  else if constexpr (std::is_same<T, long>::value) return std::fprintf(f, "%ld", v);
  else if constexpr (std::is_same<T, unsigned long>::value) return std::fprintf(f, "%lu", v);
  else if constexpr (std::is_signed<T>::value) return std::fprintf(f, "%d", (int)v);
  else return std::fprintf(f, "%u", (unsigned int)v);
}

}  // namespace
}  // namespace text_codec

// Writes a line with the four dimensions, then one line per row with a space after each value.
// Rows follow memory order: all rows of a slice, then the slices, then the channels. An empty
// image leaves only the dimension line.
template<typename T>
const Lumo<T> &Lumo<T>::save_ascii(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_ascii(): Specified filename is (null).", lumo_instance);
  lumo::write_whole_file(filename, [&](std::FILE *f) {
    std::fprintf(f, "%u %u %u %u\n", _width, _height, _depth, _spectrum);
    if (is_empty()) return;
    const T *p = _data;
    for (std::uint64_t r = 0, rows = (std::uint64_t)_height * _depth * _spectrum; r < rows; ++r) {
      for (unsigned int x = 0; x < _width; ++x) std::fprintf(f, "%.17g ", (double)*p++);
      std::fputc('\n', f);
    }
  });
  return *this;
}

// Reads the dimension line, checks it against the length of the file, then parses exactly as many
// values as it promises. Everything goes into a local image, so a failure leaves this instance as
// it was.
template<typename T>
Lumo<T> &Lumo<T>::load_ascii(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_ascii(): Specified filename is (null).", lumo_instance);
  native::opened_file in(nullptr, filename, "rb");
  std::FILE *const f = in.stream();
  char line[256] = {};
  // Reads at most 255 characters and stops before the line feed. If the first line is empty
  // nothing matches, the width stays 0 and the header is rejected below.
  if (std::fscanf(f, "%255[^\n]", line) != 1) line[0] = 0;
  unsigned int w = 0, h = 1, d = 1, s = 1;
  // Any single character may separate the dimensions, so "4 3 1 1" and "4x3x1x1" read alike.
  // Dimensions left out stay at 1: "640" alone means 640x1x1x1.
  std::sscanf(line, "%u%*c%u%*c%u%*c%u", &w, &h, &d, &s);
  // Skips to the first character that can belong to a number, including the letters of inf and
  // nan. Only a read error clears the width; a plain end of file is left to the length and count
  // checks.
  if (std::fscanf(f, "%*[^0-9.eEinfa+-]") == EOF && std::ferror(f)) w = 0;
  if (!w || !h || !d || !s)
    throw LumoIOException(LUMO_INSTANCE "load_ascii(): Invalid ascii header in file '%s', image dimensions are set "
                          "to (%u,%u,%u,%u).",
                          lumo_instance, filename, w, h, d, s);
  bool overflow;
  const std::uint64_t n = lumo::safe_size(w, h, d, s, &overflow);
  // Every value takes at least one character: a regular file too short for them is refused
  // before anything is allocated.
  const long long left = text_codec::bytes_left(f);
  // A pipe reports -1 and passes this test, so for it the count after the loop is what detects
  // missing values.
  if (overflow || (left >= 0 && (std::uint64_t)left < n))
    throw LumoIOException(LUMO_INSTANCE "load_ascii(): File '%s' ends before its %lu values.", lumo_instance, filename,
                          (unsigned long)n);
  Lumo<T> result;
  result.assign(w, h, d, s);
  std::uint64_t count = 0;
  double v;
  // The count is tested before reading, so text after the last expected value is ignored. The
  // skipped separator does not add to fscanf's result, which is why a final value with nothing
  // behind it still counts.
  for (T *p = result._data; count < n && std::fscanf(f, "%lf%*[^0-9.eEinfa+-]", &v) == 1; ++count)
    *p++ = lumo::value_cast<T>(v);
  if (count < n)
    throw LumoIOException(LUMO_INSTANCE "load_ascii(): Only %lu/%lu values read from file '%s'.", lumo_instance,
                          (unsigned long)count, (unsigned long)n, filename);
  in.close();
  result.move_to(*this);
  return *this;
}

// The format has only rows and columns, so slices and channels follow as further rows. A 4x3 image
// with 2 channels gives 6 lines of 4 values, which load_dlm reads back as 4x6 with a single
// channel.
template<typename T>
const Lumo<T> &Lumo<T>::save_dlm(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_dlm(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_dlm(): Instance is volumetric, values along Z will be unrolled in file '%s'.",
               lumo_instance, filename);
  if (_spectrum > 1)
    lumo::warn(LUMO_INSTANCE "save_dlm(): Instance is multispectral, values along C will be unrolled in file '%s'.",
               lumo_instance, filename);
  lumo::write_whole_file(filename, [&](std::FILE *f) {
    const T *p = _data;
    for (std::uint64_t r = 0, rows = (std::uint64_t)_height * _depth * _spectrum; r < rows; ++r)
      for (unsigned int x = 0; x < _width; ++x) std::fprintf(f, "%.17g%s", (double)*p++, x + 1 < _width ? "," : "\n");
  });
  return *this;
}

// The size is not stated in the file, so all values are collected first, together with the places
// where rows end. The widest row sets the image width.
template<typename T>
Lumo<T> &Lumo<T>::load_dlm(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_dlm(): Specified filename is (null).", lumo_instance);
  native::opened_file in(nullptr, filename, "r");
  std::FILE *const f = in.stream();
  // Values row by row; a row ends where the separator after a value holds a line feed.
  std::vector<T> values;
  // Holds, for each row, the index just past its last value. "1,2,3" followed by "4,5" gives 3 and
  // 5, with width 3.
  std::vector<std::uint64_t> row_ends;
  std::uint64_t width = 0, row_start = 0;
  char separator[256] = {};
  double v;
  int got;
  // fscanf returns 2 when a separator follows the value and 1 when none does. Text that is not a
  // number ends the loop, and the values read so far are kept.
  while ((got = std::fscanf(f, "%lf%255[^0-9eEinfa.+-]", &v, separator)) >= 1) {
    values.push_back(lumo::value_cast<T>(v));
    // A value followed by the end of the file or by another number keeps the previous separator.
    if (std::strchr(separator, '\n')) {
      // The width must be updated before the next line moves row_start to the end of this row.
      width = std::max<std::uint64_t>(width, values.size() - row_start);
      row_ends.push_back(row_start = values.size());
    }
  }
  // A last line without a line feed is a row like the others.
  if (values.size() > row_start) {
    width = std::max<std::uint64_t>(width, values.size() - row_start);
    row_ends.push_back(values.size());
  }
  // Rejects input without any value, and sizes that would not fit the 32-bit image dimensions.
  if (!width || row_ends.empty() || width > 0xFFFFFFFFULL || row_ends.size() > 0xFFFFFFFFULL)
    throw LumoIOException(LUMO_INSTANCE "load_dlm(): Invalid DLM file '%s'.", lumo_instance, filename);
  // Filled with zeros first, so rows shorter than the widest are padded on the right.
  Lumo<T> result((unsigned int)width, (unsigned int)row_ends.size(), 1, 1, (T)0);
  row_start = 0;
  // The increment takes the end of row y as the next start and only then advances y.
  for (std::uint64_t y = 0; y < row_ends.size(); row_start = row_ends[y++])
    std::copy(values.begin() + row_start, values.begin() + row_ends[y], result._data + y * width);
  in.close();
  result.move_to(*this);
  return *this;
}

// Writes a C array definition with a comment that states the dimensions and the pixel type.
template<typename T>
const Lumo<T> &Lumo<T>::save_cpp(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_cpp(): Specified filename is (null).", lumo_instance);
  // The array is named after the longest run of identifier characters that starts the base name.
  const char *const slash = std::strrchr(filename, '/');
  const char *const base = slash ? slash + 1 : filename;
  char identifier[1024] = {};
  std::size_t length = 0;
  // "my-img.cpp" yields "my". A leading digit is harmless because the array name starts with
  // "data_": "3d.h" becomes data_3d. The limit keeps the final zero of the buffer intact.
  while (length < sizeof(identifier) - 1 && base[length] &&
         (std::isalnum((unsigned char)base[length]) || base[length] == '_'))
    ++length;
  if (length) std::memcpy(identifier, base, length);
  else std::strcpy(identifier, "unnamed");
  const char *const type_name = lumo::type<T>::string();
  lumo::write_whole_file(filename, [&](std::FILE *f) {
    // For an empty image the closing brace is part of this header, and nothing follows it.
    std::fprintf(f, "/* Define image '%s' of size %ux%ux%ux%u and type '%s' */\n%s data_%s[] = { %s\n  ", identifier,
                 _width, _height, _depth, _spectrum, type_name, type_name, identifier, is_empty() ? "};" : "");
    if (is_empty()) return;
    const std::uint64_t n = size();
    for (std::uint64_t i = 0; i < n; ++i) {
      text_codec::print_value(f, _data[i]);
      // Breaks the line after every 16th value. The last value is tested first, so it gets the
      // closing brace instead of a comma, even when it is also a 16th.
      std::fputs(i + 1 == n ? " };\n" : (i + 1) % 16 ? ", " : ",\n  ", f);
    }
  });
  return *this;
}

#define LUMO_INSTANTIATE_TEXT_(T) \
  template const Lumo<T> &Lumo<T>::save_ascii(const char *) const; \
  template Lumo<T> &Lumo<T>::load_ascii(const char *); \
  template const Lumo<T> &Lumo<T>::save_dlm(const char *) const; \
  template Lumo<T> &Lumo<T>::load_dlm(const char *); \
  template const Lumo<T> &Lumo<T>::save_cpp(const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_TEXT_)
#undef LUMO_INSTANTIATE_TEXT_

}  // namespace lumo_library

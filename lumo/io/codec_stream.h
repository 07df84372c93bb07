// What the built-in codecs share about their streams: the bytes a file has left, whole writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <sys/stat.h>

#include "lumo/io/file.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {
namespace lumo {
namespace codec {

// Bytes between the position of a regular file and its end, so a reader can refuse a size its
// file cannot hold before allocating it; -1 for any other stream (a pipe is never sought).
inline long long bytes_left(std::FILE *file) {
  struct stat st;
  const int fd = fileno(file);
  if (fd < 0 || fstat(fd, &st) || !S_ISREG(st.st_mode)) return -1;
  const long position = std::ftell(file);
  if (position < 0) return -1;
  return (long long)st.st_size > position ? (long long)st.st_size - position : 0;
}

// True when a regular file lacks some of the bytes announced; unknown sizes pass.
inline bool is_short(std::FILE *file, std::uint64_t needed_bytes) {
  const long long left = bytes_left(file);
  return left >= 0 && (std::uint64_t)left < needed_bytes;
}

// Runs write on the caller's stream (left open, flushed), or on the named file, which takes its
// name only once complete; a failure to flush or close is reported through failed.
inline void write_through(std::FILE *file, const char *filename, const std::function<void(std::FILE *)> &write,
                          const std::function<void()> &failed) {
  if (!file) {
    write_whole_file(filename, write, failed);
    return;
  }
  write(file);
  if (std::fflush(file) || std::ferror(file)) failed();
}

// The file named in messages: the name, or "(FILE*)" for a bare stream.
inline const char *shown_name(const char *filename) { return filename ? filename : "(FILE*)"; }

// A stream opened here is closed on every way out; a caller's stream stays open.
class read_stream {
 public:
  read_stream(std::FILE *file, const char *filename) : _file(file ? file : lumo::fopen(filename, "rb")), _is_owned(!file) {}
  ~read_stream() { close(); }
  read_stream(const read_stream &) = delete;
  read_stream &operator=(const read_stream &) = delete;
  std::FILE *get() const { return _file; }
  void close() {
    if (_is_owned) lumo::fclose(_file);
    _is_owned = false;
  }

 private:
  std::FILE *_file;
  bool _is_owned;
};

// The header lines of a PNM or PFM file, read one at a time from the stream: the text forms
// allow comments and blank lines between them.
class header_lines {
 public:
  explicit header_lines(std::FILE *file) : _file(file), _line(16384, '\0') {}
  // Reads the magic line, the first that is neither empty nor a comment; false at the end of
  // the file.
  bool read_first() {
    char *const line = &_line[0];
    int got;
    while ((got = std::fscanf(_file, "%16383[^\n]", line)) != EOF && (got != 1 || line[0] == '#')) {
      std::fgetc(_file);
      line[0] = 0;
    }
    return got != EOF;
  }
  // Reads a later line, blank lines and comments skipped; empty at the end of the file.
  void read_next() {
    char *const line = &_line[0];
    line[0] = 0;
    int got;
    while ((got = std::fscanf(_file, " %16383[^\n]", line)) != EOF && line[0] == '#') {
      std::fgetc(_file);
      line[0] = 0;
    }
    if (got == EOF) line[0] = 0;
  }
  const char *line() const { return _line.c_str(); }

 private:
  std::FILE *_file;
  std::string _line;
};

// Wrapping conversions of the fixed-width writers: integers keep their low bits; floating-point
// values are truncated toward zero to 32 bits first, NaN and values beyond that range giving 0.
template<typename T> inline std::int64_t wrapped(T v) {
  if constexpr (std::is_floating_point<T>::value) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return (std::int64_t)(std::int32_t)v;
  } else {
    return (std::int64_t)v;
  }
}

}  // namespace codec
}  // namespace lumo
}  // namespace lumo_library

// File access utilities shared by every reader and writer.
#include "lumo/io/file.h"

#include <cstring>

#include "lumo/core/exception.h"
#include "lumo/core/pixel_types.h"

namespace lumo_library {
namespace lumo {

namespace {
// No single C-library transfer moves more than this many bytes.
constexpr std::uint64_t chunk_bytes = 66060288;  // 63 MiB

// The form with a dot lets a stream carry an extension, as in "-.png". A name such as "-a.png" is
// an ordinary file.
bool is_standard_stream_name(const char *path) { return path[0] == '-' && (!path[1] || path[1] == '.'); }

// Counts elements, not bytes: for a 4-byte type a full chunk is 66060288 / 4 = 16515072 elements,
// and a smaller remainder is moved whole.
template<typename T> std::uint64_t chunk_count(std::uint64_t remaining) {
  return remaining * sizeof(T) < chunk_bytes ? remaining : chunk_bytes / sizeof(T);
}
}  // namespace

std::FILE *fopen(const char *path, const char *mode) {
  if (!path) throw LumoArgumentException("lumo::fopen(): Specified file path is (null).");
  if (!mode) throw LumoArgumentException("lumo::fopen(): File '%s', specified mode is (null).", path);
  // Only the first letter of the mode counts here: "r" and "rb" give standard input, any other
  // mode standard output.
  if (is_standard_stream_name(path)) return *mode == 'r' ? stdin : stdout;
  std::FILE *const file = std::fopen(path, mode);
  if (!file) throw LumoIOException("lumo::fopen(): Failed to open file '%s' with mode '%s'.", path, mode);
  return file;
}

// A null stream or a failed close gives a warning, never an exception.
int fclose(std::FILE *file) {
  if (!file) {
    warn("lumo::fclose(): Specified file is (null).");
    return 0;
  }
  // These streams belong to the whole process, and fopen hands them out for "-"; closing them
  // would break later use.
  if (file == stdin || file == stdout) return 0;
  const int errn = std::fclose(file);
  if (errn != 0) warn("lumo::fclose(): Error code %d returned during file closing.", errn);
  return errn;
}

// With a stream given, filename may be null and nothing is touched. Otherwise opening with "wb"
// does the work, by creating the file or cutting it to zero length.
void fempty(std::FILE *file, const char *filename) {
  if (!file && !filename) throw LumoArgumentException("lumo::fempty(): Specified filename is (null).");
  if (file) return;
  lumo::fclose(lumo::fopen(filename, "wb"));
}

// Null pointers raise even when nmemb is 0. On a short read the rest of the buffer is left as it
// was, so callers have to compare the result with nmemb.
template<typename T> std::uint64_t fread(T *ptr, std::uint64_t nmemb, std::FILE *stream) {
  if (!ptr || !stream)
    throw LumoArgumentException("lumo::fread(): Invalid reading request of %u %s%s from file %p to buffer %p.",
                                (unsigned int)nmemb, type<T>::string(), nmemb > 1 ? "s" : "", (void *)stream,
                                (void *)ptr);
  if (!nmemb) return 0;
  std::uint64_t remaining = nmemb, done = 0, chunk, got;
  // 20000000 floats take two rounds, of 16515072 and 3484928 elements. A round that moves fewer
  // than it asked for ends the loop, whether by end of file or by error.
  do {
    chunk = chunk_count<T>(remaining);
    got = std::fread((void *)(ptr + done), sizeof(T), (std::size_t)chunk, stream);
    done += got;
    remaining -= got;
  } while (got == chunk && remaining);
  if (remaining)
    warn("lumo::fread(): Only %lu/%lu elements could be read from file.", (unsigned long)done, (unsigned long)nmemb);
  return done;
}

// Works like fread in the other direction. The count covers what the stream accepted; buffered
// data may still fail to reach the file when it is closed.
template<typename T> std::uint64_t fwrite(const T *ptr, std::uint64_t nmemb, std::FILE *stream) {
  if (!ptr || !stream)
    throw LumoArgumentException("lumo::fwrite(): Invalid writing request of %u %s%s from buffer %p to file %p.",
                                (unsigned int)nmemb, type<T>::string(), nmemb > 1 ? "s" : "", (const void *)ptr,
                                (void *)stream);
  if (!nmemb) return 0;
  std::uint64_t remaining = nmemb, done = 0, chunk, got;
  do {
    chunk = chunk_count<T>(remaining);
    got = std::fwrite((const void *)(ptr + done), sizeof(T), (std::size_t)chunk, stream);
    done += got;
    remaining -= got;
  } while (got == chunk && remaining);
  if (remaining)
    warn("lumo::fwrite(): Only %lu/%lu elements could be written in file.", (unsigned long)done,
         (unsigned long)nmemb);
  return done;
}

// The header only declares these templates, so a type missing from the lists below would not link.
#define LUMO_INSTANTIATE_FREAD_(T) template std::uint64_t fread<T>(T *, std::uint64_t, std::FILE *);
#define LUMO_INSTANTIATE_FWRITE_(T) template std::uint64_t fwrite<T>(const T *, std::uint64_t, std::FILE *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_FREAD_)
LUMO_INSTANTIATE_FWRITE_(char)
LUMO_INSTANTIATE_FWRITE_(unsigned char)
LUMO_INSTANTIATE_FWRITE_(short)
LUMO_INSTANTIATE_FWRITE_(unsigned short)
LUMO_INSTANTIATE_FWRITE_(int)
LUMO_INSTANTIATE_FWRITE_(unsigned int)
LUMO_INSTANTIATE_FWRITE_(long)
LUMO_INSTANTIATE_FWRITE_(unsigned long)
LUMO_INSTANTIATE_FWRITE_(float)
LUMO_INSTANTIATE_FWRITE_(double)
#undef LUMO_INSTANTIATE_FREAD_
#undef LUMO_INSTANTIATE_FWRITE_

namespace {
// The last '.' of the file's own name: a dot in a folder name starts no extension.
const char *extension_dot(const char *filename) {
  // For "a.b/c" the last dot lies before the last slash, so there is no extension.
  const char *const dot = std::strrchr(filename, '.'), *const slash = std::strrchr(filename, '/');
  return dot && (!slash || dot > slash) ? dot : nullptr;
}
}  // namespace

// "d.x/a.tar.gz" gives the body "d.x/a.tar" and returns "gz". The result points into filename and
// lives as long as it does; it is null only for a null filename.
const char *split_filename(const char *filename, char *body) {
  if (!filename) {
    if (body) *body = 0;
    return nullptr;
  }
  const char *const dot = extension_dot(filename);
  if (!dot) {
    if (body) std::strcpy(body, filename);
    return filename + std::strlen(filename);
  }
  if (body) {
    std::memmove(body, filename, (std::size_t)(dot - filename));
    body[dot - filename] = 0;
  }
  return dot + 1;
}

// The caller must give str room for the body, the underscore, the number, the extension and the
// terminator, as no length is checked.
char *number_filename(const char *filename, int number, unsigned int digits, char *str) {
  if (!filename) {
    if (str) *str = 0;
    return nullptr;
  }
  // The body is cut at 1023 characters rather than overflowing the working buffer.
  char body[1024];
  const char *const dot = extension_dot(filename);
  const std::size_t body_length = dot ? (std::size_t)(dot - filename) : std::strlen(filename);
  const std::size_t kept = body_length < sizeof(body) ? body_length : sizeof(body) - 1;
  std::memcpy(body, filename, kept);
  body[kept] = 0;
  // A name ending in a dot counts as having no extension, so the dot is dropped: "out." with 7 and
  // 1 digit gives "out_7".
  const char *const extension = dot ? dot + 1 : "";
  char format[64];
  // The format is built first because the digits become its precision: 6 gives "%s_%.6d.%s". A
  // precision pads with zeros but cuts nothing, so longer numbers appear in full.
  std::snprintf(format, sizeof(format), *extension ? "%%s_%%.%ud.%%s" : "%%s_%%.%ud", digits);
  if (*extension) std::sprintf(str, format, body, number, extension);
  else std::sprintf(str, format, body, number);
  return str;
}

// Anything past the third character is ignored, so "bigger" equals "big".
int strncasecmp(const char *a, const char *b) {
  for (int i = 0; i < 3; ++i) {
    const char ca = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] + ('a' - 'A')) : a[i];
    const char cb = b[i] >= 'A' && b[i] <= 'Z' ? (char)(b[i] + ('a' - 'A')) : b[i];
    // The casts to signed char make the sign of the result the same on hosts where plain char is
    // unsigned.
    const int diff = (int)(signed char)ca - (int)(signed char)cb;
    if (diff) return diff;
    if (!ca) return 0;  // both ended: nothing of either string lies beyond
  }
  return 0;
}

}  // namespace lumo
}  // namespace lumo_library

// Format detection from a file's first bytes.
#include "lumo/io/ftype.h"

#include <cstring>
#include <sys/stat.h>

#include "lumo/core/exception.h"
#include "lumo/io/file.h"

namespace lumo_library {
namespace lumo {

namespace {

// The first line that is not a comment names PNM ("P1" to "P9") or PFM ("PF", "Pf").
const char *text_type(const unsigned char *header, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    while (i < size && header[i] == '\n') ++i;
    const std::size_t start = i;
    while (i < size && header[i] != '\n') ++i;
    if (i == start) break;
    if (header[start] == '#') continue;
    if (i - start != 2 || header[start] != 'P') return nullptr;
    const unsigned char c = header[start + 1];
    if (c == 'F' || c == 'f') return "pfm";
    if (c >= '1' && c <= '9') return "pnm";
    return nullptr;
  }
  return nullptr;
}

}  // namespace

const char *ftype(std::FILE *file, const char *filename) {
  if (!file && !filename) throw LumoArgumentException("lumo::ftype(): Specified filename is (null).");
  struct stat st;
  if (filename && *filename && !stat(filename, &st) && S_ISDIR(st.st_mode))
    throw LumoArgumentException("[instance(0,0,0,0,%p,non-shared)] Lumo<char>::load_raw(): Specified filename '%s' is "
                                "a directory.",
                                (void *)nullptr, filename);
  silent_exceptions quiet;
  // Bytes beyond the end of a short file stay 0 and take part in the tests.
  unsigned char header[512] = {0};
  std::size_t size = 0;
  try {
    std::FILE *const f = file ? file : lumo::fopen(filename, "rb");
    std::fseek(f, 0, SEEK_SET);
    size = std::fread(header, 1, sizeof(header), f);
    if (!file) lumo::fclose(f);
  } catch (const LumoIOException &) {
    return nullptr;
  }
  (void)size;
  const auto is = [&](std::size_t at, const char *bytes, std::size_t n) { return !std::memcmp(header + at, bytes, n); };
  if (is(0, "OFF\n", 4)) return "off";
  if (is(0, "#INRIMAGE", 9)) return "inr";
  if (is(0, "PANDORE", 7)) return "pan";
  if (is(128, "DICM", 4)) return "dcm";
  if (is(0, "\xFF\xD8\xFF", 3)) return "jpg";
  if (is(0, "BM", 2)) return "bmp";
  if (is(0, "GIF8", 4) && (header[4] == '7' || header[4] == '9') && header[5] == 'a') return "gif";
  if (is(0, "\x89PNG\r\n\x1A\n", 8)) return "png";
  if (is(0, "II", 2) || is(0, "MM", 2)) return "tif";
  return text_type(header, sizeof(header));
}

}  // namespace lumo
}  // namespace lumo_library

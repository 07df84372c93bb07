// File access utilities shared by every reader and writer.
#include "lumo/io/file.h"

#include <cstring>

#include "lumo/core/exception.h"

namespace lumo_library {
namespace lumo {

int fclose(std::FILE *file) {
  if (!file) {
    warn("lumo::fclose(): Specified file is (null).");
    return 0;
  }
  if (file == stdin || file == stdout) return 0;
  const int errn = std::fclose(file);
  if (errn != 0) warn("lumo::fclose(): Error code %d returned during file closing.", errn);
  return errn;
}

const char *split_filename(const char *filename, char *body) {
  if (!filename) {
    if (body) *body = 0;
    return nullptr;
  }
  const char *const dot = std::strrchr(filename, '.');
  if (!dot) {
    if (body) std::strcpy(body, filename);
    return filename + std::strlen(filename);
  }
  if (body) {
    std::memcpy(body, filename, (std::size_t)(dot - filename));
    body[dot - filename] = 0;
  }
  return dot + 1;
}

}  // namespace lumo
}  // namespace lumo_library

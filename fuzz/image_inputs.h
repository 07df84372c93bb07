// What the image file fuzzer does with one input; the regression tests replay its findings
// through the same code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include "lumo/lumo.h"

namespace lumo_fuzz {

using namespace lumo_library;

// The bytes as a regular file, so readers see the size they can check announced sizes against.
inline std::FILE *regular_file_of(const std::uint8_t *data, std::size_t size) {
  const int fd = memfd_create("lumo_fuzz_image", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (size && write(fd, data, size) != (ssize_t)size) {
    close(fd);
    return nullptr;
  }
  std::FILE *const f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

// The signature detector, then the PNM and PFM readers, each from the file's first byte.
inline void read_image_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  std::FILE *const f = regular_file_of(data, size);
  if (!f) return;
  (void)lumo::ftype(f, nullptr);
  for (int reader = 0; reader < 2; ++reader) {
    std::rewind(f);
    try {
      Lumo<float> img;
      if (reader == 0) img._load_pnm(f, nullptr);
      else img._load_pfm(f, nullptr);
    } catch (const LumoException &) {
    }
  }
  std::fclose(f);
}

}  // namespace lumo_fuzz

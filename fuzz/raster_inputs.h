// What the PNG, BMP and text-file fuzzers do with one input; the regression tests replay their
// findings through the same code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/native_inputs.h"
#include "lumo/lumo.h"

namespace lumo_fuzz {

// The input as a stream that can seek (no file descriptor) and as one that cannot (as a pipe).
template<typename F>
void through_streams(const std::uint8_t *data, std::size_t size, F &&read) {
  if (!size) return;
  if (std::FILE *const f = fmemopen((void *)data, size, "rb")) {
    read(f);
    std::fclose(f);
  }
  bytes_cookie cookie{data, size, 0};
  cookie_io_functions_t io = {cookie_read, nullptr, nullptr, nullptr};
  if (std::FILE *const f = fopencookie(&cookie, "rb", io)) {
    read(f);
    std::fclose(f);
  }
}

inline void read_png_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> img;
      unsigned int bits = 0;
      img._load_png(f, nullptr, &bits);
    } catch (const LumoException &) {
    }
  });
}

inline void read_bmp_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> img;
      img._load_bmp(f, nullptr);
    } catch (const LumoException &) {
    }
  });
}

// The text readers take names only: the input goes to a file of this process first.
inline void read_text_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  static const std::string path = "/tmp/lumo_fuzz_text_" + std::to_string((long)getpid());
  std::FILE *const f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    Lumo<float> img;
    img.load_ascii(path.c_str());
  } catch (const LumoException &) {
  }
  try {
    Lumo<float> img;
    img.load_dlm(path.c_str());
  } catch (const LumoException &) {
  }
  std::remove(path.c_str());
}

}  // namespace lumo_fuzz

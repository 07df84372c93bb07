// What the INRIMAGE-4, Analyze/NIfTI, PAR/REC and OFF fuzzers do with one input; the regression
// tests replay their seeds and findings through the same code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/raster_inputs.h"
#include "lumo/lumo.h"

namespace lumo_fuzz {

inline void read_inr_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> img;
      float voxel_size[3];
      img._load_inr(f, nullptr, voxel_size);
    } catch (const LumoException &) {
    }
  });
}

inline void read_analyze_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> img;
      float voxel_size[3];
      img._load_analyze(f, nullptr, voxel_size);
    } catch (const LumoException &) {
    }
  });
}

// As the input command reads a mesh: the reader, then the flattening with the full check.
inline void read_off_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> vertices;
      LumoList<unsigned int> primitives;
      LumoList<float> colors;
      vertices._load_off(primitives, colors, f, nullptr);
      const Lumo<float> opacities(1, primitives.size(), 1, 1, 1.0f);
      vertices.get_object3dtoLumo3d(primitives, colors, opacities, true);
    } catch (const LumoException &) {
    }
  });
}

// The bytes up to the first zero are the description, the rest the data file; the last byte
// picks the names' case.
inline void read_parrec_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  const std::uint8_t *const zero = (const std::uint8_t *)std::memchr(data, 0, size);
  const std::size_t description = zero ? (std::size_t)(zero - data) : size;
  const bool is_upper = size && (data[size - 1] & 1);
  const std::string body = "/tmp/lumo_fuzz_parrec_" + std::to_string((long)getpid());
  const std::string par = body + (is_upper ? ".PAR" : ".par"), rec = body + (is_upper ? ".REC" : ".rec");
  const auto write = [](const std::string &path, const std::uint8_t *bytes, std::size_t n) {
    if (std::FILE *const f = std::fopen(path.c_str(), "wb")) {
      if (n) std::fwrite(bytes, 1, n, f);
      std::fclose(f);
    }
  };
  write(par, data, description);
  write(rec, zero ? zero + 1 : data, zero ? size - description - 1 : 0);
  try {
    LumoList<float> list;
    list.load_parrec(par.c_str());
    // The image reader reads the same list and joins it. A few bytes can announce millions of
    // planes one value wide, whose join the instrumented build copies a value at a time for
    // seconds: the join is fuzzed on lists of up to 4M values.
    std::uint64_t values = 0;
    for (const Lumo<float> &img : list) values += img.size();
    if (values <= ((std::uint64_t)1 << 22)) {
      Lumo<float> img;
      img.load_parrec(par.c_str(), 'c', 0);
    }
  } catch (const LumoException &) {
  }
  std::remove(par.c_str());
  std::remove(rec.c_str());
}

}  // namespace lumo_fuzz

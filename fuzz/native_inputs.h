// What the native list format fuzzers do with one input; the regression tests replay their
// findings through the same code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lumo/lumo.h"

namespace lumo_fuzz {

using namespace lumo_library;

struct bytes_cookie {
  const std::uint8_t *data;
  std::size_t size, pos;
};

inline ssize_t cookie_read(void *cookie, char *buf, std::size_t n) {
  bytes_cookie *const c = (bytes_cookie *)cookie;
  const std::size_t k = n < c->size - c->pos ? n : c->size - c->pos;
  std::memcpy(buf, c->data + c->pos, k);
  c->pos += k;
  return (ssize_t)k;
}

template<typename T> void read_whole(std::FILE *f) {
  try {
    LumoList<T> list;
    list._load_lumo(f, nullptr);
  } catch (const LumoException &) {
  }
}

// Boxes taken partly from the last bytes, so the fuzzer steers them too.
inline void read_parts(std::FILE *f, const std::uint8_t *data, std::size_t size, bool can_rewind) {
  const unsigned int all = ~0U;
  const unsigned int a = size > 1 ? data[size - 1] % 4 : 0, b = size > 2 ? data[size - 2] % 3 : all;
  const unsigned int boxes[3][10] = {{0, all, 0, 0, 0, 0, all, all, all, all},
                                     {a, b, 1, 0, 1, 0, 2, all, 1, 0},
                                     {b, a, a, b, 0, 0, a + 1, b + 1, all, all}};
  for (const auto &box : boxes) {
    if (can_rewind) std::rewind(f);
    try {
      LumoList<float> list;
      list._load_lumo(f, nullptr, box[0], box[1], box[2], box[3], box[4], box[5], box[6], box[7], box[8], box[9]);
    } catch (const LumoException &) {
    }
    if (!can_rewind) break;
  }
}

// The file readers, complete and partial, through a stream that can seek and through one
// that cannot (as a pipe).
inline void read_file_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  if (!size) return;
  if (std::FILE *const f = fmemopen((void *)data, size, "rb")) {
    read_whole<float>(f);
    std::rewind(f);
    read_whole<unsigned char>(f);
    std::rewind(f);
    read_whole<double>(f);
    read_parts(f, data, size, true);
    std::fclose(f);
  }
  for (int pass = 0; pass < 2; ++pass) {
    bytes_cookie cookie = {data, size, 0};
    cookie_io_functions_t io = {cookie_read, nullptr, nullptr, nullptr};
    std::FILE *const pipe = fopencookie(&cookie, "rb", io);
    if (!pipe) return;
    if (pass) read_parts(pipe, data, size, false);
    else read_whole<char>(pipe);
    std::fclose(pipe);
  }
}

template<typename T> bool same_lists(const LumoList<T> &a, const LumoList<T> &b) {
  if (a.size() != b.size()) return false;
  for (unsigned int l = 0; l < a.size(); ++l)
    if (!a[l].is_sameXYZC(b[l]) || (a[l].size() && std::memcmp(a[l].data(), b[l].data(), a[l].size() * sizeof(T))))
      return false;
  return true;
}

// Whatever the buffer reader reads must serialize and read back to the same list.
template<typename T, typename t> bool read_buffer(const Lumo<t> &buffer) {
  try {
    const LumoList<T> list = LumoList<T>::get_unserialize(buffer);
    for (const bool is_compressed : {false, true})
      if (!same_lists(LumoList<T>::get_unserialize(list.get_serialize(is_compressed)), list)) return false;
  } catch (const LumoException &) {
  }
  return true;
}

// The buffer reader on the bytes as byte and as float buffers; false when a round trip differs.
inline bool read_buffer_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  if (!size) return true;
  // Exact-size copies, so that a read past the end is caught.
  const Lumo<unsigned char> bytes(data, 1, (unsigned int)size);
  bool ok = read_buffer<char>(bytes) && read_buffer<float>(bytes) && read_buffer<unsigned short>(bytes);
  Lumo<float> floats(1, (unsigned int)size);
  for (std::size_t i = 0; i < size; ++i) floats[i] = (float)data[i];
  // One value beyond a byte, as a float buffer may hold.
  if (size > 3) floats[size / 2] += 256.0f * data[0];
  ok = ok && read_buffer<float>(floats);
  return ok;
}

}  // namespace lumo_fuzz

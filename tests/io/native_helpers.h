// Helpers of the native list format tests: golden lists, loading from files, streams and
// buffers, and comparisons.
#pragma once

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "io_helpers.h"

namespace io_test {

// The list every golden file holds: a 3x2x1x1 image, an empty image and a 1x1x2x1 image.
template<typename T> struct Golden;
// The macro is variadic so that the commas of a value list reach the initializer intact. The name
// serves twice: it is the type word of the header line and the stem of the golden files' names.
#define LUMO_GOLDEN_(T, header_name, ...) \
  template<> struct Golden<T> { \
    static const char *name() { return header_name; } \
    static std::vector<T> values() { return {__VA_ARGS__}; } \
  };
// Eight values per type: the first six fill image 0 and the last two image 2. They mix the type's
// limits with neighbours of zero, and -128 here needs a signed char.
LUMO_GOLDEN_(char, "char", -128, -1, 0, 1, 127, 5, 3, -3)
LUMO_GOLDEN_(unsigned char, "unsigned_char", 0, 1, 127, 128, 255, 9, 4, 200)
LUMO_GOLDEN_(short, "short", -32768, -1, 0, 1, 32767, 258, 7, -7)
LUMO_GOLDEN_(unsigned short, "unsigned_short", 0, 1, 258, 32768, 65535, 7, 513, 9)
LUMO_GOLDEN_(int, "int", INT_MIN, -1, 0, 1, INT_MAX, 16777217, 65536, -65536)
LUMO_GOLDEN_(unsigned int, "unsigned_int", 0, 1, 2147483648U, 4294967295U, 16777217, 5, 65536, 3)
LUMO_GOLDEN_(long, "int64", LONG_MIN, -1, 0, 1, LONG_MAX, (1L << 53) + 1, 1L << 40, -(1L << 40))
LUMO_GOLDEN_(unsigned long, "unsigned_int64", 0, 1, 1UL << 63, ULONG_MAX, (1UL << 53) + 1, 5, 1UL << 40, 3)
LUMO_GOLDEN_(float, "float", 0.0f, -0.0f, 1.5f, -2.25f, 3.4028234663852886e38f, 1e-45f, INFINITY, -300.7f)
LUMO_GOLDEN_(double, "double", 0.0, -0.0, 1.5, -2.25, 1.7976931348623157e308, 5e-324, -INFINITY, 300.7)
#undef LUMO_GOLDEN_

template<typename T> LumoList<T> golden_list() {
  // Must outlive both assign calls, which read through its pointer.
  const std::vector<T> v = Golden<T>::values();
  LumoList<T> list(3);
  // Takes values 0 to 5. Image 1 is left unassigned, which makes it the empty one in the middle.
  list[0].assign(v.data(), 3, 2, 1, 1);
  // Takes values 6 and 7, the rest of the eight.
  list[2].assign(v.data() + 6, 1, 1, 2, 1);
  return list;
}

// Bit-exact equality of two lists (sizes and every value's bytes).
template<typename T, typename U> ::testing::AssertionResult same_lists(const LumoList<T> &a, const LumoList<U> &b) {
  // Only the width of the types is compared, so two lists of different types with equal widths are
  // still compared byte by byte.
  if (sizeof(T) != sizeof(U)) return ::testing::AssertionFailure() << "different pixel widths";
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "counts " << a.size() << " and " << b.size();
  for (unsigned int l = 0; l < a.size(); ++l) {
    const Lumo<T> &x = a[l];
    const Lumo<U> &y = b[l];
    if (x.width() != y.width() || x.height() != y.height() || x.depth() != y.depth() || x.spectrum() != y.spectrum())
      return ::testing::AssertionFailure() << "sizes of image " << l << " differ";
    // Comparing bytes keeps -0.0 apart from 0.0 and lets equal NaN patterns match, which == would
    // not do. The size test skips images without values.
    if (x.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(T)))
      return ::testing::AssertionFailure() << "values of image " << l << " differ";
  }
  return ::testing::AssertionSuccess();
}

// The null stream makes the reader open the path itself.
template<typename T> LumoList<T> load_file(const std::string &path) {
  LumoList<T> list;
  list._load_lumo(nullptr, path.c_str());
  return list;
}

// One byte per row, so the height is the byte count. The length is passed explicitly because the
// bytes may contain zeros.
inline Lumo<unsigned char> buffer_of(const std::string &bytes) {
  return Lumo<unsigned char>((const unsigned char *)bytes.data(), 1, (unsigned int)bytes.size());
}

inline std::string bytes_of(const Lumo<unsigned char> &buffer) {
  return std::string((const char *)buffer.data(), (std::size_t)buffer.size());
}

template<typename T> LumoList<T> load_buffer(const std::string &bytes) {
  return LumoList<T>::template get_unserialize<unsigned char>(buffer_of(bytes));
}

// Goes through a real file, so tests see what the path writer leaves on disk after closing it.
template<typename T> std::string saved_bytes(const LumoList<T> &list, bool is_compressed) {
  TempDir dir;
  const std::string path = dir.file(is_compressed ? "list.lumoz" : "list.lumo");
  list._save_lumo(nullptr, path.c_str(), is_compressed);
  return read_file(path);
}

// The bytes of a stored block of values, least significant byte first.
template<typename S> std::string raw_bytes(const std::vector<S> &values) {
  // Copies host memory as it stands, so the stated order holds on a little-endian machine.
  return std::string((const char *)values.data(), values.size() * sizeof(S));
}

}  // namespace io_test

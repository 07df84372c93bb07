// The flat 3D object form Lumo3d: the validator that tells a 3D object from any other column.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lumo/core/image.h"

namespace lumo_library {

namespace {

// Counts and indices are unsigned values stored in floats: small ones exactly, larger ones as
// the float whose bit pattern is the value with the sign bit set.
unsigned int decode_unsigned(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  // Example: 3.0f has its sign bit clear and converts to 3, while the bits 0x81312D00 give
  // 0x01312D00, which is 20000000. This form reaches 2^31 - 1.
  if (bits & 0x80000000U) return bits & 0x7FFFFFFFU;
  return lumo::value_cast<unsigned int>(f);
}

// The digits of a count that may exceed 64 bits.
std::string decimal(unsigned __int128 v) {
  // Works from the last digit forward, since printf has no conversion for 128-bit integers. The
  // loop tests after its first pass, so 0 still gives one digit.
  std::string digits;
  do digits.insert(digits.begin(), (char)('0' + (int)(v % 10)));
  while (v /= 10);
  return digits;
}

struct lumo3d_reader {
  const float *values;
  std::uint64_t size;
  char *message;

  // Returns false so that a check can report and leave in one statement. A non-null message must
  // have room for 1024 bytes; longer text is cut. The format attribute counts the hidden this as
  // argument 1, hence 2 and 3.
  bool fail(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    if (message) {
      std::va_list ap;
      va_start(ap, format);
      std::vsnprintf(message, 1024, format, ap);
      va_end(ap);
    }
    return false;
  }
  // Does no bounds check: p must be tested against size first.
  float at(std::uint64_t p) const { return values[p]; }
  std::uint64_t whole(std::uint64_t p) const { return lumo::value_cast<unsigned int>(values[p]); }
};

// Follows the layout in order: 6 tag values, two counts, 3 values per vertex, a size and that many
// values per primitive, then the colour entries and the opacity entries. One plain triangle takes
// 8 + 9 + 4 + 3 + 1 = 25 values. The quick check stops before the primitives; the full one also
// demands that the walk end exactly at n.
bool check_lumo3d(const float *values, unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                  bool is_full_check, char *message) {
  lumo3d_reader r{values, (std::uint64_t)w * h * d * s, message};
  // Must come before the first read, since values is null for an empty image.
  if (w != 1 || h < 8 || d != 1 || s != 1)
    return r.fail("Lumo3d has invalid dimensions (%u,%u,%u,%u)", w, h, d, s);
  static const char tag[6] = {'L', 'u', 'm', 'o', '3', 'd'};
  // A value from the letter's code up to, but not including, the next code matches, so 76.5 passes
  // for L. The negated test also turns NaN away.
  for (unsigned int k = 0; k < 6; ++k)
    if (!(values[k] >= tag[k] && values[k] < tag[k] + 1)) return r.fail("Lumo3d header not found");
  const unsigned int nv = decode_unsigned(values[6]), np = decode_unsigned(values[7]);
  // 6 is the least a primitive can take: a point's size and index, 3 colour values and 1 opacity.
  // The full check skips this bound because its walk finds where the data runs out.
  const std::uint64_t n = r.size, least = 8 + 3 * (std::uint64_t)nv + 6 * (std::uint64_t)np;
  if (!is_full_check && n < least)
    return r.fail("Lumo3d (%u,%u) has only %lu values, while at least %lu values were expected", nv, np,
                  (unsigned long)n, (unsigned long)least);
  if (!nv) {
    if (np) return r.fail("Lumo3d (%u,%u) defines no vertices but %u primitives", nv, np, np);
    if (n == 8) return true;
    return r.fail("Lumo3d (%u,%u) is an empty object but contains %u value%s more than expected", nv, np,
                  (unsigned int)(n - 8), n - 8 > 1 ? "s" : "");
  }
  const std::uint64_t vertices_end = 8 + 3 * (std::uint64_t)nv;
  if (vertices_end > n)
    return r.fail("Lumo3d (%u,%u) defines only %u vertices data", nv, np, (unsigned int)((n - 8) / 3));
  if (vertices_end == n) return r.fail("Lumo3d (%u,%u) defines %u vertices but no primitive", nv, np, nv);
  if (!is_full_check) return true;

  // Primitives.
  std::uint64_t p = vertices_end;
  for (unsigned int i = 0; i < np; ++i) {
    if (p >= n)
      return r.fail("Lumo3d (%u,%u) has incomplete primitive data for primitive [%u], %u values missing", nv, np, i,
                    1U);
    // Counts the values that follow it: indices first, then any extra ones, such as the last 6 of
    // a size 9 triangle, which are stepped over unread.
    const unsigned int size = lumo::value_cast<unsigned int>(r.at(p));
    unsigned int nb_indices;
    const char *kind;
    switch (size) {
      case 1: nb_indices = 1; kind = "point"; break;
      case 2: case 6: nb_indices = 2; kind = "segment"; break;
      case 3: case 9: nb_indices = 3; kind = "triangle"; break;
      case 4: case 12: nb_indices = 4; kind = "quadrangle"; break;
      case 5: nb_indices = 2; kind = "sphere"; break;
      default: return r.fail("Lumo3d (%u,%u) defines an invalid primitive [%u] of size %u", nv, np, i, size);
    }
    // The indices must fit before they are read. The rest of the primitive is tested after them,
    // so a bad index is reported ahead of a cut-off tail.
    if (p + 1 + nb_indices > n)
      return r.fail("Lumo3d (%u,%u) has incomplete primitive data for primitive [%u], %u values missing", nv, np, i,
                    (unsigned int)(p + 1 + size - n));
    unsigned int ind[4] = {0, 0, 0, 0};
    bool is_valid = true;
    for (unsigned int k = 0; k < nb_indices; ++k) {
      ind[k] = decode_unsigned(r.at(p + 1 + k));
      if (ind[k] >= nv) is_valid = false;
    }
    if (!is_valid) {
      if (nb_indices == 1)
        return r.fail("Lumo3d (%u,%u) refers to invalid vertex indice %u in point primitive [%u]", nv, np, ind[0], i);
      if (nb_indices == 2)
        return r.fail("Lumo3d (%u,%u) refers to invalid vertex indices (%u,%u) in %s primitive [%u]", nv, np, ind[0],
                      ind[1], kind, i);
      if (nb_indices == 3)
        return r.fail("Lumo3d (%u,%u) refers to invalid vertex indices (%u,%u,%u) in triangle primitive [%u]", nv, np,
                      ind[0], ind[1], ind[2], i);
      return r.fail("Lumo3d (%u,%u) refers to invalid vertex indices (%u,%u,%u,%u) in quadrangle primitive [%u]", nv,
                    np, ind[0], ind[1], ind[2], ind[3], i);
    }
    if (p + 1 + size > n)
      return r.fail("Lumo3d (%u,%u) has incomplete primitive data for primitive [%u], %u values missing", nv, np, i,
                    (unsigned int)(p + 1 + size - n));
    p += 1 + size;
  }

  // Colours, then opacities: plain entries, texture blocks, or references to earlier primitives.
  for (unsigned int part = 0; part < 2; ++part) {
    const bool is_color = !part;
    if (p >= n)
      return is_color ? r.fail("Lumo3d (%u,%u) defines no color/texture data", nv, np)
                      : r.fail("Lumo3d (%u,%u) defines no opacity data", nv, np);
    for (unsigned int i = 0; i < np; ++i) {
      // A block's value count takes up to 96 bits.
      unsigned __int128 length = is_color ? 3 : 1;
      // -128 opens a block of a marker, three sizes and then the data. If those four values do not
      // fit, length stays 4 and the test after this block fails.
      if (p < n && r.at(p) == -128) {
        length = 4;
        if (p + 4 <= n) {
          const std::uint64_t ew = r.whole(p + 1), eh = r.whole(p + 2), es = r.whole(p + 3);
          // Two zero sizes mark a reference to primitive ew, which must come before i, so
          // primitive 0 can refer to none.
          if (!eh && !es) {
            if (ew >= i)
              return is_color
                         ? r.fail("Lumo3d (%u,%u) refers to invalid shared sprite/texture indice %u for primitive [%u]",
                                  nv, np, (unsigned int)ew, i)
                         : r.fail("Lumo3d (%u,%u) refers to invalid shared opacity indice %u for primitive [%u]", nv,
                                  np, (unsigned int)ew, i);
          } else {
            // Two 32-bit factors fit in 64 bits, and the third is multiplied in 128. A 64 x 64 x 3
            // block takes 4 + 12288 = 12292 values.
            length = 4 + (unsigned __int128)(ew * eh) * es;
          }
        }
      }
      // Compared in 128 bits so that a huge block cannot wrap round and seem to fit. Once this
      // passes, length is at most n - p and narrowing it loses nothing.
      if (p + length > n)
        return is_color ? r.fail("Lumo3d (%u,%u) has incomplete color/texture data for primitive [%u], %s values missing",
                                 nv, np, i, decimal(p + length - n).c_str())
                        : r.fail("Lumo3d (%u,%u) has incomplete opacity data for primitive [%u]", nv, np, i);
      p += (std::uint64_t)length;
    }
  }
  // An object with vertices but no primitives ends here: nothing after its vertices was consumed,
  // so the full check rejects what the quick one accepts.
  if (p < n)
    return r.fail("Lumo3d (%u,%u) contains %u value%s more than expected", nv, np, (unsigned int)(n - p),
                  n - p > 1 ? "s" : "");
  return true;
}

}  // namespace

// Clears the message first, so a valid object leaves an empty string. Float images are read in
// place; other types are converted to a float copy, even for the quick check.
template<typename T>
bool Lumo<T>::is_Lumo3d(bool is_full_check, char *error_message) const {
  if (error_message) *error_message = 0;
  if (is_empty())
    return check_lumo3d(nullptr, _width, _height, _depth, _spectrum, is_full_check, error_message);
  if constexpr (std::is_same<T, float>::value) {
    return check_lumo3d(_data, _width, _height, _depth, _spectrum, is_full_check, error_message);
  } else {
    const Lumo<float> values(*this);
    return check_lumo3d(values._data, _width, _height, _depth, _spectrum, is_full_check, error_message);
  }
}

#define LUMO_INSTANTIATE_LUMO3D_(T) template bool Lumo<T>::is_Lumo3d(bool, char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_LUMO3D_)
#undef LUMO_INSTANTIATE_LUMO3D_

}  // namespace lumo_library

// Byte-order reversal of image values.
#include "lumo/lumo.h"

#include <cstring>

namespace lumo_library {

template<typename T>
Lumo<T> &Lumo<T>::invert_endianness() {
  // An empty image has no values to reverse, so it passes through unchanged.
  if (!is_empty()) lumo::invert_endianness(_data, size());
  return *this;
}

namespace {
// Each value becomes a value of U, has its bytes reversed at U's width and comes back.
template<typename U, typename T>
void invert_through(T *data, std::uint64_t n) {
  // The reversal happens in the copy u, so U may differ from T in width. With U unsigned short,
  // the value 1 is 0x0001, is reversed to 0x0100 and comes back as 256.
  for (std::uint64_t i = 0; i < n; ++i) {
    U u = lumo::value_cast<U>(data[i]);
    lumo::invert_endianness(&u, 1);
    data[i] = lumo::value_cast<T>(u);
  }
}
}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::frov_invert_endianness(const char *type_name) {
  if (is_empty()) return *this;
  // A null type_name matches no name, so it ends in the last branch, which reverses at the width
  // of T itself.
  const auto is = [type_name](const char *a, const char *b = nullptr) {
    return type_name && (!std::strcmp(type_name, a) || (b && !std::strcmp(type_name, b)));
  };
  const std::uint64_t n = size();
  // For the one-byte types the reversal changes nothing, but the values still make the trip
  // through value_cast.
  if (is("uchar", "unsigned char")) invert_through<unsigned char>(_data, n);
  else if (is("char")) invert_through<char>(_data, n);
  else if (is("ushort", "unsigned short")) invert_through<unsigned short>(_data, n);
  else if (is("short")) invert_through<short>(_data, n);
  else if (is("uint", "unsigned int")) invert_through<unsigned int>(_data, n);
  else if (is("int")) invert_through<int>(_data, n);
  else if (is("uint64", "unsigned int64")) invert_through<unsigned long>(_data, n);
  else if (is("int64")) invert_through<long>(_data, n);
  else if (is("double")) invert_through<double>(_data, n);
  else invert_endianness();  // "float" and every name not listed
  return *this;
}

// The definitions live in this file, so each pixel type must be instantiated here to link;
// frov_invert_endianness exists for float alone.
#define LUMO_INSTANTIATE_ENDIAN_(T) template Lumo<T> &Lumo<T>::invert_endianness();
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_ENDIAN_)
#undef LUMO_INSTANTIATE_ENDIAN_
template Lumo<float> &Lumo<float>::frov_invert_endianness(const char *);

}  // namespace lumo_library

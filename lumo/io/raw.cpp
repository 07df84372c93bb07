// Raw pixel files: the values of an image in the host's representation, with no header.
#include <sys/stat.h>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

// Reads values from byte position offset, in the given sizes or, if their product is 0, as a
// single column of whatever follows the offset. Everything goes into a separate image that
// replaces this one at the end, so a short file leaves the instance unchanged.
template<typename T>
Lumo<T> &Lumo<T>::_load_raw(std::FILE *file, const char *filename, unsigned int size_x, unsigned int size_y,
                            unsigned int size_z, unsigned int size_c, bool is_multiplexed, bool invert_endianness,
                            unsigned long offset) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_raw(): Specified filename is (null).", lumo_instance);
  struct stat st;
  // On Linux a directory can be opened for reading and fails only at the first read, so it is
  // caught here with a clearer message.
  if (filename && *filename && !stat(filename, &st) && S_ISDIR(st.st_mode))
    throw LumoArgumentException(LUMO_INSTANCE "load_raw(): Specified filename '%s' is a directory.", lumo_instance,
                                filename);
  const char *const shown = lumo::codec::shown_name(filename);
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  bool is_too_large;
  std::uint64_t n = lumo::safe_size(size_x, size_y, size_z, size_c, &is_too_large);
  unsigned int w = size_x, h = size_y, d = size_z, s = size_c;
  // Captures by reference, so it reports the values current at the call. When the size is too
  // large, n is no usable count and the four sizes are printed instead.
  const auto truncated = [&] {
    if (is_too_large)
      throw LumoIOException(LUMO_INSTANCE "load_raw(): File '%s' ends before its %u x %u x %u x %u values.",
                            lumo_instance, shown, size_x, size_y, size_z, size_c);
    throw LumoIOException(LUMO_INSTANCE "load_raw(): File '%s' ends before its %llu values.", lumo_instance, shown,
                          (unsigned long long)n);
  };
  // No file holds 2^58 values, and the byte count must not wrap.
  if (is_too_large || n >> 58) {
    // Also covers a product that did fit but is beyond the limit, so the message shows the sizes.
    is_too_large = true;
    truncated();
  }
  if (!n) {
    // One column of the whole values after the offset.
    const long position = std::ftell(f);
    if (position < 0)
      throw LumoArgumentException(LUMO_INSTANCE "load_raw(): Cannot determine size of input file '%s'.", lumo_instance,
                                  shown);
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, position, SEEK_SET);
    // An offset at or past the end gives 0 instead of wrapping. A file of 1027 bytes with offset 6
    // leaves 1021 bytes, or 255 four-byte values; the odd last byte is ignored.
    const std::uint64_t after = length > 0 && (unsigned long)length > offset ? (std::uint64_t)length - offset : 0;
    n = after / sizeof(T);
    if (n > 0xFFFFFFFFULL)
      throw LumoIOException(LUMO_INSTANCE "load_raw(): File '%s' holds %llu values, more than one column can hold.",
                            lumo_instance, shown, (unsigned long long)n);
    w = 1; h = (unsigned int)n; d = 1; s = 1;
  }
  // Counted from the start of the file, even if the caller's stream was already further along.
  std::fseek(f, (long)offset, SEEK_SET);
  if (!n) {
    in.close();
    return assign();
  }
  // Checked before allocating, so sizes that do not match the file cost no memory.
  if (lumo::codec::is_short(f, n * sizeof(T))) truncated();
  Lumo<T> res(w, h, d, s);
  // Testing s as well as size_c matters for the inferred column, which has one channel whatever
  // size_c was.
  if (!is_multiplexed || size_c == 1 || s == 1) {
    if (lumo::fread(res._data, n, f) != n) truncated();
    if (invert_endianness) lumo::invert_endianness(res._data, n);
  } else {
    // The file holds all channels of a pixel together, the image one plane per channel. With two
    // pixels of three channels, file value 4 is pixel 1, channel 1, and goes to index 1 + 2 * 1 =
    // 3.
    Lumo<T> pixel(s);
    const std::uint64_t whd = (std::uint64_t)w * h * d;
    for (std::uint64_t o = 0; o < whd; ++o) {
      if (lumo::fread(pixel._data, s, f) != s) truncated();
      if (invert_endianness) lumo::invert_endianness(pixel._data, s);
      for (unsigned int c = 0; c < s; ++c) res._data[o + whd * c] = pixel._data[c];
    }
  }
  in.close();
  return res.move_to(*this);
}

// Writes the values plane by plane as they lie in memory or, when multiplexed, pixel by pixel.
// Nothing records sizes, type or order, so _load_raw must be given the same ones.
template<typename T>
const Lumo<T> &Lumo<T>::_save_raw(std::FILE *file, const char *filename, bool is_multiplexed) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_raw(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_raw(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  // Boolean values go out as the bytes they are.
  using stored = std::conditional_t<std::is_same<T, bool>::value, unsigned char, T>;
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        if (is_empty()) return;
        if (!is_multiplexed || _spectrum == 1) {
          if (lumo::fwrite((const stored *)_data, size(), f) != size()) failed();
          return;
        }
        // Whole rows of pixels per call, not one pixel.
        const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
        // Caps the buffer at 65536 values but keeps at least one pixel. Three channels give 21845
        // pixels, or 65535 values, per write.
        const std::uint64_t most = _spectrum < 65536 ? 65536 / _spectrum : 1;
        const std::uint64_t pixels = whd < most ? whd : most;
        Lumo<T> buffer((unsigned int)(pixels * _spectrum));
        for (std::uint64_t o = 0; o < whd; o += pixels) {
          const std::uint64_t k = whd - o < pixels ? whd - o : pixels;
          for (std::uint64_t p = 0; p < k; ++p)
            for (unsigned int c = 0; c < _spectrum; ++c) buffer._data[p * _spectrum + c] = _data[o + p + whd * c];
          if (lumo::fwrite((const stored *)buffer._data, k * _spectrum, f) != k * _spectrum) failed();
        }
      },
      failed);
  return *this;
}

// Both directions are instantiated here for every pixel type, since the template bodies are only
// in this source file.
#define LUMO_INSTANTIATE_RAW_(T) \
  template Lumo<T> &Lumo<T>::_load_raw(std::FILE *, const char *, unsigned int, unsigned int, unsigned int, \
                                       unsigned int, bool, bool, unsigned long); \
  template const Lumo<T> &Lumo<T>::_save_raw(std::FILE *, const char *, bool) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RAW_)
#undef LUMO_INSTANTIATE_RAW_

}  // namespace lumo_library

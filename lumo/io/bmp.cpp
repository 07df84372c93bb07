// BMP files: the 24-bit writer for every pixel type and the reader into float images.
#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/converters.h"
#include "lumo/io/dispatch_detail.h"
#include "lumo/io/native_format.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {

namespace bmp_codec {
namespace {

// The low eight bits of a value: integers wrap, floating-point values are first truncated to a
// signed 32-bit integer (NaN and values beyond that range giving 0).
template<typename T>
inline unsigned char wrapped(T v) {
  if constexpr (std::is_floating_point<T>::value) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return (unsigned char)(std::int32_t)v;
  } else {
    return (unsigned char)(std::uint64_t)v;
  }
}

void put32(unsigned char *p, std::uint32_t v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}
std::uint32_t get32(const unsigned char *p) {
  return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) | ((std::uint32_t)p[3] << 24);
}

// Bytes still to come in a regular file, or -1 when the stream cannot tell (a pipe).
long long bytes_left(std::FILE *f) {
  struct stat st;
  if (fstat(fileno(f), &st) || !S_ISREG(st.st_mode)) return -1;
  const long position = std::ftell(f);
  if (position < 0) return -1;
  return (long long)st.st_size - position;
}

// Moves n bytes forward, reading them when the stream cannot seek; false at the end of file.
bool skip(std::FILE *f, std::uint64_t n) {
  if (!n) return true;
  const long long left = bytes_left(f);
  if (left >= 0) {
    if ((std::uint64_t)left < n) return false;
    return !std::fseek(f, (long)n, SEEK_CUR);
  }
  unsigned char buffer[4096];
  while (n) {
    const std::size_t k = n < sizeof(buffer) ? (std::size_t)n : sizeof(buffer);
    if (std::fread(buffer, 1, k, f) != k) return false;
    n -= k;
  }
  return true;
}

// Rows read or written together.
constexpr std::uint64_t strip_bytes = 4 << 20;

// Decodes one row of a file into the three planes; false for a palette index beyond the colours
// the file holds.
bool decode_row(const unsigned char *p, float *red, float *green, float *blue, unsigned int width, unsigned int bits,
                const unsigned char *palette, std::uint32_t colors) {
  const auto put_index = [&](unsigned int x, unsigned int index) {
    if (index >= colors) return false;
    blue[x] = palette[4 * index];
    green[x] = palette[4 * index + 1];
    red[x] = palette[4 * index + 2];
    return true;
  };
  switch (bits) {
    case 1:
      for (unsigned int x = 0; x < width; ++x)
        if (!put_index(x, (p[x >> 3] >> (7 - (x & 7))) & 1)) return false;
      return true;
    case 4:
      for (unsigned int x = 0; x < width; ++x)
        if (!put_index(x, (x & 1) ? p[x >> 1] & 15 : p[x >> 1] >> 4)) return false;
      return true;
    case 8:
      for (unsigned int x = 0; x < width; ++x)
        if (!put_index(x, p[x])) return false;
      return true;
    case 16:
      for (unsigned int x = 0; x < width; ++x) {
        const unsigned int word = p[2 * x] | (p[2 * x + 1] << 8);
        blue[x] = (float)(word & 31);
        green[x] = (float)((word >> 5) & 31);
        red[x] = (float)((word >> 10) & 31);
      }
      return true;
    default: {
      const unsigned int step = bits / 8;
      for (unsigned int x = 0; x < width; ++x, p += step) {
        blue[x] = p[0];
        green[x] = p[1];
        red[x] = p[2];
      }
      return true;
    }
  }
}

}  // namespace
}  // namespace bmp_codec

template<typename T>
const Lumo<T> &Lumo<T>::_save_bmp(std::FILE *file, const char *filename) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_bmp(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(file, filename);
    return *this;
  }
  const char *const shown = filename ? filename : "(FILE*)";
  const std::uint64_t row_size = (3 * (std::uint64_t)_width + 3) / 4 * 4;
  const std::uint64_t image_size = row_size * _height;
  // The size fields are 32 bits wide and the width and height signed: beyond them a reader
  // would see another picture.
  if (_width > (unsigned int)INT_MAX || _height > (unsigned int)INT_MAX || image_size > 0xFFFFFFFFULL - 54)
    throw LumoIOException(LUMO_INSTANCE "save_bmp(): Image of size %ux%u does not fit in the size fields of a BMP file "
                          "'%s'.",
                          lumo_instance, _width, _height, shown);
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_bmp(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, shown);
  if (_spectrum > 3)
    lumo::warn(LUMO_INSTANCE "save_bmp(): Instance is multispectral, only the three first channels will be saved in "
               "file '%s'.",
               lumo_instance, shown);
  const auto write = [&](std::FILE *f) {
    unsigned char header[54] = {'B', 'M'};
    bmp_codec::put32(header + 2, (std::uint32_t)(54 + image_size));
    header[10] = 54;
    header[14] = 40;
    bmp_codec::put32(header + 18, _width);
    bmp_codec::put32(header + 22, _height);
    header[26] = 1;
    header[28] = 24;
    bmp_codec::put32(header + 34, (std::uint32_t)image_size);
    header[39] = 1;  // 256 pixels per metre
    header[43] = 1;
    const auto failed = [&]() {
      return LumoIOException(LUMO_INSTANCE "save_bmp(): Failed to write data to file '%s'.", lumo_instance, shown);
    };
    if (std::fwrite(header, 1, 54, f) != 54) throw failed();
    // Strips of rows, bottom row first, each row converted on its own by all threads.
    const unsigned int strip_rows = (unsigned int)std::max<std::uint64_t>(1, std::min<std::uint64_t>(_height, bmp_codec::strip_bytes / row_size));
    std::vector<unsigned char> strip((std::size_t)(row_size * strip_rows), 0);
    const std::uint64_t plane = (std::uint64_t)_width * _height * _depth;
    const bool is_parallel = lumo::is_parallel_pass(image_size);
    for (unsigned int done = 0; done < _height; done += strip_rows) {
      const unsigned int count = std::min(strip_rows, _height - done);
      lumo::parallel_ranges(count, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t r = begin; r < end; ++r) {
          const unsigned int y = _height - 1 - (done + (unsigned int)r);
          const T *const c0 = _data + (std::uint64_t)y * _width;
          unsigned char *p = strip.data() + r * row_size;
          if (_spectrum == 1) {
            for (unsigned int x = 0; x < _width; ++x, p += 3) p[0] = p[1] = p[2] = bmp_codec::wrapped(c0[x]);
          } else if (_spectrum == 2) {
            for (unsigned int x = 0; x < _width; ++x, p += 3) {
              p[0] = 0;
              p[1] = bmp_codec::wrapped(c0[x + plane]);
              p[2] = bmp_codec::wrapped(c0[x]);
            }
          } else {
            for (unsigned int x = 0; x < _width; ++x, p += 3) {
              p[0] = bmp_codec::wrapped(c0[x + 2 * plane]);
              p[1] = bmp_codec::wrapped(c0[x + plane]);
              p[2] = bmp_codec::wrapped(c0[x]);
            }
          }
        }
      });
      const std::size_t bytes = (std::size_t)(row_size * count);
      if (std::fwrite(strip.data(), 1, bytes, f) != bytes) throw failed();
    }
  };
  if (file) write(file);
  else lumo::write_whole_file(filename, write);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_load_bmp_float(std::FILE *file, const char *filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_bmp(): Specified filename is (null).", lumo_instance);
  const char *const shown = filename ? filename : "(FILE*)";
  native::opened_file in(file, filename, "rb");
  std::FILE *const f = in.stream();
  const auto invalid = [&]() { return LumoIOException(LUMO_INSTANCE "load_bmp(): Invalid BMP file '%s'.", lumo_instance, shown); };
  const auto truncated = [&]() {
    return LumoIOException(LUMO_INSTANCE "load_bmp(): File '%s' ends before its data.", lumo_instance, shown);
  };
  unsigned char header[54] = {};
  const std::uint64_t got = lumo::fread(header, 54, f);
  if (got < 2 || header[0] != 'B' || header[1] != 'M') throw invalid();
  if (got < 54) throw truncated();
  const std::int32_t offset = (std::int32_t)bmp_codec::get32(header + 10);
  const std::int32_t info_size = (std::int32_t)bmp_codec::get32(header + 14);
  const std::int32_t width = (std::int32_t)bmp_codec::get32(header + 18);
  const std::int32_t height = (std::int32_t)bmp_codec::get32(header + 22);
  const unsigned int bits = (unsigned int)header[28] | ((unsigned int)header[29] << 8);
  const std::uint32_t compression = bmp_codec::get32(header + 30);
  const std::int32_t colors_used = (std::int32_t)bmp_codec::get32(header + 46);
  if (compression) {
    // The converters read a file by name: the standard input they would take for a file
    // called "-".
    if (file || lumo::dispatch::is_standard_stream(filename))
      throw LumoIOException(LUMO_INSTANCE "load_bmp(): Unable to load compressed data from '(*FILE)' inputs.",
                            lumo_instance);
    in.close();
    converters::load_through_converters(*this, filename);
    return *this;
  }
  if (width <= 0 || height == 0 || height == INT_MIN ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw invalid();
  const unsigned int rows = (unsigned int)(height < 0 ? -height : height);
  // Only the palette formats have colours; a count above 2^bits is no palette of this file.
  std::uint32_t colors = 0;
  if (bits <= 8) {
    if (colors_used < 0 || (std::uint32_t)colors_used > 1U << bits) throw invalid();
    colors = colors_used ? (std::uint32_t)colors_used : 1U << bits;
  }
  if (info_size > 40 && !bmp_codec::skip(f, (std::uint64_t)(info_size - 40))) throw truncated();
  unsigned char palette[256 * 4];
  if (colors && lumo::fread(palette, 4 * (std::uint64_t)colors, f) != 4 * (std::uint64_t)colors) throw invalid();
  // Bytes between the palette and the pixels; a data offset inside the palette skips nothing.
  const std::int64_t gap = (std::int64_t)offset - 14 - info_size - 4 * (std::int64_t)colors;
  if (gap > 0 && !bmp_codec::skip(f, (std::uint64_t)gap)) throw truncated();
  const std::uint64_t row_length = bits == 1 ? ((std::uint64_t)width + 7) / 8
                                   : bits == 4 ? ((std::uint64_t)width + 1) / 2
                                               : (std::uint64_t)bits * width / 8;
  const std::uint64_t padded = (row_length + 3) / 4 * 4;
  // The last row's fill may be missing; its pixels may not.
  const std::uint64_t needed = padded * (rows - 1) + row_length;
  const long long left = bmp_codec::bytes_left(f);
  if (left >= 0 && (std::uint64_t)left < needed) throw truncated();

  Lumo<float> result;
  result.assign((unsigned int)width, rows, 1, 3);
  // Strips of rows read at once, each row decoded on its own by all threads.
  const unsigned int strip_rows = (unsigned int)std::max<std::uint64_t>(1, std::min<std::uint64_t>(rows, bmp_codec::strip_bytes / padded));
  // Left unfilled: from a stream of unknown length, a strip the header sizes takes memory only as
  // its bytes arrive.
  Lumo<unsigned char> strip(4, (unsigned int)(padded / 4 * strip_rows));
  const std::uint64_t plane = (std::uint64_t)width * rows;
  const bool is_parallel = lumo::is_parallel_pass(plane * 3 * sizeof(float));
  for (unsigned int r0 = 0; r0 < rows; r0 += strip_rows) {
    const unsigned int count = std::min(strip_rows, rows - r0);
    const std::uint64_t length = padded * (count - 1) + (r0 + count < rows ? padded : row_length);
    if (std::fread(strip._data, 1, (std::size_t)length, f) != length) throw truncated();
    lumo::parallel_ranges(count, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t k = begin; k < end; ++k) {
        const unsigned int r = r0 + (unsigned int)k;
        float *const red = result._data + (std::uint64_t)(height > 0 ? rows - 1 - r : r) * (unsigned int)width;
        if (!bmp_codec::decode_row(strip._data + k * padded, red, red + plane, red + 2 * plane, (unsigned int)width,
                                   bits, palette, colors))
          throw invalid();
      }
    });
  }
  in.close();
  result.move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_BMP_(T) template const Lumo<T> &Lumo<T>::_save_bmp(std::FILE *, const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_BMP_)
#undef LUMO_INSTANTIATE_BMP_
template Lumo<float> &Lumo<float>::_load_bmp_float(std::FILE *, const char *);

}  // namespace lumo_library

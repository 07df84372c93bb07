// PNG files through libpng: the writer for every pixel type and the reader into float images.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"
#include "lumo/io/native_format.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {

namespace png_codec {
namespace {

// The low bits of a value: integers wrap, floating-point values are first truncated to a
// signed 32-bit integer (NaN and values beyond that range giving 0).
template<typename T>
inline std::uint32_t wrapped(T v) {
  if constexpr (std::is_floating_point<T>::value) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return (std::uint32_t)(std::int32_t)v;
  } else {
    return (std::uint32_t)(std::uint64_t)v;
  }
}

// libpng leaves through longjmp: everything with a destructor lives here, made before setjmp,
// so the jump skips none.
struct write_state {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> row;
  ~write_state() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

struct read_state {
  png_structp png = nullptr;
  png_infop info = nullptr, end = nullptr;
  std::vector<png_byte> row;
  ~read_state() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
  }
};

// Makes the libpng structures of a save or a load; the name of the first that could not be
// made, or null.
const char *make_structures(write_state &st) {
  if (!(st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr))) return "png_ptr";
  if (!(st.info = png_create_info_struct(st.png))) return "info_ptr";
  return nullptr;
}
const char *make_structures(read_state &st) {
  if (!(st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr))) return "png_ptr";
  if (!(st.info = png_create_info_struct(st.png))) return "info_ptr";
  if (!(st.end = png_create_info_struct(st.png))) return "end_info";
  return nullptr;
}

// Fills one row of interleaved samples of 8 or 16 bits (most significant byte first).
template<typename T>
void fill_row(png_byte *row, const Lumo<T> &img, unsigned int y, unsigned int channels, bool is_16) {
  const std::uint64_t plane = (std::uint64_t)img._width * img._height * img._depth;
  const T *const line = img._data + (std::uint64_t)y * img._width;
  for (unsigned int x = 0; x < img._width; ++x)
    for (unsigned int c = 0; c < channels; ++c) {
      const std::uint32_t s = wrapped(line[x + c * plane]);
      if (is_16) {
        *row++ = (png_byte)(s >> 8);
        *row++ = (png_byte)s;
      } else {
        *row++ = (png_byte)s;
      }
    }
}

// Rows converted or decoded together, spread over all threads: the coding itself is one stream.
constexpr std::size_t strip_bytes = 4 << 20;

// Rows of stride bytes in a strip: as many as fit, at least one, at most the image's.
unsigned int rows_per_strip(unsigned int height, std::size_t stride) {
  return (unsigned int)std::max<std::size_t>(1, std::min<std::size_t>(height, strip_bytes / stride));
}

// The libpng calls of a save; false after a fatal libpng error. No object with a destructor
// may live in this frame: the strip buffer is st.row, sized by the caller to strip_rows rows.
template<typename T>
bool write_png(write_state &st, std::FILE *f, const Lumo<T> &img, int bit_depth, int color_type, unsigned int channels,
               unsigned int strip_rows, bool is_parallel) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_init_io(st.png, f);
  png_set_IHDR(st.png, st.info, img._width, img._height, bit_depth, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st.png, st.info);
  if (bit_depth != 8 && bit_depth != 16) return false;
  const std::size_t stride = (std::size_t)img._width * channels * (bit_depth / 8);
  for (unsigned int y0 = 0; y0 < img._height; y0 += strip_rows) {
    const unsigned int count = std::min(strip_rows, img._height - y0);
    png_byte *const rows = st.row.data();
    lumo::parallel_ranges(count, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t r = begin; r < end; ++r)
        fill_row(rows + r * stride, img, y0 + (unsigned int)r, channels, bit_depth == 16);
    });
    for (unsigned int r = 0; r < count; ++r) png_write_row(st.png, rows + r * stride);
  }
  png_write_end(st.png, st.info);
  return true;
}

// What the header and the chosen transformations make of a file.
struct read_layout {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0, interlace = 0, passes = 1;
  unsigned int channels = 0;
  std::uint64_t stored_bytes = 0;  // the pixels as stored, before the transformations
};

// The sizes that libpng accepts (its own defaults, whatever a build of it says), and what its
// ancillary chunks may take.
constexpr png_uint_32 max_width = 1000000, max_height = 1000000;
constexpr png_alloc_size_t max_chunk_bytes = 8000000;
constexpr png_uint_32 max_cached_chunks = 1000;

// Deflate never expands more than 1032 times: a file whose rest cannot hold the stored pixels
// ends before them, whatever its header announces.
bool is_beyond(const read_layout &l, std::FILE *f) {
  const long long left = lumo::codec::bytes_left(f);
  return left >= 0 && l.stored_bytes > (std::uint64_t)left * 1032 + 65536;
}

// Reads the header and sets the transformations to 1 to 4 samples of 8 or 16 bits per pixel
// (gray, gray and alpha, RGB, RGB and alpha); false after a fatal libpng error. No object with a
// destructor may live in this frame.
bool read_header(read_state &st, std::FILE *f, read_layout &l, unsigned int *bits_per_value) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_init_io(st.png, f);
  png_set_sig_bytes(st.png, 8);
  png_set_user_limits(st.png, max_width, max_height);
  png_set_chunk_malloc_max(st.png, max_chunk_bytes);
  png_set_chunk_cache_max(st.png, max_cached_chunks);
  png_read_info(st.png, st.info);
  png_get_IHDR(st.png, st.info, &l.width, &l.height, &l.bit_depth, &l.color_type, &l.interlace, nullptr, nullptr);
  if (bits_per_value) *bits_per_value = (unsigned int)l.bit_depth;
  l.stored_bytes = (std::uint64_t)l.width * l.height * png_get_channels(st.png, st.info) * l.bit_depth / 8;
  if (l.color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st.png);
  else if (l.color_type == PNG_COLOR_TYPE_GRAY && l.bit_depth < 8) png_set_expand_gray_1_2_4_to_8(st.png);
  if (png_get_valid(st.png, st.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st.png);
  // Row by row, an interlaced file is read in its passes over the same rows.
  l.passes = png_set_interlace_handling(st.png);
  png_read_update_info(st.png, st.info);
  l.bit_depth = png_get_bit_depth(st.png, st.info);
  l.color_type = png_get_color_type(st.png, st.info);
  l.channels = png_get_channels(st.png, st.info);
  return true;
}

// Puts rows of interleaved samples into the channel planes (C samples a pixel, 8 or 16 bits).
template<unsigned int C, bool is_16>
void unpack_rows(const png_byte *rows, std::size_t stride, Lumo<float> &img, unsigned int y0, unsigned int count) {
  const std::uint64_t plane = (std::uint64_t)img._width * img._height;
  for (unsigned int r = 0; r < count; ++r) {
    const png_byte *row = rows + r * stride;
    float *const line = img._data + (std::uint64_t)(y0 + r) * img._width;
    for (unsigned int x = 0; x < img._width; ++x, row += C * (is_16 ? 2 : 1))
      for (unsigned int c = 0; c < C; ++c)
        line[x + c * plane] = is_16 ? (float)((row[2 * c] << 8) | row[2 * c + 1]) : (float)row[c];
  }
}

void unpack(const png_byte *rows, std::size_t stride, Lumo<float> &img, unsigned int y0, unsigned int count,
            const read_layout &l) {
  const bool is_16 = l.bit_depth == 16;
  switch (l.channels * 2 + (is_16 ? 1 : 0)) {
    case 2: unpack_rows<1, false>(rows, stride, img, y0, count); break;
    case 3: unpack_rows<1, true>(rows, stride, img, y0, count); break;
    case 4: unpack_rows<2, false>(rows, stride, img, y0, count); break;
    case 5: unpack_rows<2, true>(rows, stride, img, y0, count); break;
    case 6: unpack_rows<3, false>(rows, stride, img, y0, count); break;
    case 7: unpack_rows<3, true>(rows, stride, img, y0, count); break;
    case 8: unpack_rows<4, false>(rows, stride, img, y0, count); break;
    default: unpack_rows<4, true>(rows, stride, img, y0, count); break;
  }
}

// Takes a row back out of the channel planes: the pixels of earlier passes of an interlaced file.
void pack_row(png_byte *row, const Lumo<float> &img, unsigned int y, const read_layout &l) {
  const std::uint64_t plane = (std::uint64_t)img._width * img._height;
  const float *const line = img._data + (std::uint64_t)y * img._width;
  for (unsigned int x = 0; x < img._width; ++x)
    for (unsigned int c = 0; c < l.channels; ++c) {
      const unsigned int s = (unsigned int)line[x + c * plane];
      if (l.bit_depth == 16) {
        *row++ = (png_byte)(s >> 8);
        *row++ = (png_byte)s;
      } else {
        *row++ = (png_byte)s;
      }
    }
}

// Whether an interlaced pass has pixels in row y of an image of the given width.
bool is_in_pass(unsigned int y, int pass, png_uint_32 width) {
  return PNG_ROW_IN_INTERLACE_PASS(y, pass) && PNG_PASS_COLS(width, pass) > 0;
}

// Decodes every row into the image; false after a fatal libpng error. No object with a
// destructor may live in this frame: the strip buffer is st.row, sized by the caller to
// strip_rows rows.
bool read_rows(read_state &st, Lumo<float> &img, const read_layout &l, unsigned int strip_rows, bool is_parallel) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  const std::size_t stride = png_get_rowbytes(st.png, st.info);
  if (l.passes > 1) {
    // A row of the image is written only when a pass brings pixels of it, so memory is taken as
    // the data come; libpng adds each pass's pixels to those of the earlier ones.
    for (int pass = 0; pass < l.passes; ++pass)
      for (unsigned int y = 0; y < img._height; ++y) {
        if (!is_in_pass(y, pass, l.width)) {
          png_read_row(st.png, st.row.data(), nullptr);
          continue;
        }
        bool is_started = false;
        for (int earlier = 0; earlier < pass; ++earlier) is_started = is_started || is_in_pass(y, earlier, l.width);
        if (is_started) pack_row(st.row.data(), img, y, l);
        else std::fill(st.row.begin(), st.row.end(), (png_byte)0);
        png_read_row(st.png, st.row.data(), nullptr);
        unpack(st.row.data(), stride, img, y, 1, l);
      }
  } else {
    for (unsigned int y0 = 0; y0 < img._height; y0 += strip_rows) {
      const unsigned int count = std::min(strip_rows, img._height - y0);
      for (unsigned int r = 0; r < count; ++r) png_read_row(st.png, st.row.data() + r * stride, nullptr);
      const png_byte *const rows = st.row.data();
      lumo::parallel_ranges(count, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
        unpack(rows + begin * stride, stride, img, y0 + (unsigned int)begin, (unsigned int)(end - begin), l);
      });
    }
  }
  png_read_end(st.png, st.end);
  return true;
}

}  // namespace
}  // namespace png_codec

template<typename T>
const Lumo<T> &Lumo<T>::_save_png(std::FILE *file, const char *filename, unsigned int bytes_per_value) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_png(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(file, filename);
    return *this;
  }
  const char *const shown = filename ? filename : "(FILE*)";
  double vmin = (double)_data[0], vmax = vmin;
  for (const T *p = _data, *const pe = _data + size(); p < pe; ++p) {
    const double v = (double)*p;
    if (v < vmin) vmin = v;
    if (v > vmax) vmax = v;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_png(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, shown);
  if (vmin < 0 || (bytes_per_value == 1 && vmax >= 256) || vmax >= 65536)
    lumo::warn(LUMO_INSTANCE "save_png(): Instance has pixel values in [%g,%g], probable type overflow in file '%s'.",
               lumo_instance, vmin, vmax, shown);
  // Depths of 3 bytes and more are libpng's to refuse; a huge count must not wrap to a valid one.
  const int bit_depth = bytes_per_value ? (bytes_per_value < 64 ? (int)(8 * bytes_per_value) : 512) : vmax >= 256 ? 16 : 8;
  const unsigned int channels = _spectrum < 4 ? _spectrum : 4;
  static const int color_types[4] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                     PNG_COLOR_TYPE_RGB_ALPHA};
  const auto write = [&](std::FILE *f) {
    png_codec::write_state st;
    if (const char *const missing = png_codec::make_structures(st))
      throw LumoIOException(LUMO_INSTANCE "save_png(): Failed to initialize '%s' structure when saving file '%s'.",
                            lumo_instance, missing, shown);
    unsigned int strip_rows = 1;
    if (bit_depth == 8 || bit_depth == 16) {
      const std::size_t stride = (std::size_t)_width * channels * (bit_depth / 8);
      strip_rows = png_codec::rows_per_strip(_height, stride);
      st.row.resize(stride * strip_rows);
    }
    const bool is_parallel = lumo::is_parallel_pass((std::uint64_t)_width * _height * channels * (bit_depth / 8));
    if (!png_codec::write_png(st, f, *this, bit_depth, color_types[channels - 1], channels, strip_rows, is_parallel))
      throw LumoIOException(LUMO_INSTANCE "save_png(): Encountered unknown fatal error in libpng when saving file '%s'.",
                            lumo_instance, shown);
  };
  if (file) write(file);
  else lumo::write_whole_file(filename, write);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_load_png_float(std::FILE *file, const char *filename, unsigned int *bits_per_value) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_png(): Specified filename is (null).", lumo_instance);
  const char *const shown = filename ? filename : "(FILE*)";
  native::opened_file in(file, filename, "rb");
  std::FILE *const f = in.stream();
  png_byte signature[8] = {};
  lumo::fread(signature, 8, f);
  if (png_sig_cmp(signature, 0, 8))
    throw LumoIOException(LUMO_INSTANCE "load_png(): Invalid PNG file '%s'.", lumo_instance, shown);
  png_codec::read_state st;
  if (const char *const missing = png_codec::make_structures(st))
    throw LumoIOException(LUMO_INSTANCE "load_png(): Failed to initialize '%s' structure for file '%s'.", lumo_instance,
                          missing, shown);
  const auto fatal = [&]() {
    return LumoIOException(LUMO_INSTANCE "load_png(): Encountered unknown fatal error in libpng for file '%s'.",
                           lumo_instance, shown);
  };
  png_codec::read_layout l;
  if (!png_codec::read_header(st, f, l, bits_per_value) || png_codec::is_beyond(l, f)) throw fatal();
  if (l.bit_depth != 8 && l.bit_depth != 16)
    throw LumoIOException(LUMO_INSTANCE "load_png(): Invalid bit depth %u in file '%s'.", lumo_instance,
                          (unsigned int)l.bit_depth, shown);
  if (l.channels < 1 || l.channels > 4)
    throw LumoIOException(LUMO_INSTANCE "load_png(): Invalid color coding type %u in file '%s'.", lumo_instance,
                          (unsigned int)l.color_type, shown);
  // The image is sized first, so a header announcing an impossible size costs no row buffers;
  // it takes the place of this one only once the whole file has been decoded.
  Lumo<float> result;
  result.assign(l.width, l.height, 1, l.channels);
  const std::size_t stride = png_get_rowbytes(st.png, st.info);
  const unsigned int strip_rows = l.passes > 1 ? 1U : png_codec::rows_per_strip(l.height, stride);
  st.row.resize(stride * strip_rows);
  const bool is_parallel = lumo::is_parallel_pass(result.size() * sizeof(float));
  if (!png_codec::read_rows(st, result, l, strip_rows, is_parallel)) throw fatal();
  in.close();
  result.move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_PNG_(T) template const Lumo<T> &Lumo<T>::_save_png(std::FILE *, const char *, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PNG_)
#undef LUMO_INSTANTIATE_PNG_
template Lumo<float> &Lumo<float>::_load_png_float(std::FILE *, const char *, unsigned int *);

}  // namespace lumo_library

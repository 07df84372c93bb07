// PNM and PNK files: the binary PNM writer, the PNK writer and the reader of P1 to P9.
#include <cmath>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

namespace {
// Counts values, not bytes. It bounds the conversion buffer in _save_pnk, so memory stays flat for
// large images and the narrowing to unsigned int there loses nothing.
constexpr std::uint64_t write_chunk = 1048576;  // values converted per write
// Counts samples, so a colour image gets a third as many pixels per block: 4194304 / 3 = 1398101.
constexpr std::uint64_t write_pixel_chunk = 4194304;  // PNM samples converted per write
// A multiple of 3, and so is its half. Blocks of P6 samples therefore end on a pixel boundary,
// which store() in _read_pnm relies on when it divides positions by 3.
constexpr std::uint64_t read_chunk_bytes = 25165824;  // 24 MiB per block read
}  // namespace

// Writes the first slice as P5 (one channel) or P6 (two or more). A bytes_per_value of 0 picks the
// sample width from the largest value, 1 forces 8 bits and anything else 16. Values out of range
// only cause a warning. Samples are converted block by block into one reused buffer, by several
// threads, and written in order.
template<typename T>
const Lumo<T> &Lumo<T>::_save_pnm(std::FILE *file, const char *filename, unsigned int bytes_per_value) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_pnm(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_pnm(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  // An empty image produces neither header nor samples, and the range scan below is never reached
  // without values.
  if (is_empty()) {
    lumo::codec::write_through(file, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  double vmin = 0;
  // Bytes always fit in 8-bit samples: their range would decide nothing, so it is not scanned.
  constexpr bool is_byte_type = std::is_same<T, unsigned char>::value || std::is_same<T, bool>::value;
  // For byte types vmax stays 0, which selects 8 bits when the width is left open and keeps the
  // overflow warning quiet.
  const double vmax = is_byte_type ? 0 : (double)max_min(vmin);
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_pnm(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, shown);
  if (_spectrum > 3)
    lumo::warn(LUMO_INSTANCE "save_pnm(): Instance is multispectral, only the three first channels will be saved in "
               "file '%s'.",
               lumo_instance, shown);
  // With bytes_per_value 0 a maximum of 256 or more moves to 16 bits, so the limit of 256 matters
  // only when one byte is forced.
  if (vmin < 0 || (bytes_per_value == 1 && vmax >= 256) || vmax >= 65536)
    lumo::warn(LUMO_INSTANCE "save_pnm(): Instance has pixel values in [%g,%g], probable type overflow in file '%s'.",
               lumo_instance, vmin, vmax, shown);
  // With the width left open, a maximum of 255 gives 8 bits and 255 in the header, 256 gives 16
  // bits and 4095, and 5000 gives 16 bits and 65535.
  const bool is_16bit = bytes_per_value == 0 ? vmax >= 256 : bytes_per_value != 1;
  // The maximum value always agrees with the sample width, so the file reads back.
  const unsigned int maximum = !is_16bit ? 255 : vmax < 4096 ? 4095 : 65535;
  // Two channels also count as colour, because P6 has no two-sample form; the third sample is then
  // written as 0.
  const bool is_colour = _spectrum > 1;
  const std::uint64_t wh = (std::uint64_t)_width * _height;
  const std::uint64_t per_pixel = is_colour ? 3 : 1;
  // Rounded down to whole pixels. A 3000 x 2000 colour image has 18000000 samples, so the cap
  // applies: 1398101 pixels per block and five blocks. The image is not empty here, so the result
  // is at least 1.
  const std::uint64_t chunk_pixels = (wh * per_pixel < write_pixel_chunk ? wh * per_pixel : write_pixel_chunk) / per_pixel;
  // Channels are stored one after the other, each with all its slices, hence the step of wh *
  // _depth. Reading only wh values from each start yields the first slice.
  const T *const c0 = _data, *const c1 = is_colour ? _data + wh * _depth : nullptr,
              *const c2 = _spectrum > 2 ? _data + 2 * wh * _depth : nullptr;
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        if (std::fprintf(f, "P%c\n%u %u\n%u\n", is_colour ? '6' : '5', _width, _height, maximum) < 0) failed();
        // Generic over the buffer's element type, so one body serves both sample widths.
        const auto write_samples = [&](auto *buffer) {
          using sample = std::remove_pointer_t<decltype(buffer)>;
          constexpr bool is_swapped = sizeof(sample) == 2;
          const bool is_little = lumo::is_little_endian_host();
          // Binary PNM stores 16-bit samples with the high byte first. On a little-endian host
          // 0x1234 is therefore kept as 0x3412, which lands in the file as 12 34.
          const auto put = [is_little](sample *at, T v) {
            const sample s = (sample)lumo::codec::wrapped(v);
            *at = is_swapped && is_little ? (sample)((s >> 8) | (s << 8)) : s;
          };
          for (std::uint64_t o = 0; o < wh; o += chunk_pixels) {
            const std::uint64_t k = wh - o < chunk_pixels ? wh - o : chunk_pixels;
            // Each pixel on its own, by all threads.
            lumo::parallel_pass<T>(k, [&](std::uint64_t b, std::uint64_t e) {
              // b counts pixels within this block, while the source index adds the block's start
              // o. Each range writes its own part of the buffer, so threads do not overlap.
              sample *p = buffer + b * per_pixel;
              if (!is_colour) {
                for (std::uint64_t i = o + b; i < o + e; ++i) put(p++, c0[i]);
              } else if (c2) {
                for (std::uint64_t i = o + b; i < o + e; ++i, p += 3) {
                  put(p, c0[i]);
                  put(p + 1, c1[i]);
                  put(p + 2, c2[i]);
                }
              } else {
                for (std::uint64_t i = o + b; i < o + e; ++i, p += 3) {
                  put(p, c0[i]);
                  put(p + 1, c1[i]);
                  p[2] = 0;
                }
              }
            });
            const std::uint64_t count = k * per_pixel;
            if (lumo::fwrite(buffer, count, f) != count) failed();
          }
        };
        const unsigned int buffer_size = (unsigned int)(chunk_pixels * per_pixel);
        if (is_16bit) {
          Lumo<unsigned short> buffer(buffer_size);
          write_samples(buffer._data);
        } else {
          Lumo<unsigned char> buffer(buffer_size);
          write_samples(buffer._data);
        }
      },
      failed);
  return *this;
}

// Writes the first channel with all its slices. One-byte types become P5, floating-point types P9
// with float values, and the rest P8 with 32-bit integers. P8 and P9 values are not byte-swapped,
// matching _read_pnm, which does not swap them either.
template<typename T>
const Lumo<T> &Lumo<T>::_save_pnk(std::FILE *file, const char *filename) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_pnk(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_pnk(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  if (is_empty()) {
    lumo::codec::write_through(file, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  if (_spectrum > 1)
    lumo::warn(LUMO_INSTANCE "save_pnk(): Instance is multispectral, only the first channel will be saved in file "
               "'%s'.",
               lumo_instance, shown);
  constexpr bool is_byte = sizeof(T) == 1;
  // A single slice of bytes is plain PNM. Width 0 resolves to 8 bits there, since no one-byte
  // value reaches 256.
  if (is_byte && _depth == 1) return _save_pnm(file, filename, 0);
  // The first channel lies at the start of the data, so the first n values are exactly what is
  // saved.
  const std::uint64_t n = (std::uint64_t)_width * _height * _depth;
  const std::uint64_t chunk = n < write_chunk ? n : write_chunk;
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        int written;
        if constexpr (is_byte) {
          // The depth goes on the size line and the maximum on its own line; _read_pnm takes a
          // third number of a P5 size line as the depth.
          written = std::fprintf(f, "P5\n%u %u %u\n255\n", _width, _height, _depth);
        } else if constexpr (std::is_floating_point<T>::value) {
          const double m = (double)max();
          written = _depth > 1 ? std::fprintf(f, "P9\n%u %u %u\n%g\n", _width, _height, _depth, m)
                               : std::fprintf(f, "P9\n%u %u\n%g\n", _width, _height, m);
        } else {
          // Keeps the low 32 bits, as the pixel loop below does: an unsigned 4294967295 is written
          // as -1.
          const int m = (int)(std::uint32_t)max();
          written = _depth > 1 ? std::fprintf(f, "P8\n%u %u %u\n%d\n", _width, _height, _depth, m)
                               : std::fprintf(f, "P8\n%u %u\n%d\n", _width, _height, m);
        }
        if (written < 0) failed();
        using stored = std::conditional_t<is_byte, unsigned char,
                                          std::conditional_t<std::is_floating_point<T>::value, float, int>>;
        Lumo<stored> buffer((unsigned int)chunk);
        for (std::uint64_t o = 0; o < n; o += chunk) {
          const std::uint64_t k = n - o < chunk ? n - o : chunk;
          for (std::uint64_t i = 0; i < k; ++i) {
            if constexpr (std::is_floating_point<T>::value) buffer._data[i] = (float)_data[o + i];
            else buffer._data[i] = (stored)(std::uint32_t)_data[o + i];
          }
          if (lumo::fwrite(buffer._data, k, f) != k) failed();
        }
      },
      failed);
  return *this;
}

// Parses the header, checks the announced size against the file, then fills a separate image that
// replaces this one only at the end. A read that fails midway thus leaves the instance as it was;
// only an unsupported type number empties it.
template<typename T>
Lumo<T> &Lumo<T>::_read_pnm(std::FILE *file, const char *filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_pnm(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  lumo::codec::header_lines header(f);
  unsigned int variant = 0;
  if (!header.read_first() || std::sscanf(header.line(), " P%u", &variant) != 1)
    throw LumoIOException(LUMO_INSTANCE "load_pnm(): PNM header not found in file '%s'.", lumo_instance, shown);
  header.read_next();
  unsigned int W = 0, H = 0, D = 1, maximum = 255;
  // The size line may also carry the depth and maximum, so the number of fields found decides how
  // they are read.
  const int count = std::sscanf(header.line(), " %u %u %u %u", &W, &H, &D, &maximum);
  if (count < 2)
    throw LumoIOException(LUMO_INSTANCE "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'.", lumo_instance,
                          shown);
  if (count < 3) D = 1;
  // P1 and P4 hold single bits and have no maximum field.
  if (variant != 1 && variant != 4) {
    const bool is_volume_form = variant == 5 || variant == 7 || variant == 8 || variant == 9;
    // Three numbers are ambiguous. In P5, "4 3 2" means two slices, with the maximum on the next
    // line; in P6, "4 3 255" already holds the maximum, which was scanned into D and is moved
    // below.
    if (count == 2 || (count == 3 && is_volume_form)) {
      header.read_next();
      if (std::sscanf(header.line(), "%u", &maximum) != 1) {
        lumo::warn(LUMO_INSTANCE "load_pnm(): COLORMAX field is undefined in file '%s'.", lumo_instance, shown);
        maximum = 255;
      }
    } else if (count == 3) {
      maximum = D;
      D = 1;
    }
  }
  // Takes exactly one character before the data. In the binary forms the next byte is already a
  // sample, so skipping more would shift the whole image.
  std::fgetc(f);
  if (variant < 1 || variant > 9) {
    assign();
    in.close();
    throw LumoIOException(LUMO_INSTANCE "load_pnm(): PNM type 'P%d' found, but type is not supported.", lumo_instance,
                          (int)variant);
  }
  const bool has_depth = variant == 4 || variant == 5 || variant >= 7;
  // Drops a depth the type cannot have: a P6 size line "4 3 2 255" gives one slice and keeps 255
  // as the maximum.
  if (!has_depth) D = 1;
  const unsigned int S = variant == 3 || variant == 6 ? 3 : 1;
  bool is_too_large;
  const std::uint64_t whd = lumo::safe_size(W, H, D, 1, &is_too_large);
  const auto truncated = [&] {
    throw LumoIOException(LUMO_INSTANCE "load_pnm(): File '%s' ends before the end of its data.", lumo_instance, shown);
  };
  // No file holds 2^58 values, and the byte counts below must not wrap.
  if (is_too_large || whd >> 58) truncated();
  if (!whd) {
    in.close();
    return assign();
  }
  // A maximum of 255 still fits one byte, while 4095 takes two. P8 and P9 ignore the maximum,
  // their values being always four bytes.
  const std::uint64_t sample_bytes = (variant == 5 || variant == 6 || variant == 7) && maximum > 255 ? 2 : 1;
  std::uint64_t needed;  // a lower bound for the text forms: one character a value
  switch (variant) {
    // Bit rows are padded to whole bytes, so a width of 10 takes 2 bytes per row.
    case 4: needed = ((std::uint64_t)W + 7) / 8 * H * D; break;
    case 8:
    case 9: needed = 4 * whd; break;
    default: needed = whd * S * sample_bytes;
  }
  // Comes before the allocation, so a header announcing more than the file holds does not reserve
  // memory for it.
  if (lumo::codec::is_short(f, needed)) truncated();
  Lumo<T> res(W, H, D, S);
  T *const out = res._data;
  const std::uint64_t wh = (std::uint64_t)W * H;
  if (variant <= 3) {
    const auto invalid = [&] {
      throw LumoIOException(LUMO_INSTANCE "load_pnm(): Missing or invalid values in file '%s'.", lumo_instance, shown);
    };
    for (std::uint64_t i = 0; i < wh; ++i) {
      // P3 lists each pixel's three values together, while the image keeps whole planes. D is 1
      // here, so planes are wh values apart.
      if (variant == 3) {
        int r, g, b;
        if (std::fscanf(f, "%d %d %d", &r, &g, &b) != 3) invalid();
        out[i] = (T)r;
        out[i + wh] = (T)g;
        out[i + 2 * wh] = (T)b;
      } else {
        int v;
        if (std::fscanf(f, "%d", &v) != 1) invalid();
        // In P1 a set bit means black, hence 0, and a clear bit becomes 255.
        out[i] = variant == 1 ? (T)(v ? 0 : 255) : (T)v;
      }
    }
  } else if (variant == 4) {
    const std::uint64_t row_bytes = ((std::uint64_t)W + 7) / 8, rows = (std::uint64_t)H * D;
    // A block holds whole rows, and at least one even if a row exceeds the block size. A width of
    // 1000 gives 125 bytes per row and 201326 rows per block.
    const std::uint64_t chunk_rows = row_bytes < read_chunk_bytes ? read_chunk_bytes / row_bytes : 1;
    Lumo<unsigned char> buffer((unsigned int)(row_bytes * (rows < chunk_rows ? rows : chunk_rows)));
    for (std::uint64_t r = 0; r < rows; r += chunk_rows) {
      const std::uint64_t k = rows - r < chunk_rows ? rows - r : chunk_rows;
      if (lumo::fread(buffer._data, k * row_bytes, f) != k * row_bytes) truncated();
      // The leftmost pixel is the highest bit of a byte: x = 10 reads byte 1 shifted right by 5.
      // Padding bits at the row's end are never looked at.
      for (std::uint64_t j = 0; j < k; ++j) {
        const unsigned char *const bits = buffer._data + j * row_bytes;
        T *const row = out + (r + j) * W;
        for (unsigned int x = 0; x < W; ++x) row[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? (T)0 : (T)255;
      }
    }
  } else {
    // Samples of the binary forms, in file order: channel-interleaved for P6. The block's values
    // are spread over the planes by all threads, each value on its own.
    const auto store = [&](std::uint64_t first, auto *values, std::uint64_t k, bool is_swapped) {
      // Swapping applies only to two-byte samples; for the other types the flag has no effect.
      const auto value = [values, is_swapped](std::uint64_t i) {
        const auto v = values[i];
        if constexpr (sizeof(v) == 2) return is_swapped ? (decltype(v))((v >> 8) | (v << 8)) : v;
        else return v;
      };
      if (S == 1) {
        lumo::parallel_pass<T>(k, [&](std::uint64_t b, std::uint64_t e) {
          for (std::uint64_t i = b; i < e; ++i) out[first + i] = (T)value(i);
        });
        return;
      }
      // first and k are multiples of 3 here, so each block starts at red. The second block of
      // 8-bit samples starts at value 25165824, which is pixel 8388608.
      const std::uint64_t p0 = first / 3;
      lumo::parallel_pass<T>(k / 3, [&](std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t p = b; p < e; ++p) {
          out[p0 + p] = (T)value(3 * p);
          out[p0 + p + wh] = (T)value(3 * p + 1);
          out[p0 + p + 2 * wh] = (T)value(3 * p + 2);
        }
      });
    };
    // chunk counts values of the buffer's type, and the buffer must hold that many. The last block
    // may be shorter.
    const auto read_all = [&](auto *buffer, std::uint64_t chunk, bool is_big_endian) {
      const std::uint64_t total = whd * S;
      for (std::uint64_t o = 0; o < total; o += chunk) {
        const std::uint64_t k = total - o < chunk ? total - o : chunk;
        if (lumo::fread(buffer, k, f) != k) truncated();
        store(o, buffer, k, is_big_endian && lumo::is_little_endian_host());
      }
    };
    const std::uint64_t total = whd * S;
    if (variant == 8 || variant == 9) {
      const std::uint64_t chunk = total < read_chunk_bytes ? total : read_chunk_bytes;
      if (variant == 8) {
        Lumo<int> buffer((unsigned int)chunk);
        read_all(buffer._data, chunk, false);
      } else {
        Lumo<float> buffer((unsigned int)chunk);
        read_all(buffer._data, chunk, false);
      }
    } else if (sample_bytes == 2) {
      const std::uint64_t most = read_chunk_bytes / 2, chunk = total < most ? total : most;
      Lumo<unsigned short> buffer((unsigned int)chunk);
      read_all(buffer._data, chunk, true);
    } else {
      const std::uint64_t chunk = total < read_chunk_bytes ? total : read_chunk_bytes;
      Lumo<unsigned char> buffer((unsigned int)chunk);
      read_all(buffer._data, chunk, false);
    }
  }
  in.close();
  return res.move_to(*this);
}

// The template bodies live in this source file, so the writers are instantiated here for every
// pixel type. The reader is instantiated for float alone.
#define LUMO_INSTANTIATE_PNM_(T) \
  template const Lumo<T> &Lumo<T>::_save_pnm(std::FILE *, const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::_save_pnk(std::FILE *, const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PNM_)
#undef LUMO_INSTANTIATE_PNM_
template Lumo<float> &Lumo<float>::_read_pnm(std::FILE *, const char *);

}  // namespace lumo_library

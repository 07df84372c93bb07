// PFM files: the float map writer for every pixel type and the reader into float images.
#include <algorithm>
#include <string>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

// Converts images to and from PFM, whose rows run bottom to top with interleaved channels, while
// the image keeps top-down rows in separate channel planes. Both directions pass the pixels
// through a float buffer of at most 1048576 values, so extra memory stays bounded whatever the
// image size. The writer emits big-endian floats; the reader takes the byte order from the sign of
// the scale field. Reading fills a separate image, which replaces the current one only after all
// the data has arrived.
template<typename T>
const Lumo<T> &Lumo<T>::save_pfm(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_pfm(): Specified filename is (null).", lumo_instance);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_pfm(): Failed to write data to file '%s'.", lumo_instance, filename);
  };
  if (is_empty()) {
    lumo::codec::write_through(nullptr, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_pfm(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, filename);
  if (_spectrum > 3)
    lumo::warn(LUMO_INSTANCE "save_pfm(): image instance is multispectral, only the three first channels will be saved "
               "in file '%s'.",
               lumo_instance, filename);
  // Two channels are also written as colour, with zeros for the third, since the header offers
  // only one or three.
  const bool is_colour = _spectrum > 1;
  const unsigned int per_pixel = is_colour ? 3 : 1;
  const std::uint64_t wh = (std::uint64_t)_width * _height;
  // Channel planes lie wh * _depth apart, so the offsets include the depth even though only the
  // first slice is written.
  const T *const c0 = _data, *const c1 = is_colour ? _data + wh * _depth : nullptr,
              *const c2 = _spectrum > 2 ? _data + 2 * wh * _depth : nullptr;
  lumo::codec::write_through(
      nullptr, filename,
      [&](std::FILE *f) {
        // The positive scale 1.0 declares big-endian data, which is why little-endian hosts swap
        // each chunk below.
        if (std::fprintf(f, "P%c\n%u %u\n1.0\n", is_colour ? 'F' : 'f', _width, _height) < 0) failed();
        // The file's pixels, the last row first, a buffer of them at a time: a row wider than the
        // buffer takes several.
        const std::uint64_t values = (std::uint64_t)per_pixel * wh, buffer_values = values < 1048576 ? values : 1048576,
                            chunk_pixels = buffer_values / per_pixel;
        Lumo<float> buffer((unsigned int)buffer_values);
        std::uint64_t x = 0, row = (std::uint64_t)_height - 1;
        for (std::uint64_t done = 0; done < wh;) {
          const std::uint64_t k = wh - done < chunk_pixels ? wh - done : chunk_pixels;
          float *p = buffer._data;
          for (std::uint64_t j = 0; j < k;) {
            // Copies up to the end of the row or of the chunk, whichever is nearer. With two gray
            // rows of 1000000, the first chunk takes row 1 and 48576 pixels of row 0; the second
            // resumes at x = 48576.
            const std::uint64_t n = _width - x < k - j ? _width - x : k - j, o = row * _width + x;
            for (std::uint64_t i = o; i < o + n; ++i) {
              *p++ = (float)c0[i];
              if (is_colour) {
                *p++ = (float)c1[i];
                *p++ = c2 ? (float)c2[i] : 0.0f;
              }
            }
            j += n;
            x += n;
            // After row 0 the unsigned row wraps, but both loops end before it is used again.
            if (x == _width) x = 0, --row;
          }
          const std::uint64_t count = k * per_pixel;
          if (lumo::is_little_endian_host()) lumo::invert_endianness(buffer._data, count);
          if (lumo::fwrite(buffer._data, count, f) != count) failed();
          done += k;
        }
      },
      failed);
  return *this;
}

// Parses the header, checks the announced size against the file, then decodes piece by piece. Any
// type letter other than 'F' gives one channel.
template<typename T>
Lumo<T> &Lumo<T>::_read_pfm(std::FILE *file, const char *filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_pfm(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  lumo::codec::header_lines header(f);
  char type = 0;
  if (!header.read_first() || std::sscanf(header.line(), " P%c", &type) != 1)
    throw LumoIOException(LUMO_INSTANCE "load_pfm(): PFM header not found in file '%s'.", lumo_instance, shown);
  header.read_next();
  int W = 0, H = 0;
  if (std::sscanf(header.line(), " %d %d", &W, &H) != 2)
    throw LumoIOException(LUMO_INSTANCE "load_pfm(): WIDTH and HEIGHT fields are undefined in file '%s'.",
                          lumo_instance, shown);
  if (W < 1 || H < 1)
    throw LumoIOException(LUMO_INSTANCE "load_pfm(): WIDTH (%d) and HEIGHT (%d) fields are invalid in file '%s'.",
                          lumo_instance, W, H, shown);
  header.read_next();
  double scale = 0;
  if (!header.line()[0] || std::sscanf(header.line(), "%lf", &scale) != 1) {
    lumo::warn(LUMO_INSTANCE "load_pfm(): SCALE field is undefined in file '%s'.", lumo_instance, shown);
    scale = 0;
  }
  // Consumes the one character between the scale line and the binary values; a missed or extra
  // byte would shift every float.
  std::fgetc(f);
  const unsigned int S = type == 'F' ? 3 : 1;
  const auto truncated = [&] {
    throw LumoIOException(LUMO_INSTANCE "load_pfm(): File '%s' ends before the end of its data.", lumo_instance, shown);
  };
  // Sizes in 64 bits; no file holds 2^62 bytes, so a larger count never wraps to one it does.
  const std::uint64_t wh = (std::uint64_t)W * H;
  // This comes before the image is allocated, so an oversized header fails without taking that
  // memory.
  if (wh * S >> 60 || lumo::codec::is_short(f, wh * S * 4)) truncated();
  Lumo<T> res((unsigned int)W, (unsigned int)H, 1, S);
  // A row is read a piece of at most 2^20 values at a time, whatever its width.
  const std::uint64_t piece = std::min<std::uint64_t>((std::uint64_t)W, 1048576 / S);
  Lumo<float> buffer((unsigned int)(piece * S));
  // Only the sign of scale counts; its magnitude is not applied to the pixels. A missing scale,
  // set to 0, is read as little-endian: no swap on a little-endian host, a swap on a big-endian
  // one.
  const bool is_swapped = (scale > 0) == lumo::is_little_endian_host();
  for (int y = 0; y < H; ++y) {
    // The file's first row is the image's last.
    T *const out = res._data + (std::uint64_t)(H - 1 - y) * W;
    for (std::uint64_t x0 = 0; x0 < (std::uint64_t)W; x0 += piece) {
      const std::uint64_t n = std::min(piece, (std::uint64_t)W - x0), count = n * S;
      if (lumo::fread(buffer._data, count, f) != count) truncated();
      if (is_swapped) lumo::invert_endianness(buffer._data, count);
      // Splits interleaved samples into planes wh values apart.
      for (std::uint64_t x = 0; x < n; ++x)
        for (unsigned int c = 0; c < S; ++c) out[x0 + x + wh * c] = (T)buffer._data[x * S + c];
    }
  }
  in.close();
  return res.move_to(*this);
}

#define LUMO_INSTANTIATE_PFM_(T) template const Lumo<T> &Lumo<T>::save_pfm(const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PFM_)
#undef LUMO_INSTANTIATE_PFM_
template Lumo<float> &Lumo<float>::_read_pfm(std::FILE *, const char *);

}  // namespace lumo_library

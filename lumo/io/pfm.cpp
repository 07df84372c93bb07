// PFM files: the float map writer for every pixel type and the reader into float images.
#include <string>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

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
  const bool is_colour = _spectrum > 1;
  const unsigned int per_pixel = is_colour ? 3 : 1;
  const std::uint64_t wh = (std::uint64_t)_width * _height;
  const T *const c0 = _data, *const c1 = is_colour ? _data + wh * _depth : nullptr,
              *const c2 = _spectrum > 2 ? _data + 2 * wh * _depth : nullptr;
  lumo::codec::write_through(
      nullptr, filename,
      [&](std::FILE *f) {
        if (std::fprintf(f, "P%c\n%u %u\n1.0\n", is_colour ? 'F' : 'f', _width, _height) < 0) failed();
        // Whole rows per write, the last row first.
        const std::uint64_t row = (std::uint64_t)_width * per_pixel;
        const std::uint64_t rows_per_chunk = row < 1048576 ? 1048576 / row : 1;
        const std::uint64_t chunk_rows = rows_per_chunk < _height ? rows_per_chunk : _height;
        Lumo<float> buffer((unsigned int)(chunk_rows * row));
        for (std::uint64_t done = 0; done < _height; done += chunk_rows) {
          const std::uint64_t k = _height - done < chunk_rows ? _height - done : chunk_rows;
          float *p = buffer._data;
          for (std::uint64_t j = 0; j < k; ++j) {
            const std::uint64_t o = (_height - 1 - done - j) * _width;
            for (std::uint64_t x = 0; x < _width; ++x) {
              *p++ = (float)c0[o + x];
              if (is_colour) {
                *p++ = (float)c1[o + x];
                *p++ = c2 ? (float)c2[o + x] : 0.0f;
              }
            }
          }
          const std::uint64_t count = k * row;
          if (lumo::is_little_endian_host()) lumo::invert_endianness(buffer._data, count);
          if (lumo::fwrite(buffer._data, count, f) != count) failed();
        }
      },
      failed);
  return *this;
}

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
  std::fgetc(f);
  const unsigned int S = type == 'F' ? 3 : 1;
  const std::uint64_t row = (std::uint64_t)W * S;
  if (lumo::codec::is_short(f, row * H * 4))
    throw LumoIOException(LUMO_INSTANCE "load_pfm(): File '%s' ends before the end of its data.", lumo_instance, shown);
  Lumo<T> res((unsigned int)W, (unsigned int)H, 1, S);
  Lumo<float> buffer((unsigned int)row);
  const std::uint64_t wh = (std::uint64_t)W * H;
  const bool is_swapped = (scale > 0) == lumo::is_little_endian_host();
  for (int y = 0; y < H; ++y) {
    if (lumo::fread(buffer._data, row, f) != row)
      throw LumoIOException(LUMO_INSTANCE "load_pfm(): File '%s' ends before the end of its data.", lumo_instance,
                            shown);
    if (is_swapped) lumo::invert_endianness(buffer._data, row);
    // The file's first row is the image's last.
    T *const out = res._data + (std::uint64_t)(H - 1 - y) * W;
    for (int x = 0; x < W; ++x)
      for (unsigned int c = 0; c < S; ++c) out[x + wh * c] = (T)buffer._data[(std::uint64_t)x * S + c];
  }
  in.close();
  return res.move_to(*this);
}

#define LUMO_INSTANTIATE_PFM_(T) template const Lumo<T> &Lumo<T>::save_pfm(const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PFM_)
#undef LUMO_INSTANTIATE_PFM_
template Lumo<float> &Lumo<float>::_read_pfm(std::FILE *, const char *);

}  // namespace lumo_library

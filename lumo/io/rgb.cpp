// Headerless 8-bit RGB and RGBA files.
#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

// Writes the first slice of an image as bare interleaved bytes, three or four per pixel, with no
// header, so a reader must already know the dimensions. Both entry points pass their record size
// to one shared writer, which also derives from it the method name shown in messages. Missing
// channels are filled in and surplus ones dropped. Output goes through write_through, whose
// callback builds every record in memory before a single fwrite.
template<typename T>
const Lumo<T> &Lumo<T>::_save_rgb_records(std::FILE *file, const char *filename, unsigned int record_size) const {
  const char *const method = record_size == 3 ? "save_rgb" : "save_rgba";
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "%s(): Specified filename is (null).", lumo_instance, method);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "%s(): Failed to write data to file '%s'.", lumo_instance, method, shown);
  };
  // An empty image still takes the normal write path, with a callback that writes no bytes.
  if (is_empty()) {
    lumo::codec::write_through(file, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  if (_spectrum != record_size)
    lumo::warn(LUMO_INSTANCE "%s(): image instance has not exactly %u channels, for file '%s'.", lumo_instance, method,
               record_size, shown);
  // The cast comes before the multiplication, so a 65536x65536 slice does not wrap to 0 in 32
  // bits. The step between channels spans all slices: a 4x2x3 image has wh 8 but plane 24.
  const std::uint64_t wh = (std::uint64_t)_width * _height, plane = wh * _depth;
  const auto byte = [](T v) { return (unsigned char)lumo::codec::wrapped(v); };
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        std::string records(wh * record_size, '\0');
        unsigned char *p = (unsigned char *)&records[0];
        const T *const c0 = _data;
        for (std::uint64_t i = 0; i < wh; ++i) {
          const unsigned char r = byte(c0[i]);
          const unsigned char g = _spectrum > 1 ? byte(c0[i + plane]) : r;
          // One channel is repeated as grey, while two channels leave blue at 0.
          const unsigned char b = _spectrum > 2 ? byte(c0[i + 2 * plane]) : _spectrum == 2 ? 0 : r;
          *p++ = r;
          *p++ = g;
          *p++ = b;
          // Without a fourth channel the alpha byte is 255, which is opaque.
          if (record_size == 4) *p++ = _spectrum > 3 ? byte(c0[i + 3 * plane]) : 255;
        }
        if (lumo::fwrite(records.data(), (std::uint64_t)records.size(), f) != records.size()) failed();
      },
      failed);
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::_save_rgb(std::FILE *file, const char *filename) const {
  return _save_rgb_records(file, filename, 3);
}

template<typename T>
const Lumo<T> &Lumo<T>::_save_rgba(std::FILE *file, const char *filename) const {
  return _save_rgb_records(file, filename, 4);
}

#define LUMO_INSTANTIATE_RGB_(T) \
  template const Lumo<T> &Lumo<T>::_save_rgb_records(std::FILE *, const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::_save_rgb(std::FILE *, const char *) const; \
  template const Lumo<T> &Lumo<T>::_save_rgba(std::FILE *, const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RGB_)
#undef LUMO_INSTANTIATE_RGB_

}  // namespace lumo_library

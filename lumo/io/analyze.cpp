// Analyze 7.5 pairs and single-file NIfTI volumes: the writer for every pixel type and the reader.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {
namespace {

// Data type code and value width of a pixel type; 0 for the 64-bit integers, whose code 8
// would announce 4-byte values.
template<typename T> constexpr short analyze_code() {
  if (std::is_same<T, unsigned char>::value || std::is_same<T, char>::value || std::is_same<T, bool>::value) return 2;
  if (std::is_same<T, unsigned short>::value || std::is_same<T, short>::value) return 4;
  if (std::is_same<T, unsigned int>::value || std::is_same<T, int>::value) return 8;
  if (std::is_same<T, float>::value) return 16;
  if (std::is_same<T, double>::value) return 64;
  return 0;
}

template<typename V> void put(std::vector<char> &header, std::size_t offset, V value) {
  std::memcpy(header.data() + offset, &value, sizeof(V));
}
template<typename V> V get(const std::vector<char> &header, std::size_t offset) {
  V value;
  std::memcpy(&value, header.data() + offset, sizeof(V));
  return value;
}
template<typename V> void swap_field(std::vector<char> &header, std::size_t offset) {
  V value = get<V>(header, offset);
  lumo::invert_endianness(&value, 1);
  put(header, offset, value);
}

// Reads exactly count bytes, false when the stream ends first.
bool read_exactly(std::FILE *f, void *buffer, std::uint64_t count) {
  return std::fread(buffer, 1, count, f) == count;
}

// The values of a file as T: integer codes go through float, doubles are scaled in double.
template<typename V, typename T>
void convert(const V *values, T *out, std::uint64_t n, float scale) {
  const bool is_parallel = lumo::is_parallel(n >= 65536);
  lumo::parallel_ranges(n, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t k = begin; k < end; ++k) {
      if constexpr (std::is_same<V, double>::value) out[k] = (T)(float)(values[k] * (double)scale);
      else out[k] = (T)((float)values[k] * scale);
    }
  });
}

}  // namespace

template<typename T>
const Lumo<T> &Lumo<T>::save_analyze(const char *const filename, const float *const voxel_size) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_analyze(): Specified filename is (null).", lumo_instance);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_analyze(): Failed to write data to file '%s'.", lumo_instance, filename);
  };
  if (is_empty()) {
    lumo::codec::write_through(nullptr, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  const std::string name = filename;
  const std::string extension = lumo::split_filename(filename);
  const auto begins = [&](const char *word) { return !lumo::strncasecmp(extension.c_str(), word, 3); };
  std::string header_name, image_name;
  // The companion's extension is always written in lower case.
  if (begins("hdr")) header_name = name, image_name = name.substr(0, name.size() - 3) + "img";
  else if (begins("img")) image_name = name, header_name = name.substr(0, name.size() - 3) + "hdr";
  else if (begins("nii")) header_name = name;
  else header_name = name + ".hdr", image_name = name + ".img";
  const bool is_single = image_name.empty();

  const short code = analyze_code<T>();
  if (!code)
    throw LumoIOException(LUMO_INSTANCE "save_analyze(): Unsupported pixel type '%s' for file '%s'.", lumo_instance,
                          pixel_type(), filename);
  // The dimension fields are signed 16 bits: a larger size would be stored cut and read back as
  // another image.
  if (_width > 32767 || _height > 32767 || _depth > 32767 || _spectrum > 32767)
    throw LumoIOException(LUMO_INSTANCE "save_analyze(): Image of size %ux%ux%ux%u does not fit in the 16-bit size "
                          "fields of %s file '%s'.",
                          lumo_instance, _width, _height, _depth, _spectrum, is_single ? "a NIfTI" : "an Analyze",
                          filename);
  std::vector<char> header(is_single ? 352 : 348, 0);
  put<int>(header, 0, 348);
  std::memcpy(header.data() + 4, "Lumo", 5);
  header[14] = ' ';
  put<int>(header, 32, 0);
  put<short>(header, 36, 4096);
  header[38] = 'r';
  put<short>(header, 40, 4);
  put<short>(header, 42, (short)_width);
  put<short>(header, 44, (short)_height);
  put<short>(header, 46, (short)_depth);
  put<short>(header, 48, (short)_spectrum);
  put<short>(header, 70, code);
  put<short>(header, 72, (short)(8 * sizeof(T)));
  for (int k = 0; k < 3; ++k) put<float>(header, 80 + 4 * k, voxel_size ? voxel_size[k] : 1.0f);
  put<float>(header, 108, is_single ? 352.0f : 0.0f);
  put<float>(header, 112, 1.0f);
  // NIfTI readers take a single file for one only by this mark: without it they look for a
  // companion .img. The other fields already read the same in both layouts.
  if (is_single) std::memcpy(header.data() + 344, "n+1", 4);

  const auto write_values = [&](std::FILE *f) {
    if (std::fwrite(_data, sizeof(T), size(), f) != size()) failed();
  };
  const auto write_header = [&](std::FILE *f) {
    if (std::fwrite(header.data(), 1, header.size(), f) != header.size()) failed();
    if (is_single) write_values(f);
  };
  // The two files of a pair take their names together, once both are complete: a header over
  // the old values, or new values under the old header, would make another image.
  if (is_single) lumo::write_whole_file(header_name.c_str(), write_header, failed);
  else lumo::write_whole_files({{header_name.c_str(), write_header}, {image_name.c_str(), write_values}}, failed);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_load_analyze(std::FILE *const file, const char *const filename, float *const voxel_size) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_analyze(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  std::string header_name, image_name;
  if (!file) {
    std::string body(filename);
    const char *const extension = lumo::split_filename(filename);
    if (*extension || (!body.empty() && body.back() == '.')) body.resize(body.size() - std::strlen(extension) - 1);
    if (!lumo::strcasecmp(extension, "hdr")) header_name = filename, image_name = body + ".img";
    else if (!lumo::strcasecmp(extension, "img")) image_name = filename, header_name = body + ".hdr";
    else header_name = filename;
  }
  const auto invalid = [&](const char *what) {
    throw LumoIOException(LUMO_INSTANCE "load_analyze(): Invalid %s in file '%s'.", lumo_instance, what, shown);
  };
  const auto short_data = [&] {
    throw LumoIOException(LUMO_INSTANCE "load_analyze(): File '%s' ends before the end of its data.", lumo_instance,
                          shown);
  };

  lumo::codec::read_stream header_stream(file, file ? nullptr : header_name.c_str());
  std::FILE *const hf = header_stream.get();
  unsigned int header_size = 0;
  if (!read_exactly(hf, &header_size, 4)) invalid("header size");
  if (!header_size)
    throw LumoIOException(LUMO_INSTANCE "load_analyze(): Invalid zero-size header in file '%s'.", lumo_instance, shown);
  const bool is_swapped = header_size > 4095;
  if (is_swapped) lumo::invert_endianness(&header_size, 1);
  // The fields read lie in the first 348 bytes: a smaller header, or one longer than its file,
  // is no header.
  if (header_size < 348 || lumo::codec::is_short(hf, header_size - 4)) invalid("header size");
  std::vector<char> header(4);
  std::memcpy(header.data(), &header_size, 4);
  {
    char chunk[65536];
    std::uint64_t left = header_size - 4;
    while (left) {
      const std::size_t n = (std::size_t)std::min<std::uint64_t>(left, sizeof(chunk));
      if (!read_exactly(hf, chunk, n)) invalid("header size");
      header.insert(header.end(), chunk, chunk + n);
      left -= n;
    }
  }
  if (is_swapped) {
    for (std::size_t offset = 40; offset <= 48; offset += 2) swap_field<short>(header, offset);
    swap_field<short>(header, 70);
    swap_field<short>(header, 72);
    for (std::size_t offset = 76; offset <= 88; offset += 4) swap_field<float>(header, offset);
    swap_field<float>(header, 108);
    swap_field<float>(header, 112);
  }
  const unsigned int code = get<unsigned short>(header, 70);
  if (code != 2 && code != 4 && code != 8 && code != 16 && code != 64)
    throw LumoIOException(LUMO_INSTANCE "load_analyze(): Unable to load datatype %d in file '%s'", lumo_instance, code,
                          shown);

  const unsigned int n = get<unsigned short>(header, 40);
  unsigned int dims[4] = {1, 1, 1, 1};
  if (!n)
    lumo::warn(LUMO_INSTANCE "load_analyze(): File '%s' defines an image with zero dimensions.", lumo_instance, shown);
  else if (n > 4)
    lumo::warn(LUMO_INSTANCE "load_analyze(): File '%s' defines an image with %u dimensions, reading only the 4 first.",
               lumo_instance, shown, n);
  for (unsigned int k = 0; k < 4 && k < n; ++k) dims[k] = get<unsigned short>(header, 42 + 2 * k);
  float scale = get<float>(header, 112);
  if (scale == 0) scale = 1;

  // The values: after the voxel offset of a single stream, from the start of a pair's image file.
  const bool is_single = file || image_name.empty();
  if (!is_single) header_stream.close();
  lumo::codec::read_stream image_stream(is_single ? hf : nullptr, is_single ? nullptr : image_name.c_str());
  std::FILE *const vf = image_stream.get();
  if (is_single) {
    const float offset = get<float>(header, 108);
    const long position = std::ftell(vf);
    const long long left = lumo::codec::bytes_left(vf);
    if (!(offset >= 0 && offset < 9e18f) ||
        (left >= 0 && position >= 0 && (double)offset > (double)position + (double)left))
      invalid("voxel offset");
    const long long target = (long long)offset;
    if (position != target && std::fseek(vf, (long)target, SEEK_SET)) {
      // A pipe moves forward only.
      if (position < 0 || target < position) invalid("voxel offset");
      char chunk[4096];
      for (long long skip = target - position; skip > 0; skip -= (long long)sizeof(chunk))
        if (!read_exactly(vf, chunk, (std::uint64_t)std::min<long long>(skip, (long long)sizeof(chunk)))) short_data();
    }
  }
  const std::uint64_t N = (std::uint64_t)dims[0] * dims[1] * dims[2] * dims[3];
  const unsigned int width = code == 64 ? 8 : code == 2 ? 1 : code == 4 ? 2 : 4;
  // No file holds 2^58 values, and the byte count must not wrap.
  if (N >> 58 || lumo::codec::is_short(vf, N * width)) short_data();
  // A stream whose length is unknown (a pipe) may end long before the values its header announces:
  // its values are read in chunks as they come, and memory for the image is taken only once they
  // have all arrived.
  const bool is_length_known = lumo::codec::bytes_left(vf) >= 0;
  Lumo<T> res;
  if (is_length_known || !N) res.assign(dims[0], dims[1], dims[2], dims[3]);
  if (N) {
    const auto read_as = [&](auto stored) {
      typedef decltype(stored) V;
      // Floats of a stream of known length are read into the image itself and scaled there.
      const bool is_in_place = std::is_same<V, T>::value && std::is_same<T, float>::value && is_length_known;
      std::vector<V> values;
      if (is_in_place) {
        if (!read_exactly(vf, res._data, N * sizeof(V))) short_data();
      } else {
        constexpr std::uint64_t chunk = (std::uint64_t)1 << 20;
        if (is_length_known) values.reserve(N);
        for (std::uint64_t done = 0; done < N;) {
          const std::uint64_t n = std::min(N - done, chunk);
          values.resize(done + n);
          if (!read_exactly(vf, values.data() + done, n * sizeof(V))) short_data();
          done += n;
        }
        if (!is_length_known) res.assign(dims[0], dims[1], dims[2], dims[3]);
      }
      V *const p = is_in_place ? (V *)res._data : values.data();
      if (is_swapped && sizeof(V) > 1) lumo::invert_endianness(p, N);
      if (!is_in_place || scale != 1) convert(p, res._data, N, scale);
    };
    switch (code) {
      case 2: read_as((unsigned char)0); break;
      case 4: read_as((short)0); break;
      case 8: read_as((int)0); break;
      case 16: read_as((float)0); break;
      default: read_as((double)0);
    }
  }
  image_stream.close();
  header_stream.close();
  if (voxel_size)
    for (int k = 0; k < 3; ++k) voxel_size[k] = get<float>(header, 80 + 4 * k);
  return res.move_to(*this);
}

#define LUMO_INSTANTIATE_ANALYZE_(T) \
  template const Lumo<T> &Lumo<T>::save_analyze(const char *, const float *) const; \
  template Lumo<T> &Lumo<T>::_load_analyze(std::FILE *, const char *, float *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_ANALYZE_)
#undef LUMO_INSTANTIATE_ANALYZE_

}  // namespace lumo_library

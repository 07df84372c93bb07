// Pandore files: the writer for every pixel type (36-byte header, dimension words, planar samples) and the reader of its 33 object types.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {

namespace {

// Converts images to and from the Pandore layout: a 36-byte header, a run of 32-bit dimension
// words, then the samples. Saving picks an object identifier from the image's shape and pixel
// type, lets the header-length helper fill the words for it, and sends everything through one
// write callback. Loading goes the other way: the identifier read from the header is looked up in
// the type table, and that row drives how many words are read and what each means. Both sides must
// agree on word order, so a change to the helper's switch needs a matching change in the table.
// The loader builds its result in a local image and moves it into the target at the end.
enum class pandore_sample { none, bytes, int32, uint32, float32, labels };

// One row per accepted object type: its sample type, the count of dimension words, which words
// (from 1) give width, height, depth and spectrum (0 for none: size 1; colour objects have 3
// channels whatever their words say), and the coordinate count of a point.
constexpr unsigned int colour = 100;
struct pandore_type {
  pandore_sample sample;
  unsigned int words, width, height, depth, spectrum;
  unsigned int points;
};

// Identifiers that come in regular runs are decoded by arithmetic, the rest by the switch. An
// identifier that matches neither, such as 0, 14 or 37, gets the none row, which the loader turns
// into an exception.
pandore_type pandore_type_of(unsigned int id) {
  using S = pandore_sample;
  static const S by_sample[4] = {S::bytes, S::int32, S::uint32, S::float32};
  if (id >= 2 && id <= 10) {  // grey 1D, 2D, 3D: bytes, int32, float
    // For example, id 6 gives family (6 - 2) / 3 = 1 and kind 1: a 2D int32 image with three
    // words, where word 3 is the width and word 2 the height.
    const unsigned int family = (id - 2) / 3, kind = (id - 2) % 3;
    const S s = kind == 0 ? S::bytes : kind == 1 ? S::int32 : S::float32;
    if (family == 0) return {s, 2, 2, 0, 0, 0, 0};
    if (family == 1) return {s, 3, 3, 2, 0, 0, 0};
    return {s, 4, 4, 3, 2, 0, 0};
  }
  switch (id) {
    // Label objects carry one more word after the sizes. The loader takes that last word as the
    // label count and derives the sample size from it.
    case 11: return {S::labels, 3, 2, 0, 0, 0, 0};
    case 12: return {S::labels, 4, 3, 2, 0, 0, 0};
    case 13: return {S::labels, 5, 4, 3, 2, 0, 0};
    case 16: return {S::bytes, 4, 3, 2, 0, colour, 0};
    case 17: return {S::int32, 4, 3, 2, 0, colour, 0};
    case 18: return {S::float32, 4, 3, 2, 0, colour, 0};
    case 19: return {S::bytes, 5, 4, 3, 2, colour, 0};
    case 20: return {S::int32, 5, 4, 3, 2, colour, 0};
    case 21: return {S::float32, 5, 4, 3, 2, colour, 0};
    // Points have no dimension words: their coordinates follow the header directly, so the nonzero
    // last field makes the loader branch off before it reads any words.
    case 34: return {S::int32, 0, 0, 0, 0, 0, 1};
    case 35: return {S::int32, 0, 0, 0, 0, 0, 2};
    case 36: return {S::int32, 0, 0, 0, 0, 0, 3};
    default: break;
  }
  if (id >= 22 && id <= 33) {  // multi-band 1D, 2D, 3D: bytes, int32, uint32, float
    // For example, id 29 gives family (29 - 22) / 4 = 1 and sample 3: a 2D float image. Word 1 is
    // the band count here and becomes the spectrum.
    const unsigned int family = (id - 22) / 4;
    const S s = by_sample[(id - 22) % 4];
    if (family == 0) return {s, 2, 2, 0, 0, 1, 0};
    if (family == 1) return {s, 3, 3, 2, 0, 1, 0};
    return {s, 4, 4, 3, 2, 1, 0};
  }
  return {S::none, 0, 0, 0, 0, 0, 0};
}

// The result is the column of the identifier table in _save_pandore(). Integer types other than
// unsigned char, bool included, share column 1, and double shares column 2 with float.
template<typename T> constexpr int pandore_sample_kind() {
  if constexpr (std::is_same<T, unsigned char>::value) return 0;
  else if constexpr (std::is_floating_point<T>::value) return 2;
  else return 1;
}

}  // namespace

// Fills dims from the outermost size to the width and returns how many words to write, at most 5,
// so the caller's array needs five entries. Colour objects put colortype after the width. An
// identifier without a case returns 0 and leaves dims untouched.
template<typename T>
unsigned int Lumo<T>::_save_pandore_header_length(unsigned int id, unsigned int *dims, unsigned int colortype) const {
  switch (id) {
    case 2: case 3: case 4:
      dims[0] = 1, dims[1] = _width;
      return 2;
    case 5: case 6: case 7:
      dims[0] = 1, dims[1] = _height, dims[2] = _width;
      return 3;
    case 8: case 9: case 10:
      dims[0] = 1, dims[1] = _depth, dims[2] = _height, dims[3] = _width;
      return 4;
    case 16: case 17: case 18:
      dims[0] = 3, dims[1] = _height, dims[2] = _width, dims[3] = colortype;
      return 4;
    case 19: case 20: case 21:
      dims[0] = 3, dims[1] = _depth, dims[2] = _height, dims[3] = _width, dims[4] = colortype;
      return 5;
    case 22: case 23: case 25:
      dims[0] = _spectrum, dims[1] = _width;
      return 2;
    case 26: case 27: case 29:
      dims[0] = _spectrum, dims[1] = _height, dims[2] = _width;
      return 3;
    case 30: case 31: case 33:
      dims[0] = _spectrum, dims[1] = _depth, dims[2] = _height, dims[3] = _width;
      return 4;
    default: return 0;
  }
}

// A 64x48 unsigned char image with 3 channels falls in family 3 and gets id 16 and the words 3,
// 48, 64, colortype. The file is then 36 + 16 + 9216 = 9268 bytes.
template<typename T>
const Lumo<T> &Lumo<T>::_save_pandore(std::FILE *file, const char *filename, unsigned int colortype) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_pandore(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_pandore(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  // An empty image has no object type. With a filename, the writer callback writes nothing; a
  // stream passed by the caller is left as it is.
  if (is_empty()) {
    if (!file) lumo::codec::write_through(nullptr, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  // Families by the first rule that holds; identifiers by sample type (bytes, int32, float).
  static const unsigned int ids[8][3] = {{2, 3, 4},    {5, 6, 7},    {8, 9, 10},   {16, 17, 18},
                                         {19, 20, 21}, {22, 23, 25}, {26, 27, 29}, {30, 31, 33}};
  // The order of the tests matters: a 64x1x1 image with 3 channels also fits the multi-band 1D
  // rule, but the colour rule comes first and stores it as a 2D colour object of height 1.
  const unsigned int family = _height == 1 && _depth == 1 && _spectrum == 1 ? 0
                              : _depth == 1 && _spectrum == 1              ? 1
                              : _spectrum == 1                             ? 2
                              : _depth == 1 && _spectrum == 3              ? 3
                              : _spectrum == 3                             ? 4
                              : _height == 1 && _depth == 1                ? 5
                              : _depth == 1                                ? 6
                                                                           : 7;
  constexpr int kind = pandore_sample_kind<T>();
  const unsigned int id = ids[family][kind];
  unsigned char header[36] = {};
  std::memcpy(header, "PANDORE04", 9);
  // The identifier is stored in the byte order of the host, as are the words and samples. A reader
  // recognises a foreign order from this field, so all of them must keep the same order.
  std::memcpy(header + 12, &id, 4);
  std::memcpy(header + 16, "Lumo", 4);
  std::memcpy(header + 25, "No date", 7);
  unsigned int dims[5] = {};
  const unsigned int n = _save_pandore_header_length(id, dims, colortype);
  const std::uint64_t count = size();
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        if (lumo::fwrite(header, 36, f) != 36 || lumo::fwrite(dims, n, f) != n) failed();
        if constexpr (kind == 0 || std::is_same<T, float>::value) {
          // Bytes and floats are their own samples.
          if (lumo::fwrite(_data, count, f) != count) failed();
        } else {
          using S = typename std::conditional<kind == 1, std::int32_t, float>::type;
          std::vector<S> samples(count);
          for (std::uint64_t i = 0; i < count; ++i) {
            // The chain of casts keeps the low 32 bits of wider or unsigned values: an unsigned
            // 4294967295 is stored as -1.
            if constexpr (kind == 1) samples[i] = (std::int32_t)(std::uint32_t)(std::uint64_t)(std::int64_t)_data[i];
            else samples[i] = (float)_data[i];
          }
          if (lumo::fwrite(samples.data(), count, f) != count) failed();
        }
      },
      failed);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_load_pandore(std::FILE *file, const char *filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_pandore(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  const auto truncated = [&] {
    in.close();
    throw LumoIOException(LUMO_INSTANCE "load_pandore(): File '%s' ends before its data.", lumo_instance, shown);
  };
  char magic[12] = {};
  // The buffer starts as zeros, so a file too short to hold the signature fails the comparison
  // below. Just the first 7 characters are folded and compared, which leaves the case and the
  // version suffix free.
  lumo::fread(magic, 12, f);
  for (int i = 0; i < 7; ++i)
    if (magic[i] >= 'A' && magic[i] <= 'Z') magic[i] = (char)(magic[i] - 'A' + 'a');
  if (std::memcmp(magic, "pandore", 7)) {
    in.close();
    throw LumoIOException(LUMO_INSTANCE "load_pandore(): PANDORE header not found in file '%s'.", lumo_instance,
                          shown);
  }
  unsigned int id = 0;
  if (std::fread(&id, 4, 1, f) != 1) truncated();
  // Known identifiers fit in one byte. An id of 5 written in the other byte order reads as
  // 0x05000000, far above 255, and the same flag later governs the words and samples.
  const bool is_swapped = id > 255;
  if (is_swapped) lumo::invert_endianness(&id, 1);
  // These 20 bytes complete the header (12 + 4 + 20 = 36). Reading past them, rather than seeking,
  // also works on a pipe.
  unsigned char unused[20];
  if (std::fread(unused, 1, 20, f) != 20) truncated();
  const pandore_type type = pandore_type_of(id);
  if (type.sample == pandore_sample::none) {
    in.close();
    throw LumoIOException(LUMO_INSTANCE "load_pandore(): Unable to load data with ID_type %u in file '%s'.",
                          lumo_instance, id, shown);
  }
  if (type.points) {
    std::int32_t coordinates[3] = {};
    if (std::fread(coordinates, 4, type.points, f) != type.points) truncated();
    if (is_swapped) lumo::invert_endianness(coordinates, type.points);
    in.close();
    Lumo<T> res(type.points, 1, 1, 1);
    // Coordinates are reversed: a 3D point stored as 7, 8, 9 becomes the pixels 9, 8, 7.
    for (unsigned int k = 0; k < type.points; ++k) res._data[k] = (T)(float)coordinates[type.points - 1 - k];
    return res.move_to(*this);
  }
  unsigned int words[5] = {};
  if (std::fread(words, 4, type.words, f) != type.words) truncated();
  if (is_swapped) lumo::invert_endianness(words, type.words);
  // Positions count from 1, and position 0 stands for a missing dimension of size 1.
  const auto word = [&](unsigned int k) { return k ? words[k - 1] : 1U; };
  const unsigned int w = word(type.width), h = word(type.height), d = word(type.depth),
                     s = type.spectrum == colour ? 3U : word(type.spectrum);
  pandore_sample sample = type.sample;
  unsigned int sample_size = sample == pandore_sample::bytes ? 1 : 4;
  if (sample == pandore_sample::labels) {
    const unsigned int labels = words[type.words - 1];
    // The sample takes the smallest width that holds the label count: 255 labels use 1 byte, 300
    // use 2 and 70000 use 4.
    sample_size = labels <= 255 ? 1 : labels <= 65535 ? 2 : 4;
  }
  if (!w || !h || !d || !s) {
    in.close();
    return assign();
  }
  // The file must hold every announced sample before anything is allocated; a stream of unknown
  // length grows the buffer only as its data arrive.
  const unsigned __int128 announced = (unsigned __int128)w * h * d * s * sample_size;
  if (announced >> 62) truncated();
  const std::uint64_t count = (std::uint64_t)w * h * d * s, total = count * sample_size;
  if (lumo::codec::is_short(f, total)) truncated();
  // The test is a plain if, so this branch compiles for every T, but it runs for float alone; that
  // is what makes reading 4-byte items straight into the pixels match their size.
  if (std::is_same<T, float>::value && sample == pandore_sample::float32 && lumo::codec::bytes_left(f) >= 0) {
    // Floats of a regular file, whose length was checked: read in place.
    Lumo<T> res(w, h, d, s);
    if (std::fread(res._data, 4, count, f) != count) truncated();
    in.close();
    if (is_swapped) lumo::invert_endianness(res._data, count);
    return res.move_to(*this);
  }
  std::vector<unsigned char> raw;
  // Data arrive in steps of at most 64 MiB: 150 MiB is read as 64, 64 and 22. A short step ends in
  // the truncation error before the buffer grows again.
  for (std::uint64_t done = 0; done < total;) {
    const std::uint64_t chunk = std::min<std::uint64_t>(total - done, (std::uint64_t)64 << 20);
    raw.resize(done + chunk);
    if (std::fread(raw.data() + done, 1, chunk, f) != chunk) truncated();
    done += chunk;
  }
  in.close();
  Lumo<T> res(w, h, d, s);
  T *const out = res._data;
  const unsigned char *const bytes = raw.data();
  // The branch is on the sample size, not the sample type, because labels may take 1, 2 or 4
  // bytes.
  if (sample_size == 1) {
    for (std::uint64_t i = 0; i < count; ++i) out[i] = (T)(float)bytes[i];
  } else if (sample_size == 2) {
    std::uint16_t *const values = (std::uint16_t *)raw.data();
    if (is_swapped) lumo::invert_endianness(values, count);
    for (std::uint64_t i = 0; i < count; ++i) out[i] = (T)(float)values[i];
  } else {
    // The swap works on the raw 32-bit patterns in place and must come before they are read as
    // floats or integers.
    if (is_swapped) lumo::invert_endianness((std::uint32_t *)raw.data(), count);
    if (sample == pandore_sample::float32) {
      const float *const values = (const float *)raw.data();
      for (std::uint64_t i = 0; i < count; ++i) out[i] = (T)values[i];
    } else if (sample == pandore_sample::int32) {
      const std::int32_t *const values = (const std::int32_t *)raw.data();
      for (std::uint64_t i = 0; i < count; ++i) out[i] = (T)(float)values[i];
    } else {
      // Both uint32 objects and labels of 4 bytes arrive here.
      const std::uint32_t *const values = (const std::uint32_t *)raw.data();
      for (std::uint64_t i = 0; i < count; ++i) out[i] = (T)(float)values[i];
    }
  }
  return res.move_to(*this);
}

#define LUMO_INSTANTIATE_PANDORE_(T) \
  template unsigned int Lumo<T>::_save_pandore_header_length(unsigned int, unsigned int *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::_save_pandore(std::FILE *, const char *, unsigned int) const; \
  template Lumo<T> &Lumo<T>::_load_pandore(std::FILE *, const char *);
// The member templates are defined in this source file, so other sources can link to them just for
// the pixel types instantiated here. A new member template defined above needs its own line in the
// macro.
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PANDORE_)
#undef LUMO_INSTANTIATE_PANDORE_

}  // namespace lumo_library

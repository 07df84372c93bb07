// PAR/REC data sets: the list reader (one image per group of slices) and the image reader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {
namespace {

struct parrec_slice {
  unsigned int number, bits, width, height, group;
  float intercept, slope, scale_slope;
};

struct parrec_group {
  unsigned int width, height, last;
};

// Skips the header of a description: lines that begin with '.' or '#', then the line that ends
// it (an empty line ends it too).
void skip_parrec_header(std::FILE *f) {
  char line[256];
  for (;;) {
    line[0] = 0;
    const int got = std::fscanf(f, "%255[^\n]%*c", line);
    if (got == EOF) return;
    if (!got) {
      std::fgetc(f);
      return;
    }
    if (line[0] != '.' && line[0] != '#') return;
  }
}

}  // namespace

template<typename T>
LumoList<T> &LumoList<T>::load_parrec(const char *const filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_parrec(): Specified filename is (null).", lumo_list_instance);
  const std::string name = filename, extension = lumo::split_filename(filename);
  const std::string body = name.substr(0, name.size() - extension.size() - (extension.empty() ? 0 : 1));
  std::string description, data;
  if (extension == "par") description = name, data = body + ".rec";
  else if (extension == "PAR") description = name, data = body + ".REC";
  else if (extension == "rec") description = body + ".par", data = name;
  else if (extension == "REC") description = body + ".PAR", data = name;

  std::FILE *const pf = lumo::fopen(description.c_str(), "r");
  struct closer {
    std::FILE *f;
    ~closer() { lumo::fclose(f); }
  } par_closer{pf};
  skip_parrec_header(pf);
  std::vector<parrec_slice> slices;
  std::vector<parrec_group> groups;
  std::uint64_t data_bytes = 0;
  parrec_slice s{};
  while (std::fscanf(pf, "%u%*u%*u%*u%*u%*u%*u%u%*u%u%u%g%g%g%*[^\n]", &s.number, &s.bits, &s.width, &s.height,
                     &s.intercept, &s.slope, &s.scale_slope) == 7) {
    if (!s.number)
      throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): Invalid slice number 0 in file '%s'.", lumo_list_instance,
                            filename);
    if (s.bits != 8 && s.bits != 16 && s.bits != 32)
      throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): Unsupported %d-bits pixel type for file '%s'.",
                            lumo_list_instance, (int)s.bits, filename);
    unsigned int g = 0;
    while (g < groups.size() && groups[g].last >= s.number) ++g;
    if (g < groups.size()) {
      parrec_group &group = groups[g];
      if (s.width > group.width) group.width = s.width;
      if (s.height > group.height) group.height = s.height;
      group.last = s.number;
    } else {
      groups.push_back({s.width, s.height, s.number});
    }
    s.group = g;
    slices.push_back(s);
    data_bytes += (std::uint64_t)s.width * s.height * (s.bits / 8);
  }
  std::FILE *const rf = lumo::fopen(data.c_str(), "rb");
  struct closer rec_closer{rf};
  if (lumo::codec::is_short(rf, data_bytes))
    throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): File '%s' ends before the end of its data.",
                          lumo_list_instance, data.c_str());

  // Planes that no slice fills stay 0.
  LumoList<T> res;
  res.assign((unsigned int)groups.size());
  for (unsigned int g = 0; g < groups.size(); ++g) res[g].assign(groups[g].width, groups[g].height, groups[g].last, 1).fill((T)0);
  std::vector<unsigned char> buffer;
  for (const parrec_slice &slice : slices) {
    const std::uint64_t n = (std::uint64_t)slice.width * slice.height, bytes = n * (slice.bits / 8);
    if (!n) continue;
    buffer.resize(bytes);
    if (std::fread(buffer.data(), 1, bytes, rf) != bytes)
      throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): File '%s' ends before the end of its data.",
                            lumo_list_instance, data.c_str());
    Lumo<T> &target = res[slice.group];
    T *const plane = target._data + (std::uint64_t)target._width * target._height * (slice.number - 1);
    const float slope = slice.slope, intercept = slice.intercept, inverse = 1 / (slice.slope * slice.scale_slope);
    const auto rescale = [&](const auto *values) {
      for (std::uint64_t y = 0; y < slice.height; ++y)
        for (std::uint64_t x = 0; x < slice.width; ++x)
          plane[x + y * target._width] = (T)(((float)values[x + y * slice.width] * slope + intercept) * inverse);
    };
    // The values are little-endian unsigned integers.
    if (slice.bits == 8) rescale(buffer.data());
    else if (slice.bits == 16) {
      if (!lumo::is_little_endian_host()) lumo::invert_endianness((std::uint16_t *)buffer.data(), n);
      rescale((const std::uint16_t *)buffer.data());
    } else {
      if (!lumo::is_little_endian_host()) lumo::invert_endianness((std::uint32_t *)buffer.data(), n);
      rescale((const std::uint32_t *)buffer.data());
    }
  }
  if (res.is_empty())
    throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): Failed to recognize valid PAR-REC data in file '%s'.",
                          lumo_list_instance, filename);
  return res.move_to(*this);
}

template<typename T>
Lumo<T> &Lumo<T>::load_parrec(const char *const filename, const char axis, const float align) {
  LumoList<T> list;
  list.load_parrec(filename);
  if (list.size() == 1) list[0].move_to(*this);
  else list.get_append(axis, align).move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_PARREC_(T) \
  template LumoList<T> &LumoList<T>::load_parrec(const char *); \
  template Lumo<T> &Lumo<T>::load_parrec(const char *, char, float);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PARREC_)
#undef LUMO_INSTANTIATE_PARREC_

}  // namespace lumo_library

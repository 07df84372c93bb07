// PAR/REC data sets: the list reader (one image per group of slices) and the image reader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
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

// The description and data files of a data set named by either of them; both empty for a name
// of any other extension.
void parrec_names(const char *filename, std::string &description, std::string &data) {
  const std::string name = filename, extension = lumo::split_filename(filename);
  const std::string body = name.substr(0, name.size() - extension.size() - (extension.empty() ? 0 : 1));
  if (extension == "par") description = name, data = body + ".rec";
  else if (extension == "PAR") description = name, data = body + ".REC";
  else if (extension == "rec") description = body + ".par", data = name;
  else if (extension == "REC") description = body + ".PAR", data = name;
}

// Planes and corners of planes that no slice fills are zeros, which the description alone
// announces: they may take this much memory beyond the values of the data file, no more.
constexpr std::uint64_t unfilled_bytes = 64 << 20;

}  // namespace

template<typename T>
LumoList<T> &LumoList<T>::load_parrec(const char *const filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_parrec(): Specified filename is (null).", lumo_list_instance);
  std::string description, data;
  parrec_names(filename, description, data);

  std::FILE *const pf = lumo::fopen(description.c_str(), "r");
  struct closer {
    std::FILE *f;
    ~closer() { lumo::fclose(f); }
  } par_closer{pf};
  skip_parrec_header(pf);
  std::vector<parrec_slice> slices;
  std::vector<parrec_group> groups;
  unsigned __int128 data_values = 0, data_bytes = 0;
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
    // Sums of 64-bit products stay below 2^127: no number of lines wraps them.
    data_values += (unsigned __int128)((std::uint64_t)s.width * s.height);
    data_bytes += (unsigned __int128)((std::uint64_t)s.width * s.height) * (s.bits / 8);
  }
  std::FILE *const rf = lumo::fopen(data.c_str(), "rb");
  struct closer rec_closer{rf};
  const auto truncated = [&] {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_parrec(): File '%s' ends before the end of its data.",
                          lumo_list_instance, data.c_str());
  };
  // No file holds 2^62 bytes; the volumes hold the slices, and zeros within the allowance.
  unsigned __int128 volume_values = 0;
  for (const parrec_group &group : groups)
    volume_values += (unsigned __int128)((std::uint64_t)group.width * group.height) * group.last;
  if (data_bytes >> 62 || lumo::codec::is_short(rf, (std::uint64_t)data_bytes) ||
      (volume_values - data_values) * sizeof(T) > unfilled_bytes)
    truncated();

  LumoList<T> res;
  res.assign((unsigned int)groups.size());
  for (unsigned int g = 0; g < groups.size(); ++g) res[g].assign(groups[g].width, groups[g].height, groups[g].last, 1);
  // Planes that no slice fills are 0, and so are the corners of larger planes that smaller
  // slices leave; the rest is written as the data arrive.
  std::vector<std::vector<bool>> is_filled(groups.size());
  for (unsigned int g = 0; g < groups.size(); ++g) is_filled[g].assign(groups[g].last, false);
  for (const parrec_slice &slice : slices) {
    Lumo<T> &target = res[slice.group];
    if (target.is_empty()) continue;
    is_filled[slice.group][slice.number - 1] = true;
    T *const plane = target._data + (std::uint64_t)target._width * target._height * (slice.number - 1);
    for (std::uint64_t y = 0; y < target._height; ++y)
      for (std::uint64_t x = y < slice.height ? slice.width : 0; x < target._width; ++x) plane[x + y * target._width] = 0;
  }
  for (unsigned int g = 0; g < groups.size(); ++g) {
    Lumo<T> &target = res[g];
    const std::uint64_t plane_size = (std::uint64_t)target._width * target._height;
    for (unsigned int z = 0; z < target._depth; ++z)
      if (!is_filled[g][z]) std::fill(target._data + z * plane_size, target._data + (z + 1) * plane_size, (T)0);
  }
  std::vector<unsigned char> buffer;
  for (const parrec_slice &slice : slices) {
    const std::uint64_t n = (std::uint64_t)slice.width * slice.height, bytes = n * (slice.bits / 8);
    if (!n) continue;
    buffer.resize(bytes);
    if (std::fread(buffer.data(), 1, bytes, rf) != bytes) truncated();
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
  if (list.size() == 1) return list[0].move_to(*this);
  // Volumes of different sizes are padded with zeros where they are joined, within the same
  // allowance as the planes that no slice fills.
  const char folded = axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis;
  const int along = folded == 'x' ? 0 : folded == 'y' ? 1 : folded == 'z' ? 2 : 3;
  unsigned __int128 values = 0, joined = 1;
  std::uint64_t sizes[4] = {0, 0, 0, 0};
  for (const Lumo<T> &img : list) {
    if (img.is_empty()) continue;
    values += img.size();
    const unsigned int dims[4] = {img._width, img._height, img._depth, img._spectrum};
    for (int k = 0; k < 4; ++k)
      if (k == along) sizes[k] += dims[k];
      else if (dims[k] > sizes[k]) sizes[k] = dims[k];
  }
  for (const std::uint64_t size : sizes) joined *= size;
  if ((joined - values) * sizeof(T) > unfilled_bytes) {
    std::string description, data;
    parrec_names(filename, description, data);
    throw LumoIOException(LUMO_INSTANCE "load_parrec(): File '%s' ends before the end of its data.", lumo_instance,
                          data.c_str());
  }
  list.get_append(axis, align).move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_PARREC_(T) \
  template LumoList<T> &LumoList<T>::load_parrec(const char *); \
  template Lumo<T> &Lumo<T>::load_parrec(const char *, char, float);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PARREC_)
#undef LUMO_INSTANTIATE_PARREC_

}  // namespace lumo_library

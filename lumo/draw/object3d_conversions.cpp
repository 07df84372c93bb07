// Unflattened 3D objects: their validator, the flattening into a Lumo3d column, the unflattening
// back into vertices and lists, and the cut of a column into its six sections.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/draw/object3d_flat.h"
#include "lumo/draw/object3d_walk.h"

namespace lumo_library {
namespace {

using namespace object3d_detail;

// Returns false in every case, so that a check can report and leave in one statement. A null
// message skips the formatting; any other must have room for 1024 characters, and a longer text is
// cut to 1023 and still terminated.
bool fail(char *const message, const char *const format, ...) __attribute__((format(printf, 2, 3)));
bool fail(char *const message, const char *const format, ...) {
  if (message) {
    std::va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, 1024, format, ap);
    va_end(ap);
  }
  return false;
}

std::uint64_t count_of(const LumoList<float> &opacities) { return opacities.size(); }
std::uint64_t count_of(const Lumo<float> &opacities) { return opacities.is_empty() ? 0 : opacities.size(); }

// The lowest earlier entry of the list whose buffer img views, or -1.
template<typename t>
int shared_origin(const LumoList<t> &list, const unsigned int k) {
  const Lumo<t> &img = list[k];
  // Only a view can refer to another entry, and entry 0 has none before it. Equal start addresses
  // are the whole test; dimensions are not compared. If entries 0 and 1 both view one outside
  // buffer, entry 0 gives -1 and is written out in full, while entry 1 gives 0 and becomes a
  // reference.
  if (!k || !img._is_shared || !img._data) return -1;
  for (unsigned int j = 0; j < k; ++j)
    if (list[j]._data == img._data) return (int)j;
  return -1;
}

// Length of the block of an image: the first slice only, since a block records no depth.
template<typename t>
std::uint64_t block_length(const Lumo<t> &img) {
  // The cast comes first so that the product is taken in 64 bits. A 16x8 image of 3 channels takes
  // 4 + 384 = 388 values, and an empty one just the 4 of its header.
  return img.is_empty() ? 4 : 4 + (std::uint64_t)img._width * img._height * img._spectrum;
}

// Writes exactly block_length(img) values, the header -128, width, height, spectrum and then the
// channels one after the other, and returns the position after them. The caller must have that
// room from p on.
template<typename t>
float *write_block(float *p, const Lumo<t> &img) {
  *(p++) = -128;
  if (img.is_empty()) {
    *(p++) = 0; *(p++) = 0; *(p++) = 0;
    return p;
  }
  *(p++) = (float)img._width; *(p++) = (float)img._height; *(p++) = (float)img._spectrum;
  const std::uint64_t wh = (std::uint64_t)img._width * img._height;
  for (unsigned int c = 0; c < img._spectrum; ++c) {
    // Channels lie a whole volume apart, so the step includes the depth though only the first
    // slice is copied. For 16x8x2, channel 1 starts at 256, not at 128.
    const t *q = img._data + wh * img._depth * c;
    for (std::uint64_t k = 0; k < wh; ++k) *(p++) = (float)q[k];
  }
  return p;
}

// Length of entry k of a colour (plain 3) or opacity (plain 1) list as flattened.
template<typename t>
std::uint64_t list_entry_length(const LumoList<t> &list, const unsigned int k, const std::uint64_t plain) {
  const Lumo<t> &img = list[k];
  // The plain test precedes the sharing test, so a shared entry of three colour values is still
  // written as values, not as a reference. Its shape does not matter, as the count alone decides.
  if (img.size() == plain && !img.is_empty()) return plain;
  if (shared_origin(list, k) >= 0) return 4;
  return block_length(img);
}

// Takes the same three cases in the same order as list_entry_length. The column is allocated from
// those lengths before anything is written, so a change to one function needs the same change in
// the other.
template<typename t>
float *write_list_entry(float *p, const LumoList<t> &list, const unsigned int k, const std::uint64_t plain) {
  const Lumo<t> &img = list[k];
  if (img.size() == plain && !img.is_empty()) {
    for (std::uint64_t l = 0; l < plain; ++l) *(p++) = (float)img._data[l];
    return p;
  }
  const int j = shared_origin(list, k);
  // A reference has the header of a block with the index in the place of the width. Height and
  // spectrum 0 are how the reader tells the two apart.
  if (j >= 0) {
    *(p++) = -128; *(p++) = (float)j; *(p++) = 0; *(p++) = 0;
    return p;
  }
  return write_block(p, img);
}

// Entries past P are ignored, and the missing ones count one value each for the 1 that
// write_opacities puts there. With P = 5 and 2 plain entries the length is 2 + 3 = 5.
std::uint64_t opacities_length(const LumoList<float> &opacities, const unsigned int P) {
  std::uint64_t length = 0;
  const unsigned int n = opacities.size() < P ? opacities.size() : P;
  for (unsigned int k = 0; k < n; ++k) length += list_entry_length(opacities, k, 1);
  return length + (P - n);
}
std::uint64_t opacities_length(const Lumo<float> &, const unsigned int P) { return P; }

float *write_opacities(float *p, const LumoList<float> &opacities, const unsigned int P) {
  const unsigned int n = opacities.size() < P ? opacities.size() : P;
  for (unsigned int k = 0; k < n; ++k) p = write_list_entry(p, opacities, k, 1);
  for (unsigned int k = n; k < P; ++k) *(p++) = 1;
  return p;
}
float *write_opacities(float *p, const Lumo<float> &opacities, const unsigned int P) {
  const std::uint64_t n = count_of(opacities) < P ? count_of(opacities) : P;
  for (std::uint64_t k = 0; k < n; ++k) *(p++) = opacities._data[k];
  for (std::uint64_t k = n; k < P; ++k) *(p++) = 1;
  return p;
}

}  // namespace

// The checks on counts and vertex dimensions do not depend on is_full_check; those that visit
// primitives and colours need it. The message is cleared first, so it stays empty for a valid
// object. The contents of the opacities are not inspected in either mode.
template<typename T>
template<typename tc, typename to>
bool Lumo<T>::_is_object3d(const LumoList<unsigned int> &primitives, const LumoList<tc> &colors, const to &opacities,
                           const bool is_full_check, char *const error_message) const {
  if (error_message) *error_message = 0;
  const unsigned int N = _width, P = primitives.size(), C = colors.size();
  const std::uint64_t O = count_of(opacities);
  if (is_empty()) {
    if (!P && !C && !O) return true;
    return fail(error_message, "3D object (%u,%u) defines no vertices but %u primitives, %u colors and %lu opacities",
                N, P, P, C, (unsigned long)O);
  }
  if (_height != 3 || _depth != 1 || _spectrum != 1)
    return fail(error_message, "3D object (%u,%u) has invalid vertex dimensions (%u,%u,%u,%u)", N, P, _width, _height,
                _depth, _spectrum);
  // One colour more than there are primitives is allowed, since the last one may be a light
  // texture. With 10 primitives, 11 colours pass and 12 fail.
  if (C > P + 1) return fail(error_message, "3D object (%u,%u) defines %u colors", N, P, C);
  if (O > P) return fail(error_message, "3D object (%u,%u) defines %lu opacities", N, P, (unsigned long)O);
  if (!is_full_check) return true;
  for (unsigned int k = 0; k < P; ++k) {
    const Lumo<unsigned int> &primitive = primitives[k];
    const std::uint64_t S = primitive.is_empty() ? 0 : primitive.size();
    unsigned int nb_indices;
    // The number of values is the only mark of a primitive's kind. nb_indices is how many of its
    // leading values are vertex indices: a size of 12 has 4, and the 8 values after them are not
    // compared with N.
    switch (S) {
      case 1: nb_indices = 1; break;
      case 2: case 5: case 6: nb_indices = 2; break;
      case 3: case 9: nb_indices = 3; break;
      case 4: case 12: nb_indices = 4; break;
      default:
        return fail(error_message, "3D object (%u,%u) defines an invalid primitive [%u] of size %u", N, P, k,
                    (unsigned int)S);
    }
    const unsigned int *const ind = primitive._data;
    bool is_valid = true;
    for (unsigned int l = 0; l < nb_indices; ++l) is_valid = is_valid && ind[l] < N;
    if (is_valid) continue;
    switch (S) {
      case 1:
        return fail(error_message, "3D object (%u,%u) refers to invalid vertex indice %u in point primitive [%u]", N, P,
                    ind[0], k);
      case 5:
        return fail(error_message, "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in sphere primitive [%u]",
                    N, P, ind[0], ind[1], k);
      case 2: case 6:
        return fail(error_message,
                    "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in segment primitive [%u]", N, P, ind[0],
                    ind[1], k);
      case 3: case 9:
        return fail(error_message,
                    "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u) in triangle primitive [%u]", N, P,
                    ind[0], ind[1], ind[2], k);
      default:
        return fail(error_message,
                    "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u,%u) in quadrangle primitive [%u]", N,
                    P, ind[0], ind[1], ind[2], ind[3], k);
    }
  }
  for (unsigned int k = 0; k < C; ++k)
    if (colors[k].is_empty()) return fail(error_message, "3D object (%u,%u) defines no color for primitive [%u]", N, P, k);
  if (C == P + 1 && colors[P]._depth != 1) {
    const Lumo<tc> &light = colors[P];
    return fail(error_message, "3D object (%u,%u) defines an invalid light texture (%u,%u,%u,%u)", N, P, light._width,
                light._height, light._depth, light._spectrum);
  }
  return true;
}

// Works in two passes, first adding up the length and then writing the sections in the order of
// that sum. Both passes must count alike, since the writes through p are not checked against the
// end of the column.
template<typename T>
template<typename tc, typename to>
Lumo<float> Lumo<T>::_get_object3dtoLumo3d(const LumoList<unsigned int> &primitives, const LumoList<tc> &colors,
                                           const to &opacities, const bool is_full_check) const {
  char message[1024] = {0};
  if (!_is_object3d(primitives, colors, opacities, is_full_check, message))
    throw LumoInstanceException(LUMO_INSTANCE "object3dtoLumo3d(): Invalid specified 3D object (%u,%u) (%s).",
                                lumo_instance, _width, primitives.size(), message);
  const unsigned int N = is_empty() ? 0 : _width, P = primitives.size();
  // Leaves out a light texture: entry P has no primitive to go with, and the flat form has exactly
  // one colour per primitive.
  const unsigned int nb_colors = colors.size() < P ? colors.size() : P;
  // The 8 are six tag values and two counts. One triangle with 3 vertices and no colour or opacity
  // gives 8 + 9 for the vertices, 1 + 3 for the primitive, 3 for the default colour and 1 for the
  // default opacity, 25 in all.
  std::uint64_t length = 8 + 3 * (std::uint64_t)N;
  for (unsigned int k = 0; k < P; ++k) length += 1 + primitives[k].size();
  for (unsigned int k = 0; k < nb_colors; ++k) length += list_entry_length(colors, k, 3);
  length += 3 * (std::uint64_t)(P - nb_colors) + opacities_length(opacities, P);
  // The column is one value wide, so its length becomes an image height and has to fit 32 bits.
  // The sum is kept in 64 bits so that this test sees the true value.
  if (length > 0xFFFFFFFFULL)
    throw LumoInstanceException(LUMO_INSTANCE "object3dtoLumo3d(): Invalid specified 3D object (%u,%u) "
                                "(flat form of %lu values exceeds the largest image height).",
                                lumo_instance, _width, P, (unsigned long)length);

  Lumo<float> res(1, (unsigned int)length);
  float *p = res._data;
  write_tag(p);
  p[6] = encode_unsigned(N);
  p[7] = encode_unsigned(P);
  p += 8;
  for (unsigned int n = 0; n < N; ++n) {
    *(p++) = _data[n];
    *(p++) = _data[n + _width];
    *(p++) = _data[n + 2 * (std::uint64_t)_width];
  }
  for (unsigned int k = 0; k < P; ++k) {
    const Lumo<unsigned int> &primitive = primitives[k];
    const std::uint64_t S = primitive.size();
    *(p++) = (float)S;
    // The size is stored as a plain number but the values pass through encode_unsigned, and a
    // reader has to follow suit: unflatten reads sizes with value_cast and indices with
    // decode_unsigned.
    for (std::uint64_t l = 0; l < S; ++l) *(p++) = encode_unsigned(primitive._data[l]);
  }
  for (unsigned int k = 0; k < nb_colors; ++k) p = write_list_entry(p, colors, k, 3);
  for (unsigned int k = nb_colors; k < P; ++k) {
    *(p++) = 200; *(p++) = 200; *(p++) = 200;
  }
  p = write_opacities(p, opacities, P);
  return res;
}

namespace {

// Entries of a list section are read in chunks of this many, on the threads when there are several.
constexpr unsigned int chunk_entries = 4096;

// Where a chunk of entries starts: its first value, and the values of plain entries before it.
struct chunk_start {
  std::uint64_t offset, plain_values;
};

// The starts of the chunks of a colour (plain 3) or opacity (plain 1) section of P entries at p,
// checked by walk_lumo3d, and the references to earlier entries (entry, entry viewed). False for a
// reference to a later entry.
bool scan_list_section(const float *const v, std::uint64_t p, const std::uint64_t plain, const unsigned int P,
                       std::vector<chunk_start> &starts,
                       std::vector<std::pair<unsigned int, unsigned int> > &references) {
  // An entry's place is known only once the lengths before it are, so this scan is sequential. It
  // reads headers and skips the values, which leaves the conversion of values to the threads.
  std::uint64_t plain_values = 0;
  starts.clear();
  references.clear();
  for (unsigned int k = 0; k < P; ++k) {
    if (k % chunk_entries == 0) starts.push_back({p, plain_values});
    if (v[p] != -128) {
      p += plain;
      plain_values += plain;
      continue;
    }
    const unsigned int w = lumo::value_cast<unsigned int>(v[p + 1]), h = lumo::value_cast<unsigned int>(v[p + 2]),
                       s = lumo::value_cast<unsigned int>(v[p + 3]);
    if (!h && !s) {
      // An entry may refer only to an earlier one; itself is refused too. That rule lets the
      // references be resolved in a single pass in list order.
      if (w >= k) return false;
      references.push_back({k, w});
    }
    p += 4 + (h || s ? (std::uint64_t)w * h * s : 0);
  }
  return true;
}

// The entries of a chunk but its references: plain value sets (viewing `values` from the chunk's
// plain values on, when given) and blocks.
template<typename t>
void read_list_chunk(const float *const v, const chunk_start start, const std::uint64_t plain, const unsigned int k0,
                     const unsigned int k1, LumoList<t> &list, t *const values) {
  // Steps through the entries just as scan_list_section does, and the two must agree on every
  // length. A chunk writes its own list entries and its own stretch of values, which starts after
  // the plain values of the chunks before it, so threads do not meet.
  std::uint64_t p = start.offset;
  t *slot = values ? values + start.plain_values : nullptr;
  for (unsigned int k = k0; k < k1; ++k) {
    Lumo<t> &img = list[k];
    if (v[p] != -128) {
      if (slot) {
        img.assign(slot, 1, 1, 1, (unsigned int)plain, true);
        slot += plain;
      } else img.assign(1, 1, 1, (unsigned int)plain);
      for (std::uint64_t l = 0; l < plain; ++l) img._data[l] = lumo::value_cast<t>(v[p + l]);
      p += plain;
      continue;
    }
    const unsigned int w = lumo::value_cast<unsigned int>(v[p + 1]), h = lumo::value_cast<unsigned int>(v[p + 2]),
                       s = lumo::value_cast<unsigned int>(v[p + 3]);
    // Left untouched here, since the entry it names may belong to a chunk that another thread is
    // still filling. read_list_section handles it after the chunks are done.
    if (!h && !s) {
      p += 4;
      continue;
    }
    const std::uint64_t n = (std::uint64_t)w * h * s;
    if (n) {
      img.assign(w, h, 1, s);
      for (std::uint64_t l = 0; l < n; ++l) img._data[l] = lumo::value_cast<t>(v[p + 4 + l]);
    } else {
      img.assign();
    }
    p += 4 + n;
  }
}

// A colour or opacity section into its list: the chunks on the threads, then the references to
// earlier entries in their order, each viewing what the entry it names holds by then.
template<typename t>
bool read_list_section(const float *const v, const std::uint64_t p, const std::uint64_t plain, const unsigned int P,
                       LumoList<t> &list, t *const values) {
  std::vector<chunk_start> starts;
  std::vector<std::pair<unsigned int, unsigned int> > references;
  if (!scan_list_section(v, p, plain, P, starts, references)) return false;
  const bool is_parallel = lumo::is_parallel(starts.size() > 1);
  lumo::parallel_chunks(starts.size(), 1, is_parallel, [&](std::uint64_t c0, std::uint64_t c1) {
    for (std::uint64_t c = c0; c < c1; ++c)
      read_list_chunk(v, starts[c], plain, (unsigned int)(c * chunk_entries),
                      (unsigned int)std::min<std::uint64_t>(P, (c + 1) * chunk_entries), list, values);
  });
  // List order makes chains work: if entry 3 refers to 1 and entry 5 to 3, entry 3 already views
  // the values of 1 when 5 is assigned.
  for (const auto &r : references) list[r.first].assign(list[r.second], true);
  return true;
}

// The unflattening of both entry points: with a storage, the plain entries view its buffers.
template<typename tc>
Lumo<float> unflatten(const Lumo<float> &flat, LumoList<unsigned int> &primitives, LumoList<tc> &colors,
                      LumoList<float> &opacities, const bool is_full_check, lumo::object3d_storage<tc> *const storage) {
  char message[1024] = {0};
  lumo3d_sections sections;
  bool is_valid = flat.is_Lumo3d(is_full_check, message) && walk_lumo3d(flat._data, flat.size(), sections);
  // Everything is built in locals and handed over at the end, so the exception for an invalid
  // column leaves the caller's lists and storage as they were.
  LumoList<unsigned int> res_primitives;
  LumoList<tc> res_colors;
  LumoList<float> res_opacities;
  Lumo<float> vertices;
  lumo::object3d_storage<tc> res_storage;
  if (is_valid) {
    const float *const v = flat._data;
    const unsigned int N = sections.nb_vertices, P = sections.nb_primitives;
    if (N) {
      vertices.assign(N, 3);
      float *const x = vertices._data, *const y = x + N, *const z = y + N;
      lumo::parallel_pass<float>(N, [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t n = begin; n < end; ++n) {
          x[n] = v[8 + 3 * n];
          y[n] = v[9 + 3 * n];
          z[n] = v[10 + 3 * n];
        }
      });
    }
    // Thousands of entries of a few values each: with a storage, they view a buffer per list.
    unsigned int *indices = nullptr;
    tc *color_values = nullptr;
    float *opacity_values = nullptr;
    if (storage && P) {
      // The primitive section has one size per primitive besides the indices, hence the - P. Two
      // triangles take 8 values, which leaves 6 indices.
      const std::uint64_t nb_indices = sections.colors - sections.primitives - P;
      if (nb_indices) indices = res_storage.indices.assign((unsigned int)nb_indices)._data;
      color_values = res_storage.colors.assign(3 * P)._data;
      opacity_values = res_storage.opacities.assign(P)._data;
    }
    res_primitives.assign(P);
    // Primitives in chunks, each from its first value and its first index.
    std::vector<chunk_start> starts;
    std::uint64_t p = sections.primitives, nb_indices = 0;
    for (unsigned int k = 0; k < P; ++k) {
      // Here plain_values counts the indices of the earlier primitives, which is where the chunk's
      // part of the index buffer begins.
      if (k % chunk_entries == 0) starts.push_back({p, nb_indices});
      const std::uint64_t S = lumo::value_cast<unsigned int>(v[p]);
      p += 1 + S;
      nb_indices += S;
    }
    const bool is_parallel = lumo::is_parallel(starts.size() > 1);
    lumo::parallel_chunks(starts.size(), 1, is_parallel, [&](std::uint64_t c0, std::uint64_t c1) {
      for (std::uint64_t c = c0; c < c1; ++c) {
        std::uint64_t q = starts[c].offset;
        unsigned int *slot = indices ? indices + starts[c].plain_values : nullptr;
        for (std::uint64_t k = c * chunk_entries; k < std::min<std::uint64_t>(P, (c + 1) * chunk_entries); ++k) {
          const unsigned int S = lumo::value_cast<unsigned int>(v[q]);
          if (S) {
            Lumo<unsigned int> &primitive = res_primitives[(unsigned int)k];
            if (slot) {
              primitive.assign(slot, 1, S, 1, 1, true);
              slot += S;
            } else primitive.assign(1, S);
            for (unsigned int l = 0; l < S; ++l) primitive._data[l] = decode_unsigned(v[q + 1 + l]);
          }
          q += 1 + (std::uint64_t)S;
        }
      }
    });
    res_colors.assign(P);
    res_opacities.assign(P);
    is_valid = read_list_section(v, sections.colors, 3, P, res_colors, color_values) &&
               read_list_section(v, sections.opacities, 1, P, res_opacities, opacity_values);
    // Called for the message alone: the full check is asked to describe what is wrong with the
    // column, and its result is not used.
    if (!is_valid) flat.is_Lumo3d(true, message);
  } else if (!*message) {
    flat.is_Lumo3d(true, message);
  }
  if (!is_valid)
    throw LumoInstanceException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<float>::Lumo3dtoobject3d(): image "
                                "instance is not a Lumo3d (%s).",
                                flat._width, flat._height, flat._depth, flat._spectrum, (void *)flat._data,
                                flat._is_shared ? "" : "non-", message);
  // Swapped, not moved: a move would copy the shared entries and lose what they share.
  primitives.swap(res_primitives);
  colors.swap(res_colors);
  opacities.swap(res_opacities);
  // The plain entries view the buffers of res_storage, which would end with this function. The
  // swap gives them to the caller, who must keep them as long as the lists.
  if (storage) {
    storage->indices.swap(res_storage.indices);
    storage->colors.swap(res_storage.colors);
    storage->opacities.swap(res_storage.opacities);
  }
  return vertices;
}

}  // namespace

template<typename T>
template<typename tc>
Lumo<float> Lumo<T>::_get_Lumo3dtoobject3d(LumoList<unsigned int> &primitives, LumoList<tc> &colors,
                                           LumoList<float> &opacities, const bool is_full_check) const {
  return unflatten(*this, primitives, colors, opacities, is_full_check, (lumo::object3d_storage<tc> *)nullptr);
}

namespace lumo {

template<typename tc>
Lumo<float> get_Lumo3dtoobject3d(const Lumo<float> &flat, LumoList<unsigned int> &primitives, LumoList<tc> &colors,
                                 LumoList<float> &opacities, object3d_storage<tc> &storage, const bool is_full_check) {
  return unflatten(flat, primitives, colors, opacities, is_full_check, &storage);
}

// The template's body is in this source file, so other files can link only to the colour types
// instantiated here.
template Lumo<float> get_Lumo3dtoobject3d(const Lumo<float> &, LumoList<unsigned int> &, LumoList<float> &,
                                          LumoList<float> &, object3d_storage<float> &, bool);
template Lumo<float> get_Lumo3dtoobject3d(const Lumo<float> &, LumoList<unsigned int> &, LumoList<unsigned char> &,
                                          LumoList<float> &, object3d_storage<unsigned char> &, bool);

}  // namespace lumo

template<typename T>
LumoList<T> Lumo<T>::_get_split_Lumo3d() const {
  char message[1024] = {0};
  lumo3d_sections sections;
  // The quick check is enough to begin with, as the walk follows it. If the walk is what failed,
  // the message is still empty and the full check is run to fill it.
  if (!is_Lumo3d(false, message) || !walk_lumo3d(_data, size(), sections)) {
    if (!*message) is_Lumo3d(true, message);
    throw LumoInstanceException(LUMO_INSTANCE "get_split_Lumo3d(): image instance is not a Lumo3d (%s).",
                                lumo_instance, message);
  }
  // Consecutive pairs bound the tag, the counts, the vertices, the primitives, the colours and the
  // opacities. For one triangle with plain entries they are 0, 6, 8, 17, 21, 24, 25.
  const std::uint64_t bounds[7] = {0, 6, 8, sections.primitives, sections.colors, sections.opacities, sections.end};
  LumoList<T> res(6);
  for (unsigned int k = 0; k < 6; ++k)
    if (bounds[k + 1] > bounds[k]) res[k].assign(_data + bounds[k], 1, (unsigned int)(bounds[k + 1] - bounds[k]));
  return res;
}

#define LUMO_OBJECT3D_CONVERSIONS_(tc, to)                                                                        \
  template bool Lumo<float>::_is_object3d(const LumoList<unsigned int> &, const LumoList<tc> &, const to &, bool, \
                                          char *) const;                                                          \
  template Lumo<float> Lumo<float>::_get_object3dtoLumo3d(const LumoList<unsigned int> &, const LumoList<tc> &,   \
                                                          const to &, bool) const;
// Two colour types by two forms of opacities, for a float instance. Another pair needs a line
// here, or its users fail to link.
LUMO_OBJECT3D_CONVERSIONS_(float, LumoList<float>)
LUMO_OBJECT3D_CONVERSIONS_(float, Lumo<float>)
LUMO_OBJECT3D_CONVERSIONS_(unsigned char, LumoList<float>)
LUMO_OBJECT3D_CONVERSIONS_(unsigned char, Lumo<float>)
#undef LUMO_OBJECT3D_CONVERSIONS_
template Lumo<float> Lumo<float>::_get_Lumo3dtoobject3d(LumoList<unsigned int> &, LumoList<float> &,
                                                        LumoList<float> &, bool) const;
template Lumo<float> Lumo<float>::_get_Lumo3dtoobject3d(LumoList<unsigned int> &, LumoList<unsigned char> &,
                                                        LumoList<float> &, bool) const;
template LumoList<float> Lumo<float>::_get_split_Lumo3d() const;

}  // namespace lumo_library

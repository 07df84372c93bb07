// Operations on 3D objects: shift, scale, rotation, reversal, recolouring and merging of flat
// columns, and the shift, normalisation and merging of unflattened objects.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/draw/object3d_walk.h"

namespace lumo_library {
namespace {

using namespace object3d_detail;

// The quick check, then the walk up to last_section (0: vertices only). A column that fails
// either throws the operation's message with the reason of the full check, which tells the
// entry that runs past the end.
template<typename T>
lumo3d_sections checked_sections(const Lumo<T> &img, const char *const operation, const unsigned int last_section) {
  // last_section must cover every offset the caller reads: with 0 only the two counts are filled,
  // and with 1 the walk leaves sections.opacities and sections.end unset.
  char message[1024] = {0};
  lumo3d_sections sections;
  bool is_valid = img.is_Lumo3d(false, message);
  if (is_valid) {
    sections.nb_vertices = decode_unsigned(img._data[6]);
    sections.nb_primitives = decode_unsigned(img._data[7]);
    if (last_section) {
      is_valid = walk_lumo3d(img._data, img.size(), sections, last_section);
      // Called for its message only: the walk has already failed.
      if (!is_valid) img.is_Lumo3d(true, message);
    }
  }
  if (!is_valid)
    throw LumoInstanceException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::%s(): image instance is not a Lumo3d (%s).",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), operation, message);
  return sections;
}

void swap_values(float *const e, const unsigned int a, const unsigned int b) {
  const float t = e[a];
  e[a] = e[b];
  e[b] = t;
}

}  // namespace

// Shifts or scales the vertices in place. Primitives refer to vertices by index and need no
// change, so the vertex-only check (0) is enough.
template<typename T>
Lumo<T> &Lumo<T>::_shift_Lumo3d(const float ax, const float ay, const float az, const bool is_scale) {
  const lumo3d_sections sections = checked_sections(*this, is_scale ? "scale_Lumo3d" : "shift_Lumo3d", 0);
  float *p = _data + 8;
  for (unsigned int n = 0; n < sections.nb_vertices; ++n, p += 3) {
    if (is_scale) {
      p[0] *= ax; p[1] *= ay; p[2] *= az;
    } else {
      p[0] += ax; p[1] += ay; p[2] += az;
    }
  }
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_rotate_Lumo3d(const Lumo<float> &matrix) {
  const lumo3d_sections sections = checked_sections(*this, "rotate_Lumo3d", 0);
  // A 3 x 3 block is read whatever the matrix: a smaller one would be read past its end.
  if (matrix._width < 3 || matrix._height < 3)
    throw LumoArgumentException(LUMO_INSTANCE "rotate_Lumo3d(): Invalid specified matrix (%u,%u,%u,%u,%p), "
                                "a 3x3 matrix at least is expected.",
                                lumo_instance, matrix._width, matrix._height, matrix._depth, matrix._spectrum,
                                (void *)matrix._data);
  if (!sections.nb_vertices) return *this;
  const unsigned int w = matrix._width;
  const float *const m = matrix._data;
  // The upper-left 3 x 3 block, whose rows are w values apart: in a matrix 4 wide, d is m[4] and g
  // is m[8]. Copied out first, the coefficients stay fixed even if the matrix shares memory with
  // the vertices.
  const float a = m[0], b = m[1], c = m[2], d = m[w], e = m[w + 1], f = m[w + 2], g = m[2 * w], h = m[2 * w + 1],
              i = m[2 * w + 2];
  float *p = _data + 8;
  for (unsigned int n = 0; n < sections.nb_vertices; ++n, p += 3) {
    // Saved before the writes because each output needs all three: with rows (0,-1,0), (1,0,0),
    // (0,0,1), vertex (1,0,0) becomes (0,1,0).
    const float x = p[0], y = p[1], z = p[2];
    p[0] = a * x + b * y + c * z;
    p[1] = d * x + e * y + f * z;
    p[2] = g * x + h * y + i * z;
  }
  return *this;
}

// Flips the winding by swapping index pairs, together with their texture coordinates so that each
// vertex keeps its own. Sizes not listed, such as 1 and 5, stay as they are.
template<typename T>
Lumo<T> &Lumo<T>::_reverse_Lumo3d() {
  const lumo3d_sections sections = checked_sections(*this, "reverse_Lumo3d", 1);
  float *p = _data + sections.primitives;
  for (unsigned int k = 0; k < sections.nb_primitives; ++k) {
    const unsigned int S = lumo::value_cast<unsigned int>(*p);
    float *const e = p + 1;  // e[0] is the first value after the size
    switch (S) {
      case 2: case 3: swap_values(e, 0, 1); break;
      // 0 1 2 3 becomes 1 0 3 2, the same outline run backwards; swapping only the first pair
      // would make its edges cross.
      case 4: swap_values(e, 0, 1); swap_values(e, 2, 3); break;
      case 6:  // i0 i1 tx0 ty0 tx1 ty1
        swap_values(e, 0, 1); swap_values(e, 2, 4); swap_values(e, 3, 5); break;
      case 9:  // i0 i1 i2 tx0 ty0 tx1 ty1 tx2 ty2
        swap_values(e, 0, 1); swap_values(e, 3, 5); swap_values(e, 4, 6); break;
      case 12:  // i0 i1 i2 i3 tx0 ty0 tx1 ty1 tx2 ty2 tx3 ty3
        swap_values(e, 0, 1); swap_values(e, 2, 3); swap_values(e, 4, 6); swap_values(e, 5, 7);
        swap_values(e, 8, 10); swap_values(e, 9, 11);
        break;
      default: break;
    }
    p += 1 + (std::uint64_t)S;
  }
  return *this;
}

// Overwrites plain colours and opacities in place. Entries that start with -128 are blocks and
// keep their contents, but their length varies, so both loops step with entry_length.
template<typename T>
Lumo<T> &Lumo<T>::_color_Lumo3d(const float R, const float G, const float B, const float opacity,
                                const bool set_colors, const bool set_opacities) {
  const lumo3d_sections sections = checked_sections(*this, "color_Lumo3d", 3);
  const std::uint64_t n = size();
  std::uint64_t p = sections.colors;
  // Runs even when set_colors is false, since p must pass the colours to reach the first opacity.
  for (unsigned int k = 0; k < sections.nb_primitives; ++k) {
    const std::uint64_t length = entry_length(_data, p, n, 3);
    if (set_colors && _data[p] != -128) {
      _data[p] = R; _data[p + 1] = G; _data[p + 2] = B;
    }
    p += length;
  }
  if (!set_opacities) return *this;
  for (unsigned int k = 0; k < sections.nb_primitives; ++k) {
    const std::uint64_t length = entry_length(_data, p, n, 1);
    if (_data[p] != -128) _data[p] = opacity;
    p += length;
  }
  return *this;
}

// Works in two passes: the first checks each object and adds up the sizes, the second writes all
// vertices, then all primitives, colours and opacities. Indices are shifted on the way, since each
// object counts from 0.
template<typename T>
Lumo<T> Lumo<T>::_append_Lumo3d(const LumoList<T> &list) {
  if (!list.size()) return Lumo<T>();
  if (list.size() == 1) return Lumo<T>(list[0], false);
  const unsigned int L = list.size();
  std::uint64_t length = 8, nb_vertices = 0, nb_primitives = 0;
  std::vector<lumo3d_sections> sections(L);
  for (unsigned int k = 0; k < L; ++k) {
    const Lumo<T> &img = list[k];
    char message[1024] = {0};
    bool is_valid = img.is_Lumo3d(false, message);
    if (is_valid && !walk_lumo3d(img._data, img.size(), sections[k])) {
      img.is_Lumo3d(true, message);
      is_valid = false;
    }
    if (!is_valid)
      throw LumoArgumentException("append_Lumo3d(): image [%d] (%u,%u,%u,%u,%p) is not a Lumo3d (%s).", (int)k,
                                  img._width, img._height, img._depth, img._spectrum, (void *)img._data, message);
    // Sized from the walked entries: values after the last opacity are dropped.
    length += sections[k].end - 8;
    nb_vertices += sections[k].nb_vertices;
    nb_primitives += sections[k].nb_primitives;
  }
  // encode_unsigned marks large values with the top bit, which leaves 31 bits for each count. The
  // length is limited to 32 bits because it becomes an unsigned dimension of the result.
  if (length > 0xFFFFFFFFULL || nb_vertices > 0x7FFFFFFFULL || nb_primitives > 0x7FFFFFFFULL)
    throw LumoArgumentException("append_Lumo3d(): Merged object of %lu vertices, %lu primitives and %lu values "
                                "does not fit a Lumo3d.",
                                (unsigned long)nb_vertices, (unsigned long)nb_primitives, (unsigned long)length);
  Lumo<T> res(1, (unsigned int)length);
  float *q = res._data;
  write_tag(q);
  q[6] = encode_unsigned((std::uint32_t)nb_vertices);
  q[7] = encode_unsigned((std::uint32_t)nb_primitives);
  q += 8;
  for (unsigned int k = 0; k < L; ++k) {
    const lumo3d_sections &s = sections[k];
    std::memcpy(q, list[k]._data + 8, 3 * (std::uint64_t)s.nb_vertices * sizeof(float));
    q += 3 * (std::uint64_t)s.nb_vertices;
  }
  // Number of vertices in the objects already written. If the first has 8, index 3 of the second
  // becomes 11.
  std::uint32_t vertex_offset = 0;
  for (unsigned int k = 0; k < L; ++k) {
    const lumo3d_sections &s = sections[k];
    const float *p = list[k]._data + s.primitives;
    for (unsigned int l = 0; l < s.nb_primitives; ++l) {
      // The size as the walk read it, so that what is written is what was walked.
      const std::uint32_t S = lumo::value_cast<unsigned int>(*p);
      *(q++) = encode_unsigned(S);
      // Only the leading values are indices; the rest are copied unchanged. Sizes 6, 9 and 12 hold
      // one index and two texture coordinates per vertex, so S / 3 gives 2, 3 and 4.
      const std::uint32_t nb_indices = S <= 4 ? S : S == 5 ? 2 : S / 3;
      // An index is decoded, shifted and encoded again because the sum can change its stored form:
      // 524287 plus 1 is 524288, the first value kept as a bit pattern.
      for (std::uint32_t i = 0; i < S; ++i)
        q[i] = i < nb_indices ? encode_unsigned(decode_unsigned(p[1 + i]) + vertex_offset) : p[1 + i];
      q += S;
      p += 1 + (std::uint64_t)S;
    }
    vertex_offset += s.nb_vertices;
  }
  // All colours come before the first opacity, so the objects are gone through twice, and the
  // primitive offset restarts at 0 each time.
  for (unsigned int part = 0; part < 2; ++part) {
    const std::uint64_t plain = part ? 1 : 3;
    std::uint32_t primitive_offset = 0;
    for (unsigned int k = 0; k < L; ++k) {
      const lumo3d_sections &s = sections[k];
      const float *const v = list[k]._data;
      const std::uint64_t n = list[k].size();
      std::uint64_t p = part ? s.opacities : s.colors;
      for (unsigned int l = 0; l < s.nb_primitives; ++l) {
        const std::uint64_t entry = entry_length(v, p, n, plain);
        if (v[p] != -128) {
          std::memcpy(q, v + p, entry * sizeof(float));
        } else {
          const unsigned int w = lumo::value_cast<unsigned int>(v[p + 1]), h = lumo::value_cast<unsigned int>(v[p + 2]),
                             sp = lumo::value_cast<unsigned int>(v[p + 3]);
          q[0] = -128;
          // With h and sp both 0 the block has no data: w is the number of a primitive and moves
          // by the primitives already merged. After an object of 12 primitives, 3 becomes 15.
          // Otherwise w is a dimension and must not change.
          if (!h && !sp) {
            q[1] = (float)(w + primitive_offset); q[2] = 0; q[3] = 0;
          } else {
            q[1] = (float)w; q[2] = (float)h; q[3] = (float)sp;
            std::memcpy(q + 4, v + p + 4, (entry - 4) * sizeof(float));
          }
        }
        q += entry;
        p += entry;
      }
      primitive_offset += s.nb_primitives;
    }
  }
  return res;
}

// x, y and z are rows 0, 1 and 2, one vertex per column. The rows are shared views, so adding to
// them changes this instance.
template<typename T>
Lumo<T> &Lumo<T>::_shift_object3d(const float tx, const float ty, const float tz) {
  if (_height != 3 || _depth != 1 || _spectrum != 1)
    throw LumoInstanceException(LUMO_INSTANCE "shift_object3d(): Instance is not a set of 3D vertices.", lumo_instance);
  get_shared_rows(0, 0) += tx;
  get_shared_rows(1, 1) += ty;
  get_shared_rows(2, 2) += tz;
  return *this;
}

// Divides all coordinates by the largest extent, without recentring. The rows are shared views, so
// the instance itself is rescaled and the result is a separate copy of it.
template<typename T>
Lumo<T> Lumo<T>::_resize_object3d() {
  if (_height != 3 || _depth != 1 || _spectrum != 1)
    throw LumoInstanceException(LUMO_INSTANCE "resize_object3d(): Instance is not a set of 3D vertices.", lumo_instance);
  Lumo<T> xcoords = get_shared_rows(0, 0), ycoords = get_shared_rows(1, 1), zcoords = get_shared_rows(2, 2);
  float xm, xM = xcoords.max_min(xm), ym, yM = ycoords.max_min(ym), zm, zM = zcoords.max_min(zm);
  // One divisor for the three axes keeps the proportions: extents 4, 2 and 1 become 1, 0.5 and
  // 0.25.
  const float dx = xM - xm, dy = yM - ym, dz = zM - zm, extent = dx > dy ? (dx > dz ? dx : dz) : (dy > dz ? dy : dz);
  // The extent is 0 when all vertices coincide; dividing would then give infinities or NaN.
  if (extent > 0) {
    xcoords /= extent;
    ycoords /= extent;
    zcoords /= extent;
  }
  return Lumo<T>(*this, false);
}

// Adds the other vertices as new columns, then the other primitives with their indices shifted. If
// either of the two is empty, this object is returned unchanged before any shape check.
template<typename T>
Lumo<T> &Lumo<T>::_append_object3d(LumoList<unsigned int> &primitives, const Lumo<float> &other_vertices,
                                   const LumoList<unsigned int> &other_primitives) {
  if (other_vertices.is_empty() || !other_primitives.size()) return *this;
  if (other_vertices._height != 3 || other_vertices._depth != 1 || other_vertices._spectrum != 1)
    throw LumoInstanceException(LUMO_INSTANCE "append_object3d(): Specified vertice image (%u,%u,%u,%u,%p) is not a "
                                "set of 3D vertices.",
                                lumo_instance, other_vertices._width, other_vertices._height, other_vertices._depth,
                                other_vertices._spectrum, (void *)other_vertices._data);
  // Nothing to merge with: the other object replaces this one, along with whatever primitives
  // held. Its vertices start at column 0, so no index is shifted.
  if (is_empty()) {
    if (&primitives != &other_primitives) primitives.assign(other_primitives);
    return assign(other_vertices, false);
  }
  if (_height != 3 || _depth != 1 || _spectrum != 1)
    throw LumoInstanceException(LUMO_INSTANCE "append_object3d(): Instance is not a set of 3D vertices.", lumo_instance);
  const unsigned int N1 = _width, P1 = primitives.size();
  // Appending a list to itself goes through a copy, so that insert does not read the list it is
  // growing.
  const LumoList<unsigned int> copy_of_same = &primitives == &other_primitives ? other_primitives : LumoList<unsigned int>();
  const LumoList<unsigned int> &others = &primitives == &other_primitives ? copy_of_same : other_primitives;
  append(other_vertices, 'x');
  primitives.insert(others);
  // Starts at P1 so that the older primitives keep their indices. Indices are plain integers here,
  // without the flat encoding: with N1 = 8, index 3 becomes 11.
  for (unsigned int k = P1; k < primitives.size(); ++k) {
    Lumo<unsigned int> &primitive = primitives[k];
    const std::uint64_t S = primitive.is_empty() ? 0 : primitive.size();
    const unsigned int nb_indices = S == 1 ? 1 : S == 2 || S == 5 || S == 6 ? 2 : S == 3 || S == 9 ? 3 :
                                    S == 4 || S == 12 ? 4 : 0;
    for (unsigned int l = 0; l < nb_indices; ++l) primitive._data[l] += N1;
  }
  return *this;
}

template Lumo<float> &Lumo<float>::_shift_Lumo3d(float, float, float, bool);
template Lumo<float> &Lumo<float>::_rotate_Lumo3d(const Lumo<float> &);
template Lumo<float> &Lumo<float>::_reverse_Lumo3d();
template Lumo<float> &Lumo<float>::_color_Lumo3d(float, float, float, float, bool, bool);
template Lumo<float> Lumo<float>::_append_Lumo3d(const LumoList<float> &);
template Lumo<float> &Lumo<float>::_shift_object3d(float, float, float);
template Lumo<float> Lumo<float>::_resize_object3d();
template Lumo<float> &Lumo<float>::_append_object3d(LumoList<unsigned int> &, const Lumo<float> &,
                                                   const LumoList<unsigned int> &);

}  // namespace lumo_library

// Opcodes: reads of image and list values (coordinates or offsets, boundary rules, linear
// interpolation), writes into the output image and list, and image and list dimensions.
#include "lumo/lumo.h"

#include "lumo/math/math_access.h"

namespace lumo_library {

using math::mparser;

namespace {
using namespace math::access;
}  // namespace

double math::median(const Lumo<float> &img) {
  if (img.is_empty())
    throw LumoInstanceException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<float>::median(): Empty instance.",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-");
  const std::uint64_t n = img.size();
  if (n % 2) return img.kth_smallest(n / 2);
  const float a = img.kth_smallest(n / 2 - 1), b = img.kth_smallest(n / 2);
  return (a + b) / 2;
}

//------------------------------------------------------------------
// Reads.
//------------------------------------------------------------------
double mparser::mp_i(mparser &mp) {
  const image &img = mp.input_image;
  const double *const s = mp.slots._data;
  const int x = math::to_int32(s[slot_x]), y = math::to_int32(s[slot_y]), z = math::to_int32(s[slot_z]),
            c = math::to_int32(s[slot_c]);
  if ((unsigned int)x < img._width && (unsigned int)y < img._height && (unsigned int)z < img._depth &&
      (unsigned int)c < img._spectrum)
    return img._data[x + (std::uint64_t)img._width * (y + (std::uint64_t)img._height * (z + (std::uint64_t)img._depth * c))];
  return 0;
}

double mparser::mp_ixyzc(mparser &mp) {
  typedef math::words::mp_ixyzc W;
  const image &img = mp.input_image;
  const double x = MP_ARG(x), y = MP_ARG(y), z = MP_ARG(z), c = MP_ARG(c);
  // The common case first: whole coordinates inside, no interpolation.
  if (MP_ARG(interpolation) == 0 && img._data) {
    const int ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z), ic = math::to_int32(c);
    if ((unsigned int)ix < img._width && (unsigned int)iy < img._height && (unsigned int)iz < img._depth &&
        (unsigned int)ic < img._spectrum)
      return img._data[ix + (std::uint64_t)img._width *
                                (iy + (std::uint64_t)img._height * (iz + (std::uint64_t)img._depth * ic))];
  }
  return read_scalar(img, x, y, z, c, MP_ARG(interpolation), MP_ARG(boundary));
}

namespace {
// Offset of the truncated current point in img (scalar forms: with its channel).
inline std::int64_t current_offset(const mparser &mp, const image &img, const bool with_channel) {
  const double *const s = mp.slots._data;
  return offset_of(img, math::to_int32(s[mparser::slot_x]), math::to_int32(s[mparser::slot_y]),
                   math::to_int32(s[mparser::slot_z]), with_channel ? math::to_int32(s[mparser::slot_c]) : 0);
}
}  // namespace

// A read of the input image (LUMO_MP_READ) or of the input list image at the wrapped index
// (LUMO_MP_LIST_READ: 0, or zeros for a vector, from an empty list). The vector forms write the
// n values after the head r themselves and return NaN.
#define LUMO_MP_READ_(name, target, expr, fallback) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    const image *const img = target; \
    return img ? (expr) : (fallback); \
  }
#define LUMO_MP_READ(name, expr) LUMO_MP_READ_(name, &mp.input_image, expr, 0)
#define LUMO_MP_LIST_READ(name, expr) LUMO_MP_READ_(name, list_image(mp.input_list, MP_ARG(ind)), expr, 0)
#define LUMO_MP_VECTOR_READ(name, statement) LUMO_MP_READ_(name, &mp.input_image, (statement, nan_value), nan_value)
#define LUMO_MP_LIST_VECTOR_READ(name, statement) \
  LUMO_MP_READ_(name, list_image(mp.input_list, MP_ARG(ind)), (statement, nan_value), \
                (std::fill(&MP_ARG(r) + 1, &MP_ARG(r) + 1 + MP_WORD(n), 0.0), nan_value))

// The current point plus (x, y, z, c) of the record.
#define LUMO_MP_J(k) mp.slots._data[slot_##k] + MP_ARG(k)
// The offset of the current point (with its channel for scalar reads) plus the record's offset.
#define LUMO_MP_JOFF(with_channel) add64(current_offset(mp, *img, with_channel), math::to_int64(MP_ARG(offset)))
#define LUMO_MP_VALUES &MP_ARG(r) + 1, MP_WORD(n)

LUMO_MP_READ(jxyzc, read_scalar(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), LUMO_MP_J(c), MP_ARG(interpolation),
                                MP_ARG(boundary)))
LUMO_MP_LIST_READ(list_ixyzc, read_scalar(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), MP_ARG(c), MP_ARG(interpolation),
                                          MP_ARG(boundary)))
LUMO_MP_LIST_READ(list_jxyzc, read_scalar(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), LUMO_MP_J(c),
                                          MP_ARG(interpolation), MP_ARG(boundary)))

LUMO_MP_VECTOR_READ(Ixyz, read_vector(*img, LUMO_MP_VALUES, MP_ARG(x), MP_ARG(y), MP_ARG(z), MP_ARG(interpolation),
                                      MP_ARG(boundary)))
LUMO_MP_VECTOR_READ(Jxyz, read_vector(*img, LUMO_MP_VALUES, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z),
                                      MP_ARG(interpolation), MP_ARG(boundary)))
LUMO_MP_LIST_VECTOR_READ(list_Ixyz, read_vector(*img, LUMO_MP_VALUES, MP_ARG(x), MP_ARG(y), MP_ARG(z),
                                                MP_ARG(interpolation), MP_ARG(boundary)))
LUMO_MP_LIST_VECTOR_READ(list_Jxyz, read_vector(*img, LUMO_MP_VALUES, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z),
                                                MP_ARG(interpolation), MP_ARG(boundary)))

LUMO_MP_READ(ioff, read_offset(*img, math::to_int64(MP_ARG(offset)), MP_ARG(boundary)))
LUMO_MP_READ(joff, read_offset(*img, LUMO_MP_JOFF(true), MP_ARG(boundary)))
LUMO_MP_LIST_READ(list_ioff, read_offset(*img, math::to_int64(MP_ARG(offset)), MP_ARG(boundary)))
LUMO_MP_LIST_READ(list_joff, read_offset(*img, LUMO_MP_JOFF(true), MP_ARG(boundary)))

LUMO_MP_VECTOR_READ(Ioff, read_offset_vector(*img, LUMO_MP_VALUES, math::to_int64(MP_ARG(offset)), MP_ARG(boundary)))
LUMO_MP_VECTOR_READ(Joff, read_offset_vector(*img, LUMO_MP_VALUES, LUMO_MP_JOFF(false), MP_ARG(boundary)))
LUMO_MP_LIST_VECTOR_READ(list_Ioff,
                         read_offset_vector(*img, LUMO_MP_VALUES, math::to_int64(MP_ARG(offset)), MP_ARG(boundary)))
LUMO_MP_LIST_VECTOR_READ(list_Joff, read_offset_vector(*img, LUMO_MP_VALUES, LUMO_MP_JOFF(false), MP_ARG(boundary)))

//------------------------------------------------------------------
// Writes: only inside the image, never through a boundary rule.
//------------------------------------------------------------------
namespace {
inline void set_xyzc(image &img, const double x, const double y, const double z, const double c, const double v) {
  const std::int64_t ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z), ic = math::to_int32(c);
  const std::int64_t w = img._width, h = img._height, d = img._depth;
  if (is_inside(ix, w) && is_inside(iy, h) && is_inside(iz, d) && is_inside(ic, img._spectrum))
    img._data[ix + w * (iy + h * (iz + d * ic))] = lumo::value_cast<float>(v);
}

// All channels of pixel (x, y, z): from one value (src null) or from the values at src.
inline void set_xyz(image &img, const double x, const double y, const double z, const double v, const double *src,
                    const unsigned long size) {
  const std::int64_t ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z);
  const std::int64_t w = img._width, h = img._height, d = img._depth, whd = w * h * d;
  if (!is_inside(ix, w) || !is_inside(iy, h) || !is_inside(iz, d)) return;
  float *const p = img._data + ix + w * (iy + h * iz);
  if (!src) {
    const float f = lumo::value_cast<float>(v);
    for (std::int64_t k = 0; k < (std::int64_t)img._spectrum; ++k) p[k * whd] = f;
  } else {
    const unsigned long n = std::min<unsigned long>(size, img._spectrum);
    for (unsigned long k = 0; k < n; ++k) p[(std::int64_t)k * whd] = lumo::value_cast<float>(src[k]);
  }
}

inline void set_off(image &img, const std::int64_t o, const double v) {
  if (o >= 0 && o < (std::int64_t)img.size()) img._data[o] = lumo::value_cast<float>(v);
}

inline void set_off_all(image &img, const std::int64_t o, const double v, const double *src, const unsigned long size) {
  const std::int64_t whd = (std::int64_t)img._width * img._height * img._depth;
  if (o < 0 || o >= whd) return;
  if (!src) {
    const float f = lumo::value_cast<float>(v);
    for (std::int64_t k = 0; k < (std::int64_t)img._spectrum; ++k) img._data[o + k * whd] = f;
  } else {
    const unsigned long n = std::min<unsigned long>(size, img._spectrum);
    for (unsigned long k = 0; k < n; ++k) img._data[o + (std::int64_t)k * whd] = lumo::value_cast<float>(src[k]);
  }
}

// Offset of the current point in img, channel included (all the relative offset writes).
inline std::int64_t current_write_offset(const mparser &mp, const image &img, const double arg) {
  return add64(current_offset(mp, img, true), math::to_int64(arg));
}
}  // namespace

// A write into the output image (LUMO_MP_WRITE) or into the output list image at the wrapped
// index (LUMO_MP_LIST_WRITE, nothing for an empty list); v is the value, values the vector's.
#define LUMO_MP_WRITE_(name, target, statement, result) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    image *const img = target; \
    const double v = MP_ARG(r); \
    const double *const values = &MP_ARG(r) + 1; \
    (void)v; \
    (void)values; \
    if (img) statement; \
    return result; \
  }
#define LUMO_MP_WRITE(name, statement, result) LUMO_MP_WRITE_(name, &mp.output_image, statement, result)
#define LUMO_MP_LIST_WRITE(name, statement, result) \
  LUMO_MP_WRITE_(name, list_image(mp.output_list, MP_ARG(ind)), statement, result)

LUMO_MP_WRITE(set_ixyzc, set_xyzc(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), MP_ARG(c), v), v)
LUMO_MP_WRITE(set_jxyzc, set_xyzc(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), LUMO_MP_J(c), v), v)
LUMO_MP_LIST_WRITE(list_set_ixyzc, set_xyzc(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), MP_ARG(c), v), v)
LUMO_MP_LIST_WRITE(list_set_jxyzc, set_xyzc(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), LUMO_MP_J(c), v), v)

LUMO_MP_WRITE(set_Ixyz_s, set_xyz(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), v, nullptr, 0), v)
LUMO_MP_WRITE(set_Jxyz_s, set_xyz(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), v, nullptr, 0), v)
LUMO_MP_LIST_WRITE(list_set_Ixyz_s, set_xyz(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), v, nullptr, 0), v)
LUMO_MP_LIST_WRITE(list_set_Jxyz_s, set_xyz(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), v, nullptr, 0), v)

LUMO_MP_WRITE(set_Ixyz_v, set_xyz(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), 0, values, MP_WORD(n)), nan_value)
LUMO_MP_WRITE(set_Jxyz_v, set_xyz(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), 0, values, MP_WORD(n)), nan_value)
LUMO_MP_LIST_WRITE(list_set_Ixyz_v, set_xyz(*img, MP_ARG(x), MP_ARG(y), MP_ARG(z), 0, values, MP_WORD(n)), nan_value)
LUMO_MP_LIST_WRITE(list_set_Jxyz_v, set_xyz(*img, LUMO_MP_J(x), LUMO_MP_J(y), LUMO_MP_J(z), 0, values, MP_WORD(n)),
                   nan_value)

LUMO_MP_WRITE(set_ioff, set_off(*img, math::to_int64(MP_ARG(offset)), v), v)
LUMO_MP_WRITE(set_joff, set_off(*img, current_write_offset(mp, *img, MP_ARG(offset)), v), v)
LUMO_MP_LIST_WRITE(list_set_ioff, set_off(*img, math::to_int64(MP_ARG(offset)), v), v)
LUMO_MP_LIST_WRITE(list_set_joff, set_off(*img, current_write_offset(mp, *img, MP_ARG(offset)), v), v)

LUMO_MP_WRITE(set_Ioff_s, set_off_all(*img, math::to_int64(MP_ARG(offset)), v, nullptr, 0), v)
LUMO_MP_WRITE(set_Joff_s, set_off_all(*img, current_write_offset(mp, *img, MP_ARG(offset)), v, nullptr, 0), v)
LUMO_MP_LIST_WRITE(list_set_Ioff_s, set_off_all(*img, math::to_int64(MP_ARG(offset)), v, nullptr, 0), v)
LUMO_MP_LIST_WRITE(list_set_Joff_s, set_off_all(*img, current_write_offset(mp, *img, MP_ARG(offset)), v, nullptr, 0), v)

LUMO_MP_WRITE(set_Ioff_v, set_off_all(*img, math::to_int64(MP_ARG(offset)), 0, values, MP_WORD(n)), nan_value)
LUMO_MP_WRITE(set_Joff_v, set_off_all(*img, current_write_offset(mp, *img, MP_ARG(offset)), 0, values, MP_WORD(n)),
              nan_value)
LUMO_MP_LIST_WRITE(list_set_Ioff_v, set_off_all(*img, math::to_int64(MP_ARG(offset)), 0, values, MP_WORD(n)),
                   nan_value)
LUMO_MP_LIST_WRITE(list_set_Joff_v,
                   set_off_all(*img, current_write_offset(mp, *img, MP_ARG(offset)), 0, values, MP_WORD(n)),
                   nan_value)

//------------------------------------------------------------------
// Dimensions.
//------------------------------------------------------------------
namespace {
// The output image (word 2 all ones) or the output-list image at the wrapped index; null for
// an index into an empty list.
// Every dimension opcode has the layout of mp_image_w.
typedef math::words::mp_image_w dimension_words;
inline const image *described(mparser &mp) {
  typedef dimension_words W;
  const unsigned long ind = MP_WORD(ind);
  if (ind == mparser::no_slot) return &mp.output_image;
  return list_image(mp.output_list, mp.slots._data[ind]);
}
inline const image *input_described(mparser &mp) {
  typedef dimension_words W;
  return list_image(mp.input_list, MP_ARG(ind));
}
}  // namespace

#define LUMO_MP_DIMENSION(name, which, expr) \
  double mparser::mp_##name(mparser &mp) { \
    const image *const img = which(mp); \
    if (!img) return 0; \
    const double w = img->_width, h = img->_height, d = img->_depth, s = img->_spectrum; \
    (void)w; (void)h; (void)d; (void)s; \
    return expr; \
  }

LUMO_MP_DIMENSION(image_w, described, w)
LUMO_MP_DIMENSION(image_h, described, h)
LUMO_MP_DIMENSION(image_d, described, d)
LUMO_MP_DIMENSION(image_s, described, s)
LUMO_MP_DIMENSION(image_wh, described, w * h)
LUMO_MP_DIMENSION(image_whd, described, w * h * d)
LUMO_MP_DIMENSION(image_whds, described, w * h * d * s)
LUMO_MP_DIMENSION(list_width, input_described, w)
LUMO_MP_DIMENSION(list_height, input_described, h)
LUMO_MP_DIMENSION(list_depth, input_described, d)
LUMO_MP_DIMENSION(list_spectrum, input_described, s)
LUMO_MP_DIMENSION(list_is_shared, input_described, img->_is_shared ? 1.0 : 0.0)
LUMO_MP_DIMENSION(list_wh, input_described, w * h)
LUMO_MP_DIMENSION(list_whd, input_described, w * h * d)
LUMO_MP_DIMENSION(list_whds, input_described, w * h * d * s)

double mparser::mp_list_l(mparser &mp) { return mp.output_list._count; }


}  // namespace lumo_library

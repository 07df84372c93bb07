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
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image &img = mp.input_image;
  const double x = s[w[2]], y = s[w[3]], z = s[w[4]], c = s[w[5]];
  // The common case first: whole coordinates inside, no interpolation.
  if (s[w[6]] == 0 && img._data) {
    const int ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z), ic = math::to_int32(c);
    if ((unsigned int)ix < img._width && (unsigned int)iy < img._height && (unsigned int)iz < img._depth &&
        (unsigned int)ic < img._spectrum)
      return img._data[ix + (std::uint64_t)img._width *
                                (iy + (std::uint64_t)img._height * (iz + (std::uint64_t)img._depth * ic))];
  }
  return read_scalar(img, x, y, z, c, s[w[6]], s[w[7]]);
}

double mparser::mp_jxyzc(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  return read_scalar(mp.input_image, s[slot_x] + s[w[2]], s[slot_y] + s[w[3]], s[slot_z] + s[w[4]],
                     s[slot_c] + s[w[5]], s[w[6]], s[w[7]]);
}

double mparser::mp_list_ixyzc(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  return img ? read_scalar(*img, s[w[3]], s[w[4]], s[w[5]], s[w[6]], s[w[7]], s[w[8]]) : 0;
}

double mparser::mp_list_jxyzc(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  return img ? read_scalar(*img, s[slot_x] + s[w[3]], s[slot_y] + s[w[4]], s[slot_z] + s[w[5]], s[slot_c] + s[w[6]],
                           s[w[7]], s[w[8]])
             : 0;
}

double mparser::mp_Ixyz(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  read_vector(mp.input_image, s + w[1] + 1, w[7], s[w[2]], s[w[3]], s[w[4]], s[w[5]], s[w[6]]);
  return nan_value;
}

double mparser::mp_Jxyz(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  read_vector(mp.input_image, s + w[1] + 1, w[7], s[slot_x] + s[w[2]], s[slot_y] + s[w[3]], s[slot_z] + s[w[4]],
              s[w[5]], s[w[6]]);
  return nan_value;
}

double mparser::mp_list_Ixyz(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  if (img) read_vector(*img, s + w[1] + 1, w[8], s[w[3]], s[w[4]], s[w[5]], s[w[6]], s[w[7]]);
  else std::fill(s + w[1] + 1, s + w[1] + 1 + w[8], 0.0);
  return nan_value;
}

double mparser::mp_list_Jxyz(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  if (img)
    read_vector(*img, s + w[1] + 1, w[8], s[slot_x] + s[w[3]], s[slot_y] + s[w[4]], s[slot_z] + s[w[5]], s[w[6]],
                s[w[7]]);
  else std::fill(s + w[1] + 1, s + w[1] + 1 + w[8], 0.0);
  return nan_value;
}

namespace {
// Offset of the truncated current point in img (scalar forms: with its channel).
inline std::int64_t current_offset(const mparser &mp, const image &img, const bool with_channel) {
  const double *const s = mp.slots._data;
  return offset_of(img, math::to_int32(s[mparser::slot_x]), math::to_int32(s[mparser::slot_y]),
                   math::to_int32(s[mparser::slot_z]), with_channel ? math::to_int32(s[mparser::slot_c]) : 0);
}
}  // namespace

double mparser::mp_ioff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  return read_offset(mp.input_image, math::to_int64(s[w[2]]), s[w[3]]);
}

double mparser::mp_joff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image &img = mp.input_image;
  return read_offset(img, add64(current_offset(mp, img, true), math::to_int64(s[w[2]])), s[w[3]]);
}

double mparser::mp_list_ioff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  return img ? read_offset(*img, math::to_int64(s[w[3]]), s[w[4]]) : 0;
}

double mparser::mp_list_joff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  return img ? read_offset(*img, add64(current_offset(mp, *img, true), math::to_int64(s[w[3]])), s[w[4]]) : 0;
}

double mparser::mp_Ioff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  read_offset_vector(mp.input_image, s + w[1] + 1, w[4], math::to_int64(s[w[2]]), s[w[3]]);
  return nan_value;
}

double mparser::mp_Joff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const image &img = mp.input_image;
  read_offset_vector(img, s + w[1] + 1, w[4], add64(current_offset(mp, img, false), math::to_int64(s[w[2]])), s[w[3]]);
  return nan_value;
}

double mparser::mp_list_Ioff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  if (img) read_offset_vector(*img, s + w[1] + 1, w[5], math::to_int64(s[w[3]]), s[w[4]]);
  else std::fill(s + w[1] + 1, s + w[1] + 1 + w[5], 0.0);
  return nan_value;
}

double mparser::mp_list_Joff(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const image *const img = list_image(mp.input_list, s[w[2]]);
  if (img)
    read_offset_vector(*img, s + w[1] + 1, w[5], add64(current_offset(mp, *img, false), math::to_int64(s[w[3]])),
                       s[w[4]]);
  else std::fill(s + w[1] + 1, s + w[1] + 1 + w[5], 0.0);
  return nan_value;
}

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

#define LUMO_MP_WRITE_BODY(is_list, first) \
  const unsigned long *const w = mp.current_record._data; \
  double *const s = mp.slots._data; \
  image *const img = is_list ? list_image(mp.output_list, s[w[2]]) : &mp.output_image; \
  const unsigned long a = first; \
  (void)a;

double mparser::mp_set_ixyzc(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyzc(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], s[w[a + 3]], s[w[1]]);
  return s[w[1]];
}
double mparser::mp_set_jxyzc(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyzc(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], s[slot_c] + s[w[a + 3]],
           s[w[1]]);
  return s[w[1]];
}
double mparser::mp_list_set_ixyzc(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_xyzc(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], s[w[a + 3]], s[w[1]]);
  return s[w[1]];
}
double mparser::mp_list_set_jxyzc(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img)
    set_xyzc(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], s[slot_c] + s[w[a + 3]],
             s[w[1]]);
  return s[w[1]];
}

double mparser::mp_set_Ixyz_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyz(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_set_Jxyz_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyz(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_list_set_Ixyz_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_xyz(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_list_set_Jxyz_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_xyz(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], s[w[1]], nullptr, 0);
  return s[w[1]];
}

double mparser::mp_set_Ixyz_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyz(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], 0, s + w[1] + 1, w[a + 3]);
  return nan_value;
}
double mparser::mp_set_Jxyz_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_xyz(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], 0, s + w[1] + 1, w[a + 3]);
  return nan_value;
}
double mparser::mp_list_set_Ixyz_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_xyz(*img, s[w[a]], s[w[a + 1]], s[w[a + 2]], 0, s + w[1] + 1, w[a + 3]);
  return nan_value;
}
double mparser::mp_list_set_Jxyz_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img)
    set_xyz(*img, s[slot_x] + s[w[a]], s[slot_y] + s[w[a + 1]], s[slot_z] + s[w[a + 2]], 0, s + w[1] + 1, w[a + 3]);
  return nan_value;
}

double mparser::mp_set_ioff(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off(*img, math::to_int64(s[w[a]]), s[w[1]]);
  return s[w[1]];
}
double mparser::mp_set_joff(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off(*img, current_write_offset(mp, *img, s[w[a]]), s[w[1]]);
  return s[w[1]];
}
double mparser::mp_list_set_ioff(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off(*img, math::to_int64(s[w[a]]), s[w[1]]);
  return s[w[1]];
}
double mparser::mp_list_set_joff(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off(*img, current_write_offset(mp, *img, s[w[a]]), s[w[1]]);
  return s[w[1]];
}

double mparser::mp_set_Ioff_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off_all(*img, math::to_int64(s[w[a]]), s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_set_Joff_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off_all(*img, current_write_offset(mp, *img, s[w[a]]), s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_list_set_Ioff_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off_all(*img, math::to_int64(s[w[a]]), s[w[1]], nullptr, 0);
  return s[w[1]];
}
double mparser::mp_list_set_Joff_s(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off_all(*img, current_write_offset(mp, *img, s[w[a]]), s[w[1]], nullptr, 0);
  return s[w[1]];
}

double mparser::mp_set_Ioff_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off_all(*img, math::to_int64(s[w[a]]), 0, s + w[1] + 1, w[a + 1]);
  return nan_value;
}
double mparser::mp_set_Joff_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(false, 2)
  set_off_all(*img, current_write_offset(mp, *img, s[w[a]]), 0, s + w[1] + 1, w[a + 1]);
  return nan_value;
}
double mparser::mp_list_set_Ioff_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off_all(*img, math::to_int64(s[w[a]]), 0, s + w[1] + 1, w[a + 1]);
  return nan_value;
}
double mparser::mp_list_set_Joff_v(mparser &mp) {
  LUMO_MP_WRITE_BODY(true, 3)
  if (img) set_off_all(*img, current_write_offset(mp, *img, s[w[a]]), 0, s + w[1] + 1, w[a + 1]);
  return nan_value;
}

//------------------------------------------------------------------
// Dimensions.
//------------------------------------------------------------------
namespace {
// The output image (word 2 all ones) or the output-list image at the wrapped index; null for
// an index into an empty list.
inline const image *described(mparser &mp) {
  const unsigned long ind = MP_WORD(2);
  if (ind == 0xFFFFFFFFUL) return &mp.output_image;
  return list_image(mp.output_list, mp.slots._data[ind]);
}
inline const image *input_described(mparser &mp) { return list_image(mp.input_list, MP_ARG(2)); }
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

double mparser::mp_image_median(mparser &mp) {
  const image *const img = described(mp);
  return math::median(img ? *img : image::const_empty());
}

}  // namespace lumo_library

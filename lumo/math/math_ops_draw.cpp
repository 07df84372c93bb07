// Opcodes: a sprite held in the slot memory, filled ellipses and filled polygons drawn into the
// output image or an output list image.
#include "lumo/lumo.h"

#include <cmath>
#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

double mparser::mp_draw(mparser &mp) {
  typedef math::words::mp_draw W;
  const double *const s = mp.slots._data;
  const int x = math::to_int32(MP_ARG(x)), y = math::to_int32(MP_ARG(y)), z = math::to_int32(MP_ARG(z)),
            c = math::to_int32(MP_ARG(c));
  const unsigned long ind = MP_WORD(ind);
  Lumo<float> *target = &mp.output_image;
  if (ind != no_slot) {
    // Wrapped by the count of the list it selects from.
    const unsigned int n = mp.output_list._count;
    if (!n) fail_run("Function 'draw()': Invalid call with an empty image list.");
    target = mp.output_list._images + math::mod(math::to_int32(s[ind]), n);
  }
  const unsigned int own[4] = {target->_width, target->_height, target->_depth, target->_spectrum};
  const unsigned long words[4] = {MP_WORD(w), MP_WORD(h), MP_WORD(d), MP_WORD(s)};
  unsigned int dims[4];
  for (unsigned int k = 0; k < 4; ++k)
    dims[k] = words[k] == no_slot ? own[k] : (unsigned int)(std::uint64_t)math::to_int64(s[words[k]]);
  // Four 32-bit sizes: their product is taken in 128 bits, then saturated.
  const unsigned __int128 product = (unsigned __int128)((std::uint64_t)dims[0] * dims[1]) * ((std::uint64_t)dims[2] * dims[3]);
  const std::uint64_t count = product > ~0ULL ? ~0ULL : (std::uint64_t)product, n = MP_WORD(n);
  if (count > n)
    fail_run("Function 'draw()': Sprite dimension (%lu values) and specified sprite geometry (%u,%u,%u,%u) (%lu "
             "values) do not match.",
             (unsigned long)n, dims[0], dims[1], dims[2], dims[3], (unsigned long)count);
  // A scalar sprite is its own slot; the result is the sprite's value, so that the slot (maybe a
  // constant) keeps it.
  const double *const values = n ? &MP_ARG(r) + 1 : &MP_ARG(r);
  if (target->is_empty() || !count) return MP_ARG(r);
  const Lumo<double> sprite(values, dims[0], dims[1], dims[2], dims[3], true);
  if (MP_WORD(mask) == no_slot) {
    target->draw_image(x, y, z, c, sprite, (float)MP_ARG(opacity));
    return MP_ARG(r);
  }
  // The mask covers the sprite's width, height and depth, with channels of its own.
  const std::uint64_t whd = (std::uint64_t)dims[0] * dims[1] * dims[2], mask_n = MP_WORD(mask_n);
  if (whd > mask_n)
    fail_run("Function 'draw()': Mask dimension (%lu values) and specified sprite geometry (%u,%u,%u,%u) (%lu "
             "values) do not match.",
             (unsigned long)mask_n, dims[0], dims[1], dims[2], dims[3], (unsigned long)count);
  const Lumo<double> mask(&MP_ARG(mask) + 1, dims[0], dims[1], dims[2], (unsigned int)(mask_n / whd), true);
  target->draw_image(x, y, z, c, sprite, mask, (float)MP_ARG(opacity), (float)MP_ARG(mask_max));
  return MP_ARG(r);
}

namespace {

// The image a shape record draws into, and the index shown in its messages.
Lumo<float> &shape_target(mparser &mp, const unsigned long ind_slot, const char *name, unsigned int &wrapped) {
  if (ind_slot == mparser::no_slot) return mp.output_image;
  const unsigned int n = mp.output_list._count;
  if (!n) mparser::fail_run("Function '%s()': Invalid call with an empty image list.", name);
  wrapped = (unsigned int)math::mod(math::to_int32(mp.slots[ind_slot]), n);
  return mp.output_list[wrapped];
}

// "Invalid arguments '...'. ": the values as "%.17g", after the index when there is one.
[[noreturn]] void fail_shape(const char *name, const double *values, const unsigned long n, const bool has_index,
                             const unsigned int wrapped) {
  const Lumo<char> text = Lumo<double>(values, (unsigned int)n, 1, 1, 1, false).value_string(',', 0, "%.17g");
  const char *const shown = text._data ? text._data : "";
  if (has_index)
    mparser::fail_run("Function '%s()': Invalid arguments '#%u%s%s'. ", name, wrapped, n ? "," : "", shown);
  mparser::fail_run("Function '%s()': Invalid arguments '%s'. ", name, shown);
}

// One value per channel of the target: the given ones repeated, none giving zeros.
Lumo<float> shape_colour(const Lumo<float> &target, const double *values, const unsigned long n) {
  Lumo<float> colour(target._spectrum, 1, 1, 1, 0.f);
  if (n)
    for (unsigned int k = 0; k < target._spectrum; ++k) colour[k] = (float)values[k % n];
  return colour;
}

// The flattened values of a shape record, gathered from their slots.
std::vector<double> shape_values(const mparser &mp, const unsigned long *w, const unsigned long first,
                                 const unsigned long end) {
  std::vector<double> values;
  values.reserve(end - first);
  for (unsigned long k = first; k < end; ++k) values.push_back(mp.slots[w[k]]);
  return values;
}

}  // namespace

double mparser::mp_ellipse(mparser &mp) {
  typedef math::words::mp_ellipse W;
  const unsigned long *const w = mp.current_record._data;
  const std::vector<double> a = shape_values(mp, w, W::fixed_words, w[W::height]);
  unsigned int wrapped = 0;
  Lumo<float> &target = shape_target(mp, MP_WORD(ind), "ellipse", wrapped);
  const unsigned long n = a.size();
  if (n < 3) fail_shape("ellipse", a.data(), n, MP_WORD(ind) != no_slot, wrapped);
  const int x0 = math::to_int32(std::floor(a[0] + 0.5)), y0 = math::to_int32(std::floor(a[1] + 0.5));
  const float r1 = (float)a[2], r2 = n > 3 ? (float)a[3] : r1, angle = n > 4 ? (float)a[4] : 0.f,
              opacity = n > 5 ? (float)a[5] : 1.f;
  const Lumo<float> colour = shape_colour(target, a.data() + 6, n > 6 ? n - 6 : 0);
  target._draw_ellipse(x0, y0, r1, r2, angle, colour._data, opacity, 0U);
  return math::nan_value;
}

double mparser::mp_polygon(mparser &mp) {
  typedef math::words::mp_polygon W;
  const unsigned long *const w = mp.current_record._data;
  const std::vector<double> a = shape_values(mp, w, W::fixed_words, w[W::height]);
  unsigned int wrapped = 0;
  Lumo<float> &target = shape_target(mp, MP_WORD(ind), "polygon", wrapped);
  const unsigned long n = a.size();
  const std::int64_t nb = n ? math::to_int32(a[0]) : 0;
  if (nb <= 0 || (std::int64_t)n - 1 < 2 * nb) fail_shape("polygon", a.data(), n, MP_WORD(ind) != no_slot, wrapped);
  Lumo<int> points((unsigned int)nb, 2);
  for (std::int64_t k = 0; k < nb; ++k) {
    points((unsigned int)k, 0) = math::to_int32(std::floor(a[1 + 2 * k] + 0.5));
    points((unsigned int)k, 1) = math::to_int32(std::floor(a[2 + 2 * k] + 0.5));
  }
  const unsigned long after = 1 + 2 * (unsigned long)nb;
  const float opacity = n > after ? (float)a[after] : 1.f;
  const Lumo<float> colour = shape_colour(target, a.data() + after + 1, n > after + 1 ? n - after - 1 : 0);
  target.draw_polygon(points, colour._data, opacity);
  return math::nan_value;
}

}  // namespace lumo_library

// Opcodes: a sprite held in the slot memory drawn into the output image or an output list image.
#include "lumo/lumo.h"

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
  target->draw_image(x, y, z, c, sprite, (float)MP_ARG(opacity));
  return MP_ARG(r);
}

}  // namespace lumo_library

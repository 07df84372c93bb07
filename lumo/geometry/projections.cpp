// The three orthogonal planes of a volume through one point, laid out side by side.
#include "lumo/lumo.h"

namespace lumo_library {

template<typename T>
Lumo<T> Lumo<T>::get_projections2d(unsigned int x0, unsigned int y0, unsigned int z0) const {
  if (is_empty() || _depth == 1) return Lumo<T>(*this, false);
  if (x0 >= _width) x0 = _width - 1;
  if (y0 >= _height) y0 = _height - 1;
  if (z0 >= _depth) z0 = _depth - 1;
  const int w1 = (int)_width - 1, h1 = (int)_height - 1, d1 = (int)_depth - 1, s1 = (int)_spectrum - 1;
  const Lumo<T> xy = get_crop(0, 0, (int)z0, 0, w1, h1, (int)z0, s1, 0);
  // zy: z along the horizontal, y along the vertical; xz: x along the horizontal, z along the vertical.
  Lumo<T> zy = get_crop((int)x0, 0, 0, 0, (int)x0, h1, d1, s1, 0)._permute_axes("xzyc", (T)0);
  zy.resize((int)_depth, (int)_height, 1, -100, -1);
  Lumo<T> xz = get_crop(0, (int)y0, 0, 0, w1, (int)y0, d1, s1, 0);
  xz.resize((int)_width, (int)_depth, 1, -100, -1);
  // The fill is the smallest value of the three planes, not of the whole volume.
  T m = xy.min();
  if (zy.min() < m) m = zy.min();
  if (xz.min() < m) m = xz.min();
  Lumo<T> res(_width + _depth, _height + _depth, 1, _spectrum, m);
  res.draw_image(0, 0, 0, 0, xy).draw_image((int)_width, 0, 0, 0, zy).draw_image(0, (int)_height, 0, 0, xz);
  return res;
}

#define LUMO_INSTANTIATE_PROJECTIONS_(T) \
  template Lumo<T> Lumo<T>::get_projections2d(unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_PROJECTIONS_)
#undef LUMO_INSTANTIATE_PROJECTIONS_

}  // namespace lumo_library

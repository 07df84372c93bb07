// The byte picture the viewers show of an image or a volume: layout, non-finite values, scaling.
#include "lumo/display/show_detail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo_library {
namespace lumo {
namespace {

inline unsigned int clamped_coordinate(const int v, const unsigned int size) {
  return v < 0 ? 0u : std::min((unsigned int)v, size - 1);
}

// NaN becomes low, -infinity low and +infinity high; false when there was nothing to replace.
template<typename T>
bool has_non_finite(const Lumo<T> &img) {
  for (const T v : img)
    if (!std::isfinite(v)) return true;
  return false;
}

template<typename T>
void replace_non_finite(Lumo<T> &img, const T low, const T high) {
  for (T &v : img)
    if (std::isnan(v) || v < -std::numeric_limits<T>::max()) v = low;
    else if (v > std::numeric_limits<T>::max()) v = high;
}

}  // namespace

template<typename T>
Lumo<unsigned char> select_picture(const Lumo<T> &img, const float min, const float max, const int normalization,
                                   const int x, const int y, const int z, const unsigned int max_depth) {
  if (img.is_empty()) return Lumo<unsigned char>(1, 1, 1, 1, (unsigned char)0);
  const Lumo<T> view = img.get_shared_channels(0, std::min(2u, img._spectrum - 1));
  Lumo<T> picture;
  if (img._depth == 1) {
    picture.assign(view, false);
  } else {
    const unsigned int px = clamped_coordinate(x, img._width), py = clamped_coordinate(y, img._height);
    const unsigned int pz = clamped_coordinate(z, img._depth);
    const unsigned int m = std::max(1u, max_depth);
    if (img._depth <= m) {
      picture = view.get_projections2d(px, py, pz);
    } else {
      // Sampled over the whole depth, so that slice pz*m/d of the reduced volume is the slice
      // nearest the point, and the zy and xz planes still span the whole volume.
      const Lumo<T> reduced = view.get_resize(-100, -100, (int)m, -100, 1);
      picture = reduced.get_projections2d(px, py, (unsigned int)((std::uint64_t)pz * m / img._depth));
    }
  }

  if (normalization != 0 && has_non_finite(picture)) {
    T low, high;
    if (normalization == 2) {
      low = (T)min;
      high = (T)max;
    } else {
      T lo = std::numeric_limits<T>::max(), hi = -std::numeric_limits<T>::max();
      for (const T v : picture)
        if (std::isfinite(v)) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      low = lo - 1 - 20 * (hi - lo);
      high = hi + 1 + 20 * (hi - lo);
    }
    replace_non_finite(picture, low, high);
  }

  if (normalization == 1 || normalization == 3) {
    picture.normalize(T(0), T(255));
  } else if (normalization == 2) {
    const float range = max - min;
    picture -= (T)min;
    picture *= (T)(range > 0 ? 255.0f / range : 255.0f);
  }
  if (picture._spectrum == 2) picture.channels(0, 2);
  return Lumo<unsigned char>(picture);
}

template Lumo<unsigned char> select_picture(const Lumo<float> &, float, float, int, int, int, int, unsigned int);
template Lumo<unsigned char> select_picture(const Lumo<double> &, float, float, int, int, int, int, unsigned int);

}  // namespace lumo

template<typename T>
Lumo<unsigned char> Lumo<T>::_get_select_picture(const LumoDisplay &disp, const int normalization, const int x,
                                                 const int y, const int z) const {
  // The screen is asked only for volumes: a 2D picture needs no display.
  unsigned int max_depth = 0;
  if (!is_empty() && _depth > 1)
    max_depth = (unsigned int)std::min(LumoDisplay::screen_width(), LumoDisplay::screen_height());
  return lumo::select_picture(*this, disp.min, disp.max, normalization, x, y, z, max_depth);
}

template Lumo<unsigned char> Lumo<float>::_get_select_picture(const LumoDisplay &, int, int, int, int) const;
template Lumo<unsigned char> Lumo<double>::_get_select_picture(const LumoDisplay &, int, int, int, int) const;

}  // namespace lumo_library

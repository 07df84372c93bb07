// The image viewer's view box: zoom in and out, moves and the pane pointed at, in 64-bit
// arithmetic so long signals and wide windows cannot overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumo_library {
namespace viewer {

// Inclusive bounds in image coordinates.
struct view_box {
  int x0, x1, y0, y1, z0, z1;
  bool operator==(const view_box &b) const {
    return x0 == b.x0 && x1 == b.x1 && y0 == b.y0 && y1 == b.y1 && z0 == b.z0 && z1 == b.z1;
  }
};

// The sizes of the whole image.
struct image_size {
  unsigned int w, h, d;
};

namespace detail {
// An axis spanning more than 4 shrinks to three quarters around c.
inline void zoom_axis_in(int &a0, int &a1, int c) {
  if ((std::int64_t)a1 - a0 <= 4) return;
  a0 = (int)(c - 3 * ((std::int64_t)c - a0) / 4);
  a1 = (int)(c + 3 * ((std::int64_t)a1 - c) / 4);
}
inline int axis_step(int a0, int a1, int divisor, unsigned int size) {
  const int step = (a1 - a0) / divisor;
  return step ? step : (size > 1 ? 1 : 0);
}
inline void move_down(int &a0, int &a1, int step) {
  if (a0 - step >= 0) {
    a0 -= step;
    a1 -= step;
  } else {
    a1 -= a0;
    a0 = 0;
  }
}
inline void move_up(int &a0, int &a1, int step, unsigned int size) {
  if ((std::int64_t)a1 + step < (std::int64_t)size) {
    a0 += step;
    a1 += step;
  } else {
    a0 += (int)size - 1 - a1;
    a1 = (int)size - 1;
  }
}
}  // namespace detail

// Zooms in around the window position (mx, my) of a window of ww x wh; (X, Y, Z) is the current
// point, the centre when the position is over no pane.
inline void zoom_in(view_box &b, const image_size &s, int mx, int my, unsigned int ww, unsigned int wh, int X,
                    int Y, int Z) {
  const std::int64_t D = s.d > 1 ? s.d : 0;
  const std::int64_t mX = (std::int64_t)mx * ((std::int64_t)s.w + D) / (ww ? ww : 1);
  const std::int64_t mY = (std::int64_t)my * ((std::int64_t)s.h + D) / (wh ? wh : 1);
  const std::int64_t w = s.w, h = s.h, d = s.d;
  int Xc = X, Yc = Y, Zc = Z;
  const auto along_x = [&] { return (int)(b.x0 + (std::int64_t)((std::int64_t)b.x1 - b.x0 + 1) * mX / w); };
  const auto along_y = [&] { return (int)(b.y0 + (std::int64_t)((std::int64_t)b.y1 - b.y0 + 1) * mY / h); };
  if (mX < w && mY < h) Xc = along_x(), Yc = along_y();
  else if (mX < w) Xc = along_x(), Zc = (int)(b.z0 + (std::int64_t)((std::int64_t)b.z1 - b.z0 + 1) * (mY - h) / d);
  else if (mY < h) Yc = along_y(), Zc = (int)(b.z0 + (std::int64_t)((std::int64_t)b.z1 - b.z0 + 1) * (mX - w) / d);
  detail::zoom_axis_in(b.x0, b.x1, Xc);
  detail::zoom_axis_in(b.y0, b.y1, Yc);
  detail::zoom_axis_in(b.z0, b.z1, Zc);
}

// Widens the box by an eighth on each side and slides it back inside the image. True when the
// window should take the box's proportions.
inline bool zoom_out(view_box &b, const image_size &s, unsigned int ww, unsigned int wh) {
  const int sx = detail::axis_step(b.x0, b.x1, 8, s.w), sy = detail::axis_step(b.y0, b.y1, 8, s.h),
            sz = detail::axis_step(b.z0, b.z1, 8, s.d);
  b.x0 -= sx, b.x1 += sx, b.y0 -= sy, b.y1 += sy, b.z0 -= sz, b.z1 += sz;
  const auto inside_low = [](int &a0, int &a1, unsigned int size) {
    if (a0 < 0) {
      a1 -= a0;
      a0 = 0;
      a1 = std::min(a1, (int)size - 1);
    }
  };
  const auto inside_high = [](int &a0, int &a1, unsigned int size) {
    if (a1 >= (int)size) {
      a0 -= a1 - (int)size + 1;
      a1 = (int)size - 1;
      a0 = std::max(a0, 0);
    }
  };
  inside_low(b.x0, b.x1, s.w), inside_low(b.y0, b.y1, s.h), inside_low(b.z0, b.z1, s.d);
  inside_high(b.x0, b.x1, s.w), inside_high(b.y0, b.y1, s.h), inside_high(b.z0, b.z1, s.d);
  const float r = (float)(b.x1 - b.x0) / (float)(b.y1 - b.y0), rw = (float)ww / (float)wh;
  return std::min(std::fabs(r - rw), std::fabs(1 / r - 1 / rw)) > 0.01f;
}

// A quarter of the box's span (at least 1 along an axis the image has room on).
inline void move_left(view_box &b, const image_size &s) {
  detail::move_down(b.x0, b.x1, detail::axis_step(b.x0, b.x1, 4, s.w));
}
inline void move_right(view_box &b, const image_size &s) {
  detail::move_up(b.x0, b.x1, detail::axis_step(b.x0, b.x1, 4, s.w), s.w);
}
inline void move_up(view_box &b, const image_size &s) {
  detail::move_down(b.y0, b.y1, detail::axis_step(b.y0, b.y1, 4, s.h));
}
inline void move_down(view_box &b, const image_size &s) {
  detail::move_up(b.y0, b.y1, detail::axis_step(b.y0, b.y1, 4, s.h), s.h);
}
inline void move_backward(view_box &b, const image_size &s) {
  detail::move_down(b.z0, b.z1, detail::axis_step(b.z0, b.z1, 4, s.d));
}
inline void move_forward(view_box &b, const image_size &s) {
  detail::move_up(b.z0, b.z1, detail::axis_step(b.z0, b.z1, 4, s.d), s.d);
}

// The window size that keeps the larger side and takes the new layout's proportions, each side
// scaled as in the previous pass; before fitting to the screen.
inline void proportional_size(unsigned int layout_w, unsigned int layout_h, unsigned int previous_w,
                              unsigned int previous_h, unsigned int width, unsigned int height, unsigned int &new_w,
                              unsigned int &new_h) {
  const float tw = (float)layout_w * (float)width / (float)(previous_w ? previous_w : 1);
  const float th = (float)layout_h * (float)height / (float)(previous_h ? previous_h : 1);
  const float M = std::max(tw, th), S = (float)std::max(width, height);
  new_w = (unsigned int)(tw * S / M);
  new_h = (unsigned int)(th * S / M);
}

}  // namespace viewer
}  // namespace lumo_library

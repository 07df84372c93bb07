// Faces of the 3D renderer: triangles and quadrangles, plain or textured, as calls of the triangle family.
#include "lumo/draw/render3d_detail.h"

namespace lumo_library {
namespace lumo {
namespace render3d {

namespace {

// A light texture coordinate as an unsigned position (what is not a number gives 0).
inline unsigned int light_position(const float v) {
  // The negated test also catches what is not a number, since converting that to unsigned is
  // undefined.
  if (!(v >= 0)) return 0;
  // As a float this literal rounds to 4294967296, so every value that gets past the test fits 32
  // bits.
  if (v >= 4294967295.0f) return 4294967295U;
  return (unsigned int)v;
}

}  // namespace

// Copies the corners into local arrays, adds a centre for quadrangles, then sends one, two or four
// triangles through the lambda. The first three or four entries of the primitive must be valid
// vertex indices, as is_drawable_object checks.
template<typename T, typename tc>
void draw_face(Lumo<T> &canvas, Lumo<float> &zbuffer, const unsigned int *const primitive, const unsigned int size,
               const unsigned int step, const int (&x0)[4], const int (&y0)[4], const float (&z0)[4],
               const int (&tx0)[4], const int (&ty0)[4], const Lumo<tc> &color, const float opacity,
               const render_arguments &args, const Lumo<float> &lightness, const Lumo<float> &light_texture) {
  const unsigned int type = args.render_type;
  const bool is_quadrangle = size == 4 || size == 12, is_textured = size == 9 || size == 12;
  const bool has_zbuffer = zbuffer._data != nullptr;
  const unsigned int corners = is_quadrangle ? 4 : 3;

  // Corners 0..3, and the centre C at index 4 for the four triangles of shaded quadrangles.
  int x[5], y[5], tx[5], ty[5], lx[5], ly[5];
  float z[5], B[5];
  for (unsigned int c = 0; c < corners; ++c) {
    x[c] = x0[c]; y[c] = y0[c]; z[c] = z0[c]; tx[c] = tx0[c]; ty[c] = ty0[c];
    // Type 4 has one value per vertex and type 3 one per drawing step, hence the two indices;
    // mixing them up would read another face's light or run past the end. Type 2 gets a neutral 1.
    B[c] = type == 4 ? lightness(primitive[c]) : type == 3 ? lightness(step) : 1.0f;
    if (type == 5) {
      lx[c] = (int)light_position(lightness(primitive[c], 0));
      ly[c] = (int)light_position(lightness(primitive[c], 1));
    } else lx[c] = ly[c] = 0;
  }
  if (is_quadrangle) {
    // Sums in 64 bits: a corner outside every canvas lies at -2147483648.
    x[4] = (int)(((std::int64_t)x[0] + x[1] + x[2] + x[3]) / 4);
    // The division truncates toward zero: rows 10, 11, 20 and 22 give 63 / 4 = 15.
    y[4] = (int)(((std::int64_t)y[0] + y[1] + y[2] + y[3]) / 4);
    z[4] = 0.25f * ((z[2] + z[3]) + (z[0] + z[1]));
    tx[4] = (int)(((std::int64_t)tx[0] + tx[1] + tx[2] + tx[3]) / 4);
    ty[4] = (int)(((std::int64_t)ty[0] + ty[1] + ty[2] + ty[3]) / 4);
    // Corners differ only under type 4, where 0.2, 0.4, 0.6 and 0.8 give 0.5; otherwise they are
    // all equal and the first one serves.
    B[4] = type == 4 ? 0.25f * ((B[0] + B[1]) + (B[2] + B[3])) : B[0];
    lx[4] = (int)(((unsigned int)lx[0] + (unsigned int)lx[1] + (unsigned int)lx[2] + (unsigned int)lx[3]) / 4);
    ly[4] = (int)(((unsigned int)ly[0] + (unsigned int)ly[1] + (unsigned int)ly[2] + (unsigned int)ly[3]) / 4);
  }

  // Plain faces pass their colour as a bare pointer to its values, textured ones pass the whole
  // image.
  const tc *const rgb = color._data;
  // The arguments index the corner arrays. Index 4 is filled for quadrangles only, so a triangle
  // face must not use it.
  const auto triangle = [&](const unsigned int a, const unsigned int b, const unsigned int c) {
    if (is_textured) {
      switch (type) {
        // Type 2 can share this call because its lightness is 1. Depths are passed even without a
        // z-buffer, unlike in the plain calls further down.
        case 2: case 3:
          if (has_zbuffer)
            canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a],
                                 tx[b], ty[b], tx[c], ty[c], opacity, B[a]);
          else
            canvas.draw_triangle(x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a], tx[b],
                                 ty[b], tx[c], ty[c], opacity, B[a]);
          break;
        // Here the three lightness values come before the opacity, while types 2 and 3 put the
        // opacity first. All are floats, so a swapped order would still compile.
        case 4:
          if (has_zbuffer)
            canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a],
                                 tx[b], ty[b], tx[c], ty[c], B[a], B[b], B[c], opacity);
          else
            canvas.draw_triangle(x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a], tx[b],
                                 ty[b], tx[c], ty[c], B[a], B[b], B[c], opacity);
          break;
        default:
          if (has_zbuffer)
            canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a],
                                 tx[b], ty[b], tx[c], ty[c], light_texture, lx[a], ly[a], lx[b], ly[b], lx[c], ly[c],
                                 opacity);
          else
            canvas.draw_triangle(x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], color, tx[a], ty[a], tx[b],
                                 ty[b], tx[c], ty[c], light_texture, lx[a], ly[a], lx[b], ly[b], lx[c], ly[c], opacity);
      }
      return;
    }
    switch (type) {
      case 2:
        if (has_zbuffer)
          canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], rgb, opacity, 1.0f);
        else canvas.draw_triangle(x[a], y[a], x[b], y[b], x[c], y[c], rgb, opacity);
        break;
      // Without a z-buffer this goes through _draw_triangle, which takes a lightness after the
      // opacity; the matching type 2 call passes none.
      case 3:
        if (has_zbuffer)
          canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], rgb, opacity, B[a]);
        else canvas._draw_triangle(x[a], y[a], x[b], y[b], x[c], y[c], rgb, opacity, B[a]);
        break;
      case 4:
        if (has_zbuffer)
          canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], rgb, B[a], B[b], B[c],
                               opacity);
        else canvas.draw_triangle(x[a], y[a], x[b], y[b], x[c], y[c], rgb, B[a], B[b], B[c], opacity);
        break;
      default:
        if (has_zbuffer)
          canvas.draw_triangle(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], x[c], y[c], z[c], rgb, light_texture,
                               lx[a], ly[a], lx[b], ly[b], lx[c], ly[c], opacity);
        else
          canvas.draw_triangle(x[a], y[a], x[b], y[b], x[c], y[c], rgb, light_texture, lx[a], ly[a], lx[b], ly[b],
                               lx[c], ly[c], opacity);
    }
  };

  if (!is_quadrangle) triangle(0, 1, 2);
  else if (type <= 3) {
    // Two halves along the diagonal 0-2 are enough, as one lightness covers the whole face.
    triangle(0, 1, 2);
    triangle(0, 2, 3);
  } else {
    // Light varies across the face here, so four triangles meet at the centre, one on each edge,
    // and all corners count alike. With corner values 0.2, 0.4, 0.6 and 0.8, a split along 0-2
    // would put 0.4 at the middle of the diagonal instead of the mean 0.5.
    triangle(0, 1, 4);
    triangle(1, 2, 4);
    triangle(2, 3, 4);
    triangle(3, 0, 4);
  }
}

#define LUMO_INSTANTIATE_RENDER3D_FACE_(T, tc)                                                                      \
  template void draw_face<T, tc>(Lumo<T> &, Lumo<float> &, const unsigned int *, unsigned int, unsigned int,       \
                                 const int (&)[4], const int (&)[4], const float (&)[4], const int (&)[4],         \
                                 const int (&)[4], const Lumo<tc> &, float, const render_arguments &,             \
                                 const Lumo<float> &, const Lumo<float> &);
// Face drawing depends on the canvas and colour types but not on the opacity container, so it is
// instantiated per pair.
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_RENDER3D_FACE_)
#undef LUMO_INSTANTIATE_RENDER3D_FACE_

}  // namespace render3d
}  // namespace lumo
}  // namespace lumo_library

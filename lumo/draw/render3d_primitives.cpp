// The drawing loop of the 3D renderer: each primitive's colour and opacity, points, sprites, segments, spheres, dots and wireframes.
#include <atomic>
#include <memory>
#include <cmath>
#include <vector>

#include "lumo/draw/render3d_detail.h"
#include "lumo/draw/triangle_detail.h"

namespace lumo_library {
namespace lumo {
namespace render3d {

namespace {

// Opacity of primitive n: the list rule, or the image rule (value n along its width, never a mask).
template<typename T>
float primitive_opacity(const LumoList<float> &opacities, const unsigned int n, Lumo<float> &mask) {
  return Lumo<T>::__draw_object3d(opacities, n, mask);
}
template<typename T>
float primitive_opacity(const Lumo<float> &opacities, const unsigned int n, Lumo<float> &mask) {
  mask.assign();
  return n < opacities._width ? opacities._data[n] : 1.0f;
}

template<typename T>
[[noreturn]] void undefined_texture(const Lumo<T> &canvas, const char *const kind, const unsigned int n) {
  throw LumoArgumentException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::draw_object3d(): Undefined texture "
                              "for %s primitive [%u].",
                              LUMO_RENDER3D_CANVAS(canvas), kind, n);
}

// A texel position clamped into the texture: 0 at or below 0, the last column or row at or past the end.
inline unsigned int texel_index(const int t, const unsigned int extent) {
  if (t <= 0) return 0;
  if ((unsigned int)t >= extent) return extent - 1;
  return (unsigned int)t;
}

// Sprites are truncated to 64 bits, of which the low 32 are the size; 0 draws one pixel.
inline unsigned int sprite_extent(const float v) {
  const unsigned int e = (unsigned int)(std::uint64_t)lumo::draw::trunc64(v);
  return e ? e : 1;
}

// A visible face as the drawing loop reads it: its corners on the canvas, their depths, its
// colour and opacity, the rows it spans.
template<typename tc> struct face_record {
  int x[4], y[4];
  float z[4];
  unsigned int vertex[4];
  const Lumo<tc> *color;
  float opacity;
  unsigned int size, first_row, last_row;
};

// Faces alone (sizes 3 and 4 under render types 2 to 5, colours of enough values, a z-buffer of
// the canvas's size or none) are read first, all at once, then drawn in bands of rows shared out
// between threads: each band draws every face in draw order, clipped to its rows, so every pixel
// sees the same writes in the same order as in one pass. Returns false, having drawn nothing,
// for any other object.
template<typename T, typename tc, typename to>
bool draw_faces(Lumo<T> &canvas, Lumo<float> &zbuffer, const Lumo<float> &vertices,
                const LumoList<unsigned int> &primitives, const LumoList<tc> &colours, const to &opacities,
                const scene &s, const render_arguments &args, const Lumo<float> &lightness,
                const Lumo<float> &light_texture, const Lumo<tc> &default_color) {
  const unsigned int S = canvas._spectrum, C = colours.size(), type = args.render_type, count = s.visible_count;
  if (type < 2 || type > 5) return false;
  if (zbuffer._data && (zbuffer._width != canvas._width || zbuffer._height != canvas._height)) return false;
  const float zs = args.Z + s.depth_offset;
  const float *const px = s.projected_vertices.data(0, 0), *const py = s.projected_vertices.data(0, 1);
  const float *const vz = vertices.data(0, 2);
  const std::int64_t H = canvas._height;
  std::unique_ptr<face_record<tc>[]> faces(new face_record<tc>[count]);
  std::atomic<bool> is_faces(true);
  const bool is_parallel = !omp_in_parallel() && lumo::is_parallel(count > parallel_threshold);
  // Faces are read in the order of the object, whose neighbours lie near each other in memory, and
  // their records written at their steps: the scattered accesses are the writes, which wait on
  // nothing.
  const unsigned int *const visible = s.visible_primitives._data, *const order = s.draw_order._data;
  std::unique_ptr<unsigned int[]> step_of(new unsigned int[count]);
  lumo::parallel_for(count, is_parallel, [&](std::uint64_t k) { step_of[order[k]] = (unsigned int)k; });
  lumo::parallel_ranges(count, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
    Lumo<float> opacity_mask;
    for (std::uint64_t m = begin; m < end && is_faces.load(std::memory_order_relaxed); ++m) {
      const unsigned int n = visible[m];
      const Lumo<unsigned int> &primitive = primitives[n];
      const unsigned int size = (unsigned int)primitive.size();
      const Lumo<tc> *color = &default_color;
      if (n < C && !colours[n].is_empty()) color = &colours[n];
      if ((size != 3 && size != 4) || (color->size() != S && color->_spectrum < S)) {
        is_faces.store(false, std::memory_order_relaxed);
        return;
      }
      face_record<tc> &f = faces[step_of[m]];
      f.size = size;
      f.color = color;
      f.opacity = primitive_opacity<T>(opacities, n, opacity_mask);
      std::int64_t ymin = std::numeric_limits<std::int64_t>::max(), ymax = std::numeric_limits<std::int64_t>::min();
      for (unsigned int c = 0; c < 4; ++c) {
        if (c < size) {
          const unsigned int v = f.vertex[c] = primitive._data[c];
          f.x[c] = screen_position(px[v]);
          f.y[c] = screen_position(py[v]);
          f.z[c] = vz[v] + zs;
          ymin = std::min<std::int64_t>(ymin, f.y[c]);
          ymax = std::max<std::int64_t>(ymax, f.y[c]);
        } else {
          f.x[c] = f.y[c] = 0;
          f.vertex[c] = 0;
          f.z[c] = 0;
        }
      }
      // Rows outside the canvas mark a face that draws nothing: first row past last.
      f.first_row = (unsigned int)std::max<std::int64_t>(ymin, 0);
      f.last_row = ymax < 0 ? 0 : (unsigned int)std::min<std::int64_t>(ymax, H - 1);
      if (ymax < 0 || ymin >= H) f.first_row = 1, f.last_row = 0;
    }
  });
  if (!is_faces.load()) return false;

  const auto draw = [&](const face_record<tc> &f, const unsigned int k) {
    static const int no_texels[4] = {0, 0, 0, 0};
    draw_face(canvas, zbuffer, f.vertex, f.size, k, f.x, f.y, f.z, no_texels, no_texels, *f.color, f.opacity, args,
              lightness, light_texture);
  };
  // Bands of rows small enough for their pixels (and depths) to stay in a core's cache while
  // their faces are drawn: the faces, in depth order, are scattered over the canvas. Each band
  // lists the faces that reach it, in draw order. Faces taller than a band are listed (and their
  // upper rows walked) once per band they reach: bands are widened until the lists hold at most a
  // few entries per face.
  const std::uint64_t row_bytes = (std::uint64_t)canvas._width * S * sizeof(T) +
                                  (zbuffer._data ? (std::uint64_t)canvas._width * sizeof(float) : 0);
  std::uint64_t band_rows = std::max<std::uint64_t>(1, (256 << 10) / std::max<std::uint64_t>(row_bytes, 1));
  constexpr std::uint64_t most_bands = 256, entries_per_face = 4, bands_per_thread = 4;
  // A canvas of few bands would leave most threads idle: a few bands per thread let them share it
  // evenly whatever each band holds.
  if (is_parallel) {
    const std::uint64_t shared_bands = bands_per_thread * (std::uint64_t)std::max(1, omp_get_max_threads());
    band_rows = std::min(band_rows, std::max<std::uint64_t>(1, ((std::uint64_t)H + shared_bands - 1) / shared_bands));
  }
  band_rows = std::max<std::uint64_t>(band_rows, ((std::uint64_t)H + most_bands - 1) / most_bands);
  std::vector<std::uint64_t> band_start;
  std::uint64_t bands = 0;
  for (;;) {
    bands = ((std::uint64_t)H + band_rows - 1) / band_rows;
    // How many faces reach each band, from where faces start and stop, then where each list starts.
    std::vector<std::int64_t> change(bands + 1, 0);
    for (unsigned int k = 0; k < count; ++k) {
      const face_record<tc> &f = faces[k];
      if (f.first_row <= f.last_row) ++change[f.first_row / band_rows], --change[f.last_row / band_rows + 1];
    }
    band_start.assign(bands + 1, 0);
    std::int64_t reaching = 0;
    for (std::uint64_t b = 0; b < bands; ++b) band_start[b + 1] = band_start[b] + (std::uint64_t)(reaching += change[b]);
    if (bands < 2 || band_start[bands] <= entries_per_face * (std::uint64_t)count) break;
    band_rows *= 2;
  }
  if (bands < 2) {
    for (unsigned int k = 0; k < count; ++k) draw(faces[k], k);
    return true;
  }
  std::unique_ptr<unsigned int[]> band_faces(new unsigned int[band_start[bands]]);
  {
    std::vector<std::uint64_t> next(band_start.begin(), band_start.end() - 1);
    for (unsigned int k = 0; k < count; ++k) {
      const face_record<tc> &f = faces[k];
      if (f.first_row <= f.last_row)
        for (std::uint64_t b = f.first_row / band_rows; b <= f.last_row / band_rows; ++b) band_faces[next[b]++] = k;
    }
  }
  lumo::parallel_chunks(bands, 1, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t b = begin; b < end; ++b) {
      const lumo::draw::row_band band((std::int64_t)(b * band_rows),
                                      std::min<std::int64_t>((std::int64_t)((b + 1) * band_rows), H) - 1);
      for (std::uint64_t i = band_start[b]; i < band_start[b + 1]; ++i) {
        if (i + 8 < band_start[b + 1]) __builtin_prefetch(&faces[band_faces[i + 8]]);
        draw(faces[band_faces[i]], band_faces[i]);
      }
    }
  });
  return true;
}

}  // namespace

template<typename T, typename tc, typename to>
void draw_primitives(Lumo<T> &canvas, Lumo<float> &zbuffer, const Lumo<float> &vertices,
                     const LumoList<unsigned int> &primitives, const LumoList<tc> &colours, const to &opacities,
                     const scene &s, const render_arguments &args, const Lumo<float> &lightness,
                     const Lumo<float> &light_texture) {
  const unsigned int S = canvas._spectrum, C = colours.size(), type = args.render_type;
  const Lumo<tc> default_color(1, S, 1, 1, (tc)200);
  const int sprite_interpolation = type < 4 ? 1 : 3;
  const float zs = args.Z + s.depth_offset;
  const bool has_zbuffer = !zbuffer.is_empty();
  const float *const px = s.projected_vertices.data(0, 0), *const py = s.projected_vertices.data(0, 1);
  const float *const vz = vertices.data(0, 2);
  if (draw_faces(canvas, zbuffer, vertices, primitives, colours, opacities, s, args, lightness, light_texture,
                 default_color))
    return;
  Lumo<float> opacity_mask;
  Lumo<tc> widened;

  for (unsigned int k = 0; k < s.visible_count; ++k) {
    const unsigned int n = s.visible_primitives[s.draw_order[k]];
    const Lumo<unsigned int> &primitive = primitives[n];
    const unsigned int *const p = primitive._data;
    const unsigned int size = (unsigned int)primitive.size();
    const bool is_textured = size == 6 || size == 9 || size == 12;
    if (is_textured && (n >= C || colours[n].is_empty()))
      undefined_texture(canvas, size == 6 ? "line" : size == 9 ? "triangle" : "quadrangle", n);

    // Colour: at least as many values as the canvas has channels.
    const Lumo<tc> *color = &default_color;
    if (n < C && !colours[n].is_empty()) {
      const Lumo<tc> &entry = colours[n];
      if (entry.size() == S || entry._spectrum >= S) color = &entry;
      else {
        widened = entry.get_resize(-100, -100, -100, (int)S, 0, 0, 0, 0, 0, 0);
        color = &widened;
      }
    }
    const float opacity = primitive_opacity<T>(opacities, n, opacity_mask);

    const unsigned int corners = size == 1 ? 1 : size == 2 || size == 5 || size == 6 ? 2 : size == 3 || size == 9 ? 3 : 4;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, tx[4] = {0, 0, 0, 0}, ty[4] = {0, 0, 0, 0};
    float z[4] = {0, 0, 0, 0};
    for (unsigned int c = 0; c < corners; ++c) {
      x[c] = screen_position(px[p[c]]);
      y[c] = screen_position(py[p[c]]);
      z[c] = vz[p[c]] + zs;
      if (is_textured) {
        tx[c] = (int)p[corners + 2 * c];
        ty[c] = (int)p[corners + 2 * c + 1];
      }
    }

    const auto dot = [&](unsigned int c) { canvas.draw_point(x[c], y[c], 0, color->_data, opacity); };
    const auto texel_dot = [&](unsigned int c) {
      // A texel of fewer channels than the canvas would be read past its end.
      if (color->_spectrum < S)
        throw LumoArgumentException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::draw_line(): Invalid specified "
                                    "texture (%u,%u,%u,%u,%p).",
                                    LUMO_RENDER3D_CANVAS(canvas), color->_width, color->_height, color->_depth,
                                    color->_spectrum, (void *)color->_data);
      const Lumo<tc> texel =
          color->get_vector_at(texel_index(tx[c], color->_width), texel_index(ty[c], color->_height), 0);
      canvas.draw_point(x[c], y[c], 0, texel._data, opacity);
    };
    const auto line = [&](unsigned int a, unsigned int b) {
      if (has_zbuffer)
        canvas.draw_line(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], color->_data, opacity, ~0U, true);
      else canvas.draw_line(x[a], y[a], x[b], y[b], color->_data, opacity, ~0U, true);
    };
    // Edges of textured faces keep their perspective without a z-buffer; a textured segment does not.
    const auto textured_line = [&](unsigned int a, unsigned int b, bool is_segment) {
      if (has_zbuffer)
        canvas.draw_line(zbuffer, x[a], y[a], z[a], x[b], y[b], z[b], *color, tx[a], ty[a], tx[b], ty[b], opacity,
                         ~0U, true);
      else if (is_segment)
        canvas.draw_line(x[a], y[a], x[b], y[b], *color, tx[a], ty[a], tx[b], ty[b], opacity, ~0U, true);
      else
        canvas.draw_line(x[a], y[a], z[a], x[b], y[b], z[b], *color, tx[a], ty[a], tx[b], ty[b], opacity, ~0U,
                         true);
    };

    switch (size) {
      case 1: {
        if (opacity_mask.is_empty() && color->size() == S) {
          dot(0);
          break;
        }
        const float f = args.focale < 0 ? 1.0f
                        : s.abs_focale == 0 ? args.sprite_scale
                                            : args.sprite_scale * (s.abs_focale / (vz[p[0]] + (args.Z + s.abs_focale)));
        const bool is_masked = !opacity_mask.is_empty();
        const unsigned int W = is_masked ? std::max(color->_width, opacity_mask._width) : color->_width,
                           H = is_masked ? std::max(color->_height, opacity_mask._height) : color->_height;
        const unsigned int sw = sprite_extent((float)W * f), sh = sprite_extent((float)H * f);
        if (sw > 3 * (std::uint64_t)canvas._width / 2 || sh > 3 * (std::uint64_t)canvas._height / 2) break;
        if (x[0] == std::numeric_limits<int>::min() || y[0] == std::numeric_limits<int>::min()) break;
        const int nx0 = lumo::draw::clamp_int((std::int64_t)x[0] - sw / 2),
                  ny0 = lumo::draw::clamp_int((std::int64_t)y[0] - sh / 2);
        Lumo<tc> resized;
        const Lumo<tc> *sprite = color;
        if (sw != color->_width || sh != color->_height) {
          resized = color->get_resize((int)sw, (int)sh, 1, -100, sprite_interpolation, 0, 0, 0, 0, 0);
          sprite = &resized;
        }
        if (!is_masked) {
          canvas.draw_image(nx0, ny0, 0, 0, *sprite, opacity);
          break;
        }
        Lumo<float> resized_mask;
        const Lumo<float> *mask = &opacity_mask;
        if (sw != opacity_mask._width || sh != opacity_mask._height) {
          resized_mask = opacity_mask.get_resize((int)sw, (int)sh, 1, -100, sprite_interpolation, 0, 0, 0, 0, 0);
          mask = &resized_mask;
        }
        canvas.draw_image(nx0, ny0, 0, 0, *sprite, *mask, 1, 1);
        break;
      }
      case 2:
        if (type == 0) { dot(0); dot(1); }
        else line(0, 1);
        break;
      case 6:
        if (type == 0) { texel_dot(0); texel_dot(1); }
        else textured_line(0, 1, true);
        break;
      case 5: {
        const float *const vx = vertices.data(0, 0), *const vy = vertices.data(0, 1);
        const unsigned int i0 = p[0], i1 = p[1];
        const float Xc = 0.5f * (vx[i0] + vx[i1]), Yc = 0.5f * (vy[i0] + vy[i1]), Zc = 0.5f * (vz[i0] + vz[i1]);
        const float f = s.abs_focale != 0 ? s.abs_focale / (Zc + zs) : 1.0f;
        const float dx = vx[i1] - vx[i0], dy = vy[i1] - vy[i0], dz = vz[i1] - vz[i0];
        const int xc = screen_position(args.X + Xc * f), yc = screen_position(args.Y + Yc * f),
                  r = screen_position(0.5f * std::sqrt(dx * dx + dy * dy + dz * dz) * f);
        if (type == 0) canvas.draw_point(xc, yc, 0, color->_data, opacity);
        else if (type == 1 || p[2]) canvas.draw_circle(xc, yc, r, color->_data, opacity, ~0U);
        else canvas.draw_circle(xc, yc, r, color->_data, opacity);
        break;
      }
      case 3: case 4:
        if (type == 0) {
          for (unsigned int c = 0; c < corners; ++c) dot(c);
        } else if (type == 1) {
          if (size == 3) { line(0, 1); line(0, 2); line(1, 2); }
          else { line(0, 1); line(1, 2); line(2, 3); line(3, 0); }
        } else if (type <= 5)
          draw_face(canvas, zbuffer, p, size, k, x, y, z, tx, ty, *color, opacity, args, lightness, light_texture);
        break;
      case 9: case 12:
        if (type == 0) {
          for (unsigned int c = 0; c < corners; ++c) texel_dot(c);
        } else if (type == 1) {
          if (size == 9) {
            textured_line(0, 1, false); textured_line(0, 2, false); textured_line(1, 2, false);
          } else {
            textured_line(0, 1, false); textured_line(1, 2, false); textured_line(2, 3, false);
            textured_line(3, 0, false);
          }
        } else if (type <= 5)
          draw_face(canvas, zbuffer, p, size, k, x, y, z, tx, ty, *color, opacity, args, lightness, light_texture);
        break;
      default: break;
    }
  }
}

#define LUMO_INSTANTIATE_RENDER3D_LOOP_(T, tc, to)                                                                   \
  template void draw_primitives<T, tc, to>(Lumo<T> &, Lumo<float> &, const Lumo<float> &,                           \
                                           const LumoList<unsigned int> &, const LumoList<tc> &, const to &,        \
                                           const scene &, const render_arguments &, const Lumo<float> &,            \
                                           const Lumo<float> &);
LUMO_FOR_EACH_RENDER3D_INSTANCE(LUMO_INSTANTIATE_RENDER3D_LOOP_)
#undef LUMO_INSTANTIATE_RENDER3D_LOOP_

}  // namespace render3d
}  // namespace lumo
}  // namespace lumo_library

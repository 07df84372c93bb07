// Lighting of the 3D renderer: the cached light textures of Phong calls and the lightness values of the shaded types.
#include <cmath>

#include "lumo/draw/render3d_detail.h"

namespace lumo_library {
namespace lumo {
namespace render3d {

namespace {

// The 64 samples that recognise an own light texture: 8 x 8 positions at ninths of its size, the
// channel turning with the position.
template<typename tc, typename F> void for_each_sample(const Lumo<tc> &texture, F &&f) {
  const unsigned int w = texture._width, h = texture._height, s = texture._spectrum;
  for (unsigned int j = 0; j < 8; ++j)
    for (unsigned int i = 0; i < 8; ++i) f(8 * j + i, texture(i * w / 9, j * h / 9, 0, (i + j) % s));
}

// The unit normal of the face whose first three vertices are i[0], i[1], i[2].
struct face_normal {
  float x, y, z;
  face_normal(const Lumo<float> &vertices, const unsigned int *i) {
    const float *const vx = vertices.data(0, 0), *const vy = vertices.data(0, 1), *const vz = vertices.data(0, 2);
    const float d1x = vx[i[1]] - vx[i[0]], d1y = vy[i[1]] - vy[i[0]], d1z = vz[i[1]] - vz[i[0]];
    const float d2x = vx[i[2]] - vx[i[0]], d2y = vy[i[2]] - vy[i[0]], d2z = vz[i[2]] - vz[i[0]];
    x = d1y * d2z - d1z * d2y;
    y = d1z * d2x - d1x * d2z;
    z = d1x * d2y - d1y * d2x;
  }
  float norm() const { return std::sqrt(x * x + y * y + z * z); }
};

unsigned int face_corners(const unsigned int size) {
  switch (size) {
    case 3: case 9: return 3;
    case 4: case 12: return 4;
    default: return 0;
  }
}

}  // namespace

template<typename T, typename tc, typename to>
const Lumo<float> &light_texture(const LumoList<tc> &colours, const unsigned int primitive_count,
                                 const unsigned int spectrum, const render_arguments &args,
                                 const specular_curve &specular) {
  // Read and written under mutex 10 only (every Phong call holds it).
  static Lumo<float> own_texture;
  static const tc *lptr = nullptr;
  static tc ref_values[64];
  static Lumo<float> default_texture;
  static float olightx = 0, olighty = 0, olightz = 0, ospecular_shininess = 0;

  // An empty extra entry has no samples to take: it counts as no own texture.
  if (colours.size() > primitive_count && !colours[colours.size() - 1].is_empty()) {
    const Lumo<tc> &E = colours[colours.size() - 1];
    bool is_cached = lptr == E._data && own_texture._spectrum >= spectrum;
    if (is_cached)
      for_each_sample(E, [&](unsigned int k, const tc v) { is_cached = is_cached && ref_values[k] == v; });
    if (!is_cached) {
      lptr = nullptr;  // Stays unset if the copy fails midway, so the next call rebuilds it.
      Lumo<float> copy(E._width, E._height, E._depth, E._spectrum);
      for (std::uint64_t k = 0; k < E.size(); ++k) copy._data[k] = (float)E._data[k];
      copy /= 255;
      copy.resize(-100, -100, 1, (int)spectrum, 1);
      copy.move_to(own_texture);
      for_each_sample(E, [&](unsigned int k, const tc v) { ref_values[k] = v; });
      lptr = E._data;
    }
    return own_texture;
  }

  const bool is_cached = !default_texture.is_empty() && args.lightx == olightx && args.lighty == olighty &&
                         args.lightz == olightz && args.specular_shininess == ospecular_shininess &&
                         default_texture._spectrum >= spectrum;
  if (!is_cached) {
    default_texture.assign();
    Lumo<float> spot(512, 512, 1, 1);
    const float dx = args.lightx - args.X, dy = args.lighty - args.Y, dz = args.lightz - args.Z;
    const float n = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A light at the object's offset has no direction: its spot goes to the centre.
    const float cx = n > 0 ? 255 * (1 + dx / n) : 255.0f, cy = n > 0 ? 255 * (1 + dy / n) : 255.0f;
    const float white = 1;
    spot.draw_gaussian(cx, cy, 512 * 0.33333334f, &white, 1);
    for (float &v : spot)
      if (v > specular.t) v = std::min(specular(v), 2.0f);
    spot.resize(-100, -100, 1, (int)spectrum, 1);
    spot.move_to(default_texture);
    olightx = args.lightx;
    olighty = args.lighty;
    olightz = args.lightz;
    ospecular_shininess = args.specular_shininess;
  }
  return default_texture;
}

Lumo<float> lightness_values(const Lumo<float> &vertices, const LumoList<unsigned int> &primitives, const scene &s,
                             const render_arguments &args, const specular_curve &specular,
                             const Lumo<float> &light_texture) {
  const unsigned int type = args.render_type, N = vertices._width, count = s.visible_count;
  if (type < 3 || type > 5) return Lumo<float>();
  const bool is_parallel = lumo::is_parallel(count > parallel_threshold);
  const float ox = args.X - args.lightx, oy = args.Y - args.lighty, oz = args.Z - args.lightz;
  const float *const vx = vertices.data(0, 0), *const vy = vertices.data(0, 1), *const vz = vertices.data(0, 2);
  const unsigned int *const visible = s.visible_primitives._data;

  if (type == 3) {
    Lumo<float> lightness(count);
    const unsigned int *const order = s.draw_order._data;
    lumo::parallel_for(count, is_parallel, [&](std::uint64_t k) {
      const Lumo<unsigned int> &p = primitives[visible[order[k]]];
      if (!face_corners((unsigned int)p.size())) {
        lightness[k] = 1;
        return;
      }
      const unsigned int *const i = p._data;
      const face_normal nrm(vertices, i);
      const float lx = (vx[i[0]] + vx[i[1]] + vx[i[2]]) * 0.33333334f + ox,
                  ly = (vy[i[0]] + vy[i[1]] + vy[i[2]]) * 0.33333334f + oy,
                  lz = (vz[i[0]] + vz[i[1]] + vz[i[2]]) * 0.33333334f + oz;
      const float dot = nrm.x * lx + nrm.y * ly + nrm.z * lz;
      const float f = std::fabs(dot) / ((nrm.norm() + 0.00001f) * (std::sqrt(lx * lx + ly * ly + lz * lz) + 0.00001f));
      lightness[k] = specular(std::max(f, 0.0f));
    });
    return lightness;
  }

  // Vertex normals: unit face normals on all threads, then added into their vertices on this
  // one in primitive order, so the sums are the same for every thread count.
  Lumo<float> units(count, 3);
  float *const ux = units.data(0, 0), *const uy = units.data(0, 1), *const uz = units.data(0, 2);
  lumo::parallel_for(count, is_parallel, [&](std::uint64_t k) {
    const Lumo<unsigned int> &p = primitives[visible[k]];
    if (!face_corners((unsigned int)p.size())) return;
    const face_normal nrm(vertices, p._data);
    const float r = 1 / (nrm.norm() + 0.00001f);
    ux[k] = nrm.x * r;
    uy[k] = nrm.y * r;
    uz[k] = nrm.z * r;
  });
  Lumo<float> normals(N, 6, 1, 1, 0.0f);
  for (unsigned int k = 0; k < count; ++k) {
    const Lumo<unsigned int> &p = primitives[visible[k]];
    const unsigned int corners = face_corners((unsigned int)p.size());
    const unsigned int row = args.is_double_sided && uz[k] > 0 ? 3 : 0;
    for (unsigned int c = 0; c < corners; ++c) {
      const unsigned int v = p._data[c];
      normals(v, row) += ux[k];
      normals(v, row + 1) += uy[k];
      normals(v, row + 2) += uz[k];
    }
  }
  float *const nx = normals.data(0, 0), *const ny = normals.data(0, 1), *const nz = normals.data(0, 2);
  if (args.is_double_sided) {
    const float *const bx = normals.data(0, 3), *const by = normals.data(0, 4), *const bz = normals.data(0, 5);
    lumo::parallel_for(N, is_parallel, [&](std::uint64_t v) {
      if (bx[v] * bx[v] + by[v] * by[v] + bz[v] * bz[v] > nx[v] * nx[v] + ny[v] * ny[v] + nz[v] * nz[v]) {
        nx[v] = -bx[v];
        ny[v] = -by[v];
        nz[v] = -bz[v];
      }
    });
  }

  if (type == 4) {
    Lumo<float> lightness(N);
    lumo::parallel_for(N, is_parallel, [&](std::uint64_t v) {
      const float lx = vx[v] + ox, ly = vy[v] + oy, lz = vz[v] + oz;
      const float dot = lx * nx[v] + ly * ny[v] + lz * nz[v];
      const float f = -dot / ((std::sqrt(lx * lx + ly * ly + lz * lz) + 0.00001f) *
                              (std::sqrt(nx[v] * nx[v] + ny[v] * ny[v] + nz[v] * nz[v]) + 0.00001f));
      lightness[v] = specular(std::max(f, 0.0f));
    });
    return lightness;
  }

  // A light texture under 2 pixels wide or high has no half-width to map onto: its axis maps to 0.
  const unsigned int lw = light_texture._width >= 2 ? light_texture._width / 2 - 1 : 0,
                     lh = light_texture._height >= 2 ? light_texture._height / 2 - 1 : 0;
  Lumo<float> lightness(N, 2);
  float *const lx = lightness.data(0, 0), *const ly = lightness.data(0, 1);
  lumo::parallel_for(N, is_parallel, [&](std::uint64_t v) {
    const float r = std::sqrt(nx[v] * nx[v] + ny[v] * ny[v] + nz[v] * nz[v]) + 0.00001f;
    lx[v] = (nx[v] / r + 1) * (float)lw;
    ly[v] = (ny[v] / r + 1) * (float)lh;
  });
  return lightness;
}

#define LUMO_INSTANTIATE_RENDER3D_LIGHT_(T, tc, to)                                                          \
  template const Lumo<float> &light_texture<T, tc, to>(const LumoList<tc> &, unsigned int, unsigned int,  \
                                                       const render_arguments &, const specular_curve &);
LUMO_FOR_EACH_RENDER3D_INSTANCE(LUMO_INSTANTIATE_RENDER3D_LIGHT_)
#undef LUMO_INSTANTIATE_RENDER3D_LIGHT_

}  // namespace render3d
}  // namespace lumo
}  // namespace lumo_library

// The 3D renderer: validation, projection, visibility, depth ordering, and the order of its stages.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>

#include "lumo/draw/render3d_detail.h"

namespace lumo_library {
using lumo::render3d::not_visible;
using lumo::render3d::parallel_threshold;

namespace {

// How each instance reads its opacities: whether entry l is an opacity texture, and whether it is a
// plain value other than 1.
struct opacity_reader {
  // Entry l belongs to primitive l. A missing or empty entry reads as opacity 1 and a single value
  // as a plain opacity, so only an entry of two or more values is a texture; __draw_object3d
  // splits the cases the same way.
  static bool is_texture(const LumoList<float> &opacities, const unsigned int l) {
    if (l >= opacities.size()) return false;
    const Lumo<float> &entry = opacities[l];
    return !entry.is_empty() && entry.size() != 1;
  }
  static bool is_texture(const Lumo<float> &, unsigned int) { return false; }
  static bool is_not_one(const LumoList<float> &opacities, const unsigned int l) {
    if (l >= opacities.size()) return false;
    const Lumo<float> &entry = opacities[l];
    return !entry.is_empty() && entry.size() == 1 && *entry._data != 1;
  }
  // This container holds one number per primitive, so it has no room for a texture; a primitive
  // past its end reads as opacity 1.
  static bool is_not_one(const Lumo<float> &opacities, const unsigned int l) {
    return l < opacities._width && opacities._data[l] != 1;
  }
};

// Declared apart from its definition because GCC refuses the attribute on a definition; with it
// the compiler checks the arguments against the format.
bool fail(char *const message, const char *const format, ...) __attribute__((format(printf, 2, 3)));
bool fail(char *const message, const char *const format, ...) {
  std::va_list ap;
  va_start(ap, format);
  // The buffer must hold 1024 bytes, as the one in _draw_object3d does; a longer text is cut and
  // still ends in a zero.
  std::vsnprintf(message, 1024, format, ap);
  va_end(ap);
  return false;
}

// The object's quick check, then the vertex indices of every primitive of a drawable size: the
// projection is read at those indices, so one at or past the vertex count is refused here.
// Sizes themselves are left to the visibility pass, which names them in its own message.
template<typename tc, typename to>
bool is_drawable_object(const Lumo<float> &vertices, const LumoList<unsigned int> &primitives,
                        const LumoList<tc> &colours, const to &opacities, char *const message) {
  if (!vertices.is_object3d(primitives, colours, opacities, false, message)) return false;
  const unsigned int N = vertices._width, P = primitives.size();
  for (unsigned int k = 0; k < P; ++k) {
    const Lumo<unsigned int> &p = primitives[k];
    const unsigned int *const i = p._data;
    switch (p.size()) {
      case 1:
        if (i[0] >= N)
          return fail(message, "3D object (%u,%u) refers to invalid vertex indice %u in point primitive [%u]", N, P,
                      i[0], k);
        break;
      // A size 6 primitive names its vertices in its first two entries; the other four are not
      // compared with N.
      case 2: case 6:
        if (i[0] >= N || i[1] >= N)
          return fail(message, "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in segment primitive [%u]",
                      N, P, i[0], i[1], k);
        break;
      case 3: case 9:
        if (i[0] >= N || i[1] >= N || i[2] >= N)
          return fail(message,
                      "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u) in triangle primitive [%u]", N,
                      P, i[0], i[1], i[2], k);
        break;
      case 4: case 12:
        if (i[0] >= N || i[1] >= N || i[2] >= N || i[3] >= N)
          return fail(message,
                      "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u,%u) in quadrangle primitive [%u]",
                      N, P, i[0], i[1], i[2], i[3], k);
        break;
      // The two vertices are the ends of a diameter: test_visibility takes their midpoint as the
      // centre and half their distance as the radius.
      case 5:
        if (i[0] >= N || i[1] >= N)
          return fail(message, "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in sphere primitive [%u]",
                      N, P, i[0], i[1], k);
        break;
      default: break;
    }
  }
  return true;
}

// Canvas positions of every vertex; sets abs_focale, depth_offset and near_limit.
void project(const Lumo<float> &vertices, const lumo::render3d::render_arguments &args,
             lumo::render3d::scene &s) {
  const unsigned int N = vertices._width;
  s.projected_vertices.assign(N, 2);
  const float *const vx = vertices.data(0, 0), *const vy = vertices.data(0, 1), *const vz = vertices.data(0, 2);
  float *const px = s.projected_vertices.data(0, 0), *const py = s.projected_vertices.data(0, 1);
  // The work is counted as two coordinates per vertex, so the threshold is passed from 2049
  // vertices on; the 64-bit product cannot wrap.
  const bool is_parallel = lumo::is_parallel(2 * (std::uint64_t)N > parallel_threshold);
  if (args.focale != 0) {
    // The depth d below is vz + Z + f, so a vertex with vz + Z = 0 keeps its scale. With focale
    // 500, Z 0 and X 10, a vertex at x 100 and z 500 gets d = 1000 and lands at 100 * 500 / 1000 +
    // 10 = 60.
    const float f = std::fabs(args.focale), zf = args.Z + f;
    lumo::parallel_ranges(N, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t n = begin; n < end; ++n) {
        const float d = vz[n] + zf;
        px[n] = vx[n] * f / d + args.X;
        py[n] = vy[n] * f / d + args.Y;
      }
    });
    s.abs_focale = f;
    s.depth_offset = f;
    // Up to rounding, vz + Z > 1.5 - f means d > 1.5, so test_visibility drops what lies at or
    // behind the viewpoint, where the division gives infinite or mirrored positions.
    s.near_limit = 1.5f - f;
  } else {
    // A minimum is the same whatever the split: per-range minima meet under a lock.
    float zmin = std::numeric_limits<float>::max();
    std::mutex zmin_lock;
    lumo::parallel_ranges(N, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      float m = std::numeric_limits<float>::max();
      for (std::uint64_t n = begin; n < end; ++n) {
        px[n] = vx[n] + args.X;
        py[n] = vy[n] + args.Y;
        if (vz[n] < m) m = vz[n];
      }
      std::lock_guard<std::mutex> lock(zmin_lock);
      if (m < zmin) zmin = m;
    });
    s.abs_focale = 0;
    s.depth_offset = 100000 - zmin;
    s.near_limit = -std::numeric_limits<float>::max();
  }
}

// Visibility and depth key of every primitive, then the transparency rule. Returns the lowest
// index of a primitive of an undrawable size, or not_visible when there is none.
template<typename T, typename tc, typename to>
unsigned int test_visibility(const Lumo<T> &canvas, const Lumo<float> &vertices,
                             const LumoList<unsigned int> &primitives, const LumoList<tc> &colours,
                             const to &opacities, const lumo::render3d::render_arguments &args,
                             lumo::render3d::scene &s) {
  const unsigned int P = primitives.size(), C = colours.size(), S = canvas._spectrum;
  // Every slot starts as not_visible and a worker writes only slot l, so these arrays need no
  // lock. Depths of hidden primitives stay unset and are read only after a check of the marker.
  s.visible_primitives.assign(P, 1, 1, 1, not_visible);
  s.primitive_depths.assign(P);
  const float *const vx = vertices.data(0, 0), *const vy = vertices.data(0, 1), *const vz = vertices.data(0, 2);
  const float *const px = s.projected_vertices.data(0, 0), *const py = s.projected_vertices.data(0, 1);
  const float W = (float)canvas._width, H = (float)canvas._height, Z = args.Z, near_limit = s.near_limit;
  unsigned int *const visible = s.visible_primitives._data;
  float *const depths = s.primitive_depths._data;
  // Workers only ever turn this flag off, so the order of their relaxed stores does not matter.
  std::atomic<bool> front_to_back(s.front_to_back);
  std::atomic<unsigned int> invalid(not_visible);
  // An overlap of the bounding box with the canvas is enough, even if the shape itself misses it.
  // One corner at or before the near limit hides the whole primitive, as nothing is clipped there.
  const auto in_box = [&](const unsigned int *i, unsigned int n) {
    float xmin = px[i[0]], xmax = xmin, ymin = py[i[0]], ymax = ymin;
    for (unsigned int k = 1; k < n; ++k) {
      xmin = std::min(xmin, px[i[k]]); xmax = std::max(xmax, px[i[k]]);
      ymin = std::min(ymin, py[i[k]]); ymax = std::max(ymax, py[i[k]]);
    }
    // Written as a negated conjunction so that a bound that is not a number rejects the primitive.
    if (!(xmax >= 0 && xmin < W && ymax >= 0 && ymin < H)) return false;
    for (unsigned int k = 0; k < n; ++k)
      if (!(vz[i[k]] + Z > near_limit)) return false;
    return true;
  };
  // The sign of the cross product of two projected edges gives the side. Corners (0,0), (0,10),
  // (10,0) give 0 * 0 - 10 * 10 = -100, a front face; swapping the last two gives +100. A face
  // seen edge-on gives 0 and shows only when double-sided. Quadrangles are judged by their first
  // three corners.
  const auto is_front = [&](const unsigned int *i) {
    const float d = (px[i[1]] - px[i[0]]) * (py[i[2]] - py[i[0]]) - (py[i[1]] - py[i[0]]) * (px[i[2]] - px[i[0]]);
    return d < 0 || args.is_double_sided;
  };
  lumo::parallel_for(P, lumo::is_parallel(P > parallel_threshold), [&](std::uint64_t l64) {
    const unsigned int l = (unsigned int)l64;
    const Lumo<unsigned int> &p = primitives[l];
    const unsigned int *const i = p._data;
    bool is_visible = false;
    float key = 0;
    switch (p.size()) {
      case 1:
        is_visible = vz[i[0]] + Z > near_limit;
        key = vz[i[0]] + Z;
        // Such a point turns front-to-back drawing off for the whole object, even if the point
        // itself is hidden.
        if (l < C && (colours[l].size() != S || opacity_reader::is_texture(opacities, l)))
          front_to_back.store(false, std::memory_order_relaxed);
        break;
      case 2: case 6:
        is_visible = in_box(i, 2);
        key = ((vz[i[0]] + Z) + (vz[i[1]] + Z)) * 0.5f;
        break;
      case 3: case 9:
        is_visible = in_box(i, 3) && is_front(i);
        // The key is the mean corner depth. Float sums depend on their grouping, so regrouping the
        // terms could swap primitives of nearly equal depth.
        key = ((vz[i[2]] + Z) + ((vz[i[0]] + Z) + (vz[i[1]] + Z))) * 0.33333334f;
        break;
      case 4: case 12:
        is_visible = in_box(i, 4) && is_front(i);
        key = (((vz[i[0]] + Z) + (vz[i[1]] + Z)) + ((vz[i[2]] + Z) + (vz[i[3]] + Z))) * 0.25f;
        break;
      case 5: {
        front_to_back.store(false, std::memory_order_relaxed);
        const float xs = 0.5f * (vx[i[0]] + vx[i[1]]), ys = 0.5f * (vy[i[0]] + vy[i[1]]),
                    zs = 0.5f * (vz[i[0]] + vz[i[1]]), zc = zs + Z;
        // The scale used in project, taken at the centre: with a focale of 500 and zc 500 it is
        // 500 / 1000 = 0.5, so ends 40 apart give a radius of 0.5 * 0.5 * 40 = 10.
        const float f = s.abs_focale != 0 ? s.abs_focale / (s.depth_offset + zc) : 1.0f;
        const float xc = xs * f + args.X, yc = ys * f + args.Y;
        const float dx = vx[i[1]] - vx[i[0]], dy = vy[i[1]] - vy[i[0]], dz = vz[i[1]] - vz[i[0]];
        const float r = 0.5f * f * std::sqrt(dx * dx + dy * dy + dz * dz);
        // Depth is tested at the centre only, so a sphere that reaches past the near limit still
        // counts as visible.
        is_visible = xc + r >= 0 && xc - r < W && yc + r >= 0 && yc - r < H && zc > near_limit;
        key = zc;
        break;
      }
      default: {
        // A failed exchange reloads lowest, and the loop ends once an index at or below l is
        // stored. The smallest bad index wins whichever thread runs first, so the error names the
        // same primitive each time.
        unsigned int lowest = invalid.load(std::memory_order_relaxed);
        while (l < lowest && !invalid.compare_exchange_weak(lowest, l)) {}
        return;
      }
    }
    if (is_visible) {
      visible[l] = l;
      depths[l] = key;
    }
  });
  s.front_to_back = front_to_back.load();
  if (invalid.load() != not_visible) return invalid.load();
  // Transparent primitives go last, farthest first, behind the opaque ones drawn nearest first.
  if (s.front_to_back)
    for (unsigned int l = 0; l < P; ++l)
      if (visible[l] != not_visible && opacity_reader::is_not_one(opacities, l))
        depths[l] = 2 * s.max_vertex_z - depths[l];
  return not_visible;
}

// Moves the visible primitives and their keys to the front; then the depth sort gives draw_order.
void order_primitives(lumo::render3d::scene &s) {
  unsigned int *const visible = s.visible_primitives._data;
  float *const depths = s.primitive_depths._data;
  // The write position never passes l, so compacting in place cannot overwrite an unread entry.
  // Slots 0, none, 2, none, 4 become 0, 2, 4 with count 3; slots beyond count keep old values and
  // must not be used.
  unsigned int count = 0;
  for (unsigned int l = 0; l < s.visible_primitives._width; ++l)
    if (visible[l] != not_visible) {
      visible[count] = visible[l];
      depths[count] = depths[l];
      ++count;
    }
  s.visible_count = count;
  if (!count) return;
  // A shared view of the first count depths keeps the stale slots out of the sort. The resulting
  // positions index the compacted visible_primitives, not the primitive list.
  Lumo<float> keys(depths, count, 1, 1, 1, true);
  keys.sort(s.draw_order, s.front_to_back);
}

}  // namespace

// Splits the opacity of primitive n into a returned factor and a mask: a plain 0.5 gives 0.5 and
// an empty mask, a texture gives 1 and the mask, no entry gives 1 and an empty mask. Emptying it
// keeps a mask from an earlier call from applying.
template<typename T>
float Lumo<T>::__draw_object3d(const LumoList<float> &opacities, const unsigned int n, Lumo<float> &opacity_mask) {
  if (n >= opacities.size() || opacities[n].is_empty()) {
    opacity_mask.assign();
    return 1;
  }
  const Lumo<float> &entry = opacities[n];
  if (entry.size() == 1) {
    opacity_mask.assign();
    return *entry._data;
  }
  // The mask shares the entry's memory, so opacities must outlive it.
  opacity_mask.assign(entry, true);
  return 1;
}

// Each stage reads what the earlier ones left in the scene, so their order is fixed. Both throws
// come before the first canvas pixel is written.
template<typename T>
template<typename tz, typename tp, typename tf, typename tc, typename to>
Lumo<T> &Lumo<T>::_draw_object3d(void *const pboard, Lumo<tz> &zbuffer, const float X, const float Y, const float Z,
                                 const Lumo<tp> &vertices, const LumoList<tf> &primitives,
                                 const LumoList<tc> &colours, const to &opacities, const unsigned int render_type,
                                 const bool is_double_sided, const float focale, const float lightx,
                                 const float lighty, const float lightz, const float specular_lightness,
                                 const float specular_shininess, const float sprite_scale) {
  static_assert(std::is_same<tz, float>::value && std::is_same<tp, float>::value &&
                    std::is_same<tf, unsigned int>::value,
                "3D objects are drawn from float vertices, unsigned int primitives and a float z-buffer");
  if (is_empty() || !vertices._data || !primitives._images) return *this;
  char message[1024];
  if (!is_drawable_object(vertices, primitives, colours, opacities, message))
    throw LumoArgumentException(LUMO_INSTANCE "draw_object3d(): Invalid specified 3D object (%u,%u) (%s).",
                                lumo_instance, vertices._width, primitives.size(), message);
  // With a board the object is checked but not drawn.
  if (pboard) return *this;

  // Phong calls share the cached light textures: one at a time, released on every way out.
  std::optional<lumo::mutex_guard> phong_lock;
  // The light reference below points at a static texture that another Phong call could rebuild, so
  // the guard must last until draw_primitives has returned.
  if (render_type == 5) phong_lock.emplace(10);

  const lumo::render3d::render_arguments args{X,      Y,      Z,      render_type,        is_double_sided, focale,
                                              lightx, lighty, lightz, specular_shininess, sprite_scale};
  const lumo::render3d::specular_curve specular(specular_lightness, specular_shininess);
  const Lumo<float> &light = render_type == 5 ? lumo::render3d::light_texture<T, tc, to>(
                                                    colours, primitives.size(), _spectrum, args, specular)
                                              : Lumo<float>::const_empty();

  lumo::render3d::scene s;
  project(vertices, args, s);
  // Row 2 of the vertices holds z. Without a z-buffer test_visibility does not read this maximum,
  // because front_to_back is then false.
  if (zbuffer._data && !vertices.is_empty()) s.max_vertex_z = vertices.get_shared_rows(2, 2).max();
  // Nearest first works only when a z-buffer settles what covers what; without one, nearer
  // primitives must be painted over farther ones. Set before test_visibility, which may clear it.
  s.front_to_back = zbuffer._data != nullptr;
  const unsigned int invalid = test_visibility(*this, vertices, primitives, colours, opacities, args, s);
  if (invalid != not_visible)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_object3d(): Invalid primitive[%u] with size %u (should have size 1,2,3,4,5,6,9 "
                                "or 12).",
                                lumo_instance, invalid, (unsigned int)primitives[invalid].size());
  order_primitives(s);
  if (!s.visible_count) return *this;

  // Comes after the ordering because render type 3 stores its values per drawing step and reads
  // draw_order.
  const Lumo<float> lightness = lumo::render3d::lightness_values(vertices, primitives, s, args, specular, light);
  lumo::render3d::draw_primitives(*this, zbuffer, vertices, primitives, colours, opacities, s, args, lightness,
                                  light);
  return *this;
}

template float Lumo<float>::__draw_object3d(const LumoList<float> &, unsigned int, Lumo<float> &);
template float Lumo<unsigned char>::__draw_object3d(const LumoList<float> &, unsigned int, Lumo<float> &);

#define LUMO_INSTANTIATE_RENDER3D_(T, tc, to)                                                                        \
  template Lumo<T> &Lumo<T>::_draw_object3d<float, float, unsigned int, tc, to>(                                     \
      void *, Lumo<float> &, float, float, float, const Lumo<float> &, const LumoList<unsigned int> &,              \
      const LumoList<tc> &, const to &, unsigned int, bool, float, float, float, float, float, float, float);
// The template bodies live in this source file, so a combination absent from the list compiles in
// a caller but fails to link.
LUMO_FOR_EACH_RENDER3D_INSTANCE(LUMO_INSTANTIATE_RENDER3D_)
#undef LUMO_INSTANTIATE_RENDER3D_

}  // namespace lumo_library

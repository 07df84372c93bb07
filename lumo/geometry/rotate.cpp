// Rotations in the plane (grown frame, exact right angles, or about a point) and in space.
#include "lumo/core/huge_pages.h"
#include "lumo/geometry/transform_common.h"
#include "lumo/geometry/transform_sampling.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using namespace transform_internal;

// Results of at least this many values are computed on all threads (in parallel mode 2).
constexpr std::uint64_t rotate_parallel_values = 2048;

// angle - 360*floor(angle/360), in double, back to float: in [0, 360].
inline float reduced_angle(const float angle) {
  // Taking the floor makes negative angles wrap upward: -90 gives floor(-0.25) = -1, hence 270. A
  // tiny negative angle such as -1e-10 comes to just under 360 in double and rounds to exactly 360
  // as a float, so callers must accept 360 as well as 0.
  const double a = angle;
  return (float)(a - 360 * std::floor(a * (1.0 / 360)));
}

// The value of channel ch at a real position (X, Y) of slice z, or (X, Y, Z) in space for a real
// third coordinate, by interpolation I under boundary B; positions are already wrapped for the
// periodic and mirror boundaries.
template<unsigned int I, unsigned int B, typename T, typename Z>
inline typename Lumo<T>::_access_float read_interpolated(const Lumo<T> &src, const float X, const float Y, const Z z,
                                                         const int ch) {
  // The type of z picks the reader at compile time: the plane loops pass an int slice index and
  // get the XY readers, the space loop passes a float and gets the XYZ ones.
  constexpr bool space = std::is_floating_point<Z>::value;
  // Only the zero boundary uses the readers that take an outside value, here T(0). The other three
  // boundaries share the underscored readers, which get no such value.
  if constexpr (I == interpolation_linear && B == boundary_zero) {
    if constexpr (space) return src.linear_atXYZ(X, Y, z, ch, T(0));
    else return src.linear_atXY(X, Y, z, ch, T(0));
  } else if constexpr (I == interpolation_linear) {
    if constexpr (space) return src._linear_atXYZ(X, Y, z, ch);
    else return src._linear_atXY(X, Y, z, ch);
  } else if constexpr (B == boundary_zero) {
    if constexpr (space) return src.cubic_atXYZ(X, Y, z, ch, T(0));
    else return src.cubic_atXY(X, Y, z, ch, T(0));
  } else {
    if constexpr (space) return src._cubic_atXYZ(X, Y, z, ch);
    else return src._cubic_atXY(X, Y, z, ch);
  }
}

// A real source position along an axis of size n, wrapped for the periodic and mirror boundaries.
template<unsigned int B> inline float bounded_real(const float v, const std::int64_t n) {
  // Mirror has a period of 2n, the image followed by its reflection, so the position is wrapped
  // over 2n first and then folded back onto the image. Zero and Neumann positions pass through
  // unchanged and may lie outside the axis.
  if constexpr (B == boundary_periodic) return wrap_real(v, (double)n);
  else if constexpr (B == boundary_mirror) return fold_real(wrap_real(v, 2.0 * (double)n), (float)n);
  else return v;
}

// The buffer offset of an integer source position within one channel, or -1 for zero outside.
template<unsigned int B>
inline std::int64_t nearest_offset(std::int64_t x, std::int64_t y, std::int64_t z, const std::int64_t W,
                                   const std::int64_t H, const std::int64_t D) {
  // With W = 4 and H = 3, position (2, 1, 1) gives 2 + 4 * (1 + 3 * 1) = 18. The inside test has
  // to come first, because an x just past the end of a row would otherwise give the valid offset
  // of a pixel in the next row.
  if constexpr (B == boundary_zero) {
    return is_inside(x, W) && is_inside(y, H) && is_inside(z, D) ? x + W * (y + H * z) : -1;
  } else {
    x = bounded_index<B>(x, W);
    y = bounded_index<B>(y, H);
    z = bounded_index<B>(z, D);
    return x + W * (y + H * z);
  }
}

// The float loops go tile by tile (rows of a tile are runs of pixels: positions first, then one
// run of reads per channel), so the source lines a tile reads stay in cache.
constexpr unsigned int rotate_run = 256, rotate_tile_rows = 32;

// Tiled version of the plane rotation for float images. For each run of up to 256 pixels it first
// fills the source offsets or positions, then lets the sampler read them for all channels, so the
// trigonometry is done once per pixel whatever the channel count.
template<unsigned int I, unsigned int B>
void rotate_plane_runs(const Lumo<float> &src, Lumo<float> &res, const float c, const float s, const float w2,
                       const float h2, const float rw2, const float rh2) {
  const std::int64_t W = src._width, H = src._height;
  const std::uint64_t RW = res._width, RH = res._height, S = res._spectrum;
  // Distances between two channels of the same pixel, in the result and in the source. They differ
  // as soon as the two frames do.
  const std::uint64_t rplane = RW * RH * res._depth, plane = (std::uint64_t)W * H * src._depth;
  // Rounded up so that a partial tile at the right or bottom edge is counted: a width of 600 gives
  // (600 + 255) / 256 = 3 tiles.
  const std::uint64_t tiles_x = (RW + rotate_run - 1) / rotate_run, tiles_y = (RH + rotate_tile_rows - 1) / rotate_tile_rows;
  const bool parallel = lumo::is_parallel(res.size() >= rotate_parallel_values);
  // Rows of tiles go to the threads as they come free: those through the corners of a grown frame
  // hold little of the image and cost little.
  lumo::parallel_chunks(tiles_x * tiles_y * res._depth, tiles_x, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    // Declared inside the lambda so that each chunk has its own buffers; sharing them would let
    // threads overwrite each other's positions.
    float X[rotate_run], Y[rotate_run];
    std::int32_t offsets[rotate_run];
    for (std::uint64_t tile = begin; tile < end; ++tile) {
      // Tiles are numbered along x, then y, then z. With tiles_x = 3 and tiles_y = 2, tile 10 has
      // column 10 % 3 = 1 (x0 = 256), tile row 10 / 3 % 2 = 1 (y0 = 32) and slice 10 / 6 = 1.
      const std::uint64_t x0 = tile % tiles_x * rotate_run, y0 = tile / tiles_x % tiles_y * rotate_tile_rows,
                          z = tile / (tiles_x * tiles_y);
      // The last tile of a row can be narrower: for a width of 600 the tile at x0 = 512 holds 88
      // pixels.
      const unsigned int n = (unsigned int)std::min<std::uint64_t>(rotate_run, RW - x0);
      const float *const slice = src._data + z * (std::uint64_t)W * H;
      for (std::uint64_t y = y0; y < std::min<std::uint64_t>(y0 + rotate_tile_rows, RH); ++y) {
        const float yc = (float)y - rh2;
        // The terms that depend only on the row, yc * s and yc * c, are computed once here. The
        // initializer is positional, so its order must follow the fields of rotation_row.
        const rotation_row r = {rw2, c, s, yc * s, yc * c, w2, h2};
        if constexpr (I == interpolation_nearest) {
          if constexpr (B == boundary_zero || B == boundary_neumann) {
            rotation_offsets(r, x0, n, (std::int32_t)W, (std::int32_t)H, B == boundary_neumann, offsets);
          } else {
            for (unsigned int k = 0; k < n; ++k) {
              const float xc = (float)(x0 + k) - rw2;
              // Adding 0.5 before the floor selects the nearest pixel. The slice pointer already
              // accounts for z, hence the position 0 on an axis of size 1. The expression is
              // grouped as in rotate_plane, which keeps the float rounding of the two loops alike.
              offsets[k] = (std::int32_t)nearest_offset<B>(floor_index(xc * c + r.ycs + (w2 + 0.5f)),
                                                           floor_index(r.ycc - xc * s + (h2 + 0.5f)), 0, W, H, 1);
            }
          }
        } else {
          rotation_positions(r, x0, n, X, Y);
          // Periodic and mirror positions must be wrapped before the sampler sees them; for zero
          // and Neumann the raw positions go on, and the sampler is told the boundary by its
          // template argument B.
          if constexpr (B == boundary_periodic || B == boundary_mirror)
            for (unsigned int k = 0; k < n; ++k) X[k] = bounded_real<B>(X[k], W), Y[k] = bounded_real<B>(Y[k], H);
        }
        float *const out = res._data + (z * RH + y) * RW + x0;
        // The reads of a source row move along it by 1/s from one result row to the next.
        const float_plane planes = {slice, (std::int32_t)W, (std::int32_t)H, plane, rplane, (unsigned int)S,
                                    s < 0 ? -32 : 32};
        if constexpr (I == interpolation_nearest) sample_offsets(planes, offsets, n, out);
        else sample_interpolated<I, B>(planes, X, Y, n, out);
      }
    }
  });
}

// Result rows (y, z) of the plane rotation; the source position of a pixel serves every channel.
template<unsigned int I, unsigned int B, typename T>
void rotate_plane(const Lumo<T> &src, Lumo<T> &res, const float c, const float s, const float w2, const float h2,
                  const float rw2, const float rh2) {
  // Float images take the tiled loop when the source passes fits_sampling and the result is
  // narrower than 2^24, the limit up to which each column index is exact in a float. Everything
  // else runs the plain loop below, so a change to the position formula has to be made in both.
  if constexpr (std::is_same<T, float>::value) {
    if (fits_sampling(src._width, src._height) && res._width < (1u << 24))
      return rotate_plane_runs<I, B>(src, res, c, s, w2, h2, rw2, rh2);
  }
  const std::int64_t W = src._width, H = src._height;
  const std::uint64_t RW = res._width, RH = res._height, S = res._spectrum;
  const std::uint64_t rplane = RW * RH * res._depth, plane = (std::uint64_t)W * H * src._depth;
  const T *const p = src._data;
  const bool parallel = lumo::is_parallel(res.size() >= rotate_parallel_values);
  // Work is split by result rows, numbered y + RH * z. Each row writes its own pixels in all
  // channels, so threads do not touch the same values.
  lumo::parallel_ranges(RH * res._depth, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t row = begin; row < end; ++row) {
      const std::uint64_t y = row % RH, z = row / RH;
      const float yc = (float)y - rh2, ycs = yc * s, ycc = yc * c;
      T *const out = res._data + row * RW;
      const T *const slice = p + z * (std::uint64_t)W * H;
      for (std::uint64_t x = 0; x < RW; ++x) {
        const float xc = (float)x - rw2;
        if constexpr (I == interpolation_nearest) {
          // The loop runs over the result and looks back into the source: X = xc * c + yc * s +
          // w2, Y = yc * c - xc * s + h2. For a 3x2 source at 90 degrees the result is 2x3 with
          // rw2 = 0.5 and rh2 = 1; pixel (0, 0) has xc = -0.5, yc = -1 and reads X = -1 + 1 = 0, Y
          // = 0.5 + 0.5 = 1, the bottom left source pixel. quarter_turn gives the same pixel for k
          // = 1.
          const std::int64_t Xi = floor_index(xc * c + ycs + (w2 + 0.5f)), Yi = floor_index(ycc - xc * s + (h2 + 0.5f));
          const std::int64_t off = nearest_offset<B>(Xi, Yi, 0, W, H, 1);
          // A negative offset marks a position outside the source under the zero boundary, and
          // must be tested before it is added to the channel offset, where it would point at a
          // neighbouring value.
          for (std::uint64_t ch = 0; ch < S; ++ch) out[ch * rplane + x] = off < 0 ? T(0) : slice[ch * plane + off];
        } else {
          const float X = bounded_real<B>(xc * c + ycs + w2, W), Y = bounded_real<B>(ycc - xc * s + h2, H);
          for (std::uint64_t ch = 0; ch < S; ++ch)
            out[ch * rplane + x] = lumo::value_cast<T>(read_interpolated<I, B>(src, X, Y, (int)z, (int)ch));
        }
      }
    }
  });
}

// Spatial counterpart of rotate_plane. m holds nine values, row by row, and must map result
// offsets to source offsets, that is, be the inverse of the rotation being applied; the callers
// see to that.
template<unsigned int I, unsigned int B, typename T>
void rotate_space(const Lumo<T> &src, Lumo<T> &res, const float *const m, const float w2, const float h2,
                  const float d2, const float rw2, const float rh2, const float rd2) {
  const std::int64_t W = src._width, H = src._height, D = src._depth;
  const std::uint64_t RW = res._width, RH = res._height, S = res._spectrum;
  // A channel is a whole volume here, so nearest_offset gets the real z and D rather than the 0
  // and 1 of the plane loops.
  const std::uint64_t rplane = RW * RH * res._depth, plane = (std::uint64_t)W * H * D;
  const T *const p = src._data;
  const bool parallel = lumo::is_parallel(res.size() >= rotate_parallel_values);
  lumo::parallel_ranges(RH * res._depth, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t row = begin; row < end; ++row) {
      const float yc = (float)(row % RH) - rh2, zc = (float)(row / RH) - rd2;
      T *const out = res._data + row * RW;
      for (std::uint64_t x = 0; x < RW; ++x) {
        const float xc = (float)x - rw2;
        const float px = m[0] * xc + m[1] * yc + m[2] * zc, py = m[3] * xc + m[4] * yc + m[5] * zc,
                    pz = m[6] * xc + m[7] * yc + m[8] * zc;
        if constexpr (I == interpolation_nearest) {
          const std::int64_t off = nearest_offset<B>(floor_index(px + (w2 + 0.5f)), floor_index(py + (h2 + 0.5f)),
                                                     floor_index(pz + (d2 + 0.5f)), W, H, D);
          for (std::uint64_t ch = 0; ch < S; ++ch) out[ch * rplane + x] = off < 0 ? T(0) : p[ch * plane + off];
        } else {
          const float X = bounded_real<B>(px + w2, W), Y = bounded_real<B>(py + h2, H), Z = bounded_real<B>(pz + d2, D);
          for (std::uint64_t ch = 0; ch < S; ++ch)
            out[ch * rplane + x] = lumo::value_cast<T>(read_interpolated<I, B>(src, X, Y, Z, (int)ch));
        }
      }
    }
  });
}

// Right angles as index permutations: quarter turns k = 1, 2 or 3.
template<typename T>
Lumo<T> quarter_turn(const Lumo<T> &src, const int k) {
  // Depth and channels are treated as one run of w * h planes, since a turn in the plane moves
  // nothing between them.
  const std::uint64_t w = src._width, h = src._height, planes = (std::uint64_t)src._depth * src._spectrum;
  // Quarter and three-quarter turns swap width and height; a half turn keeps them.
  Lumo<T> res(k == 2 ? src._width : src._height, k == 2 ? src._height : src._width, src._depth, src._spectrum);
  const std::uint64_t RW = res._width, RH = res._height;
  const bool parallel = lumo::is_parallel(res.size() >= rotate_parallel_values);
  lumo::parallel_ranges(RH * planes, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t row = begin; row < end; ++row) {
      const std::uint64_t y = row % RH, q = row / RH;
      const T *const in = src._data + q * w * h;
      T *const out = res._data + row * RW;
      // With a 3x2 source, result pixel (0, 0) reads source (0, 1) for k = 1, (2, 1) for k = 2 and
      // (2, 0) for k = 3. The last branch takes any other k, so the caller has to limit it to 1, 2
      // or 3.
      if (k == 1)
        for (std::uint64_t x = 0; x < RW; ++x) out[x] = in[y + w * (h - 1 - x)];
      else if (k == 2)
        for (std::uint64_t x = 0; x < RW; ++x) out[x] = in[(w - 1 - x) + w * (h - 1 - y)];
      else
        for (std::uint64_t x = 0; x < RW; ++x) out[x] = in[(w - 1 - y) + w * x];
    }
  });
  return res;
}

}  // namespace

// Rotates in the plane into res, whose size the caller has already chosen. The point (w2, h2) of
// the source lands on (rw2, rh2) of the result, which lets one routine serve both the grown frame
// and the rotation about a point.
template<typename T>
void Lumo<T>::_rotate(Lumo<T> &res, const float angle, const unsigned int interpolation,
                      const unsigned int boundary_conditions, const float w2, const float h2, const float rw2,
                      const float rh2) const {
  // Other pixel types interpolate as floats, which is what their reads do value by value.
  if constexpr (!std::is_floating_point<T>::value) {
    // Nearest neighbour only copies values and needs no detour through floats. The recursion goes
    // one level deep, because the float instance skips this block.
    if (interpolation_of(interpolation) != interpolation_nearest) {
      Lumo<float> values(res._width, res._height, res._depth, res._spectrum);
      Lumo<float>(*this)._rotate(values, angle, interpolation, boundary_conditions, w2, h2, rw2, rh2);
      res.assign(values);
      return;
    }
  }
  const float a = (float)(angle * 0.017453292519943295);
  const float s = std::sin(a), c = std::cos(a);
  // dispatch hands the run-time codes over as compile-time constants, so the pixel loops carry no
  // tests on them. The constexpr condition keeps interpolating loops from being built for integer
  // pixel types, which have already returned above in that case.
  dispatch(interpolation, boundary_conditions, [&](auto I, auto B) {
    if constexpr (std::is_floating_point<T>::value || decltype(I)::value == interpolation_nearest)
      rotate_plane<decltype(I)::value, decltype(B)::value>(*this, res, c, s, w2, h2, rw2, rh2);
  });
}

template<typename T>
Lumo<T> Lumo<T>::get_rotate(const float angle, const unsigned int interpolation,
                            const unsigned int boundary_conditions) const {
  if (is_empty() || !std::isfinite(angle)) return Lumo<T>(*this);
  const float nangle = reduced_angle(angle);
  const double nd = nangle;
  // Multiples of 90 degrees are done by moving pixels, whatever interpolation was asked for.
  // Neumann is excluded and takes the general path even at right angles.
  if (boundary_conditions != boundary_neumann && (float)(nd - 90 * std::floor(nd / 90)) == 0) {
    // The cast applies before the division, so 270 gives 3. Both 0 and 360 (k = 0 and 4) fall
    // through to the plain copy.
    const int k = (int)nangle / 90;
    if (k >= 1 && k <= 3) return quarter_turn(*this, k);
    return Lumo<T>(*this);
  }
  const float a = (float)(nangle * 0.017453292519943295);
  const float s = std::sin(a), c = std::cos(a);
  const float w1 = (float)(_width - 1), h1 = (float)(_height - 1);
  // Size of the box around the rotated image: the span between extreme pixel centres, plus one,
  // rounded to nearest by adding 1.5 and truncating. A 5x3 image at 45 degrees has w1 = 4 and h1 =
  // 2, so W = 1.41 + 2.83 + 1.5 = 5.74, cut to 5, and H is 5 as well.
  const unsigned int W = (unsigned int)(std::fabs(h1 * s) + std::fabs(w1 * c) + 1.5f),
                     H = (unsigned int)(std::fabs(h1 * c) + std::fabs(w1 * s) + 1.5f);
  Lumo<T> res = lumo::memory::new_image<T>(W, H, _depth, _spectrum);
  // The centre of the source goes to the centre of the new frame. Centres are (size - 1) / 2
  // because positions refer to pixel indices, not to pixel edges.
  _rotate(res, nangle, interpolation, boundary_conditions, 0.5f * w1, 0.5f * h1, 0.5f * (float)(W - 1),
          0.5f * (float)(H - 1));
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::rotate(const float angle, const unsigned int interpolation, const unsigned int boundary_conditions) {
  if (!std::isfinite(angle)) return *this;
  const float nangle = reduced_angle(angle);
  if (nangle == 0) return *this;
  // The result may have another size, so it is built apart and then moved into this image; the
  // source must stay intact while it is being read.
  return get_rotate(nangle, interpolation, boundary_conditions).move_to(*this);
}

template<typename T>
Lumo<T> Lumo<T>::get_rotate(const float angle, const float cx, const float cy, const unsigned int interpolation,
                            const unsigned int boundary_conditions) const {
  if (is_empty() || !std::isfinite(angle)) return Lumo<T>(*this);
  Lumo<T> res = lumo::memory::new_image<T>(_width, _height, _depth, _spectrum);
  // The same point is given as source and result centre, which keeps (cx, cy) in place. The frame
  // keeps its size, so parts turned out of it are lost. Right angles have no shortcut here, as the
  // centre need not allow a pure permutation of pixels.
  _rotate(res, angle, interpolation, boundary_conditions, cx, cy, cx, cy);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::rotate(const float angle, const float cx, const float cy, const unsigned int interpolation,
                         const unsigned int boundary_conditions) {
  if (is_empty() || !std::isfinite(angle)) return *this;
  return get_rotate(angle, cx, cy, interpolation, boundary_conditions).move_to(*this);
}

// The matrix overload reads the first nine values of matrix as the result-to-source map described
// at rotate_space. Integer pixel types take the same detour through floats as in the plane
// version.
template<typename T>
void Lumo<T>::_rotate(Lumo<T> &res, const Lumo<float> &matrix, const unsigned int interpolation,
                      const unsigned int boundary_conditions, const float w2, const float h2, const float d2,
                      const float rw2, const float rh2, const float rd2) const {
  if constexpr (!std::is_floating_point<T>::value) {
    if (interpolation_of(interpolation) != interpolation_nearest) {
      Lumo<float> values(res._width, res._height, res._depth, res._spectrum);
      Lumo<float>(*this)._rotate(values, matrix, interpolation, boundary_conditions, w2, h2, d2, rw2, rh2, rd2);
      res.assign(values);
      return;
    }
  }
  dispatch(interpolation, boundary_conditions, [&](auto I, auto B) {
    if constexpr (std::is_floating_point<T>::value || decltype(I)::value == interpolation_nearest)
      rotate_space<decltype(I)::value, decltype(B)::value>(*this, res, matrix._data, w2, h2, d2, rw2, rh2, rd2);
  });
}

template<typename T>
Lumo<T> Lumo<T>::get_rotate(const float u, const float v, const float w, const float angle,
                            const unsigned int interpolation, const unsigned int boundary_conditions) const {
  if (is_empty() || !std::isfinite(angle)) return Lumo<T>(*this);
  Lumo<float> R = Lumo<float>::rotation_matrix(u, v, w, angle);
  const float W1 = (float)(_width - 1), H1 = (float)(_height - 1), D1 = (float)(_depth - 1);
  // An 8x3 matrix image whose columns are the corners of the volume: the rows hold x, y and z,
  // with the four corners at z = 0 first. One product with R then rotates all eight.
  const float corners[24] = {0, W1, W1, 0, 0, W1, W1, 0,  0, 0, H1, H1, 0, 0, H1, H1,
                             0, 0, 0, 0, D1, D1, D1, D1};
  const Lumo<float> P = R * Lumo<float>(corners, 8, 3, 1, 1);
  float lo[3], hi[3];
  // Each row of P is viewed in place as an image of 8 values; max_min returns the largest and
  // stores the smallest in lo[k].
  for (int k = 0; k < 3; ++k) hi[k] = Lumo<float>(P._data + 8 * k, 8, 1, 1, 1, true).max_min(lo[k]);
  // These are last indices, not sizes: the extent rounded to nearest, with one added when res is
  // allocated. An extent of 4.6 gives floor(5.1) = 5, hence 6 columns.
  const unsigned int iX = (unsigned int)std::floor((0.5f - lo[0]) + hi[0]),
                     iY = (unsigned int)std::floor((0.5f - lo[1]) + hi[1]),
                     iZ = (unsigned int)std::floor((0.5f - lo[2]) + hi[2]);
  // Swapping x and y transposes R, and the transpose of a rotation is its inverse, which is what
  // rotate_space needs. It must come after the corners are rotated, since those need the forward
  // matrix.
  R = R._permute_axes("yxzc", 0.f);
  Lumo<T> res = lumo::memory::new_image<T>(iX + 1, iY + 1, iZ + 1, _spectrum);
  _rotate(res, R, interpolation, boundary_conditions, 0.5f * W1, 0.5f * H1, 0.5f * D1, 0.5f * (float)iX,
          0.5f * (float)iY, 0.5f * (float)iZ);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::rotate(const float u, const float v, const float w, const float angle,
                         const unsigned int interpolation, const unsigned int boundary_conditions) {
  if (!std::isfinite(angle)) return *this;
  const float nangle = reduced_angle(angle);
  // A whole number of turns leaves the image untouched, without allocating. An angle that reduces
  // to 360 rather than 0 still goes through the full rotation.
  if (nangle == 0) return *this;
  return get_rotate(u, v, w, nangle, interpolation, boundary_conditions).move_to(*this);
}

template<typename T>
Lumo<T> Lumo<T>::get_rotate(const float u, const float v, const float w, const float angle, const float cx,
                            const float cy, const float cz, const unsigned int interpolation,
                            const unsigned int boundary_conditions) const {
  if (is_empty() || !std::isfinite(angle)) return Lumo<T>(*this);
  Lumo<T> res = lumo::memory::new_image<T>(_width, _height, _depth, _spectrum);
  // Negating the angle gives the inverse rotation directly, so no transpose is needed here, unlike
  // in the overload that grows the frame. Passing the centre twice keeps (cx, cy, cz) fixed.
  _rotate(res, Lumo<float>::rotation_matrix(u, v, w, -angle), interpolation, boundary_conditions, cx, cy, cz, cx, cy,
          cz);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::rotate(const float u, const float v, const float w, const float angle, const float cx,
                         const float cy, const float cz, const unsigned int interpolation,
                         const unsigned int boundary_conditions) {
  if (!std::isfinite(angle)) return *this;
  const float nangle = reduced_angle(angle);
  if (nangle == 0 || is_empty()) return *this;
  return get_rotate(u, v, w, nangle, cx, cy, cz, interpolation, boundary_conditions).move_to(*this);
}

// The member templates are defined in a source file, so other units can link only to the instances
// listed here. A new overload or a changed signature has to be repeated in this list.
#define LUMO_INSTANTIATE_ROTATE_(T)                                                                               \
  template void Lumo<T>::_rotate(Lumo<T> &, float, unsigned int, unsigned int, float, float, float, float) const;  \
  template Lumo<T> Lumo<T>::get_rotate(float, unsigned int, unsigned int) const;                                \
  template Lumo<T> &Lumo<T>::rotate(float, unsigned int, unsigned int);                                         \
  template Lumo<T> Lumo<T>::get_rotate(float, float, float, unsigned int, unsigned int) const;                  \
  template Lumo<T> &Lumo<T>::rotate(float, float, float, unsigned int, unsigned int);                           \
  template void Lumo<T>::_rotate(Lumo<T> &, const Lumo<float> &, unsigned int, unsigned int, float, float, float, \
                                 float, float, float) const;                                                    \
  template Lumo<T> Lumo<T>::get_rotate(float, float, float, float, unsigned int, unsigned int) const;           \
  template Lumo<T> &Lumo<T>::rotate(float, float, float, float, unsigned int, unsigned int);                    \
  template Lumo<T> Lumo<T>::get_rotate(float, float, float, float, float, float, float, unsigned int,           \
                                       unsigned int) const;                                                     \
  template Lumo<T> &Lumo<T>::rotate(float, float, float, float, float, float, float, unsigned int, unsigned int);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_ROTATE_)
#undef LUMO_INSTANTIATE_ROTATE_

}  // namespace lumo_library

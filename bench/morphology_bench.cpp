// Morphology, distances and segmentation on the images bench/morphology_compare.sh also gives its
// peers: box erosion 5 and dilation 21 of 6000x4000x3 (float, and 8 bits converted to float and
// back as the plug-in does), erosion by a 7x7 disc, the Euclidean distance to a 6000x4000 mask, its
// labels, a watershed from 600 seeds, fast marching and 26-neighbour Dijkstra on 2000x2000, and the
// displacement field between two 1024x768 frames.
// Each benchmark checks its result before timing; --cold times a first call alone; --dump DIR
// writes every result as raw floats for the script to check its peers against. Threads:
// OMP_NUM_THREADS. The images (integers, exact in float on both sides):
//   picture p(x,y,c) = (7x + 13y + 3((x*y) mod 97) + 50c) mod 256
//   mask    m(x,y)   = 1 where (h(x/8, y/8) >> 16) mod 8 < 3, h(a,b) = (73856093a xor 19349663b) mod 2^32
//   relief  g(x,y)   = 4(|x mod 300 - 150| + |y mod 200 - 100|) + (31x + 17y) mod 7, seeds k = 0..599
//                      at ((7919k) mod 6000, (104729k) mod 4000) labelled k + 1; ours floods -g
//   metric  P(x,y)   = 1 + ((x/50 + y/50) mod 2) / 2, the source at (1000,1000)
//   frames  a(x,y)   = 2 t(x, 64) + 3 t(y, 48) + t(x + y, 80), t(u, n) = |(u + 960) mod n - n/2|, and
//                      b(x,y) = a(x - 3, y - 2): the field from source a to instance b is (3, 2)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lumo/lumo.h"

#include "bench_support.h"
#include "float_cases.h"

using namespace lumo_library;

namespace {

constexpr unsigned int W = 6000, H = 4000, S = 3, G = 2000, FW = 1024, FH = 768;

float picture_value(std::uint64_t x, std::uint64_t y, std::uint64_t c) {
  return (float)((7 * x + 13 * y + 3 * ((x * y) % 97) + 50 * c) % 256);
}

const Lumo<float> &picture() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H, 1, S);
    for (unsigned int c = 0; c < S; ++c)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) im(x, y, 0, c) = picture_value(x, y, c);
    return im;
  }();
  return img;
}

const Lumo<unsigned char> &picture8() {
  static const Lumo<unsigned char> img(picture());
  return img;
}

const Lumo<float> &mask() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H);
    for (std::uint32_t y = 0; y < H; ++y)
      for (std::uint32_t x = 0; x < W; ++x) {
        const std::uint32_t h = (73856093u * (x / 8)) ^ (19349663u * (y / 8));
        im(x, y) = (h >> 16) % 8 < 3 ? 1.0f : 0.0f;
      }
    return im;
  }();
  return img;
}

const Lumo<float> &relief() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H);
    for (int y = 0; y < (int)H; ++y)
      for (int x = 0; x < (int)W; ++x)
        im(x, y) = (float)(4 * (std::abs(x % 300 - 150) + std::abs(y % 200 - 100)) + (31 * x + 17 * y) % 7);
    return im;
  }();
  return img;
}

// Ours grows the highest priority first: the relief's basins flood first when it is negated.
const Lumo<float> &priority() {
  static const Lumo<float> img = [] {
    Lumo<float> im(relief());
    for (std::uint64_t k = 0; k < im.size(); ++k) im._data[k] = -im._data[k];
    return im;
  }();
  return img;
}

const Lumo<float> &seeds() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H, 1, 1, 0.0f);
    for (std::uint64_t k = 0; k < 600; ++k) im((k * 7919) % W, (k * 104729) % H) = (float)(k + 1);
    return im;
  }();
  return img;
}

const Lumo<float> &metric() {
  static const Lumo<float> img = [] {
    Lumo<float> im(G, G);
    for (unsigned int y = 0; y < G; ++y)
      for (unsigned int x = 0; x < G; ++x) im(x, y) = 1.0f + (float)((x / 50 + y / 50) % 2) / 2.0f;
    return im;
  }();
  return img;
}

const Lumo<float> &source_point() {
  static const Lumo<float> img = [] {
    Lumo<float> im(G, G, 1, 1, 0.0f);
    im(G / 2, G / 2) = 1.0f;
    return im;
  }();
  return img;
}

float frame_value(int x, int y) {
  auto t = [](int u, int n) { return std::abs((u + 960) % n - n / 2); };
  return (float)(2 * t(x, 64) + 3 * t(y, 48) + t(x + y, 80));
}

// The frame a, and with `is_moved` the frame b.
const Lumo<float> &frame(const bool is_moved) {
  static const Lumo<float> frames[2] = {Lumo<float>(FW, FH), Lumo<float>(FW, FH)};
  static const bool made = [] {
    for (int k = 0; k < 2; ++k)
      for (int y = 0; y < (int)FH; ++y)
        for (int x = 0; x < (int)FW; ++x)
          const_cast<Lumo<float> &>(frames[k])(x, y) = k ? frame_value(x - 3, y - 2) : frame_value(x, y);
    return true;
  }();
  (void)made;
  return frames[is_moved];
}

// The 7x7 ellipse of OpenCV's getStructuringElement, row by row.
const Lumo<float> &disc7() {
  static const Lumo<float> img = [] {
    static const char *const rows[7] = {"0001000", "0111110", "1111111", "1111111", "1111111", "0111110", "0001000"};
    Lumo<float> k(7, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) k(x, y) = rows[y][x] == '1' ? 1.0f : 0.0f;
    return k;
  }();
  return img;
}

// Sampled positions (the borders included) against a plain window extremum of the picture.
template<typename T>
bool check_box(const Lumo<T> &res, int size, bool is_dilation) {
  if (res.width() != (int)W || res.height() != (int)H || res.spectrum() != (int)S) return false;
  const int before = is_dilation ? size / 2 : (size - 1) / 2, after = size - 1 - before;
  for (std::uint64_t k = 0; k < 997; ++k) {
    const int x = k < 8 ? (k & 1 ? (int)W - 1 : 0) : (int)((k * 7919) % W),
              y = k < 8 ? (k & 2 ? (int)H - 1 : 0) : (int)((k * 104729) % H), c = (int)(k % S);
    float e = is_dilation ? -1.0f : 256.0f;
    for (int v = std::max(0, y - before); v <= std::min((int)H - 1, y + after); ++v)
      for (int u = std::max(0, x - before); u <= std::min((int)W - 1, x + after); ++u) {
        const float p = picture_value(u, v, c);
        e = is_dilation ? std::max(e, p) : std::min(e, p);
      }
    if ((float)res(x, y, 0, c) != e) {
      std::fprintf(stderr, "morphology_bench: %g at (%d,%d,%d), expected %g\n", (double)res(x, y, 0, c), x, y, c,
                   (double)e);
      return false;
    }
  }
  return true;
}

bool check_disc(const Lumo<float> &res) {
  if (res.width() != (int)W || res.height() != (int)H || res.spectrum() != (int)S) return false;
  for (std::uint64_t k = 0; k < 997; ++k) {
    const int x = (int)((k * 7919) % W), y = (int)((k * 104729) % H), c = (int)(k % S);
    float e = 256.0f;
    for (int v = -3; v <= 3; ++v)
      for (int u = -3; u <= 3; ++u)
        if (disc7()(u + 3, v + 3) && x + u >= 0 && x + u < (int)W && y + v >= 0 && y + v < (int)H)
          e = std::min(e, picture_value(x + u, y + v, c));
    if (res(x, y, 0, c) != e) return false;
  }
  return true;
}

// Sampled positions against the nearest source within a window wide enough for this mask.
bool check_distance(const Lumo<float> &res) {
  if (!res.is_sameXYZC(mask())) return false;
  const Lumo<float> &m = mask();
  for (std::uint64_t k = 0; k < 199; ++k) {
    const int x = (int)((k * 7919) % W), y = (int)((k * 104729) % H);
    double best = 1e30;
    for (int v = std::max(0, y - 200); v <= std::min((int)H - 1, y + 200); ++v)
      for (int u = std::max(0, x - 200); u <= std::min((int)W - 1, x + 200); ++u)
        if (m(u, v) == 1.0f) best = std::min(best, (double)(u - x) * (u - x) + (double)(v - y) * (v - y));
    if (std::fabs(res(x, y) - (float)std::sqrt(best)) > 1e-3f) return false;
  }
  return true;
}

// Neighbours of equal value share a label and 4-neighbours of different values do not.
bool check_label(const Lumo<float> &res) {
  if (!res.is_sameXYZC(mask()) || res(0, 0) != 0.0f) return false;
  const Lumo<float> &m = mask();
  for (unsigned int y = 0; y + 1 < H; y += 7)
    for (unsigned int x = 0; x + 1 < W; ++x)
      if ((m(x, y) == m(x + 1, y)) != (res(x, y) == res(x + 1, y)) ||
          (m(x, y) == m(x, y + 1)) != (res(x, y) == res(x, y + 1)))
        return false;
  return true;
}

// Every voxel gets one of the seeds' labels and the seeds keep theirs.
bool check_watershed(const Lumo<float> &res) {
  if (!res.is_sameXYZC(seeds())) return false;
  for (std::uint64_t k = 0; k < res.size(); ++k)
    if (!(res._data[k] >= 1.0f && res._data[k] <= 600.0f)) return false;
  for (std::uint64_t k = 0; k < 600; ++k)
    if (res((k * 7919) % W, (k * 104729) % H) != (float)(k + 1)) return false;
  return true;
}

// Between the cheapest and the dearest straight line to the source, 0 at it.
bool check_front(const Lumo<float> &res) {
  if (!res.is_sameXYZC(metric()) || res(G / 2, G / 2) != 0.0f) return false;
  for (std::uint64_t k = 0; k < 997; ++k) {
    const int x = (int)((k * 7919) % G), y = (int)((k * 104729) % G);
    const double d = std::hypot(x - (int)G / 2, y - (int)G / 2);
    if (!(res(x, y) >= 0.99 * d - 1 && res(x, y) <= 1.5 * 1.09 * d + 1)) return false;
  }
  return true;
}

// Away from the borders, where the frames differ by more than the motion, the median field is
// near (3, 2).
bool check_displacement(const Lumo<float> &res) {
  if (res.width() != (int)FW || res.height() != (int)FH || res.spectrum() != 2) return false;
  for (int c = 0; c < 2; ++c) {
    std::vector<float> v;
    for (int y = 32; y < (int)FH - 32; ++y)
      for (int x = 32; x < (int)FW - 32; ++x) v.push_back(res(x, y, 0, c));
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    if (!(std::fabs(v[v.size() / 2] - (c ? 2.0f : 3.0f)) < 0.4f)) {
      std::fprintf(stderr, "morphology_bench: median displacement %g along %s, expected %g\n", (double)v[v.size() / 2],
                   c ? "y" : "x", c ? 2.0 : 3.0);
      return false;
    }
  }
  return true;
}

using lumo_bench::float_case;

Lumo<float> eroded8(int size, bool is_dilation) {
  Lumo<float> f(picture8());
  if (is_dilation) f.dilate(size, size); else f.erode(size, size);
  return Lumo<float>(Lumo<unsigned char>(f));
}

const std::vector<float_case> &cases() {
  static const std::vector<float_case> all = {
      {"erode5/float", [] { return Lumo<float>(picture()).erode(5, 5); }, [](const Lumo<float> &r) { return check_box(r, 5, false); },
       [](Lumo<float> &r) { r.assign(picture()).erode(5, 5); }},
      {"dilate21/float", [] { return Lumo<float>(picture()).dilate(21, 21); }, [](const Lumo<float> &r) { return check_box(r, 21, true); },
       [](Lumo<float> &r) { r.assign(picture()).dilate(21, 21); }},
      {"erode5/uchar", [] { return eroded8(5, false); }, [](const Lumo<float> &r) { return check_box(r, 5, false); },
       [](Lumo<float> &) { benchmark::DoNotOptimize(Lumo<unsigned char>(Lumo<float>(picture8()).erode(5, 5))._data); }},
      {"dilate21/uchar", [] { return eroded8(21, true); }, [](const Lumo<float> &r) { return check_box(r, 21, true); },
       [](Lumo<float> &) { benchmark::DoNotOptimize(Lumo<unsigned char>(Lumo<float>(picture8()).dilate(21, 21))._data); }},
      {"erode_disc7/float", [] { return picture().get_erode(disc7()); }, check_disc,
       [](Lumo<float> &r) { picture().get_erode(disc7()).move_to(r); }},
      {"distance", [] { return mask().get_distance(1.0f, 2); }, check_distance,
       [](Lumo<float> &r) { r.assign(mask()).distance(1.0f, 2); }},
      {"label", [] { return Lumo<float>(mask()).label(true, 0); }, check_label,
       [](Lumo<float> &r) { r.assign(mask()).label(true, 0); }},
      {"watershed", [] { return Lumo<float>(seeds()).watershed(priority(), true); }, check_watershed,
       [](Lumo<float> &r) { r.assign(seeds()).watershed(priority(), true); }},
      {"eikonal", [] { return source_point().get_distance_eikonal(1.0f, metric()); }, check_front,
       [](Lumo<float> &r) { source_point().get_distance_eikonal(1.0f, metric()).move_to(r); }},
      {"dijkstra26", [] {
         Lumo<float> path;
         return source_point().get_distance_dijkstra(1.0f, metric(), true, path);
       }, check_front,
       [](Lumo<float> &r) {
         Lumo<float> path;
         source_point().get_distance_dijkstra(1.0f, metric(), true, path).move_to(r);
       }},
      // Precision 6: with the default 5 the scales stop before they reach the motion on these frames.
      {"displacement", [] { return frame(true).get_displacement(frame(false), 0.1f, 6); }, check_displacement,
       [](Lumo<float> &r) { frame(true).get_displacement(frame(false), 0.1f, 6).move_to(r); }},
  };
  return all;
}

// The inputs are made before the clock starts, as the peers get theirs loaded.
void make_inputs() { picture(), picture8(), mask(), priority(), seeds(), metric(), source_point(), disc7(), frame(false); }

const int registered = lumo_bench::register_float_cases("morphology/", cases(), make_inputs);

bool first_call(const std::string &name, double &ms) { return lumo_bench::float_case_first_call(cases(), make_inputs, name, ms); }

int dump(const char *dir) { return lumo_bench::dump_float_cases("morphology_bench", cases(), dir); }

}  // namespace

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv, first_call, dump); }

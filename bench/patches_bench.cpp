// Repair by patches on the images bench/patches_compare.sh also gives its peers: patch denoising of
// 1024x1024x3 (patch 5 with lookup 7, exact and fast; patch 7 with lookup 21, fast), local
// inpainting of 2048x2048x3 and of its 512x512 corner by methods 0 and 1, exemplar inpainting of a
// 48x48 hole in 512x512x3 without and with blending, and PatchMatch of 1024x1024x3 against itself
// shifted by (7,3). Each benchmark checks its result before timing; --cold times a first call
// alone; --dump DIR writes every result as raw floats for the script to check its peers against.
// Threads: OMP_NUM_THREADS; PatchMatch runs under parallel mode 1 and reseeds before each call.
// The images (integers, exact in float and in 8 bits):
//   noisy   n(x,y,c) = 30 + 50((x/32 + y/32 + c) mod 4) + (h(x,y,c) >> 8) mod 41 - 20,
//           h = (73856093x xor 19349663y xor 83492791c) mod 2^32; clean: without the last term
//   smooth  s(x,y,c) = (x/16 + y/16 + 40c) mod 256, 255 under the mask: 16 discs of radius 24 at
//           (512i + 256, 512j + 256) and 1-pixel scratches along y = 100 + 256k and x = 60 + 256k
//   texture t(x,y,c) = (7x + 13y + 3((x*y) mod 97) + 50c) mod 256; the hole [232,280)^2 set to 0
//   patch image of PatchMatch: t(x + 7, y + 3, c)
#include <benchmark/benchmark.h>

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

constexpr unsigned int D = 1024, L = 2048, C = 512, P = 512, M = 1024, S = 3;
constexpr unsigned int hole0 = 232, hole1 = 280;

float clean_value(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
  return (float)(30 + 50 * ((x / 32 + y / 32 + c) % 4));
}
float noisy_value(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
  const std::uint32_t h = (73856093u * x) ^ (19349663u * y) ^ (83492791u * c);
  return clean_value(x, y, c) + (float)((h >> 8) % 41) - 20;
}
float smooth_value(unsigned int x, unsigned int y, unsigned int c) { return (float)((x / 16 + y / 16 + 40 * c) % 256); }
float texture_value(std::uint64_t x, std::uint64_t y, std::uint64_t c) {
  return (float)((7 * x + 13 * y + 3 * ((x * y) % 97) + 50 * c) % 256);
}
bool is_damaged(unsigned int x, unsigned int y) {
  if ((y + 256 - 100) % 256 == 0 || (x + 256 - 60) % 256 == 0) return true;
  const int dx = (int)(x % 512) - 256, dy = (int)(y % 512) - 256;
  return dx * dx + dy * dy <= 24 * 24;
}

template<typename F>
Lumo<float> made(unsigned int w, unsigned int h, unsigned int s, F value) {
  Lumo<float> im(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) im(x, y, 0, c) = value(x, y, c);
  return im;
}

const Lumo<float> &noisy() {
  static const Lumo<float> img = made(D, D, S, noisy_value);
  return img;
}
const Lumo<float> &damaged(unsigned int size) {
  static const Lumo<float> full = made(L, L, S, [](unsigned int x, unsigned int y, unsigned int c) {
    return is_damaged(x, y) ? 255.f : smooth_value(x, y, c);
  });
  static const Lumo<float> crop = full.get_crop(0, 0, C - 1, C - 1);
  return size == L ? full : crop;
}
const Lumo<float> &damage_mask(unsigned int size) {
  static const Lumo<float> full = made(L, L, 1, [](unsigned int x, unsigned int y, unsigned int) {
    return is_damaged(x, y) ? 1.f : 0.f;
  });
  static const Lumo<float> crop = full.get_crop(0, 0, C - 1, C - 1);
  return size == L ? full : crop;
}
bool is_in_hole(unsigned int x, unsigned int y) { return x >= hole0 && x < hole1 && y >= hole0 && y < hole1; }
const Lumo<float> &holed() {
  static const Lumo<float> img = made(P, P, S, [](unsigned int x, unsigned int y, unsigned int c) {
    return is_in_hole(x, y) ? 0.f : texture_value(x, y, c);
  });
  return img;
}
const Lumo<float> &hole_mask() {
  static const Lumo<float> img = made(P, P, 1, [](unsigned int x, unsigned int y, unsigned int) {
    return is_in_hole(x, y) ? 1.f : 0.f;
  });
  return img;
}
const Lumo<float> &texture() {
  static const Lumo<float> img = made(M, M, S, [](unsigned int x, unsigned int y, unsigned int c) {
    return texture_value(x, y, c);
  });
  return img;
}
const Lumo<float> &shifted_texture() {
  static const Lumo<float> img = made(M, M, S, [](unsigned int x, unsigned int y, unsigned int c) {
    return texture_value(x + 7, y + 3, c);
  });
  return img;
}

// Denoising takes most of the noise (uniform in [-20,20], mean magnitude 10.2) away.
bool check_denoised(const Lumo<float> &res) {
  if (!res.is_sameXYZC(noisy())) return false;
  double err = 0;
  for (unsigned int c = 0; c < S; ++c)
    for (unsigned int y = 0; y < D; ++y)
      for (unsigned int x = 0; x < D; ++x) {
        if (!std::isfinite(res(x, y, 0, c))) return false;
        err += std::fabs(res(x, y, 0, c) - clean_value(x, y, c));
      }
  err /= (double)res.size();
  if (!(err < 7)) std::fprintf(stderr, "patches_bench: denoised error %g\n", err);
  return err < 7;
}

// Known pixels keep their bits; filled ones lie in the range of the values around them.
bool check_filled(const Lumo<float> &res, const Lumo<float> &input, const Lumo<float> &mask, float vmax) {
  if (!res.is_sameXYZC(input)) return false;
  for (unsigned int c = 0; c < S; ++c)
    for (unsigned int y = 0; y < res._height; ++y)
      for (unsigned int x = 0; x < res._width; ++x) {
        const float v = res(x, y, 0, c);
        if (mask(x, y) ? !(v >= 0 && v <= vmax) : v != input(x, y, 0, c)) return false;
      }
  return true;
}

// Blending with outer blending may change the known pixels near the hole, not those farther than
// the blend size and a patch from it; every value stays in range.
bool check_blended(const Lumo<float> &res) {
  if (!res.is_sameXYZC(holed())) return false;
  constexpr int reach = 16 + 11;
  for (unsigned int c = 0; c < S; ++c)
    for (int y = 0; y < (int)P; ++y)
      for (int x = 0; x < (int)P; ++x) {
        const float v = res(x, y, 0, c);
        const bool is_far = x < (int)hole0 - reach || x >= (int)hole1 + reach || y < (int)hole0 - reach ||
                            y >= (int)hole1 + reach;
        if (!(v >= 0 && v <= 255) || (is_far && v != holed()(x, y, 0, c))) return false;
      }
  return true;
}

// Every match lies in the patch image, every score is finite and not negative; the mean score is
// printed by --dump.
double mean_score = -1;
bool check_matches(const Lumo<float> &res) {
  if (res._width != M || res._height != M || res._spectrum != 3) return false;
  double sum = 0;
  for (unsigned int y = 0; y < M; ++y)
    for (unsigned int x = 0; x < M; ++x) {
      const float u = res(x, y, 0, 0), v = res(x, y, 0, 1), s = res(x, y, 0, 2);
      if (!(u >= 0 && u < M && v >= 0 && v < M && s >= 0 && std::isfinite(s))) return false;
      sum += s;
    }
  mean_score = sum / ((double)M * M);
  return true;
}

Lumo<float> matched() {
  const unsigned int before = lumo::_openmp_mode();
  lumo::_openmp_mode(1, true);
  lumo::_rand(1, true);
  Lumo<float> res = texture().get_frov_patchmatch(shifted_texture(), 7, 7, 1, 5, 5, true, nullptr);
  lumo::_openmp_mode(before, true);
  return res;
}

using lumo_bench::float_case;

// Deviations: spatial 10 (the window's weights hardly fall off), patch 10 (the noise's).
Lumo<float> denoised(unsigned int patch, unsigned int lookup, bool is_fast) {
  return noisy().get_blur_patch(10, 10, patch, lookup, 0, is_fast);
}

const std::vector<float_case> &cases() {
  static const auto filled_local = [](unsigned int size) {
    return [size](const Lumo<float> &r) { return check_filled(r, damaged(size), damage_mask(size), 255); };
  };
  static const auto filled_patch = [](const Lumo<float> &r) { return check_filled(r, holed(), hole_mask(), 255); };
  static const std::vector<float_case> all = {
      {"denoise/p5l7_exact", [] { return denoised(5, 7, false); }, check_denoised,
       [](Lumo<float> &r) { denoised(5, 7, false).move_to(r); }},
      {"denoise/p5l7_fast", [] { return denoised(5, 7, true); }, check_denoised,
       [](Lumo<float> &r) { denoised(5, 7, true).move_to(r); }},
      {"denoise/p7l21_fast", [] { return denoised(7, 21, true); }, check_denoised,
       [](Lumo<float> &r) { denoised(7, 21, true).move_to(r); }},
      {"inpaint/m0", [] { return Lumo<float>(damaged(L)).inpaint(damage_mask(L), 0); }, filled_local(L),
       [](Lumo<float> &r) { r.assign(damaged(L)).inpaint(damage_mask(L), 0); }},
      {"inpaint/m1", [] { return Lumo<float>(damaged(L)).inpaint(damage_mask(L), 1); }, filled_local(L),
       [](Lumo<float> &r) { r.assign(damaged(L)).inpaint(damage_mask(L), 1); }},
      {"inpaint/m0_crop512", [] { return Lumo<float>(damaged(C)).inpaint(damage_mask(C), 0); }, filled_local(C),
       [](Lumo<float> &r) { r.assign(damaged(C)).inpaint(damage_mask(C), 0); }},
      {"inpaint/m1_crop512", [] { return Lumo<float>(damaged(C)).inpaint(damage_mask(C), 1); }, filled_local(C),
       [](Lumo<float> &r) { r.assign(damaged(C)).inpaint(damage_mask(C), 1); }},
      {"inpaint_patch/plain",
       [] { return Lumo<float>(holed()).inpaint_patch(hole_mask(), 11, 22, 0.5f, 1, 0, 0, 0.05f, 10, true); },
       filled_patch,
       [](Lumo<float> &r) { r.assign(holed()).inpaint_patch(hole_mask(), 11, 22, 0.5f, 1, 0, 0, 0.05f, 10, true); }},
      {"inpaint_patch/blend16x5",
       [] { return Lumo<float>(holed()).inpaint_patch(hole_mask(), 11, 22, 0.5f, 1, 16, 0, 0.05f, 5, true); },
       check_blended,
       [](Lumo<float> &r) { r.assign(holed()).inpaint_patch(hole_mask(), 11, 22, 0.5f, 1, 16, 0, 0.05f, 5, true); }},
      {"patchmatch/7x7", matched, check_matches, [](Lumo<float> &r) { matched().move_to(r); }},
  };
  return all;
}

void make_inputs() { noisy(), damaged(L), damaged(C), damage_mask(L), damage_mask(C), holed(), hole_mask(), texture(), shifted_texture(); }

const int registered = lumo_bench::register_float_cases("patches/", cases(), make_inputs);

bool first_call(const std::string &name, double &ms) { return lumo_bench::float_case_first_call(cases(), make_inputs, name, ms); }

// Every case's result as raw little-endian floats, DIR/<case with '/' as '_'>.raw, and the mean
// final PatchMatch score on the standard output.
int dump(const char *dir) {
  if (const int status = lumo_bench::dump_float_cases("patches_bench", cases(), dir)) return status;
  std::printf("patchmatch mean score %.6g\n", mean_score);
  return 0;
}

}  // namespace

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv, first_call, dump); }

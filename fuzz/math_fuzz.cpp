// libFuzzer target: any byte string compiled as an expression, and evaluated when it compiles
// and has no loop (a loop may run forever by design). No input may crash or read outside memory.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lumo/lumo.h"
#include "lumo/math/math_parser.h"
#include "lumo/math/math_lanes.h"

using namespace lumo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool is_set = [] {
    lumo::exception_mode(0);
    lumo::_openmp_mode(0, true);
    // print(), echo() and debug() write here.
    lumo::output(std::fopen("/dev/null", "w"));
    return true;
  }();
  (void)is_set;
  const std::string text((const char *)data, size);
  static const Lumo<float> img = [] {
    Lumo<float> res(5, 4, 2, 3);
    for (std::uint64_t k = 0; k < res.size(); ++k) res[k] = (float)k;
    return res;
  }();
  static LumoList<float> list = [] {
    LumoList<float> res;
    Lumo<float> a(img), b(3, 2, 1, 1, 1.f), empty;
    a.move_to(res);
    b.move_to(res);
    empty.move_to(res);
    return res;
  }();
  Lumo<float> out(img);
  try {
    Lumo<float>::_lumo_math_parser mp(text.c_str(), "fuzz", img, &out, &list, &list);
    // Blanks (bytes up to 32 and from 128) between a name and its parenthesis do not count.
    std::string packed;
    for (const char ch : text)
      if ((signed char)ch > ' ') packed += ch;
    const bool has_loop = packed.find("do(") != std::string::npos || packed.find("while(") != std::string::npos ||
                          packed.find("for(") != std::string::npos;
    // Evaluations that are slow by design: large vectors (filled, or decomposed as matrices, at
    // every point), and list images resized to any size (one allocation may exceed the limit).
    const bool is_heavy = mp.slots._width > (1U << 14) || packed.find("resize(#") != std::string::npos;
    if (!has_loop && !is_heavy) {
      mp(1, 2, 1, 0);
      mp(-3, 7, 0, 2);
      mp.end();
      // A fill over runs of points gives what a fill point by point gives.
      Lumo<float> by_runs(img), by_points(img);
      LumoList<float> runs_list(list, false), points_list(list, false);
      bool fails_runs = false, fails_points = false;
      lumo::_rand(12345, true);
      try {
        by_runs._fill_formula(text.c_str(), &runs_list, &runs_list, "fuzz", nullptr);
      } catch (const LumoException &) {
        fails_runs = true;
      }
      math::use_lanes = false;
      lumo::_rand(12345, true);
      try {
        by_points._fill_formula(text.c_str(), &points_list, &points_list, "fuzz", nullptr);
      } catch (const LumoException &) {
        fails_points = true;
      }
      math::use_lanes = true;
      if (fails_runs != fails_points) __builtin_trap();
      for (std::uint64_t k = 0; k < img.size(); ++k) {
        const float a = by_runs[k], b = by_points[k];
        if (!(a == b || (a != a && b != b))) __builtin_trap();
      }
    }
  } catch (const LumoException &) {
  } catch (const LumoAbortException &) {
  }
  return 0;
}

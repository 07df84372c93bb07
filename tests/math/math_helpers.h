// Helpers of the expression engine tests: compile and evaluate, catch the message of a failure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/math/math_parser.h"

namespace math_test {
using namespace lumo_library;
typedef Lumo<float>::_lumo_math_parser parser;

// A small image with distinct values: value (x, y, z, c) = x + 10*y + 100*z + 1000*c.
inline Lumo<float> ramp(unsigned int w = 4, unsigned int h = 3, unsigned int d = 1, unsigned int s = 2) {
  Lumo<float> img(w, h, d, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) img(x, y, z, c) = (float)(x + 10 * y + 100 * z + 1000 * c);
  return img;
}

// The value of an expression evaluated once at (x, y, z, c) against img (written into out).
inline double eval(const char *expr, const Lumo<float> &img = Lumo<float>::const_empty(), double x = 0, double y = 0,
                   double z = 0, double c = 0, Lumo<float> *out = nullptr, const LumoList<float> *in_list = nullptr,
                   LumoList<float> *out_list = nullptr) {
  parser mp(expr, "eval", img, out, in_list, out_list);
  const double r = mp(x, y, z, c);
  mp.end();
  return r;
}

// The vector result of an expression (empty for a scalar result).
inline std::vector<double> eval_vector(const char *expr, const Lumo<float> &img = Lumo<float>::const_empty(),
                                       double x = 0, double y = 0, double z = 0, double c = 0) {
  parser mp(expr, "eval", img);
  mp(x, y, z, c);
  std::vector<double> res(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size);
  mp.end();
  return res;
}

// The message of the exception that compiling expr raises, or "" when it compiles.
inline std::string error_of(const char *expr, const Lumo<float> &img = Lumo<float>::const_empty(),
                            const char *name = "fill", const LumoList<float> *in_list = nullptr,
                            LumoList<float> *out_list = nullptr) {
  lumo::silent_exceptions quiet;
  try {
    Lumo<float> out;
    parser mp(expr, name, img, &out, in_list, out_list);
  } catch (const LumoArgumentException &e) {
    return e.what();
  }
  return "";
}

// The message of the exception that evaluating expr once raises, or "" when it raises none.
inline std::string run_error_of(const char *expr, const Lumo<float> &img = Lumo<float>::const_empty(),
                                Lumo<float> *out = nullptr, const LumoList<float> *in_list = nullptr,
                                LumoList<float> *out_list = nullptr) {
  lumo::silent_exceptions quiet;
  parser mp(expr, "eval", img, out, in_list, out_list);
  try {
    mp(0, 0, 0, 0);
    mp.end();
  } catch (const LumoException &e) {
    return e.what();
  }
  return "";
}

// The vector result of an expression evaluated against lists.
inline std::vector<double> eval_vector_with(const char *expr, const Lumo<float> &img, Lumo<float> *out,
                                            const LumoList<float> *in_list, LumoList<float> *out_list) {
  parser mp(expr, "eval", img, out, in_list, out_list);
  mp(0, 0, 0, 0);
  std::vector<double> res(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size);
  mp.end();
  return res;
}

// Number of records of the main code.
inline unsigned int records(const char *expr, const Lumo<float> &img = Lumo<float>::const_empty()) {
  parser mp(expr, "eval", img);
  return mp.code_size();
}

inline bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

typedef std::vector<double> values;

// Each row: an expression and the message that compiling it raises, after the shared prefix
// "[frov_math_parser] Lumo<float>::fill(): ".
template<std::size_t N>
void expect_compile_errors(const char *const (&cases)[N][2]) {
  for (const auto &c : cases)
    EXPECT_EQ(error_of(c[0]), std::string("[frov_math_parser] Lumo<float>::fill(): ") + c[1]) << c[0];
}
}  // namespace math_test

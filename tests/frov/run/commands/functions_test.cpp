// The pointwise math functions, atan2 and round.
#include <cmath>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

// Each function runs twice in one line: "abs +abs[0]" first changes image [0] in place, then the
// "+" form appends a copy computed from that result. Image [0] must therefore hold f(v) and image
// [1] must hold f(f(v)), under the first name with "~" added.
TEST(MathFunctions, EveryFunctionAndItsCopyForm) {
  const struct {
    const char *name;
    // The lambdas capture nothing, so they convert to this plain function pointer, and their float
    // parameter picks the float overloads of the std functions.
    float (*reference)(float);
    // This text is compared character for character as part of the whole console output, so it
    // must follow the command's own wording exactly.
    const char *log;
  } functions[] = {
      {"abs", [](float v) { return std::fabs(v); }, "absolute value"},
      {"acos", [](float v) { return std::acos(v); }, "arccosine"},
      {"acosh", [](float v) { return std::acosh(v); }, "hyperbolic arccosine"},
      {"asin", [](float v) { return std::asin(v); }, "arcsine"},
      {"asinh", [](float v) { return std::asinh(v); }, "hyperbolic arcsine"},
      {"atan", [](float v) { return std::atan(v); }, "arctangent"},
      {"atanh", [](float v) { return std::atanh(v); }, "hyperbolic arctangent"},
      {"cos", [](float v) { return std::cos(v); }, "cosine"},
      {"cosh", [](float v) { return std::cosh(v); }, "hyperbolic cosine"},
      {"exp", [](float v) { return std::exp(v); }, "exponential"},
      {"log", [](float v) { return std::log(v); }, "base-e logarithm"},
      {"log10", [](float v) { return std::log10(v); }, "base-10 logarithm"},
      {"log2", [](float v) { return std::log2(v); }, "base-2 logarithm"},
      {"sign", [](float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; }, "sign"},
      {"sin", [](float v) { return std::sin(v); }, "sine"},
      {"sinc", [](float v) { return v ? std::sin(v) / v : 1.f; }, "sinc function"},
      {"sinh", [](float v) { return std::sinh(v); }, "hyperpolic sine"},
      {"sqr", [](float v) { return v * v; }, "square function"},
      {"sqrt", [](float v) { return std::sqrt(v); }, "square root"},
      {"tan", [](float v) { return std::tan(v); }, "tangent"},
      {"tanh", [](float v) { return std::tanh(v); }, "hyperbolic tangent"},
  };
  // These must stay equal to the pixel values given to run_line below. They reach past several
  // domains on purpose: -0.5 has no real log or sqrt, 1.5 and 3 have no real acos, asin or atanh,
  // so NaN results are exercised too.
  const std::vector<float> values = {-0.5f, 0.25f, 1.5f, 3.f};
  for (const auto &fn : functions) {
    const line_result res =
        run_line((std::string(fn.name) + " +" + fn.name + "[0]").c_str(), {image(4, 1, 1, 1, {-0.5f, 0.25f, 1.5f, 3.f}, "v")});
    // An ASSERT leaves the test at once, which keeps the accesses to image [1] below from running
    // on a shorter list.
    ASSERT_EQ(res.images._count, 2U) << fn.name;
    EXPECT_STREQ(res.names[1]._data, "v~") << fn.name;
    for (unsigned int k = 0; k < 4; ++k) {
      // The reference is nested as the line is: for sqr, 3 gives 9 and then 81. The tolerance
      // below grows with the result, about 8.2e-4 for 81.
      const float expected = fn.reference(fn.reference(values[k]));
      const float once = res.images[0][k], twice = res.images[1][k];
      // NaN compares unequal to everything, so EXPECT_NEAR can not accept it. It can appear only
      // at the second step: log(0.25) is about -1.39, and the log of that is NaN.
      if (std::isnan(expected)) EXPECT_TRUE(std::isnan(twice)) << fn.name << " " << k;
      else EXPECT_NEAR(twice, expected, 1e-5f * (1 + std::fabs(expected))) << fn.name << " " << k;
      EXPECT_TRUE(once == fn.reference(values[k]) || std::isnan(once) ||
                  std::fabs(once - fn.reference(values[k])) <= 1e-6f * (1 + std::fabs(once)))
          << fn.name << " " << k;
    }
    // Both log lines start with "-1./" because the number is the count of images when the item
    // starts, and the appended copy exists only once the second item is done.
    EXPECT_EQ(log_of(res.console), std::string("[frov]-1./ Compute pointwise ") + fn.log + " of image [0].\n" +
                                       "[frov]-1./ Compute pointwise " + fn.log + " of image [0].")
        << fn.name;
  }
}

TEST(MathFunctions, Lines) {
  // Each case gives the line, the starting images, the expected images, the status, the log and
  // the error. With atan2, the selected image is y and the argument names the single image used as
  // x; a selection of two such as [0-1] is refused. Rounding by 0.25 turns -0.4 (-1.6 steps) into
  // -0.5. With step 10, direction -1 goes down (19 to 10, -1 to -10) and direction 1 goes up (11
  // to 20, -19 to -10).
  const line_case cases[] = {
      // A function takes no argument: the next item runs.
      {"sqr u 2", {image(2, 1, 1, 1, {3, -2})}, {image(2, 1, 1, 1, {9, 4})}, "2", nullptr, no_error},
      {"+sqrt sqrt", {image(0, 0, 0, 0, {}, "e")}, {image(0, 0, 0, 0, {}, "e"), image(0, 0, 0, 0, {}, "e~")}, nullptr,
       nullptr, no_error},
      {"atan2[0] [1]", {image(2, 1, 1, 1, {1, -1}), image(2, 1, 1, 1, {1, 0})},
       {image(2, 1, 1, 1, {(float)std::atan2(1.f, 1.f), (float)std::atan2(-1.f, 0.f)}), image(2, 1, 1, 1, {1, 0})},
       nullptr, "[frov]-2./ Compute pointwise oriented arctangent of image [0], with x-argument [1].", no_error},
      // With itself as x: a copy taken before the change.
      {"atan2[0] [0]", {image(2, 1, 1, 1, {1, -2})},
       {image(2, 1, 1, 1, {(float)std::atan2(1.f, 1.f), (float)std::atan2(-2.f, -2.f)})}, nullptr, nullptr, no_error},
      {"atan2 2", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'atan2': Invalid argument '2'.",
       "atan2"},
      {"atan2 [0,1]", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'atan2': Invalid argument '[0,1]'."},
      {"atan2 [0-1]", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'atan2': Invalid argument '[0-1]'."},
      {"round 0.25", {image(3, 1, 1, 1, {0.1f, 0.2f, -0.4f})}, {image(3, 1, 1, 1, {0, 0.25f, -0.5f})}, nullptr,
       "[frov]-1./ Round values of image [0] by 0.25 and nearest rounding.", no_error},
      {"round 10,-1", {image(2, 1, 1, 1, {19, -1})}, {image(2, 1, 1, 1, {10, -10})}, nullptr,
       "[frov]-1./ Round values of image [0] by 10 and backward rounding.", no_error},
      {"round 10,1", {image(2, 1, 1, 1, {11, -19})}, {image(2, 1, 1, 1, {20, -10})}, nullptr, nullptr, no_error},
      {"round", {image(2, 1, 1, 1, {1.5f, 2.4f})}, {image(2, 1, 1, 1, {2, 2})}, nullptr,
       "[frov]-1./ Round values of image [0] by 1 and nearest rounding.", no_error},
      // A step of 0 is taken and changes nothing; +round appends unchanged copies.
      {"round 0", {image(1, 1, 1, 1, {1.3f})}, {image(1, 1, 1, 1, {1.3f})}, nullptr, nullptr, no_error},
      {"+round 0", {image(1, 1, 1, 1, {1.3f}, "a")}, {image(1, 1, 1, 1, {1.3f}, "a"), image(1, 1, 1, 1, {1.3f}, "a~")},
       nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // Out-of-range arguments fall back to step 1, nearest, and run as the next item.
  for (const char *line : {"round 1,2", "round -3", "round nan"}) {
    // With step 1 and nearest rounding, 1.4 becomes 1, which shows the command still ran although
    // its argument was not accepted.
    const line_result res = run_line(line, {image(1, 1, 1, 1, {1.4f})});
    EXPECT_EQ(res.images[0][0], 1.f) << line;
    // Skipping the six characters of "round " leaves the rejected argument, for example "1,2",
    // which must then have been run as an item of its own.
    EXPECT_TRUE(ran_as_next_item(res, line + 6)) << res.console << res.error;
  }
}

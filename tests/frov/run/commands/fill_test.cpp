// Filling, random values and set: fill, rand, set, srand.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
// Eleven samples from 0 to 10, so a percentage of the value range can be read off at once: 20% is
// 2 and 50% is 5.
test_image ramp() { return named("r", image(11, 1, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }
}  // namespace

// A row holds a command line, the images before it and the images expected after it. Rows that
// start with "v -" compare images; the last three leave the list after the run empty and are there
// for their log text.
TEST(Fill, ValuesReferencesExpressions) {
  // A value list or a referenced image shorter than the target starts again from its first value:
  // 1,2,3 on 3x2 gives 1,2,3,1,2,3, and 7,8 on three samples gives 7,8,7. In x+10*c the second
  // channel has c = 1, hence 10 and 11. The "+" forms leave "a" untouched and append the result as
  // "a~".
  const line_case cases[] = {
      {"v - fill 3", {image(2, 2, 1, 1, {1})}, {image(2, 2, 1, 1, {3})}},
      {"v - +f 3", {named("a", image(2, 1, 1, 1, {1}))}, {named("a", image(2, 1, 1, 1, {1})), named("a~", image(2, 1, 1, 1, {3}))}},
      {"v - fill 1,2,3", {image(3, 2, 1, 1)}, {image(3, 2, 1, 1, {1, 2, 3, 1, 2, 3})}},
      {"v - fill 'x+y'", {image(2, 2, 1, 1)}, {image(2, 2, 1, 1, {0, 1, 1, 2})}},
      {"v - fill x+10*c", {image(2, 1, 1, 2)}, {image(2, 1, 1, 2, {0, 1, 10, 11})}},
      {"v - fill[0] [1]", {image(4, 1, 1, 1), image(2, 1, 1, 1, {5, 6})}, {image(4, 1, 1, 1, {5, 6}), image(2, 1, 1, 1, {5, 6})}},
      // A reference that is also selected is read as it was before the fill.
      {"v - fill [1]", {image(3, 1, 1, 1, {1, 2, 3}), image(2, 1, 1, 1, {7, 8})},
       {image(3, 1, 1, 1, {7, 8, 7}), image(2, 1, 1, 1, {7, 8})}},
      {"v - +fill[0] [1]", {named("a", image(3, 1, 1, 1)), image(1, 1, 1, 1, {4})},
       {named("a", image(3, 1, 1, 1)), image(1, 1, 1, 1, {4}), named("a~", image(3, 1, 1, 1, {4}))}},
      // The expression reads the other images of the list.
      {"v - fill[1] i#0*2", {image(2, 1, 1, 1, {1, 2}), image(2, 1, 1, 1)}, {image(2, 1, 1, 1, {1, 2}), image(2, 1, 1, 1, {2, 4})}},
      // Both forms keep their source image out of reach of the expression's ext() lines.
      {"v - +fill \"ext('rm');i(0)+1\"", {named("a", image(3, 3, 1, 1, {5}))},
       {named("a", image(3, 3, 1, 1, {5})), named("a~", image(3, 3, 1, 1, {6}))}, nullptr, nullptr, no_error},
      {"v - fill \"ext('rm');i(0)+1\"", {named("a", image(3, 3, 1, 1, {5}))}, {named("a", image(3, 3, 1, 1, {6}))},
       nullptr, nullptr, no_error},
      {"fill 2", {image(1, 1, 1, 1)}, {}, nullptr, "[frov]-1./ Fill image [0] with 2.", no_error},
      {"fill 'x'", {image(1, 1, 1, 1)}, {}, nullptr, "[frov]-1./ Fill image [0] with expression 'x'.", no_error},
      {"fill[0] [1]", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {}, nullptr,
       "[frov]-2./ Fill image [0] with values from image [1].", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result res = run_line("v - fill 'x+'", {image(1, 1, 1, 1)});
  // With position 0, rfind can match at the very start and nowhere else, so this tests a prefix
  // and leaves the expression's own message open.
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'fill': ", 0), 0U) << res.error;
}

// Random values have no fixed expectation, so the first table checks bounds and spread, and the
// second checks logs and refused arguments.
TEST(Fill, Rand) {
  struct range_case {
    const char *line;
    std::vector<test_image> before;
    unsigned int index;
    float low, high;
  };
  // Percentages refer to the values the image holds before the fill: on the ramp, 20%,-3 means 2
  // and -3, and bounds given in falling order are accepted. One reference supplies both its
  // minimum and maximum (0 and 10); two references supply one bound apiece (-4 and 9). The "+" row
  // looks at index 1, where the new image lands.
  const range_case cases[] = {
      {"v - rand 0,1", {image(64, 64, 1, 1)}, 0, 0, 1},
      {"v - rand 0,50%", {ramp()}, 0, 0, 5},
      {"v - rand 20%,-3", {ramp()}, 0, -3, 2},
      {"v - rand[0] [1]", {image(64, 1, 1, 1), ramp()}, 0, 0, 10},
      {"v - rand[0] [1],[2]", {image(64, 1, 1, 1), image(1, 1, 1, 1, {-4}), image(1, 1, 1, 1, {9})}, 0, -4, 9},
      {"v - +rand 5,6", {image(64, 1, 1, 1)}, 1, 5, 6},
  };
  for (const range_case &c : cases) {
    const line_result res = run_line(c.line, c.before);
    ASSERT_FALSE(res.is_error) << c.line << ": " << res.error;
    ASSERT_LT(c.index, res.images._count) << c.line;
    const Lumo<float> &img = res.images[c.index];
    float lo = img[0], hi = img[0];
    // Both extremes start from the first sample, so the image must not be empty.
    for (const float v : img) lo = v < lo ? v : lo, hi = v > hi ? v : hi;
    EXPECT_GE(lo, c.low) << c.line;
    EXPECT_LE(hi, c.high) << c.line;
    // Strict on purpose: a constant image would pass both bound checks, but it is not random.
    EXPECT_LT(lo, hi) << c.line;
  }
  // The log shows a percentage as typed, but the range of a reference as numbers. A single number,
  // three numbers and a reference that selects two images are refused.
  const line_case logs[] = {
      {"rand 0,10%", {ramp()}, {}, nullptr, "[frov]-1./ Fill image [0] with random values, in range [0,10%].", no_error},
      {"rand[0] [1]", {image(1, 1, 1, 1), ramp()}, {}, nullptr,
       "[frov]-2./ Fill image [0] with random values, in range [0,10] from image [1].", no_error},
      {"v - rand 1", {ramp()}, {ramp()}, nullptr, nullptr, "*** Error in ./ *** Command 'rand': Invalid argument '1'.", "rand"},
      {"v - rand 0,1,2", {ramp()}, {ramp()}, nullptr, nullptr, "*** Error in ./ *** Command 'rand': Invalid argument '0,1,2'."},
      {"v - rand [0-1]", {ramp(), ramp()}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'rand': Invalid argument '[0-1]'."},
  };
  for (const line_case &c : logs) expect_line(c);
}

TEST(Fill, Srand) {
  // The same seed gives the same values.
  const line_result a = run_line("v - srand 0 rand 0,1 srand 0 rand[1] 0,1", {image(16, 1, 1, 1), image(16, 1, 1, 1)});
  ASSERT_EQ(a.images._count, 2U);
  // The first rand fills both images after seed 0; the second reseeds and refills image 1 alone.
  // They agree only if image 0 took the first 16 draws and reseeding restarts the sequence.
  for (unsigned int k = 0; k < 16; ++k) EXPECT_EQ(a.images[0][k], a.images[1][k]) << k;
  // Also when a file is written through a temporary one in between.
  char folder[] = "/tmp/frov_srand_XXXXXX";
  // mkdtemp writes the final name over the X's, so the template has to be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string target = std::string(folder) + "/out";
  const line_result b = run_line(("v - srand 0 rand[0] 0,1 srand 0 o[0] lumo:" + target + " rand[1] 0,1").c_str(),
                                 {image(16, 1, 1, 1), image(16, 1, 1, 1)});
  // The file goes first because rmdir removes only empty folders, and both calls precede the
  // assertion so that a failure leaves nothing behind.
  std::remove(target.c_str());
  rmdir(folder);
  ASSERT_EQ(b.images._count, 2U) << b.error;
  for (unsigned int k = 0; k < 16; ++k) EXPECT_EQ(b.images[0][k], b.images[1][k]) << k;
  // The seed is optional. Text that cannot be one stays on the line as the next item, which is why
  // 1e10, above 4294967295, is reported by 'input' and not by srand.
  const line_case cases[] = {
      {"srand 12.4", {}, {}, nullptr, "[frov]-0./ Set random generator seed to 12.", no_error},
      // No seed: reseeded from the clock, and the item runs next.
      {"srand u x", {}, {}, "x", "[frov]-0./ Set random generator seed to random.\n[frov]-0./ Set status to 'x'.", no_error},
      {"srand", {}, {}, nullptr, "[frov]-0./ Set random generator seed to random.", no_error},
      // A number that is no 32-bit seed is no seed either.
      {"srand 1e10 u y", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '1e10'."},
      {"v - srand[0] 1", {image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Unknown command or filename 'srand[0]'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Fill, Set) {
  std::vector<float> values(101 * 101, 0.0f);
  // 50% of the last index, 100, is 50 on both axes, so the value lands at offset 50 + 101 * 50 =
  // 5100.
  values[50 + 101 * 50] = 255;
  test_image big = image(101, 101, 1, 1);
  test_image expected = big;
  expected.values = values;
  // Omitted coordinates are 0, fractions are rounded (1.5 gives 2) and percentages are of size
  // minus one, so 100% of width 2 is index 1. Positions outside the image, such as 200 or -1,
  // change nothing and raise no error. In 5,1,0,0,1 the offset is 1 + 2 * 1 = 3, the last sample
  // of the second channel.
  const line_case cases[] = {
      {"v - = 255,50%,50%", {big}, {expected}},
      {"v - = 1,200", {image(100, 1, 1, 1)}, {image(100, 1, 1, 1)}},
      {"v - = 1,-1", {image(2, 1, 1, 1)}, {image(2, 1, 1, 1)}},
      {"v - = 5", {image(2, 1, 1, 1)}, {image(2, 1, 1, 1, {5, 0})}},
      {"v - = 5,1,0,0,1", {image(2, 1, 1, 2)}, {image(2, 1, 1, 2, {0, 0, 0, 5})}},
      {"v - = 5,1.5", {image(3, 1, 1, 1)}, {image(3, 1, 1, 1, {0, 0, 5})}},
      {"v - +=[0] 5,100%", {named("a", image(2, 1, 1, 1))}, {named("a", image(2, 1, 1, 1)), named("a~", image(2, 1, 1, 1, {0, 5}))}},
      {"= 1,2,3%", {image(1, 1, 1, 1)}, {}, nullptr,
       "[frov]-1./ Set value 1 in image [0], at coordinates (2,3%,0,0).", no_error},
      {"v - = a", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'set': Invalid argument 'a'.", "set"},
      {"v - = 1,2,3,4,5,6", {image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'set': Invalid argument '1,2,3,4,5,6'."},
      // A coordinate with no integer position fails before any image changes.
      {"v - = 1,0 = 2,1e20", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {image(1, 1, 1, 1, {1}), image(1, 1, 1, 1, {1})}, nullptr,
       nullptr, "*** Error in ./ *** Command 'set': Invalid argument '2,1e20'."},
      {"v - = 1,1e38%", {image(3, 1, 1, 1)}, {image(3, 1, 1, 1)}, nullptr, nullptr,
       "*** Error in ./ *** Command 'set': Invalid argument '1,1e38%'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

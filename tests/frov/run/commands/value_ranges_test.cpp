// cut, normalize and threshold: bounds as values, percentages of each image's range and
// references to other images; the interactive forms without a display.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(ValueRanges, Lines) {
  const line_case cases[] = {
      {"cut 0,255", {image(3, 1, 1, 1, {-5, 100, 300})}, {image(3, 1, 1, 1, {0, 100, 255})}, nullptr,
       "[frov]-1./ Cut image [0] in range [0,255].", no_error},
      {"c 10%,90%", {image(3, 1, 1, 1, {0, 100, 200})}, {image(3, 1, 1, 1, {20, 100, 180})}, nullptr,
       "[frov]-1./ Cut image [0] in range [10%,90%].", no_error},
      // An empty image counts as the range [0, 0].
      {"cut 10%,50%", {image(0, 0, 0, 0), image(2, 1, 1, 1, {0, 10})}, {image(0, 0, 0, 0), image(2, 1, 1, 1, {1, 5})},
       nullptr, nullptr, no_error},
      // The low bound of [0] is its minimum, the high bound of [1] its maximum.
      {"cut[2] [0],[1]", {image(1, 1, 1, 1, {2}), image(2, 1, 1, 1, {3, 7}), image(3, 1, 1, 1, {0, 5, 9})},
       {image(1, 1, 1, 1, {2}), image(2, 1, 1, 1, {3, 7}), image(3, 1, 1, 1, {2, 5, 7})}, nullptr,
       "[frov]-3./ Cut image [2] in range [2,7].", no_error},
      {"+cut 0,1", {image(2, 1, 1, 1, {-1, 2}, "a")}, {image(2, 1, 1, 1, {-1, 2}, "a"), image(2, 1, 1, 1, {0, 1}, "a~")},
       nullptr, nullptr, no_error},
      {"normalize 0,1", {image(3, 1, 1, 1, {2, 4, 6})}, {image(3, 1, 1, 1, {0, 0.5f, 1})}, nullptr,
       "[frov]-1./ Normalize image [0] in range [0,1].", no_error},
      {"n[0] [1]", {image(2, 1, 1, 1, {0, 1}), image(2, 1, 1, 1, {20, 10})},
       {image(2, 1, 1, 1, {10, 20}), image(2, 1, 1, 1, {20, 10})}, nullptr,
       "[frov]-2./ Normalize image [0] in range [10,20].", no_error},
      {"normalize abc", {image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'normalize': Invalid argument 'abc'.", "normalize"},
      {"normalize [0-1]", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'normalize': Invalid argument '[0-1]'."},
      {"threshold 50%", {image(3, 1, 1, 1, {0, 5, 10})}, {image(3, 1, 1, 1, {0, 1, 1})}, nullptr,
       "[frov]-1./ Hard-threshold image [0] by 50%.", no_error},
      {"threshold 3,1", {image(3, 1, 1, 1, {1, 5, -4})}, {image(3, 1, 1, 1, {0, 2, -1})}, nullptr,
       "[frov]-1./ Soft-threshold image [0] by 3.", no_error},
      {"threshold 50%,1", {image(3, 1, 1, 1, {0, 6, 10})}, {image(3, 1, 1, 1, {0, 1, 5})}, nullptr,
       "[frov]-1./ Soft-threshold image [0] by 50%.", no_error},
      // An empty image keeps the level as written.
      {"+threshold 50%", {image(0, 0, 0, 0, {}, "e")}, {image(0, 0, 0, 0, {}, "e"), image(0, 0, 0, 0, {}, "e~")},
       nullptr, nullptr, no_error},
      // Without a usable argument: the interactive mode, skipped without a display; the item runs next.
      {"cut u 1", {image(2, 1, 1, 1, {-1, 2})}, {image(2, 1, 1, 1, {-1, 2})}, "1",
       "[frov]-1./ Cut image [0] in interactive mode (skipped, no display available).\n"
       "[frov]-1./ Set status to '1'.",
       no_error},
      {"threshold u 1", {image(1, 1, 1, 1)}, {image(1, 1, 1, 1)}, "1",
       "[frov]-1./ Threshold image [0] in interactive mode (skipped, no display available).\n"
       "[frov]-1./ Set status to '1'.",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result soft2 = run_line("threshold 3,2", {image(1, 1, 1, 1, {5})});
  EXPECT_EQ(soft2.images[0][0], 5.f);
  EXPECT_TRUE(ran_as_next_item(soft2, "3,2")) << soft2.console << soft2.error;
}

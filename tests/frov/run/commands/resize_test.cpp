// The resize command: sizes, percentages, references, options, and the refused forms.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(Resize, Lines) {
  const test_image pair = image(2, 1, 1, 1, {1, 3}, "p");
  // Missing sizes count as 100%, and percentages are rounded: 50% of 101 is 50.5 and gives 51.
  // Interpolation 1 copies the nearest pixel, so two pixels 1,3 become 1,1,3,3, while 3 is linear
  // and puts a 2 between them. With 0 the pixels are placed unscaled: alignment 0.5 splits the two
  // spare pixels of a width of 4, giving 0,1,3,0. The reference form takes its sizes from the
  // image in brackets, and its options follow at once.
  const line_case cases[] = {
      {"resize 4", {pair}, {image(4, 1, 1, 1, {1, 1, 3, 3}, "p")}, nullptr,
       "[frov]-1./ Resize image [0] to 4x100%x100%x100% , with nearest-neighbor interpolation, dirichlet boundary "
       "conditions and alignment (0,0,0,0).",
       no_error},
      {"r 3,1,1,1,3", {pair}, {image(3, 1, 1, 1, {1, 2, 3}, "p")}, nullptr,
       "[frov]-1./ Resize image [0] to 3x1x1x1, with linear interpolation, dirichlet boundary conditions and alignment "
       "(0,0,0,0).",
       no_error},
      {"resize 50%,100", {image(101, 51, 1, 1)}, {image(51, 100, 1, 1)}, nullptr,
       "[frov]-1./ Resize image [0] to 50%x100x100%x100% , with nearest-neighbor interpolation, dirichlet boundary "
       "conditions and alignment (0,0,0,0).",
       no_error},
      {"resize 50%,50%", {image(101, 51, 1, 1)}, {image(51, 26, 1, 1)}, nullptr, nullptr, no_error},
      // 1% of 10 rounds to 0, which becomes 1.
      {"resize 1%", {image(10, 1, 1, 1)}, {image(1, 1, 1, 1)}, nullptr, nullptr, no_error},
      {"resize [1]", {pair, image(3, 2, 1, 2)}, {image(3, 2, 1, 2, {1, 1, 3, 1, 1, 3}, "p"), image(3, 2, 1, 2)}, nullptr,
       "[frov]-2./ Resize images [0,1] to 3x2x1x2, with nearest-neighbor interpolation, dirichlet boundary conditions "
       "and alignment (0,0,0,0).",
       no_error},
      {"resize[0] [1],3", {pair, image(3, 1, 1, 1)}, {image(3, 1, 1, 1, {1, 2, 3}, "p"), image(3, 1, 1, 1)}, nullptr,
       nullptr, no_error},
      {"resize 4,1,1,1,0,0,0.5", {pair}, {image(4, 1, 1, 1, {0, 1, 3, 0}, "p")}, nullptr, nullptr, no_error},
      {"resize [1],1,0,0.5", {pair, image(4, 1, 1, 1)}, {image(4, 1, 1, 1, {1, 1, 3, 3}, "p"), image(4, 1, 1, 1)},
       nullptr, nullptr, no_error},
      {"+resize 1", {pair}, {pair, image(1, 1, 1, 1, {1}, "p~")}, nullptr, nullptr, no_error},
      {"resize[] 5", {pair}, {pair}, nullptr, nullptr, no_error},
      {"resize 1e20", {pair}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'resize': Invalid argument '1e20'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // Refused sizes and options start the interactive resize, skipped; the argument runs next.
  // [1],7: the interpolation 7 read by the reference form still counts against the size form.
  for (const char *arg : {"0.5", "0%", "[1],7", "4,1,1,1,1,0,1.5", "4,1,1,1,7", "abc", "4,x"}) {
    // The second image makes the log name both, and the first is 2 wide, so a resize that ran
    // after all would change the width checked next.
    const line_result res = run_line((std::string("resize ") + arg).c_str(), {pair, image(2, 2, 1, 1)});
    EXPECT_EQ(res.images[0]._width, 2U) << arg;
    // 86 is the length of the expected text, so the two have to change together. The final [f
    // shows that another log line follows directly, whose content depends on the argument.
    EXPECT_EQ(log_of(res.console).substr(0, 86),
              "[frov]-2./ Resize images [0,1] in interactive mode (skipped, no display available).\n[f")
        << arg;
    // The refused argument is not used up by resize but stays in the line as an item of its own.
    EXPECT_TRUE(ran_as_next_item(res, arg)) << res.console << res.error;
  }
}

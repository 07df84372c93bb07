// index, map, equalize, histogram and cumulate.
#include <cstring>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
// The values of one image after running line on the images before.
Lumo<float> result_of(const char *line, const std::vector<test_image> &before, unsigned int ind = 0) {
  line_result res = run_line(line, before);
  EXPECT_FALSE(res.is_error) << line << ": " << res.error;
  // The list inside res ends with this call, so the image is built with false to own its values
  // rather than view the list's. An index past the list gives an empty image: the failed check
  // above does not stop the helper, and the caller's size comparison then reports the gap instead
  // of a read beyond the list.
  return res.images._count > ind ? Lumo<float>(res.images[ind], false) : Lumo<float>();
}

// Compares exactly, with no tolerance. The size check is fatal because the loop bounds k by a
// alone and would read past a smaller b. ASSERT leaves this helper only, so the calling test goes
// on to its next comparison.
void expect_same(const Lumo<float> &a, const Lumo<float> &b, const char *what) {
  ASSERT_TRUE(a.is_sameXYZC(b)) << what;
  for (std::uint64_t k = 0; k < a.size(); ++k) ASSERT_EQ(a[k], b[k]) << what << " " << k;
}
}  // namespace

TEST(Palettes, IndexAndMap) {
  const test_image palette = image(3, 1, 1, 1, {0, 10, 20}, "lut");
  // A row reads: line, images before, images after, status, log, error. The palette holds 0, 10,
  // 20, so index sends 1, 9, 16, 20 to the nearest entries 0, 1, 2, 2, or with mapping to their
  // values 0, 10, 20, 20. map goes the other way: position 5 lies outside three entries and gives
  // 0 under dirichlet, the last entry 20 with boundary 1, and entry 5 mod 3 = 2, again 20, with
  // boundary 2.
  const line_case cases[] = {
      {"index[0] [1]", {image(4, 1, 1, 1, {1, 9, 16, 20}), palette}, {image(4, 1, 1, 1, {0, 1, 2, 2}), palette},
       nullptr, "[frov]-2./ Index values in image [0] by LUT [1], with dithering level 0.", no_error},
      {"index[0] [1],0,1", {image(4, 1, 1, 1, {1, 9, 16, 20}), palette}, {image(4, 1, 1, 1, {0, 10, 20, 20}), palette},
       nullptr, "[frov]-2./ Index values in image [0] by LUT [1], with dithering level 0 and index mapping.", no_error},
      // Against a copy of itself.
      {"index[0] [0]", {image(3, 1, 1, 1, {5, 1, 3})}, {image(3, 1, 1, 1, {0, 1, 2})}, nullptr, nullptr, no_error},
      {"index 0,3", {image(1, 1, 1, 3)}, {}, nullptr,
       "[frov]-1./ Index values in image [0] by default color LUT, with dithering level 1.", no_error},
      {"index 8", {image(1, 1, 1, 3)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'index': Invalid argument '8'.",
       "index"},
      {"index [0-1]", {image(1, 1, 1, 1), palette}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'index': Invalid argument '[0-1]'."},
      {"map[0] [1]", {image(3, 1, 1, 1, {0, 2, 5}), palette}, {image(3, 1, 1, 1, {0, 20, 0}), palette}, nullptr,
       "[frov]-2./ Map LUT [1] on image [0], with dirichlet boundary conditions.", no_error},
      {"map[0] [1],1", {image(3, 1, 1, 1, {0, 2, 5}), palette}, {image(3, 1, 1, 1, {0, 20, 20}), palette}, nullptr,
       nullptr, no_error},
      {"+map[0] [1],2", {image(2, 1, 1, 1, {4, 5}, "v"), palette},
       {image(2, 1, 1, 1, {4, 5}, "v"), palette, image(2, 1, 1, 1, {10, 20}, "v~")}, nullptr, nullptr, no_error},
      {"map 5,2", {image(2, 1, 1, 1)}, {}, nullptr,
       "[frov]-1./ Map jet color LUT on image [0], with periodic boundary conditions.", no_error},
      {"map 0,4", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'map': Invalid argument '0,4'."},
      {"map 9", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'map': Invalid argument '9'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // The built-in maps are the library's.
  Lumo<float> rgb(2, 1, 1, 3);
  // Values run along x before the channel, so these are two pixels, (0,0,0) and (255,0,255). The
  // line below is given the same six numbers.
  const float v[] = {0, 255, 0, 0, 0, 255};
  for (unsigned int k = 0; k < 6; ++k) rgb[k] = v[k];
  // The 0 and 1 after the palette number in the line are the dithering and mapping arguments of
  // the library call.
  expect_same(result_of("index 1,0,1", {image(2, 1, 1, 3, {0, 255, 0, 0, 0, 255})}),
              rgb.get_index(Lumo<float>::HSV_LUT256(), 0, true), "HSV colours");
  Lumo<float> levels(3, 1, 1, 1);
  levels[0] = 0, levels[1] = 100, levels[2] = 255;
  expect_same(result_of("map 5", {image(3, 1, 1, 1, {0, 100, 255})}), levels.get_map(Lumo<float>::jet_LUT256()),
              "jet colours");
}

TEST(Palettes, HistogramsEqualizeAndCumulate) {
  const test_image ten = image(10, 1, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Ten values 0 to 9 make the counts easy to check: 50% comes to five levels of two values, and
  // the range end 20% falls between 1 and 2, which leaves 0 and 1 in a level of their own. 4.4
  // levels round to 4. cumulate xy sums the rows 1 2 / 3 4 along x to 1 3 / 3 7, then down y to 1
  // 3 / 4 10; with no axis it runs through the whole buffer: 1 3 6 10.
  const line_case cases[] = {
      {"histogram 10", {ten}, {image(10, 1, 1, 1, {1})}, nullptr,
       "[frov]-1./ Compute histogram of image [0], using 10 levels in range [0%,100%].", no_error},
      {"histogram 50%", {ten}, {image(5, 1, 1, 1, {2})}, nullptr,
       "[frov]-1./ Compute histogram of image [0], using 50% levels in range [0%,100%].", no_error},
      {"histogram 2,0,20%", {ten}, {image(2, 1, 1, 1, {1, 1})}, nullptr,
       "[frov]-1./ Compute histogram of image [0], using 2 levels in range [0,20%].", no_error},
      {"histogram 1", {ten}, {image(1, 1, 1, 1, {10})}, nullptr,
       "[frov]-1./ Compute histogram of image [0], using 1 level in range [0%,100%].", no_error},
      {"+histogram 4.4,0,3", {named("t", ten)}, {named("t", ten), image(4, 1, 1, 1, {1}, "t~")}, nullptr, nullptr,
       no_error},
      // An empty image stays empty.
      {"histogram 4", {image(0, 0, 0, 0)}, {image(0, 0, 0, 0)}, nullptr, nullptr, no_error},
      {"equalize 256,0,255", {image(1, 1, 1, 1)}, {}, nullptr,
       "[frov]-1./ Equalize histogram of image [0], with 256 levels in range [0,255].", no_error},
      {"equalize u 1", {image(1, 1, 1, 1)}, {}, "1",
       "[frov]-1./ Equalize histogram of image [0], with 256 levels in range [0%,100%].\n[frov]-1./ Set status to '1'.",
       no_error},
      {"cumulate xy", {image(2, 2, 1, 1, {1, 2, 3, 4})}, {image(2, 2, 1, 1, {1, 3, 4, 10})}, nullptr,
       "[frov]-1./ Cumulate values of image [0] along the 'xy'-axes.", no_error},
      {"cumulate y", {image(2, 2, 1, 1, {1, 2, 3, 4})}, {image(2, 2, 1, 1, {1, 2, 4, 6})}, nullptr,
       "[frov]-1./ Cumulate values of image [0] along the 'y'-axis.", no_error},
      {"+cumulate xy", {image(2, 2, 1, 1, {1, 2, 3, 4}, "a")},
       {image(2, 2, 1, 1, {1, 2, 3, 4}, "a"), image(2, 2, 1, 1, {1, 3, 4, 10}, "a~")}, nullptr, nullptr, no_error},
      {"cumulate u 1", {image(2, 2, 1, 1, {1, 2, 3, 4})}, {image(2, 2, 1, 1, {1, 3, 6, 10})}, "1",
       "[frov]-1./ Cumulate values of image [0].\n[frov]-1./ Set status to '1'.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // A count below 0.5, or one no integer can hold, is unusable: 256 levels, and the item runs next.
  for (const char *line : {"histogram 0", "histogram 1e30", "equalize -3"}) {
    const line_result res = run_line(line, {ten});
    ASSERT_GE(res.images._count, 1U) << line;
    // rfind from position 0 returns 0 when the line starts with histogram, so the true branch is
    // equalize: it keeps its ten pixels, while the histogram is 256 wide, one column per fallback
    // level.
    EXPECT_EQ(res.images[0]._width, std::string(line).rfind("histogram", 0) ? 10U : 256U) << line;
    // These lines have a single space, so the text after it is the unusable argument that must run
    // as the next item.
    EXPECT_TRUE(ran_as_next_item(res, std::strchr(line, ' ') + 1)) << line << res.console << res.error;
  }
  Lumo<float> ramp(6, 1, 1, 1);
  for (unsigned int k = 0; k < 6; ++k) ramp[k] = (float)(k * k);
  // No range in the line means the image's own minimum and maximum, which the library call is
  // given by hand as 0 and 25.
  expect_same(result_of("equalize 4", {image(6, 1, 1, 1, {0, 1, 4, 9, 16, 25})}), ramp.get_equalize(4, 0, 25),
              "equalize over the image's range");
}

// mirror, permute, discard and sort: commands that move or drop values.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(Reorder, MirrorAndPermute) {
  const test_image square = image(2, 2, 1, 1, {1, 2, 3, 4}, "s");
  // The square is the rows 1 2 / 3 4: x swaps within a row, y swaps the rows, and xy does both,
  // which reverses the buffer. permute accepts a partial order: yx turns a row of three into a
  // column of three, and cxyz moves two channels into x. An axis named twice is refused. With []
  // nothing changes, yet the line is logged.
  const line_case cases[] = {
      {"mirror x", {square}, {image(2, 2, 1, 1, {2, 1, 4, 3}, "s")}, nullptr,
       "[frov]-1./ Mirror image [0] along the 'x'-axis.", no_error},
      {"mirror xy", {square}, {image(2, 2, 1, 1, {4, 3, 2, 1}, "s")}, nullptr,
       "[frov]-1./ Mirror image [0] along the 'xy'-axes.", no_error},
      {"+mirror y", {square}, {square, image(2, 2, 1, 1, {3, 4, 1, 2}, "s~")}, nullptr, nullptr, no_error},
      {"mirror[] x", {square}, {square}, nullptr, "[frov]-1./ Mirror image [] along the 'x'-axis.", no_error},
      {"mirror xa", {square}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'mirror': Invalid argument 'xa'.",
       "mirror"},
      {"mirror", {square}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'mirror': Invalid argument ''."},
      {"permute yx", {image(3, 1, 1, 1, {1, 2, 3}, "r")}, {image(1, 3, 1, 1, {1, 2, 3}, "r")}, nullptr,
       "[frov]-1./ Permute axes of image [0], with permutation 'yx'.", no_error},
      {"+permute cxyz", {image(1, 1, 1, 2, {1, 2}, "c")}, {image(1, 1, 1, 2, {1, 2}, "c"), image(2, 1, 1, 1, {1, 2}, "c~")},
       nullptr, nullptr, no_error},
      {"permute xx", {square}, {}, nullptr, nullptr, nullptr, "permute"},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Reorder, DiscardAndSort) {
  // Without an axis discard takes the image as one run of values and returns a column; with an
  // axis the shape stays along it. A list of values is removed as a whole sequence: 1 2 3 1 2
  // loses 1,2 twice and keeps 3. Of equal neighbours one stays, so 1 1 2 2 2 1 becomes 1 2 1, the
  // last 1 surviving because it does not touch the first pair.
  const line_case cases[] = {
      {"discard 0", {image(5, 1, 1, 1, {0, 1, 0, 2, 0})}, {image(1, 2, 1, 1, {1, 2})}, nullptr,
       "[frov]-1./ Discard sequence of values '0' in image [0].", no_error},
      {"discard 1,2", {image(5, 1, 1, 1, {1, 2, 3, 1, 2})}, {image(1, 1, 1, 1, {3})}, nullptr, nullptr, no_error},
      {"discard x", {image(4, 1, 1, 1, {1, 2, 2, 3})}, {image(3, 1, 1, 1, {1, 2, 3})}, nullptr,
       "[frov]-1./ Discard neighboring duplicate values along 'x'-axis, in image [0].", no_error},
      {"+discard xy", {image(2, 2, 1, 1, {1, 1, 1, 1}, "d")},
       {image(2, 2, 1, 1, {1, 1, 1, 1}, "d"), image(1, 1, 1, 1, {1}, "d~")}, nullptr,
       "[frov]-1./ Discard neighboring duplicate values along 'xy'-axes, in image [0].", no_error},
      {"discard x,0", {image(4, 1, 1, 1, {0, 5, 0, 6})}, {image(2, 1, 1, 1, {5, 6})}, nullptr,
       "[frov]-1./ Discard sequence of values '0' along 'x'-axis, in image [0].", no_error},
      // An empty sequence discards nothing.
      {"discard x,", {image(2, 1, 1, 1, {5, 6})}, {image(2, 1, 1, 1, {5, 6})}, nullptr, nullptr, no_error},
      {"discard u 1", {image(6, 1, 1, 1, {1, 1, 2, 2, 2, 1})}, {image(1, 3, 1, 1, {1, 2, 1})}, "1",
       "[frov]-1./ Discard neighboring duplicate values in image [0].\n[frov]-1./ Set status to '1'.", no_error},
      {"discard x,abc", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, nullptr, "discard"},
      {"sort -", {image(3, 1, 1, 1, {2, 3, 1})}, {image(3, 1, 1, 1, {3, 2, 1})}, nullptr,
       "[frov]-1./ Sort values of image [0] in descending order.", no_error},
      {"sort +,y", {image(2, 2, 1, 1, {4, 1, 2, 3})}, {}, nullptr,
       "[frov]-1./ Sort values of image [0] in ascending order, according to axis 'y'.", no_error},
      {"+sort", {image(2, 1, 1, 1, {2, 1}, "v")}, {image(2, 1, 1, 1, {2, 1}, "v"), image(2, 1, 1, 1, {1, 2}, "v~")},
       nullptr, nullptr, no_error},
      {"sort[] -", {image(2, 1, 1, 1, {1, 2})}, {image(2, 1, 1, 1, {1, 2})}, nullptr,
       "[frov]-1./ Sort values of image [] in descending order.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // The commands do not refuse these arguments. They run without one, and the text is then tried
  // as the next item, which fails as an unknown command or filename.
  for (const char *line : {"discard abc", "sort +,w"}) {
    const line_result res = run_line(line, {image(3, 1, 1, 1, {2, 2, 1})});
    // 8 and 5 are the lengths of "discard " and "sort ", so substr leaves the bare argument. The
    // error has to start with this text; what follows it is free.
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** Unknown command or filename '" + std::string(line).substr(line[0] == 'd' ? 8 : 5) + "'", 0), 0U)
        << res.error;
  }
}

TEST(Reorder, SortAlongAnAxisIsTheLibrarys) {
  Lumo<float> img(2, 2, 1, 1);
  const float v[] = {4, 1, 2, 3};
  for (unsigned int k = 0; k < 4; ++k) img[k] = v[k];
  const line_result res = run_line("sort -,y", {image(2, 2, 1, 1, {4, 1, 2, 3})});
  // false asks for descending order, the - of the line. Taking the expected values from the
  // library ties the test to the order and axis being passed on, not to a hand-made idea of how a
  // sort along y treats the other columns.
  const Lumo<float> expected = img.get_sort(false, 'y');
  ASSERT_TRUE(res.images[0].is_sameXYZC(expected));
  for (unsigned int k = 0; k < 4; ++k) EXPECT_EQ(res.images[0][k], expected[k]) << k;
}

TEST(Reorder, MeanSquaredErrors) {
  const test_image a = image(2, 1, 1, 1, {0, 0}, "a"), b = image(2, 1, 1, 1, {1, 3}, "b"), c = image(1, 2, 1, 1, {2, 2}, "c");
  // An entry is the mean of the squared differences of two images: a and b give (1+9)/2 = 5, a and
  // c (4+4)/2 = 4, b and c (1+1)/2 = 1, with zeros on the diagonal. c is 1x2 against 2x1, so the
  // number of values has to match and not the shape. The matrix takes the place of the selected
  // images, or is appended with +.
  const line_case cases[] = {
      {"mse", {a, b, c}, {image(3, 3, 1, 1, {0, 5, 4, 5, 0, 1, 4, 1, 0}, "[MSE]")}, nullptr,
       "[frov]-3./ Compute the 3x3 matrix of MSE values, from images [0,1,2].", no_error},
      {"+mse[0,1]", {a, b}, {a, b, image(2, 2, 1, 1, {0, 5, 5, 0}, "[MSE]")}, nullptr, nullptr, no_error},
      {"mse[1]", {a, b}, {a, image(1, 1, 1, 1, {0}, "[MSE]")}, nullptr, nullptr, no_error},
      {"mse[]", {a}, {a}, nullptr, "[frov]-1./ Compute the 0x0 matrix of MSE values, from image [].", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // Value counts that differ: the library's message, and no image changed or removed.
  const line_result res = run_line("mse", {a, image(5, 1, 1, 1, {}, "d")});
  // The matrix normally replaces its inputs, so a comparison that fails must not have removed them
  // already.
  ASSERT_EQ(res.images._count, 2U);
  // The five-value image is the instance and the two-value image the argument of the failing call.
  // The message is matched in two pieces, leaving out what is printed between the dimensions and
  // the word shared.
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'mse': [instance(5,1,1,1,", 0), 0U) << res.error;
  EXPECT_NE(res.error.find(",shared)] frov<float>::MSE(): Instance and specified image (2,1,1,1,"), std::string::npos)
      << res.error;
}

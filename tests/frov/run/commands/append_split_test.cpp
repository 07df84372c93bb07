// append, split and unroll.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

// Runs lines that join images, cut them apart or reshape them, and compares the resulting images,
// names, status, log and error with a table of expectations. A plain command replaces its selected
// images, while the '+' form leaves them in place and adds its results at the end under the name
// with '~'. An argument that split or unroll cannot read as its own is left for the interpreter to
// run as the next item, after the command has run with its defaults. Some other arguments, such as
// 'x,3' on a width of 2, fail the command itself.
TEST(AppendSplit, Append) {
  // A is a row and B a column, so they differ in both sizes and each append has to pad one of
  // them.
  const test_image A = image(2, 1, 1, 1, {1, 2}, "A"), B = image(1, 2, 1, 1, {3, 4}, "B");
  // Values are listed row by row. Along x, A is one row short of B: alignment 0 puts it on the top
  // row (1,2,3 over 0,0,4) and alignment 1 on the bottom one (0,0,3 over 1,2,4). With 0.5 there is
  // half of one spare row, which still lands on the top row. Appending to an empty image gives the
  // content of the reference under the empty image's name.
  const line_case cases[] = {
      {"append x", {A, B}, {image(3, 2, 1, 1, {1, 2, 3, 0, 0, 4}, "A")}, nullptr,
       "[frov]-2./ Append images [0,1] along the 'x'-axis, with alignment 0.", no_error},
      {"a x,1", {A, B}, {image(3, 2, 1, 1, {0, 0, 3, 1, 2, 4}, "A")}, nullptr,
       "[frov]-2./ Append images [0,1] along the 'x'-axis, with alignment 1.", no_error},
      {"+a y", {A, B}, {A, B, image(2, 3, 1, 1, {1, 2, 3, 0, 4, 0}, "A~")}, nullptr, nullptr, no_error},
      {"append[0] c", {A, B}, {A, B}, nullptr, nullptr, no_error},
      {"append[] x", {A, B}, {A, B}, nullptr, "[frov]-2./ Append image [] along the 'x'-axis, with alignment 0.",
       no_error},
      // A reference is appended to every selected image, as it was before the command.
      {"append [0],y", {A, image(2, 1, 1, 1, {5, 6}, "C")},
       {image(2, 2, 1, 1, {1, 2, 1, 2}, "A"), image(2, 2, 1, 1, {5, 6, 1, 2}, "C")}, nullptr,
       "[frov]-2./ Append image [0] to images [0,1], along the 'y'-axis, with alignment 0.", no_error},
      {"+append[0] [1],x,0.5", {A, B}, {A, B, image(3, 2, 1, 1, {1, 2, 3, 0, 0, 4}, "A~")}, nullptr, nullptr,
       no_error},
      {"+append[0] [1],x", {image(0, 0, 0, 0, {}, "E"), B}, {image(0, 0, 0, 0, {}, "E"), B, named("E~", B)}, nullptr,
       nullptr, no_error},
      {"append X", {A}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'append': Invalid argument 'X'.", "append"},
      {"append [0],w", {A}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'append': Invalid argument '[0],w'."},
      {"append [0-1],x", {A, B}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'append': Invalid argument '[0-1],x'."},
      {"append", {A}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'append': Invalid argument ''."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(AppendSplit, Split) {
  // The row has two separate zeros and ends in two equal values, so cutting at changes of value
  // and cutting at the value 0 give different parts.
  const test_image row = image(5, 1, 1, 1, {0, 1, 0, 2, 2}, "r"), square = image(2, 2, 1, 1, {1, 2, 3, 4}, "s");
  // The sign of the number picks the meaning: 2 asks for two parts, -2 for blocks of two pixels
  // with a shorter last one (5 pixels give 2, 2 and 1), and 0 for runs of equal values. The first
  // part keeps the name and later ones get '~'. In 'discard' mode the zeros vanish, in 'keep' mode
  // they stay as parts of their own; without an axis the parts come out as columns, so the pair of
  // 2s is 1x2, but 2x1 with 'x'.
  const line_case cases[] = {
      {"split x", {image(2, 1, 1, 1, {1, 2}, "a"), image(1, 1, 1, 1, {7}, "b")},
       {image(1, 1, 1, 1, {1}, "a"), image(1, 1, 1, 1, {2}, "a~"), image(1, 1, 1, 1, {7}, "b")}, nullptr,
       "[frov]-2./ Split images [0,1] along the 'x'-axis.", no_error},
      {"s x,0.5", {square}, {square}, nullptr, "[frov]-1./ Split image [0] along the 'x'-axis, into 1 parts.", no_error},
      {"split x,-2", {row}, {image(2, 1, 1, 1, {0, 1}, "r"), image(2, 1, 1, 1, {0, 2}, "r~"), image(1, 1, 1, 1, {2}, "r~")},
       nullptr, "[frov]-1./ Split image [0] along the 'x'-axis, into blocs of 2 pixels.", no_error},
      {"split x,0", {row},
       {image(1, 1, 1, 1, {0}, "r"), image(1, 1, 1, 1, {1}, "r~"), image(1, 1, 1, 1, {0}, "r~"),
        image(2, 1, 1, 1, {2}, "r~")},
       nullptr, "[frov]-1./ Split image [0] along the 'x'-axis, according to constant values.", no_error},
      // By x first, then each half by y.
      {"split xy,2", {square},
       {image(1, 1, 1, 1, {1}, "s"), image(1, 1, 1, 1, {3}, "s~"), image(1, 1, 1, 1, {2}, "s~"),
        image(1, 1, 1, 1, {4}, "s~")},
       nullptr, "[frov]-1./ Split image [0] along the 'xy'-axes, into 2 parts.", no_error},
      {"+split y", {square}, {square, image(2, 1, 1, 1, {1, 2}, "s~"), image(2, 1, 1, 1, {3, 4}, "s~")}, nullptr, nullptr,
       no_error},
      // Later selected images are found after the parts of earlier ones.
      {"split[0,2] x", {image(2, 1, 1, 1, {1, 2}, "a"), image(1, 1, 1, 1, {5}, "b"), image(2, 1, 1, 1, {3, 4}, "c")},
       {image(1, 1, 1, 1, {1}, "a"), image(1, 1, 1, 1, {2}, "a~"), image(1, 1, 1, 1, {5}, "b"),
        image(1, 1, 1, 1, {3}, "c"), image(1, 1, 1, 1, {4}, "c~")},
       nullptr, nullptr, no_error},
      {"split -,0", {row}, {image(1, 1, 1, 1, {1}, "r"), image(1, 2, 1, 1, {2}, "r~")}, nullptr,
       "[frov]-1./ Split image [0] in 'discard' mode, according to value sequence '0'.", no_error},
      {"split +,0", {row},
       {image(1, 1, 1, 1, {0}, "r"), image(1, 1, 1, 1, {1}, "r~"), image(1, 1, 1, 1, {0}, "r~"),
        image(1, 2, 1, 1, {2}, "r~")},
       nullptr, "[frov]-1./ Split image [0] in 'keep' mode, according to value sequence '0'.", no_error},
      {"split -,x,0", {row}, {image(1, 1, 1, 1, {1}, "r"), image(2, 1, 1, 1, {2}, "r~")}, nullptr,
       "[frov]-1./ Split image [0] in 'discard' mode along 'x'-axis, according to value sequence '0'.", no_error},
      // Nothing left: the image goes.
      {"split -,0", {image(2, 1, 1, 1, {0, 0}), row}, {image(1, 1, 1, 1, {1}, "r"), image(1, 2, 1, 1, {2}, "r~")},
       nullptr, nullptr, no_error},
      // Runs of constant values as columns; the next item runs as a command.
      {"split u 1", {image(6, 1, 1, 1, {1, 1, 2, 2, 2, 3}, "v")},
       {image(1, 2, 1, 1, {1}, "v"), image(1, 3, 1, 1, {2}, "v~"), image(1, 1, 1, 1, {3}, "v~")}, "1",
       "[frov]-1./ Split image [0] as constant one-column vectors.\n[frov]-3./ Set status to '1'.", no_error},
      {"split x", {image(0, 0, 0, 0), square}, {image(1, 2, 1, 1, {1, 3}, "s"), image(1, 2, 1, 1, {2, 4}, "s~")},
       nullptr, nullptr, no_error},
      {"split x,3", {square}, {}, nullptr, nullptr, nullptr, "split"},
      {"split x,nan", {square}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'split': Invalid argument 'x,nan'."},
      {"unroll x", {square}, {image(4, 1, 1, 1, {1, 2, 3, 4}, "s")}, nullptr,
       "[frov]-1./ Unroll image [0] along the 'x'-axis.", no_error},
      {"+y c", {square}, {square, image(1, 1, 1, 4, {1, 2, 3, 4}, "s~")}, nullptr, nullptr, no_error},
      {"unroll u 2", {square}, {image(1, 4, 1, 1, {1, 2, 3, 4}, "s")}, "2",
       "[frov]-1./ Unroll image [0] along the 'y'-axis.\n[frov]-1./ Set status to '2'.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // A value text that is no list of numbers: split without argument, the text runs next.
  const line_result res = run_line("split +,abc", {image(2, 1, 1, 1, {1, 1})});
  // The images are checked although the line fails: split had already finished when the next item
  // raised the error.
  EXPECT_EQ(res.images._count, 1U);
  // The 2x1 row of equal values has become one column of height 2, which shows that split ran in
  // its form without argument.
  EXPECT_EQ(res.images[0]._height, 2U);
  // rfind from position 0 can match only at the start, so this is a prefix test: whatever follows
  // the quoted name in the message is left open.
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Unknown command or filename '+,abc'", 0), 0U) << res.error;
}

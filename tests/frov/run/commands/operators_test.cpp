// The two-operand pointwise operators: numbers, percentages, image references, expressions and
// the form without operand, in place and with `+`.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
const test_image A = image(1, 2, 1, 1, {1, 2}, "A"), B = image(1, 1, 1, 1, {5}, "B"), C = image(1, 2, 1, 1, {3, 4}, "C");
}

TEST(Operators, NumbersPercentagesAndReferences) {
  const line_case cases[] = {
      {"add 10", {A, B}, {image(1, 2, 1, 1, {11, 12}, "A"), image(1, 1, 1, 1, {15}, "B")}, nullptr,
       "[frov]-2./ Add 10 to images [0,1].", no_error},
      // The symbols are the commands.
      {"-[0] 1", {A, B}, {image(1, 2, 1, 1, {0, 1}, "A"), B}, nullptr, "[frov]-2./ Subtract 1 to image [0].", no_error},
      {"+add 10", {A, B}, {A, B, image(1, 2, 1, 1, {11, 12}, "A~"), image(1, 1, 1, 1, {15}, "B~")}, nullptr,
       "[frov]-2./ Add 10 to images [0,1].", no_error},
      // A percentage of each image's own range; an empty image keeps the number and stays empty.
      {"add 50%", {image(1, 2, 1, 1, {20, 220}), image(0, 0, 0, 0)},
       {image(1, 2, 1, 1, {140, 340}), image(0, 0, 0, 0)}, nullptr, "[frov]-2./ Add 50% to images [0,1].", no_error},
      // A selected reference is copied before any change; another one is read where it stands.
      {"add[0] [0]", {A}, {image(1, 2, 1, 1, {2, 4}, "A")}, nullptr, "[frov]-1./ Add image [0] to image [0].",
       no_error},
      {"add [0]", {A, C}, {image(1, 2, 1, 1, {2, 4}, "A"), image(1, 2, 1, 1, {4, 6}, "C")}, nullptr, nullptr,
       no_error},
      // A shorter operand starts again from its first value.
      {"add[0] [1]", {A, B}, {image(1, 2, 1, 1, {6, 7}, "A"), B}, nullptr, "[frov]-2./ Add image [1] to image [0].",
       no_error},
      {"mul[1] [0]", {A, B}, {A, image(1, 1, 1, 1, {5}, "B")}, nullptr, nullptr, no_error},
      // The matrix product: a 3x2 matrix times a column of 3 values gives a column of 2.
      {"mmul[0] [1]", {image(3, 2, 1, 1, {1, 2, 3, 4, 5, 6}), image(1, 3, 1, 1, {1, 0, 2})},
       {image(1, 2, 1, 1, {7, 16}), image(1, 3, 1, 1, {1, 0, 2})}, nullptr,
       "[frov]-2./ Multiply matrix/vector [0] by matrix/vector image [1].", no_error},
      {"m/[0] [1]", {image(2, 1, 1, 1, {4, 6}), image(2, 2, 1, 1, {2, 0, 0, 2})},
       {image(2, 1, 1, 1, {2, 3}), image(2, 2, 1, 1, {2, 0, 0, 2})}, nullptr, nullptr, no_error},
      // Their number and expression forms work value by value.
      {"mmul 2", {image(2, 1, 1, 1, {1, 2})}, {image(2, 1, 1, 1, {2, 4})}, nullptr,
       "[frov]-1./ Multiply matrix/vector [0] by 2.", no_error},
      {"mul[0] [1]", {image(1, 3, 1, 1, {1, 2, 3}), image(1, 3, 1, 1, {1, 0, 2})},
       {image(1, 3, 1, 1, {1, 0, 6}), image(1, 3, 1, 1, {1, 0, 2})}, nullptr, nullptr, no_error},
      {"eq 0", {image(3, 1, 1, 1, {0, 1, 0})}, {image(3, 1, 1, 1, {1, 0, 1})}, nullptr,
       "[frov]-1./ Compute boolean equality between image [0] and 0.", no_error},
      {">= 2", {image(3, 1, 1, 1, {1, 2, 3})}, {image(3, 1, 1, 1, {0, 1, 1})}, nullptr, nullptr, no_error},
      {"% 3", {image(3, 1, 1, 1, {-1, 4, 7})}, {image(3, 1, 1, 1, {2, 1, 1})}, nullptr, nullptr, no_error},
      {"max 2", {image(3, 1, 1, 1, {1, 2, 3})}, {image(3, 1, 1, 1, {2, 2, 3})}, nullptr,
       "[frov]-1./ Compute pointwise maximum between image [0] and 2.", no_error},
      // Rotations by the count truncated toward zero.
      {"rol 3.9", {image(1, 1, 1, 1, {1})}, {image(1, 1, 1, 1, {8})}, nullptr,
       "[frov]-1./ Compute bitwise left rotation of image [0] by 3.9.", no_error},
      {"ror 1", {image(1, 1, 1, 1, {4})}, {image(1, 1, 1, 1, {2})}, nullptr, nullptr, no_error},
      {"^ 2", {image(2, 1, 1, 1, {3, -2})}, {image(2, 1, 1, 1, {9, 4})}, nullptr,
       "[frov]-1./ Compute image [0] to the power of 2.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Operators, ExpressionsAndNoOperand) {
  const line_case cases[] = {
      {"add 'x+1'", {image(3, 1, 1, 1, {10})}, {image(3, 1, 1, 1, {11, 12, 13})}, nullptr,
       "[frov]-1./ Add expression 'x+1' to image [0].", no_error},
      {"bsl 'x'", {image(3, 1, 1, 1, {1})}, {image(3, 1, 1, 1, {1, 2, 4})}, nullptr,
       "[frov]-1./ Compute bitwise left shift of image [0] by expression 'x'.", no_error},
      {"bsr 'x'", {image(3, 1, 1, 1, {8})}, {image(3, 1, 1, 1, {8, 4, 2})}, nullptr, nullptr, no_error},
      // The comparison texts keep their closing quote after the expression.
      {"lt 'x'", {image(3, 1, 1, 1, {1})}, {image(3, 1, 1, 1, {0, 0, 1})}, nullptr,
       "[frov]-1./ Compute boolean 'less than' between image [0] and expression 'x''.", no_error},
      // The expression reads the image list.
      {"+add[0] 'i#1'", {image(2, 1, 1, 1, {1, 2}), image(2, 1, 1, 1, {10, 20})},
       {image(2, 1, 1, 1, {1, 2}), image(2, 1, 1, 1, {10, 20}), image(2, 1, 1, 1, {11, 22}, "[unnamed~]")}, nullptr,
       nullptr, no_error},
      // Without operand: the first selected image combined with the others, which go.
      {"sub u 7", {image(1, 1, 1, 1, {10}, "A"), image(1, 1, 1, 1, {3}, "B"), image(1, 1, 1, 1, {2}, "C")},
       {image(1, 1, 1, 1, {5}, "A")}, "7", "[frov]-3./ Subtract images [0,1,2].\n[frov]-1./ Set status to '7'.",
       no_error},
      {"+sub", {image(1, 1, 1, 1, {10}, "A"), image(1, 1, 1, 1, {3}, "B"), image(1, 1, 1, 1, {2}, "C")},
       {image(1, 1, 1, 1, {10}, "A"), image(1, 1, 1, 1, {3}, "B"), image(1, 1, 1, 1, {2}, "C"),
        image(1, 1, 1, 1, {5}, "A~")},
       nullptr, nullptr, no_error},
      {"sub[0]", {A, B}, {A, B}, nullptr, "[frov]-2./ Subtract image [0].", no_error},
      {"+sub[1]", {A, B}, {A, B, image(1, 1, 1, 1, {5}, "B~")}, nullptr, nullptr, no_error},
      {"max", {image(2, 1, 1, 1, {1, 5}), image(2, 1, 1, 1, {3, 2})}, {image(2, 1, 1, 1, {3, 5})}, nullptr,
       "[frov]-2./ Compute pointwise maximum of all images [0,1] together.", no_error},
      {"mmul", {image(2, 1, 1, 1, {1, 2}), image(1, 2, 1, 1, {3, 4})}, {image(1, 1, 1, 1, {11})}, nullptr, nullptr,
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // An argument of no form is no operand: the images are combined and the item runs next.
  for (const char *line : {"add [1]x", "add ''", "mul 2x"}) {
    const line_result res = run_line(line, {A, B});
    EXPECT_EQ(res.images._count, 1U) << line;
    const std::string item = std::string(line).substr(4);
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** Unknown command or filename '" + item + "'", 0), 0U) << res.error;
  }
}

TEST(Operators, Failures) {
  const std::string long_formula = "'" + std::string(4096, '1') + "'";
  const line_result longer = run_line(("add[0] " + long_formula + " u ok").c_str(), {A, B});
  // A formula longer than 4095 characters is no expression: the images are combined instead.
  EXPECT_EQ(log_of(longer.console).substr(0, 31), "[frov]-2./ Add image [0].\n[frov");
  const line_case cases[] = {
      {"add [5]", {A}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'add': Invalid selection [5] (contains indice '5', not in range -1...0)."},
      {"mmul[0] [1]", {image(2, 2, 1, 1), image(1, 3, 1, 1)}, {}, nullptr, nullptr, nullptr, "mmul"},
      {"add 'nosuchfunction(x)'", {A}, {}, nullptr, nullptr, nullptr, "add"},
      // A rotation count must be a number that has one.
      {"rol nan", {A}, {A}, nullptr, nullptr, "*** Error in ./ *** Command 'rol': Invalid argument 'nan'."},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result product = run_line("mmul[0] [1]", {image(2, 2, 1, 1), image(1, 3, 1, 1)});
  EXPECT_NE(product.error.find("Invalid multiplication of instance by specified matrix (1,3,1,1,"), std::string::npos)
      << product.error;
}

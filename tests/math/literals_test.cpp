// Character and string literals, and the vector initializer.
#include "math_helpers.h"

using namespace math_test;

// Compiles quoted literals and bracketed vectors, each in a fresh parser, and compares their
// values exactly, so escapes, flattening and refused forms are pinned by a table row or a whole
// message. Some expressions are also checked for their compiled shape: the records they emit, and
// whether the result is a vector or a scalar.
TEST(Literals, Strings) {
  const struct {
    const char *expr;
    std::vector<double> values;
  } cases[] = {
    {"'abc'", {97, 98, 99}}, {"'a+b'", {97, 43, 98}}, {"'a\\0b'", {97}}, {"'it\\'s'", {105, 116, 39, 115}},
    {"'\\x41\\101\\n'", {65, 65, 10}}, {"'\\xff'", {-1}}, {"'a\\xz'", {97, 120, 122}}, {"'\\q'", {113}},
    {"['abc']", {97, 98, 99}}, {"['a','b']", {97, 39, 44, 39, 98}}, {"[1,[2,3],'ab']", {1, 2, 3, 97, 98}},
    {"['it's']", {105, 116, 39, 115}}, {"'\xE9t\xE9'", {32, 116, 32}}, {"' , '", {32, 44, 32}},
  };
  for (const auto &c : cases) EXPECT_EQ(eval_vector(c.expr), c.values) << c.expr;
  // Each evaluation refills the vector, one record.
  EXPECT_EQ(records("'abcdefghi'"), 1U);
  // Nine characters fit a record of height 5, so one entry holds more than one character.
  parser mp("'abcdefghi'", "eval", Lumo<float>::const_empty());
  EXPECT_EQ(mp.main_code._images[0]._height, 5U);
  // With no character before the end or the NUL, the result is a scalar 0, read at result_ptr[0];
  // vector values start at result_ptr + 1.
  for (const char *e : {"''", "['']", "'\\0'"}) {
    parser p(e, "eval", Lumo<float>::const_empty());
    EXPECT_EQ(p.result_size, 0U) << e;
    EXPECT_EQ(*p.result_ptr, 0) << e;
  }
}

TEST(Literals, Characters) {
  const struct {
    const char *expr;
    double value;
  } cases[] = {{"_'a'", 97}, {"_'\\n'", 10}, {"_'\\x41'", 65}, {"_'\\101'", 65}, {"_'\\xff'", -1}, {"_''", 0},
               {"_'\\''", 39}, {"_'a'+1", 98}, {"_'\\x'", 120}};
  // Characters are signed: \xff gives -1, not 255. An \x without digits gives the letter x, 120.
  for (const auto &c : cases) {
    EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    EXPECT_EQ(records(c.expr), 0U) << c.expr;
  }
  EXPECT_EQ(error_of("_'ab'"), "[frov_math_parser] Lumo<float>::fill(): Char initializer: Literal _'ab' contains "
                               "more than one character, in expression '_'ab''.");
}

TEST(Literals, VectorInitializer) {
  EXPECT_EQ(eval_vector("[x,y,x*y]", Lumo<float>::const_empty(), 2, 3), (std::vector<double>{2, 3, 6}));
  EXPECT_EQ(eval_vector("[1,[2,3]]"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(error_of("[]"), "[frov_math_parser] Lumo<float>::fill(): Vector initializer: Invalid construction of a "
                            "0-dimensional vector, in expression '[]'.");
  EXPECT_EQ(error_of("[1,]"), "[frov_math_parser] Lumo<float>::fill(): Vector initializer: Missing item, in "
                              "expression '[1,]'.");
}

// Pointwise operators with a formula or a sequence of numbers as operand.
#include "math_helpers.h"

#include <functional>

using namespace math_test;

namespace {
// Every text form in the table has this signature. Storing it in a field of this type makes the
// compiler pick the text overload of names such as min, max and pow, which also exist for image
// operands.
typedef Lumo<float> &(Lumo<float>::*form)(const char *, LumoList<float> &);
// Copies all pixels in buffer order, so a single EXPECT_EQ compares whole images exactly, with no
// tolerance.
std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img.begin(), img.end()); }
}  // namespace

// Each operator runs twice on equal copies of the same image, once with the formula as text and
// once with an image already filled by that formula. Both results must agree exactly.
TEST(ExpressionOperands, EveryOperatorAgainstItsImageForm) {
  const struct {
    form f;
    std::function<void(Lumo<float> &, const Lumo<float> &)> direct;
  } cases[] = {
    {&Lumo<float>::operator_pluseq, [](Lumo<float> &a, const Lumo<float> &b) { a += b; }},
    {&Lumo<float>::operator_minuseq, [](Lumo<float> &a, const Lumo<float> &b) { a -= b; }},
    {&Lumo<float>::operator_muleq, [](Lumo<float> &a, const Lumo<float> &b) { a.mul(b); }},
    {&Lumo<float>::operator_diveq, [](Lumo<float> &a, const Lumo<float> &b) { a.div(b); }},
    {&Lumo<float>::operator_modeq, [](Lumo<float> &a, const Lumo<float> &b) { a %= b; }},
    {&Lumo<float>::operator_andeq, [](Lumo<float> &a, const Lumo<float> &b) { a &= b; }},
    {&Lumo<float>::operator_oreq, [](Lumo<float> &a, const Lumo<float> &b) { a |= b; }},
    {&Lumo<float>::operator_xoreq, [](Lumo<float> &a, const Lumo<float> &b) { a ^= b; }},
    {&Lumo<float>::operator_brseq, [](Lumo<float> &a, const Lumo<float> &b) { a <<= b; }},
    {&Lumo<float>::operator_blseq, [](Lumo<float> &a, const Lumo<float> &b) { a >>= b; }},
    {&Lumo<float>::min, [](Lumo<float> &a, const Lumo<float> &b) { a.min(b); }},
    {&Lumo<float>::max, [](Lumo<float> &a, const Lumo<float> &b) { a.max(b); }},
    {&Lumo<float>::pow, [](Lumo<float> &a, const Lumo<float> &b) { a.pow(b); }},
    {&Lumo<float>::rol, [](Lumo<float> &a, const Lumo<float> &b) { a.rol(b); }},
    {&Lumo<float>::ror, [](Lumo<float> &a, const Lumo<float> &b) { a.ror(b); }},
    {&Lumo<float>::operator_eq, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_eq(b); }},
    {&Lumo<float>::operator_neq, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_neq(b); }},
    {&Lumo<float>::operator_gt, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_gt(b); }},
    {&Lumo<float>::operator_ge, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_ge(b); }},
    {&Lumo<float>::operator_lt, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_lt(b); }},
    {&Lumo<float>::operator_le, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_le(b); }},
  };
  // Pixels hold x+10*y+1000*c, so they differ from each other and an operand taken from the wrong
  // position shows up.
  const Lumo<float> start = ramp(5, 3, 1, 2);
  // The operand the formula gives, computed by a fill of a copy.
  Lumo<float> operand(start);
  // The first part lies between 1 and 4 and i/2000 adds at most 1024/2000 = 0.512, so the operand
  // is never zero and division and modulo stay defined. At x=4, y=2, c=1 it is 14%4+1+0.512 =
  // 3.512. Because it reads i, the text form must take the pixel's value from before the
  // operation.
  operand._fill_formula("(x*3+y)%4+1+i/2000", nullptr, nullptr, "fill", nullptr);
  LumoList<float> list;
  for (const auto &c : cases) {
    // Both operators write in place, so each case needs new copies of the starting image.
    Lumo<float> got(start), expected(start);
    (got.*c.f)("(x*3+y)%4+1+i/2000", list);
    c.direct(expected, operand);
    EXPECT_EQ(values_of(got), values_of(expected));
  }
}

TEST(ExpressionOperands, SequencesFormulasAndEmptyTexts) {
  LumoList<float> list;
  Lumo<float> img(4, 1, 1, 1, 10.f);
  // Two values for four pixels: the sequence starts again at the third pixel, giving 10+1, 10+2,
  // 10+1, 10+2.
  img.operator_pluseq("1,2", list);
  EXPECT_EQ(values_of(img), (std::vector<float>{11, 12, 11, 12}));
  // The formula reads the image before any change.
  Lumo<float> doubled = ramp(3, 2, 1, 1), zeros = ramp(3, 2, 1, 1);
  doubled.operator_pluseq("i", list);
  zeros.operator_minuseq("i", list);
  EXPECT_EQ(values_of(doubled), (std::vector<float>{0, 2, 4, 20, 22, 24}));
  EXPECT_EQ(values_of(zeros), (std::vector<float>(6, 0.f)));
  Lumo<float> shifted = ramp(3, 1, 1, 1);
  // Each pixel gains its right neighbour, and a read past the edge gives 0: 0+1, 1+2, 2+0.
  shifted.operator_pluseq("i(x+1)", list);
  EXPECT_EQ(values_of(shifted), (std::vector<float>{1, 3, 2}));
  // An empty text combines the image with itself.
  Lumo<float> self = ramp(3, 1, 1, 1), ones = ramp(3, 1, 1, 1);
  self.operator_pluseq("", list);
  ones.operator_eq("", list);
  EXPECT_EQ(values_of(self), (std::vector<float>{0, 2, 4}));
  EXPECT_EQ(values_of(ones), (std::vector<float>{1, 1, 1}));
  // An empty instance stays as it is, whatever the text.
  Lumo<float> none;
  // This text cannot be parsed, so the call returns without an exception only if emptiness is
  // tested before the text is compiled.
  none.operator_pluseq("(((", list);
  EXPECT_TRUE(none.is_empty());
  // The formula reads and writes the list's images.
  Lumo<float> a(2, 1, 1, 1, 3.f);
  a.move_to(list);
  Lumo<float> with_list(2, 1, 1, 1, 1.f);
  // Only the last of the three expressions supplies the operand. At x=1 the image in the list is
  // first set to 7 and then read back, so the operand is 7+1 = 8; reading the old 3 would give 4.
  with_list.operator_muleq("i(#0,x)+x;i(#0,x)=7;i(#0,x)+x", list);
  EXPECT_EQ(values_of(with_list), (std::vector<float>{7, 8}));
  EXPECT_EQ(values_of(list[0]), (std::vector<float>{7, 7}));
}

// Both failing calls work on the same image, and the last check finds it unchanged: the text is
// rejected before a pixel is written.
TEST(ExpressionOperands, FailuresLeaveTheImage) {
  LumoList<float> list;
  Lumo<float> img = ramp(3, 1, 1, 1);
  lumo::silent_exceptions quiet;
  try {
    img.operator_pluseq("x+", list);
    // Reached only when no exception was thrown; without it a missing error would pass unnoticed.
    FAIL();
  } catch (const LumoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>::operator+=(): Unrecognized item 'x+' in expression 'x+'.");
  }
  try {
    img.operator_le("1,2,", list);
    FAIL();
  } catch (const LumoArgumentException &e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The text between this prefix and the part checked next is not compared.
    EXPECT_EQ(message.rfind("[instance(3,1,1,1,", 0), 0U) << message;
    EXPECT_NE(message.find(",non-shared)] Lumo<float>::operator_le(): Invalid sequence of filling values '1,2,'."),
              std::string::npos)
        << message;
  }
  EXPECT_EQ(values_of(img), (std::vector<float>{0, 1, 2}));
}

// Images filled from value lists given as arguments, from other images, from sequences and from
// the value-list half of the text fill.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

template<typename F> std::string argument_error(F &&f) { return message_of<LumoArgumentException>(f); }

}  // namespace

TEST(ValueArguments, ConstructorsAndAssign) {
  // Values outside the pixel type's range wrap modulo 256: 256 becomes 0 and -1 becomes 255.
  const Lumo<unsigned char> bytes(2, 2, 1, 1, 0, 255, 256, -1);
  EXPECT_EQ(values_of(bytes), (std::vector<unsigned char>{0, 255, 0, 255}));
  const Lumo<int> ints(3, 1, 1, 1, 5, -6, 7);
  EXPECT_EQ(values_of(ints), (std::vector<int>{5, -6, 7}));
  // The arguments arrive as double and are narrowed when stored, so the first pixel equals 0.1f
  // and not the double 0.1.
  const Lumo<float> floats(1, 3, 1, 1, 0.1, 2.5, -3.0);
  EXPECT_EQ(values_of(floats), (std::vector<float>{0.1f, 2.5f, -3.f}));
  EXPECT_EQ(floats.height(), 3);
  const Lumo<float> one(1, 1, 1, 1, 4, 9);  // only value0 is read
  EXPECT_EQ(values_of(one), (std::vector<float>{4}));
  // One zero size is enough to give an empty image, and the values that follow are ignored.
  EXPECT_TRUE(Lumo<float>(0U, 3, 1, 1, 1, 2).is_empty());

  Lumo<float> img(5);
  img.assign(2, 1, 1, 1, 3, 4);
  EXPECT_EQ(values_of(img), (std::vector<float>{3, 4}));
  img.assign(1, 2, 1, 1, 0.5, 1.5);
  EXPECT_EQ(values_of(img), (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(img.height(), 2);
}

TEST(ValueArguments, InitializerListForms) {
  const Lumo<float> img(2, 2, 1, 1, {1.5, 2.0, 3.0, 4.0});
  EXPECT_EQ(values_of(img), (std::vector<float>{1.5f, 2, 3, 4}));
  Lumo<unsigned int> u;
  u.assign(3, 1, 1, 1, {1, -1, 2, 99});  // extra values are not read
  // The -1 is converted to the unsigned pixel type and becomes 2^32 - 1.
  EXPECT_EQ(values_of(u), (std::vector<unsigned int>{1, 4294967295U, 2}));
  // The length is checked before the image is changed: four values are needed and three given.
  // That is why the message still shows the old size (3,1,1,1), and why the check after it finds
  // the old values in place.
  EXPECT_EQ(argument_error([&] { u.assign(2, 2, 1, 1, {1, 2, 3}); }),
            format("[instance(3,1,1,1,%p,non-shared)] Lumo<unsigned int>::assign(): Specified value list has 3 "
                   "values, too few for image (2,2,1,1).",
                   (void *)u.data()));
  EXPECT_EQ(values_of(u), (std::vector<unsigned int>{1, 4294967295U, 2}));
  // In a constructor there is no earlier state, so the message describes an empty instance with a
  // null pointer. The pointer goes through %p because its printed form depends on the C library.
  EXPECT_EQ(argument_error([] { Lumo<float> l(2, 1, 1, 1, {1.0}); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::Lumo(): Specified value list has 1 values, too "
                   "few for image (2,1,1,1).",
                   (void *)nullptr));
  // An empty list is long enough here, because an image of zero width needs no values.
  EXPECT_TRUE(Lumo<float>(0U, 2, 1, 1, std::initializer_list<double>{}).is_empty());
}

TEST(ValueArguments, FourteenValuesVectorsAndSequences) {
  Lumo<double> img(31);
  // The 14 values are repeated until the image is full: 31 = 2 * 14 + 3, so the last pass stops
  // after 0, 1, 2.
  img.fill(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(img[i], i % 14);
  Lumo<double> empty;
  EXPECT_TRUE(empty.fill(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13).is_empty());

  // The largest 64-bit value would not survive a detour through double, which would round it to
  // 2^64. The arguments therefore have to stay in the pixel type.
  const Lumo<unsigned long> v = Lumo<unsigned long>::vector(1, 2, 3, 4, 5, 6, 18446744073709551615UL);
  EXPECT_EQ(v.width(), 1);
  EXPECT_EQ(v.height(), 7);
  EXPECT_EQ(v[6], 18446744073709551615UL);
  EXPECT_EQ(Lumo<unsigned int>::vector(0, 1, 2, 3, 4, 5, 6, 7, 8, 9).height(), 10);

  EXPECT_TRUE(Lumo<double>::sequence(0, 1, 2).is_empty());
  // With a single value there is no step to compute, since the divisor n - 1 would be 0. The start
  // value is used and the end value ignored.
  EXPECT_EQ(values_of(Lumo<double>::sequence(1, 5, 9)), (std::vector<double>{5}));
  // Both ends are included, so the step is (1 - 0) / (5 - 1) = 0.25.
  EXPECT_EQ(values_of(Lumo<double>::sequence(5, 0, 1)), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(values_of(Lumo<double>::sequence(3, 2, -2)), (std::vector<double>{2, 0, -2}));
  // The step is 10 / 3, and values are cut when stored: 3.33 gives 3 and 6.67 gives 6. The last
  // one must still be exactly 10, not 9 from a rounding error.
  EXPECT_EQ(values_of(Lumo<unsigned long>::sequence(4, 0, 10)), (std::vector<unsigned long>{0, 3, 6, 10}));
  const Lumo<float> hues = Lumo<float>::sequence(256, 0, 359);
  EXPECT_EQ(hues[255], 359.f);
  // The expected value is worked out in double and rounded to float once, as steps accumulated in
  // float could drift from it.
  EXPECT_EQ(hues[1], (float)(359.0 / 255));
}

TEST(FillFromImage, RepeatAndPartialCopies) {
  Lumo<double> img(7, 1, 1, 1, -1);
  const Lumo<double> values(3, 1, 1, 1, {1.0, 2.0, 3.0});
  EXPECT_EQ(values_of(Lumo<double>(img).fill(values)), (std::vector<double>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(values_of(Lumo<double>(img).fill(values, false)), (std::vector<double>{1, 2, 3, -1, -1, -1, -1}));
  // A source longer than the image is cut off: only the first two of its three values fit.
  EXPECT_EQ(values_of(Lumo<double>(2, 1, 1, 1, 0.0).fill(values)), (std::vector<double>{1, 2}));
  EXPECT_EQ(values_of(Lumo<double>(img).fill(Lumo<double>())), values_of(img));

  const Lumo<float> f(5, 1, 1, 1, 9.f), v(2, 1, 1, 1, {1.0, 2.0});
  EXPECT_EQ(values_of(f.get_fill(v)), (std::vector<float>{1, 2, 1, 2, 1}));
  EXPECT_EQ(values_of(f.get_fill(v, false)), (std::vector<float>{1, 2, 9, 9, 9}));
  // With repeat and nothing to repeat, the copy keeps the instance's values.
  EXPECT_EQ(values_of(f.get_fill(Lumo<float>())), (std::vector<float>{9, 9, 9, 9, 9}));
  EXPECT_EQ(values_of(f), (std::vector<float>{9, 9, 9, 9, 9}));

  // Values read from the image's own buffer are read before they are overwritten.
  Lumo<float> own(6, 1, 1, 1, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0});
  // This view covers own[2] to own[4], so filling own overwrites its own source. A plain forward
  // copy would set own[2] to 4 and then read it back for own[3], giving 4 where 2 is expected.
  const Lumo<float> tail(own.data() + 2, 3, 1, 1, 1, true);
  own.fill(tail);
  EXPECT_EQ(values_of(own), (std::vector<float>{2, 3, 4, 2, 3, 4}));
}

TEST(FillValueList, ListsSeparatorsAndErrors) {
  // Both ',' and ';' separate items, and blanks around an item are skipped, but a blank does not
  // separate: "1 2 3" yields only the 1. A trailing separator is accepted when the image is
  // already full.
  const struct { const char *text; unsigned int n; bool repeat; std::vector<float> expected; } cases[] = {
      {"1,2,3", 7, true, {1, 2, 3, 1, 2, 3, 1}},
      {"1,2,3", 7, false, {1, 2, 3, -1, -1, -1, -1}},
      {"1,2,3,", 3, true, {1, 2, 3}},
      {"1 2 3", 4, true, {1, 1, 1, 1}},
      {"3;4", 3, true, {3, 4, 3}},
      {" 1.5e1 , -2 ;inf", 3, false, {15, -2, INFINITY}},
      {"1,2,x,y,", 2, false, {1, 2}},  // the image is full: the rest is not looked at
      {"", 2, true, {-1, -1}},
  };
  for (const auto &c : cases) {
    // Starts at -1 so that pixels the list did not reach can be told from filled ones.
    Lumo<float> img(c.n, 1, 1, 1, -1.f);
    img._fill_values(c.text, c.repeat, "fill", nullptr);
    EXPECT_EQ(values_of(img), c.expected) << "'" << c.text << "'";
  }

  // The text "1,2,3," passes above with three pixels but is refused here with seven: after the
  // last comma another value is still needed and none follows.
  const struct { const char *text; } refused[] = {{"1,2,3,"}, {"1,a"}, {"x"}, {"1,2)"}, {",1"}};
  for (const auto &c : refused) {
    Lumo<float> img(7, 1, 1, 1, 0.f);
    EXPECT_EQ(argument_error([&] { img._fill_values(c.text, true, "fill", nullptr); }),
              format("[instance(7,1,1,1,%p,non-shared)] Lumo<float>::fill(): Invalid sequence of filling values '%s'.",
                     (void *)img.data(), c.text))
        << c.text;
  }
  Lumo<float> img(7, 1, 1, 1, 0.f);
  // A message given as the last argument replaces the standard text, which lets a caller report an
  // earlier failure in place of the list's own.
  EXPECT_EQ(argument_error([&] { img._fill_values("1,", true, "fill", "[frov_math_parser] its own message"); }),
            "[frov_math_parser] its own message");
  Lumo<float> empty;
  // With no pixels to fill, the text is not parsed, so even this one raises nothing.
  empty._fill_values("garbage", true, "fill", nullptr);
}

namespace {
bool abort_requested = false;
// Hands out the address of the flag above, so a test can request an abort just by setting that
// variable.
bool *test_abort_hook(bool *) { return &abort_requested; }
}  // namespace

TEST(TextFill, NumbersValueListsAndFormulas) {
  // Some results differ from the value-list test because a formula is tried first. "3;4" is a
  // valid formula whose last statement gives 4, whereas the list alone would alternate 3 and 4.
  // The last text fails as a formula, but the list fills all seven pixels before reaching the ')'.
  const struct { const char *text; bool repeat; std::vector<float> expected; } cases[] = {
      {"3.5", true, {3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 3.5f}},
      {"  3.5  ", true, {3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 3.5f, 3.5f}},
      {"1,2,3", true, {1, 2, 3, 1, 2, 3, 1}},
      {"1,2,3", false, {1, 2, 3, -1, -1, -1, -1}},
      {"1 2 3", true, {1, 1, 1, 1, 1, 1, 1}},  // not a formula: one item, the number 1
      {"3;4", true, {4, 4, 4, 4, 4, 4, 4}},    // a formula of two statements
      {"x*2", true, {0, 2, 4, 6, 8, 10, 12}},
      {"1,2,3,4,5,6,7,8,)", true, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto &c : cases) {
    Lumo<float> img(7, 1, 1, 1, -1.f);
    // The third argument allows formulas. The name passed as "fill" is the method that error
    // messages mention.
    img._fill(c.text, c.repeat, true, nullptr, nullptr, "fill", nullptr);
    EXPECT_EQ(values_of(img), c.expected) << "'" << c.text << "'";
  }
  Lumo<float> three(3, 1, 1, 1, 0.f);
  three._fill("1,2,3,", true, true, nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(values_of(three), (std::vector<float>{1, 2, 3}));

  // Formulas are not tried when they are not allowed.
  Lumo<float> img(7, 1, 1, 1, 0.f);
  // The text would be a valid formula, so the error shows that the flag is respected. The message
  // carries the caller's name, here operator+=.
  EXPECT_EQ(argument_error([&] { img._fill("x*2", true, false, nullptr, nullptr, "operator+=", nullptr); }),
            format("[instance(7,1,1,1,%p,non-shared)] Lumo<float>::operator+=(): Invalid sequence of filling values "
                   "'x*2'.",
                   (void *)img.data()));
  EXPECT_EQ(argument_error([&] { img._fill("1,2,3,", true, true, nullptr, nullptr, "fill", nullptr); }),
            format("[instance(7,1,1,1,%p,non-shared)] Lumo<float>::fill(): Invalid sequence of filling values "
                   "'1,2,3,'.",
                   (void *)img.data()));
  // A text that is neither: the formula's own message.
  const std::string message = argument_error([&] { img._fill("x*(", true, true, nullptr, nullptr, "fill", nullptr); });
  // Position 0 means the message begins with the parser's tag. Here the formula's error is
  // reported, while "1,2,3," above gets the list's.
  EXPECT_EQ(message.find("[frov_math_parser] Lumo<float>::fill"), 0U) << message;

  Lumo<float> empty;
  empty._fill("x*(", true, true, nullptr, nullptr, "fill", nullptr);
  EXPECT_TRUE(empty.is_empty());
}

TEST(TextFill, SilentWhileTryingAndModeRestored) {
  // Console output goes to a temporary file, so its write position tells whether anything was
  // printed: 0 means silence.
  std::FILE *const file = std::tmpfile();
  std::FILE *const previous = lumo::output();
  lumo::output(file);
  const unsigned int mode = lumo::exception_mode();
  lumo::exception_mode(1);
  Lumo<float> img(4, 1, 1, 1, 0.f);
  img._fill("1 2 3", true, true, nullptr, nullptr, "fill", nullptr);  // a formula fails, quietly
  EXPECT_EQ(lumo::exception_mode(), 1U);
  EXPECT_EQ(std::ftell(file), 0L);
  try {
    img._fill("1,a", true, true, nullptr, nullptr, "fill", nullptr);
    ADD_FAILURE() << "no exception thrown";
  } catch (const LumoArgumentException &) {
  }
  EXPECT_GT(std::ftell(file), 0L);  // the error itself prints by the mode in force
  EXPECT_EQ(lumo::exception_mode(), 1U);
  lumo::exception_mode(mode);
  // The previous stream has to be set again before the file is closed, or the library would keep a
  // closed stream for its next message.
  lumo::output(previous);
  std::fclose(file);
}

TEST(TextFill, AbortAfterTheValueList) {
  lumo::set_abort_flag_hook(test_abort_hook);
  abort_requested = true;
  const unsigned int mode = lumo::exception_mode();
  Lumo<float> img(3, 1, 1, 1, 0.f);
  EXPECT_THROW(img._fill("1,2", true, true, nullptr, nullptr, "fill", nullptr), LumoAbortException);
  // The abort is raised only after the list has been written, so the pixels hold the complete
  // repeated result.
  EXPECT_EQ(values_of(img), (std::vector<float>{1, 2, 1}));
  EXPECT_THROW(img._fill("x", true, true, nullptr, nullptr, "fill", nullptr), LumoAbortException);
  // Leaving through an abort must also end the quiet scope used while the formula was tried.
  EXPECT_EQ(lumo::exception_mode(), mode);
  // The flag and the hook outlive this test, so both are reset; otherwise later fills could abort
  // as well.
  abort_requested = false;
  lumo::set_abort_flag_hook(nullptr);
}

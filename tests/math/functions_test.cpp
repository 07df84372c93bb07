// Scalar math functions and tests, and display() where no display can be opened.
#include "math_helpers.h"
#include "lumo/math/math_compile.h"
#include "support/test_helpers.h"

#include <limits>

using namespace math_test;

TEST(Functions, ValuesAndFolding) {
  const double inf = std::numeric_limits<double>::infinity();
  // Some rows fix a rule. Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. xor() drops
  // fractions: 2.7 becomes 2, and 2 xor 1 is 3. Rotation counts wrap at 64 bits, so rol(1,65)
  // equals rol(1,1) = 2, and ror(1) moves the lowest bit into the sign bit, giving -2^63. isval()
  // judges the text of its argument and not its value: a leading blank is accepted, while a
  // trailing blank or 1+1 is not.
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"sin(1)", std::sin(1.0)}, {"cos(1)", std::cos(1.0)}, {"tan(1)", std::tan(1.0)}, {"asin(0.5)", std::asin(0.5)},
    {"acos(0.5)", std::acos(0.5)}, {"atan(2)", std::atan(2.0)}, {"sinh(1)", std::sinh(1.0)},
    {"cosh(1)", std::cosh(1.0)}, {"tanh(1)", std::tanh(1.0)}, {"asinh(1)", std::asinh(1.0)},
    {"acosh(2)", std::acosh(2.0)}, {"atanh(0.5)", std::atanh(0.5)}, {"exp(2)", std::exp(2.0)},
    {"log(2)", std::log(2.0)}, {"log2(8)", 3}, {"log10(1000)", 3}, {"sqrt(2)", std::sqrt(2.0)}, {"cbrt(-8)", -2},
    {"sqr(3)", 9}, {"abs(-3)", 3}, {"floor(-2.5)", -3}, {"ceil(-2.5)", -2}, {"int(-2.7)", -2}, {"sign(-3)", -1},
    {"sign(-0)", 0}, {"sign(2)", 1}, {"sinc(0)", 1}, {"sinc(2)", std::sin(2.0) / 2}, {"bool(0.1)", 1},
    {"isbool(1)", 1}, {"isbool(2)", 0}, {"isint(1e300)", 1}, {"isint(1.5)", 0}, {"isnan(nan)", 1}, {"isnan()", 0},
    {"isinf(nan)", 0}, {"isinf(-inf)", 1}, {"isinf()", 0}, {"isint()", 0}, {"isbool()", 0}, {"atan2(1,0)", M_PI / 2},
    {"xor(5,3)", 6}, {"xor(2.7,1)", 3}, {"rol(1)", 2}, {"rol(5,0)", 5}, {"rol(5,64)", 5}, {"rol(1,65)", 2},
    {"ror(1)", -9223372036854775808.0}, {"rol(-2,1)", -1}, {"round(2.5)", 3}, {"round(-2.5)", -2},
    {"round(3.14159,0.01)", 3.14}, {"round(7,0)", 7}, {"round(7,-1)", 7}, {"round(2.2,1,1)", 3},
    {"round(2.7,1,-1)", 2}, {"round(2.2,1,2)", 2}, {"round(2.2,0.5,2)", 2.5}, {"isin(2,1,2,3)", 1},
    {"isin(2)", 0}, {"isin()", 0}, {"isin(2,[1,2])", 1}, {"isin([5,2],5)", 1}, {"isin([2,5],5)", 0},
    {"isval(3.5)", 1}, {"isval(-1e3)", 1}, {"isval( 7)", 1}, {"isval(x)", 0}, {"isval(1+1)", 0}, {"isval(2 )", 0},
    {"isval()", 0}, {"exp(inf)", inf}, {"sqrt(-1)==sqrt(-1)", 1}, {"log(0)", -inf},
  };
  for (const auto &c : cases) {
    // This comparison tolerates a few units in the last place and treats equal infinities as
    // equal, which the rows with inf need.
    EXPECT_DOUBLE_EQ(eval(c.expr), c.value) << c.expr;
    // Constant arguments fold; the same call on a variable computes the same at run time.
    if (!std::strstr(c.expr, "isin") && !std::strstr(c.expr, "isval") && !std::strstr(c.expr, "()") &&
        !std::strstr(c.expr, "=="))
      EXPECT_EQ(records(c.expr), 0U) << c.expr;
  }
  // The left side reads x, set to 0.7, and is computed at run time; the right side has constants
  // only. Exact equality means that folding an expression must not change its value.
  const char *const pairs[][2] = {{"sin(x)", "sin(0.7)"}, {"round(x,0.25,1)", "round(0.7,0.25,1)"},
                                  {"rol(x*10,3)", "rol(7,3)"}, {"atan2(x,-1)", "atan2(0.7,-1)"}, {"sinc(x)", "sinc(0.7)"},
                                  {"int(x*10)", "int(7)"}, {"isint(x)", "isint(0.7)"}, {"xor(x*10,1)", "xor(7,1)"}};
  for (const auto &p : pairs) EXPECT_EQ(eval(p[0], Lumo<float>::const_empty(), 0.7), eval(p[1])) << p[0];
  EXPECT_EQ(records("sqrt(4)"), 0U);
  // A function of scalars applies to each value of a vector.
  EXPECT_EQ(eval_vector("sin([0,1])"), (std::vector<double>{0, std::sin(1.0)}));
  // The scalar is paired with each value of the vector: atan2(1,0) is pi/2 and atan2(1,1) is pi/4.
  EXPECT_EQ(eval_vector("atan2(1,[0,1])"), (std::vector<double>{M_PI / 2, M_PI / 4}));
  // 1.26/0.5 = 2.52 rounds to 3 steps, which is 1.5; 2.5 is already a multiple of the step.
  EXPECT_EQ(eval_vector("round([1.26,2.5],0.5)"), (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(eval_vector("rol([1,2],2)"), (std::vector<double>{4, 8}));
  // The special values come in through x, so these calls are tested at run time and not folded.
  EXPECT_EQ(eval("isnan(x)", Lumo<float>::const_empty(), std::nan("")), 1);
  EXPECT_EQ(eval("isinf(x)", Lumo<float>::const_empty(), -std::numeric_limits<double>::infinity()), 1);
}

// The full messages are compared, including the position of the argument and the types allowed
// there. atan2() takes a second vector only if its size matches the first, while the step and the
// direction of round() must be scalars.
TEST(Functions, ArgumentErrors) {
  EXPECT_EQ(error_of("atan2([1,2],[1,2,3])"), "[frov_math_parser] Lumo<float>::fill(): Function 'atan2()': Second "
                                              "argument has invalid type 'vector3' (should be 'scalar' or "
                                              "'vector2'), in expression 'atan2([1,2],[1,2,3])'.");
  EXPECT_EQ(error_of("round(1,[1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'round()': Second argument "
                                        "has invalid type 'vector2' (should be 'scalar'), in expression "
                                        "'round(1,[1,2])'.");
  EXPECT_EQ(error_of("round(1,1,[1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'round()': Third "
                                          "argument has invalid type 'vector2' (should be 'scalar'), in expression "
                                          "'round(1,1,[1,2])'.");
  EXPECT_EQ(error_of("xor(1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'xor()': Missing argument, in "
                                "expression 'xor(1)'.");
}

TEST(Functions, RandomDraws) {
  // u is uniform in [0, 1], g Gaussian; both draw at each evaluation.
  lumo::_rand(1234, true);
  // Compiled once and evaluated 1000 times. If u were folded into a constant, the lowest and
  // highest values would be equal and the last two bounds could not both hold.
  parser mp("u", "eval", Lumo<float>::const_empty());
  // Starting at the opposite ends of the range lets the first draw replace both.
  double lo = 1, hi = 0;
  for (int k = 0; k < 1000; ++k) {
    const double v = mp(0, 0, 0, 0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  EXPECT_LT(lo, 0.05);
  EXPECT_GT(hi, 0.95);
  // The shared generator's state decides the value.
  lumo::_rand(77, true);
  const double first = eval("u(2,4)");
  // Seeding again with the same number must reproduce the draw exactly; the formula keeps no
  // random state of its own here.
  lumo::_rand(77, true);
  EXPECT_EQ(eval("u(2,4)"), first);
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 4);
  lumo::_rand(77, true);
  // Takes the first raw draw after the seed and scales it. The next check seeds again, so u must
  // use that same first draw, and compiling the formula must not consume one before it.
  const double expected = lumo::_rand() * (1.0 / 16777215);
  lumo::_rand(77, true);
  EXPECT_EQ(eval("u"), expected);
  // Two separate draws and their sum. Treating both g as one common value would need fewer records
  // and would correlate them.
  EXPECT_EQ(records("g+g"), 3U);
}

// These checks hold only where no X11 display can be opened; with a screen the calls would not
// fail as expected.
TEST(Functions, DisplayWithoutAScreen) {
  // The viewers fail to open their window, after display(X) has printed X.
  for (const char *e : {"display(1)", "display()", "display([1,2,3],2,2)"})
    EXPECT_EQ(run_error_of(e), "LumoDisplay::screen_width(): Failed to open X11 display.") << e;
  // A viewer of a list image that fails leaves nothing locked: printing goes on.
  LumoList<float> list;
  Lumo<float>(2, 2, 1, 1, 1.0f).move_to(list);
  EXPECT_EQ(run_error_of("display(#0)", Lumo<float>::const_empty(), nullptr, nullptr, &list),
            "LumoDisplay::screen_width(): Failed to open X11 display.");
  lumo_test::ConsoleCapture capture;
  EXPECT_EQ(eval("print(4)"), 4);
  // The error is expected and ignored here; what counts is the line printed before it, which
  // repeats the argument as written, blanks included.
  run_error_of("x = 2; display(x + 1)");
  EXPECT_NE(capture.text().find("\n[frov_math_parser] x + 1 = 3"), std::string::npos) << capture.text();
  // The sizes are scalars, and the image form needs images.
  EXPECT_EQ(error_of("display(1,[1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'display()': Second "
                                          "argument has invalid type 'vector2' (should be 'scalar'), in expression "
                                          "'display(1,[1,2])'.");
  // No list is passed this time, so #0 has no image to refer to.
  EXPECT_EQ(error_of("display(#0)"), "[frov_math_parser] Lumo<float>::fill(): Function 'display()': Invalid call with "
                                     "an empty image list, in expression 'display(#0)'.");
  // The sizes lay the values out as a column, a view or a zero-padded copy; products that wrap 32
  // or 64 bits are copies, never views past the values.
  using lumo_library::math::display_as;
  // A size that is zero or negative gives a column. Otherwise the product of the sizes is compared
  // with the count: 2*2 matches 4 values and can be a view, but 3 values need a padded copy.
  // 65536*65536 is 2^32, which becomes 0 in 32 bits, and 2^32*2^32 becomes 0 in 64 bits; such a 0
  // would no longer look larger than the 3 values present.
  const struct {
    std::uint64_t count;
    std::int64_t w, h, d, s;
    display_as layout;
  } layouts[] = {
      {4, 2, 2, 1, 1, display_as::view},        {3, 2, 2, 1, 1, display_as::copy},
      {3, 0, 1, 1, 1, display_as::column},      {3, 2, 1, 1, -1, display_as::column},
      {1, 1, 1, 1, 1, display_as::view},        {3, 65536, 65536, 1, 1, display_as::copy},
      {3, 4294967296, 1, 1, 1, display_as::copy}, {3, 1LL << 32, 1LL << 32, 1, 1, display_as::copy},
      {12, 2, 3, 2, 1, display_as::view},       {12, 2, 3, 2, 2, display_as::copy},
  };
  for (const auto &c : layouts)
    EXPECT_EQ(lumo_library::math::display_layout(c.count, c.w, c.h, c.d, c.s), c.layout)
        << c.count << " values as " << c.w << "x" << c.h << "x" << c.d << "x" << c.s;
  // A macro may take such a name only when no built-in has it.
  EXPECT_EQ(eval("myfunc(a)=a+1;myfunc(1)"), 2);
}

TEST(Functions, NameTableSortedWithoutDuplicates) {
  // Names are found by bisection: a row out of order or twice would hide functions.
  std::size_t count = 0;
  const parser::function_entry *const table = parser::function_table(count);
  // With fewer than two rows the first loop would compare nothing and pass, so the test stops
  // here.
  ASSERT_GT(count, 1U);
  // Strictly less rejects equal names as well as wrong order. Comparing neighbours is enough,
  // since the order carries over from row to row.
  for (std::size_t k = 1; k < count; ++k)
    EXPECT_LT(std::strcmp(table[k - 1].name, table[k].name), 0) << table[k - 1].name << " before " << table[k].name;
  // Each name must lead back to its own row, compared by address. This includes the first and last
  // rows, where a bisection with a wrong bound would miss.
  for (std::size_t k = 0; k < count; ++k)
    EXPECT_EQ(parser::find_function(table[k].name, (unsigned int)std::strlen(table[k].name)), table + k)
        << table[k].name;
}

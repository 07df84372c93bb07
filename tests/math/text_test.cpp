// Printing and tracing of expressions, and the string functions.
#include "math_helpers.h"

#include "support/test_helpers.h"

using namespace math_test;

namespace {

// The console text of one evaluation of expr, and its value in *value.
std::string console_of(const char *expr, double *value = nullptr) {
  // The capture is constructed before the evaluation because print() and echo() write while the
  // expression runs, and the text is read before the capture goes out of scope.
  lumo_test::ConsoleCapture capture;
  const double v = eval(expr);
  if (value) *value = v;
  return capture.text();
}

// Builds the expected value of a string result: one double per character, plus a closing 0 when
// with_zero is set. The length comes from strlen(), so text itself cannot hold an inner 0. A
// string result carries the 0 only when its size leaves room for it, hence the flag.
values codes(const char *text, const bool with_zero) {
  values res(text, text + std::strlen(text));
  if (with_zero) res.push_back(0);
  return res;
}
}  // namespace

// Each message starts with a newline instead of ending with one, and quotes the argument's source
// text with the blanks around it removed, so print( x ) shows x. print() also returns a value,
// that of its last argument: print(1, 2) gives 2.
TEST(Printing, PrintAndPrints) {
  double v = 0;
  EXPECT_EQ(console_of("x=2;print(x + 1)", &v), "\n[frov_math_parser] x + 1 = 3");
  EXPECT_EQ(v, 3);
  EXPECT_EQ(console_of("x=2;print( x )"), "\n[frov_math_parser] x = 2");
  EXPECT_EQ(console_of("prints(65)"), "\n[frov_math_parser] 65 = 65 = 'A'");
  EXPECT_EQ(console_of("print([1,2,3])"), "\n[frov_math_parser] [1,2,3] = [ 1,2,3 ] (size: 3)");
  EXPECT_EQ(console_of("prints([97,98])"), "\n[frov_math_parser] [97,98] = [ 97,98 ] = 'ab' (size: 2)");
  EXPECT_EQ(console_of("print(1, 2)", &v), "\n[frov_math_parser] 1 = 1\n[frov_math_parser] 2 = 2");
  EXPECT_EQ(v, 2);
  // Long texts are cut to 59 characters and "(...)".
  const std::string long_name(70, 'a');
  // The name has 70 characters, so the message keeps the first 59, adds the ellipsis and still
  // ends with the full value.
  const std::string expr = long_name + "=1;print(" + long_name + ")";
  EXPECT_EQ(console_of(expr.c_str()), "\n[frov_math_parser] " + long_name.substr(0, 59) + "(...) = 1");
}

// Vectors of up to 128 values are printed whole. With 129 values, the first 64 and the last 64
// appear and "..." stands for the rest, which here is just the value at index 64.
TEST(Printing, LongVectors) {
  std::string all;
  for (int k = 0; k < 128; ++k) all += (k ? "," : "") + std::to_string(k);
  EXPECT_EQ(console_of("v=vector128(0);for(k=0,k<128,++k,v[k]=k);print(v)"),
            "\n[frov_math_parser] v = [ " + all + " ] (size: 128)");
  std::string cut;
  for (int k = 0; k < 64; ++k) cut += std::to_string(k) + ",";
  cut += "...,";
  // Starts at 65 because index 64 is the value left out; the last value, 128, takes no comma.
  for (int k = 65; k < 129; ++k) cut += std::to_string(k) + (k < 128 ? "," : "");
  EXPECT_EQ(console_of("v=vector129(0);for(k=0,k<129,++k,v[k]=k);print(v)"),
            "\n[frov_math_parser] v = [ " + cut + " ] (size: 129)");
}

// Numbers are echoed with 17 significant digits. A vector argument is written as characters up to
// its first 0, so 67 is dropped, yet the next argument still follows and the line reads AB!.
TEST(Printing, Echo) {
  EXPECT_EQ(console_of("echo('x = ', 1/3)"), "\nx = 0.33333333333333331");
  EXPECT_EQ(console_of("echo([65,66,0,67],'!')"), "\nAB!");
  EXPECT_EQ(error_of("echo()"), "[frov_math_parser] Lumo<float>::fill(): Function 'echo()': Missing argument, in "
                                "expression 'echo()'.");
}

// Index -1 counts from the end of the list, which holds one image, so the message names image 0.
// Printing an image has no numeric result and gives NaN. Without a list, the same function is an
// error.
TEST(Printing, Images) {
  LumoList<float> list;
  list.insert(Lumo<float>(2, 1, 1, 1, 3.f));
  Lumo<float> out;
  // console_of() passes no image list to eval(), so this test needs a capture of its own.
  lumo_test::ConsoleCapture capture;
  EXPECT_TRUE(std::isnan(eval("print(#-1)", out, 0, 0, 0, 0, &out, &list, &list)));
  EXPECT_NE(capture.text().find("[ Image #0 ]"), std::string::npos);
  EXPECT_EQ(error_of("print(#0)"), "[frov_math_parser] Lumo<float>::fill(): Function 'print()': Invalid call with an "
                                   "empty image list, in expression 'print(#0)'.");
}

TEST(Printing, Debug) {
  const std::string text = console_of("debug(x = 1; y = 2)");
  // A start line, one line per record of the block, an end line at the same indentation.
  std::vector<std::string> lines;
  // Splits the text into lines. Each line begins at a newline, so a piece runs from just after one
  // newline to just before the next, or to the end of the text.
  std::size_t at = 0;
  while ((at = text.find('\n', at)) != std::string::npos) {
    const std::size_t next = text.find('\n', at + 1);
    lines.push_back(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    // Steps past the newline just handled; otherwise find() would return the same position
    // forever.
    at += 1;
  }
  // A fatal check, because the lines below index the vector up to 3.
  ASSERT_EQ(lines.size(), 4U) << text;
  EXPECT_NE(lines[0].find("]: Start debugging expression 'x = 1; y = 2', code length 2 -> mem["), std::string::npos);
  EXPECT_NE(lines[1].find("]:   Opcode "), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("] -> mem["), std::string::npos);
  EXPECT_NE(lines[2].find("= 2"), std::string::npos);
  EXPECT_NE(lines[3].find("]: End debugging expression 'x = 1; y = 2' -> mem["), std::string::npos);
  EXPECT_NE(lines[3].find("= 2 (memsize: "), std::string::npos);
  // Nested blocks indent further; the value is the expression's.
  double v = 0;
  // x defaults to 0, so 3+x is 3, and both debug() calls pass that value on.
  const std::string nested = console_of("debug(debug(3+x))", &v);
  EXPECT_EQ(v, 3);
  EXPECT_NE(nested.find("]:   Start debugging expression '3+x'"), std::string::npos) << nested;
  // A break inside goes on to the loop.
  EXPECT_EQ(eval("s=0;for(k=0,k<5,++k,debug(s+=k;k==2?break()));s"), 3);
}

TEST(Strings, Values) {
  const struct {
    const char *expr;
    values expected;
  } cases[] = {
    // The values after the text and its 0 are not written.
    {"cats('ab','cd',10)", {97, 98, 99, 100, 0}},
    {"cats('ab','cd',3)", {97, 98, 99}},
    {"cats('x',65,4)", {120, 65, 0}},
    {"cats(5)", {0}},
    {"vtos(-1/3,-1)", codes("-0.333333", true)},
    {"vtos(2,5)", codes("2", true)},
    {"vtos(1/3)", codes("0.3333333333333333", false)},
    {"vtos(12345,0,3)", codes("123", false)},
    {"vtos(12345,0,5)", codes("12345", false)},
    {"vtos(12345,0,6)", codes("12345", true)},
    {"vtos(1/3,-7,9)", codes("0.333333", true)},
    {"vtos(2,10000,4)", codes("2", true)},
    {"lowercase('Ab[')", {97, 98, 91}},
    {"uppercase('aB{')", {65, 66, 123}},
  };
  for (const auto &c : cases) {
    values got = eval_vector(c.expr);
    // Cuts only a longer result. A shorter one keeps its size and fails the comparison, so missing
    // characters are still noticed.
    if (got.size() > c.expected.size()) got.resize(c.expected.size());
    EXPECT_EQ(got, c.expected) << c.expr;
  }
  const values v123 = eval_vector("vtos([1,2,3],0)");
  // Without a size argument the vector form reserves 65 values for this input. The check is fatal
  // because the next line reads the first six of them.
  ASSERT_EQ(v123.size(), 65U);
  EXPECT_EQ(values(v123.begin(), v123.begin() + 6), codes("1,2,3", true));
  // The full text is 1,22,333. A size of 5 keeps the first five characters and leaves no room for
  // a closing 0.
  const values cut = eval_vector("vtos([1,22,333],0,5)");
  EXPECT_EQ(cut, codes("1,22,", false));
  // Characters 128 to 255 are stored as negative codes.
  EXPECT_EQ(eval_vector("cats(200,2)"), (values{-56, 0}));
}

// stov() skips leading blanks and ignores trailing text unless its third argument is 1: '12abc'
// gives 12, or NaN when strict. A start index at or past the end, or below 0, gives NaN. Case
// changes add or subtract 32 and keep a fraction, so 65.5 becomes 97.5.
TEST(Strings, Scalars) {
  const double nan = std::nan("");
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"stov('  12.5')", 12.5}, {"stov('12abc')", 12}, {"stov('12abc',0,1)", nan}, {"stov('abc')", nan},
    {"stov('x42',1)", 42}, {"stov('42',2)", nan}, {"stov('42',-1)", nan}, {"stov(_'7')", 7}, {"stov(65)", nan},
    {"stov('7')", 7}, {"stov('1e3')", 1000}, {"lowercase(_'A')", 97}, {"uppercase(_'a')", 65}, {"lowercase(91)", 91},
    {"lowercase(65.5)", 97.5}, {"narg()", 0}, {"narg(a, b, (c, d))", 3}, {"narg(a,)", 2}, {"narg(undefined)", 1},
  };
  // NaN never equals itself, so EXPECT_EQ would fail on the rows that expect it.
  for (const auto &c : cases) EXPECT_TRUE(same(eval(c.expr), c.value)) << c.expr << " = " << eval(c.expr);
  // Constant arguments are folded while compiling, and narg() only counts its arguments, so a and
  // b need not exist.
  EXPECT_EQ(records("lowercase(_'A')+narg(a,b)"), 0U);
  // Here the argument is known only when the expression runs, which exercises the path that the
  // constant cases above skip.
  EXPECT_EQ(eval("lowercase(x)", Lumo<float>::const_empty(), 66), 98);
}

TEST(Strings, Errors) {
  // The messages leave out the prefix with the library and function names that error_of() returns
  // elsewhere.
  const char *const cases[][2] = {
    {"cats('a',0)", "Function 'cats()': First argument (of type 'scalar') is not a strictly positive integer "
                    "constant, in expression 'cats('a',0)'."},
    {"vtos(1,[2])", "Function 'vtos()': Second argument has invalid type 'vector1' (should be 'scalar'), in "
                    "expression 'vtos(1,[2])'."},
    {"vtos(1,0,x)", "Function 'vtos()': Third argument (of type 'scalar') is not a strictly positive integer "
                    "constant, in expression 'vtos(1,0,x)'."},
    {"stov('1',[0])", "Function 'stov()': Second argument has invalid type 'vector1' (should be 'scalar'), in "
                      "expression 'stov('1',[0])'."},
  };
  expect_compile_errors(cases);
}

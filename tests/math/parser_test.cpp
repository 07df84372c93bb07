// The parser object: construction, slot memory, per-thread copies, begin and end blocks, and the
// compile-time messages with their excerpts.
#include "math_helpers.h"

#include <limits>

using namespace math_test;

TEST(Parser, TextIsNormalisedBeforeCompiling) {
  EXPECT_EQ(eval("  ;; 1+2 ; ;  "), 3);
  EXPECT_EQ(eval("1\t+\n2"), 3);
  EXPECT_EQ(eval("x\r*\ry", Lumo<float>::const_empty(), 2, 3), 6);
  // A byte of 128 or more is a blank too.
  EXPECT_EQ(eval("1\xA0+\xFF" "2"), 3);
}

TEST(Parser, EmptyExpressionsAreRejectedFirst) {
  const std::string message = "[frov_math_parser] Lumo<float>::fill(): Empty expression.";
  EXPECT_EQ(error_of(""), message);
  {
    lumo::silent_exceptions quiet;
    EXPECT_THROW(parser(nullptr, "fill", Lumo<float>::const_empty()), LumoArgumentException);
  }
  // Only blanks and ';': an empty text, which compile reports as a missing item.
  // Without a label the format leaves two blanks.
  EXPECT_EQ(error_of(" ; ;"), "[frov_math_parser] Lumo<float>::fill():  Missing item, in expression ''.");
  EXPECT_EQ(error_of("()"), "[frov_math_parser] Lumo<float>::fill():  Missing item, in expression '()'.");
  EXPECT_EQ(error_of("sqrt()"), "[frov_math_parser] Lumo<float>::fill(): Function 'sqrt()': Missing argument, in "
                                "expression 'sqrt()'.");
  // The default calling name.
  lumo::silent_exceptions quiet;
  try {
    parser mp("", nullptr, Lumo<float>::const_empty());
    FAIL();
  } catch (const LumoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>::lumo_math_parser(): Empty expression.");
  }
}

TEST(Parser, ReservedSlotsAndResults) {
  const Lumo<float> img = ramp(5, 4, 3, 2);
  {
    parser mp("3", "eval", img);
    EXPECT_EQ(mp.result_size, 0U);
    EXPECT_EQ(mp.result_ptr, mp.slots._data + 3);
    EXPECT_EQ(mp.code_size(), 0U);
    EXPECT_EQ(mp(0, 0, 0, 0), 3);
  }
  const struct {
    const char *expr;
    unsigned int slot;
  } slots[] = {{"-5", 15}, {"0.5", 16}, {"nan", 29}, {"-NaN", 29}, {"0", 0}, {"-0", 0}, {"10", 10}, {"t", 17},
               {"w", 18}, {"h", 19}, {"d", 20}, {"s", 21}, {"r", 22}, {"wh", 23}, {"whd", 24}, {"whds", 25},
               {"l", 26}, {"e", 27}, {"pi", 28}, {"x", 30}, {"y", 31}, {"z", 32}, {"c", 33}};
  for (const auto &c : slots) {
    parser mp(c.expr, "eval", img);
    EXPECT_EQ(mp.result_ptr - mp.slots._data, (long)c.slot) << c.expr;
  }
  EXPECT_EQ(eval("whds", img), 120);
  EXPECT_EQ(eval("r", img), 0);
  EXPECT_EQ(eval("r", Lumo<float>(img, true)), 1);
  EXPECT_DOUBLE_EQ(eval("e"), 2.718281828459045);
  // A vector result: the head reads NaN, the values follow it.
  parser mp("[1,2,3]", "eval", img);
  EXPECT_EQ(mp.result_size, 3U);
  EXPECT_TRUE(std::isnan(mp(0, 0, 0, 0)));
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 4), (std::vector<double>{1, 2, 3}));
}

TEST(Parser, ConstantsShareSlots) {
  // -6, 11 and 2.5 get constant slots; a value asked twice has one slot.
  parser mp("[-6,11,2.5,2.5,3]", "eval", Lumo<float>::const_empty());
  ASSERT_EQ(mp.code_size(), 1U);
  const unsigned long *const w = mp.main_code._images[0]._data;
  EXPECT_GE(w[4], 34UL);
  EXPECT_GE(w[5], 34UL);
  EXPECT_NE(w[4], w[5]);
  EXPECT_EQ(w[6], w[7]);
  EXPECT_EQ(w[8], 3UL);
  EXPECT_EQ(mp.slots._data[w[6]], 2.5);
  // Past 1024 distinct cached values, a new value asked twice takes two slots.
  std::string text = "[";
  for (int k = 0; k < 1030; ++k) text += std::to_string(k + 0.25) + ",";
  text += "7777.5,7777.5]";
  parser big(text.c_str(), "eval", Lumo<float>::const_empty());
  const unsigned long *const v = big.main_code._images[0]._data;
  const unsigned long n = v[3];
  EXPECT_NE(v[4 + n - 1], v[4 + n - 2]);
  EXPECT_EQ(big.slots._data[v[4 + n - 1]], 7777.5);
  EXPECT_EQ(big.slots._data[v[4 + n - 2]], 7777.5);
}

TEST(Parser, TemporariesAreReused) {
  // A left variable and a right temporary: the result lands in the temporary.
  parser mp("a=x;b=y;a-(b+1)", "eval", Lumo<float>::const_empty());
  const unsigned long *const last = mp.main_code._images[mp.code_size() - 1]._data;
  const unsigned long *const mul = mp.main_code._images[mp.code_size() - 2]._data;
  EXPECT_EQ(last[1], mul[1]);
  // The sum of four variables uses one temporary for its three additions.
  parser sum("a=x;b=y;c1=z;d1=c;a-b-c1-d1", "eval", Lumo<float>::const_empty());
  const unsigned int n = sum.code_size();
  EXPECT_EQ(sum.main_code._images[n - 1]._data[1], sum.main_code._images[n - 3]._data[1]);
}

TEST(Parser, SlotMemoryGrowsAndIsTrimmed) {
  // 200 values in a memory of 96: the memory grows to 392 at once; it is used enough to be kept.
  std::string text = "[";
  for (int k = 0; k < 200; ++k) text += "x,";
  text.back() = ']';
  parser big(text.c_str(), "eval", Lumo<float>::const_empty());
  EXPECT_EQ(big.slots._width, 392U);
  big(7, 0, 0, 0);
  EXPECT_EQ(big.result_ptr[200], 7);
  // 70 values: grown to 262 slots, of which 105 are used; trimmed to those, results unchanged.
  text = "[";
  for (int k = 0; k < 70; ++k) text += "x,";
  text.back() = ']';
  parser trimmed(text.c_str(), "eval", Lumo<float>::const_empty());
  EXPECT_EQ(trimmed.slots._width, 105U);
  trimmed(7, 0, 0, 0);
  for (int k = 0; k < 70; ++k) EXPECT_EQ(trimmed.result_ptr[1 + k], 7);
}

TEST(Parser, BeginAndEndSeeTheirCoordinates) {
  const Lumo<float> img = ramp(5, 4, 3, 2);
  Lumo<float> out(img);
  parser mp("begin(b=[x,y,z,c]);end(i(0,0,0,0)=x+y+z+c);b", "eval", img, &out);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 5), (std::vector<double>{0, 0, 0, 0}));
  mp(1, 1, 1, 1);
  mp.end();
  EXPECT_EQ(out(0, 0, 0, 0), 4 + 3 + 2 + 1);
  // Without a pixel buffer every coordinate is 0 in end().
  parser empty("end(k=x+y+z+c+1);k", "eval", Lumo<float>::const_empty());
  empty.end();
  EXPECT_EQ(*empty.result_ptr, 1);
  // An evaluation after end() runs the main code only.
  mp(2, 2, 0, 0);
  EXPECT_EQ(out(0, 0, 0, 0), 4 + 3 + 2 + 1);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 5), (std::vector<double>{0, 0, 0, 0}));
  // An expression without end() changes nothing at end().
  parser plain("x", "eval", img);
  EXPECT_EQ(plain(2, 0, 0, 0), 2);
  plain.end();
  EXPECT_EQ(*plain.result_ptr, 2);
}

TEST(Parser, ThreadCopies) {
  const Lumo<float> img = ramp();
  parser mp("a=x+t;a", "eval", img);
  EXPECT_EQ(mp(1, 0, 0, 0), 1);
  parser copy(mp, 3);
  EXPECT_EQ(copy(1, 0, 0, 0), 4);
  EXPECT_EQ(mp(1, 0, 0, 0), 1);
  EXPECT_EQ(&copy.active_code, &mp.main_code);
  EXPECT_EQ(copy.result_ptr - copy.slots._data, mp.result_ptr - mp.slots._data);
  EXPECT_EQ(copy.end_code._count, 0U);
  // t alone reads 0 in the source parser.
  parser t("t", "eval", img);
  EXPECT_EQ(t(0, 0, 0, 0), 0);
  EXPECT_EQ(parser(t, 5)(0, 0, 0, 0), 5);
  // The placeholder parser has no code.
  parser none;
  EXPECT_EQ(none(1, 2, 3, 4), 0);
  none.end();
}

TEST(Parser, NestingErrors) {
  EXPECT_EQ(error_of("(1+2"), "[frov_math_parser] Lumo<float>::fill(): Unbalanced parentheses/brackets, in "
                              "expression '(1+2'.");
  EXPECT_EQ(error_of("1+2)"), "[frov_math_parser] Lumo<float>::fill(): Unbalanced parentheses/brackets, in "
                              "expression '1+2)'.");
  EXPECT_EQ(error_of("'abc"), "[frov_math_parser] Lumo<float>::fill(): Unterminated string literal, in expression "
                              "''abc'.");
  const std::string longer(100, 'a');
  EXPECT_EQ(error_of(("(" + longer).c_str()),
            "[frov_math_parser] Lumo<float>::fill(): Unbalanced parentheses/brackets, in expression '(" +
                std::string(58, 'a') + "(...)'.");
  // A quote inside ['...'] closes only before ']'; an escaped bracket opens no level.
  EXPECT_EQ(error_of("['it's']"), "");
  EXPECT_EQ(eval_vector("['it's']"), (std::vector<double>{105, 116, 39, 115}));
  EXPECT_EQ(error_of("'\\('"), "");
}

TEST(Parser, DepthLimit) {
  const std::string deep = std::string(300, '(') + "x" + std::string(300, ')');
  const std::string message = error_of(deep.c_str());
  EXPECT_EQ(message.rfind("[frov_math_parser] Lumo<float>::fill(): Call stack overflow (infinite recursion?), in "
                          "expression '...",
                          0),
            0U)
      << message;
  EXPECT_EQ(error_of("f(x)=f(x)+1;f(1)").rfind("[frov_math_parser] Lumo<float>::fill(): When substituting function "
                                               "'f()': Call stack overflow (infinite recursion?)",
                                               0),
            0U);
}

TEST(Parser, ExcerptsOfMessages) {
  // A sub-expression in the first four characters: no leading "..."; one that ends the text: no trailing.
  EXPECT_EQ(error_of("atan2(1,[1,2])+1"),
            "");
  EXPECT_EQ(error_of("rol(1,[1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'rol()': Second argument has "
                                      "invalid type 'vector2' (should be 'scalar'), in expression 'rol(1,[1,2])'.");
  EXPECT_EQ(error_of("1+2+rol(1,[1,2])+3"),
            "[frov_math_parser] Lumo<float>::fill(): Function 'rol()': Second argument has invalid type 'vector2' "
            "(should be 'scalar'), in expression '1+2+rol(1,[1,2])...'.");
  EXPECT_EQ(error_of("12345+rol(1,[1,2])+3"),
            "[frov_math_parser] Lumo<float>::fill(): Function 'rol()': Second argument has invalid type 'vector2' "
            "(should be 'scalar'), in expression '...345+rol(1,[1,2])...'.");
  const std::string tail(80, '1');
  EXPECT_EQ(error_of(("rol(1,[1,2])+" + tail).c_str()),
            "[frov_math_parser] Lumo<float>::fill(): Function 'rol()': Second argument has invalid type 'vector2' "
            "(should be 'scalar'), in expression 'rol(1,[1,2])+" + std::string(46, '1') + "(...)...'.");
  // Ordinal words and nouns.
  EXPECT_EQ(error_of("arg(1,1,2,3,4,5,6,7,[1,2])"),
            "[frov_math_parser] Lumo<float>::fill(): Function 'arg()': Ninth argument has invalid type 'vector2' "
            "(should be 'scalar'), in expression 'arg(1,1,2,3,4,5,6,7,[1,2])'.");
  EXPECT_EQ(error_of("arg(1,1,2,3,4,5,6,7,8,[1,2])"),
            "[frov_math_parser] Lumo<float>::fill(): Function 'arg()': One of the argument has invalid type "
            "'vector2' (should be 'scalar'), in expression 'arg(1,1,2,3,4,5,6,7,8,[1,2])'.");
  EXPECT_EQ(error_of("if([1,2],1,2)"),
            "[frov_math_parser] Lumo<float>::fill(): Function 'if()': First argument has invalid type 'vector2' "
            "(should be 'scalar'), in expression 'if([1,2],1,2)'.");
  EXPECT_EQ(error_of("!!(sqrt([1,2])||1)"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '||': Left-hand operand has invalid type 'vector2' "
            "(should be 'scalar'), in expression '!!(sqrt([1,2])||1)...'.");
  // Inside a macro's body the calling function names the macro.
  EXPECT_EQ(error_of("foo(a)=rol(1,a);foo([1,2])"),
            "[frov_math_parser] Lumo<float>::fill(): When substituting function 'foo()': Function 'rol()': Second "
            "argument has invalid type 'vector2' (should be 'scalar'), in expression 'rol(1,([1,2]))'.");
}

TEST(Parser, ConstantChecks) {
  EXPECT_EQ(error_of("const a=x"), "[frov_math_parser] Lumo<float>::fill(): Operator '=': Second argument (of type "
                                   "'scalar') is not a constant, in expression 'const a=x'.");
  EXPECT_EQ(error_of("v=[1,2,3];v[0,2.5]"),
            "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Second argument (of type 'scalar') is not a "
            "strictly positive integer constant, in expression '...,3];v[0,2.5]'.");
  EXPECT_EQ(error_of("v=[1,2,3];v[1,0]"),
            "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Second argument (of type 'scalar') is not a "
            "strictly positive integer constant, in expression '...,3];v[1,0]'.");
  EXPECT_EQ(error_of("v=[1,2,3];v[1,x]"),
            "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Second argument (of type 'scalar') is not a "
            "strictly positive integer constant, in expression '...,3];v[1,x]'.");
  EXPECT_NE(error_of("v=[1,2,3];v[1,3e9]").find("is not a strictly positive integer constant"), std::string::npos);
}

TEST(Parser, RecordsAreCheckedAgainstTheOpcodeTable) {
  typedef parser::mp_func f;
  // Fixed layouts take exactly their words; a variable one at least its fixed words, its height
  // word holding the record's length.
  const unsigned long add[] = {(unsigned long)(f)&parser::mp_add, 40, 41, 42};
  parser::check_record(add, 4);
  EXPECT_DEATH(parser::check_record(add, 3), "internal error");
  const unsigned long init[] = {(unsigned long)(f)&parser::mp_vector_init, 40, 6, 2, 41, 42};
  parser::check_record(init, 6);
  EXPECT_DEATH(parser::check_record(init, 5), "internal error");
  const unsigned long stranger[] = {(unsigned long)&std::strlen, 40};
  EXPECT_DEATH(parser::check_record(stranger, 2), "internal error");
  EXPECT_STREQ(parser::opcode_name(&parser::mp_vector_init), "mp_vector_init");
  EXPECT_EQ(parser::opcode_name((f)(void *)&std::strlen), nullptr);
}

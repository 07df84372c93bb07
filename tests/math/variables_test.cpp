// Variables and assignment, compound assignment, increment and decrement, user macros.
#include "math_helpers.h"

using namespace math_test;

// An assignment is itself an expression whose value is the one assigned, even when a run-time
// index is out of range: v[k]=1 with k=3 gives 1 but stores nothing. Reading a built-in such as x
// copies it, so a later a=5 leaves x at 7. Assigning to a built-in name hides it. Fractional
// indices are cut toward zero, so v[-0.5] reads v[0].
TEST(Variables, AssignmentAndReading) {
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"a=b=3;a+b", 6}, {"(a=3)+1", 4}, {"(a=3)+1;a", 3}, {"a=1;a+=2;a", 3}, {"pi=3;pi", 3}, {"i=3;i", 3},
    {"a=x;a=5;x", 7}, {"a=t;a=5;t", 0}, {"v=[1,2,3];v[1]=7;v[1]", 7}, {"v=[1,2,3];v[1]=7", 7},
    {"v=[1,2,3];k=3;v[k]=1", 1}, {"v=[1,2,3];v[-0.5]", 1}, {"v=[1,2,3];k=2;v[k]", 3}, {"v=[1,2,3];k=5;v[k]", 0},
    {"x=5;x", 5}, {"interpolation", 0}, {"boundary", 0}, {"boundary=2;boundary", 2}, {"c?a=1:b=2", 1},
    {"_a1=2;_a1*2", 4}, {"A=1;a=2;A", 1}, {"a=1;(a)=2;a=a+1", 3}, {"wh=4;wh", 4}, {"i5=2;i5", 2},
  };
  const Lumo<float> img = ramp();
  for (const auto &c : cases) {
    // The numbers are the x, y, z and c of the point. x is 7 for the rows that read it, and c is 1
    // so that c?a=1:b=2 takes its first branch.
    const double v = eval(c.expr, img, 7, 0, 0, 1);
    // Reading past the end with a run-time index gives NaN, which EXPECT_EQ cannot match. The 0 in
    // that row is not used, and the text here has to stay identical to the row's.
    if (!std::strcmp(c.expr, "v=[1,2,3];k=5;v[k]")) EXPECT_TRUE(std::isnan(v)) << c.expr;
    else EXPECT_EQ(v, c.value) << c.expr;
  }
  // A scalar assigned to an existing vector fills every element; the size stays 3.
  EXPECT_EQ(eval_vector("v=[1,2,3];v=5;v"), (std::vector<double>{5, 5, 5}));
  // Vectors are assigned by copy, so changing w does not reach v.
  EXPECT_EQ(eval_vector("v=[1,2,3];w=v;w[0]=9;v"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(eval_vector("v=[1,2,3];v[1]=7;v"), (std::vector<double>{1, 7, 3}));
  // An out-of-range write through a run-time index is dropped, leaving all elements as they were.
  EXPECT_EQ(eval_vector("v=[1,2,3];k=3;v[k]=1;v"), (std::vector<double>{1, 2, 3}));
  // Two indices read a sub-vector: 2 values starting at index 1.
  EXPECT_EQ(eval_vector("v=[1,2,3,4];v[1,2]"), (std::vector<double>{2, 3}));
  // A sub-vector is a copy as well, so writing to u1 leaves v alone.
  EXPECT_EQ(eval_vector("v=[1,2,3,4];u1=v[1,2];u1[0]=9;v"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(eval_vector("I=[1,2];I[1]=5;I"), (std::vector<double>{1, 5}));
  // A variable keeps its value from one evaluation to the next.
  parser mp("begin(n=0);n+=1", "eval", img);
  // begin() runs once and sets n to 0, then each call adds 1. The three calls give 1, 2 and 3,
  // which fails if begin() runs again or the memory is reset between calls.
  mp(0, 0, 0, 0);
  mp(0, 0, 0, 0);
  EXPECT_EQ(mp(0, 0, 0, 0), 3);
}

// Messages are compared whole, including the excerpt of the expression, where "..." marks a side
// that was cut. A constant index out of range is an error here, while a run-time one gives NaN or
// is ignored. In a=a+1 the right side is compiled before the name exists, so a is undefined. pi=3
// creates a variable, but (pi)=3 is not a plain name and resolves to the constant first.
TEST(Variables, Errors) {
  const struct {
    const char *expr, *message;
  } cases[] = {
    {"b=a", "[frov_math_parser] Lumo<float>::fill(): Undefined variable 'a' in expression 'b=a'."},
    {"a=a+1", "[frov_math_parser] Lumo<float>::fill(): Undefined variable 'a' in expression 'a=a+1...'."},
    {"const a=2;a=3", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid assignment of already-defined "
                      "const variable 'a', in expression '...a=2;a=3'."},
    {"const a=2;const a=4", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid assignment of "
                            "already-defined const variable 'a', in expression '...a=2;const a=4'."},
    {"a=1;const a=2", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid assignment of non-const "
                      "variable 'a' as a new const variable, in expression 'a=1;const a=2'."},
    {"(pi)=3", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid const lvalue '(pi)', in expression "
               "'(pi)=3'."},
    {"(x)=1", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid lvalue '(x)', in expression '(x)=1'."},
    {"3=4", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid lvalue '3', in expression '3=4'."},
    {"a + b = 1", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid lvalue 'a + b', in expression "
                  "'a + b = 1'."},
    {"v=[1,2,3];v=[1,2]", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Right-hand operand has invalid "
                          "type 'vector2' (should be 'scalar' or 'vector3'), in expression '...,3];v=[1,2]'."},
    {"s1=1;s1=[1,2]", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Right-hand operand has invalid "
                      "type 'vector2' (should be 'scalar'), in expression '...1=1;s1=[1,2]'."},
    {"v=[1,2,3];v[3]=1", "[frov_math_parser] Lumo<float>::fill(): Out-of-bounds reference 'v[3]' (vector 'v' has "
                         "dimension 3), in expression '...,3];v[3]=1...'."},
    {"v=[1,2,3];v[-1]", "[frov_math_parser] Lumo<float>::fill(): Out-of-bounds reference 'v[-1]' (vector 'v' has "
                        "dimension 3), in expression '...,3];v[-1]'."},
    {"s1=1;s1[0]=2", "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Array brackets used on "
                     "non-vector variable 's1', in expression '...1=1;s1[0]=2...'."},
    {"x[0]", "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Array brackets used on non-vector "
             "variable 'x', in expression 'x[0]'."},
    {"1a", "[frov_math_parser] Lumo<float>::fill(): Unrecognized item '1a' in expression '1a'."},
    {"foo(1)", "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'foo(1)' in expression 'foo(1)'."},
  };
  for (const auto &c : cases) EXPECT_EQ(error_of(c.expr), c.message) << c.expr;
  // Nothing is created by a failed first assignment.
  EXPECT_NE(error_of("b=a;b"), "");
}

TEST(Variables, CompoundAssignment) {
  // Evaluated as (a+=b)-=c1: 5+2 is 7, and 7-1 is 6. Grouping from the right would also give 6,
  // since 5+(2-1) is 6, so this line alone does not settle the order.
  EXPECT_EQ(eval("a=5;b=2;c1=1;a+=b-=c1;a"), 6);
  // This one settles it: b keeps its 2, whereas grouping from the right would have lowered it to
  // 1.
  EXPECT_EQ(eval("a=5;b=2;c1=1;a+=b-=c1;b"), 2);
  // Some operators differ from C++. %= gives a result with the sign of the divisor here, so -7
  // modulo 3 is 2, and ^= is a power, so 3^2 is 9 and not the exclusive or, 1. With k=9 the update
  // of v[k] changes nothing and the sum stays 6.
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"a=7;a-=2", 5}, {"a=7;a*=2", 14}, {"a=7;a/=2", 3.5}, {"a=-7;a%=3", 2}, {"a=6;a&=3", 2}, {"a=6;a|=1", 7},
    {"a=3;a^=2", 9}, {"a=3;a<<=2", 12}, {"a=-8;a>>=1", -4}, {"v=[1,2,3];v[1]+=5;v[1]", 7},
    {"v=[1,2,3];k=1;v[k]+=5;v[1]", 7}, {"v=[1,2,3];k=9;v[k]+=5;v[0]+v[1]+v[2]", 6}, {"a=2;a+=1-1", 2},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
  EXPECT_EQ(eval_vector("v=[1,2,3];v*=2;v"), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(eval_vector("v=[1,2,3];v+=[1,1,1];v"), (std::vector<double>{2, 3, 4}));
  // The operand is also the target, and the product is complex: (1+2i) squared is -3+4i. Both
  // parts must be computed from the old values; storing -3 first would turn the second part into
  // -12.
  EXPECT_EQ(eval_vector("z=[1,2];z**=z;z"), (std::vector<double>{-3, 4}));
  // A scalar divisor divides both components.
  EXPECT_EQ(eval_vector("z=[1,2];z//=2;z"), (std::vector<double>{0.5, 1}));
  // A vector literal is accepted on the left, unlike the scalar literal tested below; the result
  // is simply the value of the expression.
  EXPECT_EQ(eval_vector("[1,2]**=2"), (std::vector<double>{2, 4}));
  // The shortcuts emit nothing.
  for (const char *e : {"a=x;a+=0", "a=x;a-=0", "a=x;a*=1", "a=x;a/=1", "z=[x,y];z**=1", "a=x;a+=1-1"})
    EXPECT_EQ(records(e), 1U) << e;
  // These messages name the compound operator as written, not the plain assignment.
  EXPECT_EQ(error_of("2+=1"), "[frov_math_parser] Lumo<float>::fill(): Operator '+=': Invalid const lvalue '2', in "
                              "expression '2+=1'.");
  // The left side is compiled before it is judged as a target, so the unknown name is reported
  // first. Once a and b exist, as in the next check, the sum itself is refused.
  EXPECT_EQ(error_of("(a + b) += 1"), "[frov_math_parser] Lumo<float>::fill(): Undefined variable 'a' in expression "
                                      "'(a + b...'.");
  EXPECT_EQ(error_of("a=1;b=2;(a + b) += 1"), "[frov_math_parser] Lumo<float>::fill(): Operator '+=': Invalid lvalue "
                                              "'(a + b)', in expression '...b=2;(a + b) += 1'.");
  EXPECT_EQ(error_of("v=[1,2,3];v+=[1,1]"), "[frov_math_parser] Lumo<float>::fill(): Operator '+=': Right-hand "
                                            "operand has invalid type 'vector2' (should be 'scalar' or 'vector3'), "
                                            "in expression '...,3];v+=[1,1]'.");
  // The ** operators work on complex numbers, held as vectors of 2 values, so a scalar target is
  // refused.
  EXPECT_EQ(error_of("s1=1;s1**=2"), "[frov_math_parser] Lumo<float>::fill(): Operator '**=': Left-hand operand "
                                     "has invalid type 'scalar' (should be 'vector2'), in expression '...1=1;s1**=2'.");
}

// The prefix forms return the new value and the postfix forms the old one: after a=1, a++ gives 1
// while a becomes 2. For a vector, v++ therefore has to return a copy taken before the update.
TEST(Variables, IncrementAndDecrement) {
  EXPECT_EQ(eval("a=1;a++"), 1);
  EXPECT_EQ(eval("a=1;a++;a"), 2);
  EXPECT_EQ(eval("a=1;++a"), 2);
  EXPECT_EQ(eval("a=1;a--;a"), 0);
  EXPECT_EQ(eval("a=1;--a"), 0);
  EXPECT_EQ(eval_vector("v=[1,2];++v"), (std::vector<double>{2, 3}));
  EXPECT_EQ(eval_vector("v=[1,2];v++"), (std::vector<double>{1, 2}));
  EXPECT_EQ(eval_vector("v=[1,2];v++;v"), (std::vector<double>{2, 3}));
  // The index is a variable, so the new value must be written back to the vector as well as
  // returned.
  EXPECT_EQ(eval_vector("v=[1,2,3];k=1;++v[k];v"), (std::vector<double>{1, 3, 3}));
  // The prefix result can itself be assigned to and stays tied to v[k]: 2 becomes 3, then 3+5
  // stores 8 in v[1].
  EXPECT_EQ(eval_vector("v=[1,2,3];k=1;++v[k]+=5;v"), (std::vector<double>{1, 8, 3}));
  EXPECT_EQ(eval_vector("v=[1,2,3];++v[2];v"), (std::vector<double>{1, 2, 4}));
  EXPECT_EQ(error_of("5++"), "[frov_math_parser] Lumo<float>::fill(): Operator '++': Invalid const lvalue '5', in "
                             "expression '5++'.");
  EXPECT_EQ(error_of("(x+1)++"), "[frov_math_parser] Lumo<float>::fill(): Operator '++': Invalid lvalue '(x+1)', in "
                                 "expression '(x+1)++'.");
  // x can be read but not modified in place; only a plain assignment turns the name into a
  // variable.
  EXPECT_EQ(error_of("x--"), "[frov_math_parser] Lumo<float>::fill(): Operator '--': Invalid lvalue 'x', in "
                             "expression 'x--'.");
}

// A macro call replaces parameters in the body, with each argument kept as a unit: f(1+2) on x*2
// gives 6, where bare text would give 5. Only whole names are replaced, so x2 is untouched in
// x+x2, while # joins an argument to its neighbours, making p3 from p#x. Macros may share a name
// if their argument counts differ, a later definition with the same count wins, and a built-in
// function such as sqrt wins over a macro.
TEST(Macros, DefinitionsAndCalls) {
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"f(x)=x*2;f(1+2)", 6}, {"g(x)=p#x;p3=5;g(3)", 5}, {"f(x)=x;f(x,y)=x+y;f(1)+f(1,2)", 4},
    {"f(x)=1;f(x)=2;f(0)", 2}, {"f()=5;f()", 5}, {"f( )=5;f( )", 5}, {"sqrt(x)=0;sqrt(4)", 2},
    {"h(a,b)=a-b;h(10,3)", 7}, {"f(x)=x+x2;x2=1;f(2)", 3}, {"f(a)=#a#5;a5=9;f(a)", 9},
    {"m(v,k)=v[k];w=[1,2,3];k=1;m(w,k)+=2;w[1]", 4}, {"f(x)=x;f(  3  )", 3},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
  // Arguments are passed by name: two draws.
  parser mp("f(x)=x-x;f(u)", "eval", Lumo<float>::const_empty());
  // The body x-x becomes u-u: two random draws and one subtraction. Evaluating the argument once
  // and reusing it would need fewer records.
  EXPECT_EQ(mp.code_size(), 3U);
  std::string args = "f(", call = "f(";
  // Builds a macro with 24 parameters, the largest number allowed, and a call passing 0 to 23. The
  // Errors test below covers 25.
  for (int k = 0; k < 24; ++k) {
    args += "a" + std::to_string(k) + (k < 23 ? "," : ")");
    call += std::to_string(k) + (k < 23 ? "," : ")");
  }
  // a23-a0 is 23-0. It also shows that a2 is not replaced inside a23.
  EXPECT_EQ(eval((args + "=a23-a0;" + call).c_str()), 23);
}

// A macro must be defined before the text that calls it, so f(1);f(x)=x fails. When no definition
// matches the argument count, the message lists the counts of all definitions in order, repeats
// included, hence "1,1 or 3".
TEST(Macros, Errors) {
  const struct {
    const char *expr, *message;
  } cases[] = {
    {"f(a,b)=a;f(1)", "[frov_math_parser] Lumo<float>::fill(): Function 'f()': Number of specified arguments (1) does "
                      "not match macro declaration (defined for 2 arguments), in expression '...)=a;f(1)'."},
    {"f(a)=a;f(1,2)", "[frov_math_parser] Lumo<float>::fill(): Function 'f()': Number of specified arguments (2) does "
                      "not match macro declaration (defined for 1 argument), in expression '...)=a;f(1,2)'."},
    {"f(a)=a;f(a,b,c)=a;f(1,2)", "[frov_math_parser] Lumo<float>::fill(): Function 'f()': Number of specified "
                                 "arguments (2) does not match macro declaration (defined for 1 or 3 arguments), in "
                                 "expression '...)=a;f(1,2)'."},
    {"f(a)=a;f(a)=b;f(a,b,c)=a;f(1,2)", "[frov_math_parser] Lumo<float>::fill(): Function 'f()': Number of "
                                        "specified arguments (2) does not match macro declaration (defined for 1,1 or "
                                        "3 arguments), in expression '...)=a;f(1,2)'."},
    {"f(a b)=1", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid name specified for argument 1 when "
                 "defining macro 'f()', in expression 'f(a b)=1'."},
    {"f(1a)=1", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid name specified for argument 1 when "
                "defining macro 'f()', in expression 'f(1a)=1'."},
    {"f(a,,b)=1", "[frov_math_parser] Lumo<float>::fill(): Operator '=': Empty name specified for argument 2 when "
                  "defining macro 'f()', in expression 'f(a,,b)=1'."},
    {"f(1)", "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'f(1)' in expression 'f(1)'."},
    {"f(1);f(x)=x", "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'f(1)' in expression "
                    "'f(1);f(x)=x...'."},
  };
  for (const auto &c : cases) EXPECT_EQ(error_of(c.expr), c.message) << c.expr;
  std::string args = "f(";
  // k runs from 0 to 24, which makes 25 parameters, one more than the limit.
  for (int k = 0; k < 25; ++k) args += "a" + std::to_string(k) + (k < 24 ? "," : ")=1");
  // Only the beginning is compared, as the message goes on with an excerpt of the long expression.
  // rfind() with position 0 returns 0 exactly when the text starts with the given string.
  EXPECT_EQ(error_of(args.c_str()).rfind("[frov_math_parser] Lumo<float>::fill(): Operator '=': Too much specified "
                                         "arguments (>24) in macro definition 'f()', in expression '",
                                         0),
            0U);
  // Recursion always ends in the depth error, even through a branch that never runs.
  EXPECT_NE(error_of("f(n)=n?f(n-1):0;f(x)").find("Call stack overflow (infinite recursion?)"), std::string::npos);
  // Neither macro calls itself directly, so the cycle is found by the depth of nested expansion
  // and not by comparing names.
  EXPECT_NE(error_of("f(n)=g(n);g(n)=f(n);f(x)").find("Call stack overflow"), std::string::npos);
  // debug(v)=... and print(v)=... are no definitions; image writes take the one-letter names.
  EXPECT_NE(error_of("debug(v)=1"), "");
  EXPECT_EQ(error_of("I(x)=1"), "");
  EXPECT_EQ(error_of("j(x)=1"), "");
}

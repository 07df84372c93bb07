// Vector functions: building, measuring, reversing, shifting, comparing, forgetting variables;
// sorting and searching vectors and list images.
#include "math_helpers.h"

using namespace math_test;

// A sized vector repeats its arguments until full and drops the surplus; without a size, its
// length is that of the arguments together, so vector(2+1) holds one 3. The third argument of
// shift() picks what enters: 0 zeros, 1 the edge value, 2 the values pushed out, 3 a mirror image.
// Shifting by -6 with wrapping equals shifting by -2. The shift by -2147483648 has no positive
// 32-bit counterpart, so negating it would overflow. sort() with a size moves whole chunks by
// their first value: (5,0),(1,9),(3,2) become (1,9),(3,2),(5,0).
TEST(VectorFunctions, Values) {
  const struct {
    const char *expr;
    values expected;
  } cases[] = {
    {"vector3()", {0, 0, 0}},
    {"vector4(1,2)", {1, 2, 1, 2}},
    {"vector2(1,2,3)", {1, 2}},
    {"vector(1,[2,3])", {1, 2, 3}},
    {"vector5(7)", {7, 7, 7, 7, 7}},
    {"const n=3;vectorn(4,5)", {4, 5, 4}},
    {"vector(2+1)", {3}},
    {"reverse([1,2,3])", {3, 2, 1}},
    {"shift([1,2,3,4])", {0, 1, 2, 3}},
    {"shift([1,2,3,4],-1,1)", {2, 3, 4, 4}},
    {"shift([1,2,3,4],1,2)", {4, 1, 2, 3}},
    {"shift([1,2,3,4],2,3)", {2, 1, 1, 2}},
    {"shift([1,2,3,4],9)", {0, 0, 0, 0}},
    {"shift([1,2,3,4],-6,2)", {3, 4, 1, 2}},
    {"shift([1,2,3,4],-2147483648,1)", {4, 4, 4, 4}},
    {"sort([3,1,2])", {1, 2, 3}},
    {"sort([3,1,2],0)", {3, 2, 1}},
    {"sort([5,0,1,9,3,2],1,2)", {1, 9, 3, 2, 5, 0}},
    {"sort([5,0,1,9,3,2],0,3)", {9, 3, 2, 5, 0, 1}},
  };
  for (const auto &c : cases) EXPECT_EQ(eval_vector(c.expr), c.expected) << c.expr;
}

// A scalar has size 0, which tells it apart from a vector of one value. The third argument of
// same() limits how many values are compared, -1 meaning all, and a fourth argument of 0 ignores
// case. unref() of an unknown name gives NaN.
TEST(VectorFunctions, ScalarsAndRecords) {
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"size(7)", 0}, {"size([1,2,3])", 3}, {"reverse(5)", 5}, {"same([1,2,3],[1,2,3])", 1},
    {"same([1,2,3],[1,2,4])", 0}, {"same('abc','ABC',-1,0)", 1}, {"same('abc','ABC')", 0},
    {"same('abc','abd',2)", 1}, {"same(3,3)", 1}, {"unref(a)", std::nan("")},
  };
  for (const auto &c : cases) EXPECT_TRUE(same(eval(c.expr), c.value)) << c.expr;
  // size() and reverse() of a scalar add no record of their own.
  EXPECT_EQ(records("size(7)"), 0U);
  // The one record is the addition; the size is already known from the type.
  EXPECT_EQ(records("size(x+1)"), 1U);
  EXPECT_EQ(records("reverse(x)"), 0U);
  // One record builds the vector and one reverses it.
  EXPECT_EQ(records("reverse([x,1])"), 2U);
}

// shift() works on a copy, so V changes only when the result is assigned back to it.
TEST(VectorFunctions, ShiftLeavesItsArgument) {
  EXPECT_EQ(eval_vector("V=[1,2,3,4];W=shift(V,1,2);V"), (values{1, 2, 3, 4}));
  EXPECT_EQ(eval_vector("V=[1,2,3,4];V=shift(V,1,2);V"), (values{4, 1, 2, 3}));
}

TEST(VectorFunctions, Unref) {
  // The name goes back to its built-in meaning, or to nothing; the slot keeps its value.
  EXPECT_EQ(eval("a=3;unref(a)"), 3);
  EXPECT_EQ(error_of("a=3;unref(a);a"), "[frov_math_parser] Lumo<float>::fill(): Undefined variable 'a' in "
                                        "expression '...(a);a'.");
  EXPECT_DOUBLE_EQ(eval("pi=3;unref(pi);pi"), 3.141592653589793);
  // The name x reads the point's coordinate again, passed here as 7.
  EXPECT_DOUBLE_EQ(eval("x=3;unref(x);x", Lumo<float>::const_empty(), 7), 7);
  // Several names can be dropped at once, and c0 must still find its own value afterwards.
  EXPECT_EQ(eval("a=1;b=2;c0=3;unref(a, b);c0"), 3);
  EXPECT_EQ(eval("a=1;b=2;unref(b);a"), 1);
  // The name can be defined again after it was forgotten.
  EXPECT_EQ(eval("a=1;unref(a);a=5;a*2"), 10);
  EXPECT_EQ(error_of("unref(a,)"), "[frov_math_parser] Lumo<float>::fill(): Function 'unref()': Missing argument, in "
                                   "expression 'unref(a,)'.");
}

// The size in vectorn must be a constant: n=2 is refused here, while const n=3 is accepted in the
// Values test. A chunk size must divide the vector's size, so 4 fails for 6 values.
TEST(VectorFunctions, Errors) {
  const char *const cases[][2] = {
    {"vector()", "Function 'vector()': Missing argument, in expression 'vector()'."},
    {"vector0(1)", "Function 'vector()': Argument (of type 'scalar') is not a strictly positive integer constant, in "
                   "expression 'vector0(1)'."},
    {"n=2;vectorn(1)", "Function 'vector()': Argument (of type 'scalar') is not a strictly positive integer constant, "
                       "in expression 'n=2;vectorn(1)'."},
    {"shift(1)", "Function 'shift()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                 "'shift(1)'."},
    {"shift([1,2],[1,2])", "Function 'shift()': Second argument has invalid type 'vector2' (should be 'scalar'), in "
                           "expression 'shift([1,2],[1,2])'."},
    {"same([1,2],[1,2],[1])", "Function 'same()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                              "expression 'same([1,2],[1,2],[1])'."},
    {"sort([5,0,1,9,3,2],1,4)", "Function 'sort()': Invalid specified chunk size (4) for first argument ('vector6'), "
                                "in expression 'sort([5,0,1,9,3,2],1,4)'."},
    {"sort([5,0,1,9,3,2],1,0)", "Function 'sort()': Third argument (of type 'scalar') is not a strictly positive "
                                "integer constant, in expression 'sort([5,0,1,9,3,2],1,0)'."},
    {"sort(3)", "Function 'sort()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                "'sort(3)'."},
    {"sort(#0)", "Function 'sort()': Invalid call with an empty image list, in expression 'sort(#0)'."},
    {"find(#0,1)", "Function 'find()': Invalid call with an empty image list, in expression 'find(#0,1)'."},
    {"find(1,1)", "Function 'find()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                  "'find(1,1)'."},
    {"find([1,2],1,[1])", "Function 'find()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                          "expression 'find([1,2],1,[1])'."},
  };
  expect_compile_errors(cases);
}

// The third argument is the direction, forward unless it is 0, and the fourth is the starting
// index. A start outside the vector finds nothing and gives -1. For a vector, the result is the
// index where the match begins: searching [1,2,3,1,2] backward from 2 for [1,2] fails at 2 and 1
// and succeeds at 0.
TEST(VectorFunctions, Find) {
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"find([1,2,3,2],2)", 1},         {"find([1,2,3,2],2,0)", 3},         {"find([1,2,3,2],2,1,2)", 3},
    {"find([1,2,3,2],2,0,2)", 1},     {"find([1,2,3],5)", -1},            {"find([1,2,3],1,1,3)", -1},
    {"find([1,2,3],1,1,-1)", -1},     {"find([1,2,3,1,2],[1,2])", 0},     {"find([1,2,3,1,2],[1,2],0)", 3},
    {"find([1,2,3],[3,4])", -1},      {"find([1,2,3],[7])", -1},          {"find([1,2,3],[7],0)", -1},
    {"find([1,2,3,1,2],[1,2],0,2)", 0}, {"find([1,2,3,1,2],[1,2],1,1)", 3}, {"find([1,2,3],[2,3],0)", 1},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST(VectorFunctions, ListImages) {
  LumoList<float> list;
  Lumo<float> img(3, 2, 1, 1);
  const float v[] = {0.1f, 5, 2, 7, 2, 1};
  // Stored row by row: the first row is 0.1, 5, 2 and the second 7, 2, 1. find() returns offsets
  // in this order.
  std::copy(v, v + 6, img._data);
  list.insert(img);
  Lumo<float> out;
  // A pixel holds the single-precision value, which differs from the double.
  EXPECT_EQ(eval("find(#0,0.1)", out, 0, 0, 0, 0, &out, &list, &list), -1);
  // The value 2 occurs at offsets 2 and 4, so the forward and backward searches differ. The
  // searches come before the sorts, which change the image in place.
  EXPECT_EQ(eval("find(#0,2)", out, 0, 0, 0, 0, &out, &list, &list), 2);
  EXPECT_EQ(eval("find(#0,2,0)", out, 0, 0, 0, 0, &out, &list, &list), 4);
  EXPECT_EQ(eval("find(#-1,[7,2])", out, 0, 0, 0, 0, &out, &list, &list), 3);
  // Columns move with their value on the first row.
  eval("sort(#0,0,_'x')", out, 0, 0, 0, 0, &out, &list, &list);
  // Descending by the first row, the columns (0.1,7), (5,2), (2,1) become (5,2), (2,1), (0.1,7).
  EXPECT_EQ(std::vector<float>(list[0].begin(), list[0].end()), (std::vector<float>{5, 2, 0.1f, 2, 1, 7}));
  // Without an axis, all six values are sorted together, starting from the order the previous sort
  // left.
  eval("sort(#0)", out, 0, 0, 0, 0, &out, &list, &list);
  EXPECT_EQ(std::vector<float>(list[0].begin(), list[0].end()), (std::vector<float>{0.1f, 1, 2, 2, 5, 7}));
  // A list emptied while the expression runs is an error, not a read of nothing.
  LumoList<float> none;
  // Compiled while the list still has its image, since an empty list is already refused at compile
  // time. Emptying it afterwards leaves only the check made during evaluation to catch the
  // problem.
  parser mp("find(#0,2)", "eval", out, &out, &list, &list);
  list.assign();
  lumo::silent_exceptions quiet;
  EXPECT_THROW(mp(0, 0, 0, 0), LumoArgumentException);
}

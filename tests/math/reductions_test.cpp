// Reductions of argument lists, order statistics, the norm family, and statistics of images and
// list images with their caches.
#include "math_helpers.h"

#include <limits>
#include <omp.h>

using namespace math_test;

TEST(Reductions, Values) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"min(3,[1,5],2)", 1}, {"argmin(3,[1,5],2)", 1}, {"argmax(7,7,2)", 0}, {"max(3,[1,5],2)", 5},
    {"argmax(3,[1,5],2)", 2}, {"sum(4)", 4}, {"prod(4)", 4}, {"avg(4)", 4}, {"med(4)", 4}, {"std(4)", 0},
    {"var(4)", 0}, {"var(1,2,3,4)", 5.0 / 3}, {"std(1,2,3,4)", std::sqrt(5.0 / 3)}, {"var(1e8,1e8,1e8)", 0},
    {"sum(1,[2,3],4)", 10}, {"prod(2,[3,4])", 24}, {"avg(1,2,3,4)", 2.5}, {"med(1,2,3,4)", 2.5}, {"med(5,1,3)", 3},
    {"med(1,9)", 5}, {"med(9,1,8,2,7,3,6,4,5)", 5}, {"med(13,1,12,2,11,3,10,4,9,5,8,6,7)", 7},
    {"med(6,1,5,2,4,3)", 3.5}, {"kth(1,5,3,9)", 3}, {"kth(0,5,3,9)", 3}, {"kth(3,5,3,9)", 9}, {"kth(7,5,3,9)", 9},
    {"kth(-1,5,3,9)", 9}, {"kth(-3,5,3,9)", 3}, {"kth(1.5,5,3,9)", 5}, {"kth([2,5,3,9])", 5},
    {"argkth(2,5,3,9)", 1}, {"argkth(1,5,3,3)", 2}, {"norm(3,4)", 5}, {"norm2(3,4)", 5}, {"norm([3,4])", 5},
    {"norm1(-1,2)", 3}, {"norm0(0,1,-2)", 2}, {"norminf(-7,3)", 7}, {"norm3(1,1)", std::pow(2.0, 1.0 / 3)},
    {"norm(-5)", 5}, {"norm3(-5)", std::pow(125.0, 1.0 / 3)}, {"norm0(-5)", 1}, {"norm(1e200,1e200)", 1.4142135623730951e200},
    {"norm(1e200,1e200,1e200)", inf}, {"norm(0,0)", 0}, {"norm4x(1,1)", std::pow(2.0, 0.25)},
    {"const p=3;normp(2,2)", std::pow(16.0, 1.0 / 3)}, {"norm(2,3,6)", 7}, {"norminf(0)", 0},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(eval(c.expr), c.value) << c.expr;
  // The same values at run time, through variables.
  for (const auto &c : cases) {
    std::string text = c.expr;
    if (text.find("const") != std::string::npos) continue;
    std::string with_x;
    for (std::size_t k = 0; k < text.size(); ++k) {
      with_x += text[k];
      if (text[k] == '(' && k + 1 < text.size() && text[k + 1] != '[') with_x += "x+";
    }
    EXPECT_DOUBLE_EQ(eval(with_x.c_str()), c.value) << with_x;
  }
}

TEST(Reductions, Folding) {
  // All-constant arguments fold, except norms; a vector argument is never constant.
  EXPECT_EQ(records("min(1,2)"), 0U);
  EXPECT_EQ(records("kth(2,5,3,9)+med(1,2,3,4)+var(1,2)"), 0U);
  EXPECT_EQ(records("min(1,[2,3])"), 2U);
  EXPECT_EQ(records("min(x,2)"), 1U);
  EXPECT_EQ(records("norm(3,4)"), 1U);
  // norm of one value is the absolute value.
  parser mp("norm(x)", "eval", Lumo<float>::const_empty());
  ASSERT_EQ(mp.code_size(), 1U);
  EXPECT_EQ((parser::mp_func)mp.main_code[0]._data[0], &parser::mp_abs);
  parser p3("norm3(x)", "eval", Lumo<float>::const_empty());
  EXPECT_EQ((parser::mp_func)p3.main_code[0]._data[0], &parser::mp_normp);
}

TEST(Reductions, Errors) {
  EXPECT_EQ(error_of("min()"), "[frov_math_parser] Lumo<float>::fill(): Function 'min()': Missing argument, in "
                               "expression 'min()'.");
  EXPECT_EQ(error_of("sum(1,)"), "[frov_math_parser] Lumo<float>::fill(): Function 'sum()': Missing argument, in "
                                 "expression 'sum(1,)'.");
  // normal(x) is the norm of exponent al: al must be a constant positive integer.
  EXPECT_EQ(error_of("normal(x)"), "[frov_math_parser] Lumo<float>::fill(): Undefined variable 'al' in expression "
                                   "'normal(x)...'.");
  EXPECT_EQ(error_of("x2=2;normx2(1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'normP()': Argument (of "
                                        "type 'scalar') is not a positive integer constant, in expression "
                                        "'...2=2;normx2(1)'.");
  EXPECT_EQ(eval("const al=2;normal(3,4)"), 5);
  // kth() of nothing: the library's empty-instance error, at compile time for a constant.
  lumo::silent_exceptions quiet;
  for (const char *e : {"kth(2)", "argkth(2)"}) {
    try {
      parser mp(e, "eval", Lumo<float>::const_empty());
      ADD_FAILURE() << e;
    } catch (const LumoInstanceException &ex) {
      EXPECT_NE(std::string(ex.what()).find("Lumo<double>::kth_smallest(): Empty instance."), std::string::npos);
    }
  }
  parser mp("kth(x)", "eval", Lumo<float>::const_empty());
  EXPECT_THROW(mp(0, 0, 0, 0), LumoInstanceException);
}

TEST(Statistics, ImageStatsVector) {
  Lumo<float> img(2, 1, 1, 1);
  img[0] = 1;
  img[1] = 3;
  parser mp("stats()", "eval", img, &img);
  mp(0, 0, 0, 0);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 15),
            (std::vector<double>{1, 3, 2, 2, 0, 0, 0, 0, 1, 0, 0, 0, 4, 3}));
  // stats(ind) without '#' is not this function.
  EXPECT_EQ(error_of("stats(0)"), "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'stats(0)' "
                                  "in expression 'stats(0)'.");
  LumoList<float> list;
  list.insert(img);
  Lumo<float> out;
  const std::vector<double> of_list = eval_vector_with("stats(#-1)", out, &out, &list, &list);
  EXPECT_EQ(of_list[12], 4);
  EXPECT_EQ(error_of("stats(#0)"), "[frov_math_parser] Lumo<float>::fill(): Function 'stats()': Invalid call with an "
                                   "empty image list, in expression 'stats(#0)'.");
}

TEST(Statistics, ListImages) {
  LumoList<float> list;
  Lumo<float> a(1, 1, 1, 1, 5.f), b(4, 1, 1, 1), empty;
  const float v[] = {4, 1, 3, 2};
  std::copy(v, v + 4, b._data);
  list.insert(a);
  list.insert(b);
  list.insert(empty);
  Lumo<float> out;
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"iv#0", 0}, {"is#2", 0}, {"ip#2", 0}, {"im#1", 1}, {"iM#1", 4}, {"ia#-2", 2.5}, {"ia#4", 2.5}, {"xm#1", 1},
    {"xM#1", 0}, {"is#1", 10}, {"ip#1", 24}, {"ic#1", 2.5}, {"ic#0", 5}, {"iv#1", 5.0 / 3}, {"ia#(x+1)", 2.5},
    {"ic#(x+1)", 2.5}, {"cM#(x)", 0},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(eval(c.expr, out, 0, 0, 0, 0, &out, &list, &list), c.value) << c.expr;
  // With a constant index the statistic is a constant.
  parser folded("ia#1+ic#1", "eval", out, &out, &list, &list);
  EXPECT_EQ(folded.code_size(), 0U);
  // The first value computed stays, even after the image changes.
  parser mp("k=x;ia#k", "eval", out, &out, &list, &list);
  EXPECT_EQ(mp(1, 0, 0, 0), 2.5);
  list[1].fill(100.f);
  EXPECT_EQ(mp(1, 0, 0, 0), 2.5);
  // With an empty input list the names are 0; stats(#) refuses to compile.
  EXPECT_EQ(eval("ia#0"), 0);
}

TEST(Statistics, CachesFollowTheList) {
  LumoList<float> list;
  for (int k = 0; k < 3; ++k) list.insert(Lumo<float>(2, 2, 1, 1, (float)k));
  Lumo<float> out;
  parser mp("ia#x", "eval", out, &out, &list, &list);
  EXPECT_EQ(mp(2, 0, 0, 0), 2);
  // Images removed while the expression runs: wrapped by the new count.
  list.remove(1, 2);
  EXPECT_EQ(mp(5, 0, 0, 0), 0);
  list.assign();
  lumo::silent_exceptions quiet;
  EXPECT_THROW(mp(0, 0, 0, 0), LumoArgumentException);
}

TEST(Statistics, ParallelFillsShareTheCache) {
  // Several threads fill the cache entries at once: every value is the one of its image.
  LumoList<float> list;
  for (int k = 0; k < 16; ++k) list.insert(Lumo<float>(8, 8, 1, 1, (float)k));
  Lumo<float> img(512, 64, 1, 1, 0.f);
  img._fill_formula("ia#(x%16) + ic#(y%16)", &list, &list, "fill", nullptr);
  for (unsigned int y = 0; y < img._height; ++y)
    for (unsigned int x = 0; x < img._width; ++x) ASSERT_EQ(img(x, y), (float)(x % 16 + y % 16)) << x << "," << y;
}

TEST(Statistics, EmptiedOutputList) {
  LumoList<float> list;
  list.insert(Lumo<float>(2, 2, 1, 1, 1.f));
  Lumo<float> out;
  for (const char *e : {"stats(#0)", "ic(#0)"}) {
    parser mp(e, "eval", out, &out, &list, &list);
    LumoList<float> saved(list, false);
    list.assign();
    lumo::silent_exceptions quiet;
    try {
      mp(0, 0, 0, 0);
      ADD_FAILURE() << e;
    } catch (const LumoArgumentException &ex) {
      EXPECT_NE(std::string(ex.what()).find("Invalid call with an empty image list."), std::string::npos) << e;
    }
    list = std::move(saved);
  }
}

TEST(Reductions, MedianNetworks) {
  // The medians of 3, 5, 7 and 9 values go through fixed networks: every input of 0s and 1s
  // (which proves a network of compare-exchanges for all inputs) and random values give the
  // median, over runs of points as point by point.
  for (const unsigned int n : {3U, 5U, 7U, 9U}) {
    const unsigned int patterns = 1U << n, random = 300;
    Lumo<float> img(patterns + random, 1, 1, n);
    std::uint64_t state = 12345;
    for (unsigned int x = 0; x < img._width; ++x)
      for (unsigned int c = 0; c < n; ++c) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        img(x, 0, 0, c) = x < patterns ? (float)((x >> c) & 1) : (float)(state >> 40) / 1024;
      }
    Lumo<float> by_runs(img), by_points(img);
    by_runs._fill_formula("med(I)", nullptr, nullptr, "fill", nullptr);
    parser mp("med(I)", "fill", img, &by_points, nullptr, nullptr, true);
    for (unsigned int x = 0; x < img._width; ++x) {
      std::vector<float> v(n);
      for (unsigned int c = 0; c < n; ++c) v[c] = img(x, 0, 0, c);
      std::nth_element(v.begin(), v.begin() + n / 2, v.end());
      ASSERT_EQ(by_runs(x, 0, 0, 0), v[n / 2]) << n << " values, point " << x;
      ASSERT_EQ(mp(x, 0, 0, 0), v[n / 2]) << n << " values, point " << x;
    }
  }
}

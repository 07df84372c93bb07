// Formula fills, the one-point and many-point evaluations: modes, threads, copies, errors.
#include "math_helpers.h"

#include <omp.h>

#include "lumo/math/math_lanes.h"

using namespace math_test;

namespace {
// Restores the thread count and the parallel mode of the process.
struct threads_guard {
  ~threads_guard() {
    omp_set_num_threads(omp_get_num_procs());
    lumo::_openmp_mode(2, true);
  }
};

Lumo<float> row(std::initializer_list<float> values) {
  Lumo<float> img((unsigned int)values.size(), 1, 1, 1);
  std::copy(values.begin(), values.end(), img._data);
  return img;
}

std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img.begin(), img.end()); }

bool aborting = false;
bool *abort_hook(bool *) { return &aborting; }
}  // namespace

TEST(Fill, ScalarAndVectorFormulas) {
  Lumo<float> img(3, 2, 1, 2, 0.f);
  img._fill_formula("x+10*y+100*c", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(values_of(img), (std::vector<float>{0, 1, 2, 10, 11, 12, 100, 101, 102, 110, 111, 112}));
  // A vector formula is evaluated once per pixel, at c = 0.
  Lumo<float> four(2, 1, 1, 4, -1.f), two(2, 1, 1, 2, -1.f);
  four._fill_formula("[x,c,3]", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(values_of(four), (std::vector<float>{0, 1, 0, 0, 3, 3, -1, -1}));
  two._fill_formula("[x,c,3]", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(values_of(two), (std::vector<float>{0, 1, 0, 0}));
  // Values become floats by the library's rule.
  Lumo<float> big(1, 1, 1, 1);
  big._fill_formula("3.4028235e38*1.0000000001", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(big[0], std::numeric_limits<float>::max());
  big._fill_formula("1e300", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(big[0], std::numeric_limits<float>::infinity());
  big._fill_formula("-1e40", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(big[0], -std::numeric_limits<float>::infinity());
  // An empty image returns at once, whatever the text.
  Lumo<float> none;
  none._fill_formula("(((", nullptr, nullptr, "fill", nullptr);
  EXPECT_TRUE(none.is_empty());
}

TEST(Fill, ModesAndInputCopies) {
  const Lumo<float> start = row({1, 2, 3, 4});
  const struct {
    const char *expr;
    std::vector<float> expected;
  } cases[] = {
    // Without a prefix the formula reads a copy taken before the first write.
    {"i(x-1,y)*2+1", {1, 3, 5, 7}},
    {">i(x-1,y)*2+1", {1, 3, 7, 15}},
    {":i(x-1,y)*2+1", {1, 3, 7, 15}},
    {"*i(x-1,y)*2+1", {1, 3, 5, 7}},
    {"<i(x+1,y)+1", {4, 3, 2, 1}},
    {">i(x+1,y)+1", {3, 4, 5, 1}},
    {"i(x+1,y)+1", {3, 4, 5, 1}},
    {"i*10", {10, 20, 30, 40}},
  };
  for (const auto &c : cases) {
    Lumo<float> img(start);
    img._fill_formula(c.expr, nullptr, nullptr, "fill", nullptr);
    EXPECT_EQ(values_of(img), c.expected) << c.expr;
  }
  // A given copy is what the formula reads; the image itself is only written.
  Lumo<float> img(start);
  const Lumo<float> other = row({5, 6, 7, 8});
  img._fill_formula("i(x-1,y)+i", nullptr, nullptr, "fill", &other);
  EXPECT_EQ(values_of(img), (std::vector<float>{5, 11, 13, 15}));
  // A vector formula with fewer values than channels, and a shared image: the other channels and
  // the viewed buffer keep what they must.
  Lumo<float> pixels = ramp(5, 2, 1, 3);
  pixels._fill_formula("[i(x+1,y),7]", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(pixels(2, 1, 0, 0), 13);
  EXPECT_EQ(pixels(4, 1, 0, 0), 0);
  EXPECT_EQ(pixels(2, 1, 0, 1), 7);
  EXPECT_EQ(pixels(2, 1, 0, 2), 2012);
  Lumo<float> owner = ramp(5, 2, 1, 1), view(owner, true);
  view._fill_formula("i(x+1,y)", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(view._data, owner._data);
  EXPECT_EQ(owner(3, 1), 14);
  EXPECT_EQ(owner(4, 1), 0);
  // A fill keeps the image's buffer: views of it see the new values.
  Lumo<float> parent = ramp(400, 4, 1, 2);
  const Lumo<float> child(parent, true);
  const float *const buffer = parent._data;
  parent._fill_formula("i(x+1,y)+i(x,y-1)", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(parent._data, buffer);
  EXPECT_EQ(child(3, 1, 0, 1), 1014 + 1003);
  // The end block runs after the fill.
  Lumo<float> ended(start);
  ended._fill_formula("end(i(0,0)=99);x", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(values_of(ended), (std::vector<float>{99, 1, 2, 3}));
  // Prefixes only without a further prefix.
  Lumo<float> twice(start);
  lumo::silent_exceptions quiet;
  EXPECT_THROW(twice._fill_formula("*", nullptr, nullptr, "fill", nullptr), LumoArgumentException);
}

TEST(Fill, ThreadsDecideByTheRule) {
  threads_guard guard;
  omp_set_num_threads(4);
  auto max_thread = [](unsigned int width, const char *expr) {
    Lumo<float> img(width, 8, 1, 1, 0.f);
    img._fill_formula(expr, nullptr, nullptr, "fill", nullptr);
    float m = 0;
    for (const float v : img) m = std::max(m, v);
    return m;
  };
  EXPECT_EQ(max_thread(319, "t"), 0);
  EXPECT_GT(max_thread(320, "t"), 0);
  // Writes into an image keep the fill on one thread, unless '*' or ':' says otherwise.
  EXPECT_EQ(max_thread(400, "i(0,0)=0;t"), 0);
  EXPECT_GT(max_thread(400, "*i(0,0)=0;t"), 0);
  EXPECT_GT(max_thread(400, ":t"), 0);
  EXPECT_GT(max_thread(100, "*t"), 0);
  EXPECT_EQ(max_thread(400, "<t"), 0);
  EXPECT_EQ(max_thread(400, ">t"), 0);
  lumo::_openmp_mode(0, true);
  EXPECT_EQ(max_thread(400, "*t"), 0);
  lumo::_openmp_mode(1, true);
  EXPECT_GT(max_thread(10, "t"), 0);
  EXPECT_EQ(max_thread(10, "<t"), 0);
}

TEST(Fill, SameValuesWithAnyThreadCountAndMode) {
  threads_guard guard;
  Lumo<float> source(331, 17, 2, 3);
  for (std::uint64_t k = 0; k < source.size(); ++k) source[k] = (float)((k * 7919) % 1000) / 7;
  const char *const formulas[] = {
    "cos(x/w*pi)*sin(y/h*pi)*255", "x*y+c", "[x,y,x*y]", "(i(x-1,y)+i(x+1,y))/2", "j(1,-1,0,0,1,3)+J[1]*2",
    "a=i;b=i(x,y,z,c,0,2);a>b?a-b:b-a", "v=I;v[1]+v[2]", "for(k=0;s=0,k<c+2,++k,s+=i(x+k,y));s",
    "i(x+0.5,y-0.25,z,c,1,1)", "I(x/2,y/3,z,1,2)", "x%7==3?u*0:i", "z?i:-i",
    // Reads of other channels and columns of the current (y, z) row, in place.
    "norm(I)", "R-B+i(w-1-x,y,z,2-c,0,1)", "mul([1,0.5,0.25,0,1,0.5,0.25,0,1],I,1)", "[I(w-1-x,y,z,0,2),i]",
    // Reads of the rows nearby, in place: ranges of every length against the reach.
    "j(0,-1)+j(1,1,0,0,0,1)-j(2,-3,0,0,0,3)", "J(1,2,0,0,1)+J(-1,-2)", "j(0,32)+j(0,-32,0,0,0,1)+i",
  };
  for (const char *f : formulas) {
    std::vector<float> reference;
    for (const unsigned int mode : {0U, 1U, 2U})
      for (const int threads : {1, 3, 8}) {
        lumo::_openmp_mode(mode, true);
        omp_set_num_threads(threads);
        Lumo<float> img(source);
        img._fill_formula(f, nullptr, nullptr, "fill", nullptr);
        if (reference.empty()) reference = values_of(img);
        else ASSERT_EQ(values_of(img), reference) << f << " mode " << mode << " threads " << threads;
      }
  }
}

// Results too large for the caches are written around them, in runs that begin at cache lines;
// rows of an odd width begin anywhere in a line. The values stay those of the point-by-point
// evaluation for every thread count, on each way of reading the image being filled.
TEST(Fill, LargeResultsSameValuesAsPointByPoint) {
  threads_guard guard;
  Lumo<float> source(1031, 1376, 1, 3);  // 17 MB
  for (std::uint64_t k = 0; k < source.size(); ++k) source[k] = (float)((k * 7919) % 1000) / 7;
  const char *const formulas[] = {
    "cos(x/w*pi)*sin(y/h*pi)*255", "x*y+c", "[x,y,x*y]", "(i(x-1,y)+i(x+1,y))/2", "norm(I)",
    "[I(w-1-x,y,z,0,2),i]", "j(0,-1)+j(1,1,0,0,0,1)-j(2,-3,0,0,0,3)",
  };
  for (const char *f : formulas) {
    omp_set_num_threads(8);
    math::use_lanes = false;
    Lumo<float> expected(source);
    expected._fill_formula(f, nullptr, nullptr, "fill", nullptr);
    math::use_lanes = true;
    for (const int threads : {1, 3, 8}) {
      omp_set_num_threads(threads);
      Lumo<float> img(source);
      img._fill_formula(f, nullptr, nullptr, "fill", nullptr);
      ASSERT_TRUE(!std::memcmp(img._data, expected._data, sizeof(float) * img.size())) << f << " threads " << threads;
    }
  }
}

TEST(Fill, ErrorsReachTheCaller) {
  threads_guard guard;
  lumo::silent_exceptions quiet;
  Lumo<float> img(400, 50, 1, 1, 0.f);
  try {
    img._fill_formula("x+sqrt()", nullptr, nullptr, "operator+=", nullptr);
    FAIL();
  } catch (const LumoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>::operator+=(): Function 'sqrt()': Missing argument, in "
                           "expression 'x+sqrt()'.");
  }
  // A run-time error inside a parallel fill: the same exception, on the calling thread.
  for (const unsigned int mode : {0U, 1U}) {
    lumo::_openmp_mode(mode, true);
    omp_set_num_threads(8);
    try {
      img._fill_formula("v=[1,2,3];v[y>40?5:0,2]", nullptr, nullptr, "fill", nullptr);
      FAIL();
    } catch (const LumoArgumentException &e) {
      EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>: Value accessor '[]': Out-of-bounds sub-vector request "
                             "(length: 3, start: 5, sub-length: 2).");
    }
    // The rows before the failure keep their values in a serial fill.
    if (!mode) EXPECT_EQ(img(399, 40), 1);
  }
}

TEST(Fill, AbortStopsTheFill) {
  threads_guard guard;
  lumo::set_abort_flag_hook(&abort_hook);
  aborting = true;
  for (const unsigned int mode : {0U, 1U}) {
    lumo::_openmp_mode(mode, true);
    Lumo<float> img(400, 20, 1, 1, 5.f);
    EXPECT_THROW(img._fill_formula("x", nullptr, nullptr, "fill", nullptr), LumoAbortException);
    EXPECT_EQ(img(1, 1), 5);
  }
  // Formulas that read other positions: the old values stay where nothing was written.
  for (const unsigned int mode : {0U, 1U}) {
    lumo::_openmp_mode(mode, true);
    Lumo<float> img = ramp(400, 20, 1, 2), before(img);
    EXPECT_THROW(img._fill_formula("i(x+1,y)", nullptr, nullptr, "fill", nullptr), LumoAbortException);
    EXPECT_EQ(std::memcmp(img._data, before._data, 4 * img.size()), 0);
    EXPECT_THROW(img._fill_formula("I(x+1,y)", nullptr, nullptr, "fill", nullptr), LumoAbortException);
    EXPECT_EQ(std::memcmp(img._data, before._data, 4 * img.size()), 0);
  }
  aborting = false;
  Lumo<float> img(400, 20, 1, 1, 5.f);
  img._fill_formula("x", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(img(7, 3), 7);
  // An abort raised inside the evaluation (breakpoint) stops a parallel fill as well.
  lumo::_openmp_mode(1, true);
  aborting = true;
  EXPECT_THROW(img._fill_formula("breakpoint();x", nullptr, nullptr, "fill", nullptr), LumoAbortException);
  aborting = false;
  lumo::set_abort_flag_hook(nullptr);
}

TEST(Eval, OnePoint) {
  const Lumo<float> img = ramp();
  Lumo<double> out;
  img._eval(out, nullptr, "x+y+i", 1, 2, 0, 1, nullptr, nullptr);
  EXPECT_EQ(out.width(), 1);
  EXPECT_EQ(out.height(), 1);
  EXPECT_EQ(out[0], 3 + 1021);
  img._eval(out, nullptr, "*[x,y,z]", 1, 2, 3, 0, nullptr, nullptr);
  EXPECT_EQ(std::vector<double>(out.begin(), out.end()), (std::vector<double>{1, 2, 3}));
  Lumo<float> written(img);
  img._eval(out, &written, "i(0,0)=42", 0, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(written(0, 0), 42);
  lumo::silent_exceptions quiet;
  try {
    img._eval(out, nullptr, "", 0, 0, 0, 0, nullptr, nullptr);
    FAIL();
  } catch (const LumoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>::eval(): Empty expression.");
  }
}

TEST(Eval, ManyPoints) {
  threads_guard guard;
  const Lumo<float> img = ramp();
  Lumo<double> xyzc(1, 10, 1, 1);
  for (unsigned int k = 0; k < 10; ++k) xyzc[k] = k;
  const Lumo<double> res = img._eval(nullptr, "x+y+z+c", xyzc, nullptr, nullptr);
  EXPECT_EQ(res.height(), 2);
  EXPECT_EQ(std::vector<double>(res.begin(), res.end()), (std::vector<double>{6, 22}));
  const Lumo<double> zeros = img._eval(nullptr, "", xyzc, nullptr, nullptr);
  EXPECT_EQ(std::vector<double>(zeros.begin(), zeros.end()), (std::vector<double>{0, 0}));
  // Parallel from 512 points, the same values; an expression that writes stays on one thread.
  Lumo<double> many(1, 4 * 3000, 1, 1);
  for (unsigned int k = 0; k < 3000; ++k) {
    many[4 * k] = k % 4;
    many[4 * k + 1] = (k / 4) % 3;
    many[4 * k + 2] = 0;
    many[4 * k + 3] = k % 2;
  }
  omp_set_num_threads(8);
  lumo::_openmp_mode(1, true);
  const Lumo<double> parallel = img._eval(nullptr, "i*2+t*0", many, nullptr, nullptr);
  lumo::_openmp_mode(0, true);
  const Lumo<double> serial = img._eval(nullptr, "i*2", many, nullptr, nullptr);
  EXPECT_EQ(std::memcmp(parallel._data, serial._data, 8 * 3000), 0);
  lumo::_openmp_mode(1, true);
  Lumo<float> counter(1, 1, 1, 1, 0.f);
  const Lumo<double> counted = counter._eval(&counter, "i[0]+=1;t", many, nullptr, nullptr);
  EXPECT_EQ(counter[0], 3000);
  for (const double v : counted) ASSERT_EQ(v, 0);
  // lumo::eval works against an empty image.
  const Lumo<double> free_values = lumo::eval("x*2+w", xyzc);
  EXPECT_EQ(std::vector<double>(free_values.begin(), free_values.end()), (std::vector<double>{0, 8}));
}

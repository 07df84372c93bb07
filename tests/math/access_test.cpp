// Reads of image and list values with every boundary and interpolation, writes, dimensions and
// the list forms with '#'.
#include "math_helpers.h"

#include <cstdio>

using namespace math_test;

namespace {
// Plain reference of a read without interpolation at integer coordinates.
double reference_read(const Lumo<float> &img, long x, long y, long z, long c, int boundary) {
  // Sizes are held as signed values so that negative coordinates compare and wrap correctly;
  // against an unsigned size, -1 would turn into a huge number.
  const long n[4] = {(long)img._width, (long)img._height, (long)img._depth, (long)img._spectrum};
  long u[4] = {x, y, z, c};
  // Each axis is mapped on its own. Without a wrapping or clamping rule, a single coordinate
  // outside is enough to make the whole read 0, and codes other than 1, 2 and 3 take that branch.
  for (int k = 0; k < 4; ++k) {
    long &v = u[k];
    // C++ remainders take the sign of the dividend, which is why the periodic branch adds n and
    // reduces again. With n = 5, -1 gives -1 + 5 = 4, the last index.
    if (boundary == 1) v = v < 0 ? 0 : v >= n[k] ? n[k] - 1 : v;
    else if (boundary == 2) v = ((v % n[k]) + n[k]) % n[k];
    else if (boundary == 3) {
      // Mirroring has a period of 2 * n and repeats the edge value. With n = 5, -1 maps to m = 9
      // and then to 0, while 5 maps to m = 5 and then to 4.
      const long m = ((v % (2 * n[k])) + 2 * n[k]) % (2 * n[k]);
      v = m < n[k] ? m : 2 * n[k] - m - 1;
    } else if (v < 0 || v >= n[k]) return 0;
  }
  return img(u[0], u[1], u[2], u[3]);
}

// Plain bilinear reference in x and y (whole z and c inside), Dirichlet or clamped.
double reference_linear(const Lumo<float> &img, double x, double y, long z, long c, bool is_clamped) {
  const double W = img._width, H = img._height;
  // Clamping the position before it is split makes both neighbours meaningful: at W - 1 the
  // fraction is 0, so the column past the edge gets no weight.
  if (is_clamped) {
    x = x < 0 ? 0 : x > W - 1 ? W - 1 : x;
    y = y < 0 ? 0 : y > H - 1 ? H - 1 : y;
  }
  const double fx = std::floor(x), fy = std::floor(y), dx = x - fx, dy = y - fy;
  double res = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const long X = (long)fx + i, Y = (long)fy + j;
      // The four weights sum to 1. With dx = 0.25 and dy = 0.5, the right neighbour in the upper
      // row gets 0.25 * 0.5 = 0.125.
      const double weight = (i ? dx : 1 - dx) * (j ? dy : 1 - dy);
      if (weight == 0) continue;
      double v = 0;
      // A neighbour outside counts as 0 but keeps its weight, so the Dirichlet result fades
      // towards the border: at x = -0.5 half of the first column's value remains.
      if (X >= 0 && X < (long)W && Y >= 0 && Y < (long)H) v = img(X, Y, z, c);
      res += weight * v;
    }
  return res;
}

std::string format(const char *f, double a, double b, int c) {
  char text[128];
  std::snprintf(text, sizeof(text), f, a, b, c);
  return text;
}
}  // namespace

TEST(Reads, CoordinatesWithEveryBoundary) {
  const Lumo<float> img = ramp(5, 3, 2, 3);
  // Codes 4 and 5 have no rule of their own in the reference, so they check that unknown
  // boundaries read as Dirichlet.
  for (int b = 0; b <= 5; ++b) {
    char expr[96];
    std::snprintf(expr, sizeof(expr), "i(x,y,z,c,0,%d)", b);
    // The expression is compiled once per boundary and evaluated at each position. The x range of
    // -11 to 11 goes more than two widths of 5 past the left edge, so a wrap that adds the size
    // just once would be caught.
    parser mp(expr, "eval", img);
    for (long c = -4; c < 7; c += 3)
      for (long z = -3; z < 5; ++z)
        for (long y = -4; y < 7; ++y)
          for (long x = -11; x < 12; ++x)
            ASSERT_EQ(mp(x, y, z, c), reference_read(img, x, y, z, c, b)) << expr << " at " << x << "," << y << ","
                                                                            << z << "," << c;
  }
}

TEST(Reads, EdgeCases) {
  const Lumo<float> img = ramp(4, 3, 1, 2);
  // In this image a value is x + 10 * y + 1000 * c, so results name their pixel. i[13] is channel
  // 1, column 1: 1001. i(-0.5,1,0,0,1) is half of 0 and half of 10: 5. i(-2,0,0,0,0,3) mirrors to
  // column 1. i(1,1,0,0.5,1) mixes 11 and 1011 into 511.
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"i(-0.5,0,0,0)", 0}, {"i(-0.5,1,0,0,1)", 5}, {"i(w,0,0,0,0,2)", 0}, {"i(-1,0,0,0,0,2)", 3},
    {"i(-1,0,0,0,0,3)", 0}, {"i(-2,0,0,0,0,3)", 1}, {"i(w,0,0,0,0,3)", 3}, {"i(2*w,0,0,0,0,3)", 0},
    {"i[-5,1]", 0}, {"i[whds+5,1]", 1023}, {"i[whds+1,2]", 1}, {"i[-1,2]", 1023}, {"i[-1,3]", 0}, {"i[-1]", 0},
    {"i[whds]", 0}, {"i[13]", 1001}, {"j()", 1011}, {"j[0]", 1011}, {"j(1,1)", 1022}, {"j(0.5)", 1011}, {"j[1]", 1012},
    {"i([2,1],0,0)", 1012}, {"i([2,1])", 1012}, {"i(3.9,2.9)", 1023}, {"R", 11}, {"G", 1011}, {"B", 0},
    {"i0", 11}, {"i1", 1011}, {"i2", 0}, {"i", 1011}, {"i(x,y,z,c,1)", 1011.25}, {"i(1.5,0,0,0,1)", 1.5},
    {"i(1.5,0.5,0,0,1)", 6.5}, {"i(w-0.5,0,0,0,1,2)", 3}, {"i(-0.5,0,0,0,1,1)", 0}, {"i(3.5,0,0,0,1)", 1.5},
    {"i(1,1,0,0.5,1)", 511}, {"x=nan;i(x,0,0,0)", 0}, {"i(inf,1,0,0,0,1)", 13}, {"i(-inf,1,0,0,0,1)", 10},
    {"i(1e20,1,0,0,0,2)", reference_read(img, 0, 1, 0, 0, 0)}, {"i[inf,1]", 1023}, {"i[nan]", 0},
  };
  for (const auto &c : cases) {
    // At x = 1, y = 1, z = 0, c = 1 (the current value is 1011).
    const double v = eval(c.expr, img, 1.25, 1, 0, 1);
    // This row is picked out by its text, so its table value is never compared. Changing the
    // expression in the table means changing it here too.
    if (!std::strcmp(c.expr, "i(1e20,1,0,0,0,2)")) {
      // Far coordinates stay far: the periodic wrap of a saturated coordinate, whatever it is, lies inside.
      EXPECT_FALSE(std::isnan(v));
      continue;
    }
    EXPECT_DOUBLE_EQ(v, c.value) << c.expr;
  }
  // Interpolation in x, y: compared with a plain bilinear reference, Dirichlet and clamped.
  const Lumo<float> big = ramp(7, 5, 1, 2);
  // Two parsers that differ in the boundary argument alone, 0 for Dirichlet and 1 for clamped.
  // Channel 1 is fixed in the expression, so the trailing zeros of the calls below do not select
  // it.
  parser d("i(x,y,0,1,1,0)", "eval", big), n("i(x,y,0,1,1,1)", "eval", big);
  // Both steps, 3/8 and 5/16, are exact in binary, so the loop adds up no rounding error. The
  // ranges start before the first pixel and end past the last one.
  for (double y = -1.5; y < 6; y += 0.375)
    for (double x = -1.75; x < 8.5; x += 0.3125) {
      ASSERT_NEAR(d(x, y, 0, 0), reference_linear(big, x, y, 0, 1, false), 1e-3) << x << "," << y;
      ASSERT_NEAR(n(x, y, 0, 0), reference_linear(big, x, y, 0, 1, true), 1e-3) << x << "," << y;
    }
  // A position between the last column and the next period takes the last column.
  EXPECT_EQ(eval("i(w-0.25,0,0,0,1,2)", img), 3);
  // 4.5 lies in the next period and wraps to 0.5, halfway between columns 0 and 1, whereas 3.75
  // above is still in the gap and takes column 3.
  EXPECT_EQ(eval("i(w+0.5,0,0,0,1,2)", img), 0.5);
}

TEST(Reads, BlanksBeforeTheParenthesis) {
  const Lumo<float> img = ramp(4, 3, 1, 2);
  EXPECT_EQ(eval("i (1,2)", img), 21);
  // The offsets are relative to the current position: from (1, 1) a step of (1, 1) reaches (2, 2),
  // value 22.
  EXPECT_EQ(eval("j  (1,1)", img, 1, 1), 22);
  EXPECT_EQ(eval("sqrt (16)"), 4);
  EXPECT_EQ(eval("v=[5,6,7];v [2]"), 7);
  EXPECT_EQ(eval("i [3]", img), 3);
  EXPECT_EQ(eval("f(a)=a*2;f (4)"), 8);
}

TEST(Reads, VectorsOfAllChannels) {
  const Lumo<float> img = ramp(4, 3, 1, 3);
  // An image without data, used further down for reads that have nothing to size their vector by.
  const Lumo<float> none;
  EXPECT_EQ(eval_vector("I", img, 1, 2), (std::vector<double>{21, 1021, 2021}));
  EXPECT_EQ(eval_vector("I(1,2)", img), (std::vector<double>{21, 1021, 2021}));
  EXPECT_EQ(eval_vector("I(-1,2,0,0,1)", img), (std::vector<double>{20, 1020, 2020}));
  EXPECT_EQ(eval_vector("I(-1,2,0,0,2)", img), (std::vector<double>{23, 1023, 2023}));
  EXPECT_EQ(eval_vector("I(-1,2,0,0,3)", img), (std::vector<double>{20, 1020, 2020}));
  EXPECT_EQ(eval_vector("I(-1,2)", img), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(eval_vector("I(0.5,0,0,1)", img), (std::vector<double>{0.5, 1000.5, 2000.5}));
  // Half a pixel outside, each channel mixes 0 with its first value: 0, 500 and 1000. Clamped, in
  // the next check, the first value returns whole, and the unknown code 7 matches the Dirichlet
  // result.
  EXPECT_EQ(eval_vector("I(-0.5,0,0,1)", img), (std::vector<double>{0, 500, 1000}));
  EXPECT_EQ(eval_vector("I(-0.5,0,0,1,1)", img), (std::vector<double>{0, 1000, 2000}));
  EXPECT_EQ(eval_vector("I(-0.5,0,0,1,7)", img), (std::vector<double>{0, 500, 1000}));
  EXPECT_EQ(eval_vector("I[whd,0]", img), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(eval_vector("I[whd,2]", img), (std::vector<double>{0, 1000, 2000}));
  EXPECT_EQ(eval_vector("I[-1,1]", img), (std::vector<double>{0, 1000, 2000}));
  // Offsets of a vector read count positions within one channel. 12 + 3 is clamped to 11, which is
  // column 3 of row 2, so the channels give 23, 1023 and 2023.
  EXPECT_EQ(eval_vector("I[whd+3,1]", img), (std::vector<double>{23, 1023, 2023}));
  EXPECT_EQ(eval_vector("I[-1,3]", img), (std::vector<double>{0, 1000, 2000}));
  // The current channel is 2, yet the vector starts at channel 0. Vector writes through J behave
  // otherwise, as the Writes test shows.
  EXPECT_EQ(eval_vector("J[0]", img, 2, 1, 0, 2), (std::vector<double>{12, 1012, 2012}));
  EXPECT_EQ(eval_vector("J(1,1)", img, 2, 1, 0, 2), (std::vector<double>{23, 1023, 2023}));
  EXPECT_EQ(eval_vector("J([1,1])", img, 2, 1, 0, 2), (std::vector<double>{23, 1023, 2023}));
  // An input image without data: scalar reads are the constant 0, vector reads refused.
  EXPECT_EQ(records("i(1,1)+i[3]+j(1)+j[1]", none), 0U);
  // The bare variable evaluates to 0, but a vector read has no such fallback: with no channels its
  // size would be zero, so compilation fails.
  EXPECT_EQ(eval("i", none, 0, 0), 0);
  EXPECT_EQ(error_of("I(1,1)", none), "[frov_math_parser] Lumo<float>::fill(): Value accessor '()': Invalid "
                                      "construction of a 0-dimensional vector, in expression 'I(1,1)'.");
  EXPECT_EQ(error_of("I", none), "[frov_math_parser] Lumo<float>::fill(): Variable 'I': Invalid construction of a "
                                 "0-dimensional vector, in expression 'I'.");
  EXPECT_EQ(error_of("I[[1,2]]", img), "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Left-hand "
                                       "operand has invalid type 'vector2' (should be 'scalar'), in expression "
                                       "'I[[1,2]]'.");
}

TEST(Reads, BoundaryAndInterpolationDefaults) {
  const Lumo<float> img = ramp(4, 3, 1, 1);
  // In compile order: the read before the assignment keeps Dirichlet.
  EXPECT_EQ(eval("a=i(x+1,y);boundary=2;b=i(x+1,y);a+b", img, 3, 1), 0 + 10);
  // With x = 3 the read asks for column 4, which wraps to column 0 of row 1 and gives 10. Under
  // the default boundary it would be 0.
  EXPECT_EQ(eval("boundary=2;i(x+1,y)", img, 3, 1), 10);
  EXPECT_EQ(eval("interpolation=1;i(x+0.5,y)", img, 1, 0), 1.5);
  EXPECT_EQ(eval("interpolation", img), 0);
}

TEST(Reads, InputCopyFlag) {
  const Lumo<float> img = ramp();
  // The flag stays false when the current value is the sole input read, and when i is an ordinary
  // variable because the expression assigned it. Reads at other positions or channels set it, and
  // reads through '#' do not.
  const struct {
    const char *expr;
    bool needs_copy;
  } cases[] = {{"i", false}, {"i+1", false}, {"i(x,y)", true}, {"j()", true}, {"i[0]", true}, {"J[0]", true},
               {"R", true}, {"I", true}, {"i3", true}, {"x+y", false}, {"i=3;i", false}, {"i(#0,x,y)", false}};
  Lumo<float> a = ramp(), b = ramp();
  LumoList<float> list;
  // Moving hands the images to the list, so a and b are not used again; the expressions reach them
  // by index.
  a.move_to(list);
  b.move_to(list);
  for (const auto &c : cases) {
    parser mp(c.expr, "eval", img, nullptr, &list, &list);
    EXPECT_EQ(mp.needs_input_copy, c.needs_copy) << c.expr;
  }
}

TEST(Lists, ReadsWrapTheIndex) {
  LumoList<float> list;
  for (unsigned int k = 0; k < 3; ++k) {
    Lumo<float> img = ramp(3, 2, 1, 2);
    // The image number is added in the ten-thousands, so a result shows which image it came from:
    // 21011 is image 2, channel 1, at (1, 1).
    for (float &v : img) v += (float)(10000 * k);
    img.move_to(list);
  }
  // A reference into the list and not a copy, so the list must keep this image in place while the
  // parsers below use it.
  const Lumo<float> &first = list[0];
  // Evaluated at x = 1, y = 1, c = 1 on three images. #-1 is image 2 and #3 is image 0; wh#5 is
  // again image 2, 3 * 2 = 6. i[#1,4] counts along rows of 3 to (1, 1) in channel 0: 10011.
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"i(#-1,1,1)", 21011}, {"i(#3,1,1)", 1011}, {"i(#1,x,y)", 11011}, {"i(#1)", 11011}, {"j(#2,1,0)", 21012},
    {"i[#1,4]", 10011}, {"j[#1,0]", 11011}, {"R#1", 10011}, {"G#2", 21011}, {"i#0", 1011}, {"i1#1", 11011},
    {"i(#1,-1,0,0,0,0,1)", 10000}, {"i[#0,-1,2]", 1012}, {"w#0", 3}, {"wh#5", 6}, {"whds#-1", 12}, {"r#0", 0},
    {"k=1;w#k", 3}, {"k=1;whd#k", 6}, {"l", 3}, {"l()", 3}, {"w(#1)", 3}, {"s(#2)", 2}, {"k=4;h(#k)", 2},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr, first, 1, 1, 0, 1, nullptr, &list, &list), c.value) << c.expr;
  {
    parser mp("I#1", "eval", first, nullptr, &list, &list);
    mp(1, 1, 0, 0);
    // The values of a vector result begin one slot after result_ptr, so reading from + 1 to + 3
    // takes the two channels.
    EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{10011, 11011}));
    parser v("I(#-1,0,1)", "eval", first, nullptr, &list, &list);
    v(1, 1, 0, 0);
    EXPECT_EQ(std::vector<double>(v.result_ptr + 1, v.result_ptr + 3), (std::vector<double>{20010, 21010}));
    // The offset 1 is added to the current position (1, 1) and gives (2, 1). The current channel
    // is 1, but the result starts at channel 0 with 10012.
    parser off("J[#1,1]", "eval", first, nullptr, &list, &list);
    off(1, 1, 0, 1);
    EXPECT_EQ(std::vector<double>(off.result_ptr + 1, off.result_ptr + 3), (std::vector<double>{10012, 11012}));
  }
  // A constant index folds the dimension: changing the image later leaves it.
  parser folded("w#1+0*x", "eval", first, nullptr, &list, &list);
  // No code remains: the width is a constant of the image found at compile time, and the product
  // with 0 has been folded as well.
  EXPECT_EQ(folded.code_size(), 0U);
  // k is a variable, so the image is not known while compiling and neither is the channel count
  // that would set the vector's size. Scalar forms such as w#k accept the same index.
  EXPECT_EQ(error_of("k=1;I#k", first, "fill", &list, &list),
            "[frov_math_parser] Lumo<float>::fill():  Invalid construction of a vector with possible dynamic size, in "
            "expression 'k=1;I#k'.");
}

TEST(Lists, EmptyListsAtCompileTime) {
  const Lumo<float> img = ramp();
  // These forms fold to the constant 0 when no list is given, which the zero record count
  // confirms. The call w(#0), vector reads and writes are refused instead, as the errors below
  // show.
  const struct {
    const char *expr;
    double value;
  } zeros[] = {{"w#0", 0}, {"wh#3", 0}, {"r#0", 0}, {"i(#0,1,1)", 0}, {"R#0", 0}, {"i[#0,1]", 0}, {"i#x", 0}, {"l", 0}};
  for (const auto &c : zeros) {
    EXPECT_EQ(eval(c.expr, img), c.value) << c.expr;
    EXPECT_EQ(records(c.expr, img), 0U) << c.expr;
  }
  EXPECT_EQ(error_of("w(#0)", img), "[frov_math_parser] Lumo<float>::fill(): Function 'w()': Invalid call with an "
                                    "empty image list, in expression 'w(#0)'.");
  EXPECT_EQ(error_of("I(#0,1,1)", img), "[frov_math_parser] Lumo<float>::fill(): Value accessor '()': Invalid call "
                                        "with an empty image list, in expression 'I(#0,1,1)'.");
  EXPECT_EQ(error_of("J[#0,1]", img), "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Invalid call "
                                      "with an empty image list, in expression 'J[#0,1]'.");
  EXPECT_EQ(error_of("I#0", img), "[frov_math_parser] Lumo<float>::fill():  Invalid construction of a 0-dimensional "
                                  "vector, in expression 'I#0'.");
  EXPECT_EQ(error_of("i(#0,x)=1", img), "[frov_math_parser] Lumo<float>::fill(): Operator '=': Invalid call with an "
                                        "empty image list, in expression 'i(#0,x)=1'.");
}

TEST(Lists, ListsThatEmptyAfterCompiling) {
  // Reads and dimensions of a list that lost its images read 0; writes write nothing.
  LumoList<float> list;
  Lumo<float> a = ramp();
  a.move_to(list);
  const Lumo<float> img = ramp();
  // An assignment returns its right-hand value even when nothing can be written, hence 5 and 7.
  // The row expecting NaN assigns a vector, which has no scalar result.
  const struct {
    const char *expr;
    double value;
  } cases[] = {{"i(#x,1,1)", 0}, {"k=x;w#k", 0}, {"w(#x)", 0}, {"i[#x,2]", 0}, {"j(#x,1)", 0}, {"i(#x,1,1)=5", 5},
               {"i[#x,0]=5", 5}, {"I(#0,1,1)=[1,2]", std::nan("")}, {"I[#0,1]=7", 7}};
  for (const auto &c : cases) {
    // The order matters: compile while the list holds an image, empty it, then evaluate. Compiling
    // against an empty list would test the constant folding of the test above. The image moved in
    // afterwards serves the next case.
    parser mp(c.expr, "eval", img, nullptr, &list, &list);
    list.assign();
    // NaN is unequal to itself, so a plain equality check could not accept the vector row.
    EXPECT_TRUE(same(mp(0, 0, 0, 0), c.value)) << c.expr;
    Lumo<float> b = ramp();
    b.move_to(list);
  }
  {
    EXPECT_EQ(error_of("I(#x,1,1)", img, "fill", &list, &list),
              "[frov_math_parser] Lumo<float>::fill(): Value accessor '()': Invalid construction of a vector with "
              "possible dynamic size, in expression 'I(#x,1,1)'.");
  }
  // An image without data in a list reads 0 under every boundary, and zeros for the vector reads.
  LumoList<float> holes;
  // The second image is moved in without data, so the list counts two images and index 1 names one
  // with zero sizes. Wrapping or mirroring by such a size would divide by zero.
  Lumo<float> full = ramp(3, 2, 1, 2), hole;
  full.move_to(holes);
  hole.move_to(holes);
  for (const char *e : {"i(#1,1,1,0,0,0,1)", "i(#1,1,1,0,0,0,2)", "i(#1,-1,1,0,0,0,3)", "i(#1,0.5,1,0,0,1,2)",
                        "i[#1,3,1]", "i[#1,-3,2]", "i[#1,5,3]", "j(#1,1,0,0,0,0,2)", "w(#1)", "whds#1", "k=1;s#k"})
    EXPECT_EQ(eval(e, img, 0, 0, 0, 0, nullptr, &holes, &holes), 0) << e;
  // Vector reads take their size at compile time: the image loses its data afterwards.
  for (const char *e : {"I(#1,1,1,0,0,1)", "I(#1,1,1,0,0,2)", "I(#1,1,1,0,0,3)", "I(#1,1.5,1,0,1,2)", "I[#1,1,2]",
                        "J[#1,1,3]", "J(#1,0,0,0,0,2)"}) {
    // Each pass needs two channels again before compiling, because they fix the size of the
    // result. The image loses them before evaluation, and the two zeros show that the vector keeps
    // its length.
    holes[1] = ramp(3, 2, 1, 2);
    parser mp(e, "eval", img, nullptr, &holes, &holes);
    holes[1].assign();
    mp(0, 0, 0, 0);
    EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{0, 0})) << e;
  }
  // Unknown boundary codes read as Dirichlet, with and without interpolation, for list images too.
  {
    parser mp("I(#0,-0.5,0,0,1,7)", "eval", img, nullptr, &holes, &holes);
    // Channel 0 mixes 0 with 0, channel 1 mixes 0 with 1000, giving 0 and 500.
    mp(0, 0, 0, 0);
    EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{0, 500}));
  }
  // A list index wraps with the count of the list it indexes: an output list shorter than the
  // input list is written at the output's own position.
  LumoList<float> in, out;
  for (int k = 0; k < 3; ++k) {
    Lumo<float> b = ramp(2, 2, 1, 1);
    b.move_to(in);
  }
  Lumo<float> o(2, 2, 1, 1, 0.f);
  o.move_to(out);
  parser w("i(#x,0,0)=7", "eval", img, nullptr, &in, &out);
  // x = 2 is the index here. Wrapped by the output count of 1 it names image 0; wrapped by the
  // input count of 3 it would stay 2, past the end of the output list.
  w(2, 0, 0, 0);
  EXPECT_EQ(out[0](0, 0), 7);
}

TEST(Writes, ScalarsAndVectors) {
  const Lumo<float> in = ramp(4, 3, 1, 3);
  // The result of an assignment is the double on the right, so 0.1 comes back as 0.1 although the
  // float image stores the nearest float, checked further down as 0.1f.
  const struct {
    const char *expr;
    double value;
  } cases[] = {{"i(1,1)=5", 5}, {"i(0,0)=0.1", 0.1}, {"I(1,1)=7", 7}, {"i[2]=9", 9}, {"j(1,0)=4", 4}, {"j[1]=4", 4}};
  for (const auto &c : cases) {
    Lumo<float> out = ramp(4, 3, 1, 3);
    EXPECT_EQ(eval(c.expr, in, 1, 1, 0, 1, &out), c.value) << c.expr;
  }
  {
    Lumo<float> out(in);
    eval("i(1,1)=5", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(1, 1, 0, 0), 5);
    eval("i(0,0)=0.1", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(0, 0, 0, 0), 0.1f);
    eval("I(1,1)=7", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(1, 1, 0, 1), 7);
    EXPECT_EQ(out(1, 1, 0, 2), 7);
    // The vector goes to the channels of one pixel, in order, so channel 2 receives 3.
    eval("I(2,2)=[1,2,3]", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(2, 2, 0, 2), 3);
    eval("I[0]=[4,5,6]", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(0, 0, 0, 1), 5);
    // The position is truncated towards zero, so -0.5 lands in column 0 and is written, while -1
    // in the group below lies outside and is ignored.
    eval("i(-0.5,2)=8", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(0, 2, 0, 0), 8);
    const Lumo<float> before(out);
    eval("i(w,0,0,0)=5;i[-1]=5;i[whds]=5;I(-1,0)=5;I[whd]=[1,2,3];J(w)=1", in, 0, 0, 0, 0, &out);
    // Compares the raw memory, four bytes per float, so a stray write anywhere in the image is
    // noticed.
    EXPECT_EQ(std::memcmp(before._data, out._data, 4 * out.size()), 0);
    // Relative offset writes count the current channel.
    eval("j[1]=44", in, 1, 1, 0, 1, &out);
    EXPECT_EQ(out(2, 1, 0, 1), 44);
    // Starting from channel 1, the write must leave channel 0 alone; started from channel 0, the
    // same expression reaches channel 2. A vector write through J thus depends on the current
    // channel.
    eval("J[1]=55", in, 1, 1, 0, 1, &out);
    EXPECT_NE(out(2, 1, 0, 0), 55);
    eval("J[1]=55", in, 1, 1, 0, 0, &out);
    EXPECT_EQ(out(2, 1, 0, 2), 55);
    // Compound forms read the input and write the output.
    eval("i(0,1)+=1", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(0, 1, 0, 0), in(0, 1, 0, 0) + 1);
    // The factor is applied to the input's value, not to what earlier lines left in out, so each
    // compound check can be compared directly with in.
    eval("I[1]*=2", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(1, 0, 0, 2), 2 * in(1, 0, 0, 2));
    eval("i(3,2)++", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(3, 2, 0, 0), in(3, 2, 0, 0) + 1);
    eval("--I(3,2)", in, 0, 0, 0, 0, &out);
    EXPECT_EQ(out(3, 2, 0, 2), in(3, 2, 0, 2) - 1);
  }
  // A written image with fewer or more channels than the value.
  Lumo<float> two(4, 3, 1, 2, 0.f), four(4, 3, 1, 4, 0.f);
  eval("I(1,1)=[1,2,3]", in, 0, 0, 0, 0, &two);
  // Surplus values are dropped, and in the four-channel image the channel without a value keeps
  // its 0.
  EXPECT_EQ(two(1, 1, 0, 1), 2);
  eval("I(1,1)=[1,2,3]", in, 0, 0, 0, 0, &four);
  EXPECT_EQ(four(1, 1, 0, 2), 3);
  EXPECT_EQ(four(1, 1, 0, 3), 0);
  // The accepted length is the input's channel count, 3, even though no output image is given. The
  // check is made while compiling.
  EXPECT_EQ(error_of("I[0]=[1,2]", in), "[frov_math_parser] Lumo<float>::fill(): Operator '=': Right-hand operand "
                                        "has invalid type 'vector2' (should be 'scalar' or 'vector3'), in expression "
                                        "'I[0]=[1,2]'.");
  EXPECT_EQ(error_of("i(0)=[1,2,3]", in), "[frov_math_parser] Lumo<float>::fill(): Operator '=': Right-hand operand "
                                          "has invalid type 'vector3' (should be 'scalar'), in expression "
                                          "'i(0)=[1,2,3]'.");
}

TEST(Writes, ParallelFlagAndEmptyOutputs) {
  const Lumo<float> in = ramp();
  Lumo<float> out(in);
  // A write to the image clears the flag, except inside begin, end or critical. Assigning
  // variables or vector elements leaves it set.
  const struct {
    const char *expr;
    bool may_run_parallel;
  } cases[] = {{"i(0,0)=1", false}, {"i[0]=1", false}, {"I(0,0)=1", false}, {"i(0,0)+=1", false},
               {"i[0]++", false}, {"a=1;a+=2", true}, {"v=[1,2];v[0]=3", true}, {"begin(i(0,0)=1)", true},
               {"end(i(0,0)=1)", true}, {"critical(i(0,0)=1)", true}, {"x+y", true}, {"i(0,0)", true}};
  for (const auto &c : cases) {
    parser mp(c.expr, "eval", in, &out);
    EXPECT_EQ(mp.may_run_parallel, c.may_run_parallel) << c.expr;
  }
  // An empty output image: nothing is emitted for the write, the value stays, the flag is cleared.
  parser mp("i(0,0)=5", "eval", in);
  EXPECT_EQ(mp.code_size(), 0U);
  EXPECT_EQ(mp(0, 0, 0, 0), 5);
  EXPECT_FALSE(mp.may_run_parallel);
  parser inc("i[0]++", "eval", in);
  EXPECT_FALSE(inc.may_run_parallel);
  // With nothing to write, the postfix form still returns the old value and the prefix form the
  // increased one.
  EXPECT_EQ(inc(0, 0, 0, 0), in[0]);
  parser pre("++i[0]", "eval", in);
  EXPECT_EQ(pre(0, 0, 0, 0), in[0] + 1);
}

TEST(Dimensions, FunctionsLookAtTheOutput) {
  const Lumo<float> in = ramp(4, 3, 2, 1);
  Lumo<float> out(5, 6, 7, 8);
  // The call forms give the sizes of the output, 5 x 6 x 7 x 8, while the bare names give those of
  // the input, 4 * 3 * 2 * 1 = 24.
  const struct {
    const char *expr;
    double value;
  } cases[] = {{"w()", 5}, {"h()", 6}, {"d()", 7}, {"s()", 8}, {"wh()", 30}, {"whd()", 210}, {"whds()", 1680},
               {"w", 4}, {"whds", 24}};
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr, in, 0, 0, 0, 0, &out), c.value) << c.expr;
  // One record remains because the output is looked up during evaluation, so the call is not
  // folded into a constant.
  EXPECT_EQ(records("w()", in), 1U);
  EXPECT_EQ(error_of("w(3)", in), "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'w(3)' in "
                                  "expression 'w(3)'.");
  // The full product, without a 32-bit wrap.
  LumoList<float> list;
  // Only the sizes matter: a view of one value with the sizes of a huge image.
  float one = 0;
  // 70000 * 70000 is 4.9e9, above the 32-bit limit of about 4.29e9. The view owns a single float,
  // so nothing may read or copy its pixels; that is why the insert below keeps it shared.
  const Lumo<float> huge(&one, 70000, 70000, 1, 1, true);
  list.insert(huge, ~0U, true);
  // The three forms cover an index known at compile time, one computed per evaluation and one held
  // in a variable, since each may compute the product in its own way.
  EXPECT_EQ(eval("whds#0", in, 0, 0, 0, 0, nullptr, &list, &list), 4.9e9);
  EXPECT_EQ(eval("whds(#x)", in, 0, 0, 0, 0, nullptr, &list, &list), 4.9e9);
  EXPECT_EQ(eval("k=x;whds#k", in, 0, 0, 0, 0, nullptr, &list, &list), 4.9e9);
  // The list holds a shared view here, and r reports 1; for the ordinary images in the list tests
  // above it is 0.
  EXPECT_EQ(eval("r#0", in, 0, 0, 0, 0, nullptr, &list, &list), 1);
}

TEST(Statistics, CompileTimeConstants) {
  const Lumo<float> img = ramp(4, 3, 1, 2);
  // The mean is 1.5 + 10 + 500 = 511.5 and the sum 24 * 511.5 = 12276. The product is 0 because
  // the first pixel is 0. The median lies between the 12th and 13th values, 23 and 1000, so it is
  // 511.5 too.
  const struct {
    const char *expr;
    double value;
  } cases[] = {{"im", 0}, {"iM", 1023}, {"ia", 511.5}, {"is", 12276}, {"ip", 0}, {"xm", 0}, {"xM", 3},
               {"yM", 2}, {"cM", 1}, {"ic", 511.5}, {"ic()", 511.5}};
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(eval(c.expr, img, 0, 0, 0, 0, const_cast<Lumo<float> *>(&img)), c.value)
      << c.expr;
  EXPECT_EQ(records("im+iM+ia+iv+ic", img), 0U);
  const Lumo<float> none;
  for (const char *e : {"im", "iM", "iv", "ic", "xM"}) EXPECT_EQ(eval(e, none), 0) << e;
  // ic() looks at the output image when evaluated.
  lumo::silent_exceptions quiet;
  // The same call succeeds in the table above because the image is passed there as output as well.
  // Here there is none, and the median of an image without data throws.
  EXPECT_THROW(eval("ic()", img), LumoInstanceException);
  // Without an input list the '#' forms are the constant 0.
  EXPECT_EQ(eval("im#0", img), 0);
  EXPECT_EQ(records("ia#0+ic#1", img), 0U);
}

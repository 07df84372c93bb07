// copy(), crop() and resize(): runs of values between vectors and images, boxes of images, and
// resized vectors and list images.
#include "math_helpers.h"

using namespace math_test;

// Arguments are destination, source, length, destination step, source step and opacity. Without a
// length the whole source is copied; a length of 0 or below copies nothing. In copy(V[4],V,3,-2)
// the values 1, 2, 3 go to positions 4, 2 and 0, giving 3,2,2,4,1. In copy(V[2],V,3,1,2) the first
// write overwrites V[2], yet the second must still read the old 3 there. For opacity 0.5, 0.5*10 +
// 0.5*2 = 6; for -0.5 the old value stays whole, 10 + 0.5*2 = 11.
TEST(Copy, BetweenVectors) {
  const struct {
    const char *expr;
    values expected;
  } cases[] = {
    {"V=[1,2,3,4,5];W=[7,8,9];copy(V,W);V", {7, 8, 9, 4, 5}},
    {"V=[1,2,3,4,5];copy(V,[7,8,9],0);V", {1, 2, 3, 4, 5}},
    {"V=[1,2,3,4,5];copy(V,[7,8,9],-2);V", {1, 2, 3, 4, 5}},
    // An overlapping unit-step copy is a block move.
    {"V=[1,2,3,4,5];copy(V[1],V,4);V", {1, 1, 2, 3, 4}},
    {"V=[1,2,3,4,5];copy(V,V[1],4);V", {2, 3, 4, 5, 5}},
    // Steps, also overlapping and negative: as if from a copy of the source values.
    {"V=[1,2,3,4,5];copy(V,[7,8,9],3,2);V", {7, 2, 8, 4, 9}},
    {"V=[1,2,3,4,5];copy(V[4],V,3,-2);V", {3, 2, 2, 4, 1}},
    {"V=[1,2,3,4,5];copy(V[2],V,3,1,2);V", {1, 2, 1, 3, 5}},
    // Opacity: b*d + |o|*s with b = 1 - max(o, 0).
    {"V=[10,10];copy(V,[2,4],2,1,1,0.5);V", {6, 7}},
    {"V=[10,10];copy(V,[2,4],2,1,1,-0.5);V", {11, 12}},
    {"V=[1,2,3];k=1;copy(V[k],[9],1);V", {1, 9, 3}},
  };
  for (const auto &c : cases) EXPECT_EQ(eval_vector(c.expr), c.expected) << c.expr;
  // copy() is its destination.
  EXPECT_EQ(eval_vector("V=[1,2,3];copy(V,[5])"), (values{5, 2, 3}));
  // A scalar variable can be the destination as long as the length is 1; only the first source
  // value arrives.
  EXPECT_EQ(eval("a=1;copy(a,[5,6],1)"), 5);
}

TEST(Copy, WithImages) {
  // In this slice ramp() holds x + 10*y + 1000*c, so an expected value names the pixel it came
  // from: 1011 is x = 1, y = 1, channel 1.
  Lumo<float> img = ramp(4, 2, 1, 2);
  Lumo<float> out(img);
  // A memory destination with an image source: b*d + o*s, the sum in double.
  EXPECT_EQ(eval_vector_with("V=[0,0,0];copy(V,i[1],3);V", img, &out, nullptr, nullptr), (values{1, 2, 3}));
  // The sign of the opacity is kept for an image source: 10 - 0.5*1 = 9.5 and 10 - 0.5*2 = 9.
  // Between vectors the same opacity adds, so the two paths must not be merged into one formula.
  EXPECT_EQ(eval_vector_with("V=[10,10];copy(V,i[1],2,1,1,-0.5);V", img, &out, nullptr, nullptr), (values{9.5, 9}));
  // A pixel's channels lie one channel plane apart.
  EXPECT_EQ(eval_vector_with("V=[0,0];copy(V,I[5]);V", img, &out, nullptr, nullptr), (values{11, 1011}));
  // Into the input image.
  Lumo<float> target = ramp(4, 2, 1, 1);
  // A destination written as i[...] changes the image passed as input, not the output image out.
  eval("copy(i[2],[70,80])", target, 0, 0, 0, 0, &out);
  EXPECT_EQ(std::vector<float>(target.begin(), target.end()), (std::vector<float>{0, 1, 70, 80, 10, 11, 12, 13}));
  // Source and destination lie in the same image: the values 0 and 1 at offsets 0 and 1 go to
  // offsets 5 and 6.
  eval("copy(i(1,1),i[0],2)", target, 0, 0, 0, 0, &out);
  EXPECT_EQ(target(1, 1), 0);
  EXPECT_EQ(target(2, 1), 1);
  // A copy into images makes a fill run in order, point by point.
  parser in_image("copy(j[1],i);i", "fill", img, &out, nullptr, nullptr, true);
  EXPECT_FALSE(in_image.may_run_parallel);
  // Only the destination matters: reading from an image into a vector in the parser's own memory
  // leaves the fill free to run in parallel.
  parser in_memory("V=[0,0];copy(V,i[0],2);i", "fill", img, &out, nullptr, nullptr, true);
  EXPECT_TRUE(in_memory.may_run_parallel);
}

TEST(Copy, Errors) {
  // A constant destination is refused when compiling; the reserved slots when running.
  EXPECT_EQ(error_of("copy(1,[5,6])"), "[frov_math_parser] Lumo<float>::fill(): Function 'copy()': Invalid const "
                                       "lvalue '1', in expression 'copy(1,[5,6])'.");
  EXPECT_EQ(error_of("const c0=3;copy(c0,[5,6])"), "[frov_math_parser] Lumo<float>::fill(): Function 'copy()': "
                                                   "Invalid const lvalue 'c0', in expression '...0=3;copy(c0,[5,6])'.");
  // x is no constant, so this compiles, but its slot, number 30, is reserved. A length of 2 would
  // reach slots 30 and 31.
  const std::string reserved = run_error_of("copy(x,[5,6])");
  // The comparison stops at "offset max: " because the number after it depends on the size of the
  // slot memory.
  EXPECT_NE(reserved.find("Function 'copy()': Out-of-bounds variable pointer (length: 2, increment: 1, offset start: "
                          "30, offset end: 31, offset max: "),
            std::string::npos)
      << reserved;
  // The bounds check must follow the step's sign: the second write would land 3000 slots before
  // V[2].
  EXPECT_NE(run_error_of("V=[1,2,3];copy(V[2],V,2,-3000)").find("Out-of-bounds variable pointer (length: 2, increment: "
                                                               "-3000"),
            std::string::npos);
  // Here the source step is the bad one. Twice 9999999999999 does not fit in 32 bits, so the end
  // offset has to be computed in a wider type, or it could wrap back into range.
  EXPECT_NE(run_error_of("V=[1,2,3];copy(V,V,3,1,9999999999999)").find("Out-of-bounds variable pointer"),
            std::string::npos);
  Lumo<float> img = ramp(2, 2, 1, 1), out(img);
  // Offset 3 is the last pixel of a 2x2 image, so the first of the two values would fit and the
  // second would not.
  EXPECT_EQ(run_error_of("copy(i[3],[1,2])", img, &out),
            "[frov_math_parser] Lumo<float>: Function 'copy()': Out-of-bounds image pointer (length: 2, increment: 1, "
            "offset start: 3, offset end: 4, offset max: 3).");
  // The pixel that would have fitted is unchanged, so the whole run is checked before anything is
  // written.
  EXPECT_EQ(img[3], 11);
  // Moves a vector through the length, both steps and the opacity in turn; each of these has to be
  // a scalar.
  for (const char *e : {"copy(V,1,[1])", "copy(V,1,1,[1])", "copy(V,1,1,1,[1])", "copy(V,1,1,1,1,[1])"}) {
    const std::string full = std::string("V=[1,2];") + e;
    EXPECT_NE(error_of(full.c_str()).find("has invalid type 'vector1' (should be 'scalar')"), std::string::npos) << e;
  }
}

// The coordinates come first, then as many sizes, and an odd argument left over is the boundary
// mode; a variable named boundary supplies the mode when it is not passed. For crop(-2,4) on
// 5,6,7, positions -2 and -1 lie outside: mode 0 reads 0,0, mode 1 the nearest value 5,5, mode 2
// wraps round to 6,7 and mode 3 mirrors to 6,5. In the last row y runs from -1 to 1, and mirroring
// maps each of these to the single line.
TEST(Crop, Boxes) {
  Lumo<float> row(3, 1, 1, 1);
  row[0] = 5;
  row[1] = 6;
  row[2] = 7;
  Lumo<float> out(row);
  const struct {
    const char *expr;
    values expected;
  } cases[] = {
    {"crop(-2,4)", {0, 0, 5, 6}},
    {"boundary=1;crop(-2,4)", {5, 5, 5, 6}},
    {"crop(-2,4,2)", {6, 7, 5, 6}},
    {"crop(-2,4,3)", {6, 5, 5, 6}},
    {"crop(1,2)", {6, 7}},
    {"crop()", {5, 6, 7}},
    {"crop(0,0,3,2,1)", {5, 6, 7, 5, 6, 7}},
    {"crop([1,0],1,1)", {6}},
    {"crop(0,-1,0,0,3,3,1,1,3)", {5, 6, 7, 5, 6, 7, 5, 6, 7}},
  };
  for (const auto &c : cases) EXPECT_EQ(eval_vector_with(c.expr, row, &out, nullptr, nullptr), c.expected) << c.expr;
  const Lumo<float> img = ramp(4, 3, 1, 2);
  Lumo<float> o2(img);
  EXPECT_EQ(eval_vector_with("crop(1,1,0,1,2,2,1,1)", img, &o2, nullptr, nullptr), (values{1011, 1012, 1021, 1022}));
  // The sizes not given are the image's own.
  EXPECT_EQ(eval_vector_with("crop(x,y,2,1)", img, &o2, nullptr, nullptr), (values{0, 1, 1000, 1001}));
  // From a list image; the sizes taken from a constant index.
  LumoList<float> list;
  list.insert(row);
  list.insert(img);
  // Index -2 in a list of two is the first image, so all sizes come from row.
  EXPECT_EQ(eval_vector_with("crop(#-2)", row, &out, &list, &list), (values{5, 6, 7}));
  // After the index come x = 2, y = 1 and a 1x1 size. The channels are not given, so both are
  // read: 12 and 1012.
  EXPECT_EQ(eval_vector_with("crop(#1,2,1,1,1)", row, &out, &list, &list), (values{12, 1012}));
  // An input image without values crops zeros.
  const Lumo<float> none;
  EXPECT_EQ(eval_vector("crop(0,0,0,0,2,2,1,1)", none), (values{0, 0, 0, 0}));
}

TEST(Crop, Errors) {
  const Lumo<float> none, row(3, 1, 1, 1, 1.f);
  // Sizes left out are taken from the image, and an empty image has none to give. With all eight
  // numbers present the same image is accepted.
  EXPECT_EQ(error_of("crop(0,2)", none), "[frov_math_parser] Lumo<float>::fill(): Function 'crop()': Cannot crop "
                                         "empty image when some xyzc-coordinates are unspecified, in expression "
                                         "'crop(0,2)'.");
  // Four coordinates, four sizes and the boundary mode make nine arguments; this call has ten.
  EXPECT_EQ(error_of("crop(0,0,0,0,1,1,1,1,0,0)", row), "[frov_math_parser] Lumo<float>::fill(): Function 'crop()': "
                                                        "Too much arguments specified, in expression "
                                                        "'crop(0,0,0,0,1,1,1,1,0,0)'.");
  // The sizes determine how many slots the result vector occupies, so they must be known when
  // compiling. The position may vary, as in crop(x,1).
  EXPECT_EQ(error_of("crop(0,x)", row), "[frov_math_parser] Lumo<float>::fill(): Function 'crop()': Second argument "
                                        "(of type 'scalar') is not a strictly positive integer constant, in "
                                        "expression 'crop(0,x)'.");
  EXPECT_EQ(error_of("crop(0,[1])", row), "[frov_math_parser] Lumo<float>::fill(): Function 'crop()': Second "
                                          "argument has invalid type 'vector1' (should be 'scalar'), in expression "
                                          "'crop(0,[1])'.");
  EXPECT_EQ(error_of("crop(#0,1,1)", row), "[frov_math_parser] Lumo<float>::fill(): Function 'crop()': Invalid call "
                                           "with an empty image list, in expression 'crop(#0,1,1)'.");
  // Sizes whose product is too large for the slot memory are refused, not wrapped.
  EXPECT_NE(error_of("crop(0,0,0,0,65536,65536,65536,65536)", row).find("exceeds the slot memory"), std::string::npos);
  // crop() without an index reads an unchanged copy of the filled image.
  parser mp("crop(x,1)", "fill", row, nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(mp.needs_input_copy);
}

// For a vector the arguments are the new size, the interpolation and the boundary mode. By default
// values are repeated, so [1,2] becomes 1,1,2,2. Interpolation 3 is linear and turns [0,3] into
// 0,1,2,3. Interpolation 0 keeps the values in place, and boundary 2 fills the rest by starting
// over: 1,2,3,1,2.
TEST(Resize, VectorsAndListImages) {
  EXPECT_EQ(eval_vector("resize(3,4)"), (values{3, 3, 3, 3}));
  EXPECT_EQ(eval_vector("resize([1,2],4)"), (values{1, 1, 2, 2}));
  EXPECT_EQ(eval_vector("resize([0,3],4,3)"), (values{0, 1, 2, 3}));
  EXPECT_EQ(eval_vector("resize([1,2,3],5,0,2)"), (values{1, 2, 3, 1, 2}));
  LumoList<float> list;
  list.insert(Lumo<float>(10, 4, 1, 1, 1.f));
  Lumo<float> out;
  // A negative size is a percentage of the current one: 50% of width 10 is 5. The height is not
  // given and stays 4.
  eval("resize(#0,-50)", out, 0, 0, 0, 0, &out, &list, &list);
  EXPECT_EQ(list[0]._width, 5U);
  EXPECT_EQ(list[0]._height, 4U);
  eval("resize(#-1,2,3,1,2,0)", out, 0, 0, 0, 0, &out, &list, &list);
  EXPECT_EQ(list[0]._width, 2U);
  EXPECT_EQ(list[0]._spectrum, 2U);
  EXPECT_EQ(error_of("resize(#0)", out, "fill", &list, &list), "[frov_math_parser] Lumo<float>::fill(): Function "
                                                               "'resize()': Missing arguments, in expression "
                                                               "'resize(#0)'.");
  EXPECT_EQ(error_of("resize(#0,1,1,1,1,1,1,0,0,0,0,0)", out, "fill", &list, &list),
            "[frov_math_parser] Lumo<float>::fill(): Function 'resize()': Too much arguments, in expression "
            "'resize(#0,1,1,1,1,1,1,0,0,0,0,0)'.");
  EXPECT_EQ(error_of("resize([1,2],x)"), "[frov_math_parser] Lumo<float>::fill(): Function 'resize()': Second "
                                         "argument (of type 'scalar') is not a strictly positive integer constant, in "
                                         "expression 'resize([1,2],x)'.");
  // The image being filled cannot change its size.
  Lumo<float> filled(4, 4, 1, 1, 0.f);
  // The list must own the image that is filled. insert() is followed by a call on own[0], so that
  // index 0 names the very image whose pixels are being written.
  LumoList<float> own;
  own.insert(filled);
  lumo::silent_exceptions quiet;
  try {
    // The new size is known only when resize() runs, so this is a run-time error and its message
    // does not quote the expression. Resizing here would replace the pixel buffer the fill is
    // still writing to.
    own[0]._fill_formula("resize(#0,2,2);1", &own, &own, "fill", nullptr);
    ADD_FAILURE();
  } catch (const LumoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[frov_math_parser] Lumo<float>: Function 'resize()': Cannot both fill and resize image "
                           "(4,4,1,1) to new dimensions (2,2,1,1).");
  }
  // Resizing a list image changes state shared by all points, so the fill has to stay sequential.
  parser mp("resize(#0,2)", "fill", out, &out, &list, &list, true);
  EXPECT_FALSE(mp.may_run_parallel);
}

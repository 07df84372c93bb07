// blur, boxfilter, deriche and vanvliet: the argument forms against the library calls they stand
// for, axes texts, percentages, logs, the refused arguments and selections of several images.
#include <string>

#include "frov/filter_lines.h"

using namespace frov_test;

namespace {

using images_in = std::vector<Lumo<float> >;

// Applies op to a copy of the first image.
template<typename Op>
expected_filter on_copy(Op op) {
  // The lambda captures op by value because it is called long after on_copy has returned.
  return [op](const images_in &in) {
    // op filters in place, so it gets its own copy; the input list serves all rows of a table and
    // must stay as it was.
    Lumo<float> res(in[0], false);
    op(res);
    return res;
  };
}

}  // namespace

// Each row sets a command beside the library call that must give the same image, with the log text
// where one is given and nullptr elsewhere.
TEST(FilterBlur, Forms) {
  // 20x10x1x2: a percentage is of the largest size, or of the size along each axis given.
  const images_in plane = {sample_image(20, 10, 1, 2)};
  // The library takes a percentage as a negative deviation, so 10% becomes -10. The argument after
  // the deviation picks the boundary (0 dirichlet, 1 neumann) and the next one the kernel (0
  // quasi-gaussian, 1 gaussian); left out, they mean neumann and quasi-gaussian. With an axes text
  // the quasi-gaussian kernel is deriche and the gaussian one vanvliet. Letters are counted per
  // axis: xx,3 is one pass with 2 * 3 = 6, and yx still filters x before y.
  const filter_line cases[] = {
      {"blur 2", on_copy([](Lumo<float> &i) { i.blur(2, true, false); }),
       "Blur image [0] with standard deviation 2, neumann boundary conditions and quasi-gaussian kernel."},
      {"b 2,0", on_copy([](Lumo<float> &i) { i.blur(2, false, false); }),
       "Blur image [0] with standard deviation 2, dirichlet boundary conditions and quasi-gaussian kernel."},
      {"blur 1.5,1,1", on_copy([](Lumo<float> &i) { i.blur(1.5f, true, true); }),
       "Blur image [0] with standard deviation 1.5, neumann boundary conditions and gaussian kernel."},
      {"blur 10%", on_copy([](Lumo<float> &i) { i.blur(-10, true, false); }),
       "Blur image [0] with standard deviation 10%, neumann boundary conditions and quasi-gaussian kernel."},
      {"blur 10%,0", on_copy([](Lumo<float> &i) { i.blur(-10, false, false); }), nullptr},
      {"blur 10%,0,1", on_copy([](Lumo<float> &i) { i.blur(-10, false, true); }), nullptr},
      // Never along the channels without an axes text.
      {"blur 0", on_copy([](Lumo<float> &) {}), nullptr},
      {"blur x,2", on_copy([](Lumo<float> &i) { i.deriche(2, 0, 'x', true); }),
       "Blur image [0] along the 'x'-axis, with standard deviation 2, neumann boundary conditions and quasi-gaussian "
       "kernel."},
      // A repeated letter adds up.
      {"blur xx,3", on_copy([](Lumo<float> &i) { i.deriche(6, 0, 'x', true); }),
       "Blur image [0] along the 'xx'-axes, with standard deviation 3, neumann boundary conditions and "
       "quasi-gaussian kernel."},
      {"blur xc,2", on_copy([](Lumo<float> &i) { i.deriche(2, 0, 'x', true).deriche(2, 0, 'c', true); }), nullptr},
      {"blur y,10%", on_copy([](Lumo<float> &i) { i.deriche(-10, 0, 'y', true); }),
       "Blur image [0] along the 'y'-axis, with standard deviation 10%, neumann boundary conditions and "
       "quasi-gaussian kernel."},
      {"blur yx,1.5,0,1",
       on_copy([](Lumo<float> &i) { i.vanvliet(1.5f, 0, 'x', false).vanvliet(1.5f, 0, 'y', false); }), nullptr},
      {"blur c,50%,1,1", on_copy([](Lumo<float> &i) { i.vanvliet(-50, 0, 'c', true); }), nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);

  // Axes of one sample are skipped, the others filtered in turn, in a volume too.
  const images_in volume = {sample_image(6, 1, 5, 3)};
  // The image is 6x1x5x3, so y has a single sample: a plain blur reduces to x then z, leaving the
  // three channels apart, and zy reduces to z. The xyzc row names the channels too, so its
  // expected call passes a deviation for all four axes.
  const filter_line volume_cases[] = {
      {"blur 1.5", on_copy([](Lumo<float> &i) { i.deriche(1.5f, 0, 'x', true).deriche(1.5f, 0, 'z', true); }),
       nullptr},
      {"blur xyzc,1", on_copy([](Lumo<float> &i) { i.frov_blur(1, 1, 1, 1, true, false); }), nullptr},
      {"blur zy,20%,1,1", on_copy([](Lumo<float> &i) { i.vanvliet(-20, 0, 'z', true); }), nullptr},
  };
  for (const filter_line &c : volume_cases) expect_filter_line(c, volume);
}

// Without axes the expected calls go through frov_blur_box, with axes through one boxfilter call
// per axis.
TEST(FilterBlur, Boxfilter) {
  const images_in plane = {sample_image(20, 10, 1, 2)};
  // The arguments are size, order, boundary and iterations, with order 0, neumann and one
  // iteration as defaults. The iteration count is rounded, so 2.4 runs twice and 0.6 once, while 0
  // leaves the image as it was. Without axes 25% is of the largest side, 20, which makes 5; the
  // same percentage may also be passed as -25. A repeated letter doubles the size: xx,10% is 20%
  // of 20, that is 4.
  const filter_line cases[] = {
      {"boxfilter 3", on_copy([](Lumo<float> &i) { i.frov_blur_box(3, 0, true, 1); }),
       "Blur image [0] with normalized box filter of size 3, order 0 and neumann boundary conditions (1 iteration)."},
      {"boxfilter 5,0,1,2.4", on_copy([](Lumo<float> &i) { i.frov_blur_box(5, 0, true, 2); }),
       "Blur image [0] with normalized box filter of size 5, order 0 and neumann boundary conditions (2 "
       "iterations)."},
      {"boxfilter 5,0,1,0.6", on_copy([](Lumo<float> &i) { i.frov_blur_box(5, 0, true, 1); }),
       "Blur image [0] with normalized box filter of size 5, order 0 and neumann boundary conditions (1 iteration)."},
      {"boxfilter 4,0,0,0", on_copy([](Lumo<float> &) {}),
       "Blur image [0] with normalized box filter of size 4, order 0 and dirichlet boundary conditions (0 "
       "iterations)."},
      {"boxfilter 2.5,1", on_copy([](Lumo<float> &i) { i.frov_blur_box(2.5f, 1, true, 1); }), nullptr},
      {"boxfilter 3,2,0", on_copy([](Lumo<float> &i) { i.frov_blur_box(3, 2, false, 1); }), nullptr},
      {"boxfilter 25%", on_copy([](Lumo<float> &i) { i.frov_blur_box(5, 0, true, 1); }),
       "Blur image [0] with normalized box filter of size 25%, order 0 and neumann boundary conditions (1 "
       "iteration)."},
      {"boxfilter 25%,1,0,3", on_copy([](Lumo<float> &i) { i.frov_blur_box(-25, 1, false, 3); }), nullptr},
      {"boxfilter x,3", on_copy([](Lumo<float> &i) { i.boxfilter(3, 0, 'x', true, 1); }),
       "Blur image [0] along the 'x'-axis, with normalized box filter of size 3, order 0 and neumann boundary "
       "conditions (1 iteration)."},
      {"boxfilter yc,2,1,0", on_copy([](Lumo<float> &i) { i.boxfilter(2, 1, 'y', false, 1).boxfilter(2, 1, 'c', false, 1); }),
       nullptr},
      // A percentage with axes is of each axis's size: 30% of 20 along x, of 10 along y.
      {"boxfilter xy,30%", on_copy([](Lumo<float> &i) {
         // The percentage is turned into samples here, 6 along x and 3 along y, because boxfilter
         // along an axis is given a plain size, unlike the negative form that frov_blur_box takes.
         i.boxfilter(30 * 0.01f * 20, 0, 'x', true, 1).boxfilter(30 * 0.01f * 10, 0, 'y', true, 1);
       }),
       "Blur image [0] along the 'xy'-axes, with normalized box filter of size 30%, order 0 and neumann boundary "
       "conditions (1 iteration)."},
      {"boxfilter xx,10%,0,1,2", on_copy([](Lumo<float> &i) { i.boxfilter(20 * 0.01f * 20, 0, 'x', true, 2); }),
       nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);
  // The percentage along an axis does filter (a size passed as negative would be taken for none).
  const line_result res = run_line("boxfilter x,50%", {row_image(plane[0], "a")});
  // Stops before image 0 is read if the run gave no image.
  ASSERT_EQ(res.images._count, 1U);
  // 50% of the width 20 is a box of 10 samples, which must alter the uneven input. The comparison
  // reads as many floats as the input has, so it relies on the filter keeping the dimensions.
  EXPECT_NE(std::memcmp(res.images[0]._data, plane[0]._data, plane[0].size() * sizeof(float)), 0);
}

// Both commands take deviation, order, axis and an optional boundary, and hand them to the library
// call of the same name.
TEST(FilterBlur, RecursiveFilters) {
  const images_in plane = {sample_image(9, 7, 1, 2)};
  // Percentages again become negative deviations, 30% being -30, and neumann applies unless the
  // last argument is 0. Order 3 appears with vanvliet alone, as deriche refuses it. The z row
  // works on an axis of one sample, since the plane is 9x7x1x2.
  const filter_line cases[] = {
      {"deriche 2,1,x", on_copy([](Lumo<float> &i) { i.deriche(2, 1, 'x', true); }),
       "Apply 1-order Deriche filter on image [0], along axis 'x' with standard deviation 2 and neumann boundary "
       "conditions."},
      {"deriche 30%,2,y,0", on_copy([](Lumo<float> &i) { i.deriche(-30, 2, 'y', false); }),
       "Apply 2-order Deriche filter on image [0], along axis 'y' with standard deviation 30% and dirichlet boundary "
       "conditions."},
      {"deriche 1,0,c", on_copy([](Lumo<float> &i) { i.deriche(1, 0, 'c', true); }), nullptr},
      {"vanvliet 2,3,x", on_copy([](Lumo<float> &i) { i.vanvliet(2, 3, 'x', true); }),
       "Apply 3-order Vanvliet filter on image [0], along axis 'x' with standard deviation 2 and neumann boundary "
       "conditions."},
      {"vanvliet 50%,0,y,0", on_copy([](Lumo<float> &i) { i.vanvliet(-50, 0, 'y', false); }), nullptr},
      // A derivative along an axis of one sample.
      {"vanvliet 1.5,1,z", on_copy([](Lumo<float> &i) { i.vanvliet(1.5f, 1, 'z', true); }), nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);
}

// A refused argument is reported as a whole, not just its faulty field: blur 3,0,2 quotes "3,0,2"
// although the 2 is what is wrong.
TEST(FilterBlur, InvalidArguments) {
  const images_in one = {sample_image(4, 3, 1, 1)};
  // The command is spelled out beside the line because the message uses the full name even when
  // the line uses a short one: "b nan" is reported under 'blur'.
  const struct {
    const char *line, *command, *argument;
  } cases[] = {
      {"blur -1", "blur", "-1"},
      {"b nan", "blur", "nan"},
      {"blur 3,2", "blur", "3,2"},
      {"blur 3,0,2", "blur", "3,0,2"},
      {"blur 3x", "blur", "3x"},
      {"blur 3%%", "blur", "3%%"},
      {"blur %", "blur", "%"},
      {"blur 3,", "blur", "3,"},
      {"blur xw,3", "blur", "xw,3"},
      {"blur x,", "blur", "x,"},
      {"blur X,3", "blur", "X,3"},
      {"blur", "blur", ""},
      {"boxfilter -1", "boxfilter", "-1"},
      {"boxfilter 3,3", "boxfilter", "3,3"},
      {"boxfilter 3,0,2", "boxfilter", "3,0,2"},
      {"boxfilter 3,0,1,-1", "boxfilter", "3,0,1,-1"},
      {"boxfilter 3,0,1,nan", "boxfilter", "3,0,1,nan"},
      // An iteration count beyond an unsigned integer.
      {"boxfilter 3,0,1,1e10", "boxfilter", "3,0,1,1e10"},
      {"boxfilter 3,0,1,inf", "boxfilter", "3,0,1,inf"},
      {"boxfilter y,3,0,1,2,5", "boxfilter", "y,3,0,1,2,5"},
      {"deriche 2,3,x", "deriche", "2,3,x"},
      {"deriche 2,1,X", "deriche", "2,1,X"},
      {"deriche 2,1,w", "deriche", "2,1,w"},
      {"deriche 2,1,x,2", "deriche", "2,1,x,2"},
      {"deriche -1,0,x", "deriche", "-1,0,x"},
      {"deriche 2,1", "deriche", "2,1"},
      {"deriche 2,1,xy", "deriche", "2,1,xy"},
      {"vanvliet 2,4,x", "vanvliet", "2,4,x"},
      {"vanvliet 2%%,1,x", "vanvliet", "2%%,1,x"},
  };
  // The rows cover numbers out of range, flags other than 0 and 1, unknown or upper-case axes,
  // doubled percent signs, trailing commas, missing fields and surplus fields.
  for (const auto &c : cases) expect_invalid(c.line, c.command, c.argument, one);
  // The message cuts a long argument in the middle.
  const std::string long_argument = "1,0,0," + std::string(100, '7');
  // The argument has 6 + 100 = 106 characters and one field more than blur takes, so it is refused
  // and is long enough to be shortened.
  const line_result res = run_line(("blur " + long_argument).c_str(), {image(1, 1, 1, 1)});
  // 38 characters from the start, 5 for "(...)" and 37 from the end make 80; the 31 in between are
  // dropped.
  EXPECT_EQ(res.error, "*** Error in ./ *** Command 'blur': Invalid argument '" + long_argument.substr(0, 38) +
                           "(...)" + long_argument.substr(long_argument.size() - 37) + "'.");
}

// Checks that a selection touches the chosen images alone, and where the results of the "+" forms
// are put.
TEST(FilterBlur, Selections) {
  // The three images differ in size, so a result stored at the wrong index would show by its
  // dimensions as well as by its values.
  const Lumo<float> a = sample_image(5, 4, 1, 1), b = sample_image(3, 6, 1, 2), c = sample_image(4, 4, 2, 1);
  const std::vector<test_image> before = {row_image(a, "a"), row_image(b, "b"), row_image(c, "c")};
  // The in-place forms replace images at their own index. The "+" forms leave the list as it was
  // and append, so +boxfilter[0,2] gives a, b, c, a~, c~. The log names the selection as indices,
  // and an empty one prints as [] and changes nothing.
  const line_case cases[] = {
      {"blur[0,2] 1.5", before,
       {row_image(a.get_blur(1.5f), "a"), row_image(b, "b"), row_image(c.get_blur(1.5f), "c")}, nullptr,
       "[frov]-3./ Blur images [0,2] with standard deviation 1.5, neumann boundary conditions and quasi-gaussian "
       "kernel.",
       no_error},
      // The results follow the images in the order of the selection.
      {"+boxfilter[0,2] x,2", before,
       {row_image(a, "a"), row_image(b, "b"), row_image(c, "c"), row_image(Lumo<float>(a, false).boxfilter(2, 0, 'x'), "a~"),
        row_image(Lumo<float>(c, false).boxfilter(2, 0, 'x'), "c~")},
       nullptr, nullptr, no_error},
      {"+deriche[1] 1,1,y", before,
       {row_image(a, "a"), row_image(b, "b"), row_image(c, "c"), row_image(b.get_deriche(1, 1, 'y'), "b~")}, nullptr,
       "[frov]-3./ Apply 1-order Deriche filter on image [1], along axis 'y' with standard deviation 1 and neumann "
       "boundary conditions.",
       no_error},
      // An empty selection still checks and logs.
      {"vanvliet[] 1,0,x", before, before, nullptr,
       "[frov]-3./ Apply 0-order Vanvliet filter on image [], along axis 'x' with standard deviation 1 and neumann "
       "boundary conditions.",
       no_error},
      // Empty images stay empty in every form.
      {"blur x,2 boxfilter y,50% +boxfilter 10%", {image(0, 0, 0, 0, {}, "e")},
       {image(0, 0, 0, 0, {}, "e"), image(0, 0, 0, 0, {}, "e~")}, nullptr, nullptr, no_error},
  };
  // The loop variable is k because c already names the third image.
  for (const line_case &k : cases) expect_line(k);
}

// bilateral, guided, smooth, sharpen and median: the argument forms against the library calls
// they stand for, guides and fields, the fall-through of the guide forms, logs and refused
// arguments.
#include <string>

#include "frov/filter_lines.h"

using namespace frov_test;

namespace {

using images_in = std::vector<Lumo<float> >;

// Builds the expected result of a filter that works in place. The returned function copies input
// 0, lets op change the copy, and hands op the untouched inputs as well, so a guide or field can
// be read from in[1] as it was before the command. It holds op by value, because it is called
// after on_copy has returned.
template<typename Op>
expected_filter on_copy(Op op) {
  return [op](const images_in &in) {
    Lumo<float> res(in[0], false);
    op(res, in);
    return res;
  };
}

// A field of 2D tensors (xx, xy, yy) that smooths more along x than along y.
Lumo<float> tensor_field(unsigned int w, unsigned int h) {
  // The three channels hold the distinct entries of a symmetric 2x2 tensor at each pixel.
  Lumo<float> field(w, h, 1, 3);
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      field(x, y, 0, 0) = 1;
      // The mixed entry grows with x, from 0 to 0.09 for a width of 10, so the field is not
      // constant. It stays below 0.1, and its square below 0.01, well under xx * yy = 0.2, which
      // keeps both eigenvalues positive.
      field(x, y, 0, 1) = 0.1f * (float)x / (float)w;
      field(x, y, 0, 2) = 0.2f;
    }
  return field;
}

}  // namespace

TEST(FilterSmoothing, Bilateral) {
  // 20x10: a spatial percentage is of the largest size, along every axis.
  const images_in pair = {sample_image(20, 10, 1, 2), sample_image(20, 10, 1, 1)};
  // The library takes a percentage as a negative number, so `10%,20%` is expected as -10, -20.
  // `[1]`, `[-1]` and `.` all reach the second image and share in[1] as the expected guide.
  // Sampling values that are left out are logged as (0,0).
  const filter_line cases[] = {
      {"bilateral 5,10", on_copy([](Lumo<float> &i, const images_in &) { i.blur_bilateral(Lumo<float>(i), 5, 10); }),
       "Apply bilateral filter on image [0], with standard deviations (5,10) and sampling (0,0)."},
      {"bilateral 10%,20%",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_bilateral(Lumo<float>(i), -10, -20); }),
       "Apply bilateral filter on image [0], with standard deviations (10%,20%) and sampling (0,0)."},
      {"bilateral 3,15,2,4",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_bilateral(Lumo<float>(i), 3, 15, 2, 4); }), nullptr},
      {"bilateral [1],5,10", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_bilateral(in[1], 5, 10); }),
       "Apply joint bilateral filter on image [0], with guide image [1],  standard deviations (5,10) and sampling "
       "(0,0)."},
      {"bilateral [1],10%,5,1.5,3",
       on_copy([](Lumo<float> &i, const images_in &in) { i.blur_bilateral(in[1], -10, 5, 1.5f, 3); }),
       "Apply joint bilateral filter on image [0], with guide image [1],  standard deviations (10%,5) and sampling "
       "(1.5,3)."},
      {"bilateral [-1],4,50%", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_bilateral(in[1], 4, -50); }),
       nullptr},
      {"bilateral .,4,8", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_bilateral(in[1], 4, 8); }),
       nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);
  {
    // 10% of 20 along y too, not 10% of the height.
    const float s = -10 * -0.01f * 20;
    // This form of the call takes a deviation for each axis. For the 20x10 image s is -10 * -0.01
    // * 20 = 2 along all axes, whereas passing -10 for each axis lets the library work out its own
    // size per axis, which gives 1 along y.
    const Lumo<float> of_largest = Lumo<float>(pair[0], false).blur_bilateral(pair[1], s, s, s, 5, 0, 0, 0, 0),
                      per_axis = Lumo<float>(pair[0], false).blur_bilateral(pair[1], -10, -10, -10, 5, 0, 0, 0, 0);
    const line_result res = run_line("bilateral[0] [1],10%,5", {row_image(pair[0], "a"), row_image(pair[1], "b")});
    ASSERT_EQ(res.images._count, 2U);
    // Bytes are compared, so the command must take exactly the same computation and not one that
    // is merely close.
    EXPECT_EQ(std::memcmp(res.images[0]._data, of_largest._data, of_largest.size() * sizeof(float)), 0);
    // The control for the check above: if both ways gave the same pixels, the equality would say
    // nothing about which size the percentage was taken of.
    EXPECT_NE(std::memcmp(res.images[0]._data, per_axis._data, per_axis.size() * sizeof(float)), 0);
  }

  // A guide among the selected images is read as it was before the command.
  const Lumo<float> a = pair[0], b = pair[1];
  // The expected images are computed from a and b themselves, which the commands never touch, so
  // they describe a guide read before any filtering.
  const std::vector<test_image> before = {row_image(a, "a"), row_image(b, "b")};
  // In the first case the guide is filtered by itself. In the second, image 0 is both guide and
  // selected, so image 1 would be filtered with an already smoothed guide if the command did not
  // keep the original.
  const line_case lines[] = {
      {"bilateral [1],5,10", before,
       {row_image(a.get_blur_bilateral(b, 5, 10), "a"), row_image(b.get_blur_bilateral(b, 5, 10), "b")}, nullptr,
       "[frov]-2./ Apply joint bilateral filter on images [0,1], with guide image [1],  standard deviations (5,10) "
       "and sampling (0,0).",
       no_error},
      {"bilateral[1,0] [0],4,6", before,
       {row_image(a.get_blur_bilateral(a, 4, 6), "a"), row_image(b.get_blur_bilateral(a, 4, 6), "b")}, nullptr,
       nullptr, no_error},
  };
  // These go through the general line check, not expect_filter_line, because more than one image
  // changes and the whole list has to be given.
  for (const line_case &c : lines) expect_line(c);
  // A guide of another size fails in the library, after the images before it were filtered.
  const line_result res = run_line("bilateral[0,1] [2],5,10",
                                   {row_image(a, "a"), row_image(sample_image(3, 3, 1, 1), "b"), row_image(b, "c")});
  EXPECT_TRUE(res.is_error);
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'bilateral': "), 0U) << res.error;
  // Image 1 is 3x3 and the guide 20x10. The text is the library's own, reported under the name of
  // the command.
  EXPECT_NE(res.error.find("Invalid size for specified guide image"), std::string::npos) << res.error;
  ASSERT_EQ(res.images._count, 3U);
  const Lumo<float> first = a.get_blur_bilateral(b, 5, 10);
  // There is no rollback: image 0 was filtered before the error and keeps its result.
  EXPECT_EQ(std::memcmp(res.images[0]._data, first._data, first.size() * sizeof(float)), 0);
  // The image that failed keeps its own size, so it was neither resized to the guide nor replaced.
  EXPECT_EQ(res.images[1]._width, 3U);
}

TEST(FilterSmoothing, Guided) {
  // A guide of one channel for an image of three, both 12x9.
  const images_in pair = {sample_image(12, 9, 1, 3), sample_image(12, 9, 1, 1)};
  // As with bilateral, percentages reach the library as negative numbers: `20%,5%` is -20, -5. A
  // radius of 1.5 is passed on without rounding, and a regularization of 0 is accepted.
  const filter_line cases[] = {
      {"guided 3,100", on_copy([](Lumo<float> &i, const images_in &) { i.blur_guided(Lumo<float>(i), 3, 100); }),
       "Apply guided filter on image [0], with radius 3 and regularization 100."},
      {"guided 20%,5%", on_copy([](Lumo<float> &i, const images_in &) { i.blur_guided(Lumo<float>(i), -20, -5); }),
       "Apply guided filter on image [0], with radius 20% and regularization 5%."},
      {"guided [1],2,10%", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_guided(in[1], 2, -10); }),
       "Apply guided filter on image [0], with guide image [1], radius 2 and regularization 10%."},
      {"guided .,1.5,0", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_guided(in[1], 1.5f, 0); }),
       nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);
}

TEST(FilterSmoothing, Smooth) {
  // Input 1 is the tensor field, so the cases that start with `[1]` or `.` find it there, while
  // the plain forms ignore it.
  const images_in plane = {sample_image(10, 8, 1, 2), tensor_field(10, 8)};
  // The plain form takes up to ten values and the field form up to six after the reference, since
  // sharpness, anisotropy, alpha and sigma serve to build a field that is already given. A da of 0
  // changes the meaning of the amplitude to a number of iterations, and the log then speaks of dt:
  // 2.5 becomes 3 iterations and 4.4 becomes 4. Without values the field form uses an amplitude of
  // 0.6.
  const filter_line cases[] = {
      {"smooth 10", on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(10); }),
       "Smooth image [0] anisotropically, with amplitude 10, sharpness 0.7, anisotropy 0.3, alpha 0.6, sigma 1.1, "
       "dl 0.8, da 30, precision 2, nearest-neighbor interpolation and fast approximation enabled."},
      {"smooth 5%,0.5,0.2,1%,2%,0.5,45,3,1,0",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(-5, 0.5f, 0.2f, -1, -2, 0.5f, 45, 3, 1, false); }),
       "Smooth image [0] anisotropically, with amplitude 5%, sharpness 0.5, anisotropy 0.2, alpha 1%, sigma 2%, dl "
       "0.5, da 45, precision 3, linear interpolation and fast approximation disabled."},
      {"smooth 8,0.9,0.5,0.6,1.1,0.8,30,2,2",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(8, 0.9f, 0.5f, 0.6f, 1.1f, 0.8f, 30, 2, 2); }),
       nullptr},
      // Every count of values, the others keeping their defaults.
      {"smooth 6,0.4", on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f); }), nullptr},
      {"smooth 6,0.4,0.8", on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f, 0.8f); }),
       nullptr},
      {"smooth 6,0.4,0.8,2", on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f, 0.8f, 2); }),
       nullptr},
      {"smooth 6,0.4,0.8,2,3%",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f, 0.8f, 2, -3); }),
       "Smooth image [0] anisotropically, with amplitude 6, sharpness 0.4, anisotropy 0.8, alpha 2, sigma 3%, dl 0.8, "
       "da 30, precision 2, nearest-neighbor interpolation and fast approximation enabled."},
      {"smooth 6,0.4,0.8,2,3,1.2",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f, 0.8f, 2, 3, 1.2f); }), nullptr},
      {"smooth 6,0.4,0.8,2,3,1.2,20,1.5",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(6, 0.4f, 0.8f, 2, 3, 1.2f, 20, 1.5f); }),
       nullptr},
      {"smooth [1],3,0.6", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 3, 0.6f); }),
       nullptr},
      {"smooth [1],3,0.6,40,1.5",
       on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 3, 0.6f, 40, 1.5f); }), nullptr},
      {"smooth [1],3,0.6,40,1.5,1",
       on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 3, 0.6f, 40, 1.5f, 1); }),
       "Smooth image [0] anisotropically, with tensor field [1], amplitude 3, dl 0.6, da 40, precision 1.5, linear "
       "interpolation and fast approximation enabled."},
      // da 0: the amplitude counts iterations, rounded.
      {"smooth 3,0.7,0.3,0.6,1.1,0.8,0",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(3, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 0); }),
       "Smooth image [0] anisotropically, with 3 iterations, sharpness 0.7, anisotropy 0.3, alpha 0.6, sigma 1.1 and "
       "dt 0.8."},
      {"smooth 2.5,0.7,0.3,10%,1.1,0.4,0",
       on_copy([](Lumo<float> &i, const images_in &) { i.blur_anisotropic(3, 0.7f, 0.3f, -10, 1.1f, 0.4f, 0); }),
       "Smooth image [0] anisotropically, with 3 iterations, sharpness 0.7, anisotropy 0.3, alpha 10%, sigma 1.1 and "
       "dt 0.4."},
      {"smooth [1]", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 0.6f); }),
       "Smooth image [0] anisotropically, with tensor field [1], amplitude 0.6, dl 0.8, da 30, precision 2, "
       "nearest-neighbor interpolation and fast approximation enabled."},
      {"smooth [1],20%,0.5,60,3,2,0",
       on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], -20, 0.5f, 60, 3, 2, false); }),
       "Smooth image [0] anisotropically, with tensor field [1], amplitude 20%, dl 0.5, da 60, precision 3, "
       "runge-kutta interpolation and fast approximation disabled."},
      {"smooth .,4.4,0.5,0", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 4, 0.5f, 0); }),
       "Smooth image [0] anisotropically, with tensor field [1], 4 iterations and dt 0.5."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);
  // A field among the selected images is read as it was before the command.
  const Lumo<float> &a = plane[0], &field = plane[1];
  // The field is itself selected and gets smoothed along its own tensors. The expected second
  // image uses the original field both as the pixels and as the guide for the smoothing.
  expect_line({"smooth [1]",
               {row_image(a, "a"), row_image(field, "f")},
               {row_image(Lumo<float>(a, false).blur_anisotropic(field, 0.6f), "a"),
                row_image(Lumo<float>(field, false).blur_anisotropic(field, 0.6f), "f")},
               nullptr, nullptr, no_error});
  // A field of another size fails in the library.
  const line_result res = run_line("smooth[0] [1]", {row_image(plane[0], "a"), row_image(tensor_field(3, 3), "f")});
  EXPECT_TRUE(res.is_error);
  // The library's wording is left open here; what counts is that the failure is reported under
  // this command.
  EXPECT_NE(res.error.find("Command 'smooth': "), std::string::npos) << res.error;
}

TEST(FilterSmoothing, SharpenAndMedian) {
  // No second image is needed, as neither command has a form with a guide.
  const images_in plane = {sample_image(11, 7, 1, 2)};
  // For sharpen the edge value picks the method: left out or -1 means inverse diffusion, 0 and
  // above mean shock filters. `20,0` is therefore already a shock filter, with alpha and sigma at
  // 0. Median rounds its size, 2.5 to 3 and 0.4 to 0, and size 0 leaves the pixels alone but still
  // logs. A threshold of 0 counts as none and is not logged.
  const filter_line cases[] = {
      {"sharpen 100", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(100); }),
       "Sharpen image [0] with inverse diffusion and amplitude 100."},
      {"sharpen 100,-1", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(100); }),
       "Sharpen image [0] with inverse diffusion and amplitude 100."},
      {"sharpen 50,-1,3,4", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(50, false, -1, 3, 4); }),
       nullptr},
      {"sharpen 50,1,0.5,0.8", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(50, true, 1, 0.5f, 0.8f); }),
       "Sharpen image [0] with shock filters, amplitude 50, edge 1, alpha 0.5 and sigma 0.8."},
      {"sharpen 20,0", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(20, true, 0, 0, 0); }), nullptr},
      {"median 2.5", on_copy([](Lumo<float> &i, const images_in &) { i.blur_median(3); }),
       "Apply median filter of size 3, on image [0]."},
      {"median 5,0", on_copy([](Lumo<float> &i, const images_in &) { i.blur_median(5); }),
       "Apply median filter of size 5, on image [0]."},
      {"median 4,30", on_copy([](Lumo<float> &i, const images_in &) { i.blur_median(4, 30); }),
       "Apply median filter of size 4 with threshold 30, on image [0]."},
      {"median 0.4", on_copy([](Lumo<float> &, const images_in &) {}), "Apply median filter of size 0, on image [0]."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);
}

TEST(FilterSmoothing, InvalidArguments) {
  // Both images have the same size, so a guide or field would not be turned down for its size and
  // the refusal must come from the argument itself.
  const images_in pair = {sample_image(6, 5, 1, 1), sample_image(6, 5, 1, 1)};
  // The argument column holds the text expected in the error. It is the full argument as typed,
  // and empty for a bare `median`. Negative values have to be refused before the library sees
  // them: `5,-10` would otherwise reach it as 10%, because that is how percentages are passed on.
  // The smooth cases go through the limits one by one: anisotropy above 1, precision 0,
  // interpolation 3, a fast switch of 2 and an eleventh value. A percentage is fine as an
  // amplitude, but not once da 0 turns it into iterations.
  const struct {
    const char *line, *command, *argument;
  } cases[] = {
      // The guide forms fall through to the plain ones, which refuse the bracket.
      {"bilateral [0-1],5,10", "bilateral", "[0-1],5,10"},
      {"bilateral [0],-5,10", "bilateral", "[0],-5,10"},
      {"bilateral [0],5,10,-1,2", "bilateral", "[0],5,10,-1,2"},
      {"bilateral [0],5x,10", "bilateral", "[0],5x,10"},
      {"bilateral 5", "bilateral", "5"},
      {"bilateral 5,10,1", "bilateral", "5,10,1"},
      {"bilateral 5,-10", "bilateral", "5,-10"},
      {"bilateral 5%%,10", "bilateral", "5%%,10"},
      {"bilateral 5,nan", "bilateral", "5,nan"},
      {"guided 3", "guided", "3"},
      {"guided -1,2", "guided", "-1,2"},
      {"guided [0],3", "guided", "[0],3"},
      {"guided [0-1],3,4", "guided", "[0-1],3,4"},
      {"sharpen -1", "sharpen", "-1"},
      {"sharpen 100,-0.5", "sharpen", "100,-0.5"},
      {"sharpen 100,nan", "sharpen", "100,nan"},
      {"sharpen 1,1,1,1,1", "sharpen", "1,1,1,1,1"},
      {"median -1", "median", "-1"},
      {"median 3,-2", "median", "3,-2"},
      // A size beyond an unsigned integer.
      {"median 1e20", "median", "1e20"},
      {"median inf", "median", "inf"},
      {"median", "median", ""},
      {"median 3x", "median", "3x"},
      // Iterations as a percentage, and an iteration count beyond an int.
      {"smooth 30%,0.7,0.3,0.6,1.1,0.8,0", "smooth", "30%,0.7,0.3,0.6,1.1,0.8,0"},
      {"smooth 1e30,0.7,0.3,0.6,1.1,0.8,0", "smooth", "1e30,0.7,0.3,0.6,1.1,0.8,0"},
      {"smooth [1],30%,0.8,0", "smooth", "[1],30%,0.8,0"},
      {"smooth [1],1e30,0.8,0", "smooth", "[1],1e30,0.8,0"},
      // A step of 0 would never end a line.
      {"smooth 1,0.7,0.3,0.6,1.1,0", "smooth", "1,0.7,0.3,0.6,1.1,0"},
      {"smooth [1],1,0", "smooth", "[1],1,0"},
      {"smooth 1,0.7,1.5", "smooth", "1,0.7,1.5"},
      {"smooth 1,0.7,0.3,0.6,1.1,0.8,30,0", "smooth", "1,0.7,0.3,0.6,1.1,0.8,30,0"},
      {"smooth 1,0.7,0.3,0.6,1.1,0.8,30,2,3", "smooth", "1,0.7,0.3,0.6,1.1,0.8,30,2,3"},
      {"smooth 1,0.7,0.3,0.6,1.1,0.8,30,2,0,2", "smooth", "1,0.7,0.3,0.6,1.1,0.8,30,2,0,2"},
      {"smooth 1,0.7,0.3,0.6,1.1,0.8,30,2,0,1,1", "smooth", "1,0.7,0.3,0.6,1.1,0.8,30,2,0,1,1"},
      {"smooth [0-1]", "smooth", "[0-1]"},
      {"smooth [1],1,0.8,-1", "smooth", "[1],1,0.8,-1"},
      {"smooth -1", "smooth", "-1"},
  };
  // The check gets the command name apart from the line, because the error is expected to carry it
  // as well.
  for (const auto &c : cases) expect_invalid(c.line, c.command, c.argument, pair);
}

TEST(FilterSmoothing, Volumes) {
  // A volume with a field of 3D tensors (xx, xy, xz, yy, yz, zz) and a guide of one channel.
  Lumo<float> field(6, 5, 4, 6, 0.f);
  for (unsigned int z = 0; z < 4; ++z)
    for (unsigned int y = 0; y < 5; ++y)
      for (unsigned int x = 0; x < 6; ++x) {
        // Channels 0, 3 and 5 are the diagonal xx, yy and zz. The mixed entries keep the 0 from
        // the constructor, so the tensors are positive along all three axes.
        field(x, y, z, 0) = 1;
        field(x, y, z, 3) = 0.5f;
        // Smoothing along z grows with the slice, from 0.1 at z = 0 to 0.4 at z = 3, so the slices
        // are treated differently.
        field(x, y, z, 5) = 0.1f * (float)(z + 1);
      }
  // The order matters: the cases name the field as `[1]` and the guide as `[2]`, and the lambdas
  // read in[1] and in[2] to match.
  const images_in volume = {sample_image(6, 5, 4, 2), field, sample_image(6, 5, 4, 1)};
  // No log text is given in these cases, since the wording is covered by the flat tests above; the
  // point is the pixels when the depth is more than 1. `25%` is taken of the largest size, 6, and
  // so means a deviation of 1.5. The smooth cases cover a given 3D field with lines and with
  // iterations, and a field built from the volume itself.
  const filter_line cases[] = {
      {"bilateral [2],1.5,20", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_bilateral(in[2], 1.5f, 20); }),
       nullptr},
      {"bilateral 25%,10", on_copy([](Lumo<float> &i, const images_in &) { i.blur_bilateral(Lumo<float>(i), -25, 10); }),
       nullptr},
      {"guided [2],1,50", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_guided(in[2], 1, 50); }), nullptr},
      {"median 3", on_copy([](Lumo<float> &i, const images_in &) { i.blur_median(3); }), nullptr},
      {"median 2,20", on_copy([](Lumo<float> &i, const images_in &) { i.blur_median(2, 20); }), nullptr},
      {"sharpen 30,0.5", on_copy([](Lumo<float> &i, const images_in &) { i.sharpen(30, true, 0.5f); }), nullptr},
      {"smooth [1],2,0.8,45", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 2, 0.8f, 45); }),
       nullptr},
      {"smooth [1],2,0.5,0", on_copy([](Lumo<float> &i, const images_in &in) { i.blur_anisotropic(in[1], 2, 0.5f, 0); }),
       nullptr},
      {"smooth 4,0.7,0.3,0.6,1.1,0.8,30,2,1", on_copy([](Lumo<float> &i, const images_in &) {
         i.blur_anisotropic(4, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 30, 2, 1);
       }),
       nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, volume);
}

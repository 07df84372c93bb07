// Transform commands that resample: rotate, shift, warp.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// An image whose values all differ, for a row of the table.
test_image varied_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const char *name = "a") {
  // No values are passed here, so the loop below supplies the pixels one by one up to the full
  // size w * h * d * s.
  test_image wanted = image(w, h, d, s);
  // 37 and 101 share no factor, so k = 0 to 100 gives 101 different values between -20.5 and 79.5,
  // starting -20.5, 16.5, 53.5, -10.5. From k = 101 the sequence starts again. Neighbours lie far
  // apart, so a result that is off by one pixel shows up, and halves are exact in a float.
  for (unsigned int k = 0; k < w * h * d * s; ++k) wanted.values.push_back((float)((k * 37) % 101) - 20.5f);
  wanted.name = name;
  return wanted;
}

// What a row expects: the library's own result under the name the command gives it.
test_image expected_of(const Lumo<float> &img, const char *name) {
  test_image wanted = image(img._width, img._height, img._depth, img._spectrum);
  // The pixels are copied out, because callers pass temporaries such as the result of get_rotate,
  // which are gone once the table row is built.
  wanted.values.assign(img._data, img._data + img.size());
  wanted.name = name;
  return wanted;
}

// Each pixel holds its own x, so a shifted ramp shows directly which source position every output
// pixel was read from.
test_image ramp(const char *name = "r") { return named(name, image(10, 1, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})); }

}  // namespace

TEST(ResamplingCommands, RotateForms) {
  // The sizes fix what 50% means for a centre, namely half of size - 1: (4.5, 2.5) in the 10x6
  // plane and (2, 1.5, 1) in the 5x4x3 volume.
  const test_image plane = varied_image(10, 6, 1, 2), volume = varied_image(5, 4, 3, 1);
  const Lumo<float> p = image_of(plane), v = image_of(volume);
  // These take their size from p and v and receive the output of _rotate below. p and v must stay
  // as they are, since they are also the sources for the expected images in the table.
  Lumo<float> about_point(p, false), in_space(v, false);
  // The +form with a centre: the kernel turning the centre onto itself.
  p._rotate(about_point, 30, 2, 3, 4.5f, 2.5f, 4.5f, 2.5f);
  // The command's angle of 20 appears here as -20, because the kernel looks up a source position
  // for each output pixel and so needs the opposite turn. The centre (2, 1.5, 1) is given twice,
  // as the point turned about and as its place in the output, so the volume keeps its size.
  v._rotate(in_space, Lumo<float>::rotation_matrix(0, 1, 1, -20), 0, 1, 2, 1.5f, 1, 2, 1.5f, 1);
  // The number of values picks the form: angle, interpolation, boundary and then a centre x,y for
  // a turn in the plane, or an axis x,y,z before the angle for a turn in space, with a centre of
  // three values. A missing interpolation means 1 and a missing boundary 0. The library calls take
  // the centre before these two options, so 45,1,0,50%,50% becomes get_rotate(45, 4.5f, 2.5f, 1,
  // 0).
  const line_case cases[] = {
      {"v - rotate 45", {plane}, {expected_of(p.get_rotate(45, 1, 0), "a")}},
      {"v - rotate 45,1,0,50%,50%", {plane}, {expected_of(p.get_rotate(45, 4.5f, 2.5f, 1, 0), "a")}},
      {"v - rotate -10,0,2,3,1.5", {plane}, {expected_of(p.get_rotate(-10, 3, 1.5f, 0, 2), "a")}},
      {"v - +rotate 30,2,3,50%,50%", {plane}, {plane, expected_of(about_point, "a~")}},
      {"v - +rotate 90,0", {plane}, {plane, expected_of(p.get_rotate(90, 0, 0), "a~")}},
      // About the z axis through the volume's centre: the z centre is half of depth - 1.
      {"v - rotate 0,0,1,90,1,0,50%,50%,50%", {volume},
       {expected_of(v.get_rotate(0, 0, 1, 90, 2, 1.5f, 1, 1, 0), "a")}},
      {"v - rotate 1,1,0,33,2,1", {volume}, {expected_of(v.get_rotate(1, 1, 0, 33, 2, 1), "a")}},
      {"v - +rotate 0,1,1,20,0,1,2,50%,1", {volume}, {volume, expected_of(in_space, "a~")}},
      {"rotate 45", {plane}, {}, nullptr,
       "[frov]-1./ Rotate image [0] of 45 deg., with linear interpolation and dirichlet boundary conditions.", no_error},
      {"rotate 45,2,3,50%,-1", {plane}, {}, nullptr,
       "[frov]-1./ Rotate image [0] of 45 deg., with cubic interpolation, mirror boundary conditions and center at "
       "(50%,-1).",
       no_error},
      {"rotate 0,0,1,90,0,2", {plane}, {}, nullptr,
       "[frov]-1./ Rotate image [0] around axis (0,0,1) with angle 90 deg., nearest-neighbor interpolation and "
       "periodic boundary conditions.",
       no_error},
      {"rotate 0,0,1,90,1,1,1,2%,3", {plane}, {}, nullptr,
       "[frov]-1./ Rotate image [0] around axis (0,0,1) with angle 90 deg., linear interpolation, neumann boundary "
       "conditions and center at (1,2%,3).",
       no_error},
      {"rotate 45", {}, {}, nullptr, "[frov]-0./ Rotate image [] of 45 deg., with linear interpolation and dirichlet boundary conditions.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // Interpolation ends at 2 and boundary at 3, so 30,3 and 30,1,4 are refused. 1,2,3,4 has one
  // value too many for the plane form without a centre and too few for one with a centre. 5x and a
  // show that a centre has to be a whole number or percentage, with nothing left over. The error
  // quotes the argument as it was written, even when it is empty.
  for (const char *argument : {"30,3", "30,1,4", "30,1,0,5x,2", "1,2,3,4", "0,0,1,90,3,0", "0,0,1,90,1,0,1,2,a", "", "abc"}) {
    const line_result res = run_line((std::string("rotate ") + argument).c_str(), {plane});
    EXPECT_EQ(res.error, std::string("*** Error in ./ *** Command 'rotate': Invalid argument '") + argument + "'.")
        << argument;
  }
}

TEST(ResamplingCommands, ShiftForms) {
  const test_image img = varied_image(4, 3, 2, 3);
  const Lumo<float> m = image_of(img);
  // The values are the displacements along x, y, z and channels, then the boundary, then the
  // interpolation switch. Percentages are taken of that axis' own size: -20% of 10 moves the ramp
  // 2 to the left, where boundary 1 repeats the edge value 9, and 25%,50%,50% of 4x3x2 gives 1,
  // 1.5 and 1. With interpolation on, a shift of 1.5 makes pixel 2 read position 0.5.
  const line_case cases[] = {
      // 50% of a width of 10 is 5 pixels.
      {"v - shift 50%", {ramp()}, {named("r", image(10, 1, 1, 1, {0, 0, 0, 0, 0, 0, 1, 2, 3, 4}))}},
      {"v - shift -20%,0,0,0,1", {ramp()}, {named("r", image(10, 1, 1, 1, {2, 3, 4, 5, 6, 7, 8, 9, 9, 9}))}},
      // Without interpolation 1.5 rounds to 2; with it the values are blended.
      {"v - shift 1.5,0,0,0,0,0", {ramp()}, {named("r", image(10, 1, 1, 1, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7}))}},
      {"v - shift 1.5,0,0,0,1,1", {ramp()}, {named("r", image(10, 1, 1, 1, {0, 0, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}))}},
      {"v - +shift 1,-1,1,1,2", {img}, {img, expected_of(m.get_frov_shift(1, -1, 1, 1, 2, false), "a~")}},
      {"v - shift 25%,50%,50%,-1,3,1", {img}, {expected_of(m.get_frov_shift(1, 1.5f, 1, -1, 3, true), "a")}},
      {"shift 50%,-2", {ramp()}, {}, nullptr,
       "[frov]-1./ Shift image [0] by displacement vector (50%,-2,0,0), dirichlet boundary conditions and "
       "nearest-neighbor interpolation.",
       no_error},
      {"shift 1,2,3,4,2,1", {ramp()}, {}, nullptr,
       "[frov]-1./ Shift image [0] by displacement vector (1,2,3,4), periodic boundary conditions and linear "
       "interpolation.",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // Boundary 4 and interpolation 2 are just past their ranges. The others are an empty value, a
  // seventh value, a doubled percent sign and a trailing letter.
  for (const char *argument : {"1,2,3,4,4", "1,2,3,4,0,2", "abc", "1,,2", "1,2,3,4,5,6,7", "1%%", "1,2,3,4,0,1x"}) {
    const line_result res = run_line((std::string("shift ") + argument).c_str(), {ramp()});
    EXPECT_EQ(res.error, std::string("*** Error in ./ *** Command 'shift': Invalid argument '") + argument + "'.")
        << argument;
  }
}

TEST(ResamplingCommands, WarpFormsAndFrames) {
  const test_image img = varied_image(5, 4, 1, 2, "A");
  // A relative field of one component: every pixel reads 1.5 pixels to its right.
  const test_image field = named("f", image(5, 4, 1, 1, {1.5f}));
  const Lumo<float> m = image_of(img), fl = image_of(field);
  // Separate images are needed because the scaling below changes them in place, while fl has to
  // keep the full 1.5 for the last frame. Their pixels become 0.5, 1 and 0.75.
  Lumo<float> third(fl, false), two_thirds(fl, false), half(fl, false);
  third *= 1.f / 3;
  two_thirds *= 2.f / 3;
  half *= 0.5f;
  const Lumo<float> b = image_of(image(5, 4, 1, 1, {1})), c = image_of(image(5, 4, 1, 1, {2}));
  // With n frames, frame k is warped by k/n of the field, hence a third, two thirds and the whole
  // for n = 3. The frame count is rounded, so 1.4 means one frame and 2.5 means three. When the
  // image is replaced, its last frame keeps the name and the earlier ones get a ~; in the + form
  // each frame gets it.
  const line_case cases[] = {
      {"v - warp[0] [1],1", {img, field}, {expected_of(m.get_warp(fl, 1, 1, 1), "A"), field}},
      {"v - warp[0] [1],1,2,2", {img, field}, {expected_of(m.get_warp(fl, 1, 2, 2), "A"), field}},
      {"v - +warp[0] [1],1,0,3,1.4", {img, field}, {img, field, expected_of(m.get_warp(fl, 1, 0, 3), "A~")}},
      // Three frames, the last with the full displacement keeping the image's name.
      {"v - warp[0] [1],1,1,0,2.5", {img, field},
       {expected_of(m.get_warp(third, 1, 1, 0), "A~"), expected_of(m.get_warp(two_thirds, 1, 1, 0), "A~"),
        expected_of(m.get_warp(fl, 1, 1, 0), "A"), field}},
      {"v - +warp[0] [1],1,1,0,2", {img, field},
       {img, field, expected_of(m.get_warp(half, 1, 1, 0), "A~"),
        expected_of(m.get_warp(fl, 1, 1, 0), "A~")}},
      // The field is selected too: every image is warped by the field as it was.
      {"v - warp [1],1,0,0", {img, field},
       {expected_of(m.get_warp(fl, 1, 0, 0), "A"), expected_of(fl.get_warp(fl, 1, 0, 0), "f")}},
      // Frames of an earlier image move the later ones.
      {"v - warp[0,2] [1],1,0,0,2", {expected_of(b, "B"), field, expected_of(c, "C")},
       {expected_of(b.get_warp(half, 1, 0, 0), "B~"), expected_of(b.get_warp(fl, 1, 0, 0), "B"), field,
        expected_of(c.get_warp(half, 1, 0, 0), "C~"), expected_of(c.get_warp(fl, 1, 0, 0), "C")}},
      {"warp[0] [1]", {img, field}, {}, nullptr,
       "[frov]-2./ Warp image [0] with backward-absolute displacement field [1], linear interpolation, neumann boundary "
       "conditions.",
       no_error},
      {"warp[0] [1],3,2,2,3", {img, named("f", image(5, 4, 1, 2))}, {}, nullptr,
       "[frov]-2./ Warp image [0] with forward-relative displacement field [1], cubic interpolation, periodic "
       "boundary conditions and 3 frames.",
       no_error},
      {"v - warp[] [0]", {img}, {img}},
  };
  for (const line_case &c : cases) expect_line(c);
  // 0.4 rounds to no frame at all, while nan and 1e30 give no usable count. The values 4, 3 and 4
  // lie one past the ranges of mode, interpolation and boundary. The field must be a single image
  // in brackets, so [0,1] and a bare 1 fail as well.
  for (const char *argument : {"[1],0,1,1,0.4", "[1],4", "[1],0,3", "[1],0,1,4", "[1],0,1,1,nan", "[1],0,1,1,1e30",
                               "[0,1]", "[1],", "1", "[1],0,1,1,2,3"}) {
    const line_result res = run_line((std::string("warp[0] ") + argument).c_str(), {img, field});
    EXPECT_EQ(res.error, std::string("*** Error in ./ *** Command 'warp': Invalid argument '") + argument + "'.")
        << argument;
  }
  // A relative field of another size is the library's error.
  const line_result res = run_line("warp[0] [1],1", {img, named("f", image(3, 3, 1, 1))});
  // The argument itself is valid here, so the command gets as far as the library, which finds 3x3
  // against 5x4. Only a part of its message is compared.
  EXPECT_NE(res.error.find("have different XYZ dimensions"), std::string::npos) << res.error;
  EXPECT_EQ(res.error_command, "warp");
}

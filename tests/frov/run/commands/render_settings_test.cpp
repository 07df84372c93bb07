// The 3D render settings and the image command.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

// The settings live in the interpreter and outlast a run, so one object takes the lines in turn:
// new values, a texture, a position, and last the resets. The order matters, because later checks
// rest on what earlier lines left.
TEST(RenderSettings, AcceptedAndReset) {
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images(2);
  // A value just under 256 shows how the texture is converted: it must read back as 255, so the
  // fraction is dropped, where rounding would give 256.
  images[1].assign(1, 1, 1, 1, 255.9f);
  LumoList<char> names;
  // Captures by reference, so the images and names one line leaves are what the next line works
  // on.
  const auto run = [&](const char *line) { interpreter.run(line, images, names); };
  // -1.4 is rounded to mode -1, and 0 turns double-sided rendering off.
  run("mode3d 5 moded3d -1.4 double3d 0 focale3d 350 specl3d 0.5 specs3d 2 light3d 10,20,30");
  EXPECT_EQ(interpreter.render_mode3d, 5);
  EXPECT_EQ(interpreter.dynamic_render_mode3d, -1);
  EXPECT_FALSE(interpreter.double_sided3d);
  EXPECT_EQ(interpreter.focal_length3d, 350.f);
  EXPECT_EQ(interpreter.specular_amount3d, 0.5f);
  EXPECT_EQ(interpreter.specular_shine3d, 2.f);
  EXPECT_EQ(interpreter.light_z3d, 30.f);
  run("l3d [1]");
  ASSERT_EQ(interpreter.light_texture3d.size(), 1U);
  EXPECT_EQ(interpreter.light_texture3d[0], 255);
  // A position keeps the texture; no usable argument resets both, and the item runs next.
  run("l3d 1,2,3");
  EXPECT_EQ(interpreter.light_texture3d.size(), 1U);
  // These commands cannot use u as an argument, so they fall back to their defaults and leave u to
  // run as the status command with the letter after it. The status thus walks from a to g, and the
  // g checked last shows that the final u was run and not swallowed.
  run("m3d u a md3d u b db3d u c f3d u d sl3d u e ss3d u f l3d u g");
  EXPECT_EQ(interpreter.render_mode3d, 4);
  EXPECT_EQ(interpreter.dynamic_render_mode3d, -1);
  EXPECT_TRUE(interpreter.double_sided3d);
  EXPECT_EQ(interpreter.focal_length3d, 700.f);
  EXPECT_EQ(interpreter.specular_amount3d, 0.15f);
  EXPECT_EQ(interpreter.specular_shine3d, 0.8f);
  EXPECT_TRUE(interpreter.light_texture3d.is_empty());
  // The position line before set z to 3, so this value is the default put back by l3d and not a
  // leftover.
  EXPECT_EQ(interpreter.light_z3d, -5e8f);
  EXPECT_STREQ(interpreter.status_text._data, "g");
}

TEST(RenderSettings, Logs) {
  // The number after [frov]- is the count of images in the list: 0 for most settings, 1 for the
  // row that brings a texture image.
  const line_case cases[] = {
      {"mode3d 5", {}, {}, nullptr, "[frov]-0./ Set static 3D rendering mode to Phong-shaded.", no_error},
      {"md3d -1.4", {}, {}, nullptr, "[frov]-0./ Set dynamic 3D rendering mode to bounding-box.", no_error},
      {"db3d 0", {}, {}, nullptr, "[frov]-0./ Disable double-sided mode for 3D rendering.", no_error},
      {"f3d 2.5", {}, {}, nullptr, "[frov]-0./ Set 3D focale to 2.5.", no_error},
      {"l3d 1,2,3", {}, {}, nullptr, "[frov]-0./ Set 3D light position to (1,2,3).", no_error},
      {"l3d [0]", {image(1, 1, 1, 1)}, {}, nullptr, "[frov]-1./ Set 3D light texture from image [0].", no_error},
      {"light3d u 1", {}, {}, nullptr, "[frov]-0./ Reset 3D light to default.\n[frov]-0./ Set status to '1'.", no_error},
      {"specl3d 1", {}, {}, nullptr, "[frov]-0./ Set lightness of 3D specular light to 1.", no_error},
      {"ss3d 3", {}, {}, nullptr, "[frov]-0./ Set shininess of 3D specular light to 3.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Sprites, ImageWithoutMask) {
  const test_image canvas = image(3, 2, 1, 1, {0}, "c"), dot = image(1, 1, 1, 1, {9}, "d");
  // x runs first, so (2,1) on the 3x2 canvas is value 1*3+2 = 5, the last one. A position of 100%
  // puts the one-pixel sprite in the last column, x 2, not beyond the edge, and opacity 0.5 blends
  // 9 over 0 to 4.5. In the row that draws an image on itself, the copy {1,2} placed at x 1 writes
  // its 1 there and loses its 2 past the edge.
  const line_case cases[] = {
      {"image[0] [1],2,1", {canvas, dot}, {image(3, 2, 1, 1, {0, 0, 0, 0, 0, 9}, "c"), dot}, nullptr,
       "[frov]-2./ Draw image [1] at (2,1,0,0) on image [0], with opacity 1.", no_error},
      {"j[0] [1],100%,0,0,0,0.5", {canvas, dot}, {image(3, 2, 1, 1, {0, 0, 4.5f, 0, 0, 0}, "c"), dot}, nullptr,
       "[frov]-2./ Draw image [1] at (100%,0,0,0) on image [0], with opacity 0.5.", no_error},
      {"+j[0] [1]", {canvas, dot}, {canvas, dot, image(3, 2, 1, 1, {9, 0, 0, 0, 0, 0}, "c~")}, nullptr, nullptr, no_error},
      // Drawing an image on itself draws a copy.
      {"image[0] [0],1", {image(2, 1, 1, 1, {1, 2})}, {image(2, 1, 1, 1, {1, 1})}, nullptr, nullptr, no_error},
      {"image[] [0]", {canvas}, {canvas}, nullptr, "[frov]-1./ Draw image [0] at (0,0,0,0) on image [], with opacity 1.",
       no_error},
      
      {"image 1,2", {canvas}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'image': Invalid argument '1,2'."},
      {"image [0],1x", {canvas}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'image': Invalid argument '[0],1x'."},
      {"image [0-1]", {canvas, dot}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'image': Invalid argument '[0-1]'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Sprites, ImageThroughMask) {
  const test_image canvas = image(3, 2, 1, 1, {0}, "c"), sprite = image(2, 1, 1, 1, {8, 4}, "s"),
                   mask = image(2, 1, 1, 1, {1, 0.5f}, "m");
  // On a canvas of zeros a pixel becomes sprite * opacity * mask / maximum. The sprite {8,4}
  // through the mask {1,0.5} gives 8 and 2; a maximum of 2 halves that to 4 and 1, and so does
  // opacity 0.5. Refused masks and a maximum of 0 leave the images as they were.
  const line_case cases[] = {
      {"image[0] [1],0,0,0,0,1,[2]", {canvas, sprite, mask}, {image(3, 2, 1, 1, {8, 2, 0, 0, 0, 0}, "c"), sprite, mask},
       nullptr, "[frov]-3./ Draw image [1] at (0,0,0,0) on image [0], with opacity 1 and mask [2].", no_error},
      // The maximal mask value scales the mask down.
      {"image[0] [s],1,1,0,0,1,[m],2", {canvas, sprite, mask},
       {image(3, 2, 1, 1, {0, 0, 0, 0, 4, 1}, "c"), sprite, mask}, nullptr, nullptr, no_error},
      {"+image[0] [1],0,0,0,0,0.5,[2]", {canvas, sprite, mask},
       {canvas, sprite, mask, image(3, 2, 1, 1, {4, 1, 0, 0, 0, 0}, "c~")}, nullptr, nullptr, no_error},
      // A mask that is also selected is read before the drawing.
      {"image[0] [1],0,0,0,0,1,[0]", {image(2, 1, 1, 1, {1, 0}), sprite}, {image(2, 1, 1, 1, {8, 0}), sprite}, nullptr,
       nullptr, no_error},
      {"image[0] [1],0,0,0,0,1,[2],0", {canvas, sprite, mask}, {canvas, sprite, mask}, nullptr, nullptr,
       "*** Error in ./ *** Command 'image': Invalid argument '[1],0,0,0,0,1,[2],0'."},
      {"image[0] [1],0,0,0,0,1,[1-2]", {canvas, sprite, mask}, {canvas, sprite, mask}, nullptr, nullptr,
       "*** Error in ./ *** Command 'image': Invalid argument '[1],0,0,0,0,1,[1-2]'."},
      {"image[0] [1],0,0,0,0,1,[2", {canvas, sprite, mask}, {canvas, sprite, mask}, nullptr, nullptr,
       "*** Error in ./ *** Command 'image': Invalid argument '[1],0,0,0,0,1,[2'."},
      // Positions that are no int fail before the log line.
      {"image[0] [1],1e30", {canvas, sprite}, {canvas, sprite}, nullptr, nullptr,
       "*** Error in ./ *** Command 'image': Invalid argument '[1],1e30'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // The mask here is the 3x2 canvas, which does not fit the 2x1 sprite. The argument is well
  // formed, so the failure comes from the drawing itself: the error has the command's prefix and
  // ends in the library's text. Both pieces are checked and what stands between them is left free.
  const line_result res = run_line("v - image[0] [1],0,0,0,0,1,[0]", {canvas, sprite});
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'image': ", 0), 0U) << res.error;
  EXPECT_NE(res.error.find("have incompatible dimensions."), std::string::npos) << res.error;
}

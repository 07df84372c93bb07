// Geometry commands of the library written in the language: frame and montage.
#include "frov/command_lines.h"

using namespace frov_test;

TEST(Frame, ColourByKindOfImage) {
  const line_case cases[] = {
      // Red, green, blue and opacity on RGBA; the opacity is the second value of a grey image with alpha.
      {"v - frame 1,1,10,20,30,40", {image(1, 1, 1, 4, {1, 2, 3, 4})},
       {image(3, 3, 1, 4, {10, 10, 10, 10, 1, 10, 10, 10, 10, 20, 20, 20, 20, 2, 20, 20, 20, 20,
                           30, 30, 30, 30, 3, 30, 30, 30, 30, 40, 40, 40, 40, 4, 40, 40, 40, 40})}},
      {"v - frame 1,0,100,100,100,40", {image(1, 1, 1, 2, {1, 2})}, {image(3, 1, 1, 2, {100, 1, 100, 40, 2, 40})}},
      // A grey image takes the luminance; no alpha channel, no opacity.
      {"v - frame 1,0,100,50,0,7", {image(1, 1, 1, 1, {5})}, {image(3, 1, 1, 1, {59.25f, 5, 59.25f})}},
      {"v - frame 0,1,1,2,3", {image(1, 1, 1, 3, {9, 8, 7})}, {image(1, 3, 1, 3, {1, 9, 1, 2, 8, 2, 3, 7, 3})}},
      // Defaults: one pixel, opaque black; a second size defaults to the first.
      {"v - frame", {image(1, 1, 1, 1, {5})}, {image(3, 3, 1, 1, {0, 0, 0, 0, 5, 0, 0, 0, 0})}},
      {"v - frame 2", {image(1, 1, 1, 1, {5})}, {image(5, 5, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
      {"v - frame 0,0", {image(2, 1, 1, 1, {5, 6})}, {image(2, 1, 1, 1, {5, 6})}},
      // Every selected image, and empty images stay empty.
      {"v - frame[0,2] 1,0,9", {image(1, 1, 1, 1, {5}), image(1, 1, 1, 1, {6}), image(0, 0, 0, 0)},
       {image(3, 1, 1, 1, {9, 5, 9}), image(1, 1, 1, 1, {6}), image(0, 0, 0, 0)}},
      {"v - frame -1", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./frame/ *** Command 'frame': Invalid argument '-1'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Montage, BelowOrBesideCentred) {
  const line_case cases[] = {
      {"v - montage", {image(1, 1, 1, 1, {5}), image(3, 1, 1, 1, {1, 2, 3})}, {image(3, 2, 1, 1, {0, 5, 0, 1, 2, 3})}},
      {"v - montage B", {image(1, 1, 1, 1, {5}), image(3, 1, 1, 1, {1, 2, 3}), image(1, 1, 1, 1, {4})},
       {image(3, 3, 1, 1, {0, 5, 0, 1, 2, 3, 0, 4, 0})}},
      {"v - montage R", {image(1, 1, 1, 1, {1}), image(2, 3, 1, 1, {2})}, {image(3, 3, 1, 1, {0, 2, 2, 1, 2, 2, 0, 2, 2})}},
      {"v - montage[1,2] R", {image(1, 1, 1, 1, {7}), image(1, 1, 1, 1, {1}), image(1, 1, 1, 1, {2})},
       {image(1, 1, 1, 1, {7}), image(2, 1, 1, 1, {1, 2})}},
      // Grey joined with colour becomes colour; a missing alpha channel is opaque.
      {"v - montage R", {image(1, 1, 1, 1, {5}), image(1, 1, 1, 4, {1, 2, 3, 4})}, {image(2, 1, 1, 4, {5, 1, 5, 2, 5, 3, 255, 4})}},
      {"v - montage R", {image(1, 1, 1, 3, {1, 2, 3}), image(1, 1, 1, 2, {7, 8}), image(0, 0, 0, 0)},
       {image(2, 1, 1, 4, {1, 7, 2, 7, 3, 7, 255, 8})}},
      {"v - montage Q", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./montage/ *** Command 'montage': Invalid argument 'Q'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

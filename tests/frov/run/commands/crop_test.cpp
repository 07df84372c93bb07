// crop, autocrop, and the ranges of columns, rows, slices and channels.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
// A w x 1 row holding 1, 2, ... w.
test_image ramp(unsigned int w, const char *name = nullptr) {
  // Starts with the size and no values; the loop then supplies one value per column. Column k
  // holds k + 1, so a value left after a crop tells which column it came from.
  test_image s = image(w, 1, 1, 1, {}, name);
  for (unsigned int k = 0; k < w; ++k) s.values.push_back((float)(k + 1));
  return s;
}
}  // namespace

// The count of values picks the form: two give x only, four x and y, six add z and eight add the
// channel, with the whole first corner before the second. One extra value at the end is the
// boundary code, seen here as 1 for neumann and 2 for periodic; without it the boundary is
// dirichlet.
TEST(Crop, Coordinates) {
  const test_image square = image(2, 2, 1, 1, {1, 2, 3, 4}, "s");
  // Both corners are included, so 0,0 to 3,2 gives 4x3 pixels. Outside the 2x2 square dirichlet
  // fills with 0 (first row 1,2,0,0) and neumann repeats the edge (1,2,2,2). In 'crop 0,0,1,1,0,1'
  // both corners have z=1, which picks 3,4 from the first channel and 7,8 from the second. An
  // empty selection still writes its log line but changes nothing.
  const line_case cases[] = {
      {"crop 0,0,3,2", {square}, {image(4, 3, 1, 1, {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0}, "s")}, nullptr,
       "[frov]-1./ Crop image [0] with coordinates (0,0) - (3,2) and dirichlet boundary conditions.", no_error},
      {"z 0,0,3,2,1", {square}, {image(4, 3, 1, 1, {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4}, "s")}, nullptr,
       "[frov]-1./ Crop image [0] with coordinates (0,0) - (3,2) and neumann boundary conditions.", no_error},
      // Percentages of each image's size minus one; 50% of a width of 10 is column 5.
      {"crop 50%,50%", {ramp(10)}, {image(1, 1, 1, 1, {6})}, nullptr,
       "[frov]-1./ Crop image [0] with coordinates (50%) - (50%) and dirichlet boundary conditions.", no_error},
      {"crop 0%,100%", {ramp(7), ramp(3)}, {ramp(7), ramp(3)}, nullptr, nullptr, no_error},
      // Corners in either order.
      {"crop 3,1", {ramp(5)}, {image(3, 1, 1, 1, {2, 3, 4})}, nullptr, nullptr, no_error},
      {"+crop 1,1", {ramp(3, "r")}, {ramp(3, "r"), image(1, 1, 1, 1, {2}, "r~")}, nullptr, nullptr, no_error},
      // The four-value form keeps every slice and channel; the six-value form every channel.
      {"crop 0,0,0,0", {image(2, 1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8})}, {image(1, 1, 2, 2, {1, 3, 5, 7})}, nullptr, nullptr,
       no_error},
      {"crop 0,0,1,1,0,1", {image(2, 1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8})}, {image(2, 1, 1, 2, {3, 4, 7, 8})}, nullptr,
       "[frov]-1./ Crop image [0] with coordinates (0,0,1) - (1,0,1) and dirichlet boundary conditions.", no_error},
      {"crop 0,0,0,1,1,0,0,1,2", {image(2, 1, 1, 2, {1, 2, 3, 4})}, {image(2, 1, 1, 1, {3, 4})}, nullptr,
       "[frov]-1./ Crop image [0] with coordinates (0,0,0,1) - (1,0,0,1) and periodic boundary conditions.", no_error},
      {"crop[] 0,1", {ramp(3)}, {ramp(3)}, nullptr,
       "[frov]-1./ Crop image [] with coordinates (0) - (1) and dirichlet boundary conditions.", no_error},
      // No coordinate form: the interactive crop, skipped; the item runs next.
      {"crop u 1", {ramp(3)}, {ramp(3)}, "1",
       "[frov]-1./ Crop image [0] in interactive mode (skipped, no display available).\n[frov]-1./ Set status to '1'.",
       no_error},
      // Coordinates beyond any integer.
      {"crop 0,1e30", {ramp(3)}, {ramp(3)}, nullptr, nullptr,
       "*** Error in ./ *** Command 'crop': Invalid argument '0,1e30'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // A boundary code of 4 or a token that is no number is no form either.
  for (const char *line : {"crop 0,1,4", "crop 1x,2"}) {
    // Both lines keep the image, because crop without a coordinate form only logs the skipped
    // interactive mode. With three values the last one is read as the boundary code, which is why
    // 'crop 0,1,4' is not a crop.
    const line_result res = run_line(line, {ramp(3)});
    EXPECT_EQ(res.images[0]._width, 3U) << line;
    // line + 5 steps over "crop ", leaving the argument that was looked up as an item. Both lines
    // must therefore begin with exactly those five characters. Only the start of the message is
    // compared.
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** Unknown command or filename '" + std::string(line + 5) + "'", 0),
              0U)
        << res.error;
  }
}

// The range commands take one index or a first and last one, both included, and share their way of
// reading percentages and image references; autocrop finds its own range from the border colour.
TEST(Crop, AutocropAndRanges) {
  // In the 4x3 image only 5 and 6 differ from the colour 0, so autocrop leaves a 2x1 row. With two
  // channels and colour 1, column 1 is kept in both, giving 7 and 8. In a width of 4, 100% is
  // index 3, the last column. The reference [1] has height 2 and so stands for row 1, while
  // '[0-1]' names two images and is refused. A range may pass the end: channels 0 to 5 of a
  // three-channel image add three channels of zeros.
  const line_case cases[] = {
      {"autocrop 0", {image(4, 3, 1, 1, {0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0, 0})}, {image(2, 1, 1, 1, {5, 6})}, nullptr,
       "[frov]-1./ Auto-crop image [0] by vector '0'.", no_error},
      // A shorter colour is repeated over the channels.
      {"autocrop 1", {image(3, 1, 1, 2, {1, 7, 1, 1, 8, 1})}, {image(1, 1, 1, 2, {7, 8})}, nullptr, nullptr, no_error},
      {"+autocrop 0", {image(3, 1, 1, 1, {0, 5, 0}, "a")},
       {image(3, 1, 1, 1, {0, 5, 0}, "a"), image(1, 1, 1, 1, {5}, "a~")}, nullptr, nullptr, no_error},
      {"autocrop u 1", {image(3, 1, 1, 1, {0, 5, 0})}, {}, "1",
       "[frov]-1./ Auto-crop image [0].\n[frov]-1./ Set status to '1'.", no_error},
      {"columns 1", {ramp(4)}, {image(1, 1, 1, 1, {2})}, nullptr, "[frov]-1./ Keep column 1 of image [0].", no_error},
      {"columns 1,2", {ramp(4)}, {image(2, 1, 1, 1, {2, 3})}, nullptr, "[frov]-1./ Keep columns 1...2 of image [0].",
       no_error},
      {"columns 0,100%", {ramp(4)}, {ramp(4)}, nullptr, "[frov]-1./ Keep columns 0...100% of image [0].", no_error},
      {"rows 1", {image(1, 3, 1, 1, {1, 2, 3})}, {image(1, 1, 1, 1, {2})}, nullptr, "[frov]-1./ Keep rows 1 of image [0].",
       no_error},
      // A reference stands for the last index of its image along the axis.
      {"rows[0] [1]", {image(1, 3, 1, 1, {1, 2, 3}), image(1, 2, 1, 1)}, {image(1, 1, 1, 1, {2}), image(1, 2, 1, 1)},
       nullptr, "[frov]-2./ Keep rows 1 of image [0].", no_error},
      {"rows[0] 0,[1]", {image(1, 3, 1, 1, {1, 2, 3}), image(1, 2, 1, 1)}, {image(1, 2, 1, 1, {1, 2}), image(1, 2, 1, 1)},
       nullptr, nullptr, no_error},
      {"slices 1", {image(1, 1, 2, 1, {4, 5})}, {image(1, 1, 1, 1, {5})}, nullptr, "[frov]-1./ Keep slice 1 of image [0].",
       no_error},
      {"channels 1", {image(1, 1, 1, 3, {4, 5, 6})}, {image(1, 1, 1, 1, {5})}, nullptr,
       "[frov]-1./ Keep channel 1 of image [0].", no_error},
      {"channels 0,5", {image(1, 1, 1, 3, {4, 5, 6})}, {image(1, 1, 1, 6, {4, 5, 6, 0, 0, 0})}, nullptr, nullptr,
       no_error},
      {"+channels 0", {image(1, 1, 1, 2, {4, 5}, "c")}, {image(1, 1, 1, 2, {4, 5}, "c"), image(1, 1, 1, 1, {4}, "c~")},
       nullptr, nullptr, no_error},
      {"rows abc", {ramp(2)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'rows': Invalid argument 'abc'.", "rows"},
      {"columns [0-1]", {ramp(2), ramp(2)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'columns': Invalid argument '[0-1]'."},
      {"slices 1,2,3", {ramp(2)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'slices': Invalid argument '1,2,3'."},
      {"channels 1e20", {ramp(2)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'channels': Invalid argument '1e20'."},
      {"rows[] 1", {ramp(2)}, {ramp(2)}, nullptr, "[frov]-1./ Keep rows 1 of image [].", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

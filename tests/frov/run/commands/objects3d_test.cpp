// The 3D object commands: construction from images, formulas and parameters, merging, splitting,
// checking, and the transforms, as command lines with their images, names, logs, warnings and
// errors.
#include <string>
#include <vector>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// The log prefix shows how many images are in the list, so this text with "-1." only fits commands
// that warn while exactly one image is there.
const std::string warning = "[frov]-1./ " + magenta + bold + "*** Warning *** ";

// Puts the same six leading values in front of every expected object, so the tables list only what
// follows them: the vertex count, the primitive count, x, y, z for each vertex, the primitives,
// each led by its number of indices, then the colours and last the opacities.
std::vector<float> with_tag(std::initializer_list<float> rest) {
  std::vector<float> v = {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f};
  v.insert(v.end(), rest);
  return v;
}

// A flat object as an image of a row.
test_image object(const std::vector<float> &values, const char *name = nullptr) {
  // The object is one column of values, so a `_height` checked in these tests is the total number
  // of values of an object. The cast is needed because braces reject the narrowing from size_t.
  test_image img{1, (unsigned int)values.size(), 1, 1, values, name};
  return img;
}

// Two vertices (1,2,3) and (4,5,6), one segment of colour (10,20,30) and opacity 0.5.
const std::vector<float> segment = with_tag({2, 1, 1, 2, 3, 4, 5, 6, 2, 0, 1, 10, 20, 30, 0.5f});
// Three vertices, one triangle (0,1,2), a plain colour and opacity.
const std::vector<float> triangle = with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, 1, 2, 3, 1});

// Joins the log line and the warning exactly as the console shows them. The newline is added here,
// so `log` must come without one, and `normal` closes the colours opened in `warning`.
std::string with_warning(const std::string &log, const std::string &text) {
  return log + "\n" + warning + text + normal;
}

}  // namespace

TEST(Objects3dCommands, Sphere) {
  // Each row gives the command line, the images before it, the images after it, the status, the
  // log and the error. The recursion count is rounded to the nearest integer: 0.4 gives 0, and
  // 13.6 gives 14, which is already too many.
  const line_case cases[] = {
      {"sphere3d 2,0.4", {}, {}, nullptr, "[frov]-0./ Input 3D sphere, with radius 2 and 0 recursions.", no_error},
      {"sphere3d 1,-1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'sphere3d': Invalid argument '1,-1'."},
      // From 14 recursions on, the counts do not fit a 3D object.
      {"sphere3d 1,13.6", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'sphere3d': Invalid argument '1,13.6'."},
      {"sphere3d 1,2,3", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'sphere3d': Invalid argument '1,2,3'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // Starts with one image in the list to show that the sphere is appended at position 1 and the
  // existing image is kept. With the radius alone, 3 recursions are used, as the log confirms.
  const line_result res = run_line("sphere3d 100", {image(1, 1, 1, 1)});
  ASSERT_EQ(res.images._count, 2U) << res.error;
  EXPECT_STREQ(res.names[1]._data, "[3D sphere]");
  // The prefix still counts one image, because the line is logged before the sphere joins the
  // list.
  EXPECT_EQ(log_of(res.console), "[frov]-1./ Input 3D sphere, with radius 100 and 3 recursions.");
  // 642 vertices and 1280 triangles, each of 4 + 3 + 1 values.
  EXPECT_EQ(res.images[1]._height, 8U + 3 * 642 + 8 * 1280);
  // Builds the same sphere directly with the library, as a reference for the values. The radius
  // and the recursion count must match those in the log above. An icosahedron's 20 faces become 20
  // * 64 = 1280 after three splits by four, on 10 * 64 + 2 = 642 vertices.
  LumoList<unsigned int> prims;
  Lumo<float> expected = Lumo<float>::sphere3d(prims, 100, 3);
  // Packs the vertices and `prims` into the flat one-column form in place. Without this step
  // `expected` would hold only the vertices and could not be compared with the command's image.
  expected.object3dtoLumo3d(prims, false);
  EXPECT_EQ(std::vector<float>(res.images[1].begin(), res.images[1].end()),
            std::vector<float>(expected.begin(), expected.end()));
}

TEST(Objects3dCommands, Elevation) {
  const test_image ramp = image(2, 2, 1, 1, {0, 1, 2, 3}, "r");
  // Vertex (x, y, height) per pixel, one quadrangle (0,2,3,1), colour q(0) = 0.
  const auto surface = [](float h0, float h1, float h2, float h3, const char *name, float green = 0) {
    // The heights come row by row, for pixels (0,0), (1,0), (0,1) and (1,1), while the quadrangle
    // walks around the cell. Only the green of the colour can vary, which is enough for the
    // two-channel case below.
    return object(with_tag({4, 1, 0, 0, h0, 1, 0, h1, 0, 1, h2, 1, 1, h3, 4, 0, 2, 3, 1, 0, green, 0, 1}), name);
  };
  // The factor 2 doubles each height. The formula 'x+10*y' gives 0, 1, 10, 11 at the four pixels.
  // With the map [1], only the first pixel is raised, to sqrt(3*3 + 4*4) = 5, and the colours
  // still come from the selected image. In the last row every pixel is (3,4), so all heights are
  // 5; red is at the bottom of the range 3..4 and green at its top, which gives 0 and 255.
  const line_case cases[] = {
      {"elevation3d", {ramp}, {surface(0, 1, 2, 3, "r")}, nullptr, "[frov]-1./ Build 3D elevation of image [0].",
       no_error},
      {"elevation3d 2", {ramp}, {surface(0, 2, 4, 6, "r")}, nullptr,
       "[frov]-1./ Build 3D elevation of image [0], with elevation factor 2.", no_error},
      {"+elevation3d 'x+10*y'", {ramp}, {ramp, surface(0, 1, 10, 11, "r~")}, nullptr,
       "[frov]-1./ Build 3D elevation of image [0], with elevation formula 'x+10*y'.", no_error},
      {"elevation3d[0] [1]", {ramp, image(2, 2, 1, 2, {3, 0, 0, 0, 4, 0, 0, 0})}, {surface(5, 0, 0, 0, "r"),
       image(2, 2, 1, 2, {3, 0, 0, 0, 4, 0, 0, 0})}, nullptr,
       "[frov]-2./ Build 3D elevation of image [0], with elevation map [1].", no_error},
      // Several channels: the heights are the L2 norm, the colours those of the first channels (green
      // q(4) over the range 3..4).
      {"elevation3d", {image(2, 2, 1, 2, {3, 3, 3, 3, 4, 4, 4, 4})}, {surface(5, 5, 5, 5, nullptr, 255)}, nullptr,
       nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // A reference that designates no single image is no argument: it is left to the next item.
  const line_result two = run_line("elevation3d[0] [1,0]", {ramp, ramp});
  // `rfind(..., 0) == 0` tests for a prefix. The log must start with the plain elevation line,
  // without any mention of a map; what the next item writes may follow it.
  EXPECT_EQ(log_of(two.console).rfind("[frov]-2./ Build 3D elevation of image [0].\n", 0), 0U) << two.console;
  EXPECT_TRUE(ran_as_next_item(two, "[1,0]"));
  const line_result res = run_line("elevation3d[0] [1]", {ramp, image(2, 3, 1, 1)});
  // Matches the library's message only up to the dimensions of the map, 2x3 against the image's
  // 2x2.
  EXPECT_NE(res.error.find("get_elevation3d(): Instance and specified elevation (2,3,1,1,"), std::string::npos)
      << res.error;
  // A surface in its place would be 29 values high: 8 for the tag and counts, 12 coordinates, 5
  // for the quadrangle, 3 for the colour and 1 for the opacity.
  EXPECT_EQ(res.images[0]._height, 2U);  // left as it was
}

TEST(Objects3dCommands, IsolinesAndIsosurfaces) {
  // Only pixel (0,0) is below 0.5, so the isoline crosses the two edges that leave it, at (0.5,0)
  // and (0,0.5), and gives one segment.
  const test_image corner = image(2, 2, 1, 1, {0, 1, 1, 1}, "c");
  // The three channels follow one another and range over 0..1, 0..2 and 0..4. Taking 50% of each
  // gives the isovalues 0.5, 1 and 2, which all cross at the same two points.
  const test_image corners = image(2, 2, 1, 3, {0, 1, 1, 1, 0, 2, 2, 2, 0, 4, 4, 4}, "rgb");
  // The same corner in 3D: only voxel (0,0,0) is below 0.5, so the surface cuts its three edges at
  // their middles and is a single triangle.
  const test_image cube = image(2, 2, 2, 1, {0, 1, 1, 1, 1, 1, 1, 1}, "v");
  // Zero vertices and zero primitives after the tag: 8 values that still form an object. The
  // commands below leave this, with a warning and no error, when the isovalue is not found.
  const std::vector<float> empty_object = with_tag({0, 0});
  // These texts are named variables because the table takes them through `c_str()`: the strings
  // must live as long as the rows that point into them.
  const std::string not_found = with_warning("[frov]-1./ Extract 3D isolines from image [0], using isovalue 5%.",
                                             "Command 'isoline3d': Isovalue 5% not found in image [0]."),
                    single_slice = with_warning("[frov]-1./ Extract 3D isosurface from image [0], using isovalue 0.5.",
                                                "Command 'isosurface3d': Image [0] has a single slice, isovalue 0.5 "
                                                "not found."),
                    not_found3d = with_warning("[frov]-1./ Extract 3D isosurface from image [0], using isovalue 7.",
                                               "Command 'isosurface3d': Isovalue 7 not found in image [0].");
  // In the "rgb" row, three segments with equal coordinates have their own vertex pairs, (0,1),
  // (2,3) and (4,5), and differ only in colour. In the formula form, the size arguments may be
  // percentages, but the isovalue and the bounds of the range may not; a size of 0 is refused, and
  // so are two sizes out of three for a surface. When the range and the size are left out, the log
  // shows -3..3 and 256 samples along each axis.
  const line_case cases[] = {
      {"isoline3d 0.5", {corner},
       {object(with_tag({2, 1, 0.5f, 0, 0, 0, 0.5f, 0, 2, 0, 1, 200, 200, 200, 1}), "c")}, nullptr,
       "[frov]-1./ Extract 3D isolines from image [0], using isovalue 0.5.", no_error},
      // Each channel at the middle of its own range, in red, green and blue.
      {"isoline3d 50%", {corners},
       {object(with_tag({6, 3, 0.5f, 0, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0.5f, 0,
                         2, 0, 1, 2, 2, 3, 2, 4, 5, 255, 30, 30, 30, 255, 30, 30, 30, 255, 1, 1, 1}), "rgb")},
       nullptr, "[frov]-1./ Extract 3D isolines from image [0], using isovalue 50%.", no_error},
      {"+isoline3d 5%", {image(2, 2, 1, 1, {3}, "k")}, {image(2, 2, 1, 1, {3}, "k"), object(empty_object, "k~")},
       nullptr, not_found.c_str(), no_error},
      {"isoline3d 'x',0.5,0,0,1,1,2,2", {},
       {object(with_tag({2, 1, 0.5f, 0, 0, 0.5f, 1, 0, 2, 0, 1, 200, 200, 200, 1}), "[3D isoline 0.5 of 'x']")},
       nullptr, "[frov]-0./ Extract 3D isoline 0.5 from formula 'x', in range (0,0)-(1,1) with size 2x2.", no_error},
      {"isoline3d 'x',0.5,0,0,1,1,100%,2", {}, {}, nullptr,
       "[frov]-0./ Extract 3D isoline 0.5 from formula 'x', in range (0,0)-(1,1) with size 100%x2.", no_error},
      {"isoline3d 'x',0.5", {}, {}, nullptr,
       "[frov]-0./ Extract 3D isoline 0.5 from formula 'x', in range (-3,-3)-(3,3) with size 256x256.", no_error},
      {"isoline3d 'x',0.5,0,0,1,1,0,2", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'isoline3d': Invalid argument ''x',0.5,0,0,1,1,0,2'."},
      {"isoline3d 'x',0.5%", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'isoline3d': Invalid argument ''x',0.5%'."},
      {"isoline3d 'x',0.5,1%,0,1,1", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'isoline3d': Invalid argument ''x',0.5,1%,0,1,1'."},
      {"isoline3d a", {corner}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'isoline3d': Invalid argument 'a'."},
      {"isosurface3d 0.5", {cube},
       {object(with_tag({3, 1, 0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 3, 0, 1, 2, 200, 200, 200, 1}), "v")}, nullptr,
       "[frov]-1./ Extract 3D isosurface from image [0], using isovalue 0.5.", no_error},
      {"isosurface3d 0.5", {corner}, {object(empty_object, "c")}, nullptr, single_slice.c_str(), no_error},
      {"isosurface3d 7", {cube}, {object(empty_object, "v")}, nullptr, not_found3d.c_str(), no_error},
      {"isosurface3d 'x+y+z',1.5,0,0,0,1,1,1,100%,2,2", {}, {}, nullptr,
       "[frov]-0./ Extract 3D isosurface 1.5 from formula 'x+y+z', in range (0,0,0)-(1,1,1) with size 100%x2x2.",
       no_error},
      {"isosurface3d 'x+y+z',1.5,0,0,0,1,1,100%,2,2,2", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'isosurface3d': Invalid argument ''x+y+z',1.5,0,0,0,1,1,100%,2,2,2'."},
      {"isosurface3d 'x',1,0,0,0,1,1,1,2,2%,2%", {}, {}, nullptr,
       "[frov]-0./ Extract 3D isosurface 1 from formula 'x', in range (0,0,0)-(1,1,1) with size 2x2%x2%.", no_error},
      {"isosurface3d 'x',1,0,0,0,1,1,1,2,2", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'isosurface3d': Invalid argument ''x',1,0,0,0,1,1,1,2,2'."},
      {"isosurface3d 'x+',1", {}, {}, nullptr, nullptr, nullptr},
  };
  for (const line_case &c : cases) expect_line(c);
  // The formula's surface: the plane through the unit cube, a hexagon of 4 triangles.
  const line_result plane = run_line("isosurface3d 'x+y+z',1.5,0,0,0,1,1,1,2,2,2");
  // Stops the test here if no object came out, since the lines below index into the list.
  ASSERT_EQ(plane.images._count, 1U) << plane.error;
  EXPECT_STREQ(plane.names[0]._data, "[3D isosurface 1.5 of 'x+y+z']");
  // Values 6 and 7 come right after the six tag values and are the numbers of vertices and
  // primitives. The plane x+y+z=1.5 crosses the six cube edges that join a corner of sum 1 to one
  // of sum 2, hence 6 vertices, and a hexagon splits into 6 - 2 = 4 triangles.
  EXPECT_EQ(plane.images[0][6], 6);
  EXPECT_EQ(plane.images[0][7], 4);
  // A formula that does not compile leaves no object.
  const line_result faulty = run_line("isosurface3d 'x+',1");
  EXPECT_TRUE(faulty.is_error);
  EXPECT_EQ(faulty.images._count, 0U);
}

TEST(Objects3dCommands, GeneratedNamesAreCutTo255Characters) {
  std::string formula = "x";
  // Adding "+0" 150 times gives a formula of 301 characters that still has the value of x. The
  // complete name would have 20 + 301 + 2 = 323 characters, well beyond the limit, while the
  // isoline itself stays the simple one of 'x'.
  for (int k = 0; k < 150; ++k) formula += "+0";
  const line_result res = run_line(("isoline3d '" + formula + "',0.5,0,0,1,1,2,2").c_str());
  ASSERT_EQ(res.images._count, 1U) << res.error;
  const std::string name = res.names[0]._data;
  EXPECT_EQ(name.size(), 255U);
  // The start of the name must survive the cut, so that it still tells how the object was made.
  EXPECT_EQ(name.rfind("[3D isoline 0.5 of 'x+0+0", 0), 0U);
}

TEST(Objects3dCommands, Streamlines) {
  // The formula 'c==0' is 1 in the first channel and 0 in the others, so the field is (1,0,0)
  // everywhere. A length of 1 in steps of 0.5 gives the points x = 0, 0.5 and 1, joined by two
  // segments that each have a colour and an opacity. A step of 0 is refused, as are values out of
  // range in the last arguments and a stray character after a number.
  const line_case cases[] = {
      // A field along x: from (0,0,0), half steps over a length of 1.
      {"streamline3d 'c==0',0,0,0,1,0.5", {},
       {object(with_tag({3, 2, 0, 0, 0, 0.5f, 0, 0, 1, 0, 0, 2, 0, 1, 2, 1, 2, 200, 200, 200, 200, 200, 200, 1, 1}),
               "[3D streamline of 'c==0' at (0,0,0)]")},
       nullptr, "[frov]-0./ Extract 3D streamline from formula 'c==0', starting from (0,0,0).", no_error},
      {"streamline3d 'c==0',0,0,0,1,0", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'streamline3d': Invalid argument ''c==0',0,0,0,1,0'."},
      {"streamline3d 0,0,0,1,0.1,4", {image(3, 3, 1, 2)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'streamline3d': Invalid argument '0,0,0,1,0.1,4'."},
      {"streamline3d 0,0,0,1,0.1,2,2", {image(3, 3, 1, 2)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'streamline3d': Invalid argument '0,0,0,1,0.1,2,2'."},
      {"streamline3d 0,0,0x", {image(3, 3, 1, 2)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'streamline3d': Invalid argument '0,0,0x'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // The image form: the start rounded to a voxel, 100% the last one; a trace of one point warns.
  const line_result image_form = run_line("streamline3d 100%,0.4,0,1,1", {image(3, 1, 1, 2, {1, 1, 1, 0, 0, 0}, "f")});
  // The field points along x and the trace starts at the last voxel, x = 2, so it has nowhere to
  // go. Both the log and the warning repeat the start as it was typed, with 100% and 0.4, and not
  // the rounded voxel.
  EXPECT_EQ(log_of(image_form.console),
            with_warning("[frov]-1./ Extract 3D streamline from image [0], starting from (100%,0.4,0).",
                         "Command 'streamline3d': Empty streamline starting from (100%,0.4,0) in image [0]."))
      << image_form.error;
  ASSERT_EQ(image_form.images._count, 1U);
  // Eight values are the tag and two zero counts: the empty object takes the place of the image
  // and keeps its name, "f".
  EXPECT_EQ(image_form.images[0]._height, 8U);
  EXPECT_STREQ(image_form.names[0]._data, "f");
}

TEST(Objects3dCommands, AddSplitAndCheck) {
  // `a` has 2 vertices and 1 segment, and `b` has 3 vertices and 1 triangle, so a wrong count or a
  // missing index shift shows in the merge. `not_object` is a 2x2 image, which fails on its
  // dimensions alone.
  const test_image a = object(segment, "a"), b = object(triangle, "b"), not_object = image(2, 2, 1, 1, {1}, "n");
  // Merging joins each part separately: all vertices, then all primitives, colours and opacities.
  // The triangle's indices (0,1,2) become (2,3,4), because the 2 vertices of the segment come
  // before its own.
  const std::vector<float> merged = with_tag({5, 2, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 1, 3, 2, 3, 4,
                                              10, 20, 30, 1, 2, 3, 0.5f, 1});
  // `add3d` shifts when given numbers and merges when given an image or nothing. With three
  // objects, the last segment refers to vertices 5 and 6, after the 2 + 3 vertices before it. The
  // error cases pin the index in the whole list and where the bad object was found, in the
  // selection or in the argument. `split3d` gives the tag, the counts, the vertices, the
  // primitives, the colours and the opacities, in this order, so that appending the vectors along
  // y restores the object.
  const line_case cases[] = {
      {"add3d 1,2", {a}, {object(with_tag({2, 1, 2, 4, 3, 5, 7, 6, 2, 0, 1, 10, 20, 30, 0.5f}), "a")}, nullptr,
       "[frov]-1./ Shift 3D object [0] by displacement (1,2,0).", no_error},
      {"+3d", {a, b, a}, {object(with_tag({7, 3, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6,
                                           2, 0, 1, 3, 2, 3, 4, 2, 5, 6, 10, 20, 30, 1, 2, 3, 10, 20, 30, 0.5f, 1, 0.5f}),
                                  "a")},
       nullptr, "[frov]-3./ Merge 3D objects [0,1,2].", no_error},
      {"add3d", {a}, {a}, nullptr, "[frov]-1./ Merge 3D object [0].", no_error},
      {"+add3d[0,1]", {a, b}, {a, b, object(merged, "a~")}, nullptr, nullptr, no_error},
      {"add3d[0] [1]", {a, b}, {object(merged, "a"), b}, nullptr, "[frov]-2./ Merge 3D object [0] with 3D object [1].",
       no_error},
      {"add3d", {a, not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'add3d': Invalid 3D object [1], in selected images [0,1] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"add3d[0] [1]", {a, not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'add3d': Invalid 3D object [1], in specified argument '[1]' (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"add3d[1] [0]", {a, not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'add3d': Invalid 3D object [1], in selected image [1] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"add3d 1", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'add3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"split3d", {a},
       {object({76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f}, "a"), object({2, 1}, "a~"),
        object({1, 2, 3, 4, 5, 6}, "a~"), object({2, 0, 1}, "a~"), object({10, 20, 30}, "a~"), object({0.5f}, "a~")},
       nullptr, "[frov]-1./ Split 3D object [0] into 6 property vectors.", no_error},
      {"s3d a y", {a}, {a}, nullptr, nullptr, no_error},
      {"+s3d 0", {a}, {}, nullptr, "[frov]-1./ Split 3D object [0] into 6 property vectors and clone shared data.",
       no_error},
      {"split3d", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'split3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"check3d", {a, b}, {a, b}, nullptr, "", no_error},
      {"check3d 0 u next", {a}, {a}, "next", nullptr, no_error},
      {"check3d 1", {a, not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'check3d': Invalid 3D object [1], in selected images [0,1] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
  };
  for (const line_case &c : cases) expect_line(c);
  // Very verbose: the log line and its verdict on the same line.
  line_options verbose;
  // At the default level `check3d` logs nothing, as the empty log in the table shows, so the
  // verdict can only be seen with a higher verbosity.
  verbose.verbosity = 1;
  const line_result valid = run_line("check3d 0", {a}, verbose);
  EXPECT_NE(valid.console.find("Check validity of 3D object [0] (fast check) -> valid.\n"), std::string::npos)
      << valid.console;
  // Without an argument the full check runs, while the argument 0 above asks for the fast one.
  const line_result invalid = run_line("check3d", {not_object}, verbose);
  EXPECT_NE(invalid.console.find("Check validity of 3D object [0] (full check) -> invalid.\n"), std::string::npos)
      << invalid.console;
  // Splitting with cloned data writes a shared texture as its own block.
  const std::vector<float> shared =
      with_tag({1, 2, 0, 0, 0, 1, 0, 1, 0, -128, 1, 1, 1, 9, -128, 0, 0, 0, 1, 1});
  // The object has one vertex and two point primitives. The first colour is a 1x1x1 texture of
  // value 9, led by -128 and its sizes; the second, -128,0,0,0, has no pixels and refers back to
  // colour 0. The argument 0 asks for clones.
  const line_result cloned = run_line("split3d 0", {object(shared, "t")});
  ASSERT_EQ(cloned.images._count, 6U) << cloned.error;
  // Vector 4 holds the colours. The reference of 4 values has become a second complete block of 5,
  // so the vector grows from 9 to 10 values.
  EXPECT_EQ(std::vector<float>(cloned.images[4].begin(), cloned.images[4].end()),
            (std::vector<float>{-128, 1, 1, 1, 9, -128, 1, 1, 1, 9}));
  // Without the argument the reference stays as it is: 5 values for the texture and 4 for the
  // reference.
  const line_result kept = run_line("split3d", {object(shared, "t")});
  EXPECT_EQ(kept.images[4]._height, 9U);
}

TEST(Objects3dCommands, Transforms) {
  const test_image a = object(segment, "a"), t = object(triangle, "t"), not_object = image(2, 2, 1, 1, {1}, "n");
  // The segment with other vertices. The indices, the colour and the opacity are fixed here, so a
  // transform that touched them would fail the comparison.
  const auto moved = [](float x0, float y0, float z0, float x1, float y1, float z1, const char *name) {
    return object(with_tag({2, 1, x0, y0, z0, x1, y1, z1, 2, 0, 1, 10, 20, 30, 0.5f}), name);
  };
  // The counterpart for the colour commands: only the colour and the opacity vary, and the
  // vertices must stay as they were.
  const auto coloured = [](float r, float g, float b, float o) {
    return object(with_tag({2, 1, 1, 2, 3, 4, 5, 6, 2, 0, 1, r, g, b, o}), "a");
  };
  // Missing arguments do not mean the same everywhere: a single number shifts along x only but
  // scales all three axes, and with two factors z keeps its scale. Division by 2,4,8 turns (1,2,3)
  // into (0.5,0.5,0.375). One colour value is used for all three channels, with two the blue is 0,
  // and a fourth value sets the opacity. `reverse3d` swaps the first two indices, (0,1,2) to
  // (1,0,2). Errors give the full command name even when a short form was typed.
  const line_case cases[] = {
      {"sub3d 1,2,3", {a}, {moved(0, 0, 0, 3, 3, 3, "a")}, nullptr,
       "[frov]-1./ Shift 3D object [0] with displacement -(1,2,3).", no_error},
      {"+-3d 1", {a}, {a, moved(0, 2, 3, 3, 5, 6, "a~")}, nullptr, nullptr, no_error},
      {"mul3d 2", {a}, {moved(2, 4, 6, 8, 10, 12, "a")}, nullptr, "[frov]-1./ Scale 3D object [0] with factors (2,2,2).",
       no_error},
      {"*3d 2,3", {a}, {moved(2, 6, 3, 8, 15, 6, "a")}, nullptr, nullptr, no_error},
      {"div3d 2,4,8", {a}, {moved(0.5f, 0.5f, 0.375f, 2, 1.25f, 0.75f, "a")}, nullptr,
       "[frov]-1./ Scale 3D object [0] with factors (1/2,1/4,1/8).", no_error},
      {"*3d x", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'mul3d': Invalid argument 'x'."},
      {"/3d x", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'div3d': Invalid argument 'x'."},
      {"mul3d 2", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'mul3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"div3d 2", {a, not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'div3d': Invalid 3D object [1], in selected images [0,1] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"rotate3d 0,0,1,0", {a}, {a}, nullptr, "[frov]-1./ Rotate 3D object [0] around axis (0,0,1), with angle 0 deg.",
       no_error},
      {"r3d 0,0,1", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'rotate3d': Invalid argument '0,0,1'."},
      {"rotate3d 1,0,0,10", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'rotate3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"reverse3d", {t}, {object(with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 1, 0, 2, 1, 2, 3, 1}), "t")}, nullptr,
       "[frov]-1./ Reverse orientation of 3D object [0].", no_error},
      {"+rv3d", {t}, {t, object(with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 1, 0, 2, 1, 2, 3, 1}), "t~")}, nullptr,
       nullptr, no_error},
      {"reverse3d", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'reverse3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"color3d 255", {a}, {coloured(255, 255, 255, 0.5f)}, nullptr,
       "[frov]-1./ Set color of 3D object [0] to (255,255,255).", no_error},
      {"col3d 255,128", {a}, {coloured(255, 128, 0, 0.5f)}, nullptr, nullptr, no_error},
      {"color3d 255,0,0,0.25", {a}, {coloured(255, 0, 0, 0.25f)}, nullptr,
       "[frov]-1./ Set colors of 3D object [0] to (255,0,0), with opacity 0.25.", no_error},
      {"col3d x", {a}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'color3d': Invalid argument 'x'."},
      {"col3d 1", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'color3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
      {"opacity3d 0.25", {a}, {coloured(10, 20, 30, 0.25f)}, nullptr, "[frov]-1./ Set opacity of 3D object [0] to 0.25.",
       no_error},
      {"o3d u next", {a}, {coloured(10, 20, 30, 1)}, "next", nullptr, no_error},
      {"opacity3d 1", {not_object}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'opacity3d': Invalid 3D object [0], in selected image [0] (Lumo3d has invalid "
       "dimensions (2,2,1,1))."},
  };
  for (const line_case &c : cases) expect_line(c);
  // A failing transform leaves every selected image as it was.
  const line_result res = run_line("sub3d 1", {a, not_object});
  ASSERT_TRUE(res.is_error);
  // Image [0] is valid and comes before the bad one, so a shift stored image by image would show
  // here: the x of its first vertex would have gone from 1 to 0.
  EXPECT_EQ(std::vector<float>(res.images[0].begin(), res.images[0].end()), segment);
}

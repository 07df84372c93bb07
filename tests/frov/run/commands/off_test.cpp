// input and output of OFF meshes: 3D objects written one per file, read back flat, their logs, and
// the errors of options, invalid objects and face indices beyond the vertices.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "file_folders.h"
#include "frov/command_lines.h"

using namespace frov_test;
using namespace file_folders;

namespace {

// The values that follow the tag are the two counts, the vertices, the primitives with their index
// counts, the colours and the opacities.
std::vector<float> with_tag(std::initializer_list<float> rest) {
  std::vector<float> v = {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f};
  v.insert(v.end(), rest);
  return v;
}

test_image object(const std::vector<float> &values, const char *name = nullptr) {
  return test_image{1, (unsigned int)values.size(), 1, 1, values, name};
}

// Three vertices, the triangle (0,1,2) of colour (255,0,0) and opacity 0.5.
const std::vector<float> triangle = with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, 255, 0, 0, 0.5f});
// The face is written as 0 2 1, the reverse of the object's (0,1,2), and the colour 255 is scaled
// to 1.000000. The opacity 0.5 has no place in the text, so it is lost on the way.
const std::string triangle_off = "OFF\n3 1 3\n0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"
                                 "0.000000 1.000000 0.000000\n3 0 2 1 1.000000 0.000000 0.000000\n";

// The tests compare the complete result of `files()`, so each of them relies on starting with an
// empty folder.
class OffFiles : public file_folders::FileFolders {};

}  // namespace

TEST_F(OffFiles, ObjectsAreWrittenOnePerFile) {
  const std::string one = file("one.off");
  const line_result res = run_line(("o " + one).c_str(), {object(triangle, "t")});
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_EQ(log_of(res.console), "[frov]-1./ Output 3D object [0] as off file '" + one + "'.");
  EXPECT_EQ(read_bytes(one), triangle_off);
  // The extension in capitals selects the same format and is kept as typed in the names of the
  // files.
  const std::string many = file("many.OFF");
  const line_result several = run_line(("o " + many).c_str(), {object(triangle), object(triangle)});
  ASSERT_FALSE(several.is_error) << several.error;
  EXPECT_EQ(log_of(several.console), "[frov]-2./ Output 3D objects [0,1] as off file '" + many + "'.");
  // With two objects, a six-digit number goes before the extension, and no file has the plain name
  // "many.OFF".
  EXPECT_EQ(files(), (std::vector<std::string>{"many_000000.OFF", "many_000001.OFF", "one.off"}));
  EXPECT_EQ(read_bytes(file("many_000001.OFF")), triangle_off);
}

TEST_F(OffFiles, OutputErrors) {
  const std::string target = file("x.off");
  struct error_case {
    std::string line;
    std::vector<test_image> before;
    std::string error;
  };
  // The reason of the full check, for an image that is no 3D object.
  char reason[1024];
  // Asks the library why this image is no object, so that the expected error needs no copy of the
  // wording. The image must be the same as the one in the second case, and `reason` must be filled
  // before the table below reads it.
  const Lumo<float> plain = image_of(image(2, 1, 1, 1, {1, 2}));
  ASSERT_FALSE(plain.is_Lumo3d(true, reason));
  const std::vector<error_case> cases = {
      {"o " + target + ",1", {object(triangle)},
       "*** Error in ./ *** Command 'output': File '" + target + "', format does not take any output options (options '1' specified)."},
      {"o[1] " + target, {object(triangle), image(2, 1, 1, 1, {1, 2})},
       "*** Error in ./ *** Command 'output': 3D object file '" + target + "', invalid 3D object [1] in selected image [1] (" +
           reason + ")."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.line);
    const line_result res = run_line(c.line.c_str(), c.before);
    EXPECT_EQ(res.error, c.error);
  }
  // A valid object whose file cannot be written: the writer's own error.
  const std::string unwritable = file("missing/x.off");
  // The folder "missing" is never created, so the object passes its check and the failure comes
  // from opening the file.
  const line_result res = run_line(("o " + unwritable).c_str(), {object(triangle)});
  ASSERT_TRUE(res.is_error);
  EXPECT_NE(res.error.find(unwritable), std::string::npos) << res.error;
  EXPECT_EQ(res.error.find("invalid 3D object"), std::string::npos) << res.error;
  // None of the failures above, in the table or here, may leave a file behind.
  EXPECT_EQ(files(), std::vector<std::string>());
}

TEST_F(OffFiles, MeshesAreReadAsFlatObjects) {
  const std::string mesh = file("mesh.off"), bare = file("mesh");
  // The face 0 2 1 must come back as the triangle (0,1,2), the reverse of what the output does,
  // and its colour 1 0 0 as (255,0,0).
  const std::string text = "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 2 1 1 0 0\n";
  write_bytes(mesh, text);
  write_bytes(bare, text);
  // Every primitive gets opacity 1; a name without extension is found by its first bytes.
  const std::vector<float> expected = with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, 255, 0, 0, 1});
  for (const std::string &name : {mesh, bare}) {
    SCOPED_TRACE(name);
    const line_result res = run_line(("i " + name).c_str());
    ASSERT_FALSE(res.is_error) << res.error;
    // The image is named after the file, with its path as it was typed.
    expect_images(res, {object(expected, name.c_str())}, name.c_str());
    EXPECT_NE(res.console.find("Input 3D object '" + name + "' at position 0"), std::string::npos) << res.console;
  }
  // What output writes, input reads back.
  const line_result round = run_line(("o " + mesh + " rm i " + mesh).c_str(), {object(triangle)});
  ASSERT_FALSE(round.is_error) << round.error;
  // `rm` empties the list between the two commands, so this object can only come from the file.
  // Its opacity is 1 and not the original 0.5, which the file does not hold.
  expect_images(round, {object(with_tag({3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 1, 2, 255, 0, 0, 1}), mesh.c_str())}, "round");
}

TEST_F(OffFiles, InputErrorsLeaveTheList) {
  const std::string mesh = file("bad.off");
  struct error_case {
    std::string text, options, error;
  };
  // The first face has the index 5 while only 0 to 2 exist; the message shows (0,1,5) because the
  // order is reversed on reading. The second is a face with a single index, read as a point. The
  // last text announces 8 vertices and ends before the first.
  const std::vector<error_case> cases = {
      // Face indices beyond the vertices never enter the list.
      {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 5 1\n", "",
       "refers to invalid vertex indices (0,1,5) in triangle primitive [0]"},
      {"OFF\n2 1 0\n0 0 0\n1 0 0\n1 7\n", "", "refers to invalid vertex indice 7 in point primitive [0]"},
      {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 2 1\n", ",1",
       "*** Error in ./ *** Command 'input': File '" + mesh + "', format does not take any input options (options '1' specified)."},
      {"OFF\n8 12 0\n", "", "load_off(): Failed to read vertex 1/8 in file '" + mesh + "'."},
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.text);
    write_bytes(mesh, c.text);
    // The list starts with an image of value 7, so the check below can tell that a failed input
    // neither adds nor replaces anything.
    const line_result res = run_line(("i " + mesh + c.options).c_str(), {image(1, 1, 1, 1, {7})});
    ASSERT_TRUE(res.is_error);
    // Some cases give only a part of the message, so the text is searched for and not compared as
    // a whole.
    EXPECT_NE(res.error.find(c.error), std::string::npos) << res.error;
    expect_images(res, {image(1, 1, 1, 1, {7})}, c.text.c_str());
  }
}

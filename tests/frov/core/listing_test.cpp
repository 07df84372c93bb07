// Image listing: the description the command `print` writes for each selected image.
#include <string>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {
const std::string size_label = bold + "size" + normal, data_label = bold + "data" + normal;

// Joins the expected statistics line from ready-made texts. The values come in as strings because
// the tests check the exact printed digits, such as 1.87083, and not a number that would be
// formatted again here.
std::string stats_line(const char *min, const char *max, const char *mean, const char *std, const char *cmin,
                       const char *cmax) {
  return "  " + bold + "min" + normal + " = " + min + ", " + bold + "max" + normal + " = " + max + ", " + bold +
         "mean" + normal + " = " + mean + ", " + bold + "std" + normal + " = " + std + ", " + bold + "coords_min" +
         normal + " = " + cmin + ", " + bold + "coords_max" + normal + " = " + cmax + ".\n";
}
}  // namespace

// The six values 1 to 6 give a mean of 21/6 = 3.5 and a deviation of sqrt(17.5/5) = 1.87083, so
// the sum of squares is divided by n-1 and not by n. The size is 6 floats of 4 bytes, 24 b, and
// the maximum sits at x=2, y=1.
TEST(ImageListing, OneSmallImage) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images;
  Lumo<float>(3, 2, 1, 1).move_to(images);
  for (unsigned int k = 0; k < 6; ++k) images[0][k] = (float)k + 1;
  const LumoList<char> names = text_list({"input.png"});
  // One line break is owed before the listing starts. It shows up as the leading newline of the
  // expected text, and the listing ends with its own newline, so none is owed afterwards.
  interpreter.pending_line_breaks = 1;
  const std::string out = console_of([&] { interpreter.print_images(images, names, selection_of({0})); });
  EXPECT_EQ(out, "\n[frov]-1./ Print image [0] = 'input.png'.\n" + magenta + bold + "[0] = 'input.png'" + normal +
                     ":\n  " + size_label + " = (3,2,1,1) [24 b of floats].\n  " + data_label +
                     " = (1,2,3;4,5,6).\n" + stats_line("1", "6", "3.5", "1.87083", "(0,0,0,0)", "(2,1,0,0)"));
  EXPECT_EQ(interpreter.pending_line_breaks, 0U);
}

// The separators tell the axes apart: a comma between columns, a semicolon between rows, a
// backslash between slices and a caret between channels. Up to 24 values are written in full. With
// 25, the first and last twelve stay and value 12 becomes (...), while the row separators around
// it are kept.
TEST(ImageListing, ValueExcerptsAndSeparators) {
  const struct {
    unsigned int w, h, d, s;
    const char *values;
  } cases[] = {
    {4, 1, 1, 1, "0,1,2,3"},
    {1, 3, 1, 1, "0;1;2"},
    {2, 1, 1, 2, "0,1^2,3"},
    {1, 1, 3, 1, "0\\1\\2"},
    {24, 1, 1, 1, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"},
    {25, 1, 1, 1, "0,1,2,3,4,5,6,7,8,9,10,11,(...),13,14,15,16,17,18,19,20,21,22,23,24"},
    {5, 5, 1, 1, "0,1,2,3,4;5,6,7,8,9;10,11,(...),13,14;15,16,17,18,19;20,21,22,23,24"},
  };
  for (const auto &c : cases) {
    frov interpreter;
    at_top_level(interpreter);
    LumoList<float> images;
    Lumo<float>(c.w, c.h, c.d, c.s).move_to(images);
    // Each value is its own offset in the buffer, so the excerpt shows directly which positions
    // were printed.
    for (unsigned int k = 0; k < images[0].size(); ++k) images[0][k] = (float)k;
    const std::string out =
        console_of([&] { interpreter.print_images(images, text_list({"x"}), selection_of({0}), false); });
    const std::string marker = data_label + " = (";
    // The excerpt runs from the opening parenthesis to the first ").\n". The (...) mark inside a
    // shortened excerpt is followed by a comma, so it does not end the search early.
    const std::size_t start = out.find(marker) + marker.size();
    EXPECT_EQ(out.substr(start, out.find(").\n", start) - start), c.values) << c.values;
  }
}

// The unit changes once the size reaches 8 of the next one, and the division truncates. 2047
// floats are 8188 b, 2048 are 8 Kio, and 2097151 are 8388604 bytes, which still reads 8191 Kio.
TEST(ImageListing, SizesUnitsAndSharing) {
  const struct {
    unsigned int w, h;
    const char *size;
  } cases[] = {{2047, 1, "[8188 b of floats]"}, {2048, 1, "[8 Kio of floats]"}, {2097151, 1, "[8191 Kio of floats]"},
               {2097152, 1, "[8 Mio of floats]"}};
  for (const auto &c : cases) {
    frov interpreter;
    LumoList<float> images;
    Lumo<float>(c.w, c.h, 1, 1, 0).move_to(images);
    const std::string out =
        console_of([&] { interpreter.print_images(images, text_list({"x"}), selection_of({0}), false); });
    EXPECT_NE(out.find(c.size), std::string::npos) << out.substr(0, 200);
  }
  frov interpreter;
  LumoList<double> doubles;
  Lumo<double>(1024, 1, 1, 1, 0).move_to(doubles);
  // The second entry shares the buffer of the first, and the selection below picks that one. Its
  // 1024 doubles of 8 bytes make exactly 8 Kio.
  doubles.insert(doubles[0], ~0U, true);
  const std::string out =
      console_of([&] { interpreter.print_images(doubles, text_list({"x", "y"}), selection_of({1}), false); });
  EXPECT_NE(out.find("[8 Kio of shared doubles]"), std::string::npos);
  EXPECT_NE(out.find(",0) [shared].\n"), std::string::npos);
}

TEST(ImageListing, EmptyImagesSelectionsAndSilence) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images(1);
  const LumoList<char> names = text_list({"void"});
  std::string out = console_of([&] { interpreter.print_images(images, names, selection_of({0}), false); });
  EXPECT_EQ(out, magenta + bold + "[0] = 'void'" + normal + ":\n  " + size_label + " = (0,0,0,0) [0 b of floats].\n  " +
                     data_label + " = () [float].\n");
  // An empty selection writes only the header line, and nothing at all when the last argument
  // turns the header off.
  out = console_of([&] {
    interpreter.print_images(images, names, Lumo<unsigned int>(), true);
    interpreter.print_images(images, names, Lumo<unsigned int>(), false);
  });
  EXPECT_EQ(out, "[frov]-1./ Print image [].");
  interpreter.verbosity_level = -1;
  out = console_of([&] {
    interpreter.print_images(images, names, selection_of({0}), true);
    interpreter.print_images(images, names, Lumo<unsigned int>(), true);
  });
  EXPECT_EQ(out, "");
  // The verbosity is still -1 here, so this shows that debug mode overrides it. It also adds the
  // data pointer, which is null for an empty image.
  interpreter.debug_mode = true;
  out = console_of([&] { interpreter.print_images(images, names, selection_of({0}), false); });
  EXPECT_NE(out.find(data_label + " = (nil) = () [float]"), std::string::npos) << out;
}

TEST(ImageListing, LongTitlesAndNames) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images(1);
  const std::string name(100, 'n');
  const std::string out =
      console_of([&] { interpreter.print_images(images, text_list({name.c_str()}), selection_of({0})); });
  const std::string title = "[0] = '" + name + "'";
  // The title is 7 + 100 + 1 = 108 characters long and is cut to 38 + 5 + 37 = 80.
  const std::string shortened = title.substr(0, 38) + "(...)" + title.substr(title.size() - 37);
  EXPECT_NE(out.find(bold + shortened + normal + ":\n"), std::string::npos) << out;
  // The header line shortens the name alone, before the index and quotes are put around it, so it
  // keeps more of the name than the title does.
  const std::string names_text = name.substr(0, 38) + "(...)" + name.substr(name.size() - 37);
  EXPECT_NE(out.find("Print image [0] = '" + names_text + "'.\n"), std::string::npos) << out;
}

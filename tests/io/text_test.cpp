// Text files: ASCII and delimited values written and read back, source code written, and the
// files the readers refuse.
#include <vector>

#include "io/io_helpers.h"

namespace {

using namespace io_test;

// Values fill the image in memory order and any pixels beyond them stay 0. There must not be more
// values than pixels, as nothing checks it here.
template<typename T>
Lumo<T> image_of(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const std::vector<double> &values) {
  Lumo<T> img(w, h, d, s, (T)0);
  // value_cast is used because a double can lie outside T: 18446744073709551615.0 is rounded to
  // 2^64, one more than a 64-bit unsigned long can hold, and a plain cast of it would be
  // undefined.
  for (std::size_t i = 0; i < values.size(); ++i) img._data[i] = lumo::value_cast<T>(values[i]);
  return img;
}

std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img._data, img._data + img.size()); }

TEST(AsciiFiles, WrittenTextAndRoundTrips) {
  TempDir dir;
  const std::string path = dir.file("a.asc");
  image_of<float>(2, 1, 1, 1, {1, 0.5}).save_ascii(path.c_str());
  // The first line gives the four sizes; after it each value is followed by a space and each row
  // by a newline.
  EXPECT_EQ(read_file(path), "2 1 1 1\n1 0.5 \n");
  image_of<float>(1, 1, 1, 1, {0.1}).save_ascii(path.c_str());
  // Seventeen significant digits show the float nearest to 0.1 as it really is, which is what
  // makes the exact round trip below possible.
  EXPECT_EQ(read_file(path), "1 1 1 1\n0.10000000149011612 \n");
  Lumo<float>().save_ascii(path.c_str());
  EXPECT_EQ(read_file(path), "0 0 0 0\n");
  image_of<unsigned long>(1, 2, 1, 1, {18446744073709551615.0, 3}).save_ascii(path.c_str());
  // The largest unsigned long is printed in the same 17-digit form and not as its own 20-digit
  // integer.
  EXPECT_EQ(read_file(path), "1 2 1 1\n1.8446744073709552e+19 \n3 \n");
  // Every shape and odd values read back exactly.
  Lumo<float> img(3, 2, 2, 2);
  // Sevenths have no finite binary form, so a value printed with too few digits would not read
  // back equal.
  for (std::uint64_t i = 0; i < img.size(); ++i) img._data[i] = (float)i / 7 - 1;
  img._data[1] = std::nanf("");
  img._data[2] = -INFINITY;
  img.save_ascii(path.c_str());
  Lumo<float> back;
  back.load_ascii(path.c_str());
  ASSERT_TRUE(back.is_sameXYZC(img));
  EXPECT_TRUE(std::isnan(back._data[1]));
  // NaN is unequal to itself, so it is checked on its own and then replaced by 0 on both sides
  // before the whole comparison.
  back._data[1] = img._data[1] = 0;
  EXPECT_EQ(values_of(back), values_of(img));
  const Lumo<int> none;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { none.save_ascii(nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<int>::save_ascii(): Specified filename is (null).");
}

TEST(AsciiFiles, HeaderLinesAndRefusals) {
  struct row {
    const char *text;
    unsigned int w, h, d, s;
    std::string error;  // after the instance prefix, with the file name
  };
  const std::string header = "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to ";
  // Sizes missing from the first line become 1, so "4 3" is 4 x 3 x 1 x 1, while a line with no
  // number gives width 0 and is refused. Commas, semicolons and "x" separate as spaces do. Two
  // shortages are told apart: "1 2" has just 3 bytes for 4 values and is refused as too short,
  // whereas "1 2 3" with its newline has 6 and is read until the values run out. A word stops the
  // reading, so the numbers after "abc" do not count.
  const row rows[] = {
    {"4 3\n1 2 3 4 5 6 7 8 9 10 11 12\n", 4, 3, 1, 1, ""},
    {"4,3,1,2\n", 0, 0, 0, 0, "load_ascii(): File '%s' ends before its 24 values."},
    {"4x3\n1;2;3;4;5;6;7;8;9;10;11;12", 4, 3, 1, 1, ""},
    {"4 0 1 1\n1\n", 0, 0, 0, 0, header + "(4,0,1,1)."},
    {"\n1 2\n", 0, 0, 0, 0, header + "(0,1,1,1)."},
    {"", 0, 0, 0, 0, header + "(0,1,1,1)."},
    {"2 2\n1 2 3\n", 0, 0, 0, 0, "load_ascii(): Only 3/4 values read from file '%s'."},
    {"2 2\n1 2", 0, 0, 0, 0, "load_ascii(): File '%s' ends before its 4 values."},
    {"2 2\n1 2 3 abc 5 6 7 8\n", 0, 0, 0, 0, "load_ascii(): Only 3/4 values read from file '%s'."},
    {"1000000 1000000 1000 1\n1\n", 0, 0, 0, 0, "load_ascii(): File '%s' ends before its 1000000000000000 values."},
  };
  TempDir dir;
  const std::string path = dir.file("h.asc");
  for (const row &r : rows) {
    SCOPED_TRACE(r.text);
    write_file(path, r.text);
    // The pixel of value 9 shows whether a refused file has touched the image.
    Lumo<float> img(1, 1, 1, 1, 9);
    if (r.error.empty()) {
      img.load_ascii(path.c_str());
      EXPECT_EQ(img._width, r.w);
      EXPECT_EQ(img._height, r.h);
      EXPECT_EQ(img._depth, r.d);
      EXPECT_EQ(img._spectrum, r.s);
      // Each accepted row holds the values 1 to 12, so the last pixel proves that the reading went
      // to the end.
      EXPECT_EQ(img._data[img.size() - 1], 12.0f);
    } else {
      // The expected text is itself a format with a place for the path, so it is filled in
      // separately from the instance prefix.
      EXPECT_EQ(message_of<LumoIOException>([&] { img.load_ascii(path.c_str()); }),
                format("[instance(1,1,1,1,%p,non-shared)] Lumo<float>::", (void *)img._data) +
                    format(r.error.c_str(), path.c_str()));
      EXPECT_EQ(values_of(img), std::vector<float>{9});
    }
  }
}

TEST(DlmFiles, WrittenText) {
  TempDir dir;
  const std::string path = dir.file("d.dlm");
  {
    // The capture lives in its own block, so the warning expected here cannot be mistaken for one
    // from the later save.
    ConsoleCapture console;
    image_of<int>(2, 2, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}).save_dlm(path.c_str());
    EXPECT_NE(console.text().find("save_dlm(): Instance is multispectral, values along C will be unrolled in file '" +
                                  path + "'."),
              std::string::npos);
  }
  // The second channel follows below the first, giving 2 x 2 = 4 rows. The file does not record
  // the channels, so it reads back as a 2 x 4 image with the same values in the same order.
  EXPECT_EQ(read_file(path), "1,2\n3,4\n5,6\n7,8\n");
  Lumo<float> back;
  back.load_dlm(path.c_str());
  EXPECT_EQ(back._width, 2U);
  EXPECT_EQ(back._height, 4U);
  EXPECT_EQ(values_of(back), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  {
    ConsoleCapture console;
    image_of<float>(1, 1, 2, 1, {0.1, 2}).save_dlm(path.c_str());
    EXPECT_NE(console.text().find("save_dlm(): Instance is volumetric, values along Z will be unrolled in file '"),
              std::string::npos);
  }
  EXPECT_EQ(read_file(path), "0.10000000149011612\n2\n");
  Lumo<float>().save_dlm(path.c_str());
  EXPECT_EQ(read_file(path), "");
}

TEST(DlmFiles, RowsSeparatorsAndLastLines) {
  struct row {
    const char *text;
    unsigned int w, h;
    std::vector<float> values;
  };
  // The widest row sets the width and shorter ones are filled with 0, as "4" becomes 4, 0, 0.
  // Blank lines add no row, and the last line needs no newline. Words differ: a line "xyz" is
  // passed over, while "abc" ends the reading and the rows before it are kept.
  const row rows[] = {
    {"1,2,3\n4\n", 3, 2, {1, 2, 3, 4, 0, 0}},
    {"1;2\n", 2, 1, {1, 2}},
    {"1 2\n", 2, 1, {1, 2}},
    {"1, 2\n", 2, 1, {1, 2}},
    {"1\t2\n", 2, 1, {1, 2}},
    {"1,2\n\n\n3,4\n", 2, 2, {1, 2, 3, 4}},
    {"1,2\nxyz\n3,4\n", 2, 2, {1, 2, 3, 4}},
    {"1,2\nabc\n3,4\n", 2, 1, {1, 2}},
    {"1,2\n3,4", 2, 2, {1, 2, 3, 4}},
    {"1\n2", 1, 2, {1, 2}},
    {"1,2\n3", 2, 2, {1, 2, 3, 0}},
    {"5", 1, 1, {5}},
    {"-1.5e1,nan,inf\n", 3, 1, {-15, NAN, INFINITY}},
  };
  TempDir dir;
  const std::string path = dir.file("r.dlm");
  for (const row &r : rows) {
    SCOPED_TRACE(r.text);
    write_file(path, r.text);
    Lumo<float> img;
    img.load_dlm(path.c_str());
    EXPECT_EQ(img._width, r.w);
    EXPECT_EQ(img._height, r.h);
    // The sizes must agree before the loop, which indexes both sequences with the same counter.
    ASSERT_EQ(img.size(), r.values.size());
    for (std::size_t i = 0; i < r.values.size(); ++i)
      if (std::isnan(r.values[i])) EXPECT_TRUE(std::isnan(img._data[i]));
      else EXPECT_EQ(img._data[i], r.values[i]) << i;
  }
  std::string wide;
  // A row of 300 columns makes the reader enlarge its image far beyond the few columns of the rows
  // above; the last value, 299, shows that none was lost.
  for (int k = 0; k < 300; ++k) wide += format(k ? ",%d" : "%d", k);
  write_file(path, wide + "\n");
  Lumo<float> img;
  img.load_dlm(path.c_str());
  EXPECT_EQ(img._width, 300U);
  EXPECT_EQ(img._data[299], 299.0f);
  // A file whose first text is not a number is refused as a whole: "name,age" is not skipped as a
  // title line, although numbers follow it. The image keeps its pixel.
  for (const char *bad : {"", "name,age\n1,2\n", "abc"}) {
    SCOPED_TRACE(bad);
    write_file(path, bad);
    Lumo<float> kept(1, 1, 1, 1, 9);
    EXPECT_EQ(message_of<LumoIOException>([&] { kept.load_dlm(path.c_str()); }),
              format("[instance(1,1,1,1,%p,non-shared)] Lumo<float>::load_dlm(): Invalid DLM file '%s'.",
                     (void *)kept._data, path.c_str()));
    EXPECT_EQ(values_of(kept), std::vector<float>{9});
  }
}

template<typename T>
std::string cpp_of(const std::string &folder, const std::string &name, const Lumo<T> &img) {
  const std::string path = folder + "/" + name;
  img.save_cpp(path.c_str());
  return read_file(path);
}

TEST(SourceCodeFiles, IdentifiersFormatsAndLines) {
  TempDir dir;
  std::system(("mkdir -p '" + dir.file("out") + "' '" + dir.file("dir") + "'").c_str());
  const std::string f = dir.path();
  // An empty image still yields a complete definition, with an empty list and two spaces after the
  // last newline.
  EXPECT_EQ(cpp_of(f, "img.h", Lumo<float>()),
            "/* Define image 'img' of size 0x0x0x0 and type 'float' */\nfloat data_img[] = { };\n  ");
  // The identifier comes from the file name without its folder and extension.
  EXPECT_EQ(cpp_of(f, "out/img.h", image_of<float>(2, 3, 1, 1, {1, 2, 3, 4, 5, 6})),
            "/* Define image 'img' of size 2x3x1x1 and type 'float' */\nfloat data_img[] = { \n  1, 2, 3, 4, 5, 6 };\n");
  std::vector<double> seventeen;
  // Seventeen values are one more than a line of the output holds, so the break must come after
  // the sixteenth and leave 17 alone.
  for (int k = 1; k <= 17; ++k) seventeen.push_back(k);
  // The name is cut at the first character an identifier cannot contain, so "my-image" becomes
  // "my".
  EXPECT_EQ(cpp_of(f, "my-image.cpp", image_of<unsigned char>(17, 1, 1, 1, seventeen)),
            "/* Define image 'my' of size 17x1x1x1 and type 'unsigned char' */\nunsigned char data_my[] = { \n"
            "  1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\n  17 };\n");
  struct row {
    const char *name;
    std::string text;
    const char *expected;  // from the element type on
  };
  // The names cover the edges of the identifier: "2d" may begin with a digit because "data_"
  // precedes it, while "-x" and an empty base name leave nothing and become "unnamed". Floats get
  // 9 significant digits and doubles 17, enough to restore either exactly. Chars are written as
  // numbers, and the two long types appear as int64 and unsigned int64.
  const row rows[] = {
    {"dir/2d.h", cpp_of(f, "dir/2d.h", image_of<double>(1, 1, 1, 1, {0.1})), "double data_2d[] = { \n  0.10000000000000001 };\n"},
    {"-x.c", cpp_of(f, "-x.c", image_of<float>(1, 1, 1, 1, {0.1})), "float data_unnamed[] = { \n  0.100000001 };\n"},
    {".h", cpp_of(f, ".h", image_of<char>(2, 1, 1, 1, {-5, 7})), "char data_unnamed[] = { \n  -5, 7 };\n"},
    {"u.c", cpp_of(f, "u.c", image_of<unsigned long>(1, 1, 1, 1, {18446744073709551615.0})),
     "unsigned int64 data_u[] = { \n  18446744073709551615 };\n"},
    {"l.c", cpp_of(f, "l.c", image_of<long>(1, 1, 1, 1, {-3})), "int64 data_l[] = { \n  -3 };\n"},
    {"s.c", cpp_of(f, "s.c", image_of<short>(1, 1, 1, 1, {-300})), "short data_s[] = { \n  -300 };\n"},
    {"us.c", cpp_of(f, "us.c", image_of<unsigned short>(1, 1, 1, 1, {65535})), "unsigned short data_us[] = { \n  65535 };\n"},
    {"i.c", cpp_of(f, "i.c", image_of<int>(1, 1, 1, 1, {-70000})), "int data_i[] = { \n  -70000 };\n"},
    {"ui.c", cpp_of(f, "ui.c", image_of<unsigned int>(1, 1, 1, 1, {4294967295.0})), "unsigned int data_ui[] = { \n  4294967295 };\n"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    const std::size_t line = r.text.find('\n');
    // Without a newline the position plus one would wrap to 0 and the whole text would be
    // compared, so the test stops here instead.
    ASSERT_NE(line, std::string::npos);
    // The first line, the comment with the sizes, is left out of the comparison.
    EXPECT_EQ(r.text.substr(line + 1), r.expected);
  }
}

}  // namespace

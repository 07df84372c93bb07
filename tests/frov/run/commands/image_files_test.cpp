// input and output of image files through the library's dispatch: typed source code, raw values,
// JPEG quality, TIFF and GIF options, numbered files, format prefixes, names typed by their first
// bytes, and the errors of each branch; nothing is left in the temporary folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_folders.h"
#include "frov/command_lines.h"
#include "lumo/io/paths.h"

using namespace frov_test;
using namespace file_folders;

namespace {

// A folder for the files of one test, and another as the library's temporary folder, which must
// be left empty.
class ImageFiles : public file_folders::FileFolders {};

// The values of a fit in one byte, while the 300 in b does not. Tests rely on this difference to
// see which pixel type is chosen and how a narrow type wraps.
const test_image a = named("a", image(2, 1, 1, 1, {1, 2})), b = named("b", image(2, 1, 1, 1, {3, 300})),
                 c = named("c", image(1, 1, 1, 3, {4, 5, 6}));

}  // namespace

// A single selected image is written to the path as given. With two, that path is not created;
// "_000000" and "_000001" go in before the extension, so the order of the list can be read from
// the names.
TEST_F(ImageFiles, OneImageGoesToTheTargetAndSeveralToNumberedFiles) {
  const std::string one = file("one.png"), many = file("many.pgm");
  const line_result single = run_line(("o[0] " + one).c_str(), {a, b});
  ASSERT_FALSE(single.is_error) << single.error;
  EXPECT_TRUE(has(single, filled("Output image [0] as png file '%s' (1 image 2x1x1x1).", {one}))) << single.console;
  const line_result several = run_line(("o " + many).c_str(), {a, b});
  ASSERT_FALSE(several.is_error) << several.error;
  EXPECT_TRUE(has(several, filled("Output images [0,1] as pgm file '%s'.", {many}))) << several.console;
  EXPECT_EQ(files(), (std::vector<std::string>{"many_000000.pgm", "many_000001.pgm", "one.png"}));
  // The explicit length covers the whole file: 11 header bytes and one byte for each of the two
  // pixels. The pixel values are octal escapes, not digits.
  EXPECT_EQ(read_bytes(file("many_000000.pgm")), std::string("P5\n2 1\n255\n\1\2", 13));
  // Read back by the library's dispatch, named after the file.
  const line_result back = run_line(("i " + one + " i " + file("many_000001.pgm")).c_str());
  ASSERT_FALSE(back.is_error) << back.error;
  const std::string second = file("many_000001.pgm");
  // Images read from files are named by the full path used on the line, so the expected names are
  // the paths and not a and b. The 300 must come back unchanged, so the file can not have been
  // limited to one byte per value.
  expect_images(back, {named(one.c_str(), image(2, 1, 1, 1, {1, 2})), named(second.c_str(), image(2, 1, 1, 1, {3, 300}))},
                "i");
  EXPECT_TRUE(has(back, filled("Input file '%s' at position 0 (1 image 2x1x1x1).", {one}))) << back.console;
}

// The option after the file name chooses the C type of the generated array. Without one, the
// values decide: 1 and 2 give uchar. The trailing comma in ",short," changes nothing.
TEST_F(ImageFiles, SourceCodeIsTypedByItsOptions) {
  const struct {
    const char *name, *options, *type, *declaration;
  } cases[] = {
      {"x.cpp", "", "uchar", "unsigned char data_x[]"},
      {"x.h", ",int", "int", "int data_x[]"},
      {"x.c", ",short,", "short", "short data_x[]"},
      {"x.hpp", ",float", "float", "float data_x[]"},
  };
  for (const auto &cs : cases) {
    const std::string target = file(cs.name);
    const line_result res = run_line(("o[0] " + target + cs.options).c_str(), {a, b});
    ASSERT_FALSE(res.is_error) << cs.name << ": " << res.error;
    // Dropping the first two characters, "x.", leaves the extension that the log names as the
    // format, for example "cpp".
    EXPECT_TRUE(has(res, filled("Output image [0] as %s file '%s', with pixel type '%s' (1 image 2x1x1x1).",
                                {std::string(cs.name).substr(2), target, cs.type})))
        << res.console;
    // The array takes its name from the file without its extension, so x.cpp declares data_x.
    EXPECT_NE(read_bytes(target).find(cs.declaration), std::string::npos) << read_bytes(target);
  }
  const std::string bad = file("bad.cpp");
  // An unknown type word is an error here and is not handed on as the next item, because it
  // belongs to the file argument.
  EXPECT_EQ(run_line(("o " + bad + ",bytes").c_str(), {a}).error,
            filled("*** Error in ./ *** Command 'output': File '%s', invalid specified pixel type 'bytes'.", {bad}));
  // Writing with no images is refused. The message prints the empty list as its count and its data
  // pointer; "(nil)" is the glibc form of a null pointer.
  EXPECT_EQ(run_line(("o " + bad).c_str()).error,
            filled("*** Error in ./ *** Command 'output': File '%s', instance list (0,(nil)) is empty.", {bad}));
  // Pandore files go through the same branch: integer images as int32 samples.
  const std::string pan = file("x.pan");
  // The log repeats the requested type 'short', but the samples in the file are still int32, which
  // the size check below confirms.
  const line_result typed_pan = run_line(("o " + pan + ",short").c_str(), {a});
  ASSERT_FALSE(typed_pan.is_error) << typed_pan.error;
  EXPECT_TRUE(has(typed_pan, filled("Output image [0] as pan file '%s', with pixel type 'short' (1 image 2x1x1x1).",
                                    {pan})));
  EXPECT_EQ(read_bytes(pan).substr(0, 9), "PANDORE04");
  // The last 8 bytes are the two int32 samples; samples of type short would take only 4.
  EXPECT_EQ(read_bytes(pan).size(), 36u + 8u + 8u);
}

// Raw files hold bare values with no header, so the tests can compare whole files or their sizes.
// Several images are split into numbered files as for the other formats.
TEST_F(ImageFiles, RawValuesAreWrittenInTheNamedPixelType) {
  const std::string target = file("v.raw");
  const line_result res = run_line(("o " + target + ",uchar").c_str(), {a, b});
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_TRUE(has(res, filled("Output images [0,1] as raw file '%s', with pixel type 'uchar'.", {target})));
  EXPECT_EQ(read_bytes(file("v_000000.raw")), std::string("\1\2", 2));
  // One byte keeps 300 - 256 = 44, which is 0x2C.
  EXPECT_EQ(read_bytes(file("v_000001.raw")), std::string("\3\x2C", 2));  // 300 wraps
  // auto: the smallest type that holds every value.
  const std::string wide = file("w.raw");
  // Only b is selected. Its 300 is above 255, so uchar is too small and ushort is picked.
  const line_result automatic = run_line(("o[1] " + wide).c_str(), {a, b});
  EXPECT_TRUE(has(automatic, filled("Output image [1] as raw file '%s', with pixel type 'ushort' (1 image 2x1x1x1).",
                                    {wide})))
      << automatic.console;
  // Two ushort values of 2 bytes each and nothing else.
  EXPECT_EQ(read_bytes(wide).size(), 4U);
  EXPECT_EQ(run_line(("o " + target).c_str()).error,
            filled("*** Error in ./ *** Command 'output': File '%s', instance list (0,(nil)) is empty.", {target}));
}

// An option given to a format that takes none is an error and not a silent write. The message
// quotes the extension as it was typed, so the upper-case name is tested apart from the lower-case
// one.
TEST_F(ImageFiles, FormatsWithoutOptionsRefuseThem) {
  const std::string png = file("y.png");
  EXPECT_EQ(run_line(("o " + png + ",9").c_str(), {a}).error,
            filled("*** Error in ./ *** Command 'output': File '%s', format 'png' does not take any output options "
                   "(options '9' specified).",
                   {png}));
  const std::string upper = file("y.PNG");
  EXPECT_EQ(run_line(("o " + upper + ",9").c_str(), {a}).error,
            filled("*** Error in ./ *** Command 'output': File '%s', format 'PNG' does not take any output options "
                   "(options '9' specified).",
                   {upper}));
  // The refusal has to come before the file is opened: not even an empty file may be left in the
  // folder.
  EXPECT_EQ(files(), std::vector<std::string>());
}

TEST_F(ImageFiles, JpegQualityIsClampedAndTiffOptionsStartWithThePixelType) {
  const std::string jpg = file("q.jpg"), tif = file("t.tif");
  // Out-of-range numbers are clamped, 150 to 100 and -5 to 0. A word that is no number gives 100,
  // and a fraction such as 42.4 is kept.
  const struct {
    std::string options, log;
  } jpeg_cases[] = {
      {",150", filled("Output image [0] as jpg file '%s', with quality 100% (1 image 2x1x1x1).", {jpg})},
      {",-5", filled("Output image [0] as jpg file '%s', with quality 0% (1 image 2x1x1x1).", {jpg})},
      {",text", filled("Output image [0] as jpg file '%s', with quality 100% (1 image 2x1x1x1).", {jpg})},
      {",42.4", filled("Output image [0] as jpg file '%s', with quality 42.4% (1 image 2x1x1x1).", {jpg})},
  };
  for (const auto &jc : jpeg_cases) {
    const line_result res = run_line(("o[0] " + jpg + jc.options).c_str(), {a, b});
    // The selection [0] leaves one image, so every case writes to the same path and no numbered
    // names appear.
    EXPECT_TRUE(has(res, jc.log)) << jc.options << ": " << res.console;
  }
  EXPECT_EQ(run_line(("o " + jpg).c_str()).error,
            filled("*** Error in ./ *** Command 'output': File '%s', instance list (0,(nil)) is empty.", {jpg}));
  // The first word is the type, so lzw alone is no compression.
  EXPECT_EQ(run_line(("o " + tif + ",lzw").c_str(), {a}).error,
            filled("*** Error in ./ *** Command 'output': File '%s', invalid specified pixel type 'lzw'.", {tif}));
  // The options are read in the order pixel type, compression, multi-page flag, bigtiff flag. With
  // ",1" there is no type word: the number acts as the multi-page flag, and the 300 in b makes the
  // type ushort. For one image the log leaves out the page mode. The doubled spaces in the
  // expected texts are part of the messages and must be kept.
  const struct {
    std::string line, log;
  } tiff_cases[] = {
      {"o " + tif + ",uchar,lzw,1",
       filled("Output images [0,1] as tif file '%s', with pixel type 'uchar', LZW compression, multi-page mode and  "
              "bigtiff support.",
              {tif})},
      {"o " + tif + ",float,jpeg,0,0",
       filled("Output images [0,1] as tif file '%s', with pixel type 'float', JPEG compression, single-page mode and "
              "no  bigtiff support.",
              {tif})},
      {"o " + tif + ",1",
       filled("Output images [0,1] as tif file '%s', with pixel type 'ushort', no compression, multi-page mode and  "
              "bigtiff support.",
              {tif})},
      {"o[0] " + tif,
       filled("Output image [0] as tif file '%s', with pixel type 'uchar', no compression and bigtiff support (1 image "
              "2x1x1x1).",
              {tif})},
  };
  for (const auto &tc : tiff_cases) {
    const line_result res = run_line(tc.line.c_str(), {a, b});
    // Only the log is compared here, so a case says how the options were understood, not what the
    // file contains.
    EXPECT_TRUE(has(res, tc.log)) << tc.line << ": " << res.console;
  }
  EXPECT_EQ(run_line(("o " + tif).c_str()).error,
            filled("*** Error in ./ *** Command 'output': File '%s', instance list (0,(nil)) is empty.", {tif}));
}

// An animation needs both several images and a rate above 0. A rate of 0, or a single image at 10
// fps, falls back to the plain gif message. The number of loops is logged when it is given.
TEST_F(ImageFiles, GifIsAnimatedOnlyForSeveralImagesAndAPositiveRate) {
  const std::string gif = file("g.gif");
  const struct {
    std::string line, log;
  } cases[] = {
      {"o " + gif + ",10", filled("Output images [0,1] as animated gif file '%s', with 10 fps.", {gif})},
      {"o " + gif + ",2.5,3", filled("Output images [0,1] as animated gif file '%s', with 2.5 fps and 3 loops.", {gif})},
      {"o " + gif + ",0", filled("Output images [0,1] as gif file '%s'.", {gif})},
      {"o[0] " + gif + ",10", filled("Output image [0] as gif file '%s' (1 image 2x1x1x1).", {gif})},
  };
  for (const auto &gc : cases) {
    const line_result res = run_line(gc.line.c_str(), {a, b});
    EXPECT_TRUE(has(res, gc.log)) << gc.line << ": " << res.console;
  }
}

TEST_F(ImageFiles, PrefixesWriteThroughAPrivateFolderNumberedFilesIncluded) {
  const std::string result = file("result");
  const line_result one = run_line(("o[0] png:" + result).c_str(), {a, b});
  ASSERT_FALSE(one.is_error) << one.error;
  // The target has no extension, so only the prefix can have chosen PNG. These are the first four
  // bytes of the PNG signature; the hex escape ends at 'P', which is no hex digit.
  EXPECT_EQ(read_bytes(result).substr(0, 4), "\x89PNG");
  const line_result several = run_line(("o pgm:" + result).c_str(), {a, b});
  ASSERT_FALSE(several.is_error) << several.error;
  // Numbers are added at the end when there is no extension. The plain "result" is left from the
  // first line, and the second line adds only its two files, with nothing from the private folder.
  EXPECT_EQ(files(), (std::vector<std::string>{"result", "result_000000", "result_000001"}));
  // The file has 12 header bytes and two 16-bit samples, high byte first: 0,3 is 3 and 1,0x2C is
  // 256 + 44 = 300. The length must be explicit because the zero byte would otherwise end the
  // string.
  EXPECT_EQ(read_bytes(file("result_000001")), std::string("P5\n2 1\n4095\n\0\3\1\x2C", 16));
  // A prefix reads a file whatever its name says.
  const line_result back = run_line(("i pgm:" + file("result_000001")).c_str());
  ASSERT_FALSE(back.is_error) << back.error;
  EXPECT_EQ(back.images[0](1), 300.0f);
}

TEST_F(ImageFiles, RawFilesAreReadWithTheirFormsAndDefaults) {
  // The float bytes are copied out of a temporary vector that lives until the string is built.
  // They are in the byte order of the machine, as the reader is expected to take them.
  const std::string bytes("\1\2\3\4\5\6", 6), floats = std::string((const char *)std::vector<float>{1.5f, -2}.data(), 8);
  write_bytes(file("u.raw"), bytes);
  write_bytes(file("f.raw"), floats);
  const std::string u = file("u.raw"), fl = file("f.raw");
  // The options are type, width, height, depth, channels and offset in bytes. Without a type the
  // values are float, and without sizes they form one column: 8 bytes make 1x2. Offset 4 skips the
  // bytes 1 to 4 and leaves 5 and 6. The last case needs 12 bytes for three floats, but the file
  // has 6, so it must fail.
  const struct {
    std::string line;
    test_image after;
  } cases[] = {
      {"i " + fl, named(fl.c_str(), image(1, 2, 1, 1, {1.5f, -2}))},
      {"i " + u + ",uchar,3,2", named(u.c_str(), image(3, 2, 1, 1, {1, 2, 3, 4, 5, 6}))},
      {"i " + u + ",uchar", named(u.c_str(), image(1, 6, 1, 1, {1, 2, 3, 4, 5, 6}))},
      {"i " + u + ",uchar,2,1,1,1,4", named(u.c_str(), image(2, 1, 1, 1, {5, 6}))},
      {"i " + u + ",3,1,1,1,2", named(u.c_str(), image(0, 0, 0, 0))},
  };
  for (const auto &rc : cases) {
    const line_result res = run_line(rc.line.c_str());
    // An expected width of 0 marks a case that must end in an error naming the file.
    if (rc.after.width) expect_images(res, {rc.after}, rc.line.c_str());
    else EXPECT_NE(res.error.find(u), std::string::npos) << rc.line << ": " << res.error;
  }
  // An offset is shown in the log when one is given; the plain line below must not mention any.
  const line_result offset = run_line(("i " + u + ",uchar,2,1,1,1,4").c_str());
  EXPECT_TRUE(has(offset, filled("Input raw file '%s' (offset: 4) with type 'uchar' at position 0 (1 image 2x1x1x1).",
                                 {u})))
      << offset.console;
  const line_result plain = run_line(("i " + fl).c_str());
  EXPECT_TRUE(has(plain, filled("Input raw file '%s' with type 'float' at position 0 (1 image 1x2x1x1).", {fl})))
      << plain.console;
  // Sizes that are not given count as 1, so ",-1" is reported as -1x1x1x1. A fraction is rounded
  // before the check, so 0.4 channels becomes 0 and is refused. Options that do not parse are
  // quoted back whole.
  const struct {
    std::string options, error;
  } errors[] = {
      {",abc,def", filled("Command 'input': raw file '%s', invalid file options 'abc,def'.", {u})},
      {",2,x", filled("Command 'input': raw file '%s', invalid file options '2,x'.", {u})},
      {",-1", filled("Command 'input': raw file '%s', invalid specified dimensions -1x1x1x1.", {u})},
      {",uchar,2,0", filled("Command 'input': raw file '%s', invalid specified dimensions 2x0x1x1.", {u})},
      {",uchar,2,1,1,0.4", filled("Command 'input': raw file '%s', invalid specified dimensions 2x1x1x0.", {u})},
      {",bytes,2", filled("Command 'input': raw file '%s', invalid specified pixel type 'bytes'.\n", {u})},
  };
  for (const auto &e : errors) {
    const line_result res = run_line(("i " + u + e.options).c_str(), {a});
    EXPECT_EQ(res.error, "*** Error in ./ *** " + e.error) << e.options;
    // The line starts with one image, so a count of 1 shows that a failed input neither adds an
    // image nor drops the existing one.
    EXPECT_EQ(res.images._count, 1U);
  }
  // A file shorter than the values asked for is the reader's error.
  const line_result short_file = run_line(("i " + u + ",ushort,4").c_str());
  EXPECT_TRUE(short_file.is_error);
  EXPECT_NE(short_file.error.find(u), std::string::npos) << short_file.error;
}

// The log line is compared, not the images, so the choice of frames can be tested on a file that
// holds no valid TIFF.
TEST_F(ImageFiles, TiffFramesAreChosenByTheOptions) {
  const std::string tif = file("s.tif");
  write_bytes(tif, "II*\0not really a tiff");
  // No option means all frames, one number means one frame, and three mean first, last and step.
  // Numbers are rounded: 3.6 becomes 4, giving "0...4:2".
  const struct {
    std::string options, log;
  } cases[] = {
      {"", filled("Input all frames of TIFF file '%s' at position 0", {tif})},
      {",2", filled("Input frames 2 of TIFF file '%s' at position 0", {tif})},
      {",0,3.6,2", filled("Input frames 0...4:2 of TIFF file '%s' at position 0", {tif})},
  };
  for (const auto &tc : cases) {
    const line_result res = run_line(("i " + tif + tc.options).c_str());
    EXPECT_TRUE(has(res, tc.log)) << tc.options << ": " << res.console;
  }
  EXPECT_EQ(run_line(("i " + tif + ",a").c_str()).error,
            filled("*** Error in ./ *** Command 'input': TIFF file '%s', invalid file options 'a'.", {tif}));
  // Without extension, the signature says TIFF.
  const std::string bare = file("scan");
  write_bytes(bare, "MM\0*not really a tiff");
  EXPECT_TRUE(has(run_line(("i " + bare).c_str()), filled("Input all frames of TIFF file '%s' at position 0", {bare})));
}

// Only the generic reading ends in the unknown-name errors: a missing raw or TIFF file is its
// reader's error, the one any reader of the library gives for a file it can not open.
TEST_F(ImageFiles, MissingRawAndTiffFilesAreTheReadersErrors) {
  // The upper-case extension must reach the TIFF reader as well; a case-sensitive test would end
  // in the unknown-name error instead.
  for (const std::string name : {"none.raw", "none.tif", "none.TIFF"}) {
    const std::string missing = file(name);
    // Both ways of naming a file are tried, after the input command and as a bare item, and they
    // must give the same error.
    for (const std::string &line : {"i " + missing, missing}) {
      const line_result res = run_line(line.c_str(), {a});
      EXPECT_EQ(res.error, filled("*** Error in ./ *** frov::fopen(): Failed to open file '%s' with mode 'rb'.",
                                  {missing}))
          << line;
      EXPECT_EQ(res.images._count, 1U) << line;
    }
  }
}

TEST_F(ImageFiles, OtherFilesGoThroughTheLoadDispatch) {
  const std::string pgm = file("p"), text = file("x.png"), missing = file("none.png");
  // The name has no extension, so the type has to come from the first bytes, "P5". The pixels are
  // octal escapes: \10 is 8.
  write_bytes(pgm, std::string("P5\n2 1\n255\n\7\10", 13));
  expect_images(run_line(("i " + pgm).c_str()), {named(pgm.c_str(), image(2, 1, 1, 1, {7, 8}))}, "no extension");
  write_bytes(text, "not really");
  const line_result garbage = run_line(("i " + text).c_str(), {a});
  // The extension says png but the content does not. The error is that of the generic loader, once
  // no format has matched.
  EXPECT_EQ(garbage.error, filled("*** Error in ./ *** [instance(0,0,(nil))] frovList<float>::load(): Failed to "
                                  "recognize format of file '%s'.",
                                  {text}));
  EXPECT_EQ(garbage.images._count, 1U);
  // The same unreadable file now gives the error about options, so the options are checked before
  // any reading.
  EXPECT_EQ(run_line(("i " + text + ",3").c_str()).error,
            filled("*** Error in ./ *** Command 'input': File '%s', format does not take any input options (options "
                   "'3' specified).",
                   {text}));
  EXPECT_EQ(run_line(("i " + missing).c_str()).error,
            filled("*** Error in ./ *** Unknown filename '%s'.", {missing}));
  // A bare item could also have been meant as a command, so its message names both; after the
  // input command only a file name is possible.
  EXPECT_EQ(run_line(missing.c_str()).error,
            filled("*** Error in ./ *** Unknown command or filename '%s'.", {missing}));
}

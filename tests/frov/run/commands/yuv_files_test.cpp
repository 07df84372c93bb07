// input and output of YUV sequences and Pandore files: options, log lines, names of the frames, and the errors of each branch.
#include "file_folders.h"

using namespace frov_test;
using file_folders::filled;
using file_folders::has;
using file_folders::read_bytes;
using file_folders::write_bytes;

namespace {
// The empty subclass gives these tests a suite name of their own, while file() is inherited from
// the shared fixture.
class YuvFiles : public file_folders::FileFolders {};

// Samples are stored channel after channel, so red is eight values of 255 followed by sixteen
// zeros. The grey image has one channel only, yet its frame gets chroma planes in the file like
// the red one.
const test_image grey_image = named("g", image(4, 2, 1, 1, {235})),
                 red_image = named("r", image(4, 2, 1, 3, {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0}));
}  // namespace

TEST_F(YuvFiles, OutputLogsTheSubsamplingAndWritesEverySelectedImage) {
  const std::string target = file("x.yuv");
  // Sizes are for two 4 x 2 frames: 4:4:4 takes 8+8+8 = 24 bytes a frame, 4:2:2 takes 8+4+4 = 16,
  // 4:2:0 takes 8+2+2 = 12. The option 422.2 is rounded to 422 and accepted.
  const struct {
    const char *options, *log;
    std::size_t bytes;
  } cases[] = {
      {"", "Output images [0,1] as YUV-4:4:4 file '%s'.", 48},
      {",420", "Output images [0,1] as YUV-4:2:0 file '%s'.", 24},
      {",422.2", "Output images [0,1] as YUV-4:2:2 file '%s'.", 32},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(("o " + target + c.options).c_str(), {grey_image, red_image});
    ASSERT_FALSE(res.is_error) << res.error;
    EXPECT_TRUE(has(res, filled(c.log, {target}))) << res.console;
    const std::string bytes = read_bytes(target);
    // Must stop the test on a mismatch, because the size is used as an index below. Each case
    // writes the same target, so the exact size also shows that the old content was replaced.
    ASSERT_EQ(bytes.size(), c.bytes) << c.options;
    // The cast matters where char is signed: 218 would compare as a negative number.
    EXPECT_EQ((unsigned char)bytes[0], 218) << c.options;  // grey 235 as luma
    // Both frames have the same size, so the middle of the file is the first luma byte of the
    // second image.
    EXPECT_EQ((unsigned char)bytes[c.bytes / 2], 82) << c.options;  // red as luma
    // The conversion to YUV must not touch the image in the list.
    EXPECT_EQ(res.images[0][0], 235.0f);
  }
  // The message quotes the value as typed; options + 1 skips the comma that separates it from the
  // file name.
  for (const char *options : {",421", ",0", ",-444"}) {
    const line_result res = run_line(("o " + target + options).c_str(), {grey_image});
    EXPECT_EQ(res.error, filled(("*** Error in ./ *** Command 'output': YUV file '%s', specified chroma subsampling '" +
                                 std::string(options + 1) + "' is invalid.")
                                    .c_str(),
                                {target}));
  }
}

TEST_F(YuvFiles, InputReadsAllOneOrARangeOfFrames) {
  const std::string yuv = file("f.yuv");
  // Five 4 x 2 frames in 4:2:0, frame k holding luma 16 + 20 k and neutral chroma.
  std::string bytes;
  for (int k = 0; k < 5; ++k) bytes += std::string(8, (char)(16 + 20 * k)) + std::string(4, (char)128);
  write_bytes(yuv, bytes);
  // With neutral chroma, red is (luma - 16) * 255 / 219, rounded: frame 1 has luma 36 and gives
  // 23, frame 3 has 76 and gives 70. The range 1,4,2 therefore reads frames 1 and 3. Sizes 4.4 and
  // 1.6 round to 4 x 2, and the range 4,0 is read upwards from frame 0 although the log keeps the
  // typed order.
  const struct {
    const char *options, *log;
    std::vector<float> reds;  // the first value of each frame read
  } cases[] = {
      {",4,2,420", "Input all frames of YUV-4:2:0 file '%s' at position 0", {0, 23, 47, 70, 93}},
      {",4,2,420,3", "Input frames 3 of YUV-4:2:0 file '%s' at position 0", {70}},
      {",4,2,420,1,4,2", "Input frames 1...4:2 of YUV-4:2:0 file '%s' at position 0", {23, 70}},
      {",4.4,1.6,420,4,0", "Input frames 4...0:1 of YUV-4:2:0 file '%s' at position 0", {0, 23, 47, 70, 93}},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(("i " + yuv + c.options).c_str());
    ASSERT_FALSE(res.is_error) << c.options << ": " << res.error;
    EXPECT_TRUE(has(res, filled(c.log, {yuv}))) << res.console;
    ASSERT_EQ(res.images.size(), c.reds.size()) << c.options;
    for (unsigned int k = 0; k < c.reds.size(); ++k) {
      EXPECT_EQ(res.images[k].spectrum(), 3u);
      EXPECT_EQ(res.images[k][0], c.reds[k]) << c.options << " " << k;
      // Only the first frame keeps the plain path; later ones carry the copy mark before the
      // extension.
      EXPECT_STREQ(res.names[k]._data, k ? file("f~.yuv").c_str() : yuv.c_str());
    }
  }
  // 420.6 is refused because it rounds to 421, but the message shows it unrounded.
  const struct {
    const char *options, *message;
  } errors[] = {
      {"", "Command 'input': YUV file '%s', invalid or missing file options ''."},
      {",a", "Command 'input': YUV file '%s', invalid or missing file options 'a'."},
      {",0,2", "Command 'input': YUV file '%s', specified dimensions (0,2) are invalid."},
      {",4,-1", "Command 'input': YUV file '%s', specified dimensions (4,-1) are invalid."},
      {",4,2,421", "Command 'input': YUV file '%s', specified chroma subsampling '421' is invalid."},
      {",4,2,420.6", "Command 'input': YUV file '%s', specified chroma subsampling '420.6' is invalid."},
  };
  for (const auto &e : errors) {
    const line_result res = run_line(("i " + yuv + e.options).c_str(), {grey_image});
    EXPECT_EQ(res.error, "*** Error in ./ *** " + filled(e.message, {yuv})) << e.options;
    EXPECT_EQ(res.images.size(), 1u);
  }
  // The library's own checks and short files propagate; the list stays as it was.
  const line_result odd = run_line(("i " + yuv + ",5,4,420").c_str(), {grey_image});
  // The size 5 x 4 passes the command's own check for positive dimensions; the library refuses it
  // because 4:2:0 halves the width, which must be even.
  EXPECT_NE(odd.error.find("load_yuv(): Specified dimensions (5,4) are invalid, for file '" + yuv + "'."),
            std::string::npos)
      << odd.error;
  write_bytes(yuv, "");
  EXPECT_EQ(run_line(("i " + yuv + ",4,2").c_str()).images.size(), 1u);  // a file of size 0: one empty image
  write_bytes(yuv, "abc");
  // Three bytes cannot fill even the 8 luma samples of one 4 x 2 frame.
  const line_result missing = run_line(("i " + yuv + ",4,2").c_str(), {grey_image});
  EXPECT_NE(missing.error.find("load_yuv() : Missing data in file '" + yuv + "'."), std::string::npos) << missing.error;
  EXPECT_EQ(missing.images.size(), 1u);
}

TEST_F(YuvFiles, PandoreFilesGoThroughTheTypedBranchAndTheDispatch) {
  const std::string pan = file("v.pan");
  // The pixel type after the comma selects the typed branch; the input below has no options and
  // finds the reader through the dispatch.
  const line_result out = run_line(("o " + pan + ",float").c_str(), {named("v", image(3, 2, 2, 3, {1.5f, -2}))});
  ASSERT_FALSE(out.is_error) << out.error;
  EXPECT_TRUE(has(out, filled("Output image [0] as pan file '%s', with pixel type 'float' (1 image 3x2x2x3).", {pan})));
  const line_result in = run_line(("i " + pan).c_str());
  ASSERT_FALSE(in.is_error) << in.error;
  ASSERT_EQ(in.images.size(), 1u);
  EXPECT_EQ(in.images[0].depth(), 2u);
  EXPECT_EQ(in.images[0][1], -2.0f);
  // auto keeps integers in the smallest type: an unsigned char image of identifier 19.
  run_line(("o " + pan).c_str(), {named("v", image(3, 2, 2, 3, {7}))});
  // The identifier is the little-endian integer after the 12-byte magic, 0x13 = 19. The literal
  // needs its explicit length because it contains zero bytes.
  EXPECT_EQ(read_bytes(pan).substr(12, 4), std::string("\x13\0\0\0", 4));
  // A 36-byte header, 20 bytes of dimensions, then 3*2*2*3 = 36 samples of one byte each.
  EXPECT_EQ(read_bytes(pan).size(), 36u + 20u + 36u);
  const line_result empty = run_line(("o " + pan).c_str());
  EXPECT_EQ(empty.error, filled("*** Error in ./ *** Command 'output': File '%s', instance list (0,(nil)) is empty.", {pan}));
  // A header of 16 + 20 = 36 bytes and 12 bytes more, after which the file ends.
  write_bytes(pan, std::string("PANDORE04\0\0\0\7\0\0\0", 16) + std::string(20, '\0') + std::string("\1\0\0\0\2\0\0\0\2\0\0\0", 12));
  const line_result short_file = run_line(("i " + pan).c_str(), {grey_image});
  // The dispatch tries its other readers after the Pandore reader's error, and names the file.
  EXPECT_NE(short_file.error.find("load(): Failed to recognize format of file '" + pan + "'."), std::string::npos)
      << short_file.error;
  EXPECT_EQ(short_file.images.size(), 1u);
}

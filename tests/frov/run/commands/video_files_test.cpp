// input and output of videos through ffmpeg stand-ins and of MINC2 with a header file: options, log lines, the fallback call and errors.
#include "file_folders.h"

using namespace frov_test;
using file_folders::filled;
using file_folders::has;
using file_folders::read_bytes;
using file_folders::write_bytes;

namespace {
// The test fixture adds nothing to its base; it gives these tests their own suite name.
class VideoFiles : public file_folders::FileFolders {};

// a has three channels and b has one, so the encoder test also covers a grey image among colour
// ones.
const test_image a = named("a", image(2, 2, 1, 3, {10})), b = named("b", image(2, 2, 1, 1, {20}));

// Leaves two frames under the pattern (its last argument).
const char *const two_frames =
    "d=${last%/*}\nprintf 'P6\\n1 1\\n255\\n\\001\\002\\003' > \"$d/frame_000001.ppm\"\n"
    "printf 'P6\\n1 1\\n255\\n\\004\\005\\006' > \"$d/frame_000002.ppm\"";
}  // namespace

TEST_F(VideoFiles, OutputLogsRateAndCodecAndTriesOnceMore) {
  // Frames of bytes come on the encoder's standard input, as raw RGB samples.
  program("ffmpeg", "cat > \"$last\"");
  const std::string target = file("x.mp4");
  // The options are the frame rate and then the codec. The rate is rounded, 30.4 to 30, and a rate
  // of 0 falls back to 25. A codec written as 0 is logged as the default one.
  const struct {
    const char *options, *log;
  } cases[] = {
      {"", "Output images [0,1] as mp4 file '%s', with 25 fps and (default) codec."},
      {",30.4", "Output images [0,1] as mp4 file '%s', with 30 fps and (default) codec."},
      {",0,h264,2", "Output images [0,1] as mp4 file '%s', with 25 fps and h264 codec."},
      {",12,0", "Output images [0,1] as mp4 file '%s', with 12 fps and (default) codec."},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(("o " + target + c.options).c_str(), {a, b});
    ASSERT_FALSE(res.is_error) << res.error;
    EXPECT_TRUE(has(res, filled(c.log, {target}))) << res.console;
    // Each frame is 2 * 2 pixels of three bytes, so 12. The single channel of b is repeated for
    // red, green and blue and gives 12 bytes too.
    EXPECT_EQ(read_bytes(target), std::string(12, 10) + std::string(12, 20));
  }
  // One run per case: a successful encoding does not lead to the second call.
  EXPECT_EQ(runs("ffmpeg"), 4u);
  // A failing encoder: the warning, a second call, then the writer's error.
  program("ffmpeg", "exit 1");
  const line_result failed = run_line(("o " + file("y.mp4")).c_str(), {a});
  // The count goes on when the program is replaced, so the four runs above and two for this
  // command make 6.
  EXPECT_EQ(runs("ffmpeg"), 6u);
  // The text stops at the opening bracket, leaving the reason that follows it unchecked.
  EXPECT_TRUE(has(failed, filled("Command 'output': Cannot encode file '%s' natively (", {file("y.mp4")})))
      << failed.console;
  EXPECT_NE(failed.error.find(filled("save_ffmpeg_external(): Failed to save file '%s' with external command 'ffmpeg'.",
                                     {file("y.mp4")})),
            std::string::npos)
      << failed.error;
  // A negative rate is refused, and the message quotes the file name together with its options.
  EXPECT_EQ(run_line(("o " + target + ",-5").c_str(), {a}).error,
            filled("*** Error in ./ *** Command 'output': Invalid argument '%s,-5'.", {target}));
  // Images of different sizes are refused by the writer before any program runs.
  const line_result mixed = run_line(("o " + target).c_str(), {a, named("c", image(3, 2, 1, 3))});
  EXPECT_NE(mixed.error.find("Invalid instance dimensions for file '" + target + "'."), std::string::npos);
  // Still 6, so neither the refused rate nor the mixed sizes started the encoder.
  EXPECT_EQ(runs("ffmpeg"), 6u);
}

TEST_F(VideoFiles, InputReadsAllFramesAndRefusesOtherRanges) {
  // The two frames are single pixels with the bytes 1,2,3 and 4,5,6, whatever the video file
  // holds.
  program("ffmpeg", two_frames);
  const std::string video = file("v.avi");
  write_bytes(video, "video");
  // A last frame of -1 stands for the end of the video, and a step of 1.2 rounds to 1. Together
  // with first frame 0 this is the whole file, which the reader accepts just like no options. The
  // list is empty, so the position is 0.
  const struct {
    const char *options, *log;
  } cases[] = {
      {"", "Input all frames of file '%s' at position 0"},
      {",0,-1", "Input frames 0...(last):1 of file '%s' at position 0"},
      {",0,-1,1.2", "Input frames 0...(last):1 of file '%s' at position 0"},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(("i " + video + c.options).c_str());
    ASSERT_FALSE(res.is_error) << c.options << ": " << res.error;
    EXPECT_TRUE(has(res, filled(c.log, {video}))) << res.console;
    ASSERT_EQ(res.images.size(), 2u);
    // 4 is the first byte of the second frame, which shows that the frames arrive in order.
    EXPECT_EQ(res.images[1][0], 4.0f);
    // The mark for a further frame goes before the extension, so the name still ends in .avi.
    EXPECT_STREQ(res.names[1]._data, file("v~.avi").c_str());
  }
  EXPECT_EQ(runs("ffmpeg"), 3u);
  // Ranges the reader can not take: logged, then its error; the list stays as it was.
  const struct {
    const char *options, *log;
  } ranges[] = {
      {",2", "Input frame 2 of file '%s' at position 1"},
      {",1,3", "Input frames 1...3:1 of file '%s' at position 1"},
      {",0,5,2", "Input frames 0...5:2 of file '%s' at position 1"},
  };
  // Image a already holds position 0, so the log names position 1. Each range leaves out frames or
  // sets a step other than 1.
  for (const auto &r : ranges) {
    const line_result res = run_line(("i " + video + r.options).c_str(), {a});
    EXPECT_TRUE(has(res, filled(r.log, {video}))) << res.console;
    EXPECT_NE(res.error.find("load_video() : File '" + video + "', arguments 'first_frame', 'last_frame' and "
                             "'step_frame' can be only set when using OpenCV"),
              std::string::npos)
        << res.error;
    EXPECT_EQ(res.images.size(), 1u);
  }
  // Here the options themselves are wrong: an end before the start, a negative single frame, a
  // letter, a negative step and a fourth value. They fail while being parsed, with the command's
  // own error instead of the reader's.
  for (const char *options : {",3,1", ",-1", ",a", ",1,2,-1", ",1,2,3,4"}) {
    const line_result res = run_line(("i " + video + options).c_str(), {a});
    // options + 1 skips the leading comma, which the message does not repeat.
    EXPECT_EQ(res.error, filled(("*** Error in ./ *** Command 'input': video file '%s', invalid file options '" +
                                 std::string(options + 1) + "'.")
                                    .c_str(),
                                {video}));
  }
  // The count has not moved since the three successful reads, so both kinds of refusal come before
  // ffmpeg is started.
  EXPECT_EQ(runs("ffmpeg"), 3u);
  program("ffmpeg", "exit 1");
  const line_result none = run_line(("i " + video).c_str(), {a});
  EXPECT_NE(none.error.find("load_ffmpeg_external(): Failed to open file '" + video + "' with external command 'ffmpeg'."),
            std::string::npos)
      << none.error;
  // A failed read adds nothing to the list, and a is still there.
  EXPECT_EQ(none.images.size(), 1u);
}

TEST_F(VideoFiles, MincWithAHeaderFileIsWrittenImageByImage) {
  program("convert", "printf 'MINC' > \"$last\"");
  const std::string target = file("m.mnc");
  // The test does not create head.mnc; it is passed on by name and shows up in the log. A single
  // image goes to the target name itself.
  const line_result one = run_line(("o[0] " + target + ",head.mnc").c_str(), {a, b});
  ASSERT_FALSE(one.is_error) << one.error;
  EXPECT_TRUE(has(one, filled("Output image [0] as mnc file '%s', with header get from file 'head.mnc' (1 image "
                              "2x2x1x3).",
                              {target})))
      << one.console;
  EXPECT_EQ(read_bytes(target), "MINC");
  const line_result two = run_line(("o " + target + ",head.mnc").c_str(), {a, b});
  ASSERT_FALSE(two.is_error) << two.error;
  EXPECT_TRUE(has(two, filled("Output images [0,1] as mnc file '%s', with header get from file 'head.mnc'.", {target})));
  // Two images go to numbered names. The target still holds the text of the first call, so a
  // numbered file is read instead.
  EXPECT_EQ(read_bytes(file("m_000001.mnc")), "MINC");
  // Without options the name goes to the library's dispatch; PNG bytes under it are refused.
  program("convert", "printf '\\211PNG\\r\\n\\032\\nrest' > \"$last\"");
  // With gm failing too, it cannot step in with a usable file after the output of convert is
  // refused.
  program("gm", "exit 1");
  // The first call left its text under this name. Without the removal the last check would read
  // those old bytes.
  std::remove(target.c_str());
  const line_result png = run_line(("o " + target).c_str(), {a});
  EXPECT_NE(png.error.find("save_other(): Failed to save file '" + target + "'."), std::string::npos) << png.error;
  EXPECT_EQ(read_bytes(target), "");
}

// Video through ffmpeg: the argument vectors, frames on its input or as PPM files, stand-ins that fail, and the real program.
#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>

#include "codec_helpers.h"
#include "program_world.h"

using namespace lumo_library;
using io_test::read_file;
using io_test::write_file;
using lumo_test::format;
using lumo_test::message_of;
using program_test::world;

namespace {

// Rebuilds the start of the messages a LumoList throws from the list's live count, capacity and
// pointer. The expected text therefore matches only while the list is in the state it had at the
// throw.
template<typename T> std::string list_prefix(const LumoList<T> &list) {
  return format("[instance(%u,%u,%p)] LumoList<%s>::", list._count, list._capacity, (void *)list._images,
                LumoList<T>::pixel_type());
}

// The descriptors this process holds open.
unsigned int open_descriptors() {
  // The scan's own descriptor and the entries "." and ".." are counted too. That offset is the
  // same on each call, so the result serves only for comparing two calls.
  DIR *const d = opendir("/proc/self/fd");
  if (!d) return 0;
  unsigned int n = 0;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// No length check is needed here: compare() cuts the range to what text holds, and a shorter text
// is then unequal.
bool starts_with(const std::string &text, const std::string &start) { return !text.compare(0, start.size(), start); }
// The size test must come first, since the unsigned subtraction would wrap for a text shorter than
// the ending and compare() would throw.
bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && !text.compare(text.size() - end.size(), end.size(), end);
}

// A stand-in writer that leaves what it was given as its output: the samples that came on its
// standard input ("-f rawvideo ... -i -"), or else the frame files under its pattern, in order.
const char *const concatenating_ffmpeg =
    "case \"$1\" in -f) cat > \"$last\";; *) cat \"${2%/*}\"/frame_*.ppm > \"$last\";; esac";

// A stand-in reader that leaves the frames given as printf texts under the pattern.
std::string frames_ffmpeg(std::initializer_list<const char *> frames) {
  // The pattern is the last argument; cutting it at its final slash leaves the folder the frames
  // go to.
  std::string body = "d=${last%/*}\n";
  int n = 0;
  // The frame text becomes the format of the shell's printf, which turns "\\001" into the byte 1
  // and "\\n" into a newline. Numbering starts at 1: the first frame is frame_000001.ppm.
  for (const char *f : frames) body += format("printf '%s' > \"$d/frame_%06d.ppm\"\n", f, ++n);
  return body;
}

// Makes one constant single-channel image per value. At the default 2x1 size a frame becomes 6
// bytes once its grey channel is repeated for red, green and blue.
LumoList<float> grey_frames(std::initializer_list<float> values, unsigned int w = 2, unsigned int h = 1) {
  LumoList<float> list;
  for (const float v : values) list.insert(Lumo<float>(w, h, 1, 1, v));
  return list;
}

}  // namespace

// Frames of bytes reach ffmpeg on its standard input as raw RGB samples, those a PPM file of the
// frame holds; frames of deeper values go through PPM files, which keep them.
TEST(VideoWriter, ArgumentsAndFrames) {
  world w(true);
  w.program("ffmpeg", concatenating_ffmpeg);
  // Baseline for the check at the end of the test: no save in between may leave a pipe or a file
  // open.
  const unsigned int descriptors = open_descriptors();
  const struct {
    const char *name, *codec;
  } cases[] = {{"clip.mp4", "mpeg2video"}, {"clip.FLV", "flv"}, {"clip", "mpeg2video"}, {"clip.mkv", "mpeg2video"}};
  // The codec follows the extension whatever its case, so clip.FLV gives flv; a name with no
  // extension falls back to mpeg2video.
  for (const auto &c : cases) {
    const std::string target = w.file(c.name);
    LumoList<float> list = grey_frames({40, 200});
    // Frames need the same width and height but not the same channel count: this one follows two
    // grey frames and is accepted.
    list.insert(Lumo<float>(2, 1, 1, 4, 9.0f));  // a fourth channel is dropped
    // A null codec leaves the choice to the file name. The rate 1000 reaches the program as
    // "1000k".
    list.save_ffmpeg_external(target.c_str(), 30, nullptr, 1000);
    const std::vector<std::string> args = w.arguments("ffmpeg");
    // Fifteen fixed arguments and the output name. This is an ASSERT because back() and end() - 1
    // below need a non-empty vector.
    ASSERT_EQ(args.size(), 16u);
    EXPECT_NE(args.back(), target);  // a temporary name, renamed once complete
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
              (std::vector<std::string>{"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "2x1", "-i", "-", "-vcodec",
                                        c.codec, "-b", "1000k", "-r", "30", "-y"}));
    // Three frames of 2 pixels with 3 samples each, 18 bytes without any header between them.
    EXPECT_EQ(read_file(target), std::string(6, 40) + std::string(6, (char)200) + std::string(6, 9));
    w.expect_clean({c.name});
    // The next case expects only its own file in the folder, so this one has to go.
    std::remove(target.c_str());
  }
  // A frame of values past 255 sends them all as 16-bit PPM files.
  LumoList<float> deep = grey_frames({40, 300});
  // Only the second frame goes past 255, yet the first one must take the file route too, as one
  // run of the program has one kind of input.
  deep.save_ffmpeg_external(w.file("deep.mp4").c_str(), 25, nullptr, 2048);
  const std::vector<std::string> args = w.arguments("ffmpeg");
  // Input option and pattern, seven encoding arguments, then the output name.
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args[0], "-i");
  EXPECT_TRUE(starts_with(args[1], w.tmp() + "/lumo_") && ends_with(args[1], "/frame_%6d.ppm")) << args[1];
  EXPECT_EQ(std::vector<std::string>(args.begin() + 2, args.end() - 1),
            (std::vector<std::string>{"-vcodec", "mpeg2video", "-b", "2048k", "-r", "25", "-y"}));
  // The depth is chosen per frame: 40 stays in one byte under a maximum of 255, while 300 takes
  // two bytes, high byte first. 300 = 1 * 256 + 44, which is "\1\54" in octal, written six times
  // for 2 pixels of 3 samples.
  EXPECT_EQ(read_file(w.file("deep.mp4")), std::string("P6\n2 1\n255\n") + std::string(6, 40) +
                                               "P6\n2 1\n4095\n" + std::string("\1\54", 2) + std::string("\1\54", 2) +
                                               std::string("\1\54", 2) + std::string("\1\54", 2) +
                                               std::string("\1\54", 2) + std::string("\1\54", 2));
  w.expect_clean({"deep.mp4"});
  // A given codec, with characters a shell would take, reaches ffmpeg as one argument.
  grey_frames({1}).save_ffmpeg_external(w.file("a\"$`!.avi").c_str(), 25, "x\"$`y", 2048);
  // Index 9 is the value after "-vcodec" in the vector used for raw frames.
  EXPECT_EQ(w.arguments("ffmpeg")[9], "x\"$`y");
  EXPECT_EQ(read_file(w.file("a\"$`!.avi")), std::string(6, 1));
  // An image's slices are its frames, converted to three channels.
  Lumo<unsigned char> volume(1, 1, 3, 2);
  // Samples are stored channel after channel: the three slices hold 1, 2, 3 in the first channel
  // and 4, 5, 6 in the second.
  for (unsigned int i = 0; i < 6; ++i) volume[i] = (unsigned char)(i + 1);
  volume.save_video(w.file("v.mp4").c_str(), 25, "ignored", true);
  // With two channels, the first fills red and green and the second fills blue, so slice 0 with
  // samples 1 and 4 comes out as 1, 1, 4.
  EXPECT_EQ(read_file(w.file("v.mp4")), "\1\1\4\2\2\5\3\3\6");
  // The list writer keeps only the first slice of a volume.
  LumoList<unsigned char> one;
  one.insert(volume);
  // Called on the list directly, the volume counts as one frame, unlike in save_video() above,
  // where each slice became one.
  one.save_ffmpeg_external(w.file("one.mp4").c_str());
  EXPECT_EQ(read_file(w.file("one.mp4")), "\1\1\4");
  EXPECT_EQ(open_descriptors(), descriptors);
}

TEST(VideoWriter, FailuresLeaveNoFileAndKeepTheOldOne) {
  world w;
  const std::string target = w.file("clip.mp4");
  const struct {
    const char *what, *body;
  } rows[] = {
      {"missing", nullptr},
      {"exit 1", "exit 1"},
      {"no output", "exit 0"},
      {"output then exit 1", "printf 'partial' > \"$last\"; exit 1"},
      {"output, exit 0 before reading a video larger than the pipe holds", "printf 'partial' > \"$last\"; exit 0"},
      {"everything read, output, exit 1", "cat > /dev/null; printf 'partial' > \"$last\"; exit 1"},
  };
  // Taken before the first row and compared after each, so a failure path that forgets to close a
  // pipe end shows up in its own row.
  const unsigned int descriptors = open_descriptors();
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::remove((w.bin() + "/ffmpeg").c_str());
    if (r.body) w.program("ffmpeg", r.body);
    // Written again for each row, so that finding "old" afterwards says something about this row
    // alone.
    write_file(target, "old");
    // Each frame is 512 * 512 * 3 = 786432 bytes, far above the 64 KiB a Linux pipe holds by
    // default. A program that exits without reading leaves the writer with a broken pipe, which
    // has to end in an exception and not in a signal that kills the process.
    const LumoList<float> list = grey_frames({1, 2}, 512, 512);
    // All rows give the same message, whether the program is absent, reports failure, leaves no
    // output or stops reading early. An exit status of 0 with some output is not enough if the
    // frames were not taken.
    EXPECT_EQ(message_of<LumoIOException>([&] { list.save_ffmpeg_external(target.c_str()); }),
              list_prefix(list) + "save_ffmpeg_external(): Failed to save file '" + target +
                  "' with external command 'ffmpeg'.");
    EXPECT_EQ(read_file(target), "old");
    w.expect_clean({"clip.mp4"});
    EXPECT_EQ(open_descriptors(), descriptors);
  }
  // Sizes are checked before anything is written; a null name is refused, also for an empty list.
  w.program("ffmpeg", concatenating_ffmpeg);
  // Drops the record of the runs above, so that has_run() speaks only of the calls below.
  std::remove((w.bin() + "/ffmpeg.args").c_str());
  LumoList<float> mixed = grey_frames({1, 2});
  // A 2x2 frame after two of 2x1. One raw stream has a single "-s" size, so the frames cannot
  // differ.
  mixed.insert(Lumo<float>(2, 2, 1, 1, 0.0f));
  std::remove(target.c_str());
  EXPECT_EQ(message_of<LumoInstanceException>([&] { mixed.save_ffmpeg_external(target.c_str()); }),
            list_prefix(mixed) + "save_ffmpeg_external(): Invalid instance dimensions for file '" + target + "'.");
  EXPECT_FALSE(w.has_run("ffmpeg"));
  const LumoList<float> empty;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { empty.save_ffmpeg_external(nullptr); }),
            list_prefix(empty) + "save_ffmpeg_external(): Specified filename is (null).");
  // The image goes through a temporary list, hence the empty LumoList prefix and the name of the
  // list's method in the message.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<float>().save_video(nullptr); }),
            "[instance(0,0,(nil))] LumoList<float>::save_ffmpeg_external(): Specified filename is (null).");
  // Empty input: an empty file, no program run.
  empty.save_ffmpeg_external(target.c_str());
  Lumo<int>().save_video(w.file("b.mp4").c_str());
  EXPECT_EQ(read_file(target), "");
  EXPECT_EQ(read_file(w.file("b.mp4")), "");
  // Covers every call since the record was removed: the mixed sizes, the null names and the two
  // empty inputs.
  EXPECT_FALSE(w.has_run("ffmpeg"));
  w.expect_clean({"clip.mp4", "b.mp4"});
}

TEST(VideoReader, FramesFromTheProgram) {
  world w;
  const std::string input = w.file("in.mp4");
  write_file(input, "video");
  // The outcome depends on how many frames can be read from the start, not on the exit status: one
  // good frame before "exit 1" is a success, and no good frame is an error.
  const struct {
    const char *what;
    std::string body;
    std::size_t frames;
  } rows[] = {
      {"two frames", frames_ffmpeg({"P6\\n1 1\\n255\\n\\001\\002\\003", "P6\\n1 1\\n255\\n\\004\\005\\006"}), 2},
      {"exit 1 after a frame", frames_ffmpeg({"P6\\n1 1\\n255\\n\\001\\002\\003"}) + "exit 1", 1},
      {"truncated second frame", frames_ffmpeg({"P6\\n1 1\\n255\\n\\001\\002\\003", "P6\\n2 2\\n255\\n\\004"}), 1},
      {"no output", "exit 0", 0},
      {"exit 1", "exit 1", 0},
      {"missing", "", 0},
      {"truncated first frame", frames_ffmpeg({"P6\\n2 2\\n255\\n\\004"}), 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::remove((w.bin() + "/ffmpeg").c_str());
    if (!r.body.empty()) w.program("ffmpeg", r.body);
    LumoList<float> list;
    // Old content to be replaced: a result of 2 or 1 frames proves that the three images did not
    // stay in front of the new ones.
    list.assign(3, 1, 1, 1, 1);
    // Sets a known exception mode, so that the check at the end of the row notices a loader that
    // changes the mode and does not put it back, on success or on failure.
    lumo_test::exception_mode_guard mode(1);
    if (r.frames) {
      list.load_ffmpeg_external(input.c_str());
      ASSERT_EQ(list.size(), r.frames);
      EXPECT_EQ(lumo_test::values_of(list[0]), (std::vector<float>{1, 2, 3}));
      if (r.frames > 1) EXPECT_EQ(lumo_test::values_of(list[1]), (std::vector<float>{4, 5, 6}));
    } else {
      // The prefix shows a list of 0 images although it began with three: by the time the
      // program's failure is reported, the old content is gone.
      EXPECT_EQ(message_of<LumoIOException>([&] { list.load_ffmpeg_external(input.c_str()); }),
                "[instance(0,0,(nil))] LumoList<float>::load_ffmpeg_external(): Failed to open file '" + input +
                    "' with external command 'ffmpeg'.");
      EXPECT_TRUE(list.is_empty());
    }
    EXPECT_EQ(lumo::exception_mode(), 1u);
    w.expect_clean({"in.mp4"});
  }
  w.program("ffmpeg", frames_ffmpeg({"P6\\n1 1\\n255\\n\\001\\002\\003"}));
  LumoList<float> list;
  // Without a frame range, load_video() takes the same external route, which the recorded
  // arguments show.
  list.load_video(input.c_str());
  const std::vector<std::string> args = w.arguments("ffmpeg");
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-i");
  EXPECT_EQ(args[1], input);
  EXPECT_EQ(args[2], "-pix_fmt");
  EXPECT_EQ(args[3], "rgb24");
  EXPECT_TRUE(starts_with(args[4], w.tmp() + "/lumo_") && ends_with(args[4], "/frame_%6d.ppm")) << args[4];
  // A name beginning with '-' is no option.
  write_file(w.work() + "/-x.mp4", "video");
  {
    // The name must be relative to begin with '-', so the test moves into the folder. The working
    // directory belongs to the whole process and is put back for the tests that follow.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(w.work().c_str()), 0);
    list.load_ffmpeg_external("-x.mp4");
    EXPECT_EQ(w.arguments("ffmpeg")[1], "./-x.mp4");
    ASSERT_EQ(chdir(previous), 0);
  }
}

TEST(VideoFrames, EveryThreadCountWritesAndReadsTheSameFramesInOrder) {
  world w(true);
  w.program("ffmpeg", concatenating_ffmpeg);
  const std::string target = w.file("clip.mp4");
  LumoList<float> frames;
  std::string expected;
  for (unsigned int k = 0; k < 9; ++k) {
    Lumo<float> img(2, 1, 1, 3);
    for (unsigned int i = 0; i < 6; ++i) img[i] = (float)(10 * k + i);
    frames.insert(img);
    // PPM order puts the three channels of a pixel together, while the image stores whole
    // channels. For k = 1 the image holds 10 to 15 and the bytes are 10, 12, 14, 11, 13, 15.
    for (unsigned int x = 0; x < 2; ++x)
      for (unsigned int c = 0; c < 3; ++c) expected += (char)(10 * k + 2 * c + x);
  }
  // Nine frames from the program, the sixth cut short: the five before it, in order.
  std::initializer_list<const char *> numbered = {
      "P6\\n1 1\\n255\\n\\001\\001\\001", "P6\\n1 1\\n255\\n\\002\\002\\002", "P6\\n1 1\\n255\\n\\003\\003\\003",
      "P6\\n1 1\\n255\\n\\004\\004\\004", "P6\\n1 1\\n255\\n\\005\\005\\005", "P6\\n2 2\\n255\\n\\006",
      "P6\\n1 1\\n255\\n\\007\\007\\007", "P6\\n1 1\\n255\\n\\010\\010\\010", "P6\\n1 1\\n255\\n\\011\\011\\011"};
  write_file(w.file("in.mp4"), "video");
  lumo_test::parallel_settings settings;
  settings.each([&] {
    w.program("ffmpeg", concatenating_ffmpeg);
    frames.save_ffmpeg_external(target.c_str());
    EXPECT_EQ(read_file(target), expected);
    w.program("ffmpeg", frames_ffmpeg(numbered));
    LumoList<unsigned char> back;
    back.load_ffmpeg_external(w.file("in.mp4").c_str());
    std::string got;
    // One digit per frame, from its first sample. Frame six claims 2x2 pixels but carries one
    // byte, so the intact frames seven to nine must be dropped as well, even if another thread has
    // read them already.
    for (const Lumo<unsigned char> &f : back) got += std::to_string(f[0]);
    EXPECT_EQ(got, "12345");
    w.expect_clean({"clip.mp4", "in.mp4"});
  });
}

TEST(VideoReader, RangesAndMissingFiles) {
  world w;
  w.program("ffmpeg", frames_ffmpeg({"P6\\n1 1\\n255\\n\\001\\002\\003"}));
  const std::string input = w.file("in.mp4");
  write_file(input, "video");
  LumoList<float> list;
  list.assign(2, 1, 1, 1, 1);
  // Each range departs from the defaults 0, ~0U, 1 in exactly one argument, so each of the three
  // is shown to be refused by itself.
  for (const auto &range : {std::vector<unsigned int>{0, ~0U, 2}, {1, ~0U, 1}, {0, 99, 1}, {0, 0, 1}}) {
    EXPECT_EQ(message_of<LumoArgumentException>([&] { list.load_video(input.c_str(), range[0], range[1], range[2]); }),
              list_prefix(list) + "load_video() : File '" + input + "', arguments 'first_frame', 'last_frame' and "
                                  "'step_frame' can be only set when using OpenCV (-Dlumo_use_opencv must be enabled).");
    // The arguments are checked before the list is cleared, so the old images survive.
    EXPECT_EQ(list.size(), 2u);
  }
  EXPECT_FALSE(w.has_run("ffmpeg"));
  // A step of 0 counts as 1, so both values load everything and neither is refused.
  for (const unsigned int step : {0u, 1u}) {
    LumoList<float> all;
    all.load_video(input.c_str(), 0, ~0U, step);
    EXPECT_EQ(all.size(), 1u);
  }
  // The input is opened first: a missing file is reported by lumo::fopen() and not as a failure of
  // the program, and the list still has its two images.
  EXPECT_EQ(message_of<LumoIOException>([&] { list.load_ffmpeg_external(w.file("missing.mp4").c_str()); }),
            "lumo::fopen(): Failed to open file '" + w.file("missing.mp4") + "' with mode 'rb'.");
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.load_ffmpeg_external(nullptr); }),
            list_prefix(list) + "load_ffmpeg_external(): Specified filename is (null).");
  // Through the load dispatch the frames become slices.
  Lumo<float> volume;
  // The file's extension selects the video loader; one frame makes a volume of depth 1.
  volume.load(input.c_str());
  EXPECT_EQ(volume.depth(), 1u);
  w.expect_clean({"in.mp4"});
}

TEST(VideoRealProgram, GreyFramesThroughContainers) {
  world w(true);
  const struct {
    const char *name;
    bool is_written;
  } cases[] = {{"clip.mp4", true}, {"clip.flv", true}, {"clip.mkv", true}, {"clip.mpg", true},
               {"clip.ogv", false}, {"clip.m4v", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = w.file(c.name);
    const LumoList<float> frames = grey_frames({40, 200}, 32, 16);
    if (!c.is_written) {
      EXPECT_EQ(message_of<LumoIOException>([&] { frames.save_ffmpeg_external(target.c_str()); }),
                list_prefix(frames) + "save_ffmpeg_external(): Failed to save file '" + target +
                    "' with external command 'ffmpeg'.");
      w.expect_clean();
      continue;
    }
    frames.save_ffmpeg_external(target.c_str());
    LumoList<float> back;
    back.load_ffmpeg_external(target.c_str());
    ASSERT_EQ(back.size(), 2u);
    for (unsigned int k = 0; k < 2; ++k) {
      EXPECT_EQ(back[k].width(), 32u);
      EXPECT_EQ(back[k].spectrum(), 3u);
      // The codecs are lossy, so a grey level may move a little. All three channels are checked,
      // which also catches a colour cast.
      for (const float v : back[k]) EXPECT_NEAR(v, k ? 200 : 40, 3);
    }
    w.expect_clean({c.name});
    std::remove(target.c_str());
  }
}

TEST(VideoRealProgram, FramesComeInTheEightBitRangeWhateverTheSourceDepth) {
  world w(true);
  const struct {
    const char *name, *codec, *pixel_format;
  } rows[] = {
      {"clip8.mkv", "ffv1", "yuv444p"},
      {"clip10.mkv", "ffv1", "yuv444p10le"},
      {"clip10.mov", "prores_ks", "yuv444p10le"},
  };
  std::vector<LumoList<float>> clips;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    const std::string clip = w.file(r.name);
    // The test clip comes from ffmpeg's own picture generator, so no sample file is needed. Only
    // the pixel format and codec differ between rows.
    ASSERT_EQ(lumo::run_program({"ffmpeg", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-frames:v", "3",
                                 "-pix_fmt", r.pixel_format, "-c:v", r.codec, clip}),
              0);
    clips.emplace_back();
    // Taken after emplace_back(), since growing the vector may move its elements and would leave
    // an earlier reference dangling.
    LumoList<float> &frames = clips.back();
    frames.load_ffmpeg_external(clip.c_str());
    ASSERT_EQ(frames.size(), 3u);
    for (const Lumo<float> &frame : frames) {
      EXPECT_EQ(frame.width(), 64u);
      EXPECT_EQ(frame.spectrum(), 3u);
      // A 10-bit source kept at its own depth could reach 1023. The lower bound catches the
      // opposite error, samples scaled down too far.
      EXPECT_LE(frame.max(), 255.0f);
      EXPECT_GE(frame.max(), 200.0f);
    }
  }
  // The deeper sources give the pictures of the 8-bit one.
  for (std::size_t k = 1; k < clips.size(); ++k)
    for (unsigned int f = 0; f < 3; ++f) {
      // Mean absolute difference per sample against the 8-bit clip. Rounding between depths and
      // the lossy prores_ks codec rule out exact equality.
      double difference = 0;
      for (std::uint64_t i = 0; i < clips[0][f].size(); ++i) difference += std::fabs(clips[k][f][i] - clips[0][f][i]);
      EXPECT_LT(difference / (double)clips[0][f].size(), 4.0) << rows[k].name << " frame " << f;
    }
}

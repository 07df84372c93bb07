// DICOM through medcon and MINC2 through the outside converters: argument vectors, stand-ins that fail, nothing left behind.
#include <gtest/gtest.h>

#include "codec_helpers.h"
#include "program_world.h"

using namespace lumo_library;
using io_test::read_file;
using io_test::write_file;
using lumo_test::message_of;
using program_test::world;

TEST(MedconLoad, FailuresOfTheProgramNameTheFile) {
  world w;
  const std::string input = w.file("scan \"$`!.dcm");
  write_file(input, "DICM");
  const struct {
    const char *what, *body;
  } rows[] = {
      {"missing", nullptr},
      {"exit 1", "exit 1"},
      {"no output", "exit 0"},
      {"empty output", "printf '' > \"$5\""},
      {"output then exit 1", "printf 'header' > \"$5\"; exit 1"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::remove((w.bin() + "/medcon").c_str());
    if (r.body) w.program("medcon", r.body);
    Lumo<float> img(2, 2, 1, 1, 3.0f);
    const std::string prefix = codec_test::prefix(img);
    EXPECT_EQ(message_of<LumoIOException>([&] { img.load_medcon_external(input.c_str()); }),
              prefix + "load_medcon_external(): Failed to load file '" + input + "' with external command 'medcon'.");
    EXPECT_EQ(lumo_test::values_of(img), std::vector<float>(4, 3.0f));
    w.expect_clean({"scan \"$`!.dcm"});
  }
  // The name reaches medcon as one argument; the output is asked for in a private folder.
  const std::vector<std::string> args = w.arguments("medcon");
  ASSERT_EQ(args.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4), (std::vector<std::string>{"-w", "-c", "anlz", "-o"}));
  EXPECT_EQ(args[4].substr(0, w.tmp().size() + 6), w.tmp() + "/lumo_");
  EXPECT_EQ(args[5], "-f");
  EXPECT_EQ(args[6], input);
}

TEST(MedconLoad, NamesAndMissingFiles) {
  world w;
  w.program("medcon", "exit 1");
  Lumo<float> img;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.load_medcon_external(nullptr); }),
            codec_test::prefix(img) + "load_medcon_external(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoIOException>([&] { img.load_medcon_external(w.file("missing.dcm").c_str()); }),
            "lumo::fopen(): Failed to open file '" + w.file("missing.dcm") + "' with mode 'rb'.");
  EXPECT_FALSE(w.has_run("medcon"));
  // A DICOM file the program can not convert ends in the load dispatch's recognition error.
  std::remove((w.bin() + "/medcon").c_str());
  write_file(w.file("x.dcm"), "not DICOM");
  const std::string message = message_of<LumoIOException>([&] { img.load(w.file("x.dcm").c_str()); });
  EXPECT_NE(message.find("Failed to recognize format of file '" + w.file("x.dcm") + "'."), std::string::npos) << message;
  w.expect_clean({"x.dcm"});
}

TEST(MedconSave, NamesAndEmptyImages) {
  world w;
  w.program("medcon", "exit 1");
  const Lumo<short> img(2, 2);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.save_medcon_external(nullptr); }),
            codec_test::prefix(img) + "save_medcon_external(): Specified filename is (null).");
  write_file(w.file("old.dcm"), "old");
  Lumo<short>().save_medcon_external(w.file("old.dcm").c_str());
  EXPECT_EQ(read_file(w.file("old.dcm")), "");
  EXPECT_FALSE(w.has_run("medcon"));
  w.expect_clean({"old.dcm"});
}

TEST(MedconSave, FreshNameBesideTheTargetRenamedOnlyOnSuccess) {
  world w;
  const io_test::current_folder in_work(w.work());
  // The stand-in's arguments: -w -c dicom -o <fresh name> -f <header>. It checks that the whole
  // pair is there and writes the header it was given as its result.
  const char *const writes = "test -s \"$7\" && test -s \"${7%.hdr}.img\" || exit 2; /bin/cat \"$7\" > \"$5\"";
  const struct {
    const char *what, *target, *body;
    bool is_written;
  } rows[] = {
      {"written", "scan \"$`!.dcm", writes, true},
      {"written without extension", "scan", writes, true},
      {"written with the prefix", "a.DCM", "/bin/cat \"$7\" > \"${5%/*}/m000-${5##*/}\"", true},
      {"missing", "scan.dcm", nullptr, false},
      {"exit 1", "scan.dcm", "exit 1", false},
      {"output then exit 1", "scan.dcm", "/bin/cat \"$7\" > \"$5\"; exit 1", false},
      {"no output", "scan.dcm", "exit 0", false},
      {"empty output", "scan.dcm", ": > \"$5\"", false},
      {"empty prefixed output", "scan.dcm", ": > \"${5%/*}/m000-${5##*/}\"", false},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    std::remove((w.bin() + "/medcon").c_str());
    std::remove((w.bin() + "/medcon.args").c_str());
    if (r.body) w.program("medcon", r.body);
    const std::string target = w.file(r.target);
    write_file(target, "old");
    const Lumo<short> img(4, 3, 2, 1, (short)5);
    if (r.is_written) {
      img.save_medcon_external(target.c_str());
      const std::string header = read_file(target);
      ASSERT_EQ(header.size(), 348u);
      EXPECT_EQ(header.substr(0, 4), std::string("\x5c\x01\0\0", 4));
      EXPECT_EQ(header.substr(70, 2), std::string("\4\0", 2));  // the pair of a short image
      const std::vector<std::string> args = w.arguments("medcon");
      ASSERT_EQ(args.size(), 7u);
      EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
                (std::vector<std::string>{"-w", "-c", "dicom", "-o"}));
      // medcon puts ".dcm" in place of any extension: the fresh name carries it already.
      EXPECT_EQ(args[4].substr(0, w.work().size() + 7), w.work() + "/.lumo_");
      EXPECT_EQ(args[4].substr(args[4].size() - 4), ".dcm");
      EXPECT_EQ(args[5], "-f");
      EXPECT_EQ(args[6].substr(0, w.tmp().size() + 6), w.tmp() + "/lumo_");
    } else {
      EXPECT_EQ(message_of<LumoIOException>([&] { img.save_medcon_external(target.c_str()); }),
                codec_test::prefix(img) + "save_medcon_external(): Failed to save file '" + target +
                    "' with external command 'medcon'.");
      EXPECT_EQ(read_file(target), "old");
    }
    w.expect_clean({r.target});
    std::remove(target.c_str());
  }
}

TEST(MedconRealProgram, FloatVolumeThroughDicomAndBack) {
  world w(true);
  const io_test::current_folder in_work(w.work());
  Lumo<float> volume(4, 3, 2, 1);
  // medcon clips negative values unless asked not to; these are kept.
  for (unsigned int i = 0; i < volume.size(); ++i) volume[i] = 43.0f * (float)i + 1.0f;
  const std::string target = w.file("vol.dcm");
  volume.save_medcon_external(target.c_str());
  EXPECT_EQ(read_file(target).substr(128, 4), "DICM");
  w.expect_clean({"vol.dcm"});
  Lumo<float> back(1, 1, 1, 1, 0.0f);
  back.load_medcon_external(target.c_str());
  ASSERT_EQ(lumo_test::values_of(back), lumo_test::values_of(volume));
  EXPECT_EQ(back.width(), 4u);
  EXPECT_EQ(back.height(), 3u);
  EXPECT_EQ(back.depth(), 2u);
  EXPECT_EQ(back.spectrum(), 1u);
  // The load dispatch reaches medcon by the extension.
  Lumo<float> dispatched;
  dispatched.load(target.c_str());
  EXPECT_EQ(lumo_test::values_of(dispatched), lumo_test::values_of(volume));
  w.expect_clean({"vol.dcm"});
}

// medcon reads our single file as one only by its NIfTI mark; without it, it looks for vol.img.
TEST(MedconRealProgram, ReadsOurSingleFileWithoutMagic) {
  world w(true);
  const io_test::current_folder in_work(w.work());
  Lumo<float> volume(5, 3, 2, 1);
  for (unsigned int i = 0; i < volume.size(); ++i) volume[i] = 0.25f * (float)i + 0.5f;
  const std::string target = w.file("vol.nii");
  volume.save_analyze(target.c_str());
  Lumo<float> back;
  back.load_medcon_external(target.c_str());
  EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(volume));
  EXPECT_EQ(back.width(), 5u);
  EXPECT_EQ(back.depth(), 2u);
  w.expect_clean({"vol.nii"});
}

TEST(Minc2Save, ThroughTheConvertersWithoutPngUnderItsName) {
  world w;
  const std::string target = w.file("x.mnc");
  const Lumo<float> img(2, 2, 1, 1, 9.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.save_minc2(nullptr); }),
            codec_test::prefix(img) + "save_minc2(): Specified filename is (null).");
  // The converters answer with PNG bytes and status 0: no file is written.
  const char *const png = "printf '\\211PNG\\r\\n\\032\\nrest' > \"$last\"";
  w.program("convert", png);
  w.program("gm", png);
  EXPECT_EQ(message_of<LumoIOException>([&] { img.save_minc2(target.c_str(), "header.mnc"); }),
            codec_test::prefix(img) + "save_other(): Failed to save file '" + target +
                "'. Format is not natively supported, and no external commands succeeded.");
  w.expect_clean();
  // A converter that writes other bytes succeeds; the header file is not used.
  w.program("convert", "printf 'MINC' > \"$last\"");
  img.save_minc2(target.c_str(), "header.mnc");
  EXPECT_EQ(read_file(target), "MINC");
  Lumo<float>().save_minc2(target.c_str());
  EXPECT_EQ(read_file(target), "");
  w.expect_clean({"x.mnc"});
}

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

// Format detection by signature: every signature, the text test and its near misses.
#include <gtest/gtest.h>

#include "codec_helpers.h"

using namespace lumo_library;

// Writes short byte strings to a file and checks which format name the detection returns, or null
// when nothing matches. Each string is probed twice, by file name and through an open stream, and
// both must agree. The second test checks that a missing file stays silent, that a folder still
// throws and that the exception mode is unchanged afterwards.
TEST(Ftype, Signatures) {
  struct signature_case {
    std::string bytes;
    const char *type;
  };
  // The DICM mark stands after 128 bytes of preamble. Two cases below overwrite the start of the
  // preamble while keeping its length, which fixes the order of the tests: dcm wins over bmp, and
  // pan wins over dcm.
  const std::string dicom = std::string(128, '\0') + "DICM";
  const std::vector<signature_case> cases = {
      {"OFF\n3 1 0\n", "off"},
      {"OFF\r\n3 1 0\n", nullptr},
      {"#INRIMAGE-4#{\n", "inr"},
      {"PANDORE04", "pan"},
      {dicom, "dcm"},
      {"BM" + dicom.substr(2), "dcm"},
      {"PANDORE" + dicom.substr(7), "pan"},
      {"\xFF\xD8\xFF\xE0", "jpg"},
      {"BMx", "bmp"},
      {"GIF87a", "gif"},
      {"GIF89a\x01", "gif"},
      {"GIF88a", nullptr},
      {"\x89PNG\r\n\x1A\n", "png"},
      {"\x89PNG\r\n\x1A", nullptr},
      {"II", "tif"},
      {"MM\x00\x2A", "tif"},
      {"P6\n2 1\n255\n", "pnm"},
      {"# made by hand\n#\nP5\n2 1\n255\n", "pnm"},
      {"\n\nP1\n", "pnm"},
      {"P9\n1 1\n1\n", "pnm"},
      {"PF\n1 1\n1.0\n", "pfm"},
      {"Pf\n1 1\n1.0\n", "pfm"},
      {"P6 2 1\n255\n", nullptr},
      {"P6\r\n2 1\n", nullptr},
      {"P0\n", nullptr},
      {"PX\n", nullptr},
      {"P6", nullptr},
      {"# only\n# comments\n", nullptr},
      {"", nullptr},
  };
  io_test::TempDir dir;
  const std::string path = dir.file("probe");
  for (const signature_case &c : cases) {
    // Signatures hold unprintable bytes, so a failure is labelled with their hex form.
    SCOPED_TRACE(codec_test::hex(c.bytes));
    io_test::write_file(path, c.bytes);
    const char *const by_name = lumo::ftype(nullptr, path.c_str());
    EXPECT_STREQ(by_name, c.type);
    std::FILE *const f = std::fopen(path.c_str(), "rb");
    std::fgetc(f);  // the stream is read from its first byte wherever it stands
    EXPECT_STREQ(lumo::ftype(f, nullptr), c.type);
    // Detection leaves the stream after the bytes it read, at most 512. The longest case has 132
    // bytes, so here that is the end of the file.
    EXPECT_EQ(std::ftell(f), (long)(c.bytes.size() < 512 ? c.bytes.size() : 512));
    std::fclose(f);
  }
}

TEST(Ftype, QuietOnEveryPath) {
  io_test::TempDir dir;
  // The mode set by the guard must be the same after a quiet null result and after a throw, since
  // detection may not leave its own setting behind.
  for (const unsigned int mode : {0U, 1U, 3U}) {
    lumo_test::exception_mode_guard guard(mode);
    lumo_test::ConsoleCapture console;
    EXPECT_EQ(lumo::ftype(nullptr, dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(lumo::exception_mode(), mode);
    EXPECT_EQ(io_test::message_of<LumoArgumentException>([&] { lumo::ftype(nullptr, dir.path().c_str()); }),
              "[instance(0,0,0,0,(nil),non-shared)] Lumo<char>::load_raw(): Specified filename '" + dir.path() +
                  "' is a directory.");
    EXPECT_EQ(lumo::exception_mode(), mode);
  }
  EXPECT_EQ(io_test::message_of<LumoArgumentException>([] { lumo::ftype(nullptr, nullptr); }),
            "lumo::ftype(): Specified filename is (null).");
  // The writers' own files are recognised.
  const std::string path = dir.file("x");
  Lumo<float>(2, 2, 1, 3, 1.0f).save_pnm(path.c_str());
  EXPECT_STREQ(lumo::ftype(nullptr, path.c_str()), "pnm");
  Lumo<float>(2, 2, 3, 1, 1.0f).save_pnk(path.c_str());
  EXPECT_STREQ(lumo::ftype(nullptr, path.c_str()), "pnm");
  Lumo<float>(2, 2, 1, 1, 1.0f).save_pfm(path.c_str());
  EXPECT_STREQ(lumo::ftype(nullptr, path.c_str()), "pfm");
}

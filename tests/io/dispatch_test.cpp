// Loading and saving by file name: the extension and signature tables, numbering, standard
// output, gzip-compressed files and what the dispatchers leave behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "io/codec_helpers.h"
#include "io/io_helpers.h"
#include "support/file_size_limit.h"
#include "support/loopback_server.h"

using namespace io_test;
using codec_test::image_of;

namespace {

// Hidden files count here, unlike in files_in, so a leftover whose name starts with a dot shows up
// too. A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> entries_of(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *const d = opendir(folder.c_str())) {
    while (const dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order, while the tests compare with literal lists. The sort goes by byte
  // value, so capitals come before small letters: "x.LUMOZ" before "x.lumo", "scan.GZ" before
  // "scan.png.gz". Expected lists must be written in that order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char &c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}
// "png", "PNG" and "Png".
std::vector<std::string> spellings(const std::string &ext) {
  // A one-letter extension such as "h" gives "h", "H" and "H" again, so callers must cope with a
  // repeated name. The test for an empty string keeps substr(0, 1) for real extensions.
  std::vector<std::string> res{ext, upper(ext)};
  if (!ext.empty()) res.push_back(upper(ext.substr(0, 1)) + ext.substr(1));
  return res;
}

// Files in a folder of the test's own, temporary files in another, which must stay empty.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old folder has to be read before the next line replaces it; TearDown puts it back for
    // the tests that follow in the same process.
    _saved_folder = lumo::temporary_path();
    lumo::temporary_path(_temporary.path().c_str());
  }
  void TearDown() override {
    EXPECT_EQ(entries_of(_temporary.path()), std::vector<std::string>());
    lumo::temporary_path(_saved_folder.c_str());
    lumo::gzip_path(nullptr, true);
    lumo::gunzip_path(nullptr, true);
  }
  std::string file(const std::string &name) const { return _dir.file(name); }
  // No file of the folder is a half-written one: their names are the given ones.
  std::vector<std::string> files() const { return entries_of(_dir.path()); }

  // googletest builds a new fixture for each test, so each one starts with its own pair of folders
  // and files() lists just what that test wrote.
  TempDir _dir, _temporary;
  std::string _saved_folder;
};

// A program replaced by a script that does what it is told.
std::string stand_in(const TempDir &dir, const std::string &name, const std::string &body) {
  // The body is shell text placed after the interpreter line. The returned path is meant for
  // gzip_path or gunzip_path, and the messages the tests expect still say 'gzip' or 'gunzip',
  // whatever path is set.
  const std::string path = dir.file(name);
  write_file(path, "#!/bin/sh\n" + body);
  // Without the execute permission the script could not be started, and a test would see that
  // failure instead of the one its body acts out.
  chmod(path.c_str(), 0700);
  return path;
}

// Two rows of three, 1 2 3 above 4 5 6. The values all differ, so a swapped row or column shows,
// and they fit in a byte, so 8-bit formats keep them. Pixel (2, 1) is 6. It is shared by the tests
// and const; a test that needs to move an image into a list moves a copy.
const Lumo<float> sample = image_of<float>(3, 2, 1, 1, {1, 2, 3, 4, 5, 6});

// compare clips the range to the length of s, so a file shorter than head is unequal rather than
// an error. A head given as a plain literal ends at its first zero byte, so heads holding one are
// passed as std::string with a length.
bool starts_with(const std::string &s, const std::string &head) { return s.compare(0, head.size(), head) == 0; }

// What each writer's file begins with, or its size when it has no header.
struct save_case {
  // Extensions of one writer, separated by spaces and split by words_of.
  const char *extensions;
  std::function<bool(const std::string &bytes)> is_written_by_its_writer;
};

// The position of the rows matters: save_cases[11], the "lumo" row, is used by index as the check
// for the native format, so a new row goes after it or the index changes. Sizes follow from the
// 3x2 sample: a BMP row is 3 * 3 = 9 bytes padded to 12, after 54 bytes of headers; RGB is 6 * 3 =
// 18 bytes with the grey value repeated; RGBA is 6 * 4 = 24 with an alpha of 255.
const save_case save_cases[] = {
    {"asc", [](const std::string &b) { return starts_with(b, "3 2 1 1\n1 2 3 \n"); }},
    {"dlm txt", [](const std::string &b) { return b == "1,2,3\n4,5,6\n"; }},
    {"cpp hpp h c", [](const std::string &b) { return starts_with(b, "/* Define image '"); }},
    {"bmp", [](const std::string &b) { return starts_with(b, "BM") && b.size() == 54 + 2 * 12; }},
    {"rgb", [](const std::string &b) { return b == std::string("\1\1\1\2\2\2\3\3\3\4\4\4\5\5\5\6\6\6", 18); }},
    {"rgba", [](const std::string &b) { return b.size() == 24 && b[3] == '\xFF'; }},
    {"png", [](const std::string &b) { return starts_with(b, "\x89PNG\r\n\x1A\n"); }},
    {"pgm ppm pnm", [](const std::string &b) { return b == std::string("P5\n3 2\n255\n\1\2\3\4\5\6", 17); }},
    {"pnk", [](const std::string &b) { return starts_with(b, "P9\n3 2\n"); }},
    {"pfm", [](const std::string &b) { return starts_with(b, "Pf\n3 2\n"); }},
    {"lumoz", [](const std::string &b) { return starts_with(b, "1 float") && b.find(" #") != std::string::npos; }},
    {"lumo", [](const std::string &b) { return starts_with(b, "1 float") && b.find(" #") == std::string::npos; }},
    {"raw", [](const std::string &b) { return b == codec_test::bytes_of<float>({1, 2, 3, 4, 5, 6}); }},
    {"gz", [](const std::string &b) { return starts_with(b, "\x1F\x8B"); }},
    // Through the outside converters.
    {"jpg jpeg jpe jfif jif", [](const std::string &b) { return starts_with(b, "\xFF\xD8\xFF"); }},
    {"tif tiff", [](const std::string &b) { return starts_with(b, std::string("II*\0", 4)) || starts_with(b, std::string("MM\0*", 4)); }},
    {"exr", [](const std::string &b) { return starts_with(b, "\x76\x2F\x31\x01"); }},
    {"gif", [](const std::string &b) { return starts_with(b, "GIF8"); }},
};

std::vector<std::string> words_of(const char *text) {
  std::vector<std::string> res;
  std::string word;
  for (const char *p = text;; ++p) {
    // The closing zero is handled like a space, so the last word is stored before the loop ends.
    // Empty words are dropped: "dlm txt" gives "dlm" and "txt", and two spaces in a row would add
    // nothing.
    if (!*p || *p == ' ') {
      if (!word.empty()) res.push_back(word);
      word.clear();
      if (!*p) break;
    } else word += *p;
  }
  return res;
}

}  // namespace

TEST_F(Dispatch, EveryExtensionOfTheImageSaveTableReachesItsWriterInAnyCase) {
  const lumo_test::exception_mode_guard quiet(0);  // the RGB writers warn of the missing channels
  for (const save_case &c : save_cases)
    for (const std::string &ext : words_of(c.extensions))
      for (const std::string &spelled : spellings(ext)) {
        const std::string path = file("out." + spelled);
        sample.save(path.c_str());
        EXPECT_TRUE(c.is_written_by_its_writer(read_file(path))) << spelled;
        // Each file goes before the next spelling is tried, so the list at the end of the test
        // holds just the two names without an extension.
        std::remove(path.c_str());
      }
  // No extension, or a name ending in '.', is the native format, uncompressed.
  for (const char *name : {"result", "result."}) {
    sample.save(file(name).c_str());
    // Row 11 wants the "1 float" header without the " #" that marks the compressed form, which
    // tells the two native variants apart.
    EXPECT_TRUE(save_cases[11].is_written_by_its_writer(read_file(file(name)))) << name;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"result", "result."}));
}

TEST_F(Dispatch, ImagesOfEveryPixelTypeSaveThroughTheTable) {
  // The argument only carries the pixel type; its value is not used. Each type overwrites the same
  // two files, which are read back at once.
  const auto check = [&](auto zero) {
    using T = decltype(zero);
    const Lumo<T> img = image_of<T>(3, 2, 1, 1, {1, 2, 3, 4, 5, 6});
    img.save(file("x.pgm").c_str());
    EXPECT_EQ(read_file(file("x.pgm")), std::string("P5\n3 2\n255\n\1\2\3\4\5\6", 17)) << Lumo<T>::pixel_type();
    img.save(file("x.raw").c_str());
    // Raw files are the pixel memory as it stands, so the size follows the type: 6 bytes for char,
    // 48 for double. The PGM above stays at one byte a value for all ten types.
    EXPECT_EQ(read_file(file("x.raw")), std::string((const char *)img.data(), 6 * sizeof(T)));
  };
  check((unsigned char)0), check((char)0), check((unsigned short)0), check((short)0), check((unsigned int)0);
  check((int)0), check((unsigned long)0), check((long)0), check((float)0), check((double)0);
}

TEST_F(Dispatch, VolumeFormatsRoundTripByExtensionAndSignature) {
  for (const char *name : {"x.hdr", "x.NII", "x.inr", "x.Inr"}) {
    SCOPED_TRACE(name);
    // The names mix cases on purpose: ".NII" and ".Inr" must reach the same writers and readers as
    // their small-letter forms.
    sample.save(file(name).c_str());
    Lumo<float> back;
    back.load(file(name).c_str());
    EXPECT_TRUE(back.is_sameXYZC(sample));
    EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(sample));
  }
  // An INRIMAGE-4 file under another name is found by its signature.
  std::rename(file("x.inr").c_str(), file("inr.dat").c_str());
  Lumo<float> back;
  back.load(file("inr.dat").c_str());
  EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(sample));
  // A PAR/REC pair through both names; the list reader keeps its volumes apart.
  write_file(file("s.par"), "# header\n\n 1 0 0 0 0 0 0 8 0 2 1 0 1 1\n 1 0 0 0 0 0 0 8 0 2 1 0 1 1\n");
  // The four bytes 'a' to 'd' are the values 97 to 100, shared by two volumes of two pixels each.
  // The image reader stacks the volumes as two channels, so its values come out in file order, and
  // the list reader gives two images.
  write_file(file("s.rec"), "abcd");
  for (const char *name : {"s.par", "s.rec"}) {
    back.load(file(name).c_str());
    EXPECT_EQ(back.spectrum(), 2);
    EXPECT_EQ(lumo_test::values_of(back), (std::vector<float>{97, 98, 99, 100}));
    LumoList<float> list;
    list.load(file(name).c_str());
    EXPECT_EQ(list.size(), 2u);
  }
}

TEST_F(Dispatch, NamesAreNumberedBeforeTheExtensionOfTheGivenName) {
  sample.save(file("b.png").c_str(), 7, 3);
  // A number of -1 means no number, so the digits argument has no effect. Otherwise the number is
  // padded to that many digits: 7 with 3 gives "_007", and 12 with 6 gives "_000012", put at the
  // end when there is no extension.
  sample.save(file("c.png").c_str(), -1, 3);
  sample.save(file("d").c_str(), 12, 6);
  EXPECT_EQ(files(), (std::vector<std::string>{"b_007.png", "c.png", "d_000012"}));
  EXPECT_TRUE(starts_with(read_file(file("b_007.png")), "\x89PNG"));
  EXPECT_TRUE(starts_with(read_file(file("d_000012")), "1 float"));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { sample.save(nullptr); }),
            codec_test::prefix(sample) + "save(): Specified filename is (null).");
  const LumoList<float> list(2);
  // Capacity and pointer are taken from the list itself, since the message prints the real ones
  // and the capacity need not equal the two images asked for.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.save(nullptr); }),
            lumo_test::format("[instance(2,%u,%p)] LumoList<float>::save(): Specified filename is (null).",
                              list._capacity, (void *)list._images));
  // The exception types differ for a null name: the list's save_gzip_external throws
  // LumoIOException, the image's one below throws LumoArgumentException.
  EXPECT_EQ(message_of<LumoIOException>([&] { list.save_gzip_external(nullptr); }),
            lumo_test::format("[instance(2,%u,%p)] LumoList<float>::save_gzip_external(): Specified filename is "
                              "(null).",
                              list._capacity, (void *)list._images));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { sample.save_gzip_external(nullptr); }),
            codec_test::prefix(sample) + "save_gzip_external(): Specified filename is (null).");
}

namespace {
LumoList<float> three_images() {
  LumoList<float> list;
  // Image k holds k and k + 10, so the third is {2, 12}. A wrong order or a mixed-up image shows
  // in the values the tests compare.
  for (unsigned int k = 0; k < 3; ++k) image_of<float>(2, 1, 1, 1, {(double)k, (double)k + 10}).move_to(list);
  return list;
}

// What a child process writes on its standard output while f runs there.
std::string standard_output_of(const std::function<void()> &f) {
  std::FILE *const captured = std::tmpfile();
  // Text still waiting in the parent's stdout buffer would be copied by fork and then written by
  // the child into the captured file, so it is flushed first.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (!pid) {
    // Replaces the descriptor itself, not just the C stream, so output written by programs that f
    // starts is captured as well.
    dup2(fileno(captured), 1);
    try {
      f();
    } catch (...) {
      // _exit skips destructors and exit handlers, so the child does not clean up folders or run
      // test code that belong to the parent. Status 1 makes the parent's check below fail.
      _exit(1);
    }
    // _exit does not flush the C streams, so without this the buffered end of the output would be
    // lost.
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && !WEXITSTATUS(status));
  // Parent and child share one file offset through the inherited descriptor. After the child's
  // writes it stands at the end, and reading from there would give nothing.
  std::rewind(captured);
  std::string all;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), captured)) > 0) all.append(buffer, n);
  std::fclose(captured);
  return all;
}
}  // namespace

TEST_F(Dispatch, ListsOfOneImagePerFileAreNumberedFromTheSecondImageOn) {
  // An empty list has no image to write a file for, so this format leaves no file at all; the
  // native format differs, as the next test shows.
  LumoList<float>().save(file("none.png").c_str());
  EXPECT_EQ(files(), std::vector<std::string>());
  LumoList<float> one;
  // sample is const and shared, so a copy is what gets moved.
  Lumo<float>(sample).move_to(one);
  one.save(file("one.png").c_str());
  EXPECT_EQ(files(), std::vector<std::string>{"one.png"});
  const LumoList<float> list = three_images();
  list.save(file("x.png").c_str());
  // The given number comes first and the image's index after it: 2 with 3 digits, then index 1,
  // gives "y_002_000001.ppm". The index has six digits whatever the digits argument says.
  list.save(file("y.ppm").c_str(), 2, 3);
  EXPECT_EQ(files(), (std::vector<std::string>{"one.png", "x_000000.png", "x_000001.png", "x_000002.png",
                                               "y_002_000000.ppm", "y_002_000001.ppm", "y_002_000002.ppm"}));
  for (unsigned int k = 0; k < 3; ++k) {
    Lumo<float> back;
    back.load(file(lumo_test::format("x_%.6u.png", k)).c_str());
    EXPECT_EQ(lumo_test::values_of(back), (std::vector<float>{(float)k, (float)k + 10}));
  }
}

TEST_F(Dispatch, SequenceFormatsHoldTheWholeList) {
  const LumoList<float> list = three_images();
  list.save(file("x.lumo").c_str());
  list.save(file("x.LUMOZ").c_str());
  list.save(file("noext").c_str());
  LumoList<float>().save(file("empty.lumo").c_str());
  EXPECT_EQ(files(), (std::vector<std::string>{"empty.lumo", "noext", "x.LUMOZ", "x.lumo"}));
  for (const char *name : {"x.lumo", "x.LUMOZ", "noext"}) {
    LumoList<float> back;
    back.load(file(name).c_str());
    ASSERT_EQ(back._count, 3U) << name;
    EXPECT_EQ(lumo_test::values_of(back[2]), (std::vector<float>{2, 12})) << name;
  }
  EXPECT_EQ(read_file(file("x.LUMOZ")).find(" #") != std::string::npos, true);
  // Starting with two images shows that loading an empty file clears the list rather than leaving
  // the old images in place.
  LumoList<float> back(2);
  back.load(file("empty.lumo").c_str());
  EXPECT_EQ(back._count, 0U);
  // A YUV file holds every image as a 4:4:4 frame converted from RGB.
  list.save(file("x.YUV").c_str());
  // 3 frames of 2 pixels with 3 full-size planes make 3 * 2 * 3 = 18 bytes.
  EXPECT_EQ(read_file(file("x.YUV")).size(), 18u);
  // The first frame has the grey values 0 and 10. Luma runs from 16 to 235, so they become 16
  // (0x10) and 16 + 10 * 219 / 255, about 25 (0x19). Grey has neutral chroma, so the two U and two
  // V bytes are 128 (0x80).
  EXPECT_EQ(read_file(file("x.YUV")).substr(0, 6), std::string("\x10\x19\x80\x80\x80\x80", 6));
}

TEST_F(Dispatch, TheStandardOutputGetsEveryImageOfAListEachFollowedByASeparator) {
  // The lengths are given because the first image holds a zero byte, which would end a plain
  // literal: 11 bytes of header and 2 pixels make 13. The octal \12, \13 and \14 are 10, 11 and
  // 12.
  const std::string pgm0("P5\n2 1\n255\n\0\12", 13), pgm1("P5\n2 1\n255\n\1\13", 13), pgm2("P5\n2 1\n255\n\2\14", 13);
  EXPECT_EQ(standard_output_of([] { three_images().save("-.pgm", 4, 6); }),
            pgm0 + "\xFF" + pgm1 + "\xFF" + pgm2 + "\xFF");
  LumoList<float> one;
  three_images()[0].move_to(one);
  // A list of one image is written like a single image, with no separator byte after it.
  EXPECT_EQ(standard_output_of([&] { one.save("-.pgm"); }), pgm0);
  // An image to "-" or "-.pgm" is never numbered.
  EXPECT_EQ(standard_output_of([&] { one[0].save("-.pgm", 3, 6); }), pgm0);
  EXPECT_TRUE(starts_with(standard_output_of([&] { one[0].save("-", 3, 6); }), "1 float"));
  EXPECT_EQ(files(), std::vector<std::string>());
}

namespace {
std::string gunzipped(const std::string &path) {
  TempDir out;
  const std::string plain = out.file("plain");
  // Calls gunzip by name rather than through a load, so the tests see the exact bytes inside the
  // archive, whatever gunzip_path is set to.
  EXPECT_EQ(lumo::run_program({"gunzip", "-c", path}, false, plain.c_str()), 0);
  return read_file(plain);
}
}  // namespace

TEST_F(Dispatch, GzipNamesSaveTheFormatOfTheirInnerExtension) {
  sample.save(file("scan.png.gz").c_str());
  sample.save(file("scan.GZ").c_str());
  // The outer ".gz" is taken off and the inner extension is again gzip, so the native file is
  // compressed twice and has to be unpacked twice below.
  sample.save(file("twice.gz.gz").c_str());
  EXPECT_TRUE(starts_with(gunzipped(file("scan.png.gz")), "\x89PNG"));
  EXPECT_TRUE(starts_with(gunzipped(file("scan.GZ")), "1 float"));
  // gunzip refuses names without a suffix it knows, so the once unpacked bytes need a name ending
  // in ".gz" for the second pass.
  const std::string inner = file("inner.gz");
  write_file(inner, gunzipped(file("twice.gz.gz")));
  EXPECT_TRUE(starts_with(gunzipped(inner), "1 float"));
  std::remove(inner.c_str());
  // An empty image gives an empty file, and no program runs.
  lumo::gzip_path(stand_in(_dir, "gzip", "exit 1\n").c_str());
  Lumo<float>().save(file("empty.png.gz").c_str());
  EXPECT_EQ(read_file(file("empty.png.gz")), "");
  std::remove(file("gzip").c_str());
  EXPECT_EQ(files(), (std::vector<std::string>{"empty.png.gz", "scan.GZ", "scan.png.gz", "twice.gz.gz"}));
}

TEST_F(Dispatch, ListsAreCompressedWholeOrOneFilePerImage) {
  const LumoList<float> list = three_images();
  list.save(file("scan.png.gz").c_str());
  list.save(file("scan.lumo.gz").c_str());
  list.save(file("all.lumoz.gz").c_str());
  list.save(file("plain.gz").c_str());
  LumoList<float> one;
  Lumo<float>(sample).move_to(one);
  one.save(file("one.png.gz").c_str());
  // Of the inner extensions here only ".lumoz" keeps the list in one file; ".lumo", ".png" and
  // none are split. The index goes before both extensions, and a list of one image is numbered
  // too, unlike the uncompressed "one.png".
  EXPECT_EQ(files(), (std::vector<std::string>{"all.lumoz.gz", "one_000000.png.gz", "plain_000000.gz",
                                               "plain_000001.gz", "plain_000002.gz", "scan_000000.lumo.gz",
                                               "scan_000000.png.gz", "scan_000001.lumo.gz", "scan_000001.png.gz",
                                               "scan_000002.lumo.gz", "scan_000002.png.gz"}));
  EXPECT_TRUE(starts_with(gunzipped(file("scan_000001.png.gz")), "\x89PNG"));
  LumoList<float> back;
  back.load(file("all.lumoz.gz").c_str());
  ASSERT_EQ(back._count, 3U);
  EXPECT_EQ(lumo_test::values_of(back[1]), (std::vector<float>{1, 11}));
  back.load(file("plain_000002.gz").c_str());
  ASSERT_EQ(back._count, 1U);
  EXPECT_EQ(lumo_test::values_of(back[0]), (std::vector<float>{2, 12}));
}

TEST_F(Dispatch, AFailedCompressionIsAnErrorAndKeepsTheOldFile) {
  const std::string target = file("kept.png.gz");
  write_file(target, "old");
  const std::string message = codec_test::prefix(sample) + "save_gzip_external(): Failed to save file '" + target +
                              "' with external command 'gzip'.";
  // Three ways to fail: an error without output, success without output, and output followed by an
  // error. The second shows that a zero status is not enough, the third that partial output must
  // not replace the old file.
  for (const char *body : {"exit 1\n", "exit 0\n", "printf 'x'; exit 3\n"}) {
    lumo::gzip_path(stand_in(_temporary, "gzip", body).c_str());
    EXPECT_EQ(message_of<LumoIOException>([&] { sample.save(target.c_str()); }), message) << body;
    EXPECT_EQ(read_file(target), "old");
    std::remove(_temporary.file("gzip").c_str());
  }
  // A program that does not exist has to give the same message as one that fails.
  lumo::gzip_path(_temporary.file("missing").c_str());
  EXPECT_EQ(message_of<LumoIOException>([&] { sample.save(target.c_str()); }), message);
  lumo::gzip_path(nullptr, true);
  const std::string nowhere = file("no/such/folder.png.gz");
  EXPECT_EQ(message_of<LumoIOException>([&] { sample.save(nowhere.c_str()); }),
            codec_test::prefix(sample) + "save_gzip_external(): Failed to save file '" + nowhere +
                "' with external command 'gzip'.");
  EXPECT_EQ(files(), std::vector<std::string>{"kept.png.gz"});
}

namespace {

// Values that compression cannot shrink much.
Lumo<float> noise_image(unsigned int width, unsigned int height, unsigned int depth, unsigned int spectrum) {
  Lumo<float> img(width, height, depth, spectrum);
  std::uint32_t state = 12345;
  // A linear congruential generator with a fixed start, relying on 32-bit unsigned wrap-around, so
  // each run gives the same pixels. The shift keeps the top 8 bits, values 0 to 255, as the low
  // bits of such a generator repeat quickly.
  for (float &v : img) v = (float)((state = state * 1103515245u + 12345u) >> 24);
  return img;
}

}  // namespace

TEST_F(Dispatch, ASaveStoppedByAFileSizeLimitKeepsTheFilesThatWereThere) {
  struct failed_save {
    const char *target;
    std::vector<std::string> files;  // what the save writes, in name order
    std::function<void(const char *name, const LumoList<float> &list)> save;
  };
  const auto image_save = [](const char *name, const LumoList<float> &list) { list[0].save(name); };
  const auto list_save = [](const char *name, const LumoList<float> &list) { list.save(name); };
  // The file lists are in the order entries_of gives, as they are compared with the whole folder.
  // Formats that write two files list both, and neither may change when the save fails.
  const failed_save rows[] = {
      {"image.lumo", {"image.lumo"}, image_save},
      {"image.lumoz", {"image.lumoz"}, image_save},
      {"noext", {"noext"}, image_save},
      {"list.lumo", {"list.lumo"}, list_save},
      {"list.lumoz", {"list.lumoz"}, list_save},
      {"archive.fvz", {"archive.fvz"},
       [](const char *name, const LumoList<float> &list) {
         LumoList<char> names;
         // The archive wants a name for each image; two names are enough because both test lists
         // hold two images.
         for (unsigned int k = 0; k < list._count; ++k) Lumo<char>::string(k ? "second" : "first").move_to(names);
         Lumo<float>::_save_fvz(nullptr, name, list, names);
       }},
      {"scan.hdr", {"scan.hdr", "scan.img"}, image_save},
      {"pair.img", {"pair.hdr", "pair.img"},
       [](const char *name, const LumoList<float> &list) { list[0].save_analyze(name); }},
      {"scan.nii", {"scan.nii"}, image_save},
      {"volume.inr", {"volume.inr"}, image_save},
      {"volume.pan", {"volume.pan"}, image_save},
      {"frames.yuv", {"frames.yuv"}, image_save},
      {"list.yuv", {"list.yuv"}, list_save},
  };
  LumoList<float> small, large;
  small.insert(image_of<float>(2, 2, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  small.insert(small[0]);
  // 160 * 120 * 2 * 3 = 115200 values, so an image passes the 65536-byte limit even at one byte a
  // value. A single slice would be 57600 and fit, which is why the depth is 2. Noise keeps the
  // compressed formats above the limit as well.
  large.insert(noise_image(160, 120, 2, 3));
  large.insert(noise_image(160, 120, 2, 3));
  for (const failed_save &row : rows) {
    SCOPED_TRACE(row.target);
    const std::string target = file(row.target);
    // The small save succeeds and leaves the files whose bytes the failing save must not touch.
    row.save(target.c_str(), small);
    std::vector<std::string> old;
    for (const std::string &name : row.files) old.push_back(read_file(file(name)));
    ASSERT_FALSE(old[0].empty());
    {
      // The block confines the limit to the failing save, so the checks and the next row's small
      // save run without it.
      const FileSizeLimit limit(65536);
      ASSERT_TRUE(limit.active());
      EXPECT_NE(message_of<LumoIOException>([&] { row.save(target.c_str(), large); }).find("'" + target + "'"),
                std::string::npos);
    }
    // The comparison sits inside EXPECT_TRUE so that a failure prints the file name and not two
    // binary files.
    for (std::size_t k = 0; k < row.files.size(); ++k) EXPECT_TRUE(read_file(file(row.files[k])) == old[k]) << row.files[k];
    EXPECT_EQ(files(), row.files);
    // The next row compares its names with the whole folder, so nothing of this row may remain.
    for (const std::string &name : row.files) std::remove(file(name).c_str());
  }
}

TEST_F(Dispatch, NamesThatLookLikeOptionsOrStreamsAreFilesForGzip) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
  // The names must be relative for this test: with the folder in front they would begin with '/'
  // and no longer look like options or like "-".
  ASSERT_EQ(chdir(_dir.path().c_str()), 0);
  sample.save("-.gz");
  sample.save("--help.png.gz");
  Lumo<float> back;
  back.load("--help.png.gz");
  EXPECT_EQ(lumo_test::values_of(back), lumo_test::values_of(sample));
  // The working folder belongs to the whole process, so it is restored before the remaining checks
  // and the later tests.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"--help.png.gz", "-.gz"}));
  EXPECT_TRUE(starts_with(gunzipped(file("-.gz")), "1 float"));
}

namespace {
// Files of each built-in format, from the library's own writers.
std::string bytes_as(const char *ext, const Lumo<float> &img = sample) {
  // A folder of its own keeps these files out of the listing of the test's folder.
  TempDir dir;
  const std::string path = dir.file(std::string("x.") + ext);
  img.save(path.c_str());
  return read_file(path);
}

Lumo<float> loaded(const std::string &path) {
  Lumo<float> img;
  img.load(path.c_str());
  return img;
}
}  // namespace

TEST_F(Dispatch, EveryExtensionOfTheImageLoadTableReachesItsReaderInAnyCase) {
  // Text formats have no signature: only the extension leads to their readers.
  const struct {
    const char *extensions;
    // Empty for gzip, whose file is made inside the loop by a save, because it needs an inner
    // extension: "in.png.gz".
    std::string bytes;
  } cases[] = {
      {"asc", bytes_as("asc")},
      {"dlm txt", "1,2,3\n4,5,6"},
      {"bmp", bytes_as("bmp")},
      {"png", bytes_as("png")},
      {"ppm pgm pnm pbm pnk", bytes_as("pgm")},
      {"pfm", bytes_as("pfm")},
      {"lumo lumoz", bytes_as("lumo")},
      {"gz", ""},
  };
  for (const auto &c : cases)
    for (const std::string &ext : words_of(c.extensions))
      for (const std::string &spelled : spellings(ext)) {
        const std::string path = file("in." + spelled);
        if (ext == "gz") sample.save(file("in.png." + spelled).c_str());
        else write_file(path, c.bytes);
        const Lumo<float> img = loaded(ext == "gz" ? file("in.png." + spelled) : path);
        // BMP holds three channels, the others the one saved.
        EXPECT_EQ(img.width(), 3U) << spelled;
        EXPECT_EQ(img.height(), 2U) << spelled;
        // The last and first pixels are enough to catch rows stored upside down or swapped axes.
        // For BMP this looks at the first of its three equal channels.
        EXPECT_EQ(img(2, 1, 0, 0), 6.0f) << spelled;
        EXPECT_EQ(img(0, 0, 0, 0), 1.0f) << spelled;
      }
  for (const char *name : {"volume", "volume."}) {
    write_file(file(name), bytes_as("lumo"));
    EXPECT_EQ(lumo_test::values_of(loaded(file(name))), lumo_test::values_of(sample)) << name;
  }
}

TEST_F(Dispatch, FilesWithAWrongOrMissingExtensionAreReadByTheirSignature) {
  const struct {
    const char *name;
    std::string bytes;
    unsigned int spectrum;
  } cases[] = {
      {"picture.dat", bytes_as("png"), 1},
      {"picture.bmp", bytes_as("png"), 1},
      {"picture.png", bytes_as("bmp"), 3},
      {"picture", bytes_as("ppm"), 1},
      {"picture.lumo", bytes_as("pgm"), 1},
      {"map.xyz", bytes_as("pfm"), 1},
      {"map.asc", bytes_as("pfm"), 1},
  };
  for (const auto &c : cases) {
    write_file(file(c.name), c.bytes);
    const Lumo<float> img = loaded(file(c.name));
    EXPECT_EQ(img.spectrum(), c.spectrum) << c.name;
    EXPECT_EQ(img(2, 1, 0, 0), 6.0f) << c.name;
  }
}

TEST_F(Dispatch, OnlyTheFinalErrorIsReportedUnderTheCallersMode) {
  const std::string none = file("none.png");
  Lumo<float> img = sample;
  ConsoleCapture console;
  std::string message;
  try {
    img.load(none.c_str());
  } catch (const LumoIOException &e) {
    message = e.what();
  }
  const std::string expected = codec_test::prefix(img) + "load(): Failed to open file '" + none + "'.";
  EXPECT_EQ(message, expected);
  // Loading tries readers quietly, so the mode must be back at the caller's value even when the
  // load ends in an exception.
  EXPECT_EQ(lumo::exception_mode(), 1U);
  // One message, the last: the quiet attempts before it said nothing.
  const std::string shown = console.text();
  EXPECT_NE(shown.find(expected), std::string::npos) << shown;
  // The first and last places agree only if the name does not occur twice, so a second message
  // from an earlier attempt would show here.
  EXPECT_EQ(shown.find("LumoIOException"), shown.rfind("LumoIOException")) << shown;
  EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(sample));
}

TEST_F(Dispatch, LoadErrorsNameTheFileAndLeaveTheImageAsItWas) {
  write_file(file("garbage.xyz"), std::string("\x01\x02\x03 not an image", 17));
  // The header promises 3 * 2 = 6 bytes and 2 follow. The format is recognised in both copies, by
  // extension or by signature, and the failure comes from the reader.
  write_file(file("short.pgm"), "P5\n3 2\n255\n\1\2");
  write_file(file("short.dat"), "P5\n3 2\n255\n\1\2");
  // 40 bytes keep the 8-byte signature and the 25-byte IHDR chunk and cut the file inside the next
  // chunk, so it is still taken for a PNG.
  write_file(file("cut.png"), bytes_as("png").substr(0, 40));
  Lumo<float> img = sample;
  // The text holds the image's size and data pointer. Computing it once works because a failed
  // load must leave both unchanged.
  const std::string prefix = codec_test::prefix(img);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.load(nullptr); }),
            prefix + "load(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoIOException>([&] { img.load(file("garbage.xyz").c_str()); }),
            prefix + "load(): Failed to recognize format of file '" + file("garbage.xyz") + "'.");
  // A file that a reader of the library recognises and refuses ends with that reader's verdict.
  for (const char *name : {"short.pgm", "short.dat"}) {
    const std::string message = message_of<LumoIOException>([&] { img.load(file(name).c_str()); });
    EXPECT_NE(message.find("load_pnm()"), std::string::npos) << message;
    EXPECT_NE(message.find("'" + file(name) + "'"), std::string::npos) << message;
  }
  const std::string message = message_of<LumoIOException>([&] { img.load(file("cut.png").c_str()); });
  EXPECT_NE(message.find("load_png()"), std::string::npos) << message;
  // A folder is refused with an argument error from a raw read into an empty Lumo<char>, so the
  // message describes that empty instance and not img. "(nil)" is how glibc prints a null pointer.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.load(_dir.path().c_str()); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<char>::load_raw(): Specified filename '" + _dir.path() +
                "' is a directory.");
  EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(sample));
  EXPECT_EQ(lumo::exception_mode(), 1U);
}

TEST_F(Dispatch, ListsReadTheirOwnFormatsWholeAndAnyOtherFileAsOneImage) {
  three_images().save(file("data.lumo").c_str());
  // The same bytes without an extension: the list must find its native format from the name and
  // from the content alike.
  write_file(file("data"), read_file(file("data.lumo")));
  write_file(file("photo.png"), bytes_as("png"));
  for (const char *name : {"data.lumo", "data"}) {
    LumoList<float> list;
    list.load(file(name).c_str());
    ASSERT_EQ(list._count, 3U) << name;
    EXPECT_EQ(lumo_test::values_of(list[2]), (std::vector<float>{2, 12}));
  }
  LumoList<float> list;
  list.load(file("photo.png").c_str());
  ASSERT_EQ(list._count, 1U);
  EXPECT_EQ(lumo_test::values_of(list[0]), lumo_test::values_of(sample));
  // The image dispatch joins a list file's images along z.
  EXPECT_EQ(loaded(file("data")).depth(), 3U);
}

TEST_F(Dispatch, ListLoadErrorsNameTheFileAndLeaveTheListAsItWas) {
  LumoList<float> list = three_images();
  // Built anew at each call, so it describes the list as it is at that moment.
  const auto prefix = [&] {
    return lumo_test::format("[instance(%u,%u,%p)] LumoList<float>::", list._count, list._capacity,
                             (void *)list._images);
  };
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.load(nullptr); }),
            prefix() + "load(): Specified filename is (null).");
  // The names lead to different readers: a single-image format, one with several pages, the native
  // one and none. A missing file must give the same message for each, not that of the reader tried
  // last.
  for (const char *name : {"none.png", "none.tif", "none.lumo", "none"})
    EXPECT_EQ(message_of<LumoIOException>([&] { list.load(file(name).c_str()); }),
              prefix() + "load(): Failed to open file '" + file(name) + "'.");
  write_file(file("garbage.xyz"), std::string("\x01\x02\x03 not an image", 17));
  EXPECT_EQ(message_of<LumoIOException>([&] { list.load(file("garbage.xyz").c_str()); }),
            prefix() + "load(): Failed to recognize format of file '" + file("garbage.xyz") + "'.");
  ASSERT_EQ(list._count, 3U);
  EXPECT_EQ(lumo_test::values_of(list[1]), (std::vector<float>{1, 11}));
  EXPECT_EQ(lumo::exception_mode(), 1U);
}

TEST_F(Dispatch, CompressedFilesAreReadInTheFormatOfTheirInnerExtension) {
  three_images().save(file("frames.lumo").c_str());
  // gzip replaces the file with "frames.lumo.gz". The rename then takes the inner extension away,
  // so what is left is a name without one, which stands for the native format.
  ASSERT_EQ(lumo::run_program({"gzip", file("frames.lumo")}), 0);
  ASSERT_EQ(std::rename(file("frames.lumo.gz").c_str(), file("frames.gz").c_str()), 0);
  const Lumo<float> joined = loaded(file("frames.gz"));
  EXPECT_EQ(joined.depth(), 3U);
  // x = 1 and z = 2 is the second pixel of the third image: 2 + 10 = 12.
  EXPECT_EQ(joined(1, 0, 2, 0), 12.0f);
  LumoList<float> list;
  list.load(file("frames.gz").c_str());
  EXPECT_EQ(list._count, 3U);
  Lumo<float> img;
  img.load_gzip_external(file("frames.gz").c_str());
  EXPECT_EQ(img.depth(), 3U);
}

TEST_F(Dispatch, GunzipFailuresAreErrorsNamingTheFile) {
  const std::string packed = file("x.png.gz");
  sample.save(packed.c_str());
  Lumo<float> img;
  LumoList<float> list;
  // A null name is a LumoIOException here, while load(nullptr) throws LumoArgumentException.
  EXPECT_EQ(message_of<LumoIOException>([&] { img.load_gzip_external(nullptr); }),
            codec_test::prefix(img) + "load_gzip_external(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoIOException>([&] { list.load_gzip_external(nullptr); }),
            lumo_test::format("[instance(0,0,%p)] LumoList<float>::load_gzip_external(): Specified filename is "
                              "(null).",
                              (void *)nullptr));
  // The second script writes the first 10 bytes of its second argument before it fails, so there
  // is output as well as an error. That output must not be taken for a loaded file.
  for (const char *body : {"exit 1\n", "head -c 10 \"$2\"; exit 1\n"}) {
    lumo::gunzip_path(stand_in(_temporary, "gunzip", body).c_str());
    EXPECT_EQ(message_of<LumoIOException>([&] { img.load_gzip_external(packed.c_str()); }),
              codec_test::prefix(img) + "load_gzip_external(): Failed to load file '" + packed +
                  "' with external command 'gunzip'.");
    // The list reports "Failed to open file" without the command's name, unlike the image's
    // message above.
    EXPECT_EQ(message_of<LumoIOException>([&] { list.load_gzip_external(packed.c_str()); }),
              lumo_test::format("[instance(0,0,%p)] LumoList<float>::load_gzip_external(): Failed to open file '%s'.",
                                (void *)nullptr, packed.c_str()));
    // TearDown wants this folder empty, and the next round writes a script of the same name.
    std::remove(_temporary.file("gunzip").c_str());
  }
  lumo::gunzip_path(nullptr, true);
  const std::string missing = message_of<LumoIOException>([&] { img.load_gzip_external(file("none.gz").c_str()); });
  EXPECT_NE(missing.find("'" + file("none.gz") + "'"), std::string::npos) << missing;
}

TEST_F(Dispatch, UrlsAreDownloadedAndTheCopyRemoved) {
  lumo_test::loopback_server server;
  server.route("/photo.png", {200, bytes_as("png"), "", false});
  // The comma expression saves the list first and then yields the bytes of that file as the body
  // of the answer.
  server.route("/frames.lumo", {200, (three_images().save(file("f.lumo").c_str()), read_file(file("f.lumo"))), "", false});
  EXPECT_EQ(lumo_test::values_of(loaded(server.url("/photo.png"))), lumo_test::values_of(sample));
  LumoList<float> list;
  list.load(server.url("/frames.lumo").c_str());
  EXPECT_EQ(list._count, 3U);
  // A name beginning with HTTP:// in capitals is a URL too.
  std::string shouted = server.url("/photo.png");
  // Just the four letters of the scheme change, so the server still gets the path it has a route
  // for.
  shouted.replace(0, 4, "HTTP");
  EXPECT_EQ(loaded(shouted).width(), 3U);
  // The download succeeds with status 200, so the error comes from the content. The copy has to be
  // removed in this case too, which TearDown checks.
  server.route("/broken.png", {200, "not a picture", "", false});
  const std::string message = message_of<LumoIOException>([&] { loaded(server.url("/broken.png")); });
  EXPECT_NE(message.find("Failed to recognize format of file"), std::string::npos) << message;
}

TEST_F(Dispatch, ConverterFormatsRoundTripThroughBothDispatchers) {
  // Levels a palette keeps exactly; EXR comes back as 16-bit samples.
  const Lumo<float> levels = image_of<float>(3, 2, 1, 1, {0, 50, 100, 150, 200, 250});
  const struct {
    const char *name;
    // JPEG is lossy, so 3 levels of error are allowed; TIFF and GIF must be exact. For EXR 8-bit
    // levels are stretched to 16 bits by 65535 / 255 = 257, so 250 is expected as 64250, give or
    // take 64.
    float scale, tolerance;
  } cases[] = {{"x.JPG", 1, 3}, {"x.tif", 1, 0}, {"x.Gif", 1, 0}, {"x.exr", 257, 64}};
  for (const auto &c : cases) {
    levels.save(file(c.name).c_str());
    const Lumo<float> back = loaded(file(c.name));
    ASSERT_EQ(back.width(), 3U) << c.name;
    ASSERT_EQ(back.height(), 2U) << c.name;
    for (unsigned int k = 0; k < 6; ++k)
      EXPECT_NEAR(back(k % 3, k / 3), c.scale * levels[k], c.tolerance) << c.name << " " << k;
  }
  // Several frames: one file each through the list dispatch, or every page of one TIFF file.
  const LumoList<float> list = three_images();
  list.save_gif_external(file("anim.gif").c_str(), 10);
  list.save_tiff(file("pages.tiff").c_str());
  // Copies under names that say nothing of the format, so the list reader must go by the signature
  // and still find every frame.
  write_file(file("anim.bin"), read_file(file("anim.gif")));
  write_file(file("pages.dat"), read_file(file("pages.tiff")));
  for (const char *name : {"anim.gif", "anim.bin", "pages.tiff", "pages.dat"}) {
    LumoList<float> back;
    back.load(file(name).c_str());
    ASSERT_EQ(back._count, 3U) << name;
    EXPECT_EQ(back[2](1, 0, 0, 0), 12.0f) << name;
  }
  // The image dispatch stacks the frames along z instead of returning the first one.
  EXPECT_EQ(loaded(file("anim.gif")).depth(), 3U);
}

// Files through the outside converters: stand-in programs for the ways they fail, the real ones for the main paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lumo/lumo.h"
#include "io_helpers.h"
#include "program_world.h"

using namespace io_test;

namespace {

// access() returns 0 when the file is there, so the negation gives true for an existing path. A
// relative path is looked up in the current folder at the time of the call.
bool exists(const std::string &path) { return !access(path.c_str(), F_OK); }

// The message of the LumoException that f throws, announced under the mode in force.
template<typename F>
std::string announced_message_of(F &&f) {
  try {
    f();
  } catch (const LumoException &e) {
    // The text is copied into the returned string here, before the exception object is destroyed
    // at the end of the handler. Exceptions of unrelated types are not caught and reach the test
    // itself.
    return e.what();
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so the caller still gets
  // a string, an empty one, and goes on with its own comparisons.
  ADD_FAILURE() << "no exception thrown";
  return "";
}

using program_test::entries;
using program_test::world;

// Shell text that writes a binary PGM of 2x1 pixels with maximum 255 and the bytes 1 and 2. A load
// that worked is therefore recognised by width 2, image(0) == 1 and image(1) == 2. The doubled
// backslashes leave the escapes for the shell's printf to turn into bytes. The variable out must
// be set before this text runs.
const char *const valid_pnm = "printf 'P5\\n2 1\\n255\\n\\001\\002' > \"$out\"";

// Width 3 differs from the width 2 of valid_pnm, so checking the width alone tells whether a load
// replaced the image or left it as it was.
Lumo<float> marked_image() { return Lumo<float>(3, 3, 1, 1, 7.0f); }

}  // namespace

// Each way a converter can fail leaves the image as it was and nothing in the temporary folder;
// only exit status 0 with a whole PNM is a load. GraphicsMagick reports a damaged file on its
// error stream with status 0, so any text there is a failure too.
TEST(ConverterLoad, FailuresOfTheProgram) {
  // Each row has two expected results because the same behaviour of the program can be a load by
  // one route and a failure by the other, as the row with text on the error stream shows.
  struct row {
    const char *what, *body;
    bool is_loaded_by_imagemagick, is_loaded_by_graphicsmagick;
  };
  // The header promises 2x2 pixels, which is four bytes, but only one follows.
  const std::string truncated = "printf 'P5\\n2 2\\n255\\n\\001' > \"$out\"";
  // The picture is complete and echo ends the script with status 0, so the text on the error
  // stream is the only thing that differs from the valid row.
  const std::string with_errors = std::string(valid_pnm) + "\necho 'Premature end of JPEG file' >&2";
  // A whole picture is written before the script ends with 1, so only the exit status can make
  // this a failure.
  const std::string then_fails = std::string(valid_pnm) + "\nexit 1";
  const row rows[] = {
      {"valid output", valid_pnm, true, true},
      {"exit status 1", then_fails.c_str(), false, false},
      {"no output", "exit 0", false, false},
      {"truncated output", truncated.c_str(), false, false},
      {"text on the error stream", with_errors.c_str(), true, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // A new world for each row keeps the programs and files of one row out of the next. Both
    // program names get the same body, so the two routes face the same behaviour.
    world w;
    w.program("convert", r.body);
    w.program("gm", r.body);
    write_file(w.file("photo.jpg"), "not really a picture");
    Lumo<float> image = marked_image();
    for (const bool is_gm : {false, true}) {
      const bool is_loaded = is_gm ? r.is_loaded_by_graphicsmagick : r.is_loaded_by_imagemagick;
      const std::string name = w.file("photo.jpg");
      // The lambda captures by reference and runs only when called: directly where a load is
      // expected, or inside message_of where an exception is.
      const auto load = [&]() {
        if (is_gm) image.load_graphicsmagick_external(name.c_str());
        else image.load_imagemagick_external(name.c_str());
      };
      if (is_loaded) {
        load();
        EXPECT_EQ(image.width(), 2U);
        EXPECT_EQ(image(0), 1.0f);
        EXPECT_EQ(image(1), 2.0f);
        // The same image serves both routes, so it must be 3 wide again before the next one.
        // Otherwise a failure there would be judged against the picture just loaded.
        image = marked_image();
      } else {
        // The expected text carries the size and pixel address of image, so it matches only if the
        // exception describes this very instance with its 3x3 shape. The command is reported as
        // 'magick/convert' for the ImageMagick route, although the program provided here is called
        // convert.
        EXPECT_EQ(message_of<LumoIOException>(load),
                  format("[instance(3,3,1,1,%p,non-shared)] Lumo<float>::%s(): Failed to load file '%s' with external "
                         "command '%s'.",
                         (void *)image.data(), is_gm ? "load_graphicsmagick_external" : "load_imagemagick_external",
                         name.c_str(), is_gm ? "gm" : "magick/convert"));
        EXPECT_EQ(image.width(), 3U);
      }
    }
    w.expect_clean({"photo.jpg"});
  }
}

TEST(ConverterLoad, MissingProgramsNameTheRoute) {
  // No program is added to this world, so the dcraw route has nothing to run.
  world w;
  write_file(w.file("x.raw"), "raw bytes");
  // The image stays empty through all three failures, which is why each expected message that
  // describes an instance begins with zero sizes. "(nil)" is how glibc prints a null pointer for
  // %p.
  Lumo<float> image;
  const std::string name = w.file("x.raw");
  EXPECT_EQ(message_of<LumoIOException>([&]() { image.load_dcraw_external(name.c_str()); }),
            format("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_dcraw_external(): Failed to load file '%s' "
                   "with external command 'dcraw'.",
                   name.c_str()));
  EXPECT_EQ(message_of<LumoIOException>([&]() { image.load_magick(name.c_str()); }),
            format("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_magick(): Unable to load file '%s' unless "
                   "libMagick++ is enabled.",
                   name.c_str()));
  // A missing file is fopen's error, before any program.
  const std::string missing = w.file("missing.raw");
  EXPECT_EQ(message_of<LumoIOException>([&]() { image.load_dcraw_external(missing.c_str()); }),
            format("lumo::fopen(): Failed to open file '%s' with mode 'rb'.", missing.c_str()));
  w.expect_clean({"x.raw"});
}

// dcraw writes to its standard output, which becomes a file of the private folder.
TEST(ConverterLoad, DcrawOutputThroughAFile) {
  world w;
  // A maximum of 65535 means two bytes per sample, high byte first: \001\000 is 256, \002\000 is
  // 512 and \003\000 is 768. Reading the bytes in the wrong order would give 1, 2 and 3 instead.
  // The body does not use $out, since the picture goes to standard output.
  w.program("dcraw", "printf 'P6\\n1 1\\n65535\\n\\001\\000\\002\\000\\003\\000'");
  write_file(w.file("shot.nef"), "camera bytes");
  Lumo<float> image;
  image.load_dcraw_external(w.file("shot.nef").c_str());
  EXPECT_EQ(image.spectrum(), 3U);
  EXPECT_EQ(image(0, 0, 0, 0), 256.0f);
  EXPECT_EQ(image(0, 0, 0, 2), 768.0f);
  EXPECT_EQ(w.arguments("dcraw"), (std::vector<std::string>{"-w", "-4", "-c", w.file("shot.nef")}));
  w.expect_clean({"shot.nef"});
}

// Argument vectors: the name reaches the program as it stands, however long and whatever it
// holds; a name beginning with '-' is not taken for an option; pdf files get the density first.
TEST(ConverterLoad, ArgumentVectors) {
  world w;
  w.program("convert", valid_pnm);
  // The relative names in the rows are resolved in this folder. It is also where a shell that
  // interpreted the name with $(touch pwned) would leave its file.
  current_folder in_work(w.work());
  struct row {
    std::string name, argument;
    bool has_density;
  };
  // Six levels of 200 characters add 1206 characters with their slashes, far more than a small
  // fixed buffer holds, while each single component stays below the usual limit of 255. mkdir
  // makes one level per call, so each parent has to be made before its child.
  std::string deep = w.work();
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(200, 'd');
    mkdir(deep.c_str(), 0755);
  }
  // The name with a leading '-' is expected with "./" in front and the others unchanged.
  // "page.PDF" shows that the case of the extension does not matter, and "page.pdfx" that an
  // extension merely beginning with pdf gets no density.
  const row rows[] = {
      {"-photo.jpg", "./-photo.jpg", false},
      {"page.PDF", "page.PDF", true},
      {"page.pdfx", "page.pdfx", false},
      {"a \"$(touch pwned)\" `b` \\ !.jpg", "a \"$(touch pwned)\" `b` \\ !.jpg", false},
      {deep + "/long.jpg", deep + "/long.jpg", false},
  };
  for (const row &r : rows) {
    // Only the first 40 characters are traced, which keeps the very long name out of the failure
    // output.
    SCOPED_TRACE(r.name.substr(0, 40));
    write_file(r.name, "bytes");
    Lumo<float> image;
    image.load_imagemagick_external(r.name.c_str());
    EXPECT_EQ(image.width(), 2U);
    const std::vector<std::string> args = w.arguments("convert");
    // An ASSERT, since the lines below index into the list. The three arguments are the warnings
    // option, the input name and the output name; "-density" and "400x400" make five for a pdf.
    ASSERT_EQ(args.size(), r.has_density ? 5U : 3U);
    EXPECT_EQ(args[0], "-regard-warnings");
    if (r.has_density) EXPECT_EQ(args[1], "-density");
    if (r.has_density) EXPECT_EQ(args[2], "400x400");
    EXPECT_EQ(args[args.size() - 2], r.argument);
    // The output's file name is chosen at run time, so only its start can be compared: the four
    // characters of "PNM:" and then the temporary folder.
    EXPECT_EQ(args.back().compare(0, 4 + w.tmp().size(), "PNM:" + w.tmp()), 0) << args.back();
    std::remove(r.name.c_str());
  }
  // This file would exist if a shell had interpreted the name on its way to the program.
  EXPECT_FALSE(exists(w.file("pwned")));
  EXPECT_TRUE(entries(w.tmp()).empty());
}

// A program of the converter's name in the current folder is never run; a path set by the
// caller is.
TEST(ConverterLoad, ProgramsOnThePathOnly) {
  world w;
  const std::string planted = w.file("convert");
  // The script leaves a mark that it ran, then finds its output by itself: with three arguments,
  // eval sees out=${3}, the last one, and the "PNM:" in front is cut off. touch is called by its
  // full path, so the mark does not depend on PATH.
  write_file(planted, "#!/bin/sh\n/usr/bin/touch \"" + w.file("planted_ran") + "\"\neval out=\\${$#}\nout=${out#PNM:}\n" +
                          valid_pnm + "\n");
  // Without the execute permission the script could not run from anywhere, and its absence of
  // effect would prove nothing about the search.
  chmod(planted.c_str(), 0755);
  write_file(w.file("photo.jpg"), "bytes");
  current_folder in_work(w.work());
  Lumo<float> image;
  EXPECT_THROW(image.load_imagemagick_external("photo.jpg"), LumoIOException);
  EXPECT_FALSE(exists(w.file("planted_ran")));
  // An empty PATH entry stands for the current folder: passed over as well.
  setenv("PATH", (":" + w.bin()).c_str(), 1);
  // PATH now begins with ':', so its first entry is empty. A search that followed the shell's
  // custom would find the planted script in the current folder.
  EXPECT_THROW(image.load_imagemagick_external("photo.jpg"), LumoIOException);
  EXPECT_FALSE(exists(w.file("planted_ran")));
  // The same script is now named by its path and does run. This also shows that it works, so the
  // missing mark in the checks above came from the search and not from a broken script.
  lumo::imagemagick_path(planted.c_str());
  image.load_imagemagick_external("photo.jpg");
  EXPECT_TRUE(exists(w.file("planted_ran")));
  EXPECT_EQ(image.width(), 2U);
}

// The reader of last resort: a file whose signature a built-in reader knows ends with that
// reader's error (a converter would make a picture of a damaged file); then the converters,
// then the native list format; the mode is the caller's on every way out.
TEST(LoadOther, RoutesAndErrors) {
  world w;
  // This converter would succeed on any input, so a damaged file that reached it would come back
  // as a 2x1 picture instead of an error.
  w.program("convert", valid_pnm);
  // Width 4 sets this picture apart from the marked image (3) and from the converter's output (2),
  // so each width checked below points to a single source.
  Lumo<float> picture(4, 3, 1, 3);
  picture.fill(9);
  picture._save_png(nullptr, w.file("whole.png").c_str());
  const std::string png = read_file(w.file("whole.png"));
  // The first half of the PNG keeps the signature but loses the end. The .jpg names do not fit the
  // contents, so the right reader can only be found from the bytes.
  write_file(w.file("cut.jpg"), png.substr(0, png.size() / 2));
  write_file(w.file("png_named.jpg"), png);
  // A mode is set before the calls so that reading it back afterwards shows whether load_other
  // left it as the caller had it, after an error as well as after a load.
  lumo_test::exception_mode_guard mode(3);
  Lumo<float> image = marked_image();
  const std::string cut = w.file("cut.jpg");
  const std::string message = message_of<LumoIOException>([&]() { image.load_other(cut.c_str()); });
  // The message must come from the PNG reader itself, not from a later route or from load_other.
  EXPECT_NE(message.find("load_png()"), std::string::npos) << message;
  EXPECT_EQ(image.width(), 3U);
  EXPECT_FALSE(w.has_run("convert"));
  image.load_other(w.file("png_named.jpg").c_str());
  EXPECT_EQ(image.width(), 4U);
  EXPECT_EQ(image(0, 0, 0, 2), 9.0f);
  EXPECT_EQ(lumo::exception_mode(), 3U);

  // These bytes match no known signature, so now the converter is asked and its 2x1 picture
  // arrives.
  write_file(w.file("other.jpg"), "bytes");
  image.load_other(w.file("other.jpg").c_str());
  EXPECT_EQ(image.width(), 2U);
  EXPECT_TRUE(w.has_run("convert"));
  EXPECT_EQ(lumo::exception_mode(), 3U);
  w.expect_clean({"whole.png", "cut.jpg", "png_named.jpg", "other.jpg"});
}

TEST(LoadOther, WithoutConverters) {
  world w;
  LumoList<float> pair;
  pair.insert(Lumo<float>(2, 2, 1, 1, 1.0f));
  pair.insert(Lumo<float>(2, 2, 1, 1, 2.0f));
  // Two images go into one file of the native list format, under an extension that does not say
  // so. With no converter in this world, load_other has to recognise it from its contents.
  pair._save_lumo(nullptr, w.file("pair.data").c_str(), false);
  write_file(w.file("unknown.data"), "nothing known");
  lumo_test::exception_mode_guard mode(2);
  Lumo<float> image;
  image.load_other(w.file("pair.data").c_str());
  EXPECT_EQ(image.depth(), 2U);  // images appended along z
  // The second image, filled with 2, must have become slice z = 1.
  EXPECT_EQ(image(0, 0, 1), 2.0f);
  // A separate image that stays empty through the three refusals, so the messages share one
  // prefix. They differ by cause: contents not recognised, file that cannot be opened, and a null
  // name, which is an argument error and not an I/O error.
  Lumo<float> other;
  const std::string unknown = w.file("unknown.data"), missing = w.file("missing.data");
  EXPECT_EQ(message_of<LumoIOException>([&]() { other.load_other(unknown.c_str()); }),
            format("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_other(): Failed to recognize format of file "
                   "'%s'.",
                   unknown.c_str()));
  EXPECT_EQ(message_of<LumoIOException>([&]() { other.load_other(missing.c_str()); }),
            format("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_other(): Failed to open file '%s'.",
                   missing.c_str()));
  EXPECT_EQ(message_of<LumoArgumentException>([&]() { other.load_other(nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_other(): Specified filename is (null).");
  EXPECT_EQ(lumo::exception_mode(), 2U);
  w.expect_clean({"pair.data", "unknown.data"});
}

// The header of a BMP file whose pixels are run-length coded (RLE8): the built-in reader stops
// at its compression field.
std::string compressed_bmp_header() {
  // A BMP starts with a 14-byte file header and a 40-byte info header, 54 bytes together. The
  // compression field begins at offset 30, low byte first, and 1 there means RLE8. There are no
  // pixels at all, so a picture can only come from a converter.
  std::string header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  header[30] = 1;
  return header;
}

// The BMP reader decodes no compressed file: by name it goes to the converters, whatever road
// led to the reader, and they are not sent back to the BMP reader; each is asked once.
TEST(LoadOther, CompressedBmpGoesToTheConverters) {
  world w;
  w.program("convert", valid_pnm);
  // The two files have equal contents. Under the name rle.data only the signature "BM" can lead to
  // the BMP reader.
  const std::string bmp = w.file("rle.bmp"), unnamed = w.file("rle.data");
  write_file(bmp, compressed_bmp_header());
  write_file(unnamed, compressed_bmp_header());
  // Each road wraps its call in a function of one common type, so the same checks serve a direct
  // call, a load by name and a load through a list.
  struct road {
    const char *what;
    std::string file;
    std::function<void(Lumo<float> &, const char *)> load;
    const char *failure;  // the end of the message when no converter succeeds
  };
  // The %s is filled in later with the file of each road. The list road has its own text, since
  // there the error is reported by the list and not by an image.
  const char *const image_failure = "Lumo<float>::load_other(): Failed to recognize format of file '%s'.";
  const road roads[] = {
      {"the reader", bmp, [](Lumo<float> &image, const char *f) { image._load_bmp(nullptr, f); }, image_failure},
      {"the extension", bmp, [](Lumo<float> &image, const char *f) { image.load(f); }, image_failure},
      {"the signature", unnamed, [](Lumo<float> &image, const char *f) { image.load(f); }, image_failure},
      {"the reader of last resort", bmp, [](Lumo<float> &image, const char *f) { image.load_other(f); },
       image_failure},
      {"the list", bmp,
       [](Lumo<float> &image, const char *f) {
         LumoList<float> list;
         list.load(f);
         // ASSERT_EQ returns only from this lambda. The image then keeps its width of 3, and the
         // width check in the calling loop fails too.
         ASSERT_EQ(list.size(), 1U);
         list[0].move_to(image);
       },
       "LumoList<float>::load(): Failed to recognize format of file '%s'."},
  };
  for (const road &r : roads) {
    SCOPED_TRACE(r.what);
    Lumo<float> image = marked_image();
    r.load(image, r.file.c_str());
    EXPECT_EQ(image.width(), 2U);
    EXPECT_EQ(image(1), 2.0f);
    const std::vector<std::string> args = w.arguments("convert");
    // Three arguments: the warnings option, the BMP's own name and the output. The converter thus
    // reads the original file and not something derived from it.
    ASSERT_EQ(args.size(), 3U);
    EXPECT_EQ(args[1], r.file);
  }

  // Failing converters: load_other's error, the image as it was, one run of each.
  const std::string counted = "echo run >> \"$0.runs\"\nexit 1";
  w.program("convert", counted);
  w.program("gm", counted);
  for (const road &r : roads) {
    SCOPED_TRACE(r.what);
    // The scripts append, so the counts of the previous road must go first. On the first road the
    // files do not exist yet and the failure of remove has no effect.
    std::remove((w.bin() + "/convert.runs").c_str());
    std::remove((w.bin() + "/gm.runs").c_str());
    Lumo<float> image = marked_image();
    const std::string message = message_of<LumoIOException>([&]() { r.load(image, r.file.c_str()); });
    // Only the end of the message is searched for, because its beginning names the instance, which
    // is an image on some roads and a list on another.
    EXPECT_NE(message.find(format(r.failure, r.file.c_str())), std::string::npos) << message;
    EXPECT_EQ(image.width(), 3U);
    EXPECT_EQ(read_file(w.bin() + "/convert.runs"), "run\n");
    EXPECT_EQ(read_file(w.bin() + "/gm.runs"), "run\n");
  }
  Lumo<float> image = marked_image();
  EXPECT_EQ(message_of<LumoIOException>([&]() { image._load_bmp(nullptr, bmp.c_str()); }),
            format("[instance(3,3,1,1,%p,non-shared)] Lumo<float>::load_other(): Failed to recognize format of file "
                   "'%s'.",
                   (void *)image.data(), bmp.c_str()));

  // Read from the standard input, the data are gone: the converters would read a file named "-".
  std::remove((w.bin() + "/convert.runs").c_str());
  std::remove((w.bin() + "/gm.runs").c_str());
  // The BMP is put in place of standard input. A duplicate of the old descriptor is kept to
  // restore it, and once dup2 has made descriptor 0 refer to the file, fd itself is no longer
  // needed.
  const int saved = dup(0), fd = open(bmp.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  dup2(fd, 0);
  close(fd);
  // Descriptor 0 was changed beneath the stream, so an end-of-file or error flag left on stdin by
  // earlier reading has to be cleared before the reader uses it, and again after the old input is
  // back.
  std::clearerr(stdin);
  // The name "-" stands for standard input here. The run counters were removed just before, so a
  // new convert.runs would mean that ImageMagick had been started after all.
  const std::string from_stdin = message_of<LumoIOException>([&]() { image._load_bmp(nullptr, "-"); });
  dup2(saved, 0);
  close(saved);
  std::clearerr(stdin);
  EXPECT_EQ(from_stdin, format("[instance(3,3,1,1,%p,non-shared)] Lumo<float>::load_bmp(): Unable to load compressed "
                               "data from '(*FILE)' inputs.",
                               (void *)image.data()));
  EXPECT_FALSE(exists(w.bin() + "/convert.runs"));
  w.expect_clean({"rle.bmp", "rle.data"});
}

// The target appears only when the converter exited with 0 and wrote data of the target's
// format into a new name beside it; an old file of that name is no success and stays as it was.
TEST(ConverterSave, FailuresOfTheProgram) {
  struct row {
    const char *what, *target, *body;
    bool is_saved;
  };
  // \377\330\377 are the first bytes of a JPEG, and \211PNG\r\n\032\n is the signature of a PNG.
  // What follows is no real picture, yet two of these rows count as saved, so the start of the
  // file decides. PNG bytes pass only under a .png name and not under the unknown .xyz.
  const row rows[] = {
      {"data written", "out.jpg", "printf '\\377\\330\\377data' > \"$out\"", true},
      {"exit status 1", "out.jpg", "printf '\\377\\330\\377data' > \"$out\"; exit 1", false},
      {"nothing written", "out.jpg", "exit 0", false},
      {"empty file written", "out.jpg", ": > \"$out\"", false},
      {"PNG bytes for a JPEG", "out.jpg", "printf '\\211PNG\\r\\n\\032\\nrest' > \"$out\"", false},
      {"PNG bytes for an unknown format", "out.xyz", "printf '\\211PNG\\r\\n\\032\\nrest' > \"$out\"", false},
      {"PNG bytes for a PNG", "out.png", "printf '\\211PNG\\r\\n\\032\\nrest' > \"$out\"", true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    for (const bool is_gm : {false, true}) {
      world w;
      // Only the program under test is installed, so the other one cannot help out and the message
      // must name the right route.
      w.program(is_gm ? "gm" : "convert", r.body);
      const std::string target = w.file(r.target);
      write_file(target, "old");
      // 0640 is not what a new file gets under the common umask of 022, which is 0644. Finding it
      // again after a save means it was carried over from the old file.
      chmod(target.c_str(), 0640);
      const Lumo<unsigned char> image(2, 2, 1, 3, (unsigned char)100);
      const auto save = [&]() {
        if (is_gm) image.save_graphicsmagick_external(target.c_str(), 90);
        else image.save_imagemagick_external(target.c_str(), 90);
      };
      if (r.is_saved) {
        save();
        EXPECT_NE(read_file(target), "old");
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640U);  // the mode of the file it replaced
      } else {
        EXPECT_EQ(message_of<LumoIOException>(save),
                  format("[instance(2,2,1,3,%p,non-shared)] Lumo<unsigned char>::%s(): Failed to save file '%s' with "
                         "external command '%s'.",
                         (void *)image.data(), is_gm ? "save_graphicsmagick_external" : "save_imagemagick_external",
                         target.c_str(), is_gm ? "gm" : "magick/convert"));
        // The old file was there all along, so its mere presence must not be taken for the
        // converter's success.
        EXPECT_EQ(read_file(target), "old");
      }
      w.expect_clean({r.target});
    }
  }
}

// The command: the quality unchanged, the PNG of the image, then a new name beside the target,
// the format named where the extension does not (ImageMagick writes PNG into a .jfif).
TEST(ConverterSave, ArgumentVectors) {
  world w;
  // The fourth argument is the PNG made for the converter: it comes after the warnings option,
  // "-quality" and the number. The script copies it to the bin folder so that it can still be read
  // after the save has cleared its temporary files.
  w.program("convert", "printf '\\377\\330\\377data' > \"$out\"; /bin/cp \"$4\" \"" + w.bin() + "/input.png\"");
  w.program("gm", "printf '\\377\\330\\377data' > \"$out\"");
  // 300 does not fit into 8 bits, so an 8-bit PNG on the way to the converter would lose it.
  const Lumo<short> image(3, 2, 1, 1, (short)300);
  struct row {
    const char *target;
    unsigned int quality;
    const char *prefix;
  };
  // 0 and 250 are there to show that the quality is handed on without being forced into a range.
  // The extensions .jfif and .JIF need "JPEG:" in front of the output name, while .jpg speaks for
  // itself.
  const row rows[] = {{"photo.jpg", 0, ""}, {"photo.jfif", 250, "JPEG:"}, {"photo.JIF", 100, "JPEG:"}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.target);
    const std::string target = w.file(r.target);
    image.save_imagemagick_external(target.c_str(), r.quality);
    const std::vector<std::string> args = w.arguments("convert");
    ASSERT_EQ(args.size(), 5U);
    EXPECT_EQ(args[0], "-regard-warnings");
    EXPECT_EQ(args[1], "-quality");
    EXPECT_EQ(args[2], std::to_string(r.quality));
    EXPECT_EQ(args[3].compare(0, w.tmp().size(), w.tmp()), 0) << args[3];
    // The 7 is the length of "/.lumo_"; the rest of the name is not fixed. With an empty prefix
    // the argument has to begin directly with the target's folder, so this also catches a format
    // name where none belongs.
    EXPECT_EQ(args[4].compare(0, std::strlen(r.prefix) + w.work().size() + 7,
                              r.prefix + w.work() + "/.lumo_"),
              0)
        << args[4];
    Lumo<float> input;
    input._load_png(nullptr, (w.bin() + "/input.png").c_str());
    EXPECT_EQ(input(0), 300.0f);  // 16 bits: the values reach the converter whole
    image.save_graphicsmagick_external(target.c_str(), r.quality);
    // For gm the first argument is its subcommand "convert", which takes the place that
    // "-regard-warnings" has for ImageMagick. The quality is therefore at index 2 in both.
    EXPECT_EQ(w.arguments("gm").front(), "convert");
    EXPECT_EQ(w.arguments("gm")[2], std::to_string(r.quality));
  }
  // A name holding shell text is one argument; a folder whose name begins with '-' is no option.
  const std::string odd = w.file("a \"$(touch pwned)\" `b` \\ !.jpg");
  image.save_imagemagick_external(odd.c_str(), 90);
  EXPECT_TRUE(exists(odd));
  EXPECT_FALSE(exists(w.file("pwned")));
  {
    // The target below is relative, so the current folder must be the work folder until the file
    // and "-dash" have been removed again.
    current_folder in_work(w.work());
    mkdir("-dash", 0755);
    image.save_imagemagick_external("-dash/out.jpg", 90);
    // The 14 characters are "./-dash/.lumo_": the new name lies beside the target and has "./" in
    // front, so the program cannot take it for an option.
    EXPECT_EQ(w.arguments("convert")[4].compare(0, 14, "./-dash/.lumo_"), 0) << w.arguments("convert")[4];
    EXPECT_TRUE(exists("-dash/out.jpg"));
    std::remove("-dash/out.jpg");
    rmdir("-dash");
  }
  // A folder that takes no new file: the route's error, and the program is not run.
  std::remove((w.bin() + "/convert.args").c_str());
  const std::string nowhere = w.file("missing/out.jpg");
  EXPECT_EQ(message_of<LumoIOException>([&]() { image.save_imagemagick_external(nowhere.c_str(), 90); }),
            format("[instance(3,2,1,1,%p,non-shared)] Lumo<short>::save_imagemagick_external(): Failed to save file "
                   "'%s' with external command 'magick/convert'.",
                   (void *)image.data(), nowhere.c_str()));
  // The record of the earlier runs was removed above, so this speaks of the last call alone.
  EXPECT_FALSE(w.has_run("convert"));
  w.expect_clean({"photo.jpg", "photo.jfif", "photo.JIF", "a \"$(touch pwned)\" `b` \\ !.jpg"});
}

TEST(SaveOther, ChainAndMessages) {
  world w;
  // A depth of 2 makes the image volumetric, which brings up the first-slice warning on each of
  // these routes.
  const Lumo<float> volume(2, 2, 2, 3, 5.0f);
  const std::string target = w.file("volume.jpg");
  {
    ConsoleCapture console;
    lumo::exception_mode(1);
    // There is no converter in this world yet, so both attempts fail. The mode is left at 1 during
    // the call because the console text is part of what is checked.
    const std::string message = announced_message_of([&]() { volume.save_other(target.c_str()); });
    EXPECT_EQ(message, format("[instance(2,2,2,3,%p,non-shared)] Lumo<float>::save_other(): Failed to save file '%s'. "
                              "Format is not natively supported, and no external commands succeeded.",
                              (void *)volume.data(), target.c_str()));
    // The volumetric warning once; nothing of the attempts.
    const std::string text = console.text();
    EXPECT_NE(text.find("save_other(): File '" + target +
                        "', saving a volumetric image with an external call to ImageMagick or GraphicsMagick only "
                        "writes the first image slice."),
              std::string::npos)
        << text;
    // The errors of the single routes, and of the PNG written for them, must not reach the
    // console: the caller sees one warning and one exception for the whole chain.
    EXPECT_EQ(text.find("with external command"), std::string::npos) << text;
    EXPECT_EQ(text.find("save_png"), std::string::npos) << text;
    EXPECT_EQ(lumo::exception_mode(), 1U);
  }
  EXPECT_FALSE(exists(target));
  // GraphicsMagick takes over when ImageMagick fails.
  w.program("convert", "exit 1");
  w.program("gm", "printf '\\377\\330\\377data' > \"$out\"");
  // convert now fails and gm succeeds, so the bytes found in the target can only come from gm,
  // while the record for convert shows that it was tried.
  volume.save_other(target.c_str(), 75);
  EXPECT_EQ(read_file(target), "\377\330\377data");
  EXPECT_TRUE(w.has_run("convert"));
  // Called directly, each route names save_other in its own volumetric warning.
  w.program("convert", "printf '\\377\\330\\377data' > \"$out\"");
  for (const bool is_gm : {false, true}) {
    ConsoleCapture console;
    if (is_gm) volume.save_graphicsmagick_external(target.c_str());
    else volume.save_imagemagick_external(target.c_str());
    // Here the warning names only the program of the route that was called, unlike the one from
    // the chain above, which names both.
    EXPECT_NE(console.text().find(format("[instance(2,2,2,3,%p,non-shared)] Lumo<float>::save_other(): File '%s', "
                                         "saving a volumetric image with an external call to %s only writes the "
                                         "first image slice.",
                                         (void *)volume.data(), target.c_str(),
                                         is_gm ? "GraphicsMagick" : "ImageMagick")),
              std::string::npos)
        << console.text();
  }
  // An empty image is an empty file, with no program run.
  std::remove((w.bin() + "/gm.args").c_str());
  Lumo<int>().save_other(w.file("empty.jpg").c_str());
  EXPECT_TRUE(exists(w.file("empty.jpg")));
  EXPECT_EQ(read_file(w.file("empty.jpg")), "");
  EXPECT_FALSE(w.has_run("gm"));
  // The image is empty here too, yet a null name is refused: the name is checked before the
  // shortcut that writes an empty file.
  EXPECT_EQ(message_of<LumoArgumentException>([]() { Lumo<int>().save_other(nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<int>::save_other(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoIOException>([&]() { volume.save_magick(target.c_str()); }),
            format("[instance(2,2,2,3,%p,non-shared)] Lumo<float>::save_magick(): Unable to save file '%s' unless "
                   "libMagick++ is enabled.",
                   (void *)volume.data(), target.c_str()));
  w.expect_clean({"volume.jpg", "empty.jpg"});
}

// The entry points of TIFF, JPEG and EXR: argument checks, empty files, streams and frame
// ranges refused.
TEST(TiffJpegExr, EntryPointRefusals) {
  world w;
  Lumo<float> image = marked_image();
  const char *const name = "some.tif";
  struct range {
    unsigned int first, last, step;
    bool is_whole;
  };
  // Going by the flags, a range is whole when it spans 0 to ~0U, the largest unsigned int, with
  // the ends in either order and a step of 0 or 1. A step of 2 or a single page is not.
  const range ranges[] = {{0, ~0U, 1, true}, {~0U, 0, 0, true}, {0, ~0U, 0, true}, {0, 0, 1, false},
                          {0, ~0U, 2, false}, {3, 3, 1, false}};
  for (const range &r : ranges) {
    SCOPED_TRACE(std::to_string(r.first) + "," + std::to_string(r.last) + "," + std::to_string(r.step));
    // This loop looks at refusals only. A whole range goes on to read the file, which is tried
    // after the loop with the range (~0U, 0, 0).
    if (r.is_whole) continue;
    // No file some.tif was made. The message speaks of sub-images and not of a missing file, so
    // the range is refused before the file is opened.
    EXPECT_EQ(message_of<LumoArgumentException>([&]() { image.load_tiff(name, r.first, r.last, r.step); }),
              format("[instance(3,3,1,1,%p,non-shared)] Lumo<float>::load_tiff(): Unable to read sub-images from file "
                     "'some.tif' unless libtiff is enabled.",
                     (void *)image.data()));
    LumoList<float> list;
    // The name is null as well, but the error is about the range: the list checks the range first
    // and prints the name as '(null)'.
    EXPECT_EQ(message_of<LumoArgumentException>([&]() { list.load_tiff(nullptr, r.first, r.last, r.step); }),
              "[instance(0,0,(nil))] LumoList<float>::load_tiff(): Unable to load sub-images from file '(null)' "
              "unless libtiff is enabled.");
    EXPECT_EQ(image.width(), 3U);
  }
  // A whole range reads through the reader of last resort.
  write_file(w.file("x.tif"), "nothing known");
  EXPECT_NE(message_of<LumoIOException>([&]() { image.load_tiff(w.file("x.tif").c_str(), ~0U, 0, 0); })
                .find("load_other(): Failed to recognize format"),
            std::string::npos);
  // With the default range the list hands the call on to the image reader, so the error names
  // Lumo<float> and its empty instance instead of the list.
  EXPECT_EQ(message_of<LumoArgumentException>([&]() { LumoList<float>().load_tiff(nullptr); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::load_tiff(): Specified filename is (null).");
  // The range (0, 0) is not whole either, but the image reports the null name. Its checks come in
  // the opposite order to those of the list.
  EXPECT_EQ(message_of<LumoArgumentException>([&]() { image.load_tiff(nullptr, 0, 0); }),
            format("[instance(3,3,1,1,%p,non-shared)] Lumo<float>::load_tiff(): Specified filename is (null).",
                   (void *)image.data()));

  const Lumo<double> volume(2, 2, 2, 1, 1.0);
  {
    ConsoleCapture console;
    // A stream has no name to give to a converter, so the save is refused. The warning about the
    // slices is printed all the same, which shows that it comes before the refusal.
    EXPECT_EQ(announced_message_of([&]() { volume._save_jpeg(stdout, nullptr); }),
              format("[instance(2,2,2,1,%p,non-shared)] Lumo<double>::save_jpeg(): Unable to save data in '(*FILE)' "
                     "unless libjpeg is enabled.",
                     (void *)volume.data()));
    EXPECT_NE(console.text().find("save_jpeg(): Instance is volumetric, only the first slice will be saved in file "
                                  "'(FILE*)'."),
              std::string::npos);
  }
  Lumo<double>()._save_jpeg(stdout, nullptr);  // nothing written, no error
  for (const char *empty : {"empty.jpg", "empty.tif", "empty.exr"}) {
    const std::string target = w.file(empty);
    // "empty." has six characters, so index 6 is the first letter of the extension: j, t or e.
    if (empty[6] == 'j') Lumo<double>()._save_jpeg(nullptr, target.c_str());
    else if (empty[6] == 't') Lumo<double>().save_tiff(target.c_str());
    else Lumo<double>().save_exr(target.c_str());
    EXPECT_TRUE(exists(target)) << empty;
  }
  LumoList<short>().save_tiff(w.file("empty_list.tif").c_str());
  EXPECT_TRUE(exists(w.file("empty_list.tif")));
  // Each entry pairs the name expected in the message with the call. volume is not empty, so this
  // covers null names apart from the case of empty images above.
  for (const auto &call : std::vector<std::pair<std::string, std::function<void()>>>{
           {"save_tiff", [&]() { volume.save_tiff(nullptr); }},
           {"save_exr", [&]() { volume.save_exr(nullptr); }},
           {"save_jpeg", [&]() { volume._save_jpeg(nullptr, nullptr); }}})
    EXPECT_EQ(message_of<LumoArgumentException>(call.second),
              format("[instance(2,2,2,1,%p,non-shared)] Lumo<double>::%s(): Specified filename is (null).",
                     (void *)volume.data(), call.first.c_str()));
  EXPECT_EQ(message_of<LumoArgumentException>([]() { LumoList<char>().save_tiff(nullptr); }),
            "[instance(0,0,(nil))] LumoList<char>::save_tiff(): Specified filename is (null).");
  w.expect_clean({"x.tif", "empty.jpg", "empty.tif", "empty.exr", "empty_list.tif"});
}

// The delay in hundredths: floor(100/fps + 0.5), within 0-65535.
TEST(GifSave, DelayAndFrames) {
  world w;
  // The sixth argument is the first frame, since five arguments with the options come before it.
  // The copy in the bin folder outlives the temporary file.
  w.program("convert", "printf 'GIF89a' > \"$out\"; /bin/cp \"$6\" \"" + w.bin() + "/frame1.png\"");
  LumoList<float> frames;
  frames.insert(Lumo<float>(4, 3, 1, 1, 50.0f));
  // The second frame has two slices and four channels. The eight arguments expected below are five
  // for the options, one for each frame and one for the output, so its depth adds no further file.
  frames.insert(Lumo<float>(4, 3, 2, 4, 60.0f));
  struct row {
    float fps;
    const char *delay;
  };
  // At 25 fps floor(4 + 0.5) is 4, at 30 floor(3.83) is 3, at 7 floor(14.79) is 14 and at 0.5
  // floor(200.5) is 200. At -3 the result is -33 and is raised to 0. Zero fps, where the quotient
  // has no finite value, and 1e-6, which gives 100 million, both end at 65535.
  const row rows[] = {{25, "4"}, {30, "3"}, {7, "14"}, {0.5f, "200"}, {-3, "0"}, {0, "65535"}, {1e-6f, "65535"}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.fps);
    frames.save_gif_external(w.file("anim.gif").c_str(), r.fps, 2);
    const std::vector<std::string> args = w.arguments("convert");
    ASSERT_EQ(args.size(), 8U);
    EXPECT_EQ(args[0], "-regard-warnings");
    EXPECT_EQ(args[1], "-delay");
    EXPECT_EQ(args[2], r.delay);
    EXPECT_EQ(args[3], "-loop");
    EXPECT_EQ(args[4], "2");
  }
  // A gray frame becomes three equal channels.
  Lumo<float> first;
  // frame1.png was copied in the last round of the loop; the rate does not change the frames, so
  // any round would do.
  first._load_png(nullptr, (w.bin() + "/frame1.png").c_str());
  EXPECT_EQ(first.spectrum(), 3U);
  EXPECT_EQ(first(0, 0, 0, 2), 50.0f);
  EXPECT_EQ(read_file(w.file("anim.gif")), "GIF89a");
  w.program("convert", "exit 1");
  // The capacity and the address are read from the list itself, because neither follows from its
  // two images. The earlier animation must survive this failed save, as the next check shows.
  EXPECT_EQ(message_of<LumoIOException>([&]() { frames.save_gif_external(w.file("anim.gif").c_str()); }),
            format("[instance(2,%u,%p)] LumoList<float>::save_gif_external(): Failed to save file '%s' with external "
                   "command 'magick/convert'.",
                   frames.capacity(), (void *)frames.images(), w.file("anim.gif").c_str()));
  EXPECT_EQ(read_file(w.file("anim.gif")), "GIF89a");
  w.expect_clean({"anim.gif"});
}

// The real programs. ----------------------------------------------------------------------

namespace {

bool has_program(const char *name) {
  const char *const path = std::getenv("PATH");
  std::string all = path ? path : "";
  std::size_t start = 0;
  // For "/usr/bin:/bin" the first round finds ':' at 8 and tests /usr/bin, then starts at 9, finds
  // no further ':' and tests /bin as the rest. An unset PATH becomes an empty string, which yields
  // one empty entry and so false.
  while (start <= all.size()) {
    const std::size_t end = all.find(':', start);
    const std::string folder = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Empty entries are passed over, as the library's own search does, so a program in the current
    // folder does not count as installed.
    if (!folder.empty() && !access((folder + "/" + name).c_str(), X_OK)) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
// function the test would simply go on. The tests use it as their first line, so nothing has been
// created when they are skipped.
#define REQUIRE_PROGRAMS_(...) \
  for (const char *program : {__VA_ARGS__}) \
    if (!has_program(program)) GTEST_SKIP() << program << " is not installed";

// A test picture: smooth ramps, so that lossy codecs keep it close.
Lumo<float> ramps(unsigned int w, unsigned int h, unsigned int s, float phase = 0) {
  // The value is phase + 4x + 3y + 60c, wrapped at 256. With phase 0, x = 10, y = 5 and c = 2 give
  // 175, while x = 39, y = 29 and c = 2 give 363, which becomes 107. With a whole phase the values
  // are whole numbers from 0 to 255, so an 8-bit lossless format returns them exactly.
  Lumo<float> image(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) image(x, y, 0, c) = std::fmod(phase + 4.0f * x + 3.0f * y + 60.0f * c, 256.0f);
  return image;
}

// The mean of the absolute differences over all samples. The number of samples is taken from a
// alone, so a must not be empty and b must have at least as many; check the size of a loaded image
// before calling this.
double mean_difference(const Lumo<float> &a, const Lumo<float> &b) {
  double sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += std::fabs((double)a.data()[k] - b.data()[k]);
  return sum / (double)a.size();
}

// argv holds the program and its arguments, and status 0 counts as acceptance. The output goes to
// /dev/null because only the status matters.
bool checker_accepts(const std::vector<std::string> &argv) {
  return lumo::run_program(argv, false, "/dev/null") == 0;
}

}  // namespace

TEST(RealConverters, JpegRoundTrips) {
  REQUIRE_PROGRAMS_("convert", "gm", "djpeg");
  world w(true);
  const Lumo<float> picture = ramps(40, 30, 3);
  for (const char *name : {"photo.jpg", "photo.jfif", "photo.JIF", "photo.jpeg"}) {
    SCOPED_TRACE(name);
    const std::string target = w.file(name);
    picture._save_jpeg(nullptr, target.c_str(), 95);
    // The readers go by the contents, so a PNG under a JPEG name would load without trouble and
    // pass the comparison below. Only a program that insists on JPEG data can rule that out.
    EXPECT_TRUE(checker_accepts({"djpeg", "-pnm", target}));
    Lumo<float> back;
    back.load_other(target.c_str());
    ASSERT_EQ(back.width(), 40U);
    ASSERT_EQ(back.spectrum(), 3U);
    // JPEG is lossy, so an average error of less than 6 levels out of 256 is accepted instead of
    // equality.
    EXPECT_LT(mean_difference(picture, back), 6.0);
    Lumo<float> by_gm;
    by_gm.load_graphicsmagick_external(target.c_str());
    EXPECT_LT(mean_difference(picture, by_gm), 6.0);
  }
  // Cut in half, a JPEG is no picture with a grey half for either converter.
  const std::string whole = read_file(w.file("photo.jpg"));
  write_file(w.file("cut.jpg"), whole.substr(0, whole.size() / 2));
  Lumo<float> image;
  EXPECT_THROW(image.load_imagemagick_external(w.file("cut.jpg").c_str()), LumoIOException);
  EXPECT_THROW(image.load_graphicsmagick_external(w.file("cut.jpg").c_str()), LumoIOException);
  EXPECT_TRUE(image.is_empty());
  w.expect_clean({"photo.jpg", "photo.jfif", "photo.JIF", "photo.jpeg", "cut.jpg"});
}

TEST(RealConverters, TiffPagesAndExr) {
  REQUIRE_PROGRAMS_("convert", "tiffinfo", "exrheader");
  world w(true);
  LumoList<float> pages;
  // Widths of 20, 21 and 22 and different phases make every page distinct, so a page that is
  // missing, repeated or out of order shows up below.
  for (unsigned int k = 0; k < 3; ++k) ramps(20 + k, 10, 3, 10.0f * k).move_to(pages);
  const std::string tif = w.file("pages.tif");
  pages.save_tiff(tif.c_str());
  const std::string info = w.file("info.txt");
  ASSERT_EQ(lumo::run_program({"tiffinfo", tif}, false, info.c_str()), 0);
  const std::string text = read_file(info);
  std::size_t directories = 0;
  // The assignment in the condition moves at to the next match, and ++at steps past its first
  // letter so that the same match is not found again.
  for (std::size_t at = 0; (at = text.find("TIFF Directory", at)) != std::string::npos; ++at) ++directories;
  EXPECT_EQ(directories, 3U);
  // The report lies in the work folder and is not among the files expected there at the end.
  std::remove(info.c_str());
  LumoList<float> back;
  back.load_tiff(tif.c_str());
  ASSERT_EQ(back.size(), 3U);
  for (unsigned int k = 0; k < 3; ++k) {
    ASSERT_EQ(back[k].width(), 20 + k);
    EXPECT_EQ(mean_difference(pages[k], back[k]), 0.0) << k;  // lossless
  }
  Lumo<float> first;
  first.load_tiff(tif.c_str());
  // 20 is the width of the first page alone: a single image takes that page and not all three.
  EXPECT_EQ(first.width(), 20U);

  const std::string exr = w.file("picture.exr");
  ramps(16, 8, 3).save_exr(exr.c_str());
  EXPECT_TRUE(checker_accepts({"exrheader", exr}));
  Lumo<float> from_exr;
  from_exr.load_other(exr.c_str());
  EXPECT_EQ(from_exr.width(), 16U);
  EXPECT_EQ(from_exr.height(), 8U);
  w.expect_clean({"pages.tif", "picture.exr"});
}

// An optimised animation stores its later frames as patches: both converters give whole frames.
TEST(RealConverters, GifFramesCoalesced) {
  REQUIRE_PROGRAMS_("convert", "gm", "convert-im6.q16");
  world w(true);
  LumoList<float> frames;
  // Each frame adds a red square to the one before.
  for (unsigned int k = 0; k < 3; ++k) {
    Lumo<float> frame(40, 30, 1, 3, 255.0f);
    // Frame k holds the squares 0 to k. Square j covers 6x6 pixels from x = 5 + 8j and y = 5 + 6j,
    // so the last one ends at x = 26, y = 22, inside the 40x30 picture. Clearing green and blue
    // turns white into red. Two colours fit any GIF palette, which is why the comparison below can
    // demand exact equality.
    for (unsigned int j = 0; j <= k; ++j)
      for (unsigned int y = 5 + 6 * j; y < 11 + 6 * j; ++y)
        for (unsigned int x = 5 + 8 * j; x < 11 + 8 * j; ++x) frame(x, y, 0, 1) = frame(x, y, 0, 2) = 0;
    frame.move_to(frames);
  }
  const std::string plain = w.file("plain.gif"), optimised = w.file("optimised.gif");
  frames.save_gif_external(plain.c_str(), 10, 0);
  ASSERT_EQ(lumo::run_program({"convert-im6.q16", plain, "-layers", "optimize", optimised}), 0);
  for (const bool is_gm : {false, true}) {
    SCOPED_TRACE(is_gm ? "gm" : "convert");
    LumoList<float> back;
    back._load_gif_external(optimised.c_str(), is_gm);
    ASSERT_EQ(back.size(), 3U);
    for (unsigned int k = 0; k < 3; ++k) {
      EXPECT_EQ(back[k].width(), 40U);
      EXPECT_EQ(back[k].height(), 30U);
      // The frame read back is brought to one slice and three channels first, because
      // mean_difference walks through both images sample by sample and the reader may give another
      // number of channels.
      EXPECT_EQ(mean_difference(frames[k], back[k].get_resize(-100, -100, 1, 3)), 0.0) << k;
    }
  }
  Lumo<float> volume;
  volume.load_gif_external(optimised.c_str());
  EXPECT_EQ(volume.depth(), 3U);
  EXPECT_EQ(volume.width(), 40U);
  const std::string delay = w.file("delay.txt");
  // 10 frames per second are floor(100/10 + 0.5) = 10 hundredths, printed once for each of the
  // three frames.
  ASSERT_EQ(lumo::run_program({"convert-im6.q16", plain, "-format", "%T\\n", "info:"}, false, delay.c_str()), 0);
  EXPECT_EQ(read_file(delay), "10\n10\n10\n");
  std::remove(delay.c_str());
  // Not a GIF for any reader: the list's error.
  write_file(w.file("bad.gif"), "GIF89a but nothing else");
  LumoList<float> none;
  EXPECT_EQ(message_of<LumoIOException>([&]() { none.load_gif_external(w.file("bad.gif").c_str()); }),
            format("[instance(0,0,(nil))] LumoList<float>::load_gif_external(): Failed to open file '%s'.",
                   w.file("bad.gif").c_str()));
  w.expect_clean({"plain.gif", "optimised.gif", "bad.gif"});
}

// A run-length coded BMP as ImageMagick writes it, read by name through ImageMagick: by its
// extension and, without one, by its signature.
TEST(RealConverters, CompressedBmpFromImageMagick) {
  REQUIRE_PROGRAMS_("convert");
  world w(true);
  Lumo<float> picture(40, 30, 1, 3, 255.0f);
  // A red block, and below it a line whose red is cleared, leaving cyan. Three colours on long
  // even runs suit both a palette and run-length coding, so nothing is lost on the way.
  for (unsigned int y = 5; y < 20; ++y)
    for (unsigned int x = 8; x < 30; ++x) picture(x, y, 0, 1) = picture(x, y, 0, 2) = 0;
  for (unsigned int x = 0; x < 40; ++x) picture(x, 25, 0, 0) = 0;
  const std::string png = w.file("source.png"), bmp = w.file("rle.bmp"), bare = w.file("rle");
  picture._save_png(nullptr, png.c_str());
  ASSERT_EQ(lumo::run_program({"convert", png, "-type", "palette", "-compress", "RLE", "bmp3:" + bmp}, false, "/dev/null"), 0);
  const std::string bytes = read_file(bmp);
  // The size is checked before byte 30 is read. That byte must be 1, since an uncompressed file
  // would be read without a converter and the test would miss its purpose.
  ASSERT_GT(bytes.size(), 54U);
  ASSERT_EQ(bytes[30], 1) << "not RLE8";
  write_file(bare, bytes);
  for (const std::string &name : {bmp, bare}) {
    SCOPED_TRACE(name);
    Lumo<float> back;
    back.load(name.c_str());
    // The shapes must agree before the samples are compared one by one.
    ASSERT_TRUE(back.is_sameXYZC(picture));
    EXPECT_EQ(mean_difference(picture, back), 0.0);
  }
  w.expect_clean({"source.png", "rle.bmp", "rle"});
}

TEST(RealConverters, DcrawRefusesAnOrdinaryFile) {
  REQUIRE_PROGRAMS_("dcraw");
  world w(true);
  // 4096 equal letters under a camera file's extension: the name alone must not be enough for a
  // load.
  write_file(w.file("not_raw.nef"), std::string(4096, 'x'));
  Lumo<float> image;
  EXPECT_THROW(image.load_dcraw_external(w.file("not_raw.nef").c_str()), LumoIOException);
  w.expect_clean({"not_raw.nef"});
}

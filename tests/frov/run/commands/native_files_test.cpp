// output and input of the native formats: round trips with pixel types and names, format
// prefixes, crops of .lumo files, .fvz checks, command files, empty files, unknown files and
// formats no reader or writer takes, and nothing left in the temporary folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frov/command_lines.h"
#include "lumo/io/paths.h"

using namespace frov_test;

namespace {

// A private folder for the files of one test, removed with what it holds.
struct folder {
  std::string path;
  folder() {
    char name[] = "/tmp/frov_native_files_XXXXXX";
    path = mkdtemp(name);
  }
  ~folder() {
    const std::vector<std::string> all = entries(path);
    for (const std::string &e : all) std::remove((path + "/" + e).c_str());
    rmdir(path.c_str());
  }
  std::string operator/(const char *name) const { return path + "/" + name; }
  static std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> res;
    if (DIR *d = opendir(dir.c_str())) {
      while (const dirent *e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") res.push_back(e->d_name);
      closedir(d);
    }
    return res;
  }
};

// Points the library's temporary folder at a private one while it lives: the shared one also
// holds the files of tests running at the same time.
struct private_temporary_folder {
  folder dir;
  private_temporary_folder() { lumo_library::lumo::temporary_path(dir.path.c_str()); }
  ~private_temporary_folder() { lumo_library::lumo::temporary_path(nullptr, true); }
  std::vector<std::string> entries() const { return folder::entries(dir.path); }
};

bool exists(const std::string &path) {
  struct stat st;
  return !lstat(path.c_str(), &st);
}

void write_text(const std::string &path, const char *text) {
  std::FILE *const f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs(text, f);
  std::fclose(f);
}

std::string line(const char *format, const std::string &a, const std::string &b = "") {
  char text[2048];
  std::snprintf(text, sizeof(text), format, a.c_str(), b.c_str());
  return text;
}

}  // namespace

TEST(NativeFiles, RoundTrips) {
  const folder dir;
  const test_image a = named("a", image(2, 1, 1, 2, {1.5f, -2, 300, 4})), b = named("b", image(1, 1, 1, 1, {7}));
  const test_image e = named("e", image(0, 0, 0, 0));
  // "L" stands for the file's name: images of a plain list are named after the file.
  const test_image la = named("L", image(2, 1, 1, 2, {1.5f, -2, 300, 4})), lb = named("L~", image(1, 1, 1, 1, {7})),
                   le = named("L~", image(0, 0, 0, 0));
  struct round_trip {
    const char *file, *options, *ext;
    std::vector<test_image> back;  // what input gives back
    const char *type;              // the pixel type the log names
  };
  const round_trip cases[] = {
      {"l.lumo", "", "lumo", {la, lb, le}, "float"},
      {"z.LUMOZ", "", "lumoz", {la, lb, le}, "float"},
      // Names come back from .fvz archives, also from a name without extension.
      {"n.fvz", "", "fvz", {a, b, e}, "float"},
      {"noext", "", "", {a, b, e}, "float"},
      // Values converted to the type named in the options.
      {"s.lumo", ",short", "lumo", {named("L", image(2, 1, 1, 2, {1, -2, 300, 4})), lb, le}, "short"},
      {"d.fvz", ",double", "fvz", {a, b, e}, "double"},
  };
  for (const round_trip &c : cases) {
    const std::string target = dir / c.file;
    const line_result out = run_line(("o " + target + c.options).c_str(), {a, b, e});
    ASSERT_FALSE(out.is_error) << c.file << ": " << out.error;
    EXPECT_NE(out.console.find(line("Output images [0,1,2] as %s file '%s', with pixel type '", c.ext, target) + c.type +
                               "'."),
              std::string::npos)
        << out.console;
    expect_images(out, {a, b, e}, c.file);  // output changes nothing
    std::vector<test_image> back = c.back;
    const std::string copy = Lumo<char>::string(target.c_str()).get_copymark()._data;
    for (test_image &s : back)
      if (s.name && !std::strcmp(s.name, "L")) s.name = target.c_str();
      else if (s.name && !std::strcmp(s.name, "L~")) s.name = copy.c_str();
    const line_result in = run_line(("i " + target).c_str());
    ASSERT_FALSE(in.is_error) << c.file << ": " << in.error;
    expect_images(in, back, c.file);
  }
  // The auto type is the smallest that holds every value.
  const line_result out = run_line(("o " + (dir / "u.lumo")).c_str(), {named("i", image(2, 1, 1, 1, {0, 200}))});
  EXPECT_NE(out.console.find("with pixel type 'uchar'."), std::string::npos) << out.console;
}

TEST(NativeFiles, DotsOfFolderNamesStartNoExtension) {
  const folder dir;
  const std::string sub = dir / "my.dir";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2}));
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  ASSERT_EQ(chdir(sub.c_str()), 0);
  // Each name has no extension: the native format, as for a plain name.
  for (const std::string &name : {std::string("./noext"), std::string("../my.dir/noext"), std::string("../x"),
                                   sub + "/noext"}) {
    SCOPED_TRACE(name);
    const line_result out = run_line(("o " + name).c_str(), {a});
    EXPECT_FALSE(out.is_error) << out.error;
    const line_result in = run_line(("i " + name).c_str());
    ASSERT_FALSE(in.is_error) << in.error;
    expect_images(in, {a}, name.c_str());
  }
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(folder::entries(sub), std::vector<std::string>{"noext"});
  std::remove((sub + "/noext").c_str());
  rmdir(sub.c_str());
}

TEST(NativeFiles, PrefixesAndStreams) {
  const folder dir;
  const private_temporary_folder temporaries;
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2}));
  // A prefix names the format of a name whatever its extension; the temporary goes away.
  const std::string result = dir / "result.bin";
  const line_result out = run_line(("o lumoz:" + result).c_str(), {a});
  ASSERT_FALSE(out.is_error) << out.error;
  const line_result in = run_line(("i lumoz:" + result).c_str());
  ASSERT_FALSE(in.is_error) << in.error;
  expect_images(in, {named(result.c_str(), image(2, 1, 1, 1, {1, 2}))}, "lumoz:");
  // A single letter before a colon is part of the name.
  const line_result drive = run_line("i c:missing.lumo");
  EXPECT_EQ(drive.error, "*** Error in ./ *** Unknown filename 'c:missing.lumo'.");
  EXPECT_EQ(temporaries.entries(), std::vector<std::string>());
}

TEST(NativeFiles, CropsOfLumoFiles) {
  const folder dir;
  const std::string file = dir / "c.lumo";
  const test_image a = image(3, 2, 1, 1, {0, 1, 2, 3, 4, 5}), b = image(2, 2, 1, 1, {6, 7, 8, 9});
  ASSERT_FALSE(run_line(("o " + file).c_str(), {a, b}).is_error);
  struct crop_case {
    const char *options, *log;
    std::vector<test_image> after;
  };
  const crop_case cases[] = {
      {"0,-1", "Input crop [0] -> [-1] of file '%s' at position 0 (2 images [0] = 3x2x1x1, [1] = 2x2x1x1).", {a, b}},
      {"1,1", "Input crop [1] -> [1] of file '%s' at position 0 (1 image 2x2x1x1).", {b}},
      {"0,0,1,2", "Input crop [0](1) -> [0](2) of file '%s' at position 0 (1 image 2x2x1x1).", {image(2, 2, 1, 1, {1, 2, 4, 5})}},
      {"0,0,0,1,1,1", "Input crop [0](0,1) -> [0](1,1) of file '%s' at position 0 (1 image 2x1x1x1).", {image(2, 1, 1, 1, {3, 4})}},
      {"0.6,1.4", "Input crop [1] -> [1] of file '%s' at position 0 (1 image 2x2x1x1).", {b}},
  };
  for (const crop_case &c : cases) {
    const line_result res = run_line(("i " + file + "," + c.options).c_str());
    ASSERT_FALSE(res.is_error) << c.options << ": " << res.error;
    std::vector<test_image> after = c.after;
    for (test_image &s : after) s.name = nullptr;
    ASSERT_EQ(res.images._count, after.size()) << c.options;
    for (std::size_t k = 0; k < after.size(); ++k) { const Lumo<float> expected = image_of(after[k]); EXPECT_TRUE(res.images[k].is_sameXYZC(expected) && !std::memcmp(res.images[k]._data, expected._data, expected.size() * sizeof(float))) << c.options; }
    EXPECT_NE(res.console.find(line(c.log, file)), std::string::npos) << res.console;
  }
  for (const char *options : {"2", "0,1,2", "-2,1", "0,x", "1e20,1"}) {
    const line_result res = run_line(("i " + file + "," + options).c_str());
    EXPECT_EQ(res.error, line("*** Error in ./ *** Command 'input': .lumo file '%s', invalid file options '%s'.", file, options));
    EXPECT_TRUE(res.images.is_empty()) << options;
  }
}

TEST(NativeFiles, FvzChecksEmptyAndCommandFiles) {
  const folder dir;
  // A native list whose last image is no names image is no .fvz archive.
  const std::string fake = dir / "fake.fvz", plain = dir / "plain.lumo";
  ASSERT_FALSE(run_line(("o " + plain).c_str(), {image(2, 1, 1, 1)}).is_error);
  ASSERT_EQ(std::rename(plain.c_str(), fake.c_str()), 0);
  EXPECT_EQ(run_line(("i " + fake).c_str()).error,
            line("*** Error in ./ *** Command 'input': File '%s' is not in .fvz format (magic number not found).", fake));
  // Two images and a names image with one name.
  const std::string odd = dir / "odd.fvz", odd_list = dir / "odd.lumo";
  ASSERT_FALSE(run_line(("o " + odd_list).c_str(), {image(1, 1, 1, 1), image(1, 1, 1, 1),
                                                    image(1, 6, 1, 1, {70, 86, 90, 0, 97, 0})}).is_error);
  ASSERT_EQ(std::rename(odd_list.c_str(), odd.c_str()), 0);
  EXPECT_EQ(run_line(("i " + odd).c_str()).error,
            line("*** Error in ./ *** Command 'input': File '%s' is not in .fvz format (numbers of images and names do "
                 "not match).", odd));
  // A file of size 0 is one empty image named after it, whatever its extension.
  const std::string zero = dir / "zero.png";
  write_text(zero, "");
  expect_images(run_line(("i " + zero).c_str()), {named(zero.c_str(), image(0, 0, 0, 0))}, "size 0");
  // A command file adds its commands and no image.
  const std::string commands = dir / "more.frov";
  write_text(commands, "twice_value :\n  * 2\n");
  const line_result res = run_line(("i " + commands).c_str(), {image(1, 1, 1, 1, {3})});
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_EQ(res.images._count, 1U);
  EXPECT_NE(res.console.find(line("Input custom command file '%s' (1 new, total: ", commands)), std::string::npos)
      << res.console;
  // A folder is no command file, even named like one.
  const std::string folder_named = dir / "folder.frov";
  ASSERT_EQ(mkdir(folder_named.c_str(), 0700), 0);
  EXPECT_EQ(run_line(("i " + folder_named).c_str()).error,
            line("*** Error in ./ *** Command 'input': Unable to read custom command file '%s' (Is a directory).",
                 folder_named));
  rmdir(folder_named.c_str());
}

TEST(NativeFiles, UnknownFilesAndFormats) {
  const folder dir;
  const std::string png = dir / "x.png";
  const line_case cases[] = {
      {"i nofile.lumo", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown filename 'nofile.lumo'.", ""},
      {"nofile.png", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'nofile.png'."},
      {"mirorr", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'mirorr' (did you mean 'mirror' ?)."},
  };
  for (const line_case &c : cases) expect_line(c);
  write_text(png, "not really");
  EXPECT_EQ(run_line(("i " + png).c_str()).error,
            line("*** Error in ./ *** [instance(0,0,(nil))] frovList<float>::load(): Failed to recognize format of file "
                 "'%s'.", png));
  EXPECT_EQ(run_line(("i " + png + ",3").c_str()).error,
            line("*** Error in ./ *** Command 'input': File '%s', format does not take any input options (options '%s' "
                 "specified).", png, "3"));
  const std::string out_off = dir / "y.off";
  const line_result out = run_line(("o " + out_off).c_str(), {image(1, 1, 1, 1)});
  // An image that is no 3D object is not written as a mesh.
  EXPECT_EQ(out.error, line("*** Error in ./ *** Command 'output': 3D object file '%s', invalid 3D object [0] in selected "
                            "image [0] (Lumo3d has invalid dimensions (1,1,1,1)).", out_off));
  EXPECT_FALSE(exists(out_off));
  const std::string bad_type = dir / "t.lumo";
  EXPECT_EQ(run_line(("o " + bad_type + ",bytes").c_str(), {image(1, 1, 1, 1)}).error,
            line("*** Error in ./ *** Command 'output': File '%s', invalid specified pixel type '%s'.", bad_type, "bytes"));
  EXPECT_FALSE(exists(bad_type));
}

// Functions that reach outside the parser: date(), fsize(), isdir(), isfile() and the ext() hook.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/math_helpers.h"
#include "support/test_helpers.h"

using namespace math_test;
using lumo_test::values_of;

namespace {
// Owns a new folder under /tmp and removes it with its contents on destruction. Paths handed out
// by file() are valid only while the object lives, so each test keeps it as a local variable.
struct scratch_folder {
  std::string path;
  scratch_folder() {
    // mkdtemp() replaces the X characters in place, which is why this is a writable array and not
    // a pointer to a literal.
    char templ[] = "/tmp/lumo_math_files_XXXXXX";
    path = mkdtemp(templ);
  }
  ~scratch_folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  // Writes the content byte for byte, by its size and in binary mode, and returns the full path
  // for use in an expression.
  std::string file(const char *name, const std::string &content) const {
    const std::string p = path + "/" + name;
    std::FILE *const f = std::fopen(p.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return p;
  }
};

// The format must hold exactly one %s, which receives the path. A result longer than 4095
// characters would be cut.
std::string with(const char *format, const std::string &name) {
  char expr[4096];
  std::snprintf(expr, sizeof(expr), format, name.c_str());
  return expr;
}
}  // namespace

// Attributes 0 to 6 select a field. The C structure counts years from 1900 and months from 0,
// hence the corrections in the expected values.
TEST(Date, FieldsOfNow) {
  const std::time_t now = std::time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  const std::vector<double> all = eval_vector("date()");
  ASSERT_EQ(all.size(), 7U);
  EXPECT_EQ(all[0], t.tm_year + 1900);
  EXPECT_EQ(all[1], t.tm_mon + 1);
  EXPECT_EQ(all[3], t.tm_wday);
  EXPECT_EQ(eval("date(0)"), t.tm_year + 1900);
  EXPECT_GE(eval("date(1)"), 1);
  EXPECT_LE(eval("date(1)"), 12);
  // 7 is the first index past the seven fields, 0.5 lies between two, and -1 is below the range;
  // each gives -1 and not an error.
  EXPECT_EQ(eval("date(7)"), -1);
  EXPECT_EQ(eval("date(0.5)"), -1);
  EXPECT_EQ(eval("date(-1)"), -1);
  const std::vector<double> ymd = eval_vector("date([0,1,2])");
  ASSERT_EQ(ymd.size(), 3U);
  EXPECT_EQ(ymd[0], t.tm_year + 1900);
  EXPECT_EQ(ymd[1], t.tm_mon + 1);
  // The attribute is evaluated each time.
  EXPECT_EQ(eval("k=1;date(k-1)"), t.tm_year + 1900);
}

TEST(Date, FieldsOfAFilesModificationTime) {
  scratch_folder dir;
  const std::string name = dir.file("stamped", "x");
  struct tm when = {};
  when.tm_year = 2001 - 1900, when.tm_mon = 6, when.tm_mday = 14, when.tm_hour = 9, when.tm_min = 30, when.tm_sec = 5;
  // A negative value lets mktime() work out whether daylight saving time applies. The call also
  // fills in tm_wday, which the test expects below.
  when.tm_isdst = -1;
  const std::time_t stamp = mktime(&when);
  // The first entry is the access time, the second the modification time.
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  // Attribute 3, the weekday, is asked for last: the result follows the order of the request, not
  // that of the fields.
  EXPECT_EQ(eval_vector(with("date([0,1,2,4,5,6,3],%s)", name).c_str()),
            (std::vector<double>{2001, 7, 14, 9, 30, 5, (double)when.tm_wday}));
  EXPECT_EQ(eval(with("date(2,   %s  )", name).c_str()), 14);  // blanks around the name are ignored
  EXPECT_EQ(eval(with("date(0,%s.missing)", name).c_str()), -1);
  EXPECT_EQ(eval_vector(with("date([4,5],%s.missing)", name).c_str()), (std::vector<double>{-1, -1}));
  // The comma alone selects the file form. With an empty name it gives -1, whereas date(0) reads
  // the clock.
  EXPECT_EQ(eval("date(0,)"), -1);
  EXPECT_EQ(eval("date(0, )"), -1);
  EXPECT_NE(error_of("date(,abc)").find("Missing argument"), std::string::npos) << error_of("date(,abc)");
}

TEST(FileTests, SizesAndKindsWithoutBlocking) {
  scratch_folder dir;
  const std::string file = dir.file("data.bin", std::string(1234, 'x')), empty = dir.file("empty", "");
  const std::string fifo = dir.path + "/fifo";
  // Opening a FIFO for reading normally waits for a writer. There is none here, so a function that
  // opened the path that way would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    double size, isfile, isdir;
  } cases[] = {
      {file, 1234, 1, 0},
      {empty, 0, 1, 0},
      {dir.path, -1, 0, 1},  // a folder: no size, not a file
      {fifo, -1, 1, 0},      // a FIFO without writer: answered at once
      {dir.path + "/missing", -1, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(eval(with("fsize(%s)", c.path).c_str()), c.size) << c.path;
    EXPECT_EQ(eval(with("isfile(%s)", c.path).c_str()), c.isfile) << c.path;
    EXPECT_EQ(eval(with("isdir(%s)", c.path).c_str()), c.isdir) << c.path;
  }
  EXPECT_EQ(eval(with("fsize(  %s )", file).c_str()), 1234);  // fsize() trims, isfile() takes the text as written
  // The blank becomes part of the path, and no such file exists.
  EXPECT_EQ(eval(with("isfile( %s)", file).c_str()), 0);
  EXPECT_EQ(eval("isfile()"), 0);
  EXPECT_EQ(eval("isdir()"), 0);
  EXPECT_EQ(eval("fsize()"), -1);
}

// The parser is built while the file is missing, so isfile() is fixed at 0. After the file appears
// the result is 0*100+3 = 3; a test made at evaluation would give 103.
TEST(FileTests, IsfileIsDecidedWhenCompiled) {
  scratch_folder dir;
  const std::string later = dir.path + "/later";
  parser mp(("isfile(" + later + ")*100+fsize(" + later + ")").c_str(), "eval", Lumo<float>::const_empty());
  dir.file("later", "abc");
  EXPECT_EQ(mp(0, 0, 0, 0), 3);  // fsize() looks at each evaluation
  mp.end();
  // A new compilation sees the file.
  EXPECT_EQ(eval(with("isfile(%s)", later).c_str()), 1);
}

namespace {
std::string last_command;
const void *last_list = nullptr;
// Copies the command so that the tests can read it after the call, and returns 3 for one known
// text and NaN otherwise, which shows that the hook's result becomes the value of ext().
double recording_hook(char *command, const void *list) {
  last_command = command;
  last_list = list;
  return last_command == "status3" ? 3 : std::nan("");
}
// The destructor sets the hook to null, not to the one installed before, so two guards must not be
// nested.
struct ext_hook_guard {
  explicit ext_hook_guard(lumo::ext_hook hook) { lumo::set_ext_hook(hook); }
  ~ext_hook_guard() { lumo::set_ext_hook(nullptr); }
};
}  // namespace

TEST(Ext, ArgumentsBecomeOneCommandLine) {
  ext_hook_guard use(recording_hook);
  LumoList<float> list(2);
  // A number among the arguments is written as digits, but values in a vector are character codes:
  // the 0 in [65,66,0,67] ends the command after "AB".
  const struct {
    const char *expr, *command;
  } cases[] = {
      {"ext('a',0,'b')", "a0b"},
      {"ext(1/3)", "0.33333333333333331"},
      {"ext([65,66,0,67])", "AB"},
      {"ext('status',1+2)", "status3"},
      {"ext([120,321])", "xA"},  // the low 8 bits of each value
  };
  for (const auto &c : cases) {
    Lumo<float> out;
    const double v = eval(c.expr, Lumo<float>::const_empty(), 0, 0, 0, 0, &out, &list, &list);
    EXPECT_EQ(last_command, c.command) << c.expr;
    EXPECT_EQ(last_list, &list) << c.expr;
    if (last_command == "status3") EXPECT_EQ(v, 3);
    else EXPECT_TRUE(std::isnan(v)) << c.expr;
  }
  EXPECT_NE(error_of("ext()").find("Missing argument"), std::string::npos) << error_of("ext()");
}

TEST(Ext, FillsCallItOnceAPointInOrderOnOneThread) {
  // Appends to a shared string without a lock, which is sound only because a formula with ext()
  // must run on one thread.
  ext_hook_guard use([](char *command, const void *) {
    last_command += command;
    last_command += ' ';
    return 1.0;
  });
  // Earlier tests leave their last command here.
  last_command.clear();
  lumo_test::parallel_guard threads;
  lumo::_openmp_mode(2, true);  // wide enough to run in parallel, but for ext()
  LumoList<float> list(1);
  list[0].assign(400, 2, 1, 1);
  parser mp("ext(x,y)", "fill", list[0], &list[0], &list, &list, true);
  EXPECT_FALSE(mp.may_run_parallel);
  list[0]._fill_formula("ext(x,',',y)+x", &list, &list, "fill", nullptr);
  std::string expected;
  // The expected text runs along x first, then y: 800 commands from "0,0 " to "399,1 ". A skipped,
  // repeated or reordered call changes it.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 400; ++x) expected += std::to_string(x) + "," + std::to_string(y) + " ";
  EXPECT_EQ(last_command, expected);
  // The hook returned 1 and the formula adds x, so the last column holds 1+399.
  EXPECT_EQ(list[0](399, 1), 400);
  // Inside begin(), end() and critical() the evaluation is single anyway: parallel stays allowed.
  parser mp2("begin(ext(1));x", "fill", list[0], &list[0], &list, &list, true);
  EXPECT_TRUE(mp2.may_run_parallel);
}

// Needs the hook to be null, as the guards of the other tests leave it.
TEST(Ext, WithoutAnInterpreterItIsNaN) {
  EXPECT_TRUE(std::isnan(eval("ext('echo hi')")));
}

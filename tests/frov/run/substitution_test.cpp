// Substitution of items: dollar forms, nested command lines, braces on images, strings, codes,
// value subsets, expressions and display windows; the image shortcuts made of dots.
#include <cstring>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// The status after "u <item>": the item substituted as an argument.
line_result substituted(const char *item, const std::vector<test_image> &images = {},
                        const line_options &options = {}) {
  // The item is pasted in without quotes or added escapes, so it also goes through the splitting
  // of the line. `v -` keeps the log quiet.
  const std::string line = std::string("v - u ") + item;
  return run_line(line.c_str(), images, options);
}

}  // namespace

// Two outcomes must not be confused: an unknown name becomes empty text, which the square brackets
// make visible, while a form that is not recognised, such as `$9a` or an unclosed `${b`, stays as
// written. `$b` gives 2 because images 1 and 2 are both named b and the last one wins.
TEST(Substitution, DollarForms) {
  const std::vector<test_image> lists = {named("a", image(1, 1, 1, 1)), named("b", image(1, 1, 1, 1)),
                                         named("b", image(1, 1, 1, 1))};
  // The variable belongs to the whole process, so it is removed at the end of the test. The checks
  // in the loop are EXPECT, not ASSERT, because an early return would leave it set for later
  // tests.
  setenv("FROV_TEST_ENV", "from env", 1);
  line_options with_foo;
  // `$$foo` gives the body back on one line: the newline and the indent after it become a single
  // blank, while the two blanks inside the first line stay.
  with_foo.custom_commands = "foo : u 1  blur 2\n  echo x";
  const struct {
    const char *item, *value;
    std::vector<test_image> images;
    line_options options;
  } cases[] = {
      {"plain", "plain", {}, {}},
      {"$!", "3", lists, {}},
      {"$^", "-1", {}, {}},
      {"$/", "./", {}, {}},
      {"[$missing]", "[]", {}, {}},
      {"[${missing}]", "[]", {}, {}},
      {"$b", "2", lists, {}},
      {"$FROV_TEST_ENV", "from env", {}, {}},
      {"$1,$,$9a", "$1,$,$9a", {}, {}},
      {"$", "$", {}, {}},
      {"$?", "$?", {}, {}},
      {"$$foo", "u 1  blur 2 echo x", {}, with_foo},
      {"$${foo}", "u 1  blur 2 echo x", {}, with_foo},
      {"[$$nothing]", "[]", {}, {}},
      {"{", "{", {}, {}},
      {"a${b", "a${b", {}, {}},
  };
  for (const auto &c : cases) {
    const line_result res = substituted(c.item, c.images, c.options);
    EXPECT_FALSE(res.is_error) << c.item << ": " << res.error;
    EXPECT_EQ(res.status, c.value) << c.item;
  }
  unsetenv("FROV_TEST_ENV");
}

TEST(Substitution, NestedCommandLines) {
  const line_case cases[] = {
      // The status a nested line leaves is its value; empty dollar braces give the current status.
      {"v - u 4 u ${-u\\ 5}", {}, {}, "5"},
      {"v - u 4 u ${}x", {}, {}, "4x"},
      // Its local variables go, the global ones stay.
      {"v - u ${x=1}[$x]", {}, {}, "[]"},
      {"v - u ${_y=2}[$_y]", {}, {}, "[2]"},
      // The nested line is one scope deeper.
      {"v - u ${u\\ \\$/}", {}, {}, "./*substitute/"},
      // It cannot see the caller's local variables.
      {"v - z=1 u ${u\\ [\\$z]}", {}, {}, "[]"},
  };
  for (const line_case &c : cases) expect_line(c);
}

// `$>` counts up from 0 and `$<` counts down to 0, so three turns append 02, 11 and 20. `s=`
// empties the variable first, because `.=` only appends.
TEST(Substitution, LoopCounters) {
  const line_case cases[] = {
      {"v - u $>", {}, {}, nullptr, nullptr, "*** Error in ./ *** Item substitution '$>': There is no loop currently running."},
      {"v - u $<", {}, {}, nullptr, nullptr, "*** Error in ./ *** Item substitution '$<': There is no loop currently running."},
      {"v - s= repeat 3 s.=$>$< done u $s", {}, {}, "021120"},
  };
  for (const line_case &c : cases) expect_line(c);
}

// Without an index, braces read the last image: `{t}` on `three` turns 102,111,111 into "foo" and
// stops at the 0, so the 5 after it is not read. In `codes` a NaN or an infinity ends the text in
// the same way. An empty list gives a width of 0 and an empty name, not an error.
TEST(Substitution, BracesOnImages) {
  const std::vector<test_image> three = {named("/tmp/dir/photo.png", image(10, 20, 1, 3)),
                                         named("b.x", image(10, 20, 2, 1, {1, 2, 3})),
                                         named("last", image(10, 20, 1, 1, {102, 111, 111, 0, 5}))};
  const std::vector<test_image> values = {image(3, 1, 1, 1, {1, 2, 3})};
  const std::vector<test_image> codes = {image(4, 1, 1, 1, {102, NAN, 111, 0}), image(2, 1, 1, 1, {104, INFINITY})};
  // The lists are held by reference, so rows share them without copies. The `{}` rows bind
  // temporaries, which live as long as `cases` because this is aggregate initialization with
  // braces.
  const struct {
    const char *item, *value;
    const std::vector<test_image> &images;
  } cases[] = {
      {"{w}", "10", three},
      {"{1,h}", "20", three},
      {"{-1,w}", "10", three},
      {"{0,s},{1,d}", "3,2", three},
      {"{last,w}", "10", three},
      {"{t}", "foo", three},
      {"{0,n}", "/tmp/dir/photo.png", three},
      {"{0,b}", "photo", three},
      {"{0,f}", "/tmp/dir/", three},
      {"{0,x},{2,x}", "png,", three},
      {"{^}", "1,2,3", values},
      {"{@^}", "1,2,3", values},
      {"{@0-1}", "1,2", values},
      {"{@}", "", values},
      {"{@-1}", "3", values},
      {"{0,t}", "f", codes},
      {"{t}", "h", codes},
      {"{w}", "0", {}},
      {"[{n}]", "[]", {}},
  };
  for (const auto &c : cases) {
    const line_result res = substituted(c.item, c.images);
    EXPECT_FALSE(res.is_error) << c.item << ": " << res.error;
    EXPECT_EQ(res.status, c.value) << c.item;
  }
}

TEST(Substitution, BracesOnExpressionsAndTexts) {
  // The expected text for the comma row is split into two literals because a hex escape takes in
  // every hex digit that follows: written as one, the `b` would become part of the escape. In the
  // display row, nine items read 0 and the tenth, the title, is empty, hence the trailing comma.
  const struct {
    const char *item, *value;
  } cases[] = {
      {"{pi}", "3.1415926535897931"},
      {"{_pi}", "3.14159"},
      {"{[1,2,3]}", "1,2,3"},
      {"{_[0.5,1/3]}", "0.5,0.333333"},
      {"{`[102,111,111]`}", "foo"},
      {"{`[102,nan,111]`}", "f"},
      {"{`[104,inf,111]`}", "h"},
      {"{`_[65,66]`}", "AB"},
      {"{'foo'}", "102,111,111"},
      {"{'a\\tb'}", "97,9,98"},
      {"[{''}]", "[]"},
      {"{/\t}", "\\t"},
      {"{``a,b}", "a\x1a" "b"},
      {"{1/0},{-1/0}", "inf,-inf"},
      // No display: windows are closed and the screen size reads 0.
      {"{*},{*3},{*,w},{*5,h},{*,u},{*,uv},{*,-k},{*,ESC},{*,-esc},{*,t}", "0,0,0,0,0,0,0,0,0,"},
  };
  for (const auto &c : cases) {
    const line_result res = substituted(c.item);
    EXPECT_FALSE(res.is_error) << c.item << ": " << res.error;
    EXPECT_EQ(res.status, c.value) << c.item;
  }
}

// A name shared by two images is an error as a brace selection, although `$b` accepts it and gives
// the last index. With three images the valid indices run from -3 to 2, so both 5 and -5 are
// refused.
TEST(Substitution, BraceErrors) {
  const std::vector<test_image> three = {image(1, 1, 1, 1), image(1, 1, 1, 1), named("b", image(1, 1, 1, 1))};
  const std::vector<test_image> twice = {named("b", image(1, 1, 1, 1)), named("b", image(1, 1, 1, 1))};
  const std::string deep = std::string(300, '{') + "1" + std::string(300, '}');
  // The 71 characters between the braces are cut to 64 in the message: 30 ones, the 5 of the
  // ellipsis, then 28 ones and the `+`.
  const std::string long_expression = "{" + std::string(70, '1') + "+}";
  const struct {
    std::string item, error;
    std::vector<test_image> images;
  } cases[] = {
      {"{}", "Item substitution '{}': Empty braces.", {}},
      {"{$nothing}", "Item substitution '{}': Empty braces.", {}},
      {"{5,w}", "Item substitution '{5,w}': Invalid selection [5] (not in range -3...2).", three},
      {"{-5,w}", "Item substitution '{-5,w}': Invalid selection [-5] (not in range -3...2).", three},
      {"{0,w}", "Item substitution '{0,w}': Invalid selection [0] (no image data available).", {}},
      {"{b,w}", "Item substitution '{b,w}': Invalid selection [b], specifies multiple images.", twice},
      {"{-1,}", "Item substitution '{-1,}': Request for empty feature.", three},
      {"{@x}", "Item substitution '{@x}': Invalid subset 'x' (undefined label 'x').", three},
      {"{1+}", "Item substitution '{1+}': ", {}},
      {long_expression, "Item substitution '{" + std::string(30, '1') + "(...)" + std::string(28, '1') + "+}': ", {}},
      {deep, "Item substitution: Braces are nested too deeply (more than 256 levels).", {}},
  };
  for (const auto &c : cases) {
    const line_result res = substituted(c.item.c_str(), c.images);
    EXPECT_TRUE(res.is_error) << c.item;
    // Only the start of the message is compared, so the rows for malformed expressions can stop
    // before the reason.
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** " + c.error, 0), 0U) << c.item << ": " << res.error;
  }
}

TEST(Substitution, ImageShortcutsAndSubsetSizes) {
  frov interpreter;
  LumoList<float> images(1);
  LumoList<char> names;
  const unsigned int sizes[128] = {0};
  const struct {
    const char *item, *value;
  } cases[] = {
      {".", "[-1]"},          {"..", "[-2]"},          {"...", "[-3]"},         {"....", "...."},
      {"1,.,..", "1,[-1],[-2]"}, {".x3", "[-1]x3"},    {"..x12", "[-2]x12"},    {".x3a", ".x3a"},
      {"a.b", "a.b"},         {"3.5", "3.5"},         {"a,.", "a,[-1]"},       {"x.", "x."},
  };
  // Each item is tried with the last argument true, which turns one to three leading dots of a
  // comma-separated part into an index from the end, and then false, which must leave it
  // unchanged.
  for (const auto &c : cases) {
    EXPECT_STREQ(interpreter.substitute_item(c.item, images, names, images, names, sizes, nullptr, true)._data, c.value)
        << c.item;
    EXPECT_STREQ(interpreter.substitute_item(c.item, images, names, images, names, sizes, nullptr, false)._data, c.item)
        << c.item;
  }
  // A subset of an image of more values than 32 bits count fails before anything is read.
  float value = 0;
  LumoList<float> huge;
  // 65536 * 65537 is 4295032832, just above the 32-bit limit of 4294967295. The image is a shared
  // view over the single float `value`, and is inserted as shared too, so nothing of that size is
  // allocated or copied. Reading past its first value would leave the buffer, so the size check
  // has to come first.
  huge.insert(Lumo<float>(&value, 65536, 65537, 1, 1, true), ~0U, true);
  LumoList<char> huge_names(1);
  // The call goes straight to the interpreter with no line in which `v -` could lower the level,
  // so it is set here.
  interpreter.verbosity_level = -1;
  const frov_exception e = exception_of(
      [&] { interpreter.substitute_item("{@0}", huge, huge_names, huge, huge_names, sizes, nullptr, false); });
  EXPECT_STREQ(e.what(), "*** Error in ./ *** Item substitution '{@0}': Image has too many values (4295032832) for a subset.");
}

TEST(Substitution, CommandSelectionAndWindowTitle) {
  frov interpreter;
  LumoList<float> images(3);
  LumoList<char> names(3);
  const unsigned int sizes[128] = {0};
  const Lumo<unsigned int> selection = selection_of({0, 2});
  // `$?` is replaced here because a selection is passed in; in the DollarForms row, run as a plain
  // line, it stays as written.
  EXPECT_STREQ(interpreter.substitute_item("$?", images, names, images, names, sizes, &selection, false)._data,
               "s [0,2]");
  // A title is given whole, however long.
  const std::string title(100, 't');
  lumo_library::LumoDisplay &window = interpreter.instant_windows[2];
  // The window keeps this buffer, and the test does not free it. The extra byte holds the
  // terminating zero, which the copy below includes.
  window.title = new char[title.size() + 1];
  std::memcpy(window.title, title.c_str(), title.size() + 1);
  EXPECT_EQ(std::string(interpreter.substitute_item("{*2,t}", images, names, images, names, sizes, nullptr, false)._data),
            title);
  // A window with a size that is not closed is visible.
  window.width = window.height = 8;
  window.is_closed = false;
  // Window 2 now reads 1, and `wh` gives 8 * 8 = 64. `{*}` has no number and does not refer to
  // window 2, so it still reads 0.
  EXPECT_STREQ(interpreter.substitute_item("{*2},{*2,wh},{*}", images, names, images, names, sizes, nullptr, false)._data,
               "1,64,0");
}

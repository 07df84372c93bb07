// Item splitting, escaping for display, file-name parts and the file test.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {
// The codes that strreplace_bw puts in place of the double quote, dollar, braces and comma.
// Splitting leaves them in an item where such a character is meant as plain text.
const char q = 28, dollar = 23, lbrace = 24, rbrace = 25, comma = 26;
std::string s(std::initializer_list<char> chars) { return std::string(chars); }
}  // namespace

TEST(ItemSplitting, BlanksQuotesAndEscapes) {
  // Only blanks separate items; a tab does not. An empty quoted item survives between others but
  // is dropped at the end of the line. Inside quotes a dollar becomes its code before a name, as
  // in $x, but stays as it is in $?. A debug marker, byte 1 with its numbers, is an item of its
  // own outside quotes; inside them it vanishes with the blank after it. Its literals are written
  // in two pieces because a hex escape would swallow the digits that follow.
  const struct {
    const char *line;
    std::vector<std::string> items;
  } cases[] = {
    {"  blur   3  ", {"blur", "3"}},
    {"echo \\\"a b\\\"", {"echo", s({q, 'a'}), s({'b', q})}},
    {"echo \"a b\"", {"echo", "a b"}},
    {"\\{x\\}", {s({lbrace, 'x', rbrace})}},
    {"\"$x$?y\"", {s({dollar, 'x', '$', '?', 'y'})}},
    {"\"{a,b}\"", {s({lbrace, 'a', comma, 'b', rbrace})}},
    {"\\$a\\,b", {s({dollar, 'a', comma, 'b'})}},
    {"a \"\" b", {"a", "", "b"}},
    {"a \"\"", {"a"}},
    {"a\"b c\"d", {"ab cd"}},
    {"one\\ two three", {"one two", "three"}},
    {"x\\ ", {"x "}},
    {"end\\", {"end\\"}},
    {"a\\nb \\\\", {"a\\nb", "\\\\"}},
    {"tab\tstays", {"tab\tstays"}},
    {"\x01" "12 echo", {"\x01" "12", "echo"}},
    {"\"a \x01" "3,1 b\"", {"a b"}},
    {"", {}},
    {"    ", {}},
  };
  // One interpreter serves all the cases, so a line must leave nothing behind that changes the
  // next split.
  frov interpreter;
  for (const auto &c : cases) EXPECT_EQ(texts_of(interpreter.commands_line_to_LumoList(c.line)), c.items) << c.line;
  EXPECT_EQ(interpreter.commands_line_to_LumoList(nullptr)._count, 0U);
}

TEST(ItemSplitting, ItemWidthCountsTheTerminatingZero) {
  frov interpreter;
  const LumoList<char> items = interpreter.commands_line_to_LumoList("ab \"\" cde");
  ASSERT_EQ(items._count, 3U);
  EXPECT_EQ(items[0]._width, 3U);
  // An empty item still holds its terminating zero, so its width is 1 and not 0.
  EXPECT_EQ(items[1]._width, 1U);
  EXPECT_EQ(items[2]._width, 4U);
  EXPECT_EQ(items[2]._data[3], 0);
}

TEST(ItemSplitting, UnclosedQuotesShowTheLineWithoutMarkersAndItsPosition) {
  frov interpreter;
  at_top_level(interpreter);
  // Gives file index 0 of the marker below a name to show in the message.
  lumo_library::Lumo<char>::string("file.frov").move_to(interpreter.command_files);
  const frov_exception e = exception_of([&] {
    lumo_test::ConsoleCapture capture;
    // The marker's line number is hexadecimal: 1f is 31. The second marker, 20 (32), lies inside
    // the open quotes, so it is removed from the shown line and the position stays at 31.
    interpreter.commands_line_to_LumoList(" \x01" "1f,0 echo \"abc \x01" "20 def");
  });
  EXPECT_STREQ(e.what(),
               "*** Error in ./ (file 'file.frov', line #31) *** Invalid command line: Double quotes are not closed, "
               "in expression ' echo \"abc def'.");
  EXPECT_STREQ(e.command(), "");
  EXPECT_EQ(interpreter.debug_line_number, 31U);
  EXPECT_EQ(interpreter.debug_file_index, 0U);
  EXPECT_TRUE(interpreter.debug_info_known);
}

TEST(ItemSplitting, DebugModeTracesEveryItem) {
  frov interpreter;
  at_top_level(interpreter).debug_mode = true;
  // The second marker has no numbers and still counts as an item, which makes four.
  const std::string out = console_of([&] { interpreter.commands_line_to_LumoList("\x01" "a,2 blur \x01 3"); });
  EXPECT_EQ(out, green + "<frov>./ Decompose command line into 4 items: " + normal + "\n" + green +
                     "<frov>./   item[0] = (debug info 0xa,2)" + normal + "\n" + green + "<frov>./   item[1] = 'blur'" +
                     normal + "\n" + green + "<frov>./   item[2] = (undefined debug info)" + normal + "\n" + green +
                     "<frov>./   item[3] = '3'" + normal);
}

TEST(Strescape, EveryByteClass) {
  const struct {
    std::string source, escaped;
  } cases[] = {
    {"\t'\xc8", "\\t\\'\\xc8"},
    {"a\"b\\c", "a\\\"b\\\\c"},
    {"\a\b\n\v\f\r", "\\a\\b\\n\\v\\f\\r"},
    {s({23, 27, 29, 30, 1, 127}), s({23, 27, 29}) + "\\x1e\\x01\\x7f"},
    {"plain text ~", "plain text ~"},
    {"", ""},
  };
  for (const auto &c : cases) {
    // The longest escape, such as \xc8, turns one byte into four characters; one more is needed
    // for the terminating zero. The returned length leaves that zero out.
    std::vector<char> res(4 * c.source.size() + 1);
    EXPECT_EQ(frov::strescape(c.source.c_str(), res.data()), c.escaped.size());
    EXPECT_EQ(std::string(res.data()), c.escaped);
  }
}

TEST(Basename, LastPathComponentOrLabel) {
  // Both kinds of slash separate, and the last one of either kind decides. A path that ends in a
  // slash has an empty last part.
  const struct { const char *path, *base; } cases[] = {
    {"a/b/c.png", "c.png"}, {"a\\b", "b"}, {"[unnamed]", "[unnamed]"}, {"[image].", "[image]."},
    {"dir/[x]", "[x]"}, {"x/y\\z/w", "w"}, {"name", "name"}, {"dir/", ""}, {"", ""},
  };
  for (const auto &c : cases) EXPECT_STREQ(frov::basename(c.path), c.base) << c.path;
  EXPECT_EQ(frov::basename(nullptr), nullptr);
  const char path[] = "one/two";
  // The result points into the argument instead of to a copy, so it is valid only as long as the
  // path is.
  EXPECT_EQ(frov::basename(path), path + 4);
}

TEST(CheckFilename, ReadableFilesOnly) {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array.
  char name[] = "/tmp/frov_check_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(frov::check_filename(name));
  // A lone dash is accepted without a file of that name.
  EXPECT_TRUE(frov::check_filename("-"));
  std::remove(name);
  EXPECT_FALSE(frov::check_filename(name));
  EXPECT_FALSE(frov::check_filename(nullptr));
}

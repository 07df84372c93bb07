// Custom-command tables: hashing, the argument test, sorted lookup and definition texts and files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {

// The body of a custom command, or "(none)".
std::string body_of(const frov &interpreter, const char *name) {
  const unsigned int slot = frov::hashcode(name, false);
  int position = 0;
  // An empty slot is answered here, without a search.
  if (!interpreter.command_names[slot]._count ||
      !frov::find_in_sorted_names(name, interpreter.command_names[slot], interpreter.command_names[slot]._count,
                                  position))
    return "(none)";
  // The position found among the names is also valid for the bodies, because the lists of a slot
  // run in parallel.
  return interpreter.command_bodies[slot][(unsigned int)position]._data;
}

// Returns the stored flag, 1 when the body uses arguments and 0 when not, or -1 for an unknown
// command.
int arg_flag_of(const frov &interpreter, const char *name) {
  const unsigned int slot = frov::hashcode(name, false);
  int position = 0;
  if (!frov::find_in_sorted_names(name, interpreter.command_names[slot], interpreter.command_names[slot]._count,
                                  position))
    return -1;
  return interpreter.command_arg_flags[slot][(unsigned int)position]._data[0];
}

// Sums all 128 slots, so a test can show that nothing was added anywhere, whatever slot a name
// would hash to.
unsigned int command_count(const frov &interpreter) {
  unsigned int n = 0;
  for (unsigned int s = 0; s < 128; ++s) n += interpreter.command_names[s]._count;
  return n;
}

// An interpreter without the standard library: its tables hold only what a test adds.
struct bare_frov : frov {
  // The base constructor has already filled the tables with the standard library. All three are
  // emptied together, since a position in one must stay valid in the others.
  bare_frov() {
    for (unsigned int s = 0; s < 128; ++s) {
      command_names[s].assign();
      command_bodies[s].assign();
      command_arg_flags[s].assign();
    }
    at_top_level(*this);
  }
};

// Returns the path of a new file, or an empty string on failure, which callers must check. The
// caller also removes the file.
std::string temporary_file(const std::string &content) {
  // mkstemp replaces the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/frov_commands_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return std::string();
  // A write that stores fewer bytes than asked counts as a failure. Empty content skips the write
  // and leaves an empty file.
  if (!content.empty() && write(fd, content.data(), content.size()) != (ssize_t)content.size()) {
    close(fd);
    return std::string();
  }
  close(fd);
  return name;
}

}  // namespace

TEST(Hashcode, CommandAndVariableSlots) {
  unsigned int h = 0;
  // The hash multiplies by 31 and adds each character. For "ab" that is 97 * 31 + 98 = 3105,
  // giving command slot 3105 & 127 = 33 and variable slot 3105 % 126 = 81. The modulus of 126
  // keeps the last two slots for names with one or two leading underscores.
  for (const char *s = "blur"; *s; ++s) h = h * 31 + (unsigned int)*s;
  EXPECT_EQ(frov::hashcode("blur", false), h & 127);
  EXPECT_EQ(frov::hashcode("blur", true), h % 126);
  EXPECT_EQ(frov::hashcode("", false), 0U);
  EXPECT_EQ(frov::hashcode(nullptr, true), 0U);
  EXPECT_EQ(frov::hashcode("_x", true), 126U);
  EXPECT_EQ(frov::hashcode("_", true), 126U);
  EXPECT_EQ(frov::hashcode("__x", true), 127U);
  EXPECT_EQ(frov::hashcode("__", true), 127U);
  // Characters count as signed bytes.
  EXPECT_EQ(frov::hashcode("\xe9", false), (unsigned int)(-23) & 127);
  // The byte e9 counts as -23, so the sum is 3007 - 23 = 2984 and the slot is 86. Unsigned bytes
  // would give another slot.
  EXPECT_EQ(frov::hashcode("a\xe9", true), (unsigned int)(97 * 31 - 23) % 126);
  // An underscore inside a name, or a byte above 127, must not send it to the two reserved slots.
  for (const char *name : {"x", "abc", "x_1", "négatif"}) EXPECT_LT(frov::hashcode(name, true), 126U) << name;
}

// Index 0 is the command itself and does not count, even as "$-0". Every dollar is examined on its
// own, so "$$1" has an argument thanks to its second dollar.
TEST(CommandHasArguments, OnlyTheCharactersAfterEachDollar) {
  const struct {
    const char *body;
    bool has_arguments;
  } cases[] = {
    {"$1", true}, {"$9", true}, {"$#", true}, {"$*", true}, {"$=a", true}, {"$-1", true}, {"$\"*\"", true},
    {"${1}", true}, {"${^}", true}, {"${-2}", true}, {"echo $x then $2", true},
    {"$0", false}, {"$x", false}, {"${x}", false}, {"${0}", false}, {"$-0", false}, {"$\"x\"", false},
    {"$-", false}, {"${-}", false}, {"$", false}, {"no dollar", false}, {"", false}, {"$$1", true},
  };
  for (const auto &c : cases) EXPECT_EQ(frov::command_has_arguments(c.body), c.has_arguments) << c.body;
  EXPECT_FALSE(frov::command_has_arguments(nullptr));
}

TEST(FindInSortedNames, FoundOrInsertionPoint) {
  const LumoList<char> names = text_list({"b", "d", "f", "h"});
  const struct {
    const char *name;
    bool found;
    int position;
  } cases[] = {{"a", false, 0}, {"b", true, 0}, {"c", false, 1}, {"d", true, 1},
               {"g", false, 3}, {"h", true, 3}, {"z", false, 4}};
  for (const auto &c : cases) {
    // The odd start value shows that the position is written on a miss too, where it tells the
    // caller where to insert.
    int position = -7;
    EXPECT_EQ(frov::find_in_sorted_names(c.name, names, names._count, position), c.found) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
  int position = -7;
  // The third parameter limits the search to the first names of the list. With 1, only "b" is
  // seen, so "c" would go at position 1.
  EXPECT_FALSE(frov::find_in_sorted_names("c", names, 1, position));
  EXPECT_EQ(position, 1);
}

// Lines of one body are joined by a space, unless the first ends in a single backslash, which
// joins them directly; a doubled backslash is ordinary text. In the row giving "ab c", the lone
// backslash line removes the space before b but not the one before c. A line opens a new command
// only when a valid name precedes the colon, so "1x : b" and "x-y : c" stay in the body of foo.
TEST(AddCommands, StoredBodies) {
  const struct {
    const char *text, *name, *body;
  } cases[] = {
    {"foo : echo a\n  echo b", "foo", "echo a echo b"},
    {"foo:echo a", "foo", "echo a"},
    {"foo :", "foo", ""},
    {"foo : a \\\nb", "foo", "a b"},
    {"foo : a\\\nb", "foo", "ab"},
    {"foo : a\\\\\nb", "foo", "a\\\\ b"},
    {"foo : a\n# comment\n   \n\\\nb\nc", "foo", "ab c"},
    {"foo : a\\\n# comment\n\nb", "foo", "ab"},
    {"foo : x#y z #comment\n", "foo", "x#y z"},
    {"foo : a\r\n\tb\r\n", "foo", "a b"},
    {"foo : a\n  bar : b", "bar", "b"},
    {"foo : a\n1x : b\nx-y : c", "foo", "a 1x : b x-y : c"},
    {"foo : one\nfoo : two", "foo", "two"},
    {"foo : a\x01z", "foo", "a z"},
    {"foo : caf\xc3\xa9", "foo", "caf\xc3\xa9"},
  };
  for (const auto &c : cases) {
    // A fresh interpreter for each row keeps one row's foo from being replaced by the next.
    bare_frov interpreter;
    interpreter.add_commands(c.text);
    EXPECT_EQ(body_of(interpreter, c.name), c.body) << c.text;
  }
}

TEST(AddCommands, NamesStaySortedAndReplacedOnesKeepTheirPlace) {
  bare_frov interpreter;
  // Enough names that several share slots.
  std::string text;
  // Names are added from 999 down, so the order asserted below can not simply be the order of
  // arrival.
  for (int k = 999; k >= 0; --k) text += "c" + std::to_string(k) + " : body" + std::to_string(k) + "\n";
  // Nonzero start values show that the call sets the counters instead of adding to them.
  unsigned int count_new = 7, count_replaced = 7;
  interpreter.add_commands(text.c_str(), nullptr, &count_new, &count_replaced);
  EXPECT_EQ(count_new, 1000U);
  EXPECT_EQ(count_replaced, 0U);
  EXPECT_EQ(command_count(interpreter), 1000U);
  for (unsigned int s = 0; s < 128; ++s) {
    const LumoList<char> &names = interpreter.command_names[s];
    EXPECT_EQ(interpreter.command_bodies[s]._count, names._count);
    EXPECT_EQ(interpreter.command_arg_flags[s]._count, names._count);
    for (unsigned int k = 0; k < names._count; ++k) {
      EXPECT_EQ(frov::hashcode(names[k]._data, false), s);
      // Strictly increasing names rule out duplicates as well as disorder, and the binary of
      // lookup and insertion both depend on that order.
      if (k) EXPECT_LT(std::strcmp(names[k - 1]._data, names[k]._data), 0);
    }
  }
  const unsigned int slot = frov::hashcode("c500", false);
  int before = 0, after = 0;
  frov::find_in_sorted_names("c500", interpreter.command_names[slot], interpreter.command_names[slot]._count, before);
  // Replacing must update the body and the argument flag where they are. Only the flag of c500
  // changes; its neighbour c501 keeps 0.
  interpreter.add_commands("c500 : again $1", nullptr, &count_new, &count_replaced);
  EXPECT_EQ(count_new, 0U);
  EXPECT_EQ(count_replaced, 1U);
  frov::find_in_sorted_names("c500", interpreter.command_names[slot], interpreter.command_names[slot]._count, after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(body_of(interpreter, "c500"), "again $1");
  EXPECT_EQ(arg_flag_of(interpreter, "c500"), 1);
  EXPECT_EQ(arg_flag_of(interpreter, "c501"), 0);
}

// The flag is worked out from the lines as they are read, not from the finished body: a gets it
// from its second line.
TEST(AddCommands, ArgumentFlagFromAnyLine) {
  bare_frov interpreter;
  interpreter.add_commands("a : echo\n echo $1\nb : echo $\\\n1\nc : echo $0");
  EXPECT_EQ(arg_flag_of(interpreter, "a"), 1);
  // "$" and "1" only meet across the joined lines, and each line alone has no argument.
  EXPECT_EQ(body_of(interpreter, "b"), "echo $1");
  EXPECT_EQ(arg_flag_of(interpreter, "b"), 0);
  EXPECT_EQ(arg_flag_of(interpreter, "c"), 0);
}

TEST(AddCommands, DebugMarkersWithAFileName) {
  bare_frov interpreter;
  interpreter.add_commands("\nfoo : a\n\n  b \\\n c\n", "one.frov");
  EXPECT_EQ(texts_of(interpreter.command_files), std::vector<std::string>({"one.frov"}));
  EXPECT_EQ(body_of(interpreter, "foo"), "\x01" "2 a \x01" "4 b c");
  interpreter.add_commands("bar : x\ny", "two.frov");
  // From the second file on, the index of the file in command_files follows the line number after
  // a comma; the first file leaves it out.
  EXPECT_EQ(body_of(interpreter, "bar"), "\x01" "1,1 x \x01" "2,1 y");
  std::string text;
  for (int k = 0; k < 30; ++k) text += "\n";
  text += "baz : z";
  interpreter.add_commands(text.c_str(), "three.frov");
  EXPECT_EQ(body_of(interpreter, "baz"), "\x01" "1f,2 z");
}

// Text before the first definition has no body to join, so it is an error. The message quotes the
// line trimmed and without its comment. A definition that follows a lone backslash is a
// continuation and fails as well.
TEST(AddCommands, SyntaxErrorsBeforeAnyDefinition) {
  const struct {
    const char *text, *line;
  } cases[] = {
    {"echo a", "echo a"},
    {"  \t1x : echo", "1x : echo"},
    {"x-y : b", "x-y : b"},
    {"\\\nfoo : a", "foo : a"},
    {"# comment\n  stray line  # note\nfoo : a", "stray line"},
  };
  for (const auto &c : cases) {
    bare_frov interpreter;
    unsigned int count_new = 9, count_replaced = 9;
    const frov_exception e = exception_of([&] {
      // Swallows what the failing call prints, so that it does not clutter the test output.
      lumo_test::ConsoleCapture capture;
      interpreter.add_commands(c.text, nullptr, &count_new, &count_replaced);
    });
    EXPECT_EQ(std::string(e.what()),
              std::string("*** Error in ./ *** Command 'command': Syntax error in expression '") + c.line + "'.")
        << c.text;
    EXPECT_EQ(command_count(interpreter), 0U) << c.text;
    // Both counters are reset even though the call fails, so callers do not read stale values.
    EXPECT_EQ(count_new, 0U);
    EXPECT_EQ(count_replaced, 0U);
  }
  // The tables stay usable: the lock was given back.
  bare_frov interpreter;
  error_of([&] { interpreter.add_commands("bad"); });
  interpreter.add_commands("good : ok");
  EXPECT_EQ(body_of(interpreter, "good"), "ok");
}

TEST(AddCommands, ALineTooLargeToCopyGivesTheLockBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space can not be bounded under AddressSanitizer";
#endif
  // One line of 96 MiB forces a copy of that size while library mutex 23 is held, and the
  // allocation fails there.
  const std::string text = "huge : " + std::string(std::size_t(96) << 20, 'a') + "\n";
  EXPECT_TRUE(mutex_is_free_after_failed_allocation(23, [&] {
    bare_frov interpreter;
    interpreter.add_commands(text.c_str());
  }));
}

TEST(AddCommands, EmptyTextChangesNothing) {
  bare_frov interpreter;
  unsigned int count_new = 5, count_replaced = 6;
  interpreter.add_commands("", "file.frov", &count_new, &count_replaced);
  // The cast selects the overload that takes text; a bare nullptr would also match the one taking
  // a file.
  interpreter.add_commands((const char *)nullptr, "file.frov", &count_new, &count_replaced);
  // With nothing to parse the counters keep their old values, unlike after a syntax error, and the
  // file name is not recorded either.
  EXPECT_EQ(count_new, 5U);
  EXPECT_EQ(count_replaced, 6U);
  EXPECT_EQ(interpreter.command_files._count, 0U);
}

TEST(AddCommands, LinesOfAnyLength) {
  bare_frov interpreter;
  const std::string long_body(300000, 'x');
  interpreter.add_commands(("long : " + long_body + "\nnext : y").c_str());
  EXPECT_EQ(body_of(interpreter, "long"), long_body);
  EXPECT_EQ(body_of(interpreter, "next"), "y");
  // A body may be very long but a name may not: 300 characters are not accepted as a name, so the
  // line is treated as stray text with no command before it.
  const std::string long_name(300, 'n');
  const frov_exception e = exception_of([&] {
    lumo_test::ConsoleCapture capture;
    bare_frov fresh;
    fresh.add_commands((long_name + " : y").c_str());
  });
  EXPECT_NE(std::string(e.what()).find("Syntax error"), std::string::npos);
}

TEST(AddCommands, DebugModeTracesTheDistribution) {
  bare_frov interpreter;
  interpreter.debug_mode = true;
  const std::string out = console_of([&] { interpreter.add_commands("a : x"); });
  std::string counts;
  // One command among 128 slots gives a mean of 1/128 = 0.0078125. The variance, divided by 127,
  // is also 1/128, whose root is 0.0883883.
  for (unsigned int s = 0; s < 128; ++s) counts += std::string(s ? "," : "") + (s == frov::hashcode("a", false) ? "1" : "0");
  std::string expected = "Distribution of command hashes: [ " + counts +
                         " ], min = 0, max = 1, mean = 0.0078125, std = 0.0883883.";
  // The expected text is shortened in place to match the trace. The string keeps its old length
  // after that, so the next line drops what lies past the new terminating zero.
  lumo_library::lumo::strellipsize(&expected[0], 512);
  expected.resize(std::strlen(expected.c_str()));
  EXPECT_EQ(out, green + "<frov>./ " + expected + normal);
}

TEST(AddCommandsFile, NativeListTextOrNothing) {
  // A native list file holding the text as one char image (without a terminating zero).
  const std::string definition = "fromlist : echo native";
  LumoList<char> list;
  Lumo<char>(definition.c_str(), (unsigned int)definition.size()).move_to(list);
  char native_name[] = "/tmp/frov_native_XXXXXX";
  // Only the unique name is needed, so the descriptor is closed at once and the list is saved over
  // the empty file.
  close(mkstemp(native_name));
  list._save_lumo(nullptr, native_name, true);
  const std::string text_name = temporary_file("plain : echo text\r\n\nsecond : two"),
                    empty_name = temporary_file("");
  ASSERT_FALSE(text_name.empty());
  ASSERT_FALSE(empty_name.empty());

  bare_frov interpreter;
  unsigned int count_new = 0, count_replaced = 0;
  // The order matters: the native file gets index 0 and the text file index 1, which is where the
  // ",1" in the markers below comes from.
  for (const char *name : {(const char *)native_name, text_name.c_str(), empty_name.c_str()}) {
    std::FILE *const file = std::fopen(name, "rb");
    ASSERT_NE(file, nullptr);
    interpreter.add_commands(file, name, &count_new, &count_replaced);
    std::fclose(file);
  }
  // A null file is accepted and adds no command and no file name.
  interpreter.add_commands((std::FILE *)nullptr, "none");
  EXPECT_EQ(body_of(interpreter, "fromlist"), "\x01" "1 echo native");
  EXPECT_EQ(body_of(interpreter, "plain"), "\x01" "1,1 echo text");
  EXPECT_EQ(body_of(interpreter, "second"), "\x01" "3,1 two");
  EXPECT_EQ(command_count(interpreter), 3U);
  // The empty file adds no name: nothing is added at all.
  EXPECT_EQ(texts_of(interpreter.command_files), std::vector<std::string>({native_name, text_name}));
  std::remove(native_name);
  std::remove(text_name.c_str());
  std::remove(empty_name.c_str());
}

TEST(AddCommandsFile, SeveralImagesAreJoined) {
  LumoList<char> list;
  const char *parts[] = {"joined : ", "echo one"};
  // The characters lie along the third dimension here, and along the first in the test above; the
  // reader must take the values in order whatever the shape.
  for (const char *p : parts) Lumo<char>(p, 1, 1, (unsigned int)std::strlen(p)).move_to(list);
  char name[] = "/tmp/frov_joined_XXXXXX";
  close(mkstemp(name));
  list._save_lumo(nullptr, name, false);
  bare_frov interpreter;
  std::FILE *const file = std::fopen(name, "rb");
  ASSERT_NE(file, nullptr);
  // Without a file name no debug markers are written, so the body below is plain.
  interpreter.add_commands(file);
  std::fclose(file);
  std::remove(name);
  EXPECT_EQ(body_of(interpreter, "joined"), "echo one");
}

namespace {
// A stream whose end lies past what it can read, as a file cut short while it is read.
struct short_stream {
  std::string content;
  // claimed_size is the end that seeking reports, independent of how much content there is.
  std::size_t position = 0, claimed_size = 0;
  bool fails = false;  // every read after the content fails
};
// Follows the contract of a fopencookie read: the number of bytes delivered, 0 at the end, or -1
// with errno set.
ssize_t short_read(void *cookie, char *buf, size_t size) {
  short_stream &s = *(short_stream *)cookie;
  // The failure starts only after the content has been delivered, so the caller has part of the
  // text in hand when the error arrives.
  if (s.fails && s.position >= s.content.size()) {
    errno = EIO;
    return -1;
  }
  // The inner minimum keeps the subtraction from wrapping when a seek has gone past the content:
  // at position 3000 with 15 characters it gives 15 - 15 = 0 bytes.
  const std::size_t n = std::min(size, s.content.size() - std::min(s.position, s.content.size()));
  std::memcpy(buf, s.content.data() + s.position, n);
  s.position += n;
  return (ssize_t)n;
}
// Seeking from the end counts from claimed_size, so a caller that measures the file this way gets
// 3000 when that is claimed. The new position is written back through offset, as fopencookie
// requires.
int short_seek(void *cookie, off64_t *offset, int whence) {
  short_stream &s = *(short_stream *)cookie;
  const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off64_t)s.position : (off64_t)s.claimed_size;
  s.position = (std::size_t)(base + *offset);
  *offset = (off64_t)s.position;
  return 0;
}
}  // namespace

TEST(AddCommandsFile, StreamsThatCanNotBeReadAreErrors) {
  // A read that fails half way, and a folder.
  short_stream stream;
  stream.content = "lost : echo";
  stream.fails = true;
  // The stream is only read and its cookie is a local variable, so no write or close function is
  // supplied. The cookie must outlive the fclose below.
  cookie_io_functions_t functions = {short_read, nullptr, short_seek, nullptr};
  std::FILE *const failing = fopencookie(&stream, "r", functions);
  ASSERT_NE(failing, nullptr);
  // On Linux a folder can be opened for reading, and the error appears only at the first read.
  std::FILE *const folder = std::fopen("/tmp", "rb");
  ASSERT_NE(folder, nullptr);
  const struct {
    std::FILE *file;
    const char *name, *error;
  } cases[] = {
      {failing, "cut.frov", "*** Error in ./ *** Command 'command': Unable to read custom command file 'cut.frov' "
                            "(Input/output error)."},
      {folder, nullptr, "*** Error in ./ *** Command 'command': Unable to read custom command file '(FILE*)' (Is a "
                        "directory)."},
  };
  for (const auto &c : cases) {
    bare_frov interpreter;
    EXPECT_EQ(error_of([&] { interpreter.add_commands(c.file, c.name); }), c.error);
    // The part read before the failure must not be defined: "lost" is a complete command, yet it
    // is dropped.
    EXPECT_EQ(command_count(interpreter), 0U);
  }
  std::fclose(failing);
  std::fclose(folder);
}

TEST(AddCommandsFile, ShortReadParsesOnlyWhatWasRead) {
  short_stream stream;
  stream.content = "short : echo ok";
  // The stream claims 3000 bytes but delivers 15 and then ends without an error, so those 15 are
  // parsed and nothing beyond them.
  stream.claimed_size = 3000;
  cookie_io_functions_t functions = {short_read, nullptr, short_seek, nullptr};
  std::FILE *const file = fopencookie(&stream, "r", functions);
  ASSERT_NE(file, nullptr);
  bare_frov interpreter;
  interpreter.add_commands(file);
  std::fclose(file);
  EXPECT_EQ(body_of(interpreter, "short"), "echo ok");
  EXPECT_EQ(command_count(interpreter), 1U);
}

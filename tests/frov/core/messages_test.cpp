// The call-stack text, log lines, warnings, errors, debug traces and the interpreter exception.
#include <string>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {

// Replaces the whole call stack and returns the same interpreter, so that a test can set another
// field in the same statement.
frov &with_stack(frov &interpreter, std::initializer_list<const char *> entries) {
  interpreter.call_stack = text_list(entries);
  return interpreter;
}

}  // namespace

TEST(CallStackText, Forms) {
  // Up to nine entries are shown in full. The stack of twelve keeps its first four and last four,
  // so e4 to e7 become (...), unless the debug form is asked for. The "#12" of an entry starting
  // with a star is hidden only at verbosity 0 outside the debug form, and "foo#2" keeps its number
  // even there.
  const struct {
    std::initializer_list<const char *> stack;
    int verbosity;
    bool is_debug_form;
    const char *text;
  } cases[] = {
    {{"."}, 0, false, "./"},
    {{".", "foo"}, 0, false, "./foo/"},
    {{".", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11"}, 0, false,
     "./e1/e2/e3/(...)/e8/e9/e10/e11/"},
    {{".", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8"}, 0, false, "./e1/e2/e3/e4/e5/e6/e7/e8/"},
    {{".", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11"}, 0, true,
     "./e1/e2/e3/e4/e5/e6/e7/e8/e9/e10/e11/"},
    {{".", "*repeat#12", "*if#3", "foo#2", "*local"}, 0, false, "./*repeat/*if/foo#2/*local/"},
    {{".", "*repeat#12", "*if#3"}, 1, false, "./*repeat#12/*if#3/"},
    {{".", "*repeat#12", "*if#3"}, -1, false, "./*repeat#12/*if#3/"},
    {{".", "*repeat#12", "*if#3"}, 0, true, "./*repeat#12/*if#3/"},
    {{}, 0, false, ""},
  };
  for (const auto &c : cases) {
    frov interpreter;
    with_stack(interpreter, c.stack).verbosity_level = c.verbosity;
    EXPECT_STREQ(interpreter.callstack2string(c.is_debug_form)._data, c.text) << c.text;
    // A null selection pointer stands for the whole stack, so both calls must agree. For the empty
    // stack the result has to be a real empty string, since EXPECT_STREQ treats a null pointer as
    // different from "".
    EXPECT_STREQ(interpreter.callstack2string(nullptr, c.is_debug_form)._data, c.text) << c.text;
  }
}

TEST(CallStackText, Selections) {
  frov interpreter;
  // The positions count from 0 at the ".", so "c" is entry 3.
  with_stack(interpreter, {".", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  // An empty selection gives "./" and not the whole stack, unlike a null pointer.
  EXPECT_STREQ(interpreter.callstack2string(Lumo<unsigned int>())._data, "./");
  EXPECT_STREQ(interpreter.callstack2string(selection_of({0, 3}))._data, "./c/");
  // The entries come in the order of the selection and not in that of the stack.
  EXPECT_STREQ(interpreter.callstack2string(selection_of({3, 0}), false)._data, "c/./");
  const Lumo<unsigned int> sel = selection_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Ten selected entries are already one too many, so "d" and "e" are dropped from the middle.
  EXPECT_STREQ(interpreter.callstack2string(&sel, false)._data, "./a/b/c/(...)/f/g/h/i/");
}

TEST(Messages, LogLineForms) {
  frov interpreter;
  with_stack(interpreter, {".", "foo"});
  LumoList<float> images(3);
  LumoList<double> doubles(2);
  // A null pointer and an empty selection mean different things to the calls below: null writes
  // the full call stack, while the empty selection drops the whole prefix, as in "bare".
  const Lumo<unsigned int> none, levels = selection_of({1});
  // A message does not end its own line. It leaves one line break pending, and the next message
  // writes it first. A message that starts with a carriage return skips that break, which is why
  // "bare" and the progress line touch. The number after [frov]- is the count of images in the
  // list.
  EXPECT_EQ(console_of([&] {
              interpreter.print("plain %d", 1);
              interpreter.print(images, nullptr, "with list");
              interpreter.print(doubles, &levels, "level %s", "foo");
              interpreter.print(images, &none, "bare");
              interpreter.print("\rprogress");
              interpreter.print("after");
            }),
            "[frov]./foo/ plain 1\n[frov]-3./foo/ with list\n[frov]-2foo/ level foo\nbare[frov]./foo/ \rprogress\n"
            "[frov]./foo/ after");
  EXPECT_EQ(interpreter.pending_line_breaks, 1U);
}

TEST(Messages, ProtectedCodesComeBackAsCharacters) {
  frov interpreter;
  at_top_level(interpreter);
  // The literals are split because a hexadecimal escape takes in every hex digit that follows it:
  // "\x18a" would be read as one escape and not as a code followed by the letter a.
  const std::string out = console_of([&] { interpreter.print("%s", "\x17" "x\x18" "a\x1a" "b\x19\x1c"); });
  EXPECT_EQ(out, "[frov]./ $x{a,b}\"");
}

TEST(Messages, Visibility) {
  frov interpreter;
  at_top_level(interpreter).verbosity_level = -1;
  LumoList<float> images(1);
  std::string out = console_of([&] {
    interpreter.print("hidden");
    interpreter.warn(images, nullptr, false, "hidden");
    interpreter.debug("hidden");
  });
  EXPECT_EQ(out, "");
  // The third argument forces the warning out although the verbosity is still -1.
  out = console_of([&] { interpreter.warn(images, nullptr, true, "forced"); });
  EXPECT_EQ(out, "[frov]-1./ " + magenta + bold + "*** Warning *** forced" + normal);
  // The silent error still fails, with its full status.
  lumo_test::ConsoleCapture *capture = new lumo_test::ConsoleCapture;
  const frov_exception e = exception_of([&] { interpreter.error("silent %s", "failure"); });
  EXPECT_EQ(capture->text(), "");
  // The capture is deleted only after its text has been read above.
  delete capture;
  EXPECT_STREQ(e.what(), "*** Error in ./ *** silent failure");
  // Debug mode shows everything.
  interpreter.debug_mode = true;
  out = console_of([&] { interpreter.print("shown"); });
  // The leading newline is the one still owed by the forced warning. The silent error in between
  // neither wrote it nor added a second one.
  EXPECT_EQ(out, "\n[frov]./ shown");
}

// The limit counts the (...) mark: 65529 + 5 = 65534 characters for a log line and 1017 + 5 = 1022
// for a warning. A message of exactly the limit stays whole, and one more character costs six, the
// extra one and five to make room for the mark. The prefix and the colour codes do not count.
TEST(Messages, LongMessagesAreShortenedAtTheEnd) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images;
  const struct {
    std::size_t length;
    bool is_print;
    std::size_t kept;
  } cases[] = {
    {70000, true, 65529}, {65535, true, 65529}, {65534, true, 65534},
    {2000, false, 1017}, {1023, false, 1017}, {1022, false, 1022},
  };
  for (const auto &c : cases) {
    const std::string message(c.length, 'm');
    // The message of the previous round leaves a line break pending, which would otherwise appear
    // in front of the expected prefix.
    interpreter.pending_line_breaks = 0;
    const std::string out = console_of([&] {
      if (c.is_print) interpreter.print("%s", message.c_str());
      else interpreter.warn(images, nullptr, false, "%s", message.c_str());
    });
    // The warning is given an empty list, so its prefix carries the count -0, while the log line
    // is called without a list and has none.
    const std::string prefix = c.is_print ? "[frov]./ " : "[frov]-0./ " + magenta + bold + "*** Warning *** ";
    const std::string suffix = c.is_print ? "" : normal;
    const std::string expected = std::string(c.kept, 'm') + (c.kept < c.length ? "(...)" : "");
    EXPECT_EQ(out, prefix + expected + suffix) << c.length;
  }
}

TEST(Messages, WarningForms) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images(2);
  const Lumo<unsigned int> none;
  lumo_library::Lumo<char>::string("lib.frov").move_to(interpreter.command_files);
  // The line number alone shows nothing. The file index must name an entry of command_files, and
  // debug_info_known then chooses between "line #12" and "call from line #12".
  interpreter.debug_line_number = 12;
  interpreter.debug_file_index = 0;
  std::string out = console_of([&] {
    interpreter.debug_info_known = true;
    interpreter.warn(images, nullptr, false, "known");
    interpreter.debug_info_known = false;
    interpreter.warn(images, nullptr, false, "called");
    // The empty selection removes the heading and the file information as well as the prefix, and
    // leaves only the coloured text.
    interpreter.warn(images, &none, false, "bare");
    // The index ~0U stands for no file, so the parenthesis disappears although the line number is
    // still 12.
    interpreter.debug_file_index = ~0U;
    interpreter.warn(images, nullptr, false, "no file");
  });
  EXPECT_EQ(out, "[frov]-2./ " + magenta + bold + "*** Warning (file 'lib.frov', line #12) *** known" + normal +
                     "\n[frov]-2./ " + magenta + bold + "*** Warning (file 'lib.frov', call from line #12) *** called" +
                     normal + "\n" + magenta + bold + "bare" + normal + "\n[frov]-2./ " + magenta + bold +
                     "*** Warning *** no file" + normal);
}

TEST(Messages, ErrorFormsAndStatus) {
  LumoList<float> images(4);
  const Lumo<unsigned int> none;
  // Each row gives both texts of one error: what the console shows and what the exception and the
  // status keep. With a list, the console names the file even when the line information is not
  // known. With an empty selection, the console shows the bare message and the status falls back
  // to "./" instead of "./foo/".
  const struct {
    bool with_list, with_empty_selection, is_file_known, is_info_known;
    const char *console, *status;
  } cases[] = {
    {false, false, false, false, "[frov]./foo/ \033[0;31;59m\033[1m*** Error *** boom\033[0;0;0m",
     "*** Error in ./foo/ *** boom"},
    {false, false, true, true, "[frov]./foo/ \033[0;31;59m\033[1m*** Error (file 'f.frov', line #7) *** boom\033[0;0;0m",
     "*** Error in ./foo/ (file 'f.frov', line #7) *** boom"},
    // Without the line information of the current item, the console keeps the short form while
    // the status still names the file.
    {false, false, true, false, "[frov]./foo/ \033[0;31;59m\033[1m*** Error *** boom\033[0;0;0m",
     "*** Error in ./foo/ (file 'f.frov', call from line #7) *** boom"},
    {true, false, false, false, "[frov]-4./foo/ \033[0;31;59m\033[1m*** Error *** boom\033[0;0;0m",
     "*** Error in ./foo/ *** boom"},
    {true, false, true, false,
     "[frov]-4./foo/ \033[0;31;59m\033[1m*** Error (file 'f.frov', call from line #7) *** boom\033[0;0;0m",
     "*** Error in ./foo/ (file 'f.frov', call from line #7) *** boom"},
    {true, true, false, false, "boom", "*** Error in ./ *** boom"},
  };
  for (const auto &c : cases) {
    frov interpreter;
    with_stack(interpreter, {".", "foo"});
    lumo_library::Lumo<char>::string("f.frov").move_to(interpreter.command_files);
    interpreter.debug_file_index = c.is_file_known ? 0 : ~0U;
    interpreter.debug_line_number = 7;
    interpreter.debug_info_known = c.is_info_known;
    // Set by hand, so that the last check of the loop can tell a flag left alone from one that was
    // cleared.
    interpreter.running = true;
    lumo_test::ConsoleCapture *capture = new lumo_test::ConsoleCapture;
    const frov_exception e = exception_of([&] {
      if (c.with_list) interpreter.error(images, c.with_empty_selection ? &none : nullptr, "cmd", "%s", "boom");
      else interpreter.error("%s", "boom");
    });
    EXPECT_EQ(capture->text(), c.console) << c.status;
    delete capture;
    EXPECT_STREQ(e.what(), c.status);
    // Only the form with a list takes a command name. The short form leaves it empty.
    EXPECT_STREQ(e.command(), c.with_list ? "cmd" : "");
    EXPECT_STREQ(interpreter.status_text._data, c.status);
    // The stored width includes the terminating zero, hence one more than the length of the text.
    EXPECT_EQ(interpreter.status_text._width, std::string(c.status).size() + 1);
    // The run in progress stays guarded: only the run itself clears the flag.
    EXPECT_TRUE(interpreter.running);
  }
}

TEST(Messages, DebugTraces) {
  frov interpreter;
  // The traces use the debug form of the call stack, so "*repeat#4" keeps its number.
  with_stack(interpreter, {".", "*repeat#4"}).debug_mode = true;
  LumoList<float> images(5);
  lumo_library::Lumo<char>::string("f.frov").move_to(interpreter.command_files);
  std::string out = console_of([&] {
    // Unlike a log line, a trace writes the protected characters with a backslash in front, so
    // they can be told from plain ones. No line information is known yet, so no "#9" follows the
    // stack.
    interpreter.debug("cost \x17" "x \x18\x19\x1a\x1c");
    interpreter.debug_info_known = true;
    interpreter.debug_line_number = 9;
    interpreter.debug_file_index = 0;
    interpreter.debug("known");
    interpreter.debug(images, "listed");
    // Only index 0 exists in command_files. With an index out of range, the form without a list
    // drops the line number, while the form with a list still writes it.
    interpreter.debug_file_index = 3;
    interpreter.debug("unknown file");
    interpreter.debug(images, "any file");
  });
  EXPECT_EQ(out, green + "<frov>./*repeat#4/ cost \\$x \\{\\}\\,\\\"" + normal + "\n" + green +
                     "<frov>./*repeat#4/#9 known" + normal + "\n" + green + "<frov>-5./*repeat#4/#9 listed" + normal +
                     "\n" + green + "<frov>./*repeat#4/ unknown file" + normal + "\n" + green +
                     "<frov>-5./*repeat#4/#9 any file" + normal);
}

TEST(InterpreterException, CopiesMovesAndEmptyTexts) {
  const frov_exception empty;
  EXPECT_STREQ(empty.what(), "");
  EXPECT_STREQ(empty.command(), "");
  // Null texts are stored as empty strings, so what() can be read without a check.
  const frov_exception nulls(nullptr, nullptr);
  EXPECT_STREQ(nulls.what(), "");
  frov_exception e("blur", "*** Error in ./ *** bad");
  frov_exception copy(e);
  EXPECT_STREQ(copy.what(), "*** Error in ./ *** bad");
  EXPECT_STREQ(copy.command(), "blur");
  // The copy owns its texts: equal content at a different address. Sharing the pointer would leave
  // one of the two objects with a dangling text once the other is destroyed.
  EXPECT_NE(copy.what(), e.what());
  frov_exception moved(std::move(copy));
  EXPECT_STREQ(moved.command(), "blur");
  // A moved-from exception stays readable and gives empty strings. It can also be assigned again,
  // as the next step does.
  EXPECT_STREQ(copy.what(), "");
  EXPECT_STREQ(copy.command(), "");
  copy = moved;
  EXPECT_STREQ(copy.what(), "*** Error in ./ *** bad");
  e = std::move(moved);
  EXPECT_STREQ(e.what(), "*** Error in ./ *** bad");
}

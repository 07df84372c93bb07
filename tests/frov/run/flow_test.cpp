// Control flow: if/elif/else/endif, do/while, repeat/done, for/done, break and continue, with
// their markers, records, skips and messages.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(Conditions, Branches) {
  const std::string existing_file = LUMO_TEST_DATA_DIR;
  const std::string on_file = "v - if " + existing_file + " u yes else u no fi";
  const line_case cases[] = {
      {"v - if 0 u a elif 1 u b else u c endif", {}, {}, "b"},
      {"v - if 1 u a elif 1 u b else u c endif", {}, {}, "a"},
      {"v - if 0 u a elif 0 u b else u c endif", {}, {}, "c"},
      {"v - if 0 u a elif 0 u b elif 2 u d fi", {}, {}, "d"},
      // Nested blocks are matched by name; a skipped `repeat` is passed over.
      {"v - if 0 if 1 u a else u b fi repeat 2 u c else u d fi", {}, {}, "d"},
      {"v - u 0 if 0 u a endif", {}, {}, "0"},
      // Numbers hold when not 0; any other text names a file.
      {"v - if -0.5 u a else u b fi", {}, {}, "a"},
      {"v - if nan u a else u b fi", {}, {}, "a"},
      {"v - if 1a u a else u b fi", {}, {}, "b"},
      {on_file.c_str(), {}, {}, "yes"},
      {"v - if {2>1} u a else u b fi", {}, {}, "a"},
      // Closers without their opener.
      {"v - else", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'else': Not associated to a 'if' command within the same scope.", "else"},
      {"v - elif 1", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'elif': Not associated to a 'if' command within the same scope.", "elif"},
      {"v - fi", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'endif': Not associated to a 'if' command within the same scope.", "endif"},
      {"v - if 0 u a", {}, {}, nullptr, nullptr,
       "*** Error in ./*if/ *** A 'endif' command is missing, before return point."},
      {"v - repeat 1 if 1 done", {}, {}, nullptr, nullptr,
       "*** Error in ./*repeat/*if/ *** Command 'done': Not associated to a 'repeat' or 'for' command within the same "
       "scope."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Conditions, LogLines) {
  const line_case cases[] = {
      {"v 1 if 0 elif 1 else endif", {}, {}, nullptr,
       "[frov]-0./ Set verbosity level to 1.\n"
       "[frov]-0./*if/ Start 'if...endif' block -> condition '0' does not hold.\n"
       "[frov]-0./*if/ Reach 'elif' block -> condition '1' holds.\n"
       "[frov]-0./*if/ Reach 'else' block.\n"
       "[frov]-0./*if/ End 'if...endif' block.",
       no_error},
      {"v 1 if nothing_here fi", {}, {}, nullptr,
       "[frov]-0./ Set verbosity level to 1.\n"
       "[frov]-0./*if/ Start 'if...endif' block -> file 'nothing_here' does not exist.\n"
       "[frov]-0./*if/ End 'if...endif' block.",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Loops, RepeatDoFor) {
  const line_case cases[] = {
      {"v - s= repeat 3,i s.=$i done u $s[$i]", {}, {}, "012[]"},
      {"v - n=0 repeat 0.5 n+=1 done u $n", {}, {}, "1"},
      {"v - n=0 repeat 0.4 n+=1 done repeat -3 n+=1 done repeat nan n+=1 done u $n", {}, {}, "0"},
      {"v - n=0 repeat 2 repeat 3 n+=1 done done u $n", {}, {}, "6"},
      {"v - n=0 repeat 0 repeat 3 n+=1 done n+=10 done u $n", {}, {}, "0"},
      {"v - s= repeat 3 s.=$>,$< done u $s", {}, {}, "0,21,12,0"},
      // A loop variable shadows an older one while the loop runs.
      {"v - i=x repeat 2,i done u $i", {}, {}, "x"},
      {"v - i=0 do i+=1 while {$i<5} u $i", {}, {}, "5"},
      {"v - i=0 do i+=1 while 0 u $i", {}, {}, "1"},
      {"v - i=0 for {$i<3} i+=1 done u $i", {}, {}, "3"},
      {"v - i=0 for 0 i+=1 done u $i", {}, {}, "0"},
      {"v - i=0 for {$i<2} for {$i<1} i+=1 done i+=1 done u $i", {}, {}, "2"},
      // Counts beyond 32 bits and infinity: the largest count.
      {"v - repeat inf break done u 1", {}, {}, "1"},
      {"v - repeat 1e30 break done u 1", {}, {}, "1"},
      {"v - repeat abc done", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'repeat': Invalid argument 'abc'.",
       "repeat"},
      {"v - repeat 2,9i done", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'repeat': Invalid argument '2,9i'."},
      {"v - repeat 0 u 1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'repeat': Missing associated 'done' command."},
      {"v - for 0 u 1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'for': Missing associated 'done' command."},
      {"v - repeat 0 repeat 1 done", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'repeat': Missing associated 'done' command."},
      {"v - while 1", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'while': Not associated to a 'do' command within the same scope."},
      {"v - done", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'done': Not associated to a 'repeat' or 'for' command within the same scope."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Loops, BreakAndContinue) {
  const line_case cases[] = {
      {"v - repeat 10,i if {$i==5} break fi done u $i", {}, {}, "5"},
      {"v - s= repeat 4,i if {$i%2} continue fi s.=$i done u $s", {}, {}, "02"},
      {"v - i=0 do i+=1 continue u never while 0 u $i", {}, {}, "1"},
      {"v - i=0 do i+=1 if {$i==3} break fi while 1 u $i", {}, {}, "3"},
      {"v - i=0 for 1 i+=1 if {$i==4} break fi done u $i", {}, {}, "4"},
      {"v - n=0 repeat 3 repeat 5 n+=1 break done done u $n", {}, {}, "3"},
      {"v - break", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'break': There are no loops or local environment to break.", "break"},
      {"v - if 1 continue fi", {}, {}, nullptr, nullptr,
       "*** Error in ./*if/ *** Command 'continue': There are no loops or local environment to continue."},
      {"v - repeat 2 break", {}, {}, nullptr, nullptr,
       "*** Error in ./*repeat/ *** Command 'repeat': Missing associated 'done' command."},
      // A nested line's loop command does not reach the caller's loop.
      {"v - repeat 2 u ${-break} done", {}, {}, nullptr, nullptr,
       "*** Error in ./*repeat/*substitute/ *** Command 'break': There are no loops or local environment to break."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Loops, ForOfANestedRunIsItsOwnLoop) {
  // The nested line's `for` is at the position of the caller's (its condition is item 2 of both
  // lines): it starts a loop of its own and leaves the caller's record alone.
  for (const char *body : {"print for 0 done", "print for 1 u x break done"}) {
    frov interpreter;
    interpreter.verbosity_level = -1;
    LumoList<float> images;
    LumoList<char> names;
    interpreter.set_variable("c", body, '=');
    interpreter.run("i=0 for {$i<2} u ${$c} i+=1 done u $i", images, names);
    EXPECT_STREQ(interpreter.status_text._data, "2") << body;
  }
  // A custom command's `for` at the caller's index is a loop of the callee.
  line_options options;
  options.verbosity = -1;
  for (const char *commands : {"bar : print for 0 done", "bar : print for 1 u x break done"}) {
    options.custom_commands = commands;
    const line_result res = run_line("i=0 for {$i<2} bar i+=1 done u $i", {}, options);
    EXPECT_FALSE(res.is_error) << commands << ": " << res.error;
    EXPECT_EQ(res.status, "2") << commands;
  }
}

TEST(Loops, LogLines) {
  const line_case cases[] = {
      {"v 1 repeat 2,k done repeat 0 done", {}, {}, nullptr,
       "[frov]-0./ Set verbosity level to 1.\n"
       "[frov]-0./*repeat/ Start 'repeat...done' block with variable 'k' (2 iterations).\n"
       "[frov]-0./*repeat/ End 'repeat...done' block.\n"
       "[frov]-0./ Skip 'repeat...done' block (0 iteration).",
       no_error},
      {"v 1 do while 0 i=0 for {$i<1} i+=1 done", {}, {}, nullptr,
       "[frov]-0./ Set verbosity level to 1.\n"
       "[frov]-0./*do/ Start 'do...while' block.\n"
       "[frov]-0./*do/ Reach 'while' command -> condition '0' does not hold.\n"
       "[frov]-0./*do/ End 'do...while' block.\n"
       "[frov]-0./ Set local variable 'i=0'.\n"
       "[frov]-0./ Start 'for...done' block -> condition '1' holds.\n"
       "[frov]-0./*for/ Update local variable 'i+=1'->'1'.\n"
       "[frov]-0./*for/ Reach 'for' command -> condition '0' does not hold.",
       no_error},
      {"repeat 3 break done", {}, {}, nullptr, "[frov]-0./*repeat/ Break current 'repeat...done' block.", no_error},
      {"do continue while 0", {}, {}, nullptr, "[frov]-0./*do/ Continue to next iteration of current 'do...while' block.",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

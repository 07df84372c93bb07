// local ... endlocal blocks, onfail handlers, return and quit.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

test_image one(float v, const char *name = nullptr) { return image(1, 1, 1, 1, {v}, name); }

}  // namespace

TEST(LocalBlocks, WorkOnTheirSelection) {
  const line_case cases[] = {
      {"v - local[0] rm endlocal", {one(1), one(2)}, {one(2)}},
      {"v - l[1] fill 5 endl", {one(1), one(2), one(3)}, {one(1), one(5), one(3)}},
      // Extra results follow the last selected image.
      {"v - local[0] (9) endlocal", {one(1), one(2)}, {one(1), one(9, "(9)"), one(2)}},
      {"v - local[] (9) endlocal", {one(1)}, {one(1), one(9, "(9)")}},
      // `+` works on copies, named as copies, appended at the end.
      {"v - +local[0] fill 7 endlocal", {one(1, "a"), one(2, "b")}, {one(1, "a"), one(2, "b"), one(7, "a~")}},
      // The block sees its selection as the whole list; its variables stay.
      {"v - local[1] u $! x=3 endlocal u $!$x", {one(1), one(2)}, {}, "23"},
      {"v - local l[0] fill 4 endl fill 6 endl", {one(1), one(2)}, {one(6), one(6)}},
      // break and continue both go to the endlocal.
      {"v - local[0] fill 3 break fill 4 endlocal", {one(1)}, {one(3)}},
      {"v - local[0] fill 3 continue fill 4 endlocal u a", {one(1)}, {one(3)}, "a"},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(LocalBlocks, FailureHandlers) {
  const line_case cases[] = {
      {"local error oops onfail u caught endl u $!", {one(1)}, {}, "1", nullptr, no_error, nullptr, false, with_commands(nullptr, -1)},
      // The handler sees the status of the error; what the block had done comes back.
      {"v - local[0] fill 2 error oops onfail u ${} endl", {one(1)}, {one(2)},
       "*** Error in ./*local/ *** oops", nullptr, no_error},
      // Without a handler the error goes up once the images are back.
      {"v - local[0] fill 2 error oops endl u never", {one(1)}, {one(2)}, nullptr, nullptr,
       "*** Error in ./*local/ *** oops"},
      // A nested block without a handler: the enclosing block's handler takes it.
      {"v - local local error inner endl u skipped onfail u outer endl", {}, {}, "outer", nullptr, no_error},
      // An error in the handler goes up.
      {"v - local error one onfail error two endl", {}, {}, nullptr, nullptr, "*** Error in ./*local/ *** two"},
      // Reached without an error, the handler is passed over.
      {"v - local u a onfail u b endl", {}, {}, "a", nullptr, no_error},
      {"v - local local u a onfail u b endl onfail u c endl", {}, {}, "a", nullptr, no_error},
      // A failing custom command inside the block: its images come back, then the handler runs.
      {"v - local[0] foo onfail endl", {one(1)}, {one(8)}, nullptr, nullptr, no_error, nullptr, false,
       with_commands("foo : fill 8 error x")},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(LocalBlocks, Errors) {
  const line_case cases[] = {
      {"v - endlocal", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'endlocal': Not associated to a 'local' command within the same scope.", "endlocal"},
      {"v - endl", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'endlocal': Not associated to a 'local' command within the same scope.", "endlocal"},
      {"v - onfail", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'onfail': Not associated to a 'local' command within the same scope.", "onfail"},
      {"v - local u a", {}, {}, nullptr, nullptr,
       "*** Error in ./*local/ *** A 'endlocal' command is missing, before return point."},
      {"v - local if 1 endlocal fi", {}, {}, nullptr, nullptr,
       "*** Error in ./*local/*if/ *** Command 'endlocal': Not associated to a 'local' command within the same scope."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(LocalBlocks, LogLines) {
  line_options very;
  very.verbosity = 1;
  const line_result res = run_line("local[0] error x onfail endlocal", {one(1)}, very);
  EXPECT_FALSE(res.is_error) << res.error;
  const std::string log = log_of(res.console);
  for (const char *line : {"Start 'local...endlocal' block, with selected image [0].", "Reach 'onfail' block.",
                           "End 'local...endlocal' block."})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
}

TEST(ReturnAndQuit, EndTheirScopes) {
  const line_case cases[] = {
      // return ends the custom command, with the loops and conditions open in it.
      {"v - foo u $x", {}, {}, "", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 3 if 1 do return while 1 fi done")},
      {"v - repeat 2 foo u $> done", {}, {}, "1", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 5 if 1 return fi done")},
      // return inside a local block of a command: the block brings its images back first.
      {"v - foo[0] u $!", {one(1), one(2)}, {one(5), one(2)}, "2", nullptr, no_error, nullptr, false,
       with_commands("foo : local fill 5 return endl fill 6")},
      // quit ends the whole line, from any depth, and sets the abort flag.
      {"v - foo u never", {}, {}, "", nullptr, no_error, nullptr, false, with_commands("foo : repeat 2 local quit endl done")},
      {"v - q u never", {}, {}, "", nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);

  frov interpreter(nullptr, "foo : quit");
  interpreter.verbosity_level = -1;
  bool is_abort = false;
  LumoList<float> images;
  LumoList<char> names;
  interpreter.run("foo u 1", images, names, nullptr, &is_abort);
  EXPECT_TRUE(is_abort);
  EXPECT_TRUE(interpreter.quit_requested);
  EXPECT_EQ(interpreter.do_depth + interpreter.repeat_depth + interpreter.for_depth, 0U);
}

TEST(ReturnAndQuit, LoopRecordsGoWithTheirMarkers) {
  // The failing body leaves its repeat open; the caller's loop goes on with its own record.
  const line_case cases[] = {
      {"v - repeat 2 local foo onfail endlocal u $> done", {}, {}, "1", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 5 error x done")},
      {"v - repeat 3 local bar onfail endl done u $x", {}, {}, "", nullptr, no_error, nullptr, false,
       with_commands("bar : do for 1 error y done while 1")},
      {"v - i=0 repeat 2 local foo onfail endl i+=1 done u $i", {}, {}, "2", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 3 local error z endl done")},
  };
  for (const line_case &c : cases) expect_line(c);
}

// The special items eval, check and skip, and the messages echo, print, status and verbose.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

// In the rows where `check` should pass, the trailing `u ok` shows that the line went on. `check
// w` passes with a 1x1 image, whose width is 1, and fails on an empty list. In the skip row `$_n`
// must read 1: 0 would mean no substitution, 2 a repeated one.
TEST(SpecialItems, EvalCheckSkip) {
  const std::string existing_file = LUMO_TEST_DATA_DIR;
  // The rows are given `c_str()` pointers, so the strings behind them are named locals that live
  // until the loop ends.
  const std::string check_file = "v - check " + existing_file + " u ok";
  const line_case cases[] = {
      {"v - eval 1+2", {}, {}, "3"},
      {"v - eval [1,2]", {}, {}, "1,2"},
      {"v - eval 1+", {}, {}, nullptr, nullptr, nullptr, "eval"},
      {"v - check 1 check {1} check w u ok", {image(1, 1, 1, 1)}, {}, "ok"},
      {"v - check w", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'check': Expression 'w' is false (and no file with this name exists).", "check"},
      {"v - check r", {image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'check': Expression 'r' is false (and no file with this name exists)."},
      {"v - check nan", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'check': Expression 'nan' is false (and no file with this name exists)."},
      {check_file.c_str(), {}, {}, "ok"},
      // The argument of skip is substituted once, for its effects only.
      {"v - _n=0 skip ${_n+=1} u $_n", {}, {}, "1"},
      {"v - skip", {}, {}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // The row for `eval 1+` names only the failing command. Its message is checked here as a prefix,
  // up to where the reason begins.
  const line_result res = run_line("v - eval 1+");
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'eval': ", 0), 0U) << res.error;
}

// `eval` logs at the starting level, while `check` and `skip` are silent there and need `v 1`
// first, as the second and third rows show.
TEST(SpecialItems, LogLines) {
  const std::string existing_file = LUMO_TEST_DATA_DIR;
  const std::string check_file = "v 1 check " + existing_file;
  const std::string check_log = "[frov]-0./ Set verbosity level to 1.\n[frov]-0./ Check file '" + existing_file + "' -> false.";
  const line_case cases[] = {
      {"eval 1", {}, {}, nullptr, "[frov]-0./ Evaluate math expression '1'.", no_error},
      {"check 1 skip 2", {}, {}, nullptr, "", no_error},
      {"v 1 check 1 skip 2", {}, {}, nullptr,
       "[frov]-0./ Set verbosity level to 1.\n[frov]-0./ Check expression '1' -> true.\n[frov]-0./ Skip argument '2'.",
       no_error},
      {check_file.c_str(), {}, {}, nullptr, check_log.c_str(), no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

// In these rows a level change is logged only when the old and the new level are both at least 0:
// `v - v +` starts from -1 and the last step of `v 0 v -` ends there, so neither is logged. Halves
// round upwards, as floor(x + 0.5) does: 2.5 gives 3, -2.5 gives -2.
TEST(Messages, EchoPrintStatusVerbose) {
  const std::string long_text(100, 'x');
  const std::string status_line = "v - u " + long_text;
  const line_case cases[] = {
      {"echo a\\tb", {}, {}, nullptr, "[frov]-0./ a\tb", no_error},
      {"echo", {}, {}, nullptr, "[frov]-0./ ", no_error},
      // Below level 0, echo neither prints nor substitutes.
      {"v - _n=0 echo ${_n=1} v 0 u $_n", {}, {}, "0", "[frov]-0./ Set status to '0'.", no_error},
      {"v + v +", {}, {}, nullptr,
       "[frov]-0./ Increment verbosity level (set to 1).\n[frov]-0./ Increment verbosity level (set to 2).", no_error},
      {"v - v +", {}, {}, nullptr, "", no_error},
      {"v 0 v -", {}, {}, nullptr, "[frov]-0./ Set verbosity level to 0.", no_error},
      {"v 2.5 u $^", {}, {}, "3"},
      {"v -2.5 u $^", {}, {}, "-2"},
      {"v abc", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'verbose': Invalid argument 'abc'.", "verbose"},
      {"v", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'verbose': Invalid argument ''."},
      {"v 1e30", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'verbose': Invalid argument '1e30'."},
      {"v nan", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'verbose': Invalid argument 'nan'."},
      {"v - v 0 u 1", {}, {}, "1", "[frov]-0./ Set status to '1'.", no_error},
      {"v 1", {}, {}, nullptr, "[frov]-0./ Set verbosity level to 1.", no_error},
      {status_line.c_str(), {}, {}, long_text.c_str()},
      {"p", {named("a", image(1, 1, 1, 1))}, {named("a", image(1, 1, 1, 1))}},
  };
  for (const line_case &c : cases) expect_line(c);
  // Runs without `v -`, since the message itself is wanted. Only the message is shortened, to 38 +
  // 5 + 37 = 80 characters; the status keeps all 100.
  const line_result res = run_line(("u " + long_text).c_str());
  EXPECT_NE(res.console.find("Set status to '" + std::string(38, 'x') + "(...)" + std::string(37, 'x') + "'."),
            std::string::npos)
      << res.console;
}

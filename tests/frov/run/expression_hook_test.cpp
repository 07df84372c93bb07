// The expression hook: command lines run by ext() from expressions, on the run of their list.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <thread>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(ExpressionHook, StatusesAsValues) {
  const line_case cases[] = {
      {"v - eval \"ext('u 3')\"", {}, {}, "3"},
      {"v - eval \"ext('u ',1+2,'.5')\"", {}, {}, "3.5"},
      {"v - eval \"ext('u abc')\"", {}, {}, "nan"},
      {"v - eval \"ext('u')\"", {}, {}, "nan"},
      // A failing line is NaN, and the run goes on.
      {"v - eval \"ext('nosuchcommand')+1\" u $x{isnan(${})}", {}, {}, "1"},
      // The line runs in the caller's scope: its variables stay.
      {"v - eval \"ext('x=5 u 0')\" u $x", {}, {}, "5"},
      {"v - foo u $x", {}, {}, "", nullptr, no_error, nullptr, false, with_commands("foo : eval \"ext('x=6 u 0')\" u $x")},
      // It works on the expression's own list.
      {"v - eval \"ext('(4) u $!')\"", {image(1, 1, 1, 1)}, {image(1, 1, 1, 1), named("(4)", image(1, 1, 1, 1, {4}))},
       "2"},
      // An ext() line that evaluates ext() itself goes through on the same thread.
      {"v - eval \"ext('inner')\"", {}, {}, "4", nullptr, no_error, nullptr, false,
       with_commands("inner : eval \"ext('u 4')\"")},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ExpressionHook, FailuresNeverPileUpScopes) {
  // Lines that fail with open blocks, a thousand times: the call stack and loop records are
  // cut back each time, so nothing overflows.
  const line_case cases[] = {
      {"v - repeat 1000 eval \"ext('repeat 2 local if 1 error e')\" done u ok", {}, {}, "ok", nullptr, no_error},
      {"v - fill[0] \"ext('do error e')\"", {image(40, 25, 1, 1)}, {}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ExpressionHook, FillsCallItPerPixel) {
  const line_case cases[] = {
      {"v - fill \"ext('u ',x+1)\"", {image(3, 1, 1, 1)}, {image(3, 1, 1, 1, {1, 2, 3})}},
      // Once a row: the line runs for x == 0 only. A command run so takes no image (the one
      // being filled is out of its reach: selecting it would be the "already used" error).
      {"v - _n=0 fill \"x?0:ext('row[]')\" u $_n", {image(4, 3, 1, 1)},
       {image(4, 3, 1, 1, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0})}, "3", nullptr, no_error, nullptr, false,
       with_commands("row : _n+=1 u $_n")},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ExpressionHook, ListChangesWhileAnExpressionIsEvaluated) {
  // The image an expression is evaluated on stands apart while its ext() lines run: they may
  // change the list around it (even make it grow into a new array) but not take it.
  const test_image seven = image(3, 3, 1, 1, {7});
  const line_case cases[] = {
      {"v - u {ext('rm');i(0)}", {seven}, {seven}, "7", nullptr, no_error},
      {"v - eval \"ext('rm');i(0)\"", {seven}, {seven}, "7", nullptr, no_error},
      {"v - check \"ext('rm');i(0)\" u ok", {seven}, {seven}, "ok", nullptr, no_error},
      // ext([114,109]) is ext('rm'): the operator's expression is in single quotes already.
      {"v - + 'ext([114,109]);1'", {seven}, {image(3, 3, 1, 1, {8})}, nullptr, nullptr, no_error},
      {"v - repeat 16 (3) done u {ext('repeat\\ 20\\ input\\ 1\\ done');i(0)},$!,{15,i}", {}, {}, "3,36,3",
       nullptr, no_error},
      // The other images may go: the evaluation reads what is left.
      {"v - u {ext('rm[0]');i#0+i}", {image(1, 1, 1, 1, {1}), image(1, 1, 1, 1, {2})}, {image(1, 1, 1, 1, {2})}, "2",
       nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ExpressionHook, EachInterpreterOnItsOwnList) {
  std::atomic<int> failures{0};
  const auto worker = [&failures](const char *value) {
    for (int k = 0; k < 20; ++k) {
      const std::string line = std::string("v - repeat 5 eval \"ext('u ") + value + "')\" done";
      const line_result res = run_line(line.c_str());
      if (res.status != value) ++failures;
    }
  };
  std::thread a(worker, "11"), b(worker, "22");
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(ExpressionHook, DebugLineInTheCallStack) {
  char name[] = "/tmp/frov_ext_XXXXXX";
  const int fd = mkstemp(name);
  const std::string text = "foo :\n  eval \"ext('error here')\"\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
  close(fd);
  const line_result res = run_line((std::string("debug command ") + name + " foo").c_str());
  std::remove(name);
  EXPECT_NE(res.console.find("./foo/*ext#2/"), std::string::npos) << res.console;
}

TEST(StandardLibraryEval, OncePerSelectedImage) {
  const line_case cases[] = {
      // The plain item evaluates once, on the last image.
      {"v - eval \"i(0)=7\"", {image(2, 1, 1, 1), image(2, 1, 1, 1)}, {image(2, 1, 1, 1), image(2, 1, 1, 1, {7, 0})},
       "7"},
      // The custom command: each selected image in turn, the status the last value.
      {"v - eval[0,1] \"i(0)=w\"", {image(2, 1, 1, 1), image(3, 1, 1, 1)},
       {image(2, 1, 1, 1, {2, 0}), image(3, 1, 1, 1, {3, 0, 0})}, "3"},
      {"v - +eval[0] \"i(1)=5\"", {image(2, 1, 1, 1)}, {image(2, 1, 1, 1), image(2, 1, 1, 1, {0, 5}, "[unnamed~]")}, "5"},
  };
  for (const line_case &c : cases) expect_line(c);
}

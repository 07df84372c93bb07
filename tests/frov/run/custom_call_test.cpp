// Custom-command calls: argument splitting and expansion, the argument item consumed or not,
// images taken out and put back, scopes of variables and loops, and the errors of a call.
#include <cmath>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// The status after the line, with the commands defined.
void expect_status(const char *commands, const char *line, const char *status) {
  const line_result res = run_line(line, {}, with_commands(commands));
  EXPECT_FALSE(res.is_error) << line << ": " << res.error;
  EXPECT_EQ(res.status, status) << line;
}

}  // namespace

// The body as the call expands it, read from the debug trace.
std::string expanded(const char *body, const char *call) {
  const std::string commands = std::string("foo : ") + body;
  line_options options = with_commands(commands.c_str());
  options.verbosity = 0;
  const line_result res = run_line((std::string("debug ") + call).c_str(),
                                   {image(1, 1, 1, 1), image(1, 1, 1, 1), image(1, 1, 1, 1)}, options);
  const std::string head = "Expand command line for command 'foo' to: '";
  const std::size_t start = res.console.find(head);
  if (start == std::string::npos) return "(not expanded: " + res.error + ")";
  const std::size_t end = res.console.find("'.", start + head.size());
  return res.console.substr(start + head.size(), end - start - head.size());
}

TEST(CustomCalls, ArgumentExpansion) {
  const struct {
    const char *body, *call, *expansion;
  } cases[] = {
      {"u $#", "foo a,,b", "u 3"},
      {"u $#", "foo a,", "u 1"},
      {"u $#", "foo ,a", "u 2"},
      {"u $#", "foo", "u 0"},
      {"u $*", "foo a,,b", "u a,,b"},
      {"u $\"*\"", "foo a,,b", "u \"a\",\"\",\"b\""},
      {"u $-1", "foo a,,b", "u b"},
      {"u $-3", "foo a,,b", "u a"},
      {"u $0", "foo", "u foo"},
      {"u ${0}$1", "foo a", "u fooa"},
      {"u ${2=x}", "foo a,,b", "u x"},
      {"u ${2=x}", "foo a,y,b", "u y"},
      {"u ${4=x},$#", "foo a", "u x,4"},
      {"u ${2=$1}", "foo a", "u a"},
      {"u ${2=$-1}", "foo a", "u a"},
      {"u ${3=$#}", "foo a", "u 1"},
      {"u ${1=5}", "foo", "u 5"},
      {"u ${2=}$#", "foo a", "u 2"},                  // an empty default is defined
      {"u ${2-3}", "foo a,b,c,d", "u b,c"},
      {"u ${^0}", "foo a,b,c", "u a,b,c"},
      {"u ${0,2}$#", "foo a,b", "u foo,b2"},
      {"u ${-2--1}", "foo a,b,c", "u b,c"},
      {"u ${3-2}$#", "foo", "u ${3-2}0"},             // no such selection: left for substitution
      {"u ${abc}$1", "foo a", "u ${abc}a"},            // a variable
      {"u ${1", "foo a", "u ${1"},                     // unbalanced
      {"u ${}$1", "foo a", "u ${}a"},
      {"u $01,$#", "foo a", "u a1,1"},                 // $0 read canonically, then the 1
      {"u ${01=z}", "foo", "u =z"},                    // the default after "1=" as written canonically
      {"u $=arg", "foo 1,2", "u  arg0=\"foo\"  arg1=\"1\"  arg2=\"2\" "},
      {"u $[]", "foo[0,2]", "u 0,2"},
      {"u [$[]]", "foo[]", "u []"},
      {"u $x$ $> ${x}", "foo", "u $x$ $> ${x}"},     // variables and lone dollars stay
  };
  for (const auto &c : cases) EXPECT_EQ(expanded(c.body, c.call), c.expansion) << c.body << " / " << c.call;
}

TEST(CustomCalls, ProtectedCodesComeBackOutsideQuotes) {
  // A quoted comma in the call stays one argument; in the body it is a comma again.
  expect_status("foo : u $1,$#", "v - foo \"a,b\",c", "a,b,2");
}

TEST(CustomCalls, UndefinedArguments) {
  const struct {
    const char *body, *line, *error;
  } cases[] = {
      {"u $2", "foo a,,b", "Command 'foo': Undefined argument '$2', in expression '$2' (for 3 arguments specified)."},
      {"u $1", "foo", "Command 'foo': Undefined argument '$1', in expression '$1' (for 0 arguments specified)."},
      {"u ${3}", "foo a", "Command 'foo': Undefined argument '$3', in expression '${3}' (for 1 argument specified)."},
      {"u $-2", "foo a", "Command 'foo': Undefined argument '$-2', in expression '$-2' (for 1 argument specified)."},
      {"u ${2=$3}", "foo a",
       "Command 'foo': Undefined argument '$3', in expression '${2=$3}' (for 1 argument specified)."},
      {"u ${1-2}", "foo ,a", "Command 'foo': Undefined argument '$1', in expression '${1-2}'."},
      {"u $99999999999", "foo a",
       "Command 'foo': Undefined argument '$99999999999', in expression '$99999999999' (for 1 argument specified)."},
      {"u ${99999999999=x}", "foo a",
       "Command 'foo': Argument index too large, in expression '${99999999999=x}'."},
  };
  for (const auto &c : cases) {
    const std::string commands = std::string("foo : ") + c.body;
    const line_result res = run_line((std::string("v - ") + c.line).c_str(), {}, with_commands(commands.c_str()));
    EXPECT_TRUE(res.is_error) << c.body;
    EXPECT_EQ(res.error, std::string("*** Error in ./ *** ") + c.error) << c.body;
    EXPECT_EQ(res.error_command, "foo") << c.body;
  }
  // A large default index costs nothing: the table is sparse.
  expect_status("foo : u ${4000000000=x}$#", "v - foo", "x4000000000");
}

TEST(CustomCalls, TheArgumentItemIsConsumedOnlyWhenUsed) {
  const line_case cases[] = {
      // $0, $[] and variables do not use the argument item: it runs as the next item.
      {"v - foo u1", {}, {}, "u1", nullptr, no_error, nullptr, false, with_commands("foo : u $0\nu1 : u $0")},
      {"v - foo[] u1", {}, {}, "u1", nullptr, no_error, nullptr, false, with_commands("foo : u $[]\nu1 : u $0")},
      // The next item is the argument whatever it is: `blur` is argument 1, 3 runs after.
      {"v - foo blur 3", {}, {image(3, 1, 1, 1)}, "blur", nullptr, no_error, nullptr, false, with_commands("foo : u ${1=5}")},
      {"v - foo blur u 2", {}, {}, "2", nullptr, no_error, nullptr, false, with_commands("foo : u ${1=5}")},
      // At the end of the line there is no argument to consume.
      {"v - foo", {}, {}, "5", nullptr, no_error, nullptr, false, with_commands("foo : u ${1=5}")},
      // noarg keeps the argument item even after $1.
      {"v - foo bar", {}, {}, "bar", nullptr, no_error, nullptr, false, with_commands("foo : noarg u $1\nbar : u bar")},
      // A body without `$` forms takes no arguments: the raw item is its $* all the same.
      {"v - foo u2", {}, {}, "u2", nullptr, no_error, nullptr, false, with_commands("foo : u 1\nu2 : u u2")},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(CustomCalls, ImagesComeBackInPlace) {
  const auto one = [](float v, const char *name = nullptr) { return image(1, 1, 1, 1, {v}, name); };
  const line_case cases[] = {
      {"v - foo[1]", {one(1), one(2), one(3)}, {one(1), one(9), one(3)}, nullptr, nullptr, no_error, nullptr, false,
       with_commands("foo : fill 9")},
      // Fewer results: the surplus selected images go; more: the extra ones follow the last selected.
      {"v - foo[0,2]", {one(1), one(2), one(3)}, {one(1), one(2)}, nullptr, nullptr, no_error, nullptr, false,
       with_commands("foo : rm[1]")},
      {"v - foo[0,1]", {one(1), one(2), one(3)}, {one(1), one(2), one(7, "(7)"), one(3)}, nullptr, nullptr, no_error,
       nullptr, false, with_commands("foo : (7)")},
      {"v - foo[]", {one(1)}, {one(1), one(7, "(7)")}, nullptr, nullptr, no_error, nullptr, false, with_commands("foo : (7)")},
      // Names come back too; `+` appends the results with copy-marked names.
      {"v - foo[0]", {one(1, "a"), one(2, "b")}, {one(1, "z"), one(2, "b")}, nullptr, nullptr, no_error, nullptr, false,
       with_commands("foo : name z")},
      {"v - +foo[0]", {one(1, "a"), one(2, "b")}, {one(1, "a"), one(2, "b"), one(5, "a~")}, nullptr, nullptr,
       no_error, nullptr, false, with_commands("foo : fill 5")},
      // An empty body leaves the selection as it was.
      {"v - foo", {one(1), one(2)}, {one(1), one(2)}, nullptr, nullptr, no_error, nullptr, false, with_commands("foo : ")},
      // The body sees only its selection.
      {"v - foo[1]", {one(1), one(2)}, {}, "1", nullptr, no_error, nullptr, false, with_commands("foo : u $!")},
      {"v - foo[1] u $!", {one(1), one(2)}, {}, "4", nullptr, no_error, nullptr, false, with_commands("foo : (4) (5)")},
  };
  for (const line_case &c : cases) expect_line(c);
  // An error inside the body still brings its images back, as far as it got.
  const line_result res =
      run_line("v - foo[1]", {one(1), one(2), one(3)}, with_commands("foo : fill 8 error stop"));
  EXPECT_TRUE(res.is_error);
  expect_images(res, {one(1), one(8), one(3)}, "foo : fill 8 error stop");
}

TEST(CustomCalls, SharedTargetsGetTheirValuesAssigned) {
  // A shared image is copied in and its values assigned back.
  const line_result same = run_line("v - shared[0] foo[1]", {image(2, 1, 1, 1, {1, 2})}, with_commands("foo : fill 6"));
  EXPECT_FALSE(same.is_error) << same.error;
  expect_images(same, {image(2, 1, 1, 1, {6, 6}), named("[unnamed~]", image(2, 1, 1, 1, {6, 6}))}, "shared");
  EXPECT_TRUE(same.images[1].is_shared());
  // A result of another size cannot be assigned: the other images still come back (no
  // placeholder stays), then the error is raised.
  const line_result other =
      run_line("v - shared[0] (9) foo[1,2]", {image(2, 1, 1, 1, {1, 2})}, with_commands("foo : rm (1,2,3) (8)"));
  EXPECT_TRUE(other.is_error);
  EXPECT_NE(other.error.find("Invalid assignement request of shared instance"), std::string::npos) << other.error;
  EXPECT_EQ(other.error_command, "foo");
  expect_images(other, {image(2, 1, 1, 1, {1, 2}), named("[unnamed~]", image(2, 1, 1, 1, {1, 2})),
                        named("(8)", image(1, 1, 1, 1, {8}))}, "shared of another size");
}

TEST(CustomCalls, ScopesOfVariablesAndLoops) {
  const line_case cases[] = {
      {"v - foo u $x$_y$__z", {}, {}, "23", nullptr, no_error, nullptr, false, with_commands("foo : x=1 _y=2 __z=3")},
      {"v - x=0 foo u $x", {}, {}, "0", nullptr, no_error, nullptr, false, with_commands("foo : x=1 u $x")},
      {"v - x=0 foo", {}, {}, "", nullptr, no_error, nullptr, false, with_commands("foo : u $x")},
      // A loop left open by a failing body is closed with its scope: the caller's $> and done
      // are its own again.
      {"v - repeat 2 local foo onfail endlocal u $> done", {}, {}, "1", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 5 error x done")},
      {"v - repeat 3 if {$>==1} foo fi u $> done", {}, {}, "2", nullptr, no_error, nullptr, false,
       with_commands("foo : repeat 5 return done")},
      // The return flag ends the callee only.
      {"v - foo u after", {}, {}, "after", nullptr, no_error, nullptr, false, with_commands("foo : return u never")},
  };
  for (const line_case &c : cases) expect_line(c);
  // Deep recursion stops at the call-stack limit.
  const line_result res = run_line("v - foo", {}, with_commands("foo : foo"));
  const std::string tail = "*** Call stack overflow (infinite recursion?).";
  EXPECT_EQ(res.error.substr(res.error.size() - tail.size()), tail) << res.error;
}

TEST(CustomCalls, TheImageBeingFilledIsOutOfReachOfExt) {
  // ext() lines run on the list of the fill: they may not take, remove or move the image being
  // filled from under it (removing it is the "already used" error too, which makes ext() NaN).
  const line_case cases[] = {
      {"v - fill[0] \"ext('foo[0]')\"", {image(2, 1, 1, 1, {1})}, {}, nullptr, nullptr, no_error, nullptr, false,
       with_commands("foo : fill 2")},
      {"v - fill[0] \"ext('rm[0]')\"", {image(1, 1, 1, 1, {1}), image(1, 1, 1, 1, {3})},
       {image(1, 1, 1, 1, {std::nanf("")}), image(1, 1, 1, 1, {3})}, nullptr, nullptr, no_error},
      {"v - fill[1] \"x+ext('(7) u 4')\"", {image(1, 1, 1, 1, {1}), image(3, 1, 1, 1, {1})},
       {image(1, 1, 1, 1, {1}), image(3, 1, 1, 1, {4, 5, 6}), named("(7)", image(1, 1, 1, 1, {7})),
        named("(7)", image(1, 1, 1, 1, {7})), named("(7)", image(1, 1, 1, 1, {7}))},
       nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result res = run_line("v - fill[0] \"ext('foo[0]')\"", {image(2, 1, 1, 1, {1})}, with_commands("foo : fill 2"));
  EXPECT_TRUE(std::isnan(res.images[0][0]));
  EXPECT_EQ(res.status, "*** Error in ./*ext/ *** Command 'foo': Invalid selection [0] (image [0] is already used in "
                        "another thread).");
}

TEST(CustomCalls, DebugTraces) {
  line_options options = with_commands("foo : u $1,$#");
  options.verbosity = 0;
  const line_result res = run_line("debug foo a,,b", {}, options);
  EXPECT_FALSE(res.is_error) << res.error;
  for (const char *line : {"Found custom command 'foo: u $1,$#' (takes arguments).",
                           "Found 3 given arguments for command 'foo':", "  $1 = 'a'", "  $2 = (undefined)",
                           "  $3 = 'b'", "Expand command line for command 'foo' to: 'u a,3'."})
    EXPECT_NE(res.console.find(line), std::string::npos) << line;
  // A body with no item returns at once.
  line_options empty = with_commands("foo : ", 0);
  const line_result none = run_line("debug foo", {image(1, 1, 1, 1, {3})}, empty);
  EXPECT_NE(none.console.find("Return from empty function 'foo/'."), std::string::npos) << none.console;
  expect_images(none, {image(1, 1, 1, 1, {3})}, "foo : ");
}

// Item parsing and command lookup: prefixes, command forms, selections and dot suffixes,
// shortcuts and where they do not apply, and the unknown-command error with its proposal.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

std::string unknown(const char *item, const char *proposal = nullptr) {
  if (!proposal) return std::string("*** Error in ./ *** Unknown command or filename '") + item + "'.";
  return std::string("*** Error in ./ *** Unknown command or filename '") + item + "' (did you mean '" + proposal +
         "' ?).";
}

}  // namespace

TEST(ItemParsing, UnknownNamesAndWhereShortcutsDoNotApply) {
  const std::vector<test_image> two = {image(1, 1, 1, 1), image(1, 1, 1, 1)};
  const std::string long_name = std::string(300, 'a') + "[0]";
  const struct {
    const char *line;
    std::string error;
  } cases[] = {
      {"blurr 3", unknown("blurr", "blur")},
      {"+blurr 3", unknown("+blurr", "+blur")},
      {"--blurr 3", unknown("--blurr", "--blur")},
      {"zzzzzzzz", unknown("zzzzzzzz")},
      // Numbers are no commands: they go to the input of values.
      {"-3", unknown("-3", "-%")},
      {"-.5", unknown("-.5", "-w5")},
      // Shortcuts that replace the whole item take neither a selection nor the `+` prefix; the
      // name typed is never proposed for itself.
      {"q[0]", unknown("q[0]")},
      {"u[0] 1", unknown("u[0]")},
      {"+u 1", unknown("+u")},
      {"+v -", unknown("+v")},
      // `p` is `print` only without `+`.
      {"+p", unknown("+p")},
      // Exact names take no selection.
      {"repeat[0] 2", unknown("repeat[0]")},
      {"check. 1", unknown("check.")},
      // A selection is parsed before the lookup finds that no command of that name exists.
      {"Foo[5]", "*** Error in ./ *** Command 'Foo': Invalid selection [5] (contains indice '5', not in range -2...1)."},
      {"blur[0,x]", "*** Error in ./ *** Command 'blur': Invalid selection [0,x] (undefined label 'x')."},
      // A name longer than the name buffer matches nothing.
      {long_name.c_str(), unknown((std::string(38, 'a') + "(...)" + std::string(34, 'a') + "[0]").c_str())},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(c.line, two);
    EXPECT_TRUE(res.is_error) << c.line;
    EXPECT_EQ(res.error, c.error) << c.line;
    EXPECT_EQ(res.error_command, "") << c.line;
  }
}

TEST(ItemParsing, SelectionsAndDotSuffixes) {
  const std::vector<test_image> four = {named("a", image(1, 1, 1, 1)), named("b", image(1, 1, 1, 1)),
                                        named("c", image(1, 1, 1, 1)), named("d", image(1, 1, 1, 1))};
  const struct {
    const char *line, *log;
  } cases[] = {
      {"p.", "[frov]-4./ Print image [3] = 'd'."},
      {"-p..", "[frov]-4./ Print image [2] = 'c'."},
      {"print...", "[frov]-4./ Print image [1] = 'b'."},
      {"p[]", "[frov]-4./ Print image []."},
      {"p[a,-1]", "[frov]-4./ Print images [0,3] = 'a, d'."},
      {"p[50%]", "[frov]-4./ Print image [2] = 'c'."},
      // echo selects levels of the call stack: [] prints the message alone.
      {"echo[] hello", "hello"},
      {"e[0] hello", "[frov]-4./ hello"},
      {"u ${e[-1]\\ hi}", "[frov]-4*substitute/ hi\n[frov]-4./ Set status to ''."},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(c.line, four);
    EXPECT_FALSE(res.is_error) << c.line << ": " << res.error;
    // The first lines of the log (print goes on with the description of each image).
    const std::string log = log_of(res.console);
    EXPECT_EQ(log.rfind(c.log, 0), 0U) << c.line << ": " << log;
    EXPECT_TRUE(log.size() == std::string(c.log).size() || log[std::string(c.log).size()] == '\n')
        << c.line;
  }
}

TEST(ItemParsing, PrefixesOfItems) {
  const line_case cases[] = {
      // One dash has no meaning; `v` after it is the verbose item.
      {"-v - -u 5", {}, {}, "5", "", no_error},
      // "--" and "+" ask for the `+` form, which status ignores.
      {"v - --status 6", {}, {}, "6"},
      {"v - +status 7", {}, {}, "7"},
      // A name of upper-case letters is a command form: with no such command it is unknown.
      {"v - Foo", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'Foo' (did you mean 'cos' ?)."},
  };
  for (const line_case &c : cases) expect_line(c);
}

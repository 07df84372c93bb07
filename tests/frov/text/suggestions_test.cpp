// Edit distance and the unknown-command error with its proposal.
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "frov/interpreter_fixtures.h"
#include "frov/run/command_table.h"

using namespace frov_test;

namespace {
// The full table of the definition, the reference the fast forms must agree with.
unsigned int reference_distance(const std::string &a, const std::string &b) {
  // The table has one row and one column more than the texts have characters, for the empty
  // prefix. Cell d[i][j] holds the distance between the first i characters of a and the first j of
  // b, so "blr" against "blur" ends with 1 in the last cell.
  std::vector<std::vector<unsigned int>> d(a.size() + 1, std::vector<unsigned int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    for (std::size_t j = 0; j <= b.size(); ++j)
      d[i][j] = !i ? (unsigned int)j
              : !j ? (unsigned int)i
                   : std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
  return d[a.size()][b.size()];
}
}  // namespace

TEST(Levenshtein, AgreesWithTheDefinition) {
  const char *const words[] = {"", "a", "b", "ab", "ba", "blur", "blr", "bluur", "Blur", "kitten", "sitting",
                               "repeat", "reverse", "xyz", "\xc8\xc9", "display3d"};
  // Each ordered pair is taken, a word with itself included, so the distance is also checked to be
  // the same in both directions.
  for (const char *a : words)
    for (const char *b : words) {
      const unsigned int expected = reference_distance(a, b);
      EXPECT_EQ(frov::levenshtein(a, b), expected) << a << " / " << b;
      // The memo needs a cell for the end of each text as well, hence the + 1. It is filled with
      // -1, which no distance can equal, and is built anew for each pair because its cells belong
      // to these two texts.
      lumo_library::Lumo<int> memo((unsigned int)std::strlen(a) + 1, (unsigned int)std::strlen(b) + 1, 1, 1, -1);
      EXPECT_EQ(frov::_levenshtein(a, b, memo, 0, 0), (int)expected) << a << " / " << b;
    }
  // A null text counts as the empty one, so the distance is the length of the other text.
  EXPECT_EQ(frov::levenshtein(nullptr, "abc"), 3U);
  EXPECT_EQ(frov::levenshtein("abcd", nullptr), 4U);
  EXPECT_EQ(frov::levenshtein(nullptr, nullptr), 0U);
  EXPECT_EQ(frov::levenshtein("", ""), 0U);
}

TEST(Levenshtein, LongNamesNeedNoDeepRecursion) {
  const std::string a(1000000, 'a'), b = std::string(3000, 'a') + "b";
  // No letter of "blur" occurs in the long text: four replacements and 999996 insertions make
  // 1000000.
  EXPECT_EQ(frov::levenshtein("blur", a.c_str()), 1000000U);
  // "bla" shares a single 'a' with the long text, which saves one edit of the million.
  EXPECT_EQ(frov::levenshtein(a.c_str(), "bla"), 999999U);
  // The second argument is the same text without its first 'a', so one deletion is enough although
  // both are about 3000 characters long.
  EXPECT_EQ(frov::levenshtein(b.c_str(), b.c_str() + 1), 1U);
  lumo_library::Lumo<int> memo(2001, 2001, 1, 1, -1);
  const std::string c(2000, 'x'), d(2000, 'y');
  EXPECT_EQ(frov::_levenshtein(c.c_str(), d.c_str(), memo, 0, 0), 2000);
  // The offsets leave 1000 characters of c and 500 of d, all different, so the longer rest
  // decides: 1000. The memo of the call above is used again, so whatever that call left in it must
  // hold for any starting offsets.
  EXPECT_EQ(frov::_levenshtein(c.c_str(), d.c_str(), memo, 1000, 1500), 1000);
}

TEST(UnknownCommand, ProposesTheNearestName) {
  frov interpreter;
  at_top_level(interpreter);
  // Custom names compete with the built-in ones: "blurxy" is one edit from the custom "blurx" and
  // two from "blur", so the custom one has to win.
  interpreter.add_commands("blurx : echo custom\nzzfoo : echo z");
  LumoList<float> images(2);
  const struct {
    const char *item, *message;
  } cases[] = {
    {"bluf", "Unknown command or filename 'bluf' (did you mean 'blur' ?)."},
    {"-bluf", "Unknown command or filename '-bluf' (did you mean '-blur' ?)."},
    {"--bluf", "Unknown command or filename '--bluf' (did you mean '--blur' ?)."},
    {"+bluf[0,1]", "Unknown command or filename '+bluf[0,1]' (did you mean '+blur' ?)."},
    {"blurxy", "Unknown command or filename 'blurxy' (did you mean 'blurx' ?)."},
    {"zzfooo", "Unknown command or filename 'zzfooo' (did you mean 'zzfoo' ?)."},
    {"qwertyuiop", "Unknown command or filename 'qwertyuiop'."},
  };
  // The message quotes the item as typed, while the proposal keeps the leading sign and drops the
  // selection: "+bluf[0,1]" leads to '+blur'.
  for (const auto &c : cases)
    EXPECT_EQ(error_of([&] { interpreter.error_unknown_command(images, c.item); }),
              std::string("*** Error in ./ *** ") + c.message)
        << c.item;
  const std::string long_item(200, 'q');
  const std::string message = error_of([&] { interpreter.error_unknown_command(images, long_item.c_str()); });
  // A long item is cut in the middle: 38 characters, the five of "(...)" and 37 more make 80 in
  // place of 200.
  EXPECT_EQ(message, "*** Error in ./ *** Unknown command or filename '" + std::string(38, 'q') + "(...)" +
                         std::string(37, 'q') + "'.");
}

TEST(UnknownCommand, EqualDistanceKeepsTheBuiltin) {
  frov interpreter;
  at_top_level(interpreter);
  // "blurr" is at distance 1 from both "blur" (built-in) and the custom "blurs".
  interpreter.add_commands("blurs : echo");
  LumoList<float> images;
  EXPECT_EQ(error_of([&] { interpreter.error_unknown_command(images, "blurr"); }),
            "*** Error in ./ *** Unknown command or filename 'blurr' (did you mean 'blur' ?).");
}

TEST(UnknownCommand, ReservedNamesNotBuiltSaySoWithoutProposal) {
  frov interpreter;
  at_top_level(interpreter);
  LumoList<float> images(2);
  // A name of the table that is not built yet, and a shortcut of one, whichever they are now.
  std::string unbuilt, shortcut, target;
  // The loop runs through the whole table, and the empty() tests below keep the first match of
  // each sort.
  for (const frov_run::command_row &row : frov_run::all_command_rows()) {
    if (row.kind == frov_run::row_kind::not_built && unbuilt.empty()) unbuilt = row.name;
    // Only a shortcut row has its target looked up; other rows leave a null pointer, which the
    // next test skips.
    const frov_run::command_row *const to = row.kind == frov_run::row_kind::shortcut ? frov_run::find_command(row.target)
                                                                                      : nullptr;
    // Both strings are set from the same row, so the expected message names the target of this
    // very shortcut.
    if (to && to->kind == frov_run::row_kind::not_built && shortcut.empty()) {
      shortcut = row.name;
      target = to->name;
    }
  }
  // Once every name of the table has its handler, no name says so any more.
  if (unbuilt.empty()) GTEST_SKIP() << "every name of the command table has a handler";
  // One text serves the plain name and the forms with a sign, a selection or trailing dots: the
  // message gives the bare name, not the item as typed.
  const std::string said = "Command '" + unbuilt + "' is not available in this version.";
  const struct {
    std::string item, message;
  } cases[] = {
    {unbuilt, said},
    {"+" + unbuilt + "[0]", said},
    {"--" + unbuilt, said},
    {unbuilt + "..", said},
    // A shortcut of such a name: the message names the command it stands for.
    {shortcut, "Command '" + target + "' is not available in this version."},
    // A name that exists but not in the form typed is not proposed for itself.
    {"verbose[0]", "Unknown command or filename 'verbose[0]'."},
    {"+warn", "Unknown command or filename '+warn'."},
    {"check.", "Unknown command or filename 'check.'."},
    // One letter off a reserved name still proposes it.
    {unbuilt + "q", "Unknown command or filename '" + unbuilt + "q' (did you mean '" + unbuilt + "' ?)."},
  };
  for (const auto &c : cases) {
    if (c.item.empty()) continue;  // no shortcut of an unbuilt name is left
    EXPECT_EQ(error_of([&] { interpreter.error_unknown_command(images, c.item.c_str()); }), "*** Error in ./ *** " + c.message)
        << c.item;
  }
}

TEST(UnknownCommand, ACustomCommandOfAReservedNameRuns) {
  frov interpreter;
  at_top_level(interpreter);
  std::string unbuilt;
  for (const frov_run::command_row &row : frov_run::all_command_rows())
    if (row.kind == frov_run::row_kind::not_built && unbuilt.empty()) unbuilt = row.name;
  if (unbuilt.empty()) GTEST_SKIP() << "every name of the command table has a handler";
  // The body sets the status to a known word, so the last check can tell that the custom
  // definition ran for a name the table marks as not built.
  interpreter.add_commands((unbuilt + " : status mine").c_str());
  LumoList<float> images;
  LumoList<char> names;
  interpreter.run(unbuilt.c_str(), images, names);
  EXPECT_STREQ(interpreter.status_text.data(), "mine");
}

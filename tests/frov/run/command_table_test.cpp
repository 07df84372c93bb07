// The built-in command table: its rows follow the names of the interpreter, each name is exactly
// one thing, and a name whose handler does not exist yet says it is not available.
#include <set>
#include <string>

#include "frov/command_lines.h"
#include "frov/run/command_table.h"

using namespace frov_test;
using frov_run::command_table;
using frov_run::row_kind;

TEST(CommandTable, RowsFollowTheNamesAndEachNameIsOneThing) {
  frov interpreter;  // builds the first-character index
  const std::set<std::string> without_handler = {"axes", "divide", "eikonal", "h", "w0", "w1", "w2",
                                                 "w3",   "w4",     "w5",      "w6", "w7", "w8", "w9"};
  for (unsigned int k = 0; k < frov::builtin_commands_count; ++k) {
    const frov_run::command_row &row = command_table[k];
    EXPECT_STREQ(row.name, frov::builtin_commands_names[k]) << k;
    EXPECT_EQ(frov_run::find_command(row.name), &row) << row.name;
    const bool is_without_handler = without_handler.count(row.name) != 0;
    switch (row.kind) {
      case row_kind::handler:
        EXPECT_NE(row.handler, nullptr) << row.name;
        EXPECT_EQ(row.target, nullptr) << row.name;
        EXPECT_FALSE(is_without_handler) << row.name;
        break;
      case row_kind::shortcut: {
        EXPECT_EQ(row.handler, nullptr) << row.name;
        ASSERT_NE(row.target, nullptr) << row.name;
        const frov_run::command_row *const target = frov_run::find_command(row.target);
        ASSERT_NE(target, nullptr) << row.name << " -> " << row.target;
        EXPECT_NE(target->kind, row_kind::shortcut) << row.name;
        EXPECT_FALSE(is_without_handler) << row.name;
        break;
      }
      case row_kind::command_form_only:
      case row_kind::window_alias:
        EXPECT_TRUE(is_without_handler) << row.name;
        EXPECT_EQ(row.handler, nullptr) << row.name;
        break;
      case row_kind::not_built:
        EXPECT_EQ(row.handler, nullptr) << row.name;
        EXPECT_FALSE(is_without_handler) << row.name;
        break;
    }
    if (is_without_handler)
      EXPECT_TRUE(row.kind == row_kind::command_form_only || row.kind == row_kind::window_alias) << row.name;
  }
  EXPECT_EQ(frov_run::find_command("Blur"), nullptr);
  EXPECT_EQ(frov_run::find_command("blurr"), nullptr);
  EXPECT_EQ(frov_run::find_command(""), nullptr);
}

TEST(CommandTable, OneCharacterShortcuts) {
  frov interpreter;
  unsigned int count = 0;
  for (const frov_run::command_row &row : frov_run::all_command_rows())
    if (row.kind == row_kind::shortcut && !row.name[1]) ++count;
  // The table of one-character shortcuts has 36 entries.
  EXPECT_EQ(count, 36U);
}

// A name without a handler is no command yet: the item fails saying so, or runs the custom
// command of that name.
TEST(CommandTable, NamesWithoutHandlerAreNotAvailable) {
  frov interpreter;
  for (const frov_run::command_row &row : frov_run::all_command_rows()) {
    if (row.kind != row_kind::not_built) continue;
    const std::string line = std::string(row.name) + " 1";
    const line_result res = run_line(line.c_str());
    EXPECT_TRUE(res.is_error) << row.name;
    EXPECT_EQ(res.error, "*** Error in ./ *** Command '" + std::string(row.name) + "' is not available in this version.")
        << row.name;
  }
}

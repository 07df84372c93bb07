// The error preview's command line: the message stays one item whatever quotes and backslashes it holds.
#include <gtest/gtest.h>

#include "frov/core/interpreter.h"
#include "frov_qt/widgets/error_preview_command.h"

using lumo_library::LumoList;

namespace {

// Builds the command line for awkward messages, lets the real interpreter split it and checks that
// the message comes back as the single last item, right after the command name.
TEST(ErrorPreviewCommand, TheMessageIsOneItemWhateverItHolds) {
  // Backslashes are doubled only at the end of the message or before a quote; the one inside a\b
  // comes back single.
  const struct {
    const char *message;
    const char *item;  // as the interpreter receives it
  } cases[] = {
      {"Unknown command 'x'.", "Unknown command 'x'."},
      {"a \"quoted\" word", "a \"quoted\" word"},
      {"\" exec \"rm -rf x", "\" exec \"rm -rf x"},
      {"ends with a backslash\\", "ends with a backslash\\\\"},
      {"backslash then quote \\\" here", "backslash then quote \\\\\" here"},
      {"a\\b", "a\\b"},
      {"$x {y},z", "$x {y},z"},
      {"two  spaces", "two  spaces"},
  };
  frov interpreter;
  for (const auto &c : cases) {
    const QByteArray line = FrovQt::errorPreviewCommandLine(c.message, 320, 200);
    LumoList<char> items;
    ASSERT_NO_THROW(items = interpreter.commands_line_to_LumoList(line.constData())) << line.constData();
    // Only the last two items are examined, so the line may produce others ahead of them; this
    // guards the indexing below.
    ASSERT_GE(items.size(), 2U);
    EXPECT_STREQ(items[items.size() - 2]._data, "gui_error_preview") << line.constData();
    EXPECT_STREQ(frov::strreplace_fw(items[items.size() - 1]._data), c.item) << line.constData();
    EXPECT_TRUE(line.contains(" _host=gimp _tk=qt _preview_width=320 _preview_height=200 ")) << line.constData();
  }
}

}  // namespace

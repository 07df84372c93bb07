// Quoted values: every value stays one item of the command line, whatever quotes and backslashes it holds.
#include <gtest/gtest.h>

#include "frov_qt/filters/quoted_value.h"

namespace {

TEST(QuotedValue, EscapesQuotesAndTheBackslashesBeforeThem) {
  const struct {
    const char *value;
    const char *quoted;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      // A value ending in a backslash would escape its own closing quote.
      {R"(C:\dir\)", R"("C:\dir\\")"},
      {R"(end\\)", R"("end\\\\")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a\\"b)", R"("a\\\\\"b")"},
      // Backslashes elsewhere stay as they are.
      {R"(a\nb\\c)", R"("a\nb\\c")"},
      {R"(/tmp/a" exec "b)", R"("/tmp/a\" exec \"b")"},
      {"\"", R"("\"")"},
  };
  for (const auto &c : cases) EXPECT_EQ(FrovQt::quotedValue(c.value), c.quoted) << c.value;
}

}  // namespace

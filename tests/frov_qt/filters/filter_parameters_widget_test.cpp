// The value string rebuilt from plain values for the repeat run.
#include <gtest/gtest.h>

#include "frov_qt/filters/filter_parameters_widget.h"

namespace {

TEST(FlattenParameterList, JoinsValuesAndQuotesTheFlaggedOnes) {
  const struct {
    QStringList values;
    const char *flags;
    const char *expected;
  } cases[] = {
      {{"a", "b"}, "10", "\"a\",b"},
      {{"a", "b"}, "1", ""},
      {{}, "", ""},
      {{"3", "", "x y"}, "001", "3,,\"x y\""},
      // A double quote inside a quoted value must not end it.
      {{"say \"hi\", and go", "2"}, "10", "\"say \\\"hi\\\", and go\",2"},
      {{"a\"b"}, "0", "a\"b"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FilterParametersWidget::flattenParameterList(c.values, c.flags), c.expected) << c.expected;
}

}  // namespace

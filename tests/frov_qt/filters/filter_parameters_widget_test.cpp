// The parameters panel: its showings, the value string, values, resets, buttons and keypoints, and the
// value string rebuilt from plain values for the repeat run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/filters/filters_model.h"
#include "frov_qt/filters/filters_model_reader.h"
#include "frov_qt/processing/updater.h"

namespace {

// The label that stands in place of rows, or null.
QLabel *messageLabel(FilterParametersWidget &panel) {
  // Goes by how the text begins, so a note that starts with an italic tag would be taken for a
  // message too; declarations used with this helper must avoid that. Labels nested deeper are not
  // looked at.
  for (QLabel *label : panel.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
    if (label->text().startsWith("<i>") || label->text().startsWith("Error parsing")) return label;
  return nullptr;
}

TEST(FlattenParameterList, JoinsValuesAndQuotesTheFlaggedOnes) {
  const struct {
    QStringList values;
    // One character per value: 1 quotes and escapes, 0 copies the value as it is, even with a
    // double quote inside. If the number of flags differs from the number of values the result is
    // empty, as for two values with the flags "1".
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
      // Backslashes before a quote or the end are doubled, so that they escape nothing.
      {{"C:\\dir\\"}, "1", "\"C:\\dir\\\\\""},
      {{"a\\\"b"}, "1", "\"a\\\\\\\"b\""},
      {{"\" exec \"rm"}, "1", "\"\\\" exec \\\"rm\""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FilterParametersWidget::flattenParameterList(c.values, c.flags), c.expected) << c.expected;
}

TEST(FilterParametersWidget, ShowingsOfBuild) {
  const struct {
    const char *declaration;
    bool ok;
    const char *message;  // "" for rows and the filler
    // Counts parameters that give a value, which is not the same as having a row: value(3) counts
    // but shows nothing, so the message still appears, whereas a separator and a note fill rows
    // and count as 0.
    int count;
    const char *valueString;
    const char *flags;
  } cases[] = {
      {"", true, "<i>No parameters</i>", 0, "", ""},
      {"a = value(3)", true, "<i>No parameters</i>", 1, "3", "0"},
      {"s = separator(), n = note(\"Hello\")", true, "", 0, "", ""},
      {"a = int(1,0,9), b = text(\"x y\"), c = float(0.5,0,1)", true, "", 3, "1,\"x y\",0.5", "010"},
      {"a = int(1,0,9), b = bool(1), c = slider(3)", false,
       "Error parsing filter parameters\n\nParameter #3\nParameter name: c \nType <slider> is not recognized\n", 0,
       "", ""},
      // Numbered by the actual parameters before it: a separator does not count.
      {"s = separator(), a = int(1,0,9), b = int(1)", false,
       "Error parsing filter parameters\n\nParameter #2\nParameter name: b \n", 0, "", ""},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    EXPECT_EQ(panel.build("Filter", "hash", c.declaration, {}), c.ok) << c.declaration;
    QLabel *const label = messageLabel(panel);
    // A null string equals "", so rows without a message and an empty expectation compare equal.
    EXPECT_EQ(label ? label->text() : QString(), c.message) << c.declaration;
    EXPECT_EQ(panel.actualParametersCount(), c.count) << c.declaration;
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
    EXPECT_EQ(panel.quotedParameters(), c.flags) << c.declaration;
    EXPECT_FALSE(panel.hasKeypoints());
    EXPECT_EQ(panel.filterName(), "Filter");
    EXPECT_EQ(panel.filterHash(), "hash");
  }
}

TEST(FilterParametersWidget, ErrorPathDeletesTheParametersAlreadyMade) {
  FilterParametersWidget panel(nullptr);
  // The first two parameters are read before the third fails, so there is something to clean up.
  ASSERT_FALSE(panel.build("F", "h", "a = int(1,0,9), b = bool(1), c = slider(3)", {}));
  EXPECT_TRUE(panel.findChildren<QSpinBox *>().isEmpty());
  EXPECT_TRUE(panel.findChildren<QCheckBox *>().isEmpty());
  // No values may remain either, or the panel would offer part of a filter that did not build.
  EXPECT_TRUE(panel.valueStringList().isEmpty());
}

TEST(FilterParametersWidget, LongErrorsAreCutAt250Characters) {
  // "Parameter #1\n" and "Parameter name: " and "\n" are 30 characters around the name.
  const struct {
    // 220 and the 30 fixed characters make exactly 250, which is shown whole; 221 makes 251 and is
    // cut.
    int nameLength;
    bool cut;
  } cases[] = {{220, false}, {221, true}};
  for (const auto &c : cases) {
    const QString name(c.nameLength, 'n');
    const QString error = "Parameter #1\nParameter name: " + name + "\n";
    ASSERT_EQ(error.size(), c.nameLength + 30);
    FilterParametersWidget panel(nullptr);
    // No blank stands before the equals sign, because the error text repeats the name with such a
    // blank and the count of 30 would be off by one.
    panel.build("F", "h", name + "= int()", {});
    QLabel *const label = messageLabel(panel);
    ASSERT_NE(label, nullptr);
    const QString shown = c.cut ? error.left(250) + "..." : error;
    // The heading is not part of the 250 characters, and the three dots come on top of them.
    EXPECT_EQ(label->text(), "Error parsing filter parameters\n\n" + shown);
    EXPECT_EQ(label->toolTip(), shown);
    // Plain text shows markup in a parameter name literally instead of rendering it.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap());
  }
}

// Names and defaults outside ASCII, and outside Latin-1, come out whole.
TEST(FilterParametersWidget, NamesAndDefaultsOutsideLatin1Survive) {
  FilterParametersWidget panel(nullptr);
  ASSERT_TRUE(panel.build("F", "h", QString::fromUtf8("Größe = int(1,0,9), Текст = text(\"日本 €\")"), {}));
  QStringList names;
  for (QLabel *label : panel.findChildren<QLabel *>()) names << label->text();
  EXPECT_TRUE(names.contains(QString::fromUtf8("Größe"))) << names.join('|').toStdString();
  EXPECT_TRUE(names.contains(QString::fromUtf8("Текст"))) << names.join('|').toStdString();
  // The text value is quoted in the value string, the integer is not.
  EXPECT_EQ(panel.valueString(), QString::fromUtf8("1,\"日本 €\""));
}

TEST(FilterParametersWidget, ValuesApplyOnlyWhenTheyMatchTheCount) {
  // The separator takes no value, so a matching list has two entries, not three.
  const char *const declaration = "a = int(1,0,9), s = separator(), b = choice(x,y,z)";
  const struct {
    QStringList values;
    const char *valueString;
  } cases[] = {
      {{"4", "2"}, "4,2"},
      {{"4", "2", "1"}, "1,0"},
      {{"4"}, "1,0"},
      {{}, "1,0"},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    panel.build("F", "h", declaration, c.values);
    EXPECT_EQ(panel.valueString(), c.valueString);

    // The second panel takes the other route: built with defaults first, then given the values.
    // Both routes must apply the same rule on the count.
    FilterParametersWidget later(nullptr);
    later.build("F", "h", declaration, {});
    QSignalSpy spy(&later, &FilterParametersWidget::valueChanged);
    later.setValues(c.values, true);
    EXPECT_EQ(later.valueString(), c.valueString);
    // A list of the wrong length is ignored entirely, so it is not announced even though a
    // notification was asked for.
    EXPECT_EQ(spy.count(), c.values.size() == 2 ? 1 : 0);
  }
}

TEST(FilterParametersWidget, ValueStringSkipsNullTextsButKeepsEmptyOnes) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "n = note(x), t = value(), l = link(u), v = value(2)", {});
  // The empty value() still holds its place before the comma. The note and the link give null
  // texts and leave no trace.
  EXPECT_EQ(panel.valueString(), ",2");
  EXPECT_EQ(panel.valueStringList(), QStringList({"", "2"}));
}

TEST(FilterParametersWidget, ValueStringListGivesTheUnquotedValues) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "t = text(\"say \\\"hi\\\"\"), f = file(\"/tmp/a b\"), i = int(3,0,9)", {});
  // The list drops the outer quotes but keeps the backslashes before inner ones, just as they were
  // declared.
  EXPECT_EQ(panel.valueStringList(), QStringList({"say \\\"hi\\\"", "/tmp/a b", "3"}));
  EXPECT_EQ(panel.quotedParameters(), "110");
}

TEST(FilterParametersWidget, ResetReturnsToTheDefaults) {
  FilterParametersWidget panel(nullptr);
  // The leading 1 of the choice is its default index, not an entry, so the defaults are 1, 0, 1
  // and t.
  panel.build("F", "h", "a = int(1,0,9), b = bool(0), c = choice(1,x,y,z), d = text(t)", {"5", "1", "2", "u"});
  EXPECT_EQ(panel.valueString(), "5,1,2,\"u\"");
  for (const bool notify : {false, true}) {
    panel.setValues({"5", "1", "2", "u"}, false);
    // Created after setValues(), so it counts the signals of the reset alone.
    QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
    panel.reset(notify);
    EXPECT_EQ(panel.valueString(), "1,0,1,\"t\"");
    // The check box's change is announced like a click, and the reset announces once more when asked.
    EXPECT_EQ(spy.count(), notify ? 2 : 1);
  }
}

TEST(FilterParametersWidget, AWidgetChangeRecomputesAndAnnounces) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "a = bool(0), b = choice(x,y), c = _bool(0)", {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  // Children are listed in the order they were added, so the first box is a and the second is c.
  const QList<QCheckBox *> boxes = panel.findChildren<QCheckBox *>();
  ASSERT_EQ(boxes.size(), 2);
  boxes[0]->click();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), "1,0,0");
  panel.findChild<QComboBox *>()->setCurrentIndex(1);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(panel.valueString(), "1,1,0");
  // A parameter declared with "_" reaches the value string only at the next recomputation.
  boxes[1]->click();
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(panel.valueString(), "1,1,0");
  // Recomputes without a signal and so picks up the silent change of c.
  panel.updateValueString(false);
  EXPECT_EQ(panel.valueString(), "1,1,1");
}

TEST(FilterParametersWidget, AButtonPressCountsForOneRun) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "Clear = button(0.5), a = int(2,0,9)", {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  panel.findChild<QPushButton *>()->click();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), "1,2");
  // Ends the press without a signal; announcing it would look like another change by the user.
  panel.clearButtonParameters();
  EXPECT_EQ(panel.valueString(), "0,2");
  EXPECT_EQ(spy.count(), 1);
}

TEST(FilterParametersWidget, KeypointsGoOutAndComeBackInDeclarationOrder) {
  FilterParametersWidget panel(nullptr);
  // The first two arguments are the position; the fifth to seventh of b are its red, green and
  // blue parts, 1, 2 and 3.
  panel.build("F", "h", "a = point(10,20), i = int(1,0,9), b = point(30,40,0,0,1,2,3,255,5,0)", {});
  ASSERT_TRUE(panel.hasKeypoints());
  KeypointList list = panel.keypoints();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.position(0), QPointF(10, 20));
  EXPECT_EQ(list.position(1), QPointF(30, 40));
  EXPECT_EQ(list.color(1), QColor(1, 2, 3));
  // 12.5 and 45.25 are exact in binary floating point, so they print without rounding digits.
  list[0].x = 12.5f;
  list[1].y = 45.25f;
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  panel.setKeypoints(list, true);
  // The list holds points only, yet the integer keeps its place between them: each point writes to
  // its own slot in the string.
  EXPECT_EQ(panel.valueString(), "12.5,20,1,30,45.25");
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.keypoints().position(1), QPointF(30, 45.25));
}

TEST(FilterParametersWidget, SetKeypointsWithoutPointsDoesNothing) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "i = int(1,0,9)", {});
  KeypointList list;
  // The panel has no point parameter to take this one, so it must be ignored.
  list.add(KeypointList::Keypoint(1, 2, Qt::red, false, false, 6, false));
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  for (const bool notify : {false, true}) panel.setKeypoints(list, notify);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(panel.keypoints().isEmpty());
}

TEST(FilterParametersWidget, NoFilterAfterAFilter) {
  FilterParametersWidget panel(nullptr);
  // A new panel already shows the prompt, before any build or setNoFilter().
  EXPECT_EQ(messageLabel(panel)->text(), "<i>Select a filter</i>");
  panel.build("F", "h", "i = int(1,0,9)", {});
  EXPECT_EQ(messageLabel(panel), nullptr);
  panel.setNoFilter();
  EXPECT_EQ(panel.valueString(), "");
  EXPECT_EQ(panel.filterHash(), "");
  EXPECT_EQ(messageLabel(panel)->text(), "<i>Select a filter</i>");
  EXPECT_TRUE(panel.findChildren<QSpinBox *>().isEmpty());
  // And a build again after it.
  panel.build("F", "h", "i = int(4,0,9)", {});
  // A value of 4, different from the earlier 1, shows that the string comes from the new build.
  EXPECT_EQ(panel.valueString(), "4");
}

// Every filter of the built-in library declares parameters the panel reads, and gives its value
// string and flags in step.
TEST(FilterParametersWidget, EveryLibraryFilterBuilds) {
  FiltersModel model;
  QByteArray library = FrovStdLib::builtinText();
  FiltersModelReader(model).parseFiltersDefinitions(library);
  // An empty model would let the loop below pass without checking a single filter.
  ASSERT_GT(model.filterCount(), 0);
  // One panel serves all filters, so each build must also replace the rows of the one before.
  FilterParametersWidget panel(nullptr);
  for (auto it = model.cbegin(); it != model.cend(); ++it) {
    EXPECT_TRUE(panel.build(it->name(), it->hash(), it->parameters(), {})) << it->plainText().toStdString();
    EXPECT_EQ(panel.quotedParameters().size(), panel.actualParametersCount()) << it->plainText().toStdString();
    // This check gives the round trip below its meaning: a list of the wrong length would be
    // ignored by setValues(), and the string would stay equal without any value having been read
    // back.
    EXPECT_EQ(panel.valueStringList().size(), panel.actualParametersCount()) << it->plainText().toStdString();
    // The values read back give the same value string.
    const QString valueString = panel.valueString();
    panel.setValues(panel.valueStringList(), false);
    EXPECT_EQ(panel.valueString(), valueString) << it->plainText().toStdString();
  }
}

}  // namespace

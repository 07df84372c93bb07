// The search field: its signal, the find and clear icons, the button, and no leading slash.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "frov_qt/widgets/search_field_widget.h"

namespace {

// Drives the search field as a user would, with key presses and its button, and reads back the
// text, the icon and the change signal. Each test builds a Field, which finds the line edit inside
// the widget and takes the edit's first action as the button. The members are initialised in the
// order they are declared, so the widget has to stay above the pointers looked up in it. Icons are
// compared as images of one size.
struct Field {
  SearchFieldWidget widget;
  QLineEdit *lineEdit = widget.findChild<QLineEdit *>();
  QAction *button = lineEdit->actions().value(0);
  // The icons compared by their pixels: each comes from the plug-in's own resources.
  QImage buttonImage() const { return button->icon().pixmap(22, 22).toImage(); }
};

// Renders at the same 22 by 22 size as buttonImage(), since images of different sizes would never
// be equal.
QImage resourceImage(const char *path) { return QIcon(path).pixmap(22, 22).toImage(); }

TEST(SearchFieldWidgetTest, FormAndResources) {
  Field field;
  EXPECT_EQ(field.widget.objectName(), "SearchFieldWidget");
  ASSERT_NE(field.lineEdit, nullptr);
  ASSERT_NE(field.button, nullptr);
  EXPECT_EQ(field.lineEdit->placeholderText(), "Search");
  EXPECT_EQ(field.lineEdit->toolTip(), "Search in filters list (Ctrl+F)");
  EXPECT_EQ(field.widget.focusProxy(), field.lineEdit);
  for (const char *path : {":/icons/edit-clear.png", ":/icons/edit-find.png", ":/icons/dark/edit-clear.png",
                           ":/icons/dark/edit-find.png"})
    EXPECT_FALSE(resourceImage(path).isNull()) << path;
  // The next test tells the two states apart by their icons, which proves something only if the
  // pictures differ.
  EXPECT_NE(resourceImage(":/icons/edit-clear.png"), resourceImage(":/icons/edit-find.png"));
}

TEST(SearchFieldWidgetTest, IconFollowsTheTextAndEveryChangeIsSignalled) {
  Field field;
  QSignalSpy changes(&field.widget, &SearchFieldWidget::textChanged);
  const QImage find = resourceImage(":/icons/edit-find.png"), clear = resourceImage(":/icons/edit-clear.png");
  EXPECT_EQ(field.buttonImage(), find);
  QTest::keyClicks(field.lineEdit, "bl");
  EXPECT_EQ(field.buttonImage(), clear);
  EXPECT_EQ(field.widget.text(), "bl");
  field.widget.clear();
  EXPECT_EQ(field.buttonImage(), find);
  // Two key presses and one clear give three signals, each carrying the whole text rather than the
  // added letter.
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(changes[0][0].toString(), "b");
  EXPECT_EQ(changes[1][0].toString(), "bl");
  EXPECT_EQ(changes[2][0].toString(), "");
}

TEST(SearchFieldWidgetTest, ButtonEmptiesTheFieldInBothStates) {
  Field field;
  field.button->trigger();  // already empty
  EXPECT_EQ(field.widget.text(), "");
  QTest::keyClicks(field.lineEdit, "sharp");
  field.button->trigger();
  EXPECT_EQ(field.widget.text(), "");
}

TEST(SearchFieldWidgetTest, NoLeadingSlash) {
  struct Case {
    const char *typed, *kept;
  };
  // The keys arrive one at a time: in "/a" the slash is dropped while it is alone, then "a" is
  // kept. In "a/b" the slash is not the first character, so it stays.
  const Case cases[] = {{"/", ""}, {"/a", "a"}, {"a/b", "a/b"}, {"//", ""}};
  for (const Case &c : cases) {
    Field field;
    QTest::keyClicks(field.lineEdit, c.typed);
    EXPECT_EQ(field.widget.text(), c.kept) << c.typed;
  }
}

}  // namespace

// The clickable label: a left click, or a press while the left button is held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include "frov_qt/widgets/clickable_label.h"

namespace {

TEST(ClickableLabel, ReportsPressesWithTheLeftButtonHeld) {
  const struct {
    Qt::MouseButton button;
    Qt::MouseButtons held;
    int clicks;
  } cases[] = {
      {Qt::LeftButton, Qt::LeftButton, 1},
      {Qt::RightButton, Qt::RightButton, 0},
      {Qt::MiddleButton, Qt::MiddleButton, 0},
      {Qt::RightButton, Qt::LeftButton | Qt::RightButton, 1},  // the left one still held
  };
  for (const auto &c : cases) {
    ClickableLabel label;
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), c.button, c.held, Qt::NoModifier);
    QApplication::sendEvent(&label, &press);
    EXPECT_EQ(clicked.count(), c.clicks) << c.button << " " << c.held;
  }
}

}  // namespace

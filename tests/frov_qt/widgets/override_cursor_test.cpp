// The override cursor: one cursor for two flags, changed only when a flag changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include "frov_qt/widgets/override_cursor.h"

namespace {

int overrideDepth() {
  int depth = 0;
  QList<QCursor> popped;
  while (QApplication::overrideCursor()) {
    popped.prepend(*QApplication::overrideCursor());
    QApplication::restoreOverrideCursor();
    ++depth;
  }
  for (const QCursor &cursor : popped) QApplication::setOverrideCursor(cursor);
  return depth;
}

TEST(OverrideCursor, WaitingAndPointingHandShareOneCursor) {
  OverrideCursor::setWaiting(true);
  OverrideCursor::setWaiting(true);
  EXPECT_TRUE(OverrideCursor::currentCursorIsWaiting());
  EXPECT_EQ(overrideDepth(), 1);
  // The pointing hand wins while both are set; dropping it brings the wait cursor back.
  OverrideCursor::setPointingHand(true);
  EXPECT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  EXPECT_EQ(overrideDepth(), 1);
  OverrideCursor::setPointingHand(false);
  EXPECT_TRUE(OverrideCursor::currentCursorIsWaiting());
  OverrideCursor::setPointingHand(true);
  OverrideCursor::setWaiting(false);
  EXPECT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  OverrideCursor::setPointingHand(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(OverrideCursor, AChangeRemovesCursorsOthersPushed) {
  QApplication::setOverrideCursor(Qt::CrossCursor);
  QApplication::setOverrideCursor(Qt::IBeamCursor);
  OverrideCursor::setWaiting(true);
  EXPECT_EQ(overrideDepth(), 1);
  EXPECT_TRUE(OverrideCursor::currentCursorIsWaiting());
  // A request that changes nothing leaves what others pushed since.
  QApplication::setOverrideCursor(Qt::CrossCursor);
  OverrideCursor::setWaiting(true);
  EXPECT_EQ(overrideDepth(), 2);
  OverrideCursor::setWaiting(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

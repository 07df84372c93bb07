// The override cursor, brought up to date from its two flags.
#include "frov_qt/widgets/override_cursor.h"

#include <QApplication>
#include <QCursor>

bool OverrideCursor::_waiting = false;
bool OverrideCursor::_pointingHand = false;

void OverrideCursor::setWaiting(bool waiting) {
  if (waiting == _waiting) return;
  _waiting = waiting;
  updateCurrentCursor();
}

void OverrideCursor::setPointingHand(bool pointingHand) {
  if (pointingHand == _pointingHand) return;
  _pointingHand = pointingHand;
  updateCurrentCursor();
}

bool OverrideCursor::currentCursorIsWaiting() {
  const QCursor *cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

bool OverrideCursor::currentCursorIsPointingHand() {
  const QCursor *cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::PointingHandCursor;
}

void OverrideCursor::updateCurrentCursor() {
  // Cursors that other code pushed go too: the stack holds at most the one this class chose.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (_pointingHand) QApplication::setOverrideCursor(Qt::PointingHandCursor);
  else if (_waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
}

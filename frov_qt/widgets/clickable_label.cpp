// The clickable label.
#include "frov_qt/widgets/clickable_label.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent, Qt::WindowFlags()) {}

void ClickableLabel::mousePressEvent(QMouseEvent *event) {
  // A left button held while another is pressed counts too; the label itself never sees the press.
  if (event->buttons() & Qt::LeftButton) Q_EMIT clicked();
}

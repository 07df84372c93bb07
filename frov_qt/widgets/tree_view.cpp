// The filter tree's view and its Return key.
#include "frov_qt/widgets/tree_view.h"

#include <QKeyEvent>

TreeView::TreeView(QWidget *parent) : QTreeView(parent) {}

void TreeView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Q_EMIT returnKeyPressed();
  QTreeView::keyPressEvent(event);
}

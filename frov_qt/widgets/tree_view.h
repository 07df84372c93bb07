// The filter tree's view: a tree view that also signals the Return and Enter keys.
#pragma once

#include <QTreeView>

class TreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeView(QWidget *parent);

 Q_SIGNALS:
  void returnKeyPressed();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// Paints the names of the filter tree as HTML, hidden filters greyed while their check boxes show.
#pragma once

#include <QStyledItemDelegate>

class FilterTreeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit FilterTreeItemDelegate(QObject *parent);
  ~FilterTreeItemDelegate() override = default;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

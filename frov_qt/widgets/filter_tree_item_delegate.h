// Paints the names of the filter tree as HTML, hidden filters greyed while their check boxes show.
#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class FilterTreeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit FilterTreeItemDelegate(QObject *parent);
  ~FilterTreeItemDelegate() override = default;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 private:
  // A catalogue holds a few thousand names.
  static constexpr int MaximumCachedSizeHints = 1 << 15;
  // Sizes already measured at one width and font, by text.
  mutable QHash<QString, QSize> _sizeHints;
  mutable int _sizeHintsWidth = 0;
  mutable QFont _sizeHintsFont;
};

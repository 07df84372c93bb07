// The tree's item delegate: the item drawn without its text, then the text drawn as an HTML document.
#include "frov_qt/widgets/filter_tree_item_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextDocument>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/filter_tree_items.h"

FilterTreeItemDelegate::FilterTreeItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FilterTreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
  QStyleOptionViewItem options = option;
  initStyleOption(&options, index);
  painter->save();

  QString html = options.text;
  auto model = qobject_cast<const QStandardItemModel *>(index.model());
  auto item = model ? FilterTreeItem::from(model->itemFromIndex(index)) : nullptr;
  if (item && !item->isVisible())
    html = QString("<span style=\"color:%1\">%2</span>").arg(DialogSettings::UnselectedFilterTextColor.name(), options.text);

  options.text = QString();
  QStyle *style = options.widget ? options.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &options, painter, options.widget);

  QTextDocument document;
  document.setHtml(html);
  painter->translate(options.rect.left(), options.rect.top());
  document.drawContents(painter, QRect(0, 0, options.rect.width(), options.rect.height()));
  painter->restore();
}

QSize FilterTreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem options = option;
  initStyleOption(&options, index);
  // A tree that adjusts to its contents asks every row at each rebuild, and laying out a document
  // is the dearest step: the same text at the same width and font always gives the same size.
  if (options.rect.width() != _sizeHintsWidth || options.font != _sizeHintsFont) {
    _sizeHints.clear();
    _sizeHintsWidth = options.rect.width();
    _sizeHintsFont = options.font;
  }
  const auto known = _sizeHints.constFind(options.text);
  if (known != _sizeHints.constEnd()) return *known;
  QTextDocument document;
  document.setHtml(options.text);
  document.setTextWidth(options.rect.width());
  const QSize size((int)document.idealWidth(), (int)document.size().height());
  if (_sizeHints.size() >= MaximumCachedSizeHints) _sizeHints.clear();
  _sizeHints.insert(options.text, size);
  return size;
}

// Filter tree items: names with their plain texts and warning prefix, check items, and the sort order.
#include "frov_qt/widgets/filter_tree_items.h"

#include "frov_qt/processing/html_translator.h"

namespace {

// The warning that orders an item: a filter's catalogue flag, a folder's '!' prefix.
bool warningOf(const QStandardItem &item) {
  if (auto filter = FilterTreeItem::from(&item)) return filter->isWarning();
  if (auto folder = FilterTreeFolder::from(&item)) return folder->isWarning();
  return false;
}

// Compares the words without markup, in the user's locale; an item of neither tree type gives its
// raw text.
bool plainTextLess(const FilterTreeAbstractItem &a, const QStandardItem &b) {
  auto other = FilterTreeAbstractItem::from(&b);
  return QString::localeAwareCompare(a.plainText(), other ? other->plainText() : b.text()) < 0;
}

}  // namespace

const QChar FilterTreeAbstractItem::WarningPrefix('!');

// The cast rests on type(): the filter and folder classes return these two values, so a further
// item class needs its own value and a place in this check.
FilterTreeAbstractItem *FilterTreeAbstractItem::from(QStandardItem *item) {
  if (!item || (item->type() != FilterItemType && item->type() != FolderItemType)) return nullptr;
  return static_cast<FilterTreeAbstractItem *>(item);
}

const FilterTreeAbstractItem *FilterTreeAbstractItem::from(const QStandardItem *item) {
  if (!item || (item->type() != FilterItemType && item->type() != FolderItemType)) return nullptr;
  return static_cast<const FilterTreeAbstractItem *>(item);
}

// One mark goes at most: "!!Blur" is shown as "!Blur" with the flag set.
FilterTreeAbstractItem::FilterTreeAbstractItem(QString name) {
  if (name.startsWith(WarningPrefix)) {
    name.remove(0, 1);
    _isWarning = true;
  }
  setText(name);
  _plainText = HtmlTranslator::html2txt(name, true);
}

bool FilterTreeAbstractItem::isVisible() const {
  return !_visibilityItem || _visibilityItem->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Inside the model the changed check item sets off FiltersView::onItemChanged, which hands a
// folder's new state on to its rows.
void FilterTreeAbstractItem::setVisibility(bool visible) {
  if (_visibilityItem) _visibilityItem->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

QList<QString> FilterTreeAbstractItem::path() const {
  QList<QString> texts{text()};
  // parent() is null for a top row, which ends the walk; a filter "Blur" in folder "Colors" gives
  // {"Colors", "Blur"}.
  for (auto parentItem = FilterTreeAbstractItem::from(parent()); parentItem;
       parentItem = FilterTreeAbstractItem::from(parentItem->parent()))
    texts.push_front(parentItem->text());
  return texts;
}

QString FilterTreeAbstractItem::removeWarningPrefix(QString text) {
  if (text.startsWith(WarningPrefix)) text.remove(0, 1);
  return text;
}

FilterTreeItem::FilterTreeItem(QString name) : FilterTreeAbstractItem(std::move(name)) { setEditable(false); }

void FilterTreeItem::setFaveFlag(bool flag) {
  _isFave = flag;
  setEditable(flag);
}

// sortChildren orders the rows by this: warnings first, then folders before filters, then plain
// text. A warning filter thus precedes a folder without a warning.
bool FilterTreeItem::operator<(const QStandardItem &other) const {
  const bool otherWarning = warningOf(other);
  if (_isWarning != otherWarning) return _isWarning;
  if (FilterTreeFolder::from(&other)) return false;
  return plainTextLess(*this, other);
}

FilterTreeFolder::FilterTreeFolder(QString name) : FilterTreeAbstractItem(std::move(name)) { setEditable(false); }

// Must agree with the filter's operator, or a sort would get contradictory answers. With equal
// warning states the fave folder leads, then other folders, then filters; a folder with a warning
// still stands above an unflagged fave folder.
bool FilterTreeFolder::operator<(const QStandardItem &other) const {
  const bool otherWarning = warningOf(other);
  if (isWarning() != otherWarning) return isWarning();
  auto otherFolder = FilterTreeFolder::from(&other);
  if (_isFaveFolder && !(otherFolder && otherFolder->isFaveFolder())) return true;
  if (!_isFaveFolder && otherFolder && otherFolder->isFaveFolder()) return false;
  if (!otherFolder) return true;
  return plainTextLess(*this, other);
}

// A subfolder's own check counts too, even when its rows are all unchecked, so subfolders must be
// cleared first. An item without a check item counts as visible and makes the result false.
bool FilterTreeFolder::isFullyUnchecked() const {
  for (int row = 0; row < rowCount(); ++row) {
    const QStandardItem *item = child(row, 0);
    auto named = FilterTreeAbstractItem::from(item);
    if (named && named->isVisible()) return false;
    auto folder = FilterTreeFolder::from(item);
    if (folder && !folder->isFullyUnchecked()) return false;
  }
  return true;
}

void FilterTreeFolder::setItemsVisibility(bool visible) {
  for (int row = 0; row < rowCount(); ++row)
    if (auto named = FilterTreeAbstractItem::from(child(row, 0))) named->setVisibility(visible);
}

void FilterTreeFolder::applyVisibilityStatusToFolderContents() {
  if (visibilityItem()) setItemsVisibility(visibilityItem()->checkState() == Qt::Checked);
}

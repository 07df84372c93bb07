// The items of the filter tree: folders (the faves folder among them), filters and faves, and their order.
#pragma once

#include <QStandardItem>
#include <QString>

class FilterTreeAbstractItem : public QStandardItem {
 public:
  static const QChar WarningPrefix;  // '!'
  // Item types, so that the tree tells its items apart without a run-time type search.
  enum ItemType { FilterItemType = QStandardItem::UserType + 1, FolderItemType = QStandardItem::UserType + 2 };
  // The item as a filter, fave or folder item; null for any other item.
  static FilterTreeAbstractItem *from(QStandardItem *item);
  static const FilterTreeAbstractItem *from(const QStandardItem *item);

  // A leading '!' is dropped from the name and sets the warning flag; the text keeps its markup.
  explicit FilterTreeAbstractItem(QString name);
  ~FilterTreeAbstractItem() override = default;

  const QString &plainText() const { return _plainText; }
  void setPlainText(const QString &plainText) { _plainText = plainText; }
  bool isWarning() const { return _isWarning; }
  void setVisibilityItem(QStandardItem *item) { _visibilityItem = item; }
  QStandardItem *visibilityItem() const { return _visibilityItem; }
  // True without a check item; else only when it is checked.
  bool isVisible() const;
  void setVisibility(bool visible);
  // The display texts from the topmost item of the tree down to this one.
  QList<QString> path() const;
  // Lets the view repaint the item after its row's check box changed.
  void refresh() { emitDataChanged(); }
  static QString removeWarningPrefix(QString text);

 private:
  QStandardItem *_visibilityItem = nullptr;
  QString _plainText;
  bool _isWarning = false;
};

class FilterTreeItem : public FilterTreeAbstractItem {
 public:
  explicit FilterTreeItem(QString name);
  ~FilterTreeItem() override = default;
  int type() const override { return FilterItemType; }
  bool operator<(const QStandardItem &other) const override;
  // The item as a filter or fave item; null for any other item.
  static FilterTreeItem *from(QStandardItem *item) {
    return item && item->type() == FilterItemType ? static_cast<FilterTreeItem *>(item) : nullptr;
  }
  static const FilterTreeItem *from(const QStandardItem *item) {
    return item && item->type() == FilterItemType ? static_cast<const FilterTreeItem *>(item) : nullptr;
  }

  void setHash(const QString &hash) { _hash = hash; }
  const QString &hash() const { return _hash; }
  // The catalogue's warning flag of the filter; the name's own '!' plays no part here.
  void setWarningFlag(bool flag) { _isWarning = flag; }
  bool isWarning() const { return _isWarning; }
  // Faves, and only they, are renamed in place.
  void setFaveFlag(bool flag);
  bool isFave() const { return _isFave; }

 private:
  QString _hash;
  bool _isFave = false;
  bool _isWarning = false;
};

class FilterTreeFolder : public FilterTreeAbstractItem {
 public:
  explicit FilterTreeFolder(QString name);
  ~FilterTreeFolder() override = default;
  int type() const override { return FolderItemType; }
  bool operator<(const QStandardItem &other) const override;
  // The item as a folder item; null for any other item.
  static FilterTreeFolder *from(QStandardItem *item) {
    return item && item->type() == FolderItemType ? static_cast<FilterTreeFolder *>(item) : nullptr;
  }
  static const FilterTreeFolder *from(const QStandardItem *item) {
    return item && item->type() == FolderItemType ? static_cast<const FilterTreeFolder *>(item) : nullptr;
  }

  void setFaveFolderFlag(bool flag) { _isFaveFolder = flag; }
  bool isFaveFolder() const { return _isFaveFolder; }
  // No row is checked, a subfolder counting by its own rows; true for an empty folder.
  bool isFullyUnchecked() const;
  // Checks or unchecks every direct row.
  void setItemsVisibility(bool visible);
  void applyVisibilityStatusToFolderContents();

 private:
  bool _isFaveFolder = false;
};

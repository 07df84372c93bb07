// The filter tree widget: folders, filters and the faves folder, the check boxes of the hiding mode,
// open folders recorded and restored, and the user's requests turned into signals.
#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>

class QMenu;
class QSettings;
class TreeView;
class FilterTreeItem;
class FilterTreeFolder;
class FilterTreeAbstractItem;

class FiltersView : public QWidget {
  Q_OBJECT

 public:
  // Folder keys join the display texts of a folder's path with this (a tab).
  static const QString FilterTreePathSeparator;

  explicit FiltersView(QWidget *parent = nullptr);
  ~FiltersView() override;

  void clear();
  // The tree shows an empty model while it is filled.
  void disableModel();
  void enableModel();
  void setHeader(const QString &header);
  void addFilter(const QString &name, const QString &hash, const QList<QString> &path, bool warning);
  void addFave(const QString &name, const QString &hash);
  void createFolder(const QList<QString> &path);
  void sort();
  void sortFaves();
  void removeFaveFolder();

  FilterTreeItem *selectedItem() const;
  FilterTreeItem *filterTreeItemFromIndex(const QModelIndex &index) const;
  QString selectedFilterHash() const;
  FilterTreeItem *findFave(const QString &hash);
  void selectFave(const QString &hash);
  void selectActualFilter(const QString &hash, const QList<QString> &path);
  void updateFaveItem(const QString &currentHash, const QString &newHash, const QString &newName);
  void removeFave(const QString &hash);

  void adjustTreeSize();
  void preserveExpandedFolders();
  void restoreExpandedFolders();
  // Opens exactly the folders whose keys are listed.
  void expandFolders(QList<QString> &folderKeys);

  // Only the flag: the next rebuild shows or drops the check boxes.
  void enableSelectionMode();
  void disableSelectionMode();
  bool isInSelectionMode() const { return _isInSelectionMode; }
  void saveFiltersVisibility(QStandardItem *item);
  void uncheckFullyUncheckedFolders();

  void loadSettings(const QSettings &settings);
  void saveSettings(QSettings &settings);

  TreeView *treeView() const { return _treeView; }
  QStandardItemModel *model() { return &_model; }

 public Q_SLOTS:
  void editSelectedFaveName();
  void expandAll();
  void collapseAll();
  void expandFaveFolder();

 Q_SIGNALS:
  void filterSelected(QString hash);
  void faveRenamed(QString hash, QString newName);
  void faveRemovalRequested(QString hash);
  void faveAdditionRequested(QString hash);

 private Q_SLOTS:
  void onItemClicked(QModelIndex index);
  void onReturnKeyPressedInFiltersTree();
  void onCustomContextMenu(const QPoint &point);
  void onRenameFaveFinished(QWidget *editor);
  void onItemChanged(QStandardItem *item);
  void onContextMenuRemoveFave();
  void onContextMenuRenameFave();
  void onContextMenuAddFave();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QStandardItem *getFolderFromPath(const QList<QString> &path);
  // Creates what is missing of the path below the root; returns the last folder.
  QStandardItem *createFolderFromRoot(const QList<QString> &path);
  void showModel(QStandardItemModel *model);
  void createFaveFolder();
  void addStandardItemWithCheckbox(QStandardItem *folder, FilterTreeAbstractItem *item);
  void preserveExpandedFolders(QStandardItem *folder, QList<QString> &keys);
  void expandFolders(const QList<QString> &keys, QStandardItem *folder);
  void uncheckFullyUncheckedFolders(QStandardItem *folder);
  void selectItem(QStandardItem *item);

  TreeView *_treeView;
  QStandardItemModel _model;
  QStandardItemModel _emptyModel;
  FilterTreeFolder *_faveFolder = nullptr;
  QList<QString> _cachedFolderPath;
  QStandardItem *_cachedFolder = nullptr;
  QList<QString> _expandedFolderPaths;
  // The catalogue's folders by their path's names without warning prefixes: thousands of filters
  // find their folder without a walk of the tree.
  QHash<QString, QStandardItem *> _folderByPath;
  bool _isInSelectionMode = false;
  QMenu *_faveContextMenu;
  QMenu *_filterContextMenu;
};

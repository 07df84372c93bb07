// The filter tree widget: filling, sorting, selection, open folders, check boxes and user requests.
#include "frov_qt/widgets/filters_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QVBoxLayout>

#include "frov_qt/filters/filters_visibility_map.h"
#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/filter_tree_item_delegate.h"
#include "frov_qt/widgets/filter_tree_items.h"
#include "frov_qt/widgets/tree_view.h"

// Fills a tree of folders, filters and faves and turns clicks, keys and menu choices into signals
// that carry a filter's hash. The view shows either the filled model or an empty one, and the
// current item counts only while the filled one is shown. A refill hides the model, clears it,
// adds the items, sorts and shows it again; selection mode must be set before the adding, because
// it decides whether rows get check boxes and whether hidden filters appear. Folders are found by
// keys of names joined with this tab, and the last path looked up is cached.
const QString FiltersView::FilterTreePathSeparator("\t");

namespace {

// Built from the display texts, which have already lost their '!', so it equals the shownPathKey
// of the path that made the folder.
QString folderKey(const FilterTreeAbstractItem &folder) {
  return folder.path().join(FiltersView::FilterTreePathSeparator);
}

// The key of a path's folder: its names as the folders show them, without warning prefixes.
QString shownPathKey(const QList<QString> &path, int length) {
  // For {"!Testing", "Blur"} length 1 gives "Testing" and length 2 adds a tab and "Blur".
  // "!Testing" and "Testing" therefore share one folder, and whichever comes first sets its
  // warning flag.
  QString key;
  for (int i = 0; i < length; ++i) {
    if (i) key += FiltersView::FilterTreePathSeparator;
    key += FilterTreeAbstractItem::removeWarningPrefix(path[i]);
  }
  return key;
}

}  // namespace

FiltersView::FiltersView(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("FiltersView");
  resize(428, 458);
  auto layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  _treeView = new TreeView(this);
  _treeView->setObjectName("treeView");
  layout->addWidget(_treeView);
  setWindowTitle(QCoreApplication::translate("FiltersView", "Form"));

  // The view starts on the empty model; the filled one appears with the first enableModel.
  showModel(&_emptyModel);
  // The cached path starts empty, and the empty path stands for the root, so the cached pair is
  // valid from the beginning.
  _cachedFolder = _model.invisibleRootItem();
  auto delegate = new FilterTreeItemDelegate(_treeView);
  _treeView->setItemDelegate(delegate);
  _treeView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  _treeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  // After the view's own connection: the typed text is in the item when the rename is signalled.
  connect(delegate, &QAbstractItemDelegate::commitData, this, &FiltersView::onRenameFaveFinished);
  connect(_treeView, &TreeView::returnKeyPressed, this, &FiltersView::onReturnKeyPressedInFiltersTree);
  connect(_treeView, &QTreeView::clicked, this, &FiltersView::onItemClicked);
  // Stays connected while the model is hidden, so check changes during filling also reach
  // onItemChanged.
  connect(&_model, &QStandardItemModel::itemChanged, this, &FiltersView::onItemChanged);
  _treeView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(_treeView, &QWidget::customContextMenuRequested, this, &FiltersView::onCustomContextMenu);

  // Both menus are built once and reused; their actions work on the current item of the tree, not
  // on the clicked point.
  _faveContextMenu = new QMenu(this);
  connect(_faveContextMenu->addAction(tr("Rename fave")), &QAction::triggered, this, &FiltersView::onContextMenuRenameFave);
  connect(_faveContextMenu->addAction(tr("Remove fave")), &QAction::triggered, this, &FiltersView::onContextMenuRemoveFave);
  connect(_faveContextMenu->addAction(tr("Clone fave")), &QAction::triggered, this, &FiltersView::onContextMenuAddFave);
  _filterContextMenu = new QMenu(this);
  connect(_filterContextMenu->addAction(tr("Add fave")), &QAction::triggered, this, &FiltersView::onContextMenuAddFave);

  // Key presses go to the focused tree view, not to this widget, so Delete has to be caught there.
  _treeView->installEventFilter(this);
}

FiltersView::~FiltersView() {
  // The tree view must not outlive the models it shows.
  _treeView->removeEventFilter(this);
  // The member models are destroyed before the base class deletes the child widgets, the view
  // among them.
  showModel(nullptr);
}

void FiltersView::showModel(QStandardItemModel *model) {
  // For every model it is given, the view (and its header) makes a selection model and keeps the
  // old ones, all still listening to their model: two per rebuild would pile up.
  _treeView->setModel(model);
  // The search covers children at every depth, so models owned by the header are found too; the
  // one in use is spared.
  for (QItemSelectionModel *stale : _treeView->findChildren<QItemSelectionModel *>())
    if (stale != _treeView->selectionModel()) delete stale;
}

// The removed rows are deleted with their items, so each pointer kept to them is reset here: the
// fave folder, the cached folder and the key table. A leftover would dangle at the next addFilter.
void FiltersView::clear() {
  removeFaveFolder();
  _model.invisibleRootItem()->removeRows(0, _model.invisibleRootItem()->rowCount());
  _model.setColumnCount(1);
  _cachedFolder = _model.invisibleRootItem();
  _cachedFolderPath.clear();
  _folderByPath.clear();
}

// Until enableModel, selectedItem gives null, selectFave does nothing and preserveExpandedFolders
// keeps its earlier keys, so open folders must be recorded before this call.
void FiltersView::disableModel() { showModel(&_emptyModel); }

void FiltersView::enableModel() {
  if (_isInSelectionMode) {
    // Folders are created checked, before their contents are known; those that ended up without a
    // checked row lose their check before the tree is shown.
    uncheckFullyUncheckedFolders();
    _model.setHorizontalHeaderItem(1, new QStandardItem(tr("Visible")));
    _model.setColumnCount(2);
  }
  showModel(&_model);
  if (_isInSelectionMode) {
    // The underscores add a margin to the measured header text. With a view 400 wide and a text of
    // 50, the name column gets 300 and the check column 50, which leaves 50 spare.
    const int width = QFontMetrics(QFont()).horizontalAdvance(QString("_%1_").arg(_model.horizontalHeaderItem(1)->text()));
    _treeView->setColumnWidth(0, _treeView->width() - 2 * width);
    _treeView->setColumnWidth(1, width);
  }
}

void FiltersView::setHeader(const QString &header) { _model.setHorizontalHeaderItem(0, new QStandardItem(header)); }

// Outside selection mode a hidden filter is dropped before its folder is looked up, so no folder
// is made just for hidden filters. In selection mode it is added with its box unchecked.
void FiltersView::addFilter(const QString &name, const QString &hash, const QList<QString> &path, bool warning) {
  const bool visible = FiltersVisibilityMap::filterIsVisible(hash);
  if (!_isInSelectionMode && !visible) return;
  QStandardItem *folder = getFolderFromPath(path);
  if (!folder) {
    // getFolderFromPath has just cached this path with a null folder; storing the new folder
    // completes that pair.
    folder = createFolderFromRoot(path);
    // The next filter of the same folder finds it without a walk.
    _cachedFolder = folder;
  }
  auto item = new FilterTreeItem(name);
  item->setHash(hash);
  item->setWarningFlag(warning);
  if (_isInSelectionMode) {
    // The check item is made in this call, so the visibility can be set only after it; earlier it
    // would be ignored.
    addStandardItemWithCheckbox(folder, item);
    item->setVisibility(visible);
  } else {
    folder->appendRow(item);
  }
}

// The fave folder is made only once a fave is really to be added, so hidden faves leave no empty
// folder outside selection mode.
void FiltersView::addFave(const QString &name, const QString &hash) {
  const bool visible = FiltersVisibilityMap::filterIsVisible(hash);
  if (!_isInSelectionMode && !visible) return;
  createFaveFolder();
  auto item = new FilterTreeItem(name);
  item->setHash(hash);
  item->setWarningFlag(false);
  item->setFaveFlag(true);
  if (_isInSelectionMode) {
    addStandardItemWithCheckbox(_faveFolder, item);
    item->setVisibility(visible);
  } else {
    _faveFolder->appendRow(item);
  }
}

void FiltersView::createFolder(const QList<QString> &path) { createFolderFromRoot(path); }

// Looks up each prefix of the path in turn and creates the missing levels. For {"A", "B"} with "A"
// present only "B" is made, under "A". An empty path returns the root.
QStandardItem *FiltersView::createFolderFromRoot(const QList<QString> &path) {
  QStandardItem *parent = _model.invisibleRootItem();
  for (int length = 1; length <= path.size(); ++length) {
    const QString key = shownPathKey(path, length);
    QStandardItem *folder = _folderByPath.value(key);
    if (!folder) {
      auto created = new FilterTreeFolder(path[length - 1]);
      if (_isInSelectionMode) {
        addStandardItemWithCheckbox(parent, created);
        // A checked start is provisional: enableModel unchecks the folder if nothing in it is
        // checked.
        created->setVisibility(true);
      } else {
        parent->appendRow(created);
      }
      _folderByPath.insert(key, created);
      folder = created;
    }
    parent = folder;
  }
  return parent;
}

// The folder is not entered in the key table, so a filter path of the same name gets a folder of
// its own.
void FiltersView::createFaveFolder() {
  if (_faveFolder) return;
  _faveFolder = new FilterTreeFolder(tr("<b>Faves</b>"));
  _faveFolder->setFaveFolderFlag(true);
  // Put in its sorted place among the top rows, which a sort of the sorted tree would give: a sort
  // of the whole tree here would cost as much as a rebuild.
  QStandardItem *root = _model.invisibleRootItem();
  int row = 0;
  while (row < root->rowCount() && *root->child(row, 0) < *_faveFolder) ++row;
  // Inserted without a check item even in selection mode, so this folder counts as visible and
  // setVisibility has no effect on it.
  root->insertRow(row, _faveFolder);
}

// The name stands in column 0 and its box in column 1 of the same row. The name item points to the
// box, while onItemChanged finds the way back by row, so the two must stay together.
void FiltersView::addStandardItemWithCheckbox(QStandardItem *folder, FilterTreeAbstractItem *item) {
  auto checkItem = new QStandardItem;
  checkItem->setCheckable(true);
  checkItem->setEditable(false);
  item->setVisibilityItem(checkItem);
  folder->appendRow({item, checkItem});
}

// Goes down through all levels and moves whole rows, so check items travel with their names.
void FiltersView::sort() { _model.invisibleRootItem()->sortChildren(0); }

void FiltersView::sortFaves() {
  if (_faveFolder) _faveFolder->sortChildren(0);
}

// Members that point to the folder are reset before the row is removed, because the removal
// deletes the folder and its faves.
void FiltersView::removeFaveFolder() {
  if (!_faveFolder) return;
  QStandardItem *folder = _faveFolder;
  _faveFolder = nullptr;
  if (_cachedFolder == folder) {
    _cachedFolder = _model.invisibleRootItem();
    _cachedFolderPath.clear();
  }
  _model.invisibleRootItem()->removeRow(folder->row());
}

// Filters of one folder usually come in a run, and repeated paths skip building the key. A failed
// lookup is cached as null too.
QStandardItem *FiltersView::getFolderFromPath(const QList<QString> &path) {
  if (path == _cachedFolderPath) return _cachedFolder;
  _cachedFolder = path.isEmpty() ? _model.invisibleRootItem() : _folderByPath.value(shownPathKey(path, path.size()));
  _cachedFolderPath = path;
  return _cachedFolder;
}

// Null when a folder is current or the empty model is shown, so callers need no check of their
// own.
FilterTreeItem *FiltersView::selectedItem() const {
  const QModelIndex index = _treeView->currentIndex();
  if (!index.isValid() || _treeView->model() != &_model) return nullptr;
  return filterTreeItemFromIndex(index);
}

// The index may lie in the check box column; the item is taken from column 0 of that row. A top
// row has no parent item, hence the root.
FilterTreeItem *FiltersView::filterTreeItemFromIndex(const QModelIndex &index) const {
  if (!index.isValid() || index.model() != &_model) return nullptr;
  QStandardItem *parent = _model.itemFromIndex(index.parent());
  if (!parent) parent = _model.invisibleRootItem();
  return FilterTreeItem::from(parent->child(index.row(), 0));
}

QString FiltersView::selectedFilterHash() const {
  const FilterTreeItem *item = selectedItem();
  return item ? item->hash() : QString();
}

FilterTreeItem *FiltersView::findFave(const QString &hash) {
  if (!_faveFolder) return nullptr;
  for (int row = 0; row < _faveFolder->rowCount(); ++row) {
    auto item = FilterTreeItem::from(_faveFolder->child(row, 0));
    if (item && item->hash() == hash) return item;
  }
  return nullptr;
}

void FiltersView::selectItem(QStandardItem *item) {
  _treeView->setCurrentIndex(item->index());
  _treeView->scrollTo(item->index(), QAbstractItemView::PositionAtCenter);
}

// With the empty model shown, the item's index would belong to a model the view does not have.
void FiltersView::selectFave(const QString &hash) {
  if (_treeView->model() != &_model) return;
  if (FilterTreeItem *item = findFave(hash)) selectItem(item);
}

// Searches only the direct rows of that one folder; a hash filed under another path, or a fave, is
// not found.
void FiltersView::selectActualFilter(const QString &hash, const QList<QString> &path) {
  QStandardItem *folder = getFolderFromPath(path);
  if (!folder) return;
  for (int row = 0; row < folder->rowCount(); ++row) {
    auto item = FilterTreeItem::from(folder->child(row, 0));
    if (item && item->hash() == hash) {
      selectItem(item);
      return;
    }
  }
}

// The plain text is what the sort compares, so it must follow the new name. The row keeps its
// place until sortFaves is called.
void FiltersView::updateFaveItem(const QString &currentHash, const QString &newHash, const QString &newName) {
  FilterTreeItem *item = findFave(currentHash);
  if (!item) return;
  item->setText(newName);
  item->setPlainText(HtmlTranslator::html2txt(newName, true));
  item->setHash(newHash);
}

// Taking away the last fave takes the folder with it; the next addFave makes a new one.
void FiltersView::removeFave(const QString &hash) {
  FilterTreeItem *item = findFave(hash);
  if (!item) return;
  _faveFolder->removeRow(item->row());
  if (_faveFolder->rowCount() == 0) removeFaveFolder();
}

void FiltersView::editSelectedFaveName() {
  FilterTreeItem *item = selectedItem();
  if (item && item->isFave()) _treeView->edit(item->index());
}

void FiltersView::expandAll() { _treeView->expandAll(); }

void FiltersView::collapseAll() { _treeView->collapseAll(); }

void FiltersView::expandFaveFolder() {
  if (_faveFolder) _treeView->expand(_faveFolder->index());
}

void FiltersView::adjustTreeSize() { _treeView->adjustSize(); }

// While the empty model is shown nothing is recorded, so the keys from before a rebuild survive
// it.
void FiltersView::preserveExpandedFolders() {
  if (_treeView->model() != &_model) return;
  _expandedFolderPaths.clear();
  preserveExpandedFolders(_model.invisibleRootItem(), _expandedFolderPaths);
}

void FiltersView::preserveExpandedFolders(QStandardItem *folder, QList<QString> &keys) {
  for (int row = 0; row < folder->rowCount(); ++row) {
    auto child = FilterTreeFolder::from(folder->child(row, 0));
    if (!child) continue;
    if (_treeView->isExpanded(child->index())) keys.push_back(folderKey(*child));
    // Also descends into closed folders, so an open subfolder inside a closed folder is
    // remembered.
    preserveExpandedFolders(child, keys);
  }
}

void FiltersView::restoreExpandedFolders() { expandFolders(_expandedFolderPaths, _model.invisibleRootItem()); }

void FiltersView::expandFolders(QList<QString> &folderKeys) { expandFolders(folderKeys, _model.invisibleRootItem()); }

void FiltersView::expandFolders(const QList<QString> &keys, QStandardItem *folder) {
  for (int row = 0; row < folder->rowCount(); ++row) {
    auto child = FilterTreeFolder::from(folder->child(row, 0));
    if (!child) continue;
    // Folders not in the list are closed, not left as they are.
    _treeView->setExpanded(child->index(), keys.contains(folderKey(*child)));
    expandFolders(keys, child);
  }
}

// Sets only the flag; rows already in the tree get no check boxes until it is filled again.
void FiltersView::enableSelectionMode() { _isInSelectionMode = true; }

// The boxes are copied into the visibility map, so this must run before the tree is cleared or the
// user's changes are lost. The model gives up ownership of the taken header item, hence the
// delete.
void FiltersView::disableSelectionMode() {
  delete _model.takeHorizontalHeaderItem(1);
  _isInSelectionMode = false;
  saveFiltersVisibility(_model.invisibleRootItem());
}

// Folder states are not saved; each filter or fave is recorded under its own hash.
void FiltersView::saveFiltersVisibility(QStandardItem *item) {
  if (auto filter = FilterTreeItem::from(item)) {
    FiltersVisibilityMap::setVisibility(filter->hash(), filter->isVisible());
    return;
  }
  for (int row = 0; row < item->rowCount(); ++row) saveFiltersVisibility(item->child(row, 0));
}

void FiltersView::uncheckFullyUncheckedFolders() { uncheckFullyUncheckedFolders(_model.invisibleRootItem()); }

void FiltersView::uncheckFullyUncheckedFolders(QStandardItem *folder) {
  for (int row = 0; row < folder->rowCount(); ++row) {
    auto child = FilterTreeFolder::from(folder->child(row, 0));
    if (!child) continue;
    // Subfolders go first, because a checked subfolder keeps its parent from counting as
    // unchecked. In A > B > unchecked filter, B is cleared, then A.
    uncheckFullyUncheckedFolders(child);
    if (child->isFullyUnchecked()) child->setVisibility(false);
  }
}

void FiltersView::loadSettings(const QSettings &) { FiltersVisibilityMap::load(); }

// In selection mode the latest choices exist only in the check boxes, so they go to the map before
// it is saved.
void FiltersView::saveSettings(QSettings &settings) {
  if (_isInSelectionMode) saveFiltersVisibility(_model.invisibleRootItem());
  preserveExpandedFolders();
  settings.setValue("Config/ExpandedFolders", QStringList(_expandedFolderPaths));
  FiltersVisibilityMap::save();
}

// A click on a folder sends an empty hash, which tells receivers that no filter is selected.
void FiltersView::onItemClicked(QModelIndex index) {
  const FilterTreeItem *item = filterTreeItemFromIndex(index);
  Q_EMIT filterSelected(item ? item->hash() : QString());
}

// Return on a filter selects it; on a folder it opens or closes the folder and reports an empty
// selection.
void FiltersView::onReturnKeyPressedInFiltersTree() {
  if (const FilterTreeItem *item = selectedItem()) {
    Q_EMIT filterSelected(item->hash());
    return;
  }
  const QModelIndex index = _treeView->currentIndex();
  if (index.isValid() && index.model() == &_model && FilterTreeFolder::from(_model.itemFromIndex(index)))
    _treeView->setExpanded(index, !_treeView->isExpanded(index));
  Q_EMIT filterSelected(QString());
}

void FiltersView::onCustomContextMenu(const QPoint &point) {
  const QModelIndex index = _treeView->indexAt(point);
  const FilterTreeItem *item = filterTreeItemFromIndex(index);
  if (!item) return;
  // Read before the signal below: a receiver that refills the tree would delete the item.
  const bool isFave = item->isFave();
  onItemClicked(index);
  (isFave ? _faveContextMenu : _filterContextMenu)->exec(_treeView->viewport()->mapToGlobal(point));
}

void FiltersView::onContextMenuRemoveFave() { Q_EMIT faveRemovalRequested(selectedFilterHash()); }

void FiltersView::onContextMenuRenameFave() { editSelectedFaveName(); }

void FiltersView::onContextMenuAddFave() { Q_EMIT faveAdditionRequested(selectedFilterHash()); }

// The item still has its old hash here, so the signal pairs that with the newly typed name;
// updateFaveItem can then set both.
void FiltersView::onRenameFaveFinished(QWidget *editor) {
  auto lineEdit = qobject_cast<QLineEdit *>(editor);
  const FilterTreeItem *item = selectedItem();
  if (lineEdit && item) Q_EMIT faveRenamed(item->hash(), lineEdit->text());
}

// Works from the check box to the name in its row. A folder's state goes to its direct rows, whose
// boxes signal in turn, so it reaches every level below.
void FiltersView::onItemChanged(QStandardItem *item) {
  // Name items are not checkable, so the change signalled by the refresh below ends here instead
  // of looping.
  if (!item || !item->isCheckable()) return;
  QStandardItem *parent = item->parent() ? item->parent() : _model.invisibleRootItem();
  auto named = FilterTreeAbstractItem::from(parent->child(item->row(), 0));
  if (!named) return;
  if (auto folder = FilterTreeFolder::from(named)) folder->applyVisibilityStatusToFolderContents();
  // The delegate greys hidden names: the name is repainted with its row's new state.
  named->refresh();
}

// Delete on a fave asks first. The key press is consumed only after Yes; after No, or on any other
// item, it goes on to the view.
bool FiltersView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _treeView && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    const FilterTreeItem *item = selectedItem();
    if (item && item->isFave()) {
      // Copied because events keep running while the question is open, and the item might be gone
      // by the time it is answered.
      const QString hash = item->hash();
      const QMessageBox::StandardButton answer = QMessageBox::question(
          this, tr("Remove fave"),
          tr("Do you really want to remove the following fave?\n\n%1\n").arg(item->text()),
          QMessageBox::Yes | QMessageBox::No);
      if (answer == QMessageBox::Yes) {
        Q_EMIT faveRemovalRequested(hash);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

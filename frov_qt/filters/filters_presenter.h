// Ties the filter catalogue, the favourites and the filter tree together, and keeps the current filter.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "frov_qt/filters/faves_model.h"
#include "frov_qt/filters/filters_model.h"
#include "frov_qt/processing/modes.h"

// Holds the filters, the faves and a copy of the selected entry, and keeps a tree view in step
// with them. Filters and faves are read first, then the tree is rebuilt from both, and hashes tie
// a tree row to its model entry. A selection from the tree or from code ends in setCurrentFilter,
// which copies the entry into the current filter. Changes to faves are written to their file at
// once.
class FiltersView;
class QSettings;

class FiltersPresenter : public QObject {
  Q_OBJECT

 public:
  // The selection as the rest of the window sees it; an empty hash is no selection.
  struct Filter {
    QString name;
    QString plainTextName;
    QString command;
    QString previewCommand;
    QString parameters;
    // Taken from the fave itself, or from the parameters cache for a plain filter.
    QList<QString> defaultParameterValues;
    QString hash;
    bool isAccurateIfZoomed = false;
    float previewFactor = FrovQt::PreviewFactorAny;
    bool isAFave = false;

    // Keeps the accurate-if-zoomed flag.
    void clear();
    // "skip" as both commands.
    void setInvalid();
    bool isInvalid() const;
    bool isNoApplyFilter() const;
    bool isNoPreviewFilter() const;
    const char *previewFactorString() const;
  };

  explicit FiltersPresenter(QObject *parent);
  // Writes the faves.
  ~FiltersPresenter() override;

  // Null detaches the present view.
  void setFiltersView(FiltersView *filtersView);
  void clear();
  void readFilters();
  void readFaves();
  void importFrovGTKFaves();
  void saveFaves();
  void restoreFaveHashLinksRelease236();

  void applySearchCriterion(const QString &text);
  void rebuildFilterViewWithSelection(const QList<QString> &keywords);
  void rebuildFilterView();
  void expandPreviousSessionExpandedFolders();
  void loadSettings(const QSettings &settings);
  void saveSettings(QSettings &settings);
  void adjustViewSize();

  // The reference stays valid, but its content changes with the next selection.
  const Filter &currentFilter() const { return _currentFilter; }
  bool isInvalidFilter() const { return _currentFilter.isInvalid(); }
  void setInvalidFilter() { _currentFilter.setInvalid(); }
  void setCurrentFilter(const QString &hash);
  void selectFilterFromHash(QString hash, bool notify);
  // Does nothing without a current filter.
  void addSelectedFilterAsNewFave(const QList<QString> &defaultValues, FrovQt::InputOutputState inOutState);

  const FiltersModel &filtersModel() const { return _filtersModel; }
  const FavesModel &favesModel() const { return _favesModel; }

 public Q_SLOTS:
  void removeFave(const QString &hash);
  void removeSelectedFave();
  void editSelectedFaveName();
  void onFaveRenamed(const QString &hash, const QString &name);
  void onFilterChanged(const QString &hash);
  void toggleSelectionMode(bool on);
  void expandFaveFolder();
  void expandAll();
  void collapseAll();

 Q_SIGNALS:
  void filterSelectionChanged();
  // Passed on from the view; the receiver decides whether to add the fave.
  void faveAdditionRequested(QString hash);

 private:
  FiltersModel _filtersModel;
  FavesModel _favesModel;
  // Not owned, and null until setFiltersView is called.
  FiltersView *_filtersView = nullptr;
  Filter _currentFilter;
};

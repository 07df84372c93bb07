// The filters presenter: reading the catalogue and the faves, search, faves added, cloned, renamed
// and removed, the current filter, and the one-time relinking of older faves.
#include "frov_qt/filters/filters_presenter.h"

#include <QSettings>
#include <QStringList>

#include "frov_qt/filters/faves_model_reader.h"
#include "frov_qt/filters/faves_model_writer.h"
#include "frov_qt/filters/filters_model_reader.h"
#include "frov_qt/filters/filters_visibility_map.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/filters_view.h"

namespace {

// One for the process: a search that starts from an empty field records the open folders.
QString previousSearchText;

}  // namespace

// The emptied hash is what marks the state as no selection: isNoApplyFilter and isNoPreviewFilter
// both answer true from it. A cleared filter is still not an invalid one, because isInvalid wants
// "skip" in both commands and finds them empty.
void FiltersPresenter::Filter::clear() {
  name.clear();
  plainTextName.clear();
  command.clear();
  previewCommand.clear();
  parameters.clear();
  defaultParameterValues.clear();
  hash.clear();
  previewFactor = FrovQt::PreviewFactorAny;
  isAFave = false;
}

// The commands are set after clear, which would otherwise empty them again. The hash stays empty,
// and isInvalid depends on that.
void FiltersPresenter::Filter::setInvalid() {
  clear();
  command = "skip";
  previewCommand = "skip";
}

// The hash is tested as well, so a catalogue filter whose own commands are "skip" is not taken for
// the invalid state.
bool FiltersPresenter::Filter::isInvalid() const {
  return hash.isEmpty() && command == "skip" && previewCommand == "skip";
}

// An invalid filter counts as one not to apply too, since its hash is empty although its command
// is "skip".
bool FiltersPresenter::Filter::isNoApplyFilter() const {
  return hash.isEmpty() || command.isEmpty() || command == "_none_";
}

bool FiltersPresenter::Filter::isNoPreviewFilter() const {
  return hash.isEmpty() || previewCommand.isEmpty() || previewCommand == "_none_";
}

// A factor equal to none of the three constants gives the fixed words "float value", not its
// number. The results are string literals, so the caller must not free them.
const char *FiltersPresenter::Filter::previewFactorString() const {
  if (previewFactor == FrovQt::PreviewFactorActualSize) return "ActualSize";
  if (previewFactor == FrovQt::PreviewFactorAny) return "Any";
  if (previewFactor == FrovQt::PreviewFactorFullImage) return "FullImage";
  return "float value";
}

FiltersPresenter::FiltersPresenter(QObject *parent) : QObject(parent) { _currentFilter.clear(); }

FiltersPresenter::~FiltersPresenter() { saveFaves(); }

// The old view is disconnected first, so it can no longer change the selection, and setting the
// same view twice does not double the connections. The old view is not deleted. Null is accepted:
// the methods that use the view test for it, and the models keep working without one.
void FiltersPresenter::setFiltersView(FiltersView *filtersView) {
  if (_filtersView) disconnect(_filtersView, nullptr, this, nullptr);
  _filtersView = filtersView;
  if (!_filtersView) return;
  connect(_filtersView, &FiltersView::filterSelected, this, &FiltersPresenter::onFilterChanged);
  connect(_filtersView, &FiltersView::faveRenamed, this, &FiltersPresenter::onFaveRenamed);
  connect(_filtersView, &FiltersView::faveRemovalRequested, this, &FiltersPresenter::removeFave);
  // This joins a signal to a signal. The request goes on to the window because
  // addSelectedFilterAsNewFave needs parameter values and an input/output state that the presenter
  // does not hold.
  connect(_filtersView, &FiltersView::faveAdditionRequested, this, &FiltersPresenter::faveAdditionRequested);
}

void FiltersPresenter::clear() {
  _favesModel.clear();
  _filtersModel.clear();
}

// The library text is loaded only while it is empty, so a second call parses the text already in
// memory. The tree does not change until one of the rebuild methods runs.
void FiltersPresenter::readFilters() {
  _filtersModel.clear();
  if (FrovStdLib::Array.isEmpty()) FrovStdLib::loadStdLib();
  FiltersModelReader(_filtersModel).parseFiltersDefinitions(FrovStdLib::Array);
}

void FiltersPresenter::readFaves() { FavesModelReader(_favesModel).loadFaves(); }

void FiltersPresenter::importFrovGTKFaves() { FavesModelReader(_favesModel).importFavesFromFrovGTK(); }

void FiltersPresenter::saveFaves() { FavesModelWriter(_favesModel).writeFaves(); }

// Both models must be filled before this call: with an empty filter catalogue each fave would look
// orphaned and be logged as such. The stored flag ends the search for good, but it is set only
// after at least one fave was relinked, so a run without a match is tried again next time.
void FiltersPresenter::restoreFaveHashLinksRelease236() {
  QSettings settings;
  if (settings.value("Faves/RelinkedFrom236", false).toBool()) return;
  int missing = 0;
  for (auto fave = _favesModel.cbegin(); fave != _favesModel.cend(); ++fave)
    if (!_filtersModel.contains(fave->originalHash())) ++missing;
  if (!missing) return;

  // The loop walks a copy because it removes and adds faves in _favesModel, which would upset
  // iterators into that model.
  const FavesModel snapshot = _favesModel;
  int relinked = 0;
  for (auto fave = snapshot.cbegin(); fave != snapshot.cend(); ++fave) {
    if (_filtersModel.contains(fave->originalHash())) continue;
    // A linear search for the filter whose hash236 equals the hash the fave remembers. Reaching
    // the end means no match, and the fave is then left as it is.
    auto filter = _filtersModel.cbegin();
    while (filter != _filtersModel.cend() && filter->hash236() != fave->originalHash()) ++filter;
    if (filter != _filtersModel.cend()) {
      // Not rebuilt: the fave keeps its own hash, and with it its cached parameters.
      FavesModel::Fave copy = *fave;
      // The old entry goes first because the relinked copy is added under the same hash.
      _favesModel.removeFave(fave->hash());
      copy.setOriginalHash(filter->hash());
      copy.setOriginalName(filter->name());
      _favesModel.addFave(copy);
      Logger::log(QString("\n[%1]./information/ Fave '%2' has been relinked to filter '%3'\n")
                      .arg(FrovQt::pluginCodeName(), fave->name(), filter->name()));
      ++relinked;
    } else {
      Logger::log(QString("\n[%1]./warning/ Could not associate Fave '%2' to an existing filter\n")
                      .arg(FrovQt::pluginCodeName(), fave->name()));
    }
  }
  // With three orphaned faves and one match, the faves are saved and the flag is set, so the other
  // two are not searched for again.
  if (relinked) {
    saveFaves();
    settings.setValue("Faves/RelinkedFrom236", true);
  }
}

// The open folders must be recorded before the rebuild, which clears the tree. Typing "b", then
// "bl", records them once, before "b"; emptying the field then restores that state instead of the
// fully expanded search result.
void FiltersPresenter::applySearchCriterion(const QString &text) {
  if (!_filtersView) return;
  if (previousSearchText.isEmpty()) _filtersView->preserveExpandedFolders();
  // Empty parts are dropped, so "soft  blur" with two spaces gives two keywords. A text of spaces
  // gives none, yet it is not empty, so the tree is still expanded.
  const QList<QString> keywords = text.split(QChar(' '), Qt::SkipEmptyParts);
  rebuildFilterViewWithSelection(keywords);
  if (!text.isEmpty()) _filtersView->expandAll();
  else _filtersView->restoreExpandedFolders();
  // The rebuild has cleared the tree, so the current filter is selected again. No signal is sent,
  // because the selection is the same as before the search.
  if (!_currentFilter.hash.isEmpty()) selectFilterFromHash(_currentFilter.hash, false);
  previousSearchText = text;
}

// Filters and faves must both pass the keyword test to be shown. Rows are added and sorted between
// disableModel and enableModel, so new filling code belongs between those two calls.
void FiltersPresenter::rebuildFilterViewWithSelection(const QList<QString> &keywords) {
  if (!_filtersView) return;
  _filtersView->clear();
  _filtersView->disableModel();
  for (auto filter = _filtersModel.cbegin(); filter != _filtersModel.cend(); ++filter)
    if (filter->matchKeywords(keywords))
      _filtersView->addFilter(filter->name(), filter->hash(), filter->path(), filter->isWarning());
  for (auto fave = _favesModel.cbegin(); fave != _favesModel.cend(); ++fave)
    if (fave->matchKeywords(keywords)) _filtersView->addFave(fave->name(), fave->hash());
  _filtersView->sort();
  // The number comes from the whole catalogue, not from the matches, so a search leaves it
  // unchanged.
  _filtersView->setHeader(tr("Available filters (%1)").arg(_filtersModel.notTestingFilterCount()));
  _filtersView->enableModel();
}

void FiltersPresenter::rebuildFilterView() { rebuildFilterViewWithSelection(QList<QString>()); }

void FiltersPresenter::expandPreviousSessionExpandedFolders() {
  if (!_filtersView) return;
  QList<QString> folders = QSettings().value("Config/ExpandedFolders", QStringList()).toStringList();
  _filtersView->expandFolders(folders);
}

void FiltersPresenter::loadSettings(const QSettings &settings) {
  if (_filtersView) _filtersView->loadSettings(settings);
}

void FiltersPresenter::saveSettings(QSettings &settings) {
  if (_filtersView) _filtersView->saveSettings(settings);
}

void FiltersPresenter::adjustViewSize() {
  if (_filtersView) _filtersView->adjustTreeSize();
}

void FiltersPresenter::expandFaveFolder() {
  if (_filtersView) _filtersView->expandFaveFolder();
}

void FiltersPresenter::expandAll() {
  if (_filtersView) _filtersView->expandAll();
}

void FiltersPresenter::collapseAll() {
  if (_filtersView) _filtersView->collapseAll();
}

void FiltersPresenter::editSelectedFaveName() {
  if (_filtersView) _filtersView->editSelectedFaveName();
}

void FiltersPresenter::toggleSelectionMode(bool on) {
  if (!_filtersView) return;
  if (on) _filtersView->enableSelectionMode();
  else _filtersView->disableSelectionMode();
}

// Faves are looked up before filters, and a hash found in neither model clears the selection. No
// signal is sent here; selectFilterFromHash and onFilterChanged do that afterwards.
void FiltersPresenter::setCurrentFilter(const QString &hash) {
  if (hash.isEmpty()) {
    _currentFilter.clear();
    return;
  }
  if (_favesModel.contains(hash)) {
    const FavesModel::Fave &fave = _favesModel.getFaveFromHash(hash);
    // A fave whose filter is gone cannot be run; keeping the previous filter would let Apply run a
    // filter the tree no longer shows.
    if (!_filtersModel.contains(fave.originalHash())) {
      _currentFilter.clear();
      return;
    }
    // A fave brings its own names, commands and default values. The parameter text, the zoom flag
    // and the preview factor are taken from the filter it was made from, which is why that filter
    // must exist.
    const FiltersModel::Filter &filter = _filtersModel.getFilterFromHash(fave.originalHash());
    _currentFilter.command = fave.command();
    _currentFilter.defaultParameterValues = fave.defaultValues();
    _currentFilter.name = fave.name();
    _currentFilter.plainTextName = fave.plainText();
    _currentFilter.previewCommand = fave.previewCommand();
    _currentFilter.hash = hash;
    _currentFilter.isAFave = true;
    _currentFilter.parameters = filter.parameters();
    _currentFilter.isAccurateIfZoomed = filter.isAccurateIfZoomed();
    _currentFilter.previewFactor = filter.previewFactor();
  } else if (_filtersModel.contains(hash)) {
    const FiltersModel::Filter &filter = _filtersModel.getFilterFromHash(hash);
    _currentFilter.command = filter.command();
    _currentFilter.name = filter.name();
    _currentFilter.plainTextName = filter.plainText();
    _currentFilter.parameters = filter.parameters();
    _currentFilter.previewCommand = filter.previewCommand();
    _currentFilter.isAccurateIfZoomed = filter.isAccurateIfZoomed();
    _currentFilter.previewFactor = filter.previewFactor();
    // A plain filter takes its values from the cache, whereas a fave carries its own.
    _currentFilter.defaultParameterValues = ParametersCache::getValues(hash);
    _currentFilter.hash = hash;
    _currentFilter.isAFave = false;
  } else {
    _currentFilter.clear();
  }
}

// The hash is taken by value because an unknown one is emptied here, which makes setCurrentFilter
// clear the selection. Pass false for notify when the selection is only being shown again.
void FiltersPresenter::selectFilterFromHash(QString hash, bool notify) {
  if (_favesModel.contains(hash)) {
    if (_filtersView) _filtersView->selectFave(hash);
  } else if (_filtersModel.contains(hash)) {
    if (_filtersView) _filtersView->selectActualFilter(hash, _filtersModel.getFilterFromHash(hash).path());
  } else {
    hash.clear();
  }
  setCurrentFilter(hash);
  if (notify) Q_EMIT filterSelectionChanged();
}

void FiltersPresenter::onFilterChanged(const QString &hash) {
  setCurrentFilter(hash);
  Q_EMIT filterSelectionChanged();
}

// The source may be a filter or another fave. The new fave is stored, given its cached values and
// shown in the tree before it becomes the current filter, and the faves are written last.
void FiltersPresenter::addSelectedFilterAsNewFave(const QList<QString> &defaultValues,
                                                  FrovQt::InputOutputState inOutState) {
  const QString hash = _currentFilter.hash;
  // The current hash can outlive its entry when the models are cleared or read again, so it is
  // looked up afresh.
  if (hash.isEmpty() || (!_filtersModel.contains(hash) && !_favesModel.contains(hash))) return;
  FavesModel::Fave fave;
  fave.setDefaultValues(defaultValues);
  if (_filtersModel.contains(hash)) {
    const FiltersModel::Filter &filter = _filtersModel.getFilterFromHash(hash);
    fave.setName(_favesModel.uniqueName(filter.name(), QString()))
        .setCommand(filter.command())
        .setPreviewCommand(filter.previewCommand())
        .setOriginalName(filter.name());
  } else {
    // A cloned fave takes over the original name of its source, so it refers to the underlying
    // filter and not to the fave it was copied from.
    const FavesModel::Fave &source = _favesModel.getFaveFromHash(hash);
    fave.setName(_favesModel.uniqueName(source.name(), QString()))
        .setCommand(source.command())
        .setPreviewCommand(source.previewCommand())
        .setOriginalName(source.originalName());
  }
  // The name and commands must be set before build, because the steps below file everything under
  // the hash that it leaves.
  fave.build();
  // The hidden set is keyed by hash, so an entry left from an earlier fave with the same hash
  // would keep this one marked as hidden.
  FiltersVisibilityMap::setVisibility(fave.hash(), true);
  _favesModel.addFave(fave);
  // The cache is filled before onFilterChanged sends its signal, so a listener that looks up the
  // new hash finds these values.
  ParametersCache::setValues(fave.hash(), defaultValues);
  ParametersCache::setInputOutputState(fave.hash(), inOutState);
  if (_filtersView) {
    _filtersView->addFave(fave.name(), fave.hash());
    _filtersView->sortFaves();
    _filtersView->selectFave(fave.hash());
  }
  onFilterChanged(fave.hash());
  saveFaves();
}

// Renaming gives the fave a new hash, so the model, the cache, the tree and the current filter
// must all move from the old hash to the new one.
void FiltersPresenter::onFaveRenamed(const QString &hash, const QString &name) {
  if (!_favesModel.contains(hash)) return;
  FavesModel::Fave fave = _favesModel.getFaveFromHash(hash);
  // The fave leaves the model before uniqueName runs, so its own old name does not count as taken.
  // The copy made above keeps its data.
  _favesModel.removeFave(hash);
  QString newName;
  // An empty name falls back to the name of the original filter, or to "Unknown filter" when that
  // filter is gone.
  if (!name.isEmpty()) newName = _favesModel.uniqueName(name, QString());
  else if (_filtersModel.contains(fave.originalHash()))
    newName = _favesModel.uniqueName(_filtersModel.getFilterFromHash(fave.originalHash()).name(), QString());
  else newName = _favesModel.uniqueName("Unknown filter", QString());
  fave.setName(newName).build();

  // Values and state are read before the old entry is removed and written afterwards. This order
  // also keeps them when the new hash equals the old one.
  const QList<QString> values = ParametersCache::getValues(hash);
  const FrovQt::InputOutputState state = ParametersCache::getInputOutputState(hash);
  ParametersCache::remove(hash);
  ParametersCache::setValues(fave.hash(), values);
  ParametersCache::setInputOutputState(fave.hash(), state);

  _favesModel.addFave(fave);
  if (_filtersView) {
    _filtersView->updateFaveItem(hash, fave.hash(), newName);
    _filtersView->sortFaves();
  }
  saveFaves();
  // The current filter must follow its fave to the new hash, or later saves go to a vanished one.
  if (_currentFilter.hash == hash) setCurrentFilter(fave.hash());
}

// A hash that is not a fave is ignored, so removeSelectedFave does nothing when a plain filter is
// selected.
void FiltersPresenter::removeFave(const QString &hash) {
  if (hash.isEmpty() || !_favesModel.contains(hash)) return;
  ParametersCache::remove(hash);
  _favesModel.removeFave(hash);
  if (_filtersView) _filtersView->removeFave(hash);
  saveFaves();
  // The current filter becomes whatever the tree has selected after the removal; without a view it
  // becomes empty.
  onFilterChanged(_filtersView ? _filtersView->selectedFilterHash() : QString());
}

void FiltersPresenter::removeSelectedFave() {
  if (_filtersView) removeFave(_filtersView->selectedFilterHash());
}

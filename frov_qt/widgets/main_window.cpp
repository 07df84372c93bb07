// The main window: construction, connections, theme and layout; selection, preview and apply;
// settings and closing; filter-source updates and the older plug-in's faves.
#include "frov_qt/widgets/main_window.h"

#include <climits>
#include <initializer_list>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopWidget>
#include <QKeySequence>
#include <QMessageBox>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStyleFactory>
#include <QTimerEvent>

#include "frov_qt/filters/faves_model_reader.h"
#include "frov_qt/filters/filters_presenter.h"
#include "frov_qt/processing/preview_threads.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/icon_loader.h"
#include "frov_qt/widgets/in_out_panel.h"
#include "frov_qt/widgets/preview_widget.h"
#include "frov_qt/widgets/progress_info_widget.h"
#include "frov_qt/widgets/zoom_level_selector.h"
#include "ui_main_window.h"

namespace {

// The settings dialog's "never": no network at start-up.
constexpr int NeverUpdate = INT_MAX;

// setDarkTheme() sets QPalette::Base for the disabled state only, so these rules give the enabled
// trees, edit fields and lists their dark background.
const char *const DarkStyleSheet =
    "QTreeView { background: #505050; }"
    "QLineEdit { background: #505050; }"
    "QMenu { background: #505050; border: 1px solid rgb(100,100,100); }"
    "QMenu::item:selected { background: rgb(110,110,110); }"
    "QTextEdit { background: #505050; }"
    "QSpinBox  { background: #505050; }"
    "QDoubleSpinBox { background: #505050; }"
    "QToolButton:checked { background: #383838; }"
    "QToolButton:pressed { background: #383838; }"
    "QComboBox QAbstractItemView { background: #505050; } "
    "QGroupBox { border: 1px solid #808080; margin-top: 4ex; } "
    "QFileDialog QAbstractItemView { background: #505050; } "
    "QComboBox:editable { background: #505050; } "
    "QComboBox::disabled { background: rgb(40,40,40); } "
    "QProgressBar { background: #505050; }";

// The interpreter's version as the settings record it.
constexpr int FrovVersion = 241;

}  // namespace

// Builds the window in an order that matters. The presenter must exist before loadSettings(),
// which hands it the settings, and loadSettings() must run before ParametersCache::load(), which
// depends on _newHostProcess. makeConnections() comes last, so that values given to the widgets
// here don't start previews or rebuild the tree. No filter is read yet: that waits for the first
// showEvent() and the end of the update it starts.
MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent),
      ui(new Ui_MainWindow),
      _pendingAction(NoAction),
      _previewPosition(Right),
      _okRunsFilter(false),
      _expandCollapseIcon(&_expandIcon),
      _messageTimerID(0),
      _lastExecutionOK(true),
      _newHostProcess(false),
      _gtkFavesShouldBeImported(false),
      _filtersPresenter(nullptr),
      _processor(nullptr),
      _lastPreviewKeypointBurstUpdateTime(0),
      _writtenResultsCount(0),
      _firstShow(true) {
  ui->setupUi(this);
  _messageTimerID = 0;
  _gtkFavesShouldBeImported = false;
  setWindowTitle(FrovQt::pluginFullName());
  QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons/gnome");

  // The widgets that enableWidgetList() blocks while a filter runs on the full image. The cancel
  // button is left out so that the user can still leave, and the input and output panel is handled
  // apart because it has its own setEnabled().
  _filterUpdateWidgets = {ui->previewWidget,  ui->zoomLevelSelector, ui->filtersView,      ui->filterParams,
                          ui->tbUpdateFilters, ui->pbFullscreen,     ui->pbSettings,       ui->pbOk,
                          ui->pbApply,        ui->tbResetParameters, ui->searchField,      ui->cbPreview,
                          ui->tbAddFave,      ui->tbRemoveFave,      ui->tbRenameFave,     ui->tbExpandCollapse,
                          ui->tbSelectionMode};

  ui->tbAddFave->setToolTip(tr("Add fave"));
  ui->tbResetParameters->setToolTip(tr("Reset parameters to default values"));
  ui->tbResetParameters->setVisible(false);
  ui->tbUpdateFilters->setToolTip(tr("Update filters (Ctrl+R / F5)"));
  ui->tbRenameFave->setToolTip(tr("Rename fave"));
  ui->tbRenameFave->setEnabled(false);
  ui->tbRemoveFave->setToolTip(tr("Remove fave"));
  ui->tbRemoveFave->setEnabled(false);
  ui->pbFullscreen->setCheckable(true);
  ui->tbExpandCollapse->setToolTip(tr("Expand/Collapse all"));
  ui->logosLabel->setToolTip(tr("<p>The FROV developers</p>"));
  ui->logosLabel->setPixmap(QPixmap(":resources/logos.png"));
  ui->tbSelectionMode->setToolTip(tr("Selection mode"));
  ui->tbSelectionMode->setCheckable(true);
  ui->filterName->setTextFormat(Qt::RichText);
  ui->filterName->setVisible(false);
  ui->progressInfoWidget->hide();
  ui->messageLabel->setText(QString());
  ui->messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  ui->filterParams->setNoFilter();
  _pendingAction = NoAction;
  // Stays disabled until activateFilter() has a filter to show modes for.
  ui->inOutSelector->disable();
  ui->splitter->setChildrenCollapsible(false);
  ui->zoomLevelSelector->setPreviewWidget(ui->previewWidget);

  // A shortcut works only once its action belongs to a widget, hence addAction(). The application
  // context lets it fire while another window of the application has the focus.
  auto addShortcut = [this](const QKeySequence &keys) {
    QAction *const action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
    return action;
  };
  connect(addShortcut(QKeySequence::Find), &QAction::triggered, ui->searchField,
          [this] { ui->searchField->setFocus(Qt::ShortcutFocusReason); });
  connect(addShortcut(QKeySequence("Ctrl+P")), &QAction::triggered, ui->cbPreview, &QCheckBox::toggle);
  connect(addShortcut(QKeySequence("/")), &QAction::triggered, ui->searchField,
          [this] { ui->searchField->setFocus(Qt::ShortcutFocusReason); });
  ui->tbUpdateFilters->setShortcut(QKeySequence("Ctrl+R"));
  // The button's own shortcut is already Ctrl+R, so F5 goes through an action. click() does
  // nothing on a disabled button, so F5 is blocked during a preview or an update just as the
  // button is.
  connect(addShortcut(QKeySequence("F5")), &QAction::triggered, ui->tbUpdateFilters, &QToolButton::click);

  ui->splitter->setHandleWidth(6);
  ui->verticalSplitter->setHandleWidth(6);
  ui->verticalSplitter->setStretchFactor(0, 1);

  // Taken before loadSettings(), because setDarkTheme() replaces the application palette and then
  // darkens this very colour.
  DialogSettings::UnselectedFilterTextColor = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);

  _filtersPresenter = new FiltersPresenter(this);
  _filtersPresenter->setFiltersView(ui->filtersView);
  ui->progressInfoWidget->setFrovProcessor(&_processor);

  loadSettings();
  ParametersCache::load(!_newHostProcess);
  setIcons();

  QAction *const escape = addShortcut(QKeySequence(Qt::Key_Escape));
  connect(escape, &QAction::triggered, this, &MainWindow::onEscapeKeyPressed);

  LayersExtentProxy::clear();
  // loadSettings() has reset the panel by now, so this measures the extent of the active layer and
  // not of "None", the box's first item.
  ui->previewWidget->setFullImageSize(LayersExtentProxy::getExtent(ui->inOutSelector->inputMode()));
  _lastPreviewKeypointBurstUpdateTime = 0;
  makeConnections();
}

// The parameters on screen go into the cache before the cache is written out, and saveSettings()
// still reads the widgets, so ui is deleted last.
MainWindow::~MainWindow() {
  saveCurrentParameters();
  ParametersCache::save();
  saveSettings();
  Logger::setMode(Logger::StandardOutput);
  delete ui;
}

QIcon MainWindow::themedIcon(const char *name) const {
  return DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme(name)
                                            : QIcon(QString(":/icons/%1.png").arg(name));
}

// Icons are chosen by the theme setting at the time of the call. The expand button returns to its
// "expand" state here, as _expandCollapseIcon points at one of the two icon members and
// expandOrCollapseFolders() compares that address to decide what to do.
void MainWindow::setIcons() {
  ui->tbRenameFave->setIcon(themedIcon("rename"));
  ui->pbSettings->setIcon(themedIcon("package_settings"));
  ui->pbFullscreen->setIcon(themedIcon("view-fullscreen"));
  ui->tbUpdateFilters->setIcon(DialogSettings::darkThemeEnabled() ? QIcon(":/icons/dark/view-refresh.png")
                                                                  : QIcon(":/icons/view-refresh.png"));
  ui->pbApply->setIcon(themedIcon("system-run"));
  ui->pbOk->setIcon(themedIcon("insert-image"));
  ui->tbResetParameters->setIcon(themedIcon("view-refresh"));
  ui->pbCancel->setIcon(themedIcon("process-stop"));
  ui->tbAddFave->setIcon(themedIcon("bookmark-add"));
  ui->tbRemoveFave->setIcon(themedIcon("bookmark-remove"));
  ui->tbSelectionMode->setIcon(themedIcon("selection_mode"));
  _expandIcon = themedIcon("draw-arrow-down");
  _collapseIcon = themedIcon("draw-arrow-up");
  _expandCollapseIcon = &_expandIcon;
  ui->tbExpandCollapse->setIcon(_expandIcon);
}

// The SIGNAL and SLOT strings are matched at run time: a renamed slot or a type spelt without its
// namespace still compiles, and the connection then fails with just a warning on the console.
void MainWindow::makeConnections() {
  // Zoom runs in a circle: the selector sets the preview's zoom, and the preview's zoomChanged()
  // comes back to refresh the warning and the displayed value. A zoom made in the preview itself
  // thus reaches the selector too.
  connect(ui->zoomLevelSelector, SIGNAL(valueChanged(double)), ui->previewWidget, SLOT(setZoomLevel(double)));
  connect(ui->previewWidget, SIGNAL(zoomChanged(double)), this, SLOT(showZoomWarningIfNeeded()));
  connect(ui->previewWidget, SIGNAL(zoomChanged(double)), this, SLOT(updateZoomLabel(double)));
  // A preview being computed belongs to the area that was visible before, so it is cancelled as
  // soon as that area starts to change.
  connect(ui->previewWidget, SIGNAL(previewVisibleRectIsChanging()), &_processor, SLOT(cancel()));
  connect(_filtersPresenter, SIGNAL(filterSelectionChanged()), this, SLOT(onFilterSelectionChanged()));
  connect(ui->pbOk, SIGNAL(clicked(bool)), this, SLOT(onOkClicked()));
  connect(ui->pbCancel, SIGNAL(clicked(bool)), this, SLOT(onCloseClicked()));
  connect(ui->pbApply, SIGNAL(clicked(bool)), this, SLOT(onApplyClicked()));
  connect(ui->tbResetParameters, SIGNAL(clicked(bool)), this, SLOT(onReset()));
  connect(ui->tbUpdateFilters, SIGNAL(clicked(bool)), this, SLOT(onUpdateFiltersClicked()));
  connect(ui->pbSettings, SIGNAL(clicked(bool)), this, SLOT(onSettingsClicked()));
  connect(ui->pbFullscreen, SIGNAL(toggled(bool)), this, SLOT(onToggleFullScreen(bool)));
  connect(ui->filterParams, SIGNAL(valueChanged()), this, SLOT(onParametersChanged()));
  connect(ui->previewWidget, SIGNAL(previewUpdateRequested()), this, SLOT(onPreviewUpdateRequested()));
  connect(ui->previewWidget, SIGNAL(keypointPositionsChanged(unsigned int, unsigned long)), this,
          SLOT(onPreviewKeypointsEvent(unsigned int, unsigned long)));
  connect(ui->zoomLevelSelector, SIGNAL(zoomIn()), ui->previewWidget, SLOT(zoomIn()));
  connect(ui->zoomLevelSelector, SIGNAL(zoomOut()), ui->previewWidget, SLOT(zoomOut()));
  connect(ui->zoomLevelSelector, SIGNAL(zoomReset()), this, SLOT(onPreviewZoomReset()));
  connect(ui->tbAddFave, SIGNAL(clicked(bool)), this, SLOT(onAddFave()));
  // The hash in the signal is dropped: onAddFave() works on the presenter's current filter.
  connect(_filtersPresenter, SIGNAL(faveAdditionRequested(QString)), this, SLOT(onAddFave()));
  connect(ui->tbRemoveFave, SIGNAL(clicked(bool)), this, SLOT(onRemoveFave()));
  connect(ui->tbRenameFave, SIGNAL(clicked(bool)), this, SLOT(onRenameFave()));
  connect(ui->inOutSelector, SIGNAL(inputModeChanged(FrovQt::InputMode)), this,
          SLOT(onInputModeChanged(FrovQt::InputMode)));
  // A new preview mode needs only a new preview, so the request goes straight to the preview
  // widget. A new input mode goes through onInputModeChanged(), because the extent of the input
  // has to be measured again first.
  connect(ui->inOutSelector, SIGNAL(previewModeChanged(FrovQt::PreviewMode)), ui->previewWidget,
          SLOT(sendUpdateRequest()));
  connect(ui->cbPreview, SIGNAL(toggled(bool)), this, SLOT(onPreviewCheckBoxToggled(bool)));
  connect(ui->searchField, SIGNAL(textChanged(QString)), this, SLOT(search(QString)));
  connect(ui->tbExpandCollapse, SIGNAL(clicked(bool)), this, SLOT(expandOrCollapseFolders()));
  connect(ui->progressInfoWidget, SIGNAL(cancel()), this, SLOT(onProgressionWidgetCancelClicked()));
  connect(ui->tbSelectionMode, SIGNAL(toggled(bool)), this, SLOT(onFiltersSelectionModeToggled(bool)));
  connect(&_processor, SIGNAL(previewImageAvailable()), this, SLOT(onPreviewImageAvailable()));
  connect(&_processor, SIGNAL(previewCommandFailed(QString)), this, SLOT(onPreviewError(QString)));
  connect(&_processor, SIGNAL(fullImageProcessingFailed(QString)), this, SLOT(onFullImageProcessingError(QString)));
  connect(&_processor, SIGNAL(fullImageProcessingDone()), this, SLOT(onFullImageProcessingDone()));
  connect(&_processor, SIGNAL(aboutToSendImagesToHost()), ui->progressInfoWidget, SLOT(stopAnimationAndHide()));
}

// ---- Theme, layout, message line, full screen

void MainWindow::setDarkTheme() {
  // Fusion paints from the palette, which some native styles do only in part, so the colours set
  // below reach the widgets.
  qApp->setStyle(QStyleFactory::create("Fusion"));
  QPalette palette = qApp->palette();
  palette.setColor(QPalette::Window, QColor(53, 53, 53));
  palette.setColor(QPalette::Button, QColor(73, 73, 73));
  palette.setColor(QPalette::Highlight, QColor(110, 110, 110));
  palette.setColor(QPalette::Text, QColor(255, 255, 255));
  palette.setColor(QPalette::ButtonText, QColor(255, 255, 255));
  palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
  const QColor linkColor = QColor(100, 100, 100).lighter(150);
  palette.setColor(QPalette::Link, linkColor);
  palette.setColor(QPalette::LinkVisited, linkColor);
  // These follow the two-argument setColor() calls, which write all colour groups at once; placed
  // above them, the disabled colours of the shared roles would be overwritten.
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
    palette.setColor(QPalette::Disabled, role, QColor(40, 40, 40));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  qApp->setPalette(palette);

  QPalette checkBoxPalette = ui->cbInternetUpdate->palette();
  checkBoxPalette.setBrush(QPalette::Text, DialogSettings::CheckBoxTextColor);
  checkBoxPalette.setBrush(QPalette::Base, DialogSettings::CheckBoxBaseColor);
  ui->cbInternetUpdate->setPalette(checkBoxPalette);
  ui->cbPreview->setPalette(checkBoxPalette);

  qApp->setStyleSheet(DarkStyleSheet);
  // The panel chose its reset icon in its constructor and has to choose again.
  ui->inOutSelector->setDarkTheme();
  ui->vSplitterLine->setStyleSheet("QFrame{ border-top: 0px none #a0a0a0; border-bottom: 1px solid rgb(160,160,160);}");
  // Relative to the present value, so a second call would darken the colour again: darker(150)
  // divides the brightness by 1.5, for example from 120 to 80.
  DialogSettings::UnselectedFilterTextColor = DialogSettings::UnselectedFilterTextColor.darker(150);
}

// Moves the three splitter panes by rotating them. In the Right layout they are filters,
// parameters, preview; Left makes that preview, filters, parameters. The rotation starts from the
// order at hand, which is why a call with the current position must return at once: it would
// rotate the panes a second time.
void MainWindow::setPreviewPosition(PreviewPosition position) {
  if (position == _previewPosition) return;
  _previewPosition = position;

  if (auto *const row = qobject_cast<QHBoxLayout *>(ui->belowPreviewWidget->layout())) {
    row->removeWidget(ui->belowPreviewPadding);
    row->removeWidget(ui->logosLabel);
    if (position == Left) {
      row->addWidget(ui->logosLabel);
      row->addWidget(ui->belowPreviewPadding);
    } else {
      row->addWidget(ui->belowPreviewPadding);
      row->addWidget(ui->logosLabel);
    }
  }
  ui->messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // All three pointers are taken before any pane leaves the splitter, since the indexes shift with
  // each removal.
  QWidget *const w0 = ui->splitter->widget(0);
  QWidget *const w1 = ui->splitter->widget(1);
  QWidget *const w2 = ui->splitter->widget(2);
  for (QWidget *w : {w0, w1, w2}) {
    w->hide();
    // A new parent takes the pane out of the splitter without deleting it. addWidget() then
    // appends, so the order of the calls becomes the order on screen.
    w->setParent(this);
  }
  // Going Left, w2 is the preview and comes first. Going Right, w0 is the preview and comes last.
  const QList<QWidget *> order = position == Left ? QList<QWidget *>{w2, w0, w1} : QList<QWidget *>{w1, w2, w0};
  for (QWidget *w : order) ui->splitter->addWidget(w);
  for (QWidget *w : {w0, w1, w2}) w->show();

  ui->logosLabel->setAlignment(position == Right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                 : (Qt::AlignLeft | Qt::AlignVCenter));
}

// Called from the first showEvent(), when the splitter has its real height. Saved sizes are used
// only if both exist. Otherwise the input and output panel gets its preferred height, at least 75,
// and the parameters the rest: a height of 600 and a hint of 120 give 480 and 120, while a height
// of 100 and a hint of 60 are raised to 150 and 75, giving 75 and 75.
void MainWindow::adjustVerticalSplitter() {
  QSettings settings;
  const int top = settings.value("Config/ParamsVerticalSplitterSizeTop", -1).toInt();
  const int bottom = settings.value("Config/ParamsVerticalSplitterSizeBottom", -1).toInt();
  if (top != -1 && bottom != -1) {
    ui->verticalSplitter->setSizes({top, bottom});
    return;
  }
  const int h = std::max(75, ui->inOutSelector->sizeHint().height());
  const int H = std::max(150, ui->verticalSplitter->height());
  ui->verticalSplitter->setSizes({H - h, h});
}

// Clears the previous message first, so that its timer can't wipe the new text early. An empty
// text or a duration of 0 therefore amounts to clearing the line.
void MainWindow::showMessage(const QString &text, int ms) {
  clearMessage();
  if (text.isEmpty() || ms == 0) return;
  ui->messageLabel->setText(text);
  _messageTimerID = startTimer(ms);
}

void MainWindow::clearMessage() {
  // 0 stands for "no timer", as startTimer() doesn't give that id to a running timer.
  if (!_messageTimerID) return;
  killTimer(_messageTimerID);
  ui->messageLabel->setText(QString());
  _messageTimerID = 0;
}

void MainWindow::timerEvent(QTimerEvent *event) {
  // The id is compared so that a tick of another timer of this window leaves the message alone.
  if (event->timerId() == _messageTimerID) clearMessage();
}

// The button stands for the maximised state. Checking windowState() first avoids a repeated change
// when the window is already as asked.
void MainWindow::onToggleFullScreen(bool on) {
  if (on && !(windowState() & Qt::WindowMaximized)) showMaximized();
  if (!on && (windowState() & Qt::WindowMaximized)) showNormal();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
  const QSize size = event->size(), old = event->oldSize();
  // A maximised window that gets narrower or lower unchecks the button, and toggle() emits
  // toggled(), so onToggleFullScreen(false) calls showNormal(). The first resize event has an old
  // size of (-1, -1) and can't count as shrinking.
  if (size.width() < old.width() || size.height() < old.height()) {
    if (ui->pbFullscreen->isChecked() && (windowState() & Qt::WindowMaximized)) ui->pbFullscreen->toggle();
  }
}

// ---- Selection, preview and apply

void MainWindow::onFilterSelectionChanged() {
  // Activation comes first: the preview request reads the parameters, modes and zoom that it sets
  // up.
  activateFilter(false);
  ui->previewWidget->sendUpdateRequest();
}

// Brings all widgets in line with the presenter's current filter. It sends no preview request
// itself, so callers do that afterwards. resetZoom is passed on with the filter's preview factor:
// false when the selection changes or the tree is rebuilt, true for the filter restored at
// start-up.
void MainWindow::activateFilter(bool resetZoom) {
  // filterParams still holds the previous filter until build() below, so its values have to be
  // saved now or they are lost.
  saveCurrentParameters();
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  // onPreviewKeypointsEvent() judges by these durations whether a preview is fast enough to run
  // synchronously; those of the previous filter would mislead it.
  _processor.resetLastPreviewFilterExecutionDurations();
  if (filter.hash.isEmpty()) {
    setNoFilter();
    return;
  }
  // Values used earlier win. A fave without any falls back to the values stored with it, and
  // another filter passes an empty list to build().
  QList<QString> savedValues = ParametersCache::getValues(filter.hash);
  if (savedValues.isEmpty() && filter.isAFave) savedValues = filter.defaultParameterValues;
  if (ui->filterParams->build(filter.name, filter.hash, filter.parameters, savedValues)) {
    ui->previewWidget->setKeypoints(ui->filterParams->keypoints());
  } else {
    // Parameters that can't be built make the filter invalid for the presenter, and its keypoints
    // are dropped. The rest of the method still runs, so the name and the panel are shown.
    _filtersPresenter->setInvalidFilter();
    ui->previewWidget->setKeypoints(KeypointList());
  }
  ui->filterName->setText(QString("<b>%1</b>").arg(filter.name));
  ui->inOutSelector->enable();
  ui->inOutSelector->show();
  // Set without signals: inputModeChanged() would request a preview before the zoom is ready. The
  // extent that its slot would have measured is updated by the following statement instead.
  ui->inOutSelector->setState(ParametersCache::getInputOutputState(filter.hash), false);
  ui->previewWidget->updateFullImageSizeIfDifferent(LayersExtentProxy::getExtent(ui->inOutSelector->inputMode()));
  ui->filterName->setVisible(true);
  ui->tbAddFave->setEnabled(true);
  // The factor comes before setZoomConstraint(), whose warning depends on whether the preview is
  // at its default zoom.
  ui->previewWidget->setPreviewFactor(filter.previewFactor, resetZoom);
  setZoomConstraint();
  _okRunsFilter = true;
  ui->tbResetParameters->setVisible(true);
  ui->tbRemoveFave->setEnabled(filter.isAFave);
  ui->tbRenameFave->setEnabled(filter.isAFave);
}

// The counterpart of activateFilter() for an empty selection. The modes return to their defaults
// without signals, so no preview is requested from here, and OK will merely close the window.
void MainWindow::setNoFilter() {
  ui->filterParams->setNoFilter();
  ui->previewWidget->disableRightClick();
  ui->previewWidget->setKeypoints(KeypointList());
  ui->inOutSelector->hide();
  ui->inOutSelector->setState(FrovQt::InputOutputState::Default, false);
  ui->filterName->setVisible(false);
  ui->tbAddFave->setEnabled(false);
  ui->tbResetParameters->setVisible(false);
  ui->zoomLevelSelector->showWarning(false);
  _okRunsFilter = false;
  ui->tbRemoveFave->setEnabled(false);
  ui->tbRenameFave->setEnabled(false);
}

// Zoom is free without a filter, for a filter that is accurate when zoomed, when the user's
// setting allows it, or when the filter accepts any factor. A filter made for actual size may only
// be enlarged, and any other factor locks the zoom. The selector and the preview get the same
// constraint, so neither offers a zoom that the other refuses.
void MainWindow::setZoomConstraint() {
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  ZoomConstraint constraint;
  if (filter.hash.isEmpty() || filter.isAccurateIfZoomed || DialogSettings::previewZoomAlwaysEnabled() ||
      filter.previewFactor == FrovQt::PreviewFactorAny)
    constraint = ZoomConstraint::Free;
  else if (filter.previewFactor == FrovQt::PreviewFactorActualSize)
    constraint = ZoomConstraint::NotBelowActualSize;
  else
    constraint = ZoomConstraint::Locked;
  showZoomWarningIfNeeded();
  ui->zoomLevelSelector->setZoomConstraint(constraint);
  ui->previewWidget->setZoomConstraint(constraint);
}

// Warns when the filter's result depends on the zoom and the preview has left its default one. The
// "always allow zoom" setting lifts the constraint, not this warning.
void MainWindow::showZoomWarningIfNeeded() {
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  if (filter.hash.isEmpty() || filter.isAccurateIfZoomed)
    ui->zoomLevelSelector->showWarning(false);
  else
    ui->zoomLevelSelector->showWarning(!ui->previewWidget->isAtDefaultZoom());
}

void MainWindow::updateZoomLabel(double zoom) { ui->zoomLevelSelector->display(zoom); }

void MainWindow::onPreviewZoomReset() {
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  if (filter.hash.isEmpty()) return;
  ui->previewWidget->setPreviewFactor(filter.previewFactor, true);
  ui->previewWidget->sendUpdateRequest();
  ui->zoomLevelSelector->showWarning(false);
}

// Serves the preview widget's signal, which has no argument, with a threaded preview; the
// synchronous form is used while a keypoint is dragged.
void MainWindow::onPreviewUpdateRequested() { onPreviewUpdateRequested(false); }

void MainWindow::onPreviewUpdateRequested(bool synchronous) {
  if (!ui->cbPreview->isChecked()) {
    // With the preview switched off nothing is computed, but the saved picture no longer matches
    // the parameters and must not be shown again.
    ui->previewWidget->invalidateSavedPreview();
    return;
  }
  _processor.init();
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  if (filter.isNoPreviewFilter()) {
    ui->previewWidget->displayOriginalImage();
    return;
  }
  // Enabled again by onPreviewImageAvailable(), onPreviewError() and onEscapeKeyPressed(). A way
  // of ending a preview that skips this leaves the button disabled.
  ui->tbUpdateFilters->setEnabled(false);

  FrovProcessor::FilterContext context;
  context.requestType = synchronous ? FrovProcessor::FilterContext::SynchronousPreview
                                    : FrovProcessor::FilterContext::ThreadedPreview;
  ui->previewWidget->normalizedVisibleRect(context.visibleRect.x, context.visibleRect.y, context.visibleRect.width,
                                           context.visibleRect.height);
  context.inputOutputState = ui->inOutSelector->state();
  context.outputMessageMode = DialogSettings::outputMessageMode();
  ui->previewWidget->getPositionStringCorrection(context.positionStringCorrection.x,
                                                 context.positionStringCorrection.y);
  context.zoomFactor = ui->previewWidget->currentZoomFactor();
  context.previewWidth = ui->previewWidget->width();
  context.previewHeight = ui->previewWidget->height();
  context.previewTimeout = DialogSettings::previewTimeout();
  context.filterName = filter.plainTextName;
  // The preview has its own command; processImage() uses filter.command.
  context.filterCommand = filter.previewCommand;
  context.filterArguments = ui->filterParams->valueString();
  context.filterHash = filter.hash;
  FROV_QT_TIME_STEP("preview request");
  _processor.setContext(context);
  _processor.execute();

  // A pressed button parameter counts for one run. It is cleared only now that the argument string
  // has been copied into the context.
  ui->filterParams->clearButtonParameters();
  // A preview has been requested since the last apply, so OK runs the filter again before closing.
  _okRunsFilter = true;
}

void MainWindow::onPreviewImageAvailable() {
  // A filter can hand back new parameter values with its status. They and the keypoints are put in
  // place before the picture, so that the points drawn belong to the image shown.
  ui->filterParams->setValues(_processor.frovStatus(), false);
  if (ui->filterParams->hasKeypoints()) ui->previewWidget->setKeypoints(ui->filterParams->keypoints());
  {
    // The picture's copies, as the rest of the preview, take the threads of the preview's size.
    const FrovQt::ThreadCountScope threads(
        FrovQt::previewThreadCount(ui->previewWidget->width(), ui->previewWidget->height()));
    ui->previewWidget->setPreviewImage(_processor.previewImage());
  }
  ui->previewWidget->enableRightClick();
  ui->tbUpdateFilters->setEnabled(true);
  FROV_QT_TIME_STEP("preview shown");
  // A close that was waiting for this preview is carried out now; closeEvent() accepts it without
  // asking because Close is pending.
  if (_pendingAction == Close) close();
}

void MainWindow::onPreviewError(const QString &message) {
  // A failed preview ends like a finished one, with the right click, the update button and a
  // waiting close all served, only with a message in place of the picture.
  ui->previewWidget->setPreviewErrorMessage(message);
  ui->previewWidget->enableRightClick();
  ui->tbUpdateFilters->setEnabled(true);
  if (_pendingAction == Close) close();
}

void MainWindow::onParametersChanged() {
  if (ui->filterParams->hasKeypoints()) ui->previewWidget->setKeypoints(ui->filterParams->keypoints());
  ui->previewWidget->sendUpdateRequest();
}

// The end of a drag stores the final positions and skips the timing. A move stores them as
// provisional, and a move flagged as part of a burst may also compute a preview at once, if the
// filter is quick enough.
void MainWindow::onPreviewKeypointsEvent(unsigned int flags, unsigned long time) {
  if (flags & PreviewWidget::PointDragEnded) {
    ui->filterParams->setKeypoints(ui->previewWidget->keypoints(), true);
    // Back to 0, so that the first burst event of the next drag isn't held back by the time of
    // this one.
    _lastPreviewKeypointBurstUpdateTime = 0;
    return;
  }
  ui->filterParams->setKeypoints(ui->previewWidget->keypoints(), false);
  if (!(flags & PreviewWidget::PointDragBurst)) return;
  // A last run of 120 ms qualifies whatever the mean. One of 400 ms qualifies with a mean of 300
  // but not with 350, and one of 600 ms doesn't qualify at all.
  const int last = _processor.lastPreviewFilterExecutionDurationMS();
  const int mean = _processor.averagePreviewFilterExecutionDuration();
  // A synchronous preview holds the GUI thread: only for filters whose previews were fast.
  if (!(last <= 150 || (last <= 500 && mean <= 325))) return;
  // Leaves at least the length of one run between previews: with a last run of 100 and a preview
  // made at time 5000, events before 5100 only move the point.
  if ((unsigned long long)time - _lastPreviewKeypointBurstUpdateTime >= (unsigned long long)last) {
    onPreviewUpdateRequested(true);
    _lastPreviewKeypointBurstUpdateTime = time;
  }
}

void MainWindow::onInputModeChanged(FrovQt::InputMode mode) {
  // The extent must be known before the preview is requested, as another choice of layers can have
  // another size.
  ui->previewWidget->setFullImageSize(LayersExtentProxy::getExtent(mode));
  ui->previewWidget->sendUpdateRequest();
}

void MainWindow::onPreviewCheckBoxToggled(bool on) {
  // A running preview is stopped before the widget is told, so it isn't computed for a display
  // that is switched off.
  if (!on) _processor.cancel();
  ui->previewWidget->onPreviewToggled(on);
}

// Runs the filter on the whole image. The widgets stay blocked until onFullImageProcessingDone(),
// onFullImageProcessingError() or a cancel enables them again. What happens at the end depends on
// _pendingAction, which the caller sets beforehand.
void MainWindow::processImage() {
  _processor.init();
  const FiltersPresenter::Filter filter = _filtersPresenter->currentFilter();
  // Leaves before anything is blocked, because no end signal would follow to unblock it.
  if (filter.isNoApplyFilter()) return;
  ui->progressInfoWidget->startFilterThreadAnimationAndShow(true);
  enableWidgetList(false);

  FrovProcessor::FilterContext context;
  context.requestType = FrovProcessor::FilterContext::FullImage;
  // There is no visible part in a full-image run, so all four fields hold -1 in place of the
  // preview's normalised rectangle.
  context.visibleRect.x = context.visibleRect.y = context.visibleRect.width = context.visibleRect.height = -1.0;
  context.inputOutputState = ui->inOutSelector->state();
  context.outputMessageMode = DialogSettings::outputMessageMode();
  context.filterName = filter.plainTextName;
  context.filterCommand = filter.command;
  // Brings the argument string up to date before it is read.
  ui->filterParams->updateValueString(false);
  context.filterArguments = ui->filterParams->valueString();
  context.filterHash = filter.hash;
  // Like the argument string, the quoting information is taken before clearButtonParameters()
  // changes the parameters.
  _processor.setFrovStatusQuotedParameters(ui->filterParams->quotedParameters());
  ui->filterParams->clearButtonParameters();
  _processor.setContext(context);
  _processor.execute();
}

void MainWindow::onApplyClicked() {
  // With Apply pending the window stays open and refreshes its preview when the run ends; with Ok
  // it closes.
  _pendingAction = Apply;
  processImage();
}

void MainWindow::onOkClicked() {
  // Closes without a run when the filter has nothing to apply or when _okRunsFilter is false, so a
  // result just applied isn't applied twice.
  if (_filtersPresenter->currentFilter().isNoApplyFilter() || !_okRunsFilter) {
    close();
    return;
  }
  _pendingAction = Ok;
  processImage();
}

// Makes the window usable again before it decides on closing. The values that the filter returned
// go into the widgets first, so the destructor saves them even if the window closes here.
void MainWindow::onFullImageProcessingDone() {
  ++_writtenResultsCount;
  ui->progressInfoWidget->stopAnimationAndHide();
  enableWidgetList(true);
  ui->previewWidget->update();
  ui->filterParams->setValues(_processor.frovStatus(), false);
  if (_pendingAction == Ok || _pendingAction == Close) {
    close();
    return;
  }
  // The applied result can have changed the size of the layers, so the extent is measured again
  // before the new preview is requested.
  ui->previewWidget->updateFullImageSizeIfDifferent(LayersExtentProxy::getExtent(ui->inOutSelector->inputMode()));
  ui->previewWidget->sendUpdateRequest();
  _okRunsFilter = false;
}

// The box is modal, so the widgets are unblocked only after the user has read the message. A run
// started by OK closes the window even though it failed.
void MainWindow::onFullImageProcessingError(const QString &message) {
  ui->progressInfoWidget->stopAnimationAndHide();
  QMessageBox::warning(this, tr("Error"), message, QMessageBox::Close);
  enableWidgetList(true);
  if (_pendingAction == Ok || _pendingAction == Close) close();
}

// The panel gets its own call on its real type: QWidget::setEnabled() isn't virtual, and through
// the list's QWidget pointers it would block the reset button as well.
void MainWindow::enableWidgetList(bool on) {
  for (QWidget *widget : _filterUpdateWidgets) widget->setEnabled(on);
  ui->inOutSelector->setEnabled(on);
}

void MainWindow::onProgressionWidgetCancelClicked() {
  if (ui->progressInfoWidget->mode() == ProgressInfoWidget::FilterThread && _processor.isProcessing()) {
    // Dropped before cancelling, so that a wish to close left by OK doesn't outlive the cancelled
    // run.
    _pendingAction = NoAction;
    _processor.cancel();
    ui->progressInfoWidget->stopAnimationAndHide();
    enableWidgetList(true);
  }
  // Only the downloads are stopped here. The progress widget is hidden by the slot that receives
  // updateIsDone().
  if (ui->progressInfoWidget->mode() == ProgressInfoWidget::FiltersUpdate)
    Updater::getInstance()->cancelAllPendingDownloads();
}

// Clears the search even when nothing runs. A full-image run is cancelled through the progress
// widget, which leads to onProgressionWidgetCancelClicked() and unblocks the window. A preview is
// cancelled directly, and the original image takes its place.
void MainWindow::onEscapeKeyPressed() {
  ui->searchField->clear();
  if (!_processor.isProcessing()) return;
  if (_processor.isProcessingFullImage()) {
    ui->progressInfoWidget->onCancelClicked();
  } else {
    _processor.cancel();
    ui->previewWidget->displayOriginalImage();
    ui->tbUpdateFilters->setEnabled(true);
  }
}

// A fave goes back to the values it was stored with, another filter to its own defaults.
void MainWindow::onReset() {
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  if (!filter.hash.isEmpty() && filter.isAFave) {
    ui->filterParams->setValues(filter.defaultParameterValues, true);
  } else if (!filter.isNoPreviewFilter()) {
    ui->filterParams->reset(true);
  }
}

void MainWindow::saveCurrentParameters() {
  // The hash comes from the parameter widget and not from the presenter: when the selection has
  // already moved on, the values on screen still belong to the filter they were built for. An
  // empty hash means there is nothing to save.
  const QString hash = ui->filterParams->filterHash();
  if (hash.isEmpty()) return;
  ParametersCache::setValues(hash, ui->filterParams->valueStringList());
  ParametersCache::setInputOutputState(hash, ui->inOutSelector->state());
}

void MainWindow::onAddFave() {
  if (_filtersPresenter->currentFilter().hash.isEmpty()) return;
  // The values are first kept for the filter itself; the fave then receives its own list and
  // modes.
  saveCurrentParameters();
  _filtersPresenter->addSelectedFilterAsNewFave(ui->filterParams->valueStringList(), ui->inOutSelector->state());
}

void MainWindow::onRemoveFave() { _filtersPresenter->removeSelectedFave(); }

void MainWindow::onRenameFave() { _filtersPresenter->editSelectedFaveName(); }

// ---- Settings and closing

void MainWindow::loadSettings() {
  QSettings settings;
  _filtersPresenter->loadSettings(settings);
  // Read before it is set to false below. Only saveSettings() writes true again, so a session that
  // dies in between is recognised at the next start.
  _lastExecutionOK = settings.value("LastExecution/ExitedNormally", true).toBool();
  // Without a stored id the default of 0 differs from the running process, so a first start counts
  // as a new host process.
  _newHostProcess = settings.value("LastExecution/HostApplicationID", 0).toUInt() != FrovQt::host_app_pid();
  settings.setValue("LastExecution/ExitedNormally", false);
  // Moves the input box from its first item, "None", to the active layer.
  ui->inOutSelector->reset();

  const bool previewEnabled = settings.value("Config/PreviewEnabled", true).toBool();
  ui->cbPreview->setChecked(previewEnabled);
  ui->previewWidget->setPreviewEnabled(previewEnabled);
  // _previewPosition starts as Right, the order in which the panes are built, so only Left needs a
  // move.
  if (settings.value("Config/PreviewPosition", "Left").toString() == "Left") setPreviewPosition(Left);
  if (DialogSettings::darkThemeEnabled()) setDarkTheme();
  if (!DialogSettings::logosAreVisible()) ui->logosLabel->hide();

  const QPoint position = settings.value("Config/MainWindowPosition", QPoint()).toPoint();
  const QRect rect = settings.value("Config/MainWindowRect", QRect()).toRect();
  const bool maximized = settings.value("Config/MainWindowMaximized", false).toBool();
  if (maximized) {
    ui->pbFullscreen->setChecked(true);
  } else if (rect.isValid()) {
    // saveSettings() stores rect(), whose origin is (0, 0), so this gives only the size. move()
    // then places the frame at the saved corner, and has to come second.
    setGeometry(rect);
    move(position);
  } else {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Without a saved size the window takes 0.66 of the screen in each direction, centred: 1920 by
    // 1080 gives 1267 by 712, and the panes get 506, 253 and 506.
    QRect r(0, 0, int(0.66 * available.width()), int(0.66 * available.height()));
    r.moveCenter(available.center());
    setGeometry(r);
    const int W = r.width();
    ui->splitter->setSizes({int(0.4 * W), int(0.2 * W), int(0.4 * W)});
  }

  QList<int> sizes;
  for (int i = 0; i < 3; ++i) {
    const int size = settings.value(QString("Config/PanelSize%1").arg(i), 0).toInt();
    // A missing or zero size is skipped, and fewer than three sizes are ignored as a whole, so a
    // pane that was saved with no width doesn't come back invisible.
    if (size) sizes.push_back(size);
  }
  if (sizes.size() == 3) ui->splitter->setSizes(sizes);

  // Nothing is connected yet, so this doesn't rebuild the tree; buildFiltersTree() reads the
  // button later.
  ui->tbSelectionMode->setChecked(settings.value("Config/ShowAllFilters", false).toBool());
  ui->cbInternetUpdate->setChecked(settings.value("Config/RefreshInternetUpdate", true).toBool());
}

void MainWindow::saveSettings() {
  QSettings settings;
  _filtersPresenter->saveSettings(settings);
  for (const char *key : {"OutputMessageModeIndex", "OutputMessageModeValue", "InputLayers", "OutputMode",
                          "PreviewMode", "Config/VerticalSplitterSize0", "Config/VerticalSplitterSize1",
                          "Config/VerticalSplitterSizeTop", "Config/VerticalSplitterSizeBottom"})
    settings.remove(key);
  DialogSettings::saveSettings(settings);
  settings.setValue("LastExecution/frov_version", FrovVersion);
  _processor.saveSettings(settings);
  settings.setValue("SelectedFilter", _filtersPresenter->currentFilter().hash);
  settings.setValue("Config/MainWindowPosition", frameGeometry().topLeft());
  settings.setValue("Config/MainWindowRect", rect());
  settings.setValue("Config/MainWindowMaximized", isMaximized());
  settings.setValue("Config/ShowAllFilters", filtersSelectionMode());
  settings.setValue("Config/PreviewEnabled", ui->cbPreview->isChecked());
  // Together with the process id below, this lets the next start restore the selected filter.
  settings.setValue("LastExecution/ExitedNormally", true);
  settings.setValue("LastExecution/HostApplicationID", FrovQt::host_app_pid());
  const QList<int> sizes = ui->splitter->sizes();
  for (int i = 0; i < sizes.size(); ++i) settings.setValue(QString("Config/PanelSize%1").arg(i), sizes[i]);
  const FiltersPresenter::Filter &filter = _filtersPresenter->currentFilter();
  // The input and output panel is hidden without a filter, so the splitter's sizes are saved only
  // when a valid filter was shown; otherwise the earlier ones are kept.
  if (!filter.hash.isEmpty() && !filter.isInvalid()) {
    const QList<int> vertical = ui->verticalSplitter->sizes();
    settings.setValue("Config/ParamsVerticalSplitterSizeTop", vertical.value(0));
    settings.setValue("Config/ParamsVerticalSplitterSizeBottom", vertical.value(1));
  }
  settings.setValue("Config/RefreshInternetUpdate", ui->cbInternetUpdate->isChecked());
}

// "No" is the default button, so a hasty Enter lets the command go on.
bool MainWindow::confirmAbortProcessingOnCloseRequest() {
  const int answer = QMessageBox::question(this, tr("Confirmation"),
                                           tr("A frov command is running.<br>Do you really want to close the plugin?"),
                                           QMessageBox::Yes, QMessageBox::No | QMessageBox::Default);
  return answer == QMessageBox::Yes;
}

void MainWindow::onCloseClicked() {
  // Processing is tested again after the question: the box runs its own event loop, so the job may
  // have ended meanwhile, and then the window can close directly.
  if (_processor.isProcessing() && confirmAbortProcessingOnCloseRequest() && _processor.isProcessing()) {
    _pendingAction = Close;
    // Connected only now, as the end of ordinary jobs must not close the window. It precedes
    // cancel() so that a signal sent during the cancelling isn't missed.
    connect(&_processor, SIGNAL(noMoreUnfinishedJobs()), this, SLOT(close()));
    ui->progressInfoWidget->showBusyIndicator();
    ui->previewWidget->setOverlayMessage(tr("Waiting for cancelled jobs..."));
    _processor.cancel();
    return;
  }
  close();
}

void MainWindow::closeEvent(QCloseEvent *event) {
  if (_processor.isIdle() || _pendingAction == Close) {
    event->accept();
    return;
  }
  // This event is ignored even after "Yes", since the cancelled job may still be ending. With
  // Close pending, the next close() is accepted without another question.
  if (confirmAbortProcessingOnCloseRequest()) {
    _pendingAction = Close;
    _processor.cancel();
  }
  event->ignore();
}

void MainWindow::onSettingsClicked() {
  const QList<int> splitterSizes = ui->splitter->sizes();
  int filtersWidth, parametersWidth, previewWidth;
  // The widths are noted by content and not by index, because the dialog may change the order of
  // the panes: 300, 200, 500 in the Right layout become 500, 300, 200 in the Left one.
  if (_previewPosition == Right) {
    filtersWidth = splitterSizes.value(0);
    parametersWidth = splitterSizes.value(1);
    previewWidth = splitterSizes.value(2);
  } else {
    previewWidth = splitterSizes.value(0);
    filtersWidth = splitterSizes.value(1);
    parametersWidth = splitterSizes.value(2);
  }
  {
    // The block ends the dialog's life before the settings are read back.
    DialogSettings dialog(this);
    dialog.exec();
  }
  const PreviewPosition before = _previewPosition;
  setPreviewPosition(DialogSettings::previewPosition());
  if (_previewPosition != before) {
    if (_previewPosition == Right)
      ui->splitter->setSizes({filtersWidth, parametersWidth, previewWidth});
    else
      ui->splitter->setSizes({previewWidth, filtersWidth, parametersWidth});
  }
  // Acts only when the setting and the label differ. The label's appearance can change the room
  // left to the preview, hence the new request.
  if (DialogSettings::logosAreVisible() && !ui->logosLabel->isVisible()) {
    ui->logosLabel->show();
    ui->previewWidget->sendUpdateRequest();
  } else if (!DialogSettings::logosAreVisible() && ui->logosLabel->isVisible()) {
    ui->logosLabel->hide();
    ui->previewWidget->sendUpdateRequest();
  }
  // The dialog may have switched the "always allow zoom" setting, which changes the constraint.
  setZoomConstraint();
  if (!DialogSettings::previewZoomAlwaysEnabled()) {
    const ZoomConstraint constraint = ui->previewWidget->zoomConstraint();
    const double zoom = ui->previewWidget->currentZoomFactor();
    // A zoom chosen under a looser constraint may now be forbidden: a locked filter away from its
    // default, or an actual-size filter at 0.5, is reset, whereas the latter may stay at 1.5.
    if ((constraint == ZoomConstraint::Locked && zoom != ui->previewWidget->defaultZoomFactor()) ||
        (constraint == ZoomConstraint::NotBelowActualSize && zoom < 1.0)) {
      ui->previewWidget->setPreviewFactor(_filtersPresenter->currentFilter().previewFactor, true);
      if (ui->cbPreview->isChecked()) ui->previewWidget->sendUpdateRequest();
    }
  }
  // Comes after the possible reset, which changes whether the preview is at its default zoom.
  showZoomWarningIfNeeded();
}

// ---- Filter-source updates and the older plug-in's faves

void MainWindow::showEvent(QShowEvent *event) {
  event->accept();
  // A window can be shown many times, but the start-up work below must run once.
  if (!_firstShow) return;
  _firstShow = false;
  FROV_QT_TIME_STEP("window shown");
  adjustVerticalSplitter();
  // The log goes on as long as the host process is the same and starts empty with a new one.
  if (_newHostProcess) Logger::clear();
  // Connected before startUpdate(), so that an update with nothing to download can't finish
  // unheard.
  connect(Updater::getInstance(), SIGNAL(updateIsDone(int)), this, SLOT(onStartupFiltersUpdateFinished(int)));
  Logger::setMode(DialogSettings::outputMessageMode());
  Updater::setOutputMessageMode(DialogSettings::outputMessageMode());
  const int ageLimit = QSettings().value("Config/UpdatesPeriodicityValue", 168).toInt();
  ui->progressInfoWidget->startFiltersUpdateAnimationAndShow();
  // Called even when the user never wants the network, because the tree is built by the slot that
  // receives the end of the update.
  Updater::getInstance()->startUpdate(ageLimit, 4, ageLimit != NeverUpdate);
}

// The second half of the start-up: builds the tree once the sources are ready and selects the
// filter of the last session.
void MainWindow::onStartupFiltersUpdateFinished(int status) {
  // Later updates emit the same signal and must not repeat the start-up.
  disconnect(Updater::getInstance(), SIGNAL(updateIsDone(int)), this, SLOT(onStartupFiltersUpdateFinished(int)));
  ui->progressInfoWidget->stopAnimationAndHide();
  if (status == 0 && Updater::getInstance()->someNetworkUpdateAchieved())
    showMessage(tr("Filter definitions have been updated."), 4000);
  // The setting is true both after an import and after "Don't ask again". The question also needs
  // a fave file to exist, and its answer must be known before buildFiltersTree() acts on it.
  if (QSettings().value("Faves/ImportedGTK179", false).toBool() || !FavesModelReader::frovGTKFaveFileAvailable())
    _gtkFavesShouldBeImported = false;
  else
    _gtkFavesShouldBeImported = askUserForGTKFavesImport();
  buildFiltersTree();
  FROV_QT_TIME_STEP("catalogue built");
  ui->searchField->setFocus(Qt::OtherFocusReason);

  if (FrovQt::HostApplicationName.isEmpty()) {
    LayersExtentProxy::clear();
    ui->previewWidget->setFullImageSize(LayersExtentProxy::getExtent(ui->inOutSelector->inputMode()));
    ui->previewWidget->update();
  }
  QString hash = QSettings().value("SelectedFilter", QString()).toString();
  // The last filter returns only within the same host process and after a normal exit, so a
  // session that ended badly doesn't begin again with the filter it ended with.
  if (_newHostProcess || !_lastExecutionOK) hash.clear();
  _filtersPresenter->selectFilterFromHash(hash, false);
  if (!_filtersPresenter->currentFilter().hash.isEmpty()) {
    _filtersPresenter->adjustViewSize();
    // Called directly, with the zoom reset, where a change of selection would keep the zoom.
    activateFilter(true);
    if (ui->cbPreview->isChecked()) ui->previewWidget->sendUpdateRequest();
  } else {
    _filtersPresenter->expandFaveFolder();
    _filtersPresenter->adjustViewSize();
    ui->previewWidget->setPreviewFactor(FrovQt::PreviewFactorFullImage, true);
  }
  // Last: the box is modal, and the window behind it is usable only once its tree is built from
  // the sources at hand.
  if (status == 1) showUpdateErrors();
}

// "Yes" leaves the setting alone, as buildFiltersTree() writes it once the faves are imported and
// saved. "No" writes it only with the box ticked; otherwise the question returns at the next
// start.
bool MainWindow::askUserForGTKFavesImport() {
  QMessageBox box(QMessageBox::Question, tr("Import faves"),
                  tr("Do you want to import faves from file below?<br/>%1").arg(FavesModelReader::frovGTKFavesFilename()),
                  QMessageBox::Yes | QMessageBox::No, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  box.setDefaultButton(QMessageBox::Yes);
  QCheckBox *const dontAskAgain = new QCheckBox(tr("Don't ask again"));
  if (DialogSettings::darkThemeEnabled()) {
    QPalette palette = dontAskAgain->palette();
    palette.setBrush(QPalette::Text, DialogSettings::CheckBoxTextColor);
    palette.setBrush(QPalette::Base, DialogSettings::CheckBoxBaseColor);
    dontAskAgain->setPalette(palette);
  }
  // The message box takes ownership of the check box, so nothing deletes it here.
  box.setCheckBox(dontAskAgain);
  if (box.exec() == QMessageBox::Yes) return true;
  if (dontAskAgain->isChecked()) QSettings().setValue("Faves/ImportedGTK179", true);
  return false;
}

// Rebuilds the whole catalogue from the sources at hand. The parameters on screen are saved first,
// because activateFilter() or setNoFilter() at the end replaces them.
void MainWindow::buildFiltersTree() {
  saveCurrentParameters();
  // The library has to be in place before readFilters(). The faves follow the filters, and the
  // hash links between them are restored after both have been read.
  FrovStdLib::Array = Updater::getInstance()->buildFullStdlib();
  const bool selectionMode = filtersSelectionMode();
  _filtersPresenter->clear();
  _filtersPresenter->readFilters();
  _filtersPresenter->readFaves();
  _filtersPresenter->restoreFaveHashLinksRelease236();
  if (_gtkFavesShouldBeImported) {
    _filtersPresenter->importFrovGTKFaves();
    // The imported faves are saved before the import is recorded as done, and the flag is lowered
    // so that the next rebuild doesn't import them again.
    _filtersPresenter->saveFaves();
    _gtkFavesShouldBeImported = false;
    QSettings().setValue("Faves/ImportedGTK179", true);
  }
  // The mode is set before the search criterion is applied: the view keeps it as a flag that shows
  // only in its next rebuild.
  _filtersPresenter->toggleSelectionMode(selectionMode);
  _filtersPresenter->applySearchCriterion(ui->searchField->text());
  // The selected filter may be gone from the new sources. In that case the preview is requested
  // here, whereas with a filter the request is left to the caller.
  if (!_filtersPresenter->currentFilter().hash.isEmpty()) {
    activateFilter(false);
  } else {
    setNoFilter();
    ui->previewWidget->sendUpdateRequest();
  }
}

void MainWindow::onUpdateFiltersClicked() {
  // Stays disabled until onUpdateDownloadsFinished(), so a second update can't start over the
  // first.
  ui->tbUpdateFilters->setEnabled(false);
  updateFiltersFromSources(0, ui->cbInternetUpdate->isChecked());
}

void MainWindow::updateFiltersFromSources(int ageLimit, bool useNetwork) {
  if (useNetwork) ui->progressInfoWidget->startFiltersUpdateAnimationAndShow();
  // This connection isn't removed after an update. Without Qt::UniqueConnection, the slot would
  // run twice after the second update, three times after the third.
  connect(Updater::getInstance(), SIGNAL(updateIsDone(int)), this, SLOT(onUpdateDownloadsFinished(int)),
          Qt::UniqueConnection);
  Updater::getInstance()->startUpdate(ageLimit, 60, useNetwork);
}

// Status 1 brings errors, not shown if the user cancelled; 0 is a finished update, announced in a
// box only when the network was wanted; 2 means nothing had to be downloaded. The tree is rebuilt
// in each case.
void MainWindow::onUpdateDownloadsFinished(int status) {
  ui->progressInfoWidget->stopAnimationAndHide();
  if (status == 1) {
    if (!ui->progressInfoWidget->hasBeenCanceled()) showUpdateErrors();
  } else if (status == 0) {
    if (ui->cbInternetUpdate->isChecked())
      QMessageBox::information(this, tr("Update completed"), tr("Filter definitions have been updated."),
                               QMessageBox::Ok);
    else
      showMessage(tr("Filter definitions have been updated."), 3000);
  } else if (status == 2) {
    showMessage(tr("No download was needed."), 3000);
  }
  buildFiltersTree();
  ui->tbUpdateFilters->setEnabled(true);
  // Without a current filter, buildFiltersTree() has already requested the preview.
  if (!_filtersPresenter->currentFilter().hash.isEmpty()) ui->previewWidget->sendUpdateRequest();
}

void MainWindow::showUpdateErrors() {
  QString text = tr("The update could not be achieved<br>because of the following errors:<br>");
  for (const QString &message : Updater::getInstance()->errorMessages()) text += QString("<br/>%1").arg(message);
  QMessageBox::information(this, tr("Update error"), text, QMessageBox::Ok);
}

void MainWindow::search(const QString &text) { _filtersPresenter->applySearchCriterion(text); }

void MainWindow::onFiltersSelectionModeToggled(bool on) {
  // The search runs again with the same text, because the view needs a rebuild to show or drop its
  // check boxes.
  _filtersPresenter->toggleSelectionMode(on);
  _filtersPresenter->applySearchCriterion(ui->searchField->text());
}

bool MainWindow::filtersSelectionMode() const { return ui->tbSelectionMode->isChecked(); }

void MainWindow::expandOrCollapseFolders() {
  // The state is the icon the button shows, not the folders themselves: folders opened or closed
  // by hand don't change what the next click does.
  if (_expandCollapseIcon == &_expandIcon) {
    _filtersPresenter->expandAll();
    ui->tbExpandCollapse->setIcon(_collapseIcon);
    _expandCollapseIcon = &_collapseIcon;
  } else {
    ui->tbExpandCollapse->setIcon(_expandIcon);
    _filtersPresenter->collapseAll();
    _expandCollapseIcon = &_expandIcon;
  }
}

// The plug-in's main window: filter tree, parameters, input/output panel, live preview and the
// runs it sends to the processor.
#pragma once

#include <QIcon>
#include <QString>
#include <QVector>
#include <QWidget>

#include "frov_qt/processing/frov_processor.h"
#include "frov_qt/processing/modes.h"
#include "frov_qt/widgets/dialog_settings.h"

class FiltersPresenter;
class QSettings;
class Ui_MainWindow;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  using PreviewPosition = FrovQt::PreviewPosition;
  static constexpr PreviewPosition Left = FrovQt::PreviewOnLeft;
  static constexpr PreviewPosition Right = FrovQt::PreviewOnRight;
  // What the window does when the current run ends.
  enum ProcessingAction : int { NoAction = 0, Ok = 1, Close = 2, Apply = 3 };

  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  void setDarkTheme();
  void setPreviewPosition(PreviewPosition position);
  bool filtersSelectionMode() const;
  // Whether at least one apply wrote its results to the editor: the run's outcome.
  bool hasWrittenResults() const { return _writtenResultsCount > 0; }

 public Q_SLOTS:
  void updateFiltersFromSources(int ageLimit, bool useNetwork);
  void onUpdateDownloadsFinished(int status);
  void onStartupFiltersUpdateFinished(int status);
  void showZoomWarningIfNeeded();
  void updateZoomLabel(double zoom);
  void onFilterSelectionChanged();
  void onEscapeKeyPressed();
  void onPreviewUpdateRequested();
  void onPreviewUpdateRequested(bool synchronous);
  void onPreviewKeypointsEvent(unsigned int flags, unsigned long time);
  void onPreviewImageAvailable();
  void onPreviewError(const QString &message);
  void onParametersChanged();
  void onInputModeChanged(FrovQt::InputMode mode);
  void onPreviewZoomReset();
  void onPreviewCheckBoxToggled(bool on);
  void onApplyClicked();
  void onOkClicked();
  void onCloseClicked();
  void onFullImageProcessingDone();
  void onFullImageProcessingError(const QString &message);
  void onProgressionWidgetCancelClicked();
  void onUpdateFiltersClicked();
  void onSettingsClicked();
  void onReset();
  void onToggleFullScreen(bool on);
  void saveCurrentParameters();
  void onAddFave();
  void onRemoveFave();
  void onRenameFave();
  void search(const QString &text);
  void expandOrCollapseFolders();
  void onFiltersSelectionModeToggled(bool on);

 protected:
  void timerEvent(QTimerEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void makeConnections();
  void setIcons();
  void adjustVerticalSplitter();
  void showMessage(const QString &text, int ms);
  void clearMessage();
  void loadSettings();
  void saveSettings();
  bool confirmAbortProcessingOnCloseRequest();
  bool askUserForGTKFavesImport();
  void buildFiltersTree();
  void showUpdateErrors();
  void activateFilter(bool resetZoom);
  void setNoFilter();
  void setZoomConstraint();
  void processImage();
  void enableWidgetList(bool on);
  QIcon themedIcon(const char *name) const;

  Ui_MainWindow *ui;
  ProcessingAction _pendingAction;
  PreviewPosition _previewPosition;
  bool _okRunsFilter;
  QIcon _expandIcon;
  QIcon _collapseIcon;
  QIcon *_expandCollapseIcon;
  int _messageTimerID;
  bool _lastExecutionOK;
  bool _newHostProcess;
  bool _gtkFavesShouldBeImported;
  QVector<QWidget *> _filterUpdateWidgets;
  FiltersPresenter *_filtersPresenter;
  FrovProcessor _processor;
  unsigned long long _lastPreviewKeypointBurstUpdateTime;
  int _writtenResultsCount;
  // The start-up work runs at the first show only. Kept by the window, not the process, so that
  // each window of a test program starts up as the plug-in's one window does.
  bool _firstShow;
};

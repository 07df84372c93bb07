// The engine behind the window's preview and apply: inputs through the caches, one worker per
// request, the preview picture composed or the results written back, the last apply recorded.
#pragma once

#include <deque>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "frov_qt/host/host.h"
#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"

class FilterThread;
class FilterSyncRunner;
class QSettings;

class FrovProcessor : public QObject {
  Q_OBJECT

 public:
  struct FilterContext {
    enum RequestType : int { SynchronousPreview = 0, ThreadedPreview = 1, FullImage = 2 };
    struct VisibleRect {
      double x = -1, y = -1, width = -1, height = -1;
    };
    struct PositionStringCorrection {
      double x = 1, y = 1;
    };
    RequestType requestType = SynchronousPreview;
    // Fractions of the layers' extent; all -1 for the whole layers.
    VisibleRect visibleRect;
    FrovQt::InputOutputState inputOutputState;
    FrovQt::OutputMessageMode outputMessageMode = FrovQt::Quiet;
    // Rescales the positions written in a preview's input names.
    PositionStringCorrection positionStringCorrection;
    double zoomFactor = 1;
    int previewWidth = 0;
    int previewHeight = 0;
    // Seconds a preview command may take, 0 for no limit.
    int previewTimeout = 0;
    QString filterName;
    // The preview command for previews, the command for an apply.
    QString filterCommand;
    QString filterArguments;
    QString filterHash;
  };

  explicit FrovProcessor(QObject *parent = nullptr);
  // Aborts every worker still running and waits for it.
  ~FrovProcessor() override;

  void setContext(const FilterContext &context);
  void init();
  void execute();
  bool isProcessing() const { return _filterThread != nullptr; }
  bool isIdle() const { return _filterThread == nullptr; }
  bool isProcessingFullImage() const { return _context.requestType == FilterContext::FullImage; }
  bool hasUnfinishedAbortedThreads() const { return !_unfinishedAbortedThreads.isEmpty(); }
  int duration() const;
  float progress() const;
  const lumo_library::Lumo<float> &previewImage() const { return *_previewImage; }
  const QStringList &frovStatus() const { return _frovStatus; }
  void setFrovStatusQuotedParameters(const QString &flags) { _frovStatusQuotedParameters = flags; }
  void saveSettings(QSettings &settings);

  int lastPreviewFilterExecutionDurationMS() const;
  int averagePreviewFilterExecutionDuration() const;
  void resetLastPreviewFilterExecutionDurations();
  void recordPreviewFilterExecutionDurationMS(int ms);

  // The variable assignments a run of the context is given.
  static QString environmentLine(const FilterContext &context);

 public Q_SLOTS:
  void cancel();
  void showWaitingCursor();
  void hideWaitingCursor();
  void onPreviewThreadFinished();
  void onApplyThreadFinished();
  void onAbortedThreadFinished();

 Q_SIGNALS:
  void previewCommandFailed(QString errorMessage);
  void fullImageProcessingFailed(QString errorMessage);
  void previewImageAvailable();
  void fullImageProcessingDone();
  void noMoreUnfinishedJobs();
  void aboutToSendImagesToHost();

 private:
  void abortCurrentFilterThread();
  void manageSynchonousRunner(FilterSyncRunner &runner);
  void updateImageNames(lumo_library::LumoList<char> &imageNames);
  void seedFromClock();
  // The results of a preview into the preview picture.
  void composePreview();
  void failRequest(const QString &message);
  void clearLastApplied();
  void reapAbortedThread(FilterThread *thread);
  void startWorker(FilterThread *thread, const lumo_library::LumoList<char> &names, const char *logSuffix);

  FilterThread *_filterThread;
  FilterContext _context;
  lumo_library::LumoList<float> *_images;
  lumo_library::Lumo<float> *_previewImage;
  QList<FilterThread *> _unfinishedAbortedThreads;
  unsigned int _previewRandomSeed;
  QStringList _frovStatus;
  QTimer _waitingCursorTimer;
  QString _lastAppliedFilterName;
  QString _lastAppliedCommand;
  QString _lastAppliedArguments;
  // Kept with the other last-applied fields: the repeat run stores its values under this hash.
  QString _lastAppliedFilterHash;
  QStringList _lastAppliedFrovStatus;
  QString _frovStatusQuotedParameters;
  QString _lastAppliedEnvironment;
  FrovQt::InputOutputState _lastAppliedInputOutputState;
  QElapsedTimer _executionTimer;
  std::deque<int> _lastPreviewDurations;
  // The layers the running apply read: its results go back there, whatever is read meanwhile.
  FrovQt::InputLayers _applyInputLayers;
};

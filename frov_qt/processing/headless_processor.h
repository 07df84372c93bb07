// Runs one command on the editor's layers without the main window (non-interactive and repeat runs).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "frov_qt/host/host.h"
#include "frov_qt/host/launchers.h"
#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"

class FilterThread;

class HeadlessProcessor : public QObject {
  Q_OBJECT

 public:
  // The non-interactive run: the command with the given modes, filter name "Custom command".
  HeadlessProcessor(QObject *parent, const char *command, FrovQt::InputMode inputMode,
                    FrovQt::OutputMode outputMode);
  // The repeat run: the last execution recorded in the settings.
  explicit HeadlessProcessor(QObject *parent = nullptr);
  // A run still going on is aborted and waited for.
  ~HeadlessProcessor() override;

  const QString &command() const { return _command; }
  const QString &arguments() const { return _arguments; }
  const QString &filterName() const { return _filterName; }
  const QString &environment() const { return _environment; }
  FrovQt::InputMode inputMode() const { return _inputMode; }
  FrovQt::OutputMode outputMode() const { return _outputMode; }
  FrovQt::OutputMessageMode outputMessageMode() const { return _outputMessageMode; }
  void setOutputMessageMode(FrovQt::OutputMessageMode mode) { _outputMessageMode = mode; }
  void setProgressWindowFlag(bool value) { _progressWindowFlag = value; }
  // How the run ended, for the editor.
  const FrovQt::RunOutcome &outcome() const { return _outcome; }

  // Resident memory of the process in bytes from a "/proc/self/status" text; 0 when it has none.
  static unsigned long residentMemory(const QByteArray &status);

 public Q_SLOTS:
  void startProcessing();
  void onTimeout();
  void onProcessingFinished();
  void cancel();

 Q_SIGNALS:
  void singleShotTimeout();
  void done(QString errorMessage);
  void progression(float progress, int milliseconds, unsigned long memory);

 private:
  void finish(const QString &errorMessage, bool aborted);
  // The status values of a repeat run become the recorded arguments and the filter's cached values.
  void recordStatus(const QStringList &status);

  FilterThread *_filterThread;
  lumo_library::LumoList<float> *_inputImages;
  QTimer _timer;
  QString _filterName;
  QString _command;
  QString _arguments;
  FrovQt::OutputMode _outputMode;
  FrovQt::OutputMessageMode _outputMessageMode;
  FrovQt::InputMode _inputMode;
  QString _environment;
  bool _progressWindowFlag;
  QTimer _singleShotTimer;
  QString _frovStatusQuotedParameters;
  // The repeat form records what its run returns; a command run leaves the records alone.
  bool _isRepeat;
  bool _cancelRequested;
  // The layers the run read, where its results go back.
  FrovQt::InputLayers _inputLayers;
  FrovQt::RunOutcome _outcome;
};

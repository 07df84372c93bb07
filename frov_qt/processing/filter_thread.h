// A filter run in a thread of its own: previews, applies and windowless runs.
#pragma once

#include <QElapsedTimer>
#include <QThread>

#include "frov_qt/processing/filter_run.h"

class FilterThread : public QThread, public FilterRun {
  Q_OBJECT

 public:
  FilterThread(QObject *parent, const QString &name, const QString &command, const QString &arguments,
               const QString &environment, FrovQt::OutputMessageMode messageMode);
  // A thread still running is aborted and waited for: destroying a running QThread ends the process.
  ~FilterThread() override;

  // Milliseconds since the run began (0 before it).
  int duration() const;
  void run() override;

 public Q_SLOTS:
  void abortFrov();

 Q_SIGNALS:
  void done();

 private:
  QElapsedTimer _startTime;
};

// The threaded filter worker.
#include "frov_qt/processing/filter_thread.h"

FilterThread::FilterThread(QObject *parent, const QString &name, const QString &command, const QString &arguments,
                           const QString &environment, FrovQt::OutputMessageMode messageMode)
    : QThread(parent), FilterRun(name, command, arguments, environment, messageMode) {}

FilterThread::~FilterThread() {
  if (isRunning()) {
    abortFrov();
    wait();
  }
}

int FilterThread::duration() const { return _startTime.isValid() ? (int)_startTime.elapsed() : 0; }

void FilterThread::run() {
  _startTime.start();
  execute();
}

void FilterThread::abortFrov() { requestAbort(); }

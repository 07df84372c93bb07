// A filter run on the caller's thread, for previews that must be ready before the window goes on.
#pragma once

#include <QObject>

#include "frov_qt/processing/filter_run.h"

class FilterSyncRunner : public QObject, public FilterRun {
  Q_OBJECT

 public:
  FilterSyncRunner(QObject *parent, const QString &name, const QString &command, const QString &arguments,
                   const QString &environment, FrovQt::OutputMessageMode messageMode);
  void run() { execute(); }
  void abortFrov() { requestAbort(); }
};

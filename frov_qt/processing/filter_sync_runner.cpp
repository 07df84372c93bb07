// The synchronous filter worker.
#include "frov_qt/processing/filter_sync_runner.h"

// Hands its arguments to both bases; run() then executes the command before returning, so results
// can be read straight afterwards.
FilterSyncRunner::FilterSyncRunner(QObject *parent, const QString &name, const QString &command,
                                   const QString &arguments, const QString &environment,
                                   FrovQt::OutputMessageMode messageMode)
    : QObject(parent), FilterRun(name, command, arguments, environment, messageMode) {}

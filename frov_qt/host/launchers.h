// The three run modes: each builds its Qt application, runs it and reports how the run ended.
#pragma once

#include <QString>

#include "frov_qt/processing/modes.h"

namespace FrovQt {

// What the editor is told when the run is over.
struct RunOutcome {
  enum Status { Success, ExecutionError, CallingError, Cancelled };
  Status status = Success;
  QString message;  // for the two error statuses
};

}  // namespace FrovQt

FrovQt::RunOutcome launchPlugin();
// The interactive run inside an existing application object: the main window until it closes;
// success when an apply wrote results, cancelled otherwise.
FrovQt::RunOutcome runMainWindow();
FrovQt::RunOutcome launchPluginHeadless(const char *command, FrovQt::InputMode inputMode,
                                        FrovQt::OutputMode outputMode);
FrovQt::RunOutcome launchPluginHeadlessUsingLastParameters();

// The progress bar of a running command, as both progress windows show it.
#pragma once

class QProgressBar;

namespace FrovQt {
// The estimate in percent with its text; without one (a negative progress), a block of 20 that
// runs along the bar, changing sides at each lap.
void showRunProgress(QProgressBar *bar, float progress);
}  // namespace FrovQt

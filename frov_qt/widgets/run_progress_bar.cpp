// The progress bar of a running command.
#include "frov_qt/widgets/run_progress_bar.h"

#include <QProgressBar>

namespace FrovQt {

void showRunProgress(QProgressBar *bar, float progress) {
  if (progress >= 0) {
    bar->setInvertedAppearance(false);
    bar->setTextVisible(true);
    bar->setValue((int)progress);
    return;
  }
  bar->setTextVisible(false);
  // The bar holds the position between calls: from 0 it shows 20, 40, 60, 80, 100, then returns to
  // 20 with the other side as its start.
  const int value = bar->value();
  if (value <= 80) {
    bar->setValue(value + 20);
  } else {
    bar->setValue(value - 80);
    bar->setInvertedAppearance(!bar->invertedAppearance());
  }
}

}  // namespace FrovQt

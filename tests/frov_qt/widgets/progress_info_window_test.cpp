// The repeat run's progress window on a windowless processor.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>

#include "frov_qt/processing/headless_processor.h"
#include "frov_qt/widgets/progress_info_window.h"

namespace {

// Runs the window against a processor that is never started: the tests emit the processor's
// signals by hand, which fixes the times and sizes it receives. singleShotTimeout shows the
// window, progression fills it from then on, and done closes it. The filter name is stored before
// either object is built, because the label already has to carry it once construction ends.
TEST(ProgressInfoWindow, ShowsTheFilterAndReportsProgressOnlyOnceShown) {
  QSettings().setValue("LastExecution/host_gimp/FilterName", "Sharpen");
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  EXPECT_EQ(window.windowTitle(), "FROV-Qt Plug-in progression");
  EXPECT_EQ(window.findChild<QLabel *>("label")->text(), "Sharpen");
  QProgressBar *const bar = window.findChild<QProgressBar *>("progressBar");
  QLabel *const info = window.findChild<QLabel *>("info");
  EXPECT_EQ(bar->value(), 100);

  Q_EMIT processor.progression(40.0f, 1500, 5 * 1048576UL);
  EXPECT_EQ(info->text(), "");  // hidden: nothing shown yet
  Q_EMIT processor.singleShotTimeout();
  EXPECT_TRUE(window.isVisible());
  // The time is cut to whole seconds, so 1500 ms reads as 1, and 5 * 1048576 bytes read as 5 MiB.
  Q_EMIT processor.progression(40.0f, 1500, 5 * 1048576UL);
  EXPECT_EQ(bar->value(), 40);
  EXPECT_EQ(info->text(), "[Processing 1 seconds | 5 MiB]");
  // A negative progress gives no percentage: the bar hides its text and moves on from 40 to 60.
  // 61000 ms is past a minute, so the time switches to 00:01:01, and zero memory drops the memory
  // part.
  Q_EMIT processor.progression(-1.0f, 61000, 0);
  EXPECT_EQ(info->text(), "[Processing 00:01:01]");
  EXPECT_FALSE(bar->isTextVisible());
  EXPECT_EQ(bar->value(), 60);
  QSettings().remove("LastExecution/host_gimp/FilterName");
}

TEST(ProgressInfoWindow, CancelDisablesItselfAndTheEndClosesTheWindow) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  QPushButton *const cancel = window.findChild<QPushButton *>("pbCancel");
  cancel->click();
  EXPECT_FALSE(cancel->isEnabled());
  Q_EMIT processor.done(QString());
  EXPECT_FALSE(window.isVisible());
}

TEST(ProgressInfoWindow, TimeAndMemoryTexts) {
  EXPECT_EQ(ProgressInfoWindow::timeText(59999), "59 seconds");
  EXPECT_EQ(ProgressInfoWindow::timeText(3600000 + 62000), "01:01:02");
  // Past a day the hours keep counting instead of starting again at 00.
  EXPECT_EQ(ProgressInfoWindow::timeText(90003000), "25:00:03");
  // One byte short of 1 MiB stays in KiB and is rounded down: 1048575 / 1024 is 1023.99.
  EXPECT_EQ(ProgressInfoWindow::memoryText(1048575), "1023 KiB");
  EXPECT_EQ(ProgressInfoWindow::memoryText(1048576), "1 MiB");
}

}  // namespace

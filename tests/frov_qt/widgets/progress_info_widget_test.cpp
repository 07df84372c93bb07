// The progress strip: its two modes, the delayed show of an update, the texts of time and memory.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frov_qt/processing/frov_processor.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/support/stand_in_host.h"
#include "frov_qt/widgets/progress_info_widget.h"

namespace {

// The milliseconds are cut to whole seconds, not rounded: 59900 gives 59 and 3599999 gives
// 00:59:59. From 60000 on the text changes to hours:minutes:seconds, and the hours are not wrapped
// at 24, so 90003000 ms reads 25:00:03.
TEST(ProgressInfoWidget, TimeTexts) {
  const struct {
    long long ms;
    const char *text;
  } cases[] = {
      {0, "0 seconds"},           {59900, "59 seconds"},       {60000, "00:01:00"},
      {75000, "00:01:15"},        {3599999, "00:59:59"},       {86399000, "23:59:59"},
      {90003000, "25:00:03"},     {360000000, "100:00:00"},  // past a day the hours keep counting
  };
  for (const auto &c : cases) EXPECT_EQ(ProgressInfoWidget::timeText(c.ms), c.text) << c.ms;
}

// The figure comes from the VmRSS line wherever it stands in the text. Below 1024 it stays in KiB;
// from there it is divided by 1024 and cut, so 5000 gives 4 MiB. A missing file, line or number
// gives "? KiB".
TEST(ProgressInfoWidget, MemoryTexts) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char *status;  // null: no file
    const char *text;
  } cases[] = {
      {"Name:\tx\nVmRSS:\t    1023 kB\nThreads:\t1\n", "1023 KiB"},
      {"VmRSS:\t    1024 kB\n", "1 MiB"},
      {"VmRSS:\t    5000 kB\n", "4 MiB"},
      {"VmRSS: 12 kB\n", "12 KiB"},
      {"Name:\tx\nVmSize:\t 100 kB\n", "? KiB"},
      {"VmRSS:\t unknown\n", "? KiB"},
      {"VmRSS:", "? KiB"},
      {nullptr, "? KiB"},
  };
  int index = 0;
  for (const auto &c : cases) {
    // The index also advances for the null row, so its path names a file that was never created.
    const QString path = folder.filePath(QString("status%1").arg(index++));
    if (c.status) {
      // The file object lives only in this block: its destructor flushes and closes it, so the
      // text is on disk before memoryText() reads the path.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.status);
    }
    EXPECT_EQ(ProgressInfoWidget::memoryText(path), c.text) << (c.status ? c.status : "(no file)");
  }
  // The default source differs from run to run, so only the form is checked. A "?" does not match
  // here: a real number has to be found.
  EXPECT_TRUE(QRegularExpression("^[0-9]+ (KiB|MiB)$").match(ProgressInfoWidget::memoryText()).hasMatch());
}

// Index in the strip's layout, lower meaning nearer its start. The two modes arrange the same
// three children in opposite orders, which the tests check by comparing these indexes.
int positionOf(ProgressInfoWidget &widget, const char *name) {
  return widget.findChild<QHBoxLayout *>("horizontalLayout")->indexOf(widget.findChild<QWidget *>(name));
}

TEST(ProgressInfoWidget, FilterRunShowsAtOnceWithTheRunLine) {
  FrovProcessor processor(nullptr);
  QWidget window;
  ProgressInfoWidget widget(&window);
  widget.setFrovProcessor(&processor);
  window.show();
  // A child becomes visible along with its window, so it is hidden again; otherwise the visibility
  // check after the start would prove nothing.
  widget.hide();
  EXPECT_EQ(widget.windowTitle(), "FROV-Qt Plug-in progression");
  EXPECT_EQ(widget.findChild<QToolButton *>("tbCancel")->toolTip(), "Abort");
  // The argument decides whether the abort button is offered. The processor has not executed
  // anything, so the line reads 0 seconds.
  widget.startFilterThreadAnimationAndShow(false);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FilterThread);
  EXPECT_FALSE(widget.findChild<QToolButton *>("tbCancel")->isVisible());
  EXPECT_LT(positionOf(widget, "progressBar"), positionOf(widget, "tbCancel"));
  EXPECT_LT(positionOf(widget, "tbCancel"), positionOf(widget, "label"));
  const QString line = widget.findChild<QLabel *>("label")->text();
  EXPECT_TRUE(QRegularExpression("^\\[Processing 0 seconds \\| [0-9?]+ (KiB|MiB)\\]$").match(line).hasMatch())
      << line.toStdString();
  widget.startFilterThreadAnimationAndShow(true);
  EXPECT_TRUE(widget.findChild<QToolButton *>("tbCancel")->isVisible());
  widget.showBusyIndicator();
  // A maximum of 0, equal to the minimum, is how QProgressBar shows a busy state without a
  // percentage.
  EXPECT_EQ(widget.findChild<QProgressBar *>("progressBar")->maximum(), 0);
  widget.stopAnimationAndHide();
  EXPECT_FALSE(widget.isVisible());
}

TEST(ProgressInfoWidget, UpdateShowsOnlyAfterHalfASecondAndSweeps) {
  QWidget window;
  ProgressInfoWidget widget(&window);
  window.show();
  widget.hide();
  // Ending within the delay: never shown.
  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_FALSE(widget.isVisible());
  widget.stopAnimationAndHide();
  // Longer than the half-second delay, so a delayed show that outlived the stop would have fired
  // by now.
  QTest::qWait(700);
  EXPECT_FALSE(widget.isVisible());

  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FiltersUpdate);
  EXPECT_EQ(widget.findChild<QLabel *>("label")->text(), "Updating filters...");
  EXPECT_LT(positionOf(widget, "label"), positionOf(widget, "tbCancel"));
  EXPECT_LT(positionOf(widget, "tbCancel"), positionOf(widget, "progressBar"));
  QTRY_VERIFY_WITH_TIMEOUT(widget.isVisible(), 5000);
  widget.stopAnimationAndHide();

  // The sweep, tick by tick: up to 90 and flip, down to 10, up again without a flip.
  widget.startFiltersUpdateAnimationAndShow();
  // Stopping at once leaves the bar at its start value of 10 and keeps the mode, so from here only
  // the direct onTimeOut() calls move it.
  widget.stopAnimationAndHide();
  QProgressBar *const bar = widget.findChild<QProgressBar *>("progressBar");
  ASSERT_EQ(bar->value(), 10);
  std::vector<std::pair<int, bool>> seen;
  for (int tick = 0; tick < 20; ++tick) {
    widget.onTimeOut();
    seen.emplace_back(bar->value(), bar->invertedAppearance());
  }
  // Eight ticks climb to 90, the ninth keeps 90 and flips the appearance, eight go down to 10, one
  // turns there without moving, and the last two climb with the appearance still inverted.
  const std::vector<std::pair<int, bool>> expected = {
      {20, false}, {30, false}, {40, false}, {50, false}, {60, false}, {70, false}, {80, false},
      {90, false}, {90, true},  {80, true},  {70, true},  {60, true},  {50, true},  {40, true},
      {30, true},  {20, true},  {10, true},  {10, true},  {20, true},  {30, true}};
  EXPECT_EQ(seen, expected);
}

// Works without a processor set. Each click emits cancel again, and starting either mode clears
// the remembered flag.
TEST(ProgressInfoWidget, AbortIsReportedEachTimeAndRememberedUntilTheNextStart) {
  ProgressInfoWidget widget;
  QSignalSpy canceled(&widget, &ProgressInfoWidget::cancel);
  widget.startFilterThreadAnimationAndShow(true);
  EXPECT_FALSE(widget.hasBeenCanceled());
  widget.findChild<QToolButton *>("tbCancel")->click();
  widget.findChild<QToolButton *>("tbCancel")->click();
  EXPECT_EQ(canceled.count(), 2);
  EXPECT_TRUE(widget.hasBeenCanceled());
  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_FALSE(widget.hasBeenCanceled());
  widget.stopAnimationAndHide();
}

TEST(ProgressInfoWidget, ARunWithoutEstimateRunsABlockAlongTheBar) {
  // Host and image cache are shared static state, so they are set up here and put back at the end
  // for the tests that follow.
  frov_qt_test::StandInHost::reset(20, 10, 3, 0, "layer");
  CroppedImageListProxy::clear();
  FrovProcessor processor(nullptr);
  FrovProcessor::FilterContext run;
  run.requestType = FrovProcessor::FilterContext::ThreadedPreview;
  run.visibleRect = {0, 0, 1, 1};
  run.inputOutputState = FrovQt::InputOutputState(FrovQt::Active, FrovQt::InPlace, FrovQt::FirstOutput);
  run.zoomFactor = 1;
  run.previewWidth = 20;
  run.previewHeight = 10;
  run.previewTimeout = 16;
  run.filterName = "Endless";
  // The endless loop keeps the run alive until it is cancelled, so it cannot finish while the bar
  // is being checked.
  run.filterCommand = "do while 1";
  run.filterHash = "endless";
  processor.setContext(run);
  processor.execute();
  // The run gives no estimate once its interpreter runs.
  QElapsedTimer started;
  started.start();
  while (processor.progress() >= 0 && started.elapsed() < 30000) QTest::qWait(5);
  // The wait also ends after 30 seconds, so this tells a run without estimate, marked by a
  // negative progress, from a time-out.
  ASSERT_LT(processor.progress(), 0);

  ProgressInfoWidget widget;
  widget.setFrovProcessor(&processor);
  widget.startFilterThreadAnimationAndShow(true);
  QProgressBar *const bar = widget.findChild<QProgressBar *>("progressBar");
  EXPECT_FALSE(bar->isTextVisible());
  // The start has already made the first step, so 20 is recorded before any tick by hand.
  std::vector<std::pair<int, bool>> seen = {{bar->value(), bar->invertedAppearance()}};
  // No events are processed in this loop, so the widget's own timer cannot add steps between the
  // calls.
  for (int tick = 0; tick < 6; ++tick) {
    widget.onTimeOut();
    seen.emplace_back(bar->value(), bar->invertedAppearance());
  }
  // Steps of 20 up to 100, then the value restarts at 20 with the appearance flipped. Unlike the
  // update sweep, it never counts down.
  const std::vector<std::pair<int, bool>> expected = {{20, false}, {40, false}, {60, false}, {80, false},
                                                      {100, false}, {20, true}, {40, true}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(widget.findChild<QLabel *>("label")->text().startsWith("[Processing "));
  widget.stopAnimationAndHide();
  processor.cancel();
  // Gives the cancelled run its own 30 seconds to end before the host and the cache are reset.
  started.restart();
  QSignalSpy ended(&processor, &FrovProcessor::noMoreUnfinishedJobs);
  while (!ended.count() && started.elapsed() < 30000) QTest::qWait(5);
  frov_qt_test::StandInHost::reset();
  CroppedImageListProxy::clear();
}

}  // namespace

// The progress strip: a run's bar, time and memory, or the sweeping bar of a filter-source update.
#include "frov_qt/widgets/progress_info_widget.h"

#include <QFile>
#include <QIcon>

#include "frov_qt/processing/frov_processor.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/elapsed_time_text.h"
#include "frov_qt/widgets/icon_loader.h"
#include "frov_qt/widgets/resource_bundle.h"
#include "frov_qt/widgets/run_progress_bar.h"
#include "ui_progress_info_widget.h"

namespace {
// A run refreshes its line four times a second. At 75 ms, one sweep from 10 up to 90 and back
// takes 18 ticks, about 1.35 seconds.
const int FilterThreadTickMs = 250;
const int FiltersUpdateTickMs = 75;
const int UpdateShowDelayMs = 500;
}  // namespace

ProgressInfoWidget::ProgressInfoWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::ProgressInfoWidget), _processor(nullptr), _mode(FilterThread), _canceled(false),
      _sweepGrowing(true) {
  FrovQt::registerResources();
  ui->setupUi(this);
  setWindowTitle(tr("FROV-Qt Plug-in progression"));
  ui->progressBar->setRange(0, 100);
  ui->tbCancel->setIcon(DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme("process-stop")
                                                           : QIcon(":/icons/process-stop.png"));
  ui->tbCancel->setToolTip(tr("Abort"));
  _showTimer.setSingleShot(true);
  _showTimer.setInterval(UpdateShowDelayMs);
  connect(&_tickTimer, &QTimer::timeout, this, &ProgressInfoWidget::onTimeOut);
  connect(ui->tbCancel, &QToolButton::clicked, this, &ProgressInfoWidget::onCancelClicked);
  // These three connections are direct and run in the order made: when the delay ends, the content
  // is advanced one step, the repeating tick starts, and only then does the strip appear.
  connect(&_showTimer, &QTimer::timeout, this, &ProgressInfoWidget::onTimeOut);
  connect(&_showTimer, &QTimer::timeout, &_tickTimer, QOverload<>::of(&QTimer::start));
  connect(&_showTimer, &QTimer::timeout, this, &QWidget::show);
}

ProgressInfoWidget::~ProgressInfoWidget() { delete ui; }

// Taking all three out first lets the second loop append them in argument order, left to right.
// The widgets keep their parent meanwhile, since removing one from a layout does not delete it.
void ProgressInfoWidget::placeWidgets(QWidget *first, QWidget *second, QWidget *third) {
  for (QWidget *widget : {first, second, third}) ui->horizontalLayout->removeWidget(widget);
  for (QWidget *widget : {first, second, third}) ui->horizontalLayout->addWidget(widget);
}

void ProgressInfoWidget::startFilterThreadAnimationAndShow(bool showCancel) {
  placeWidgets(ui->progressBar, ui->tbCancel, ui->label);
  _canceled = false;
  // The mode must be set before the direct call to onTimeOut() below, which chooses the update by
  // it.
  _mode = FilterThread;
  // Undoes the 0 to 0 range that showBusyIndicator() may have left from an earlier run.
  ui->progressBar->setRange(0, 100);
  ui->progressBar->setValue(0);
  ui->progressBar->setInvertedAppearance(false);
  // Fills in time and memory at once, so the label does not keep its former text until the first
  // tick 250 ms later.
  onTimeOut();
  _tickTimer.setInterval(FilterThreadTickMs);
  _tickTimer.start();
  ui->tbCancel->setVisible(showCancel);
  show();
}

// Prepares the strip but does not show it or start the tick: both happen when _showTimer fires
// after 500 ms. An update stopped before then never appears.
void ProgressInfoWidget::startFiltersUpdateAnimationAndShow() {
  placeWidgets(ui->label, ui->tbCancel, ui->progressBar);
  _mode = FiltersUpdate;
  _canceled = false;
  ui->progressBar->setValue(10);
  ui->progressBar->setTextVisible(false);
  ui->progressBar->setInvertedAppearance(false);
  ui->label->setText(tr("Updating filters..."));
  _tickTimer.setInterval(FiltersUpdateTickMs);
  _sweepGrowing = true;
  ui->tbCancel->setVisible(true);
  // Shown only when the download is still running after the delay.
  _showTimer.start();
}

void ProgressInfoWidget::stopAnimationAndHide() {
  _tickTimer.stop();
  // A delay still pending has to be stopped too, or it would start the tick and show the strip
  // after the work has ended.
  _showTimer.stop();
  hide();
}

// A range of 0 to 0 is how QProgressBar is told to show activity without an amount. It lasts until
// the next filter run sets 0 to 100 again.
void ProgressInfoWidget::showBusyIndicator() { ui->progressBar->setRange(0, 0); }

void ProgressInfoWidget::onCancelClicked() {
  // Set before the signal, so a directly connected slot already sees hasBeenCanceled() as true. It
  // stays set until the next start; the strip itself remains until stopAnimationAndHide() is
  // called.
  _canceled = true;
  Q_EMIT cancel();
}

void ProgressInfoWidget::onTimeOut() {
  if (_mode == FilterThread) updateThreadInformation();
  else updateUpdateProgression();
}

QString ProgressInfoWidget::timeText(long long milliseconds) {
  // Whole seconds, rounded down: 59999 gives "59 seconds", while 60000 already takes the longer
  // form.
  if (milliseconds < 60000) return QString("%1 seconds").arg(milliseconds / 1000);
  return FrovQt::hoursMinutesSecondsText(milliseconds);
}

QString ProgressInfoWidget::memoryText(const QString &statusFile) {
  QFile file(statusFile);
  if (!file.open(QIODevice::ReadOnly)) return "? KiB";
  // The file reports a size of 0: read it to its end rather than by its size.
  const QByteArray status = file.readAll();
  const int key = status.indexOf("VmRSS:");
  if (key < 0) return "? KiB";
  // In /proc status files that one character is a tab; padding spaces are skipped next. If the
  // text ends here, both loops stop at once and the number comes out empty.
  int position = key + 7;  // the key and the one character after it
  while (position < status.size() && status[position] == ' ') ++position;
  const int start = position;
  while (position < status.size() && status[position] >= '0' && status[position] <= '9') ++position;
  bool ok = false;
  // Conversion fails for an empty run of digits as well as for a number too large, and both give
  // the unknown text. A field of 2047 becomes "1 MiB", because the division drops the remainder.
  const unsigned long kib = status.mid(start, position - start).toULong(&ok);
  if (!ok) return "? KiB";
  if (kib < 1024) return QString("%1 KiB").arg(kib);
  return QString("%1 MiB").arg(kib / 1024);
}

void ProgressInfoWidget::updateThreadInformation() {
  const int milliseconds = _processor ? _processor->duration() : 0;
  // Without a processor the line shows zero time and an empty bar. A negative progress is passed
  // on as it is and makes the bar run instead of showing a percentage.
  const float progress = _processor ? _processor->progress() : 0.0f;
  FrovQt::showRunProgress(ui->progressBar, progress);
  ui->label->setText(tr("[Processing %1 | %2]").arg(timeText(milliseconds)).arg(memoryText()));
}

void ProgressInfoWidget::updateUpdateProgression() {
  // The bar's own value is the position of the sweep, so only the direction needs a field. It
  // climbs 10, 20 and so on to 90, then falls back to 10.
  const int value = ui->progressBar->value();
  if (_sweepGrowing) {
    if (value < 90) {
      ui->progressBar->setValue(value + 10);
    } else {
      // Swaps the side the bar fills from at the top of the sweep: it grows to 90 from one side,
      // then shrinks from 90 on the other. The next climb keeps that side, so two full sweeps
      // restore the first picture.
      ui->progressBar->setInvertedAppearance(!ui->progressBar->invertedAppearance());
      ui->progressBar->setValue(90);
      _sweepGrowing = false;
    }
  } else if (value > 10) {
    ui->progressBar->setValue(value - 10);
  } else {
    ui->progressBar->setValue(10);
    _sweepGrowing = true;
  }
}

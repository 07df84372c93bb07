// The repeat run's progress window.
#include "frov_qt/widgets/progress_info_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>

#include "frov_qt/processing/headless_processor.h"
#include "frov_qt/widgets/elapsed_time_text.h"
#include "frov_qt/widgets/run_progress_bar.h"
#include "ui_progress_info_window.h"

// The window does not show itself: it waits for the processor's singleShotTimeout, so a run that
// ends earlier need not bring it up. The processor is only borrowed; the destructor deletes just
// the form.
ProgressInfoWindow::ProgressInfoWindow(HeadlessProcessor *processor)
    : QMainWindow(nullptr), ui(new Ui::ProgressInfoWindow), _isShown(false), _processor(processor) {
  ui->setupUi(this);
  setWindowTitle("FROV-Qt Plug-in progression");
  _processor->setProgressWindowFlag(true);
  ui->label->setText(QString("%1").arg(_processor->filterName()));
  ui->progressBar->setRange(0, 100);
  // Starting full means that a first report without an estimate wraps the bar to 20 and changes
  // its side.
  ui->progressBar->setValue(100);
  ui->info->setText("");
  connect(_processor, &HeadlessProcessor::singleShotTimeout, this, &ProgressInfoWindow::show);
  connect(ui->pbCancel, &QPushButton::clicked, this, &ProgressInfoWindow::onCancelClicked);
  connect(_processor, &HeadlessProcessor::progression, this, &ProgressInfoWindow::onProgress);
  connect(_processor, &HeadlessProcessor::done, this, &ProgressInfoWindow::onProcessingFinished);
  if (QSettings().value("Config/DarkTheme", false).toBool()) setDarkTheme();
}

ProgressInfoWindow::~ProgressInfoWindow() { delete ui; }

void ProgressInfoWindow::showEvent(QShowEvent *event) {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // Centres the frame, title bar included, in the part of the primary screen left free by
    // panels. For an area from 0 to 1919 and a frame 400 wide, x is 959 - 199 = 760. This happens
    // at each show event.
    move((area.left() + area.right()) / 2 - (frame.right() - frame.left()) / 2,
         (area.top() + area.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);
  }
  // Opens the gate in onProgress(); it is never closed again.
  _isShown = true;
  QMainWindow::showEvent(event);
}

void ProgressInfoWindow::closeEvent(QCloseEvent *event) { event->accept(); }

QString ProgressInfoWindow::timeText(int milliseconds) {
  if (milliseconds < 60000) return tr("%1 seconds").arg(milliseconds / 1000);
  return FrovQt::hoursMinutesSecondsText(milliseconds);
}

QString ProgressInfoWindow::memoryText(unsigned long bytes) {
  // 1048575 bytes still reads "1023 KiB"; one byte more reads "1 MiB".
  if (bytes > 1048575) return tr("%1 MiB").arg(bytes / 1048576);
  return tr("%1 KiB").arg(bytes / 1024);
}

void ProgressInfoWindow::onProgress(float progress, int milliseconds, unsigned long memory) {
  // Reports that arrive before the window is first shown are dropped, so the bar keeps its
  // starting value.
  if (!_isShown) return;
  FrovQt::showRunProgress(ui->progressBar, progress);
  // Less than 1024 bytes would read as "0 KiB", so the memory part is left out.
  if (memory >= 1024)
    ui->info->setText(tr("[Processing %1 | %2]").arg(timeText(milliseconds)).arg(memoryText(memory)));
  else
    ui->info->setText(tr("[Processing %1]").arg(timeText(milliseconds)));
}

void ProgressInfoWindow::onCancelClicked(bool) {
  // Disabled first, so a second click cannot send another cancel. The window stays open until the
  // processor's done signal closes it.
  ui->pbCancel->setEnabled(false);
  _processor->cancel();
}

void ProgressInfoWindow::onProcessingFinished(QString message) {
  // The warning is modal: close() runs only after the user dismisses it. An empty message closes
  // the window directly.
  if (!message.isEmpty()) QMessageBox::warning(this, "Error", message, QMessageBox::Close);
  close();
}

void ProgressInfoWindow::setDarkTheme() {
  // Applies to the whole application. Fusion draws from the palette, which native styles may
  // partly ignore, and it is set before the palette is read, so the colours below start from the
  // one then in force.
  qApp->setStyle(QStyleFactory::create("Fusion"));
  QPalette p = qApp->palette();
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::Button, QColor(73, 73, 73));
  p.setColor(QPalette::Highlight, QColor(110, 110, 110));
  p.setColor(QPalette::Text, QColor(255, 255, 255));
  p.setColor(QPalette::ButtonText, QColor(255, 255, 255));
  p.setColor(QPalette::WindowText, QColor(255, 255, 255));
  const QColor link = QColor(100, 100, 100).lighter(150);
  p.setColor(QPalette::Link, link);
  p.setColor(QPalette::LinkVisited, link);
  // The two-argument calls above set a colour for all states, so these overrides for disabled
  // widgets must come after them.
  p.setColor(QPalette::Disabled, QPalette::Button, QColor(53, 53, 53));
  p.setColor(QPalette::Disabled, QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
  qApp->setPalette(p);
}

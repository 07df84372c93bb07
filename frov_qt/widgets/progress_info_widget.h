// The strip that replaces the action buttons while a filter runs or the filter sources download.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class FrovProcessor;
namespace Ui {
class ProgressInfoWidget;
}

class ProgressInfoWidget : public QWidget {
  Q_OBJECT

 public:
  enum Mode : int { FilterThread = 0, FiltersUpdate = 1 };

  explicit ProgressInfoWidget(QWidget *parent = nullptr);
  ~ProgressInfoWidget() override;

  void setFrovProcessor(const FrovProcessor *processor) { _processor = processor; }
  Mode mode() const { return _mode; }
  bool hasBeenCanceled() const { return _canceled; }

  // Texts of the run line: elapsed time, and the resident memory read from a process status file.
  static QString timeText(long long milliseconds);
  static QString memoryText(const QString &statusFile = "/proc/self/status");

 public Q_SLOTS:
  void startFilterThreadAnimationAndShow(bool showCancel);
  void startFiltersUpdateAnimationAndShow();
  void stopAnimationAndHide();
  void showBusyIndicator();
  void onCancelClicked();
  void onTimeOut();

 Q_SIGNALS:
  void cancel();

 private:
  void placeWidgets(QWidget *first, QWidget *second, QWidget *third);
  void updateThreadInformation();
  void updateUpdateProgression();

  Ui::ProgressInfoWidget *ui;
  const FrovProcessor *_processor;
  QTimer _tickTimer;
  QTimer _showTimer;
  Mode _mode;
  bool _canceled;
  bool _sweepGrowing;
};

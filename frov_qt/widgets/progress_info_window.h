// The small window of the repeat run: filter name, progress, time and memory, and Cancel.
#pragma once

#include <QMainWindow>

class HeadlessProcessor;
class QCloseEvent;
class QShowEvent;
namespace Ui {
class ProgressInfoWindow;
}

class ProgressInfoWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ProgressInfoWindow(HeadlessProcessor *processor);
  ~ProgressInfoWindow() override;

  // Texts of the progress line, for elapsed milliseconds and resident bytes.
  static QString timeText(int milliseconds);
  static QString memoryText(unsigned long bytes);

 public Q_SLOTS:
  void onCancelClicked(bool);
  void onProgress(float progress, int milliseconds, unsigned long memory);
  void onProcessingFinished(QString message);

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void setDarkTheme();

  Ui::ProgressInfoWindow *ui;
  bool _isShown;
  HeadlessProcessor *_processor;
};

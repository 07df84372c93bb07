// The bar under the preview that shows and sets its zoom as a percentage.
#pragma once

#include <QString>
#include <QWidget>

#include "frov_qt/widgets/zoom_constraint.h"

class PreviewWidget;
namespace Ui {
class ZoomLevelSelector;
}

class ZoomLevelSelector : public QWidget {
  Q_OBJECT

 public:
  explicit ZoomLevelSelector(QWidget *parent = nullptr);
  ~ZoomLevelSelector() override;

  void setPreviewWidget(const PreviewWidget *previewWidget) { _previewWidget = previewWidget; }
  void setZoomConstraint(ZoomConstraint constraint);
  // The shown percentage as a factor (1.0 = 100 %).
  double currentZoomValue() const;

 public Q_SLOTS:
  void display(double zoom);
  void showWarning(bool on);

 Q_SIGNALS:
  void valueChanged(double zoom);
  void zoomIn();
  void zoomOut();
  void zoomReset();

 private Q_SLOTS:
  void onComboBoxEditingFinished();
  void onComboIndexChanged(int index);

 private:
  Ui::ZoomLevelSelector *ui;
  bool _notify;
  QString _shownText;
  ZoomConstraint _zoomConstraint;
  const PreviewWidget *_previewWidget;
};

// A real number set with a slider of 1000 steps and a spin box of two decimals; a change is
// announced 300 ms after the last step.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QDoubleSpinBox;
class QLabel;
class QSlider;
class QTimerEvent;

class FloatParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit FloatParameter(QObject *parent);
  ~FloatParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 protected:
  void timerEvent(QTimerEvent *event) override;

 private Q_SLOTS:
  void onSliderMoved(int position);
  void onSliderValueChanged(int position);
  void onSpinBoxChanged(double value);

 private:
  // 0 to 1000; 0 for an empty range.
  int sliderPosition(float value) const;
  void connectSliderSpinBox();
  void disconnectSliderSpinBox();
  void deleteWidgets();

  QString _name;
  float _min = 0;
  float _max = 0;
  float _default = 0;
  float _value = 0;
  QLabel *_label = nullptr;
  QSlider *_slider = nullptr;
  QDoubleSpinBox *_spinBox = nullptr;
  int _timerId = 0;
  bool _connected = false;
};

// An integer set with a slider and a spin box; a change is announced 300 ms after the last step.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QLabel;
class QSlider;
class QSpinBox;
class QTimerEvent;

class IntParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit IntParameter(QObject *parent);
  ~IntParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 protected:
  void timerEvent(QTimerEvent *event) override;

 private Q_SLOTS:
  void onSliderMoved(int value);
  void onSliderValueChanged(int value);
  void onSpinBoxChanged(int value);

 private:
  void connectSliderSpinBox();
  void disconnectSliderSpinBox();
  void deleteWidgets();

  QString _name;
  int _min = 0;
  int _max = 0;
  int _default = 0;
  int _value = 0;
  QLabel *_label = nullptr;
  QSlider *_slider = nullptr;
  QSpinBox *_spinBox = nullptr;
  int _timerId = 0;
  bool _connected = false;
};

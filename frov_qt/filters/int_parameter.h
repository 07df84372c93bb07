// An integer set with a slider and a spin box; a change is announced 300 ms after the last step.
#pragma once

#include <QSpinBox>

#include "frov_qt/filters/value_parameter.h"

class IntParameter : public SliderParameter<int, QSpinBox> {
  Q_OBJECT

 public:
  explicit IntParameter(QObject *parent);
  QString textValue() const override;

 private:
  int valueFromText(const QString &text) const override;
  bool readNumber(const QString &text, int &number) const override;
  int sliderPosition(int value) const override { return value; }
  int valueAtSliderPosition(int position) const override { return position; }
  void setRanges() override;
};

// A real number set with a slider of 1000 steps and a spin box of two decimals; a change is
// announced 300 ms after the last step.
#pragma once

#include <QDoubleSpinBox>

#include "frov_qt/filters/value_parameter.h"

class FloatParameter : public SliderParameter<float, QDoubleSpinBox> {
  Q_OBJECT

 public:
  explicit FloatParameter(QObject *parent);
  QString textValue() const override;

 private:
  float valueFromText(const QString &text) const override;
  bool readNumber(const QString &text, float &number) const override;
  // 0 to 1000; 0 for an empty range.
  int sliderPosition(float value) const override;
  float valueAtSliderPosition(int position) const override;
  void setRanges() override;
};

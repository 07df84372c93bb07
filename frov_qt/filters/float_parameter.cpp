// The real parameter: float(default, minimum, maximum), written in the C locale.
#include "frov_qt/filters/float_parameter.h"

#include <cmath>

#include <QSlider>

namespace {
constexpr int SliderSteps = 1000;
}

FloatParameter::FloatParameter(QObject *parent) : SliderParameter(parent, "float") {}

bool FloatParameter::readNumber(const QString &text, float &number) const {
  bool ok = false;
  number = text.toFloat(&ok);
  // NaN and infinities would reach the slider's int conversion.
  return ok && std::isfinite(number);
}

int FloatParameter::sliderPosition(float value) const {
  const float range = _max - _min;
  if (range == 0.0f) return 0;
  const float position = (value - _min) * (float)SliderSteps / range;
  // The slider holds its range anyway; clamping first keeps the conversion defined.
  if (!(position > 0.0f)) return 0;
  if (position >= (float)SliderSteps) return SliderSteps;
  return (int)position;
}

float FloatParameter::valueAtSliderPosition(int position) const {
  const float range = _max - _min;
  return (float)(_min + range * (position * 0.001));
}

void FloatParameter::setRanges() {
  _slider->setRange(0, SliderSteps);
  _spinBox->setRange(_min, _max);
  _spinBox->setDecimals(2);
  _spinBox->setSingleStep((_max - _min) * 0.01);
}

QString FloatParameter::textValue() const {
  // QString::number writes in the C locale whatever the user's locale.
  return QString::number(_spinBox ? _spinBox->value() : (double)_value, 'g', 6);
}

float FloatParameter::valueFromText(const QString &text) const { return text.trimmed().toFloat(); }

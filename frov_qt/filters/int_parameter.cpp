// The integer parameter: int(default, minimum, maximum).
#include "frov_qt/filters/int_parameter.h"

#include <QSlider>

// Supplies the integer parsing, ranges and text form that the shared slider and spin box code
// calls for.
IntParameter::IntParameter(QObject *parent) : SliderParameter(parent, "int") {}

bool IntParameter::readNumber(const QString &text, int &number) const {
  bool ok = false;
  // Base 10 is fixed, so "010" reads as 10 and "0x1F" fails.
  number = text.toInt(&ok, 10);
  return ok;
}

void IntParameter::setRanges() {
  _slider->setRange(_min, _max);
  _spinBox->setRange(_min, _max);
}

QString IntParameter::textValue() const { return QString::number(_spinBox ? _spinBox->value() : _value); }

int IntParameter::valueFromText(const QString &text) const { return text.trimmed().toInt(); }

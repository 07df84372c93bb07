// The real parameter: float(default, minimum, maximum), written in the C locale.
#include "frov_qt/filters/float_parameter.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTimerEvent>

#include "frov_qt/filters/numeric_parameter_widgets.h"
#include "frov_qt/processing/html_translator.h"

namespace {
constexpr int SliderSteps = 1000;
}

FloatParameter::FloatParameter(QObject *parent) : AbstractParameter(parent, true) {}

FloatParameter::~FloatParameter() { deleteWidgets(); }

void FloatParameter::deleteWidgets() {
  delete _label;
  delete _slider;
  delete _spinBox;
  _label = nullptr;
  _slider = nullptr;
  _spinBox = nullptr;
  _connected = false;
}

bool FloatParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("float", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  const QStringList values = list[1].split(',');
  if (values.size() != 3) return false;
  float numbers[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    numbers[i] = values[i].trimmed().toFloat(&ok);
    // NaN and infinities would reach the slider's int conversion.
    if (!ok || !std::isfinite(numbers[i])) return false;
  }
  _default = _value = numbers[0];
  _min = numbers[1];
  _max = numbers[2];
  return true;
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

void FloatParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  deleteWidgets();
  _label = new QLabel(_name, widget);
  _slider = new QSlider(Qt::Horizontal, widget);
  _slider->setMinimumWidth(60);
  _slider->setRange(0, SliderSteps);
  _slider->setValue(sliderPosition(_value));
  FrovQt::setDarkSliderPalette(_slider);
  _spinBox = new QDoubleSpinBox(widget);
  _spinBox->setRange(_min, _max);
  _spinBox->setDecimals(2);
  _spinBox->setSingleStep((_max - _min) * 0.01);
  _spinBox->setValue(_value);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_slider, row, 1, 1, 1);
  grid->addWidget(_spinBox, row, 2, 1, 1);
  connectSliderSpinBox();
}

QString FloatParameter::textValue() const {
  // QString::number writes in the C locale whatever the user's locale.
  return QString::number(_spinBox ? _spinBox->value() : (double)_value, 'g', 6);
}

void FloatParameter::setValue(const QString &value) {
  _value = value.trimmed().toFloat();
  if (!_spinBox) return;
  disconnectSliderSpinBox();
  _slider->setValue(sliderPosition(_value));
  _spinBox->setValue(_value);
  connectSliderSpinBox();
}

void FloatParameter::reset() {
  _value = _default;
  if (!_spinBox) return;
  disconnectSliderSpinBox();
  _slider->setValue(sliderPosition(_default));
  _spinBox->setValue(_default);
  connectSliderSpinBox();
}

void FloatParameter::timerEvent(QTimerEvent *event) {
  killTimer(event->timerId());
  _timerId = 0;
  notifyIfRelevant();
}

void FloatParameter::onSliderMoved(int position) {
  const float range = _max - _min;
  const float candidate = (float)(_min + range * (position * 0.001));
  if (candidate == _value) return;
  _value = candidate;
  _spinBox->setValue(_value);
}

void FloatParameter::onSliderValueChanged(int position) { onSliderMoved(position); }

void FloatParameter::onSpinBoxChanged(double value) {
  _value = (float)value;
  disconnectSliderSpinBox();
  _slider->setValue(sliderPosition(_value));
  connectSliderSpinBox();
  if (_timerId) killTimer(_timerId);
  _timerId = startTimer(FrovQt::NumericAnnouncementDelay, Qt::CoarseTimer);
}

void FloatParameter::connectSliderSpinBox() {
  if (_connected || !_spinBox) return;
  connect(_slider, &QSlider::sliderMoved, this, &FloatParameter::onSliderMoved);
  connect(_slider, &QSlider::valueChanged, this, &FloatParameter::onSliderValueChanged);
  connect(_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &FloatParameter::onSpinBoxChanged);
  _connected = true;
}

void FloatParameter::disconnectSliderSpinBox() {
  if (!_connected) return;
  _slider->disconnect(this);
  _spinBox->disconnect(this);
  _connected = false;
}

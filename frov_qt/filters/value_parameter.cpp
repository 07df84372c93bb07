// The one-value parameters' shared part and the slider parameters, instantiated for their types.
#include "frov_qt/filters/value_parameter.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTimerEvent>

#include "frov_qt/filters/numeric_parameter_widgets.h"
#include "frov_qt/processing/html_translator.h"

// Parses one-value declarations and keeps a slider and a spin box in step with the value.
// initFromText() leaves the arguments to readArguments(), and setValue() and reset() store the
// value before showValue() displays it. A slider move goes to the spin box, whose change stores
// the value, moves the slider and restarts a timer; only timerEvent() announces. Code that sets
// the widgets itself cuts the connections first, so that it neither loops nor starts the timer.
template <typename Value>
ValueParameter<Value>::ValueParameter(QObject *parent, const char *keyword)
    : AbstractParameter(parent, true), _keyword(keyword) {}

template <typename Value>
bool ValueParameter<Value>::initFromText(const char *text, int &length) {
  const QStringList list = parseText(_keyword, text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  if (!readArguments(list[1])) return false;
  _value = _default;
  return true;
}

template <typename Value>
void ValueParameter<Value>::setValue(const QString &value) {
  _value = valueFromText(value);
  showValue();
}

template <typename Value>
void ValueParameter<Value>::reset() {
  _value = _default;
  showValue();
}

template <typename Value, typename SpinBox>
SliderParameter<Value, SpinBox>::SliderParameter(QObject *parent, const char *keyword)
    : ValueParameter<Value>(parent, keyword) {}

template <typename Value, typename SpinBox>
SliderParameter<Value, SpinBox>::~SliderParameter() {
  deleteWidgets();
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::deleteWidgets() {
  delete _label;
  delete _slider;
  delete _spinBox;
  _label = nullptr;
  _slider = nullptr;
  _spinBox = nullptr;
  _connected = false;
}

template <typename Value, typename SpinBox>
bool SliderParameter<Value, SpinBox>::readArguments(const QString &arguments) {
  const QStringList values = arguments.split(',');
  if (values.size() != 3) return false;
  // Collected in a local array first, so that a refused number leaves the default and the limits
  // as they were.
  Value numbers[3];
  for (int i = 0; i < 3; ++i)
    if (!readNumber(values[i].trimmed(), numbers[i])) return false;
  this->_default = numbers[0];
  _min = numbers[1];
  _max = numbers[2];
  return true;
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  deleteWidgets();
  _label = new QLabel(this->_name, widget);
  _slider = new QSlider(Qt::Horizontal, widget);
  _slider->setMinimumWidth(60);
  _spinBox = new SpinBox(widget);
  // The ranges come before the values because both widgets clamp what they are given to the range
  // they have at that moment.
  setRanges();
  _slider->setValue(sliderPosition(this->_value));
  FrovQt::setDarkSliderPalette(_slider);
  _spinBox->setValue(this->_value);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_slider, row, 1, 1, 1);
  grid->addWidget(_spinBox, row, 2, 1, 1);
  // Connected last, so that filling the new widgets starts no announcement.
  connectSliderSpinBox();
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::showValue() {
  // Without a row the stored value is enough; addTo() shows it later.
  if (!_spinBox) return;
  disconnectSliderSpinBox();
  _slider->setValue(sliderPosition(this->_value));
  _spinBox->setValue(this->_value);
  connectSliderSpinBox();
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::timerEvent(QTimerEvent *event) {
  // A timer repeats until it is killed, so this makes it fire once. Clearing _timerId tells
  // onSpinBoxChanged() that none is pending.
  this->killTimer(event->timerId());
  _timerId = 0;
  this->notifyIfRelevant();
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::onSliderMoved(int position) {
  const Value candidate = valueAtSliderPosition(position);
  // One drag step can arrive as both sliderMoved and valueChanged; the second finds the value
  // already stored and stops here.
  if (candidate == this->_value) return;
  this->_value = candidate;
  // The spin box's change announces it.
  _spinBox->setValue(this->_value);
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::onSpinBoxChanged(decltype(std::declval<SpinBox>().value()) value) {
  this->_value = (Value)value;
  // Cut so that the slider's position does not come back through onSliderMoved() and replace a
  // typed value that falls between two positions.
  disconnectSliderSpinBox();
  _slider->setValue(sliderPosition(this->_value));
  connectSliderSpinBox();
  // Each change replaces the pending timer: changes at 0, 100 and 200 ms give one announcement at
  // about 500 ms.
  if (_timerId) this->killTimer(_timerId);
  _timerId = this->startTimer(FrovQt::NumericAnnouncementDelay, Qt::CoarseTimer);
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::connectSliderSpinBox() {
  if (_connected || !_spinBox) return;
  QObject::connect(_slider, &QSlider::sliderMoved, this, &SliderParameter::onSliderMoved);
  // sliderMoved covers dragging only; valueChanged also brings in the keyboard and the wheel.
  QObject::connect(_slider, &QSlider::valueChanged, this, &SliderParameter::onSliderMoved);
  using SpinValue = decltype(std::declval<SpinBox>().value());
  QObject::connect(_spinBox, QOverload<SpinValue>::of(&SpinBox::valueChanged), this,
                   &SliderParameter::onSpinBoxChanged);
  _connected = true;
}

template <typename Value, typename SpinBox>
void SliderParameter<Value, SpinBox>::disconnectSliderSpinBox() {
  if (!_connected) return;
  // Drops only the connections to this object, so the widgets' other connections stay.
  _slider->disconnect(this);
  _spinBox->disconnect(this);
  _connected = false;
}

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here; a new value type needs its own line.
template class ValueParameter<int>;
template class ValueParameter<float>;
template class ValueParameter<bool>;
template class ValueParameter<QColor>;
template class SliderParameter<int, QSpinBox>;
template class SliderParameter<float, QDoubleSpinBox>;

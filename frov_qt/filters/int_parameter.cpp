// The integer parameter: int(default, minimum, maximum).
#include "frov_qt/filters/int_parameter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <QSpinBox>
#include <QTimerEvent>

#include "frov_qt/filters/numeric_parameter_widgets.h"
#include "frov_qt/processing/html_translator.h"

IntParameter::IntParameter(QObject *parent) : AbstractParameter(parent, true) {}

IntParameter::~IntParameter() { deleteWidgets(); }

void IntParameter::deleteWidgets() {
  delete _label;
  delete _slider;
  delete _spinBox;
  _label = nullptr;
  _slider = nullptr;
  _spinBox = nullptr;
  _connected = false;
}

bool IntParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("int", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  const QStringList values = list[1].split(',');
  if (values.size() != 3) return false;
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    numbers[i] = values[i].trimmed().toInt(&ok, 10);
    if (!ok) return false;
  }
  _default = _value = numbers[0];
  _min = numbers[1];
  _max = numbers[2];
  return true;
}

void IntParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  deleteWidgets();
  _label = new QLabel(_name, widget);
  _slider = new QSlider(Qt::Horizontal, widget);
  _slider->setMinimumWidth(60);
  _slider->setRange(_min, _max);
  _slider->setValue(_value);
  FrovQt::setDarkSliderPalette(_slider);
  _spinBox = new QSpinBox(widget);
  _spinBox->setRange(_min, _max);
  _spinBox->setValue(_value);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_slider, row, 1, 1, 1);
  grid->addWidget(_spinBox, row, 2, 1, 1);
  connectSliderSpinBox();
}

QString IntParameter::textValue() const { return QString::number(_spinBox ? _spinBox->value() : _value); }

void IntParameter::setValue(const QString &value) {
  _value = value.trimmed().toInt();
  if (!_spinBox) return;
  disconnectSliderSpinBox();
  _spinBox->setValue(_value);
  _slider->setValue(_value);
  connectSliderSpinBox();
}

void IntParameter::reset() {
  _value = _default;
  if (!_spinBox) return;
  disconnectSliderSpinBox();
  _slider->setValue(_default);
  _spinBox->setValue(_default);
  connectSliderSpinBox();
}

void IntParameter::timerEvent(QTimerEvent *event) {
  killTimer(event->timerId());
  _timerId = 0;
  notifyIfRelevant();
}

void IntParameter::onSliderMoved(int value) {
  if (value == _value) return;
  _value = value;
  _spinBox->setValue(value);
}

void IntParameter::onSliderValueChanged(int value) { onSliderMoved(value); }

void IntParameter::onSpinBoxChanged(int value) {
  _value = value;
  _slider->setValue(value);
  if (_timerId) killTimer(_timerId);
  _timerId = startTimer(FrovQt::NumericAnnouncementDelay, Qt::CoarseTimer);
}

void IntParameter::connectSliderSpinBox() {
  if (_connected || !_spinBox) return;
  connect(_slider, &QSlider::sliderMoved, this, &IntParameter::onSliderMoved);
  connect(_slider, &QSlider::valueChanged, this, &IntParameter::onSliderValueChanged);
  connect(_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &IntParameter::onSpinBoxChanged);
  _connected = true;
}

void IntParameter::disconnectSliderSpinBox() {
  if (!_connected) return;
  _slider->disconnect(this);
  _spinBox->disconnect(this);
  _connected = false;
}

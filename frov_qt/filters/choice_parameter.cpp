// The choice parameter: choice([default index,] item, item, ...).
#include "frov_qt/filters/choice_parameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "frov_qt/processing/html_translator.h"

ChoiceParameter::ChoiceParameter(QObject *parent) : AbstractParameter(parent, true) {}

ChoiceParameter::~ChoiceParameter() {
  delete _label;
  delete _comboBox;
}

bool ChoiceParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("choice", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  QStringList parts = list[1].split(',');
  bool ok = false;
  const int index = parts[0].trimmed().toInt(&ok, 10);
  _default = 0;
  if (ok) {
    _default = index;
    parts.removeFirst();
  }
  _choices.clear();
  for (QString item : parts) {
    item = item.trimmed();
    if (item.startsWith('"')) item.remove(0, 1);
    if (item.endsWith('"')) item.chop(1);
    _choices.push_back(HtmlTranslator::html2txt(item, false));
  }
  _value = _default;
  return true;
}

void ChoiceParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  delete _comboBox;
  _connected = false;
  _label = new QLabel(_name, widget);
  _comboBox = new QComboBox(widget);
  _comboBox->addItems(_choices);
  _comboBox->setCurrentIndex(_value);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_comboBox, row, 1, 1, 2);
  connectComboBox();
}

QString ChoiceParameter::textValue() const { return QString::number(_comboBox ? _comboBox->currentIndex() : _value); }

void ChoiceParameter::setValue(const QString &value) {
  _value = value.trimmed().toInt();
  if (!_comboBox) return;
  disconnectComboBox();
  _comboBox->setCurrentIndex(_value);
  connectComboBox();
}

void ChoiceParameter::reset() {
  _value = _default;
  if (!_comboBox) return;
  disconnectComboBox();
  _comboBox->setCurrentIndex(_default);
  connectComboBox();
}

void ChoiceParameter::onComboBoxIndexChanged(int index) {
  _value = index;
  notifyIfRelevant();
}

void ChoiceParameter::connectComboBox() {
  if (_connected || !_comboBox) return;
  connect(_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ChoiceParameter::onComboBoxIndexChanged);
  _connected = true;
}

void ChoiceParameter::disconnectComboBox() {
  if (!_connected) return;
  _comboBox->disconnect(this);
  _connected = false;
}

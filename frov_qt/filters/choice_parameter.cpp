// The choice parameter: choice([default index,] item, item, ...).
#include "frov_qt/filters/choice_parameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "frov_qt/processing/html_translator.h"

// Holds an index into a list of items and mirrors it in a combo box. The declaration yields an
// optional default index and the items, from which addTo fills the box. A user's choice stores the
// index and notifies, while a value set by code reaches the box with the signal cut, so it is not
// announced.
ChoiceParameter::ChoiceParameter(QObject *parent) : ValueParameter(parent, "choice") {}

ChoiceParameter::~ChoiceParameter() {
  delete _label;
  delete _comboBox;
}

bool ChoiceParameter::readArguments(const QString &arguments) {
  QStringList parts = arguments.split(',');
  bool ok = false;
  // The first part is an index only if all of it is a number: "2,Red,Blue" gives default 2 and two
  // items, "Red,Blue" gives default 0 and keeps both.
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
  return true;
}

void ChoiceParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  delete _comboBox;
  // The old connection went with the old box; were the flag left up, connectComboBox would return
  // at once and the new box would never report a change.
  _connected = false;
  _label = new QLabel(_name, widget);
  _comboBox = new QComboBox(widget);
  _comboBox->addItems(_choices);
  _comboBox->setCurrentIndex(_value);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_comboBox, row, 1, 1, 2);
  // Connected last, because filling an empty box moves its index to 0, which a live connection
  // would write over _value.
  connectComboBox();
}

QString ChoiceParameter::textValue() const { return QString::number(_comboBox ? _comboBox->currentIndex() : _value); }

void ChoiceParameter::showValue() {
  if (!_comboBox) return;
  disconnectComboBox();
  _comboBox->setCurrentIndex(_value);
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

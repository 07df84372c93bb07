// The switch parameter: bool(default).
#include "frov_qt/filters/bool_parameter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPalette>

#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/dialog_settings.h"

BoolParameter::BoolParameter(QObject *parent) : AbstractParameter(parent, true) {}

BoolParameter::~BoolParameter() { delete _checkBox; }

bool BoolParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("bool", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  _default = _value = list[1].startsWith("true") || list[1].startsWith("1");
  return true;
}

void BoolParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _checkBox;
  _connected = false;
  _checkBox = new QCheckBox(_name, widget);
  _checkBox->setChecked(_value);
  if (DialogSettings::darkThemeEnabled()) {
    QPalette palette = _checkBox->palette();
    palette.setColor(QPalette::Text, DialogSettings::CheckBoxTextColor);
    palette.setColor(QPalette::Base, DialogSettings::CheckBoxBaseColor);
    _checkBox->setPalette(palette);
  }
  grid->addWidget(_checkBox, row, 0, 1, 3);
  connectCheckBox();
}

QString BoolParameter::textValue() const { return _value ? "1" : "0"; }

void BoolParameter::setValue(const QString &value) {
  _value = value == "1";
  // Left connected: a change of the box is announced like a click.
  if (_checkBox) _checkBox->setChecked(_value);
}

void BoolParameter::reset() {
  if (_checkBox) _checkBox->setChecked(_default);
  _value = _default;
}

void BoolParameter::onCheckBoxChanged(bool on) {
  _value = on;
  notifyIfRelevant();
}

void BoolParameter::connectCheckBox() {
  if (_connected || !_checkBox) return;
  connect(_checkBox, &QCheckBox::toggled, this, &BoolParameter::onCheckBoxChanged);
  _connected = true;
}

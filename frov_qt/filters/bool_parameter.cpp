// The switch parameter: bool(default).
#include "frov_qt/filters/bool_parameter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPalette>

#include "frov_qt/widgets/dialog_settings.h"

// Keeps one bool in step with a check box: the declaration's argument sets the default, a toggle
// writes the value back and notifies, and the value goes out as "1" or "0". The box exists only
// once addTo has run on a widget with a grid layout, so code that reaches for it must allow for
// null.
BoolParameter::BoolParameter(QObject *parent) : ValueParameter(parent, "bool") {}

BoolParameter::~BoolParameter() { delete _checkBox; }

bool BoolParameter::readArguments(const QString &arguments) {
  // Only the start is tested, case included: "1" and "true" give true, while "True", "0" and an
  // empty text give false.
  _default = arguments.startsWith("true") || arguments.startsWith("1");
  return true;
}

void BoolParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _checkBox;
  _checkBox = new QCheckBox(_name, widget);
  _checkBox->setChecked(_value);
  if (DialogSettings::darkThemeEnabled()) {
    QPalette palette = _checkBox->palette();
    palette.setColor(QPalette::Text, DialogSettings::CheckBoxTextColor);
    palette.setColor(QPalette::Base, DialogSettings::CheckBoxBaseColor);
    _checkBox->setPalette(palette);
  }
  grid->addWidget(_checkBox, row, 0, 1, 3);
  // Connected after setChecked, so that building the box announces nothing.
  connect(_checkBox, &QCheckBox::toggled, this, &BoolParameter::onCheckBoxChanged);
}

QString BoolParameter::textValue() const { return _value ? "1" : "0"; }

void BoolParameter::showValue() {
  if (_checkBox) _checkBox->setChecked(_value);
}

void BoolParameter::onCheckBoxChanged(bool on) {
  _value = on;
  notifyIfRelevant();
}

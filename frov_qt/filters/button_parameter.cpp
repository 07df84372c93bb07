// The button parameter: button([alignment]).
#include "frov_qt/filters/button_parameter.h"

#include <QGridLayout>
#include <QPushButton>

#include "frov_qt/processing/html_translator.h"

// Turns a press into a parameter value: the click raises a flag and then notifies, and the value
// reads "1" while the flag is up. Reading does not lower it, so the value stays "1" until clear or
// setValue does.
ButtonParameter::ButtonParameter(QObject *parent) : AbstractParameter(parent, true) {}

ButtonParameter::~ButtonParameter() { delete _pushButton; }

bool ButtonParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("button", text, length);
  if (list.size() != 2) return false;
  _text = HtmlTranslator::html2txt(list[0], false);
  _alignment = Qt::AlignHCenter;
  if (!list[1].isEmpty()) {
    const float alignment = list[1].toFloat();  // a word counts as 0
    // Exactly 0 is left and exactly 1 is right; other numbers, such as 0.5 or 2, give the centre.
    _alignment = alignment == 0.0f ? Qt::AlignLeft : alignment == 1.0f ? Qt::AlignRight : Qt::AlignCenter;
  }
  return true;
}

void ButtonParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _pushButton;
  _pushButton = new QPushButton(_text, widget);
  _pushButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  grid->addWidget(_pushButton, row, 0, 1, 3, _alignment);
  connect(_pushButton, &QPushButton::clicked, this, &ButtonParameter::onPushButtonClicked);
}

void ButtonParameter::onPushButtonClicked(bool) {
  // Raised before the notification, so that whoever reads the value in response finds "1".
  _pushed = true;
  notifyIfRelevant();
}

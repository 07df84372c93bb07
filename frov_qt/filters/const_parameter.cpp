// The constant parameter: value(text), its commas kept, so one declaration may add several arguments.
#include "frov_qt/filters/const_parameter.h"

#include "frov_qt/processing/html_translator.h"

ConstParameter::ConstParameter(QObject *parent) : AbstractParameter(parent, true) {}

bool ConstParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("value", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  _default = _value = list[1];
  return true;
}

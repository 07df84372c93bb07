// A fixed value that goes into the value string without a widget.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class ConstParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit ConstParameter(QObject *parent);
  bool isVisible() const override { return false; }
  void addTo(QWidget *, int) override {}
  QString textValue() const override { return _value; }
  void setValue(const QString &value) override { _value = value; }
  void reset() override { _value = _default; }
  bool initFromText(const char *text, int &length) override;

 private:
  QString _name;
  QString _default;
  QString _value;
};

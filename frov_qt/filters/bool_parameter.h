// A switch shown as a check box, announced at once.
#pragma once

#include "frov_qt/filters/value_parameter.h"

class QCheckBox;

class BoolParameter : public ValueParameter<bool> {
  Q_OBJECT

 public:
  explicit BoolParameter(QObject *parent);
  ~BoolParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;

 private:
  bool readArguments(const QString &arguments) override;
  bool valueFromText(const QString &text) const override { return text == "1"; }
  // Left connected: a change of the box is announced like a click.
  void showValue() override;
  void onCheckBoxChanged(bool on);

  QCheckBox *_checkBox = nullptr;
};

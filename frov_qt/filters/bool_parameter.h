// A switch shown as a check box, announced at once.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QCheckBox;

class BoolParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit BoolParameter(QObject *parent);
  ~BoolParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onCheckBoxChanged(bool on);

 private:
  void connectCheckBox();

  QString _name;
  bool _default = false;
  bool _value = false;
  QCheckBox *_checkBox = nullptr;
  bool _connected = false;
};

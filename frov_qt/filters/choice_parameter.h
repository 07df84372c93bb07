// One item of a list, chosen in a combo box and announced at once.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QComboBox;
class QLabel;

class ChoiceParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit ChoiceParameter(QObject *parent);
  ~ChoiceParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onComboBoxIndexChanged(int index);

 private:
  void connectComboBox();
  void disconnectComboBox();

  QString _name;
  int _default = 0;
  int _value = 0;
  QLabel *_label = nullptr;
  QComboBox *_comboBox = nullptr;
  QStringList _choices;
  bool _connected = false;
};

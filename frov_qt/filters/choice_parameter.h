// One item of a list, chosen in a combo box and announced at once.
#pragma once

#include <QStringList>

#include "frov_qt/filters/value_parameter.h"

class QComboBox;
class QLabel;

class ChoiceParameter : public ValueParameter<int> {
  Q_OBJECT

 public:
  explicit ChoiceParameter(QObject *parent);
  ~ChoiceParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;

 private:
  // [default index,] item, item, ...
  bool readArguments(const QString &arguments) override;
  int valueFromText(const QString &text) const override { return text.trimmed().toInt(); }
  // Unannounced.
  void showValue() override;
  void onComboBoxIndexChanged(int index);
  void connectComboBox();
  void disconnectComboBox();

  QLabel *_label = nullptr;
  QComboBox *_comboBox = nullptr;
  QStringList _choices;
  bool _connected = false;
};

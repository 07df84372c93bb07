// A colour, with or without opacity, picked in a colour dialog from a swatch button.
#pragma once

#include <QColor>
#include <QPixmap>

#include "frov_qt/filters/value_parameter.h"

class QLabel;
class QPushButton;

class ColorParameter : public ValueParameter<QColor> {
  Q_OBJECT

 public:
  explicit ColorParameter(QObject *parent);
  ~ColorParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;

 private:
  bool readArguments(const QString &arguments) override;
  QColor valueFromText(const QString &text) const override;
  void showValue() override;
  void onButtonPressed();
  void updateButtonColor();

  // Four components declared: the value has an opacity, and the dialog offers one.
  bool _alphaChannel = false;
  QLabel *_label = nullptr;
  QPushButton *_button = nullptr;
  QPixmap _pixmap;
};

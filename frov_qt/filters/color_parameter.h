// A colour, with or without opacity, picked in a colour dialog from a swatch button.
#pragma once

#include <QColor>
#include <QPixmap>

#include "frov_qt/filters/abstract_parameter.h"

class QLabel;
class QPushButton;

class ColorParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit ColorParameter(QObject *parent);
  ~ColorParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onButtonPressed();

 private:
  void updateButtonColor();

  QString _name;
  QColor _default;
  QColor _value;
  // Four components declared: the value has an opacity, and the dialog offers one.
  bool _alphaChannel = false;
  QLabel *_label = nullptr;
  QPushButton *_button = nullptr;
  QPixmap _pixmap;
};

// A push button whose value is "1" for the one run after a press and "0" otherwise.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QPushButton;

class ButtonParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit ButtonParameter(QObject *parent);
  ~ButtonParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override { return _pushed ? "1" : "0"; }
  void setValue(const QString &value) override { _pushed = value == "1"; }
  void clear() override { _pushed = false; }
  void reset() override {}
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onPushButtonClicked(bool);

 private:
  bool _pushed = false;
  QString _text;
  QPushButton *_pushButton = nullptr;
  Qt::Alignment _alignment = Qt::AlignHCenter;
};

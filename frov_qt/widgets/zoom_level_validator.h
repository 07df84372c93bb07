// What the zoom selector accepts as typed: a number up to 4000 with at most 3 decimals, an optional " %".
#pragma once

#include <QValidator>

class QDoubleValidator;

class ZoomLevelValidator : public QValidator {
  Q_OBJECT

 public:
  explicit ZoomLevelValidator(QObject *parent);
  State validate(QString &input, int &pos) const override;

 private:
  QDoubleValidator *_doubleValidator;
};

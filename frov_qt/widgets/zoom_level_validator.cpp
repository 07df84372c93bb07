// The zoom selector's validator: the number before the percent sign goes to a double validator.
#include "frov_qt/widgets/zoom_level_validator.h"

#include <QDoubleValidator>
#include <QRegularExpression>

ZoomLevelValidator::ZoomLevelValidator(QObject *parent)
    : QValidator(parent), _doubleValidator(new QDoubleValidator(1e-10, 4000, 3, parent)) {
  _doubleValidator->setNotation(QDoubleValidator::StandardNotation);
}

QValidator::State ZoomLevelValidator::validate(QString &input, int &pos) const {
  static const QRegularExpression trailingPercent(" ?%?$");
  QString number = input;
  number.remove(trailingPercent);
  return _doubleValidator->validate(number, pos);
}

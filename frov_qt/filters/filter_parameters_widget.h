// The parameters panel of a filter. So far only its value-string rebuilding, which the repeat run uses.
#pragma once

#include <QString>
#include <QStringList>

class FilterParametersWidget {
 public:
  // The value string of plain values: joined by ",", a value whose flag is '1' enclosed in double
  // quotes with its own double quotes escaped as the text parameter does. Empty when the counts
  // differ or there are no values.
  static QString flattenParameterList(const QStringList &values, const QString &quoted);
};

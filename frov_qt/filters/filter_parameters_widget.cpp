// The value string of plain values and their quoting flags.
#include "frov_qt/filters/filter_parameters_widget.h"

QString FilterParametersWidget::flattenParameterList(const QStringList &values, const QString &quoted) {
  if (values.isEmpty() || values.size() != quoted.size()) return QString();
  QString result;
  for (int i = 0; i < values.size(); ++i) {
    if (i) result += ",";
    if (quoted[i] == '1') {
      // Unescaped, a double quote inside the value would end it and add items to the command line.
      QString value = values[i];
      result += "\"" + value.replace("\"", "\\\"") + "\"";
    } else {
      result += values[i];
    }
  }
  return result;
}

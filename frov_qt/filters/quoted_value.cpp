// Quoting of text, file and folder values for the command line.
#include "frov_qt/filters/quoted_value.h"

// Holds a run of backslashes back until what follows decides its length: one backslash stays one
// before a letter, becomes three before a double quote and two at the end.
QString FrovQt::quotedValue(const QString &value) {
  QString result;
  result.reserve(value.size() + 2);
  result += '"';
  int backslashes = 0;
  for (const QChar c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      result += QString(2 * backslashes + 1, '\\');
      result += '"';
    } else {
      result += QString(backslashes, '\\');
      result += c;
    }
    backslashes = 0;
  }
  result += QString(2 * backslashes, '\\');
  result += '"';
  return result;
}

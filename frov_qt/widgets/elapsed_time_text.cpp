// Elapsed-time texts.
#include "frov_qt/widgets/elapsed_time_text.h"

// Turns milliseconds into padded clock text: negatives count as zero, part seconds are cut, so
// 3661999 gives "01:01:01".
QString FrovQt::hoursMinutesSecondsText(long long milliseconds) {
  const long long seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
  return QString("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

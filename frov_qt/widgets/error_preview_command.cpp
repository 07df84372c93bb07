// The error-preview command line.
#include "frov_qt/widgets/error_preview_command.h"

#include "frov_qt/processing/identity.h"
#include "frov_qt/widgets/dialog_settings.h"

namespace {

// The text as the inside of a double-quoted item: a quote must not end it, and backslashes before a
// quote or at the end must not escape the closing quote.
QByteArray quotedItemContent(const QByteArray &text) {
  QByteArray quoted;
  int pendingBackslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++pendingBackslashes;
      continue;
    }
    if (c == '"') quoted.append(QByteArray(2 * pendingBackslashes, '\\')).append("\\\"");
    else quoted.append(QByteArray(pendingBackslashes, '\\')).append(c);
    pendingBackslashes = 0;
  }
  quoted.append(QByteArray(2 * pendingBackslashes, '\\'));
  return quoted;
}

}  // namespace

QByteArray FrovQt::errorPreviewCommandLine(const QString &message, int width, int height) {
  QByteArray line = commandFromOutputMessageMode(DialogSettings::outputMessageMode());
  line += QString(" _host=%1 _tk=qt").arg(HostApplicationShortname).toLocal8Bit();
  line += QString(" _preview_width=%1 _preview_height=%2").arg(width).arg(height).toLocal8Bit();
  line += " gui_error_preview \"" + quotedItemContent(message.toLocal8Bit()) + "\"";
  return line;
}

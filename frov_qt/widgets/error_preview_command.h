// The command line that asks the library for the picture of a failed preview.
#pragma once

#include <QByteArray>
#include <QString>

namespace FrovQt {
// The verbosity of the configured message mode, the host and size variables, then
// gui_error_preview with the message as one double-quoted item, in the local 8-bit encoding.
QByteArray errorPreviewCommandLine(const QString &message, int width, int height);
}  // namespace FrovQt

// Files of the resource folder written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace FrovQt {

enum class WholeSave { Saved, NotCreated, NotWritten };

// Writes bytes under a temporary name and renames it to path only when every byte is on disk, so
// a failed save leaves the old file as it was.
WholeSave saveWhole(const QString &path, const QByteArray &bytes);

}  // namespace FrovQt

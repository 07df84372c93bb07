// Files of the resource folder written whole or not at all.
#include "frov_qt/processing/whole_save.h"

#include <QSaveFile>

namespace FrovQt {

WholeSave saveWhole(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  // Unbuffered: a write the system cuts short (a full disk, a size limit) shows in write()'s
  // count, while a buffered flush inside commit() would still report success.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return WholeSave::NotCreated;
  // The temporary file goes with `file` when it is not committed.
  if (file.write(bytes) != bytes.size()) return WholeSave::NotWritten;
  return file.commit() ? WholeSave::Saved : WholeSave::NotWritten;
}

}  // namespace FrovQt

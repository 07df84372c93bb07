// The plug-in's resource folder: the interpreter's configuration folder.
#include <QFileInfo>

#include "frov/frov.h"
#include "frov_qt/processing/identity.h"

namespace FrovQt {

QString &path_rc(bool create) {
  static QString path;
  const QString folder = QString::fromLocal8Bit(frov::path_rc(nullptr));
  if (QFileInfo(folder).isDir()) path = folder;
  else if (create && frov::init_rc(nullptr)) path = QString::fromLocal8Bit(frov::path_rc(nullptr));
  else path.clear();
  return path;
}

}  // namespace FrovQt

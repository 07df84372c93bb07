// Dark-theme icons: the picture and a darker disabled form.
#include "frov_qt/widgets/icon_loader.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

QIcon IconLoader::getForDarkTheme(const QString &name) {
  const QPixmap pixmap(QString(":/icons/dark/%1.png").arg(name));
  QIcon icon(pixmap);
  if (pixmap.isNull()) return icon;
  QImage disabled = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < disabled.height(); ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(disabled.scanLine(y));
    for (int x = 0; x < disabled.width(); ++x) {
      const QColor darker = QColor::fromRgba(line[x]).darker(200);
      line[x] = qRgba(darker.red(), darker.green(), darker.blue(), qAlpha(line[x]));
    }
  }
  icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
  return icon;
}

// Dark-theme icons: the picture and a dimmed disabled form.
#include "frov_qt/widgets/icon_loader.h"

#include <QImage>

// A picture that loads gets a second, dimmed form for the disabled, unchecked state; a missing
// resource returns early with a null icon, since there are no pixels to dim.
QIcon IconLoader::getForDarkTheme(const QString &name) {
  const QPixmap pixmap(QString(":/icons/dark/%1.png").arg(name));
  QIcon icon(pixmap);
  if (pixmap.isNull()) return icon;
  icon.addPixmap(darkerPixmap(pixmap), QIcon::Disabled, QIcon::Off);
  return icon;
}

QPixmap IconLoader::darkerPixmap(const QPixmap &pixmap) {
  // Unpremultiplied 32-bit pixels let each row be read and written as QRgb.
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  // The cast truncates: 255 gives 102, 128 gives 51.
  const auto dim = [](int channel) { return (int)(channel * 0.4); };
  for (int y = 0; y < image.height(); ++y) {
    QRgb *const line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      line[x] = qAlpha(pixel) ? qRgba(dim(qRed(pixel)), dim(qGreen(pixel)), dim(qBlue(pixel)), dim(qAlpha(pixel))) : 0;
    }
  }
  return QPixmap::fromImage(image);
}

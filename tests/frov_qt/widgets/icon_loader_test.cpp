// The dimmed picture of disabled dark-theme icons.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "frov_qt/widgets/icon_loader.h"

namespace {

// Channels of 0 and 255 only: a pixmap may hold its pixels premultiplied, which other values would
// not survive.
TEST(IconLoader, DarkerPixmapDimsAllFourChannels) {
  const struct {
    QRgb in;
    QRgb out;
  } cases[] = {
      {qRgba(255, 255, 255, 255), qRgba(102, 102, 102, 102)},
      {qRgba(255, 0, 255, 255), qRgba(102, 0, 102, 102)},
      {qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 102)},
      // Fully transparent: transparent black, whatever colour it held.
      {qRgba(200, 50, 255, 0), qRgba(0, 0, 0, 0)},
      {qRgba(0, 0, 0, 1), qRgba(0, 0, 0, 0)},
  };
  QImage image(int(sizeof cases / sizeof cases[0]), 1, QImage::Format_ARGB32);
  for (int x = 0; x < image.width(); ++x) image.setPixel(x, 0, cases[x].in);
  const QImage dimmed =
      IconLoader::darkerPixmap(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(dimmed.size(), image.size());
  for (int x = 0; x < image.width(); ++x) {
    const QRgb pixel = dimmed.pixel(x, 0);
    EXPECT_EQ(qAlpha(pixel), qAlpha(cases[x].out)) << x;
    EXPECT_EQ(qRed(pixel), qRed(cases[x].out)) << x;
    EXPECT_EQ(qGreen(pixel), qGreen(cases[x].out)) << x;
    EXPECT_EQ(qBlue(pixel), qBlue(cases[x].out)) << x;
  }
}

TEST(IconLoader, AMissingIconIsEmpty) { EXPECT_TRUE(IconLoader::getForDarkTheme("no-such-icon").isNull()); }

}  // namespace

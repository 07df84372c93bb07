// calibrate_image, image2uchar and the QImage converters.
#include <gtest/gtest.h>

#include <vector>

#include <QImage>

#include "frov_qt/processing/image_conversion.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

// A 1x1 image with the given channel values.
template<typename T>
Lumo<T> pixel(std::vector<T> values) {
  // One voxel whose spectrum is the number of values, so the list's length picks the channel count
  // that a test starts from.
  Lumo<T> img(1, 1, 1, (unsigned int)values.size());
  for (std::size_t c = 0; c < values.size(); ++c) img((unsigned int)0, 0, 0, (unsigned int)c) = values[c];
  return img;
}

// Storage order is plane by plane: all of channel 0, then all of channel 1, and so on. A 2x1 image
// with two channels comes out as x0c0, x1c0, x0c1, x1c1, not pixel by pixel.
template<typename T>
std::vector<float> valuesOf(const Lumo<T> &img) {
  return std::vector<float>(img.begin(), img.end());
}

// Each row gives the channels in, the count asked for and the channels expected. Without the
// preview flag an alpha is dropped, as in {40, 128} to {40}; with it, the colour is blended over
// the checkerboard. An alpha that has to be added is 255. Six channels are cut to the first ones,
// not averaged: to 2 they give {1, 2}, while three channels give the mean and an alpha. Targets of
// 5 and 0 leave the image as it was.
TEST(CalibrateImage, BringsOnePixelToEachChannelCount) {
  const struct {
    std::vector<float> in;
    int n;
    bool preview;
    std::vector<float> out;
  } cases[] = {
      {{30, 60, 90}, 1, false, {60}},
      {{30, 60, 90, 0}, 1, true, {95}},  // blend with alpha 0 over the checkerboard grey 96
      {{255, 255}, 1, true, {254}},      // the blend divides by 256
      {{40, 128}, 1, false, {40}},
      {{7}, 2, false, {7, 255}},
      {{30, 60, 90}, 2, false, {60, 255}},
      {{30, 60, 90, 11}, 2, false, {60, 11}},
      {{5}, 3, false, {5, 5, 5}},
      {{40, 128}, 3, false, {40, 40, 40}},
      {{1, 2, 3, 4}, 3, false, {1, 2, 3}},
      {{5}, 4, false, {5, 5, 5, 255}},
      {{40, 128}, 4, false, {40, 40, 40, 128}},
      {{1, 2, 3}, 4, false, {1, 2, 3, 255}},
      {{1, 2, 3, 4, 5, 6}, 4, false, {1, 2, 3, 4}},
      {{1, 2, 3, 4, 5, 6}, 2, false, {1, 2}},
      {{1, 2, 3}, 5, false, {1, 2, 3}},
      {{1, 2, 3}, 0, false, {1, 2, 3}},
  };
  for (const auto &c : cases) {
    Lumo<float> img = pixel(c.in);
    FrovQt::calibrate_image(img, c.n, c.preview);
    EXPECT_EQ(valuesOf(img), c.out) << c.in.size() << " channels to " << c.n;
  }
}

TEST(CalibrateImage, GreyOfBytesDoesNotOverflowAndTheCheckerboardAlternatesEveryEightPixels) {
  Lumo<unsigned char> bytes = pixel<unsigned char>({250, 251, 252});
  // The sum 250 + 251 + 252 = 753 does not fit a byte: kept in one it would wrap to 241 and give
  // 80 in place of 251.
  FrovQt::calibrate_image(bytes, 1, false);
  EXPECT_EQ(bytes(0, 0, 0, 0), 251);

  Lumo<float> img(16, 1, 1, 2, 0.0f);  // grey 0, alpha 0: only the checkerboard shows
  FrovQt::calibrate_image(img, 1, true);
  // Pixels 0 and 8 lie in neighbouring squares. With alpha 0 the first shows 96 * 255 / 256 =
  // 95.6, cut to 95.
  EXPECT_EQ(img(0), 95.0f);
  EXPECT_EQ(img(8), 159.0f);
}

TEST(ImageToUchar, PacksChannelsPixelByPixelKeepingLowBits) {
  Lumo<float> img(2, 1, 1, 3);
  // Three planes of two pixels: {1, 2}, {10, 20} and {256, 300.7}. Pixel 0 packs to 1, 10, 0 since
  // 256 has a zero low byte, and pixel 1 to 2, 20, 44 since 300 - 256 = 44.
  const float planes[] = {1, 2, 10, 20, 256, 300.7f};
  std::copy(planes, planes + 6, img.begin());
  FrovQt::image2uchar(img);
  // The packed bytes replace the floats at the start of the image's own buffer, so after the call
  // its values can no longer be read as floats.
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(img.data());
  EXPECT_EQ(std::vector<int>(bytes, bytes + 6), (std::vector<int>{1, 10, 0, 2, 20, 44}));
  EXPECT_TRUE(hasAlphaChannel(Lumo<float>(1, 1, 1, 2)));
  EXPECT_FALSE(hasAlphaChannel(Lumo<float>(1, 1, 1, 3)));
}

TEST(ImageConverter, ClampsValuesAndPicksTheFormatByChannelCount) {
  Lumo<float> grey(3, 1, 1, 1);
  // One value below the range, one with a fraction and one above it: they become 0, 12 (cut, not
  // rounded to 13) and 255.
  grey(0) = -3;
  grey(1) = 12.7f;
  grey(2) = 300;
  QImage out;
  ImageConverter::convert(grey, out);
  ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(std::vector<int>(out.constScanLine(0), out.constScanLine(0) + 3), (std::vector<int>{0, 12, 255}));

  Lumo<float> greyAlpha = pixel<float>({40, 128});
  // The same QImage is used again, so the conversion has to replace its format and size as well as
  // its pixels.
  ImageConverter::convert(greyAlpha, out);
  ASSERT_EQ(out.format(), QImage::Format_ARGB32);
  EXPECT_EQ(out.pixel(0, 0), qRgba(40, 40, 40, 128));

  // An empty input must clear the picture left by the conversion before it, or a stale image would
  // stay on show.
  ImageConverter::convert(Lumo<float>(), out);
  EXPECT_TRUE(out.isNull());
}

TEST(ImageConverter, MoreThanFourChannelsShowChannelZeroOnAClearedImage) {
  Lumo<float> img(4, 2, 1, 5, 200.0f);
  QImage out;
  ImageConverter::convert(img, out);
  ASSERT_EQ(out.format(), QImage::Format_RGB888);
  for (int y = 0; y < 2; ++y) {
    const uchar *line = out.constScanLine(y);
    // RGB888 takes three bytes a pixel, so a row of 4 pixels is 12 bytes.
    EXPECT_EQ(std::vector<int>(line, line + 12), (std::vector<int>{200, 200, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

TEST(ImageConverter, QtImagesBecomeChannelsAndOtherFormatsChangeNothing) {
  QImage argb(2, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, qRgba(1, 2, 3, 4));
  argb.setPixel(1, 0, qRgba(5, 6, 7, 8));
  Lumo<float> img;
  ImageConverter::convert(argb, img);
  // Red, green, blue and alpha each become a plane, so the two pixels' values alternate: 1, 5 are
  // the reds and 4, 8 the alphas.
  EXPECT_EQ(valuesOf(img), (std::vector<float>{1, 5, 2, 6, 3, 7, 4, 8}));

  QImage rgb(1, 1, QImage::Format_RGB888);
  rgb.setPixel(0, 0, qRgb(9, 8, 7));
  ImageConverter::convert(rgb, img);
  EXPECT_EQ(valuesOf(img), (std::vector<float>{9, 8, 7}));

  // RGB32 is not converted: the target keeps both the size and the values of the RGB888 pixel
  // before it. The new QImage's pixels are uninitialised, but nothing here depends on them.
  ImageConverter::convert(QImage(3, 3, QImage::Format_RGB32), img);
  EXPECT_EQ(valuesOf(img), (std::vector<float>{9, 8, 7}));
}

}  // namespace

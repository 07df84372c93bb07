// Preview composition: picking the outputs by preview mode, calibrating and stacking them.
#include "frov_qt/processing/preview_image.h"

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "frov/frov.h"
#include "frov_qt/processing/image_conversion.h"
#include "frov_qt/processing/updater.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace FrovQt {

namespace {

// Copies of images [first, last]; those the list does not hold are empty.
LumoList<float> copiesOf(const LumoList<float> &images, unsigned int first, unsigned int last) {
  LumoList<float> copies;
  for (unsigned int i = first; i <= last; ++i) copies.insert(i < images.size() ? images[i] : Lumo<float>());
  return copies;
}

void errorPicture(Lumo<float> &result, int width, int height) {
  QImage picture(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32);
  if (picture.isNull()) {
    result.assign();
    return;
  }
  picture.fill(QColor(40, 40, 40, 200));
  QPainter painter(&picture);
  painter.setPen(Qt::green);
  painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, "Preview error (handling preview mode)");
  painter.end();
  ImageConverter::convert(picture, result);
}

}  // namespace

void buildPreviewImage(const LumoList<float> &images, Lumo<float> &result, FrovQt::PreviewMode previewMode,
                       int previewWidth, int previewHeight) {
  LumoList<float> preview;
  switch (previewMode) {
    case FrovQt::FirstOutput:
    case FrovQt::SecondOutput:
    case FrovQt::ThirdOutput:
    case FrovQt::FourthOutput:
      if (images.size() > (unsigned int)previewMode) preview.insert(images[(unsigned int)previewMode]);
      break;
    case FrovQt::First2SecondOutput:
      preview = copiesOf(images, 0, 1);
      break;
    case FrovQt::First2ThirdOutput:
      preview = copiesOf(images, 0, 2);
      break;
    case FrovQt::First2FourthOutput:
      preview = copiesOf(images, 0, 3);
      break;
    default:
      preview = images;
      break;
  }
  int channels = 0;
  for (unsigned int i = 0; i < preview.size(); ++i) channels = std::max(channels, preview[i].spectrum());
  // A grey or colour result always gets an alpha channel.
  if (channels == 1 || channels == 3) ++channels;
  for (unsigned int i = 0; i < preview.size(); ++i) calibrate_image(preview[i], channels, true);

  if (preview.size() == 1) {
    result.swap(preview[0]);
    return;
  }
  if (!preview.size()) {
    result.assign();
    return;
  }
  try {
    LumoList<char> names;
    frov interpreter("v - gui_preview", preview, names, FrovStdLib::Array.constData(), true, nullptr, nullptr);
    if (preview.size()) result.swap(preview[0]);
    else result.assign();
  } catch (...) {
    errorPicture(result, previewWidth, previewHeight);
  }
}

}  // namespace FrovQt

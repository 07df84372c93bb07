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

// Images [first, last] of the list, copied, or taken out of it when it is owned; those the list
// does not hold are empty.
LumoList<float> picked(const LumoList<float> &images, unsigned int first, unsigned int last,
                       LumoList<float> *owned) {
  // The size comes from the range, not from what the list holds: first 0 and last 2 with two
  // images give three entries, the third left empty.
  LumoList<float> preview(last - first + 1);
  for (unsigned int i = first; i <= last && i < images.size(); ++i) {
    // The swap leaves an empty image in the owned list but keeps its length, so the loop's bound
    // on images.size() still holds when both parameters refer to the same list.
    if (owned) preview[i - first].swap((*owned)[i]);
    else preview[i - first] = images[i];
  }
  return preview;
}

LumoList<float> pickedByMode(const LumoList<float> &images, FrovQt::PreviewMode previewMode,
                             LumoList<float> *owned) {
  switch (previewMode) {
    case FrovQt::FirstOutput:
    case FrovQt::SecondOutput:
    case FrovQt::ThirdOutput:
    case FrovQt::FourthOutput:
      // The enumerator's number doubles as the index of the image, so these four modes depend on
      // their numeric values in modes.h.
      if (images.size() > (unsigned int)previewMode)
        return picked(images, (unsigned int)previewMode, (unsigned int)previewMode, owned);
      return LumoList<float>();
    case FrovQt::First2SecondOutput:
      return picked(images, 0, 1, owned);
    case FrovQt::First2ThirdOutput:
      return picked(images, 0, 2, owned);
    case FrovQt::First2FourthOutput:
      return picked(images, 0, 3, owned);
    default:
      // size() is unsigned, so size() - 1 would wrap round to the largest value for an empty list.
      if (!images.size()) return LumoList<float>();
      return picked(images, 0, images.size() - 1, owned);
  }
}

void errorPicture(Lumo<float> &result, int width, int height) {
  // A negative side becomes 0, and an image with a side of 0 is null. QPainter cannot draw on a
  // null image, so the result is then simply emptied.
  QImage picture(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32);
  if (picture.isNull()) {
    result.assign();
    return;
  }
  picture.fill(QColor(40, 40, 40, 200));
  QPainter painter(&picture);
  painter.setPen(Qt::green);
  painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, "Preview error (handling preview mode)");
  // Painting has to be finished before the pixels are read by the conversion.
  painter.end();
  ImageConverter::convert(picture, result);
}

// The largest channel count decides for the whole list: a grey image (1) beside a colour one (3)
// gives 3, raised to 4, and both are calibrated to 4. Counts of 2 and 4 stay as they are.
void composePreview(LumoList<float> &preview, Lumo<float> &result, int previewWidth, int previewHeight) {
  int channels = 0;
  for (unsigned int i = 0; i < preview.size(); ++i) channels = std::max(channels, preview[i].spectrum());
  // A grey or colour result always gets an alpha channel.
  if (channels == 1 || channels == 3) ++channels;
  for (unsigned int i = 0; i < preview.size(); ++i) calibrate_image(preview[i], channels, true);

  // A single image needs no stacking, so it is handed over without starting the interpreter.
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
    // The command runs within the constructor and changes the list in place. Its library text is
    // FrovStdLib::Array, which has to be filled before a preview with several images is composed.
    frov interpreter("v - gui_preview", preview, names, FrovStdLib::Array.constData(), true, nullptr, nullptr);
    if (preview.size()) result.swap(preview[0]);
    else result.assign();
  } catch (...) {
    errorPicture(result, previewWidth, previewHeight);
  }
}

}  // namespace

void buildPreviewImage(const LumoList<float> &images, Lumo<float> &result, FrovQt::PreviewMode previewMode,
                       int previewWidth, int previewHeight) {
  // Without an owner the images are copied, so the calibration and stacking leave the caller's
  // list untouched.
  LumoList<float> preview = pickedByMode(images, previewMode, nullptr);
  composePreview(preview, result, previewWidth, previewHeight);
}

void buildPreviewImage(LumoList<float> &&images, Lumo<float> &result, FrovQt::PreviewMode previewMode,
                       int previewWidth, int previewHeight) {
  // The list is passed both as source and as owner. Only the images that the mode picks are taken;
  // the others stay in it.
  LumoList<float> preview = pickedByMode(images, previewMode, &images);
  composePreview(preview, result, previewWidth, previewHeight);
}

}  // namespace FrovQt

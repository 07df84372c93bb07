// The picture of a preview: the output images that the preview mode names, composed into one.
#pragma once

#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"

namespace FrovQt {

// The images of the mode, each given an alpha channel when it is grey or colour, stacked below
// each other when there are several; empty when the mode names no existing image. A composition
// that fails gives a picture of previewWidth x previewHeight saying so.
void buildPreviewImage(const lumo_library::LumoList<float> &images, lumo_library::Lumo<float> &result,
                       FrovQt::PreviewMode previewMode, int previewWidth, int previewHeight);
// The same, taking the images out of a list that is not needed afterwards instead of copying them.
void buildPreviewImage(lumo_library::LumoList<float> &&images, lumo_library::Lumo<float> &result,
                       FrovQt::PreviewMode previewMode, int previewWidth, int previewHeight);

}  // namespace FrovQt

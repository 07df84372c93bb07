// Reading the editor's layers into image lists with their layer-name strings.
#include <gegl.h>

#include <QString>

#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/host/host.h"
#include "frov_qt/host/layer_name.h"
#include "frov_qt/processing/layer_pixels.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace FrovQt {
namespace Gimp {

// -1 names no image. The functions below read this global instead of taking an image, so it has to
// be set before they are called.
gint32 currentImage = -1;

// Walks the tree with a stack of its own instead of recursion. A popped group is replaced by its
// children, pushed last to first so that the topmost pops next. Top level A, G(B, C), D: A is
// popped, then G, whose C and B go on above D, which gives A, B, C, D.
std::vector<FlatLayer> flatLayerList(gint32 image) {
  std::vector<FlatLayer> flat;
  std::vector<gint32> stack;
  // Takes over the id array and frees it; a count of 0 pushes nothing.
  const auto pushReversed = [&](gint *ids, gint count) {
    for (gint i = count - 1; i >= 0; --i) stack.push_back(ids[i]);
    g_free(ids);
  };
  gint count = 0;
  gint *const top = gimp_image_get_layers(image, &count);
  pushReversed(top, count);
  while (!stack.empty()) {
    const gint32 id = stack.back();
    stack.pop_back();
    if (gimp_item_is_group(id)) {
      gint children = 0;
      gint *const content = gimp_item_get_children(id, &children);
      pushReversed(content, children);
    } else {
      // The flag is the layer's own visibility; that of the groups around it is not looked at.
      flat.push_back({id, gimp_item_get_visible(id) != FALSE});
    }
  }
  return flat;
}

gint32 activeLayer(gint32 image) {
  const gint32 active = gimp_image_get_active_layer(image);
  return active >= 0 && !gimp_item_is_group(active) ? active : -1;
}

// Without a selection GIMP reports the whole image's bounds, so x and y are overwritten even
// though the result is false. Only a failed call leaves them alone.
bool selectionCorner(gint32 image, int &x, int &y) {
  gboolean nonEmpty = FALSE;
  gint x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!gimp_selection_bounds(image, &nonEmpty, &x1, &y1, &x2, &y2)) return false;
  x = x1;
  y = y1;
  return nonEmpty != FALSE;
}

// Without a selection the region is the whole layer. An empty overlap returns false, but region
// has been overwritten by then.
bool maskIntersect(gint32 layer, Region &region) {
  gint x = 0, y = 0, w = 0, h = 0;
  if (!gimp_drawable_mask_intersect(layer, &x, &y, &w, &h)) return false;
  region = {x, y, w, h};
  return !region.isEmpty();
}

const Babl *floatFormat(int spectrum) {
  switch (spectrum) {
    case 1: return babl_format("Y' float");
    case 2: return babl_format("Y'A float");
    case 3: return babl_format("R'G'B' float");
    default: return babl_format("R'G'B'A float");
  }
}

namespace {
std::vector<int> selectedLayers(InputMode mode) {
  return selectLayers(flatLayerList(currentImage), activeLayer(currentImage), mode);
}
}  // namespace

}  // namespace Gimp
}  // namespace FrovQt

using namespace FrovQt::Gimp;

// Width and height are maximised separately and may come from different layers: 100x20 and 30x80
// give 100x80.
void frov_qt_get_layers_extent(int *width, int *height, FrovQt::InputMode mode) {
  *width = *height = 0;
  for (const int layer : selectedLayers(mode)) {
    FrovQt::Region region;
    if (!gimp_item_is_valid(layer) || !maskIntersect(layer, region)) continue;
    if (region.width > *width) *width = region.width;
    if (region.height > *height) *height = region.height;
  }
}

void frov_qt_get_image_size(int *width, int *height) {
  *width = *height = 0;
  if (flatLayerList(currentImage).empty()) return;
  const gint32 active = gimp_image_get_active_layer(currentImage);
  if (active < 0) return;
  const gint32 image = gimp_item_get_image(active);
  *width = gimp_image_width(image);
  *height = gimp_image_height(image);
}

// The record, images and names share the index of the selected layers. A skipped layer keeps its
// slot with its id and an empty image, so that results can later be matched to inputs by index.
FrovQt::InputLayers frov_qt_get_cropped_images(LumoList<float> &images, LumoList<char> &names, double x, double y,
                                               double width, double height, FrovQt::InputMode mode, double zoom) {
  const std::vector<int> layers = selectedLayers(mode);
  FrovQt::InputLayers record(layers.size());
  images.assign((unsigned int)layers.size());
  names.assign((unsigned int)layers.size());
  if (layers.empty()) return record;

  int selectionX = 0, selectionY = 0;
  const bool hasSelection = selectionCorner(currentImage, selectionX, selectionY);

  for (std::size_t i = 0; i < layers.size(); ++i) {
    const gint32 layer = layers[i];
    record[i].id = layer;
    // Reused slots must not carry a previous read's image into a skipped layer's place.
    images[(unsigned int)i].assign();
    names[(unsigned int)i].assign();
    FrovQt::Region selected;
    if (!gimp_item_is_valid(layer) || !maskIntersect(layer, selected)) continue;
    // Colour channels plus alpha: RGB with alpha gives 4, gray without alpha gives 1.
    const int spectrum = (gimp_drawable_is_rgb(layer) ? 3 : 1) + (gimp_drawable_has_alpha(layer) ? 1 : 0);
    const FrovQt::Region region =
        FrovQt::readRegion(selected, gimp_drawable_width(layer), gimp_drawable_height(layer), x, y, width, height);
    if (region.isEmpty()) continue;
    // The size before the zoom's reduction. sameSizes compares results with it when they are
    // written back in place.
    record[i].width = region.width;
    record[i].height = region.height;
    record[i].spectrum = spectrum;

    int px = selectionX, py = selectionY;
    if (!hasSelection) gimp_drawable_offsets(layer, &px, &py);
    gchar *const layerName = gimp_item_get_name(layer);
    const QString name = FrovQt::layerNameString((int)gimp_layer_get_mode(layer), (float)gimp_layer_get_opacity(layer),
                                                 px, py, QString::fromUtf8(layerName));
    g_free(layerName);
    Lumo<char>::string(name.toUtf8().constData()).move_to(names[(unsigned int)i]);

    // A reduced width of 0 leaves the image empty, while its name and record are already filled
    // in.
    int reducedWidth = 0, reducedHeight = 0;
    FrovQt::reducedSize(region.width, region.height, zoom, reducedWidth, reducedHeight);
    if (!reducedWidth) continue;
    Lumo<float> pixels;
    readPixels(layer, region, spectrum, reducedWidth, reducedHeight, pixels);
    pixels.move_to(images[(unsigned int)i]);
  }
  return record;
}

void frov_qt_show_message(const char *message) {
  static bool first = true;
  if (first) {
    gimp_progress_init(message);
    first = false;
  } else {
    // The message goes in as an argument, so a percent sign in it is not taken as a format.
    gimp_progress_set_text_printf("%s", message);
  }
}

// Does nothing: the image keeps the values that were read.
void frov_qt_apply_color_profile(Lumo<float> &) {}

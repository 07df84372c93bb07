// Writing result images back into the editor: in place, as new (active) layers, or as a new image.
#include <gegl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/host/host.h"
#include "frov_qt/host/layer_name.h"
#include "frov_qt/processing/image_conversion.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;
using namespace FrovQt::Gimp;

namespace {

// The mode a layer is written with when neither an input layer nor a name string sets another.
const int NormalMode = 28;

// An undo group of the image that closes on every way out, an exception included: left open, it
// would swallow the user's next changes.
class UndoGroup {
 public:
  explicit UndoGroup(gint32 image) : _image(image) { gimp_image_undo_group_start(image); }
  ~UndoGroup() { gimp_image_undo_group_end(_image); }
  // A copy would end the same undo group a second time.
  UndoGroup(const UndoGroup &) = delete;
  UndoGroup &operator=(const UndoGroup &) = delete;

 private:
  gint32 _image;
};

// Blend mode, opacity, position and name of one layer to write.
struct LayerProperties {
  // Filled in stages, later ones over earlier ones: these defaults, then an input layer's values,
  // then the name string of the result. Callers may still reset the position after that.
  int mode = NormalMode;
  double opacity = 100;
  int x = 0, y = 0;
  Lumo<char> name;  // empty: absent

  // Without withPosition, x and y keep what they held, which is 0, 0 in a fresh object.
  void takeFrom(gint32 layer, bool withPosition) {
    mode = (int)gimp_layer_get_mode(layer);
    opacity = gimp_layer_get_opacity(layer);
    if (withPosition) gimp_drawable_offsets(layer, &x, &y);
    takeNameFrom(layer);
  }
  void takeNameFrom(gint32 layer) {
    gchar *const text = gimp_item_get_name(layer);
    name = Lumo<char>::string(text);
    g_free(text);
  }
  void parse(const Lumo<char> &text) {
    if (!text.is_empty()) parseLayerNameParameters(text.data(), mode, opacity, x, y, name);
  }
  // The label wins over the name. Null means that there is neither, and callers then leave the
  // layer's name alone. The pointer may lead into name, so it is good only while this object lives
  // and name is unchanged.
  const char *nameOr(const char *label) const { return label ? label : name.is_empty() ? nullptr : name.data(); }
};

// The box around the added layers and the origin, since it starts at 0, 0 and only grows. A layer
// 20 wide at x 10 gives 0 to 30, not 10 to 30; one 50 wide at x -10 gives -10 to 40.
struct Extents {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  void add(int x, int y, int w, int h) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + w);
    maxY = std::max(maxY, y + h);
  }
};

GimpImageType layerType(int spectrum) {
  switch (spectrum) {
    case 1: return GIMP_GRAY_IMAGE;
    case 2: return GIMP_GRAYA_IMAGE;
    case 3: return GIMP_RGB_IMAGE;
    default: return GIMP_RGBA_IMAGE;
  }
}

// An existing layer is written through its shadow buffer, merged with undo; a new layer, whose
// creation is the undo step, straight into its own buffer. The result is freed.
void writeResult(Lumo<float> &result, gint32 layer, const FrovQt::Region *into) {
  // With a region the result must have exactly its size, or writePixels throws. Without one the
  // result fills the new layer from its corner.
  const FrovQt::Region region = into ? *into : FrovQt::Region{0, 0, result.width(), result.height()};
  writePixels(result, region, layer, into != nullptr);
  if (into) gimp_drawable_merge_shadow(layer, TRUE);
  gimp_drawable_update(layer, region.x, region.y, region.width, region.height);
  // Emptying also marks the result as dealt with: frov_qt_output_images drops empty images from
  // the list at its end.
  result.assign();
}

// The layer is created but not yet part of the image; the caller inserts it and then writes its
// pixels. Its type follows the result's channel count, so the result has to be calibrated before
// this call.
gint32 newLayer(gint32 image, Lumo<float> &result, const LayerProperties &p, const char *label) {
  const char *const name = p.nameOr(label);
  const gint32 layer = gimp_layer_new(image, name ? name : "", result.width(), result.height(),
                                      layerType(result.spectrum()), p.opacity, (GimpLayerMode)p.mode);
  // The editor refuses sizes beyond its limits; the layer id is then -1, with no buffer to write.
  if (layer < 0)
    throw std::runtime_error("Cannot create a layer of " + std::to_string(result.width()) + "x" +
                             std::to_string(result.height()) + " pixels.");
  gimp_layer_set_offsets(layer, p.x, p.y);
  if (name) gimp_item_set_name(layer, name);
  return layer;
}

// Results keep their index: result i goes with input layer i, an empty one leaves its layer alone.
bool sameSizes(const LumoList<float> &images, const FrovQt::InputLayers &inputs) {
  // The counts must agree first, because the loop and inPlaceSameSizes index both lists with the
  // same i.
  if (images.size() != inputs.size()) return false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Lumo<float> &result = images[(unsigned int)i];
    if (result.is_empty()) continue;
    if (result.width() != inputs[i].width || result.height() != inputs[i].height) return false;
  }
  return true;
}

// The list of names may be shorter than the list of images; a missing name counts as empty, which
// parse ignores.
const Lumo<char> &nameOf(const LumoList<char> &names, unsigned int i) {
  return i < names.size() ? names[i] : Lumo<char>::const_empty();
}

// A new layer starts from the active layer's name and position when it is the run's one input.
LayerProperties newLayerProperties(const Lumo<char> &name, bool oneInput, bool hasSelection, gint32 active) {
  // The active layer is queried only for a single input, so it must be a valid id then. With a
  // selection the position stays at 0, 0 unless the name string sets one.
  LayerProperties p;
  if (oneInput) {
    if (!hasSelection) gimp_drawable_offsets(active, &p.x, &p.y);
    p.takeNameFrom(active);
  }
  p.parse(name);
  return p;
}

void inPlaceSameSizes(LumoList<float> &images, const LumoList<char> &names, const FrovQt::InputLayers &inputs,
                      bool hasSelection, const char *label) {
  UndoGroup undo(currentImage);
  for (unsigned int i = 0; i < images.size(); ++i) {
    Lumo<float> &result = images[i];
    const gint32 layer = inputs[i].id;
    if (result.is_empty()) continue;
    // The layer may be gone since it was read. Its result is then emptied, not kept for another
    // place.
    if (!gimp_item_is_valid(layer)) {
      result.assign();
      continue;
    }
    int spectrum = inputs[i].spectrum;
    // The layer gains alpha when only the result has it: a 3-channel layer with a 4-channel result
    // becomes 4. The other way round the layer keeps its alpha, and the result is calibrated to
    // the layer's count below.
    if ((spectrum == 1 || spectrum == 3) && (result.spectrum() == 2 || result.spectrum() > 3)) {
      gimp_layer_add_alpha(layer);
      ++spectrum;
    }
    LayerProperties p;
    p.takeFrom(layer, true);
    const int ownX = p.x, ownY = p.y;
    p.parse(nameOf(names, i));
    // With a selection the name's position is the selection's corner, not a move of the layer.
    if (hasSelection) p.x = ownX, p.y = ownY;
    FrovQt::calibrate_image(result, spectrum, false);
    FrovQt::Region region;
    // The region comes from the selection as it is now, not from the record of the read. If its
    // size no longer fits the result, writePixels throws and the undo group still closes.
    if (!maskIntersect(layer, region)) {
      result.assign();
      continue;
    }
    writeResult(result, layer, &region);
    gimp_layer_set_mode(layer, (GimpLayerMode)p.mode);
    gimp_layer_set_opacity(layer, p.opacity);
    gimp_layer_set_offsets(layer, p.x, p.y);
    if (const char *name = p.nameOr(label)) gimp_item_set_name(layer, name);
  }
}

// Replaces the input layers by new ones of the results' sizes and then fits the canvas. An input
// whose result is empty stays in the image.
void inPlaceDifferentSizes(LumoList<float> &images, const LumoList<char> &names, const FrovQt::InputLayers &inputs,
                           bool hasSelection, bool everyLayerIsInput, int imageWidth, int imageHeight,
                           const char *label) {
  UndoGroup undo(currentImage);
  // The caller looked up hasSelection before this call, so the code below still knows that there
  // was a selection.
  gimp_selection_none(currentImage);
  gint32 parent = -1;
  int position = 0;
  // Looked up before the first insertion, which would shift the position. The new layers thus join
  // the group of the first input; a parent of -1 is the top level.
  if (!inputs.empty() && gimp_item_is_valid(inputs[0].id)) {
    parent = gimp_item_get_parent(inputs[0].id);
    position = gimp_image_get_item_position(currentImage, inputs[0].id);
  }
  const bool gray = gimp_image_base_type(currentImage) == GIMP_GRAY;
  Extents extents;
  int written = 0;
  // The input layers go only once every new layer is written: a failure on the way loses none.
  // Until then the new layers stack up above the first input layer, where they stay, and names
  // that the input layers still hold come out made unique, so they are given again at the end.
  std::vector<gint32> replaced;
  std::vector<std::pair<gint32, std::string>> newNames;
  for (unsigned int i = 0; i < images.size(); ++i) {
    Lumo<float> &result = images[i];
    if (result.is_empty()) continue;
    LayerProperties p;
    // Results beyond the last input start from the defaults and replace nothing.
    if (i < inputs.size() && gimp_item_is_valid(inputs[i].id)) {
      p.takeFrom(inputs[i].id, !hasSelection);
      replaced.push_back(inputs[i].id);
    }
    p.parse(nameOf(names, i));
    if (hasSelection) p.x = p.y = 0;
    // Has to come before writeResult, which frees the result and with it the size.
    extents.add(p.x, p.y, result.width(), result.height());
    FrovQt::calibrate_image(result, FrovQt::newLayerSpectrum(gray, result.spectrum(), false), false);
    const gint32 layer = newLayer(currentImage, result, p, label);
    // Counts written layers, not i, so empty results leave no gaps: from position 2 the new layers
    // take 2, 3 and so on, in the order of the results.
    gimp_image_insert_layer(currentImage, layer, parent, position + written++);
    if (const char *name = p.nameOr(label)) newNames.emplace_back(layer, name);
    writeResult(result, layer, nullptr);
  }
  // Inputs beyond the last result go as well: with three inputs and one result, the second and
  // third are removed. These ids have not been checked yet, hence the test below.
  for (std::size_t i = images.size(); i < inputs.size(); ++i) replaced.push_back(inputs[i].id);
  for (const gint32 layer : replaced)
    if (gimp_item_is_valid(layer)) gimp_image_remove_layer(currentImage, layer);
  for (const auto &named : newNames) gimp_item_set_name(named.first, named.second.c_str());
  if (written) {
    // When the inputs were all of the image's layers, the canvas becomes the box of the results,
    // shifted so that its corner lands on 0, 0: a box from x -10 to 90 gives a width of 100 and a
    // shift of 10. Otherwise other layers remain, so the canvas does not shrink and nothing is
    // shifted.
    if (everyLayerIsInput)
      gimp_image_resize(currentImage, extents.maxX - extents.minX, extents.maxY - extents.minY, -extents.minX,
                        -extents.minY);
    else
      gimp_image_resize(currentImage, std::max(imageWidth, extents.maxX - extents.minX),
                        std::max(imageHeight, extents.maxY - extents.minY), 0, 0);
  }
}

// Adds the results at the top of the image, the first one uppermost, and leaves the input layers
// as they are. The caller makes sure that active is a layer id.
void newLayers(LumoList<float> &images, const LumoList<char> &names, const FrovQt::InputLayers &inputs,
               bool hasSelection, gint32 active, bool makeActive, int imageWidth, int imageHeight,
               const char *label) {
  UndoGroup undo(currentImage);
  const bool gray = gimp_image_base_type(currentImage) == GIMP_GRAY;
  Extents extents;
  gint32 firstNew = -1;
  int written = 0;
  for (unsigned int i = 0; i < images.size(); ++i) {
    Lumo<float> &result = images[i];
    if (result.is_empty()) continue;
    LayerProperties p = newLayerProperties(nameOf(names, i), inputs.size() == 1, hasSelection, active);
    extents.add(p.x, p.y, result.width(), result.height());
    FrovQt::calibrate_image(result, FrovQt::newLayerSpectrum(gray, result.spectrum(), hasSelection), false);
    const gint32 layer = newLayer(currentImage, result, p, label);
    gimp_image_insert_layer(currentImage, layer, -1, written++);
    if (firstNew < 0) firstNew = layer;
    writeResult(result, layer, nullptr);
  }
  // Once, after every result: later results never move the layers made before them.
  const int width = std::max(imageWidth, extents.maxX - extents.minX);
  const int height = std::max(imageHeight, extents.maxY - extents.minY);
  if (written && width && height) gimp_image_resize(currentImage, width, height, -extents.minX, -extents.minY);
  // Set explicitly either way, because inserting layers changes which one is active. firstNew
  // stays -1 when all results were empty, and the earlier active layer is then kept.
  if (makeActive && firstNew >= 0) gimp_image_set_active_layer(currentImage, firstNew);
  else gimp_image_set_active_layer(currentImage, active);
}

void newImage(LumoList<float> &images, const LumoList<char> &names, const FrovQt::InputLayers &inputs,
              bool hasSelection, gint32 active, int maxWidth, int maxHeight, int maxSpectrum, const char *label) {
  // Gray only if no result has more than 2 channels. One colour result makes the whole image RGB,
  // and gray results are then widened below: 1 channel to 3, and 2 channels to 4.
  const bool gray = maxSpectrum <= 2;
  const gint32 image = gimp_image_new_with_precision(maxWidth, maxHeight, gray ? GIMP_GRAY : GIMP_RGB,
                                                     gimp_image_get_precision(currentImage));
  // The group belongs to the new image; currentImage is only read here.
  UndoGroup undo(image);
  int written = 0;
  for (unsigned int i = 0; i < images.size(); ++i) {
    Lumo<float> &result = images[i];
    if (result.is_empty()) continue;
    LayerProperties p = newLayerProperties(nameOf(names, i), inputs.size() == 1, hasSelection, active);
    if (hasSelection) p.x = p.y = 0;
    if (!gray) FrovQt::calibrate_image(result, result.spectrum() == 1 || result.spectrum() == 3 ? 3 : 4, false);
    const gint32 layer = newLayer(image, result, p, label);
    gimp_image_insert_layer(image, layer, -1, written++);
    writeResult(result, layer, nullptr);
  }
  gimp_display_new(image);
}

}  // namespace

// Measures the results, looks up the state of the image, and hands both to the writer for the
// mode. Returns false when there were results but no way to place them; those stay in images,
// while written ones are removed from it.
bool frov_qt_output_images(LumoList<float> &images, const LumoList<char> &names, FrovQt::OutputMode mode,
                           const char *verboseLayersLabel, const FrovQt::InputLayers &inputs) {
  // Collected before any writing, because the writers empty each result as they go.
  int maxWidth = 0, maxHeight = 0, maxSpectrum = 0, results = 0;
  for (unsigned int i = 0; i < images.size(); ++i) {
    const Lumo<float> &result = images[i];
    if (result.is_empty()) continue;
    ++results;
    maxWidth = std::max(maxWidth, result.width());
    maxHeight = std::max(maxHeight, result.height());
    maxSpectrum = std::max(maxSpectrum, result.spectrum());
  }
  // Counted before layers are added or removed. Groups are not counted, so it can be compared with
  // the number of inputs.
  const std::size_t layerCount = flatLayerList(currentImage).size();
  // Without inputs these are 0, and canvas sizes worked out from them follow the results alone.
  const int imageWidth = inputs.empty() ? 0 : gimp_image_width(currentImage);
  const int imageHeight = inputs.empty() ? 0 : gimp_image_height(currentImage);
  int sx = 0, sy = 0;
  const bool hasSelection = selectionCorner(currentImage, sx, sy);
  const gint32 active = gimp_image_get_active_layer(currentImage);

  bool written = true;
  switch (mode) {
    case FrovQt::InPlace:
      if (sameSizes(images, inputs)) inPlaceSameSizes(images, names, inputs, hasSelection, verboseLayersLabel);
      else
        inPlaceDifferentSizes(images, names, inputs, hasSelection, layerCount == inputs.size(), imageWidth,
                              imageHeight, verboseLayersLabel);
      break;
    case FrovQt::NewLayers:
    case FrovQt::NewActiveLayers:
      // Without an active layer nothing is written, which counts as a failure only if there was
      // something to write.
      if (active < 0) written = results == 0;
      else
        newLayers(images, names, inputs, hasSelection, active, mode == FrovQt::NewActiveLayers, imageWidth,
                  imageHeight, verboseLayersLabel);
      break;
    case FrovQt::NewImage:
      // Leaves before an image without layers would be created; having nothing to write is a
      // success.
      if (!results) break;
      if (active < 0) written = false;
      else newImage(images, names, inputs, hasSelection, active, maxWidth, maxHeight, maxSpectrum, verboseLayersLabel);
      break;
    default: written = results == 0; break;
  }
  gimp_displays_flush();
  // Runs from the end so that a removal does not shift the indices still to be visited.
  for (unsigned int i = images.size(); i-- > 0;)
    if (images[i].is_empty()) images.remove(i);
  return written;
}

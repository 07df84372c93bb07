// The in-memory editor behind the frov_qt_* functions of the unit tests.
#include "stand_in_host.h"

#include <algorithm>
#include <stdexcept>

#include "frov_qt/host/layer_selection.h"
#include "frov_qt/processing/layer_pixels.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace frov_qt_test {

// Plays the editor for code that calls the frov_qt_* functions, with all state in static members.
// Reads and extent queries ask selected() which layers a mode covers and work on copies or sizes
// of them; writes are only recorded and never change the layers. Because the state outlives a
// test, reset() has to run before each scenario that relies on counters, flags or layers starting
// fresh.
LumoList<float> StandInHost::layers;
LumoList<char> StandInHost::layerNames;
int StandInHost::activeLayer = -1;
std::vector<StandInHost::Read> StandInHost::readLog;
LumoList<float> StandInHost::written;
LumoList<char> StandInHost::writtenNames;
int StandInHost::writtenMode = -1;
std::string StandInHost::writtenLabel;
FrovQt::InputLayers StandInHost::writtenInputs;
int StandInHost::reads = 0, StandInHost::writes = 0, StandInHost::extentQueries = 0;
bool StandInHost::writeSucceeds = true;
bool StandInHost::readThrows = false, StandInHost::writeThrows = false;
bool StandInHost::cropsReads = false;
std::string StandInHost::message;

void StandInHost::reset(unsigned int w, unsigned int h, unsigned int s, float v, const char *name) {
  layers.assign();
  layerNames.assign();
  activeLayer = -1;
  // A width of 0, the default, leaves an image without layers and activeLayer at -1.
  if (w) addLayer(w, h, s, v, name);
  readLog.clear();
  written.assign();
  writtenNames.assign();
  writtenMode = -1;
  writtenLabel.clear();
  writtenInputs.clear();
  reads = writes = extentQueries = 0;
  writeSucceeds = true;
  readThrows = writeThrows = false;
  cropsReads = false;
  message.clear();
}

void StandInHost::addLayer(unsigned int w, unsigned int h, unsigned int s, float v, const char *name) {
  layers.insert(Lumo<float>(w, h, 1, s, v));
  layerNames.insert(Lumo<char>::string(name));
  if (activeLayer < 0) activeLayer = 0;
}

// The editor's visibility flags are not modelled: every layer counts as visible.
std::vector<unsigned int> StandInHost::selected(FrovQt::InputMode mode) {
  const unsigned int n = layers.size();
  // Tests can set activeLayer freely, so an index outside the list counts as no active layer. The
  // 0 given to a in that case is never used.
  const bool hasActive = activeLayer >= 0 && (unsigned int)activeLayer < n;
  const unsigned int a = hasActive ? (unsigned int)activeLayer : 0;
  std::vector<unsigned int> indices;
  switch (mode) {
    case FrovQt::Active:
      if (hasActive) indices = {a};
      break;
    case FrovQt::ActiveAndBelow:
      if (hasActive) indices = {a};
      // With three layers and layer 1 active, this mode gives {1, 2} and ActiveAndAbove gives {0,
      // 1}. At the end of the list the missing neighbour is left out.
      if (hasActive && a + 1 < n) indices.push_back(a + 1);
      break;
    case FrovQt::ActiveAndAbove:
      if (hasActive && a > 0) indices.push_back(a - 1);
      if (hasActive) indices.push_back(a);
      break;
    case FrovQt::All:
    case FrovQt::AllVisible:
    case FrovQt::AllVisiblesDesc:
    case FrovQt::AllDesc:
      for (unsigned int i = 0; i < n; ++i) indices.push_back(i);
      // The two descending modes list from the bottom up: {2, 1, 0} for three layers.
      if (mode != FrovQt::All && mode != FrovQt::AllVisible) std::reverse(indices.begin(), indices.end());
      break;
    default:
      break;
  }
  return indices;
}

}  // namespace frov_qt_test

using frov_qt_test::StandInHost;

// Width and height are maximised separately: layers of 10x40 and 30x20 give 30x40, which matches
// neither. No selected layer gives 0x0.
void frov_qt_get_layers_extent(int *width, int *height, FrovQt::InputMode mode) {
  ++StandInHost::extentQueries;
  *width = *height = 0;
  for (const unsigned int i : StandInHost::selected(mode)) {
    *width = std::max(*width, StandInHost::layers[i].width());
    *height = std::max(*height, StandInHost::layers[i].height());
  }
}

// Counts as an extent query too, since it goes through the function above.
void frov_qt_get_image_size(int *width, int *height) { frov_qt_get_layers_extent(width, height, FrovQt::All); }

FrovQt::InputLayers frov_qt_get_cropped_images(LumoList<float> &images, LumoList<char> &names, double x, double y,
                                               double width, double height, FrovQt::InputMode mode, double zoom) {
  ++StandInHost::reads;
  // Thrown after counting but before the output lists are touched, so a failed read shows in reads
  // and not in readLog.
  if (StandInHost::readThrows) throw std::runtime_error("stand-in read failure");
  const std::vector<unsigned int> indices = StandInHost::selected(mode);
  images.assign();
  names.assign();
  FrovQt::InputLayers record;
  for (const unsigned int i : indices) {
    images.insert(StandInHost::layers[i]);
    if (StandInHost::cropsReads) {
      Lumo<float> &layer = images.back();
      const FrovQt::Region whole{0, 0, layer.width(), layer.height()};
      const FrovQt::Region r = FrovQt::readRegion(whole, layer.width(), layer.height(), x, y, width, height);
      // A layer outside the rectangle becomes an empty image instead of being skipped, which keeps
      // images, names and record the same length. The crop bounds are inclusive, hence the - 1.
      if (r.isEmpty()) layer.assign();
      else layer.crop(r.x, r.y, 0, 0, r.x + r.width - 1, r.y + r.height - 1, 0, layer.spectrum() - 1);
    }
    names.insert(StandInHost::layerNames[i]);
    // The sizes read, as the editor's record has them.
    const Lumo<float> &read = images.back();
    // Layers are numbered from 1 in the record, so index 0 is stored as 1.
    record.push_back({(int)i + 1, read.width(), read.height(), read.is_empty() ? 0 : read.spectrum()});
    // Comes after the record entry, which therefore holds the sizes from before the zoom
    // reduction.
    FrovQt::reduceForZoom(images.back(), zoom);
  }
  StandInHost::readLog.push_back({(int)mode, x, y, width, height, (unsigned int)indices.size()});
  return record;
}

bool frov_qt_output_images(LumoList<float> &images, const LumoList<char> &names, FrovQt::OutputMode mode,
                           const char *label, const FrovQt::InputLayers &inputs) {
  // What was asked for is recorded before either failure, so tests can inspect a failed write;
  // written and the caller's images stay as they were.
  ++StandInHost::writes;
  StandInHost::writtenMode = (int)mode;
  StandInHost::writtenLabel = label ? label : "<none>";
  StandInHost::writtenInputs = inputs;
  StandInHost::writtenNames = names;
  if (StandInHost::writeThrows) throw std::runtime_error("stand-in write failure");
  if (!StandInHost::writeSucceeds) return false;
  StandInHost::written.assign();
  // Takes the results over without copying and leaves the caller's list empty, as written was
  // cleared just before.
  images.swap(StandInHost::written);
  return true;
}

void frov_qt_show_message(const char *message) { StandInHost::message = message; }

void frov_qt_apply_color_profile(Lumo<float> &) {}

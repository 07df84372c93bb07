// The in-memory editor behind the frov_qt_* functions of the unit tests.
#include "stand_in_host.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace frov_qt_test {

LumoList<float> StandInHost::layers;
LumoList<char> StandInHost::layerNames;
LumoList<float> StandInHost::written;
LumoList<char> StandInHost::writtenNames;
int StandInHost::writtenMode = -1;
std::string StandInHost::writtenLabel;
FrovQt::InputLayers StandInHost::writtenInputs;
int StandInHost::reads = 0, StandInHost::writes = 0;
bool StandInHost::writeSucceeds = true;
std::string StandInHost::message;

void StandInHost::reset(unsigned int w, unsigned int h, unsigned int s, float v, const char *name) {
  layers.assign();
  layerNames.assign();
  if (w) {
    layers.insert(Lumo<float>(w, h, 1, s, v));
    layerNames.insert(Lumo<char>::string(name));
  }
  written.assign();
  writtenNames.assign();
  writtenMode = -1;
  writtenLabel.clear();
  writtenInputs.clear();
  reads = writes = 0;
  writeSucceeds = true;
  message.clear();
}

}  // namespace frov_qt_test

using frov_qt_test::StandInHost;

void frov_qt_get_layers_extent(int *width, int *height, FrovQt::InputMode) {
  *width = *height = 0;
  for (unsigned int i = 0; i < StandInHost::layers.size(); ++i) {
    *width = std::max(*width, StandInHost::layers[i].width());
    *height = std::max(*height, StandInHost::layers[i].height());
  }
}

void frov_qt_get_image_size(int *width, int *height) { frov_qt_get_layers_extent(width, height, FrovQt::All); }

FrovQt::InputLayers frov_qt_get_cropped_images(LumoList<float> &images, LumoList<char> &names, double, double,
                                               double, double, FrovQt::InputMode) {
  ++StandInHost::reads;
  images = StandInHost::layers;
  names = StandInHost::layerNames;
  FrovQt::InputLayers record;
  for (unsigned int i = 0; i < images.size(); ++i)
    record.push_back({(int)i + 1, images[i].width(), images[i].height(), images[i].spectrum()});
  return record;
}

bool frov_qt_output_images(LumoList<float> &images, const LumoList<char> &names, FrovQt::OutputMode mode,
                           const char *label, const FrovQt::InputLayers &inputs) {
  ++StandInHost::writes;
  StandInHost::writtenMode = (int)mode;
  StandInHost::writtenLabel = label ? label : "<none>";
  StandInHost::writtenInputs = inputs;
  StandInHost::writtenNames = names;
  if (!StandInHost::writeSucceeds) return false;
  StandInHost::written.assign();
  images.swap(StandInHost::written);
  return true;
}

void frov_qt_show_message(const char *message) { StandInHost::message = message; }

void frov_qt_apply_color_profile(Lumo<float> &) {}

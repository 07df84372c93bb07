// An editor held in memory for the plug-in's unit tests: the frov_qt_* functions read its layers
// and record what is written back.
#pragma once

#include <string>

#include "frov_qt/host/host.h"
#include "lumo/lumo.h"

namespace frov_qt_test {

struct StandInHost {
  // What a read returns, whatever the mode: copies of these layers and names.
  static lumo_library::LumoList<float> layers;
  static lumo_library::LumoList<char> layerNames;
  // The last write: its results, names, mode, verbose label (or "<none>") and record.
  static lumo_library::LumoList<float> written;
  static lumo_library::LumoList<char> writtenNames;
  static int writtenMode;
  static std::string writtenLabel;
  static FrovQt::InputLayers writtenInputs;
  static int reads, writes;
  // What frov_qt_output_images answers.
  static bool writeSucceeds;
  static std::string message;

  // One layer of w x h x s filled with v, named name; everything recorded is forgotten.
  static void reset(unsigned int w = 0, unsigned int h = 0, unsigned int s = 0, float v = 0, const char *name = "");
};

}  // namespace frov_qt_test

// An editor held in memory for the plug-in's unit tests: the frov_qt_* functions read its layers
// and record what is written back.
#pragma once

#include <string>
#include <vector>

#include "frov_qt/host/host.h"
#include "lumo/lumo.h"

namespace frov_qt_test {

struct StandInHost {
  // The image's layers, top to bottom, with their names; a read copies those the mode selects.
  static lumo_library::LumoList<float> layers;
  static lumo_library::LumoList<char> layerNames;
  // Index of the active layer in layers, -1 for none.
  static int activeLayer;
  // One entry per read, in order: the mode and rectangle asked for, and how many layers came back.
  struct Read {
    int mode;
    double x, y, width, height;
    unsigned int count;
  };
  static std::vector<Read> readLog;
  // The last write: its results, names, mode, verbose label (or "<none>") and record.
  static lumo_library::LumoList<float> written;
  static lumo_library::LumoList<char> writtenNames;
  static int writtenMode;
  static std::string writtenLabel;
  static FrovQt::InputLayers writtenInputs;
  static int reads, writes, extentQueries;
  // What frov_qt_output_images answers; the two throw flags make a read or a write fail.
  static bool writeSucceeds;
  static bool readThrows, writeThrows;
  // Whether a read crops each layer to the rectangle as the editor does; otherwise whole layers.
  static bool cropsReads;
  static std::string message;

  // One layer of w x h x s filled with v, named name, active; everything recorded is forgotten.
  static void reset(unsigned int w = 0, unsigned int h = 0, unsigned int s = 0, float v = 0, const char *name = "");
  // One more layer below the others.
  static void addLayer(unsigned int w, unsigned int h, unsigned int s, float v, const char *name);
  // Indices of the layers an input mode selects, in list order.
  static std::vector<unsigned int> selected(FrovQt::InputMode mode);
};

}  // namespace frov_qt_test

// Internal to the GIMP host adapter: GEGL's start, with only as much of babl as a run needs.
#pragma once

#include <libgimp/gimp.h>

namespace FrovQt {
namespace Gimp {

// True when the plug-in's own conversions carry every pixel of a run on the image: its layers are
// 8-bit or float values in the built-in sRGB's gamma, which cross as they are (no babl conversion).
bool ownConversionsCarry(gint32 image);

// Initialises GEGL for buffers only (no operation modules, no babl fish cache). With
// lightBabl, babl loads one of its extensions instead of all of them: the conversion paths that
// GEGL's start searches then take milliseconds instead of tens. A user's own BABL_PATH is kept.
void startGegl(bool lightBabl);

}  // namespace Gimp
}  // namespace FrovQt

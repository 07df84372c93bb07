// Internal to the executor: the display of the results at the end of a top-level run.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// On the command-line host, shows the images the run left unshown: the 3D objects in the 3D
// viewer and the other images in the image viewer, the kind of image 0 first.
void show_results(frame &f);

}  // namespace frov_run

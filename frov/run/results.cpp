// The end of a top-level run on the command-line host: the images it leaves are shown.
#include "frov/run/results.h"

#include <cstring>

namespace frov_run {

void show_results(frame &f) {
  frov &fr = f.interpreter;
  const char *const host = fr.set_variable("_host", "", '.', f.scope_starts);
  if (std::strcmp(host, "cli")) return;
  fr.instant_windows[0].assign();
  const unsigned int n = f.images._count;
  // Either kind may take all n images, so both lists start at full size and are cut to their
  // filled part below.
  Lumo<unsigned int> objects(1, n), others(1, n);
  unsigned int nb_objects = 0, nb_others = 0;
  for (unsigned int k = 0; k < n; ++k)
    if (f.images[k].is_Lumo3d()) objects[nb_objects++] = k;
    else others[nb_others++] = k;
  if (nb_objects) objects.assign(objects._data, 1, nb_objects);
  else objects.assign();
  if (nb_others) others.assign(others._data, 1, nb_others);
  else others.assign();
  const auto show_objects = [&] {
    if (nb_objects) fr.display_objects3d(f.images, f.names, objects, Lumo<unsigned char>(), false);
  };
  const auto show_images = [&] {
    if (nb_others) fr.display_images(f.images, f.names, others, nullptr, false);
  };
  // Indices were added in ascending order, so objects[0] is 0 exactly when image 0 is a 3D object.
  // With objects at 0 and 2 and a plain image at 1, the lists are {0, 2} and {1}, and the objects
  // come first.
  if (nb_objects && objects[0] == 0) {
    show_objects();
    show_images();
  } else {
    show_images();
    show_objects();
  }
}

}  // namespace frov_run

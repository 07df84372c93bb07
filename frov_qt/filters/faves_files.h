// The names of the favourites files in the resource folder, shared by their reader and writer.
#pragma once

#include <QString>

namespace FavesFiles {
extern const char JsonFileName[];   // "frov_qt_faves.json"
extern const char OlderFileName[];  // "frov_qt_faves"
extern const char GtkFileName[];    // "gimp_faves"
// The file's path in the resource folder, made when create is true (the bare name without one).
QString path(const char *fileName, bool create);
}  // namespace FavesFiles

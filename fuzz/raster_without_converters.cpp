// The raster fuzzers run no outside program: a file the codecs hand on to the converters (a
// compressed BMP) fails here as a file no converter could read.
#include "lumo/lumo.h"
#include "lumo/io/converters.h"

namespace lumo_library {
namespace converters {

void load_through_converters(Lumo<float> &image, const char *filename) {
  throw LumoIOException("[instance(%u,%u,%u,%u,%p)] Lumo<float>::load_other(): Failed to recognize format of file '%s'.",
                        image._width, image._height, image._depth, image._spectrum, (void *)image._data,
                        filename ? filename : "(null)");
}

}  // namespace converters
}  // namespace lumo_library

// The standard library: decompressed once per process from the buffer the build embeds.
#include <mutex>

#include "frov/definitions/stdlib_data.h"
#include "frov/core/interpreter.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

Lumo<char> frov_stdlib::unserialize_text(const unsigned char *buffer, unsigned int length) {
  const Lumo<unsigned char> view(buffer, 1, length, 1, 1, true);
  LumoList<char> list = LumoList<char>::get_unserialize(view);
  if (list._count != 1 || list[0].is_empty() || list[0]._data[list[0].size() - 1])
    throw LumoArgumentException("frov::decompress_stdlib(): Invalid standard library buffer.");
  Lumo<char> text;
  list[0].move_to(text);
  return text;
}

Lumo<char> &frov::decompress_stdlib() {
  // Interpreters constructed at once by several threads decompress it once; a failure is
  // reported once.
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      frov_stdlib::unserialize_text(frov_stdlib::data, frov_stdlib::size).move_to(stdlib);
    } catch (...) {
      {
        lumo::mutex_guard lock(29);
        std::FILE *const out = lumo::output();
        std::fprintf(out, "[frov] %s*** Warning *** Could not decompress FROV standard library, ignoring it.%s\n",
                     lumo::t_red, lumo::t_normal);
        std::fflush(out);
      }
      stdlib.assign(1, 1, 1, 1, 0);
    }
  });
  return stdlib;
}

// Scientific volume and video formats: entry points of the dispatchers, without codecs so far.
#include <cstdio>
#include <string>

#include "lumo/lumo.h"

namespace lumo_library {

namespace {
// One message for every format this build cannot handle yet.
[[noreturn]] void unsupported(const std::string &prefix, const char *operation, const char *filename,
                              const char *format, bool is_read) {
  // A null name is replaced by text, because passing null to a %s conversion is undefined.
  throw LumoIOException("%s%s(): Failed to %s file '%s': %s files are not %s by this build.", prefix.c_str(),
                        operation, is_read ? "load" : "save", filename ? filename : "(null)", format,
                        is_read ? "read" : "written");
}

// Builds the prefix that names the instance in error messages: its dimensions, data pointer,
// shared state and pixel type. The message function above is not a member and takes this finished
// text. snprintf cuts anything beyond 255 characters instead of overrunning the buffer.
template<typename T> std::string image_prefix(const Lumo<T> &img) {
  char text[256];
  std::snprintf(text, sizeof(text), "[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::", img._width, img._height,
                img._depth, img._spectrum, (void *)img._data, img._is_shared ? "" : "non-", Lumo<T>::pixel_type());
  return text;
}

// The list counterpart shows count, capacity and the image array's address.
template<typename T> std::string list_prefix(const LumoList<T> &list) {
  char text[256];
  std::snprintf(text, sizeof(text), "[instance(%u,%u,%p)] LumoList<%s>::", list._count, list._capacity,
                (void *)list._images, LumoList<T>::pixel_type());
  return text;
}
}  // namespace

// Throws on every call and leaves the instance unchanged. There is no return statement because the
// helper is declared [[noreturn]]. The last two parameters are unnamed because nothing reads them.
template<typename T> Lumo<T> &Lumo<T>::load_parrec(const char *filename, char, float) {
  unsupported(image_prefix(*this), "load_parrec", filename, "PAR/REC", true);
}

template<typename T> LumoList<T> &LumoList<T>::load_parrec(const char *filename) {
  unsupported(list_prefix(*this), "load_parrec", filename, "PAR/REC", true);
}

// Both loaders need instantiating for each pixel type, so that callers link and get the exception
// at run time.
#define LUMO_INSTANTIATE_SCIENTIFIC_(T) \
  template Lumo<T> &Lumo<T>::load_parrec(const char *, char, float); \
  template LumoList<T> &LumoList<T>::load_parrec(const char *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_SCIENTIFIC_)
#undef LUMO_INSTANTIATE_SCIENTIFIC_

}  // namespace lumo_library

// Image listing: the description of each selected image that the command `print` writes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/core/interpreter.h"
#include "lumo/core/exception.h"
#include "lumo/core/pixel_types.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

template<typename T>
frov &frov::print_images(const LumoList<T> &images, const LumoList<char> &images_names,
                         const Lumo<unsigned int> &selection, bool is_header) {
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    if (is_header) print(images, nullptr, "Print image [].");
    return *this;
  }
  char title[256];
  if (is_header && _is_verbose()) {
    Lumo<char> indices, names;
    selection2string(selection, images_names, 1, indices);
    selection2string(selection, images_names, 2, names);
    lumo::strellipsize(names._data, 80, false);
    print(images, nullptr, "Print image%s = '%s'.\n", indices._data, names._data);
  }
  if (!_is_verbose()) return *this;

  const char *const type_name = lumo::type<T>::string();
  for (unsigned int l = 0; l < (unsigned int)selection.size(); ++l) {
    const unsigned int ind = selection[l];
    const Lumo<T> &img = images[ind];
    std::snprintf(title, sizeof(title), "[%u] = '%s'", ind, images_names[ind]._data ? images_names[ind]._data : "");
    lumo::strellipsize(title, 80, false);
    const bool is_debug = debug_mode;

    lumo::mutex_guard lock(29);
    Lumo<double> st;
    if (!img.is_empty()) st = img.get_stats(1);
    const std::uint64_t bytes = img.size() * sizeof(T);
    const std::uint64_t shown = bytes < 8192 ? bytes : bytes < 8388608 ? bytes / 1024 : bytes / 1048576;
    const char *const unit = bytes < 8192 ? "b" : bytes < 8388608 ? "Kio" : "Mio";
    std::FILE *const out = lumo::output();
    std::fprintf(out, "%s%s%s%s:\n  %ssize%s = (%u,%u,%u,%u) [%lu %s of %s%ss].\n  %sdata%s = %s", lumo::t_magenta,
                 lumo::t_bold, title, lumo::t_normal, lumo::t_bold, lumo::t_normal, img._width, img._height,
                 img._depth, img._spectrum, (unsigned long)shown, unit, img._is_shared ? "shared " : "", type_name,
                 lumo::t_bold, lumo::t_normal, is_debug ? "" : "(");
    if (is_debug) std::fprintf(out, "%p = (", (const void *)img._data);
    if (img.is_empty()) {
      std::fprintf(out, ") [%s].\n", type_name);
    } else {
      const std::uint64_t n = img.size(), wh = (std::uint64_t)img._width * img._height, whd = wh * img._depth;
      for (std::uint64_t o = 0; o < n; ++o) {
        std::fprintf(out, "%g", (double)img[o]);
        if (o + 1 == n) break;
        std::fputs(o % whd == whd - 1 ? "^" : o % wh == wh - 1 ? "\\" : o % img._width == img._width - 1 ? ";" : ",",
                   out);
        // Long images show their first and last twelve values.
        if (n > 24 && o == 11) {
          std::fputs("(...),", out);
          o = n - 13;
        }
      }
      std::fprintf(out,
                   ")%s.\n  %smin%s = %g, %smax%s = %g, %smean%s = %g, %sstd%s = %g, %scoords_min%s = (%u,%u,%u,%u), "
                   "%scoords_max%s = (%u,%u,%u,%u).\n",
                   img._is_shared ? " [shared]" : "", lumo::t_bold, lumo::t_normal, st[0], lumo::t_bold,
                   lumo::t_normal, st[1], lumo::t_bold, lumo::t_normal, st[2], lumo::t_bold, lumo::t_normal,
                   std::sqrt(st[3]), lumo::t_bold, lumo::t_normal, (unsigned int)st[4], (unsigned int)st[5],
                   (unsigned int)st[6], (unsigned int)st[7], lumo::t_bold, lumo::t_normal, (unsigned int)st[8],
                   (unsigned int)st[9], (unsigned int)st[10], (unsigned int)st[11]);
    }
    std::fflush(out);
  }
  pending_line_breaks = 0;
  return *this;
}

#define FROV_INSTANTIATE_PRINT_IMAGES_(T)                                                           \
  template frov &frov::print_images(const LumoList<T> &, const LumoList<char> &, const Lumo<unsigned int> &, \
                                    bool);
LUMO_FOR_EACH_PIXEL_TYPE(FROV_INSTANTIATE_PRINT_IMAGES_)
#undef FROV_INSTANTIATE_PRINT_IMAGES_

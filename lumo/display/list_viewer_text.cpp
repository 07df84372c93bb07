// The list viewer's texts: the names text of a list of names and the description of a list.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "lumo/lumo.h"

namespace lumo_library {

// Builds the two texts of a list: its names joined with commas into one zero-terminated character
// image, and a summary of the list with its images printed to the library's output stream. Both
// shorten long input, the first by cutting the middle of the text and the second by leaving out
// the middle images.
template<typename T>
Lumo<char> LumoList<T>::_names_text() const {
  std::string text;
  for (unsigned int l = 0; l < _count; ++l) {
    const Lumo<char> &name = _images[l];
    if (name.data()) {
      const char *const begin = name.data();
      const std::uint64_t n = name.size();
      // A name need not be terminated: the scan stops at the first zero or at the end of its
      // pixels.
      std::uint64_t length = 0;
      while (length < n && begin[length]) ++length;
      text.append(begin, length);
    }
    if (l + 1 < _count) text += ", ";
  }
  // 62 + 5 + 61 characters make exactly 128. The count is added afterwards and is never cut.
  if (text.size() > 128) text = text.substr(0, 62) + "(...)" + text.substr(text.size() - 61);
  if (_count > 1) {
    char count[32];
    std::snprintf(count, sizeof count, " (#%u)", _count);
    text += count;
  }
  // One character more than the text; the zero fill provides the terminator.
  Lumo<char> result((unsigned int)text.size() + 1, 1, 1, 1, (char)0);
  text.copy(result.data(), text.size());
  return result;
}

template<typename T>
const LumoList<T> &LumoList<T>::_print_description(const char *const title) const {
  // 64 bits: lists beyond 4 GiB keep their size.
  std::uint64_t size = 0;
  for (unsigned int l = 0; l < _count; ++l) size += _images[l].size() * sizeof(T);
  // The unit changes at 8 of the next one: 8191 is shown in bytes, 8192 as 8 Kio and 8388608 as 8
  // Mio. The shifts round down.
  const char *const unit = size < 8192 ? "b" : size < 8388608 ? "Kio" : "Mio";
  const std::uint64_t shown = size < 8192 ? size : size < 8388608 ? size >> 10 : size >> 20;
  std::FILE *const out = lumo::output();
  std::fprintf(out, "%s%s%s%s: %sthis%s = %p, %ssize%s = %u/%u [%" PRIu64 " %s], %sdata%s = (Lumo<%s>*)%p",
               lumo::t_magenta, lumo::t_bold, title ? title : "", lumo::t_normal, lumo::t_bold, lumo::t_normal,
               (const void *)this, lumo::t_bold, lumo::t_normal, _count, _capacity, shown, unit, lumo::t_bold,
               lumo::t_normal, pixel_type(), (const void *)_images);
  // The address of the last byte of the image array.
  if (_images) std::fprintf(out, "..%p.\n", (const void *)((const char *)(_images + _count) - 1));
  else std::fprintf(out, ".\n");
  for (unsigned int l = 0; l < _count; ++l) {
    char image_title[16];
    std::snprintf(image_title, sizeof image_title, "[%d]", (int)l);
    std::fprintf(out, "  ");
    std::fflush(out);
    _images[l].print(image_title, true);
    // Beyond eight images the first and last four are printed. The loop's increment follows the
    // jump: with 9 images l becomes 4, then 5, so image 4 is left out.
    if (l == 3 && _count > 8) {
      std::fprintf(out, "  ...\n");
      l = _count - 5;
    }
  }
  std::fflush(out);
  return *this;
}

template Lumo<char> LumoList<char>::_names_text() const;
#define LUMO_INSTANTIATE_LIST_DESCRIPTION_(T) template const LumoList<T> &LumoList<T>::_print_description(const char *) const;
LUMO_INSTANTIATE_LIST_DESCRIPTION_(float)
LUMO_INSTANTIATE_LIST_DESCRIPTION_(double)
#undef LUMO_INSTANTIATE_LIST_DESCRIPTION_

}  // namespace lumo_library

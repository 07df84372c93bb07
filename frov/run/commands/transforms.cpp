// Geometric transforms that move values without resampling: mirror and permute.
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

bool run_mirror(frame &f) {
  const char *const arg = f.argument();
  const std::size_t n = std::strlen(arg);
  // strspn equals the length when every letter is one of the four axes. The empty argument needs
  // its own test, since 0 would equal 0.
  if (!n || std::strspn(arg, "xyzc") != n) f.invalid_argument("mirror");
  // The %c completes the word: "axis" for one letter, "axes" for more.
  f.interpreter.print(f.images, nullptr, "Mirror image%s along the '%s'-ax%cs.", f.selection_text._data,
                      f.is_verbose ? f.argument_text() : "", n == 1 ? 'i' : 'e');
  f.apply([&](Lumo<float> &img) {
    // Letters are applied from left to right, and a repeated one undoes itself: "xx" gives the
    // image back.
    for (const char *p = arg; *p; ++p) img.mirror(*p);
  });
  f.consume_argument();
  return true;
}

bool run_permute(frame &f) {
  const char *const arg = f.argument();
  f.interpreter.print(f.images, nullptr, "Permute axes of image%s, with permutation '%s'.", f.selection_text._data,
                      f.is_verbose ? f.argument_text() : "");
  // Both callables take the same order; the first rewrites the image, the second leaves it and
  // returns a new one.
  f.apply([&](Lumo<float> &img) { img.permute_axes(arg); },
          [&](const Lumo<float> &img) { return img._permute_axes(arg, 0.f); });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

// Drawing other images of the list as sprites (the image command).
#include <cmath>
#include <cstdio>

#include "frov/run/commands/drawing_values.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

// Everything that can be refused is checked before the first image is drawn on: the form, the
// positions, the references, then each position against each selected image.
bool run_image(frame &f) {
  const char *const arg = f.argument(true);
  char text[256], mask_text[256], t[4][256], sep = 0, end;
  float opacity = 1, max_opacity_mask = 1;
  // Number of positions given, or -1 while no form has matched. "[1],10,50%" gives 2.
  int n = -1;
  bool is_masked = false;
  // The set excludes ']', so sep receives the closing bracket and end must stay unread. The same
  // pair of tests closes the form that ends with a mask.
  if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') n = 0;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-]%c", text, t[0], &end) == 2) n = 1;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0], t[1], &end) == 3)
    n = 2;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, t[0],
                       t[1], t[2], &end) == 4)
    n = 3;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
                       text, t[0], t[1], t[2], t[3], &end) == 5)
    n = 4;
  else if (std::sscanf(arg,
                       "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c",
                       text, t[0], t[1], t[2], t[3], &opacity, &end) == 6)
    n = 4;
  else if (std::sscanf(arg,
                       "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,"
                       "[%255[a-zA-Z0-9_.%+-]%c%c",
                       text, t[0], t[1], t[2], t[3], &opacity, mask_text, &sep, &end) == 8 &&
           sep == ']')
    n = 4, is_masked = true;
  else if (std::sscanf(arg,
                       "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,"
                       "[%255[a-zA-Z0-9_.%+-]],%f%c",
                       text, t[0], t[1], t[2], t[3], &opacity, mask_text, &max_opacity_mask, &end) == 8)
    n = 4, is_masked = true;
  // A maximal mask value of 0 would divide every mask value by zero.
  if (n < 0 || max_opacity_mask == 0) f.invalid_argument("image");
  // Entries from n on keep the defaults of draw_position. Their texts in t must not be read, being
  // unset or left by an attempt that failed.
  draw_position p[4];
  for (int k = 0; k < n; ++k)
    if (!read_draw_position(t[k], p[k])) f.invalid_argument("image");
  char reference[262];
  // mask_ind keeps this 0 when there is no mask, and is then neither logged nor used.
  unsigned int ind, mask_ind = 0;
  // The scans dropped the brackets, so they are added again. The buffer is reused for the mask,
  // after the sprite's index has been read from it.
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  if (!f.read_image_reference(reference, ind, "image")) f.invalid_argument("image");
  if (is_masked) {
    std::snprintf(reference, sizeof(reference), "[%s]", mask_text);
    if (!f.read_image_reference(reference, mask_ind, "image")) f.invalid_argument("image");
  }
  // Every position is an int on every selected image before anything is logged or drawn.
  const auto resolve = [&p](const Lumo<float> &img, int (&xyzc)[4]) {
    // Each position is resolved against the size along its own axis, so one percentage can land on
    // different pixels in images of different sizes.
    const unsigned int sizes[4] = {img._width, img._height, img._depth, img._spectrum};
    for (int k = 0; k < 4; ++k)
      if (!resolve_draw_position(p[k], sizes[k], xyzc[k])) return false;
    return true;
  };
  // A trial run whose coordinates are thrown away. Without it, a position that fails on the second
  // image would be found after the first had been drawn on.
  for (unsigned int l = 0; l < f.selection_size(); ++l) {
    int xyzc[4];
    if (!resolve(f.images[f.selection[l]], xyzc)) f.invalid_argument("image");
  }
  if (is_masked)
    f.interpreter.print(f.images, nullptr,
                        "Draw image [%u] at (%g%s,%g%s,%g%s,%g%s) on image%s, with opacity %g and mask [%u].", ind,
                        p[0].value, p[0].sign(), p[1].value, p[1].sign(), p[2].value, p[2].sign(), p[3].value,
                        p[3].sign(), f.selection_text._data, opacity, mask_ind);
  else
    f.interpreter.print(f.images, nullptr, "Draw image [%u] at (%g%s,%g%s,%g%s,%g%s) on image%s, with opacity %g.",
                        ind, p[0].value, p[0].sign(), p[1].value, p[1].sign(), p[2].value, p[2].sign(), p[3].value,
                        p[3].sign(), f.selection_text._data, opacity);
  // Taken before the first draw, because the sprite or the mask may also be among the selected
  // images and would change under way.
  const Lumo<float> sprite = f.referenced_image(ind);
  const Lumo<float> mask = is_masked ? f.referenced_image(mask_ind) : Lumo<float>();
  f.apply([&](Lumo<float> &img) {
    int xyzc[4];
    // The result needs no test here, as the loop above has already required it for each selected
    // image.
    resolve(img, xyzc);
    if (is_masked) img.draw_image(xyzc[0], xyzc[1], xyzc[2], xyzc[3], sprite, mask, opacity, max_opacity_mask);
    else img.draw_image(xyzc[0], xyzc[1], xyzc[2], xyzc[3], sprite, opacity);
  });
  f.consume_argument();
  return true;
}

}  // namespace frov_run

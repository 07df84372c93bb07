// LumoDisplay::display and assign of an image, and display of an image list as one picture.
#include <algorithm>

#include "lumo/lumo.h"
// Last: Xlib's macros would rewrite the library's own names.
#include "lumo/display/x11_state.h"

namespace lumo_library {

// Shows an image in the window as it is, keeping its size and mode. A display without a window is
// first opened through assign with mode 3, and an empty image throws.
template<typename T>
LumoDisplay &LumoDisplay::_display_image(const Lumo<T> &img) {
  if (img.is_empty())
    throw LumoArgumentException(LUMO_DISPLAY_INSTANCE "display(): Empty specified image.", lumo_display_instance(*this));
  if (is_empty()) return assign(img, nullptr, 3, false, false);
  render(img);
  if (width && height) {
    // Taken only after rendering, so the lock covers just the check that the window is still open
    // and the painting.
    lumo::mutex_guard lock(15);
    if (!is_closed && image) _paint(false);
  }
  return *this;
}

// Sets the window up anew for the image, its size taken from the picture shown. Unlike display, an
// empty image is no error here: it resets the display.
template<typename T>
LumoDisplay &LumoDisplay::_assign_image(const Lumo<T> &img, const char *const title, const unsigned int normalization,
                                 const bool is_fullscreen, const bool is_closed) {
  if (img.is_empty()) return assign();
  Lumo<T> montage;
  // A volume is shown as its projections through the middle, so a depth of 50 uses slice 24.
  if (img._depth != 1)
    montage = img.get_projections2d((img._width - 1) / 2, (img._height - 1) / 2, (img._depth - 1) / 2);
  const Lumo<T> &picture = img._depth != 1 ? montage : img;
  _assign(picture._width, picture._height, title, normalization, is_fullscreen, is_closed);
  // Mode 2 scales by a stored range, which is set here, before rendering. For a volume it is the
  // range of the montage, not of all its voxels. The member is named through this because the
  // parameter hides it.
  if (this->normalization == 2) {
    float M;
    min = (float)picture.min_max(M);
    max = M;
  }
  render(picture);
  if (width && height) {
    lumo::mutex_guard lock(15);
    if (!this->is_closed && image) _paint(true);
  }
  return *this;
}

// Turns each image into a byte picture, brings them to one channel count and shows them appended
// along axis.
template<typename T>
LumoDisplay &LumoDisplay::_display_list(const LumoList<T> &list, const char axis, const float align) {
  if (list.size() == 1) {
    const Lumo<T> &img = list[0];
    // A single flat image can skip the byte pictures, except with two channels or in mode 1.
    if (img._depth == 1 && (img._spectrum == 1 || img._spectrum >= 3) && normalization != 1) return display(img);
  }
  LumoList<unsigned char> pictures(list.size());
  unsigned int channels = 1;
  for (unsigned int k = 0; k < list.size(); ++k) {
    const Lumo<T> &img = list[k];
    // The sizes are unsigned, so an empty image is tested first; subtracting 1 from 0 would wrap.
    // A width of 5 gives x = 2.
    const int x = img._width ? ((int)img._width - 1) / 2 : 0, y = img._height ? ((int)img._height - 1) / 2 : 0,
              z = img._depth ? ((int)img._depth - 1) / 2 : 0;
    img.__get_select(*this, (int)normalization, x, y, z).move_to(pictures[k]);
    channels = std::max(channels, pictures[k]._spectrum);
  }
  // Runs after the loop because the largest channel count is known only then: next to a colour
  // picture of 3 channels, a grey one is widened from 1 to 3.
  for (Lumo<unsigned char> &picture : pictures)
    if (picture._spectrum < channels) picture.resize(-100, -100, -100, (int)channels, 1);
  return display(pictures.get_append(axis, align));
}

#define LUMO_DISPLAY_SHOW_(T)                                                                          \
  template LumoDisplay &LumoDisplay::_display_image(const Lumo<T> &);                                         \
  template LumoDisplay &LumoDisplay::_assign_image(const Lumo<T> &, const char *, unsigned int, bool, bool);
LUMO_DISPLAY_SHOW_(unsigned char)
LUMO_DISPLAY_SHOW_(unsigned int)
LUMO_DISPLAY_SHOW_(float)
LUMO_DISPLAY_SHOW_(double)
#undef LUMO_DISPLAY_SHOW_
template LumoDisplay &LumoDisplay::_display_list(const LumoList<float> &, char, float);
// Lists are instantiated for float and double only; the unsigned char image versions above serve
// the joined byte picture.
template LumoDisplay &LumoDisplay::_display_list(const LumoList<double> &, char, float);

}  // namespace lumo_library

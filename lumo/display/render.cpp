// LumoDisplay::render and _render_resize: an image into the window's pixel buffer, under the X11 lock.
#include "lumo/display/render_detail.h"
// Last: Xlib's macros would rewrite the library's own names.
#include "lumo/display/x11_state.h"

namespace lumo_library {

// Bridges the display object and the renderer: _render checks both sides, gathers the window's
// fields into a render_target and passes it to render_into, which converts the pixels and writes
// them to the buffer. _render_resize forwards already packed pixels to the step-table scaler.
template<typename T>
LumoDisplay &LumoDisplay::_render(const Lumo<T> &img, const bool pack_directly) {
  // Tested before the window, so an empty image throws even when the window is empty too; an empty
  // window alone is a silent no-op.
  if (img.is_empty())
    throw LumoArgumentException(LUMO_DISPLAY_INSTANCE "render(): Empty specified image.", lumo_display_instance(*this));
  if (is_empty()) return *this;
  // Depth and pixel format are set once by the first connection and never change.
  const lumo::X11_info &x11 = lumo::X11_attr();
  lumo::render_target target;
  target.width = width;
  target.height = height;
  target.normalization = normalization;
  // Passed by address because render_into stores the value range back into the window;
  // normalization 2 reuses it for later pictures until min > max.
  target.min = &min;
  target.max = &max;
  target.format = {x11.screen_depth, x11.is_blue_first, x11.byte_order};
  target.data = data;
  // Runs only on 8-bit screens, while render_into holds mutex 15. Capturing this is sound as
  // target lives no longer than this call.
  target.store_colormap = [this](const unsigned int channels) { _set_colormap(colormap, channels); };
  lumo::render_into(img, pack_directly, target);
  return *this;
}

template<typename T>
void LumoDisplay::_render_resize(const T *const source, const unsigned int source_width,
                                 const unsigned int source_height, T *const destination,
                                 const unsigned int destination_width, const unsigned int destination_height) {
  lumo::render_resize(source, source_width, source_height, destination, destination_width, destination_height);
}

// These four pixel types match the instantiations of render_into; another type needs a line in
// both places.
#define LUMO_DISPLAY_RENDER_(T) template LumoDisplay &LumoDisplay::_render(const Lumo<T> &, bool);
LUMO_DISPLAY_RENDER_(unsigned char)
LUMO_DISPLAY_RENDER_(unsigned int)
LUMO_DISPLAY_RENDER_(float)
LUMO_DISPLAY_RENDER_(double)
#undef LUMO_DISPLAY_RENDER_

template void LumoDisplay::_render_resize(const std::uint8_t *, unsigned int, unsigned int, std::uint8_t *,
                                          unsigned int, unsigned int);
template void LumoDisplay::_render_resize(const std::uint16_t *, unsigned int, unsigned int, std::uint16_t *,
                                          unsigned int, unsigned int);
template void LumoDisplay::_render_resize(const std::uint32_t *, unsigned int, unsigned int, std::uint32_t *,
                                          unsigned int, unsigned int);

}  // namespace lumo_library

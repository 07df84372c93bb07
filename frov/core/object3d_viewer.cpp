// The 3D object viewer: each selected 3D object shown over a background with the interpreter's
// render settings, the pose the user leaves it in logged; without a display screen, a log line.
#include "frov/core/interpreter.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

// The picture behind the objects, at the window's size: the given one stretched by nearest
// sampling (grey levels widened to three channels), or a vertical gradient from dark blue to
// green-grey.
Lumo<unsigned char> object3d_background(const Lumo<unsigned char> &background, const LumoDisplay &disp) {
  const int w = (int)disp.width, h = (int)disp.height;
  if (!background.is_empty()) return background.get_resize(w, h, 1, 3, 1);
  static const unsigned char ends[] = {32, 64, 32, 116, 64, 96};
  return Lumo<unsigned char>(ends, 1, 2, 1, 3).resize(1, 256, 1, 3, 3).resize(w, h, 1, 3, 1);
}

}  // namespace

template<>
frov &frov::display_objects3d(const LumoList<float> &images, const LumoList<char> &images_names,
                              const Lumo<unsigned int> &selection, const Lumo<unsigned char> &background,
                              bool exit_on_anykey) {
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    print(images, nullptr, "Display 3D object [].");
    return *this;
  }
  Lumo<char> indices = Lumo<char>::string("");
  if (_is_verbose()) selection2string(selection, images_names, 1, indices);
  char message[1024];
  for (const unsigned int ind : selection)
    if (!images[ind].is_Lumo3d(true, message)) {
      selection2string(selection, images_names, 1, indices);
      error(images, nullptr, nullptr, "Command 'display3d': Invalid 3D object [%d] in selected image%s (%s).", (int)ind,
            indices._data, message);
    }
  if (!is_display_available) {
    print(images, nullptr, "Display 3D object%s (skipped, no display %s).", indices._data, "available");
    return *this;
  }

  LumoDisplay local_window, &disp = instant_windows[0].is_empty() ? local_window : instant_windows[0];
  for (const unsigned int ind : selection) {
    if (disp.is_empty()) {
      const bool has_background = !background.is_empty();
      const unsigned int dx = has_background ? background._width : (unsigned int)LumoDisplay::screen_width() / 2,
                         dy = has_background ? background._height : (unsigned int)LumoDisplay::screen_height() / 2;
      disp.assign(LumoDisplay::_fit_to_screen(dx, dy, 1, 256, -85, false),
                  LumoDisplay::_fit_to_screen(dx, dy, 1, 256, -85, true), nullptr, 0, false, false);
    }
    const Lumo<unsigned char> picture = object3d_background(background, disp);
    disp.display(picture);

    // A deep copy: the unflattening works in place.
    Lumo<float> vertices(images[ind], false);
    Lumo<float> pose(4, 4, 1, 1, 0.f);
    for (unsigned int k = 0; k < 4; ++k) pose(k, k) = 1;
    LumoList<unsigned int> primitives;
    LumoList<unsigned char> colors;
    LumoList<float> opacities;
    vertices.Lumo3dtoobject3d(primitives, colors, opacities, false);
    const char *const name = images_names[ind]._data;
    print(images, nullptr, "Display 3D object [%u] = '%s' (%d vertices, %u primitives).", ind, name,
          (int)vertices._width, primitives._count);
    disp.set_title("%s (%d vertices, %u primitives)", basename(name), (int)vertices._width, primitives._count);
    // One entry after the primitives' colours: the renderer's light texture.
    if (light_texture3d._data) colors.insert(light_texture3d, ~0U, true);
    picture._display_object3d(disp, nullptr, vertices, primitives, colors, opacities, true, render_mode3d,
                              dynamic_render_mode3d, double_sided3d, focal_length3d, light_x3d, light_y3d, light_z3d,
                              specular_amount3d, specular_shine3d, true, pose._data, exit_on_anykey);
    const float *const p = pose._data;
    print(images, nullptr, "Selected 3D pose = [ %g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g ].", (double)p[0],
          (double)p[1], (double)p[2], (double)p[3], (double)p[4], (double)p[5], (double)p[6], (double)p[7],
          (double)p[8], (double)p[9], (double)p[10], (double)p[11], (double)p[12], (double)p[13], (double)p[14],
          (double)p[15]);
    if (disp.is_closed) break;
  }
  return *this;
}

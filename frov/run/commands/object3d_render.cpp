// Rendering a 3D object of the list into images: `object3d`, with the render state's settings as defaults.
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"
#include "lumo/draw/object3d_flat.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// There is no range check here: type must be 0 to 5, which run_object3d ensures before it prints
// the log line.
const char *render_type_name(unsigned int type) {
  static const char *const names[] = {"dot", "wireframe", "flat", "flat-shaded", "gouraud-shaded", "phong-shaded"};
  return names[type];
}

// A position "%255[0-9.eE%+-]": a number, or a percentage of the image's extent minus one.
struct render_position {
  double value = 0;
  bool is_percent = false;
  // 100% falls on the last pixel and not one past it: for an extent of 101, 100% gives 100 and 50%
  // gives 50. A plain number is used as it is, whatever the extent.
  float on(unsigned int extent) const {
    return is_percent ? (float)(value * 0.01 * ((double)extent - 1)) : (float)value;
  }
  const char *sign() const { return is_percent ? "%" : ""; }
};

// The unflattened object; colours as floats for the unshaded types, as bytes for the shaded ones.
template<typename tc> struct render_object {
  // Members are destroyed in reverse order, so the storage, declared first, outlives the lists
  // whose entries look into it. Keep it first and in the same object.
  lumo::object3d_storage<tc> storage;  // what the plain entries of the lists view
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<tc> colours;
  LumoList<float> opacities;
};

}  // namespace

bool run_object3d(frame &f) {
  frov &fr = f.interpreter;
  const char *const arg = f.argument(true);
  char text[256], tx[256], ty[256], sep = 0, end;
  // The settings start from the interpreter's state and a pattern overwrites those it reads, so a
  // short argument keeps the remaining ones.
  float z = 0, opacity = 1, focale = fr.focal_length3d, lightx = fr.light_x3d, lighty = fr.light_y3d,
        lightz = fr.light_z3d, specular_lightness = fr.specular_amount3d, specular_shininess = fr.specular_shine3d;
  // A negative render mode in the state becomes type 0 here, because the type is unsigned from
  // this point on.
  unsigned int render_type = fr.render_mode3d < 0 ? 0U : (unsigned int)fr.render_mode3d,
               is_double_sided = fr.double_sided3d ? 1U : 0U, is_zbuffer = 1;
  // Stays negative when no pattern matches, which is all that is tested later. The steps follow
  // the accepted forms: the three light coordinates come together, so it goes from 8 to 11.
  int n = -1;
  std::strcpy(tx, "0");
  std::strcpy(ty, "0");
  // Each pattern reads the whole text again, and its last %c must find nothing. "[3],10,50%" gives
  // three items to the second pattern, which wants two, and is then taken by the third with tx
  // "10" and ty "50%". Numbers stored by a refused pattern are overwritten from the same text by
  // the one that matches.
  if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') n = 0;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-]%c", text, tx, &end) == 2) n = 1;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", text, tx, ty, &end) == 3)
    n = 2;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f%c", text, tx, ty, &z, &end) ==
           4)
    n = 3;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f%c", text, tx, ty, &z,
                       &opacity, &end) == 5)
    n = 4;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u%c", text, tx, ty, &z,
                       &opacity, &render_type, &end) == 6)
    n = 5;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u%c", text, tx, ty, &z,
                       &opacity, &render_type, &is_double_sided, &end) == 7)
    n = 6;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u%c", text, tx, ty,
                       &z, &opacity, &render_type, &is_double_sided, &is_zbuffer, &end) == 8)
    n = 7;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u,%f%c", text, tx,
                       ty, &z, &opacity, &render_type, &is_double_sided, &is_zbuffer, &focale, &end) == 9)
    n = 8;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u,%f,%f,%f,%f%c",
                       text, tx, ty, &z, &opacity, &render_type, &is_double_sided, &is_zbuffer, &focale, &lightx,
                       &lighty, &lightz, &end) == 12)
    n = 11;
  else if (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u,%f,%f,%f,%f,%f%c",
                       text, tx, ty, &z, &opacity, &render_type, &is_double_sided, &is_zbuffer, &focale, &lightx,
                       &lighty, &lightz, &specular_lightness, &end) == 13)
    n = 12;
  else if (std::sscanf(arg,
                       "[%255[a-zA-Z0-9_.%+-]],%255[0-9.eE%+-],%255[0-9.eE%+-],%f,%f,%u,%u,%u,%f,%f,%f,%f,%f,%f%c",
                       text, tx, ty, &z, &opacity, &render_type, &is_double_sided, &is_zbuffer, &focale, &lightx,
                       &lighty, &lightz, &specular_lightness, &specular_shininess, &end) == 14)
    n = 13;
  if (n < 0) f.invalid_argument("object3d");
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  unsigned int ind;
  render_position x, y;
  // The ranges are tested whether the values came from the argument or from the interpreter's
  // state, so a state with a render type above 5 is refused here too.
  if (!f.read_image_reference(reference, ind, "object3d") || !read_value_or_percent(tx, x.value, x.is_percent) ||
      !read_value_or_percent(ty, y.value, y.is_percent) || render_type > 5 || is_zbuffer > 1 || is_double_sided > 1)
    f.invalid_argument("object3d");

  // A view of the object, or a copy where it may change meanwhile: the unflattening only reads it,
  // before anything is drawn.
  const Lumo<float> working = f.referenced_image(ind);
  fr.print(f.images, nullptr,
           "Draw 3D object [%u] at (%g%s,%g%s,%g) on image%s, with opacity %g, %s rendering, %s-sided mode, "
           "%sz-buffer, focale %g, 3D light at (%g,%g,%g) and specular properties (%g,%g)",
           ind, x.value, x.sign(), y.value, y.sign(), (double)z, f.selection_text._data, (double)opacity,
           render_type_name(render_type), is_double_sided ? "double" : "simple", is_zbuffer ? "" : "no ",
           (double)focale, (double)lightx, (double)lighty, (double)lightz, (double)specular_lightness,
           (double)specular_shininess);

  // Generic over the two colour types. The conversion runs without a check beforehand; the full
  // validity check comes after a failure, to give the reason. An exception on an object that
  // proves valid is passed on unchanged.
  const auto unflatten = [&](auto &o) {
    try {
      o.vertices = lumo::get_Lumo3dtoobject3d(working, o.primitives, o.colours, o.opacities, o.storage, false);
    } catch (const LumoException &) {
      char message[1024];
      if (!working.is_Lumo3d(true, message))
        fr.error(f.images, nullptr, "object3d",
                 "Command 'object3d': Invalid 3D object [%u], specified in argument '%s' (%s).", ind,
                 f.argument_text(), message);
      throw;
    }
    if (opacity == 1) return;
    // The plain opacities are scaled in the storage they view; of the other entries, a shared one
    // stands for another primitive's opacities, which are scaled there.
    o.storage.opacities *= opacity;
    for (unsigned int k = 0; k < o.opacities.size(); ++k)
      if (!o.opacities[k].is_shared()) o.opacities[k] *= opacity;
  };
  // Draws the same unflattened object into each selected image, without changing it. Percent
  // positions are resolved per image, so 50% is the middle of whichever image is being drawn on.
  const auto draw = [&](const auto &o) {
    f.apply([&](Lumo<float> &img) {
      Lumo<float> zbuffer;
      // The buffer matches the image being drawn on and starts at zero for each one. Without the
      // z-buffer option it stays empty.
      if (is_zbuffer) zbuffer.assign(img._width, img._height, 1, 1, 0.0f);
      img._draw_object3d(nullptr, zbuffer, x.on(img._width), y.on(img._height), z, o.vertices, o.primitives,
                         o.colours, o.opacities, render_type, is_double_sided != 0, focale, lightx, lighty, lightz,
                         specular_lightness, specular_shininess, 1.0f);
    });
  };
  if (render_type <= 2) {
    render_object<float> o;
    unflatten(o);
    draw(o);
  } else {
    render_object<unsigned char> o;
    unflatten(o);
    // This has to follow the unflattening, which fills the colour list: the texture is then the
    // last entry, after the primitives' own colours. It is inserted as a shared view, so its
    // pixels are not copied.
    if (!fr.light_texture3d.is_empty()) o.colours.insert(fr.light_texture3d, ~0U, true);
    draw(o);
  }
  f.consume_argument();
  return true;
}

}  // namespace frov_run

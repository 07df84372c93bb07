// The object3d command: its argument forms, defaults from the render state, log line, working copy and errors.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// A flat object: one triangle facing the viewer, colour (100,150,200), the given opacity.
Lumo<float> triangle_object(float opacity = 1) {
  Lumo<float> vertices(3, 3, 1, 1, 0.0f);
  vertices(1, 1) = 4, vertices(2, 0) = 4;  // (0,0,0), (0,4,0), (4,0,0)
  LumoList<unsigned int> primitives(1);
  primitives[0].assign(1, 3);
  for (unsigned int k = 0; k < 3; ++k) primitives[0][k] = k;
  LumoList<float> colours(1), opacities(1);
  colours[0].assign(1, 1, 1, 3);
  colours[0][0] = 100, colours[0][1] = 150, colours[0][2] = 200;
  opacities[0].assign(1, 1, 1, 1, opacity);
  return vertices.get_object3dtoLumo3d(primitives, colours, opacities, true);
}

test_image as_row(const Lumo<float> &img, const char *name = nullptr) {
  return test_image{img._width, img._height, img._depth, img._spectrum, std::vector<float>(img.begin(), img.end()),
                    name};
}

// What the renderer draws of triangle_object() with these settings on a w x h x 1 x 3 zero canvas.
Lumo<float> rendered(unsigned int w, unsigned int h, float x, float y, unsigned int type, bool is_double_sided,
                     bool with_zbuffer, float focale, float opacity = 1,
                     const Lumo<unsigned char> &light_texture = Lumo<unsigned char>()) {
  Lumo<float> vertices(triangle_object());
  LumoList<unsigned int> primitives;
  LumoList<float> colours, opacities;
  vertices.Lumo3dtoobject3d(primitives, colours, opacities, true);
  opacities[0][0] *= opacity;
  Lumo<float> canvas(w, h, 1, 3, 0.0f), zbuffer;
  if (with_zbuffer) zbuffer.assign(w, h, 1, 1, 0.0f);
  if (type <= 2) {
    canvas._draw_object3d(nullptr, zbuffer, x, y, 0, vertices, primitives, colours, opacities, type, is_double_sided,
                          focale, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
  } else {
    LumoList<unsigned char> bytes(colours.size());
    for (unsigned int k = 0; k < colours.size(); ++k) bytes[k].assign(colours[k]);
    if (!light_texture.is_empty()) bytes.insert(light_texture, ~0U, true);
    canvas._draw_object3d(nullptr, zbuffer, x, y, 0, vertices, primitives, bytes, opacities, type, is_double_sided,
                          focale, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
  }
  return canvas;
}

TEST(Object3dCommand, DefaultsFromTheRenderStateAndLog) {
  const Lumo<float> object = triangle_object();
  const test_image canvas = image(100, 100, 1, 3, {0}, "c"), obj = as_row(object, "o");
  const line_case cases[] = {
      {"object3d[0] [1],50%,50%", {canvas, obj}, {as_row(rendered(100, 100, 49.5f, 49.5f, 4, true, true, 700), "c"), obj},
       nullptr,
       "[frov]-2./ Draw 3D object [1] at (50%,50%,0) on image [0], with opacity 1, gouraud-shaded rendering, "
       "double-sided mode, z-buffer, focale 700, 3D light at (0,0,-5e+08) and specular properties (0.15,0.8)",
       no_error},
      // Bounding-box mode is no drawing mode: points.
      {"mode3d -1 j3d[0] [1],3,4", {canvas, obj}, {as_row(rendered(100, 100, 3, 4, 0, true, true, 700), "c"), obj},
       nullptr, nullptr, no_error},
      {"db3d 0 f3d 0 object3d[0] [1],2,3,0,0.5,2,0,0", {canvas, obj},
       {as_row(rendered(100, 100, 2, 3, 2, false, false, 0, 0.5f), "c"), obj}, nullptr, nullptr, no_error},
      {"+object3d[0] [1],1,1,0,1,1", {canvas, obj},
       {canvas, obj, as_row(rendered(100, 100, 1, 1, 1, true, true, 700), "c~")}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Object3dCommand, ExplicitLightAndSpecularLog) {
  const test_image canvas = image(10, 10, 1, 3, {0}, "c"), obj = as_row(triangle_object(), "o");
  const line_case c = {"object3d[0] [1],1,2,3,0.25,5,1,1,350,1,2,3,0.5,2", {canvas, obj}, {}, nullptr,
                       "[frov]-2./ Draw 3D object [1] at (1,2,3) on image [0], with opacity 0.25, phong-shaded "
                       "rendering, double-sided mode, z-buffer, focale 350, 3D light at (1,2,3) and specular "
                       "properties (0.5,2)",
                       no_error};
  expect_line(c);
}

// The object may be one of the drawn images: it is read before anything is drawn.
TEST(Object3dCommand, ObjectAlsoSelected) {
  const Lumo<float> object = triangle_object();
  const line_result res = run_line("object3d [0]", {as_row(object)}, with_commands(""));
  EXPECT_FALSE(res.is_error) << res.error;
  ASSERT_EQ(res.images.size(), 1u);
  EXPECT_EQ(res.images[0].size(), object.size());
}

// Only the shaded types read the light texture of light3d.
TEST(Object3dCommand, LightTextureForShadedTypesOnly) {
  const test_image canvas = image(10, 10, 1, 3, {0}, "c"), obj = as_row(triangle_object(), "o"),
                   light = image(2, 2, 1, 3, {255}, "l");
  const Lumo<unsigned char> texture(2, 2, 1, 3, (unsigned char)255);
  const line_case cases[] = {
      {"l3d [2] object3d[0] [1],0,0,0,1,5", {canvas, obj, light},
       {as_row(rendered(10, 10, 0, 0, 5, true, true, 700, 1, texture), "c"), obj, light}, nullptr, nullptr, no_error},
      {"l3d [2] object3d[0] [1],0,0,0,1,2", {canvas, obj, light},
       {as_row(rendered(10, 10, 0, 0, 2, true, true, 700), "c"), obj, light}, nullptr, nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Object3dCommand, Errors) {
  const test_image canvas = image(10, 10, 1, 3, {0}, "c"), obj = as_row(triangle_object(), "o"),
                   plain = image(1, 1, 1, 1, {0}, "p");
  char reason[1024];
  image_of(plain).is_Lumo3d(true, reason);
  const std::string invalid =
      "*** Error in ./ *** Command 'object3d': Invalid 3D object [1], specified in argument '[1]' (" +
      std::string(reason) + ").";
  const line_case cases[] = {
      {"object3d[0] [1],0,0,0,1,6", {canvas, obj}, {canvas, obj}, nullptr, nullptr,
       "*** Error in ./ *** Command 'object3d': Invalid argument '[1],0,0,0,1,6'."},
      {"object3d[0] [1],0,0,0,1,2,0,2", {canvas, obj}, {canvas, obj}, nullptr, nullptr,
       "*** Error in ./ *** Command 'object3d': Invalid argument '[1],0,0,0,1,2,0,2'."},
      {"object3d[0] [1],0,0,0,1,2,2", {canvas, obj}, {canvas, obj}, nullptr, nullptr,
       "*** Error in ./ *** Command 'object3d': Invalid argument '[1],0,0,0,1,2,2'."},
      {"object3d[0] [0-1]", {canvas, obj}, {canvas, obj}, nullptr, nullptr,
       "*** Error in ./ *** Command 'object3d': Invalid argument '[0-1]'."},
      {"object3d[0] [1],1x", {canvas, obj}, {canvas, obj}, nullptr, nullptr,
       "*** Error in ./ *** Command 'object3d': Invalid argument '[1],1x'."},
      {"object3d[0] [1]", {canvas, plain}, {canvas, plain}, nullptr, nullptr, invalid.c_str()},
  };
  for (const line_case &c : cases) expect_line(c);
}

// The call's opacity scales the object's for this call only.
TEST(Object3dCommand, OpacityScalesForTheCallOnly) {
  const test_image canvas = image(10, 10, 1, 3, {0}, "c"), obj = as_row(triangle_object(0.5f), "o");
  Lumo<float> expected = rendered(10, 10, 0, 0, 2, true, true, 700, 0.25f);
  const line_case c = {"object3d[0] [1],0,0,0,0.5,2", {canvas, obj}, {as_row(expected, "c"), obj}, nullptr, nullptr,
                       no_error};
  expect_line(c);
}

}  // namespace

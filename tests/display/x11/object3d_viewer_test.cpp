// The 3D object viewer driven by mouse and keys on a 24-bit X server: the pose matrix in and out,
// drags that turn, zoom and shift, render modes, sidedness, depth buffering, the trihedron, the
// snapshot and object files, the ending keys and the objects it refuses.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display/x11/viewer_session.h"
#include "lumo/display/object3d_pose.h"
#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoList;
using namespace lumo_test;
namespace ov = lumo_library::lumo::object3d_view;

namespace {

class Object3dViewer : public viewer_test {};

const unsigned char red[3] = {255, 0, 0}, green[3] = {0, 255, 0};

// An object and the viewer's settings, as the interpreter hands them over.
struct scene {
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<unsigned char> colors;
  LumoList<float> opacities;
  bool center_object = true;
  int still_render_type = 2, motion_render_type = -1;
  bool is_double_sided = true;
  float focale = 0;
  bool show_axes = false, end_on_any_key = false;

  void add(std::vector<unsigned int> indices, const unsigned char *colour) {
    primitives.insert(Lumo<unsigned int>(indices.data(), 1, (unsigned int)indices.size()), primitives.size());
    colors.insert(Lumo<unsigned char>(colour, 1, 1, 1, 3), colors.size());
  }
  void view(const Lumo<unsigned char> &background, LumoDisplay &disp, float *pose, const char *title = "object") const {
    background._display_object3d(disp, title, vertices, primitives, colors, opacities, center_object,
                                 still_render_type, motion_render_type, is_double_sided, focale, 0, 0, -5000, 0.2f,
                                 0.1f, show_axes, pose, end_on_any_key);
  }
};

// A red square of side 100 in the plane z = 0, x from 0 to 100, y from 10 to 110.
scene square() {
  scene s;
  s.vertices.assign(4, 3, 1, 1, {0.0f, 100.0f, 100.0f, 0.0f, 10.0f, 10.0f, 110.0f, 110.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  s.add({0, 1, 2, 3}, red);
  return s;
}

template<typename T>
std::vector<double> as_doubles(const Lumo<T> &img) {
  return std::vector<double>(img.begin(), img.end());
}

Lumo<unsigned char> black(unsigned int w, unsigned int h) { return Lumo<unsigned char>(w, h, 1, 3, 0); }

std::vector<float> identity_pose() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The pose that fits and centres the square in a size x size image area.
std::vector<float> centred_square(unsigned int size) {
  const float fit = 2 * size * (0.33333334f / 100);
  return {fit, 0, 0, 50 * -fit, 0, fit, 0, 60 * -fit, 0, 0, fit, 0, 0, 0, 0, 1};
}

void expect_pose_near(const std::vector<float> &pose, const std::vector<float> &expected, float tolerance) {
  ASSERT_EQ(pose.size(), 16u);
  for (unsigned int k = 0; k < 16; ++k)
    EXPECT_NEAR(pose[k], expected[k], tolerance * std::max(1.0f, std::fabs(expected[k]))) << "pose value " << k;
}

// Window pixels that satisfy a condition, counted in a rectangle (the whole window by default).
unsigned int count_pixels(const LumoDisplay &disp, const std::function<bool(const unsigned char *)> &is_counted,
                          int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) {
  const Lumo<unsigned char> pixels = window_pixels(disp.window);
  unsigned int n = 0;
  for (int y = std::max(0, y0); y <= std::min(y1, pixels.height() - 1); ++y)
    for (int x = std::max(0, x0); x <= std::min(x1, pixels.width() - 1); ++x) {
      const unsigned char rgb[3] = {pixels(x, y, 0, 0), pixels(x, y, 0, 1), pixels(x, y, 0, 2)};
      n += is_counted(rgb);
    }
  return n;
}
bool is_red(const unsigned char *p) { return p[0] > 200 && p[1] < 50 && p[2] < 50; }
bool is_green(const unsigned char *p) { return p[1] > 200 && p[0] < 50 && p[2] < 50; }
bool is_white(const unsigned char *p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
bool is_lit(const unsigned char *p) { return p[0] || p[1] || p[2]; }

// The colour of one window pixel.
std::vector<unsigned char> pixel_at(const LumoDisplay &disp, int x, int y) {
  const Lumo<unsigned char> pixels = window_pixels(disp.window);
  if (x >= pixels.width() || y >= pixels.height()) return {};
  return {pixels(x, y, 0, 0), pixels(x, y, 0, 1), pixels(x, y, 0, 2)};
}

// The names in the current folder that begin with prefix and end with suffix.
std::vector<std::string> files_named(const std::string &prefix, const std::string &suffix) {
  std::vector<std::string> names;
  if (DIR *dir = ::opendir(".")) {
    while (const dirent *entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() >= prefix.size() + suffix.size() && !name.compare(0, prefix.size(), prefix) &&
          !name.compare(name.size() - suffix.size(), suffix.size(), suffix))
        names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

bool is_regular_file(const std::string &name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A key held long enough for a viewer on a busy machine to read it before its release.
void hold_key(const LumoDisplay &disp, const std::string &name) {
  move_mouse_in(disp, 20, 20);
  key(name, 300);
}

// A key pressed once the picture shows, then a pause for the viewer to act on it.
void press(const LumoDisplay &disp, const std::string &name) {
  hold_key(disp, name);
  pause_ms(150);
}

// A drag with one X11 button (1 left, 2 middle, 3 right) straight from one position to another,
// each seen by the viewer.
void button_drag(const LumoDisplay &disp, int button, int x0, int y0, int x1, int y1) {
  move_mouse_in(disp, x0, y0);
  pause_ms(150);
  press_button(button);
  pause_ms(250);
  move_mouse_in(disp, x1, y1);
  pause_ms(250);
  release_button(button);
  pause_ms(150);
}

TEST_F(Object3dViewer, PoseMatrixInAndOut) {
  const float fit = centred_square(300)[0];
  const struct {
    std::vector<float> in, out;
  } cases[] = {
      {identity_pose(), centred_square(300)},
      // A quarter turn about z with a shift after the centring, then offsets and a sprite zoom.
      {{0, -1, 0, 5, 1, 0, 0, -3, 0, 0, 1, 0, 7, 8, 9, 2},
       {0, -fit, 0, 60 * fit + 5, fit, 0, 0, 50 * -fit - 3, 0, 0, fit, 0, 7, 8, 9, 2}},
  };
  const scene s = square();
  for (const auto &c : cases) {
    LumoDisplay disp;
    disp.assign(300, 300, "pose");
    std::vector<float> pose = c.in;
    viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    ASSERT_TRUE(send_close_request(disp));
    ASSERT_TRUE(run.finish());
    expect_pose_near(pose, c.out, 1e-6f);
    EXPECT_EQ(disp.keys[0], 0u);
  }
}

TEST_F(Object3dViewer, TheCentredSquareFillsTwoThirdsOfTheWindow) {
  const scene s = square();
  LumoDisplay disp;
  disp.assign(300, 300, "centred");
  std::vector<float> pose = identity_pose();
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  // 200 x 200 pixels around the centre are red, the margins black.
  EXPECT_TRUE(is_red(pixel_at(disp, 150, 150).data()));
  EXPECT_TRUE(is_red(pixel_at(disp, 55, 55).data()));
  EXPECT_FALSE(is_lit(pixel_at(disp, 45, 150).data()));
  const unsigned int n = count_pixels(disp, is_red);
  EXPECT_GT(n, 195u * 195u);
  EXPECT_LT(n, 205u * 205u);
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

TEST_F(Object3dViewer, MiddleDragShiftsTheObject) {
  const scene s = square();
  LumoDisplay disp;
  disp.assign(300, 300, "shift");
  std::vector<float> pose = identity_pose();
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  move_mouse_in(disp, 100, 150);
  pause_ms(150);
  press_button(2);
  pause_ms(250);
  move_mouse_in(disp, 160, 120);
  // While the drag lasts the motion mode shows the bounding box alone.
  unsigned int n_red = 0, n_white = 0;
  EXPECT_TRUE(eventually([&] {
    n_red = count_pixels(disp, is_red), n_white = count_pixels(disp, is_white);
    return n_red == 0 && n_white > 500;  // three edges, the fourth is out of the window
  })) << n_red << " red, " << n_white << " white";
  release_button(2);
  // Then the still mode again; the square has followed the pointer: its left edge from 50 to 110.
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) > 190 * 190; }));
  EXPECT_FALSE(is_lit(pixel_at(disp, 100, 150).data()));
  EXPECT_TRUE(is_red(pixel_at(disp, 115, 150).data()));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  std::vector<float> expected = centred_square(300);
  expected[12] = 60, expected[13] = -30;
  expect_pose_near(pose, expected, 1e-6f);
}

TEST_F(Object3dViewer, RightDragUpZoomsByScaleOrByDepth) {
  // 400 pixels up: a scale of exp(1) without focal distance, 700 nearer with a focal distance of 700.
  const float e = std::exp(1.0f);
  const struct {
    float focale;
    std::function<std::vector<float>()> expected;
  } cases[] = {
      {0,
       [e] {
         std::vector<float> p = centred_square(480);
         for (unsigned int k = 0; k < 12; ++k) p[k] *= e;
         p[15] = e;
         return p;
       }},
      {700,
       [] {
         std::vector<float> p = centred_square(480);
         p[14] = -700;
         return p;
       }},
  };
  for (const auto &c : cases) {
    scene s = square();
    s.focale = c.focale;
    LumoDisplay disp;
    disp.assign(480, 480, "zoom");
    std::vector<float> pose = identity_pose();
    viewer_run run(disp, [&] { s.view(black(480, 480), disp, pose.data()); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    move_mouse_in(disp, 240, 450);
    pause_ms(150);
    press_button(3);
    pause_ms(250);
    for (int y = 350; y >= 50; y -= 100) {
      move_mouse_in(disp, 240, y);
      pause_ms(80);
    }
    pause_ms(100);
    release_button(3);
    pause_ms(100);
    hold_key(disp, "Escape");
    ASSERT_TRUE(run.finish());
    expect_pose_near(pose, c.expected(), 1e-4f);
  }
}

TEST_F(Object3dViewer, OneWheelStepUpComesNearer) {
  scene s = square();
  s.focale = 700;
  LumoDisplay disp;
  disp.assign(300, 300, "wheel");
  std::vector<float> pose = identity_pose();
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  move_mouse_in(disp, 150, 150);
  pause_ms(50);
  click(4);
  EXPECT_TRUE(eventually([&] { return disp.wheel == 0; }));
  pause_ms(200);
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  std::vector<float> expected = centred_square(300);
  expected[14] = -35;
  expect_pose_near(pose, expected, 1e-5f);
}

TEST_F(Object3dViewer, LeftDragTurnsLikeATrackball) {
  const scene s = square();
  LumoDisplay disp;
  disp.assign(300, 300, "turn");
  std::vector<float> pose = identity_pose();
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  const unsigned int before = count_pixels(disp, is_red);
  button_drag(disp, 1, 150, 150, 230, 180);
  // Turned out of the view plane, the square covers less of the window.
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) < before * 9 / 10; }));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  // The turn of a ball of radius 0.45 * 300 from (0, 0) to (80, 30) about the window centre.
  ov::pose_state expected;
  const std::vector<float> start = centred_square(300);
  expected.pose.assign(4, 3, 1, 1);
  std::copy(start.begin(), start.begin() + 12, expected.pose.data());
  ov::trackball(expected, 150, 150, 230, 180, 300, 300);
  std::vector<float> out(expected.pose.data(), expected.pose.data() + 12);
  out.insert(out.end(), {0, 0, 0, 1});
  expect_pose_near(pose, out, 1e-5f);
  // The rotation keeps lengths: each column of the 3 x 3 part still has the fit's length.
  for (unsigned int c = 0; c < 3; ++c)
    EXPECT_NEAR(std::hypot(pose[c], pose[4 + c], pose[8 + c]), start[0], 1e-4f);
  EXPECT_GT(std::fabs(pose[2]), 0.1f);
}

TEST_F(Object3dViewer, LeftAndRightTogetherReturnToTheStartPose) {
  const scene s = square();
  LumoDisplay disp;
  disp.assign(300, 300, "reset");
  std::vector<float> pose = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, pose.data()); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  const unsigned int before = count_pixels(disp, is_red);
  button_drag(disp, 2, 150, 150, 170, 150);  // shifted
  move_mouse_in(disp, 150, 150);
  pause_ms(100);
  press_button(1);
  pause_ms(150);
  move_mouse_in(disp, 220, 160);  // turned
  pause_ms(150);
  press_button(3);
  pause_ms(150);
  release_button(3);
  release_button(1);
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) == before; }));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  std::vector<float> expected = centred_square(300);
  expected[12] = 5, expected[13] = 6;  // the offsets of the pose matrix, taken again
  expect_pose_near(pose, expected, 1e-6f);
}

TEST_F(Object3dViewer, RenderModeKeys) {
  scene s = square();
  s.still_render_type = -1;
  LumoDisplay disp;
  disp.assign(300, 300, "modes");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  // The bounding box alone: white edges, dark faces, no red.
  ASSERT_TRUE(eventually([&] { return count_pixels(disp, is_white) > 600; }));
  EXPECT_EQ(count_pixels(disp, is_red), 0u);
  const struct {
    const char *key;
    unsigned int min_red, max_red;
  } cases[] = {
      {"ctrl+F3", 195 * 195, 205 * 205},  // flat-shaded: filled
      {"ctrl+F1", 1, 20},                 // points: the four corners
      {"ctrl+F2", 600, 1000},             // wireframe: the outline
      {"ctrl+F5", 195 * 195, 205 * 205},  // Gouraud: filled
  };
  for (const auto &c : cases) {
    press(disp, c.key);
    unsigned int n = 0;
    EXPECT_TRUE(eventually([&] {
      n = count_pixels(disp, [](const unsigned char *p) { return p[0] > 100 && p[1] < 60 && p[2] < 60; });
      return n >= c.min_red && n <= c.max_red;
    }))
        << c.key << ": " << n << " red pixels";
  }
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

// A triangle that faces away from the viewer: single-sided views cull it.
scene back_facing_triangle() {
  scene s;
  s.vertices.assign(3, 3, 1, 1, {-60.0f, 60.0f, -60.0f, -60.0f, -60.0f, 60.0f, 0.0f, 0.0f, 0.0f});
  s.add({0, 1, 2}, red);
  s.center_object = false;
  return s;
}

TEST_F(Object3dViewer, SidednessKeyCullsThenFlips) {
  scratch_folder folder;
  const scene s = back_facing_triangle();
  LumoDisplay disp;
  disp.assign(300, 300, "sides");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  ASSERT_TRUE(eventually([&] { return count_pixels(disp, is_red) > 5000; }));  // double-sided
  press(disp, "ctrl+t");
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) == 0; }));  // single-sided
  press(disp, "ctrl+t");
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) > 5000; }));  // flipped
  // The OFF file holds the primitives as they are drawn: flipped.
  press(disp, "ctrl+g");
  std::vector<std::string> written;
  EXPECT_TRUE(eventually([&] { return (written = files_named("frov_", ".off")).size() == 1; }));
  press(disp, "ctrl+t");
  press(disp, "ctrl+t");
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_red) == 0; }));  // single-sided again
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  ASSERT_EQ(written.size(), 1u);
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  vertices._load_off(primitives, colors, nullptr, written[0].c_str());
  EXPECT_EQ(as_doubles(vertices), as_doubles(s.vertices));
  ASSERT_EQ(primitives.size(), 1u);
  EXPECT_EQ(as_doubles(primitives[0]), (std::vector<double>{1, 0, 2}));
}

TEST_F(Object3dViewer, DepthBufferKey) {
  // A red square in the plane z = 0 crossed by a green one tilted along x: with depth buffering
  // each shows where it is nearer, without it one is painted over the other.
  scene s;
  s.vertices.assign(8, 3, 1, 1, {-40.0f, 40.0f, 40.0f, -40.0f, -40.0f, 40.0f, 40.0f, -40.0f,  //
                                 -40.0f, -40.0f, 40.0f, 40.0f, -40.0f, -40.0f, 40.0f, 40.0f,  //
                                 0.0f, 0.0f, 0.0f, 0.0f, -40.0f, 40.0f, 40.0f, -40.0f});
  s.add({0, 1, 2, 3}, red);
  s.add({4, 5, 6, 7}, green);
  s.center_object = false;
  LumoDisplay disp;
  disp.assign(300, 300, "depth");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  const auto halves_differ = [&] {
    const std::vector<unsigned char> left = pixel_at(disp, 130, 150), right = pixel_at(disp, 170, 150);
    return !left.empty() && !right.empty() && is_green(left.data()) != is_green(right.data());
  };
  EXPECT_TRUE(eventually(halves_differ));
  press(disp, "ctrl+z");
  EXPECT_TRUE(eventually([&] { return !halves_differ() && is_lit(pixel_at(disp, 130, 150).data()); }));
  press(disp, "ctrl+z");
  EXPECT_TRUE(eventually(halves_differ));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

TEST_F(Object3dViewer, AxesTrihedronKey) {
  scene s = square();
  s.show_axes = true;
  LumoDisplay disp;
  disp.assign(300, 300, "axes");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  // Unturned, the X axis runs right from (25, 262) and the Y axis down; the Z axis points away,
  // so it and its label are at half opacity.
  ASSERT_TRUE(eventually([&] { return is_white(pixel_at(disp, 35, 262).data()); }));
  EXPECT_TRUE(is_white(pixel_at(disp, 25, 272).data()));
  const auto brightest = [&](int x0, int y0, int x1, int y1) {
    const Lumo<unsigned char> pixels = window_pixels(disp.window);
    unsigned char m = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) m = std::max(m, pixels(x, y, 0, 0));
    return (int)m;
  };
  EXPECT_EQ(brightest(19, 284, 26, 296), 255);  // "Y" below
  EXPECT_NEAR(brightest(19, 256, 23, 268), 128, 2);  // "Z" to the upper left
  press(disp, "ctrl+a");
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_lit, 0, 252, 60, 299) == 0; }));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

TEST_F(Object3dViewer, SnapshotAndObjectFiles) {
  scratch_folder folder;
  const scene s = square();
  LumoDisplay disp;
  disp.assign(300, 300, "files");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  const Lumo<unsigned char> shown = window_pixels(disp.window);
  std::vector<std::string> bmp, off, lumoz;
  press(disp, "ctrl+s");
  EXPECT_TRUE(eventually([&] { return (bmp = files_named("frov_", ".bmp")).size() == 1; }));
  press(disp, "ctrl+g");
  EXPECT_TRUE(eventually([&] { return (off = files_named("frov_", ".off")).size() == 1; }));
  press(disp, "ctrl+o");
  EXPECT_TRUE(eventually([&] { return (lumoz = files_named("frov_", ".lumoz")).size() == 1; }));
  // The last message stays on the window until the next drawing.
  EXPECT_TRUE(eventually([&] { return count_pixels(disp, is_lit, 0, 0, 299, 12) > 50; }));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  ASSERT_EQ(bmp.size(), 1u);
  ASSERT_EQ(off.size(), 1u);
  ASSERT_EQ(lumoz.size(), 1u);

  // The snapshot is the view without any message.
  Lumo<float> snapshot;
  snapshot.load(bmp[0].c_str());
  EXPECT_EQ(as_doubles(snapshot), as_doubles(shown));

  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  vertices._load_off(primitives, colors, nullptr, off[0].c_str());
  EXPECT_EQ(as_doubles(vertices), as_doubles(s.vertices));
  ASSERT_EQ(primitives.size(), 1u);
  EXPECT_EQ(as_doubles(primitives[0]), as_doubles(s.primitives[0]));
  EXPECT_EQ(as_doubles(colors[0]), (std::vector<double>{255, 0, 0}));

  Lumo<float> flat;
  flat.load(lumoz[0].c_str());
  EXPECT_EQ(as_doubles(flat), as_doubles(s.vertices.get_object3dtoLumo3d(s.primitives, s.colors, s.opacities)));
}

TEST_F(Object3dViewer, ObjectFilesNeverGoThroughALink) {
  // Names taken by dangling links and by a file count as used; the link targets stay uncreated.
  scratch_folder folder;
  const scene s = square();
  char name[32];
  for (unsigned int k = 0; k < 4; ++k) {
    std::snprintf(name, sizeof name, "frov_%.4u.off", k);
    ASSERT_EQ(::symlink(("target" + std::to_string(k)).c_str(), name), 0);
  }
  {
    std::FILE *f = std::fopen("frov_0004.off", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("kept", f);
    std::fclose(f);
  }
  LumoDisplay disp;
  disp.assign(300, 300, "links");
  viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  press(disp, "ctrl+g");
  EXPECT_TRUE(eventually([&] { return files_named("frov_", ".off").size() == 6; }));
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
  EXPECT_TRUE(files_named("target", "").empty());
  std::vector<std::string> written;
  for (const std::string &n : files_named("frov_", ".off"))
    if (is_regular_file(n) && n != "frov_0004.off") written.push_back(n);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_GT(written[0], std::string("frov_0004.off"));
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  vertices._load_off(primitives, colors, nullptr, written[0].c_str());
  EXPECT_EQ(as_doubles(vertices), as_doubles(s.vertices));
  std::FILE *f = std::fopen("frov_0004.off", "r");
  ASSERT_NE(f, nullptr);
  char kept[8] = {0};
  EXPECT_EQ(std::fread(kept, 1, 7, f), 4u);
  std::fclose(f);
}

TEST_F(Object3dViewer, AnObjectWithoutVerticesShowsTheAxesAndCannotBeSavedAsOff) {
  scratch_folder folder;
  scene s;
  s.show_axes = true;
  LumoDisplay disp;
  disp.assign(300, 300, "nothing");
  std::string error;
  std::vector<float> pose = identity_pose();
  viewer_run run(disp, [&] {
    lumo_library::lumo::silent_exceptions quiet;
    try {
      s.view(black(300, 300), disp, pose.data());
    } catch (const lumo_library::LumoException &e) {
      error = e.what();
    }
  });
  ASSERT_TRUE(eventually([&] { return count_pixels(disp, is_white, 0, 230, 60, 299) > 20; }));
  EXPECT_EQ(count_pixels(disp, is_lit, 60, 0, 299, 299), 0u);
  press(disp, "ctrl+g");
  ASSERT_TRUE(run.finish());
  EXPECT_NE(error.find("Lumo<float>::save_off(): Empty instance, for file 'frov_"), std::string::npos) << error;
  EXPECT_TRUE(files_named("frov_", ".off").empty());
  // The failure leaves before the exit: the pose matrix is not written back.
  EXPECT_EQ(pose, identity_pose());
}

TEST_F(Object3dViewer, InvalidObjectIsRefusedBeforeDrawing) {
  scene s = square();
  s.colors.insert(Lumo<unsigned char>(red, 1, 1, 1, 3), 1);
  s.colors.insert(Lumo<unsigned char>(red, 1, 1, 1, 3), 2);  // three colours for one primitive
  LumoDisplay disp;
  const Lumo<unsigned char> background = black(64, 48);
  lumo_library::lumo::silent_exceptions quiet;
  try {
    s.view(background, disp, nullptr);
    FAIL() << "no exception";
  } catch (const lumo_library::LumoArgumentException &e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("[instance(64,48,1,3,", 0), 0u) << message;
    EXPECT_NE(message.find(",non-shared)] Lumo<unsigned char>::display_object3d(): Invalid specified 3D object (4,1) "
                           "(3D object (4,1) defines 3 colors"),
              std::string::npos)
        << message;
  }
  EXPECT_TRUE(disp.is_empty());  // nothing was opened
}

TEST_F(Object3dViewer, EndingKeys) {
  const struct {
    bool end_on_any_key;
    std::vector<const char *> ignored;
    const char *ending;
    unsigned int final_key;
  } cases[] = {
      {false, {}, "Escape", 0xFF1B},
      {false, {"q", "w", "ctrl+x"}, "ctrl+w", 0x77},
      {true, {"ctrl+a"}, "q", 0x71},
  };
  for (const auto &c : cases) {
    scene s = square();
    s.end_on_any_key = c.end_on_any_key;
    LumoDisplay disp;
    disp.assign(300, 300, "keys");
    viewer_run run(disp, [&] { s.view(black(300, 300), disp, nullptr); });
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    for (const char *k : c.ignored) press(disp, k);
    pause_ms(200);
    EXPECT_FALSE(run.is_done()) << c.ending;
    hold_key(disp, c.ending);
    ASSERT_TRUE(run.finish()) << c.ending;
    EXPECT_EQ(disp.keys[0] ? disp.keys[0] : disp.keys[1], c.final_key) << c.ending;
  }
}

TEST_F(Object3dViewer, EmptyBackgroundIsMadeForTheWindow) {
  const scene s;  // nothing but the background
  {
    // No window yet: a grey gradient from 64 at the top to 128 at the bottom, half the screen.
    LumoDisplay disp;
    viewer_run run(disp, [&] { s.view(Lumo<unsigned char>(), disp, nullptr, nullptr); });
    ASSERT_TRUE(eventually([&] { return disp.window_width == 512 && disp.window_height == 384; }));
    ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
    EXPECT_EQ(window_name(disp), "Lumo<unsigned char> (0 vertices, 0 primitives)");
    EXPECT_EQ(pixel_at(disp, 256, 0), (std::vector<unsigned char>{64, 64, 64}));
    EXPECT_EQ(pixel_at(disp, 10, 383), (std::vector<unsigned char>{128, 128, 128}));
    const std::vector<unsigned char> middle = pixel_at(disp, 500, 192);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_NEAR(middle[0], 96, 1);
    send_close_request(disp);
    ASSERT_TRUE(run.finish());
  }
  {
    LumoDisplay disp;
    disp.assign(640, 480, "open");
    viewer_run run(disp, [&] { s.view(Lumo<unsigned char>(), disp, nullptr); });
    pause_ms(500);
    EXPECT_EQ(count_pixels(disp, is_lit), 0u);
    EXPECT_EQ(disp.window_width, 640u);
    hold_key(disp, "Escape");
    ASSERT_TRUE(run.finish());
  }
}

TEST_F(Object3dViewer, VerticesWithoutPrimitivesArePoints) {
  scene s;
  s.vertices.assign(5, 3, 1, 1, {0.0f, 100.0f, 0.0f, 100.0f, 50.0f, 0.0f, 0.0f, 100.0f, 100.0f, 50.0f,  //
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  LumoDisplay disp;
  viewer_run run(disp, [&] { s.view(Lumo<unsigned char>(100, 100, 1, 3, 0), disp, nullptr, nullptr); });
  // A 100 x 100 instance gets a 256 x 256 window, in which its pictures are stretched.
  ASSERT_TRUE(eventually([&] { return disp.window_width == 256 && disp.window_height == 256; }));
  ASSERT_TRUE(eventually([&] { return shows_picture(disp); }));
  EXPECT_EQ(window_name(disp), "Lumo<unsigned char> (5 vertices, 5 primitives)");
  const unsigned int n = count_pixels(disp, is_lit);
  EXPECT_GE(n, 4u);
  EXPECT_LT(n, 5u * 25);
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

TEST_F(Object3dViewer, WindowKeysResizeAndTheBackgroundFollowsTheInstance) {
  // A background of four coloured quadrants, no object but the trihedron: the picture is the
  // background resized.
  Lumo<unsigned char> background(300, 200, 1, 3, 0);
  for (unsigned int y = 0; y < 200; ++y)
    for (unsigned int x = 0; x < 300; ++x) background(x, y, 0, x < 150 ? 0 : 1) = y < 100 ? 200 : 100;
  scene s;
  s.show_axes = true;
  LumoDisplay disp;
  disp.assign(640, 480, "sizes");
  viewer_run run(disp, [&] { s.view(background, disp, nullptr); });
  // The window takes the instance's size first.
  ASSERT_TRUE(eventually([&] { return disp.window_width == 300 && disp.window_height == 200; }));
  press(disp, "ctrl+d");
  ASSERT_TRUE(eventually([&] { return disp.window_width == 450 && disp.window_height == 300; }));
  EXPECT_TRUE(eventually([&] {
    return pixel_at(disp, 224, 149) == std::vector<unsigned char>{200, 0, 0} &&
           pixel_at(disp, 225, 150) == std::vector<unsigned char>{0, 100, 0};
  }));
  // The trihedron is drawn anew at the corner, not stretched in from the last view.
  EXPECT_TRUE(is_white(pixel_at(disp, 35, 262).data()));
  EXPECT_EQ(pixel_at(disp, 60, 243), (std::vector<unsigned char>{100, 0, 0}));
  press(disp, "ctrl+f");
  EXPECT_TRUE(eventually([&] { return disp.window_width == 1024 && disp.window_height == 768; }));
  pause_ms(300);
  press(disp, "ctrl+f");
  EXPECT_TRUE(eventually([&] { return disp.window_width == 450 && disp.window_height == 300; }));
  pause_ms(300);
  press(disp, "ctrl+r");  // the instance's own size, at least 256
  EXPECT_TRUE(eventually([&] { return disp.window_width == 384 && disp.window_height == 256; }));
  pause_ms(300);
  hold_key(disp, "Escape");
  ASSERT_TRUE(run.finish());
}

}  // namespace

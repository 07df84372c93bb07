// The 3D renderer on several threads: OpenMP splits of its loops and Phong renders from concurrent callers give the serial pixels.
#include "draw/render3d_support.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace lumo_library;
using namespace lumo_test;

namespace {

bool same_bytes(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// A grid of 12482 triangles over 6400 vertices: every loop of the renderer passes its threshold.
Lumo<float> render_grid(const object3d<unsigned char> &grid, unsigned int type, bool is_double_sided, float lightx) {
  Lumo<float> canvas(160, 120, 1, 3, 0.0f), zbuffer(160, 120, 1, 1, 0.0f);
  render_call c;
  c.X = 80, c.Y = 60, c.focale = 300, c.type = type, c.is_double_sided = is_double_sided, c.lightx = lightx;
  render(canvas, zbuffer, grid, c);
  return canvas;
}

TEST(Render3dThreads, SamePixelsForEveryThreadCountAndMode) {
  const object3d<unsigned char> grid = wavy_grid(80, 2);
  for (const unsigned int type : {1u, 2u, 3u, 4u, 5u})
    for (const bool is_double_sided : {false, true}) {
      SCOPED_TRACE("type " + std::to_string(type) + (is_double_sided ? ", double-sided" : ""));
      lumo::_openmp_mode(0, true);
      const Lumo<float> serial = render_grid(grid, type, is_double_sided, 300);
      ASSERT_GT(total(serial), 0);
      parallel_settings settings;
      settings.each([&] { EXPECT_TRUE(same_bytes(render_grid(grid, type, is_double_sided, 300), serial)); });
    }
}

// Phong renders of different lights from several threads at once: each waits for the cached
// light texture in turn and gets the pixels of its own light.
TEST(Render3dThreads, PhongRendersFromSeveralThreads) {
  const object3d<unsigned char> grid = wavy_grid(40, 4);
  const float lights[4] = {-400, 0, 250, 900};
  std::vector<Lumo<float>> expected;
  for (const float light : lights) expected.push_back(render_grid(grid, 5, true, light));
  std::vector<Lumo<float>> results(8);
  std::vector<std::thread> threads;
  for (unsigned int t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) results[t] = render_grid(grid, 5, true, lights[(t + round) % 4]);
    });
  for (std::thread &t : threads) t.join();
  for (unsigned int t = 0; t < results.size(); ++t) EXPECT_TRUE(same_bytes(results[t], expected[(t + 2) % 4]));
}

}  // namespace

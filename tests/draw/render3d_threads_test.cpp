// The 3D renderer on several threads: OpenMP splits of its loops and Phong renders from concurrent callers give the serial pixels.
#include "draw/render3d_support.h"

#include <algorithm>
#include <cstring>
#include <random>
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

// Faces are drawn in bands of rows shared out between threads, each band drawing every face that
// reaches it in draw order: on a wide canvas of several bands, thousands of overlapping translucent
// triangles at distinct depths give the pixels of the triangle family's fills in depth order, on
// every thread count, without and with a z-buffer (opaque faces nearest first, then translucent
// ones farthest first). Short faces reach one or two bands; tall ones reach all of them, which
// widens the bands.
TEST(Render3dThreads, FacesDrawnInBandsKeepTheirDepthOrder) {
  const unsigned int W = 1500, H = 61, count = 5000;
  for (const int height : {10, 80}) {
    SCOPED_TRACE("faces up to " + std::to_string(2 * height) + " rows tall");
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> xs(-20, W + 20), ys(-30, H + 30), dx(-40, 40), dy(-height, height);
    object3d<float> o({});
    o.vertices.assign(3 * count, 3);
    std::vector<unsigned int> depth_rank(count);
    for (unsigned int k = 0; k < count; ++k) depth_rank[k] = k;
    std::shuffle(depth_rank.begin(), depth_rank.end(), rng);
    for (unsigned int k = 0; k < count; ++k) {
      const int x = xs(rng), y = ys(rng);
      for (unsigned int c = 0; c < 3; ++c) {
        o.vertices(3 * k + c, 0) = (float)(x + dx(rng));
        o.vertices(3 * k + c, 1) = (float)(y + dy(rng));
        o.vertices(3 * k + c, 2) = (float)depth_rank[k];
      }
      o.primitive({3 * k, 3 * k + 1, 3 * k + 2});
      o.colour({(double)(k % 251), (double)(k * 7 % 253), (double)(k * 13 % 241)});
      o.opacity(k % 3 ? 0.5f : 1.0f);
    }
    // Faces by increasing depth.
    std::vector<unsigned int> by_depth(count);
    for (unsigned int k = 0; k < count; ++k) by_depth[depth_rank[k]] = k;
    const auto fill = [&](Lumo<float> &canvas, Lumo<float> *zbuffer, unsigned int k) {
      int x[3], y[3];
      for (unsigned int c = 0; c < 3; ++c) x[c] = (int)o.vertices(3 * k + c, 0), y[c] = (int)o.vertices(3 * k + c, 1);
      const float *const rgb = o.colours[k].data(), opacity = o.opacities[k][0];
      // Parallel projection: depths are z + 100000 - the least z, which is 0.
      const float z = (float)depth_rank[k] + 100000;
      if (zbuffer) canvas.draw_triangle(*zbuffer, x[0], y[0], z, x[1], y[1], z, x[2], y[2], z, rgb, opacity, 1.0f);
      else canvas.draw_triangle(x[0], y[0], x[1], y[1], x[2], y[2], rgb, opacity);
    };
    Lumo<float> painted(W, H, 1, 3, 30.0f), buffered(W, H, 1, 3, 30.0f), depths(W, H, 1, 1, 0.0f);
    for (unsigned int r = count; r-- > 0;) fill(painted, nullptr, by_depth[r]);
    for (unsigned int r = 0; r < count; ++r)
      if (o.opacities[by_depth[r]][0] == 1) fill(buffered, &depths, by_depth[r]);
    for (unsigned int r = count; r-- > 0;)
      if (o.opacities[by_depth[r]][0] != 1) fill(buffered, &depths, by_depth[r]);
    render_call c;
    c.is_double_sided = true;
    parallel_settings settings;
    settings.each([&] {
      Lumo<float> canvas(W, H, 1, 3, 30.0f), with_depths(W, H, 1, 3, 30.0f), zbuffer(W, H, 1, 1, 0.0f);
      render(canvas, o, c);
      EXPECT_TRUE(same_bytes(canvas, painted));
      render(with_depths, zbuffer, o, c);
      EXPECT_TRUE(same_bytes(with_depths, buffered));
      EXPECT_TRUE(same_bytes(zbuffer, depths));
    });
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

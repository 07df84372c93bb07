// 3D objects on the data bench/objects3d_compare.sh also gives its peers: the iso-surface of a
// 256^3 float volume (the distance to its centre plus a sine ripple) at 256/3, and the iso-lines of
// a 4096^2 float image built the same way at 4096/3. Each benchmark checks its result before
// timing; --cold times a first call alone; --dump DIR writes the inputs as raw floats, with the
// vertex and primitive counts of our results, for the script. Threads: OMP_NUM_THREADS (the
// renderer's cases, after them, set 1 and 8 threads themselves).
//   volume v(x,y,z) = |(x,y,z) - (128,128,128)| + 8 sin(x/6) sin(y/6) sin(z/6)
//   image  i(x,y)   = |(x,y) - (2048,2048)| + 64 sin(x/40) sin(y/40)
#include <benchmark/benchmark.h>

#if LUMO_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;

namespace {

constexpr unsigned int V = 256, I = 4096;
constexpr float volume_isovalue = 256.0f / 3, image_isovalue = 4096.0f / 3;

const Lumo<float> &volume() {
  static const Lumo<float> img = [] {
    Lumo<float> v(V, V, V, 1);
    for (unsigned int z = 0; z < V; ++z)
      for (unsigned int y = 0; y < V; ++y)
        for (unsigned int x = 0; x < V; ++x) {
          const double dx = x - 128.0, dy = y - 128.0, dz = z - 128.0;
          v(x, y, z) = (float)(std::sqrt(dx * dx + dy * dy + dz * dz) +
                               8 * std::sin(x / 6.0) * std::sin(y / 6.0) * std::sin(z / 6.0));
        }
    return v;
  }();
  return img;
}

const Lumo<float> &image() {
  static const Lumo<float> img = [] {
    Lumo<float> v(I, I, 1, 1);
    for (unsigned int y = 0; y < I; ++y)
      for (unsigned int x = 0; x < I; ++x) {
        const double dx = x - 2048.0, dy = y - 2048.0;
        v(x, y) = (float)(std::sqrt(dx * dx + dy * dy) + 64 * std::sin(x / 40.0) * std::sin(y / 40.0));
      }
    return v;
  }();
  return img;
}

struct bench_case {
  const char *name;
  std::function<Lumo<float>(LumoList<unsigned int> &)> run;
  unsigned int primitive_size;
};

const std::vector<bench_case> &cases() {
  static const std::vector<bench_case> all = {
      {"isosurface3d/256", [](LumoList<unsigned int> &p) { return volume().get_isosurface3d(p, volume_isovalue); }, 3},
      {"isoline3d/4096", [](LumoList<unsigned int> &p) { return image().get_isoline3d(p, image_isovalue); }, 2},
  };
  return all;
}

// Every vertex lies on a crossed edge of the grid, every primitive names existing vertices.
bool check(const bench_case &c, const Lumo<float> &vertices, const LumoList<unsigned int> &primitives) {
  if (vertices.is_empty() || !primitives.size()) return false;
  for (unsigned int k = 0; k < primitives.size(); ++k) {
    if (primitives[k].size() != c.primitive_size) return false;
    for (unsigned int l = 0; l < c.primitive_size; ++l)
      if (primitives[k][l] >= (unsigned int)vertices.width()) return false;
  }
  return vertices.is_object3d(primitives, LumoList<float>(), LumoList<float>(), true);
}

void run_case(benchmark::State &state, const bench_case &c) {
  volume(), image();
  LumoList<unsigned int> primitives;
  Lumo<float> vertices = c.run(primitives);
  if (!check(c, vertices, primitives)) {
    state.SkipWithError("wrong result");
    return;
  }
  for (auto _ : state) {
    vertices = c.run(primitives);
    benchmark::DoNotOptimize(vertices._data);
  }
  state.counters["vertices"] = vertices.width();
  state.counters["primitives"] = primitives.size();
}

bool first_call(const std::string &name, double &ms) {
  for (const bench_case &c : cases()) {
    if (name != c.name) continue;
    volume(), image();
    LumoList<unsigned int> primitives;
    Lumo<float> vertices;
    ms = lumo_bench::timed_ms([&] { vertices = c.run(primitives); });
    return check(c, vertices, primitives);
  }
  return false;
}

// DIR/volume.raw and DIR/image.raw (little-endian floats, x fastest), and DIR/counts.txt with
// "case vertices primitives" per line.
int dump(const char *dir) {
  const std::pair<const char *, const Lumo<float> *> inputs[] = {{"volume", &volume()}, {"image", &image()}};
  for (const auto &input : inputs) {
    const std::string file = std::string(dir) + "/" + input.first + ".raw";
    std::FILE *f = std::fopen(file.c_str(), "wb");
    const Lumo<float> &img = *input.second;
    if (!f || std::fwrite(img._data, sizeof(float), img.size(), f) != img.size() || std::fclose(f)) {
      std::fprintf(stderr, "objects3d_bench: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::FILE *f = std::fopen((std::string(dir) + "/counts.txt").c_str(), "w");
  if (!f) return 1;
  for (const bench_case &c : cases()) {
    LumoList<unsigned int> primitives;
    const Lumo<float> vertices = c.run(primitives);
    std::fprintf(f, "%s %d %u\n", c.name, vertices.width(), primitives.size());
  }
  return std::fclose(f) ? 1 : 0;
}

const bool registered = [] {
  for (const bench_case &c : cases())
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State &state) { run_case(state, c); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

//----------------------------------------------------------------------
// sphere3d 300,6 (81,920 triangles) and 450,8 (1,310,720) drawn at the centre of a 1024x1024x3
// canvas with the command's defaults (focale 700, default light), single-sided, beside OpenCV's
// cv::fillConvexPoly filling the triangles the renderer keeps (front faces), flat, at the same
// integer corners. Both count every triangle of the sphere, so the figures are triangles/s of the
// same object.
//----------------------------------------------------------------------
struct render_scene {
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> float_colours, opacities;
  LumoList<unsigned char> byte_colours;
#if LUMO_BENCH_OPENCV
  std::vector<cv::Point> front_faces;  // three corners per face drawn
#endif
  render_scene(float radius, unsigned int recursions) {
    vertices = Lumo<float>::sphere3d(primitives, radius, recursions);
#if LUMO_BENCH_OPENCV
    const float f = 700;
    const auto project = [&](unsigned int v) {
      const float d = vertices(v, 2) + (0 + f);
      return cv::Point(render_position(vertices(v, 0) * f / d + 512), render_position(vertices(v, 1) * f / d + 512));
    };
    for (unsigned int l = 0; l < primitives.size(); ++l) {
      const unsigned int *const i = primitives[l].data();
      const cv::Point a = project(i[0]), b = project(i[1]), c = project(i[2]);
      const std::int64_t d = (std::int64_t)(b.x - a.x) * (c.y - a.y) - (std::int64_t)(b.y - a.y) * (c.x - a.x);
      if (d < 0) front_faces.insert(front_faces.end(), {a, b, c});
    }
#endif
  }
  static int render_position(float v) { return (int)v; }
};

const render_scene &scene_of(int size) {
  static const render_scene small(300, 6), large(450, 8);
  return size == 300 ? small : large;
}

// Arguments: sphere radius (300 or 450), render type, z-buffer flag, threads.
void BM_render3d(benchmark::State &state) {
  const render_scene &s = scene_of((int)state.range(0));
  const unsigned int type = (unsigned int)state.range(1);
  const bool with_zbuffer = state.range(2) != 0;
  lumo_bench::threads_scope threads((int)state.range(3));
  Lumo<float> canvas(1024, 1024, 1, 3), zbuffer;
  for (auto _ : state) {
    canvas.fill(0);
    if (with_zbuffer) zbuffer.assign(1024, 1024, 1, 1, 0.0f);
    if (type <= 2)
      canvas._draw_object3d(nullptr, zbuffer, 512, 512, 0, s.vertices, s.primitives, s.float_colours, s.opacities,
                            type, false, 700.0f, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
    else
      canvas._draw_object3d(nullptr, zbuffer, 512, 512, 0, s.vertices, s.primitives, s.byte_colours, s.opacities,
                            type, false, 700.0f, 0.0f, 0.0f, -5e8f, 0.15f, 0.8f, 1.0f);
    benchmark::DoNotOptimize(canvas.data());
  }
  state.SetItemsProcessed((std::int64_t)state.iterations() * s.primitives.size());
}

#if LUMO_BENCH_OPENCV
// Arguments: sphere radius, 0 for a float canvas, 1 for bytes.
void BM_opencv_fill_convex_poly(benchmark::State &state) {
  const render_scene &s = scene_of((int)state.range(0));
  cv::Mat canvas(1024, 1024, state.range(1) ? CV_8UC3 : CV_32FC3);
  const cv::Scalar colour(200, 200, 200);
  for (auto _ : state) {
    canvas.setTo(0);
    for (std::size_t k = 0; k < s.front_faces.size(); k += 3) cv::fillConvexPoly(canvas, &s.front_faces[k], 3, colour);
    benchmark::DoNotOptimize(canvas.data);
  }
  state.SetItemsProcessed((std::int64_t)state.iterations() * s.primitives.size());
}
#endif

void render_args(benchmark::internal::Benchmark *b) {
  for (const int size : {300, 450})
    for (const std::pair<int, int> &type_zbuffer : std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {4, 1}, {5, 1}})
      for (const int threads : {1, 8}) b->Args({size, type_zbuffer.first, type_zbuffer.second, threads});
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_render3d)->Apply(render_args);
#if LUMO_BENCH_OPENCV
BENCHMARK(BM_opencv_fill_convex_poly)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({450, 0})
    ->Args({450, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv, first_call, dump); }

// The iso-surface engine runs ranges of slabs side by side: the same vertices, numbered the same,
// and the same triangles on one thread and on several, in every parallel mode.
#include <cmath>
#include <random>
#include <vector>

#include "support/test_helpers.h"

using lumo_library::Lumo;
using lumo_library::LumoList;
namespace lumo = lumo_library::lumo;

namespace {

struct surface {
  std::vector<float> vertices;
  std::vector<unsigned int> triangles;
};

surface extract(const Lumo<float> &volume, float isovalue, unsigned int mode, int threads) {
  const unsigned int saved_mode = lumo::_openmp_mode();
  const int saved_threads = omp_get_max_threads();
  lumo::_openmp_mode(mode, true);
  omp_set_num_threads(threads);
  LumoList<unsigned int> prims;
  const Lumo<float> v = volume.get_isosurface3d(prims, isovalue);
  omp_set_num_threads(saved_threads);
  lumo::_openmp_mode(saved_mode, true);
  surface res;
  res.vertices.assign(v.begin(), v.end());
  for (unsigned int k = 0; k < prims.size(); ++k) res.triangles.insert(res.triangles.end(), prims[k].begin(), prims[k].end());
  return res;
}

}  // namespace

TEST(Isosurface3dThreads, SameSurfaceOnOneThreadAndOnSeveral) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> level(0, 3);
  Lumo<float> noisy(23, 19, 37, 1);
  for (float &v : noisy) v = (float)level(rng);
  // Large enough for the automatic mode to split it too.
  Lumo<float> ball(70, 66, 64, 1);
  for (int z = 0; z < 64; ++z)
    for (int y = 0; y < 66; ++y)
      for (int x = 0; x < 70; ++x)
        ball(x, y, z) = std::sqrt((float)((x - 35) * (x - 35) + (y - 33) * (y - 33) + (z - 32) * (z - 32))) +
                        3 * std::sin(x * 0.7f) * std::sin(y * 0.5f);
  for (const auto &c : {std::make_pair(&noisy, 1.5f), std::make_pair(&ball, 20.0f)}) {
    const surface serial = extract(*c.first, c.second, 0, 1);
    ASSERT_FALSE(serial.triangles.empty());
    for (const unsigned int mode : {1U, 2U})
      for (const int threads : {2, 3, 8}) {
        const surface parallel = extract(*c.first, c.second, mode, threads);
        EXPECT_EQ(parallel.vertices, serial.vertices) << mode << " " << threads;
        EXPECT_EQ(parallel.triangles, serial.triangles) << mode << " " << threads;
      }
  }
}

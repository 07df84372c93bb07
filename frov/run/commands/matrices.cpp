// Matrix commands computed by the executor itself: the matrix of mean squared errors.
#include <vector>

#include "frov/run/handlers.h"
#include "lumo/core/exception.h"
#include "lumo/core/parallel.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The mean of the squared differences of a and b, which hold n values each. Blocks of a fixed
// size are summed apart and their sums added in order, so the result is the same for every
// number of threads.
double mean_squared_error(const float *a, const float *b, std::uint64_t n) {
  if (!n) return 0;
  constexpr std::uint64_t block = 65536;
  const std::uint64_t blocks = (n + block - 1) / block;
  std::vector<double> sums(blocks);
  lumo::parallel_for(blocks, lumo::is_parallel(n >= 262144), [&](std::uint64_t k) {
    const std::uint64_t end = std::min(n, (k + 1) * block);
    double s = 0;
    for (std::uint64_t i = k * block; i < end; ++i) {
      const double d = (double)a[i] - b[i];
      s += d * d;
    }
    sums[k] = s;
  });
  double sum = 0;
  for (const double s : sums) sum += s;
  return sum / (double)n;
}

}  // namespace

bool run_mse(frame &f) {
  const unsigned int n = f.selection_size();
  f.interpreter.print(f.images, nullptr, "Compute the %dx%d matrix of MSE values, from image%s.", (int)n, (int)n,
                      f.selection_text._data);
  if (!n) return true;
  LumoList<float> views;
  for (unsigned int k = 0; k < n; ++k) views.insert(f.images[f.selection[k]], ~0U, true);
  Lumo<float> res(n, n, 1, 1, 0.f);
  for (unsigned int y = 0; y < n; ++y)
    for (unsigned int x = y + 1; x < n; ++x) {
      const Lumo<float> &vx = views[x], &vy = views[y];
      if (vx.size() != vy.size()) {
        const Lumo<float> &img = vx;
        throw LumoArgumentException(
            "[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<float>::MSE(): Instance and specified image (%u,%u,%u,%u,%p) "
            "have different dimensions.",
            img._width, img._height, img._depth, img._spectrum, (void *)img._data, img._is_shared ? "" : "non-",
            vy._width, vy._height, vy._depth, vy._spectrum, (void *)vy._data);
      }
      res(x, y) = res(y, x) = (float)mean_squared_error(vx._data, vy._data, vx.is_empty() ? 0 : vx.size());
    }
  views.assign();
  Lumo<char> name = Lumo<char>::string("[MSE]");
  if (f.is_plus) {
    res.move_to(f.images);
    name.move_to(f.names);
  } else {
    f.interpreter.remove_images(f.images, f.names, f.selection, 1, n - 1);
    res.move_to(f.images[f.selection[0]]);
    name.move_to(f.names[f.selection[0]]);
  }
  f.images_changed();
  return true;
}

}  // namespace frov_run

// Dash phases per thread: patterned lines drawn from parallel threads give each thread the one-thread result.
#include <gtest/gtest.h>

#include <omp.h>

#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
// A chain of patterned segments, each continuing the previous one's dash sequence.
void draw_dashed_chain(Lumo<float> &img, int seed) {
  const float colour[2] = {1, 2};
  const unsigned int patterns[] = {0xF0F0F0F0u, 0xCCCCCCCCu, 0xFF00FF00u};
  for (int k = 0; k < 40; ++k) {
    const int x0 = (k * 7 + seed) % 64, y0 = (k * 13 + seed * 3) % 48, x1 = (k * 29 + seed) % 64, y1 = (k * 5) % 48;
    img.draw_line(x0, y0, x1, y1, colour, 1, patterns[k % 3], k == 0);
    img.draw_line(x0, y0, k % 4, x1, y1, (k + 1) % 4, colour, -1, patterns[(k + 1) % 3], k == 0);
  }
}
}  // namespace

TEST(DrawLineThreads, DashPhaseIsKeptPerThread) {
  const int n = 8;
  std::vector<Lumo<float>> expected, drawn;
  for (int i = 0; i < n; ++i) {
    expected.emplace_back(64, 48, 4, 2, 0.0f);
    drawn.emplace_back(64, 48, 4, 2, 0.0f);
    draw_dashed_chain(expected.back(), i);
  }
#pragma omp parallel for num_threads(4) schedule(static, 1)
  for (int i = 0; i < n; ++i) draw_dashed_chain(drawn[i], i);
  for (int i = 0; i < n; ++i)
    for (std::uint64_t k = 0; k < drawn[i].size(); ++k) ASSERT_EQ(drawn[i][k], expected[i][k]) << i;
}

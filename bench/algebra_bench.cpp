// Linear algebra on double matrices: singular value decomposition, inversion, linear systems and
// products, by matrix size (compared with numpy in bench/algebra_compare.sh).
#include <random>

#include "bench/bench_support.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

Lumo<double> random_matrix(unsigned int w, unsigned int h, unsigned int seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(-1, 1);
  Lumo<double> m(w, h, 1, 1);
  for (double &v : m) v = d(rng);
  return m;
}

// A well-conditioned square matrix: random plus a dominant diagonal.
Lumo<double> system_matrix(unsigned int n) {
  Lumo<double> a = random_matrix(n, n, 1);
  for (unsigned int i = 0; i < n; ++i) a(i, i) += n / 4.0;
  return a;
}

void BM_svd(benchmark::State &state) {
  lumo_bench::threads_scope threads(1);
  const Lumo<double> a = random_matrix((unsigned int)state.range(0), (unsigned int)state.range(0), 2);
  Lumo<double> U, S, V;
  for (auto _ : state) {
    a.SVD(U, S, V);
    benchmark::DoNotOptimize(S.data());
  }
}

void BM_invert(benchmark::State &state) {
  lumo_bench::threads_scope threads(1);
  const Lumo<double> a = system_matrix((unsigned int)state.range(0));
  for (auto _ : state) {
    Lumo<double> inv(a, false);
    inv.invert();
    benchmark::DoNotOptimize(inv.data());
  }
}

void BM_solve(benchmark::State &state) {
  lumo_bench::threads_scope threads(1);
  const unsigned int n = (unsigned int)state.range(0);
  const Lumo<double> a = system_matrix(n), b = random_matrix(1, n, 3);
  for (auto _ : state) {
    Lumo<double> x(b, false);
    x.solve(a);
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_product(benchmark::State &state) {
  lumo_bench::threads_scope threads((int)state.range(1) ? (int)state.range(1) : omp_get_max_threads());
  const unsigned int n = (unsigned int)state.range(0);
  const Lumo<double> a = random_matrix(n, n, 4), b = random_matrix(n, n, 5);
  for (auto _ : state) benchmark::DoNotOptimize((a * b).data());
}

void sizes(benchmark::internal::Benchmark *b) {
  b->Arg(64)->Arg(512)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_svd)->Apply(sizes);
BENCHMARK(BM_invert)->Apply(sizes);
BENCHMARK(BM_solve)->Apply(sizes);
BENCHMARK(BM_product)->Args({512, 1})->Args({512, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

// No cold column: the results are small (2 MB at most), their first touch costs little on either side.
int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv); }

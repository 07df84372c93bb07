// Native list format speed: a list of four 4096x4096x3 float images written and read, raw and
// compressed, through a file on tmpfs and through a serialized buffer; plain fwrite/fread of
// the same bytes are the limit of the stream layer. Every result is checked once.
//
// LUMO_NATIVE_BENCH_DIR sets the folder of the files (default /dev/shm); with
// LUMO_NATIVE_BENCH_KEEP set, the raw file is left there for bench/native_compare.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench_support.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
constexpr unsigned int W = 4096, H = 4096, S = 3, N = 4;

// Whole values 0 to 255 in smooth ramps with some texture, as float images of photos hold.
const LumoList<float> &source() {
  static const LumoList<float> list = [] {
    LumoList<float> l(N);
    for (unsigned int k = 0; k < N; ++k) {
      l[k].assign(W, H, 1, S);
      float *const p = l[k].data();
      lumo::parallel_for(H * S, true, [&](std::uint64_t row) {
        const unsigned int y = (unsigned int)(row % H), c = (unsigned int)(row / H);
        for (unsigned int x = 0; x < W; ++x)
          p[row * W + x] = (float)((x / 16 + y / 8 + 40 * c + 17 * k + ((x * y) >> 9) % 7) & 255);
      });
    }
    return l;
  }();
  return list;
}

std::uint64_t total_bytes() { return (std::uint64_t)N * W * H * S * sizeof(float); }

std::string path(const char *name) {
  const char *const dir = std::getenv("LUMO_NATIVE_BENCH_DIR");
  return std::string(dir ? dir : "/dev/shm") + "/lumo_native_bench_" + std::to_string(getpid()) + "_" + name;
}

void finish(benchmark::State &state, bool ok, std::uint64_t stored) {
  if (!ok) state.SkipWithError("wrong result");
  state.SetBytesProcessed((std::int64_t)(state.iterations() * total_bytes()));
  state.counters["stored_MB"] = (double)stored / 1e6;
}

long file_size(const std::string &p) {
  std::FILE *const f = std::fopen(p.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n;
}

void BM_FileWrite(benchmark::State &state) {
  const bool is_compressed = state.range(0);
  const LumoList<float> &list = source();
  const std::string p = path(is_compressed ? "w.lumoz" : "w.lumo");
  for (auto _ : state) list._save_lumo(nullptr, p.c_str(), is_compressed);
  LumoList<float> back;
  back._load_lumo(nullptr, p.c_str());
  finish(state, lumo_bench::is_identical(back, list), (std::uint64_t)file_size(p));
  std::remove(p.c_str());
}

void BM_FileRead(benchmark::State &state) {
  const bool is_compressed = state.range(0);
  const LumoList<float> &list = source();
  const std::string p = path(is_compressed ? "r.lumoz" : "r.lumo");
  list._save_lumo(nullptr, p.c_str(), is_compressed);
  LumoList<float> back;
  for (auto _ : state) back._load_lumo(nullptr, p.c_str());
  finish(state, lumo_bench::is_identical(back, list), (std::uint64_t)file_size(p));
  if (!is_compressed && std::getenv("LUMO_NATIVE_BENCH_KEEP")) {
    std::printf("raw file kept: %s\n", p.c_str());
    return;
  }
  std::remove(p.c_str());
}

void BM_Serialize(benchmark::State &state) {
  const bool is_compressed = state.range(0);
  const LumoList<float> &list = source();
  Lumo<unsigned char> buffer;
  for (auto _ : state) buffer = list.get_serialize(is_compressed);
  finish(state, lumo_bench::is_identical(LumoList<float>::get_unserialize(buffer), list), buffer.size());
}

void BM_Unserialize(benchmark::State &state) {
  const bool is_compressed = state.range(0);
  const LumoList<float> &list = source();
  const Lumo<unsigned char> buffer = list.get_serialize(is_compressed);
  LumoList<float> back;
  for (auto _ : state) back = LumoList<float>::get_unserialize(buffer);
  finish(state, lumo_bench::is_identical(back, list), buffer.size());
}

// The limit: the same bytes through one fwrite or fread per image.
void BM_PlainFwrite(benchmark::State &state) {
  const LumoList<float> &list = source();
  const std::string p = path("plain");
  for (auto _ : state) {
    std::FILE *const f = std::fopen(p.c_str(), "wb");
    for (const Lumo<float> &img : list) std::fwrite(img.data(), sizeof(float), img.size(), f);
    std::fclose(f);
  }
  finish(state, (std::uint64_t)file_size(p) == total_bytes(), total_bytes());
  std::remove(p.c_str());
}

void BM_PlainFread(benchmark::State &state) {
  const LumoList<float> &list = source();
  const std::string p = path("plain_r");
  std::FILE *f = std::fopen(p.c_str(), "wb");
  for (const Lumo<float> &img : list) std::fwrite(img.data(), sizeof(float), img.size(), f);
  std::fclose(f);
  LumoList<float> back(N);
  for (auto _ : state) {
    f = std::fopen(p.c_str(), "rb");
    // Into new buffers, as any reader of a file must.
    for (Lumo<float> &img : back) {
      img.assign();
      img.assign(W, H, 1, S);
      if (std::fread(img.data(), sizeof(float), img.size(), f) != img.size()) state.SkipWithError("short read");
    }
    std::fclose(f);
  }
  finish(state, lumo_bench::is_identical(back, list), total_bytes());
  std::remove(p.c_str());
}
}  // namespace

BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FileWrite)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileWrite)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileRead)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileRead)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Serialize)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Serialize)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unserialize)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unserialize)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --simd-level for bench/native_compare.sh; no cold column (every call writes a new file).
int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv); }

// Native files of about 1 GB through the interpreter's output and input, against the library
// calls alone and against cp of the same bytes: four 6000x4000x3 float images (1.15 GB), or the
// same bytes as one 12000x8000x3 image, as .lumoz and as .lumo. The values are photo-like floats
// in [0,1], so `output` keeps them as floats. Every file read is checked once.
//
// The three sides of a case run in turns within one benchmark (the first side rotates), so the
// load of a shared machine falls on all alike. cp copies a raw file of the list's bytes (what the
// images hold in memory) to a new file. Each timed write goes to a name that does not exist, as
// cp's does; the page cache holds the files, nothing is synced. The reported time is the
// interpreter's; the counters give each side's median, the ratios to cp and the file size.
//
// LUMO_NATIVE_FILES_BENCH_DIR sets the folder of the files (default: the program's own folder,
// in the build tree: on /dev/shm the several 1 GB files would take memory). Every file is
// removed at the end of its benchmark.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frov/frov.h"
#include "lumo/io/programs.h"
#include "lumo/io/whole_file.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

struct file_case {
  const char *name, *extension;
  unsigned int count, width, height;  // count images of width x height x 3
  bool is_compressed;
};

const file_case cases[] = {
    {"four_images.lumoz", "lumoz", 4, 6000, 4000, true},
    {"one_image.lumoz", "lumoz", 1, 12000, 8000, true},
    {"four_images.lumo", "lumo", 4, 6000, 4000, false},
};

// Smooth ramps with texture and a little noise (photos compress far less than clean ramps),
// divided by 255 as floats of 8-bit photos are.
LumoList<float> make_list(const file_case &c) {
  LumoList<float> list(c.count);
  for (unsigned int k = 0; k < c.count; ++k) {
    list[k].assign(c.width, c.height, 1, 3);
    float *const p = list[k].data();
    const unsigned int W = c.width, H = c.height;
    lumo::parallel_for((std::uint64_t)H * 3, true, [&](std::uint64_t row) {
      const unsigned int y = (unsigned int)(row % H), ch = (unsigned int)(row / H);
      for (unsigned int x = 0; x < W; ++x) {
        const unsigned int noise = ((x * 73856093U) ^ (y * 19349663U) ^ (k * 83492791U + ch)) * 2654435761U >> 29;
        p[row * W + x] = (float)((x / 24 + y / 16 + 60 * ch + 17 * k + ((x * 7 + y * 13) % 23) + noise) % 256) / 255.f;
      }
    });
  }
  return list;
}

const LumoList<float> &source(const file_case &c) {
  static LumoList<float> list;
  static const file_case *made = nullptr;
  if (made != &c) {
    list.assign();
    list = make_list(c);
    made = &c;
  }
  return list;
}

std::string folder() {
  if (const char *const dir = std::getenv("LUMO_NATIVE_FILES_BENCH_DIR")) return dir;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return ".";
  std::string path(exe, (std::size_t)n);
  return path.substr(0, path.rfind('/'));
}

// A file of the benchmark, named after the process, the case and its role.
std::string path_of(const file_case &c, const char *role, const char *extension) {
  return folder() + "/native_files_bench_" + std::to_string(getpid()) + "_" + std::to_string(&c - cases) + "_" + role +
         "." + extension;
}

std::uint64_t list_bytes(const LumoList<float> &list) {
  std::uint64_t n = 0;
  for (const Lumo<float> &img : list) n += img.size() * sizeof(float);
  return n;
}

double file_mb(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) ? 0 : (double)st.st_size / 1e6;
}

enum side { interpreter_side, library_side, cp_side, side_count };

// The sides' times in turns, the first side rotating; prepare(side) runs untimed before each turn.
template<typename Prepare, typename Run>
void in_turns(benchmark::State &state, const file_case &c, Prepare &&prepare, Run &&run) {
  typedef std::chrono::steady_clock clock;
  std::vector<double> ms[side_count];
  int first = 0;
  for (auto _ : state) {
    double t[side_count];
    for (int turn = 0; turn < side_count; ++turn) {
      const side s = (side)((first + turn) % side_count);
      prepare(s);
      const clock::time_point start = clock::now();
      run(s);
      t[s] = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    }
    for (int s = 0; s < side_count; ++s) ms[s].push_back(t[s]);
    state.SetIterationTime(t[interpreter_side] / 1000);
    first = (first + 1) % side_count;
  }
  const double cp = lumo_bench::median(ms[cp_side]);
  state.counters["interpreter_ms"] = lumo_bench::median(ms[interpreter_side]);
  state.counters["library_ms"] = lumo_bench::median(ms[library_side]);
  state.counters["cp_ms"] = cp;
  state.counters["interpreter/cp"] = lumo_bench::median(ms[interpreter_side]) / cp;
  state.counters["library/cp"] = lumo_bench::median(ms[library_side]) / cp;
  state.SetBytesProcessed((std::int64_t)(state.iterations() * list_bytes(source(c))));
}

void copy_file(benchmark::State &state, const std::string &from, const std::string &to) {
  if (lumo::run_program({"cp", from, to})) state.SkipWithError("cp failed");
}

// The raw file of the list's bytes that cp copies, and cp's target.
struct cp_files {
  std::string raw, copy;
  explicit cp_files(const file_case &c) : raw(path_of(c, "raw", "lumo")), copy(path_of(c, "copy", "lumo")) {
    source(c)._save_lumo(nullptr, raw.c_str(), false);
  }
  ~cp_files() {
    std::remove(raw.c_str());
    std::remove(copy.c_str());
  }
};

void BM_output(benchmark::State &state) {
  const file_case &c = cases[state.range(0)];
  state.SetLabel(c.name);
  const LumoList<float> &list = source(c);
  const cp_files files(c);
  const std::string ours[2] = {path_of(c, "interpreter", c.extension), path_of(c, "library", c.extension)};
  const std::string line = "output \"" + ours[interpreter_side] + "\"";
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images(list, true);  // views: output writes them, never changes them
  LumoList<char> names(c.count);
  in_turns(
      state, c, [&](side s) { std::remove((s == cp_side ? files.copy : ours[s]).c_str()); },
      [&](side s) {
        if (s == interpreter_side) interpreter.run(line.c_str(), images, names);
        else if (s == library_side)
          lumo::write_whole_file(ours[s].c_str(), [&](std::FILE *f) { list._save_lumo(f, ours[s].c_str(), c.is_compressed); });
        else copy_file(state, files.raw, files.copy);
      });
  for (const std::string &p : ours) {
    LumoList<float> back;
    back._load_lumo(nullptr, p.c_str());
    if (!lumo_bench::is_identical(back, list)) state.SkipWithError("a file written differs from the list");
  }
  state.counters["file_MB"] = file_mb(ours[interpreter_side]);
  for (const std::string &p : ours) std::remove(p.c_str());
}

void BM_input(benchmark::State &state) {
  const file_case &c = cases[state.range(0)];
  state.SetLabel(c.name);
  const LumoList<float> &list = source(c);
  const cp_files files(c);
  const std::string path = path_of(c, "input", c.extension);
  list._save_lumo(nullptr, path.c_str(), c.is_compressed);
  const std::string line = "input \"" + path + "\"";
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> read[2];
  LumoList<char> names;
  in_turns(
      state, c,
      [&](side s) {
        if (s == cp_side) std::remove(files.copy.c_str());
        else read[s].assign(), names.assign();
      },
      [&](side s) {
        if (s == interpreter_side) interpreter.run(line.c_str(), read[s], names);
        else if (s == library_side) read[s]._load_lumo(nullptr, path.c_str());
        else copy_file(state, files.raw, files.copy);
      });
  if (!lumo_bench::is_identical(read[interpreter_side], list) || !lumo_bench::is_identical(read[library_side], list))
    state.SkipWithError("a list read differs from the list written");
  state.counters["file_MB"] = file_mb(path);
  std::remove(path.c_str());
}

}  // namespace

// Each case's two benchmarks next to each other, so its list is made once; 3 turns each by
// default (--benchmark_repetitions for more).
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  for (int k = 0; k < (int)(sizeof(cases) / sizeof(cases[0])); ++k) {
    for (auto *b : {benchmark::RegisterBenchmark("BM_output", BM_output), benchmark::RegisterBenchmark("BM_input", BM_input)})
      b->Arg(k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Scientific and mesh files: a 256x256x256 float volume read into and written from a float list as
// NIfTI (.nii), an Analyze pair (.hdr/.img) and INRIMAGE-4 (.inr), beside the bare read and write
// of the same bytes; an OFF mesh of 1,000,000 vertices and 2,000,000 triangles written and read.
// Every result is checked once. Each case runs at 1 and 8 threads (the last argument).
//
// Files go to LUMO_SCI_BENCH_DIR (default /dev/shm). "--dump volume" and "--dump mesh" write the
// inputs of bench/sci_formats_compare.sh there as in.nii, in.hdr/in.img, in.inr and in.off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "sci_formats_cases.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace sci_formats_bench {
// The environment is read on each call and nothing is cached, so paths built at different moments
// agree only while the variable stays unchanged during the run.
std::string folder() {
  const char *const dir = std::getenv("LUMO_SCI_BENCH_DIR");
  return dir ? dir : "/dev/shm";
}

// Built by the first caller and kept until exit. The values repeat exactly on each run, so a file
// read back can be compared with this image without storing a second reference.
const Lumo<float> &volume() {
  static const Lumo<float> v = [] {
    Lumo<float> img(volume_side, volume_side, volume_side, 1);
    float *const p = img.data();
    // One parallel step fills one row of x, and rows do not overlap, so the threads write without
    // locking.
    lumo::parallel_for((std::uint64_t)volume_side * volume_side, true, [&](std::uint64_t row) {
      // The row number packs y and z: row 513 gives y = 1 and z = 2. There, x = 1 yields (3 + 5 +
      // 14) * 0.25 + ((1 ^ 1 ^ 2) & 15) = 5.5 + 2 = 7.5. All values are multiples of 0.25 up to
      // 264.75, which a float holds exactly.
      const unsigned int y = (unsigned int)(row % volume_side), z = (unsigned int)(row / volume_side);
      for (unsigned int x = 0; x < volume_side; ++x)
        p[row * volume_side + x] = (float)((x * 3 + y * 5 + z * 7) % 1000) * 0.25f + (float)((x ^ y ^ z) & 15);
    });
    return img;
  }();
  return v;
}
}  // namespace sci_formats_bench

namespace {
using sci_formats_bench::folder;
using sci_formats_bench::volume;

constexpr unsigned int V = sci_formats_bench::volume_side;

// The input files made by this process, removed at its end.
struct made_files {
  // Full paths, added after each input is written; the .img half of an Analyze pair needs an entry
  // of its own.
  std::vector<std::string> paths;
  ~made_files() {
    for (const std::string &p : paths) std::remove(p.c_str());
  }
} inputs;

// The process id keeps two runs that share the folder from overwriting each other's files. The
// dumps do not go through here, since their readers expect fixed names.
std::string path(const std::string &name) {
  return folder() + "/lumo_sci_bench_" + std::to_string(getpid()) + "_" + name;
}


// The values index volume_names and are passed as the first benchmark argument, so both must keep
// this order. volume_formats stays last because it serves as the count.
enum volume_format { nii, hdr, inr, volume_formats };
// Each entry is both the file extension and the last part of a cold case name, as in "read/nii".
const char *const volume_names[] = {"nii", "hdr", "inr"};

// The nii and hdr cases make the same call; only the extension in p tells them apart, so p must
// end in the name of its format.
void save_volume(const Lumo<float> &img, volume_format f, const std::string &p) {
  switch (f) {
    case nii:
    case hdr: img.save_analyze(p.c_str()); break;
    default: img._save_inr(nullptr, p.c_str());
  }
}

// Mirrors save_volume: the same grouping of formats, with the extension of p again the only
// difference between nii and hdr.
void load_volume(Lumo<float> &img, volume_format f, const std::string &p) {
  switch (f) {
    case nii:
    case hdr: img._load_analyze(nullptr, p.c_str()); break;
    default: img._load_inr(nullptr, p.c_str());
  }
}

std::string volume_file(volume_format f) { return path(std::string("in.") + volume_names[f]); }

// The input files, written once.
const std::string &volume_input(volume_format f) {
  // One slot per format; an empty slot means that input has not been written yet. The benchmark
  // library may run a function several times while it settles the iteration count, and the slot
  // keeps those runs from writing the file again.
  static std::string made[volume_formats];
  if (made[f].empty()) {
    made[f] = volume_file(f);
    save_volume(volume(), f, made[f]);
    inputs.paths.push_back(made[f]);
    // Dropping the last three characters keeps the dot, so "in.hdr" gives "in.img". This relies on
    // the extension being exactly three letters long.
    if (f == hdr) inputs.paths.push_back(made[f].substr(0, made[f].size() - 3) + "img");
  }
  return made[f];
}

// Deletes an output along with its .img partner for hdr. Inputs are not deleted this way, as later
// cases still read them.
void remove_volume(volume_format f, const std::string &p) {
  std::remove(p.c_str());
  if (f == hdr) std::remove((p.substr(0, p.size() - 3) + "img").c_str());
}

void BM_VolumeRead(benchmark::State &state) {
  const volume_format f = (volume_format)state.range(0);
  const lumo_bench::threads_scope threads((int)state.range(1));
  // Fetched before the loop, so writing the input on first use is not timed.
  const std::string &p = volume_input(f);
  LumoList<float> list(1);
  for (auto _ : state) load_volume(list[0], f, p);
  // Checks what the last iteration left in the list, outside the timing. The comparison is exact
  // because the voxels are stored as floats, with no rounding to allow for.
  if (!lumo_bench::is_identical(list[0], volume())) state.SkipWithError("wrong result");
  // Counts voxel bytes only: 256 * 256 * 256 * 4 = 67,108,864 per iteration, headers left out.
  state.SetBytesProcessed((std::int64_t)(state.iterations() * volume().size() * sizeof(float)));
}

void BM_VolumeWrite(benchmark::State &state) {
  const volume_format f = (volume_format)state.range(0);
  const lumo_bench::threads_scope threads((int)state.range(1));
  const std::string p = path(std::string("out.") + volume_names[f]);
  LumoList<float> list(1);
  // The copy is taken before the loop, so the timed part is the save alone.
  list[0] = volume();
  for (auto _ : state) save_volume(list[0], f, p);
  Lumo<float> back;
  // The file must be read back before it is removed. Comparing only after the removal means a
  // wrong result leaves no output behind.
  load_volume(back, f, p);
  remove_volume(f, p);
  if (!lumo_bench::is_identical(back, volume())) state.SkipWithError("wrong result");
  state.SetBytesProcessed((std::int64_t)(state.iterations() * volume().size() * sizeof(float)));
}

// The limit: the bytes of the NIfTI file read into and written from a buffer of the same size.
void BM_BytesRead(benchmark::State &state) {
  const std::string &p = volume_input(nii);
  // 352 bytes in front of the voxel data plus the voxels themselves, 67,109,216 in all. A file
  // shorter than this fails the length check in the loop.
  std::vector<char> buffer(352 + volume().size() * sizeof(float));
  for (auto _ : state) {
    std::FILE *const f = std::fopen(p.c_str(), "rb");
    if (std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) state.SkipWithError("short read");
    std::fclose(f);
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * buffer.size()));
}

void BM_BytesWrite(benchmark::State &state) {
  const std::string p = path("out.bytes");
  std::vector<char> buffer(352 + volume().size() * sizeof(float), 1);
  for (auto _ : state) {
    // Mode "wb" truncates, so each iteration writes the whole file from its start, and opening and
    // closing are timed too.
    std::FILE *const f = std::fopen(p.c_str(), "wb");
    if (std::fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size()) state.SkipWithError("short write");
    std::fclose(f);
  }
  std::remove(p.c_str());
  state.SetBytesProcessed((std::int64_t)(state.iterations() * buffer.size()));
}

// A torus of 1000 x 1000 vertices closed in both directions: 2,000,000 triangles. Coordinates
// are multiples of 1/64, which six decimals hold exactly.
constexpr unsigned int M = 1000;
// Entry k of primitives and entry k of colors belong to the same triangle, so the two lists must
// keep equal lengths.
struct mesh {
  // One vertex per x position, with its three coordinates along y.
  Lumo<float> vertices;
  // One image of three vertex indices per triangle.
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
};

const mesh &source_mesh() {
  static const mesh m = [] {
    mesh res;
    res.vertices.assign(M * M, 3, 1, 1);
    for (unsigned int j = 0; j < M; ++j)
      for (unsigned int i = 0; i < M; ++i) {
        // i runs round the ring (radius 300) and j round the tube (radius 100). Neither angle
        // reaches a full turn; the seam is closed by the index wrap in the triangles, not by
        // repeated vertices.
        const double a = 2 * M_PI * i / M, b = 2 * M_PI * j / M;
        const unsigned int k = j * M + i;
        // Rounds down to a multiple of 1/64: 300.1 * 64 = 19206.4 becomes 19206, giving 300.09375.
        // Without this step the text file would round the coordinates and the exact comparison in
        // is_mesh_read would fail.
        const auto q = [](double v) { return (float)(std::floor(v * 64) / 64); };
        res.vertices(k, 0) = q((300 + 100 * std::cos(b)) * std::cos(a));
        res.vertices(k, 1) = q((300 + 100 * std::cos(b)) * std::sin(a));
        res.vertices(k, 2) = q(100 * std::sin(b));
      }
    res.primitives.assign(2 * M * M, 1, 3, 1, 1);
    res.colors.assign(2 * M * M, 1, 3, 1, 1);
    for (unsigned int j = 0; j < M; ++j)
      for (unsigned int i = 0; i < M; ++i) {
        // The corners of one grid cell, with % M closing both directions. For i = 999, j = 0: a =
        // 999, b = 0, c = 1999, d = 1000. The cell number equals a, so its two triangles go to
        // entries 1998 and 1999.
        const unsigned int a = j * M + i, b = j * M + (i + 1) % M, c = ((j + 1) % M) * M + i,
                           d = ((j + 1) % M) * M + (i + 1) % M, t = 2 * a;
        unsigned int *p = res.primitives[t].data();
        // Both triangles share the diagonal a-d and run round the cell in the same direction,
        // which keeps the orientation consistent over the surface.
        p[0] = a; p[1] = b; p[2] = d;
        p = res.primitives[t + 1].data();
        p[0] = a; p[1] = d; p[2] = c;
        for (unsigned int e = 0; e < 2; ++e) {
          float *const q = res.colors[t + e].data();
          // Whole values from 0 to 255. The shift by 128 gives the two triangles of a cell
          // different colors: 0 and 128 in the last component at i = j = 0.
          q[0] = (float)(i % 256); q[1] = (float)(j % 256); q[2] = (float)((i + j + 128 * e) % 256);
        }
      }
    return res;
  }();
  return m;
}

const std::string &mesh_input() {
  static std::string made;
  if (made.empty()) {
    made = path("in.off");
    const mesh &m = source_mesh();
    m.vertices._save_off(m.primitives, m.colors, nullptr, made.c_str());
    inputs.paths.push_back(made);
  }
  return made;
}

// The mesh read back has the vertices and primitives it was written from.
bool is_mesh_read(const mesh &m) {
  const mesh &s = source_mesh();
  // The counts are compared first because the loop below indexes both lists together. Colors are
  // compared by count only, not by value.
  if (!lumo_bench::is_identical(m.vertices, s.vertices) || m.primitives.size() != s.primitives.size() ||
      m.colors.size() != s.colors.size())
    return false;
  // The shape test comes before memcmp, so the 12 bytes are compared only when both images have
  // the same dimensions.
  for (unsigned int k = 0; k < s.primitives.size(); ++k)
    if (!m.primitives[k].is_sameXYZC(s.primitives[k]) ||
        std::memcmp(m.primitives[k].data(), s.primitives[k].data(), 3 * sizeof(unsigned int)))
      return false;
  return true;
}

void BM_OffWrite(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const mesh &m = source_mesh();
  const std::string p = path("out.off");
  for (auto _ : state) m.vertices._save_off(m.primitives, m.colors, nullptr, p.c_str());
  mesh back;
  back.vertices._load_off(back.primitives, back.colors, nullptr, p.c_str());
  std::remove(p.c_str());
  if (!is_mesh_read(back)) state.SkipWithError("wrong result");
  // An item is a triangle, so each iteration counts 2,000,000.
  state.SetItemsProcessed((std::int64_t)(state.iterations() * m.primitives.size()));
}

void BM_OffRead(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string &p = mesh_input();
  // All iterations load into the same mesh, and the check sees the state after the last one.
  mesh m;
  for (auto _ : state) m.vertices._load_off(m.primitives, m.colors, nullptr, p.c_str());
  if (!is_mesh_read(m)) state.SkipWithError("wrong result");
  state.SetItemsProcessed((std::int64_t)(state.iterations() * m.primitives.size()));
}

// Three formats at two thread counts make six runs. The order {format, threads} must match
// range(0) and range(1) in the benchmarks.
void volume_args(benchmark::internal::Benchmark *b) {
  for (int f = 0; f < volume_formats; ++f)
    for (const int threads : {1, 8}) b->Args({f, threads});
  // Wall time is needed here: by default the library goes by the CPU time of the main thread,
  // which misses work done on other threads.
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void thread_args(benchmark::internal::Benchmark *b) {
  for (const int threads : {1, 8}) b->Arg(threads);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// False means either an unknown name or a wrong result; ms is set only once a name has matched.
bool first_call(const std::string &name, double &ms) {
  for (int f = 0; f < volume_formats; ++f) {
    if (name == std::string("read/") + volume_names[f]) {
      // Creates the input if needed before the clock starts, so only the load is measured.
      const std::string &p = volume_input((volume_format)f);
      Lumo<float> img;
      ms = lumo_bench::timed_ms([&] { load_volume(img, (volume_format)f, p); });
      return lumo_bench::is_identical(img, volume());
    }
    if (name == std::string("write/") + volume_names[f]) {
      const std::string p = path(std::string("cold.") + volume_names[f]);
      ms = lumo_bench::timed_ms([&] { save_volume(volume(), (volume_format)f, p); });
      Lumo<float> back;
      load_volume(back, (volume_format)f, p);
      remove_volume((volume_format)f, p);
      return lumo_bench::is_identical(back, volume());
    }
  }
  if (name == "read/off") {
    const std::string &p = mesh_input();
    mesh m;
    ms = lumo_bench::timed_ms([&] { m.vertices._load_off(m.primitives, m.colors, nullptr, p.c_str()); });
    return is_mesh_read(m);
  }
  if (name == "write/off") {
    // Builds the mesh ahead of the timed save.
    const mesh &m = source_mesh();
    const std::string p = path("cold.off");
    ms = lumo_bench::timed_ms([&] { m.vertices._save_off(m.primitives, m.colors, nullptr, p.c_str()); });
    mesh back;
    back.vertices._load_off(back.primitives, back.colors, nullptr, p.c_str());
    std::remove(p.c_str());
    return is_mesh_read(back);
  }
  return false;
}

int dump(const std::string &name) {
  if (name == "volume") {
    for (int f = 0; f < volume_formats; ++f) {
      // No process id in the name and no entry in inputs, so the dumped files remain after the
      // program ends.
      const std::string p = folder() + "/in." + volume_names[f];
      save_volume(volume(), (volume_format)f, p);
    }
    return 0;
  }
  if (name == "mesh") {
    const mesh &m = source_mesh();
    m.vertices._save_off(m.primitives, m.colors, nullptr, (folder() + "/in.off").c_str());
    return 0;
  }
  return -1;
}

// The constructor adds this set before main runs. Since case_sets() creates its vector on first
// use, the initialization order of the units does not matter.
const sci_formats_bench::register_cases volume_and_mesh_cases({first_call, dump});

}  // namespace

BENCHMARK(BM_VolumeRead)->Apply(volume_args);
BENCHMARK(BM_VolumeWrite)->Apply(volume_args);
// No arguments are registered, as the body uses plain stdio on one thread and never reads
// state.range.
BENCHMARK(BM_BytesRead)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesWrite)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffWrite)->Apply(thread_args);
BENCHMARK(BM_OffRead)->Apply(thread_args);

int main(int argc, char **argv) {
  const auto first_call = [](const std::string &name, double &ms) {
    // A set that returns false does not end the search, so a wrong result also moves on to the
    // remaining sets and ends as false.
    for (const sci_formats_bench::case_set &s : sci_formats_bench::case_sets())
      if (s.first_call(name, ms)) return true;
    return false;
  };
  const auto dump = [](const char *name) {
    for (const sci_formats_bench::case_set &s : sci_formats_bench::case_sets()) {
      const int status = s.dump(name);
      // Zero or above means the set recognized the name; -1 passes it on to the next set.
      if (status >= 0) return status;
    }
    std::fprintf(stderr, "sci_formats_bench: no dump %s\n", name);
    return 1;
  };
  return lumo_bench::side_by_side_main(argc, argv, first_call, dump);
}

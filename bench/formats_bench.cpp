// Image file codecs: a 6000x4000 RGB picture read into and written from a float list as PNG (8 and
// 16 bits), binary PPM (8 and 16 bits), 24-bit BMP, and a float raw file, on tmpfs; bare libpng
// decoding and encoding the same pixels into a preallocated buffer is the limit of the PNG cases.
// Every result is checked once. Threads: OMP_NUM_THREADS. And `i in.png o out.png` through the
// interpreter beside the two library calls it makes (LumoList<float>::load and ::save).
//
// LUMO_FORMATS_BENCH_DIR sets the folder of the files (default /dev/shm); with
// LUMO_FORMATS_BENCH_KEEP set, the input files are left there for bench/formats_compare.sh, which
// finds them in that folder as in8.png, in16.png, in8.ppm, in16.ppm, in.bmp and in.raw (no benchmark
// runs then).
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "frov/frov.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
// Measures codec speed by moving one synthetic picture through files and memory, then comparing
// what comes back with what went in. The float pictures, their interleaved byte form and the input
// files are each built on first use and kept for the whole process, so a filtered run makes little
// more than it needs. Benchmark functions fetch these before their timed loop, which keeps the
// building out of the measured time, and hand their verdict to finish() afterwards. main()
// registers the cases, runs them and removes the input files last, because several cases share
// them.
constexpr unsigned int W = 6000, H = 4000, S = 3;

// Whole values in smooth ramps with some texture, as photos hold: 0-255, or 0-65535 (deep).
const LumoList<float> &source(bool is_deep) {
  // Takes the depth as a parameter because one lambda fills both static pictures below.
  static const auto make = [](bool deep) {
    LumoList<float> l(1);
    l[0].assign(W, H, 1, S);
    float *const p = l[0].data();
    // Channels are stored as whole planes, so the H * S rows form one flat range: row 4080 is y =
    // 80 of channel 1. Each row writes its own W floats, so rows can run in parallel without
    // sharing data.
    lumo::parallel_for(H * S, true, [&](std::uint64_t row) {
      const unsigned int y = (unsigned int)(row % H), c = (unsigned int)(row / H);
      for (unsigned int x = 0; x < W; ++x) {
        // At x = 160, y = 80, c = 1 this gives 10 + 10 + 40 + 4 = 64. The largest x * y is about
        // 24 million, well inside unsigned int.
        const unsigned int v = (x / 16 + y / 8 + 40 * c + ((x * y) >> 9) % 7) & 255;
        // The deep value spreads v and adds up to 198, so the sample above becomes 16320 + 166 =
        // 16486. The maximum is 65025 + 198 = 65223, which fits 16 bits and is exact as a float.
        p[row * W + x] = deep ? (float)(v * 255 + (x * 7 + y * 3) % 199) : (float)v;
      }
    });
    return l;
  };
  // Both pictures are built on the first call, whichever depth is asked for: 72 million floats
  // each, about 576 MB together.
  static const LumoList<float> bytes = make(false), deep = make(true);
  return is_deep ? deep : bytes;
}

std::string folder() {
  const char *const dir = std::getenv("LUMO_FORMATS_BENCH_DIR");
  return dir ? dir : "/dev/shm";
}

// The process id keeps runs that share a folder from overwriting each other's files.
std::string path(const std::string &name) {
  return folder() + "/lumo_formats_bench_" + std::to_string(getpid()) + "_" + name;
}

// The input files written so far, by name.
std::vector<std::pair<std::string, std::string>> made;

// The input files, written once: the same bytes every reader and every peer reads.
const std::string &input(const std::string &name) {
  // The returned reference points into this vector, so it holds only until a call with a new name
  // appends an entry. Callers therefore ask for one input and finish with it before another is
  // made.
  for (const auto &m : made)
    if (m.first == name) return m.second;
  const std::string p = path("in_" + name);
  // No bit depth is passed: the 8 and 16 bit names differ only in the picture that is saved. A
  // name matching none of the tests is written as raw.
  if (name == "png8") source(false)[0]._save_png(nullptr, p.c_str());
  else if (name == "png16") source(true)[0]._save_png(nullptr, p.c_str());
  else if (name == "ppm8") source(false)[0]._save_pnm(nullptr, p.c_str());
  else if (name == "ppm16") source(true)[0]._save_pnm(nullptr, p.c_str());
  else if (name == "bmp") source(false)[0]._save_bmp(nullptr, p.c_str());
  else source(false)[0]._save_raw(nullptr, p.c_str());
  made.emplace_back(name, p);
  return made.back().second;
}

// Same order as kept_names in main(), which pairs the two by index.
const char *const input_names[] = {"png8", "png16", "ppm8", "ppm16", "bmp", "raw"};

// Called after the timed loop, since it needs the final iteration count. The rate counts one byte
// per sample at either depth, 72,000,000 per iteration, so it compares samples rather than file
// sizes.
void finish(benchmark::State &state, bool ok) {
  if (!ok) state.SkipWithError("wrong result");
  state.SetBytesProcessed((std::int64_t)(state.iterations() * (std::uint64_t)W * H * S));
}

// The values index format_names and travel as benchmark arguments. register_all() also relies on
// the order: it walks from png8 to raw and treats everything up to png16 as PNG.
enum format { png8, png16, ppm8, ppm16, bmp, raw };
const char *const format_names[] = {"png8", "png16", "ppm8", "ppm16", "bmp", "raw"};

void load(Lumo<float> &image, format f, const char *p) {
  switch (f) {
    case png8:
    case png16: image._load_png(nullptr, p); break;
    case ppm8:
    case ppm16: image._load_pnm(nullptr, p); break;
    case bmp: image._load_bmp(nullptr, p); break;
    // The dimensions come from the constants here; the other formats are loaded from the path
    // alone.
    case raw: image._load_raw(nullptr, p, W, H, 1, S, false, false, 0); break;
  }
}

void save(const Lumo<float> &image, format f, const char *p) {
  switch (f) {
    case png8:
    case png16: image._save_png(nullptr, p); break;
    case ppm8:
    case ppm16: image._save_pnm(nullptr, p); break;
    case bmp: image._save_bmp(nullptr, p); break;
    case raw: image._save_raw(nullptr, p); break;
  }
}

void BM_Read(benchmark::State &state) {
  const format f = (format)state.range(0);
  const bool is_deep = f == png16 || f == ppm16;
  const std::string &p = input(format_names[f]);
  // The list lives across iterations, so the first load starts from an empty image and later ones
  // from the image already loaded. The check after the loop sees the last load.
  LumoList<float> list(1);
  for (auto _ : state) load(list[0], f, p.c_str());
  finish(state, lumo_bench::is_identical(list, source(is_deep)));
}

void BM_Write(benchmark::State &state) {
  const format f = (format)state.range(0);
  const bool is_deep = f == png16 || f == ppm16;
  const LumoList<float> &list = source(is_deep);
  const std::string p = path(std::string("out_") + format_names[f]);
  for (auto _ : state) save(list[0], f, p.c_str());
  // The written file is verified by reading it back with the matching loader, outside the timing,
  // so a fault in either direction fails the case.
  Lumo<float> back;
  load(back, f, p.c_str());
  std::remove(p.c_str());
  finish(state, lumo_bench::is_identical(back, list[0]));
}

// Bare libpng: the interleaved samples of the same picture, most significant byte first.
const std::vector<png_byte> &interleaved(bool is_deep) {
  static const auto make = [](bool deep) {
    const Lumo<float> &img = source(deep)[0];
    const std::size_t bytes = deep ? 2 : 1, plane = (std::size_t)W * H;
    std::vector<png_byte> v(plane * S * bytes);
    for (std::size_t k = 0; k < plane; ++k)
      for (unsigned int c = 0; c < S; ++c) {
        // Picks channel c of pixel k from its plane, while the output puts the S channels of a
        // pixel side by side. For the deep sample 16486 (0x4066), the bytes stored are 0x40 then
        // 0x66, the order PNG uses.
        const unsigned int s = (unsigned int)img.data()[k + c * plane];
        png_byte *const o = v.data() + (k * S + c) * bytes;
        if (deep) {
          o[0] = (png_byte)(s >> 8);
          o[1] = (png_byte)s;
        } else {
          o[0] = (png_byte)s;
        }
      }
    return v;
  };
  static const std::vector<png_byte> bytes = make(false), deep = make(true);
  return is_deep ? deep : bytes;
}

// The buffer is sized once by the caller and only the count restarts, so repeated encodes don't
// allocate for output.
struct memory_sink {
  std::vector<png_byte> buffer;
  std::size_t used = 0;
};

void sink_write(png_structp png, png_bytep data, png_size_t n) {
  memory_sink *const sink = (memory_sink *)png_get_io_ptr(png);
  // png_error() doesn't return: it jumps back to the setjmp in bare_encode(), so the copy below
  // never runs past the buffer.
  if (sink->used + n > sink->buffer.size()) png_error(png, "sink full");
  std::memcpy(sink->buffer.data() + sink->used, data, n);
  sink->used += n;
}

// An empty function rather than null, because libpng would otherwise use its default flush, which
// expects a FILE.
void sink_flush(png_structp) {}

bool bare_encode(const std::vector<png_byte> &pixels, bool is_deep, memory_sink &sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors raised by any libpng call below land here with a nonzero result. png and info are set
  // before setjmp and not reassigned until cleanup, so their values are still valid after the
  // jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  sink.used = 0;
  png_set_write_fn(png, &sink, sink_write, sink_flush);
  png_set_IHDR(png, info, W, H, is_deep ? 16 : 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Bytes per row: 18,000 at 8 bits and 36,000 at 16.
  const std::size_t stride = (std::size_t)W * S * (is_deep ? 2 : 1);
  for (unsigned int y = 0; y < H; ++y) png_write_row(png, pixels.data() + y * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool bare_decode(const char *p, std::vector<png_byte> &pixels) {
  std::FILE *const f = std::fopen(p, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The error path must close the file as well as free the structs, since the jump skips the
  // normal cleanup at the end.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_read_update_info(png, info);
  // Read after png_read_update_info(), which settles the row layout. No transformations are
  // requested, so rows keep the file's depth and byte order and can be compared directly with
  // interleaved().
  const std::size_t stride = png_get_rowbytes(png, info);
  // Raising the error through libpng reuses the cleanup branch above instead of repeating it.
  if (stride * png_get_image_height(png, info) > pixels.size()) png_error(png, "buffer too small");
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, pixels.data() + y * stride, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

void BM_LibpngDecode(benchmark::State &state) {
  const bool is_deep = state.range(0);
  const std::string &p = input(is_deep ? "png16" : "png8");
  // Allocated before timing at exactly the expected size, which bare_decode() takes as its limit.
  std::vector<png_byte> pixels(interleaved(is_deep).size());
  bool ok = true;
  for (auto _ : state) ok &= bare_decode(p.c_str(), pixels);
  finish(state, ok && pixels == interleaved(is_deep));
}

void BM_LibpngEncode(benchmark::State &state) {
  const bool is_deep = state.range(0);
  const std::vector<png_byte> &pixels = interleaved(is_deep);
  memory_sink sink;
  // Room for half as much again plus 1 MiB, in case the compressed stream outgrows the pixels;
  // sink_write() fails the encode if even that is not enough.
  sink.buffer.resize(pixels.size() + pixels.size() / 2 + (1 << 20));
  bool ok = true;
  for (auto _ : state) ok &= bare_encode(pixels, is_deep, sink);
  // The same bytes as our writer's file.
  const std::string p = path("bare.png");
  source(is_deep)[0]._save_png(nullptr, p.c_str());
  std::FILE *const f = std::fopen(p.c_str(), "rb");
  // The spare byte exposes a longer file: with 1000 bytes used and a file of 1005, fread returns
  // 1001 and the sizes differ. A file that can't be opened gives 0.
  std::vector<png_byte> ours(sink.used + 1);
  const std::size_t n = f ? std::fread(ours.data(), 1, ours.size(), f) : 0;
  if (f) std::fclose(f);
  std::remove(p.c_str());
  // The size test comes first, so memcmp only runs over bytes present in both buffers.
  finish(state, ok && n == sink.used && !std::memcmp(ours.data(), sink.buffer.data(), n));
}

// The interpreter and the library calls in turns (the first rotating), so the load of a shared
// machine falls on both alike; the reported time is the interpreter's, the counters give both
// medians and the interpreter's overhead.
void BM_InterpreterPng(benchmark::State &state) {
  enum side { interpreter_side, library_side, side_count };
  const std::string &in = input("png8");
  const std::string outputs[side_count] = {path("interpreter.png"), path("library.png")};
  // The paths are quoted so that a folder name with spaces remains one argument.
  const std::string line = "i \"" + in + "\" o \"" + outputs[interpreter_side] + "\"";
  frov interpreter;
  interpreter.verbosity_level = -1;
  typedef std::chrono::steady_clock clock;
  std::vector<double> ms[side_count];
  int first = 0;
  for (auto _ : state) {
    double t[side_count];
    for (int turn = 0; turn < side_count; ++turn) {
      // With first = 0 the order is interpreter, library; the next iteration swaps it.
      const int s = (first + turn) % side_count;
      // Removed before the clock starts, so neither side is timed overwriting an older file. The
      // lists are also new for each turn, and their destruction falls after the time is taken.
      std::remove(outputs[s].c_str());
      LumoList<float> images;
      LumoList<char> names;
      const clock::time_point start = clock::now();
      if (s == interpreter_side) interpreter.run(line.c_str(), images, names);
      else {
        images.load(in.c_str());
        images.save(outputs[s].c_str(), -1, 6);
      }
      t[s] = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    }
    for (int s = 0; s < side_count; ++s) ms[s].push_back(t[s]);
    // The benchmark library expects seconds, and uses this value only because the case is
    // registered with UseManualTime().
    state.SetIterationTime(t[interpreter_side] / 1000);
    first = (first + 1) % side_count;
  }
  bool ok = true;
  for (const std::string &output : outputs) {
    LumoList<float> back(1);
    back[0]._load_png(nullptr, output.c_str());
    ok &= lumo_bench::is_identical(back, source(false));
    std::remove(output.c_str());
  }
  const double interpreter_ms = lumo_bench::median(ms[interpreter_side]), library_ms = lumo_bench::median(ms[library_side]);
  state.counters["interpreter_ms"] = interpreter_ms;
  state.counters["library_ms"] = library_ms;
  // Medians of 110 ms and 100 ms would give 10; a negative value means the interpreter came out
  // faster.
  state.counters["overhead_percent"] = 100 * (interpreter_ms / library_ms - 1);
  finish(state, ok);
}

void register_all() {
  for (int f = png8; f <= raw; ++f) {
    // PNG cases run once and the others three times; the fixed count replaces the library's own
    // search for one.
    const int iterations = f <= png16 ? 1 : 3;
    benchmark::RegisterBenchmark((std::string("read/") + format_names[f]).c_str(), BM_Read)
        ->Arg(f)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((std::string("write/") + format_names[f]).c_str(), BM_Write)
        ->Arg(f)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  for (int deep = 0; deep <= 1; ++deep) {
    benchmark::RegisterBenchmark(deep ? "libpng_decode/png16" : "libpng_decode/png8", BM_LibpngDecode)
        ->Arg(deep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(deep ? "libpng_encode/png16" : "libpng_encode/png8", BM_LibpngEncode)
        ->Arg(deep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RegisterBenchmark("interpreter/png8", BM_InterpreterPng)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  register_all();
  if (std::getenv("LUMO_FORMATS_BENCH_KEEP")) {
    const char *const kept_names[] = {"in8.png", "in16.png", "in8.ppm", "in16.ppm", "in.bmp", "in.raw"};
    // Renaming stays within one folder, so no data is copied. It drops the process id to give the
    // fixed names, for example in_png8 becomes in8.png, and returning early skips the removal
    // below.
    for (unsigned int k = 0; k < 6; ++k) std::rename(input(input_names[k]).c_str(), (folder() + "/" + kept_names[k]).c_str());
    std::printf("input files kept: %s\n", folder().c_str());
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  for (const auto &m : made) std::remove(m.second.c_str());
  benchmark::Shutdown();
  return 0;
}

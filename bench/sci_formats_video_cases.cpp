// The YUV, video and Pandore cases of bench/sci_formats_bench: 100 frames of 1920x1080 RGB written as 4:2:0 YUV and read back, 100 frames of 640x480 to .mp4 and back through ffmpeg, and the 256^3 float volume as a Pandore file.
//
// Each case runs at 1 and 8 threads (the last argument). "--dump yuv" writes in.rgb (the 100
// frames as rgb24, one after the other) for bench/sci_formats_video_compare.sh, "--dump video"
// in_video.rgb (the 640x480 frames), "--dump pan" in.pan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "sci_formats_cases.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
using sci_formats_bench::folder;
using sci_formats_bench::volume;

// All sides are even, so 4:2:0 halves them exactly: chroma planes of 960x540 and 320x240.
constexpr unsigned int frame_count = 100, W = 1920, H = 1080, VW = 640, VH = 480;

// The prefix differs from the one used by the volume and mesh cases, which run in the same process
// and so have the same process id.
std::string path(const std::string &name) {
  return folder() + "/lumo_sci_video_bench_" + std::to_string(getpid()) + "_" + name;
}

// Frames of moving gradients with a little texture: chroma that varies, blocks that differ.
LumoList<unsigned char> make_frames(unsigned int w, unsigned int h) {
  LumoList<unsigned char> frames;
  // All frames are allocated before the parallel loop; each step then writes only to its own frame
  // k, and the list itself does not change.
  frames.assign(frame_count, w, h, 1, 3);
  lumo::parallel_for(frame_count, true, [&](std::uint64_t k) {
    unsigned char *const p = frames[(unsigned int)k].data();
    const std::uint64_t wh = (std::uint64_t)w * h;
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        // Offset within one plane. The three channels are separate planes, each wh values after
        // the previous one.
        const std::uint64_t o = (std::uint64_t)y * w + x;
        // The divisors keep the gradients in range for all 100 frames: at w = 1920 the largest x +
        // 3k is 1919 + 297 = 2216, and 2216 * 255 / 2220 gives 254. A larger frame_count needs
        // larger divisors, or the values wrap at 256. The third channel stays between 64 and 188.
        p[o] = (unsigned char)((x + 3 * k) * 255 / (w + 300));
        p[o + wh] = (unsigned char)((y + 2 * k) * 255 / (h + 200));
        p[o + 2 * wh] = (unsigned char)(((x ^ y) & 31) * 4 + 64);
      }
  });
  return frames;
}

// Holds 100 * 1920 * 1080 * 3 = 622,080,000 bytes from first use until exit, so it is built only
// when a YUV case asks for it.
const LumoList<unsigned char> &yuv_frames() {
  static const LumoList<unsigned char> frames = make_frames(W, H);
  return frames;
}
const LumoList<unsigned char> &video_frames() {
  static const LumoList<unsigned char> frames = make_frames(VW, VH);
  return frames;
}

// Mean absolute difference of two lists of frames of the same sizes; -1 when they differ in shape.
template<typename A, typename B>
double mean_error(const LumoList<A> &a, const LumoList<B> &b) {
  // A different number of frames fails at once, so a dropped or extra frame is never averaged
  // away.
  if (a.size() != b.size()) return -1;
  double sum = 0, count = 0;
  for (unsigned int k = 0; k < a.size(); ++k) {
    if (!a[k].is_sameXYZC(b[k])) return -1;
    // Both values become double before the subtraction, so 3 against 5 gives 2 whatever the two
    // element types are.
    for (std::uint64_t i = 0; i < a[k].size(); ++i) sum += std::fabs((double)a[k][i] - (double)b[k][i]);
    count += (double)a[k].size();
  }
  // Two empty lists yield -1 rather than a perfect 0, so a load that produced nothing cannot pass.
  return count ? sum / count : -1;
}

// 4:2:0 of these smooth frames comes back within a few levels; the video codec within more.
bool is_yuv_read(const LumoList<unsigned char> &back) {
  const double e = mean_error(back, yuv_frames());
  // The lower bound rejects the -1 of a shape mismatch, which would otherwise pass as a small
  // error.
  return e >= 0 && e < 3;
}
// The frames come back as float and are compared with unsigned char originals, which is why
// mean_error takes two element types.
bool is_video_read(const LumoList<float> &back) {
  const double e = mean_error(back, video_frames());
  return e >= 0 && e < 8;
}

// The file is written during the first call and its path reused afterwards, so callers must fetch
// it before they start timing.
const std::string &yuv_input() {
  static const std::string made = [] {
    const std::string p = path("in.yuv");
    yuv_frames()._save_yuv(nullptr, p.c_str(), 420, true);
    return p;
  }();
  return made;
}
// Encoded with the same arguments as in BM_VideoWrite, so the read cases decode the kind of file
// the write case produces.
const std::string &video_input() {
  static const std::string made = [] {
    const std::string p = path("in.mp4");
    video_frames().save_ffmpeg_external(p.c_str(), 25, nullptr, 2048);
    return p;
  }();
  return made;
}
const std::string &pan_input() {
  static const std::string made = [] {
    const std::string p = path("in.pan");
    volume()._save_pandore(nullptr, p.c_str());
    return p;
  }();
  return made;
}

// Deletes the three inputs by rebuilding their names, so a new input file must be added to this
// list too. Names whose file was never made just fail to be removed, and that result is ignored.
struct removed_at_exit {
  ~removed_at_exit() {
    for (const char *name : {"in.yuv", "in.mp4", "in.pan"}) std::remove(path(name).c_str());
  }
} inputs;

void BM_YuvWrite(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string p = path("out.yuv");
  const LumoList<unsigned char> &frames = yuv_frames();  // made before the clock starts
  for (auto _ : state) frames._save_yuv(nullptr, p.c_str(), 420, true);
  LumoList<unsigned char> back;
  // Raw YUV has no header, so the frame size and the 420 layout must be given again exactly as
  // they were written.
  back._load_yuv(nullptr, p.c_str(), W, H, 420, 0, ~0U, 1, true);
  std::remove(p.c_str());
  if (!is_yuv_read(back)) state.SkipWithError("wrong result");
}

void BM_YuvRead(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string &p = yuv_input();
  LumoList<unsigned char> back;
  for (auto _ : state) {
    // Emptying the list is part of the timed work; it makes each iteration load into an empty
    // list, as the cold case does.
    back.assign();
    back._load_yuv(nullptr, p.c_str(), W, H, 420, 0, ~0U, 1, true);
  }
  if (!is_yuv_read(back)) state.SkipWithError("wrong result");
}

void BM_VideoWrite(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string p = path("out.mp4");
  // Taking the reference here builds the frames outside the timed loop.
  const LumoList<unsigned char> &frames = video_frames();
  for (auto _ : state) frames.save_ffmpeg_external(p.c_str(), 25, nullptr, 2048);
  LumoList<float> back;
  // Decoding happens once, after the timing, and only to check the last file written.
  back.load_ffmpeg_external(p.c_str());
  std::remove(p.c_str());
  if (!is_video_read(back)) state.SkipWithError("wrong result");
}

void BM_VideoRead(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string &p = video_input();
  LumoList<float> back;
  for (auto _ : state) back.load_ffmpeg_external(p.c_str());
  // The codec is lossy, so the result is held to the mean error limit instead of being compared
  // exactly.
  if (!is_video_read(back)) state.SkipWithError("wrong result");
}

void BM_PandoreWrite(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string p = path("out.pan");
  // The first use of volume() may have to build it, so that happens ahead of the loop.
  const Lumo<float> &v = volume();
  for (auto _ : state) v._save_pandore(nullptr, p.c_str());
  Lumo<float> back;
  back._load_pandore(nullptr, p.c_str());
  std::remove(p.c_str());
  // Exact comparison, unlike the YUV and video cases: the floats must survive the file unchanged.
  if (!lumo_bench::is_identical(back, volume())) state.SkipWithError("wrong result");
  state.SetBytesProcessed((std::int64_t)(state.iterations() * volume().size() * sizeof(float)));
}

void BM_PandoreRead(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const std::string &p = pan_input();
  LumoList<float> list(1);
  // The same list element receives each load, and the last one is checked after the loop.
  for (auto _ : state) list[0]._load_pandore(nullptr, p.c_str());
  if (!lumo_bench::is_identical(list[0], volume())) state.SkipWithError("wrong result");
  state.SetBytesProcessed((std::int64_t)(state.iterations() * volume().size() * sizeof(float)));
}

// The count arrives as range(0), which each benchmark of this unit passes to threads_scope.
void thread_args(benchmark::internal::Benchmark *b) {
  for (const int threads : {1, 8}) b->Arg(threads);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

bool first_call(const std::string &name, double &ms) {
  if (name == "write/yuv") {
    const std::string p = path("cold.yuv");
    // The result is dropped on purpose: this call builds the frames, so the timed save below finds
    // them ready. Without it the cold time would include generating them.
    yuv_frames();
    ms = lumo_bench::timed_ms([&] { yuv_frames()._save_yuv(nullptr, p.c_str(), 420, true); });
    LumoList<unsigned char> back;
    back._load_yuv(nullptr, p.c_str(), W, H, 420, 0, ~0U, 1, true);
    std::remove(p.c_str());
    return is_yuv_read(back);
  }
  if (name == "read/yuv") {
    // Writes the input file if it does not exist yet, ahead of the clock.
    const std::string &p = yuv_input();
    LumoList<unsigned char> back;
    ms = lumo_bench::timed_ms([&] { back._load_yuv(nullptr, p.c_str(), W, H, 420, 0, ~0U, 1, true); });
    return is_yuv_read(back);
  }
  if (name == "write/video") {
    const std::string p = path("cold.mp4");
    // Builds the frames before timing, as for write/yuv.
    video_frames();
    ms = lumo_bench::timed_ms([&] { video_frames().save_ffmpeg_external(p.c_str(), 25, nullptr, 2048); });
    LumoList<float> back;
    back.load_ffmpeg_external(p.c_str());
    std::remove(p.c_str());
    return is_video_read(back);
  }
  if (name == "read/video") {
    const std::string &p = video_input();
    LumoList<float> back;
    ms = lumo_bench::timed_ms([&] { back.load_ffmpeg_external(p.c_str()); });
    return is_video_read(back);
  }
  if (name == "write/pan") {
    const std::string p = path("cold.pan");
    // Builds the volume before timing, for the same reason.
    volume();
    ms = lumo_bench::timed_ms([&] { volume()._save_pandore(nullptr, p.c_str()); });
    Lumo<float> back;
    back._load_pandore(nullptr, p.c_str());
    std::remove(p.c_str());
    return lumo_bench::is_identical(back, volume());
  }
  if (name == "read/pan") {
    const std::string &p = pan_input();
    Lumo<float> back;
    ms = lumo_bench::timed_ms([&] { back._load_pandore(nullptr, p.c_str()); });
    return lumo_bench::is_identical(back, volume());
  }
  return false;
}

// The frames as rgb24: each frame's pixels in rows, the three values of a pixel together.
void dump_rgb(const LumoList<unsigned char> &frames, const std::string &p) {
  std::FILE *const f = std::fopen(p.c_str(), "wb");
  std::vector<unsigned char> row;
  for (const Lumo<unsigned char> &img : frames) {
    const std::uint64_t wh = (std::uint64_t)img.width() * img.height();
    // Despite its name, the buffer holds a whole frame, which is then written in one call.
    row.resize(wh * 3);
    // Turns separate planes into interleaved pixels. At 640x480, wh is 307,200, so channel 2 of
    // pixel 1 moves from index 614,401 to index 5.
    for (std::uint64_t i = 0; i < wh; ++i)
      for (int c = 0; c < 3; ++c) row[3 * i + c] = img.data()[i + c * wh];
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

int dump(const std::string &name) {
  if (name == "yuv") {
    dump_rgb(yuv_frames(), folder() + "/in.rgb");
    // The YUV file is written beside the rgb24 frames, so both forms hold the same pictures.
    yuv_frames()._save_yuv(nullptr, (folder() + "/in.yuv").c_str(), 420, true);
    return 0;
  }
  if (name == "video") {
    dump_rgb(video_frames(), folder() + "/in_video.rgb");
    return 0;
  }
  if (name == "pan") {
    volume()._save_pandore(nullptr, (folder() + "/in.pan").c_str());
    return 0;
  }
  // Tells main to ask the next set, and to report the name if no set knows it.
  return -1;
}

// Adds these cases to the list that main searches; nothing else in this unit has to be called for
// them to be found.
const sci_formats_bench::register_cases video_cases({first_call, dump});

}  // namespace

BENCHMARK(BM_YuvWrite)->Apply(thread_args);
BENCHMARK(BM_YuvRead)->Apply(thread_args);
BENCHMARK(BM_VideoWrite)->Apply(thread_args);
BENCHMARK(BM_VideoRead)->Apply(thread_args);
BENCHMARK(BM_PandoreWrite)->Apply(thread_args);
BENCHMARK(BM_PandoreRead)->Apply(thread_args);

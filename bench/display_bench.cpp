// Showing pictures in a window: display of a 4000x3000 colour image into a 1024x768 window (bytes in
// mode 0, floats in mode 3), render of a window-sized picture beside a memcpy of its buffer, and
// the time a program takes from its start to its first window mapped (bench/display_compare.sh).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"

using namespace lumo_library;

extern char **environ;

namespace {
constexpr unsigned int window_width = 1024, window_height = 768;

template<typename T>
const Lumo<T> &large_picture() {
  static const Lumo<T> img = [] {
    Lumo<T> p(4000, 3000, 1, 3);
    std::uint64_t state = 7;
    for (T &v : p) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      v = (T)(state >> 56);
    }
    return p;
  }();
  return img;
}

// One window for every case: opening it is not part of a frame.
LumoDisplay &window(unsigned int mode) {
  static LumoDisplay disp;
  if (disp.is_empty()) disp.assign(window_width, window_height, "display_bench", mode);
  disp.normalization = mode;
  return disp;
}

template<typename T>
void BM_display(benchmark::State &state, const unsigned int mode) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  const Lumo<T> &img = large_picture<T>();
  LumoDisplay &disp = window(mode);
  for (auto _ : state) disp.display(img);
  state.counters["frames_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_display_uchar_mode0(benchmark::State &state) { BM_display<unsigned char>(state, 0); }
void BM_display_float_mode3(benchmark::State &state) { BM_display<float>(state, 3); }

// The bytes a window-sized render reads (three byte planes) and writes (four-byte pixels).
std::uint64_t render_bytes() { return (std::uint64_t)window_width * window_height * (3 + 4); }

void BM_render_window_sized(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  Lumo<unsigned char> img(window_width, window_height, 1, 3);
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (unsigned char)(i * 2654435761u >> 24);
  LumoDisplay &disp = window(0);
  for (auto _ : state) disp.render(img);
  state.SetBytesProcessed((std::int64_t)(state.iterations() * render_bytes()));
}

// The same bytes read and written by one memcpy.
void BM_memcpy_same_bytes(benchmark::State &state) {
  const std::size_t half = render_bytes() / 2;
  std::vector<unsigned char> from(half, 1), to(half, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), half);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * half * 2));
}

void frame_args(benchmark::internal::Benchmark *b) {
  b->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_display_uchar_mode0)->Apply(frame_args);
BENCHMARK(BM_display_float_mode3)->Apply(frame_args);
BENCHMARK(BM_render_window_sized)->Apply(frame_args);
BENCHMARK(BM_memcpy_same_bytes)->UseRealTime()->Unit(benchmark::kMillisecond);

// Starts argv[0] with its arguments (no shell), waits for the first top-level window that is
// mapped, and prints the milliseconds from the start; the program is then stopped.
int time_to_window(char **argv) {
  Display *const dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "display_bench: no X display\n");
    return 1;
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ)) {
    std::fprintf(stderr, "display_bench: cannot start %s\n", argv[0]);
    return 1;
  }
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == MapNotify && !e.xmap.override_redirect) break;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(dpy);
  std::printf("%.1f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 3 && !std::strcmp(argv[1], "--time-to-window")) return time_to_window(argv + 2);
  return lumo_bench::side_by_side_main(argc, argv);
}

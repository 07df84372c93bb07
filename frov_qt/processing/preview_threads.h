// How many threads a preview's passes take, and a scope that holds a thread count on this thread.
#pragma once

namespace FrovQt {

// Preview pixels that each thread of a preview's passes gets at the least. The passes of a
// window-sized preview are short enough that a team's start and its waits for the threads that a
// busy machine holds up cost more than the share of the work those threads take.
constexpr int PreviewPixelsPerThread = 1 << 19;

// The threads of the passes for a preview of that size: one per PreviewPixelsPerThread pixels,
// at least one and at most the threads this thread's loops would take anyway.
int previewThreadCount(int width, int height);

// Limits this thread's parallel loops to that many threads (0 leaves them as they are) until
// the scope ends. The library's results are the same for every thread count.
class ThreadCountScope {
 public:
  explicit ThreadCountScope(int threads);
  ~ThreadCountScope();
  ThreadCountScope(const ThreadCountScope &) = delete;
  ThreadCountScope &operator=(const ThreadCountScope &) = delete;

 private:
  int _previous;
};

}  // namespace FrovQt

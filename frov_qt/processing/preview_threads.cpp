// The thread count of previews.
#include "frov_qt/processing/preview_threads.h"

#include <algorithm>
#include <omp.h>

namespace FrovQt {

int previewThreadCount(int width, int height) {
  const long long pixels = (long long)std::max(0, width) * std::max(0, height);
  // Division rounds down: 1920 x 1080 is 2073600 pixels, which gives 3 threads. A size below one
  // share, or an empty one, still gives 1.
  const long long wanted = std::max(1LL, pixels / PreviewPixelsPerThread);
  return (int)std::min<long long>(wanted, std::max(1, omp_get_max_threads()));
}

// The old count is read before it is changed, so the destructor can restore it.
ThreadCountScope::ThreadCountScope(int threads) : _previous(omp_get_max_threads()) {
  if (threads > 0) omp_set_num_threads(threads);
}

ThreadCountScope::~ThreadCountScope() { omp_set_num_threads(_previous); }

}  // namespace FrovQt

// Sweeps of rows that each read the row before them as it is finished, on the threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "lumo/core/parallel.h"

namespace lumo_library {
namespace lumo {

// Rows that each read the row before them column by column, as it is finished (a wavefront): row r
// may read column j of row r - 1 once that row has gone past it. Rows go to the threads in
// increasing order as they come free, and a row waits, column by column, for the one before; so every
// row sees what it would see were the rows done one after the other, whatever the thread count.
// Made once for a number of rows, it runs as many sweeps of them as asked.
class wavefront {
 public:
  // A row's view of the sweep: waits for the row before, and tells the row after how far it is.
  class row {
   public:
    // Returns once the row before has gone past column j (at once for the first row).
    void wait_past(const std::uint64_t j) {
      if (j < _seen) return;
      for (unsigned int spins = 0; (_seen = _before->load(std::memory_order_acquire)) <= j; ++spins) {
        // A thread held up by the machine's other work holds up the rows after it: spinning longer
        // would only take its core.
        if (spins < 64) pause();
        else std::this_thread::yield();
      }
    }
    // Tells the row after that columns below j are done.
    void done_below(const std::uint64_t j) {
      if (_own) _own->store(j, std::memory_order_release);
    }

   private:
    friend class wavefront;
    row(const std::atomic<std::uint64_t> *before, std::atomic<std::uint64_t> *own)
        : _before(before), _own(own), _seen(before ? 0 : ~std::uint64_t(0)) {}
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    const std::atomic<std::uint64_t> *_before;
    std::atomic<std::uint64_t> *_own;
    std::uint64_t _seen;
  };

  explicit wavefront(const std::uint64_t rows) : _rows(rows), _progress(new std::atomic<std::uint64_t>[rows ? rows : 1]) {}

  // Runs body(r, row) for every row r in [0, rows): on the calling thread in order, or on the threads
  // of a region. The body marks its progress with row.done_below (its end included) and waits with
  // row.wait_past before it reads the row before. The first exception is rethrown here; the rows
  // after the one that failed are skipped.
  template<typename F> void sweep(const bool parallel, F &&body) {
    if (!_rows) return;
    if (!parallel || _rows < 2) {
      for (std::uint64_t r = 0; r < _rows; ++r) {
        row view(nullptr, nullptr);
        body(r, view);
      }
      return;
    }
    for (std::uint64_t r = 0; r < _rows; ++r) _progress[r].store(0, std::memory_order_relaxed);
    std::atomic<std::uint64_t> next(0);
    parallel_errors errors;
#pragma omp parallel
    for (std::uint64_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < _rows;) {
      row view(r ? &_progress[r - 1] : nullptr, &_progress[r]);
      errors.guard([&] { body(r, view); });
      // A row that failed, or was skipped after a failure, lets the rows after it go on.
      if (errors.failed()) _progress[r].store(~std::uint64_t(0), std::memory_order_release);
    }
    errors.rethrow();
  }

 private:
  std::uint64_t _rows;
  std::unique_ptr<std::atomic<std::uint64_t>[]> _progress;
};

}  // namespace lumo
}  // namespace lumo_library

// Sweeps of a grid of tiles that each read what the tiles above and on the left of them wrote, on the threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "lumo/core/parallel.h"

namespace lumo_library {
namespace lumo {

// A grid of tiles, `rows` by `columns`, where tile (i, j) may read what tiles (i - 1, j) and
// (i, j - 1) wrote, and so everything above and on the left of it (a wavefront). A sweep runs a
// tile once both of those are done: on the calling thread in the order of the rows, or on the
// threads of a region, each taking the next tile that is ready. Every tile then sees what it sees
// when the tiles are done one after the other, whatever the thread count. Many tiles are ready at
// once along the front, so a thread held up by the machine's other work holds up only the tiles
// that wait for its own. Made once for a grid, it runs as many sweeps of it as asked.
class wavefront {
 public:
  wavefront(const std::uint64_t rows, const std::uint64_t columns)
      : _rows(rows), _columns(columns), _waiting(new unsigned char[rows * columns ? rows * columns : 1]),
        _ready(new std::uint64_t[rows * columns ? rows * columns : 1]) {}

  // Runs tile(i, j) for every tile. The first exception is rethrown here; the tiles that were
  // still to run after it are skipped.
  template<typename F> void sweep(const bool parallel, F &&tile) {
    const std::uint64_t count = _rows * _columns;
    if (!count) return;
    if (!parallel || count < 2) {
      for (std::uint64_t i = 0; i < _rows; ++i)
        for (std::uint64_t j = 0; j < _columns; ++j) tile(i, j);
      return;
    }
    for (std::uint64_t i = 0; i < _rows; ++i)
      for (std::uint64_t j = 0; j < _columns; ++j) _waiting[i * _columns + j] = (i > 0) + (j > 0);
    _ready[0] = 0;
    _first_ready = 0;
    _last_ready = 1;
    _done = 0;
    parallel_errors errors;
#pragma omp parallel
    {
      std::unique_lock<std::mutex> lock(_lock);
      for (;;) {
        _readiness.wait(lock, [&] { return _first_ready < _last_ready || _done == count; });
        if (_done == count) break;
        const std::uint64_t t = _ready[_first_ready++];
        lock.unlock();
        // After a failure the tiles still go through, undone, so that those waiting for them end.
        errors.guard([&] { tile(t / _columns, t % _columns); });
        lock.lock();
        const std::uint64_t i = t / _columns, j = t % _columns;
        unsigned int woken = 0;
        if (i + 1 < _rows && !--_waiting[t + _columns]) _ready[_last_ready++] = t + _columns, ++woken;
        if (j + 1 < _columns && !--_waiting[t + 1]) _ready[_last_ready++] = t + 1, ++woken;
        if (++_done == count) _readiness.notify_all();
        else if (woken > 1) _readiness.notify_all();
        else if (woken) _readiness.notify_one();
      }
    }
    errors.rethrow();
  }

 private:
  std::uint64_t _rows, _columns;
  std::unique_ptr<unsigned char[]> _waiting;  // per tile: the tiles above and on the left not done
  std::unique_ptr<std::uint64_t[]> _ready;    // tiles in the order they became ready
  std::uint64_t _first_ready = 0, _last_ready = 0, _done = 0;
  std::mutex _lock;
  std::condition_variable _readiness;
};

}  // namespace lumo
}  // namespace lumo_library

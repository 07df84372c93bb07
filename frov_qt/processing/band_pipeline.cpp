// The band pipeline: one producer or consumer on the calling thread, converters on the others.
#include "frov_qt/processing/band_pipeline.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lumo/core/parallel.h"

namespace FrovQt {

unsigned int RowBands::count() const {
  if (end <= begin || !rows) return 0;
  const unsigned int firstEnd = std::min(end, (begin / rows + 1) * rows);
  return 1 + (end - firstEnd + rows - 1) / rows;
}

void RowBands::band(unsigned int b, unsigned int &y0, unsigned int &y1) const {
  const unsigned int firstEnd = std::min(end, (begin / rows + 1) * rows);
  y0 = b ? firstEnd + (b - 1) * rows : begin;
  y1 = b ? std::min(end, y0 + rows) : firstEnd;
}

namespace {

// Per band: 0 waiting for its first stage, 1 first stage done, 2 both done. Whoever waits for a
// band waits on its slot's condition, so a change wakes only the threads that share that slot.
class BandStates {
 public:
  BandStates(unsigned int bands, unsigned int slots) : _state(bands, 0), _changed(slots) {}
  void set(unsigned int b, unsigned char value) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _state[b] = value;
    }
    _changed[b % _changed.size()].notify_all();
  }
  void waitFor(unsigned int b, unsigned char value) {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed[b % _changed.size()].wait(lock, [&] { return _state[b] >= value; });
  }

 private:
  std::vector<unsigned char> _state;
  std::mutex _mutex;
  std::vector<std::condition_variable> _changed;
};

}  // namespace

void runBandPipeline(unsigned int bands, unsigned int slots, SerialStage order, bool parallel,
                     const std::function<void(unsigned int, unsigned int)> &serial,
                     const std::function<void(unsigned int, unsigned int)> &convert) {
  if (!bands) return;
  slots = std::max(1U, slots);
  const bool serialFirst = order == SerialStage::First;
  const auto oneThread = [&] {
    for (unsigned int b = 0; b < bands; ++b) {
      if (serialFirst) serial(b, b % slots);
      convert(b, b % slots);
      if (!serialFirst) serial(b, b % slots);
    }
  };
  if (!lumo_library::lumo::is_parallel(parallel && bands > 1) || omp_get_max_threads() < 2) {
    oneThread();
    return;
  }
  BandStates states(bands, slots);
  std::atomic<unsigned int> next{0};
#pragma omp parallel
  {
    // A region may be given fewer threads than asked (nested regions): then no one converts.
    if (omp_get_num_threads() < 2) {
      oneThread();
    } else if (omp_get_thread_num() == 0) {
      for (unsigned int b = 0; b < bands; ++b) {
        if (serialFirst) {
          // The slot is free once the band that used it before is converted.
          if (b >= slots) states.waitFor(b - slots, 2);
          serial(b, b % slots);
          states.set(b, 1);
        } else {
          states.waitFor(b, 1);
          serial(b, b % slots);
          states.set(b, 2);
        }
      }
    } else {
      for (unsigned int b; (b = next.fetch_add(1)) < bands;) {
        if (serialFirst) {
          states.waitFor(b, 1);
          convert(b, b % slots);
          states.set(b, 2);
        } else {
          if (b >= slots) states.waitFor(b - slots, 2);
          convert(b, b % slots);
          states.set(b, 1);
        }
      }
    }
  }
}

}  // namespace FrovQt

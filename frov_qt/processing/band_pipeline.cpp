// The band pipeline: one producer or consumer on the calling thread, converters on the others.
#include "frov_qt/processing/band_pipeline.h"

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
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

// Who does what next. Slots are handed out as they come free, and bands go from one stage to the
// other in whatever order they are ready, so a converter that the machine's load keeps off a core
// holds back only its own band and slot. The calling thread never waits while it can do
// something itself: it converts a band that is ready, or opens one more slot.
class BandFlow {
  using Stage = std::function<void(unsigned int, unsigned int)>;
  struct Band {
    unsigned int band, slot;
  };

 public:
  BandFlow(unsigned int bands, unsigned int slots, unsigned int opened, bool serialFirst)
      : _bands(bands), _slots(slots), _opened(std::min(opened, slots)), _serialFirst(serialFirst) {
    for (unsigned int s = _opened; s-- > 0;) _free.push_back(s);
  }

  // The calling thread.
  void runSerial(const Stage &serial, const Stage &convert) {
    std::unique_lock<std::mutex> lock(_mutex);
    for (unsigned int done = 0; done < _bands; ++done) {
      Band next{0, 0};
      if (_serialFirst) {
        // The bands in order, each into a free slot: another slot lets the protocol go on at
        // once, and converting a band frees one.
        while (_free.empty())
          if (!openSlot() && !convertOne(lock, convert)) _serialWaits.wait(lock);
        next = {done, _free.back()};
        _free.pop_back();
      } else {
        // Whichever band is converted; else one converted here, into a free or a new slot.
        while (_ready.empty())
          if (!convertOne(lock, convert) && !(_converting < _bands && openSlot())) _serialWaits.wait(lock);
        next = _ready.front();
        _ready.pop_front();
      }
      lock.unlock();
      serial(next.band, next.slot);
      lock.lock();
      // One more band to convert, or one more slot to convert into: work for one converter.
      if (_serialFirst) _ready.push_back(next);
      else _free.push_back(next.slot);
      _convertersWait.notify_one();
    }
    // Serial first: what is left to convert.
    while (convertOne(lock, convert)) {
    }
  }

  // Another thread of the region.
  void runConverter(const Stage &convert) {
    std::unique_lock<std::mutex> lock(_mutex);
    while (_converting < _bands)
      if (!convertOne(lock, convert)) _convertersWait.wait(lock);
  }

 private:
  bool openSlot() {
    if (_opened >= _slots) return false;
    _free.push_back(_opened++);
    return true;
  }

  // Converts the next band that can be, without the lock: serial first, one whose serial stage is
  // done; else the next band, into a free slot. False when none can be.
  bool convertOne(std::unique_lock<std::mutex> &lock, const Stage &convert) {
    Band band{0, 0};
    if (_serialFirst) {
      if (_ready.empty()) return false;
      band = _ready.front();
      _ready.pop_front();
    } else {
      if (_converting >= _bands || _free.empty()) return false;
      band = {_converting, _free.back()};
      _free.pop_back();
    }
    // The last band taken: the converters that wait for work are done.
    if (++_converting == _bands) _convertersWait.notify_all();
    lock.unlock();
    convert(band.band, band.slot);
    lock.lock();
    // A slot free again, or a band ready to leave: what the calling thread may wait for.
    if (_serialFirst) _free.push_back(band.slot);
    else _ready.push_back(band);
    _serialWaits.notify_one();
    return true;
  }

  const unsigned int _bands, _slots;
  unsigned int _opened;
  const bool _serialFirst;
  std::mutex _mutex;
  // Only the calling thread waits on the first, only converters on the second: a change wakes
  // the one thread that can use it.
  std::condition_variable _serialWaits, _convertersWait;
  std::vector<unsigned int> _free;
  // Bands between their stages, oldest first.
  std::deque<Band> _ready;
  // Bands taken for conversion so far.
  unsigned int _converting = 0;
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
      if (serialFirst) serial(b, 0);
      convert(b, 0);
      if (!serialFirst) serial(b, 0);
    }
  };
  if (!lumo_library::lumo::is_parallel(parallel && bands > 1) || omp_get_max_threads() < 2) {
    oneThread();
    return;
  }
  // A few slots in flight keep the converters busy while the serial stage moves the next band.
  const unsigned int helpers = (unsigned int)omp_get_max_threads() - 1;
  BandFlow flow(bands, slots, std::min(8U, std::max(2U, 2 * helpers)), serialFirst);
#pragma omp parallel
  {
    // A region may be given fewer threads than asked (nested regions): the calling thread then
    // converts every band itself.
    if (omp_get_thread_num() == 0) flow.runSerial(serial, convert);
    else flow.runConverter(convert);
  }
}

}  // namespace FrovQt

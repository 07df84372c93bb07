// Bands of rows passed between the calling thread, which alone may talk to the editor, and the
// other threads, which convert them, so that the protocol and the conversions overlap.
#pragma once

#include <functional>

namespace FrovQt {

// Bands of at most 'rows' rows over [begin, end), the first one shortened so that the others
// start on multiples of 'rows' (the editor's tile rows).
struct RowBands {
  unsigned int begin, end, rows;
  unsigned int count() const;
  void band(unsigned int b, unsigned int &y0, unsigned int &y1) const;
};

enum class SerialStage { First, Last };

// Runs serial(b, slot) on the calling thread and convert(b, slot) on the threads of a parallel
// region (the calling thread too, whenever it would otherwise wait), each band once in each stage.
// With SerialStage::First the serial stage of a band runs before its conversion, in the order of
// the bands; else after it, in the order the conversions end. A band owns the slot it is given
// from the start of its first stage to the end of its second: a few slots at first, more (up to
// 0 .. slots - 1) only when the calling thread would otherwise wait for the others. Without a
// parallel region (small work, one thread) both stages run band after band on the calling thread,
// in slot 0. The stages must not throw.
void runBandPipeline(unsigned int bands, unsigned int slots, SerialStage order, bool parallel,
                     const std::function<void(unsigned int band, unsigned int slot)> &serial,
                     const std::function<void(unsigned int band, unsigned int slot)> &convert);

}  // namespace FrovQt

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

// Runs serial(b, slot) on the calling thread for b = 0, 1, ... in order, and convert(b, slot) on
// the other threads of a parallel region in any order, each band once. Band b owns slot
// b % slots from the start of its first stage to the end of its second; with SerialStage::First
// the serial stage of a band runs before its conversion, else after. Without a parallel region
// (small work, one thread) both stages run band after band on the calling thread. The stages must
// not throw.
void runBandPipeline(unsigned int bands, unsigned int slots, SerialStage order, bool parallel,
                     const std::function<void(unsigned int band, unsigned int slot)> &serial,
                     const std::function<void(unsigned int band, unsigned int slot)> &convert);

}  // namespace FrovQt

// Internal to lumo/math: evaluation of the main code over a run of consecutive points at once.
//
// A fill evaluates the same code at every pixel. When the code carries nothing from one point to
// the next (every slot it reads was written earlier in the same evaluation, or is never written
// at all), reads no image value that the fill may already have overwritten, and draws no random
// value, the points of a row can be evaluated record by record for a whole run of points ("lanes")
// instead of point by point: one call per record and run, each record's loop computing exactly
// what its opcode computes. The values are those of the point-by-point evaluation, and the slot
// memory ends as it would, holding the values of the last point.
#pragma once

#include <vector>

#include "lumo/math/math_parser.h"

namespace lumo_library {
namespace math {

class lane_runner;

// Fills use runs of points when the code qualifies; off, they evaluate point by point (tests and
// the fuzzer compare both).
extern bool use_lanes;

struct lane_op {
  void (*kernel)(const lane_op &op, lane_runner &runner, unsigned int n);
  unsigned int r;              // lane array of the result
  std::vector<unsigned int> a;  // lane arrays of the operands
  std::vector<char> uniform;    // the operand holds one value for the whole run
  bool is_consecutive;         // the x operand holds consecutive whole numbers (x plus a whole number)
  unsigned long count;         // a literal size, when the opcode has one
  const unsigned long *words;  // the record
};

class lane_program {
 public:
  static const unsigned int lanes = 256;
  // Lane arrays lie this many values apart: not a multiple of 4 KiB, so that a kernel's loads do
  // not wait on stores to another array at the same address bits.
  static const unsigned int stride = lanes + 8;

  // Built from the parser's main code; unusable (is_ok() false) when the code does not qualify.
  // is_input_aliased: the input image shares its buffer with the image being written.
  lane_program(const Lumo<float>::_lumo_math_parser &mp, bool is_input_aliased);
  bool is_ok() const { return _is_ok; }
  // Every image read of the code is in the current row of the current channel (any x, any
  // boundary, no interpolation): a fill that reads a copy of its image needs the row only.
  bool is_row_local() const { return _is_row_local; }
  // Every image read is at the current y and z (any x and channel, any boundary, no
  // interpolation): a fill that writes a (y, z) row's values only once all of them are computed
  // needs no copy of its image.
  bool is_yz_local() const { return _is_yz_local; }
  // Every image read is at most row_reach() rows of the current point's row away, in its own
  // (z, c) plane for a scalar result (in its z for a vector result), y never wrapping around;
  // ~0 when the reads are not so.
  unsigned int row_reach() const { return _row_reach; }

 private:
  friend class lane_runner;
  bool _is_ok, _is_row_local, _is_yz_local;
  unsigned int _row_reach;
  std::vector<lane_op> _ops;
  std::vector<lane_op> _row_ops;            // the same for every point of a row: run once per row
  std::vector<unsigned int> _slots;         // the slot of each lane array (~0 for a row result's own)
  std::vector<unsigned int> _lane_of_slot;  // ~0 for slots without a lane array
  std::vector<unsigned int> _final_lane;    // the array holding a slot's values after the code
  std::vector<std::pair<unsigned int, unsigned int>> _written;  // slots the code writes, with that array
  std::vector<unsigned int> _row_lanes;     // lane arrays the row operations write
  unsigned int _x, _y, _z, _c;              // lane arrays of the coordinates, ~0 when unused
};

// One thread's lane memory for a program, bound to that thread's parser.
class lane_runner {
 public:
  lane_runner(const lane_program &program, Lumo<float>::_lumo_math_parser &mp);
  // Evaluates the n points (x0 + k, y, z, c), k < n <= lanes.
  void run(double x0, double y, double z, double c, unsigned int n);
  // The values of slot `slot` for the points of the last run.
  const double *values(unsigned int slot) const;
  // Leaves the parser's slots as the point-by-point evaluation would: with the last point's values.
  void write_back(unsigned int last);
  // The values of the current row that the reads of a row-local program see (null: the image's).
  void set_row(const float *row) { _row = row; }
  const float *row() const { return _row; }

  double *lane(unsigned int index) { return _lanes + (std::size_t)index * lane_program::stride; }
  // The lane array of a slot that has one (every slot the program uses).
  double *element_lane(unsigned int slot);
  const Lumo<float> &input() const { return _mp.input_image; }

 private:
  const lane_program &_program;
  Lumo<float>::_lumo_math_parser &_mp;
  std::vector<double> _memory;
  double *_lanes;  // in _memory, at a cache line: vector loads and stores then never straddle two
  double _y, _z, _c;
  bool _is_row_ready;
  const float *_row;
};

}  // namespace math
}  // namespace lumo_library

// The max-heap of voxels that the front propagations share: float priorities, exact coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "lumo/core/image.h"

namespace lumo_library {
namespace lumo {

// Entries keep their coordinates as integers beside the priority, so a front on lines or volumes
// longer than 2^24 voxels still reads and writes the voxel it queued. Callers wanting the smallest
// value first push its negation. Ties: an entry never rises above an equal parent; removal stops
// at equal children and, of two equal children, takes the right one.
// Offset of (x, y, z) in channel 0 of img, for any coordinates of its grid.
template<typename M>
std::uint64_t voxel_offset(const Lumo<M> &img, const std::uint64_t x, const std::uint64_t y, const std::uint64_t z) {
  return x + img._width * (y + img._height * z);
}

class voxel_heap {
 public:
  struct entry {
    float priority;
    unsigned int x, y, z;
  };

  std::uint64_t size() const { return _n; }
  std::uint64_t capacity() const { return _entries.size(); }
  const entry &top() const { return _entries[0]; }
  const entry &operator[](std::uint64_t k) const { return _entries[k]; }
  // Empties the heap; its capacity stays for the next use.
  void clear() { _n = 0; }

  // Queues (x, y, z) unless its marker is set already, and sets the marker to `mark`.
  template<typename M>
  bool insert(Lumo<M> &marker, const float priority, const unsigned int x, const unsigned int y, const unsigned int z,
              const std::uint64_t mark = 1) {
    M &m = marker[voxel_offset(marker, x, y, z)];
    if (m != M(0)) return false;
    m = (M)mark;
    push(priority, x, y, z);
    return true;
  }

  // Queues (x, y, z) again and again while it is not frozen (state > 0): the caller skips the stale
  // copies when it pops them.
  void insert_front(Lumo<char> &state, const float priority, const unsigned int x, const unsigned int y,
                    const unsigned int z) {
    char &s = state[voxel_offset(state, x, y, z)];
    if (s > 0) return;
    s = 0;
    push(priority, x, y, z);
  }

  void push(const float priority, const unsigned int x, const unsigned int y, const unsigned int z) {
    ++_n;
    // One free entry stays after every insertion: 64 entries first, then doubling.
    if (_n >= _entries.size()) _entries.resize(_entries.empty() ? 64 : 2 * _entries.size());
    // Parents move down into the hole until the new entry's place is found: the places of a swap
    // by swap sift, with fewer writes.
    std::uint64_t k = _n - 1;
    while (k > 0) {
      const std::uint64_t p = (k + 1) / 2 - 1;
      if (!(priority > _entries[p].priority)) break;
      _entries[k] = _entries[p];
      k = p;
    }
    _entries[k] = {priority, x, y, z};
  }

  // Removes the top entry; never called on an empty heap.
  void remove() {
    --_n;
    const entry moved = _entries[_n];
    const float v = moved.priority;
    std::uint64_t k = 0;
    for (;;) {
      const std::uint64_t l = 2 * k + 1, r = l + 1;
      if (!((l < _n && v < _entries[l].priority) || (r < _n && v < _entries[r].priority))) break;
      const std::uint64_t child = r < _n && _entries[r].priority >= _entries[l].priority ? r : l;
      _entries[k] = _entries[child];
      k = child;
    }
    _entries[k] = moved;
  }

 private:
  std::vector<entry> _entries;
  std::uint64_t _n = 0;
};

}  // namespace lumo
}  // namespace lumo_library

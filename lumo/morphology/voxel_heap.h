// The max-heaps of voxels that the front propagations share: float priorities, exact coordinates or offsets.
#pragma once

#include <cstdint>
#include <vector>

#include "lumo/core/image.h"

namespace lumo_library {
namespace lumo {

// Offset of (x, y, z) in channel 0 of img, for any coordinates of its grid.
template<typename M>
std::uint64_t voxel_offset(const Lumo<M> &img, const std::uint64_t x, const std::uint64_t y, const std::uint64_t z) {
  return x + img._width * (y + img._height * z);
}

// A binary max-heap of entries E with a float `priority`. Callers wanting the smallest value first
// push its negation. Ties: an entry never rises above an equal parent; removal stops at equal
// children and, of two equal children, takes the right one. Capacity 64 first, then doubling, one
// free entry always left.
template<typename E>
class priority_heap {
 public:
  using entry = E;

  std::uint64_t size() const { return _n; }
  std::uint64_t capacity() const { return _slots.empty() ? 0 : _slots.size() - 1; }
  const entry &top() const { return _e[0]; }
  const entry &operator[](std::uint64_t k) const { return _e[k]; }
  // Empties the heap; its capacity stays for the next use.
  void clear() { _n = 0; }

  void push(const entry &e) {
    ++_n;
    if (_n >= capacity()) {
      _slots.resize(_slots.empty() ? 65 : 2 * capacity() + 1);
      _e = _slots.data() + 1;
    }
    // Parents move down into the hole until the new entry's place is found: the places of a swap
    // by swap sift, with fewer writes.
    const float priority = e.priority;
    std::uint64_t k = _n - 1;
    while (k > 0) {
      const std::uint64_t p = (k + 1) / 2 - 1;
      if (!(priority > _e[p].priority)) break;
      _e[k] = _e[p];
      k = p;
    }
    _e[k] = e;
  }

  // Removes the top entry; never called on an empty heap.
  void remove() {
    --_n;
    const entry moved = _e[_n];
    const float v = moved.priority;
    const std::uint64_t n = _n;
    std::uint64_t k = 0;
    for (;;) {
      const std::uint64_t l = 2 * k + 1, r = l + 1;
      if (r >= n) {
        if (l < n && v < _e[l].priority) {
          _e[k] = _e[l];
          k = l;
        }
        break;
      }
      // The grandchildren are read next: ask for them while the children are compared.
      if (4 * k + 6 < capacity()) __builtin_prefetch(_e + 4 * k + 3);
      const float L = _e[l].priority, R = _e[r].priority;
      if (!((v < L) | (v < R))) break;
      const std::uint64_t child = R >= L ? r : l;
      _e[k] = _e[child];
      k = child;
    }
    _e[k] = moved;
  }

 private:
  // Entry k lives in slot k + 1, so that two children 2k + 1 and 2k + 2 share an aligned pair of slots.
  std::vector<entry> _slots;
  entry *_e = nullptr;
  std::uint64_t _n = 0;
};

struct voxel_entry {
  float priority;
  unsigned int x, y, z;
};

// Entries keep their coordinates as integers beside the priority, so a front on lines or volumes
// longer than 2^24 voxels still reads and writes the voxel it queued.
class voxel_heap : public priority_heap<voxel_entry> {
 public:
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

  using priority_heap<voxel_entry>::push;
  void push(const float priority, const unsigned int x, const unsigned int y, const unsigned int z) {
    push(voxel_entry{priority, x, y, z});
  }
};

}  // namespace lumo
}  // namespace lumo_library

// The max-heaps of voxels that the front propagations share: float priorities, exact coordinates or offsets.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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
  static_assert(std::is_trivially_copyable<E>::value && 64 % sizeof(E) == 0, "entries are copied as bytes into lines");
 public:
  using entry = E;

  priority_heap() = default;
  priority_heap(const priority_heap &) = delete;
  priority_heap &operator=(const priority_heap &) = delete;
  ~priority_heap() { std::free(_slots); }

  std::uint64_t size() const { return _n; }
  std::uint64_t capacity() const { return _capacity; }
  const entry &top() const { return _e[0]; }
  const entry &operator[](std::uint64_t k) const { return _e[k]; }
  // Empties the heap; its capacity stays for the next use.
  void clear() { _n = 0; }

  void push(const entry &e) {
    ++_n;
    if (_n >= _capacity) grow();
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
      // Three levels down the eight entries fill one line: ask for it two comparisons ahead.
      if (8 * k + 14 < _capacity) __builtin_prefetch(_e + 8 * k + 7);
      const float L = _e[l].priority, R = _e[r].priority;
      if (!((v < L) | (v < R))) break;
      const std::uint64_t child = R >= L ? r : l;
      _e[k] = _e[child];
      k = child;
    }
    _e[k] = moved;
  }

 private:
  // Entry k lives in slot k + 1 of lines of 64 bytes, so that the 2^j descendants j levels below an
  // entry sit side by side in aligned slots (one line for eight entries of 8 bytes).
  void grow() {
    const std::uint64_t capacity = _capacity ? 2 * _capacity : 64;
    const std::uint64_t bytes = ((capacity + 1) * sizeof(entry) + 63) / 64 * 64;
    void *const slots = std::aligned_alloc(64, bytes);
    if (!slots) throw std::bad_alloc();
    if (_slots) std::memcpy(slots, _slots, (_capacity + 1) * sizeof(entry));
    std::free(_slots);
    _slots = static_cast<entry *>(slots);
    _e = _slots + 1;
    _capacity = capacity;
  }

  entry *_slots = nullptr, *_e = nullptr;
  std::uint64_t _n = 0, _capacity = 0;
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

// Image buffers: plain memory, with the large ones freed a moment ago kept for the next image.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <malloc.h>
#include <unistd.h>

#include "lumo/core/huge_pages.h"

namespace lumo_library {
namespace lumo {
namespace memory {

namespace {

using steady = std::chrono::steady_clock;

// Smaller buffers come back from the allocator's own free lists.
constexpr std::uint64_t smallest_kept = 8 << 20;
constexpr int kept_slots = 4;
// A buffer nobody asked for in this time goes back to the system.
constexpr steady::duration kept_for = std::chrono::seconds(2);

struct kept_buffer {
  void *data;
  std::uint64_t bytes;  // usable size
  steady::time_point since;
};

// At most 1 GiB, and a sixteenth of the memory of the machine.
std::uint64_t kept_budget() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  const std::uint64_t physical = pages > 0 && page > 0 ? (std::uint64_t)pages * (std::uint64_t)page : 0;
  return std::min<std::uint64_t>(std::uint64_t(1) << 30, physical / 16);
}

struct buffer_cache {
  std::mutex lock;
  kept_buffer slots[kept_slots] = {};
  int count = 0;
  std::uint64_t total = 0;
  const std::uint64_t budget = kept_budget();

  // Removes slot k, moving the last one into its place.
  void *remove(int k) {
    void *const data = slots[k].data;
    total -= slots[k].bytes;
    slots[k] = slots[--count];
    return data;
  }

  // The oldest slot.
  int oldest() const {
    int k = 0;
    for (int i = 1; i < count; ++i)
      if (slots[i].since < slots[k].since) k = i;
    return k;
  }

  // Moves the buffers kept past their time into out; returns how many.
  int expire(steady::time_point now, void **out) {
    int n = 0;
    for (int k = count - 1; k >= 0; --k)
      if (now - slots[k].since > kept_for) out[n++] = remove(k);
    return n;
  }
};

// Never destroyed: images of static storage may be freed after any destructor of this unit ran.
buffer_cache &cache() {
  static buffer_cache *const c = new buffer_cache;
  return *c;
}

// Whether asking for huge pages may stall the first writes: where the kernel compacts memory in
// the fault itself for regions that asked ("always", "madvise" and "defer+madvise"), a fault finding
// no free block of a huge page's size waits for the compaction, which on a machine that has cut its
// memory up can take longer than faulting every small page in.
bool faults_may_compact() {
  static const bool compacts = [] {
    std::FILE *const f = std::fopen("/sys/kernel/mm/transparent_hugepage/defrag", "r");
    if (!f) return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return read && (std::strstr(line, "[always]") || std::strstr(line, "[madvise]") || std::strstr(line, "[defer+madvise]"));
  }();
  return compacts;
}

// The bytes the kernel holds in free blocks of at least a huge page (2 MB), all zones together,
// from /proc/buddyinfo; -1 when it cannot tell.
std::int64_t free_huge_block_bytes() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return -1;
  int huge_order = 0;
  while (((std::int64_t)page << huge_order) < (std::int64_t(2) << 20)) ++huge_order;
  std::FILE *const f = std::fopen("/proc/buddyinfo", "r");
  if (!f) return -1;
  std::int64_t total = 0;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    // "Node 0, zone   Normal   n0 n1 ... n10": the counts of free blocks of 2^order pages.
    const char *p = std::strstr(line, "zone");
    if (!p) continue;
    p += 4;
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
    char *end = nullptr;
    for (int order = 0;; ++order) {
      const long long count = std::strtoll(p, &end, 10);
      if (end == p) break;
      if (order >= huge_order && count > 0 && order < 40) total += (std::int64_t)count * ((std::int64_t)page << order);
      p = end;
    }
  }
  std::fclose(f);
  return total;
}

// Keeps the allocator from handing freed memory back to the system at once. Left to itself it
// takes buffers of up to its largest size class (32 MB) from the heap but gives the heap's top
// back as soon as a few of them are free, so that pipelines which make and free tiles of a few
// megabytes over and over fault every page in again (tens of thousands of faults for one filter).
// The top is given back beyond a share of the memory, at most 128 MB.
bool keeps_heap_top() {
  static const bool kept = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    const std::uint64_t physical = pages > 0 && page > 0 ? (std::uint64_t)pages * (std::uint64_t)page : 0;
    const std::uint64_t top = std::min<std::uint64_t>(128 << 20, physical / 64);
    // Both or neither: setting one freezes the other at its default.
    return top >= (32 << 20) && mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, (int)top);
  }();
  return kept;
}

// Memory from the system; huge pages are asked for before the first touch (by buffers of a few
// of them), unless the faults would have to compact memory to find them.
void *fresh_buffer(std::uint64_t bytes) {
  if (keeps_freed_buffers) keeps_heap_top();
  void *const data = std::malloc((std::size_t)bytes);
  if (!data || bytes < smallest_huge_buffer) return data;
  const std::int64_t at_hand = faults_may_compact() ? free_huge_block_bytes() : -1;
  if (at_hand < 0 || at_hand >= (std::int64_t)bytes) prefer_huge_pages(data, bytes);
  return data;
}

void free_all(void **buffers, int n) {
  for (int k = 0; k < n; ++k) std::free(buffers[k]);
}

}  // namespace

void *allocate_buffer(const std::uint64_t bytes) noexcept {
  if (bytes > (std::uint64_t)PTRDIFF_MAX) return nullptr;
  if (!keeps_freed_buffers || bytes < smallest_kept) return fresh_buffer(bytes);
  buffer_cache &c = cache();
  void *expired[kept_slots];
  int n_expired;
  void *found = nullptr;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    n_expired = c.expire(steady::now(), expired);
    // The smallest kept buffer that holds the request without wasting more than its size.
    int best = -1;
    for (int k = 0; k < c.count; ++k)
      if (c.slots[k].bytes >= bytes && c.slots[k].bytes / 2 <= bytes &&
          (best < 0 || c.slots[k].bytes < c.slots[best].bytes))
        best = k;
    if (best >= 0) found = c.remove(best);
  }
  free_all(expired, n_expired);
  if (found) return found;
  void *data = fresh_buffer(bytes);
  if (!data) {  // what is kept may be what is missing
    void *all[kept_slots];
    int n = 0;
    {
      std::lock_guard<std::mutex> hold(c.lock);
      while (c.count) all[n++] = c.remove(c.count - 1);
    }
    free_all(all, n);
    data = fresh_buffer(bytes);
  }
  return data;
}

void release_buffer(void *const buffer) noexcept {
  if (!buffer) return;
  if (keeps_freed_buffers) {
    const std::uint64_t bytes = malloc_usable_size(buffer);
    buffer_cache &c = cache();
    if (bytes >= smallest_kept && bytes <= c.budget) {
      void *out[kept_slots + 1];
      int n;
      {
        std::lock_guard<std::mutex> hold(c.lock);
        const steady::time_point now = steady::now();
        n = c.expire(now, out);
        while (c.count && (c.count == kept_slots || c.total + bytes > c.budget)) out[n++] = c.remove(c.oldest());
        c.slots[c.count++] = {buffer, bytes, now};
        c.total += bytes;
      }
      free_all(out, n);
      return;
    }
  }
  std::free(buffer);
}

}  // namespace memory
}  // namespace lumo
}  // namespace lumo_library

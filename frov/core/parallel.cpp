// The threads of `parallel`: records, the thread body, the lock of the group lists, and the bank
// of 256 mutexes behind the command `mutex`.
#include "frov/core/parallel.h"

#include <cerrno>
#include <ctime>
#include <exception>
#include <new>

#include "frov/core/shared_lists.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

_frov_parallel<float>::_frov_parallel()
    : image_names(nullptr), parent_image_names(nullptr), groups(nullptr), images(nullptr), parent_images(nullptr),
      scope_starts(128, 1, 1, 1, 0U), command_selection(nullptr), thread_running(false), thread_id() {}

std::mutex &frov_thread_records_lock() {
  static std::mutex lock;
  return lock;
}

//----------------------------------------------------------------------
// The thread body.
//----------------------------------------------------------------------
namespace {

// A failing thread stops every other running thread of the starting call's groups; it never
// joins them (the starting interpreter does, exactly once).
void stop_siblings(_frov_parallel<float> &self) {
  std::lock_guard<std::mutex> lock(frov_thread_records_lock());
  LumoList<_frov_parallel<float> > &groups = *self.groups;
  for (unsigned int g = 0; g < groups._count; ++g) {
    Lumo<_frov_parallel<float> > &group = groups[g];
    for (unsigned int r = 0; r < group.size(); ++r) {
      _frov_parallel<float> &record = group[r];
      if (&record != &self && record.thread_running) lumo::store_flag(&record.interpreter.thread_abort, true);
    }
  }
}

}  // namespace

void *parallel_thread_main(void *arg) {
  _frov_parallel<float> &record = *(_frov_parallel<float> *)arg;
  frov &fr = record.interpreter;
  frov::abort_ptr(fr.abort_flag);
  fr.debug_info_known = false;
  // Nothing escapes the thread: any failure becomes the record's, for the starting run to raise.
  try {
    try {
      unsigned int position = 0;
      fr._run(record.items, position, *record.images, *record.image_names, *record.parent_images,
              *record.parent_image_names, record.scope_starts._data, nullptr, nullptr, record.command_selection);
    } catch (const frov_exception &e) {
      stop_siblings(record);
      record.failure = e;
    } catch (const std::bad_alloc &) {
      stop_siblings(record);
      record.failure = frov_exception(nullptr, "*** Error in ./ *** Thread of 'parallel': Out of memory.");
    } catch (const std::exception &e) {
      stop_siblings(record);
      record.failure = frov_exception(nullptr, e.what());
    }
  } catch (...) {
    // Copying the failure itself failed: the siblings are stopped, the message is the least one.
    record.failure._command.assign();
    record.failure._message.assign();
  }
  frov_mutex_release_all(fr);
  frov::abort_unregister();
  pthread_exit(nullptr);
}

//----------------------------------------------------------------------
// The mutex bank.
//----------------------------------------------------------------------
pthread_mutex_t *frov_mutex() {
  static pthread_mutex_t bank[256];
  static std::once_flag initialised;
  std::call_once(initialised, [] {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    for (pthread_mutex_t &m : bank) pthread_mutex_init(&m, &attributes);
    pthread_mutexattr_destroy(&attributes);
  });
  return bank;
}

namespace {

bool is_held(const frov &fr, unsigned int index) { return (fr.held_mutexes[index / 64] >> (index % 64)) & 1U; }
void set_held(frov &fr, unsigned int index, bool is_held) {
  const std::uint64_t bit = std::uint64_t(1) << (index % 64);
  if (is_held) fr.held_mutexes[index / 64] |= bit;
  else fr.held_mutexes[index / 64] &= ~bit;
}

// How often a waiting lock looks at the abort and stop flags.
constexpr long poll_nanoseconds = 5000000;

}  // namespace

int frov_mutex_change(frov &fr, unsigned int index, bool is_lock) {
  pthread_mutex_t &m = frov_mutex()[index & 255];
  if (!is_lock) {
    // Only what the instance holds is unlocked: the mutex is never asked to judge a stranger.
    if (!is_held(fr, index)) return EPERM;
    const int res = pthread_mutex_unlock(&m);
    if (!res) set_held(fr, index, false);
    return res;
  }
  // The owner check of the mutex itself answers a second lock by the same thread; an instance
  // that holds it answers the same, even when another thread of the process runs it now.
  if (is_held(fr, index)) return EDEADLK;
  // The holder may need the lock of shared lists to reach the item that unlocks it.
  const frov_core::shared_lists_released released;
  for (;;) {
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += poll_nanoseconds;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_nsec -= 1000000000L;
      ++deadline.tv_sec;
    }
    const int res = pthread_mutex_timedlock(&m, &deadline);
    if (!res) {
      set_held(fr, index, true);
      return 0;
    }
    if (res != ETIMEDOUT) return res;
    if (lumo::load_flag(fr.abort_flag) || lumo::load_flag(&fr.thread_abort)) throw LumoAbortException();
  }
}

void frov_mutex_release_all(frov &fr) {
  for (unsigned int index = 0; index < 256; ++index)
    if (is_held(fr, index)) {
      pthread_mutex_unlock(frov_mutex() + index);
      set_held(fr, index, false);
    }
}

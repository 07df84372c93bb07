// The threads of `parallel`: the record of one thread, its thread body, the lock that guards every
// group list and running flag, and the bank of mutexes behind the command `mutex`.
#pragma once

#include <mutex>
#include <pthread.h>

#include "frov/core/interpreter.h"

template<typename T>
struct _frov_parallel;

// One thread of a `parallel` item. The record never moves while its thread runs: a group is one
// image of records, and lists of groups move their images' headers, never their buffers.
template<>
struct _frov_parallel<float> {
  lumo_library::LumoList<char> *image_names, *parent_image_names;
  lumo_library::LumoList<char> items;
  lumo_library::LumoList<_frov_parallel<float> > *groups;
  lumo_library::LumoList<float> *images, *parent_images;
  lumo_library::Lumo<unsigned int> scope_starts;
  const lumo_library::Lumo<unsigned int> *command_selection;
  // Read and written only under frov_thread_records_lock().
  bool thread_running;
  frov_exception failure;
  // Built without the standard library: its tables become views of the starting interpreter's
  // before the thread starts, so parsing the library again would be thrown away.
  frov interpreter{nullptr, nullptr, false};
  pthread_t thread_id;

  _frov_parallel();
  _frov_parallel(const _frov_parallel &) = delete;
  _frov_parallel &operator=(const _frov_parallel &) = delete;
};

// The start routine of a record's thread: runs its items on the shared lists, keeps the first
// failure in the record and stops the siblings, and ends with a null result.
void *parallel_thread_main(void *record);

// The one lock around every list of thread groups and every record's running flag.
std::mutex &frov_thread_records_lock();

// The first of the 256 mutexes of the bank, created on the first call. They check their owner:
// locking one twice or unlocking one not held fails instead of hanging or corrupting it.
pthread_mutex_t *frov_mutex();

// The bank's mutex `index`: locks it, waiting at most until the instance's abort or stop flag is
// raised (then LumoAbortException), or unlocks it. Returns 0, or the error code of a lock
// already held by the instance (EDEADLK) or an unlock of one it does not hold (EPERM).
int frov_mutex_change(frov &fr, unsigned int index, bool is_lock);
// Unlocks every mutex of the bank that the instance still holds (a run that ended, however).
void frov_mutex_release_all(frov &fr);

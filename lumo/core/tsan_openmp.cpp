// ThreadSanitizer builds only: the order that OpenMP's parallel regions and critical sections set
// up, told to the sanitizer. libgomp is not built with it, so it cannot see that the start of a
// region orders the caller's work before the team's, that the end orders the team's work before
// what follows, or that a critical section excludes its other takers, and it would report every
// value handed across as a race. The link wraps libgomp's entry points (lumo/CMakeLists.txt);
// the threads of one region stay unordered among themselves, so their races are still found.
#include <sanitizer/tsan_interface.h>

extern "C" {
void __real_GOMP_parallel(void (*fn)(void *), void *data, unsigned int num_threads, unsigned int flags);
void __real_GOMP_critical_start();
void __real_GOMP_critical_end();
void __real_GOMP_critical_name_start(void **name);
void __real_GOMP_critical_name_end(void **name);
}

namespace {

// One region: what each of its threads runs, and the two points of order (one to start from,
// one each thread ends on).
struct region {
  void (*fn)(void *);
  void *data;
  char start, end;
};

void run_in_team(void *arg) {
  region &r = *static_cast<region *>(arg);
  __tsan_acquire(&r.start);
  r.fn(r.data);
  __tsan_release(&r.end);
}

char unnamed_critical;

}  // namespace

extern "C" {

void __wrap_GOMP_parallel(void (*fn)(void *), void *data, unsigned int num_threads, unsigned int flags) {
  region r{fn, data, 0, 0};
  __tsan_release(&r.start);
  __real_GOMP_parallel(run_in_team, &r, num_threads, flags);
  __tsan_acquire(&r.end);
}

void __wrap_GOMP_critical_start() {
  __real_GOMP_critical_start();
  __tsan_acquire(&unnamed_critical);
}

void __wrap_GOMP_critical_end() {
  __tsan_release(&unnamed_critical);
  __real_GOMP_critical_end();
}

void __wrap_GOMP_critical_name_start(void **name) {
  __real_GOMP_critical_name_start(name);
  __tsan_acquire(name);
}

void __wrap_GOMP_critical_name_end(void **name) {
  __tsan_release(name);
  __real_GOMP_critical_name_end(name);
}

}  // extern "C"

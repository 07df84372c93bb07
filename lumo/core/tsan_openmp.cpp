// ThreadSanitizer builds only: the order that OpenMP's parallel regions, tasks and critical
// sections set up, told to the sanitizer. libgomp is not built with it, so it cannot see that the
// start of a region orders the caller's work before the team's, that the end orders the team's
// work before what follows, that a task starts after what its creator wrote, or that a critical
// section excludes its other takers, and it would report every value handed across as a race. The
// link wraps libgomp's entry points (lumo/CMakeLists.txt); the threads of one region stay
// unordered among themselves, so their races are still found.
#include <sanitizer/tsan_interface.h>

#include <cstring>

extern "C" {
void __real_GOMP_parallel(void (*fn)(void *), void *data, unsigned int num_threads, unsigned int flags);
void __real_GOMP_task(void (*fn)(void *), void *data, void (*cpyfn)(void *, void *), long arg_size,
                      long arg_align, bool if_clause, unsigned flags, void **depend, int priority, void *detach);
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

// A task: its own function and arguments, after this head in the block libgomp copies them into,
// so that the task first takes the order its creator set up, then reads them.
struct task_head {
  void (*fn)(void *);
  void (*cpyfn)(void *, void *);
  void *src;
  long size, offset;
};

char task_order, task_end;

// A task may run in the region's closing barrier, after its thread has left run_in_team: its end
// is told apart, and taken when the region ends.
void run_task(void *arg) {
  __tsan_acquire(&task_order);
  const task_head &head = *static_cast<task_head *>(arg);
  head.fn(static_cast<char *>(arg) + head.offset);
  __tsan_release(&task_end);
}

void copy_task(void *dest, void *src) {
  const task_head &head = *static_cast<task_head *>(src);
  *static_cast<task_head *>(dest) = head;
  char *const args = static_cast<char *>(dest) + head.offset;
  if (head.cpyfn) head.cpyfn(args, head.src);
  else if (head.size) std::memcpy(args, head.src, (std::size_t)head.size);
  // libgomp has allocated the block just before; the task is queued after.
  __tsan_release(&task_order);
}

}  // namespace

extern "C" {

void __wrap_GOMP_parallel(void (*fn)(void *), void *data, unsigned int num_threads, unsigned int flags) {
  region r{fn, data, 0, 0};
  __tsan_release(&r.start);
  __real_GOMP_parallel(run_in_team, &r, num_threads, flags);
  __tsan_acquire(&r.end);
  __tsan_acquire(&task_end);
}

// What the creator wrote before the task, and the block of its arguments, are ordered before the
// task's start (copy_task, then run_task).
void __wrap_GOMP_task(void (*fn)(void *), void *data, void (*cpyfn)(void *, void *), long arg_size,
                      long arg_align, bool if_clause, unsigned flags, void **depend, int priority, void *detach) {
  const long align = arg_align > (long)alignof(task_head) ? arg_align : (long)alignof(task_head);
  const long offset = ((long)sizeof(task_head) + align - 1) / align * align;
  task_head head{fn, cpyfn, data, arg_size, offset};
  __real_GOMP_task(run_task, &head, copy_task, offset + arg_size, align, if_clause, flags, depend, priority,
                   detach);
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

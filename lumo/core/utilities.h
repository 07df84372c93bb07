// Process-wide utilities: mutex table, parallel mode, random generator, timer and text helpers.
#pragma once

#include <cstdint>

namespace lumo_library {
namespace lumo {

// Locks (is_lock 1) or unlocks (0) one of the 32 process-wide mutexes. Not recursive.
void mutex(unsigned int index, int is_lock = 1);

// Holds one mutex of the table for a scope.
class mutex_guard {
 public:
  explicit mutex_guard(unsigned int index) : _index(index) { mutex(index, 1); }
  ~mutex_guard() { mutex(_index, 0); }
  mutex_guard(const mutex_guard &) = delete;
  mutex_guard &operator=(const mutex_guard &) = delete;

 private:
  unsigned int _index;
};

// Flags that one thread raises and others poll (abort and stop requests) stay plain bools for their
// callers, but every access goes through these atomic forms so that a raised flag is seen.
inline bool load_flag(const bool *flag) { return __atomic_load_n(flag, __ATOMIC_ACQUIRE); }
inline void store_flag(bool *flag, bool value) { __atomic_store_n(flag, value, __ATOMIC_RELEASE); }

// The parallel mode: 0 never parallel, 1 always, anything else when the operation's own condition holds.
unsigned int _openmp_mode();
unsigned int _openmp_mode(unsigned int value, bool is_set);

// Draws from (is_set false) or reseeds (is_set true) the shared generator; returns its low 24 bits.
unsigned int _rand(unsigned int seed = 0, bool is_set = false);
// One step of the shared generator: state * rand_multiplier + rand_increment, modulo 2^64.
constexpr std::uint64_t rand_multiplier = 1103515245U, rand_increment = 12345U;
// Holds mutex 4 for a pass that takes many draws at once: it reads the state its first draw
// advances and sets the state its last draw leaves, so the generator ends where as many single
// draws would have left it.
class rand_state_guard {
 public:
  rand_state_guard();
  ~rand_state_guard();
  rand_state_guard(const rand_state_guard &) = delete;
  rand_state_guard &operator=(const rand_state_guard &) = delete;
  std::uint64_t state() const;
  void set_state(std::uint64_t state);
};
// Reseeds the shared generator from the clock and the process id.
void srand();
// One standard normal draw (polar method).
double grand();

// Sleeps so that successive calls are ms milliseconds apart; returns the milliseconds slept.
unsigned int wait(unsigned int ms);
unsigned int _wait(unsigned int ms, std::uint64_t &timer);
// Milliseconds of the wall clock (seconds * 1000 + microseconds / 1000).
std::uint64_t time();

// A text stating a byte count ("12 bytes", "1.5 Kio"); the buffer belongs to the calling thread.
const char *strbuffersize(std::uint64_t bytes);

int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, int n);
char *strellipsize(char *str, unsigned int l = 64, bool is_ending = true);
char *strellipsize(const char *str, char *res, unsigned int l = 64, bool is_ending = true);
bool strpare(char *str, char delimiter, bool is_symmetric, bool is_iterative);
bool strpare(char *str, bool is_symmetric, bool is_iterative);
void strunescape(char *str);

bool is_directory(const char *path);
double fibonacci(int n);
double round(double x, double y, int rounding_type = 0);

}  // namespace lumo
}  // namespace lumo_library

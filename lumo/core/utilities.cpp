// Mutex table, parallel mode, random generator, timer and text helpers.
#include "lumo/core/utilities.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace lumo_library {
namespace lumo {

//----------------------------------------------------------------------
// Mutex table.
//----------------------------------------------------------------------
namespace {
// Holds the process-wide state of the library and the helpers around it. The mutex table protects
// the shared generator with entry 4 and the shared wait timer with entry 3, while the parallel
// mode is a lone atomic value. Seeding and normal draws both go through _rand(), and both forms of
// waiting share one timer step. The text helpers edit the caller's buffer in place or fill one the
// caller supplies, and the number helpers at the end keep no state.
std::mutex *mutex_table() {
  // Created once and never destroyed: threads may still lock while the process exits.
  static std::mutex *const table = new std::mutex[32];
  return table;
}
}  // namespace

// Indices wrap at 32, so 4 and 36 are the same mutex and one thread must not hold both. The thread
// that locks must be the one that unlocks.
void mutex(unsigned int index, int is_lock) {
  std::mutex &m = mutex_table()[index % 32];
  if (is_lock) m.lock();
  else m.unlock();
}

//----------------------------------------------------------------------
// Parallel mode.
//----------------------------------------------------------------------
namespace {
unsigned int openmp_mode_value = 2;
}

// Relaxed order is enough because the mode publishes no other data.
unsigned int _openmp_mode() { return __atomic_load_n(&openmp_mode_value, __ATOMIC_RELAXED); }

// When is_set is false, value is ignored and the call is a plain read.
unsigned int _openmp_mode(unsigned int value, bool is_set) {
  if (is_set) __atomic_store_n(&openmp_mode_value, value, __ATOMIC_RELAXED);
  return _openmp_mode();
}

//----------------------------------------------------------------------
// Random generator.
//----------------------------------------------------------------------
namespace {
std::uint64_t rand_state = 0xB16B00B5ULL;
}

// Seeding stores the seed without a step, so the first draw after it is one step further. From
// seed 1 the state becomes 1103515245 + 12345 = 1103527590, whose low 24 bits are 13008550.
unsigned int _rand(unsigned int seed, bool is_set) {
  mutex_guard lock(4);
  if (is_set) rand_state = seed;
  else rand_state = rand_state * rand_multiplier + rand_increment;
  return (unsigned int)(rand_state & 0xFFFFFFU);
}

// The mutex is held from here to the destructor, which is why state() and set_state() take no
// lock. Calling _rand(), grand() or srand() within that scope would lock mutex 4 a second time on
// the same thread.
rand_state_guard::rand_state_guard() { mutex(4, 1); }
rand_state_guard::~rand_state_guard() { mutex(4, 0); }
std::uint64_t rand_state_guard::state() const { return rand_state; }
void rand_state_guard::set_state(const std::uint64_t state) { rand_state = state; }

std::uint64_t time() {
  struct timeval st_time;
  gettimeofday(&st_time, nullptr);
  return (std::uint64_t)st_time.tv_sec * 1000 + (std::uint64_t)st_time.tv_usec / 1000;
}

void srand() {
  struct timeval st_time;
  gettimeofday(&st_time, nullptr);
  // Adding the process id gives different seeds to processes that start in the same millisecond.
  const unsigned int seed = (unsigned int)((std::uint64_t)getpid() + (std::uint64_t)st_time.tv_sec * 1000 +
                                           (std::uint64_t)st_time.tv_usec / 1000);
  _rand(seed, true);
}

double grand() {
  double x1, x2, w;
  do {
    // Dividing by 16777215, the largest draw, maps the 24-bit range onto -1 to 1 with both ends
    // included.
    x1 = _rand() * (2.0 / 16777215) - 1;
    x2 = _rand() * (2.0 / 16777215) - 1;
    w = x2 * x2 + x1 * x1;
  } while (w <= 0 || w >= 1.0);
  return x2 * std::sqrt(-2 * std::log(w) / w);
}

//----------------------------------------------------------------------
// Timer.
//----------------------------------------------------------------------
namespace {
// Zero marks a timer that has not been started.
std::uint64_t wait_timer = 0;

void sleep_ms(unsigned int ms) {
  struct timespec tv;
  tv.tv_sec = ms / 1000;
  // nanosleep() needs a nanosecond part below one second, hence the split: 2500 ms is 2 s and
  // 500000000 ns.
  tv.tv_nsec = (ms % 1000) * 1000000L;
  nanosleep(&tv, nullptr);
}

// Advances the timer; returns the milliseconds the caller must sleep.
unsigned int advance_timer(unsigned int ms, std::uint64_t &timer) {
  // The first call starts the timer at the present, so it normally waits close to the full ms.
  if (!timer) timer = time();
  const std::uint64_t now = time();
  // A caller that is already late does not sleep, and the schedule restarts from now, so lost time
  // is not made up by shorter waits later.
  if (now >= timer + ms) {
    timer = now;
    return 0;
  }
  // With timer = 1000, ms = 40 and now = 1015, the sleep is 25 and the timer moves to 1040, the
  // planned wake-up time.
  const unsigned int sleep = (unsigned int)(timer + ms - now);
  timer = now + sleep;
  return sleep;
}
}  // namespace

// The timer belongs to the caller and is updated without a lock, so threads sharing one must do
// their own locking.
unsigned int _wait(unsigned int ms, std::uint64_t &timer) {
  const unsigned int sleep = advance_timer(ms, timer);
  if (sleep) sleep_ms(sleep);
  return sleep;
}

unsigned int wait(unsigned int ms) {
  unsigned int sleep;
  {
    // The lock covers the timer step and not the sleep, so other threads can take their turn
    // meanwhile. If two threads ask for 40 ms at 1010 with the timer at 1000, the first sleeps 30
    // and the second 70.
    mutex_guard lock(3);
    sleep = advance_timer(ms, wait_timer);
  }
  if (sleep) sleep_ms(sleep);
  return sleep;
}

//----------------------------------------------------------------------
// Byte-count text.
//----------------------------------------------------------------------
const char *strbuffersize(std::uint64_t bytes) {
  // The next call on the same thread overwrites the text, so a caller that needs two of them must
  // copy the first.
  static thread_local char res[256];
  if (bytes < 1024) std::snprintf(res, sizeof(res), "%lu byte%s", (unsigned long)bytes, bytes > 1 ? "s" : "");
  else if (bytes < 1024UL * 1024) std::snprintf(res, sizeof(res), "%.1f Kio", (double)((float)bytes * (1.0f / 1024)));
  else if (bytes < 1024UL * 1024 * 1024)
    std::snprintf(res, sizeof(res), "%.1f Mio", (double)((float)bytes * (1.0f / (1024 * 1024))));
  else std::snprintf(res, sizeof(res), "%.1f Gio", (double)((float)bytes * (1.0f / (1024 * 1024 * 1024))));
  return res;
}

//----------------------------------------------------------------------
// Text helpers.
//----------------------------------------------------------------------
namespace {
// Only ASCII letters are folded, whatever the locale.
inline char lowercase(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }
}  // namespace

int strcasecmp(const char *a, const char *b) {
  // A null first text sorts before any text and equals another null; when it is not null, the
  // second must not be null either.
  if (!a) return b ? -1 : 0;
  // The extra position takes in the shorter text's terminator, so a prefix sorts first: "ab"
  // against "ABC" differs at the third character.
  const std::size_t la = std::strlen(a), lb = std::strlen(b), k = (la < lb ? la : lb) + 1;
  for (std::size_t i = 0; i < k; ++i) {
    const int diff = (int)(signed char)lowercase(a[i]) - (int)(signed char)lowercase(b[i]);
    if (diff) return diff;
  }
  return 0;
}

int strncasecmp(const char *a, const char *b, int n) {
  for (int i = 0; i < n; ++i) {
    const int diff = (int)(signed char)lowercase(a[i]) - (int)(signed char)lowercase(b[i]);
    if (diff) return diff;
  }
  return 0;
}

namespace {
// Writes the shortened form of src (length n > l) into res, which holds l + 1 characters.
void ellipsize(const char *src, std::size_t n, char *res, unsigned int l, bool is_ending) {
  if (is_ending) {
    // Source and destination may be the same buffer, hence memmove(). With l = 10,
    // "abcdefghijklmno" becomes "abcde(...)".
    std::memmove(res, src, l - 5);
    std::memcpy(res + l - 5, "(...)", 5);
  } else {
    // The five marker characters come off first and an odd remainder goes to the head: l = 10
    // gives head 3 and tail 2, so the same text becomes "abc(...)no".
    const unsigned int lr = (l - 5) / 2, head = l - 5 - lr;
    // The tail is moved first when working in place: it sits after the head in the source.
    char tail[2048];
    const char *tail_src = src + n - lr;
    char *tail_buffer = lr < sizeof(tail) ? tail : new char[lr];
    std::memcpy(tail_buffer, tail_src, lr);
    std::memmove(res, src, head);
    std::memcpy(res + head, "(...)", 5);
    std::memcpy(res + head + 5, tail_buffer, lr);
    if (tail_buffer != tail) delete[] tail_buffer;
  }
  res[l] = 0;
}
}  // namespace

char *strellipsize(char *str, unsigned int l, bool is_ending) {
  if (!str) return str;
  // Five is the length of the marker, the shortest result that can be formed.
  if (l < 5) l = 5;
  const std::size_t n = std::strlen(str);
  if (n <= l) return str;
  ellipsize(str, n, str, l, is_ending);
  return str;
}

// The destination needs room for l + 1 characters, with l counted as at least 5.
char *strellipsize(const char *str, char *res, unsigned int l, bool is_ending) {
  if (l < 5) l = 5;
  const std::size_t n = std::strlen(str);
  if (n <= l) {
    std::memcpy(res, str, n + 1);
    return res;
  }
  ellipsize(str, n, res, l, is_ending);
  return res;
}

namespace {
template<typename Test>
bool pare(char *str, bool is_symmetric, bool is_iterative, Test is_removed) {
  if (!str) return false;
  const std::size_t n = std::strlen(str);
  std::size_t first = 0, last = n ? n - 1 : 0;
  bool any = false;
  if (is_symmetric) {
    // Symmetric removal takes one character from both ends or none, so "((a)" loses only its outer
    // pair and gives "(a".
    if (n >= 2 && is_removed(str[0]) && is_removed(str[n - 1])) {
      first = 1;
      last = n - 2;
      any = true;
      if (is_iterative)
        while (first < last && is_removed(str[first]) && is_removed(str[last])) {
          ++first;
          --last;
        }
    }
  } else {
    if (n >= 1 && is_removed(str[0])) {
      first = 1;
      any = true;
      if (is_iterative)
        while (first < n && is_removed(str[first])) ++first;
    }
    if (n >= 1) {
      last = n - 1;
      // When a single character is left after the front pass, it is not tested again from the
      // back.
      if (first + 1 < n && is_removed(str[n - 1])) {
        last = n - 2;
        any = true;
        if (is_iterative)
          while (last > first && is_removed(str[last])) --last;
      }
    }
  }
  // A false result means the text was left untouched.
  if (!any) return false;
  // An empty kept range (first past last) gives the empty text.
  const std::size_t length = first <= last && first < n ? last - first + 1 : 0;
  if (length) std::memmove(str, str + first, length);
  str[length] = 0;
  return true;
}
}  // namespace

bool strpare(char *str, char delimiter, bool is_symmetric, bool is_iterative) {
  return pare(str, is_symmetric, is_iterative, [delimiter](char c) { return c == delimiter; });
}

bool strpare(char *str, bool is_symmetric, bool is_iterative) {
  // The comparison is signed, so control characters and bytes from 128 up are removed along with
  // spaces.
  return pare(str, is_symmetric, is_iterative, [](char c) { return (signed char)c <= ' '; });
}

// Works in place: an escape takes at least two characters and writes one, so the write position
// cannot overtake the read position.
void strunescape(char *str) {
  if (!str) return;
  unsigned int value = 0;
  char *out = str;
  for (const char *in = str; *in;) {
    if (*in != '\\') {
      *(out++) = *(in++);
      continue;
    }
    const char c = in[1];
    // A lone backslash at the end of the text is dropped.
    if (!c) break;
    in += 2;
    switch (c) {
      case 'a': *(out++) = 7; break;
      case 'b': *(out++) = 8; break;
      case 'e': *(out++) = 27; break;
      case 'f': *(out++) = 12; break;
      case 'n': *(out++) = 10; break;
      case 'r': *(out++) = 13; break;
      case 't': *(out++) = 9; break;
      case 'v': *(out++) = 11; break;
      case 'x': {
        // Without hexadecimal digits, "\x" is any other character: the 'x' itself.
        if (!std::isxdigit((unsigned char)*in)) {
          *(out++) = 'x';
          break;
        }
        unsigned int v = 0;
        // All hexadecimal digits that follow are consumed and the low 8 bits kept, so both \x41
        // and \x141 give 'A'.
        while (std::isxdigit((unsigned char)*in)) {
          const char h = *(in++);
          // Setting bit 0x20 folds upper case onto lower, so 'F' and 'f' both give 15.
          v = v * 16 + (unsigned int)(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        value = v;
        *(out++) = (char)(value & 0xFF);
        break;
      }
      default:
        // Octal digits are likewise read to the last one, so \101 gives 65; any other character,
        // as in \8 or \", stands for itself.
        if (c >= '0' && c <= '7') {
          unsigned int v = (unsigned int)(c - '0');
          while (*in >= '0' && *in <= '7') v = v * 8 + (unsigned int)(*(in++) - '0');
          value = v;
          *(out++) = (char)(value & 0xFF);
        } else *(out++) = c;
    }
  }
  *out = 0;
}

bool is_directory(const char *path) {
  struct stat st_buf;
  // stat() follows symbolic links, so a link to a directory counts; a null or unreachable path
  // gives false.
  return path && !stat(path, &st_buf) && S_ISDIR(st_buf.st_mode);
}

//----------------------------------------------------------------------
// Numbers.
//----------------------------------------------------------------------
double fibonacci(int n) {
  if (n < 0) return std::numeric_limits<double>::quiet_NaN();
  if (n < 3) return 1;
  if (n < 11) {
    std::uint64_t fn1 = 1, fn2 = 1, fn = 0;
    for (int i = 3; i <= n; ++i) {
      fn = fn1 + fn2;
      fn2 = fn1;
      fn1 = fn;
    }
    return (double)fn;
  }
  if (n < 75) {
    const double phi = 1.618033988749895;
    double result = 1, base = phi;
    // Squaring the base for each bit of n builds the power in few multiplications. The factor
    // below is one over the square root of 5, and adding 0.5 before truncation rounds: n = 11
    // gives about 88.998, hence 89.
    for (int e = n; e; e >>= 1) {
      if (e & 1) result *= base;
      base *= base;
    }
    return (double)(std::uint64_t)(0.4472135954999579 * result + 0.5);
  }
  if (n < 94) {
    // The seeds are terms 73 and 74, so the first pass yields term 75. Term 93 is the last that
    // fits in 64 bits, which sets the bound above.
    std::uint64_t fn2 = 806515533049393ULL, fn1 = 1304969544928657ULL, fn = 0;
    for (int i = 75; i <= n; ++i) {
      fn = fn1 + fn2;
      fn2 = fn1;
      fn1 = fn;
    }
    return (double)fn;
  }
  return 0.4472135954999579 * std::pow(1.618033988749895, (double)n);
}

double round(double x, double y, int rounding_type) {
  // A step of zero or less means no rounding.
  if (y <= 0) return x;
  if (y == 1) {
    switch (rounding_type) {
      case 0: return std::floor(x + 0.5);
      case 1: return std::ceil(x);
      default: return std::floor(x);
    }
  }
  const double q = x / y, fq = std::floor(q);
  double r;
  if (rounding_type < 0) r = fq;
  else if (rounding_type == 0) r = q - fq >= 0.5 ? std::ceil(q) : fq;
  else r = std::ceil(q);
  return r * y;
}

}  // namespace lumo
}  // namespace lumo_library

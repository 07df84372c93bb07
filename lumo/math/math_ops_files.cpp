// Opcodes: dates of now or of a file, file sizes, and commands run by the interpreter (ext).
#include "lumo/lumo.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace lumo {
namespace {
std::atomic<ext_hook> the_ext_hook{nullptr};
}
void set_ext_hook(ext_hook hook) { the_ext_hook.store(hook); }
}  // namespace lumo

namespace {
// The file name stored from word `first` on, up to its word 0.
std::string stored_name(const unsigned long *const w, const unsigned long first) {
  std::string name;
  for (unsigned long k = first; w[k]; ++k) name += (char)w[k];
  return name;
}

double field_of(const struct tm &t, const double code) {
  if (code == 0) return t.tm_year + 1900;
  if (code == 1) return t.tm_mon + 1;
  if (code == 2) return t.tm_mday;
  if (code == 3) return t.tm_wday;
  if (code == 4) return t.tm_hour;
  if (code == 5) return t.tm_min;
  if (code == 6) return t.tm_sec;
  return -1;
}
}  // namespace

double mparser::mp_date(mparser &mp) {
  typedef math::words::mp_date W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const unsigned long n = w[W::n], attr = w[W::attr];
  double *const values = n ? s + w[W::r] + 1 : s + w[W::r];
  const unsigned long count = n ? n : 1;
  for (unsigned long k = 0; k < count; ++k)
    values[k] = attr == no_slot ? (double)k : n ? s[attr + 1 + k] : s[attr];
  std::time_t when;
  bool is_known = true;
  if (w[W::height] == W::fixed_words) {
    when = std::time(nullptr);
  } else {
    const std::string name = stored_name(w, W::fixed_words);
    struct stat st;
    is_known = !name.empty() && ::stat(name.c_str(), &st) == 0;
    when = is_known ? st.st_mtime : 0;
  }
  // localtime_r: no shared buffer, so no lock is needed around the conversion.
  struct tm t;
  if (is_known) is_known = localtime_r(&when, &t) != nullptr;
  for (unsigned long k = 0; k < count; ++k) values[k] = is_known ? field_of(t, values[k]) : -1;
  return n ? math::nan_value : values[0];
}

// The size of a regular file; anything else (a folder, a FIFO, a device) gives -1 without
// blocking, since the file is opened without waiting and only its status is read.
double mparser::mp_fsize(mparser &mp) {
  typedef math::words::mp_fsize W;
  const std::string name = stored_name(mp.current_record._data, W::fixed_words);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  const bool is_regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return is_regular ? (double)st.st_size : -1;
}

double mparser::mp_ext(mparser &mp) {
  typedef math::words::mp_ext W;
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  std::string command;
  char number[32];
  for (unsigned long k = W::fixed_words; k + 1 < w[W::height]; k += 2) {
    const unsigned long slot = w[k], n = w[k + 1];
    if (!n) {
      std::snprintf(number, sizeof(number), "%.17g", s[slot]);
      command += number;
      continue;
    }
    for (unsigned long j = 1; j <= n && s[slot + j] != 0; ++j) command += (char)(std::uint64_t)math::to_int64(s[slot + j]);
  }
  const lumo::ext_hook hook = lumo::the_ext_hook.load();
  if (!hook) return math::nan_value;
  return hook(&command[0], &mp.output_list);
}

}  // namespace lumo_library

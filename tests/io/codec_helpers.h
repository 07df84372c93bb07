// Helpers of the codec tests: images from value lists, bytes written to and read from streams.
#pragma once

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "io_helpers.h"

namespace codec_test {

using namespace lumo_library;

// An image of the given size holding values in buffer order.
template<typename T>
Lumo<T> image_of(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::initializer_list<double> values) {
  Lumo<T> img(w, h, d, s, (T)0);
  T *p = img.data();
  for (const double v : values) *p++ = (T)v;
  return img;
}

// The bytes a writer sends to a stream of its own.
template<typename F> std::string bytes_written(F &&write) {
  std::FILE *const f = std::tmpfile();
  write(f);
  std::fflush(f);
  std::rewind(f);
  std::string all;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) all.append(buffer, n);
  std::fclose(f);
  return all;
}

// A seekable stream holding bytes, rewound; the caller closes it.
inline std::FILE *stream_of(const std::string &bytes) {
  std::FILE *const f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// The instance prefix of the image's messages.
template<typename T> std::string prefix(const Lumo<T> &img) {
  return lumo_test::format("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::", (unsigned)img.width(), (unsigned)img.height(), (unsigned)img.depth(),
                           (unsigned)img.spectrum(), (const void *)img.data(), img.is_shared() ? "" : "non-",
                           Lumo<T>::pixel_type());
}

inline std::string hex(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string res;
  for (const char c : bytes) {
    if (!res.empty()) res += ' ';
    res += digits[(unsigned char)c >> 4];
    res += digits[(unsigned char)c & 15];
  }
  return res;
}

template<typename T> std::string bytes_of(std::initializer_list<T> values) {
  std::string res;
  for (const T v : values) res.append((const char *)&v, sizeof(T));
  return res;
}

// Runs save in a child process whose files may not grow beyond limit bytes: the write then
// falls short as on a full disk. The child exits 0 when save threw LumoIOException naming path.
template<typename F> bool fails_when_short(const std::string &path, F &&save, rlim_t limit = 8) {
  const pid_t pid = fork();
  if (!pid) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    lumo::exception_mode(0);
    try {
      save();
    } catch (const LumoIOException &e) {
      _exit(std::string(e.what()).find("'" + path + "'") != std::string::npos ? 0 : 2);
    } catch (...) {
      _exit(3);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs read on bytes (at most a pipe's buffer of them) coming through a pipe, a stream whose
// length is unknown.
inline void read_piped(const std::string &bytes, const std::function<void(std::FILE *)> &read) {
  int fds[2];
  if (pipe(fds)) throw std::runtime_error("no pipe");
  const bool is_written = write(fds[1], bytes.data(), bytes.size()) == (ssize_t)bytes.size();
  close(fds[1]);
  std::FILE *const f = fdopen(fds[0], "rb");
  if (!is_written || !f) throw std::runtime_error("no pipe of the bytes");
  try {
    read(f);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  std::fclose(f);
}

// How a function run in a bounded child process ended.
struct bounded_run {
  bool is_stopped = false;  // by the processor-time limit, still running
  bool is_io_error = false;  // by a LumoIOException, whose message this is
  std::string message;  // or what else ended it
  long peak_growth_kb = 0;  // resident memory taken beyond what the child started with
};

// Whether an address-space limit bounds what a child can allocate: AddressSanitizer's shadow
// takes terabytes of address space, so under it the limit is not set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool is_address_space_bounded = false;
#else
constexpr bool is_address_space_bounded = true;
#endif

// Runs f in a child process whose address space may grow by `room` bytes at most and which is
// stopped after cpu_ms milliseconds of processor time.
inline bounded_run run_bounded(const std::function<void()> &f, std::uint64_t room, long cpu_ms = 10000) {
  int fds[2];
  bounded_run res;
  if (pipe(fds)) {
    res.message = "no pipe";
    return res;
  }
  const pid_t pid = fork();
  if (!pid) {
    close(fds[0]);
    long pages = 0;
    if (std::FILE *const statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t)room;
    const rlimit bounded = {limit, limit};
    if (is_address_space_bounded && (!pages || setrlimit(RLIMIT_AS, &bounded))) _exit(3);
    const itimerval stop = {{0, 0}, {cpu_ms / 1000, cpu_ms % 1000 * 1000}};
    setitimer(ITIMER_PROF, &stop, nullptr);
    lumo::exception_mode(0);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::string outcome = "E";
    try {
      f();
      outcome = "Xread without an error";
    } catch (const LumoIOException &e) {
      outcome += e.what();
    } catch (const std::exception &e) {
      outcome = std::string("X") + e.what();
    }
    getrusage(RUSAGE_SELF, &after);
    const std::string report = std::to_string(after.ru_maxrss - before.ru_maxrss) + " " + outcome;
    if (write(fds[1], report.data(), report.size()) != (ssize_t)report.size()) _exit(4);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) report.append(buffer, (std::size_t)n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPROF) {
    res.is_stopped = true;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) || report.empty()) {
    res.message = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                      : "exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    const std::size_t space = report.find(' ');
    res.peak_growth_kb = std::stol(report.substr(0, space));
    res.is_io_error = report[space + 1] == 'E';
    res.message = report.substr(space + 2);
  }
  return res;
}

}  // namespace codec_test

// Bounds the size of files this process writes, for the tests of writes the system cuts short.
#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, a write beyond `bytes` fails with EFBIG (for any user, root included) instead of
// ending the process with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_previous);
    _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = _previous;
    limited.rlim_cur = bytes;
    _active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_previous);
    std::signal(SIGXFSZ, _previousHandler);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;
  bool active() const { return _active; }

 private:
  rlimit _previous{};
  void (*_previousHandler)(int) = nullptr;
  bool _active = false;
};

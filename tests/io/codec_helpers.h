// Helpers of the codec tests: images from value lists, bytes written to and read from streams.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <initializer_list>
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

}  // namespace codec_test

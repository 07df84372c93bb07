// The temporary folder, random file names and the paths of outside programs.
#include "lumo/io/paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/random.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/io/file.h"
#include "lumo/io/paths_testing.h"

namespace lumo_library {
namespace lumo {

namespace {
// Stored values are never freed: callers keep the returned pointers.
// A set value replaces the text, which callers may hold only until then; nothing is cut.
struct stored_path {
  char *text = nullptr;
  std::size_t capacity = 0;
  void set(const char *value) {
    const std::size_t n = std::strlen(value) + 1;
    if (n > capacity) {
      char *const grown = new char[n < 1024 ? 1024 : n];
      delete[] text;
      text = grown;
      capacity = n < 1024 ? 1024 : n;
    }
    std::memmove(text, value, n);
  }
};

// Program paths: the bare command name, looked up on PATH when it runs. Files in the current
// folder are never taken: opening an image there would run whatever has the program's name.
const char *program_path(stored_path &stored, const char *user_path, bool reinit_path, const char *fallback) {
  mutex_guard lock(7);
  if (user_path) stored.set(user_path);
  else if (reinit_path || !stored.text) stored.set(fallback);
  return stored.text;
}

stored_path temporary_folder;

// Creates and removes a probe file in the folder ("" is the current folder).
bool can_write_in(const char *folder, const char *probe_name) {
  char filename[1024];
  if (*folder) std::snprintf(filename, sizeof(filename), "%s%c%s", folder, '/', probe_name);
  else std::snprintf(filename, sizeof(filename), "%s", probe_name);
  std::FILE *const file = std::fopen(filename, "wb");
  if (!file) return false;
  lumo::fclose(file);
  std::remove(filename);
  return true;
}
}  // namespace

namespace {
std::atomic<std::string (*)()> name_source{nullptr};

// Bytes of the system's random source: the library's generator is the user's, whose sequence a
// seed makes reproducible, and names drawn from it would change what it gives next.
void random_bytes(unsigned char *bytes, std::size_t n) {
  while (n) {
    const ssize_t got = getrandom(bytes, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw LumoIOException("lumo::filenamerand(): Failed to read random bytes (%s).", std::strerror(errno));
    }
    bytes += got;
    n -= (std::size_t)got;
  }
}
}  // namespace

std::string filenamerand() {
  if (std::string (*const source)() = name_source.load()) return source();
  static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name;
  while (name.size() < 8) {
    unsigned char bytes[16];
    random_bytes(bytes, sizeof(bytes));
    // 248 = 4 * 62: the bytes above it would favour the first characters.
    for (const unsigned char b : bytes)
      if (b < 248 && name.size() < 8) name += alphabet[b % 62];
  }
  return name;
}

void testing::set_random_name_source(std::string (*source)()) { name_source.store(source); }

const char *temporary_path(const char *user_path, bool reinit_path) {
  bool found = false;
  {
    mutex_guard lock(7);
    if (user_path) {
      temporary_folder.set(user_path);
      return temporary_folder.text;
    }
    if (temporary_folder.text && !reinit_path) return temporary_folder.text;
    const std::string probe_name = filenamerand() + ".tmp";
    const char *env = std::getenv("TMP");
    if (!env) env = std::getenv("TEMP");
    if (env) {
      temporary_folder.set(env);
      found = can_write_in(temporary_folder.text, probe_name.c_str());
    }
    for (const char *folder : {"/tmp", "/var/tmp", ""}) {
      if (found) break;
      temporary_folder.set(folder);
      found = can_write_in(folder, probe_name.c_str());
    }
  }
  if (!found) throw LumoIOException("lumo::temporary_path(): Failed to locate path for writing temporary files.\n");
  return temporary_folder.text;
}

namespace {
// Draws names until reserve(name) succeeds or fails for another reason than an existing name.
template<typename Reserve>
std::string reserve_temporary_name(const char *function, const char *suffix, Reserve reserve) {
  const std::string folder = temporary_path();
  for (unsigned int attempt = 0; attempt < 1000; ++attempt) {
    const std::string drawn = filenamerand();
    std::string name = folder.empty() ? drawn : folder + '/' + drawn;
    if (suffix) name += suffix;
    if (reserve(name.c_str())) return name;
    if (errno != EEXIST)
      throw LumoIOException("lumo::%s(): Failed to create temporary file '%s' (%s).", function, name.c_str(),
                            std::strerror(errno));
  }
  throw LumoIOException("lumo::%s(): Failed to find a free temporary file name in '%s'.", function, folder.c_str());
}
}  // namespace

std::string temporary_file(const char *suffix) {
  return reserve_temporary_name("temporary_file", suffix, [](const char *name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  });
}

std::string temporary_link(const char *target, const char *suffix) {
  return reserve_temporary_name("temporary_link", suffix,
                                [target](const char *name) { return ::symlink(target, name) == 0; });
}

void scoped_removal::remove_now() {
  if (_path.empty()) return;
  if (_is_folder) ::rmdir(_path.c_str());
  else std::remove(_path.c_str());
  _path.clear();
}

#define LUMO_PROGRAM_PATH_(name, fallback) \
  const char *name(const char *user_path, bool reinit_path) { \
    static stored_path stored; \
    return program_path(stored, user_path, reinit_path, fallback); \
  }
LUMO_PROGRAM_PATH_(imagemagick_path, "convert")
LUMO_PROGRAM_PATH_(graphicsmagick_path, "gm")
LUMO_PROGRAM_PATH_(dcraw_path, "dcraw")
LUMO_PROGRAM_PATH_(gzip_path, "gzip")
LUMO_PROGRAM_PATH_(gunzip_path, "gunzip")
LUMO_PROGRAM_PATH_(curl_path, "curl")
LUMO_PROGRAM_PATH_(wget_path, "wget")
LUMO_PROGRAM_PATH_(ffmpeg_path, "ffmpeg")
LUMO_PROGRAM_PATH_(medcon_path, "medcon")
#undef LUMO_PROGRAM_PATH_

}  // namespace lumo
}  // namespace lumo_library

// The temporary folder, random file names and the paths of outside programs.
#include "lumo/io/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/time.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/io/file.h"

namespace lumo_library {
namespace lumo {

namespace {
// Stored values are never freed: callers keep the returned pointers.
struct stored_path {
  char *text = nullptr;
  void set(const char *value) {
    if (!text) text = new char[1024];
    std::snprintf(text, 1024, "%s", value);
  }
};

bool can_read(const char *path) {
  std::FILE *const file = std::fopen(path, "r");
  if (!file) return false;
  lumo::fclose(file);
  return true;
}

// Program paths: the candidates in the current folder, then the bare command name.
const char *program_path(stored_path &stored, const char *user_path, bool reinit_path,
                         const char *const *candidates, const char *fallback) {
  mutex_guard lock(7);
  if (user_path) stored.set(user_path);
  else if (reinit_path || !stored.text) {
    const char *found = fallback;
    for (const char *const *candidate = candidates; *candidate; ++candidate)
      if (can_read(*candidate)) {
        found = *candidate;
        break;
      }
    stored.set(found);
  }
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

const char *filenamerand() {
  static char name[9];
  mutex_guard lock(6);
  struct timeval st_time;
  gettimeofday(&st_time, nullptr);
  _rand((unsigned int)((std::uint64_t)getpid() + (std::uint64_t)st_time.tv_sec * 1000 +
                       (std::uint64_t)st_time.tv_usec / 1000),
        true);
  const auto draw = [] { return (unsigned int)(_rand() * (65535.0 / 16777215)); };
  for (unsigned int k = 0; k < 8; ++k) {
    const unsigned int kind = draw() % 3;
    const unsigned int v = draw();
    name[k] = kind == 0 ? (char)('0' + v % 10) : kind == 1 ? (char)('a' + v % 26) : (char)('A' + v % 26);
  }
  name[8] = 0;
  return name;
}

const char *temporary_path(const char *user_path, bool reinit_path) {
  mutex(7, 1);
  if (user_path) {
    temporary_folder.set(user_path);
    mutex(7, 0);
    return temporary_folder.text;
  }
  if (temporary_folder.text && !reinit_path) {
    mutex(7, 0);
    return temporary_folder.text;
  }
  char probe_name[256];
  std::snprintf(probe_name, sizeof(probe_name), "%s.tmp", filenamerand());
  const char *env = std::getenv("TMP");
  if (!env) env = std::getenv("TEMP");
  bool found = false;
  if (env) {
    temporary_folder.set(env);
    found = can_write_in(temporary_folder.text, probe_name);
  }
  for (const char *folder : {"/tmp", "/var/tmp", ""}) {
    if (found) break;
    temporary_folder.set(folder);
    found = can_write_in(folder, probe_name);
  }
  mutex(7, 0);
  if (!found) throw LumoIOException("lumo::temporary_path(): Failed to locate path for writing temporary files.\n");
  return temporary_folder.text;
}

namespace {
// Draws names until reserve(name) succeeds or fails for another reason than an existing name.
// Names come from the millisecond clock: the same name drawn again waits for the next tick.
template<typename Reserve>
std::string reserve_temporary_name(const char *function, const char *suffix, Reserve reserve) {
  const std::string folder = temporary_path();
  std::string last_drawn;
  for (unsigned int attempt = 0; attempt < 1000; ++attempt) {
    const std::string drawn = filenamerand();
    if (drawn == last_drawn) {
      const struct timespec tick = {0, 1000000};
      nanosleep(&tick, nullptr);
      continue;
    }
    last_drawn = drawn;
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

#define LUMO_PROGRAM_PATH_(name, fallback, ...) \
  const char *name(const char *user_path, bool reinit_path) { \
    static stored_path stored; \
    static const char *const candidates[] = {__VA_ARGS__, nullptr}; \
    return program_path(stored, user_path, reinit_path, candidates, fallback); \
  }
LUMO_PROGRAM_PATH_(imagemagick_path, "convert", "./magick", "./convert")
LUMO_PROGRAM_PATH_(graphicsmagick_path, "gm", "./gm")
LUMO_PROGRAM_PATH_(dcraw_path, "dcraw", "./dcraw")
LUMO_PROGRAM_PATH_(gzip_path, "gzip", "./gzip")
LUMO_PROGRAM_PATH_(gunzip_path, "gunzip", "./gunzip")
LUMO_PROGRAM_PATH_(curl_path, "curl", "./curl")
LUMO_PROGRAM_PATH_(wget_path, "wget", "./wget")
LUMO_PROGRAM_PATH_(ffmpeg_path, "ffmpeg", "./ffmpeg")
LUMO_PROGRAM_PATH_(medcon_path, "medcon", "./medcon")
#undef LUMO_PROGRAM_PATH_

}  // namespace lumo
}  // namespace lumo_library

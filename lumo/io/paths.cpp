// The temporary folder, random file names and the paths of outside programs.
#include "lumo/io/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The temporary folder, random file names and the paths of outside programs.
#pragma once

#include <string>
#include <utility>

namespace lumo_library {
namespace lumo {

// Each takes a path to set (or null) and a reset flag: null and false read the value, probing
// on first use; a path sets it; null and true probe again. The returned text stays valid
// until the same value is set or reset.
const char *temporary_path(const char *user_path = nullptr, bool reinit_path = false);
const char *imagemagick_path(const char *user_path = nullptr, bool reinit_path = false);
const char *graphicsmagick_path(const char *user_path = nullptr, bool reinit_path = false);
const char *dcraw_path(const char *user_path = nullptr, bool reinit_path = false);
const char *gzip_path(const char *user_path = nullptr, bool reinit_path = false);
const char *gunzip_path(const char *user_path = nullptr, bool reinit_path = false);
const char *curl_path(const char *user_path = nullptr, bool reinit_path = false);
const char *wget_path(const char *user_path = nullptr, bool reinit_path = false);
const char *ffmpeg_path(const char *user_path = nullptr, bool reinit_path = false);
const char *medcon_path(const char *user_path = nullptr, bool reinit_path = false);

// Eight characters from 0-9, a-z and A-Z, drawn from the system's random source: the library's
// random generator, which a seed makes reproducible, is left as it was.
std::string filenamerand();

// A new temporary file: the temporary folder, '/', a random name and suffix (such as ".pnm",
// or "" for none), created empty with mode 0600 by exclusive creation, so that no existing
// file or planted link is ever taken over; a name that exists is drawn again. The file
// belongs to the caller. Raises LumoIOException when no such file can be created.
std::string temporary_file(const char *suffix);
// The same name rule, reserved by making the name a symbolic link to target.
std::string temporary_link(const char *target, const char *suffix);

// Removes the named file (and, with is_folder, the empty folder) when the scope ends, on every
// way out, unless released first.
class scoped_removal {
 public:
  scoped_removal() = default;
  explicit scoped_removal(std::string path, bool is_folder = false) : _path(std::move(path)), _is_folder(is_folder) {}
  ~scoped_removal() { remove_now(); }
  scoped_removal(const scoped_removal &) = delete;
  scoped_removal &operator=(const scoped_removal &) = delete;
  void reset(std::string path, bool is_folder = false) {
    remove_now();
    _path = std::move(path);
    _is_folder = is_folder;
  }
  const std::string &path() const { return _path; }
  // Keeps the file: the caller owns it from now on.
  std::string release() {
    std::string path;
    path.swap(_path);
    return path;
  }
  void remove_now();

 private:
  std::string _path;
  bool _is_folder = false;
};

}  // namespace lumo
}  // namespace lumo_library

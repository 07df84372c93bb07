// Running the outside image converters: PATH lookup, private folders, fresh targets renamed once complete.
#include "lumo/io/converters.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/io/paths.h"
#include "lumo/io/programs.h"

namespace lumo_library {
namespace converters {

namespace {

bool is_executable_file(const std::string &path) {
  struct stat st;
  return !stat(path.c_str(), &st) && S_ISREG(st.st_mode) && !access(path.c_str(), X_OK);
}

// The extension of the last component of a path ("" when it has none).
std::string base_extension(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

bool is_png_extension(const std::string &extension) {
  for (const char *name : {"png", "png00", "png8", "png24", "png32", "png48", "png64"})
    if (!lumo::strcasecmp(extension.c_str(), name)) return true;
  return false;
}

bool has_png_signature(const std::string &path) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char bytes[8] = {};
  std::FILE *const f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const std::size_t n = std::fread(bytes, 1, 8, f);
  std::fclose(f);
  return n == 8 && !std::memcmp(bytes, signature, 8);
}

// The file a name stands for: the target of a link, else the name itself.
std::string final_name(const char *filename) {
  struct stat st;
  if (!lstat(filename, &st) && S_ISLNK(st.st_mode)) {
    if (char *const resolved = realpath(filename, nullptr)) {
      std::string name = resolved;
      std::free(resolved);
      return name;
    }
  }
  return filename;
}

}  // namespace

std::string find_program(const char *name) {
  if (!name || !*name) return "";
  if (std::strchr(name, '/')) return is_executable_file(name) ? name : "";
  const char *path = std::getenv("PATH");
  if (!path) path = "/usr/local/bin:/usr/bin:/bin";
  for (const char *p = path;; ++p) {
    const char *const end = std::strchr(p, ':');
    const std::string folder(p, end ? (std::size_t)(end - p) : std::strlen(p));
    if (!folder.empty()) {
      const std::string candidate = folder + '/' + name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (!end) break;
    p = end;
  }
  return "";
}

std::string source_argument(const char *filename) {
  return filename[0] == '-' ? std::string("./") + filename : std::string(filename);
}

bool is_nonempty_file(const std::string &path) {
  struct stat st;
  return !stat(path.c_str(), &st) && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool run_converter(std::vector<std::string> argv, const private_folder &folder, const char *output_file,
                   bool is_error_text_failure) {
  if (argv.empty()) return false;
  const std::string program = find_program(argv[0].c_str());
  if (program.empty()) return false;
  argv[0] = program;
  const std::string errors = folder.file("errors.txt");
  const int status = lumo::run_program(argv, false, output_file, is_error_text_failure ? errors.c_str() : nullptr);
  const bool has_error_text = is_error_text_failure && is_nonempty_file(errors);
  if (is_error_text_failure) std::remove(errors.c_str());
  return status == 0 && !has_error_text;
}

fresh_target::fresh_target(const char *target) : fresh_target(target, nullptr) {}

fresh_target::fresh_target(const char *target, const char *extension)
    : _target(final_name(target)), _extension(extension ? extension : base_extension(_target)) {
  const std::size_t slash = _target.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : _target.substr(0, slash + 1);
  const std::string suffix = _extension.empty() ? "" : "." + _extension;
  int fd = -1;
  for (unsigned int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    _path = folder + ".lumo_" + lumo::filenamerand() + suffix;
    fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // A folder that takes no new file: the converter is not run, and the route fails.
  if (fd < 0) {
    _path.clear();
    return;
  }
  // The new file keeps the mode of the file it replaces.
  struct stat st;
  if (!stat(_target.c_str(), &st) && S_ISREG(st.st_mode)) (void)fchmod(fd, st.st_mode & 07777);
  ::close(fd);
}

fresh_target::~fresh_target() {
  if (!_is_committed && !_path.empty()) std::remove(_path.c_str());
}

std::string fresh_target::argument() const {
  if (!lumo::strcasecmp(_extension.c_str(), "jfif") || !lumo::strcasecmp(_extension.c_str(), "jif"))
    return "JPEG:" + _path;
  return source_argument(_path.c_str());
}

bool fresh_target::commit() {
  if (_path.empty() || !is_nonempty_file(_path)) return false;
  if (!is_png_extension(_extension) && has_png_signature(_path)) return false;
  if (std::rename(_path.c_str(), _target.c_str())) return false;
  _is_committed = true;
  return true;
}

}  // namespace converters
}  // namespace lumo_library

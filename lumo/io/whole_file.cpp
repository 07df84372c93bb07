// Files that appear under their names only once they are complete.
#include "lumo/io/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/io/file.h"

namespace lumo_library {
namespace lumo {

namespace {

bool is_standard_stream_name(const char *path) { return path[0] == '-' && (!path[1] || path[1] == '.'); }

// The file a name stands for: the target of a link, else the name itself.
std::string final_name(const char *filename) {
  struct stat st;
  if (!lstat(filename, &st) && S_ISLNK(st.st_mode)) {
    char *const resolved = realpath(filename, nullptr);
    if (resolved) {
      std::string res = resolved;
      std::free(resolved);
      return res;
    }
  }
  return filename;
}

// Removes the new file unless it has taken its name.
struct new_file {
  std::string path;
  std::FILE *stream = nullptr;
  bool is_named = false;
  ~new_file() {
    if (stream) std::fclose(stream);
    if (!is_named && !path.empty()) std::remove(path.c_str());
  }
};

}  // namespace

void write_whole_file(const char *filename, const std::function<void(std::FILE *)> &write) {
  if (!filename) throw LumoArgumentException("lumo::write_whole_file(): Specified filename is (null).");
  if (is_standard_stream_name(filename)) {
    write(stdout);
    if (std::fflush(stdout))
      throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s' (%s).", filename, std::strerror(errno));
    return;
  }
  const std::string name = final_name(filename);
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);

  new_file file;
  std::random_device random;
  int fd = -1;
  for (unsigned int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), ".%08x%08x", (unsigned int)random(), (unsigned int)random());
    file.path = folder + "." + base + suffix;
    fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      file.path.clear();
      throw LumoIOException("lumo::write_whole_file(): Failed to create a file in the folder of '%s' (%s).", filename,
                            std::strerror(error));
    }
  }
  if (fd < 0) {
    file.path.clear();
    throw LumoIOException("lumo::write_whole_file(): Failed to create a file in the folder of '%s'.", filename);
  }
  // The new file keeps the mode of the file it replaces (or, failing that, a new file's mode).
  struct stat st;
  if (!stat(name.c_str(), &st) && S_ISREG(st.st_mode)) (void)fchmod(fd, st.st_mode & 07777);
  file.stream = fdopen(fd, "wb");
  if (!file.stream) {
    ::close(fd);
    throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s' (%s).", filename, std::strerror(errno));
  }
  write(file.stream);
  const bool is_written = !std::ferror(file.stream) && !std::fflush(file.stream);
  std::FILE *const stream = file.stream;
  file.stream = nullptr;
  if (std::fclose(stream) || !is_written)
    throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s'.", filename);
  if (std::rename(file.path.c_str(), name.c_str()))
    throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s' (%s).", filename, std::strerror(errno));
  file.is_named = true;
}

void copy_whole_file(const char *source, const char *target) {
  std::FILE *const in = lumo::fopen(source, "rb");
  struct closer {
    std::FILE *f;
    ~closer() { lumo::fclose(f); }
  } close_in{in};
  write_whole_file(target, [&](std::FILE *out) {
    std::string buffer(1 << 20, '\0');
    std::size_t n;
    while ((n = std::fread(&buffer[0], 1, buffer.size(), in)) > 0)
      if (std::fwrite(buffer.data(), 1, n, out) != n)
        throw LumoIOException("lumo::copy_whole_file(): Failed to write file '%s'.", target);
    if (std::ferror(in)) throw LumoIOException("lumo::copy_whole_file(): Failed to read file '%s'.", source);
  });
}

}  // namespace lumo
}  // namespace lumo_library

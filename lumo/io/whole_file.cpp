// Files that appear under their names only once they are complete.
#include "lumo/io/whole_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/io/file.h"
#include "lumo/io/paths.h"

namespace lumo_library {
namespace lumo {

namespace {

bool is_standard_stream_name(const char *path) { return path[0] == '-' && (!path[1] || path[1] == '.'); }

// Written in place: a device, a pipe or a socket, which has no folder to put a new file in and
// would be replaced by a plain file; and a name of one of the process's own descriptors (such as
// /dev/stdout redirected to a file), which would go on writing to the file renamed over.
bool is_written_in_place(const char *filename) {
  if (!std::strcmp(filename, "/dev/stdout") || !std::strcmp(filename, "/dev/stderr") ||
      !std::strncmp(filename, "/dev/fd/", 8) || !std::strncmp(filename, "/proc/self/fd/", 14))
    return true;
  struct stat st;
  return !stat(filename, &st) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// A name of the folder that no file has yet, as make(name) finds it (false when the name exists):
// "" when make fails otherwise or no free name turns up.
template<typename Make> std::string fresh_name(const std::string &folder, const std::string &suffix, Make &&make) {
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + ".lumo_" + filenamerand() + suffix;
    if (make(name)) return name;
    if (errno != EEXIST) break;
  }
  return "";
}

// A second name for the regular file at path, so that its data outlive a rename over path; ""
// when there is no such file or its file system makes no links.
std::string second_name(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) || !S_ISREG(st.st_mode)) return "";
  return fresh_name(folder_of(path), "", [&](const std::string &name) { return !link(path.c_str(), name.c_str()); });
}

// Renames every new file to its target. When one rename fails, the targets replaced before it get
// their old files back (through second names made beforehand), or are removed when they had none.
void commit_all(const std::vector<std::unique_ptr<replacement_file>> &files, const std::vector<const char *> &names) {
  const std::size_t n = files.size();
  std::vector<std::string> backups(n);
  std::vector<bool> had_file(n);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    struct stat st;
    had_file[k] = !lstat(files[k]->target().c_str(), &st);
    backups[k] = second_name(files[k]->target());
  }
  std::size_t committed = 0;
  while (committed < n && files[committed]->commit()) ++committed;
  const int error = errno;
  if (committed < n)
    for (std::size_t k = committed; k-- > 0;) {
      if (!backups[k].empty()) std::rename(backups[k].c_str(), files[k]->target().c_str());
      else if (!had_file[k]) std::remove(files[k]->target().c_str());
      backups[k].clear();
    }
  for (const std::string &backup : backups)
    if (!backup.empty()) std::remove(backup.c_str());
  if (committed < n)
    throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s' (%s).", names[committed],
                          std::strerror(error));
}

}  // namespace

std::string final_name(const char *filename) {
  struct stat st;
  if (!lstat(filename, &st) && S_ISLNK(st.st_mode)) {
    if (char *const resolved = realpath(filename, nullptr)) {
      std::string res = resolved;
      std::free(resolved);
      return res;
    }
  }
  return filename;
}

replacement_file::replacement_file(const char *target, const char *extension) : _target(final_name(target)) {
  int fd = -1;
  _path = fresh_name(folder_of(_target), extension && *extension ? std::string(".") + extension : std::string(),
                     [&](const std::string &name) {
                       fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
                       return fd >= 0;
                     });
  if (fd >= 0) {
    struct stat st;
    if (!stat(_target.c_str(), &st) && S_ISREG(st.st_mode)) (void)fchmod(fd, st.st_mode & 07777);
    _stream = fdopen(fd, "wb");
    if (!_stream) ::close(fd);
  }
  if (!_stream) {
    if (!_path.empty()) std::remove(_path.c_str());
    _path.clear();
  }
}

replacement_file::~replacement_file() {
  if (_stream) std::fclose(_stream);
  if (!_is_committed && !_path.empty()) std::remove(_path.c_str());
}

bool replacement_file::close() {
  if (!_stream) return _is_closed;
  const bool is_written = !std::ferror(_stream) && !std::fflush(_stream);
  std::FILE *const stream = _stream;
  _stream = nullptr;
  _is_closed = true;
  return !std::fclose(stream) && is_written;
}

bool replacement_file::commit() {
  if (!is_made() || std::rename(_path.c_str(), _target.c_str())) return false;
  _is_committed = true;
  return true;
}

void write_whole_files(const std::vector<whole_file_part> &parts, const std::function<void()> &failed) {
  const auto write_failed = [&](const char *filename) {
    if (failed) failed();
    throw LumoIOException("lumo::write_whole_file(): Failed to write file '%s'.", filename);
  };
  std::vector<std::unique_ptr<replacement_file>> files;
  std::vector<const char *> names;
  for (const whole_file_part &part : parts) {
    const char *const filename = part.filename;
    if (!filename) throw LumoArgumentException("lumo::write_whole_file(): Specified filename is (null).");
    if (is_standard_stream_name(filename)) {
      part.write(stdout);
      if (std::fflush(stdout)) write_failed(filename);
    } else if (is_written_in_place(filename)) {
      struct closer {
        std::FILE *f;
        ~closer() {
          if (f) lumo::fclose(f);
        }
      } out{lumo::fopen(filename, "wb")};
      part.write(out.f);
      const bool is_written = !std::ferror(out.f) && !std::fflush(out.f);
      std::FILE *const f = out.f;
      out.f = nullptr;
      if (std::fclose(f) || !is_written) write_failed(filename);
    } else {
      files.push_back(std::make_unique<replacement_file>(filename));
      if (!files.back()->is_made())
        throw LumoIOException("lumo::fopen(): Failed to open file '%s' with mode '%s'.", filename, "wb");
      names.push_back(filename);
      part.write(files.back()->stream());
      if (!files.back()->close()) write_failed(filename);
    }
  }
  commit_all(files, names);
}

void write_whole_file(const char *filename, const std::function<void(std::FILE *)> &write,
                      const std::function<void()> &failed) {
  write_whole_files({{filename, write}}, failed);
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

// The viewers' numbered files: free names and exclusive creation.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/display/viewer_keys.h"

namespace lumo_library {
namespace viewer {

// Picks numbered names and creates the file under one without replacing an existing entry. A name
// that next_free_name finds free is only a hint, since another process may take it before the
// open. write_new_file therefore lets O_EXCL decide and asks for the next name after a collision.
// The counter is left one past the last number tried, so later calls continue from there.
void next_free_name(char (&name)[32], const char *pattern, unsigned int &counter) {
  // lstat sees what fopen would miss: an unreadable file, a dangling link.
  struct stat st;
  do std::snprintf(name, sizeof name, pattern, counter++);
  while (::lstat(name, &st) == 0 || errno != ENOENT);
}

void write_new_file(char (&name)[32], const char *pattern, unsigned int &counter, const file_writer &write) {
  int fd;
  while ((fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)) < 0) {
    if (errno != EEXIST && errno != ELOOP)
      throw LumoIOException("lumo::viewer::write_new_file(): Failed to create file '%s' (%s).", name, std::strerror(errno));
    next_free_name(name, pattern, counter);
  }
  std::FILE *const file = ::fdopen(fd, "wb");
  if (!file) {
    // close and unlink may overwrite errno, so the reason is kept first.
    const int error = errno;
    ::close(fd);
    ::unlink(name);
    throw LumoIOException("lumo::viewer::write_new_file(): Failed to create file '%s' (%s).", name, std::strerror(error));
  }
  try {
    write(file, name);
  } catch (...) {
    std::fclose(file);
    ::unlink(name);
    throw;
  }
  // The flush result is kept rather than acted on, because fclose must run even after a failed
  // flush.
  const bool is_flushed = std::fflush(file) == 0;
  if (std::fclose(file) || !is_flushed) {
    ::unlink(name);
    throw LumoIOException("lumo::viewer::write_new_file(): Failed to write file '%s'.", name);
  }
}

}  // namespace viewer
}  // namespace lumo_library

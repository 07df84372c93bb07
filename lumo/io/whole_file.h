// Files that appear under their names only once they are complete.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lumo_library {
namespace lumo {

// The file a name stands for: the file a link points to, else the name itself.
std::string final_name(const char *filename);

// A new file beside a target, which takes the target's name only through commit() and is removed
// when the object goes uncommitted. It is created exclusively in the target's folder (the folder
// of the file a link points to), with the mode of the regular file it replaces or a new file's,
// and its name ends in "." and extension when one is given, for programs that choose a format by
// it. is_made() is false when the folder takes no new file.
class replacement_file {
 public:
  explicit replacement_file(const char *target, const char *extension = nullptr);
  ~replacement_file();
  replacement_file(const replacement_file &) = delete;
  replacement_file &operator=(const replacement_file &) = delete;
  bool is_made() const { return _stream != nullptr || _is_closed; }
  const std::string &path() const { return _path; }
  const std::string &target() const { return _target; }
  // The new file, open for writing until close().
  std::FILE *stream() const { return _stream; }
  // Flushes and closes the stream; false when a write, the flush or the close failed.
  bool close();
  // Renames the new file to the target; false, with errno telling why, when that fails.
  bool commit();

 private:
  std::string _target, _path;
  std::FILE *_stream = nullptr;
  bool _is_closed = false, _is_committed = false;
};

// One file of a set that write_whole_files writes.
struct whole_file_part {
  const char *filename;
  std::function<void(std::FILE *)> write;
};

// Writes each file of the set through its write(stream), so that a failure at any step leaves
// every file of the set as it was: the data go to replacement files, and these take their names
// only once all of them are complete (a failed rename puts back the files already replaced).
// When a write throws or a step fails, the new files are removed and the failure propagates:
// failed() (which throws) when the data of a file could not all be written or closed, else a
// LumoIOException naming the file. "-" and names starting with "-." write to the standard output,
// and names of devices, pipes, sockets and the process's descriptors (/dev/stdout, /dev/fd/N) to
// them, directly and in order.
void write_whole_files(const std::vector<whole_file_part> &parts, const std::function<void()> &failed = nullptr);

// The same for one file.
void write_whole_file(const char *filename, const std::function<void(std::FILE *)> &write,
                      const std::function<void()> &failed = nullptr);

// Copies the bytes of source to target in the same way.
void copy_whole_file(const char *source, const char *target);

}  // namespace lumo
}  // namespace lumo_library

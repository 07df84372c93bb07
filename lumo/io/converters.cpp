// Running the outside image converters: PATH lookup, private folders, fresh targets renamed once complete.
#include "lumo/io/converters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/io/file.h"
#include "lumo/io/programs.h"

namespace lumo_library {
namespace converters {

namespace {

// Locates outside programs, runs them and vets what they wrote. Both runners resolve argv[0]
// through find_program and return a bool, so a missing program is reported just like a failed run.
// For output, a fresh_target is built first, its argument() goes on the command line, and commit()
// comes last, because it inspects the finished file.
bool is_executable_file(const std::string &path) {
  struct stat st;
  return !stat(path.c_str(), &st) && S_ISREG(st.st_mode) && !access(path.c_str(), X_OK);
}

bool is_png_extension(const std::string &extension) {
  for (const char *name : {"png", "png00", "png8", "png24", "png32", "png48", "png64"})
    if (!lumo::strcasecmp(extension.c_str(), name)) return true;
  return false;
}

// A file that cannot be opened or holds fewer than eight bytes counts as having no signature.
bool has_png_signature(const std::string &path) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char bytes[8] = {};
  std::FILE *const f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const std::size_t n = std::fread(bytes, 1, 8, f);
  std::fclose(f);
  return n == 8 && !std::memcmp(bytes, signature, 8);
}

}  // namespace

// A name containing a slash is checked as it stands, without a PATH search. Empty PATH entries are
// skipped, so "/a::/b" tries only /a and /b, not the current folder. An empty result means not
// found.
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
    // Stays on the colon; the loop's ++p then steps to the next entry.
    p = end;
  }
  return "";
}

// Keeps a leading dash from being read as an option: "-a.png" becomes "./-a.png". The name must
// not be null.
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
  // Must be read before the error file is removed below. Any text there fails the run, even with
  // exit status 0.
  const bool has_error_text = is_error_text_failure && is_nonempty_file(errors);
  if (is_error_text_failure) std::remove(errors.c_str());
  return status == 0 && !has_error_text;
}

bool run_converter_fed(std::vector<std::string> argv, const std::function<bool(int fd)> &feed) {
  if (argv.empty()) return false;
  const std::string program = find_program(argv[0].c_str());
  if (program.empty()) return false;
  argv[0] = program;
  return lumo::run_program_fed(argv, feed) == 0;
}

fresh_target::fresh_target(const char *target) : fresh_target(target, nullptr) {}

// A folder that takes no new file leaves the target unmade: the converter is not run, and the
// route fails.
fresh_target::fresh_target(const char *target, const char *extension)
    : _extension(extension ? extension : lumo::split_filename(lumo::final_name(target).c_str())),
      _file(target, _extension.c_str()) {
  _file.close();
}

std::string fresh_target::argument() const {
  // These two extensions get an explicit format prefix, compared without regard to case.
  if (!lumo::strcasecmp(_extension.c_str(), "jfif") || !lumo::strcasecmp(_extension.c_str(), "jif"))
    return "JPEG:" + path();
  return source_argument(path().c_str());
}

bool fresh_target::commit() {
  if (!is_made() || !is_nonempty_file(path())) return false;
  // PNG data under another extension is refused, so a converter that fell back to PNG does not
  // pass for success.
  if (!is_png_extension(_extension) && has_png_signature(path())) return false;
  return _file.commit();
}

}  // namespace converters
}  // namespace lumo_library

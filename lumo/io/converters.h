// Internal: running the outside image converters safely (private folders, fresh targets, PATH lookup).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lumo/io/private_folder.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {
namespace converters {

// The file to run for a program name: a name holding '/' as it stands (a path set explicitly),
// else the first executable file of that name in a folder of PATH. Empty entries of PATH are
// passed over, so the current folder is never searched by accident. "" when there is none.
std::string find_program(const char *name);

// A source file name as a converter argument: a name beginning with '-' would be an option.
std::string source_argument(const char *filename);

// True when path names a regular file of at least one byte.
bool is_nonempty_file(const std::string &path);

// A folder of one call's own, removed with everything in it on every way out.
using lumo::private_folder;

// Runs argv (argv[0] found by find_program) quietly; the standard output goes to output_file
// when given. Success is exit status 0, and with is_error_text_failure no text at all on the
// standard error (captured in folder).
bool run_converter(std::vector<std::string> argv, const private_folder &folder, const char *output_file,
                   bool is_error_text_failure);

// Runs argv (argv[0] found by find_program) quietly, its standard input what feed(fd) writes while
// it runs. Success is exit status 0 after feed returned true.
bool run_converter_fed(std::vector<std::string> argv, const std::function<bool(int fd)> &feed);

// A new file beside the target, with the target's extension, for a converter to write into: it
// takes the target's name only through commit(), and is removed otherwise. is_made() is false
// when the target's folder takes no new file.
class fresh_target {
 public:
  explicit fresh_target(const char *target);
  // With the extension a program insists on writing, whatever the target's.
  fresh_target(const char *target, const char *extension);
  // The argument naming the new file, with the format named where the extension alone would not
  // make the converters write it (JPEG for jfif and jif).
  std::string argument() const;
  const std::string &path() const { return _file.path(); }
  bool is_made() const { return _file.is_made(); }
  // Renames the new file to the target when it holds data of the target's format: not empty,
  // and not PNG unless the target's extension names PNG. False otherwise.
  bool commit();

 private:
  std::string _extension;
  lumo::replacement_file _file;
};

}  // namespace converters
}  // namespace lumo_library

namespace lumo_library {
template<typename T> struct Lumo;
template<typename T> struct LumoList;

namespace converters {

enum class program { imagemagick, graphicsmagick, dcraw };

// Converts filename to PNM with the program, in a private folder, and reads its output: the
// first image into image (when not null) and every image into pages (when not null). False when
// the program is missing or fails, or its output is not PNM; nothing is changed then.
bool read_converted(program which, const char *filename, Lumo<float> *image, LumoList<float> *pages);

// The reader of last resort past its built-in readers: the Magick++ stand-in, ImageMagick,
// GraphicsMagick, then the native list format. For a file that a built-in reader recognised and
// hands on (a compressed BMP), which load_other would give back to that reader. Raises
// load_other's errors; the image changes only on success.
void load_through_converters(Lumo<float> &image, const char *filename);

// Writes the PNG files inputs as the target through the program, with the options before them;
// the target appears only when the program succeeded and wrote data of the target's format.
bool write_converted(program which, const std::vector<std::string> &options, const std::vector<std::string> &inputs,
                     const char *target);

}  // namespace converters
}  // namespace lumo_library

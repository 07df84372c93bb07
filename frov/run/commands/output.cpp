// output of the native formats: .lumo and .lumoz lists, .fvz archives with the names (also a
// name without extension), to a file, through a format prefix, or to the standard output.
// Other formats have no writer in this build and fail with an error that names the format.
// A file takes its name only once it is complete, so a failed write leaves the old file as it was.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "lumo/io/paths.h"
#include "lumo/io/whole_file.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The pixel type named by options that are one type word, "auto" (the smallest type that holds
// every value) otherwise; a word that names no type is refused.
std::string pixel_type_of(frame &f, const file_argument &arg, const LumoList<float> &list) {
  char word[256], end;
  std::string type = "auto";
  if (std::sscanf(arg.options.c_str(), "%255[a-z64]%c", word, &end) == 1) type = word;
  if (type == "auto") return Lumo<float>::storage_type(list);
  if (!with_pixel_type(type.c_str(), [](auto) {}))
    f.interpreter.error(f.images, nullptr, "output", "Command 'output': File '%s', invalid specified pixel type '%s'.",
                        arg.file.c_str(), type.c_str());
  return type;
}

void write_native(frame &f, const file_argument &arg, const std::string &target, const std::string &ext) {
  const unsigned int n = f.selection_size();
  // Shared views: the images are written, never changed or copied.
  LumoList<float> list(n);
  LumoList<char> names;
  const bool is_fvz = ext != "lumo" && ext != "lumoz";
  if (is_fvz) names.assign(n);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    if (!f.images[ind].is_empty()) list[k].assign(f.images[ind], true);
    if (is_fvz) names[k].assign(f.names[ind], true);
  }
  const std::string type = pixel_type_of(f, arg, list);
  f.interpreter.print(f.images, nullptr, "Output image%s as %s file '%s', with pixel type '%s'.",
                      f.selection_text._data, ext.c_str(), target.c_str(), type.c_str());
  const bool is_compressed = ext == "lumoz";
  with_pixel_type(type.c_str(), [&](auto zero) {
    using U = decltype(zero);
    lumo::write_whole_file(target.c_str(), [&](std::FILE *stream) {
      if constexpr (std::is_same<U, float>::value) {
        if (is_fvz) Lumo<float>::_save_fvz(stream, target.c_str(), list, names);
        else list._save_lumo(stream, target.c_str(), is_compressed);
      } else {
        const LumoList<U> converted(list, false);
        if (is_fvz) Lumo<U>::_save_fvz(stream, target.c_str(), converted, names);
        else converted._save_lumo(stream, target.c_str(), is_compressed);
      }
    });
  });
}

}  // namespace

bool run_output(frame &f) {
  if (f.is_plus) return false;
  const file_argument arg = read_file_argument(f.argument(), false);
  const bool is_standard_output = is_standard_stream(arg.file);
  std::string target = arg.file;
  // With a prefix the writer is given a name with that extension, then the bytes are copied.
  lumo::scoped_removal temporary;
  const bool is_copied = !arg.prefix.empty() && !is_standard_output;
  if (!arg.prefix.empty()) {
    if (is_standard_output) target = "-." + arg.prefix;
    else temporary.reset(target = lumo::temporary_file(("." + arg.prefix).c_str()));
  }
  const std::string ext = extension_of(target, true);
  if (ext == "lumo" || ext == "lumoz" || ext == "fvz" || ext.empty())
    write_native(f, arg, target, ext);
  else
    f.interpreter.error(f.images, nullptr, "output",
                        "Command 'output': File '%s', format '%s' can not be written by this build (it writes "
                        ".lumo, .lumoz and .fvz files).",
                        arg.file.c_str(), extension_of(target, false).c_str());
  if (is_copied) lumo::copy_whole_file(target.c_str(), arg.file.c_str());
  if (is_standard_output) std::fflush(stdout);
  f.interpreter.images_shown = true;
  f.consume_argument();
  return true;
}

}  // namespace frov_run

// DICOM through medcon, by way of an Analyze pair in a private folder, and MINC2 through the writer of last resort.
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <string>

#include "lumo/lumo.h"
#include "lumo/io/converters.h"
#include "lumo/io/paths.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {

namespace {

// The result medcon wrote: the name asked for, or that name with "m000-" before its last
// component, as some versions write it. "" when neither holds data.
std::string medcon_result(const std::string &asked) {
  if (converters::is_nonempty_file(asked)) return asked;
  const std::size_t slash = asked.rfind('/');
  const std::string prefixed = slash == std::string::npos
                                   ? "m000-" + asked
                                   : asked.substr(0, slash + 1) + "m000-" + asked.substr(slash + 1);
  return converters::is_nonempty_file(prefixed) ? prefixed : "";
}

}  // namespace

template<typename T>
const Lumo<T> &Lumo<T>::save_medcon_external(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_medcon_external(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  bool is_written = false;
  {
    converters::private_folder folder;
    const std::string header = folder.file("image.hdr");
    save_analyze(header.c_str());
    const std::string asked = folder.file("image.dcm");
    if (converters::run_converter({lumo::medcon_path(), "-w", "-c", "dicom", "-o", asked, "-f", header}, folder,
                                  nullptr, false)) {
      const std::string written = medcon_result(asked);
      if (!written.empty()) {
        // Copied, not renamed: the temporary folder may lie on another file system.
        try {
          lumo::copy_whole_file(written.c_str(), filename);
          is_written = true;
        } catch (const LumoIOException &) {
        }
      }
    }
  }
  if (!is_written)
    throw LumoIOException(LUMO_INSTANCE "save_medcon_external(): Failed to save file '%s' with external command "
                                        "'medcon'.",
                          lumo_instance, filename);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::load_medcon_external(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_medcon_external(): Specified filename is (null).", lumo_instance);
  lumo::fclose(lumo::fopen(filename, "rb"));
  Lumo<float> volume;
  {
    converters::private_folder folder;
    const std::string asked = folder.file("image.hdr");
    std::string found;
    if (converters::run_converter({lumo::medcon_path(), "-w", "-c", "anlz", "-o", asked, "-f",
                                   converters::source_argument(filename)},
                                  folder, nullptr, false))
      found = medcon_result(asked);
    if (found.empty())
      throw LumoIOException(LUMO_INSTANCE "load_medcon_external(): Failed to load file '%s' with external command "
                                          "'medcon'.",
                            lumo_instance, filename);
    volume._load_analyze(nullptr, found.c_str(), nullptr);
  }
  if constexpr (std::is_same<T, float>::value) {
    volume.move_to(*this);
  } else {
    Lumo<T> converted(volume._width, volume._height, volume._depth, volume._spectrum);
    for (std::uint64_t i = 0; i < volume.size(); ++i) converted._data[i] = (T)volume._data[i];
    converted.move_to(*this);
  }
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::save_minc2(const char *filename, const char *) const {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save_minc2(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fclose(lumo::fopen(filename, "wb"));
    return *this;
  }
  return save_other(filename, 100);
}

#define LUMO_INSTANTIATE_MEDCON_(T) \
  template const Lumo<T> &Lumo<T>::save_medcon_external(const char *) const; \
  template Lumo<T> &Lumo<T>::load_medcon_external(const char *); \
  template const Lumo<T> &Lumo<T>::save_minc2(const char *, const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_MEDCON_)
#undef LUMO_INSTANTIATE_MEDCON_

}  // namespace lumo_library

// DICOM through medcon, by way of an Analyze pair in a private folder, and MINC2 through the writer of last resort.
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <string>

#include "lumo/lumo.h"
#include "lumo/io/converters.h"
#include "lumo/io/paths.h"

namespace lumo_library {

namespace {

// The name some versions of medcon write instead of the one asked for: "m000-" before its last
// component.
std::string prefixed_name(const std::string &asked) {
  const std::size_t slash = asked.rfind('/');
  return slash == std::string::npos ? "m000-" + asked
                                    : asked.substr(0, slash + 1) + "m000-" + asked.substr(slash + 1);
}

// The result medcon wrote: the name asked for, else its prefixed form. "" when neither holds data.
std::string medcon_result(const std::string &asked) {
  if (converters::is_nonempty_file(asked)) return asked;
  const std::string prefixed = prefixed_name(asked);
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
    // medcon writes a fresh name beside the target, which takes the target's name only once
    // complete: an old file of that name is no proof of success, and a failure leaves it as it was.
    // medcon puts its own ".dcm" in place of any other extension.
    converters::fresh_target output(filename, "dcm");
    if (output.is_made()) {
      const std::string prefixed = prefixed_name(output.path());
      if (converters::run_converter({lumo::medcon_path(), "-w", "-c", "dicom", "-o",
                                     converters::source_argument(output.path().c_str()), "-f", header},
                                    folder, nullptr, false)) {
        if (!converters::is_nonempty_file(output.path()) && converters::is_nonempty_file(prefixed))
          std::rename(prefixed.c_str(), output.path().c_str());
        is_written = output.commit();
      }
      std::remove(prefixed.c_str());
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

// Gzip-compressed files through the outside gzip and gunzip programs, for images and lists.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "lumo/io/converters.h"
#include "lumo/io/dispatch_detail.h"
#include "lumo/io/private_folder.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using lumo::private_folder;

// The parts of a compressed file's name: scan.png.gz has the extension gz, the body scan.png
// and the inner extension png.
struct gzip_name {
  std::string extension, body, inner_extension;
  explicit gzip_name(const char *filename) {
    std::vector<char> body_buffer(std::strlen(filename) + 1);
    extension = lumo::split_filename(filename, body_buffer.data());
    // split_filename leaves a name without '.' whole, extension empty.
    body = body_buffer.data();
    inner_extension = lumo::split_filename(body.c_str());
  }
  bool is_gz() const { return !lumo::strcasecmp(extension.c_str(), "gz"); }
};

// The file name a decompressed file gets: a trailing '.' keeps an empty extension empty, whatever
// dots the folder's own path has.
std::string file_with_extension(const private_folder &folder, const std::string &ext) {
  return folder.file("data." + ext);
}

// The name gzip and gunzip are given: the standard streams as '-', other names never as options.
std::string program_input(const char *filename) {
  return lumo::dispatch::is_standard_stream(filename) ? std::string("-") : lumo::dispatch::program_argument(filename);
}

// Runs gzip or gunzip, found on PATH only, with its standard output into output.
bool run_packer(const char *program, const std::string &input, const std::string &output) {
  const std::string path = converters::find_program(program);
  return !path.empty() && !lumo::run_program({path, "-c", input}, false, output.c_str());
}

bool gunzip_into(const char *filename, const std::string &output) {
  return run_packer(lumo::gunzip_path(), program_input(filename), output);
}

// Compresses source and puts the result under filename, which takes its name only once complete.
bool gzip_into_target(const private_folder &folder, const std::string &source, const char *filename) {
  const std::string compressed = folder.file("compressed");
  struct stat st;
  if (!run_packer(lumo::gzip_path(), source, compressed) || stat(compressed.c_str(), &st) || st.st_size <= 0)
    return false;
  try {
    lumo::copy_whole_file(compressed.c_str(), lumo::dispatch::program_argument(filename).c_str());
  } catch (const LumoIOException &) {
    return false;
  }
  return true;
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_load_gzip_dispatch(const char *filename) {
  if (!filename)
    throw LumoIOException(LUMO_INSTANCE "load_gzip_external(): Specified filename is (null).", lumo_instance);
  lumo::fclose(lumo::fopen(filename, "rb"));
  const gzip_name name(filename);
  const std::string &ext = name.is_gz() ? name.inner_extension : name.extension;
  const private_folder folder;
  const std::string decompressed = file_with_extension(folder, ext);
  if (!gunzip_into(filename, decompressed))
    throw LumoIOException(LUMO_INSTANCE "load_gzip_external(): Failed to load file '%s' with external command "
                          "'gunzip'.",
                          lumo_instance, filename);
  Lumo<float> res;
  res.load(decompressed.c_str());
  res.move_to(*this);
  return *this;
}

template<typename T>
LumoList<T> &LumoList<T>::_load_gzip_dispatch(const char *filename) {
  if (!filename)
    throw LumoIOException(LUMO_LIST_INSTANCE "load_gzip_external(): Specified filename is (null).",
                          lumo_list_instance);
  lumo::fclose(lumo::fopen(filename, "rb"));
  const gzip_name name(filename);
  const std::string &ext = name.is_gz() ? name.inner_extension : name.extension;
  const private_folder folder;
  const std::string decompressed = file_with_extension(folder, ext);
  if (!gunzip_into(filename, decompressed))
    throw LumoIOException(LUMO_LIST_INSTANCE "load_gzip_external(): Failed to open file '%s'.", lumo_list_instance,
                          filename);
  LumoList<float> res;
  res.load(decompressed.c_str());
  res.move_to(*this);
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::_save_gzip_dispatch(const char *filename) const {
  if (!filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_gzip_external(): Specified filename is (null).", lumo_instance);
  // "-" stands for no stream here: -.gz is a file of that name.
  const std::string target = lumo::dispatch::program_argument(filename);
  if (is_empty()) {
    lumo::write_whole_file(target.c_str(), [](std::FILE *) {});
    return *this;
  }
  const gzip_name name(filename);
  const std::string &ext = name.is_gz() ? name.inner_extension : name.extension;
  const private_folder folder;
  const std::string uncompressed = file_with_extension(folder, ext.empty() ? "lumo" : ext);
  save(uncompressed.c_str(), -1, 6);
  if (!gzip_into_target(folder, uncompressed, filename))
    throw LumoIOException(LUMO_INSTANCE "save_gzip_external(): Failed to save file '%s' with external command 'gzip'.",
                          lumo_instance, filename);
  return *this;
}

template<typename T>
const LumoList<T> &LumoList<T>::_save_gzip_dispatch(const char *filename) const {
  if (!filename)
    throw LumoIOException(LUMO_LIST_INSTANCE "save_gzip_external(): Specified filename is (null).",
                          lumo_list_instance);
  const gzip_name name(filename);
  const bool is_whole_list = lumo::dispatch::is_one_of(name.inner_extension.c_str(), "lumoz|yuv") ||
                             lumo::dispatch::is_one_of(name.inner_extension.c_str(), lumo::dispatch::video_extensions);
  if (is_whole_list) {
    const std::string &ext = name.is_gz() ? name.inner_extension : name.extension;
    const private_folder folder;
    const std::string uncompressed = file_with_extension(folder, ext.empty() ? "lumo" : ext);
    save(uncompressed.c_str(), -1, 6);
    if (!gzip_into_target(folder, uncompressed, filename))
      throw LumoIOException(LUMO_LIST_INSTANCE "save_gzip_external(): Failed to save file '%s' with external "
                            "command 'gzip'.",
                            lumo_list_instance, filename);
    return *this;
  }
  // One compressed file per image, numbered even when there is one.
  std::vector<char> numbered(name.body.size() + 32);
  for (unsigned int l = 0; l < _count; ++l) {
    lumo::number_filename(name.body.c_str(), (int)l, 6, numbered.data());
    std::string image_name = numbered.data();
    if (!name.extension.empty()) image_name += "." + name.extension;
    _images[l].save_gzip_external(image_name.c_str());
  }
  return *this;
}

template Lumo<float> &Lumo<float>::_load_gzip_dispatch(const char *);
template LumoList<float> &LumoList<float>::_load_gzip_dispatch(const char *);
#define LUMO_INSTANTIATE_GZIP_(T) \
  template const Lumo<T> &Lumo<T>::_save_gzip_dispatch(const char *) const; \
  template const LumoList<T> &LumoList<T>::_save_gzip_dispatch(const char *) const;
LUMO_INSTANTIATE_GZIP_(char)
LUMO_INSTANTIATE_GZIP_(unsigned char)
LUMO_INSTANTIATE_GZIP_(short)
LUMO_INSTANTIATE_GZIP_(unsigned short)
LUMO_INSTANTIATE_GZIP_(int)
LUMO_INSTANTIATE_GZIP_(unsigned int)
LUMO_INSTANTIATE_GZIP_(long)
LUMO_INSTANTIATE_GZIP_(unsigned long)
LUMO_INSTANTIATE_GZIP_(float)
LUMO_INSTANTIATE_GZIP_(double)
#undef LUMO_INSTANTIATE_GZIP_

}  // namespace lumo_library

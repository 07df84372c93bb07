// output: the native formats (.lumo and .lumoz lists, .fvz archives with the names, also a name
// without extension), 3D objects as OFF meshes, typed source code, TIFF, GIF (animated or not), JPEG,
// raw values, MINC2 with a header file, YUV sequences, videos through ffmpeg and every
// other format of the library's save dispatch; to a file, through a format prefix, or to the
// standard output. Files take their names only once complete, so a failed write leaves the old
// file as it was; the writers only ever see shared views of the images.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "lumo/io/file.h"
#include "lumo/io/paths.h"
#include "lumo/io/private_folder.h"
#include "lumo/io/whole_file.h"

using namespace lumo_library;

namespace frov_run {

namespace {

struct output_state {
  frame &f;
  const file_argument &arg;
  std::string target;  // the file part, or a temporary name with the prefix's extension
  std::string ext;     // the target's extension, lower case

  template<typename... Args>
  void print(const char *format, Args... args) {
    f.interpreter.print(f.images, nullptr, format, args...);
  }
  template<typename... Args>
  [[noreturn]] void error(const char *format, Args... args) {
    f.interpreter.error(f.images, nullptr, "output", format, args...);
  }
};

// Ends a log line: the sizes of the one image written, or nothing more.
std::string log_end(const LumoList<float> &list) {
  if (list._count != 1) return ".";
  char text[96];
  const Lumo<float> &img = list[0];
  std::snprintf(text, sizeof(text), " (1 image %dx%dx%dx%d).", (int)img._width, (int)img._height, (int)img._depth,
                (int)img._spectrum);
  return text;
}

// Shared views of the selected images (empty images as such), with the warning that names the
// empty ones when verbose.
LumoList<float> output_list(output_state &out, bool is_warned) {
  frame &f = out.f;
  const unsigned int n = f.selection_size();
  LumoList<float> list(n);
  std::vector<unsigned int> empty;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    if (f.images[ind].is_empty()) empty.push_back(ind);
    else list[k].assign(f.images[ind], true);
  }
  if (is_warned && !empty.empty() && f.is_verbose) {
    Lumo<unsigned int> indices((unsigned int)empty.size(), 1, 1, 1);
    for (std::size_t k = 0; k < empty.size(); ++k) indices[k] = empty[k];
    Lumo<char> text;
    f.interpreter.selection2string(indices, f.names, 1, text);
    f.interpreter.warn(f.images, nullptr, false, "Command 'output': Image%s %s empty.", text._data,
                       empty.size() == 1 ? "is" : "are");
  }
  return list;
}

LumoList<float> nonempty_output_list(output_state &out) {
  LumoList<float> list = output_list(out, true);
  if (!list._count)
    out.error("Command 'output': File '%s', instance list (%u,%p) is empty.", out.arg.file.c_str(), 0U,
              (void *)nullptr);
  return list;
}

// Every image to its own file: the target itself for one, numbered names for more.
template<typename Write>
void write_numbered(const LumoList<float> &list, const std::string &target, Write &&write) {
  if (list._count == 1) {
    write(list[0], target.c_str());
    return;
  }
  std::vector<char> name(target.size() + 32);
  for (unsigned int k = 0; k < list._count; ++k)
    write(list[k], lumo::number_filename(target.c_str(), (int)k, 6, name.data()));
}

// The pixel type of the options: a type word ("uchar"), with is_comma_allowed also one followed
// by a comma; "auto" (the smallest type that holds every value) otherwise.
std::string pixel_type_of(output_state &out, const char *options, const LumoList<float> &list,
                          bool is_comma_allowed) {
  char word[256], end;
  std::string type = "auto";
  const int got = std::sscanf(options, "%255[a-z64]%c", word, &end);
  if (got == 1 || (got == 2 && end == ',' && is_comma_allowed)) type = word;
  if (type == "auto") return Lumo<float>::storage_type(list);
  if (!with_pixel_type(type.c_str(), [](auto) {}))
    out.error("Command 'output': File '%s', invalid specified pixel type '%s'.", out.arg.file.c_str(), type.c_str());
  return type;
}

// Calls write(image) with each image converted to the pixel type (float images as they are).
template<typename Write>
void with_converted(const std::string &type, const Lumo<float> &img, Write &&write) {
  with_pixel_type(type.c_str(), [&](auto zero) {
    using U = decltype(zero);
    if constexpr (std::is_same<U, float>::value) write(img);
    else write(Lumo<U>(img));
  });
}

void write_native(output_state &out) {
  frame &f = out.f;
  const unsigned int n = f.selection_size();
  LumoList<float> list = output_list(out, false);
  LumoList<char> names;
  const bool is_fvz = out.ext != "lumo" && out.ext != "lumoz";
  if (is_fvz) {
    names.assign(n);
    for (unsigned int k = 0; k < n; ++k) names[k].assign(f.names[f.selection[k]], true);
  }
  const std::string type = pixel_type_of(out, out.arg.options.c_str(), list, false);
  out.print("Output image%s as %s file '%s', with pixel type '%s'.", f.selection_text._data, out.ext.c_str(),
            out.target.c_str(), type.c_str());
  const bool is_compressed = out.ext == "lumoz";
  const char *const target = out.target.c_str();
  with_pixel_type(type.c_str(), [&](auto zero) {
    using U = decltype(zero);
    lumo::write_whole_file(target, [&](std::FILE *stream) {
      if constexpr (std::is_same<U, float>::value) {
        if (is_fvz) Lumo<float>::_save_fvz(stream, target, list, names);
        else list._save_lumo(stream, target, is_compressed);
      } else {
        const LumoList<U> converted(list, false);
        if (is_fvz) Lumo<U>::_save_fvz(stream, target, converted, names);
        else converted._save_lumo(stream, target, is_compressed);
      }
    });
  });
}

// Source code (and the other single-image formats typed by their options).
void write_typed(output_state &out) {
  const LumoList<float> list = nonempty_output_list(out);
  const std::string type = pixel_type_of(out, out.arg.options.c_str(), list, true);
  out.print("Output image%s as %s file '%s', with pixel type '%s'%s", out.f.selection_text._data, out.ext.c_str(),
            out.target.c_str(), type.c_str(), log_end(list).c_str());
  write_numbered(list, out.target, [&](const Lumo<float> &img, const char *name) {
    with_converted(type, img, [&](const auto &converted) { converted.save(name, -1, 6); });
  });
}

void write_tiff(output_state &out) {
  frame &f = out.f;
  const char *const options = out.arg.options.c_str();
  // The first word is always the pixel type: "lzw" alone names no type.
  std::size_t word = 0;
  while ((options[word] >= 'a' && options[word] <= 'z') || options[word] == '6' || options[word] == '4') ++word;
  const bool is_typed = word > 0 && (!options[word] || options[word] == ',');
  const std::string type_word = is_typed ? std::string(options, word) : std::string("auto");
  const char *const rest = is_typed ? options + word + (options[word] == ',') : options;
  char compression[256] = {0};
  float pages = 0, bigtiff = 1;
  if (std::sscanf(rest, "%255[a-z],%f,%f", compression, &pages, &bigtiff) <= 0) std::sscanf(rest, "%f,%f", &pages, &bigtiff);
  const unsigned int code = !std::strcmp(compression, "jpeg") || !std::strcmp(compression, "jpg") ? 2
                            : !std::strcmp(compression, "lzw")                                     ? 1
                                                                                                   : 0;
  int pages_rounded, bigtiff_rounded;
  if (!nearest_int(pages, pages_rounded) || !nearest_int(bigtiff, bigtiff_rounded)) f.invalid_argument("output");
  const bool is_multipage = pages_rounded != 0, is_bigtiff = bigtiff_rounded != 0;
  const LumoList<float> list = nonempty_output_list(out);
  const std::string type = pixel_type_of(out, type_word.c_str(), list, false);
  const char *const compression_name = code == 2 ? "JPEG" : code == 1 ? "LZW" : "no";
  if (list._count == 1)
    out.print("Output image%s as %s file '%s', with pixel type '%s', %s compression and %sbigtiff support%s",
              f.selection_text._data, out.ext.c_str(), out.target.c_str(), type.c_str(), compression_name,
              is_bigtiff ? "" : "no ", log_end(list).c_str());
  else
    out.print("Output image%s as %s file '%s', with pixel type '%s', %s compression, %s-page mode and %s bigtiff "
              "support.",
              f.selection_text._data, out.ext.c_str(), out.target.c_str(), type.c_str(), compression_name,
              is_multipage ? "multi" : "single", is_bigtiff ? "" : "no ");
  if (list._count > 1 && !is_multipage) {
    write_numbered(list, out.target, [&](const Lumo<float> &img, const char *name) {
      with_converted(type, img,
                     [&](const auto &converted) { converted.save_tiff(name, code, nullptr, nullptr, is_bigtiff); });
    });
    return;
  }
  with_pixel_type(type.c_str(), [&](auto zero) {
    using U = decltype(zero);
    const LumoList<U> converted(list, std::is_same<U, float>::value);
    converted.save_tiff(out.target.c_str(), code, nullptr, nullptr, is_bigtiff);
  });
}

void write_gif(output_state &out) {
  frame &f = out.f;
  const LumoList<float> list = output_list(out, true);
  float fps = 0, loops = 0;
  const int got = std::sscanf(out.arg.options.c_str(), "%f,%f", &fps, &loops);
  if (list._count > 1 && got >= 1 && fps > 0) {
    unsigned int loops_rounded;
    if (!nearest_uint(loops, loops_rounded)) f.invalid_argument("output");
    if (loops_rounded)
      out.print("Output image%s as animated %s file '%s', with %g fps and %u loops.", f.selection_text._data,
                out.ext.c_str(), out.target.c_str(), fps, loops_rounded);
    else
      out.print("Output image%s as animated %s file '%s', with %g fps.", f.selection_text._data, out.ext.c_str(),
                out.target.c_str(), fps);
    list.save_gif_external(out.target.c_str(), fps, loops_rounded);
    return;
  }
  out.print("Output image%s as %s file '%s'%s", f.selection_text._data, out.ext.c_str(), out.target.c_str(),
            log_end(list).c_str());
  list.save(out.target.c_str(), -1, 6);
}

void write_jpeg(output_state &out) {
  float quality = 100;
  char end;
  if (std::sscanf(out.arg.options.c_str(), "%f%c", &quality, &end) != 1) quality = 100;
  if (!(quality >= 0)) quality = 0;  // negative values, and NaN
  if (quality > 100) quality = 100;
  const LumoList<float> list = nonempty_output_list(out);
  out.print("Output image%s as %s file '%s', with quality %g%%%s", out.f.selection_text._data, out.ext.c_str(),
            out.target.c_str(), quality, log_end(list).c_str());
  const unsigned int rounded = (unsigned int)std::floor(quality + 0.5f);
  write_numbered(list, out.target,
                 [&](const Lumo<float> &img, const char *name) { img._save_jpeg(nullptr, name, rounded); });
}

void write_raw(output_state &out) {
  const LumoList<float> list = nonempty_output_list(out);
  const std::string type = pixel_type_of(out, out.arg.options.c_str(), list, false);
  out.print("Output image%s as %s file '%s', with pixel type '%s'%s", out.f.selection_text._data, out.ext.c_str(),
            out.target.c_str(), type.c_str(), log_end(list).c_str());
  write_numbered(list, out.target, [&](const Lumo<float> &img, const char *name) {
    with_converted(type, img, [&](const auto &converted) { converted._save_raw(nullptr, name, false); });
  });
}

// MINC2 imitating the header of the file the options name.
void write_minc(output_state &out) {
  const LumoList<float> list = output_list(out, true);
  const char *const header = out.arg.options.c_str();
  out.print("Output image%s as %s file '%s', with header get from file '%s'%s", out.f.selection_text._data,
            out.ext.c_str(), out.target.c_str(), header, log_end(list).c_str());
  write_numbered(list, out.target, [&](const Lumo<float> &img, const char *name) { img.save_minc2(name, header); });
}

// Every selected image's slices as frames of one YUV file, converted from RGB.
void write_yuv(output_state &out) {
  float value = 444;
  std::sscanf(out.arg.options.c_str(), "%f", &value);
  const double rounded = std::floor((double)value + 0.5);
  unsigned int code = 0;
  if (!nearest_uint(value, code) || (code != 420 && code != 422 && code != 444))
    out.error("Command 'output': YUV file '%s', specified chroma subsampling '%g' is invalid.", out.arg.file.c_str(),
              rounded);
  const LumoList<float> list = output_list(out, false);
  out.print("Output image%s as YUV-%u:%u:%u file '%s'.", out.f.selection_text._data, code / 100, code / 10 % 10,
            code % 10, out.target.c_str());
  list._save_yuv(nullptr, out.target.c_str(), code, true);
}

// The selected images as the frames of a video; a failed encoding is tried once more.
void write_video(output_state &out) {
  frame &f = out.f;
  float fps = 0, unused = 0;
  char codec[8] = {0};
  std::sscanf(out.arg.options.c_str(), "%f,%7[a-zA-Z0-9],%f", &fps, codec, &unused);
  unsigned int rate = 0;
  if (!nearest_uint(fps, rate)) f.invalid_argument("output");
  if (!rate) rate = 25;
  const LumoList<float> list = output_list(out, true);
  out.print("Output image%s as %s file '%s', with %g fps and %s codec.", f.selection_text._data, out.ext.c_str(),
            out.target.c_str(), (double)rate, *codec && std::strcmp(codec, "0") ? codec : "(default)");
  try {
    list.save_ffmpeg_external(out.target.c_str(), rate, nullptr, 2048);
  } catch (const LumoException &e) {
    f.interpreter.warn(f.images, nullptr, false,
                       "Command 'output': Cannot encode file '%s' natively (%s). Trying fallback function.",
                       out.target.c_str(), e.what());
    list.save_ffmpeg_external(out.target.c_str(), rate, nullptr, 2048);
  }
}

// Every format the library's save dispatch knows by its extension, and the outside converters.
void write_other(output_state &out) {
  const LumoList<float> list = output_list(out, true);
  out.print("Output image%s as %s file '%s'%s", out.f.selection_text._data, out.ext.c_str(), out.target.c_str(),
            log_end(list).c_str());
  if (!out.arg.options.empty())
    out.error("Command 'output': File '%s', format '%s' does not take any output options (options '%s' specified).",
              out.arg.file.c_str(), extension_of(out.target, false).c_str(), out.arg.options.c_str());
  if (list._count == 1) list[0].save(out.target.c_str(), -1, 6);
  else list.save(out.target.c_str(), -1, 6);
}

// Each image as a 3D object: a conversion or write that fails names the object when the image
// is no valid one, else its error goes on as it is.
void write_off(output_state &out) {
  frame &f = out.f;
  if (!out.arg.options.empty())
    out.error("Command 'output': File '%s', format does not take any output options (options '%s' specified).",
              out.arg.file.c_str(), out.arg.options.c_str());
  out.print("Output 3D object%s as %s file '%s'.", f.selection_text._data, out.ext.c_str(), out.target.c_str());
  const unsigned int n = f.selection_size();
  std::vector<char> name(out.target.size() + 32);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    const Lumo<float> &img = f.images[ind];
    const char *const target = n == 1 ? out.target.c_str() : lumo::number_filename(out.target.c_str(), (int)k, 6, name.data());
    try {
      LumoList<unsigned int> primitives;
      LumoList<float> colors, opacities;
      const Lumo<float> vertices = img.get_Lumo3dtoobject3d(primitives, colors, opacities);
      vertices._save_off(primitives, colors, nullptr, target);
    } catch (const LumoException &) {
      char reason[1024];
      if (!img.is_Lumo3d(true, reason))
        out.error("Command 'output': 3D object file '%s', invalid 3D object [%u] in selected image%s (%s).",
                  out.target.c_str(), ind, f.selection_text._data, reason);
      throw;
    }
  }
}

bool is_video(const std::string &ext) {
  static const char *const names[] = {"avi", "mov", "asf", "divx", "flv", "mpg", "m1v", "m2v", "m4v", "mjp", "mp4", "mkv",
                                      "mpe", "movie", "ogm", "ogg", "ogv", "qt", "rm", "vob", "wmv", "xvid", "mpeg"};
  for (const char *name : names)
    if (ext == name) return true;
  return false;
}

// The written file under the name of the argument: the temporary target, or its numbered files.
void copy_prefixed(const output_state &out) {
  std::FILE *const whole = std::fopen(out.target.c_str(), "rb");
  if (whole) {
    std::fclose(whole);
    lumo::copy_whole_file(out.target.c_str(), out.arg.file.c_str());
    return;
  }
  std::vector<char> source(out.target.size() + 32), copy(out.arg.file.size() + 32);
  for (int k = 0;; ++k) {
    lumo::number_filename(out.target.c_str(), k, 6, source.data());
    std::FILE *const numbered = std::fopen(source.data(), "rb");
    if (!numbered) break;
    std::fclose(numbered);
    lumo::copy_whole_file(source.data(), lumo::number_filename(out.arg.file.c_str(), k, 6, copy.data()));
  }
}

}  // namespace

bool run_output(frame &f) {
  if (f.is_plus) return false;
  const file_argument arg = read_file_argument(f.argument(), false);
  const bool is_standard_output = is_standard_stream(arg.file);
  output_state out{f, arg, arg.file, std::string()};
  // With a prefix the writers are given a name with that extension in a folder of this call's
  // own, and the files they wrote are copied to the given name.
  std::unique_ptr<lumo::private_folder> folder;
  if (!arg.prefix.empty()) {
    if (is_standard_output) out.target = "-." + arg.prefix;
    else {
      folder.reset(new lumo::private_folder);
      out.target = folder->file("output." + arg.prefix);
    }
  }
  out.ext = extension_of(out.target, true);
  const std::string &ext = out.ext;
  if (ext == "off") write_off(out);
  else if (ext == "cpp" || ext == "c" || ext == "hpp" || ext == "h" || ext == "pan") write_typed(out);
  else if (ext == "tiff" || ext == "tif") write_tiff(out);
  else if (ext == "gif") write_gif(out);
  else if (ext == "jpeg" || ext == "jpg") write_jpeg(out);
  else if (ext == "raw") write_raw(out);
  else if (ext == "lumo" || ext == "lumoz" || ext == "fvz" || ext.empty()) write_native(out);
  else if (ext == "mnc" && !arg.options.empty()) write_minc(out);
  else if (ext == "yuv") write_yuv(out);
  else if (is_video(ext)) write_video(out);
  else write_other(out);
  if (folder) copy_prefixed(out);
  if (is_standard_output) std::fflush(stdout);
  f.interpreter.images_shown = true;
  f.consume_argument();
  return true;
}

}  // namespace frov_run

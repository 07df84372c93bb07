// Files read and written through the outside converters ImageMagick, GraphicsMagick and dcraw.
#include <cstring>

#include "lumo/lumo.h"
#include "lumo/io/converters.h"

namespace lumo_library {

namespace converters {

namespace {

// Judged by the extension alone: the contents are not looked at, and a name without an extension
// compares as "".
bool is_pdf(const char *filename) { return !lumo::strcasecmp(lumo::split_filename(filename), "pdf"); }

// Reads every PNM image of a file in order; false when the first cannot be read or the data end
// inside one. Quietly: the caller reports the failure as its own.
bool read_pnm_images(const std::string &path, LumoList<float> &images) {
  // The C library's own fopen is used because it returns null on failure, where lumo::fopen would
  // raise.
  std::FILE *const f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  lumo::silent_exceptions quiet;
  bool is_read = true;
  try {
    for (;;) {
      int c;
      // White space between images is skipped before testing for the end, so a trailing newline
      // after the last image is not taken for the start of another one.
      while ((c = std::fgetc(f)) != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      }
      if (c == EOF) break;
      // The character read ahead belongs to the next image's header and must go back for _load_pnm
      // to see it.
      std::ungetc(c, f);
      Lumo<float> image;
      image._load_pnm(f, path.c_str());
      if (image.is_empty()) {
        is_read = false;
        break;
      }
      image.move_to(images);
    }
  } catch (const LumoException &) {
    // Images read before the failure stay in the list, so a caller must discard the list when the
    // result is false.
    is_read = false;
  }
  std::fclose(f);
  // A file holding nothing but white space ends the loop without an error, yet still counts as a
  // failure because no image came out of it.
  return is_read && !images.is_empty();
}

}  // namespace

// The converter writes into a private folder, and its output is parsed into a local list first.
// The caller's image and pages are touched only after every step has succeeded, so each early
// return leaves them as they were.
bool read_converted(program which, const char *filename, Lumo<float> *image, LumoList<float> *pages) {
  private_folder folder;
  const std::string output = folder.file(which == program::dcraw ? "image.ppm" : "image.pnm");
  const std::string source = source_argument(filename);
  bool is_run = false;
  switch (which) {
    case program::imagemagick: {
      // With -regard-warnings ImageMagick reports warnings through its exit status, so its error
      // text need not be checked. GraphicsMagick is run without such an option and is judged by
      // its error text as well, hence the true in its call.
      std::vector<std::string> argv = {lumo::imagemagick_path(), "-regard-warnings"};
      // The density has to stand before the source, because it governs how the pages of a PDF are
      // rasterised when they are read.
      if (is_pdf(filename)) argv.insert(argv.end(), {"-density", "400x400"});
      argv.insert(argv.end(), {source, "PNM:" + output});
      is_run = run_converter(argv, folder, nullptr, false);
      break;
    }
    case program::graphicsmagick:
      is_run = run_converter({lumo::graphicsmagick_path(), "convert", source, "PNM:" + output}, folder, nullptr, true);
      break;
    case program::dcraw:
      // The option -c makes dcraw write the picture to its standard output, which is why this call
      // alone passes an output file. -w takes the camera's white balance and -4 asks for linear
      // 16-bit values.
      is_run = run_converter({lumo::dcraw_path(), "-w", "-4", "-c", source}, folder, output.c_str(), false);
      break;
  }
  // An exit status of 0 is not enough: a converter that wrote nothing also counts as failed.
  if (!is_run || !is_nonempty_file(output)) return false;
  LumoList<float> images;
  if (!read_pnm_images(output, images)) return false;
  if (image) images[0].move_to(*image);
  if (pages) images.move_to(*pages);
  return true;
}

// The converter writes to a new file beside the target, and only commit() gives that file the
// target's name. On failure an existing target therefore keeps its contents.
bool write_converted(program which, const std::vector<std::string> &options, const std::vector<std::string> &inputs,
                     const char *target) {
  private_folder folder;
  fresh_target output(target);
  if (!output.is_made()) return false;
  std::vector<std::string> argv;
  if (which == program::imagemagick) argv = {lumo::imagemagick_path(), "-regard-warnings"};
  else argv = {lumo::graphicsmagick_path(), "convert"};
  // The order matters to the converters: options first, then the inputs they apply to, and the
  // output as the last argument.
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  argv.push_back(output.argument());
  // commit() is reached only when the run succeeded; otherwise output goes out of scope
  // uncommitted and its file is removed. The folder serves here to capture the error text.
  return run_converter(argv, folder, nullptr, which == program::graphicsmagick) && output.commit();
}

}  // namespace converters

namespace {

// An exception raised while the mode was 0, raised again under the caller's mode, so that it
// is announced as the caller's mode says.
[[noreturn]] void raise_again(const LumoException &e) {
  // The type is rebuilt from the two classes tested, and anything else becomes a LumoIOException.
  // The message goes through "%s" because it may contain a file name with percent signs.
  if (dynamic_cast<const LumoInstanceException *>(&e)) throw LumoInstanceException("%s", e.what());
  if (dynamic_cast<const LumoArgumentException *>(&e)) throw LumoArgumentException("%s", e.what());
  throw LumoIOException("%s", e.what());
}

}  // namespace

// The signature decides the route: png, pnm, pfm and bmp go to their built-in readers, whose
// errors are final, and everything else goes to load_through_converters.
template<typename T>
Lumo<T> &Lumo<T>::_load_other_float(const char *filename) {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "load_other(): Specified filename is (null).", lumo_instance);
  // A file whose signature a built-in reader knows ends with that reader's result: handed on,
  // a damaged file would come back from a converter as a picture with a grey part.
  const char *kind = nullptr;
  {
    // A failed probe is no error yet: kind stays null and the converters get their turn, which
    // also report a file that cannot be opened.
    lumo::silent_exceptions quiet;
    try {
      kind = lumo::ftype(nullptr, filename);
    } catch (const LumoException &) {
    }
  }
  if (kind && (!std::strcmp(kind, "png") || !std::strcmp(kind, "pnm") || !std::strcmp(kind, "pfm") ||
               !std::strcmp(kind, "bmp"))) {
    // Reading into a separate image keeps the current one intact when the reader fails halfway.
    Lumo<float> result;
    {
      lumo::silent_exceptions quiet;
      try {
        if (!std::strcmp(kind, "bmp")) result._load_bmp(nullptr, filename);
        else if (!std::strcmp(kind, "png")) result._load_png(nullptr, filename);
        else if (!std::strcmp(kind, "pfm")) result._load_pfm(nullptr, filename);
        else result._load_pnm(nullptr, filename);
      } catch (const LumoException &e) {
        // The caller's mode must be back before raise_again constructs the new exception; inside
        // this block the silence would otherwise still hold.
        quiet.restore();
        raise_again(e);
      }
    }
    result.move_to(*this);
    return *this;
  }
  converters::load_through_converters(*this, filename);
  return *this;
}

namespace converters {

// Each attempt returns on success and drops its LumoException on failure, so the order of the
// blocks is the order of preference. The silence ends with the outer block, so only the final
// error is announced.
void load_through_converters(Lumo<float> &image, const char *filename) {
  {
    lumo::silent_exceptions quiet;
    try {
      image.load_magick(filename);
      return;
    } catch (const LumoException &) {
    }
    try {
      image.load_imagemagick_external(filename);
      return;
    } catch (const LumoException &) {
    }
    try {
      image.load_graphicsmagick_external(filename);
      return;
    } catch (const LumoException &) {
    }
    try {
      image.load_lumo(filename, 'z', 0);
      return;
    } catch (const LumoException &) {
    }
  }
  // The file is opened once more only to choose the message: a file that opens has an unknown
  // format, any other could not be opened.
  std::FILE *const f = std::fopen(filename, "rb");
  const bool is_opened = f;
  if (f) std::fclose(f);
  const char *const failure = is_opened ? "Failed to recognize format of file" : "Failed to open file";
  // This is a free function, so the values for the LUMO_INSTANCE text are taken from image one by
  // one.
  throw LumoIOException(LUMO_INSTANCE "load_other(): %s '%s'.", image._width, image._height, image._depth,
                        image._spectrum, (void *)image._data, image._is_shared ? "" : "non-", Lumo<float>::pixel_type(),
                        failure, filename);
}

}  // namespace converters

// Raises in every case, which makes load_through_converters move on to the ImageMagick program.
template<typename T>
Lumo<T> &Lumo<T>::_load_magick_float(const char *filename) {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "load_magick(): Specified filename is (null).", lumo_instance);
  throw LumoIOException(LUMO_INSTANCE "load_magick(): Unable to load file '%s' unless libMagick++ is enabled.",
                        lumo_instance, filename);
}

// Defines one loader per program; the method name is pasted into the function name and quoted into
// the messages. Opening and closing the file first makes an unreadable file raise the error of
// lumo::fopen before any program is started. The null for pages means that just the first image is
// kept.
#define LUMO_EXTERNAL_LOADER_(method, which, tool) \
  template<typename T> \
  Lumo<T> &Lumo<T>::_##method##_float(const char *filename) { \
    if (!filename) throw LumoArgumentException(LUMO_INSTANCE #method "(): Specified filename is (null).", lumo_instance); \
    lumo::fclose(lumo::fopen(filename, "rb")); \
    if (!converters::read_converted(converters::program::which, filename, this, nullptr)) \
      throw LumoIOException(LUMO_INSTANCE #method "(): Failed to load file '%s' with external command '" tool "'.", \
                            lumo_instance, filename); \
    return *this; \
  }
// This line, for example, defines _load_imagemagick_external_float.
LUMO_EXTERNAL_LOADER_(load_imagemagick_external, imagemagick, "magick/convert")
LUMO_EXTERNAL_LOADER_(load_graphicsmagick_external, graphicsmagick, "gm")
LUMO_EXTERNAL_LOADER_(load_dcraw_external, dcraw, "dcraw")
#undef LUMO_EXTERNAL_LOADER_

template<typename T>
const Lumo<T> &Lumo<T>::save_other(const char *filename, unsigned int quality) const {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save_other(): Specified filename is (null).", lumo_instance);
  // An image without pixels is saved as an empty file, and no converter is run.
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_other(): File '%s', saving a volumetric image with an external call to ImageMagick "
                             "or GraphicsMagick only writes the first image slice.",
               lumo_instance, filename);
  {
    // Warnings and checks come before this block and the final error after it, so that both follow
    // the caller's mode. Within it, a failed attempt just leads to the next.
    lumo::silent_exceptions quiet;
    try {
      return save_magick(filename);
    } catch (const LumoException &) {
    }
    try {
      return save_imagemagick_external(filename, quality);
    } catch (const LumoException &) {
    }
    try {
      return save_graphicsmagick_external(filename, quality);
    } catch (const LumoException &) {
    }
  }
  throw LumoIOException(LUMO_INSTANCE "save_other(): Failed to save file '%s'. Format is not natively supported, and "
                                      "no external commands succeeded.",
                        lumo_instance, filename);
}

// Succeeds for an empty image only; with pixels it raises, and save_other goes on to the external
// programs.
template<typename T>
const Lumo<T> &Lumo<T>::save_magick(const char *filename) const {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save_magick(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  throw LumoIOException(LUMO_INSTANCE "save_magick(): Unable to save file '%s' unless libMagick++ is enabled.",
                        lumo_instance, filename);
}

// Defines one saver per program. The image is first written as a PNG in a private folder, which
// the converter then turns into the target's format; a quality of 90 becomes the two arguments
// "-quality" and "90". The inner block ends before the check, so the folder is gone by the time an
// error is raised.
#define LUMO_EXTERNAL_SAVER_(method, which, program_name, tool) \
  template<typename T> \
  const Lumo<T> &Lumo<T>::method(const char *filename, unsigned int quality) const { \
    if (!filename) throw LumoArgumentException(LUMO_INSTANCE #method "(): Specified filename is (null).", lumo_instance); \
    if (is_empty()) { \
      lumo::fempty(nullptr, filename); \
      return *this; \
    } \
    if (_depth > 1) \
      lumo::warn(LUMO_INSTANCE "save_other(): File '%s', saving a volumetric image with an external call to " \
                 program_name " only writes the first image slice.", lumo_instance, filename); \
    bool is_written = false; \
    { \
      converters::private_folder folder; \
      const std::string png = folder.file("image.png"); \
      _save_png(nullptr, png.c_str(), 0); \
      is_written = converters::write_converted(converters::program::which, {"-quality", std::to_string(quality)}, \
                                               {png}, filename); \
    } \
    if (!is_written) \
      throw LumoIOException(LUMO_INSTANCE #method "(): Failed to save file '%s' with external command '" tool "'.", \
                            lumo_instance, filename); \
    return *this; \
  }
LUMO_EXTERNAL_SAVER_(save_imagemagick_external, imagemagick, "ImageMagick", "magick/convert")
LUMO_EXTERNAL_SAVER_(save_graphicsmagick_external, graphicsmagick, "GraphicsMagick", "gm")
#undef LUMO_EXTERNAL_SAVER_

#define LUMO_INSTANTIATE_EXTERNAL_(T) \
  template const Lumo<T> &Lumo<T>::save_other(const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::save_magick(const char *) const; \
  template const Lumo<T> &Lumo<T>::save_imagemagick_external(const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::save_graphicsmagick_external(const char *, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_EXTERNAL_)
#undef LUMO_INSTANTIATE_EXTERNAL_
template Lumo<float> &Lumo<float>::_load_other_float(const char *);
// The loaders exist for float images only, while the savers above are instantiated for each pixel
// type.
template Lumo<float> &Lumo<float>::_load_magick_float(const char *);
template Lumo<float> &Lumo<float>::_load_imagemagick_external_float(const char *);
template Lumo<float> &Lumo<float>::_load_graphicsmagick_external_float(const char *);
template Lumo<float> &Lumo<float>::_load_dcraw_external_float(const char *);

}  // namespace lumo_library

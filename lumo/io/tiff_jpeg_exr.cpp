// TIFF, JPEG and EXR files through the writer and reader of last resort, and TIFF lists through one converter call.
#include "lumo/lumo.h"
#include "lumo/io/converters.h"

namespace lumo_library {

namespace {

// The whole file: a step of 0 or 1 from the first frame to the last, in either order.
bool is_full_range(unsigned int first_frame, unsigned int last_frame, unsigned int step_frame) {
  // ~0U stands for the last frame, whatever its index.
  return step_frame <= 1 && ((first_frame == 0 && last_frame == ~0U) || (first_frame == ~0U && last_frame == 0));
}

}  // namespace

// The compression, voxel size, description and BigTIFF arguments are unnamed and have no effect. A
// non-empty image goes to the generic writer with quality 100.
template<typename T>
const Lumo<T> &Lumo<T>::save_tiff(const char *filename, unsigned int, const float *, const char *, bool) const {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save_tiff(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  return save_other(filename, 100);
}

// The generic loader takes no frame range, so anything but the whole file is refused here rather
// than silently read in full. The voxel size and description outputs are left untouched.
template<typename T>
Lumo<T> &Lumo<T>::_load_tiff_float(const char *filename, unsigned int first_frame, unsigned int last_frame,
                                   unsigned int step_frame, float *, Lumo<char> *) {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "load_tiff(): Specified filename is (null).", lumo_instance);
  if (!is_full_range(first_frame, last_frame, step_frame))
    throw LumoArgumentException(LUMO_INSTANCE "load_tiff(): Unable to read sub-images from file '%s' unless libtiff is "
                                              "enabled.",
                                lumo_instance, filename);
  return load_other(filename);
}

template<typename T>
const Lumo<T> &Lumo<T>::_save_jpeg(std::FILE *file, const char *filename, unsigned int quality) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_jpeg(): Specified filename is (null).", lumo_instance);
  // Handled before the stream is refused below, so an empty image is accepted for an open stream
  // too.
  if (is_empty()) {
    lumo::fempty(file, filename);
    return *this;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_jpeg(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, filename ? filename : "(FILE*)");
  // The generic writer works by file name only, so a non-empty image cannot go to an open stream.
  // From here on the name is known to be non-null.
  if (file)
    throw LumoIOException(LUMO_INSTANCE "save_jpeg(): Unable to save data in '(*FILE)' unless libjpeg is enabled.",
                          lumo_instance);
  return save_other(filename, quality);
}

// Same route as a single TIFF image, with a warning when slices beyond the first are lost.
template<typename T>
const Lumo<T> &Lumo<T>::save_exr(const char *filename) const {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save_exr(): Specified filename is (null).", lumo_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  if (_depth > 1)
    lumo::warn(LUMO_INSTANCE "save_exr(): Instance is volumetric, only the first slice will be saved in file '%s'.",
               lumo_instance, filename);
  return save_other(filename, 100);
}

// Writes each non-empty image to its own PNG in a private folder, then asks one outside converter
// to join them into a single file. Lists with nothing to write, or with exactly one image, are
// dealt with earlier.
template<typename T>
const LumoList<T> &LumoList<T>::save_tiff(const char *filename, unsigned int compression_type, const float *voxel_size,
                                          const char *description, bool use_bigtiff) const {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_tiff(): Specified filename is (null).", lumo_list_instance);
  unsigned int pages = 0;
  // Empty images make no page. If all are empty, or the list itself is, the result is an empty
  // file.
  for (const Lumo<T> &image : *this) pages += image.is_empty() ? 0 : 1;
  if (!pages) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  // Tests the length of the list, not the page count: three images of which only one has pixels
  // still go through the converter.
  if (_count == 1) {
    _images[0].save_tiff(filename, compression_type, voxel_size, description, use_bigtiff);
    return *this;
  }
  // One file of several pages, through one converter call: the first slice of each image.
  bool is_written = false;
  {
    converters::private_folder folder;
    std::vector<std::string> inputs;
    for (unsigned int l = 0; l < _count; ++l) {
      if (_images[l].is_empty()) continue;
      char name[32];
      // The list index is zero-padded, so image 3 becomes page_000003.png. Skipped empty images
      // leave gaps in the numbers, but the inputs stay in list order.
      std::snprintf(name, sizeof(name), "page_%06u.png", l);
      inputs.push_back(folder.file(name));
      // Outside the try block below, so a page that cannot be written reports its own error to the
      // caller.
      _images[l]._save_png(nullptr, inputs.back().c_str());
    }
    const std::vector<std::string> options = {"-quality", "100"};
    {
      lumo::silent_exceptions quiet;
      try {
        // GraphicsMagick runs only if ImageMagick returns false. A library exception from either
        // ends the attempts with is_written still false, and the check after the folder's scope
        // turns that into one error.
        is_written = converters::write_converted(converters::program::imagemagick, options, inputs, filename) ||
                     converters::write_converted(converters::program::graphicsmagick, options, inputs, filename);
      } catch (const LumoException &) {
      }
    }
  }
  if (!is_written)
    throw LumoIOException(LUMO_LIST_INSTANCE "save_tiff(): Failed to save file '%s'. Format is not natively supported, "
                                             "and no external commands succeeded.",
                          lumo_list_instance, filename);
  return *this;
}

// Collects all pages in a local float list and replaces this list only at the end, so a failed
// load leaves it unchanged. The voxel size and description are not filled in on the converter
// route.
template<typename T>
LumoList<T> &LumoList<T>::_load_tiff_float(const char *filename, unsigned int first_frame, unsigned int last_frame,
                                           unsigned int step_frame, float *voxel_size, Lumo<char> *description) {
  // The range is checked before the name, so the message has to cope with a null name.
  if (!is_full_range(first_frame, last_frame, step_frame))
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_tiff(): Unable to load sub-images from file '%s' unless libtiff "
                                                   "is enabled.",
                                lumo_list_instance, filename ? filename : "(null)");
  if (!filename) {
    Lumo<float> empty;
    empty.load_tiff(filename, first_frame, last_frame, step_frame, voxel_size, description);
  }
  // A missing file is said so at once, not after every converter has failed on it.
  lumo::fclose(lumo::fopen(filename, "rb"));
  // Every page: the converters' PNM output holds them one after the other.
  LumoList<float> pages;
  {
    lumo::silent_exceptions quiet;
    try {
      // The second program is tried only when the first returns false. Exceptions are swallowed
      // here, because what decides success is whether any pages arrived.
      if (!converters::read_converted(converters::program::imagemagick, filename, nullptr, &pages))
        converters::read_converted(converters::program::graphicsmagick, filename, nullptr, &pages);
    } catch (const LumoException &) {
    }
  }
  // Without pages, the generic loader gets a last try and supplies a list of one image. It runs
  // outside the silenced block, so its exception reaches the caller.
  if (pages.is_empty()) {
    Lumo<float> image;
    image.load_other(filename);
    image.move_to(pages);
  }
  pages.move_to(*this);
  return *this;
}

// The writers are instantiated for every pixel type of the list macro, while the two loaders below
// exist only for float.
#define LUMO_INSTANTIATE_TIFF_JPEG_EXR_(T) \
  template const Lumo<T> &Lumo<T>::save_tiff(const char *, unsigned int, const float *, const char *, bool) const; \
  template const Lumo<T> &Lumo<T>::_save_jpeg(std::FILE *, const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::save_exr(const char *) const; \
  template const LumoList<T> &LumoList<T>::save_tiff(const char *, unsigned int, const float *, const char *, bool) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_TIFF_JPEG_EXR_)
#undef LUMO_INSTANTIATE_TIFF_JPEG_EXR_
template Lumo<float> &Lumo<float>::_load_tiff_float(const char *, unsigned int, unsigned int, unsigned int, float *,
                                                    Lumo<char> *);
template LumoList<float> &LumoList<float>::_load_tiff_float(const char *, unsigned int, unsigned int, unsigned int,
                                                            float *, Lumo<char> *);

}  // namespace lumo_library

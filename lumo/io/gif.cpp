// Animated GIF files through the outside converters: frames read as PNG files and written from them.
#include <cmath>
#include <cstring>

#include "lumo/lumo.h"
#include "lumo/io/converters.h"

namespace lumo_library {

namespace {

// Every coalesced frame, in order, or false when the program is missing, fails or leaves no
// readable frame.
bool read_gif_frames(const char *filename, bool use_graphicsmagick, LumoList<float> &frames) {
  // The folder holds the frame files and lives until this function returns, so the frames must be
  // read before then.
  converters::private_folder folder;
  const std::string source = converters::source_argument(filename);
  // Coalesced: an optimised GIF stores later frames as patches over the earlier ones.
  const std::string pattern = "PNG:" + folder.file("frame_%06d.png");
  // Both programs get the same source, -coalesce, +adjoin and numbered PNG pattern, so the code
  // below need not know which one ran.
  const bool is_run =
      use_graphicsmagick
          ? converters::run_converter({lumo::graphicsmagick_path(), "convert", source, "-coalesce", "+adjoin", pattern},
                                      folder, nullptr, true)
          : converters::run_converter({lumo::imagemagick_path(), "-regard-warnings", source, "-coalesce", "+adjoin",
                                       pattern},
                                      folder, nullptr, false);
  if (!is_run) return false;
  // Frames gather here and reach the caller's list only at the end, so a return of false leaves
  // frames as it was.
  LumoList<float> read;
  for (const std::string &name : folder.names()) {
    // Other files in the folder are passed over; only the names made from the pattern are frames.
    if (name.compare(0, 6, "frame_")) continue;
    Lumo<float> frame;
    // One unreadable frame fails the whole read, since skipping it would shorten the animation
    // unnoticed.
    try {
      frame._load_png(nullptr, folder.file(name).c_str());
    } catch (const LumoException &) {
      return false;
    }
    frame.move_to(read);
  }
  if (read.is_empty()) return false;
  // The converters write each frame with the fewest channels it needs: a gray or opaque frame
  // takes the channels of the others, so that the frames join into one picture.
  unsigned int channels = 0;
  // The widest frame sets the count: frames of 1, 3 and 4 channels all end with 4.
  for (const Lumo<float> &frame : read) channels = frame._spectrum > channels ? frame._spectrum : channels;
  if (channels > 2)
    for (Lumo<float> &frame : read) {
      if (frame._spectrum == channels) continue;
      const bool has_alpha = frame._spectrum == 2 || frame._spectrum == 4;
      // Filling with 255 makes the fourth channel opaque for a frame that has no alpha; the colour
      // channels are overwritten below.
      Lumo<float> full(frame._width, frame._height, 1, channels, 255.0f);
      const unsigned int colours = frame._spectrum < 3 ? 1 : 3;
      const std::size_t plane = (std::size_t)frame._width * frame._height;
      // A gray frame repeats its plane 0 in all three colours, while a colour frame copies each
      // plane to its own place.
      for (unsigned int c = 0; c < 3; ++c)
        std::memcpy(full._data + c * plane, frame._data + (colours == 1 ? 0 : c) * plane, plane * sizeof(float));
      // Alpha is the last plane of its frame: plane 1 of a gray frame with alpha goes to plane 3.
      // When the others have three channels it is dropped.
      if (has_alpha && channels == 4)
        std::memcpy(full._data + 3 * plane, frame._data + (frame._spectrum - 1) * plane, plane * sizeof(float));
      full.move_to(frame);
    }
  read.move_to(frames);
  return true;
}

}  // namespace

// Tries one converter and reports failure by an empty list instead of an exception, so that the
// overload below can go on to the next program.
template<typename T>
LumoList<T> &LumoList<T>::_load_gif_external_float(const char *filename, bool use_graphicsmagick) {
  LumoList<float> frames;
  {
    lumo::silent_exceptions quiet;
    try {
      read_gif_frames(filename, use_graphicsmagick, frames);
    } catch (const LumoException &) {
    }
  }
  // Done on failure too: the list is then replaced by an empty one, which is what the caller
  // tests.
  frames.move_to(*this);
  return *this;
}

// Tries ImageMagick, then GraphicsMagick, then load_other, each only if the one before gave no
// frame, and throws when all three fail.
template<typename T>
LumoList<T> &LumoList<T>::_load_gif_external_float(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_gif_external(): Specified filename is (null).",
                                lumo_list_instance);
  // Opening the file first lets a name that cannot be opened fail here, before a converter is
  // started.
  lumo::fclose(lumo::fopen(filename, "rb"));
  LumoList<float> frames;
  frames._load_gif_external(filename, false);
  if (frames.is_empty()) frames._load_gif_external(filename, true);
  // The last resort yields a single image, so the list then has one entry. Its exceptions are
  // dropped in favour of the one thrown below.
  if (frames.is_empty()) {
    Lumo<float> image;
    try {
      lumo::silent_exceptions quiet;
      image.load_other(filename);
      image.move_to(frames);
    } catch (const LumoException &) {
    }
  }
  if (frames.is_empty())
    throw LumoIOException(LUMO_LIST_INSTANCE "load_gif_external(): Failed to open file '%s'.", lumo_list_instance,
                          filename);
  frames.move_to(*this);
  return *this;
}

// Loads all frames as a list and joins them along axis, with align passed on to get_append. The
// image is replaced only after that, so a failed load leaves it unchanged.
template<typename T>
Lumo<T> &Lumo<T>::_load_gif_external_float(const char *filename, char axis, float align) {
  LumoList<float> frames;
  frames.load_gif_external(filename);
  frames.get_append(axis, align).move_to(*this);
  return *this;
}

namespace {

// Hundredths of a second per frame: floor(100/fps + 0.5), within what a GIF holds.
unsigned int gif_delay(float fps) {
  // 25 frames per second give floor(4 + 0.5) = 4, and 30 give floor(3.33 + 0.5) = 3. Above 200 the
  // result is 0.
  const float delay = std::floor(100.0f / fps + 0.5f);
  // Written as a negation so that NaN, for which every comparison is false, also gives 0, as a
  // negative rate does.
  if (!(delay > 0)) return 0;
  // The limit is applied before the cast, because converting a float outside the range of unsigned
  // int is undefined; a rate of 0 gives infinity and ends here.
  return delay >= 65535.0f ? 65535U : (unsigned int)delay;
}

}  // namespace

// Writes each non-empty image as a PNG in a private folder, then has the converter join those
// files in list order.
template<typename T>
const LumoList<T> &LumoList<T>::save_gif_external(const char *filename, float fps, unsigned int nb_loops) const {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_gif_external(): Specified filename is (null).",
                                lumo_list_instance);
  if (is_empty()) {
    lumo::fempty(nullptr, filename);
    return *this;
  }
  // Declared outside the block so that the folder is already gone when the result is tested and
  // the exception thrown.
  bool is_written = false;
  {
    converters::private_folder folder;
    std::vector<std::string> inputs;
    for (unsigned int l = 0; l < _count; ++l) {
      const Lumo<T> &image = _images[l];
      // Skipped images leave a gap in the numbering, which does no harm because the converter gets
      // the explicit list of names.
      if (image.is_empty()) continue;
      char name[32];
      std::snprintf(name, sizeof(name), "frame_%06u.png", l + 1);
      inputs.push_back(folder.file(name));
      // Frames are RGB pictures: one slice, three channels (gray repeated, alpha dropped).
      if (image._depth > 1 || image._spectrum != 3)
        image.get_resize(-100, -100, 1, 3, 1)._save_png(nullptr, inputs.back().c_str());
      else image._save_png(nullptr, inputs.back().c_str());
    }
    // A list holding only empty images has no inputs and is reported as a failure without running
    // the converter.
    is_written = !inputs.empty() &&
                 converters::write_converted(converters::program::imagemagick,
                                             {"-delay", std::to_string(gif_delay(fps)), "-loop", std::to_string(nb_loops)},
                                             inputs, filename);
  }
  if (!is_written)
    throw LumoIOException(LUMO_LIST_INSTANCE "save_gif_external(): Failed to save file '%s' with external command "
                                             "'magick/convert'.",
                          lumo_list_instance, filename);
  return *this;
}

// Saving exists for every pixel type, but the loaders are instantiated for float alone.
#define LUMO_INSTANTIATE_GIF_(T) \
  template const LumoList<T> &LumoList<T>::save_gif_external(const char *, float, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_GIF_)
#undef LUMO_INSTANTIATE_GIF_
template LumoList<float> &LumoList<float>::_load_gif_external_float(const char *, bool);
template LumoList<float> &LumoList<float>::_load_gif_external_float(const char *);
template Lumo<float> &Lumo<float>::_load_gif_external_float(const char *, char, float);

}  // namespace lumo_library

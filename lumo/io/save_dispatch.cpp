// Saving by file name: an image in the format its extension names, a list whole in the sequence
// formats and one file per image otherwise.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/io/dispatch_detail.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using lumo::dispatch::is_one_of;
using lumo::dispatch::video_extensions;

// Maps a file name's extension to the call that writes the image, and builds the single-image and
// list save dispatchers on that map. A single image is routed by the extension of the name as
// given, then written under the numbered name. A list first tries the formats that hold several
// images in one target; failing that, it saves its images one by one, which brings each of them
// back to the single-image route. Numbering is applied before any writer runs, and names of
// standard streams are left unnumbered.
template<typename T> struct image_writers {
  // The writers take different arguments, so each wrapper below fixes them to reach this common
  // signature, which lets the table hold plain function pointers.
  typedef void (*writer)(const Lumo<T> &img, const char *filename);
  struct route {
    const char *extensions;  // '|'-separated; an empty word is the empty extension
    writer write;
  };

  static void ascii(const Lumo<T> &img, const char *f) { img.save_ascii(f); }
  static void dlm(const Lumo<T> &img, const char *f) { img.save_dlm(f); }
  static void cpp(const Lumo<T> &img, const char *f) { img.save_cpp(f); }
  // Writers that accept either an open stream or a name get a null stream here, so the name alone
  // decides the target.
  static void bmp(const Lumo<T> &img, const char *f) { img._save_bmp(nullptr, f); }
  static void jpeg(const Lumo<T> &img, const char *f) { img._save_jpeg(nullptr, f, 100); }
  static void rgb(const Lumo<T> &img, const char *f) { img._save_rgb(nullptr, f); }
  static void rgba(const Lumo<T> &img, const char *f) { img._save_rgba(nullptr, f); }
  static void png(const Lumo<T> &img, const char *f) { img._save_png(nullptr, f, 0); }
  static void pnm(const Lumo<T> &img, const char *f) { img._save_pnm(nullptr, f, 0); }
  static void pnk(const Lumo<T> &img, const char *f) { img._save_pnk(nullptr, f); }
  static void pfm(const Lumo<T> &img, const char *f) { img.save_pfm(f); }
  static void exr(const Lumo<T> &img, const char *f) { img.save_exr(f); }
  static void tiff(const Lumo<T> &img, const char *f) { img.save_tiff(f, 0, nullptr, nullptr, true); }
  static void lumoz(const Lumo<T> &img, const char *f) { img.save_lumo(f, true); }
  static void lumo(const Lumo<T> &img, const char *f) { img.save_lumo(f, false); }
  static void medcon(const Lumo<T> &img, const char *f) { img.save_medcon_external(f); }
  static void analyze(const Lumo<T> &img, const char *f) { img.save_analyze(f, nullptr); }
  static void inr(const Lumo<T> &img, const char *f) { img._save_inr(nullptr, f, nullptr); }
  static void minc2(const Lumo<T> &img, const char *f) { img.save_minc2(f, nullptr); }
  static void pandore(const Lumo<T> &img, const char *f) { img._save_pandore(nullptr, f, 0); }
  static void raw(const Lumo<T> &img, const char *f) { img._save_raw(nullptr, f, false); }
  static void gzip(const Lumo<T> &img, const char *f) { img.save_gzip_external(f); }
  static void yuv(const Lumo<T> &img, const char *f) { img.save_yuv(f, 444, true); }
  static void video(const Lumo<T> &img, const char *f) { img.save_video(f, 25, nullptr, false); }
  static void other(const Lumo<T> &img, const char *f) { img.save_other(f, 100); }

  // The first row whose extensions hold the name's wins; any other extension goes to the
  // outside converters.
  static constexpr route routes[] = {
      {"asc", ascii},
      {"dlm|txt", dlm},
      {"cpp|hpp|h|c", cpp},
      {"bmp", bmp},
      {"jpg|jpeg|jpe|jfif|jif", jpeg},
      {"rgb", rgb},
      {"rgba", rgba},
      {"png", png},
      {"pgm|ppm|pnm", pnm},
      {"pnk", pnk},
      {"pfm", pfm},
      {"exr", exr},
      {"tif|tiff", tiff},
      {"lumoz", lumoz},
      {"lumo|", lumo},
      {"dcm", medcon},
      {"hdr|nii", analyze},
      {"inr", inr},
      {"mnc", minc2},
      {"pan", pandore},
      {"raw", raw},
      {"gz", gzip},
      {"yuv", yuv},
      {video_extensions, video},
  };

  // Scans the table in order and returns at the first match. A name without an extension matches
  // the empty word in "lumo|" and so gets the uncompressed native format, not the outside
  // converters.
  static writer find(const char *ext) {
    for (const route &r : routes)
      if (is_one_of(ext, r.extensions)) return r.write;
    return other;
  }
};

// The name numbered with number (when 0 or more), sized to fit any name.
std::string numbered_name(const char *filename, int number, unsigned int digits) {
  // A negative number means no numbering. A standard stream name must stay unchanged, or it would
  // turn into the name of an ordinary file.
  if (number < 0 || lumo::dispatch::is_standard_stream(filename)) return filename;
  // Room for the name, for at least 16 digits, and for 16 more characters such as the separator
  // and the terminator. A 10-character name with 6 digits gets 10 + 16 + 16 = 42 bytes.
  std::vector<char> buffer(std::strlen(filename) + (digits > 16 ? digits : 16) + 16);
  // The result becomes a string before the local buffer is destroyed.
  return lumo::number_filename(filename, number, digits, buffer.data());
}

}  // namespace

template<typename T>
const Lumo<T> &Lumo<T>::_save_dispatch(const char *filename, int number, unsigned int digits) const {
  // Must come first, since the extension lookup and the numbering both read the name.
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "save(): Specified filename is (null).", lumo_instance);
  // The extension is the name's own: a number goes before it.
  const typename image_writers<T>::writer write = image_writers<T>::find(lumo::split_filename(filename));
  // The temporary string lives until the end of this statement, so the pointer stays valid for the
  // whole write.
  write(*this, numbered_name(filename, number, digits).c_str());
  return *this;
}

// Extension tests come before the count, so even a list of one image goes to the list writer for a
// sequence format. For the other formats, one image is saved under the plain name, and several go
// either to standard output or to one numbered name each. An empty list in such a format writes
// nothing.
template<typename T>
const LumoList<T> &LumoList<T>::_save_dispatch(const char *filename, int number, unsigned int digits) const {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save(): Specified filename is (null).", lumo_list_instance);
  const bool is_standard_output = lumo::dispatch::is_standard_stream(filename);
  const char *const ext = lumo::split_filename(filename);
  // This number belongs to the list as a whole. When the images are then saved separately, each
  // adds its own index, padded to six digits, to this already numbered name.
  const std::string name = numbered_name(filename, number, digits);
  const char *const target = name.c_str();
  if (is_one_of(ext, "lumoz")) _save_lumo(nullptr, target, true);
  else if (is_one_of(ext, "lumo|")) _save_lumo(nullptr, target, false);
  else if (is_one_of(ext, "yuv")) _save_yuv(nullptr, target, 444, true);
  else if (is_one_of(ext, video_extensions)) save_ffmpeg_external(target, 25, nullptr, 2048);
  else if (is_one_of(ext, "gz")) save_gzip_external(target);
  else if (_count == 1) _images[0].save(target, -1, digits);
  else if (is_standard_output) {
    // A separator after each image tells the images of the stream apart.
    for (unsigned int l = 0; l < _count; ++l) {
      // The -1 turns numbering off, because the target is already final.
      _images[l].save(target, -1, digits);
      // fputc returns 255 for this byte, which differs from the negative EOF. Flushing after each
      // image makes a failed write show up at that image rather than at the end.
      if (std::fputc(0xFF, stdout) == EOF || std::fflush(stdout))
        throw LumoIOException(LUMO_LIST_INSTANCE "save(): Failed to write file '%s'.", lumo_list_instance, target);
    }
  } else
    for (unsigned int l = 0; l < _count; ++l) _images[l].save(target, (int)l, 6);
  return *this;
}

// The template bodies live in this source file, so other sources can link only against the pixel
// types instantiated below.
#define LUMO_INSTANTIATE_SAVE_DISPATCH_(T) \
  template const Lumo<T> &Lumo<T>::_save_dispatch(const char *, int, unsigned int) const; \
  template const LumoList<T> &LumoList<T>::_save_dispatch(const char *, int, unsigned int) const;
LUMO_INSTANTIATE_SAVE_DISPATCH_(char)
LUMO_INSTANTIATE_SAVE_DISPATCH_(unsigned char)
LUMO_INSTANTIATE_SAVE_DISPATCH_(short)
LUMO_INSTANTIATE_SAVE_DISPATCH_(unsigned short)
LUMO_INSTANTIATE_SAVE_DISPATCH_(int)
LUMO_INSTANTIATE_SAVE_DISPATCH_(unsigned int)
LUMO_INSTANTIATE_SAVE_DISPATCH_(long)
LUMO_INSTANTIATE_SAVE_DISPATCH_(unsigned long)
LUMO_INSTANTIATE_SAVE_DISPATCH_(float)
LUMO_INSTANTIATE_SAVE_DISPATCH_(double)
#undef LUMO_INSTANTIATE_SAVE_DISPATCH_

}  // namespace lumo_library

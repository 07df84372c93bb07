// Scientific volume and video formats: entry points of the dispatchers, without codecs so far.
#include <cstdio>
#include <string>

#include "lumo/lumo.h"

namespace lumo_library {

namespace {
// One message for every format this build cannot handle yet.
[[noreturn]] void unsupported(const std::string &prefix, const char *operation, const char *filename,
                              const char *format, bool is_read) {
  throw LumoIOException("%s%s(): Failed to %s file '%s': %s files are not %s by this build.", prefix.c_str(),
                        operation, is_read ? "load" : "save", filename ? filename : "(null)", format,
                        is_read ? "read" : "written");
}

template<typename T> std::string image_prefix(const Lumo<T> &img) {
  char text[256];
  std::snprintf(text, sizeof(text), "[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::", img._width, img._height,
                img._depth, img._spectrum, (void *)img._data, img._is_shared ? "" : "non-", Lumo<T>::pixel_type());
  return text;
}

template<typename T> std::string list_prefix(const LumoList<T> &list) {
  char text[256];
  std::snprintf(text, sizeof(text), "[instance(%u,%u,%p)] LumoList<%s>::", list._count, list._capacity,
                (void *)list._images, LumoList<T>::pixel_type());
  return text;
}
}  // namespace

template<typename T> Lumo<T> &Lumo<T>::_load_analyze(std::FILE *, const char *filename, float *) {
  unsupported(image_prefix(*this), "load_analyze", filename, "Analyze and NIfTI", true);
}
template<typename T> Lumo<T> &Lumo<T>::_load_inr(std::FILE *, const char *filename, float *) {
  unsupported(image_prefix(*this), "load_inr", filename, "INRIMAGE-4", true);
}
template<typename T> Lumo<T> &Lumo<T>::_load_pandore(std::FILE *, const char *filename) {
  unsupported(image_prefix(*this), "load_pandore", filename, "Pandore", true);
}
template<typename T> Lumo<T> &Lumo<T>::load_medcon_external(const char *filename) {
  unsupported(image_prefix(*this), "load_medcon_external", filename, "DICOM", true);
}
template<typename T> Lumo<T> &Lumo<T>::load_parrec(const char *filename, char, float) {
  unsupported(image_prefix(*this), "load_parrec", filename, "PAR/REC", true);
}
template<typename T> const Lumo<T> &Lumo<T>::save_medcon_external(const char *filename) const {
  unsupported(image_prefix(*this), "save_medcon_external", filename, "DICOM", false);
}
template<typename T> const Lumo<T> &Lumo<T>::save_analyze(const char *filename, const float *) const {
  unsupported(image_prefix(*this), "save_analyze", filename, "Analyze and NIfTI", false);
}
template<typename T> const Lumo<T> &Lumo<T>::_save_inr(std::FILE *, const char *filename, const float *) const {
  unsupported(image_prefix(*this), "save_inr", filename, "INRIMAGE-4", false);
}
template<typename T> const Lumo<T> &Lumo<T>::save_minc2(const char *filename, const char *) const {
  unsupported(image_prefix(*this), "save_minc2", filename, "MINC2", false);
}
template<typename T>
const Lumo<T> &Lumo<T>::_save_pandore(std::FILE *, const char *filename, unsigned int) const {
  unsupported(image_prefix(*this), "save_pandore", filename, "Pandore", false);
}
template<typename T> const Lumo<T> &Lumo<T>::save_yuv(const char *filename, unsigned int, bool) const {
  unsupported(image_prefix(*this), "save_yuv", filename, "YUV", false);
}
template<typename T>
const Lumo<T> &Lumo<T>::save_video(const char *filename, unsigned int, const char *, bool) const {
  unsupported(image_prefix(*this), "save_video", filename, "Video", false);
}

template<typename T> LumoList<T> &LumoList<T>::load_parrec(const char *filename) {
  unsupported(list_prefix(*this), "load_parrec", filename, "PAR/REC", true);
}
template<typename T> LumoList<T> &LumoList<T>::load_ffmpeg_external(const char *filename) {
  unsupported(list_prefix(*this), "load_ffmpeg_external", filename, "Video", true);
}
template<typename T>
LumoList<T> &LumoList<T>::load_video(const char *filename, unsigned int, unsigned int, unsigned int) {
  unsupported(list_prefix(*this), "load_video", filename, "Video", true);
}
template<typename T>
const LumoList<T> &LumoList<T>::_save_yuv(std::FILE *, const char *filename, unsigned int, bool) const {
  unsupported(list_prefix(*this), "save_yuv", filename, "YUV", false);
}
template<typename T>
const LumoList<T> &LumoList<T>::save_ffmpeg_external(const char *filename, unsigned int, const char *,
                                                     unsigned int) const {
  unsupported(list_prefix(*this), "save_ffmpeg_external", filename, "Video", false);
}

#define LUMO_INSTANTIATE_SCIENTIFIC_(T) \
  template Lumo<T> &Lumo<T>::_load_analyze(std::FILE *, const char *, float *); \
  template Lumo<T> &Lumo<T>::_load_inr(std::FILE *, const char *, float *); \
  template Lumo<T> &Lumo<T>::_load_pandore(std::FILE *, const char *); \
  template Lumo<T> &Lumo<T>::load_medcon_external(const char *); \
  template Lumo<T> &Lumo<T>::load_parrec(const char *, char, float); \
  template const Lumo<T> &Lumo<T>::save_medcon_external(const char *) const; \
  template const Lumo<T> &Lumo<T>::save_analyze(const char *, const float *) const; \
  template const Lumo<T> &Lumo<T>::_save_inr(std::FILE *, const char *, const float *) const; \
  template const Lumo<T> &Lumo<T>::save_minc2(const char *, const char *) const; \
  template const Lumo<T> &Lumo<T>::_save_pandore(std::FILE *, const char *, unsigned int) const; \
  template const Lumo<T> &Lumo<T>::save_yuv(const char *, unsigned int, bool) const; \
  template const Lumo<T> &Lumo<T>::save_video(const char *, unsigned int, const char *, bool) const; \
  template LumoList<T> &LumoList<T>::load_parrec(const char *); \
  template LumoList<T> &LumoList<T>::load_ffmpeg_external(const char *); \
  template LumoList<T> &LumoList<T>::load_video(const char *, unsigned int, unsigned int, unsigned int); \
  template const LumoList<T> &LumoList<T>::_save_yuv(std::FILE *, const char *, unsigned int, bool) const; \
  template const LumoList<T> &LumoList<T>::save_ffmpeg_external(const char *, unsigned int, const char *, \
                                                                unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_SCIENTIFIC_)
#undef LUMO_INSTANTIATE_SCIENTIFIC_

}  // namespace lumo_library

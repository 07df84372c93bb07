// Loading by file name: images and lists by extension, then by signature, then through the
// outside converters; URLs downloaded first.
#include <cstdio>
#include <cstring>
#include <string>

#include "lumo/io/dispatch_detail.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using lumo::dispatch::is_one_of;
using lumo::dispatch::video_extensions;

bool is_url(const char *filename) {
  return lumo::dispatch::starts_with(filename, "http://") || lumo::dispatch::starts_with(filename, "https://");
}

typedef void (*image_reader)(Lumo<float> &img, const char *filename);

struct image_route {
  const char *extensions;  // '|'-separated; an empty word is the empty extension
  image_reader read;
};

void read_ascii(Lumo<float> &img, const char *f) { img.load_ascii(f); }
void read_dlm(Lumo<float> &img, const char *f) { img.load_dlm(f); }
void read_bmp(Lumo<float> &img, const char *f) { img._load_bmp(nullptr, f); }
void read_other(Lumo<float> &img, const char *f) { img.load_other(f); }
void read_png(Lumo<float> &img, const char *f) { img._load_png(nullptr, f); }
void read_pnm(Lumo<float> &img, const char *f) { img._load_pnm(nullptr, f); }
void read_pfm(Lumo<float> &img, const char *f) { img._load_pfm(nullptr, f); }
void read_tiff(Lumo<float> &img, const char *f) { img.load_tiff(f, 0, ~0U, 1, nullptr, nullptr); }
void read_dcraw(Lumo<float> &img, const char *f) { img.load_dcraw_external(f); }
void read_gif(Lumo<float> &img, const char *f) { img.load_gif_external(f, 'z', 0); }
void read_medcon(Lumo<float> &img, const char *f) { img.load_medcon_external(f); }
void read_analyze(Lumo<float> &img, const char *f) { img._load_analyze(nullptr, f, nullptr); }
void read_parrec(Lumo<float> &img, const char *f) { img.load_parrec(f, 'c', 0); }
void read_inr(Lumo<float> &img, const char *f) { img._load_inr(nullptr, f, nullptr); }
void read_pandore(Lumo<float> &img, const char *f) { img._load_pandore(nullptr, f); }
void read_lumo(Lumo<float> &img, const char *f) { img.load_lumo(f, 'z', 0); }
void read_gzip(Lumo<float> &img, const char *f) { img.load_gzip_external(f); }
void read_video(Lumo<float> &img, const char *f) {
  LumoList<float> frames;
  frames.load_ffmpeg_external(f);
  frames.get_append('z', 0).move_to(img);
}

// The first row whose extensions hold the name's wins.
const image_route image_extension_routes[] = {
    {"asc", read_ascii},
    {"dlm|txt", read_dlm},
    {"bmp", read_bmp},
    {"jpg|jpeg|jpe|jfif|jif", read_other},
    {"png", read_png},
    {"ppm|pgm|pnm|pbm|pnk", read_pnm},
    {"pfm", read_pfm},
    {"tif|tiff", read_tiff},
    {"exr", read_other},
    {"cr2|crw|dcr|mrw|nef|orf|pix|ptx|raf|srf", read_dcraw},
    {"gif", read_gif},
    {"dcm|dicom", read_medcon},
    {"hdr|nii", read_analyze},
    {"par|rec", read_parrec},
    {"mnc", read_other},
    {"inr", read_inr},
    {"pan", read_pandore},
    {"lumo|lumoz|", read_lumo},
    {"gz", read_gzip},
    {video_extensions, read_video},
};

struct signature_route {
  const char *type;  // what lumo::ftype gives
  image_reader read;
  bool is_built_in;  // a reader of this library: its verdict on the file is final
};

const signature_route image_signature_routes[] = {
    {"pnm", read_pnm, true},
    {"pfm", read_pfm, true},
    {"bmp", read_bmp, true},
    {"inr", read_inr, true},
    {"jpg", read_other, false},
    {"pan", read_pandore, true},
    {"png", read_png, true},
    {"tif", read_tiff, false},
    {"gif", read_gif, false},
    {"dcm", read_medcon, false},
};

// Runs a reader into a fresh image: true when it read the file, false when it raised an IO
// error (kept in error); other exceptions pass.
bool try_reader(image_reader read, const char *filename, Lumo<float> &res, std::string *error = nullptr) {
  try {
    read(res, filename);
    return true;
  } catch (const LumoIOException &e) {
    res.assign();
    if (error) *error = e.what();
    return false;
  }
}

// The signature type of a file (null when lumo::ftype knows none); false when the file can not
// be opened. The name itself: "-" is no standard input here.
bool read_signature(const char *filename, const char *&type) {
  std::FILE *const file = std::fopen(filename, "rb");
  if (!file) return false;
  try {
    type = lumo::ftype(file, filename);
  } catch (...) {
    lumo::fclose(file);
    throw;
  }
  lumo::fclose(file);
  return true;
}

// The downloaded copy of a URL, removed on every way out.
struct downloaded_file {
  char name[256] = {0};
  lumo::scoped_removal removal;
  explicit downloaded_file(const char *url) {
    lumo::load_network(url, name, 0, false, nullptr);
    removal.reset(name);
  }
};

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_load_dispatch(const char *filename) {
  if (!filename) throw LumoArgumentException(LUMO_INSTANCE "load(): Specified filename is (null).", lumo_instance);
  if (is_url(filename)) {
    const downloaded_file local(filename);
    return _load_dispatch(local.name);
  }
  const char *const ext = lumo::split_filename(filename);
  lumo::silent_exceptions quiet;
  Lumo<float> res;
  bool is_read = false;
  // A reader, the converters above all, gives the same verdict each time it is asked: each is
  // asked once.
  bool is_other_tried = false;
  image_reader extension_reader = nullptr;
  std::string extension_error;
  for (const image_route &route : image_extension_routes)
    if (is_one_of(ext, route.extensions)) {
      extension_reader = route.read;
      is_read = try_reader(route.read, filename, res, &extension_error);
      is_other_tried = route.read == read_other;
      break;
    }
  if (!is_read) {
    const char *type = nullptr;
    if (!read_signature(filename, type)) {
      quiet.restore();
      throw LumoIOException(LUMO_INSTANCE "load(): Failed to open file '%s'.", lumo_instance, filename);
    }
    for (const signature_route &route : image_signature_routes) {
      if (!type || std::strcmp(type, route.type)) continue;
      std::string error = extension_error;
      if (route.read != extension_reader) is_read = try_reader(route.read, filename, res, &error);
      // A file whose signature a reader of this library knows and refuses is damaged: handing
      // it to a converter could only give a picture made up of what is missing.
      if (!is_read && route.is_built_in) {
        quiet.restore();
        throw LumoIOException("%s", error.c_str());
      }
      is_other_tried |= route.read == read_other;
      break;
    }
  }
  if (!is_read && !is_other_tried) is_read = try_reader(read_other, filename, res);
  if (!is_read) {
    quiet.restore();
    throw LumoIOException(LUMO_INSTANCE "load(): Failed to recognize format of file '%s'.", lumo_instance, filename);
  }
  quiet.restore();
  res.move_to(*this);
  return *this;
}

namespace {

typedef void (*list_reader)(LumoList<float> &list, const char *filename);

struct list_route {
  const char *extensions;
  list_reader read;
};

void read_list_tiff(LumoList<float> &list, const char *f) { list.load_tiff(f, 0, ~0U, 1, nullptr, nullptr); }
void read_list_gif(LumoList<float> &list, const char *f) { list.load_gif_external(f); }
void read_list_lumo(LumoList<float> &list, const char *f) { list._load_lumo(nullptr, f); }
void read_list_parrec(LumoList<float> &list, const char *f) { list.load_parrec(f); }
void read_list_video(LumoList<float> &list, const char *f) { list.load_video(f, 0, ~0U, 1); }
void read_list_gzip(LumoList<float> &list, const char *f) { list.load_gzip_external(f); }

const list_route list_extension_routes[] = {
    {"tif|tiff", read_list_tiff},
    {"gif", read_list_gif},
    {"lumo|lumoz|", read_list_lumo},
    {"rec|par", read_list_parrec},
    {video_extensions, read_list_video},
    {"gz", read_list_gzip},
};

bool try_list_reader(list_reader read, const char *filename, LumoList<float> &res) {
  try {
    read(res, filename);
    return true;
  } catch (const LumoIOException &) {
    res.assign();
    return false;
  }
}

}  // namespace

template<typename T>
LumoList<T> &LumoList<T>::_load_dispatch(const char *filename) {
  if (!filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load(): Specified filename is (null).", lumo_list_instance);
  if (is_url(filename)) {
    const downloaded_file local(filename);
    return _load_dispatch(local.name);
  }
  const bool is_standard_stream = lumo::dispatch::is_standard_stream(filename);
  const char *const ext = lumo::split_filename(filename);
  lumo::silent_exceptions quiet;
  LumoList<float> res;
  bool is_read = false;
  for (const list_route &route : list_extension_routes)
    if (is_one_of(ext, route.extensions)) {
      is_read = try_list_reader(route.read, filename, res);
      break;
    }
  // The standard input can not be opened a second time by name.
  if (!is_read && !is_standard_stream) {
    const char *type = nullptr;
    if (!read_signature(filename, type)) {
      quiet.restore();
      throw LumoIOException(LUMO_LIST_INSTANCE "load(): Failed to open file '%s'.", lumo_list_instance, filename);
    }
    if (type && !std::strcmp(type, "gif")) is_read = try_list_reader(read_list_gif, filename, res);
    else if (type && !std::strcmp(type, "tif")) is_read = try_list_reader(read_list_tiff, filename, res);
  }
  if (!is_read) {
    Lumo<float> img;
    try {
      img.load(filename);
      res.assign(1);
      img.move_to(res[0]);
      is_read = true;
    } catch (const LumoIOException &) {
    }
  }
  quiet.restore();
  if (!is_read)
    throw LumoIOException(LUMO_LIST_INSTANCE "load(): Failed to recognize format of file '%s'.", lumo_list_instance,
                          filename);
  res.move_to(*this);
  return *this;
}

template Lumo<float> &Lumo<float>::_load_dispatch(const char *);
template LumoList<float> &LumoList<float>::_load_dispatch(const char *);

}  // namespace lumo_library

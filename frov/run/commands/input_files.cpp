// The file form of input: native lists (whole or a crop of a raw .lumo file), .fvz archives with
// their names, OFF meshes as 3D objects, raw values, TIFF frames, YUV sequences, videos, command
// files, files of size 0, every other format of the library's load dispatch, format prefixes, the
// standard input and URLs. A missing file fails with the unknown-file errors.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include <strings.h>

#include "frov/definitions/definition_files.h"
#include "frov/run/commands/command_helpers.h"
#include "frov/run/item.h"
#include "lumo/core/utilities.h"
#include "lumo/io/file.h"
#include "lumo/io/ftype.h"
#include "lumo/io/fvz.h"
#include "lumo/io/network.h"
#include "lumo/io/paths.h"
#include "lumo/io/whole_file.h"

using namespace lumo_library;

namespace frov_run {

namespace {

struct input_file_state {
  frame &f;
  const char *positions;
  std::string given;  // the file part as written: messages and image names
  std::string options;
  std::string file;   // what is read: the file part, a download or a temporary name
  bool is_network = false;

  template<typename... Args>
  void print(const char *format, Args... args) {
    f.interpreter.print(f.images, nullptr, format, args...);
  }
  template<typename... Args>
  [[noreturn]] void error(const char *format, Args... args) {
    f.interpreter.error(f.images, nullptr, "input", format, args...);
  }
};

bool starts_with_no_case(const std::string &s, const char *head) {
  return !strncasecmp(s.c_str(), head, std::strlen(head));
}

// The first image named after the file, every further one with the copy mark once.
void name_images(const input_file_state &in, const LumoList<float> &images, LumoList<char> &names) {
  names.assign(images._count);
  if (!images._count) return;
  names[0] = Lumo<char>::string(in.given.c_str());
  if (images._count > 1) {
    const Lumo<char> copy = names[0].get_copymark();
    for (unsigned int k = 1; k < images._count; ++k) names[k] = copy;
  }
}

// The options of a crop of a .lumo file: 2, 4, 6, 8 or 10 numbers, each -1 or at least 0.
void read_lumo_crop(input_file_state &in, LumoList<float> &images) {
  double v[10];
  for (double &x : v) x = -1;
  static const char *const patterns[] = {
      "%lf,%lf%c", "%lf,%lf,%lf,%lf%c", "%lf,%lf,%lf,%lf,%lf,%lf%c", "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf%c",
      "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf%c"};
  const char *const o = in.options.c_str();
  char end;
  unsigned int count = 0;
  double r[10];
  for (unsigned int k = 0; k < 5 && !count; ++k) {
    const unsigned int n = 2 * k + 2;
    const int got = std::sscanf(o, patterns[k], r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6, r + 7, r + 8, r + 9, &end);
    if (got == (int)n) count = n;
  }
  // Given in the order of the forms: i0,i1, then the start and end of x, y, z, c as far as given.
  long long values[10];  // i0, x0, y0, z0, c0, i1, x1, y1, z1, c1
  for (long long &x : values) x = -1;
  if (count) {
    const unsigned int dims = (count - 2) / 2;
    v[0] = r[0];
    v[5] = r[1];
    for (unsigned int d = 0; d < dims; ++d) {
      v[1 + d] = r[2 + d];
      v[6 + d] = r[2 + dims + d];
    }
  }
  bool is_valid = count > 0;
  for (unsigned int k = 0; k < 10 && is_valid; ++k) {
    const double x = v[k];
    if (x == -1) continue;
    // Rounded to the nearest integer; a value no unsigned integer holds is refused too.
    const double rounded = std::floor(x + 0.5);
    is_valid = x >= 0 && rounded < 4294967295.0;
    if (is_valid) values[k] = (long long)rounded;
  }
  if (!is_valid)
    in.error("Command 'input': .lumo file '%s', invalid file options '%s'.", in.given.c_str(), in.options.c_str());
  const long long *const s = values, *const e = values + 5;
  const char *const g = in.given.c_str();
  unsigned int given_dims = 0;  // the coordinates passed as given: x only, x-y, x-y-z or all
  for (unsigned int d = 4; d > 0 && !given_dims; --d)
    if (s[d] != -1 || e[d] != -1) given_dims = d;
  switch (given_dims) {
    case 4:
      in.print("Input crop [%lld](%lld,%lld,%lld,%lld) -> [%lld](%lld,%lld,%lld,%lld) of file '%s' at position%s", s[0], s[1], s[2], s[3],
               s[4], e[0], e[1], e[2], e[3], e[4], g, in.positions);
      break;
    case 3:
      in.print("Input crop [%lld](%lld,%lld,%lld) -> [%lld](%lld,%lld,%lld) of file '%s' at position%s", s[0], s[1], s[2], s[3], e[0],
               e[1], e[2], e[3], g, in.positions);
      break;
    case 2:
      in.print("Input crop [%lld](%lld,%lld) -> [%lld](%lld,%lld) of file '%s' at position%s", s[0], s[1], s[2], e[0], e[1], e[2],
               g, in.positions);
      break;
    case 1:
      in.print("Input crop [%lld](%lld) -> [%lld](%lld) of file '%s' at position%s", s[0], s[1], e[0], e[1], g, in.positions);
      break;
    default:
      in.print("Input crop [%lld] -> [%lld] of file '%s' at position%s", s[0], e[0], g, in.positions);
  }
  // Axes not given read whole: from 0 to the last index.
  unsigned int start[5], last[5];
  for (unsigned int d = 0; d < 5; ++d) {
    const bool is_given = d == 0 || d <= given_dims;
    start[d] = is_given ? (unsigned int)s[d] : 0U;
    last[d] = is_given ? (unsigned int)e[d] : ~0U;
  }
  images._load_lumo(nullptr, in.file.c_str(), start[0], last[0], start[1], start[2], start[3], start[4], last[1],
                    last[2], last[3], last[4]);
}

// An .fvz archive: the images, then the names image, whose names must match them one to one.
void read_fvz(input_file_state &in, LumoList<float> &images, LumoList<char> &names) {
  in.print("Input file '%s' at position%s", in.given.c_str(), in.positions);
  images._load_lumo(nullptr, in.file.c_str());
  if (!images._count || !lumo::is_fvz_names(images.back()))
    in.error("Command 'input': File '%s' is not in .fvz format (magic number not found).", in.given.c_str());
  LumoList<char> read_names = lumo::get_fvz_names(images.back());
  images.remove(images._count - 1);
  if (read_names._count != images._count)
    in.error("Command 'input': File '%s' is not in .fvz format (numbers of images and names do not match).",
             in.given.c_str());
  read_names.move_to(names);
}

bool is_video(const std::string &ext) {
  static const char *const names[] = {"avi", "mov", "asf", "divx", "flv", "mpg", "m1v", "m2v", "m4v", "mjp", "mp4",
                                      "mkv", "mpe", "movie", "ogm", "ogg", "qt", "rm", "vob", "wmv", "xvid", "mpeg"};
  for (const char *name : names)
    if (ext == name) return true;
  return false;
}

// The log line of a command file; true when its definitions come without debug info.
bool announce_command_file(input_file_state &in) {
  const bool is_without_debug = in.options[0] == '0';
  in.print("Input custom command file '%s'%s", in.given.c_str(), is_without_debug ? " without debug info" : "");
  return is_without_debug;
}

// A command file: its definitions join the interpreter's, quietly; no image comes in.
void read_command_file(input_file_state &in) {
  frov &fr = in.f.interpreter;
  const bool is_without_debug = announce_command_file(in);
  Lumo<char> definitions;
  int error_number = 0;
  bool is_read;
  {
    std::FILE *const file = lumo::fopen(in.file.c_str(), "rb");
    struct closer {
      std::FILE *file;
      ~closer() { lumo::fclose(file); }
    } close_at_exit{file};
    is_read = frov_definitions::read_definition_file(file, in.file.c_str(), definitions, error_number);
  }
  // A folder, or a file that can not be read, is no empty command file.
  if (!is_read && in.is_network)
    in.error("Command 'input': Unable to load custom command file '%s' from network.", in.given.c_str());
  if (!is_read)
    in.error("Command 'input': Unable to read custom command file '%s' (%s).", in.given.c_str(),
             std::strerror(error_number));
  Lumo<char> status;
  fr.status_text.move_to(status);
  const int verbosity = fr.verbosity_level;
  const bool is_debug = fr.debug_mode;
  fr.verbosity_level = -1;
  fr.debug_mode = false;
  unsigned int count_new = 0, count_replaced = 0;
  bool is_failed = false;
  try {
    if (!definitions.is_empty())
      fr.add_commands(definitions._data, is_without_debug ? nullptr : in.file.c_str(), &count_new, &count_replaced);
  } catch (...) {
    is_failed = true;
  }
  fr.verbosity_level = verbosity;
  fr.debug_mode = is_debug;
  status.move_to(fr.status_text);
  if (is_failed) {
    if (in.is_network)
      in.error("Command 'input': Unable to load custom command file '%s' from network.", in.given.c_str());
    in.error("Command 'input': File '%s' is not recognized as a custom command file.", in.given.c_str());
  }
  if (!in.f.is_verbose) return;
  unsigned int total = 0;
  for (unsigned int s = 0; s < 128; ++s) total += fr.command_names[s]._count;
  lumo::mutex_guard lock(29);
  if (!count_new) std::fprintf(lumo::output(), " (%u replaced, total: %u).", count_replaced, total);
  else if (count_replaced)
    std::fprintf(lumo::output(), " (%u new, %u replaced, total: %u).", count_new, count_replaced, total);
  else std::fprintf(lumo::output(), " (%u new, total: %u).", count_new, total);
  std::fflush(lumo::output());
}

// A file that can not be opened: for an item that is no command, the unknown-command error
// with its suggestion.
[[noreturn]] void unknown_file(input_file_state &in, bool is_explicit, const char *argument) {
  if (!is_explicit) in.f.interpreter.error_unknown_command(in.f.images, argument);
  char text[81];
  lumo::strellipsize(argument, text, 80, false);
  in.f.interpreter.error(in.f.images, nullptr, nullptr, "Unknown filename '%s'.", text);
}

// The names of a list whose last image is a names image holding one name per other image: taken
// from it, and the names image dropped. False when the list has none.
bool take_fvz_names(LumoList<float> &images, LumoList<char> &names) {
  if (!images._count || !lumo::is_fvz_names(images.back())) return false;
  LumoList<char> read_names = lumo::get_fvz_names(images.back());
  if (read_names._count + 1 != images._count) return false;
  images.remove(images._count - 1);
  read_names.move_to(names);
  return true;
}

// A raw file: sizes (width 0 takes every value as one column), an offset and a pixel type.
void read_raw(input_file_state & in, LumoList<float> &images) {
  const char *const o = in.options.c_str();
  float v[4] = {0, 1, 1, 1};
  unsigned long offset = 0;
  char type[256] = "float", end;
  bool is_valid = in.options.empty();
  for (int k = 0; k < 5 && !is_valid; ++k) {
    static const char *const forms[] = {"%f%c", "%f,%f%c", "%f,%f,%f%c", "%f,%f,%f,%f%c", "%f,%f,%f,%f,%lu%c"};
    float r[4] = {0, 1, 1, 1};
    unsigned long off = 0;
    if (std::sscanf(o, forms[k], r, r + 1, r + 2, r + 3, &off, &end) != k + 1) continue;
    std::memcpy(v, r, sizeof(v));
    offset = off;
    is_valid = true;
  }
  for (int k = 0; k < 6 && !is_valid; ++k) {
    static const char *const forms[] = {"%255[a-z64]%c", "%255[a-z64],%f%c", "%255[a-z64],%f,%f%c",
                                        "%255[a-z64],%f,%f,%f%c", "%255[a-z64],%f,%f,%f,%f%c",
                                        "%255[a-z64],%f,%f,%f,%f,%lu%c"};
    float r[4] = {0, 1, 1, 1};
    unsigned long off = 0;
    char t[256] = {0};
    if (std::sscanf(o, forms[k], t, r, r + 1, r + 2, r + 3, &off, &end) != k + 1) continue;
    std::memcpy(v, r, sizeof(v));
    offset = off;
    std::strcpy(type, *t ? t : "float");
    is_valid = true;
  }
  if (!is_valid)
    in.error("Command 'input': raw file '%s', invalid file options '%s'.", in.given.c_str(), in.options.c_str());
  double rounded[4];
  unsigned int sizes[4];
  bool is_sized = true;
  for (int k = 0; k < 4; ++k) {
    rounded[k] = std::floor((double)v[k] + 0.5);
    is_sized &= nearest_uint(v[k], sizes[k]) && (k == 0 || sizes[k] > 0);
  }
  if (!is_sized)
    in.error("Command 'input': raw file '%s', invalid specified dimensions %gx%gx%gx%g.", in.given.c_str(),
             rounded[0], rounded[1], rounded[2], rounded[3]);
  if (offset)
    in.print("Input raw file '%s' (offset: %lu) with type '%s' at position%s", in.given.c_str(), offset, type,
             in.positions);
  else
    in.print("Input raw file '%s' with type '%s' at position%s", in.given.c_str(), type, in.positions);
  images.assign(1);
  const bool is_typed = with_pixel_type(type, [&](auto zero) {
    using T = decltype(zero);
    if constexpr (std::is_same<T, float>::value)
      images[0]._load_raw(nullptr, in.file.c_str(), sizes[0], sizes[1], sizes[2], sizes[3], false, false, offset);
    else
      Lumo<float>(Lumo<T>::get_load_raw(in.file.c_str(), sizes[0], sizes[1], sizes[2], sizes[3], false, false, offset))
          .move_to(images[0]);
  });
  if (!is_typed)
    in.error("Command 'input': raw file '%s', invalid specified pixel type '%s'.\n", in.given.c_str(), type);
}

// The frames of a TIFF file: all, one, or a range with a step.
// An OFF mesh as one flat 3D object. The flattening checks every primitive, so face indices
// beyond the vertices fail here instead of reaching later 3D commands.
void read_off(input_file_state &in, LumoList<float> &images) {
  in.print("Input 3D object '%s' at position%s", in.given.c_str(), in.positions);
  if (!in.options.empty())
    in.error("Command 'input': File '%s', format does not take any input options (options '%s' specified).",
             in.given.c_str(), in.options.c_str());
  Lumo<float> vertices;
  LumoList<unsigned int> primitives;
  LumoList<float> colors;
  vertices._load_off(primitives, colors, nullptr, in.file.c_str());
  const Lumo<float> opacities(1, primitives._count, 1, 1, 1.0f);
  images.assign(1);
  vertices.get_object3dtoLumo3d(primitives, colors, opacities, true).move_to(images[0]);
}

void read_tiff(input_file_state & in, LumoList<float> &images) {
  float v[3] = {0, 0, 1};
  const int got = std::sscanf(in.options.c_str(), "%f,%f,%f", v, v + 1, v + 2);
  unsigned int first = 0, last = ~0U, step = 1;
  if (got <= 0) {
    if (!in.options.empty())
      in.error("Command 'input': TIFF file '%s', invalid file options '%s'.", in.given.c_str(), in.options.c_str());
    in.print("Input all frames of TIFF file '%s' at position%s", in.given.c_str(), in.positions);
  } else {
    if (!nearest_uint(v[0], first) || !nearest_uint(v[1], last) || !nearest_uint(v[2], step))
      in.error("Command 'input': TIFF file '%s', invalid file options '%s'.", in.given.c_str(), in.options.c_str());
    if (got == 1) {
      last = first;
      step = 1;
      in.print("Input frames %g of TIFF file '%s' at position%s", (double)first, in.given.c_str(), in.positions);
    } else
      in.print("Input frames %g...%g:%g of TIFF file '%s' at position%s", (double)first, (double)last, (double)step,
               in.given.c_str(), in.positions);
  }
  images.load_tiff(in.file.c_str(), first, last, step, nullptr, nullptr);
}

// A YUV sequence: frame size, chroma subsampling, and all frames, one, or a range with a step.
void read_yuv(input_file_state &in, LumoList<float> &images) {
  float v[6] = {0, 1, 444, 0, 0, 1};
  const char *const given = in.given.c_str();
  const int got = std::sscanf(in.options.c_str(), "%f,%f,%f,%f,%f,%f", v, v + 1, v + 2, v + 3, v + 4, v + 5);
  if (got < 1) in.error("Command 'input': YUV file '%s', invalid or missing file options '%s'.", given, in.options.c_str());
  unsigned int w = 0, h = 0, code = 0, first = 0, last = ~0U, step = 1;
  if (!nearest_uint(v[0], w) || !nearest_uint(v[1], h) || !w || !h)
    in.error("Command 'input': YUV file '%s', specified dimensions (%g,%g) are invalid.", given,
             std::floor((double)v[0] + 0.5), std::floor((double)v[1] + 0.5));
  if (!nearest_uint(v[2], code) || (code != 420 && code != 422 && code != 444))
    in.error("Command 'input': YUV file '%s', specified chroma subsampling '%g' is invalid.", given, (double)v[2]);
  if (!nearest_uint(v[3], first) || (got > 4 && (!nearest_uint(v[4], last) || !nearest_uint(v[5], step))))
    in.error("Command 'input': YUV file '%s', invalid or missing file options '%s'.", given, in.options.c_str());
  const unsigned int digits[3] = {code / 100, code / 10 % 10, code % 10};
  if (got <= 3) {
    first = 0, last = ~0U, step = 1;
    in.print("Input all frames of YUV-%u:%u:%u file '%s' at position%s", digits[0], digits[1], digits[2], given,
             in.positions);
  } else if (got == 4) {
    last = first, step = 1;
    in.print("Input frames %g of YUV-%u:%u:%u file '%s' at position%s", (double)first, digits[0], digits[1], digits[2],
             given, in.positions);
  } else {
    in.print("Input frames %g...%g:%g of YUV-%u:%u:%u file '%s' at position%s", (double)first, (double)last,
             (double)step, digits[0], digits[1], digits[2], given, in.positions);
  }
  images._load_yuv(nullptr, in.file.c_str(), w, h, code, first, last, step, true);
}

// The frames of a video: all, one, or a range with a step (the last frame -1 for the end).
void read_video(input_file_state &in, LumoList<float> &images) {
  const char *const o = in.options.c_str();
  const char *const given = in.given.c_str();
  float first = 0, last = 0, step = 1;
  char end;
  unsigned int from = 0, to = ~0U, every = 1;
  const auto invalid = [&] {
    in.error("Command 'input': video file '%s', invalid file options '%s'.", given, o);
  };
  const int got2 = std::sscanf(o, "%f,%f%c", &first, &last, &end);
  const bool is_range = got2 == 2 || std::sscanf(o, "%f,%f,%f%c", &first, &last, &step, &end) == 3;
  if (is_range) {
    if (!(first >= 0) || !(step >= 0) || !(last >= first || last == -1)) invalid();
    if (!nearest_uint(std::floor(first), from) || !nearest_uint(step, every)) invalid();
    if (last == -1) {
      in.print("Input frames %u...(last):%g of file '%s' at position%s", from, (double)every, given, in.positions);
    } else {
      if (!nearest_uint(std::floor(last), to)) invalid();
      in.print("Input frames %u...%u:%g of file '%s' at position%s", from, to, (double)every, given, in.positions);
    }
  } else if (std::sscanf(o, "%f%c", &first, &end) == 1) {
    if (!(first >= 0) || !nearest_uint(std::floor(first), from)) invalid();
    to = from;
    in.print("Input frame %u of file '%s' at position%s", from, given, in.positions);
  } else if (!*o) {
    in.print("Input all frames of file '%s' at position%s", given, in.positions);
  } else {
    invalid();
  }
  images.load_video(in.file.c_str(), from, to, every);
}

// Every other file, through the library's load dispatch; names from a names image when the
// list ends with one.
void read_other_format(input_file_state & in, bool is_explicit, const char *argument, LumoList<float> &images,
                       LumoList<char> &names) {
  in.print("Input file '%s' at position%s", in.given.c_str(), in.positions);
  if (!in.options.empty())
    in.error("Command 'input': File '%s', format does not take any input options (options '%s' specified).",
             in.given.c_str(), in.options.c_str());
  try {
    try {
      images.load(in.file.c_str());
    } catch (const LumoIOException &) {
      if (in.is_network) in.error("Command 'input': Unable to load image file '%s' from network.", in.given.c_str());
      throw;
    }
    if (!take_fvz_names(images, names)) name_images(in, images, names);
  } catch (const LumoException &) {
    // What can be opened is reported as its reader found it; the rest is an unknown name.
    std::FILE *const file = std::fopen(in.file.c_str(), "rb");
    if (file) {
      std::fclose(file);
      throw;
    }
    unknown_file(in, is_explicit, argument);
  }
}

}  // namespace

bool input_file(frame &f, const char *argument, bool is_explicit, const char *positions_text,
                LumoList<float> &new_images, LumoList<char> &new_names) {
  const file_argument arg = read_file_argument(argument, true);
  input_file_state in{f, positions_text, arg.file, arg.options, arg.file};

  // Downloads and temporary names are removed on every way out, errors included.
  lumo::scoped_removal downloaded, temporary;
  if (starts_with_no_case(in.file, "http://") || starts_with_no_case(in.file, "https://")) {
    // Definitions are run: they come over https only, with the certificate checked and never a
    // redirection elsewhere. Images may come over plain http.
    const bool is_definitions =
        arg.prefix.empty() ? extension_of(in.file, true) == "frov" : !strcasecmp(arg.prefix.c_str(), "frov");
    if (is_definitions && !starts_with_no_case(in.file, "https://")) {
      announce_command_file(in);
      in.error("Command 'input': Unable to load custom command file '%s' from network.", in.given.c_str());
    }
    char local[256] = {0};
    try {
      lumo::load_network(in.file.c_str(), local, 0, false, nullptr, is_definitions);
    } catch (const LumoIOException &) {
      in.print("Input file '%s' at position%s", in.given.c_str(), in.positions);
      char text[81];
      lumo::strellipsize(argument, text, 80, false);
      f.interpreter.error(f.images, nullptr, nullptr, "Unreachable network file '%s'.", text);
    }
    downloaded.reset(local);
    in.file = local;
    in.is_network = true;
  }
  if (!arg.prefix.empty()) {
    if (is_standard_stream(in.file)) {
      in.file = "-." + arg.prefix;
    } else {
      // A link named with the prefix's extension to the file; a copy where no link can be made.
      const std::string suffix = "." + arg.prefix;
      char *const real = realpath(in.file.c_str(), nullptr);
      std::string link;
      if (real) {
        try {
          link = lumo::temporary_link(real, suffix.c_str());
        } catch (const LumoIOException &) {
        }
        std::free(real);
      }
      if (link.empty()) {
        std::FILE *const probe = std::fopen(in.file.c_str(), "rb");
        if (probe) {
          std::fclose(probe);
          link = lumo::temporary_file(suffix.c_str());
          temporary.reset(link);
          lumo::copy_whole_file(in.file.c_str(), link.c_str());
          in.file = link;
          link.clear();
        }
      }
      if (!link.empty()) {
        temporary.reset(link);
        in.file = link;
      }
    }
  }

  const std::string ext = extension_of(in.file, true);
  std::string detected;
  // A missing raw or TIFF file is reported by its reader, in the words the library uses for any
  // file it can not open.
  const bool is_named_by_reader = ext == "raw" || ext == "tif" || ext == "tiff";
  std::FILE *const file = is_standard_stream(in.file) ? nullptr : std::fopen(in.file.c_str(), "rb");
  if (!is_standard_stream(in.file) && !file && !is_named_by_reader) unknown_file(in, is_explicit, argument);
  if (file) {
    struct stat st = {};
    const bool is_empty_file = !fstat(fileno(file), &st) && S_ISREG(st.st_mode) && st.st_size == 0;
    // A name without extension is typed by its first bytes.
    if (!is_empty_file && ext.empty() && !S_ISDIR(st.st_mode)) {
      const char *const type = lumo::ftype(file, in.file.c_str());
      if (type) detected = type;
    }
    std::fclose(file);
    if (is_empty_file) {
      in.print("Input file '%s' at position%s", in.given.c_str(), in.positions);
      new_images.assign(1);
      name_images(in, new_images, new_names);
      return true;
    }
  }

  if (ext == "frov") {
    read_command_file(in);
    return false;
  }
  if (ext == "fvz") {
    read_fvz(in, new_images, new_names);
    return true;
  }
  if (ext == "lumo" && !in.options.empty()) {
    read_lumo_crop(in, new_images);
  } else if (ext == "lumo" || ext == "lumoz") {
    in.print("Input file '%s' at position%s", in.given.c_str(), in.positions);
    new_images._load_lumo(nullptr, in.file.c_str());
  } else if (ext == "raw") {
    read_raw(in, new_images);
  } else if (ext == "tif" || ext == "tiff" || detected == "tif") {
    read_tiff(in, new_images);
  } else if (ext == "off" || detected == "off") {
    read_off(in, new_images);
  } else if (ext == "yuv") {
    read_yuv(in, new_images);
  } else if (is_video(ext)) {
    read_video(in, new_images);
  } else {
    read_other_format(in, is_explicit, argument, new_images, new_names);
    return true;
  }
  name_images(in, new_images, new_names);
  return true;
}

}  // namespace frov_run

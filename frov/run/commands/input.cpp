// The input command, and the input of items that are no command: an empty image, copies of
// images, new images of given sizes (black, or filled from values or a formula), arrays of
// values, and files (frov/run/commands/input_files.cpp). The new images are built apart and
// inserted at the end, so a failing argument leaves the lists as they were.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frov/core/shared_lists.h"
#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "frov/run/item.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// One execution of input: its argument, where the new images go, and the new images.
struct input_state {
  frame &f;
  const char *argument;      // substituted, protected characters as they are
  Lumo<char> arg_input;      // the argument with the protected characters restored
  char argument_text[81];    // the argument cut for messages
  Lumo<unsigned int> positions;
  Lumo<char> new_name;       // a name of the position selection that no image carried
  Lumo<char> positions_text; // the "%s" of "position%s"
  LumoList<float> images;
  LumoList<char> names;

  input_state(frame &f, const char *argument) : f(f), argument(argument) {
    arg_input = Lumo<char>::string(argument);
    frov::strreplace_fw(arg_input._data);
    lumo::strellipsize(argument, argument_text, 80, false);
  }

  [[noreturn]] void invalid_argument() {
    f.interpreter.error(f.images, nullptr, "input", "Command 'input': Invalid argument '%s'.", argument_text);
  }
  template<typename... Args>
  void print(const char *format, Args... args) {
    f.interpreter.print(f.images, nullptr, format, args...);
  }
  void add(Lumo<float> &img, Lumo<char> &&name) {
    img.move_to(images);
    name.move_to(names);
  }
};

// Form 1: "0".
bool read_empty_image(input_state &in) {
  if (std::strcmp(in.arg_input._data, "0")) return false;
  in.print("Input empty image at position%s", in.positions_text._data);
  Lumo<float> empty;
  in.add(empty, Lumo<char>::string("[empty]"));
  return true;
}

// Form 2: "[selection]" or "[selection]xN".
bool read_copies(input_state &in) {
  frame &f = in.f;
  char selection[256], bracket = 0, end;
  float count = 1;
  const char *const text = in.arg_input._data;
  const bool is_one = std::sscanf(text, "[%255[a-zA-Z_0-9%.eE%^,:+-]%c%c", selection, &bracket, &end) == 2 &&
                      bracket == ']';
  if (!is_one && std::sscanf(text, "[%255[a-zA-Z_0-9%.eE%^,:+-]]x%f%c", selection, &count, &end) != 2) return false;
  const Lumo<unsigned int> sources = f.interpreter.selection2lumo(selection, f.images._count, f.names, "input");
  frov_core::refuse_images_in_use(f.interpreter, f.images, f.names, sources, "input");
  int copies;
  if (!nearest_int(count, copies) || copies <= 0) in.invalid_argument();
  Lumo<char> sources_text = Lumo<char>::string("");
  if (f.is_verbose) f.interpreter.selection2string(sources, f.names, 1, sources_text);
  if (copies == 1) in.print("Input copy of image%s at position%s", sources_text._data, in.positions_text._data);
  else in.print("Input %u copies of image%s at position%s", (unsigned int)copies, sources_text._data,
                in.positions_text._data);
  const unsigned int k = sources.is_empty() ? 0 : (unsigned int)sources.size();
  for (int c = 0; c < copies; ++c)
    for (unsigned int l = 0; l < k; ++l) {
      Lumo<float> copy(f.images[sources[l]], false);
      in.add(copy, f.names[sources[l]].get_copymark());
    }
  return true;
}

// Form 3: up to four sizes (numbers, percentages of the last image, references), then values.
bool read_new_image(input_state &in) {
  frame &f = in.f;
  const char *const text = in.arg_input._data;
#define FROV_INPUT_TOKEN_ "%255[][a-zA-Z0-9_.eE%+-]"
  static const char *const patterns[] = {
      FROV_INPUT_TOKEN_ "%c",
      FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "%c",
      FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "%c",
      FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "%c",
  };
  static const char *const with_values =
      FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ "," FROV_INPUT_TOKEN_ ",%c";
#undef FROV_INPUT_TOKEN_
  char tokens[4][256], end;
  char *const t[4] = {tokens[0], tokens[1], tokens[2], tokens[3]};
  unsigned int nb = 0;
  for (unsigned int m = 1; m <= 4 && !nb; ++m)
    if (std::sscanf(text, patterns[m - 1], t[0], m > 1 ? t[1] : &end, m > 2 ? t[2] : &end, m > 3 ? t[3] : &end,
                    &end) == (int)m)
      nb = m;
  bool has_values = false;
  if (!nb && std::sscanf(text, with_values, t[0], t[1], t[2], t[3], &end) == 5) nb = 4, has_values = true;
  if (!nb) return false;

  const Lumo<float> &last = f.images._count ? f.images.back() : Lumo<float>::const_empty();
  int sizes[4] = {1, 1, 1, 1};
  for (unsigned int k = 0; k < nb; ++k) {
    unsigned int ind;
    float value;
    char sign = 0, after;
    if (f.read_image_reference(t[k], ind, "input")) {
      const unsigned int d = size_along(f.images[ind], k);
      sizes[k] = d > 0x7FFFFFFFU ? -1 : (int)d;
    } else if (std::sscanf(t[k], "%f%c", &value, &after) == 1 && value >= 1) {
      if (!nearest_int(value, sizes[k])) in.invalid_argument();
    } else if (std::sscanf(t[k], "%f%c%c", &value, &sign, &after) == 2 && sign == '%' && value > 0) {
      const float size = std::round(value * 0.01f * size_along(last, k));
      if (!nearest_int(size, sizes[k])) in.invalid_argument();
      if (!sizes[k]) sizes[k] = 1;
    } else {
      return false;
    }
  }
  for (const int size : sizes)
    if (size <= 0) in.invalid_argument();

  Lumo<float> img;
  if (!has_values) {
    in.print("Input black image at position%s", in.positions_text._data);
    img.assign(sizes[0], sizes[1], sizes[2], sizes[3], 0.0f);
    in.add(img, Lumo<char>::string("[unnamed]"));
    return true;
  }
  const std::size_t offset = std::strlen(t[0]) + std::strlen(t[1]) + std::strlen(t[2]) + std::strlen(t[3]) + 4;
  Lumo<char> values = Lumo<char>::string(text + offset);
  lumo::strpare(values._data, '\'', true, false);
  frov::strreplace_fw(values._data);
  const std::size_t length = std::strlen(values._data);
  if (length > 71)
    in.print("Input image at position%s, with values '%.32s(...)%s'", in.positions_text._data, values._data,
             values._data + length - 34);
  else
    in.print("Input image at position%s, with values '%s'", in.positions_text._data, values._data);
  img.assign(sizes[0], sizes[1], sizes[2], sizes[3]);
  img._fill(values._data, true, true, &f.images, &f.images, "fill", nullptr);
  char name[256];
  std::snprintf(name, sizeof(name), "[image of '%s']", values._data);
  in.add(img, Lumo<char>::string(name));
  return true;
}

// Form 4: "(v,v;v,v/v^v)": ',' next column, ';' next row, '/' next slice, '^' next channel.
bool read_array(input_state &in) {
  const char *const text = in.arg_input._data;
  const std::size_t length = std::strlen(text);
  if (length < 2 || text[0] != '(' || text[length - 1] != ')') return false;
  struct entry {
    unsigned int x, y, z, c;
    float value;
  };
  std::vector<entry> entries;
  unsigned int x = 0, y = 0, z = 0, c = 0, max_x = 0, max_y = 0, max_z = 0;
  static const char *const token_characters = "0123456789.eE+-infa";
  for (const char *p = text + 1; *p;) {
    const std::size_t l = std::strspn(p, token_characters);
    if (l > 255) in.invalid_argument();
    const char separator = p[l];
    if (!separator) in.invalid_argument();
    char token[256], after;
    std::memcpy(token, p, l);
    token[l] = 0;
    double value;
    if (std::sscanf(token, "%lf%c", &value, &after) != 1) in.invalid_argument();
    if (!std::strchr(",;/^)", separator)) in.invalid_argument();
    entries.push_back({x, y, z, c, (float)value});
    if (x > max_x) max_x = x;
    if (y > max_y) max_y = y;
    if (z > max_z) max_z = z;
    switch (separator) {
      case ',': ++x; break;
      case ';': ++y; x = 0; break;
      case '/': ++z; x = y = 0; break;
      case '^': ++c; x = y = z = 0; break;
      default: break;
    }
    p += l + 1;
  }
  in.print("Input image at position%s, with values %s", in.positions_text._data,
           in.f.is_verbose ? in.argument_text : "");
  // Growing the image value by value and cutting it to the largest position at the end gives
  // this same image: every value not written is 0.
  Lumo<float> img(max_x + 1, max_y + 1, max_z + 1, c + 1, 0.0f);
  for (const entry &e : entries) img(e.x, e.y, e.z, e.c) = e.value;
  in.add(img, Lumo<char>::string(text));
  return true;
}

// Completes the log line with what came in (the line was printed when is_verbose holds).
void print_result(input_state &in) {
  if (!in.f.is_verbose) return;
  const LumoList<float> &images = in.images;
  lumo::mutex_guard lock(29);
  std::FILE *const out = lumo::output();
  if (!images._count) {
    std::fprintf(out, " (no available data).");
  } else if (images._count == 1 && images[0].is_Lumo3d(false)) {
    std::fprintf(out, " (%u vertices, %u primitives).", lumo::value_cast<unsigned int>(images[0][6]),
                 lumo::value_cast<unsigned int>(images[0][7]));
  } else if (images._count == 1) {
    const Lumo<float> &img = images[0];
    std::fprintf(out, " (1 image %dx%dx%dx%d).", img.width(), img.height(), img.depth(), img.spectrum());
  } else {
    const Lumo<float> &a = images[0], &b = images.back();
    std::fprintf(out, " (%u images [0] = %dx%dx%dx%d, %s[%u] = %dx%dx%dx%d).", images._count, a.width(), a.height(),
                 a.depth(), a.spectrum(), images._count > 2 ? "(...)," : "", images._count - 1, b.width(), b.height(),
                 b.depth(), b.spectrum());
  }
  std::fflush(out);
}

// The new images go to every position: copies to all but the last, the images themselves there.
void insert(input_state &in) {
  frame &f = in.f;
  const unsigned int m = in.images._count, n = (unsigned int)in.positions.size();
  if (!m) in.names.assign();
  unsigned int offset = 0, first = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int at = in.positions[k] + offset;
    if (!k) first = at;
    if (k + 1 < n) {
      f.images.insert(in.images, at);
      f.names.insert(in.names, at);
    } else {
      in.images.move_to(f.images, at);
      in.names.move_to(f.names, at);
    }
    offset += m;
  }
  // The set-aside name is the first new image's; with no new image there is nothing to name.
  if (m && in.new_name._data) f.names[first] = in.new_name;
  f.images_changed();
}

void input(frame &f, const char *argument, bool is_explicit) {
  input_state in(f, argument);
  if (is_explicit && f.is_explicit_selection && !f.selection.is_empty()) {
    in.positions = f.selection;
    in.new_name = f.new_image_name;
  } else {
    in.positions.assign(1, 1);
    in.positions[0] = f.images._count;
  }
  in.positions_text = Lumo<char>::string("");
  if (f.is_verbose) f.interpreter.selection2string(in.positions, f.names, 0, in.positions_text);

  if (!read_empty_image(in) && !read_copies(in) && !read_new_image(in) && !read_array(in) &&
      !input_file(f, in.argument, is_explicit, in.positions_text._data, in.images, in.names))
    return;  // definitions were added, no image comes in
  print_result(in);
  insert(in);
}

}  // namespace

bool run_input(frame &f) {
  if (f.is_plus) return false;
  input(f, f.argument(), true);
  f.consume_argument();
  return true;
}

// The item itself, prefix included, is the argument; the item after it runs next.
void input_item(frame &f) { input(f, f.substituted._data, false); }

}  // namespace frov_run

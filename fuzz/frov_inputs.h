// What the interpreter fuzzers do with one input: the splitter of command lines, the selection
// parser and definition texts and files. The regression tests replay their findings through the
// same code. Every function returns false when an invariant of its result does not hold.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "frov/frov.h"

namespace frov_fuzz {

using namespace lumo_library;

// One interpreter per fuzzer process, quiet: its messages would only slow the fuzzer down.
inline frov &interpreter() {
  static frov *const instance = [] {
    frov *const f = new frov;
    f->verbosity_level = -1;
    return f;
  }();
  return *instance;
}

inline std::string text_of(const std::uint8_t *data, std::size_t size) {
  std::string text((const char *)data, size);
  text.resize(std::strlen(text.c_str()));
  return text;
}

inline bool split_input(frov &f, const std::uint8_t *data, std::size_t size) {
  const std::string line = text_of(data, size);
  LumoList<char> items;
  try {
    items = f.commands_line_to_LumoList(line.c_str());
  } catch (const frov_exception &) {
    return true;
  }
  std::size_t total = 0;
  for (const Lumo<char> &item : items) {
    if (!item._data || item._width != std::strlen(item._data) + 1 || item._height != 1) return false;
    total += item._width - 1;
    std::vector<char> escaped(4 * item._width + 1);
    if (frov::strescape(item._data, escaped.data()) != std::strlen(escaped.data())) return false;
    const char *const base = frov::basename(item._data);
    if (base < item._data || base > item._data + item._width - 1) return false;
  }
  // No item is longer than the line, and the items together hold no more than it.
  return total <= line.size();
}

// The first two bytes give the number of candidates, the third the flags, the rest the text.
inline bool selection_input(frov &f, const std::uint8_t *data, std::size_t size) {
  if (size < 3) return true;
  const unsigned int n = ((unsigned int)data[0] | ((unsigned int)data[1] << 8)) % 4097;
  const bool is_selection = data[2] & 1, has_receiver = data[2] & 2;
  const std::string text = text_of(data + 3, size - 3);
  static const char *const labels[] = {"a", "b", "a", "", "c_1", "[unnamed]", "dir/x.png"};
  LumoList<char> names;
  for (unsigned int k = 0; k < n && k < 7; ++k) Lumo<char>::string(labels[k]).move_to(names);
  Lumo<char> new_name;
  Lumo<unsigned int> sel;
  try {
    sel = f.selection2lumo(text.c_str(), n, names, "fuzz", is_selection, has_receiver ? &new_name : nullptr);
  } catch (const frov_exception &) {
    return true;
  }
  const unsigned int count = sel.is_empty() ? 0U : (unsigned int)sel.size();
  if (count && (sel._width != 1 || sel._height != count)) return false;
  for (unsigned int k = 0; k < count; ++k)
    if (sel[k] >= n || (k && sel[k - 1] >= sel[k])) return false;
  Lumo<char> res;
  for (unsigned int mode = 0; mode < 3; ++mode) {
    f.selection2string(sel, names, mode, res);
    if (res._width != 256 || std::strlen(res._data) > 255) return false;
  }
  if (count && n <= 64) {
    LumoList<float> images(n);
    LumoList<char> image_names(n);
    f.remove_images(images, image_names, sel, 0, count - 1);
    if (images._count != n - count || image_names._count != n - count) return false;
  }
  return true;
}

// Every slot sorted, unique and hashed right; the three tables of the same length.
inline bool tables_are_sound(const frov &f) {
  for (unsigned int s = 0; s < 128; ++s) {
    const LumoList<char> &names = f.command_names[s];
    if (f.command_bodies[s]._count != names._count || f.command_arg_flags[s]._count != names._count) return false;
    for (unsigned int k = 0; k < names._count; ++k) {
      if (!names[k]._data || frov::hashcode(names[k]._data, false) != s) return false;
      if (k && std::strcmp(names[k - 1]._data, names[k]._data) >= 0) return false;
      const Lumo<char> &body = f.command_bodies[s][k], &flag = f.command_arg_flags[s][k];
      if (!body._data || body._data[body.size() - 1] || flag.size() != 1 || (unsigned char)flag[0] > 1) return false;
    }
  }
  return true;
}

inline void clear_tables(frov &f) {
  for (unsigned int s = 0; s < 128; ++s) {
    f.command_names[s].assign();
    f.command_bodies[s].assign();
    f.command_arg_flags[s].assign();
  }
  f.command_files.assign();
}

struct bytes_stream {
  const std::uint8_t *data;
  std::size_t size, position;
};

inline ssize_t stream_read(void *cookie, char *buffer, std::size_t n) {
  bytes_stream &s = *(bytes_stream *)cookie;
  const std::size_t k = n < s.size - s.position ? n : s.size - s.position;
  std::memcpy(buffer, s.data + s.position, k);
  s.position += k;
  return (ssize_t)k;
}

inline int stream_seek(void *cookie, off64_t *offset, int whence) {
  bytes_stream &s = *(bytes_stream *)cookie;
  const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off64_t)s.position : (off64_t)s.size;
  const off64_t target = base + *offset;
  if (target < 0 || (std::size_t)target > s.size) return -1;
  s.position = (std::size_t)target;
  *offset = target;
  return 0;
}

// The first byte chooses the form: text without a file name, text with one, or a file.
inline bool commands_input(frov &f, const std::uint8_t *data, std::size_t size) {
  if (!size) return true;
  clear_tables(f);
  const unsigned int form = data[0] % 3;
  unsigned int count_new = 0, count_replaced = 0;
  try {
    if (form < 2) {
      const std::string text = text_of(data + 1, size - 1);
      f.add_commands(text.c_str(), form ? "fuzz.frov" : nullptr, &count_new, &count_replaced);
    } else {
      bytes_stream stream = {data + 1, size - 1, 0};
      cookie_io_functions_t functions = {stream_read, nullptr, stream_seek, nullptr};
      std::FILE *const file = fopencookie(&stream, "r", functions);
      if (!file) return true;
      try {
        f.add_commands(file, "fuzz.frov", &count_new, &count_replaced);
      } catch (...) {
        std::fclose(file);
        throw;
      }
      std::fclose(file);
    }
  } catch (const frov_exception &) {
    return tables_are_sound(f);
  }
  unsigned int stored = 0;
  for (unsigned int s = 0; s < 128; ++s) stored += f.command_names[s]._count;
  return tables_are_sound(f) && stored == count_new;
}

// Expressions whose evaluation may never end (the loops of the expression language) or is slow
// by design (images resized to any size) are not run; the interpreter's own loops, and the
// threads of `parallel`, end when the time budget sets the abort flag.
inline bool is_runnable(const std::string &line) {
  std::string packed;
  for (const char ch : line)
    if ((signed char)ch > ' ') packed += ch;
  for (const char *heavy : {"do(", "while(", "for(", "resize("})
    if (packed.find(heavy) != std::string::npos) return false;
  return true;
}

// The line run on two small images by a fresh, quiet interpreter, for at most 200 ms.
inline bool run_input(const std::uint8_t *data, std::size_t size) {
  static const bool is_set = [] {
    lumo::output(std::fopen("/dev/null", "w"));
    return true;
  }();
  (void)is_set;
  const std::string line = text_of(data, size);
  if (!is_runnable(line)) return true;
  LumoList<float> images;
  LumoList<char> names;
  Lumo<float> a(3, 2, 1, 2), b(1, 1, 1, 1, 7.0f);
  for (std::uint64_t k = 0; k < a.size(); ++k) a[k] = (float)k;
  a.move_to(images);
  b.move_to(images);
  Lumo<char>::string("a.png").move_to(names);
  Lumo<char>::string("[unnamed]").move_to(names);

  bool is_abort = false, is_done = false;
  std::mutex lock;
  std::condition_variable done;
  std::thread budget([&] {
    std::unique_lock<std::mutex> guard(lock);
    if (!done.wait_for(guard, std::chrono::milliseconds(200), [&] { return is_done; })) is_abort = true;
  });
  try {
    frov f;
    f.verbosity_level = -1;
    f.run(line.c_str(), images, names, nullptr, &is_abort);
  } catch (const frov_exception &) {
  } catch (const std::bad_alloc &) {
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    is_done = true;
  }
  done.notify_one();
  budget.join();
  return images._count == names._count;
}

}  // namespace frov_fuzz

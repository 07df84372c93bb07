// OFF meshes: the writer of unflattened 3D objects (byte or float colours) and the reader.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {
namespace {

// Appends numbers as the C formatter's "%u" and "%f" print them, without its per-call cost.
class text_out {
 public:
  explicit text_out(std::string &text) : _text(text) {}
  void put(const char *s) { _text += s; }
  void put(char c) { _text += c; }
  void put_unsigned(unsigned int v) {
    char buffer[16];
    _text.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), v).ptr);
  }
  // A float times 10^6 is exact in double (24 + 14 significant bits), so rounding that product to
  // the nearest integer, ties to even, gives the six decimals the C formatter prints.
  void put_fixed(float v) {
    const double scaled = std::fabs((double)v * 1e6);
    if (!(scaled < 9e18)) {
      char buffer[400];
      const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), (double)v, std::chars_format::fixed, 6);
      _text.append(buffer, r.ptr);
      return;
    }
    const std::uint64_t units = (std::uint64_t)std::nearbyint(scaled);
    char buffer[32];
    char *p = buffer + sizeof(buffer);
    std::uint64_t rest = units;
    for (int k = 0; k < 6; ++k, rest /= 10) *--p = (char)('0' + rest % 10);
    *--p = '.';
    do *--p = (char)('0' + rest % 10);
    while (rest /= 10);
    if (std::signbit(v)) *--p = '-';
    _text.append(p, buffer + sizeof(buffer));
  }

 private:
  std::string &_text;
};

// Chunks of lines formatted side by side, written in order.
constexpr std::uint64_t lines_per_chunk = 32768;
constexpr std::uint64_t chunks_per_round = 64;

template<typename F>
void write_lines(std::FILE *f, std::uint64_t count, F &&format_line, const std::function<void()> &failed) {
  std::vector<std::string> texts(chunks_per_round);
  for (std::uint64_t first = 0; first < count; first += lines_per_chunk * chunks_per_round) {
    const std::uint64_t lines = std::min(count - first, lines_per_chunk * chunks_per_round);
    const std::uint64_t chunks = (lines - 1) / lines_per_chunk + 1;
    lumo::parallel_for(chunks, lumo::is_parallel(lines >= 65536), [&](std::uint64_t c) {
      std::string &text = texts[c];
      text.clear();
      text_out out(text);
      const std::uint64_t begin = first + c * lines_per_chunk, end = std::min(first + lines, begin + lines_per_chunk);
      for (std::uint64_t k = begin; k < end; ++k) format_line(out, k);
    });
    for (std::uint64_t c = 0; c < chunks; ++c)
      if (std::fwrite(texts[c].data(), 1, texts[c].size(), f) != texts[c].size()) failed();
  }
}

// The single-precision product by 1/255 of every colour written.
constexpr float to_unit = 1.0f / 255.0f;

template<typename tc>
void colour_of(const Lumo<unsigned int> &primitive, const Lumo<tc> &colour, float rgb[3]) {
  const std::uint64_t n = primitive.size();
  if (n == 6 || n == 9 || n == 12) {
    // A texture: its colour at the first texture coordinates, clamped; a texture of fewer than
    // three channels repeats its last one.
    const unsigned int corners = (unsigned int)(n / 3);
    const int u = (int)primitive[corners], v = (int)primitive[corners + 1];
    for (int c = 0; c < 3; ++c) {
      const int channel = c < (int)colour._spectrum ? c : (int)colour._spectrum - 1;
      rgb[c] = (float)colour.atXY(u < 0 ? 0 : u, v < 0 ? 0 : v, 0, channel) * to_unit;
    }
    return;
  }
  const std::uint64_t s = colour.size();
  rgb[0] = (float)colour[0] * to_unit;
  rgb[1] = s > 1 ? (float)colour[1] * to_unit : rgb[0];
  rgb[2] = s > 2 ? (float)colour[2] * to_unit : rgb[1];
}

// A line as the reader takes it: at most 255 characters up to its end.
struct text_range {
  const char *begin, *end;
  bool is_empty() const { return begin == end; }
};

// The text of a file, read line by line (each line followed by the white space after it) or
// number by number.
class off_text {
 public:
  off_text(const char *begin, const char *end) : _p(begin), _end(end) {}
  bool at_end() const { return _p >= _end; }
  const char *position() const { return _p; }
  void skip_space() {
    while (_p < _end && is_space(*_p)) ++_p;
  }
  // The next line (cut at 255 characters), white space after it skipped.
  text_range line() {
    const char *const start = _p;
    const char *const limit = _end - _p > 255 ? _p + 255 : _end;
    const char *const newline = (const char *)std::memchr(_p, '\n', (std::size_t)(limit - _p));
    _p = newline ? newline : limit;
    const text_range res{start, _p};
    skip_space();
    return res;
  }
  // The next line that is not a comment; false at the end of the text.
  bool content_line(text_range &res) {
    while (!at_end()) {
      res = line();
      if (res.is_empty() || *res.begin != '#') return true;
    }
    return false;
  }
  // An unsigned number as "%u" reads it: white space first, an optional sign.
  bool read_unsigned(unsigned int &v) {
    const char *p = _p;
    while (p < _end && is_space(*p)) ++p;
    if (!read_unsigned_at(p, _end, v)) return false;
    _p = p;
    return true;
  }
  void skip_line() {
    const char *const newline = (const char *)std::memchr(_p, '\n', (std::size_t)(_end - _p));
    _p = newline ? newline : _end;
    skip_space();
  }
  static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  // The digits at p (an optional sign first), p moved past them; false when there are none.
  static bool read_unsigned_at(const char *&p, const char *end, unsigned int &v) {
    const char *q = p;
    bool is_negative = false;
    if (q < end && (*q == '+' || *q == '-')) is_negative = *(q++) == '-';
    if (q >= end || *q < '0' || *q > '9') return false;
    std::uint64_t value = 0;
    for (; q < end && *q >= '0' && *q <= '9'; ++q) {
      value = value * 10 + (unsigned int)(*q - '0');
      if (value > 0xFFFFFFFFULL) value = 0x100000000ULL;
    }
    v = value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : is_negative ? 0U - (unsigned int)value : (unsigned int)value;
    p = q;
    return true;
  }

 private:
  const char *_p, *_end;
};

// Up to count floating-point numbers from the start of a line, as "%f" reads them; the count read.
unsigned int read_floats(text_range text, float *values, unsigned int count) {
  const char *p = text.begin, *const end = text.end;
  unsigned int k = 0;
  for (; k < count; ++k) {
    while (p < end && off_text::is_space(*p)) ++p;
    if (p >= end) break;
    const char *const q = p + (*p == '+' && p + 1 < end && *(p + 1) != '-' && *(p + 1) != '+' ? 1 : 0);
    float v = 0;
    const std::from_chars_result r = std::from_chars(q, end, v);
    if (r.ec == std::errc() && !(r.ptr < end && (*r.ptr == 'x' || *r.ptr == 'X'))) {
      values[k] = v;
      p = r.ptr;
      continue;
    }
    // Hexadecimal forms and values out of range: the C reader's own rules, on a copy that ends.
    char copy[256];
    const std::size_t n = (std::size_t)(end - p) < sizeof(copy) - 1 ? (std::size_t)(end - p) : sizeof(copy) - 1;
    std::memcpy(copy, p, n);
    copy[n] = 0;
    char *stop = nullptr;
    v = std::strtof(copy, &stop);
    if (stop == copy) break;
    values[k] = v;
    p += stop - copy;
  }
  return k;
}

}  // namespace

template<typename T>
template<typename tc>
const Lumo<T> &Lumo<T>::_write_off(const LumoList<unsigned int> &primitives, const LumoList<tc> &colors,
                                   std::FILE *const file, const char *const filename) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_off(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  if (is_empty())
    throw LumoInstanceException(LUMO_INSTANCE "save_off(): Empty instance, for file '%s'.", lumo_instance, shown);
  char reason[1024];
  if (!is_object3d(primitives, colors, LumoList<float>(), true, reason))
    throw LumoInstanceException(LUMO_INSTANCE "save_off(): Invalid specified 3D object, for file '%s' (%s).",
                                lumo_instance, shown, reason);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_off(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  const unsigned int N = _width, P = primitives.size();
  const Lumo<tc> default_colour(1, 3, 1, 1, (tc)200);
  const T *const xs = _data, *const ys = _data + N, *const zs = _data + 2 * (std::uint64_t)N;
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        // Spheres go out as the segment of their two vertices, so the face count is P.
        if (std::fprintf(f, "OFF\n%u %u %u\n", N, P, 3 * P) < 0) failed();
        write_lines(
            f, N,
            [&](text_out &out, std::uint64_t k) {
              out.put_fixed((float)xs[k]);
              out.put(' ');
              out.put_fixed((float)ys[k]);
              out.put(' ');
              out.put_fixed((float)zs[k]);
              out.put('\n');
            },
            failed);
        write_lines(
            f, P,
            [&](text_out &out, std::uint64_t j) {
              const Lumo<unsigned int> &primitive = primitives[(unsigned int)j];
              const Lumo<tc> &colour = j < colors.size() ? colors[(unsigned int)j] : default_colour;
              float rgb[3];
              colour_of(primitive, colour, rgb);
              const unsigned int *const i = primitive._data;
              switch (primitive.size()) {
                case 1:
                  out.put("1 ");
                  out.put_unsigned(i[0]);
                  break;
                case 2: case 5: case 6:
                  out.put("2 ");
                  out.put_unsigned(i[0]);
                  out.put(' ');
                  out.put_unsigned(i[1]);
                  break;
                case 3: case 9:
                  out.put("3 ");
                  out.put_unsigned(i[0]);
                  out.put(' ');
                  out.put_unsigned(i[2]);
                  out.put(' ');
                  out.put_unsigned(i[1]);
                  break;
                default:  // 4 and 12: the validation leaves nothing else
                  out.put("4 ");
                  out.put_unsigned(i[0]);
                  out.put(' ');
                  out.put_unsigned(i[3]);
                  out.put(' ');
                  out.put_unsigned(i[2]);
                  out.put(' ');
                  out.put_unsigned(i[1]);
              }
              for (int c = 0; c < 3; ++c) {
                out.put(' ');
                out.put_fixed(rgb[c]);
              }
              out.put('\n');
            },
            failed);
      },
      failed);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_read_off(LumoList<unsigned int> &primitives, LumoList<float> &colors, std::FILE *const file,
                            const char *const filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_off(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  std::string bytes;
  {
    lumo::codec::read_stream in(file, filename);
    const long long left = lumo::codec::bytes_left(in.get());
    if (left > 0) bytes.reserve((std::size_t)left);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in.get())) > 0) bytes.append(buffer, n);
  }
  const char *const text_begin = bytes.data(), *const text_end = text_begin + bytes.size();
  off_text text(text_begin, text_end);
  // Blank lines before the header go; blanks that begin its line stay part of it.
  {
    const char *p = text_begin;
    while (p < text_end && (*p == '\n' || *p == '\r')) ++p;
    text = off_text(p, text_end);
  }
  text_range line{nullptr, nullptr};
  const auto is_header = [](const text_range &l) {
    const auto starts = [&](const char *word) {
      const std::size_t n = std::strlen(word);
      if ((std::size_t)(l.end - l.begin) < n) return false;
      for (std::size_t k = 0; k < n; ++k)
        if ((l.begin[k] | 0x20) != (word[k] | 0x20)) return false;
      return true;
    };
    return starts("off") || starts("coff");
  };
  if (!text.content_line(line) || !is_header(line))
    throw LumoIOException(LUMO_INSTANCE "load_off(): OFF header not found in file '%s'.", lumo_instance, shown);
  unsigned int N = 0, F = 0;
  {
    const bool has_line = text.content_line(line);
    off_text counts(line.begin, line.end);
    if (!has_line || !counts.read_unsigned(N) || !counts.read_unsigned(F))
      throw LumoIOException(LUMO_INSTANCE "load_off(): Invalid number of vertices or primitives specified in file '%s'.",
                            lumo_instance, shown);
  }
  // A vertex line holds at least five characters: a count that the bytes left cannot hold
  // fails at its first missing vertex without asking for its whole size first.
  const std::uint64_t most_vertices = (std::uint64_t)(text_end - text.position()) / 5 + 1;
  Lumo<float> vertices(N <= most_vertices ? N : (unsigned int)most_vertices, 3, 1, 1);
  for (unsigned int k = 0; k < N; ++k) {
    float xyz[3];
    if (k >= vertices._width || !text.content_line(line) || read_floats(line, xyz, 3) != 3)
      throw LumoIOException(LUMO_INSTANCE "load_off(): Failed to read vertex %u/%u in file '%s'.", lumo_instance, k + 1,
                            N, shown);
    vertices(k, 0) = xyz[0];
    vertices(k, 1) = xyz[1];
    vertices(k, 2) = xyz[2];
  }

  // Faces, gathered flat before the lists are built in one go.
  std::vector<unsigned int> indices, sizes;
  std::vector<float> rgbs;
  unsigned int seen = 0, expected = F;
  unsigned int n = 0;
  while (text.read_unsigned(n)) {
    ++seen;
    if (!n || n > 8) {
      lumo::warn(LUMO_INSTANCE "load_off(): Failed to read primitive %u/%u (%u vertices) from file '%s'.", lumo_instance,
                 seen, expected, n, shown);
      text.skip_line();
      continue;
    }
    unsigned int f[8];
    unsigned int got = 0;
    while (got < n && text.read_unsigned(f[got])) ++got;
    if (got < n) {
      lumo::warn(LUMO_INSTANCE "load_off(): Failed to read primitive %u/%u from file '%s'.", lumo_instance, seen,
                 expected, shown);
      text.skip_line();
      continue;
    }
    float rgb[3] = {0.7f, 0.7f, 0.7f};
    // The colour text is the rest of this line only.
    read_floats(text.line(), rgb, 3);
    const auto add = [&](std::initializer_list<unsigned int> corners) {
      for (const unsigned int c : corners) indices.push_back(f[c]);
      sizes.push_back((unsigned int)corners.size());
      for (int c = 0; c < 3; ++c) rgbs.push_back(rgb[c] * 255.0f);
    };
    switch (n) {
      case 1: add({0}); break;
      case 2: add({0, 1}); break;
      case 3: add({0, 2, 1}); break;
      case 4: add({0, 3, 2, 1}); break;
      case 5: add({0, 3, 2, 1}); add({0, 4, 3}); ++expected; break;
      case 6: add({0, 3, 2, 1}); add({0, 5, 4, 3}); ++expected; break;
      case 7: add({0, 4, 3, 1}); add({0, 6, 5, 4}); add({3, 2, 1}); expected += 2; break;
      default: add({0, 3, 2, 1}); add({0, 5, 4, 3}); add({0, 7, 6, 5}); expected += 2;
    }
  }
  const unsigned int P = (unsigned int)sizes.size();
  if (P != expected)
    lumo::warn(LUMO_INSTANCE "load_off(): Only %u/%u primitives read from file '%s'.", lumo_instance, P, expected,
               shown);

  LumoList<unsigned int> new_primitives;
  LumoList<float> new_colors;
  new_primitives.assign(P);
  new_colors.assign(P);
  std::vector<std::uint64_t> offsets(P);
  for (std::uint64_t j = 0, offset = 0; j < P; offset += sizes[j++]) offsets[j] = offset;
  lumo::parallel_for(P, lumo::is_parallel(P >= 65536), [&](std::uint64_t j) {
    Lumo<unsigned int> &primitive = new_primitives[(unsigned int)j];
    primitive.assign(1, sizes[j], 1, 1);
    std::memcpy(primitive._data, indices.data() + offsets[j], sizes[j] * sizeof(unsigned int));
    Lumo<float> &colour = new_colors[(unsigned int)j];
    colour.assign(1, 3, 1, 1);
    std::memcpy(colour._data, rgbs.data() + 3 * j, 3 * sizeof(float));
  });
  new_primitives.move_to(primitives);
  new_colors.move_to(colors);
  return vertices.move_to(*this);
}

template const Lumo<float> &Lumo<float>::_write_off(const LumoList<unsigned int> &, const LumoList<unsigned char> &,
                                                    std::FILE *, const char *) const;
template const Lumo<float> &Lumo<float>::_write_off(const LumoList<unsigned int> &, const LumoList<float> &,
                                                    std::FILE *, const char *) const;
template Lumo<float> &Lumo<float>::_read_off(LumoList<unsigned int> &, LumoList<float> &, std::FILE *, const char *);

}  // namespace lumo_library

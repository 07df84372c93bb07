// Machinery shared by the readers and writers of the native list format: pixel-type names,
// header and size lines, byte sources over streams and buffers, and the decoding of one
// image block. Internal to lumo/io; include after "lumo/lumo.h".
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>
#include <sys/types.h>
#include <zlib.h>

#include "lumo/lumo.h"

namespace lumo_library {
namespace native {

//----------------------------------------------------------------------
// Stored pixel types.
//----------------------------------------------------------------------
enum stored_kind { k_bool, k_uchar, k_char, k_ushort, k_short, k_uint, k_int, k_ulong, k_long, k_float, k_double, k_none };

// Looks a header's type name up, without regard to ASCII case. The serialized buffer reader
// does not know the names "unsigned_long", "ulong" and "long".
inline stored_kind find_kind(const char *name, bool accept_long_names) {
  struct entry { const char *name; stored_kind kind; bool is_long_name; };
  static const entry names[] = {
    {"bool", k_bool, false}, {"unsigned_char", k_uchar, false}, {"uchar", k_uchar, false},
    {"char", k_char, false}, {"unsigned_short", k_ushort, false}, {"ushort", k_ushort, false},
    {"short", k_short, false}, {"unsigned_int", k_uint, false}, {"uint", k_uint, false},
    {"int", k_int, false}, {"unsigned_long", k_ulong, true}, {"ulong", k_ulong, true},
    {"long", k_long, true}, {"unsigned_int64", k_ulong, false}, {"uint64", k_ulong, false},
    {"int64", k_long, false}, {"float", k_float, false}, {"double", k_double, false}};
  for (const entry &e : names)
    if ((accept_long_names || !e.is_long_name) && !lumo::strcasecmp(name, e.name)) return e.kind;
  return k_none;
}

template<typename S> struct tag { typedef S type; };

// Calls f(tag<S>()) with the C type of a stored kind. A stored bool is read as its byte, so
// that a byte other than 0 or 1 never lands in a bool object.
template<typename F>
void with_kind(stored_kind kind, F &&f) {
  switch (kind) {
    case k_bool: case k_uchar: f(tag<unsigned char>()); break;
    case k_char: f(tag<char>()); break;
    case k_ushort: f(tag<unsigned short>()); break;
    case k_short: f(tag<short>()); break;
    case k_uint: f(tag<unsigned int>()); break;
    case k_int: f(tag<int>()); break;
    case k_ulong: f(tag<unsigned long>()); break;
    case k_long: f(tag<long>()); break;
    case k_float: f(tag<float>()); break;
    case k_double: f(tag<double>()); break;
    case k_none: break;
  }
}

//----------------------------------------------------------------------
// Text lines.
//----------------------------------------------------------------------
// The header line a writer puts for count images of type T, with its line feed.
template<typename T>
void header_line(char *buf, std::size_t size, unsigned int count) {
  const char *const name = lumo::type<T>::string();
  const char *const word = lumo::is_little_endian_host() ? "little" : "big";
  if (!std::strncmp(name, "unsigned ", 9)) std::snprintf(buf, size, "%u unsigned_%s %s_endian\n", count, name + 9, word);
  else std::snprintf(buf, size, "%u %s %s_endian\n", count, name, word);
}

// Reads one line into buf (256 characters): at most 255 are kept; the character after 255
// stored ones is taken and dropped unless it is the line feed. Returns true when the line
// ended at the end of the stream.
template<typename Source>
bool read_line(Source &src, char *buf) {
  unsigned int n = 0;
  int v;
  bool at_end = false;
  for (;;) {
    if (!src.get(v)) {
      at_end = true;
      break;
    }
    if (v == 10 || n == 255) break;
    buf[n++] = (char)(unsigned char)v;
  }
  buf[n] = 0;
  return at_end;
}

struct header {
  unsigned int count = 0;
  char type_name[256] = {0}, word[256] = {0};
  bool is_swapped = false;  // stored byte order differs from the host's
};

// Reads the header line (after "#" comment lines when is_comments) and parses it; false when
// it gives no count or no type name.
template<typename Source>
bool read_header(Source &src, header &h, bool is_comments) {
  char line[256];
  for (;;) {
    const bool at_end = read_line(src, line);
    if (!is_comments || line[0] != '#' || at_end) break;
  }
  if (std::sscanf(line, "%u%*c%255[A-Za-z64_]%*c%255[sA-Za-z_ ]", &h.count, h.type_name, h.word) < 2) return false;
  bool is_big;
  if (!lumo::strncasecmp(h.word, "little", 6)) is_big = false;
  else if (!lumo::strncasecmp(h.word, "big")) is_big = true;
  else is_big = !lumo::is_little_endian_host();
  h.is_swapped = is_big == lumo::is_little_endian_host();
  return true;
}

struct size_line {
  unsigned int w = 0, h = 0, d = 0, s = 0;
  unsigned long z = 0;
  int fields = 0;
  bool is_empty() const { return !w || !h || !d || !s; }
  bool is_compressed() const { return fields == 5; }
};

template<typename Source>
size_line read_size_line(Source &src) {
  char line[256];
  read_line(src, line);
  size_line res;
  res.fields = std::sscanf(line, "%u %u %u %u #%lu", &res.w, &res.h, &res.d, &res.s, &res.z);
  return res;
}

//----------------------------------------------------------------------
// Byte sources.
//----------------------------------------------------------------------
constexpr std::uint64_t unknown_size = ~std::uint64_t(0);

// A C stream. Its end is known when it can seek (files, memory streams); for pipes it is not,
// and blocks are then taken in steps, so memory grows only with the bytes that really arrive.
struct file_source {
  std::FILE *file;
  bool is_seekable = false;
  std::uint64_t end = 0;

  explicit file_source(std::FILE *f) : file(f) {
    const off_t pos = ftello(f);
    if (pos >= 0 && !fseeko(f, 0, SEEK_END)) {
      const off_t last = ftello(f);
      if (last >= 0 && !fseeko(f, pos, SEEK_SET)) {
        is_seekable = true;
        end = (std::uint64_t)last;
      }
    }
    std::clearerr(f);
  }
  bool get(int &v) {
    const int c = std::getc(file);
    if (c == EOF) return false;
    v = c;
    return true;
  }
  std::uint64_t remaining() const {
    if (!is_seekable) return unknown_size;
    const off_t pos = ftello(file);
    if (pos < 0) return unknown_size;
    return (std::uint64_t)pos < end ? end - (std::uint64_t)pos : 0;
  }
  template<typename S> std::uint64_t read(S *dst, std::uint64_t n) { return lumo::fread(dst, n, file); }
  const unsigned char *direct(std::uint64_t) { return nullptr; }
  // Moves forward over bytes without reading them when the stream can seek.
  bool skip(std::uint64_t bytes) {
    if (!bytes) return true;
    if (is_seekable) return bytes <= (std::uint64_t)INT64_MAX && !fseeko(file, (off_t)bytes, SEEK_CUR);
    unsigned char scratch[65536];
    while (bytes) {
      const std::size_t n = bytes < sizeof(scratch) ? (std::size_t)bytes : sizeof(scratch);
      if (std::fread(scratch, 1, n, file) != n) return false;
      bytes -= n;
    }
    return true;
  }
};

// The elements of an image taken as bytes: an unsigned char element is the byte; others are
// truncated to a 32-bit integer (a line ends at the integer 10) whose low 8 bits are the byte.
template<typename t>
struct buffer_source {
  const t *data;
  std::uint64_t size, pos = 0;

  buffer_source(const t *values, std::uint64_t n) : data(values), size(n) {}
  static int element(const t &e) {
    if constexpr (std::is_same<t, unsigned char>::value) return e;
    else return lumo::value_cast<int>(e);
  }
  bool get(int &v) {
    if (pos >= size) return false;
    v = element(data[pos++]);
    return true;
  }
  std::uint64_t remaining() const { return size - pos; }
  // The caller has checked that the bytes are there.
  template<typename S> std::uint64_t read(S *dst, std::uint64_t n) {
    const std::uint64_t bytes = n * sizeof(S);
    if constexpr (sizeof(t) == 1 && !std::is_same<t, bool>::value) {
      Lumo<unsigned char>::_copy_values((unsigned char *)dst, (const unsigned char *)(data + pos), bytes);
    } else {
      unsigned char *const d = (unsigned char *)dst;
      const t *const e = data + pos;
      lumo::parallel_pass<t>(bytes, [d, e](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) d[i] = (unsigned char)element(e[i]);
      });
    }
    pos += bytes;
    return n;
  }
  const unsigned char *direct(std::uint64_t bytes) {
    if constexpr (sizeof(t) == 1 && !std::is_same<t, bool>::value) {
      const unsigned char *const p = (const unsigned char *)(data + pos);
      pos += bytes;
      return p;
    } else {
      (void)bytes;
      return nullptr;
    }
  }
};

//----------------------------------------------------------------------
// Decoding one image block.
//----------------------------------------------------------------------
// Raw blocks are converted through a buffer of at most this many stored values.
constexpr std::uint64_t raw_chunk_values = 25165824;  // 24 Mi
// From a stream of unknown length, data is taken in steps of this many bytes.
constexpr std::uint64_t growth_step_bytes = 67108864;  // 64 MiB
// Deflate cannot expand more than 1032 times, so a block of z bytes never inflates past this.
inline std::uint64_t max_inflated_bytes(std::uint64_t z) {
  return z > ~std::uint64_t(0) / 1032 ? ~std::uint64_t(0) : z * 1032;
}

// Stored values into the image's buffer, on all threads when large.
template<typename T, typename S>
void convert_values(T *dst, const S *src, std::uint64_t n) {
  if constexpr (std::is_same<T, S>::value) Lumo<T>::_copy_values(dst, src, n);
  else Lumo<T>::_convert_values(dst, src, n);
}

struct block_info {
  size_line size;
  unsigned int index;
  bool is_swapped;
};

// Reads n values from a stream of unknown length in growing steps (1 MiB first, then the size
// already read), so memory stays within twice what really arrives; false when it ends too soon.
template<typename S, typename Source>
bool read_growing(Source &src, std::vector<S> &values, std::uint64_t n) {
  while (values.size() < n) {
    const std::uint64_t old = values.size(), first = (1 << 20) / sizeof(S);
    std::uint64_t step = old > first ? old : first;
    if (step > growth_step_bytes / sizeof(S)) step = growth_step_bytes / sizeof(S);
    if (step > n - old) step = n - old;
    values.resize((std::size_t)(old + step));
    if (src.read(values.data() + old, step) != step) return false;
  }
  return true;
}

// A compressed block read and checked, its image allocated, waiting to be inflated. Blocks are
// inflated after the stream has been walked, several at a time; each one is independent, so
// the values never depend on the threads.
struct inflate_job {
  block_info b;
  std::uint64_t extra_bytes = 0;  // memory held until the block is inflated, beyond the image
  virtual ~inflate_job() {}
  // False when the block does not inflate to exactly the image's bytes.
  virtual bool run() = 0;
};

template<typename T, typename S>
struct typed_inflate_job : inflate_job {
  std::vector<unsigned char> owned;
  const unsigned char *in = nullptr;
  std::uint64_t z = 0, n = 0;
  Lumo<S> tmp;        // stored values, when they are not of the list's type
  S *out = nullptr;   // where the block inflates to
  T *dst = nullptr;   // the image's buffer (stays where it is when the list grows)
  bool run() override {
    uLongf length = (uLongf)(n * sizeof(S));
    if (uncompress((Bytef *)out, &length, in, (uLong)z) != Z_OK || length != n * sizeof(S)) return false;
    if (b.is_swapped) lumo::invert_endianness(out, n);
    if constexpr (!std::is_same<T, S>::value) {
      convert_values(dst, out, n);
      tmp.assign();
    }
    std::vector<unsigned char>().swap(owned);
    return true;
  }
};

typedef std::vector<std::unique_ptr<inflate_job>> inflate_jobs;

// Decodes the block described by b into img, stored values of type S becoming values of T; a
// compressed block is checked, read and allocated here, and left in jobs to be inflated.
// Sizes are checked against the bytes that remain before anything is allocated; on an error
// img is left empty.
template<typename T, typename S, typename Source, typename Errors>
void read_block(Source &src, Errors &err, const block_info &b, Lumo<T> &img, inflate_jobs &jobs) {
  const size_line &sz = b.size;
  bool overflow;
  const std::uint64_t n = lumo::safe_size(sz.w, sz.h, sz.d, sz.s, &overflow);
  const bool is_too_big = overflow || n > ~std::uint64_t(0) / sizeof(S);
  const std::uint64_t bytes = is_too_big ? 0 : n * sizeof(S);
  const std::uint64_t remaining = src.remaining();

  if (sz.is_compressed()) {
    const std::uint64_t z = sz.z;
    if (remaining != unknown_size && z > remaining) err.truncated(b);
    if (is_too_big || bytes > max_inflated_bytes(z)) err.corrupted(b);
    std::unique_ptr<typed_inflate_job<T, S>> job(new typed_inflate_job<T, S>());
    job->b = b;
    job->z = z;
    job->n = n;
    job->in = src.direct(z);
    if (!job->in) {
      if (remaining != unknown_size) {
        job->owned.resize((std::size_t)z);
        if (src.read(job->owned.data(), z) != z) err.truncated(b);
      } else if (!read_growing(src, job->owned, z)) {
        err.truncated(b);
      }
      job->in = job->owned.data();
      job->extra_bytes = z;
    }
    img.assign(sz.w, sz.h, sz.d, sz.s);
    job->dst = img._data;
    if constexpr (std::is_same<T, S>::value) {
      job->out = img._data;
    } else {
      job->tmp.assign(sz.w, sz.h, sz.d, sz.s);
      job->out = job->tmp._data;
      job->extra_bytes += bytes;
    }
    jobs.push_back(std::move(job));
    return;
  }

  if (is_too_big || (remaining != unknown_size && bytes > remaining)) err.truncated(b);
  if (remaining == unknown_size && n > growth_step_bytes / (sizeof(S) > sizeof(T) ? sizeof(S) : sizeof(T))) {
    std::vector<S> values;
    if (!read_growing(src, values, n)) err.truncated(b);
    if (b.is_swapped) lumo::invert_endianness(values.data(), n);
    img.assign(sz.w, sz.h, sz.d, sz.s);
    convert_values(img._data, values.data(), n);
    return;
  }
  img.assign(sz.w, sz.h, sz.d, sz.s);
  if constexpr (std::is_same<T, S>::value) {
    if (src.read(img._data, n) != n) {
      img.assign();
      err.truncated(b);
    }
    if (b.is_swapped) lumo::invert_endianness(img._data, n);
  } else {
    const std::uint64_t chunk = n < raw_chunk_values ? n : raw_chunk_values;
    std::unique_ptr<S[]> buffer(new S[(std::size_t)chunk]);
    for (std::uint64_t done = 0; done < n;) {
      const std::uint64_t c = n - done < chunk ? n - done : chunk;
      if (src.read(buffer.get(), c) != c) {
        img.assign();
        err.truncated(b);
      }
      if (b.is_swapped) lumo::invert_endianness(buffer.get(), c);
      convert_values(img._data + done, buffer.get(), c);
      done += c;
    }
  }
}

//----------------------------------------------------------------------
// Reading a whole list.
//----------------------------------------------------------------------
// Lists are sized before their images are read. A count the data cannot back (each record
// takes 8 bytes at least) starts smaller and grows with the records actually found, so a
// forged count cannot claim memory; small counts are taken as they are.
constexpr unsigned int initial_count_limit = 4096;
constexpr unsigned int max_list_count = 2147483648U;

// How many of count images a list is first sized to, when remaining bytes are left.
inline unsigned int initial_list_count(unsigned int count, std::uint64_t remaining) {
  std::uint64_t limit = initial_count_limit;
  if (remaining != unknown_size && remaining / 8 + 1 > limit) limit = remaining / 8 + 1;
  return count < limit ? count : (unsigned int)limit;
}

// Below this many bytes in all, images are compressed or inflated one after the other.
constexpr std::uint64_t parallel_compression_bytes = 1 << 20;
// Compressed blocks wait for inflation while the memory they hold stays below this.
constexpr std::uint64_t inflate_budget_bytes = 256ULL << 20;

// Inflates the waiting blocks; the first one that fails empties its image and the later ones
// and raises the reader's error.
template<typename T, typename Errors>
void run_inflate_jobs(inflate_jobs &jobs, Errors &err, LumoList<T> &list) {
  if (jobs.empty()) return;
  std::uint64_t total = 0;
  for (const auto &job : jobs) total += lumo::safe_size(job->b.size.w, job->b.size.h, job->b.size.d, job->b.size.s);
  const bool is_parallel = lumo::is_parallel(jobs.size() > 1 && total * sizeof(T) >= parallel_compression_bytes);
  std::vector<unsigned char> ok(jobs.size(), 0);
  lumo::parallel_for(jobs.size(), is_parallel, [&](std::uint64_t i) { ok[i] = jobs[i]->run(); });
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!ok[i]) {
      const block_info b = jobs[i]->b;
      jobs.clear();
      for (unsigned int l = b.index; l < list._count; ++l) list[l].assign();
      err.corrupted(b);
    }
  jobs.clear();
}

// Replaces list by the images of the stream. accept_long_names: see find_kind.
template<typename T, typename Source, typename Errors>
void read_list(Source &src, Errors &err, LumoList<T> &list, bool accept_long_names) {
  header h;
  if (!read_header(src, h, true)) err.header_not_found();
  if (h.count > max_list_count) err.bad_count(h.count);
  list.assign();
  list.assign(initial_list_count(h.count, src.remaining()));
  const stored_kind kind = find_kind(h.type_name, accept_long_names);
  if (kind == k_none) err.unsupported(h.type_name);
  inflate_jobs jobs;
  std::uint64_t held = 0;
  try {
    for (unsigned int l = 0; l < h.count; ++l) {
      if (l >= list._count) {
        const unsigned int grown = h.count - l < list._count ? h.count : 2 * list._count;
        list.insert(grown - list._count);
      }
      block_info b;
      b.size = read_size_line(src);
      b.index = l;
      b.is_swapped = h.is_swapped;
      if (b.size.fields < 4) err.invalid_size(b);
      if (b.size.is_empty()) continue;
      with_kind(kind, [&](auto t) { read_block<T, typename decltype(t)::type>(src, err, b, list[l], jobs); });
      if (!jobs.empty() && jobs.back()->b.index == l && (held += jobs.back()->extra_bytes) > inflate_budget_bytes) {
        run_inflate_jobs(jobs, err, list);
        held = 0;
      }
    }
  } catch (...) {
    // Blocks before the failing record are still inflated: an earlier failure comes first.
    run_inflate_jobs(jobs, err, list);
    throw;
  }
  run_inflate_jobs(jobs, err, list);
}

//----------------------------------------------------------------------
// Compressing the images of a list.
//----------------------------------------------------------------------
// Images are compressed together while their output buffers fit in this budget.
constexpr std::uint64_t compression_budget_bytes = 1ULL << 30;

struct compressed_block {
  std::unique_ptr<Bytef[]> data;  // null when the image is empty or its compression failed
  uLongf length = 0;
};

// Compresses each non-empty image of images[0, n) with the one-call compressor into a buffer
// of bound(bytes) bytes, and hands the blocks to consume(l, block) in list order. Images are
// compressed on their own, several at a time when the list is large enough, so the bytes never
// depend on the threads; the buffers in flight stay within the budget (one image at least).
template<typename T, typename Bound, typename Consume>
void compress_images(const Lumo<T> *images, unsigned int n, Bound &&bound, Consume &&consume) {
  std::uint64_t total = 0;
  for (unsigned int l = 0; l < n; ++l) total += images[l].size() * sizeof(T);
  const bool is_parallel = lumo::is_parallel(n > 1 && total >= parallel_compression_bytes);
  const unsigned int threads = is_parallel ? (unsigned int)omp_get_max_threads() : 1;
  std::vector<compressed_block> blocks;
  for (unsigned int first = 0; first < n;) {
    unsigned int last = first + 1;
    std::uint64_t budget = bound(images[first].size() * sizeof(T));
    while (last < n && last - first < threads) {
      const std::uint64_t more = bound(images[last].size() * sizeof(T));
      if (budget + more > compression_budget_bytes) break;
      budget += more;
      ++last;
    }
    blocks.clear();
    blocks.resize(last - first);
    lumo::parallel_for(last - first, is_parallel && last - first > 1, [&](std::uint64_t i) {
      const Lumo<T> &img = images[first + i];
      if (img.is_empty()) return;
      const std::uint64_t bytes = img.size() * sizeof(T);
      compressed_block &b = blocks[i];
      b.length = (uLongf)bound(bytes);
      b.data.reset(new Bytef[(std::size_t)b.length]);
      if (compress(b.data.get(), &b.length, (const Bytef *)img._data, (uLong)bytes) != Z_OK) {
        b.data.reset();
        b.length = 0;
      }
    });
    for (unsigned int l = first; l < last; ++l) {
      consume(l, blocks[l - first]);
      blocks[l - first].data.reset();
    }
    first = last;
  }
}

//----------------------------------------------------------------------
// Streams opened by a call.
//----------------------------------------------------------------------
// Holds the caller's stream, or one opened from a name and closed on every way out.
class opened_file {
 public:
  opened_file(std::FILE *file, const char *filename, const char *mode)
      : _file(file ? file : lumo::fopen(filename, mode)), _is_owned(!file) {}
  ~opened_file() {
    if (_is_owned) lumo::fclose(_file);
  }
  opened_file(const opened_file &) = delete;
  opened_file &operator=(const opened_file &) = delete;
  std::FILE *stream() const { return _file; }
  bool is_owned() const { return _is_owned; }
  // Closes a stream this object opened; returns the result of the close (0 otherwise).
  int close() {
    if (!_is_owned) return 0;
    _is_owned = false;
    return lumo::fclose(_file);
  }

 private:
  std::FILE *_file;
  bool _is_owned;
};

}  // namespace native
}  // namespace lumo_library

// INRIMAGE-4 files: the writer for eight pixel types, the header parser and the reader.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/io/codec_stream.h"

namespace lumo_library {
namespace {

// The TYPE text of a pixel type (its own newlines lead to PIXSIZE and SCALE); null for the
// 64-bit integers.
template<typename T> const char *inr_type_text() {
  // The text lands after "TYPE=" in the header, so its first line is the type and the rest are
  // header lines of their own. Plain char is written as signed.
  if (std::is_same<T, unsigned char>::value) return "unsigned fixed\nPIXSIZE=8 bits\nSCALE=2**0";
  if (std::is_same<T, char>::value) return "fixed\nPIXSIZE=8 bits\nSCALE=2**0";
  if (std::is_same<T, unsigned short>::value) return "unsigned fixed\nPIXSIZE=16 bits\nSCALE=2**0";
  if (std::is_same<T, short>::value) return "fixed\nPIXSIZE=16 bits\nSCALE=2**0";
  if (std::is_same<T, unsigned int>::value) return "unsigned fixed\nPIXSIZE=32 bits\nSCALE=2**0";
  if (std::is_same<T, int>::value) return "fixed\nPIXSIZE=32 bits\nSCALE=2**0";
  if (std::is_same<T, float>::value) return "float\nPIXSIZE=32 bits";
  if (std::is_same<T, double>::value) return "float\nPIXSIZE=64 bits";
  return nullptr;
}

// Rows handled per read or write: about a mebibyte of values.
std::uint64_t rows_per_block(std::uint64_t row_bytes) { return std::max<std::uint64_t>(1, (1 << 20) / row_bytes); }

}  // namespace

// Writes a 256-byte text header and then the raw values, with the channels of each voxel side by
// side. The header is built in full before any output is opened.
template<typename T>
const Lumo<T> &Lumo<T>::_save_inr(std::FILE *const file, const char *const filename, const float *const voxel_size) const {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "save_inr(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  const auto failed = [&] {
    throw LumoIOException(LUMO_INSTANCE "save_inr(): Failed to write data to file '%s'.", lumo_instance, shown);
  };
  if (is_empty()) {
    // An empty image produces no bytes at all, not even a header. Returning here also keeps the
    // row size below from being 0, by which rows_per_block would divide.
    lumo::codec::write_through(file, filename, [](std::FILE *) {}, failed);
    return *this;
  }
  // Tested before write_through, so an unsupported type leaves the target untouched. An empty
  // image of such a type has already returned above.
  const char *const type_text = inr_type_text<T>();
  if (!type_text)
    throw LumoIOException(LUMO_INSTANCE "save_inr(): Unsupported pixel type '%s' for file '%s'", lumo_instance,
                          pixel_type(), shown);
  char header[257];
  int length = std::snprintf(header, sizeof(header), "#INRIMAGE-4#{\nXDIM=%u\nYDIM=%u\nZDIM=%u\nVDIM=%u\n", _width,
                             _height, _depth, _spectrum);
  if (voxel_size)
    length += std::snprintf(header + length, sizeof(header) - length, "VX=%g\nVY=%g\nVZ=%g\n", (double)voxel_size[0],
                            (double)voxel_size[1], (double)voxel_size[2]);
  // The loader swaps bytes only for a CPU name starting with "sun", so values written in memory
  // order under "decm" are read back as they stand.
  length += std::snprintf(header + length, sizeof(header) - length, "TYPE=%s\nCPU=%s\n", type_text, "decm");
  // Newlines fill the gap up to the closing mark, which takes bytes 252 to 255. The longest text,
  // with four ten-digit sizes and voxel sizes, is 182 bytes, so the fill length stays positive.
  std::memset(header + length, '\n', 252 - length);
  std::memcpy(header + 252, "##}\n", 4);

  const std::uint64_t W = _width, H = _height, D = _depth, S = _spectrum, plane = W * H * D;
  lumo::codec::write_through(
      file, filename,
      [&](std::FILE *f) {
        if (std::fwrite(header, 1, 256, f) != 256) failed();
        // With one channel the memory order is already the file order, so no buffer is needed.
        if (S == 1) {
          if (std::fwrite(_data, sizeof(T), plane, f) != plane) failed();
          return;
        }
        // Channels interleaved per voxel, a block of rows at a time.
        const std::uint64_t rows = H * D, block = rows_per_block(W * S * sizeof(T));
        // For 1000 float voxels of 3 channels a row takes 12000 bytes and a block 87 rows. A row
        // over a mebibyte still gets a block of one, and a small image allocates only its own
        // rows.
        std::unique_ptr<T[]> buffer(new T[std::min(rows, block) * W * S]);
        for (std::uint64_t first = 0; first < rows; first += block) {
          const std::uint64_t n = std::min(block, rows - first);
          // Each r fills its own W * S values of the buffer, so rows can run in parallel; the
          // write waits until the block is complete.
          lumo::parallel_for(n, lumo::is_parallel(n * W * S >= 65536), [&](std::uint64_t r) {
            const T *const in = _data + (first + r) * W;
            T *const out = buffer.get() + r * W * S;
            // In memory the channels lie plane values apart. With S = 3, voxel 2 of channel 1
            // moves from in[2 + plane] to out[7].
            for (std::uint64_t x = 0; x < W; ++x)
              for (std::uint64_t c = 0; c < S; ++c) out[x * S + c] = in[x + c * plane];
          });
          if (std::fwrite(buffer.get(), sizeof(T), n * W * S, f) != n * W * S) failed();
        }
      },
      failed);
  return *this;
}

// Fills fields with the four sizes, then [4] the kind (0 integer, 1 float, 2 packed), [5]
// signedness, [6] bits per value and [7] whether bytes need swapping. On return the stream stands
// at the first data byte. Absent voxel sizes leave voxel_size as the caller set it.
template<typename T>
void Lumo<T>::_load_inr_header(std::FILE *const file, int fields[8], float *const voxel_size) {
  char item[1024] = {0}, word1[64] = {0}, word2[64] = {0};
  // An empty stream leaves an empty word, which fails the signature test below.
  if (std::fscanf(file, "%63s", item) == EOF) item[0] = 0;
  // Sizes and signedness have defaults, so a header may omit them; the fields set to -1 must be
  // given, and the checks after the loop look for that value.
  fields[0] = fields[1] = fields[2] = fields[3] = fields[5] = 1;
  fields[4] = fields[6] = fields[7] = -1;
  if (lumo::strncasecmp(item, "#INRIMAGE-4#{", 13))
    throw LumoIOException("Lumo<%s>::load_inr(): INRIMAGE-4 header not found.", pixel_type());
  // The leading space skips blank lines, including the padding. After "##}" the %*c takes exactly
  // one character, the newline; a space in its place would also swallow pixel bytes that happen to
  // look like white space.
  while (std::fscanf(file, " %63[^\n]%*c", item) != EOF && std::strncmp(item, "##}", 3)) {
    // Every pattern is tried on every line, and one that does not match leaves its field alone, so
    // the lines may come in any order.
    std::sscanf(item, " XDIM%*[^0-9]%d", fields);
    std::sscanf(item, " YDIM%*[^0-9]%d", fields + 1);
    std::sscanf(item, " ZDIM%*[^0-9]%d", fields + 2);
    std::sscanf(item, " VDIM%*[^0-9]%d", fields + 3);
    std::sscanf(item, " PIXSIZE%*[^0-9]%d", fields + 6);
    if (voxel_size) {
      // Signs and the point are kept out of the skipped set so that they stay part of the number:
      // "VX=0.5" skips "=" and reads 0.5.
      std::sscanf(item, " VX%*[^0-9.+-]%f", voxel_size);
      std::sscanf(item, " VY%*[^0-9.+-]%f", voxel_size + 1);
      std::sscanf(item, " VZ%*[^0-9.+-]%f", voxel_size + 2);
    }
    if (std::sscanf(item, " CPU%*[ =]%63s", word1)) fields[7] = lumo::strncasecmp(word1, "sun", 3) ? 0 : 1;
    // The count tells the forms apart: "TYPE=float" gives 1 and "TYPE=unsigned fixed" gives 2.
    switch (std::sscanf(item, " TYPE%*[ =]%63s %63s", word1, word2)) {
      case 0: break;
      case 2:
        fields[5] = lumo::strncasecmp(word1, "unsigned", 8) ? 1 : 0;
        // The second word is the actual type, so it takes the place of the first and goes through
        // the same tests as a lone word.
        std::memcpy(word1, word2, sizeof(word1));
        [[fallthrough]];
      case 1:
        if (!lumo::strncasecmp(word1, "int", 3) || !lumo::strncasecmp(word1, "fixed", 5)) fields[4] = 0;
        if (!lumo::strncasecmp(word1, "float", 5) || !lumo::strncasecmp(word1, "double", 6)) fields[4] = 1;
        // Accepted by this parser, but _load_inr has no reader for kind 2 and rejects it.
        if (!lumo::strncasecmp(word1, "packed", 6)) fields[4] = 2;
        if (fields[4] < 0)
          throw LumoIOException("Lumo<%s>::load_inr(): Invalid pixel type '%s' defined in header.", pixel_type(), word1);
        break;
      // Reached when sscanf returns EOF, as for a line that holds only "TYPE".
      default:
        throw LumoIOException("Lumo<%s>::load_inr(): Invalid pixel type '%s' defined in header.", pixel_type(), "");
    }
  }
  // Zero sizes pass; the loader then skips reading the data.
  if (fields[0] < 0 || fields[1] < 0 || fields[2] < 0 || fields[3] < 0)
    throw LumoIOException("Lumo<%s>::load_inr(): Invalid dimensions (%d,%d,%d,%d) defined in header.", pixel_type(),
                          fields[0], fields[1], fields[2], fields[3]);
  if (fields[4] < 0 || fields[5] < 0)
    throw LumoIOException("Lumo<%s>::load_inr(): Incomplete pixel type defined in header.", pixel_type());
  if (fields[6] < 0) throw LumoIOException("Lumo<%s>::load_inr(): Incomplete PIXSIZE field defined in header.", pixel_type());
  if (fields[7] < 0)
    throw LumoIOException("Lumo<%s>::load_inr(): Big/Little Endian coding type undefined in header.", pixel_type());
}

// Reads the header, picks the stored type, then reads and converts the values into a separate
// image. The image and the caller's voxel_size change only after everything was read, so an
// exception leaves both as they were.
template<typename T>
Lumo<T> &Lumo<T>::_load_inr(std::FILE *const file, const char *const filename, float *const voxel_size) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_INSTANCE "load_inr(): Specified filename is (null).", lumo_instance);
  const char *const shown = lumo::codec::shown_name(filename);
  lumo::codec::read_stream in(file, filename);
  std::FILE *const f = in.get();
  // Sizes the header does not mention are reported as 1.
  float sizes[3] = {1, 1, 1};
  int fields[8];
  _load_inr_header(f, fields, voxel_size ? sizes : nullptr);
  const int bits = fields[6], kind = fields[4];
  const bool is_signed = fields[5] != 0, is_swapped = fields[7] == 1;
  // The stored type is known before the image changes.
  int stored = -1;  // index in the switch below
  // Even indices up to 4 are unsigned and odd ones up to 5 signed: "unsigned fixed" with 16 bits
  // gives 2. Other pairs, such as a 16-bit float, stay at -1.
  if (kind == 0 && bits == 8) stored = is_signed ? 1 : 0;
  else if (kind == 0 && bits == 16) stored = is_signed ? 3 : 2;
  else if (kind == 0 && bits == 32) stored = is_signed ? 5 : 4;
  else if (kind == 1 && bits == 32) stored = 6;
  else if (kind == 1 && bits == 64) stored = 7;
  if (stored < 0)
    throw LumoIOException(LUMO_INSTANCE "load_inr(): Unknown pixel type defined in file '%s'.", lumo_instance, shown);
  const unsigned int value_bytes = (unsigned int)bits / 8;
  const std::uint64_t W = (unsigned int)fields[0], H = (unsigned int)fields[1], D = (unsigned int)fields[2],
                      S = (unsigned int)fields[3];
  const auto short_data = [&] {
    throw LumoIOException(LUMO_INSTANCE "load_inr(): File '%s' ends before the end of its data.", lumo_instance, shown);
  };
  // No file holds 2^58 values, and the byte count must not wrap.
  bool is_too_large;
  const std::uint64_t N = lumo::safe_size((unsigned int)W, (unsigned int)H, (unsigned int)D, (unsigned int)S, &is_too_large);
  // The order matters: N must be below 2^58 before it is multiplied by at most 8 bytes. All of
  // this precedes the allocation of res, so a header promising more than the file holds fails
  // first.
  if (is_too_large || N >> 58 || lumo::codec::is_short(f, N * value_bytes)) short_data();
  Lumo<T> res((unsigned int)W, (unsigned int)H, (unsigned int)D, (unsigned int)S);
  // The argument serves only to pass the stored type V; its value is not used.
  const auto read_as = [&](auto zero) {
    typedef decltype(zero) V;
    const std::uint64_t plane = W * H * D;
    if (S == 1 && std::is_same<V, T>::value && std::is_same<T, float>::value) {
      // The values are the image's own.
      if (std::fread(res._data, sizeof(T), plane, f) != plane) short_data();
      if (is_swapped) lumo::invert_endianness(res._data, plane);
      return;
    }
    const std::uint64_t rows = H * D, block = rows_per_block(W * S * sizeof(V));
    // Values are read in their stored type, a block at a time, so the whole file is never held in
    // memory next to the image.
    std::vector<V> buffer(std::min(rows, block) * W * S);
    for (std::uint64_t first = 0; first < rows; first += block) {
      const std::uint64_t n = std::min(block, rows - first);
      if (std::fread(buffer.data(), sizeof(V), n * W * S, f) != n * W * S) short_data();
      // Bytes are put in order before the conversion, which would otherwise work on wrong numbers.
      if (is_swapped) lumo::invert_endianness(buffer.data(), n * W * S);
      lumo::parallel_for(n, lumo::is_parallel(n * W * S >= 65536), [&](std::uint64_t r) {
        const V *const values = buffer.data() + r * W * S;
        T *const out = res._data + (first + r) * W;
        // The reverse of the interleaving in _save_inr. Values pass through float whatever T is,
        // so 32-bit integers above 2^24 are rounded: 16777217 becomes 16777216.
        for (std::uint64_t x = 0; x < W; ++x)
          for (std::uint64_t c = 0; c < S; ++c) out[x + c * plane] = (T)(float)values[x * S + c];
      });
    }
  };
  // Without data the switch is skipped, as a row of 0 bytes would make rows_per_block divide by
  // zero.
  if (N) switch (stored) {
      case 0: read_as((unsigned char)0); break;
      case 1: read_as((signed char)0); break;
      case 2: read_as((unsigned short)0); break;
      case 3: read_as((short)0); break;
      case 4: read_as((unsigned int)0); break;
      case 5: read_as((int)0); break;
      case 6: read_as((float)0); break;
      // Only 7 is left here, since -1 was rejected above.
      default: read_as((double)0);
    }
  in.close();
  if (voxel_size) std::memcpy(voxel_size, sizes, sizeof(sizes));
  return res.move_to(*this);
}

// The loader works for all pixel types, including the 64-bit integers that _save_inr refuses.
#define LUMO_INSTANTIATE_INR_(T) \
  template const Lumo<T> &Lumo<T>::_save_inr(std::FILE *, const char *, const float *) const; \
  template void Lumo<T>::_load_inr_header(std::FILE *, int[8], float *); \
  template Lumo<T> &Lumo<T>::_load_inr(std::FILE *, const char *, float *);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_INR_)
#undef LUMO_INSTANTIATE_INR_

}  // namespace lumo_library

// Serialized list buffers: the native list format held in an image.
#include "lumo/lumo.h"
#include "lumo/io/native_format.h"

namespace lumo_library {

namespace native {
namespace {

// Failures of the buffer reader: argument exceptions without an instance prefix.
template<typename T>
struct buffer_errors {
  // Every handler here throws, so control does not come back to the reader after a failure is
  // reported. The pixel type in the messages is that of the list being built, not the one declared
  // in the buffer.
  [[noreturn]] void header_not_found() const {
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Lumo header not found in serialized buffer.",
                                LumoList<T>::pixel_type());
  }
  [[noreturn]] void bad_count(unsigned int count) const {
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Invalid image count %u declared in serialized buffer.",
                                LumoList<T>::pixel_type(), count);
  }
  [[noreturn]] void unsupported(const char *type_name) const {
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Unsupported pixel type '%s' defined in serialized "
                                "buffer.",
                                LumoList<T>::pixel_type(), type_name);
  }
  [[noreturn]] void invalid_size(const block_info &b) const {
    throw LumoArgumentException("LumoList<%s>::unserialize(): Invalid specified size (%u,%u,%u,%u) for image #%u in "
                                "serialized buffer.",
                                LumoList<T>::pixel_type(), b.size.w, b.size.h, b.size.d, b.size.s, b.index);
  }
  [[noreturn]] void truncated(const block_info &b) const {
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Truncated data for image #%u of size (%u,%u,%u,%u) "
                                "in serialized buffer.",
                                LumoList<T>::pixel_type(), b.index, b.size.w, b.size.h, b.size.d, b.size.s);
  }
  [[noreturn]] void corrupted(const block_info &b) const {
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Corrupted compressed data for image #%u of size "
                                "(%u,%u,%u,%u) in serialized buffer.",
                                LumoList<T>::pixel_type(), b.index, b.size.w, b.size.h, b.size.d, b.size.s);
  }
};

// One image's part of the stream: its size line, then a compressed block or its raw values.
struct piece {
  // Large enough for the longest line: four 10-digit numbers and three spaces take 43 characters,
  // and " #", a 20-digit length and a line feed add 23, which makes 66.
  char line[80];
  std::size_t line_length = 0;
  // The piece owns its compressed bytes.
  std::unique_ptr<Bytef[]> block;
  std::uint64_t block_length = 0;
  // Borrowed from the image, so the list must stay alive and unchanged until the pixels have been
  // copied.
  const void *raw = nullptr;
  std::uint64_t raw_length = 0;
  std::uint64_t length() const { return line_length + block_length + raw_length; }
};

}  // namespace
}  // namespace native

// Works in two passes. The first collects one piece per image, holding its size line and either a
// compressed block or a pointer to the pixels. The second knows the total length, allocates the
// result once and copies header and pieces in list order.
template<typename T>
Lumo<unsigned char> LumoList<T>::get_serialize(bool is_compressed) const {
  char header[128];
  native::header_line<T>(header, sizeof(header), _count);
  // Sized up front so that each piece is filled by image index, and the output order does not
  // depend on the order in which pieces arrive.
  std::vector<native::piece> pieces(_count);
  const auto add_piece = [&](unsigned int l, const native::compressed_block *block) {
    const Lumo<T> &img = _images[l];
    native::piece &p = pieces[l];
    // snprintf returns the length without the terminator. The line feeds added below overwrite
    // that terminator, so from then on the line is delimited by line_length and is no longer a C
    // string.
    p.line_length = (std::size_t)std::snprintf(p.line, sizeof(p.line), "%u %u %u %u", img._width, img._height,
                                               img._depth, img._spectrum);
    // An empty image is represented by its size line alone, even when compression was asked for.
    if (img.is_empty()) {
      p.line[p.line_length++] = '\n';
      return;
    }
    // A compressed piece is marked by '#' and its byte length after the size, as in "2 3 1 1 #57",
    // while a raw piece has the size only. A block without data means that compression failed, and
    // the code falls through to the raw form with a warning.
    if (block && block->data) {
      p.line_length += (std::size_t)std::snprintf(p.line + p.line_length, sizeof(p.line) - p.line_length, " #%lu\n",
                                                  (unsigned long)block->length);
      // Kept at its exact length: the bound can be far larger than the block.
      p.block.reset(new Bytef[(std::size_t)block->length]);
      std::memcpy(p.block.get(), block->data.get(), (std::size_t)block->length);
      p.block_length = block->length;
      return;
    }
    if (block)
      lumo::warn(LUMO_LIST_INSTANCE "get_serialize(): Failed to save compressed data, saving them uncompressed.",
                 lumo_list_instance);
    p.line[p.line_length++] = '\n';
    p.raw = img._data;
    p.raw_length = img.size() * sizeof(T);
  };
  // compressBound gives zlib's worst-case output size for an input of the given length. Without
  // compression, the null block sends each non-empty image straight to the raw form.
  if (is_compressed)
    native::compress_images(
        _images, _count, [](std::uint64_t bytes) { return (std::uint64_t)compressBound((uLong)bytes); },
        [&](unsigned int l, const native::compressed_block &block) { add_piece(l, &block); });
  else
    for (unsigned int l = 0; l < _count; ++l) add_piece(l, nullptr);

  const std::size_t header_length = std::strlen(header);
  // Summed in 64 bits so that a total beyond 32 bits is detected rather than wrapped. The result
  // stores the length as an image height, which is an unsigned int.
  std::uint64_t length = header_length;
  for (const native::piece &p : pieces) length += p.length();
  if (length > ~0U)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "get_serialize(): Serialized buffer of %lu bytes exceeds the "
                                "largest buffer of 4294967295 bytes.",
                                lumo_list_instance, (unsigned long)length);
  // The buffer is an image one pixel wide and as high as the number of bytes.
  Lumo<unsigned char> res(1, (unsigned int)length);
  unsigned char *ptr = res._data;
  std::memcpy(ptr, header, header_length);
  ptr += header_length;
  for (native::piece &p : pieces) {
    std::memcpy(ptr, p.line, p.line_length);
    ptr += p.line_length;
    // A piece has a block or raw values, not both, and an empty image has neither. The length
    // tests keep null pointers away from the copies.
    if (p.block_length) std::memcpy(ptr, p.block.get(), (std::size_t)p.block_length);
    ptr += p.block_length;
    // Each block is freed as soon as it is copied, so memory use falls while the result is filled.
    p.block.reset();
    if (p.raw_length) Lumo<unsigned char>::_copy_values(ptr, (const unsigned char *)p.raw, p.raw_length);
    ptr += p.raw_length;
  }
  return res;
}

// Wraps the pixels as a byte source and lets the shared native-format reader fill a local list,
// with the handlers above turning failures into argument exceptions. If one is thrown, no partial
// list reaches the caller.
template<typename T>
template<typename t>
LumoList<T> LumoList<T>::get_unserialize(const Lumo<t> &buffer) {
  if (buffer.is_empty())
    throw LumoArgumentException("LumoList<%s>::get_unserialize(): Specified serialized buffer is (null).", pixel_type());
  native::buffer_source<t> src(buffer._data, buffer.size());
  const native::buffer_errors<T> err;
  LumoList<T> res;
  native::read_list(src, err, res, false);
  return res;
}

#define LUMO_INSTANTIATE_SERIALIZE_(T) template Lumo<unsigned char> LumoList<T>::get_serialize(bool) const;
// Reading is instantiated for byte buffers with every pixel type of the list macro. The explicit
// line further down adds one more case, a float list read from a float image.
#define LUMO_INSTANTIATE_UNSERIALIZE_(T) \
  template LumoList<T> LumoList<T>::get_unserialize(const Lumo<unsigned char> &);
LUMO_INSTANTIATE_SERIALIZE_(char)
LUMO_INSTANTIATE_SERIALIZE_(unsigned char)
LUMO_INSTANTIATE_SERIALIZE_(short)
LUMO_INSTANTIATE_SERIALIZE_(unsigned short)
LUMO_INSTANTIATE_SERIALIZE_(int)
LUMO_INSTANTIATE_SERIALIZE_(unsigned int)
LUMO_INSTANTIATE_SERIALIZE_(long)
LUMO_INSTANTIATE_SERIALIZE_(unsigned long)
LUMO_INSTANTIATE_SERIALIZE_(float)
LUMO_INSTANTIATE_SERIALIZE_(double)
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_UNSERIALIZE_)
template LumoList<float> LumoList<float>::get_unserialize(const Lumo<float> &);
#undef LUMO_INSTANTIATE_SERIALIZE_
#undef LUMO_INSTANTIATE_UNSERIALIZE_

}  // namespace lumo_library

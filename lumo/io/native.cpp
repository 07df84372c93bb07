// Native list files (.lumo raw, .lumoz compressed): the list writer, the complete reader and the
// partial reader.
#include "lumo/lumo.h"
#include "lumo/io/native_format.h"
#include "lumo/io/whole_file.h"

namespace lumo_library {

// Stores a list as one text header line followed by one record per image: a size line, then its
// raw or deflated values. The writer emits records in list order, to the caller's stream or
// through a whole-file replacement when given a name. Both readers wrap the stream in a byte
// source that knows how much data is left, and report failures through one error object. The
// complete reader hands everything to the shared list decoder. The partial reader walks the
// records itself from the first one, because nothing in the stream says where a given image
// starts, so each block must be consumed exactly.
#define LUMO_LIST_ARGS_(list) (list)._count, (list)._capacity, (void *)(list)._images, LumoList<T>::pixel_type()

namespace native {
namespace {

// Failures of the file reader: I/O exceptions with the list's instance prefix.
template<typename T>
struct file_errors {
  // A reference, so a message shows the list as it is when the error is raised, which may be after
  // it was cleared and resized.
  const LumoList<T> &list;
  const char *name;

  // Callers carry on after these calls without a return, so each of them has to throw.
  [[noreturn]] void header_not_found() const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Lumo header not found in file '%s'.", LUMO_LIST_ARGS_(list),
                          name);
  }
  [[noreturn]] void bad_count(unsigned int count) const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Invalid image count %u declared in file '%s'.",
                          LUMO_LIST_ARGS_(list), count, name);
  }
  [[noreturn]] void unsupported(const char *type_name) const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Unsupported pixel type '%s' for file '%s'.",
                          LUMO_LIST_ARGS_(list), type_name, name);
  }
  // Fields missing from the size line stay 0: a line "12 7" is reported as (12,7,0,0).
  [[noreturn]] void invalid_size(const block_info &b) const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Invalid specified size (%u,%u,%u,%u) of image %u in file '%s'.",
                          LUMO_LIST_ARGS_(list), b.size.w, b.size.h, b.size.d, b.size.s, b.index, name);
  }
  // Also raised for a raw block whose size in bytes overflows 64 bits, since no stream could hold
  // it.
  [[noreturn]] void truncated(const block_info &b) const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Truncated data for image %u of size (%u,%u,%u,%u) in file '%s'.",
                          LUMO_LIST_ARGS_(list), b.index, b.size.w, b.size.h, b.size.d, b.size.s, name);
  }
  // Raised when a block declares more bytes than deflate could produce from its length, or does
  // not inflate to exactly the image's bytes.
  [[noreturn]] void corrupted(const block_info &b) const {
    throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Corrupted compressed data for image %u of size (%u,%u,%u,%u) "
                          "in file '%s'.",
                          LUMO_LIST_ARGS_(list), b.index, b.size.w, b.size.h, b.size.d, b.size.s, name);
  }
};

constexpr unsigned int all_bits = ~0U;

}  // namespace
}  // namespace native

//----------------------------------------------------------------------
// Writers.
//----------------------------------------------------------------------
template<typename T>
const LumoList<T> &LumoList<T>::_save_lumo(std::FILE *file, const char *filename, bool is_compressed) const {
  // When both are given the stream is used and the name only serves the messages.
  if (!file && !filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "save_lumo(): Specified filename is (null).", lumo_list_instance);
  const char *const shown = filename ? filename : "(FILE*)";
  // A short write or a failed close would leave a file shorter than its size lines: that
  // must never pass for success.
  const auto write_failed = [&](unsigned int l) {
    // The header borrows ~0U as its index; no image can have it, since indices stay below an
    // unsigned count.
    if (l == ~0U)
      throw LumoIOException(LUMO_LIST_INSTANCE "save_lumo(): Failed to write header to file '%s'.", lumo_list_instance,
                            shown);
    throw LumoIOException(LUMO_LIST_INSTANCE "save_lumo(): Failed to write data of image %u to file '%s'.",
                          lumo_list_instance, l, shown);
  };
  const auto write = [&](std::FILE *f) {
    char line[128];
    // Values go out in the host's byte order and this line records which one, so nothing is
    // swapped on writing. Three unsigned char images on a little-endian host give "3 unsigned_char
    // little_endian".
    native::header_line<T>(line, sizeof(line), _count);
    if (std::fputs(line, f) == EOF) write_failed(~0U);
    // block is null for an uncompressed save; a block with null data means an empty image or a
    // failed compression.
    const auto write_image = [&](unsigned int l, const native::compressed_block *block) {
      const Lumo<T> &img = _images[l];
      // No line feed yet, as a compressed length may still follow: "2 2 1 3" stands alone before
      // raw values, "2 2 1 3 #57" comes before 57 compressed bytes.
      if (std::fprintf(f, "%u %u %u %u", img._width, img._height, img._depth, img._spectrum) < 0) write_failed(l);
      // Must come before the block tests: an empty image also has a block without data and would
      // set off the warning below.
      if (img.is_empty()) {
        if (std::fputc('\n', f) == EOF) write_failed(l);
        return;
      }
      if (block && block->data) {
        if (std::fprintf(f, " #%lu\n", (unsigned long)block->length) < 0) write_failed(l);
        if (lumo::fwrite(block->data.get(), (std::uint64_t)block->length, f) != block->length) write_failed(l);
        return;
      }
      // Only a failed compression gets here with a block. The image then falls through to the raw
      // form; the size line tells the two apart, so they can mix in one file.
      if (block)
        lumo::warn(LUMO_LIST_INSTANCE "save_lumo(): Failed to save compressed data for file '%s', saving them "
                   "uncompressed.",
                   lumo_list_instance, shown);
      const std::uint64_t n = img.size();
      if (std::fputc('\n', f) == EOF) write_failed(l);
      if (lumo::fwrite(img._data, n, f) != n) write_failed(l);
    };
    // Data that does not compress grows slightly, so the output buffer gets 1% and 16 bytes more
    // than the input: 1000 bytes get 1026.
    if (is_compressed)
      native::compress_images(
          _images, _count, [](std::uint64_t bytes) { return bytes + bytes / 100 + 16; },
          [&](unsigned int l, const native::compressed_block &block) { write_image(l, &block); });
    else
      for (unsigned int l = 0; l < _count; ++l) write_image(l, nullptr);
  };
  // A named file is written beside its old self and replaces it only once complete.
  if (file) write(file);
  else
    lumo::write_whole_file(filename, write, [&] {
      throw LumoIOException(LUMO_LIST_INSTANCE "save_lumo(): Failed to flush or close file '%s': its data may be "
                            "incomplete.",
                            lumo_list_instance, shown);
    });
  return *this;
}

//----------------------------------------------------------------------
// Complete reader.
//----------------------------------------------------------------------
template<typename T>
LumoList<T> &LumoList<T>::_load_lumo(std::FILE *file, const char *filename) {
  if (!file && !filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_lumo(): Specified filename is (null).", lumo_list_instance);
  native::opened_file in(file, filename, "rb");
  // Finds the length by seeking to the end and back to the current position, so a caller's stream
  // may already stand past other data.
  native::file_source src(in.stream());
  const native::file_errors<T> err{*this, filename ? filename : "(FILE*)"};
  // A bad header or count is raised before the list is cleared; a later failure has already lost
  // the old images. The last argument accepts the type names "long", "ulong" and "unsigned_long".
  native::read_list(src, err, *this, true);
  in.close();
  return *this;
}

//----------------------------------------------------------------------
// Partial reader.
//----------------------------------------------------------------------
template<typename T>
LumoList<T> &LumoList<T>::_load_lumo(std::FILE *file, const char *filename, unsigned int n0, unsigned int n1,
                                     unsigned int x0, unsigned int y0, unsigned int z0, unsigned int c0,
                                     unsigned int x1, unsigned int y1, unsigned int z1, unsigned int c1) {
  using native::all_bits;
  if (!file && !filename)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_lumo(): Specified filename is (null).", lumo_list_instance);
  const char *const shown = filename ? filename : "(FILE*)";
  native::opened_file in(file, filename, "rb");
  native::file_source src(in.stream());
  const native::file_errors<T> err{*this, shown};
  native::header h;
  // Unlike the complete reader, this one does not pass over "#" comment lines before the header.
  if (!native::read_header(src, h, false)) err.header_not_found();

  // All bits set stands for the last image, for either bound.
  const unsigned int na = n0 == all_bits ? h.count - 1 : n0, nb = n1 == all_bits ? h.count - 1 : n1;
  const unsigned int first = na < nb ? na : nb, last = na < nb ? nb : na;
  // Also rejects an empty list: with a count of 0, an all-bits bound becomes 0 - 1, which wraps to
  // the largest value.
  if (last >= h.count)
    throw LumoArgumentException(LUMO_LIST_INSTANCE "load_lumo(): Invalid specified coordinates [%u](%u,%u,%u,%u) -> "
                                "[%u](%u,%u,%u,%u) because file '%s' contains only %u images.",
                                lumo_list_instance, n0, x0, y0, z0, c0, n1, x1, y1, z1, c1, shown, h.count);
  if (h.count > native::max_list_count) err.bad_count(h.count);
  // As in the complete reader, a range the data cannot back starts smaller and grows.
  const unsigned int range = last - first + 1, initial = native::initial_list_count(range, src.remaining());
  // Errors raised above leave the list untouched; from here on its old images are gone.
  assign();
  assign(initial);
  const native::stored_kind kind = native::find_kind(h.type_name, true);
  if (kind == native::k_none) err.unsupported(h.type_name);

  // Corners may come in either order and both are inclusive: x from 9 to 4 gives lo 4 and hi 9.
  // All bits set is the largest value, so it lands in hi from either side; given for both, it also
  // fills lo and selects nothing.
  const unsigned int lo[4] = {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, z0 < z1 ? z0 : z1, c0 < c1 ? c0 : c1};
  const unsigned int hi[4] = {x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0, z0 < z1 ? z1 : z0, c0 < c1 ? c1 : c0};
  // Stops after the last wanted record, so a caller's stream is left there and not at its end.
  for (unsigned int l = 0; l <= last; ++l) {
    native::block_info b;
    b.size = native::read_size_line(src);
    b.index = l;
    b.is_swapped = h.is_swapped;
    const native::size_line &sz = b.size;
    if (sz.fields < 4)
      throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Invalid specified size (%u,%u,%u,%u) of image %u in file '%s'",
                            lumo_list_instance, sz.w, sz.h, sz.d, sz.s, l, shown);
    // Doubles the slots, or goes straight to the range when that is nearer: 10000 images starting
    // from 4096 slots grow to 8192, then 10000. Doubling never passes the range, so it cannot
    // wrap.
    if (l >= first && l - first >= _count) insert((range - (l - first) < _count ? range : 2 * _count) - _count);
    if (sz.is_empty()) continue;
    const unsigned int dims[4] = {sz.w, sz.h, sz.d, sz.s};
    // An image that does not reach the lower corner is no error: its slot stays empty and its data
    // is skipped. With lo x = 10, a width of 8 is passed over.
    const bool is_selected = l >= first && lo[0] < sz.w && lo[1] < sz.h && lo[2] < sz.d && lo[3] < sz.s;
    if (sz.is_compressed()) {
      if (is_selected)
        throw LumoIOException(LUMO_LIST_INSTANCE "load_lumo(): Cannot read a part of compressed image %u in file '%s'.",
                              lumo_list_instance, l, shown);
      if (!src.skip(sz.z)) err.truncated(b);
      continue;
    }
    native::with_kind(kind, [&](auto t) {
      typedef typename decltype(t)::type S;
      bool overflow;
      const std::uint64_t K = lumo::safe_size(sz.w, sz.h, sz.d, sz.s, &overflow);
      if (overflow || K > ~std::uint64_t(0) / sizeof(S)) err.truncated(b);
      const std::uint64_t remaining = src.remaining();
      if (!is_selected) {
        // Seeking past the end of a file succeeds, so the length is compared first; with an
        // unknown length, skip reads the bytes and notices the end itself.
        if ((remaining != native::unknown_size && K * sizeof(S) > remaining) || !src.skip(K * sizeof(S)))
          err.truncated(b);
        // Leaves the lambda only; the loop goes on with the next record.
        return;
      }
      unsigned int e[4];
      // Resolved per image, as the last index depends on its size: all bits set means 639 for a
      // width of 640. Empty images were passed over above, so the subtraction cannot wrap.
      for (int a = 0; a < 4; ++a) e[a] = hi[a] == all_bits ? dims[a] - 1 : hi[a];
      if (e[0] >= sz.w || e[1] >= sz.h || e[2] >= sz.d || e[3] >= sz.s)
        throw LumoArgumentException(LUMO_LIST_INSTANCE "load_lumo(): Invalid specified coordinates [%u](%u,%u,%u,%u) -> "
                                    "[%u](%u,%u,%u,%u) because image [%u] in file '%s' has size (%u,%u,%u,%u).",
                                    lumo_list_instance, n0, x0, y0, z0, c0, n1, x1, y1, z1, c1, l, shown, sz.w, sz.h,
                                    sz.d, sz.s);
      if (remaining != native::unknown_size && K * sizeof(S) > remaining) err.truncated(b);
      // Widened so that the offsets below are computed in 64 bits; 70000 * 70000 already exceeds
      // 32.
      const std::uint64_t W = sz.w, H = sz.h, D = sz.d, B = sizeof(S);
      const unsigned int bw = e[0] - lo[0] + 1, bh = e[1] - lo[1] + 1, bd = e[2] - lo[2] + 1, bc = e[3] - lo[3] + 1;
      // From a stream of unknown length the values are gathered first, so a forged size
      // claims no more memory than the data that really arrives.
      const bool is_gathered = remaining == native::unknown_size;
      std::vector<T> gathered;
      // Slots count from the first wanted image: with first = 3, image 5 of the file goes to slot
      // 2.
      Lumo<T> &slot = _images[l - first];
      if (!is_gathered) slot.assign(bw, bh, bd, bc);
      T *ptr = slot._data;
      // Rows pass through a bounded buffer: a row of a stream of unknown length may be forged.
      const std::uint64_t chunk_limit = is_gathered ? native::growth_step_bytes / 8 : native::raw_chunk_values,
                          chunk = bw < chunk_limit ? bw : chunk_limit;
      std::unique_ptr<S[]> row(new S[(std::size_t)chunk]);
      // Counts stored values, not bytes. On failure the slot is emptied so that no half-filled
      // image remains.
      const auto seek = [&](std::uint64_t values) {
        if (!src.skip(values * B)) {
          slot.assign();
          err.truncated(b);
        }
      };
      // Values are stored with x running fastest, then y, z and c. At each level the part before
      // the box is skipped, the box read and the rest skipped, which adds up to the whole block.
      seek(lo[3] * W * H * D);
      for (unsigned int c = lo[3]; c <= e[3]; ++c) {
        seek(lo[2] * W * H);
        for (unsigned int z = lo[2]; z <= e[2]; ++z) {
          seek(lo[1] * W);
          for (unsigned int y = lo[1]; y <= e[1]; ++y) {
            seek(lo[0]);
            for (std::uint64_t done = 0; done < bw;) {
              const std::uint64_t n = bw - done < chunk ? bw - done : chunk;
              if (src.read(row.get(), n) != n) {
                slot.assign();
                err.truncated(b);
              }
              // Swapped while still in the stored type, before conversion changes the width of the
              // values.
              if (h.is_swapped) lumo::invert_endianness(row.get(), n);
              if (is_gathered) {
                // Growing may move the storage, so the write position is taken afresh from the end
                // each time.
                gathered.resize(gathered.size() + n);
                ptr = gathered.data() + gathered.size() - n;
              }
              native::convert_values(ptr, row.get(), n);
              ptr += n;
              done += n;
            }
            // For a width of 10 and x from 2 to 5: 2 values skipped, 4 read, 4 skipped here.
            seek(W - 1 - e[0]);
          }
          seek((H - 1 - e[1]) * W);
        }
        seek((D - 1 - e[2]) * W * H);
      }
      // Ends exactly on the next size line, without which the following record could not be
      // parsed.
      seek((sz.s - 1 - (std::uint64_t)e[3]) * W * H * D);
      // The image is allocated only now that all its values have arrived.
      if (is_gathered) slot.assign(gathered.data(), bw, bh, bd, bc);
    });
  }
  in.close();
  return *this;
}

// The template bodies live in this source file, so a type not instantiated here would fail to link
// elsewhere.
#define LUMO_INSTANTIATE_NATIVE_READ_(T) \
  template LumoList<T> &LumoList<T>::_load_lumo(std::FILE *, const char *);
#define LUMO_INSTANTIATE_NATIVE_WRITE_(T) \
  template const LumoList<T> &LumoList<T>::_save_lumo(std::FILE *, const char *, bool) const;
// The complete reader follows the shared pixel-type list, while the writer's types are named one
// by one and the partial reader exists for float lists only.
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_NATIVE_READ_)
LUMO_INSTANTIATE_NATIVE_WRITE_(char)
LUMO_INSTANTIATE_NATIVE_WRITE_(unsigned char)
LUMO_INSTANTIATE_NATIVE_WRITE_(short)
LUMO_INSTANTIATE_NATIVE_WRITE_(unsigned short)
LUMO_INSTANTIATE_NATIVE_WRITE_(int)
LUMO_INSTANTIATE_NATIVE_WRITE_(unsigned int)
LUMO_INSTANTIATE_NATIVE_WRITE_(long)
LUMO_INSTANTIATE_NATIVE_WRITE_(unsigned long)
LUMO_INSTANTIATE_NATIVE_WRITE_(float)
LUMO_INSTANTIATE_NATIVE_WRITE_(double)
template LumoList<float> &LumoList<float>::_load_lumo(std::FILE *, const char *, unsigned int, unsigned int,
                                                      unsigned int, unsigned int, unsigned int, unsigned int,
                                                      unsigned int, unsigned int, unsigned int, unsigned int);
#undef LUMO_INSTANTIATE_NATIVE_READ_
#undef LUMO_INSTANTIATE_NATIVE_WRITE_
#undef LUMO_LIST_ARGS_

}  // namespace lumo_library

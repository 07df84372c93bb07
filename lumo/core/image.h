// The image value type Lumo<T>: layout, construction, assignment, sharing and moves.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "lumo/core/exception.h"
#include "lumo/core/huge_pages.h"
#include "lumo/core/parallel.h"
#include "lumo/core/pixel_types.h"
#include "lumo/core/utilities.h"

namespace lumo_library {

// Holds a four-dimensional array of T in one contiguous buffer that the image either owns or
// merely views, as _is_shared tells. Allocating constructors go through _construct, later changes
// of size or content through the assign overloads, and both check the element count with safe_size
// before calling _allocate. An image never frees memory it views, and a view can be written or
// given another layout but not reallocated, so assignment and move_to treat views apart. The
// families of operations are declared by the .inc files included in the class body.
template<typename T> struct Lumo;
template<typename T> struct LumoList;
struct LumoDisplay;

// Message prefix of an image instance and its arguments (use inside members of Lumo<T>).
#define LUMO_INSTANCE "[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::"
// Supplies the seven arguments that the placeholders of LUMO_INSTANCE expect, in that order, so it
// must come first after the format string. It reads the members when the message is built: after
// _set_empty() the message shows zero sizes and a null pointer.
#define lumo_instance \
  _width, _height, _depth, _spectrum, (void *)_data, _is_shared ? "" : "non-", Lumo<T>::pixel_type()

namespace lumo {
// Element count of four sizes, as the unsigned 64-bit product; 0 when it does not fit 64 bits
// either, with *overflow set, so a wrapped count never reaches an allocation.
inline std::uint64_t safe_size(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                               bool *overflow = nullptr) {
  if (overflow) *overflow = false;
  // A zero size returns 0 with *overflow still false, which is how callers tell an empty image
  // from a count that is too large.
  if (!w || !h || !d || !s) return 0;
  // Each pair of 32-bit sizes fits 64 bits, so the product of the two pairs fits 128. Four sizes
  // of 65536 give 2^64: the shift below yields 1 and reports overflow, where plain 64-bit
  // arithmetic would have wrapped to 0.
  const unsigned __int128 n = (unsigned __int128)((std::uint64_t)w * h) * ((std::uint64_t)d * s);
  if (n >> 64) {
    if (overflow) *overflow = true;
    return 0;
  }
  return (std::uint64_t)n;
}
}  // namespace lumo

// An image is either empty (all sizes 0, null _data) or has four non-zero sizes and a buffer of
// exactly their product. The helpers at the end of the class keep this rule, and size() relies on
// it.
template<typename T>
struct Lumo {
  unsigned int _width, _height, _depth, _spectrum;
  // True when _data belongs to someone else. Nothing counts references, so the owner must outlive
  // the view and must not reallocate meanwhile.
  bool _is_shared;
  T *_data;

  typedef T value_type;
  typedef T *iterator;
  typedef const T *const_iterator;

  //------------------------------------------------------------------
  // Layout and accessors.
  //------------------------------------------------------------------
  static const char *pixel_type() { return lumo::type<T>::string(); }

  int width() const { return (int)_width; }
  int height() const { return (int)_height; }
  int depth() const { return (int)_depth; }
  int spectrum() const { return (int)_spectrum; }
  bool is_shared() const { return _is_shared; }
  T *data() { return _data; }
  const T *data() const { return _data; }
  // Multiplies without an overflow check; this holds because sizes are stored only after safe_size
  // has accepted them or when copied from another image.
  std::uint64_t size() const { return (std::uint64_t)_width * _height * _depth * _spectrum; }
  bool is_empty() const { return !(_data && _width && _height && _depth && _spectrum); }
  explicit operator bool() const { return !is_empty(); }

  // Values are stored x first, then y, z and c, so each channel is one contiguous block. In a
  // 4x3x1x3 image, (1,2,0,1) gives 1 + 4*(2 + 3*(0 + 1*1)) = 21. Coordinates are sign-extended and
  // the sum wraps modulo 2^64, so negative ones step backwards: (-1,1) at width 10 gives 9.
  // Nothing is checked against the sizes.
  std::uint64_t offset(int x, int y = 0, int z = 0, int c = 0) const {
    return (std::uint64_t)(std::int64_t)x +
           (std::uint64_t)_width * ((std::uint64_t)(std::int64_t)y +
                                    (std::uint64_t)_height * ((std::uint64_t)(std::int64_t)z +
                                                              (std::uint64_t)_depth * (std::uint64_t)(std::int64_t)c));
  }
  T *data(int x, int y = 0, int z = 0, int c = 0) { return _data + offset(x, y, z, c); }
  const T *data(int x, int y = 0, int z = 0, int c = 0) const { return _data + offset(x, y, z, c); }
  // The casts to int make a wrapped unsigned coordinate such as 0u - 1 count as -1 in offset().
  // The caller must keep the resulting position inside the buffer.
  T &operator()(unsigned int x, unsigned int y = 0, unsigned int z = 0, unsigned int c = 0) {
    return _data[offset((int)x, (int)y, (int)z, (int)c)];
  }
  const T &operator()(unsigned int x, unsigned int y = 0, unsigned int z = 0, unsigned int c = 0) const {
    return _data[offset((int)x, (int)y, (int)z, (int)c)];
  }
  T &operator[](std::uint64_t off) { return _data[off]; }
  const T &operator[](std::uint64_t off) const { return _data[off]; }

  iterator begin() { return _data; }
  iterator end() { return _data + size(); }
  const_iterator begin() const { return _data; }
  const_iterator end() const { return _data + size(); }

  //------------------------------------------------------------------
  // Construction and destruction.
  //------------------------------------------------------------------
  Lumo() : _width(0), _height(0), _depth(0), _spectrum(0), _is_shared(false), _data(nullptr) {}

  // Values of plain types are left uninitialised. _is_shared is set here because _construct does
  // not write it when it succeeds.
  Lumo(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) : _is_shared(false) {
    _construct(w, h, d, s);
  }

  Lumo(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const T &value) : _is_shared(false) {
    _construct(w, h, d, s);
    fill(value);
  }

  // Null values, a zero size and a count beyond 64 bits all give an empty image here, because
  // safe_size is called without its overflow flag.
  Lumo(const T *values, unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1,
       bool is_shared = false)
      : _is_shared(false) {
    const std::uint64_t n = lumo::safe_size(w, h, d, s);
    if (!values || !n) {
      _set_empty();
      return;
    }
    if (is_shared) {
      _width = w; _height = h; _depth = d; _spectrum = s;
      _is_shared = true;
      // The const is dropped so that a view has the same type as an owning image; writing through
      // the view changes the caller's memory.
      _data = const_cast<T *>(values);
      return;
    }
    _construct(w, h, d, s);
    _copy_values(_data, values, n);
  }

  // Copying a view gives another view of the same memory, not a copy of the values. Pass false to
  // the next constructor to get an independent image.
  Lumo(const Lumo<T> &img) : _is_shared(false) { _construct_from(img, img._is_shared); }

  Lumo(const Lumo<T> &img, bool is_shared) : _is_shared(false) { _construct_from(img, is_shared); }

  // Starts empty and swaps, so img is left empty and no value is copied. A view moves as a view.
  Lumo(Lumo<T> &&img) noexcept : _width(0), _height(0), _depth(0), _spectrum(0), _is_shared(false), _data(nullptr) {
    swap(img);
  }

  ~Lumo() {
    if (!_is_shared) _free(_data);
  }

  //------------------------------------------------------------------
  // Filling with one value, the static empty images.
  //------------------------------------------------------------------
  Lumo<T> &fill(const T &value) {
    if (is_empty()) return *this;
    if constexpr (std::is_trivially_copyable<T>::value) {
      // A byte-set for a value equal to zero (so -0.0 stores +0.0) or made of one repeated byte.
      unsigned char bytes[sizeof(T)];
      // The bytes are compared to see whether memset can do the job: an int of -1 is four bytes
      // 0xFF and qualifies, an int of 1 does not. One-byte types qualify with any value, since the
      // loop below has nothing to compare.
      std::memcpy(bytes, &value, sizeof(T));
      bool is_zero = false;
      // Tested by value as well as by bytes, because -0.0 equals zero although its sign bit makes
      // its bytes differ.
      if constexpr (std::is_arithmetic<T>::value || std::is_pointer<T>::value) is_zero = value == T(0);
      bool is_byte_pattern = true;
      for (std::size_t k = 1; k < sizeof(T); ++k) is_byte_pattern = is_byte_pattern && bytes[k] == bytes[0];
      is_byte_pattern = is_byte_pattern || is_zero;
      T *const data = _data;
      // A copy, since value may refer to an element of this image that another range overwrites
      // during the pass.
      const T v = value;
      const unsigned char byte = is_zero ? 0 : bytes[0];
      // Decided on the whole image rather than on one thread's range, so all ranges take the same
      // path. With 4-byte values, streaming starts at 4194304 elements.
      const bool is_streamed = size() * sizeof(T) >= lumo::memory::streaming_bytes;
      lumo::parallel_pass<T>(size(), [=](std::uint64_t begin, std::uint64_t end) {
        if (is_byte_pattern) std::memset((void *)(data + begin), byte, (end - begin) * sizeof(T));
        else if (is_streamed) lumo::memory::stream_fill(data + begin, end - begin, v);
        else for (T *p = data + begin, *const pe = data + end; p < pe; ++p) *p = v;
      });
    } else {
      for (T *p = _data, *const pe = _data + size(); p < pe; ++p) *p = value;
    }
    return *this;
  }

  // Reset on every call; one per thread, so threads never see each other's leftovers.
  static Lumo<T> &empty() {
    // Two calls on one thread return the same object, so the second call empties whatever the
    // first caller stored in it.
    static thread_local Lumo<T> _empty;
    return _empty.assign();
  }
  static const Lumo<T> &const_empty() {
    static const Lumo<T> _empty;
    return _empty;
  }

  //------------------------------------------------------------------
  // Assignment, sharing, moves and exchanges.
  //------------------------------------------------------------------
  Lumo<T> &assign() {
    // A view is only detached: the memory it looked at keeps its values.
    if (!_is_shared) _free(_data);
    _set_empty();
    return *this;
  }

  // The buffer is kept when the count stays the same: going from 4x6 to 8x3 keeps the 24 values in
  // place and only changes the layout. Otherwise the new values are not initialised for plain
  // types. A view can change layout this way but throws when the count differs.
  Lumo<T> &assign(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
    bool overflow;
    const std::uint64_t n = lumo::safe_size(w, h, d, s, &overflow);
    if (!n && !overflow) return assign();
    // Overflow is tested on its own because n is then 0, which would match the size of an empty
    // image and skip the allocation.
    if (overflow || n != size()) {
      if (_is_shared)
        throw LumoArgumentException(LUMO_INSTANCE "assign(): Invalid assignement request of shared instance "
                                    "from specified image (%u,%u,%u,%u).",
                                    lumo_instance, w, h, d, s);
      // The old buffer goes before the new one is requested, so both are never held at once. The
      // price is that a failed allocation leaves the image empty.
      _free(_data);
      _set_empty();
      // With overflow set this returns null, so an impossible count and a lack of memory share the
      // error below.
      T *const buffer = _allocate(n, overflow);
      if (!buffer)
        throw LumoInstanceException(LUMO_INSTANCE "assign(): Failed to allocate memory (%s) for image (%u,%u,%u,%u).",
                                    lumo_instance, lumo::strbuffersize(_byte_size(w, h, d, s)), w, h, d, s);
      _data = buffer;
    }
    _width = w; _height = h; _depth = d; _spectrum = s;
    return *this;
  }

  Lumo<T> &assign(const T *values, unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
    bool overflow;
    const std::uint64_t n = lumo::safe_size(w, h, d, s, &overflow);
    if (!values || (!n && !overflow)) return assign();
    const std::uint64_t curr = size();
    // The values are already in place, so only the layout changes. Assigning an image to itself
    // ends here.
    if (values == _data && n == curr && !overflow) {
      _width = w; _height = h; _depth = d; _spectrum = s;
      return *this;
    }
    // These cases can use the sized assign first: a view is written in place, a disjoint source
    // survives the release of the old buffer, and an overflowing count makes that call throw.
    if (_is_shared || _is_disjoint(values, n) || overflow) {
      assign(w, h, d, s);
      // Tested again because the buffer may have changed. A view may still overlap its source, and
      // then memmove is needed.
      if (_is_disjoint(values, n)) _copy_values(_data, values, n);
      else std::memmove((void *)_data, (const void *)values, n * sizeof(T));
      return *this;
    }
    // The source lies inside this image's own buffer, as when keeping a part of it, so the values
    // are copied out before that buffer is freed.
    T *const buffer = _allocate(n, false);
    if (!buffer) {
      assign();
      throw LumoInstanceException(LUMO_INSTANCE "assign(): Failed to allocate memory (%s) for image (%u,%u,%u,%u).",
                                  lumo_instance, lumo::strbuffersize(_byte_size(w, h, d, s)), w, h, d, s);
    }
    _copy_values(buffer, values, n);
    _free(_data);
    _width = w; _height = h; _depth = d; _spectrum = s;
    _data = buffer;
    return *this;
  }

  Lumo<T> &assign(const T *values, unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                  bool is_shared) {
    const std::uint64_t n = lumo::safe_size(w, h, d, s);
    if (!values || !n) return assign();
    if (!is_shared) {
      // Drops the view first, so the values go into a new owned buffer. Without this, the call
      // below would write into the viewed memory, or throw when the counts differ.
      if (_is_shared) _set_empty();
      return assign(values, w, h, d, s);
    }
    if (!_is_shared) {
      // When the new view points into the image's own buffer, freeing that buffer would leave the
      // view dangling, so it is kept and a warning is printed.
      if (!_is_disjoint(values, n))
        lumo::warn(LUMO_INSTANCE "assign(): Shared image instance has overlapping memory.", lumo_instance);
      else
        _free(_data);
    }
    _width = w; _height = h; _depth = d; _spectrum = s;
    _is_shared = true;
    _data = const_cast<T *>(values);
    return *this;
  }

  // Copies values even when img is a view. If this image is a view, they are written into the
  // memory it looks at, and the counts must match.
  Lumo<T> &assign(const Lumo<T> &img) { return assign(img._data, img._width, img._height, img._depth, img._spectrum); }

  Lumo<T> &assign(const Lumo<T> &img, bool is_shared) {
    return assign(img._data, img._width, img._height, img._depth, img._spectrum, is_shared);
  }

  Lumo<T> &assign(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const T &value) {
    return assign(w, h, d, s).fill(value);
  }

  Lumo<T> &operator=(const Lumo<T> &img) { return assign(img); }

  Lumo<T> &operator=(Lumo<T> &&img) {
    // A view must receive the values in the memory it looks at; exchanging pointers would leave
    // that memory unchanged.
    if (_is_shared) return assign(img);
    return swap(img);
  }

  Lumo<T> &move_to(Lumo<T> &img) {
    // Without this test the assign() at the end would empty the image that was meant to receive
    // itself.
    if (&img == this) return img;
    // Views force a copy: a view as source has no buffer to give away, and a view as target must
    // have its memory written. Two owners just exchange buffers, and the assign() below then frees
    // the target's old one.
    if (_is_shared || img._is_shared) img.assign(*this);
    else swap(img);
    assign();
    return img;
  }

  // Exchanges ownership along with the pointers, so views stay views of the same memory and
  // pointers to elements remain valid. It cannot fail, which the move constructor relies on.
  Lumo<T> &swap(Lumo<T> &img) noexcept {
    std::swap(_width, img._width);
    std::swap(_height, img._height);
    std::swap(_depth, img._depth);
    std::swap(_spectrum, img._spectrum);
    std::swap(_data, img._data);
    std::swap(_is_shared, img._is_shared);
    return img;
  }

  // Compares half-open byte ranges, so neighbours do not overlap: 40 bytes at address 100 and a
  // buffer at 140 give false. An empty image overlaps nothing.
  bool is_overlapped(const Lumo<T> &img) const {
    const std::uintptr_t a = (std::uintptr_t)_data, b = (std::uintptr_t)img._data;
    return b < a + size() * sizeof(T) && a < b + img.size() * sizeof(T);
  }

  // Compares the sizes alone, so two empty images match.
  bool is_sameXYZC(const Lumo<T> &img) const {
    return _width == img._width && _height == img._height && _depth == img._depth && _spectrum == img._spectrum;
  }
  template<typename t> bool is_sameXYZC(const Lumo<t> &img) const {
    return _width == img._width && _height == img._height && _depth == img._depth && _spectrum == img._spectrum;
  }

  //------------------------------------------------------------------
  // Families of operations, one declaration file each.
  //------------------------------------------------------------------
#include "lumo/core/conversion_members.inc"
#include "lumo/core/list_move_members.inc"
#include "lumo/core/append_split_members.inc"
#include "lumo/core/random_members.inc"
#include "lumo/core/fill_members.inc"
#include "lumo/core/print_members.inc"
#include "lumo/core/pointwise_members.inc"
#include "lumo/core/pointwise_compare_members.inc"
#include "lumo/core/pointwise_math_members.inc"
#include "lumo/core/cumulation_members.inc"
#include "lumo/core/expression_operand_members.inc"
#include "lumo/core/colormap_members.inc"
#include "lumo/math/math_parser_members.inc"
#include "lumo/geometry/resize_members.inc"
#include "lumo/geometry/crop_members.inc"
#include "lumo/geometry/access_members.inc"
#include "lumo/geometry/transform_members.inc"
#include "lumo/geometry/warp_members.inc"
#include "lumo/geometry/rotate_members.inc"
#include "lumo/geometry/shift_members.inc"
#include "lumo/draw/colour_pairs_members.inc"
#include "lumo/draw/image_members.inc"
#include "lumo/draw/points_members.inc"
#include "lumo/draw/lines_members.inc"
#include "lumo/draw/triangle_members.inc"
#include "lumo/draw/triangle_textured_members.inc"
#include "lumo/draw/triangle_light_members.inc"
#include "lumo/draw/circles_members.inc"
#include "lumo/draw/polygon_members.inc"
#include "lumo/draw/gaussian_members.inc"
#include "lumo/draw/flood_fill_members.inc"
#include "lumo/draw/textured_lines_members.inc"
#include "lumo/draw/object3d_members.inc"
#include "lumo/draw/render3d_members.inc"
#include "lumo/draw/object3d_conversions_members.inc"
#include "lumo/draw/object3d_operations_members.inc"
#include "lumo/draw/object3d_generators_members.inc"
#include "lumo/draw/isolines_members.inc"
#include "lumo/draw/isosurfaces_members.inc"
#include "lumo/draw/plasma_members.inc"
#include "lumo/draw/mandelbrot_members.inc"
#include "lumo/draw/text_members.inc"
#include "lumo/draw/graph_members.inc"
#include "lumo/draw/axes_members.inc"
#include "lumo/algebra/stats_members.inc"
#include "lumo/algebra/sort_members.inc"
#include "lumo/algebra/matrix_members.inc"
#include "lumo/filters/value_operators_members.inc"
#include "lumo/filters/histogram_members.inc"
#include "lumo/filters/structure_tensors_members.inc"
#include "lumo/filters/derivatives_members.inc"
#include "lumo/filters/correlation_members.inc"
#include "lumo/filters/recursive_gaussian_members.inc"
#include "lumo/filters/blur_members.inc"
#include "lumo/filters/box_filter_members.inc"
#include "lumo/filters/blur_anisotropic_members.inc"
#include "lumo/filters/sharpen_members.inc"
#include "lumo/filters/diffusion_tensors_members.inc"
#include "lumo/filters/noise_members.inc"
#include "lumo/filters/fft_members.inc"
#include "lumo/filters/median_members.inc"
#include "lumo/filters/bilateral_members.inc"
#include "lumo/filters/guided_members.inc"
#include "lumo/filters/blur_patch_members.inc"
#include "lumo/filters/patchmatch_members.inc"
#include "lumo/filters/inpaint_members.inc"
#include "lumo/filters/inpaint_patch_members.inc"
#include "lumo/morphology/box_morphology_members.inc"
#include "lumo/morphology/distance_members.inc"
#include "lumo/morphology/label_members.inc"
#include "lumo/morphology/distance_dijkstra_members.inc"
#include "lumo/morphology/distance_eikonal_members.inc"
#include "lumo/morphology/watershed_members.inc"
#include "lumo/morphology/graph_dijkstra_members.inc"
#include "lumo/morphology/kernel_morphology_members.inc"
#include "lumo/morphology/streamline_members.inc"
#include "lumo/morphology/displacement_members.inc"
#include "lumo/io/native_members.inc"
#include "lumo/io/camera_members.inc"
#include "lumo/io/raw_members.inc"
#include "lumo/io/pnm_members.inc"
#include "lumo/io/pfm_members.inc"
#include "lumo/io/rgb_members.inc"
#include "lumo/io/png_members.inc"
#include "lumo/io/bmp_members.inc"
#include "lumo/io/text_members.inc"
#include "lumo/io/external_members.inc"
#include "lumo/io/scientific_members.inc"
#include "lumo/io/dispatch_members.inc"
#include "lumo/display/graph_object3d_viewers_members.inc"
#include "lumo/display/select_viewer_members.inc"
#include "lumo/display/show_select_picture_members.inc"

  //------------------------------------------------------------------
  // Internal helpers.
  //------------------------------------------------------------------
  void _set_empty() {
    // Only writes members and never reads them, so constructors may call it before _data has a
    // value. Elsewhere, an owned buffer must be freed or handed on first.
    _width = _height = _depth = _spectrum = 0;
    _is_shared = false;
    _data = nullptr;
  }

  static std::uint64_t _byte_size(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
    bool overflow;
    const std::uint64_t n = lumo::safe_size(w, h, d, s, &overflow);
    // Saturates to the largest 64-bit number when the bytes cannot be counted, so an error message
    // never shows a small wrapped size.
    if (overflow || n > ~std::uint64_t(0) / sizeof(T)) return ~std::uint64_t(0);
    return n * sizeof(T);
  }

  // Null when the count (or its byte size) cannot be allocated at all.
  static T *_allocate(std::uint64_t n, bool overflow) {
    // The limit keeps the byte size within ptrdiff_t, so the multiplication below cannot wrap and
    // pointer differences inside the buffer stay representable.
    if (overflow || !n || n > (std::uint64_t)PTRDIFF_MAX / sizeof(T)) return nullptr;
    if constexpr (_is_raw_buffer) {
      return static_cast<T *>(lumo::memory::allocate_buffer(n * sizeof(T)));
    } else {
      return new (std::nothrow) T[(std::size_t)n];
    }
  }

  // Buffers of _allocate only.
  static void _free(T *buffer) {
    // Must make the same choice as _allocate, because memory from one allocator cannot be returned
    // to the other. Null is accepted on both paths.
    if constexpr (_is_raw_buffer) lumo::memory::release_buffer(buffer);
    else delete[] buffer;
  }

  // Values that need no construction or destruction live in plain memory.
  static constexpr bool _is_raw_buffer =
      std::is_trivially_default_constructible<T>::value && std::is_trivially_destructible<T>::value;

  // Disjoint buffers only; on all threads when large.
  static void _copy_values(T *dest, const T *src, std::uint64_t n) {
    // This trait differs from the one that picks the allocator: it asks whether values may be
    // copied as bytes, not whether they need construction.
    if constexpr (std::is_trivially_copyable<T>::value) {
      lumo::parallel_pass<T>(n, [dest, src](std::uint64_t begin, std::uint64_t end) {
        std::memcpy((void *)(dest + begin), (const void *)(src + begin), (end - begin) * sizeof(T));
      });
    } else {
      for (std::uint64_t i = 0; i < n; ++i) dest[i] = src[i];
    }
  }

  // A source that ends exactly where the buffer begins still counts as overlapping.
  bool _is_disjoint(const T *values, std::uint64_t n) const {
    // An image without a buffer has nothing to overlap, so assign takes the direct path.
    if (!_data) return true;
    return values + n < _data || values >= _data + size();
  }

  // For constructors only: it neither frees an old buffer nor sets _is_shared on success, so the
  // caller must have set that to false. A zero size gives an empty image, while an overflowing
  // count throws.
  void _construct(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
    bool overflow;
    const std::uint64_t n = lumo::safe_size(w, h, d, s, &overflow);
    if (!n && !overflow) {
      _set_empty();
      return;
    }
    T *const buffer = _allocate(n, overflow);
    if (!buffer) {
      // The members are still uninitialised in a constructor, and lumo_instance reads them for the
      // message.
      _set_empty();
      throw LumoInstanceException(LUMO_INSTANCE "Lumo(): Failed to allocate memory (%s) for image (%u,%u,%u,%u).",
                                  lumo_instance, lumo::strbuffersize(_byte_size(w, h, d, s)), w, h, d, s);
    }
    _width = w; _height = h; _depth = d; _spectrum = s;
    _data = buffer;
  }

  void _construct_from(const Lumo<T> &img, bool is_shared) {
    const std::uint64_t n = img.size();
    if (!img._data || !n) {
      _set_empty();
      return;
    }
    // A view takes the sizes and the pointer without allocating, even from an image that is itself
    // a view.
    if (is_shared) {
      _width = img._width; _height = img._height; _depth = img._depth; _spectrum = img._spectrum;
      _is_shared = true;
      _data = img._data;
      return;
    }
    _is_shared = false;
    _construct(img._width, img._height, img._depth, img._spectrum);
    // The buffer was just allocated, so it cannot overlap img, as _copy_values requires.
    _copy_values(_data, img._data, n);
  }
};

namespace lumo {
// Exchanges two images by copies, so each keeps a buffer of the right count. An owning
// temporary is used even when a is shared: a view of a's memory would be overwritten by
// the copy of b before it is copied back.
template<typename T>
void swap(Lumo<T> &a, Lumo<T> &b) {
  Lumo<T> tmp(a, false);
  // If a is a view and b holds a different, non-zero number of values, this throws before either
  // image has changed.
  a.assign(b);
  b.assign(tmp);
}
}  // namespace lumo

}  // namespace lumo_library

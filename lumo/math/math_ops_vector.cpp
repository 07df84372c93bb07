// Opcodes: vectors reversed and shifted, copies of runs between slots and pixels, boxes of
// images cropped into vectors, resizing of vectors and list images, sorting and searching.
#include "lumo/lumo.h"

#include <algorithm>
#include <vector>

#include "lumo/math/math_access.h"

namespace lumo_library {

using math::mparser;

namespace {
using namespace math::access;

// An input list image by an index wrapped with the list's own count; a list that has become empty
// while the expression runs is an error of the calling function.
const image &input_of(const mparser &mp, const double ind, const char *const label) {
  // The count is tested first because the next line wraps the index by it, and an empty list would
  // leave nothing to wrap by.
  if (!mp.input_list._count) mparser::fail_run("%s: Invalid call with an empty image list.", label);
  return mp.input_list._images[math::mod(math::to_int32(ind), mp.input_list._count)];
}
// Wraps the index as input_of does, but hands out a writable image and also reports the wrapped
// position through k. The reference points into the output list's own array, so it holds only
// while that array stays in place.
image &output_of(mparser &mp, const double ind, const char *const label, unsigned int &k) {
  if (!mp.output_list._count) mparser::fail_run("%s: Invalid call with an empty image list.", label);
  k = (unsigned int)math::mod(math::to_int32(ind), mp.output_list._count);
  return mp.output_list._images[k];
}
}  // namespace

//------------------------------------------------------------------
// Reordering.
//------------------------------------------------------------------
double mparser::mp_vector_reverse(mparser &mp) {
  typedef math::words::mp_vector_reverse W;
  // A vector's slot is a head, and its values lie in the slots after it, hence the + 1 here and on
  // the result.
  const double *const A = &MP_ARG(a) + 1;
  // std::reverse_copy needs ranges that do not overlap, so the result must not share slots with
  // the argument.
  std::reverse_copy(A, A + MP_WORD(n), &MP_ARG(r) + 1);
  // The loop that runs a record stores the returned value in slot r, so a vector opcode returns
  // NaN for the head and writes its values itself.
  return nan_value;
}

// Value i of the result is the source value at i - length, or what the boundary rule gives
// outside. The argument itself is left as it was.
double mparser::mp_shift(mparser &mp) {
  typedef math::words::mp_shift W;
  const double *const A = &MP_ARG(a) + 1;
  double *const R = &MP_ARG(r) + 1;
  // The shift is cut to 32 bits but kept in 64, so i - length cannot overflow even for the most
  // negative shift.
  const std::int64_t n = (std::int64_t)MP_WORD(n), length = math::to_int32(MP_ARG(length));
  const int boundary = math::to_int32(MP_ARG(boundary));
  for (std::int64_t i = 0; i < n; ++i) {
    // With n = 5 and length = 2, R[2] takes A[0], while R[0] looks at j = -2: rule 1 gives A[0],
    // rule 2 gives A[3], and a rule other than 1, 2 or 3 gives 0.
    const std::int64_t j = i - length;
    if (j >= 0 && j < n) R[i] = A[j];
    else if (boundary == 1) R[i] = A[math::access::clamp(j, n)];
    else if (boundary == 2) R[i] = A[math::mod(j, n)];
    else if (boundary == 3) R[i] = A[math::access::mirror(j, n)];
    else R[i] = 0;
  }
  return nan_value;
}

//------------------------------------------------------------------
// copy(): runs of values in the slot memory (kinds ref_none and ref_vector_element) or in images
// (the other kinds: the input image or an input list image).
//------------------------------------------------------------------
namespace {
typedef math::words::mp_memcopy M;

// One of the two pointers is set and tells which memory the run lies in. Positions and the step
// count elements, not bytes, and last is below first when the step is negative.
struct copy_run {
  double *slots;   // a run of slots, or null
  float *values;   // a run of pixel values, or null
  std::int64_t first, last, step;
  double at(const std::int64_t i) const { return slots ? slots[first + i * step] : values[first + i * step]; }
};

// The first position of a copy_run, and its checks, from the 7 reference words at ref.
copy_run run_of(mparser &mp, const unsigned long position, const unsigned long *const ref, const std::int64_t n,
           const std::int64_t step, const bool is_destination) {
  const double *const s = mp.slots._data;
  copy_run res = {nullptr, nullptr, 0, 0, step};
  const unsigned long kind = ref[mparser::ref_kind];
  // Position of the final element: first = 10, step = -3 and n = 4 give 10 - 9 = 1. The sum is
  // formed in 128 bits and then clamped, so a huge count or step cannot wrap round into a position
  // that passes the bounds checks. It relies on n being at least 1.
  const auto last_of = [&](const std::int64_t first) { return clamp64((__int128)first + (__int128)step * (n - 1)); };
  // Kinds up to ref_vector_element address slots. For ref_none the position word is itself the
  // first slot; for a vector element it is the head plus 1 plus an index read from its slot at run
  // time.
  if (kind <= mparser::ref_vector_element) {
    res.slots = mp.slots._data;
    res.first = kind == mparser::ref_none
                    ? (std::int64_t)position
                    : add64((std::int64_t)ref[mparser::ref_head] + 1, math::to_int64(s[ref[mparser::ref_index]]));
    res.last = last_of(res.first);
    // The reserved slots (constants, the coordinates) are no place to copy into.
    const std::int64_t low = is_destination ? (std::int64_t)mparser::reserved_slots : 0, high = mp.slots._width;
    // Positions change linearly along the run, so when both ends are in bounds everything between
    // them is too.
    if (res.first < low || res.first >= high || res.last < low || res.last >= high)
      mparser::fail_run("Function 'copy()': Out-of-bounds variable pointer (length: %ld, increment: %ld, offset start: "
                        "%ld, offset end: %ld, offset max: %u).",
                        (long)n, (long)step, (long)res.first, (long)res.last, mp.slots._width - 1);
    return res;
  }
  const unsigned long list = ref[mparser::ref_list];
  // copy() may write into input images, which are reached here through const references, so the
  // constness is cast away for source and destination alike.
  image &img = list == mparser::no_slot ? const_cast<image &>(mp.input_image)
                                        : const_cast<image &>(input_of(mp, s[list], "Function 'copy()'"));
  std::int64_t first = 0;
  // A relative reference starts at the offset of the current x, y, z, c, and the reference's own
  // offset is added to it below.
  if (ref[mparser::ref_relative])
    first = offset_of(img, math::to_int32(s[mparser::slot_x]), math::to_int32(s[mparser::slot_y]),
                      math::to_int32(s[mparser::slot_z]), math::to_int32(s[mparser::slot_c]));
  // ref_xyz_all has no channel of its own and adds channel 0, so a relative one stays in the
  // current channel. The remaining kinds add a plain linear offset into the pixels.
  if (kind == mparser::ref_xyzc || kind == mparser::ref_xyz_all)
    first = add64(first, offset_of(img, math::to_int32(s[ref[mparser::ref_x]]), math::to_int32(s[ref[mparser::ref_y]]),
                                   math::to_int32(s[ref[mparser::ref_z]]),
                                   kind == mparser::ref_xyzc ? math::to_int32(s[ref[mparser::ref_c]]) : 0));
  else
    first = add64(first, math::to_int64(s[ref[mparser::ref_where]]));
  res.values = img._data;
  res.first = first;
  res.last = last_of(first);
  // An empty image has size 0, so every position fails the test below and its pixel pointer is not
  // read.
  const std::int64_t high = (std::int64_t)img.size();
  if (res.first < 0 || res.first >= high || res.last < 0 || res.last >= high)
    mparser::fail_run("Function 'copy()': Out-of-bounds image pointer (length: %ld, increment: %ld, offset start: "
                      "%ld, offset end: %ld, offset max: %ld).",
                      (long)n, (long)step, (long)res.first, (long)res.last, (long)high - 1);
  return res;
}

// Whether two runs of the same memory share no address.
bool is_disjoint(const copy_run &a, const copy_run &b) {
  // Compares the spans between the lowest and highest positions, since either step may be
  // negative. Interleaved runs such as 0, 2, 4 and 1, 3, 5 therefore count as overlapping, which
  // costs a buffer but does not change the result.
  return std::max(a.first, a.last) < std::min(b.first, b.last) || std::max(b.first, b.last) < std::min(a.first, a.last);
}
}  // namespace

double mparser::mp_memcopy(mparser &mp) {
  typedef M W;
  const unsigned long *const w = mp.current_record._data;
  const std::int64_t n = math::to_int64(MP_ARG(count));
  // Nothing is copied for a zero or negative count. Slot r is returned because the running loop
  // stores the result there, which leaves it unchanged.
  if (n <= 0) return MP_ARG(r);
  const std::int64_t sd = math::to_int64(MP_ARG(destination_step)), ss = math::to_int64(MP_ARG(source_step));
  // An opacity of 0.25 gives a = 0.25 and b = 0.75. For a negative opacity b stays 1, so the
  // destination keeps its full weight and the source term comes on top.
  const float o = (float)MP_ARG(opacity), a = std::fabs(o), b = 1 - std::max(o, 0.f);
  // Every check comes before the first write.
  const copy_run dst = run_of(mp, MP_WORD(destination), w + W::dst_kind, n, sd, true);
  const copy_run src = run_of(mp, MP_WORD(source), w + W::src_kind, n, ss, false);
  // Here "same" means the same element type, doubles in slots or floats in pixels; two different
  // images also qualify. The raw move below needs this, as it converts nothing.
  const bool is_same_memory = (dst.slots != nullptr) == (src.slots != nullptr);
  // Contiguous opaque runs are moved in one call, and memmove copes with overlap, so this path
  // needs no buffer.
  if (is_same_memory && sd == 1 && ss == 1 && o >= 1) {
    if (dst.slots) std::memmove(dst.slots + dst.first, src.slots + src.first, sizeof(double) * (std::size_t)n);
    else std::memmove(dst.values + dst.first, src.values + src.first, sizeof(float) * (std::size_t)n);
    // Slot r is read after the move: if the destination covers it, the value just copied is what
    // gets stored back.
    return MP_ARG(r);
  }
  // Overlapping runs of one memory read a copy of the source values.
  std::vector<double> buffer;
  // Without the buffer, a blend from position 10 to position 11 with steps of 1 would write 11
  // first and then read that changed value as its second source. Runs in different images have
  // different base pointers and are read directly.
  const bool is_buffered = is_same_memory && (dst.slots ? dst.slots == src.slots : dst.values == src.values) &&
                           !is_disjoint(dst, src);
  if (is_buffered) {
    buffer.resize((std::size_t)n);
    for (std::int64_t i = 0; i < n; ++i) buffer[(std::size_t)i] = src.at(i);
  }
  for (std::int64_t i = 0; i < n; ++i) {
    const double v = is_buffered ? buffer[(std::size_t)i] : src.at(i);
    if (dst.slots) {
      double &d = dst.slots[dst.first + i * sd];
      // Opacities above 1 act as 1; at 2 the weights would be a = 2 and b = -1. Assigning directly
      // also keeps a NaN in the old destination from spreading into the result.
      if (o >= 1) d = v;
      else if (src.slots) d = b * d + a * v;
      else d = b * d + (double)(o * (float)v);
    } else {
      float &d = dst.values[dst.first + i * sd];
      if (o >= 1) d = lumo::value_cast<float>(v);
      else if (src.slots) d = lumo::value_cast<float>((double)(b * d) + a * v);
      else d = b * d + a * (float)v;
    }
  }
  return MP_ARG(r);
}

//------------------------------------------------------------------
// crop(): the box is read with the boundary rule (0 zeros, 1 nearest, 2 periodic, 3 mirror).
//------------------------------------------------------------------
double mparser::mp_crop(mparser &mp) {
  typedef math::words::mp_crop W;
  const unsigned long ind = MP_WORD(ind);
  const image &img = ind == no_slot ? mp.input_image : input_of(mp, MP_ARG(ind), "Function 'crop()'");
  // The box size is fixed in the record itself, while its position, image index and boundary rule
  // are read from slots on each call.
  const std::int64_t w = MP_WORD(w), h = MP_WORD(h), d = MP_WORD(d), s = MP_WORD(s);
  double *R = &MP_ARG(r) + 1;
  // An empty image gives zeros under every boundary rule. This has to come before place(), which
  // would otherwise map coordinates into a size of 0.
  if (!img._data) {
    std::fill(R, R + w * h * d * s, 0.0);
    return nan_value;
  }
  const std::int64_t x0 = math::to_int32(MP_ARG(x)), y0 = math::to_int32(MP_ARG(y)), z0 = math::to_int32(MP_ARG(z)),
                     c0 = math::to_int32(MP_ARG(c));
  const int boundary = math::to_int32(MP_ARG(boundary));
  const std::int64_t W_ = img._width, H = img._height, D = img._depth, S = img._spectrum;
  // Maps a coordinate into the image, or raises the flag when the rule is zeros. For size 4 and u
  // = 5, nearest gives 3 and periodic gives 1. The flag is only ever raised here, so one flag can
  // collect the results for y, z and c.
  auto place = [&](const std::int64_t u, const std::int64_t size, bool &is_outside) -> std::int64_t {
    if (u >= 0 && u < size) return u;
    switch (boundary) {
      case 1: return math::access::clamp(u, size);
      case 2: return math::mod(u, size);
      case 3: return math::access::mirror(u, size);
      default: is_outside = true; return 0;
    }
  };
  // The x range is the same for every row, so this is decided once, and rows that fit are copied
  // without mapping each pixel.
  const bool is_inside_x = x0 >= 0 && x0 + w <= W_;
  for (std::int64_t c = 0; c < s; ++c)
    for (std::int64_t z = 0; z < d; ++z)
      for (std::int64_t y = 0; y < h; ++y) {
        bool is_outside = false;
        const std::int64_t Y = place(y0 + y, H, is_outside), Z = place(z0 + z, D, is_outside),
                           C = place(c0 + c, S, is_outside);
        if (is_outside) {
          // fill_n returns the position after the row, so R stays in step with the box when a
          // whole row is zeros.
          R = std::fill_n(R, w, 0.0);
          continue;
        }
        // Pixels are stored with x running fastest, then y, z and c. The loops follow the same
        // order, so the result vector is laid out like an image of the box's size.
        const float *const row = img._data + W_ * (Y + H * (Z + D * C));
        if (is_inside_x) {
          for (std::int64_t x = 0; x < w; ++x) *R++ = row[x0 + x];
          continue;
        }
        for (std::int64_t x = 0; x < w; ++x) {
          bool is_out = false;
          const std::int64_t X = place(x0 + x, W_, is_out);
          *R++ = is_out ? 0.0 : (double)row[X];
        }
      }
  return nan_value;
}

//------------------------------------------------------------------
// Resizing.
//------------------------------------------------------------------
double mparser::mp_vector_resize(mparser &mp) {
  typedef math::words::mp_vector_resize W;
  const unsigned long n = MP_WORD(n), m = MP_WORD(na);
  // A length of 0 marks a scalar argument: its value sits in the slot itself and is resized as a
  // vector of one.
  const double *const A = m ? &MP_ARG(a) + 1 : &MP_ARG(a);
  const Lumo<double> source(A, m ? (unsigned int)m : 1, 1, 1, 1, true);
  const Lumo<double> res = source.get_resize((int)n, 1, 1, 1, math::to_int32(MP_ARG(interpolation)),
                                             (unsigned int)math::to_int32(MP_ARG(boundary)));
  // The smaller of the two sizes bounds the copy, so it neither reads past the resized values nor
  // writes past the n slots of the result.
  std::copy(res._data, res._data + std::min<std::uint64_t>(n, res.size()), &MP_ARG(r) + 1);
  return nan_value;
}

double mparser::mp_image_resize(mparser &mp) {
  typedef math::words::mp_image_resize W;
  unsigned int k;
  image &img = output_of(mp, MP_ARG(ind), "Function 'resize()'", k);
  // The same mutex that sort() and the printing of images hold, so these do not touch an output
  // image while its pixels are being replaced.
  const lumo::mutex_guard lock(6);
  const unsigned int dims[4] = {img._width, img._height, img._depth, img._spectrum};
  const unsigned long words[4] = {MP_WORD(w), MP_WORD(h), MP_WORD(d), MP_WORD(s)};
  int sizes[4];
  unsigned int resolved[4];
  for (unsigned int i = 0; i < 4; ++i) {
    if (words[i] == no_slot) {
      // An omitted size is passed as -100, meaning 100 percent of the present one.
      sizes[i] = -100;
      resolved[i] = dims[i];
      continue;
    }
    const double v = mp.slots._data[words[i]];
    // A negative size is a percentage of the present dimension: -50 on a width of 200 gives -50 *
    // (200 * -0.01) = 100 pixels.
    sizes[i] = math::to_int32(v >= 0 ? v : v * (dims[i] * -0.01));
    resolved[i] = sizes[i] < 0 ? 0U : (unsigned int)sizes[i];
  }
  // Resizing would replace the pixel memory that the running evaluation is still filling. The null
  // test is needed because two empty images would otherwise compare as the same one. The resolved
  // sizes serve only this message.
  if (mp.filling_image && img._data && img._data == mp.output_image._data)
    fail_run("Function 'resize()': Cannot both fill and resize image (%u,%u,%u,%u) to new dimensions (%u,%u,%u,%u).",
             dims[0], dims[1], dims[2], dims[3], resolved[0], resolved[1], resolved[2], resolved[3]);
  img.resize(sizes[0], sizes[1], sizes[2], sizes[3], math::to_int32(MP_ARG(interpolation)),
             (unsigned int)math::to_int32(MP_ARG(boundary)), (float)MP_ARG(cx), (float)MP_ARG(cy), (float)MP_ARG(cz),
             (float)MP_ARG(cc));
  return nan_value;
}

//------------------------------------------------------------------
// Sorting.
//------------------------------------------------------------------
double mparser::mp_sort(mparser &mp) {
  typedef math::words::mp_sort W;
  const unsigned long n = MP_WORD(n), chunk = MP_WORD(chunk);
  double *const R = &MP_ARG(r) + 1;
  // The values are copied first and sorted in the result, so the argument keeps its order.
  std::copy(&MP_ARG(a) + 1, &MP_ARG(a) + 1 + n, R);
  // A view of the result's values as n / chunk rows, sorted where they are.
  Lumo<double> rows(R, (unsigned int)chunk, (unsigned int)(n / chunk), 1, 1, true);
  // With n = 6 and chunk = 2 the view is 2 wide and 3 high, and sorting along y orders its rows.
  // Values beyond the last full chunk lie outside the view and stay where they were copied. The
  // chunk must not be 0, as it divides n.
  rows.sort(MP_ARG(is_increasing) != 0, chunk == 1 ? 0 : 'y');
  return nan_value;
}

double mparser::mp_image_sort(mparser &mp) {
  typedef math::words::mp_image_sort W;
  const bool is_increasing = MP_ARG(is_increasing) != 0;
  const int axis = math::to_int32(MP_ARG(axis));
  unsigned int k;
  image &img = output_of(mp, MP_ARG(ind), "Function 'sort()'", k);
  // The axis may be given as a number from 0 to 3 or as the character code of its letter; another
  // value passes 0, which names no axis.
  const char letter = axis == 0 || axis == 'x'   ? 'x'
                      : axis == 1 || axis == 'y' ? 'y'
                      : axis == 2 || axis == 'z' ? 'z'
                      : axis == 3 || axis == 'c' ? 'c'
                                                 : 0;
  const lumo::mutex_guard lock(6);
  img.sort(is_increasing, letter);
  return nan_value;
}

//------------------------------------------------------------------
// Searching: the first match in search order, or -1. A backward sequence search still compares
// rightwards from each candidate.
//------------------------------------------------------------------
namespace {
template<typename V>
double find_value(const V *const A, const std::int64_t m, const double b, const bool is_forward, const bool has_start,
                  const double start) {
  const std::int64_t p0 = has_start ? math::to_int64(start) : is_forward ? 0 : m - 1;
  // A start outside the values finds nothing rather than being moved to the nearest end. This also
  // covers an empty image: p0 is 0 forward and -1 backward, so its data is not read.
  if (p0 < 0 || p0 >= m) return -1;
  // Values are compared exactly as doubles. A NaN matches nothing, and a float pixel set to 0.1
  // does not equal the double 0.1.
  if (is_forward) {
    for (std::int64_t p = p0; p < m; ++p)
      if ((double)A[p] == b) return (double)p;
  } else {
    for (std::int64_t p = p0; p >= 0; --p)
      if ((double)A[p] == b) return (double)p;
  }
  return -1;
}

template<typename V>
double find_sequence(const V *const A, const std::int64_t m, const double *const B, const std::int64_t k,
                     const bool is_forward, const bool has_start, const double start) {
  const std::int64_t p0 = has_start ? math::to_int64(start) : is_forward ? 0 : m - 1;
  if (p0 < 0 || p0 >= m) return -1;
  auto matches = [&](const std::int64_t p) {
    // The length test comes first so that no candidate reads past the end. B[0] is read without a
    // check, so the sequence must hold at least one value.
    if (p + k > m || (double)A[p] != B[0]) return false;
    for (std::int64_t j = 1; j < k; ++j)
      if ((double)A[p + j] != B[j]) return false;
    return true;
  };
  if (is_forward) {
    for (std::int64_t p = p0; p < m; ++p)
      if (matches(p)) return (double)p;
  } else {
    // In 1, 2, 1, 2 a backward search for 1, 2 rejects position 3, where the sequence would not
    // fit, and returns 2; a forward search returns 0.
    for (std::int64_t p = p0; p >= 0; --p)
      if (matches(p)) return (double)p;
  }
  return -1;
}
}  // namespace

// The omitted start is the NaN slot itself, whatever value a start may have.
#define LUMO_MP_FIND_START MP_ARG(is_forward) != 0, MP_WORD(start) != slot_nan, MP_ARG(start)

double mparser::mp_find(mparser &mp) {
  typedef math::words::mp_find W;
  // The pointer already skips the head slot, so a returned position of 0 is the vector's first
  // value.
  return find_value(&MP_ARG(a) + 1, (std::int64_t)MP_WORD(na), MP_ARG(b), LUMO_MP_FIND_START);
}

double mparser::mp_find_seq(mparser &mp) {
  typedef math::words::mp_find_seq W;
  return find_sequence(&MP_ARG(a) + 1, (std::int64_t)MP_WORD(na), &MP_ARG(b) + 1, (std::int64_t)MP_WORD(nb),
                       LUMO_MP_FIND_START);
}

double mparser::mp_list_find(mparser &mp) {
  typedef math::words::mp_list_find W;
  const image &img = input_of(mp, MP_ARG(ind), "Function 'find()'");
  return find_value(img._data, (std::int64_t)img.size(), MP_ARG(b), LUMO_MP_FIND_START);
}

double mparser::mp_list_find_seq(mparser &mp) {
  typedef math::words::mp_list_find_seq W;
  const image &img = input_of(mp, MP_ARG(ind), "Function 'find()'");
  // Pixels are searched in storage order, so the result is a linear offset and a match may run on
  // from the end of one row into the next.
  return find_sequence(img._data, (std::int64_t)img.size(), &MP_ARG(b) + 1, (std::int64_t)MP_WORD(nb),
                       LUMO_MP_FIND_START);
}

}  // namespace lumo_library

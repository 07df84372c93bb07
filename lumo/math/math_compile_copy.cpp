// The compiler: copies of runs of values between vectors and images (copy), boxes of images
// cropped into vectors (crop), and the resizing of vectors and of output list images (resize).
#include "lumo/lumo.h"

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;

namespace {
// Relies on the order of the ref_ kinds: each kind from ref_offset upwards must refer to an image,
// so a new kind has to be placed on the right side of that value.
bool is_image_reference(const unsigned int kind) { return kind >= mparser::ref_offset; }
// These two kinds yield a vector whose values do not lie side by side in the image but one channel
// apart, which is why copy needs another default step for them.
bool is_vector_read_of_image(const unsigned int kind) {
  return kind == mparser::ref_offset_all || kind == mparser::ref_xyz_all;
}
// The distance between the channels of a pixel: width * height * depth of the image of the list
// word (no_slot: the output image), so that the run steps over the channels.
unsigned int channel_step(mparser &mp, const unsigned int list) {
  const unsigned int r = mp.scalar();
  // The step is worked out when the program runs. For a 10 x 20 x 1 image it is 200, so the
  // channels of the pixel at offset o lie at o, o + 200, o + 400. The instruction must be appended
  // before the copy that reads r.
  mp.code_append({LUMO_MP_W(mparser::mp_image_whd), r, list});
  return r;
}
}  // namespace

//------------------------------------------------------------------
// copy(destination, source[, count[, destination step[, source step[, opacity]]]]).
//------------------------------------------------------------------
unsigned int mparser::fn_copy(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 6);
  const unsigned int depth1 = st.depth + 1;
  // One block of ref_words for the destination, then one for the source. Both are filled by
  // compile and later appended whole to the instruction, so their order must stay as it is.
  unsigned int refs[2 * ref_words];
  unsigned int *const dst_ref = refs, *const src_ref = refs + ref_words;
  const unsigned int p = compile(args[0].first, args[0].second, depth1, dst_ref, st.is_single);
  if (args.size() < 2) math::compile_missing(*this, st);
  const unsigned int src = compile(args[1].first, args[1].second, depth1, src_ref, st.is_single);
  // Omitted arguments stay no_slot for now, because their defaults depend on whether the two
  // operands are vectors or pixels of an image.
  unsigned int count = args.size() > 2 ? compile_piece(*this, st, args[2]) : no_slot,
               dst_step = args.size() > 3 ? compile_piece(*this, st, args[3]) : no_slot,
               src_step = args.size() > 4 ? compile_piece(*this, st, args[4]) : no_slot,
               opacity = args.size() > 5 ? compile_piece(*this, st, args[5]) : no_slot;
  // A constant is no place to copy into (copy(1, ...) would change the constant 1).
  if (dst_ref[ref_kind] == ref_none && is_const(p)) {
    // The argument is a range inside the expression with no terminator of its own, so it is copied
    // with one extra character that becomes the final zero.
    Lumo<char> text(args[0].first, (unsigned int)(args[0].second - args[0].first) + 1, 1, 1, 1);
    text._data[text._width - 1] = 0;
    lumo::strpare(text._data, false, true);
    lumo::strellipsize(text._data, 64, true);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Invalid const lvalue '%s',", operation_label, text._data);
  }
  unsigned int dst = p, source = src;
  if (is_vector(p)) {
    // The slot of a vector comes just before its values, so a plain vector is written from p + 1.
    // For an image reference dst stays p, and the reference words tell where to write.
    if (dst_ref[ref_kind] == ref_none) dst = p + 1;
    else if (is_vector_read_of_image(dst_ref[ref_kind]) && dst_step == no_slot)
      dst_step = channel_step(*this, dst_ref[ref_list]);
  }
  if (is_vector(src)) {
    // Without a count, the source alone decides the length: a source vector of 3 values copies 3,
    // whatever the size of the destination. A scalar source falls through to the default of 1
    // below.
    if (count == no_slot) count = constant(size(src));
    if (src_ref[ref_kind] == ref_none) source = src + 1;
    else if (is_vector_read_of_image(src_ref[ref_kind]) && src_step == no_slot)
      src_step = channel_step(*this, src_ref[ref_list]);
  }
  // These defaults must come after the vector cases above, which test for no_slot to see whether
  // the user gave a value.
  if (count == no_slot) count = slot_one;
  if (dst_step == no_slot) dst_step = slot_one;
  if (src_step == no_slot) src_step = slot_one;
  if (opacity == no_slot) opacity = slot_one;
  check_type(count, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(dst_step, 4, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(src_step, 5, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(opacity, 6, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // Writes into images are writes of the fill's neighbours: the fill runs in order.
  if (is_image_reference(dst_ref[ref_kind]) && !st.is_single) may_run_parallel = false;
  // p and dst are both passed, as they differ for a plain vector: p is the value of the call, dst
  // the place of the first write.
  std::vector<unsigned long> words = {LUMO_MP_W(mp_memcopy), p, dst, source, count, dst_step, src_step, opacity};
  words.insert(words.end(), refs, refs + 2 * ref_words);
  record rec = math::record_of(words);
  code_append(rec);
  return p;
}

//------------------------------------------------------------------
// crop([#ind,] ...): a box of the input image or an input list image into a vector.
//------------------------------------------------------------------
unsigned int mparser::fn_crop(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st);
  const bool has_index = *math::call_start(st) == '#';
  unsigned int ind = no_slot;
  std::size_t first = 0;
  if (has_index) {
    // The + 1 skips the '#', leaving only the index expression to compile.
    ind = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    check_list(false, st.ss, st.se, st.saved_char);
    first = 1;
  } else {
    needs_input_copy = true;
  }
  // The collected slots, each with the position of its argument in the call.
  std::vector<unsigned int> collected, numbers;
  // A call with empty parentheses still has one piece, which is empty and must not be compiled.
  // With nothing collected, the whole image is cropped.
  if (!(first == args.size() - 1 && first == 0 && math::is_empty_call(st)))
    for (std::size_t k = first; k < args.size(); ++k) {
      const unsigned int a = compile_piece(*this, st, args[k]), number = (unsigned int)k + 1;
      // Only the first argument after the index may be a vector, and it gives up to four
      // coordinates. With crop([x,y],w,h) the collected slots are x, y, w, h and their numbers 1,
      // 1, 2, 3, so that an error names the argument as written.
      if (k == first && is_vector(a)) {
        for (unsigned int j = 1, n = std::min(size(a), 4U); j <= n; ++j) {
          collected.push_back(a + j);
          numbers.push_back(number);
        }
        continue;
      }
      check_type(a, number, accept_scalar, 0, st.ss, st.se, st.saved_char);
      collected.push_back(a);
      numbers.push_back(number);
    }
  const std::size_t H = collected.size();
  // Four coordinates, four sizes and the boundary make nine. The limit also keeps H within the ten
  // rows of layouts.
  if (H > 9) {
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Too much arguments specified,", operation_label);
  }
  // Where each collected slot goes, by their number: x y z c w h d s boundary.
  static const int layouts[10][9] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, -1, -1, -1, 1, -1, -1, -1, -1},   {0, -1, -1, -1, 1, -1, -1, -1, 2},
    {0, 1, -1, -1, 2, 3, -1, -1, -1},     {0, 1, -1, -1, 2, 3, -1, -1, 4},
    {0, 1, 2, -1, 3, 4, 5, -1, -1},       {0, 1, 2, -1, 3, 4, 5, -1, 6},
    {0, 1, 2, 3, 4, 5, 6, 7, -1},         {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  // Entries 4 to 7 are never set or read, since the sizes go into the array below as plain
  // numbers.
  unsigned int operands[9];
  std::uint64_t sizes[4] = {0, 0, 0, 0};
  bool is_unspecified = false;
  // With five slots, as in crop(x,y,w,h,b), the row sends 0 and 1 to x and y, 2 and 3 to w and h,
  // and 4 to the boundary. z and c then start at 0, and d and s come from the image.
  for (unsigned int k = 0; k < 9; ++k) {
    const int from = layouts[H][k];
    if (k < 4) {
      operands[k] = from >= 0 ? collected[from] : (unsigned int)slot_zero;
    } else if (k < 8) {
      if (from >= 0) {
        // The sizes fix the length of the result vector, which is reserved while compiling, so
        // they must be constants. Being positive, they also cannot be confused with the 0 that
        // marks a missing size.
        check_constant(collected[from], numbers[from], strictly_positive_constant, st.ss, st.se, st.saved_char);
        sizes[k - 4] = (std::uint64_t)slots._data[collected[from]];
      } else {
        is_unspecified = true;
      }
    } else {
      operands[k] = from >= 0 ? collected[from] : H >= 2 ? default_boundary() : (unsigned int)slot_zero;
      if (from >= 0) check_type(operands[k], numbers[from], accept_scalar, 0, st.ss, st.se, st.saved_char);
    }
  }
  // The image is consulted only for missing sizes. The index must then be a constant, while with
  // all four sizes given it may be computed at run time.
  if (is_unspecified) {
    const Lumo<float> *img = &input_image;
    if (has_index) {
      check_constant(ind, 1, integer_constant, st.ss, st.se, st.saved_char);
      img = input_list._images + math::mod(math::to_int32(slots._data[ind]), input_list._count);
    }
    if (!img->_data) {
      const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
      fail_compile(ex, "%s: Cannot crop empty image when some xyzc-coordinates are unspecified,", operation_label);
    }
    const unsigned int dims[4] = {img->_width, img->_height, img->_depth, img->_spectrum};
    // In the layouts a size is missing only where its coordinate is missing too, so such an axis
    // runs from 0 over the full extent of the image.
    for (unsigned int k = 0; k < 4; ++k)
      if (!sizes[k]) sizes[k] = dims[k];
  }
  // Each size is below 2^31: the product saturates beyond the slot memory instead of wrapping.
  std::uint64_t count = 1;
  for (const std::uint64_t n : sizes) count = std::min<std::uint64_t>(count * n, max_slots + 1);
  const unsigned int p = vector(count);
  // Coordinates and boundary are passed as slots to be read at run time, the sizes as plain
  // numbers. An ind of no_slot stands for the input image.
  code_append({LUMO_MP_W(mp_crop), p, ind, operands[0], operands[1], operands[2], operands[3], sizes[0], sizes[1],
               sizes[2], sizes[3], operands[8]});
  return p;
}

//------------------------------------------------------------------
// resize(vector, n[, interpolation[, boundary]]) and resize(#ind, sizes..., centerings).
//------------------------------------------------------------------
unsigned int mparser::fn_resize(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st);
  if (*math::call_start(st) == '#') {
    if (!st.is_single) may_run_parallel = false;
    const unsigned int ind = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    // The index and at most ten values: argument k goes to words[2 + k], so the tenth value fills
    // words[12], the last one.
    if (args.size() < 2 || args.size() > 11) {
      const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
      fail_compile(ex, "%s: %s arguments,", operation_label, args.size() < 2 ? "Missing" : "Too much");
    }
    // Arguments left out keep these defaults. After resize(#0,64,32), words[3] and words[4] hold
    // the slots of 64 and 32, while words[5] and words[6] stay no_slot.
    unsigned long words[] = {LUMO_MP_W(mp_image_resize), slot_nan, ind, no_slot, no_slot, no_slot, no_slot,
                             slot_one, slot_zero, slot_zero, slot_zero, slot_zero, slot_zero};
    for (std::size_t k = 1; k < args.size(); ++k) {
      const unsigned int a = compile_piece(*this, st, args[k]);
      check_type(a, (unsigned int)k + 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
      words[2 + k] = a;
    }
    record rec = math::record_of(std::vector<unsigned long>(words, words + 13));
    code_append(rec);
    // The image form is called for its effect and has no value to give, hence the NaN slot.
    return slot_nan;
  }
  const unsigned int a = compile_piece(*this, st, args[0]);
  if (args.size() < 2) math::compile_missing(*this, st);
  const unsigned int n = compile_piece(*this, st, args[1]);
  const unsigned int interpolation = args.size() > 2 ? compile_piece(*this, st, args[2]) : (unsigned int)slot_one,
                     boundary = args.size() > 3 ? compile_piece(*this, st, args[3]) : (unsigned int)slot_zero;
  // The length must be known here because the result vector is reserved during compilation.
  check_constant(n, 2, strictly_positive_constant, st.ss, st.se, st.saved_char);
  check_type(interpolation, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(boundary, 4, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // As n is a constant, its slot already holds the value and can be read now. The result is a new
  // vector, so the one passed in keeps its slots.
  const unsigned int m = (unsigned int)slots._data[n], p = vector(m);
  // m and size(a) are plain numbers, while interpolation and boundary are slots and may change
  // from one evaluation to the next.
  code_append({LUMO_MP_W(mp_vector_resize), p, m, a, size(a), interpolation, boundary});
  return p;
}

}  // namespace lumo_library

// Opcodes: arithmetic, comparison, logic and bitwise operations, in-place updates, vector
// mapping, copies and element access, string literals, complex numbers and the matrix product.
#include "lumo/lumo.h"

#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;
namespace fn = math::fn;

using math::nan_value;

// Computes one parser operation per function on the slot memory: the words of the current record
// name the operand slots. A scalar result is returned, while an operation with a vector result
// writes the elements itself and returns NaN. A vector at slot v keeps its elements from v + 1 on.
// The || and && operations also move run_pos over the records of their right operand, and the
// mapping operations swap the current record for a scratch one while they call a scalar opcode.
LUMO_MP_UNARY(copy, fn::copy(a))

LUMO_MP_BINARY(add, fn::add(a, b))
LUMO_MP_BINARY(sub, fn::sub(a, b))
LUMO_MP_BINARY(mul, fn::mul(a, b))
LUMO_MP_BINARY(div, fn::div(a, b))
LUMO_MP_BINARY(modulo, fn::mod(a, b))
LUMO_MP_BINARY(pow, fn::pow(a, b))
LUMO_MP_BINARY(eq, fn::eq(a, b))
LUMO_MP_BINARY(neq, fn::neq(a, b))
LUMO_MP_BINARY(lt, fn::lt(a, b))
LUMO_MP_BINARY(lte, fn::lte(a, b))
LUMO_MP_BINARY(gt, fn::gt(a, b))
LUMO_MP_BINARY(gte, fn::gte(a, b))
LUMO_MP_BINARY(bitwise_and, fn::band(a, b))
LUMO_MP_BINARY(bitwise_or, fn::bor(a, b))
LUMO_MP_BINARY(bitwise_xor, fn::bxor(a, b))
LUMO_MP_BINARY(bitwise_left_shift, fn::lshift(a, b))
LUMO_MP_BINARY(bitwise_right_shift, fn::rshift(a, b))

LUMO_MP_UNARY(minus, fn::minus(a))
LUMO_MP_UNARY(abs, fn::abs(a))
LUMO_MP_UNARY(sqr, fn::sqr(a))
LUMO_MP_UNARY(pow3, fn::pow3(a))
LUMO_MP_UNARY(pow4, fn::pow4(a))
LUMO_MP_UNARY(increment, fn::increment(a))
LUMO_MP_UNARY(decrement, fn::decrement(a))
LUMO_MP_UNARY(bool, fn::to_bool(a))
LUMO_MP_UNARY(logical_not, fn::logical_not(a))
LUMO_MP_UNARY(bitwise_not, fn::bnot(a))

LUMO_MP_TERNARY(linear_add, fn::linear_add)
LUMO_MP_TERNARY(linear_sub_left, fn::linear_sub_left)
LUMO_MP_TERNARY(linear_sub_right, fn::linear_sub_right)
LUMO_MP_TERNARY(mul2, fn::mul2)

LUMO_MP_SELF(self_add, fn::add(a, b))
LUMO_MP_SELF(self_sub, fn::sub(a, b))
LUMO_MP_SELF(self_mul, fn::mul(a, b))
LUMO_MP_SELF(self_div, fn::div(a, b))
LUMO_MP_SELF(self_modulo, fn::mod(a, b))
LUMO_MP_SELF(self_pow, fn::pow(a, b))
LUMO_MP_SELF(self_bitwise_and, fn::band(a, b))
LUMO_MP_SELF(self_bitwise_or, fn::bor(a, b))
LUMO_MP_SELF(self_bitwise_left_shift, fn::lshift(a, b))
LUMO_MP_SELF(self_bitwise_right_shift, fn::rshift(a, b))

double mparser::mp_self_increment(mparser &mp) {
  typedef math::words::mp_self_increment W;
  return ++MP_ARG(r);
}
double mparser::mp_self_decrement(mparser &mp) {
  typedef math::words::mp_self_decrement W;
  return --MP_ARG(r);
}

//------------------------------------------------------------------
// Short-circuit logic: the record governs the m records that follow it.
//------------------------------------------------------------------
static double logical(mparser &mp, const bool is_or) {
  typedef math::words::mp_logical_or W;
  static_assert(sizeof(W) == sizeof(math::words::mp_logical_and) && (unsigned int)W::nb == (unsigned int)math::words::mp_logical_and::nb,
                "|| and && share their layout");
  const unsigned long *const w = mp.current_record._data;
  const double a = MP_ARG(a);
  const unsigned long b = w[W::b], m = w[W::nb];
  const mparser::record *const P = mp.run_pos;
  // The left value decides alone when non-zero for || or zero for &&: 2 || x gives 1 without
  // running x. NaN differs from 0 and so counts as true.
  if (is_or ? a != 0 : a == 0) {
    // Landing on the last of the m records makes the caller go on after them, so the right operand
    // and its side effects are skipped.
    mp.run_pos = P + m;
    return is_or ? 1.0 : 0.0;
  }
  mp.run_block(P + 1, m);
  // run_block() leaves run_pos after the block; one step back puts it on the last record, ready
  // for the caller's own advance.
  --mp.run_pos;
  return mp.slots._data[b] != 0 ? 1.0 : 0.0;
}
double mparser::mp_logical_or(mparser &mp) { return logical(mp, true); }
double mparser::mp_logical_and(mparser &mp) { return logical(mp, false); }

//------------------------------------------------------------------
// Vector mapping: a scalar opcode applied to each element through a scratch record.
//------------------------------------------------------------------
namespace {
// The record of the mapped opcode has the layout Shape (math::words::unary, binary, ternary);
// set() fills its operand words for element j from the mapping record w of layout W.
template<typename W, typename Shape, typename Set>
double map_elements(mparser &mp, Set &&set, const bool is_self) {
  unsigned long *const w = mp.current_record._data;
  const unsigned long r = w[W::r], k = w[W::n];
  const mparser::mp_func f = (mparser::mp_func)w[W::f];
  unsigned long tmp[Shape::fixed_words] = {0};
  // f finds its operands through current_record, so it must see tmp during the loop, and the
  // mapping record must be back before returning.
  mp.current_record._data = tmp;
  for (unsigned long j = 0; j < k; ++j) {
    set(tmp, w, j);
    // A self opcode stores through its own r word, so its return value is dropped. Otherwise
    // element j is computed before it is stored, so a result laid exactly over an operand vector
    // still reads old values.
    if (is_self) f(mp);
    else {
      const double v = f(mp);
      mp.slots._data[r + 1 + j] = v;
    }
  }
  mp.current_record._data = w;
  return nan_value;
}
namespace words = math::words;
}  // namespace

// Maps a unary opcode over one vector: with a = 10, element j = 2 is read from slot 13, since slot
// 10 precedes the elements.
double mparser::mp_vector_map_v(mparser &mp) {
  typedef words::mp_vector_map_v W;
  typedef words::unary U;
  return map_elements<W, U>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[U::a] = w[W::a] + 1 + j;
  }, false);
}
double mparser::mp_vector_map_vv(mparser &mp) {
  typedef words::mp_vector_map_vv W;
  typedef words::binary B;
  return map_elements<W, B>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[B::a] = w[W::a] + 1 + j;
    t[B::b] = w[W::b] + 1 + j;
  }, false);
}
// Only the left operand advances; b names the same scalar slot throughout.
double mparser::mp_vector_map_vs(mparser &mp) {
  typedef words::mp_vector_map_vs W;
  typedef words::binary B;
  return map_elements<W, B>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[B::a] = w[W::a] + 1 + j;
    t[B::b] = w[W::b];
  }, false);
}
// The mirror case, with the scalar on the left. Operand order is kept because opcodes such as sub
// and div do not commute.
double mparser::mp_vector_map_sv(mparser &mp) {
  typedef words::mp_vector_map_sv W;
  typedef words::binary B;
  return map_elements<W, B>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[B::a] = w[W::a];
    t[B::b] = w[W::b] + 1 + j;
  }, false);
}
double mparser::mp_vector_map_vss(mparser &mp) {
  typedef words::mp_vector_map_vss W;
  typedef words::ternary T;
  return map_elements<W, T>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[T::a] = w[W::a] + 1 + j;
    t[T::b] = w[W::b];
    t[T::c] = w[W::c];
  }, false);
}
// The scalar slot is read again for each element, so it must not be one of those updated, or later
// elements would use the new value.
double mparser::mp_self_map_vector_s(mparser &mp) {
  typedef words::mp_self_map_vector_s W;
  typedef words::unary U;
  return map_elements<W, U>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[U::r] = w[W::r] + 1 + j;
    t[U::a] = w[W::a];
  }, true);
}
double mparser::mp_self_map_vector_v(mparser &mp) {
  typedef words::mp_self_map_vector_v W;
  typedef words::unary U;
  return map_elements<W, U>(mp, [](unsigned long *t, const unsigned long *w, unsigned long j) {
    t[U::r] = w[W::r] + 1 + j;
    t[U::a] = w[W::a] + 1 + j;
  }, true);
}

//------------------------------------------------------------------
// Vectors: copies, comparison, initialisation, element access.
//------------------------------------------------------------------
double mparser::mp_vector_copy(mparser &mp) {
  typedef words::mp_vector_copy W;
  const unsigned long *const w = mp.current_record._data;
  std::memmove(mp.slots._data + w[W::r] + 1, mp.slots._data + w[W::a] + 1, sizeof(double) * w[W::n]);
  return nan_value;
}

namespace {
// Maps the ASCII capitals to small letters, so 65 becomes 97; values outside the range, and NaN,
// pass unchanged.
inline double folded(const double v) { return v >= 65 && v <= 90 ? v + 32 : v; }
}  // namespace

// Compares the first count elements, or whole operands when count is negative. A scalar is
// compared with each element of the other side, so [3,3] equals 3.
double mparser::mp_vector_eq(mparser &mp) {
  typedef words::mp_vector_eq W;
  static_assert((unsigned int)W::is_case == (unsigned int)words::mp_vector_neq::is_case, "== and != of vectors share their layout");
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const unsigned long A = w[W::a], p = w[W::na], B = w[W::b], q = w[W::nb];
  const int n = math::to_int32(MP_ARG(count));
  const bool is_cs = MP_ARG(is_case) != 0;
  auto value = [&](const unsigned long base, const unsigned long size, const unsigned long k) {
    const double v = size ? s[base + 1 + k] : s[base];
    return is_cs ? v : folded(v);
  };
  if (!n) return 1;
  unsigned long count;
  if (n < 0) {
    // Only the whole comparison rejects differing sizes; a scalar has no size to differ.
    if (p && q && p != q) return 0;
    count = p ? p : q ? q : 1;
  } else {
    count = (unsigned long)n;
    // A count past the end is cut to the shorter vector: count 5 with sizes 3 and 4 compares three
    // elements, and the fourth is not looked at.
    if (p && count > p) count = p;
    if (q && count > q) count = q;
    if (!p && !q) count = 1;
  }
  // The first difference ends the comparison. NaN differs from itself, so a NaN on either side
  // makes the result 0.
  for (unsigned long k = 0; k < count; ++k)
    if (value(A, p, p ? k : 0) != value(B, q, q ? k : 0)) return 0;
  return 1;
}

// Reads its record through mp_vector_eq(), which needs the two layouts to match; a count of 0
// therefore gives 0 here.
double mparser::mp_vector_neq(mparser &mp) { return mp_vector_eq(mp) != 0 ? 0.0 : 1.0; }

double mparser::mp_vector_init(mparser &mp) {
  typedef words::mp_vector_init W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const unsigned long m = w[W::height] - W::fixed_words, k = w[W::n];
  const unsigned long *const values = w + W::fixed_words;
  double *const dst = s + w[W::r] + 1;
  if (!m) {
    std::fill(dst, dst + k, 0.0);
  } else if (m == 1) {
    std::fill(dst, dst + k, s[values[0]]);
  } else {
    // The values repeat until k elements are filled: two values and k = 5 give v0, v1, v0, v1, v0.
    // With m above k the surplus is ignored.
    for (unsigned long j = 0, i = 0; j < k; ++j, i = i + 1 == m ? 0 : i + 1) dst[j] = s[values[i]];
  }
  return nan_value;
}

double mparser::mp_vector_set_off(mparser &mp) {
  typedef words::mp_vector_set_off W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const int k = math::to_int32(MP_ARG(index));
  // An index outside 0 to n - 1 writes nothing, yet the value is still returned. The sign is
  // tested first because the cast would turn -1 into a huge number.
  if (k >= 0 && (unsigned long)k < w[W::n]) s[w[W::vector] + 1 + (unsigned long)k] = MP_ARG(value);
  return MP_ARG(value);
}

double mparser::mp_vector_off(mparser &mp) {
  typedef words::mp_vector_off W;
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const int k = math::to_int32(MP_ARG(index));
  return k >= 0 && (unsigned long)k < w[W::n] ? s[w[W::vector] + 1 + (unsigned long)k] : nan_value;
}

double mparser::mp_vector_crop(mparser &mp) {
  typedef words::mp_vector_crop W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const std::int64_t length = (std::int64_t)w[W::n], start = math::to_int64(MP_ARG(start)),
                     count = (std::int64_t)w[W::count];
  // Subtracting avoids the overflow that start + count could hit for a huge start. With length 10
  // and count 4, start may be 0 to 6; a count above length makes the bound negative, so no start
  // passes.
  if (start < 0 || start > length - count)
    fail_run("Value accessor '[]': Out-of-bounds sub-vector request (length: %ld, start: %ld, sub-length: %ld).",
             (long)length, (long)start, (long)count);
  std::memmove(s + w[W::r] + 1, s + w[W::vector] + 1 + start, sizeof(double) * (std::size_t)count);
  return nan_value;
}

double mparser::mp_string_init(mparser &mp) {
  typedef words::mp_string_init W;
  const unsigned long *const w = mp.current_record._data;
  double *const dst = mp.slots._data + w[W::r] + 1;
  // The characters are packed into the words after the fixed ones. They are read as signed, so a
  // byte of 200 becomes -56.
  const signed char *const bytes = (const signed char *)(w + W::fixed_words);
  for (unsigned long k = 0, n = w[W::n]; k < n; ++k) dst[k] = bytes[k];
  return nan_value;
}

//------------------------------------------------------------------
// Matrix times vector (and matrices in general): k rows by l, times l rows by m.
//------------------------------------------------------------------
double mparser::mp_matrix_mul(mparser &mp) {
  typedef words::mp_matrix_mul W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const double *const A = s + w[W::a] + 1, *const B = s + w[W::b] + 1;
  double *const R = s + w[W::r] + 1;
  const unsigned long k = w[W::k], l = w[W::l], m = w[W::m];
  for (unsigned long r = 0; r < k; ++r)
    for (unsigned long j = 0; j < m; ++j) {
      double sum = 0;
      for (unsigned long t = 0; t < l; ++t) sum += A[r * l + t] * B[t * m + j];
      // Each sum is stored at once while A and B are still needed, so the result must not share
      // slots with either operand.
      R[r * m + j] = sum;
    }
  return nan_value;
}

//------------------------------------------------------------------
// Complex numbers: 2-vectors, real part first. Operands are read before the result is written,
// so that a compound update (result = left) is safe.
//------------------------------------------------------------------
namespace {
// Every complex opcode has this layout.
typedef words::binary C;
}  // namespace

double mparser::mp_complex_mul(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const double a0 = s[w[C::a] + 1], a1 = s[w[C::a] + 2], b0 = s[w[C::b] + 1], b1 = s[w[C::b] + 2];
  // For (1 + 2i)(3 + 4i) the two parts are 3 - 8 = -5 and 4 + 6 = 10.
  s[w[C::r] + 1] = a0 * b0 - a1 * b1;
  s[w[C::r] + 2] = a0 * b1 + a1 * b0;
  return nan_value;
}

double mparser::mp_complex_div_vv(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const double a0 = s[w[C::a] + 1], a1 = s[w[C::a] + 2], b0 = s[w[C::b] + 1], b1 = s[w[C::b] + 2];
  // Multiplying by the conjugate of b leaves the real divisor d: (-5 + 10i) / (3 + 4i) has d = 25
  // and gives 25 / 25 = 1 and 50 / 25 = 2. With b = 0 and finite a, both parts are NaN.
  const double d = b0 * b0 + b1 * b1;
  s[w[C::r] + 1] = (a0 * b0 + a1 * b1) / d;
  s[w[C::r] + 2] = (a1 * b0 - a0 * b1) / d;
  return nan_value;
}

double mparser::mp_complex_div_sv(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const double a = s[w[C::a]], b0 = s[w[C::b] + 1], b1 = s[w[C::b] + 2];
  const double d = b0 * b0 + b1 * b1;
  s[w[C::r] + 1] = a * b0 / d;
  s[w[C::r] + 2] = -(a * b1) / d;
  return nan_value;
}

namespace {
// (x + iy)^(u + iv).
void complex_pow(const double x, const double y, const double u, const double v, const bool is_complex_exponent,
                 const bool is_vector_base, double &re, double &im) {
  const double eps = 1e-15;
  if (is_complex_exponent && std::fabs(v) >= eps) {
    // The logarithm of the base is log(q) / 2 + i * phi, q being the squared modulus, hence u / 2.
    // Times u + iv, its real part gives the modulus r * g and its imaginary part the angle theta.
    // For i^i, phi is pi / 2 and q is 1, giving exp(-pi / 2), about 0.208.
    const double phi = std::atan2(y, x), q = x * x + y * y, r = std::pow(q, u / 2), g = std::exp(-phi * v),
                 theta = std::log(q) * v / 2 + u * phi;
    re = r * g * std::cos(theta);
    im = r * g * std::sin(theta);
    return;
  }
  const bool is_zero = is_vector_base ? std::fabs(x) < eps && std::fabs(y) < eps : std::fabs(x) < eps;
  // Zero is settled apart: 0^0 gives 1, and other exponents give 0, negative ones included, where
  // pow() would give infinity.
  if (is_zero) {
    re = std::fabs(u) < eps ? 1 : 0;
    im = 0;
    return;
  }
  // A negative real base has phi = pi, so roots can leave the real axis: (-4)^0.5 has r = 16^0.25
  // = 2 and angle pi / 2, giving 0 + 2i up to rounding.
  const double phi = std::atan2(y, x), r = std::pow(x * x + y * y, u / 2);
  re = r * std::cos(u * phi);
  im = r * std::sin(u * phi);
}

double complex_pow_op(mparser &mp, const bool is_vector_base, const bool is_vector_exponent) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const unsigned long a = w[C::a], b = w[C::b];
  const double x = is_vector_base ? s[a + 1] : s[a], y = is_vector_base ? s[a + 2] : 0;
  const double u = is_vector_exponent ? s[b + 1] : s[b], v = is_vector_exponent ? s[b + 2] : 0;
  double re, im;
  complex_pow(x, y, u, v, is_vector_exponent, is_vector_base, re, im);
  s[w[C::r] + 1] = re;
  s[w[C::r] + 2] = im;
  return nan_value;
}
}  // namespace

double mparser::mp_complex_pow_ss(mparser &mp) { return complex_pow_op(mp, false, false); }
double mparser::mp_complex_pow_sv(mparser &mp) { return complex_pow_op(mp, false, true); }
double mparser::mp_complex_pow_vs(mparser &mp) { return complex_pow_op(mp, true, false); }
double mparser::mp_complex_pow_vv(mparser &mp) { return complex_pow_op(mp, true, true); }

}  // namespace lumo_library

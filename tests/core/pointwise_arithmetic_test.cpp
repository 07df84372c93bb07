// Pointwise arithmetic, bitwise and comparison operators of Lumo<T>.
#include "core/pointwise_support.h"
#include "lumo/core/pointwise_detail.h"

using namespace lumo_library;
using namespace pointwise_test;

namespace {

// Operands of another type combine in the usual arithmetic of both types, then convert back.
TEST(PointwiseMixedTypes, CombineInTheWiderArithmetic) {
  Lumo<float> f = sample<float>(9, 1, 1, 1, -20, 20, 6);
  Lumo<float> g(f, false);
  g /= 3;  // an int scalar: one single-precision reciprocal
  // The expected value is a product on purpose: f[i] / 3 is rounded once instead of twice and may
  // differ in the last bit.
  expect_values("float /= int", g, [&](std::uint64_t i) { return f[i] * (1.0f / 3.0f); });
  // An unsigned divisor too: a 9x9 kernel by 81 is multiplied by 1/81 rounded to single precision.
  const Lumo<float> kernel = sample<float>(9, 9, 1, 1, 0, 1, 8);
  Lumo<float> normalized(kernel, false);
  normalized /= 81U;
  expect_values("float /= unsigned", normalized, [&](std::uint64_t i) { return kernel[i] * (1.0f / 81.0f); });

  Lumo<double> d = sample<double>(9, 1, 1, 1, -20, 20, 7);
  Lumo<double> e(d, false);
  e -= 0.1f;
  // 0.1f widened to double is not the double 0.1, so the expected value has to start from the
  // float as well.
  expect_values("double -= float", e, [&](std::uint64_t i) { return d[i] - (double)0.1f; });

  Lumo<unsigned char> u(3, 1, 1, 1);
  u[0] = 200; u[1] = 7; u[2] = 255;
  Lumo<unsigned char> w(u, false);
  // Integer division drops the fraction: 200 / 3 is 66, 7 / 3 is 2 and 255 / 3 is exactly 85.
  w /= 3;
  EXPECT_EQ(w[0], 66);
  EXPECT_EQ(w[1], 2);
  EXPECT_EQ(w[2], 85);

  // 250 + 10.7 is 260.7, which keeps its low 8 bits after truncation: 4.
  Lumo<float> frac(1, 1, 1, 1, 10.7f);
  Lumo<unsigned char> v(2, 1, 1, 1, 250);
  // The single operand value is repeated for both pixels.
  v += frac;
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v[1], 4);

  Lumo<float> sum(2, 1, 1, 1, 0.5f);
  // The sum is made in float and does not wrap at 256. The third value of u has no partner and is
  // ignored.
  sum += u;
  EXPECT_EQ(sum[0], 200.5f);
  EXPECT_EQ(sum[1], 7.5f);

  Lumo<int> ints(4, 1, 1, 1, 7);
  // 7 * 0.5 = 3.5 becomes 3. Converting the scalar to int first would have given 0.
  ints *= 0.5;  // in double, truncated back
  EXPECT_EQ(ints[0], 3);
}

TEST(PointwiseEdges, EmptyInstanceOrOperandChangesNothing) {
  Lumo<float> empty;
  const Lumo<float> one(3, 1, 1, 1, 1.f);
  // The addresses are compared to show that the operators return the instance itself even when
  // there is nothing to do, so that chained calls still work.
  EXPECT_EQ(&(empty += 1.f), &empty);
  EXPECT_EQ(&(empty += one), &empty);
  EXPECT_EQ(&(empty.sqrt()), &empty);
  empty.operator_eq(one).min(one).rol(3);
  EXPECT_TRUE(empty.is_empty());
  // No buffer may have been allocated on the way.
  EXPECT_EQ(empty.data(), nullptr);

  Lumo<float> img(3, 1, 1, 1, 2.f);
  const Lumo<float> before(img, false);
  img += Lumo<float>();
  // A width of 0 makes an image empty even though its height is 4.
  img.mul(Lumo<float>(0U, 4U)).div(Lumo<float>()).operator_lt(Lumo<float>());
  EXPECT_TRUE(same_image(img, before));
}

TEST(PointwiseEdges, ShorterOperandRepeatsLongerIsCut) {
  Lumo<float> img(10, 1, 1, 1, 0.f);
  Lumo<float> op(4, 1, 1, 1);
  for (int i = 0; i < 4; ++i) op[i] = (float)(i + 1);
  img += op;
  const float cycled[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(img[i], cycled[i]) << i;

  Lumo<float> longer(12, 1, 1, 1);
  for (int i = 0; i < 12; ++i) longer[i] = (float)(10 * i);
  Lumo<float> small(10, 1, 1, 1, 1.f);
  // The last two of the 12 operand values are left out; the last result is 1 - 90 = -89.
  small -= longer;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(small[i], 1.f - 10 * i) << i;

  Lumo<float> cmp(6, 1, 1, 1, 2.f);
  Lumo<float> ref(4, 1, 1, 1);
  ref[0] = 1; ref[1] = 2; ref[2] = 3; ref[3] = 2;
  cmp.operator_ge(ref);  // against 1, 2, 3, 2, 1, 2
  // Only the third value fails, as 2 >= 3 is false; positions 4 and 5 meet the operand's 1 and 2
  // again.
  const float ge[6] = {1, 1, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cmp[i], ge[i]) << i;
}

// An operand that overlaps the instance acts as a separate image holding the same values.
TEST(PointwiseEdges, OverlappingOperandActsAsACopy) {
  const Lumo<float> img = sample<float>(10, 1, 1, 1, -8, 8, 8);
  // Runs op once with the image as its own operand and once with a separate copy, then requires
  // equal results.
  const auto check = [&](const char *what, const auto &op) {
    Lumo<float> aliased(img, false), separate(img, false);
    op(aliased, aliased);
    const Lumo<float> copy(img, false);
    op(separate, copy);
    EXPECT_TRUE(same_image(aliased, separate)) << what;
  };
  check("+=", [](Lumo<float> &a, const Lumo<float> &b) { a += b; });
  check("-=", [](Lumo<float> &a, const Lumo<float> &b) { a -= b; });
  check("<<=", [](Lumo<float> &a, const Lumo<float> &b) { a <<= b; });
  check(">>=", [](Lumo<float> &a, const Lumo<float> &b) { a >>= b; });
  check("div", [](Lumo<float> &a, const Lumo<float> &b) { a.div(b); });
  check("operator_eq", [](Lumo<float> &a, const Lumo<float> &b) { a.operator_eq(b); });
  check("operator_lt", [](Lumo<float> &a, const Lumo<float> &b) { a.operator_lt(b); });

  Lumo<float> doubled(img, false);
  doubled += doubled;
  expect_values("self +=", doubled, [&](std::uint64_t i) { return img[i] * 2; });
  Lumo<float> zeros(img, false);
  zeros -= zeros;
  expect_values("self -=", zeros, [](std::uint64_t) { return 0.f; });

  // A shared view of values 2 to 5 of the instance: every pass reads the values as they were.
  Lumo<float> whole(img, false);
  const Lumo<float> view(whole.data() + 2, 4, 1, 1, 1, true);
  // Copied before the addition, because the view changes together with whole and could not serve
  // as the expected values afterwards.
  const Lumo<float> held(view, false);
  whole += view;
  // Value 4 needs held[0], which is img[2]. By then value 2 of the instance may already be
  // overwritten, so reading the live view would give another sum.
  expect_values("+= view", whole, [&](std::uint64_t i) { return img[i] + held[i % 4]; });

  // A view of another pixel type over the same bytes also counts as overlapping.
  Lumo<float> values(4, 1, 1, 1, 1.f);
  // Four floats seen as 16 bytes. The instance has 4 values, so just the first four bytes, those
  // of values[0], take part.
  const Lumo<unsigned char> bytes((const unsigned char *)values.data(), 16, 1, 1, 1, true);
  const Lumo<unsigned char> bytes_copy(bytes, false);
  Lumo<float> expected(values, false);
  // The reference result uses a copy of the bytes made before values changes.
  expected += bytes_copy;
  values += bytes;
  EXPECT_TRUE(same_image(values, expected));
}

// The copy of an overlapping operand that cannot be allocated fails before any value changes.
TEST(PointwiseEdges, FailedOverlapCopyLeavesInstanceUnchanged) {
  const lumo::silent_exceptions quiet;
  Lumo<float> img = sample<float>(5, 1, 1, 1, -8, 8, 9);
  const Lumo<float> before(img, false);
  // A view that claims 2^61 values, or 2^63 bytes, over a buffer of five. It starts at the
  // instance's own data, so it overlaps and has to be copied; the allocation fails before anything
  // is read through it.
  const Lumo<float> huge(img.data(), 65536, 65536, 65536, 8192, true);
  try {
    img += huge;
    FAIL() << "no exception";
  } catch (const LumoInstanceException &e) {
    const std::string msg = e.what();
    // rfind from position 0 tests for a prefix. The instance named in the message has sizes 0, as
    // it is the new copy and not img.
    EXPECT_EQ(msg.rfind("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::Lumo(): Failed to allocate memory (", 0), 0U)
        << msg;
    // The amount of memory in the message, between the two tested parts, is left open.
    EXPECT_NE(msg.find(") for image (65536,65536,65536,8192)."), std::string::npos) << msg;
  }
  EXPECT_TRUE(same_image(img, before));
}

// The worked cases of the float value rules: bitwise, shifts, rotations, modulo, division.
TEST(PointwiseFloatRules, WorkedCases) {
  // Each case runs in the scalar form and with a one-value image, and both must give the same
  // expected value.
  struct Case {
    const char *what;
    float v, s;
    std::function<void(Lumo<float> &, float)> scalar;
    std::function<void(Lumo<float> &, const Lumo<float> &)> image;
    float expected;
  };
  const auto AND = [](Lumo<float> &a, float s) { a &= s; };
  // The result of | is read as an unsigned 64-bit number: -1 | 0 has all bits set, 2^64 - 1, and
  // the nearest float is 2^64.
  const auto OR = [](Lumo<float> &a, float s) { a |= s; };
  const auto XOR = [](Lumo<float> &a, float s) { a ^= s; };
  // Shifts read the 64 bits as signed: 3 << 62 sets bits 62 and 63, which is -2^62. The count is
  // taken modulo 64, so shifting 5 by 64 leaves 5.
  const auto SHL = [](Lumo<float> &a, float s) { a <<= s; };
  const auto SHR = [](Lumo<float> &a, float s) { a >>= s; };
  // Rotations work on 32 bits: 1 ror 1 moves bit 0 to bit 31 and gives -2^31, and a count of 32 or
  // 64 is a full turn. The cast is needed because rol takes an unsigned count.
  const auto ROL = [](Lumo<float> &a, float s) { a.rol((unsigned int)s); };
  const auto ROR = [](Lumo<float> &a, float s) { a.ror((unsigned int)s); };
  // The modulo takes the sign of the divisor: -1 % 3 is 2 and 7 % -3 is -2. Fractions are kept, so
  // 5.5 % 2 is 1.5.
  const auto MOD = [](Lumo<float> &a, float s) { a %= s; };
  const auto iAND = [](Lumo<float> &a, const Lumo<float> &b) { a &= b; };
  const auto iOR = [](Lumo<float> &a, const Lumo<float> &b) { a |= b; };
  const auto iXOR = [](Lumo<float> &a, const Lumo<float> &b) { a ^= b; };
  const auto iSHL = [](Lumo<float> &a, const Lumo<float> &b) { a <<= b; };
  const auto iSHR = [](Lumo<float> &a, const Lumo<float> &b) { a >>= b; };
  const auto iROL = [](Lumo<float> &a, const Lumo<float> &b) { a.rol(b); };
  const auto iROR = [](Lumo<float> &a, const Lumo<float> &b) { a.ror(b); };
  const auto iMOD = [](Lumo<float> &a, const Lumo<float> &b) { a %= b; };
  // Fractions are dropped before the bits are used: 5.7 & 3 is 5 & 3 = 1, and 2.9 << 1 is 2 << 1 =
  // 4. Even a rotation by 0 turns 2.7 into 2. The expected numbers are powers of two or small
  // values, which float holds exactly.
  const Case cases[] = {
    {"-1 & 255", -1, 255, AND, iAND, 255},
    {"5.7 & 3", 5.7f, 3, AND, iAND, 1},
    {"-1 | 0", -1, 0, OR, iOR, 18446744073709551616.f},
    {"-1 ^ -1", -1, -1, XOR, iXOR, 0},
    {"-8 >> 1", -8, 1, SHR, iSHR, -4},
    {"2.9 << 1", 2.9f, 1, SHL, iSHL, 4},
    {"5 << 64", 5, 64, SHL, iSHL, 5},
    {"-1 << 63", -1, 63, SHL, iSHL, -9223372036854775808.f},
    {"3 << 62", 3, 62, SHL, iSHL, -4611686018427387904.f},
    {"1 rol 1", 1, 1, ROL, iROL, 2},
    {"1 ror 1", 1, 1, ROR, iROR, -2147483648.f},
    {"2.7 rol 0", 2.7f, 0, ROL, iROL, 2},
    {"-2 rol 1", -2, 1, ROL, iROL, -1},
    {"7 rol 32", 7, 32, ROL, iROL, 7},
    {"7.5 ror 64", 7.5f, 64, ROR, iROR, 7},
    {"7 % 3", 7, 3, MOD, iMOD, 1},
    {"-1 % 3", -1, 3, MOD, iMOD, 2},
    {"7 % -3", 7, -3, MOD, iMOD, -2},
    {"5.5 % 2", 5.5f, 2, MOD, iMOD, 1.5f},
  };
  for (const Case &c : cases) {
    Lumo<float> a(1, 1, 1, 1, c.v), b(1, 1, 1, 1, c.v);
    c.scalar(a, c.s);
    c.image(b, Lumo<float>(1, 1, 1, 1, c.s));
    EXPECT_EQ(a[0], c.expected) << c.what << " (scalar)";
    EXPECT_EQ(b[0], c.expected) << c.what << " (image)";
  }

  // Modulo by 0 gives NaN, division by 0 infinities of the value's sign and NaN for 0.
  Lumo<float> v(3, 1, 1, 1);
  // One value of each sign and 0, since the three differ when divided by 0.
  v[0] = 5; v[1] = -5; v[2] = 0;
  Lumo<float> m(v, false), mi(v, false), q(v, false), qi(v, false);
  m %= 0.f;
  mi %= Lumo<float>(1, 1, 1, 1, 0.f);
  q /= 0.f;
  qi.div(Lumo<float>(1, 1, 1, 1, 0.f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isnan(m[i])) << i;
    EXPECT_TRUE(std::isnan(mi[i])) << i;
  }
  for (const Lumo<float> *r : {&q, &qi}) {
    EXPECT_EQ((*r)[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ((*r)[1], -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan((*r)[2]));
  }
}

TEST(PointwiseEightBit, WrapsAndComplements) {
  Lumo<unsigned char> a(2, 1, 1, 1, 200), b(1, 1, 1, 1, 100);
  // 200 + 100 = 300, and 300 - 256 = 44. The single operand value serves both pixels.
  a += b;
  EXPECT_EQ(a[0], 44);
  EXPECT_EQ(a[1], 44);

  Lumo<unsigned char> c(4, 1, 1, 1);
  c[0] = 0; c[1] = 255; c[2] = 1; c[3] = 170;
  // The complement of a byte v is 255 - v: 170, binary 10101010, becomes 85, binary 01010101.
  const Lumo<unsigned char> n = ~c;
  EXPECT_TRUE(n.is_sameXYZC(c));
  // The result has a buffer of its own, so writing to it cannot reach the instance.
  EXPECT_NE(n.data(), c.data());
  EXPECT_EQ(n[0], 255);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], 254);
  EXPECT_EQ(n[3], 85);
  EXPECT_EQ(c[0], 0);  // the instance is unchanged
  EXPECT_TRUE((~Lumo<unsigned char>()).is_empty());

  Lumo<bool> flags(2, 1, 1, 1);
  flags[0] = true; flags[1] = false;
  // For bool the complement has to be a logical not: ~ on the promoted value 1 gives -2, which
  // converts to true again.
  const Lumo<bool> nf = ~flags;
  EXPECT_FALSE(nf[0]);
  EXPECT_TRUE(nf[1]);
}

// Integer division and modulo by 0 give 0 (scalar and image operand alike) instead of
// trapping; the one quotient that does not fit wraps.
template<typename T> class PointwiseIntegerDivision : public testing::Test {};
typedef testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long>
    IntegerTypes;
TYPED_TEST_SUITE(PointwiseIntegerDivision, IntegerTypes);

TYPED_TEST(PointwiseIntegerDivision, ByZeroGivesZero) {
  typedef TypeParam T;
  Lumo<T> img(4, 1, 1, 1);
  // Includes 0 / 0 and the largest value of each type.
  img[0] = 7; img[1] = 0; img[2] = 1; img[3] = std::numeric_limits<T>::max();
  Lumo<T> a(img, false), b(img, false);
  // The literal 0 is an int, so for the other types this is a mixed-type division; e /= T(0) below
  // covers the divisor of the image's own type.
  a /= 0;
  b %= 0;
  expect_values("/= 0", a, [](std::uint64_t) { return T(0); });
  expect_values("%= 0", b, [](std::uint64_t) { return T(0); });
  Lumo<T> c(img, false), d(img, false), e(img, false);
  Lumo<T> op(2, 1, 1, 1);
  // The operand repeats, so even positions are divided by 0 and odd ones by 2. A zero must not
  // affect its neighbours.
  op[0] = 0; op[1] = 2;
  c.div(op);
  d %= op;
  expect_values("div by 0, 2", c, [&](std::uint64_t i) { return i % 2 ? T(img[i] / 2) : T(0); });
  expect_values("% by 0, 2", d, [&](std::uint64_t i) { return i % 2 ? T(img[i] % 2) : T(0); });
  e /= T(0);
  expect_values("/= T(0)", e, [](std::uint64_t) { return T(0); });
}

TEST(PointwiseIntegerDivision, MostNegativeByMinusOneWraps) {
  // -2^31 / -1 would be 2^31, one more than an int holds. The quotient wraps back to -2^31 and the
  // remainder is 0.
  Lumo<int> i(2, 1, 1, 1, std::numeric_limits<int>::min());
  Lumo<int> im(i, false), ii(i, false);
  i /= -1;
  im %= -1;
  // The single -1 is repeated, and the second value is looked at below to show it.
  ii.div(Lumo<int>(1, 1, 1, 1, -1));
  EXPECT_EQ(i[0], std::numeric_limits<int>::min());
  EXPECT_EQ(ii[1], std::numeric_limits<int>::min());
  EXPECT_EQ(im[0], 0);
  Lumo<long> l(1, 1, 1, 1, std::numeric_limits<long>::min());
  Lumo<long> lm(l, false);
  l.div(Lumo<long>(1, 1, 1, 1, -1L));
  lm %= Lumo<long>(1, 1, 1, 1, -1L);
  EXPECT_EQ(l[0], std::numeric_limits<long>::min());
  EXPECT_EQ(lm[0], 0);
  // Integer modulo takes the sign of the divisor, as the floating rule does.
  Lumo<int> m(3, 1, 1, 1);
  // The remainder of C++ takes the sign of the dividend: -7 % 3 is -1, to which 3 is added to give
  // 2. Likewise 7 % -3 is 1, which becomes 1 - 3 = -2.
  m[0] = 7; m[1] = -1; m[2] = -7;
  Lumo<int> m3(m, false), mn3(m, false);
  m3 %= 3;
  mn3 %= -3;
  EXPECT_EQ(m3[0], 1);
  EXPECT_EQ(m3[1], 2);
  EXPECT_EQ(m3[2], 2);
  EXPECT_EQ(mn3[0], -2);
  EXPECT_EQ(mn3[1], -1);
  EXPECT_EQ(mn3[2], -1);
}

// Evaluated by the compiler, where a signed overflow is an error rather than a silent wrap: a
// worker that stops wrapping fails to build in every configuration.
namespace wrapping {
namespace pw = lumo::pointwise;
// static_assert takes constants only, hence constexpr here, and the workers must be usable in
// constant expressions too.
constexpr int imax = std::numeric_limits<int>::max(), imin = std::numeric_limits<int>::min();
constexpr long lmax = std::numeric_limits<long>::max(), lmin = std::numeric_limits<long>::min();
static_assert(pw::add<int>(imax, 1) == imin, "int sum wraps");
static_assert(pw::sub<int>(imin, 1) == imax, "int difference wraps");
// 2 * (2^31 - 1) is 2^32 - 2, which is -2 modulo 2^32.
static_assert(pw::mul<int>(imax, 2) == -2, "int product wraps");
static_assert(pw::mul<int>(imin, -1) == imin, "int product wraps");
static_assert(pw::add<long>(lmax, lmax) == -2, "long sum wraps");
static_assert(pw::sub<long>(0, lmin) == lmin, "long difference wraps");
// (2^n - 1)^2 is 2^2n - 2^(n+1) + 1. With n + 1 bits in a long, only the 1 is left.
static_assert(pw::mul<long>(lmax, lmax) == 1, "long product wraps");
}  // namespace wrapping

// Signed overflow wraps, and values that no integer can hold convert by the one rule.
TEST(PointwiseIntegerResults, OverflowWrapsAndConversionsAreDefined) {
  Lumo<int> i(1, 1, 1, 1, std::numeric_limits<int>::max());
  Lumo<int> j(i, false), k(i, false);
  i += 1;
  j *= 2;
  // The largest int squared leaves 1 in the low 32 bits, for the same reason as in the long
  // product above.
  k.mul(Lumo<int>(1, 1, 1, 1, std::numeric_limits<int>::max()));
  EXPECT_EQ(i[0], std::numeric_limits<int>::min());
  EXPECT_EQ(j[0], -2);
  EXPECT_EQ(k[0], 1);
  Lumo<unsigned short> us(1, 1, 1, 1, 65535);
  // 65535 * 65535 = 4294836225 is beyond the largest int, 2147483647; the low 16 bits of the
  // product are 1. The image is also its own operand here.
  us.mul(us);  // in int arithmetic, which would overflow
  EXPECT_EQ(us[0], 1);
  Lumo<long> l(1, 1, 1, 1, std::numeric_limits<long>::min());
  l -= 1L;
  EXPECT_EQ(l[0], std::numeric_limits<long>::max());

  Lumo<int> n(3, 1, 1, 1, 5);
  Lumo<int> nan(n, false), inf(n, false), ninf(n, false);
  // Three results no int can hold: NaN becomes 0, +inf the largest int, and 5 * -1e300 the
  // smallest. Unlike the integer sums above, these do not wrap.
  nan += std::numeric_limits<float>::quiet_NaN();
  inf *= std::numeric_limits<float>::infinity();
  ninf.mul(Lumo<double>(1, 1, 1, 1, -1e300));
  EXPECT_EQ(nan[0], 0);
  EXPECT_EQ(inf[1], std::numeric_limits<int>::max());
  EXPECT_EQ(ninf[2], std::numeric_limits<int>::min());
  Lumo<unsigned char> u(1, 1, 1, 1, 3);
  u.pow(Lumo<float>(1, 1, 1, 1, -1.f));  // 1/3 truncates to 0
  EXPECT_EQ(u[0], 0);
  Lumo<unsigned char> z(1, 1, 1, 1, 0);
  z.pow(Lumo<float>(1, 1, 1, 1, -1.f));  // +inf saturates
  EXPECT_EQ(z[0], 255);

  // Shifts and rotations of integer images: 64-bit shifts keeping the low bits, rotations of
  // the type's own bits.
  Lumo<unsigned char> b(1, 1, 1, 1, 200);
  Lumo<unsigned char> bl(b, false), br(b, false), bo(b, false);
  // 200 << 1 is 400, and the low 8 bits of that are 144.
  bl <<= 1;
  br.ror(1);
  // In 8 bits, 9 places are the same as 1: 11001000 becomes 10010001, which is 145. The ror by 1
  // above only halves 200, as its lowest bit is 0.
  bo.rol(9);
  EXPECT_EQ(bl[0], 144);
  EXPECT_EQ(br[0], 100);
  EXPECT_EQ(bo[0], 145);
  Lumo<unsigned long> big(1, 1, 1, 1, 1UL << 63);
  // An unsigned value shifts in zeros, so the top bit arrives alone at bit 0. As a signed number
  // the same bits would give -1.
  big >>= 63;
  EXPECT_EQ(big[0], 1UL);
  Lumo<int> neg(1, 1, 1, 1, -8);
  // A negative value keeps its sign when shifted right.
  neg >>= 1;
  EXPECT_EQ(neg[0], -4);
}

TEST(PointwiseComparisons, WorkedCasesAndNaN) {
  Lumo<float> img(4, 1, 1, 1);
  img[0] = 0; img[1] = 0.5f; img[2] = 1; img[3] = 2;
  Lumo<float> gt(img, false), ge(img, false);
  // The threshold equals img[1], the one place where > and >= give different results.
  gt.operator_gt(0.5f);
  ge.operator_ge(0.5f);
  const float egt[4] = {0, 0, 1, 1}, ege[4] = {0, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gt[i], egt[i]) << i;
    EXPECT_EQ(ge[i], ege[i]) << i;
  }

  const Lumo<float> sample_img = sample<float>(9, 1, 1, 1, -5, 5, 10);
  // Applies op to a fresh copy, so that each comparison of an image with itself starts from the
  // original values.
  const auto self = [&](const auto &op) {
    Lumo<float> a(sample_img, false);
    op(a);
    return a;
  };
  expect_values("self eq", self([](Lumo<float> &a) { a.operator_eq(a); }), [](std::uint64_t) { return 1.f; });
  expect_values("self ge", self([](Lumo<float> &a) { a.operator_ge(a); }), [](std::uint64_t) { return 1.f; });
  expect_values("self neq", self([](Lumo<float> &a) { a.operator_neq(a); }), [](std::uint64_t) { return 0.f; });
  expect_values("self lt", self([](Lumo<float> &a) { a.operator_lt(a); }), [](std::uint64_t) { return 0.f; });

  Lumo<float> z(1, 1, 1, 1, -0.f);
  // -0 and 0 have different bits but compare as equal, so the comparison must go by value.
  z.operator_eq(0.f);
  EXPECT_EQ(z[0], 1.f);

  // NaN: every comparison false except operator_neq, with a scalar or an image operand.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Lumo<float> one(1, 1, 1, 1, 1.f), nans(1, 1, 1, 1, nan);
  // Puts NaN on each side in turn: in the instance against a scalar and an image of 1, then in the
  // operand against an instance of 1.
  const auto both = [&](const char *what, float expected, const auto &scalar, const auto &image) {
    Lumo<float> a(1, 1, 1, 1, nan), b(1, 1, 1, 1, nan), c(1, 1, 1, 1, 1.f);
    scalar(a, 1.f);
    image(b, one);
    image(c, nans);
    EXPECT_EQ(a[0], expected) << what;
    EXPECT_EQ(b[0], expected) << what;
    EXPECT_EQ(c[0], expected) << what;
  };
  both("eq", 0, [](Lumo<float> &a, float s) { a.operator_eq(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_eq(b); });
  both("neq", 1, [](Lumo<float> &a, float s) { a.operator_neq(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_neq(b); });
  both("gt", 0, [](Lumo<float> &a, float s) { a.operator_gt(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_gt(b); });
  both("ge", 0, [](Lumo<float> &a, float s) { a.operator_ge(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_ge(b); });
  both("lt", 0, [](Lumo<float> &a, float s) { a.operator_lt(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_lt(b); });
  both("le", 0, [](Lumo<float> &a, float s) { a.operator_le(s); }, [](Lumo<float> &a, const Lumo<float> &b) { a.operator_le(b); });
}

// min and max keep the instance's value when either side is NaN.
TEST(PointwiseMinMax, NaNKeepsTheValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Lumo<float> a(2, 1, 1, 1);
  a[0] = nan; a[1] = 3;
  Lumo<float> lo(a, false), hi(a, false), lo_nan(a, false), hi_nan(a, false);
  // The NaN in a[0] stays although 1 is a number, while 3 is lowered to 1. The max on the next
  // line raises 3 to 5 in the same way.
  lo.min(1.f);
  hi.max(5.f);
  // NaN as the operand, here as an image repeated over both values and on the next line as a
  // scalar: the 3 has to stay in both.
  lo_nan.min(Lumo<float>(1, 1, 1, 1, nan));
  hi_nan.max(nan);
  EXPECT_TRUE(std::isnan(lo[0]));
  EXPECT_EQ(lo[1], 1.f);
  EXPECT_TRUE(std::isnan(hi[0]));
  EXPECT_EQ(hi[1], 5.f);
  EXPECT_EQ(lo_nan[1], 3.f);
  EXPECT_EQ(hi_nan[1], 3.f);
}

// The scalar forms give the same values on one thread and on many, on both sides of their
// size thresholds.
TEST(PointwiseParallel, ScalarFormsAtTheirThresholds) {
  struct Op {
    const char *name;
    // The size from which the operator is expected to split its work. The table has to follow the
    // library: with an outdated number the test still passes, but no longer runs on both sides of
    // the switch.
    std::uint64_t threshold;
    std::function<void(Lumo<float> &)> apply;
  };
  const Op ops[] = {
    {"+=", 524288, [](Lumo<float> &a) { a += 0.375f; }},
    {"-=", 524288, [](Lumo<float> &a) { a -= 1.5f; }},
    {"*=", 262144, [](Lumo<float> &a) { a *= -1.25f; }},
    {"/=", 32768, [](Lumo<float> &a) { a /= 3.f; }},
    {"/= unsigned", 32768, [](Lumo<float> &a) { a /= 4U; }},
    {"%=", 16384, [](Lumo<float> &a) { a %= 2.5f; }},
    {"&=", 32768, [](Lumo<float> &a) { a &= 6.f; }},
    {"|=", 32768, [](Lumo<float> &a) { a |= 6.f; }},
    {"^=", 32768, [](Lumo<float> &a) { a ^= 6.f; }},
    {"<<=", 65536, [](Lumo<float> &a) { a <<= 2.f; }},
    {">>=", 65536, [](Lumo<float> &a) { a >>= 2.f; }},
    {"min", 65536, [](Lumo<float> &a) { a.min(0.5f); }},
    {"max", 65536, [](Lumo<float> &a) { a.max(0.5f); }},
    {"rol", 32768, [](Lumo<float> &a) { a.rol(3); }},
    {"ror", 32768, [](Lumo<float> &a) { a.ror(3); }},
    {"operator_eq", 131072, [](Lumo<float> &a) { a.operator_eq(1.f); }},
    {"operator_lt", 131072, [](Lumo<float> &a) { a.operator_lt(1.f); }},
    {"operator_ge", 131072, [](Lumo<float> &a) { a.operator_ge(1.f); }},
  };
  for (const Op &op : ops)
    for (const std::uint64_t n : {op.threshold - 1, op.threshold}) {
      SCOPED_TRACE(std::string(op.name) + " on " + std::to_string(n) + " values");
      const Lumo<float> img = sample<float>((unsigned int)n, 1, 1, 1, -100, 100, 11);
      Lumo<float> expected(img, false);
      {
        parallel_settings serial;
        // The expected values come from the same operator held to one thread. This test therefore
        // shows that the settings agree, not that the arithmetic is right; the tests above do
        // that.
        lumo::_openmp_mode(0, true);
        op.apply(expected);
      }
      // Starts from img, which was left unchanged because the serial run worked on its copy.
      expect_same_in_every_setting(img, expected, op.apply);
    }
  // A mixed-type integer case too: unsigned char divided by an int.
  const Lumo<unsigned char> bytes = sample<unsigned char>(32768, 1, 1, 1, 0, 255, 12);
  Lumo<unsigned char> expected(bytes, false);
  // A plain loop in int arithmetic, independent of the library's division: 200 / 3 gives 66.
  for (std::uint64_t i = 0; i < bytes.size(); ++i) expected[i] = (unsigned char)(bytes[i] / 3);
  expect_same_in_every_setting(bytes, expected, [](Lumo<unsigned char> &a) { a /= 3; });
}

}  // namespace

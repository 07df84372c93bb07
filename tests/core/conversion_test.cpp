// Conversions of images between pixel types, and converting moves into float lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Converts the values through each of the four paths (constructor, constructor with flag, assign
// from an image, assign from a buffer) and checks that all agree with the expected values.
template<typename T, typename t>
void expect_converted(const std::vector<t> &values, const std::vector<T> &expected) {
  const Lumo<t> src(values.data(), (unsigned int)values.size());
  // The trailing false of b and c is the sharing flag, which selects other constructors than the
  // one used for a.
  const Lumo<T> a(src), b(src, false), c(values.data(), (unsigned int)values.size(), 1, 1, 1, false);
  // Starting e as 3x3 makes the assignment replace existing dimensions, while d starts empty.
  Lumo<T> d, e(3, 3);
  d.assign(src);
  e.assign(values.data(), (unsigned int)values.size());
  // The casts give the five pointers one common type, which a braced list in a range loop needs.
  for (const Lumo<T> *img : {&a, &b, &c, (const Lumo<T> *)&d, (const Lumo<T> *)&e}) {
    // A wrong width ends the helper here, before the loop could index past the end of an image.
    ASSERT_EQ(img->width(), (int)values.size());
    EXPECT_FALSE(img->is_shared());
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ((*img)[i], expected[i]) << lumo::type<t>::string() << " -> " << lumo::type<T>::string()
                                          << ", value " << i;
  }
}

}  // namespace

TEST(Conversion, ValueRuleFromFloat) {
  // Fractions are cut toward zero first, then the low bits are kept: 300.7 becomes 300 and 300 -
  // 256 = 44, -1 becomes 255, and -0.9 becomes 0.
  expect_converted<unsigned char, float>({300.7f, -1.f, -0.9f, 255.9f, 256.f, 0.f}, {44, 255, 0, 255, 0, 0});
  // 200 does not fit a signed byte and wraps to 200 - 256 = -56.
  expect_converted<char, float>({200.f, 128.f, -1.f, 65.f}, {(char)-56, (char)-128, (char)-1, 'A'});
  expect_converted<unsigned short, float>({40000.f, 65536.f, -1.f}, {40000, 0, 65535});
  expect_converted<short, float>({40000.f, 65536.f, -3.7f}, {(short)(40000 - 65536), 0, -3});
  // 2147483520 is the largest float below 2^31, as floats are 128 apart there.
  expect_converted<int, float>({-2.9f, 123456.5f, 2147483520.f}, {-2, 123456, 2147483520});
  expect_converted<unsigned int, float>({-1.f, 3000000000.f, 7.9f}, {4294967295U, 3000000000U, 7U});
  expect_converted<long, float>({-5e9f, 1e18f}, {-5000000000L, (long)1e18f});
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, so values from
  // there up cannot be converted by way of that type.
  expect_converted<unsigned long, float>({-1.f, 9223372036854775808.f, 1.5e19f},
                                         {18446744073709551615UL, 9223372036854775808UL, (unsigned long)1.5e19f});
  expect_converted<unsigned long, double>({-1.0, 9223372036854775808.0}, {18446744073709551615UL, 9223372036854775808UL});
  expect_converted<double, float>({0.1f, -3e38f}, {(double)0.1f, (double)-3e38f});
}

TEST(Conversion, ValueRuleBetweenIntegersAndIntoFloat) {
  // The sign is extended and the low byte kept, so -1 gives 255.
  expect_converted<unsigned char, char>({(char)-1, 'a'}, {255, 97});
  expect_converted<unsigned long, long>({-1L, 5L}, {18446744073709551615UL, 5UL});
  expect_converted<float, unsigned char>({0, 255}, {0.f, 255.f});
  expect_converted<float, short>({-32768, 7}, {-32768.f, 7.f});
  // Nearest float, ties to even.
  expect_converted<float, int>({16777217, 16777219, -16777217}, {16777216.f, 16777220.f, -16777216.f});
  // 2^64 - 1 has more digits than a float can hold and rounds up to 2^64.
  expect_converted<float, unsigned long>({18446744073709551615UL}, {18446744073709551616.f});
  // Doubles beyond the float range become infinities of the same sign, not the largest finite
  // float.
  expect_converted<float, double>({0.1, 1e300, -1e300}, {0.1f, INFINITY, -INFINITY});
}

TEST(Conversion, LongRunsMixingInAndOutOfRangeValues) {
  // Long enough to take the block path; a single out-of-range value makes its block go value by value.
  std::vector<float> values(1000);
  // Every value is a multiple of a quarter and small enough to be exact in a float, so the double
  // arithmetic used for the expected values gives the same numbers.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = (float)i * 1.25f - 300.f;
  values[700] = NAN;
  values[701] = 5e9f;
  values[702] = -INFINITY;
  // The finite values lie in [-300, 949): truncated toward zero, their low bits kept.
  std::vector<unsigned char> expected(values.size());
  std::vector<unsigned int> expected32(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::int64_t truncated = (std::int64_t)std::trunc((double)i * 1.25 - 300.0);
    // Masking a negative number keeps its two's complement bits: for i = 1, -298.75 is cut to
    // -298, and -298 + 512 = 214.
    expected[i] = (unsigned char)(truncated & 0xFF);
    expected32[i] = (unsigned int)(truncated & 0xFFFFFFFF);
  }
  // The loop above worked out these three slots from their index, so they are replaced to match
  // the special values.
  expected[700] = 0, expected32[700] = 0;                    // NaN
  // 5000000000 - 4294967296 = 705032704, whose lowest byte is 0.
  expected[701] = 0, expected32[701] = 705032704;            // 5e9 = 0x12A05F200
  expected[702] = 0, expected32[702] = 0;                    // -inf saturates to the minimum
  // These two fixed numbers guard the expected values themselves: -300 + 512 = 212, and the last
  // value, 948.75, is cut to 948.
  EXPECT_EQ(expected[0], 212);
  EXPECT_EQ(expected32[999], 948U);
  expect_converted<unsigned char, float>(values, expected);
  expect_converted<unsigned int, float>(values, expected32);
}

TEST(Conversion, EmptySourcesGiveOrLeaveEmptyImages) {
  // One dimension of 0 is enough to make the image empty, whatever the others are.
  const Lumo<float> zero(0U, 5, 5, 1), none;
  EXPECT_TRUE(Lumo<unsigned char>(zero).is_empty());
  EXPECT_TRUE(Lumo<unsigned char>(none, false).is_empty());
  // A null buffer gives an empty image even though the dimensions ask for nine values.
  EXPECT_TRUE(Lumo<int>((const float *)nullptr, 3, 3).is_empty());
  EXPECT_TRUE(Lumo<int>(zero.data(), 0, 3).is_empty());

  Lumo<unsigned char> owner(4, 4);
  owner.assign(zero);
  EXPECT_TRUE(owner.is_empty());
  // Assigning an empty image also gives up the buffer the target owned.
  EXPECT_EQ(owner.data(), nullptr);

  unsigned char memory[4] = {1, 2, 3, 4};
  Lumo<unsigned char> view(memory, 4, 1, 1, 1, true);
  // An empty source detaches the view instead of being refused for its different size, and the
  // viewed array is not written.
  view.assign(none);
  EXPECT_TRUE(view.is_empty());
  EXPECT_FALSE(view.is_shared());
  EXPECT_EQ(memory[3], 4);
}

TEST(Conversion, SharingIsRefused) {
  const Lumo<float> src(2, 3, 1, 1, 1.f), none;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<unsigned char> img(src, true); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<unsigned char>::Lumo(): Invalid construction request of a "
                   "shared instance from a Lumo<float> image (2,3,1,1,%p) (pixel types are different).",
                   (void *)nullptr, (const void *)src.data()));
  // The request is refused even for an empty source, where there would be nothing to share. The
  // message calls the type int64 rather than long.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<long> img(none, true); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<int64>::Lumo(): Invalid construction request of a "
                   "shared instance from a Lumo<float> image (0,0,0,0,%p) (pixel types are different).",
                   (void *)nullptr, (void *)nullptr));
  // The dimensions ask for 1680 values from a buffer of 6, so the refusal must come before any
  // value is read.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<int> img(src.data(), 5, 6, 7, 8, true); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<int>::Lumo(): Invalid construction request of a "
                   "(5,6,7,8) shared instance from a (float*) buffer (pixel types are different).",
                   (void *)nullptr));

  Lumo<unsigned long> target(3, 1, 1, 1, 9UL);
  const std::string expected = format("[instance(3,1,1,1,%p,non-shared)] Lumo<unsigned int64>::assign(): Invalid "
                                      "assignment request of shared instance from (float*) buffer(pixel types are "
                                      "different).",
                                      (void *)target.data());
  // Both forms of assign report the same text, since the one taking an image also speaks of a
  // buffer.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { target.assign(src, true); }), expected);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { target.assign(src.data(), 6, 1, 1, 1, true); }), expected);
  // After the two refusals the target still has its old size and values.
  EXPECT_EQ(target.width(), 3);
  EXPECT_EQ(target[2], 9UL);

  // With the flag false the forms convert as usual, also from a view: the result owns its values.
  Lumo<float> source(4, 1, 1, 1, 2.5f);
  const Lumo<float> view(source, true);
  Lumo<int> copy(view, false);
  EXPECT_FALSE(copy.is_shared());
  source[0] = 7.f;
  // The copy still holds 2, cut from 2.5, although the source has changed; a shared result would
  // show 7.
  EXPECT_EQ(copy[0], 2);
  copy.assign(view, false);
  // The view follows its source, so a second assignment picks up the new value.
  EXPECT_EQ(copy[0], 7);
}

TEST(Conversion, AssignReusesTheBufferAndWritesThroughViews) {
  Lumo<float> src(12);
  for (int i = 0; i < 12; ++i) src[i] = i * 30.5f;
  Lumo<unsigned char> owner(3, 4);
  const unsigned char *const buffer = owner.data();
  owner.assign(src);
  // 3x4 and 12x1 both hold 12 values, so the buffer is kept and only the dimensions change.
  EXPECT_EQ(owner.data(), buffer);
  EXPECT_EQ(owner.width(), 12);
  EXPECT_EQ(owner.height(), 1);

  unsigned char memory[12] = {};
  Lumo<unsigned char> view(memory, 12, 1, 1, 1, true);
  view.assign(src);
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), memory);
  // 11 * 30.5 = 335.5 is cut to 335, and 335 - 256 = 79 is stored. Reading it from the array shows
  // that the view wrote to the viewed memory.
  EXPECT_EQ(memory[11], (unsigned char)335);

  const Lumo<float> longer(13, 1, 1, 1, 1.f);
  // A view cannot grow, so 13 values into 12 is an error, raised before the view or its memory
  // changes.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { view.assign(longer); }),
            format("[instance(12,1,1,1,%p,shared)] Lumo<unsigned char>::assign(): Invalid assignement request of "
                   "shared instance from specified image (13,1,1,1).",
                   (void *)memory));
  EXPECT_EQ(view.width(), 12);
  EXPECT_EQ(memory[11], (unsigned char)335);
}

TEST(Conversion, SourceOverlappingTheTarget) {
  // A byte view over the first values of a float buffer, assigned from that buffer: the values are
  // read before any is overwritten.
  Lumo<float> src(4);
  src[0] = 1.f; src[1] = 2.f; src[2] = 3.f; src[3] = 4.f;
  // The view's four bytes are the bytes of src[0] alone, so the assignment overwrites that float
  // and only the view is checked afterwards.
  Lumo<unsigned char> view((unsigned char *)src.data(), 4, 1, 1, 1, true);
  view.assign(src);
  EXPECT_EQ(view[0], 1);
  EXPECT_EQ(view[1], 2);
  EXPECT_EQ(view[2], 3);
  EXPECT_EQ(view[3], 4);
}

TEST(Conversion, AllocationFailures) {
  const float value = 1.f;
  const std::string message =
      message_of<LumoInstanceException>([&] { Lumo<double> img(&value, 4294967295U, 4294967295U, 1, 1); });
  // Only the start and the end of the message are compared, which leaves the size between them
  // free.
  EXPECT_EQ(message.find(format("[instance(0,0,0,0,%p,non-shared)] Lumo<double>::Lumo(): Failed to allocate memory (",
                                (void *)nullptr)),
            0U)
      << message;
  EXPECT_NE(message.find(") for image (4294967295,4294967295,1,1)."), std::string::npos) << message;

  Lumo<double> target(2);
  lumo::silent_exceptions quiet;
  // Here the number of values alone overflows 64 bits, and a wrapped product must not pass for a
  // small request.
  EXPECT_THROW(target.assign(&value, 4294967295U, 4294967295U, 4294967295U, 2), LumoInstanceException);
}

TEST(ConversionMoveToList, IntoAFloatList) {
  LumoList<float> list(2);
  Lumo<unsigned char> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = (unsigned char)i;
  bytes.move_to(list, 1);
  // The list starts with two empty images, and the new one goes in between them at position 1.
  ASSERT_EQ(list.count(), 3U);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(list[1][i], (float)i);
  EXPECT_TRUE(bytes.is_empty());
  EXPECT_EQ(bytes.data(), nullptr);

  Lumo<int> ints(1, 1, 1, 1, 16777217);
  // Without a position the image is appended, here as number 3. 16777217 is 2^24 + 1, which a
  // float cannot hold, so it rounds to the even neighbour 16777216.
  ints.move_to(list);
  EXPECT_EQ(list[3][0], 16777216.f);
  EXPECT_TRUE(ints.is_empty());

  // A view is copied and converted; the memory it viewed stays as it was.
  unsigned short memory[3] = {1, 40000, 65535};
  Lumo<unsigned short> view(memory, 3, 1, 1, 1, true);
  // Inserting at position 0 moves the earlier images up by one.
  view.move_to(list, 0);
  EXPECT_EQ(list[0][1], 40000.f);
  EXPECT_TRUE(view.is_empty());
  EXPECT_FALSE(view.is_shared());
  EXPECT_EQ(memory[2], 65535);

  Lumo<double>().move_to(list);
  // An empty image still takes a place: two at the start plus four moves make 6.
  EXPECT_EQ(list.count(), 6U);
  EXPECT_TRUE(list[5].is_empty());
}

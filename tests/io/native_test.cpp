// Native list files: exact bytes, round trips, byte order, conversions and every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <omp.h>
#include <random>
#include <unistd.h>
#include <zlib.h>

#include "native_helpers.h"

using namespace lumo_library;
using namespace io_test;

//----------------------------------------------------------------------
// Per pixel type: golden bytes and round trips.
//----------------------------------------------------------------------
template<typename T> class NativeTyped : public ::testing::Test {};
// A type added here also needs a Golden specialization, a converted_golden specialization and
// golden files, since the typed tests below use all of them.
typedef ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long, float,
                         double>
    WritableTypes;
TYPED_TEST_SUITE(NativeTyped, WritableTypes);

// The file writer and the serializer are held to the same golden bytes. The compressed comparison
// also pins the deflate output itself, so a zlib that compresses differently would fail here even
// if its blocks inflate correctly.
TYPED_TEST(NativeTyped, WritersGiveTheGoldenBytes) {
  typedef TypeParam T;
  const LumoList<T> list = golden_list<T>();
  const std::string name = Golden<T>::name();
  for (const bool is_compressed : {false, true}) {
    const std::string golden = read_file(data_file(name + (is_compressed ? ".lumoz" : ".lumo")));
    // Stops early when there is no golden content, instead of comparing against an empty string.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(saved_bytes(list, is_compressed), golden) << "file, compressed " << is_compressed;
    EXPECT_EQ(bytes_of(list.get_serialize(is_compressed)), golden) << "buffer, compressed " << is_compressed;
  }
}

TYPED_TEST(NativeTyped, ReadersGiveTheGoldenListInEitherByteOrder) {
  typedef TypeParam T;
  const LumoList<T> expected = golden_list<T>();
  const std::string name = Golden<T>::name();
  std::vector<std::string> files = {name + ".lumo", name + ".lumoz"};
  // One-byte types have no byte order, so the big-endian files exist only for wider ones.
  if (sizeof(T) > 1) files.insert(files.end(), {"big_" + name + ".lumo", "big_" + name + ".lumoz"});
  for (const std::string &file : files) {
    EXPECT_TRUE(same_lists(load_file<T>(data_file(file)), expected)) << file;
    EXPECT_TRUE(same_lists(load_buffer<T>(read_file(data_file(file))), expected)) << file;
  }
}

// Complements the golden files with larger, uneven images. Each list must come back bit for bit
// from the file and from the buffer, and both forms must hold the same bytes.
TYPED_TEST(NativeTyped, RoundTripsOfOddSizes) {
  typedef TypeParam T;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  LumoList<T> list(4);
  // The third entry is an empty image between full ones, which checks that a record without values
  // does not shift the next one.
  const unsigned int sizes[4][4] = {{17, 5, 3, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}, {301, 7, 1, 3}};
  for (unsigned int l = 0; l < 4; ++l) {
    list[l].assign(sizes[l][0], sizes[l][1], sizes[l][2], sizes[l][3]);
    unsigned char *const bytes = (unsigned char *)list[l].data();
    // Fills raw bytes rather than values, so floating types also get arbitrary bit patterns. That
    // is harmless because same_lists compares bytes, not numbers.
    for (std::uint64_t i = 0; i < list[l].size() * sizeof(T); ++i) bytes[i] = (unsigned char)rng();
    // Smooth values as well, so that compression really shortens some blocks.
    if (l == 3)
      for (std::uint64_t i = 0; i < list[l].size(); ++i) list[l][i] = (T)(i % 100);
  }
  TempDir dir;
  for (const bool is_compressed : {false, true}) {
    // Both passes use one path, so the compressed list replaces the raw one under the same .lumo
    // name, and reading it back cannot depend on the extension.
    const std::string path = dir.file("round.lumo");
    list._save_lumo(nullptr, path.c_str(), is_compressed);
    EXPECT_TRUE(same_lists(load_file<T>(path), list)) << "file, compressed " << is_compressed;
    const Lumo<unsigned char> buffer = list.get_serialize(is_compressed);
    // The file still holds this pass's list, so the serializer is compared with the writer
    // directly.
    EXPECT_EQ(bytes_of(buffer), read_file(path));
    EXPECT_TRUE(same_lists(LumoList<T>::get_unserialize(buffer), list)) << "buffer, compressed " << is_compressed;
  }
}

// The golden values of every stored type read into a list of each type, written out from the
// one conversion rule: integers keep their low bits, floating values truncate toward zero, NaN
// gives 0, values beyond 64 bits saturate, and floating targets round to nearest.
template<typename T> using ConvertedRows = std::vector<std::pair<std::string, std::vector<T>>>;
// Declared without a body: a list type that lacks its own specialization fails at link time
// instead of passing with no rows.
template<typename T> ConvertedRows<T> converted_golden();
// clang-format off
template<> ConvertedRows<char> converted_golden<char>() {
  // Saturation goes to the limits of the list's own type: infinity gives 127 and -infinity -128. A
  // value within 64 bits is cut to low bits instead: -300.7 truncates to -300, whose low byte is
  // 212, read as -44. Likewise the stored unsigned 200 becomes 200 - 256 = -56.
  return {
      {"char", {-128, -1, 0, 1, 127, 5, 3, -3}},
      {"unsigned_char", {0, 1, 127, -128, -1, 9, 4, -56}},
      {"short", {0, -1, 0, 1, -1, 2, 7, -7}},
      {"unsigned_short", {0, 1, 2, 0, -1, 7, 1, 9}},
      {"int", {0, -1, 0, 1, -1, 1, 0, 0}},
      {"unsigned_int", {0, 1, 0, -1, 1, 5, 0, 3}},
      {"int64", {0, -1, 0, 1, -1, 1, 0, 0}},
      {"unsigned_int64", {0, 1, 0, -1, 1, 5, 0, 3}},
      {"float", {0, 0, 1, -2, 127, 0, 127, -44}},
      {"double", {0, 0, 1, -2, 127, 0, -128, 44}},
  };
}
// Negative values wrap, so -2.25 truncates to -2 and gives 254, and -300 gives 212. Only
// -infinity, beyond 64 bits, stops at 0. The double 300.7 becomes 300 - 256 = 44.
template<> ConvertedRows<unsigned char> converted_golden<unsigned char>() {
  return {
      {"char", {128, 255, 0, 1, 127, 5, 3, 253}},
      {"unsigned_char", {0, 1, 127, 128, 255, 9, 4, 200}},
      {"short", {0, 255, 0, 1, 255, 2, 7, 249}},
      {"unsigned_short", {0, 1, 2, 0, 255, 7, 1, 9}},
      {"int", {0, 255, 0, 1, 255, 1, 0, 0}},
      {"unsigned_int", {0, 1, 0, 255, 1, 5, 0, 3}},
      {"int64", {0, 255, 0, 1, 255, 1, 0, 0}},
      {"unsigned_int64", {0, 1, 0, 255, 1, 5, 0, 3}},
      {"float", {0, 0, 1, 254, 255, 0, 255, 212}},
      {"double", {0, 0, 1, 254, 255, 0, 0, 44}},
  };
}
// Low 16 bits of the wider integers: INT_MIN gives 0, INT_MAX gives -1, and 16777217, which is
// 2^24 + 1, gives 1. Now -300 fits and is kept, while the largest float still saturates to 32767.
template<> ConvertedRows<short> converted_golden<short>() {
  return {
      {"char", {-128, -1, 0, 1, 127, 5, 3, -3}},
      {"unsigned_char", {0, 1, 127, 128, 255, 9, 4, 200}},
      {"short", {-32768, -1, 0, 1, 32767, 258, 7, -7}},
      {"unsigned_short", {0, 1, 258, -32768, -1, 7, 513, 9}},
      {"int", {0, -1, 0, 1, -1, 1, 0, 0}},
      {"unsigned_int", {0, 1, 0, -1, 1, 5, 0, 3}},
      {"int64", {0, -1, 0, 1, -1, 1, 0, 0}},
      {"unsigned_int64", {0, 1, 0, -1, 1, 5, 0, 3}},
      {"float", {0, 0, 1, -2, 32767, 0, 32767, -300}},
      {"double", {0, 0, 1, -2, 32767, 0, -32768, 300}},
  };
}
// Signed sources are sign-extended before the cut, so the char -128 becomes 65536 - 128 = 65408
// and the float -300.7 becomes 65536 - 300 = 65236.
template<> ConvertedRows<unsigned short> converted_golden<unsigned short>() {
  return {
      {"char", {65408, 65535, 0, 1, 127, 5, 3, 65533}},
      {"unsigned_char", {0, 1, 127, 128, 255, 9, 4, 200}},
      {"short", {32768, 65535, 0, 1, 32767, 258, 7, 65529}},
      {"unsigned_short", {0, 1, 258, 32768, 65535, 7, 513, 9}},
      {"int", {0, 65535, 0, 1, 65535, 1, 0, 0}},
      {"unsigned_int", {0, 1, 0, 65535, 1, 5, 0, 3}},
      {"int64", {0, 65535, 0, 1, 65535, 1, 0, 0}},
      {"unsigned_int64", {0, 1, 0, 65535, 1, 5, 0, 3}},
      {"float", {0, 0, 1, 65534, 65535, 0, 65535, 65236}},
      {"double", {0, 0, 1, 65534, 65535, 0, 0, 300}},
  };
}
// The 64-bit rows lose their upper half: LONG_MAX gives -1, 2^53 + 1 gives 1 and 2^40 gives 0. The
// unsigned 2147483648 keeps its bits and reads as INT_MIN.
template<> ConvertedRows<int> converted_golden<int>() {
  return {
      {"char", {-128, -1, 0, 1, 127, 5, 3, -3}},
      {"unsigned_char", {0, 1, 127, 128, 255, 9, 4, 200}},
      {"short", {-32768, -1, 0, 1, 32767, 258, 7, -7}},
      {"unsigned_short", {0, 1, 258, 32768, 65535, 7, 513, 9}},
      {"int", {INT_MIN, -1, 0, 1, 2147483647, 16777217, 65536, -65536}},
      {"unsigned_int", {0, 1, INT_MIN, -1, 16777217, 5, 65536, 3}},
      {"int64", {0, -1, 0, 1, -1, 1, 0, 0}},
      {"unsigned_int64", {0, 1, 0, -1, 1, 5, 0, 3}},
      {"float", {0, 0, 1, -2, 2147483647, 0, 2147483647, -300}},
      {"double", {0, 0, 1, -2, 2147483647, 0, INT_MIN, 300}},
  };
}
// Narrow signed values are widened with their sign, so the short -7 gives 2^32 - 7 = 4294967289.
// Infinity gives the type's maximum and -infinity gives 0.
template<> ConvertedRows<unsigned int> converted_golden<unsigned int>() {
  return {
      {"char", {4294967168U, 4294967295U, 0U, 1U, 127U, 5U, 3U, 4294967293U}},
      {"unsigned_char", {0U, 1U, 127U, 128U, 255U, 9U, 4U, 200U}},
      {"short", {4294934528U, 4294967295U, 0U, 1U, 32767U, 258U, 7U, 4294967289U}},
      {"unsigned_short", {0U, 1U, 258U, 32768U, 65535U, 7U, 513U, 9U}},
      {"int", {2147483648U, 4294967295U, 0U, 1U, 2147483647U, 16777217U, 65536U, 4294901760U}},
      {"unsigned_int", {0U, 1U, 2147483648U, 4294967295U, 16777217U, 5U, 65536U, 3U}},
      {"int64", {0U, 4294967295U, 0U, 1U, 4294967295U, 1U, 0U, 0U}},
      {"unsigned_int64", {0U, 1U, 0U, 4294967295U, 1U, 5U, 0U, 3U}},
      {"float", {0U, 0U, 1U, 4294967294U, 4294967295U, 0U, 4294967295U, 4294966996U}},
      {"double", {0U, 0U, 1U, 4294967294U, 4294967295U, 0U, 0U, 300U}},
  };
}
// 9007199254740993 is 2^53 + 1, which a double cannot hold. Its exact survival shows that integers
// must not be converted by way of a floating type.
template<> ConvertedRows<long> converted_golden<long>() {
  return {
      {"char", {-128L, -1L, 0L, 1L, 127L, 5L, 3L, -3L}},
      {"unsigned_char", {0L, 1L, 127L, 128L, 255L, 9L, 4L, 200L}},
      {"short", {-32768L, -1L, 0L, 1L, 32767L, 258L, 7L, -7L}},
      {"unsigned_short", {0L, 1L, 258L, 32768L, 65535L, 7L, 513L, 9L}},
      {"int", {-2147483648L, -1L, 0L, 1L, 2147483647L, 16777217L, 65536L, -65536L}},
      {"unsigned_int", {0L, 1L, 2147483648L, 4294967295L, 16777217L, 5L, 65536L, 3L}},
      {"int64", {LONG_MIN, -1L, 0L, 1L, 9223372036854775807L, 9007199254740993L, 1099511627776L, -1099511627776L}},
      {"unsigned_int64", {0L, 1L, LONG_MIN, -1L, 9007199254740993L, 5L, 1099511627776L, 3L}},
      {"float", {0L, 0L, 1L, -2L, 9223372036854775807L, 0L, 9223372036854775807L, -300L}},
      {"double", {0L, 0L, 1L, -2L, 9223372036854775807L, 0L, LONG_MIN, 300L}},
  };
}
// INT_MIN sign-extends to 2^64 - 2^31 = 18446744071562067968. The float -2.25 lies within 64 bits
// and wraps to 2^64 - 2, whereas -infinity saturates to 0.
template<> ConvertedRows<unsigned long> converted_golden<unsigned long>() {
  return {
      {"char", {18446744073709551488UL, 18446744073709551615UL, 0UL, 1UL, 127UL, 5UL, 3UL, 18446744073709551613UL}},
      {"unsigned_char", {0UL, 1UL, 127UL, 128UL, 255UL, 9UL, 4UL, 200UL}},
      {"short", {18446744073709518848UL, 18446744073709551615UL, 0UL, 1UL, 32767UL, 258UL, 7UL, 18446744073709551609UL}},
      {"unsigned_short", {0UL, 1UL, 258UL, 32768UL, 65535UL, 7UL, 513UL, 9UL}},
      {"int", {18446744071562067968UL, 18446744073709551615UL, 0UL, 1UL, 2147483647UL, 16777217UL, 65536UL, 18446744073709486080UL}},
      {"unsigned_int", {0UL, 1UL, 2147483648UL, 4294967295UL, 16777217UL, 5UL, 65536UL, 3UL}},
      {"int64", {9223372036854775808UL, 18446744073709551615UL, 0UL, 1UL, 9223372036854775807UL, 9007199254740993UL, 1099511627776UL, 18446742974197923840UL}},
      {"unsigned_int64", {0UL, 1UL, 9223372036854775808UL, 18446744073709551615UL, 9007199254740993UL, 5UL, 1099511627776UL, 3UL}},
      {"float", {0UL, 0UL, 1UL, 18446744073709551614UL, 18446744073709551615UL, 0UL, 18446744073709551615UL, 18446744073709551316UL}},
      {"double", {0UL, 0UL, 1UL, 18446744073709551614UL, 18446744073709551615UL, 0UL, 0UL, 300UL}},
  };
}
// Rounding to nearest shows in INT_MAX, which becomes 2147483648, and in 16777217, which lies
// halfway between two floats and goes to the even one, 16777216. The largest double overflows to
// infinity and the smallest underflows to 0.
template<> ConvertedRows<float> converted_golden<float>() {
  return {
      {"char", {-128.0f, -1.0f, 0.0f, 1.0f, 127.0f, 5.0f, 3.0f, -3.0f}},
      {"unsigned_char", {0.0f, 1.0f, 127.0f, 128.0f, 255.0f, 9.0f, 4.0f, 200.0f}},
      {"short", {-32768.0f, -1.0f, 0.0f, 1.0f, 32767.0f, 258.0f, 7.0f, -7.0f}},
      {"unsigned_short", {0.0f, 1.0f, 258.0f, 32768.0f, 65535.0f, 7.0f, 513.0f, 9.0f}},
      {"int", {-2147483648.0f, -1.0f, 0.0f, 1.0f, 2147483648.0f, 16777216.0f, 65536.0f, -65536.0f}},
      {"unsigned_int", {0.0f, 1.0f, 2147483648.0f, 4294967296.0f, 16777216.0f, 5.0f, 65536.0f, 3.0f}},
      {"int64", {-9.223372036854776e+18f, -1.0f, 0.0f, 1.0f, 9.223372036854776e+18f, 9007199254740992.0f, 1099511627776.0f, -1099511627776.0f}},
      {"unsigned_int64", {0.0f, 1.0f, 9.223372036854776e+18f, 1.8446744073709552e+19f, 9007199254740992.0f, 5.0f, 1099511627776.0f, 3.0f}},
      {"float", {0.0f, -0.0f, 1.5f, -2.25f, 3.4028234663852886e+38f, 1.401298464324817e-45f, INFINITY, -300.70001220703125f}},
      {"double", {0.0f, -0.0f, 1.5f, -2.25f, INFINITY, 0.0f, -INFINITY, 300.70001220703125f}},
  };
}
// Every 32-bit integer is exact here, but 2^53 + 1 rounds to 9007199254740992. The stored float
// -300.7f widens exactly, hence -300.70001220703125 and not -300.7.
template<> ConvertedRows<double> converted_golden<double>() {
  return {
      {"char", {-128.0, -1.0, 0.0, 1.0, 127.0, 5.0, 3.0, -3.0}},
      {"unsigned_char", {0.0, 1.0, 127.0, 128.0, 255.0, 9.0, 4.0, 200.0}},
      {"short", {-32768.0, -1.0, 0.0, 1.0, 32767.0, 258.0, 7.0, -7.0}},
      {"unsigned_short", {0.0, 1.0, 258.0, 32768.0, 65535.0, 7.0, 513.0, 9.0}},
      {"int", {-2147483648.0, -1.0, 0.0, 1.0, 2147483647.0, 16777217.0, 65536.0, -65536.0}},
      {"unsigned_int", {0.0, 1.0, 2147483648.0, 4294967295.0, 16777217.0, 5.0, 65536.0, 3.0}},
      {"int64", {-9.223372036854776e+18, -1.0, 0.0, 1.0, 9.223372036854776e+18, 9007199254740992.0, 1099511627776.0, -1099511627776.0}},
      {"unsigned_int64", {0.0, 1.0, 9.223372036854776e+18, 1.8446744073709552e+19, 9007199254740992.0, 5.0, 1099511627776.0, 3.0}},
      {"float", {0.0, -0.0, 1.5, -2.25, 3.4028234663852886e+38, 1.401298464324817e-45, INFINITY, -300.70001220703125}},
      {"double", {0.0, -0.0, 1.5, -2.25, 1.7976931348623157e+308, 5e-324, -INFINITY, 300.7}},
  };
}
// clang-format on

template<typename T> void expect_converted_golden() {
  // Each row is read twice, from the raw file through the file reader and from the compressed file
  // through the buffer reader, so both readers are checked for every pair of types.
  for (const auto &row : converted_golden<T>()) {
    const std::string &name = row.first;
    const std::vector<T> &expected = row.second;
    const LumoList<T> loaded = load_file<T>(data_file(name + ".lumo"));
    const LumoList<T> unserialized = load_buffer<T>(read_file(data_file(name + ".lumoz")));
    // A failed ASSERT leaves only this function, which must return void for that. The counts have
    // to hold before the images are indexed below.
    ASSERT_EQ(loaded.size(), 3U) << name;
    ASSERT_EQ(unserialized.size(), 3U) << name;
    EXPECT_TRUE(loaded[1].is_empty() && unserialized[1].is_empty()) << name;
    for (const unsigned int l : {0U, 2U}) {
      // The full images hold 6 and 2 values, which keeps the indexing in the next loop within
      // bounds.
      ASSERT_EQ(loaded[l].size(), l ? 2U : 6U) << name;
      ASSERT_EQ(unserialized[l].size(), l ? 2U : 6U) << name;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Maps the flat row onto the two full images: values 0 to 5 lie in image 0 and the rest in
      // image 2 from its start, so i = 7 is loaded[2][1].
      const T &a = i < 6 ? loaded[0][i] : loaded[2][i - 6], &b = i < 6 ? unserialized[0][i] : unserialized[2][i - 6];
      // Comparing bytes also checks the sign of a floating zero. The unary plus in the message
      // prints char values as numbers.
      EXPECT_EQ(std::memcmp(&a, &expected[i], sizeof(T)), 0)
          << name << " value " << i << " into " << Lumo<T>::pixel_type() << ": " << +a << ", not " << +expected[i];
      EXPECT_EQ(std::memcmp(&b, &expected[i], sizeof(T)), 0)
          << name << " value " << i << " into " << Lumo<T>::pixel_type() << " (buffer): " << +b;
    }
  }
}

TYPED_TEST(NativeTyped, EveryStoredTypeConvertsIntoThisListType) {
  expect_converted_golden<TypeParam>();
}

//----------------------------------------------------------------------
// Layout details of the writers.
//----------------------------------------------------------------------
TEST(NativeWriter, SmallLayouts) {
  // A list without images is its header line alone, and asking for compression adds nothing to it.
  EXPECT_EQ(saved_bytes(LumoList<float>(), false), "0 float little_endian\n");
  EXPECT_EQ(bytes_of(LumoList<float>().get_serialize(true)), "0 float little_endian\n");
  // The buffer's height is its byte count: the digit, a space, five letters, a space, thirteen
  // characters and the newline make 22.
  EXPECT_EQ(LumoList<float>().get_serialize(false).height(), 22);

  LumoList<float> one(1);
  const float v[2] = {1.0f, -2.0f};
  one[0].assign(v, 2, 1, 1, 1);
  // Without compression the record line ends right after the fourth size, and the values follow
  // the newline directly.
  const std::string expected = std::string("1 float little_endian\n2 1 1 1\n") + raw_bytes(std::vector<float>(v, v + 2));
  EXPECT_EQ(saved_bytes(one, false), expected);
  const Lumo<unsigned char> buffer = one.get_serialize(false);
  EXPECT_EQ(buffer.width(), 1);
  // 22 bytes of header, 8 of record line and two floats of 4 bytes each give 38.
  EXPECT_EQ(buffer.height(), 38);
  EXPECT_EQ(buffer.depth(), 1);
  EXPECT_EQ(buffer.spectrum(), 1);
  EXPECT_EQ(bytes_of(buffer), expected);

  // Three headers joined in one string. The long types are written under the names int64 and
  // unsigned_int64, not under their C++ names.
  const std::string header_bool = saved_bytes(LumoList<long>(), false) + saved_bytes(LumoList<unsigned long>(), false) +
                                  saved_bytes(LumoList<unsigned char>(), false);
  EXPECT_EQ(header_bool, "0 int64 little_endian\n0 unsigned_int64 little_endian\n0 unsigned_char little_endian\n");
}

// Checks the number after "#" against the bytes that follow: it must count the zlib stream
// exactly, with nothing before or after it.
TEST(NativeWriter, CompressedBlockIsOneExactZlibStream) {
  LumoList<short> list(1);
  list[0].assign(64, 32, 1, 1);
  // Runs of seven equal values make the block clearly compressible, so the writer has reason to
  // store it compressed.
  for (std::uint64_t i = 0; i < list[0].size(); ++i) list[0][i] = (short)(i / 7);
  const std::string bytes = saved_bytes(list, true);
  // The second newline ends the record line of the only image, so its block starts one byte later.
  const std::size_t line_end = bytes.find('\n', bytes.find('\n') + 1);
  unsigned int w, h, d, s;
  unsigned long z;
  ASSERT_EQ(std::sscanf(bytes.c_str() + bytes.find('\n') + 1, "%u %u %u %u #%lu", &w, &h, &d, &s, &z), 5);
  ASSERT_EQ(bytes.size(), line_end + 1 + z);
  // One element more than the image needs, so a stream that is slightly too long shows up as a
  // wrong length and not just as a full buffer.
  std::vector<short> inflated(64 * 32 + 1);
  uLongf length = (uLongf)(inflated.size() * 2);
  ASSERT_EQ(uncompress((Bytef *)inflated.data(), &length, (const Bytef *)bytes.data() + line_end + 1, z), Z_OK);
  // uncompress replaces length with the number of bytes it produced, which must be 64 * 32 values
  // of 2 bytes, 4096.
  ASSERT_EQ(length, 64U * 32 * 2);
  EXPECT_EQ(std::memcmp(inflated.data(), list[0].data(), length), 0);
}

TEST(NativeWriter, OneImageWriterSharesAndWritesOneRecord) {
  TempDir dir;
  const std::string path = dir.file("empty.lumo");
  Lumo<float> empty;
  EXPECT_EQ(&empty.save_lumo(path.c_str()), &empty);
  // An empty image still gets its own record of four zeros, unlike an empty list, which has no
  // record.
  EXPECT_EQ(read_file(path), "1 float little_endian\n0 0 0 0\n");
  Lumo<int> img(2, 1, 1, 1, 5);
  img.save_lumo(path.c_str(), true);
  // The list starts with one empty image. Inserting img at 0 pushes that one to position 1, where
  // remove drops it, leaving a list of img alone.
  EXPECT_TRUE(same_lists(load_file<int>(path), LumoList<int>(1).insert(img, 0).remove(1)));
}

// A caller's stream is written from its current position and stays the caller's to close, so text
// put before and after the list must surround it without a gap.
TEST(NativeWriter, StreamStaysOpenAndMessagesNameIt) {
  std::FILE *const f = std::tmpfile();
  std::fputs("lead", f);
  LumoList<unsigned char> list(1);
  list[0].assign(1, 1, 1, 1, 'x');
  list._save_lumo(f, nullptr, false);
  // glibc returns 1 here; the C standard promises only a non-negative value.
  EXPECT_EQ(std::fputs("tail", f), 1);  // still open
  std::rewind(f);
  // Zero-filled and read one byte short of its size, so the text is always terminated for the
  // string comparison.
  char text[64] = {0};
  // 4 bytes of "lead", 30 of header, 8 of record line, 1 value and 4 of "tail" make 47.
  ASSERT_EQ(std::fread(text, 1, sizeof(text) - 1, f), 47U);
  EXPECT_STREQ(text, "lead1 unsigned_char little_endian\n1 1 1 1\nxtail");
  std::fclose(f);
}

TEST(NativeWriter, DashWritesToStandardOutputAndLeavesItOpen) {
  TempDir dir;
  const std::string path = dir.file("stdout.lumo");
  // Output already pending must go out before the switch, or it would end up in the file being
  // checked.
  std::fflush(stdout);
  // Keeps a second descriptor for the real standard output, so that it can be put back at the end.
  const int saved = dup(1);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, 1);
  // Descriptor 1 now refers to the file on its own, so the first descriptor is no longer needed.
  close(fd);
  LumoList<char> list(1);
  list[0].assign(2, 1, 1, 1, 'a');
  list._save_lumo(nullptr, "-", false);
  // A dash followed by an extension means standard output too. This second write can only succeed
  // if the first left the stream open.
  list._save_lumo(nullptr, "-.lumo", false);
  // Has to come before the descriptor is put back: bytes still in the buffer would otherwise go to
  // the real output and be absent from the file.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  const std::string one = "1 char little_endian\n2 1 1 1\naa";
  EXPECT_EQ(read_file(path), one + one);
}

TEST(NativeWriter, Failures) {
  LumoList<float> list(2);
  list[0].assign(4, 4, 1, 1, 1.0f);
  // With neither a stream nor a name there is nowhere to write, and the call is refused as a bad
  // argument rather than an I/O error.
  std::string msg = message_of<LumoArgumentException>([&] { list._save_lumo(nullptr, nullptr, false); });
  // The bracket shows the list's image count, its capacity and the address of its images.
  EXPECT_EQ(msg, format("[instance(2,16,%p)] LumoList<float>::save_lumo(): Specified filename is (null).",
                        (void *)list.images()));
  TempDir dir;
  // The folder does not exist, so opening fails before anything is written and the message comes
  // from fopen's wrapper, without the instance prefix.
  const std::string unreachable = dir.file("no/such/folder.lumo");
  EXPECT_EQ(message_of<LumoIOException>([&] { list._save_lumo(nullptr, unreachable.c_str(), true); }),
            "lumo::fopen(): Failed to open file '" + unreachable + "' with mode 'wb'.");
  // The one-image writer reports under the list's name. The instance part is not known to this
  // test, so only the end of the message is searched for.
  msg = message_of<LumoArgumentException>([] { Lumo<int>().save_lumo(nullptr); });
  EXPECT_NE(msg.find("] LumoList<int>::save_lumo(): Specified filename is (null)."), std::string::npos);
}

TEST(NativeWriter, ShortWriteOrFailedCloseIsAnError) {
  // On Linux, writes to /dev/full fail for lack of space. Where the device is absent the test is
  // skipped.
  std::FILE *const probe = std::fopen("/dev/full", "wb");
  if (!probe) GTEST_SKIP() << "no /dev/full";
  std::fclose(probe);
  // A small list stays in the stream's buffer: the failure shows when the file is closed.
  LumoList<float> small(1);
  small[0].assign(2, 2, 1, 1, 0.5f);
  EXPECT_EQ(message_of<LumoIOException>([&] { small._save_lumo(nullptr, "/dev/full", false); }),
            format("[instance(1,16,%p)] LumoList<float>::save_lumo(): Failed to flush or close file '/dev/full': its "
                   "data may be incomplete.",
                   (void *)small.images()));
  // A large block is written past the buffer, and its write call comes up short.
  LumoList<float> large(1);
  // 512 * 512 floats are 1 MiB, far more than a stdio buffer holds.
  large[0].assign(512, 512, 1, 1, 0.5f);
  for (const bool is_compressed : {false, true}) {
    // A constant image would deflate to a few bytes and stay in the buffer. The sines compress
    // poorly, so the compressed block is large enough to reach the device as well.
    if (is_compressed)
      for (std::uint64_t i = 0; i < large[0].size(); ++i) large[0][i] = (float)std::sin((double)i);
    EXPECT_EQ(message_of<LumoIOException>([&] { large._save_lumo(nullptr, "/dev/full", is_compressed); }),
              format("[instance(1,16,%p)] LumoList<float>::save_lumo(): Failed to write data of image 0 to file "
                     "'/dev/full'.",
                     (void *)large.images()));
  }
  // A caller's stream reports the short write the same way.
  std::FILE *const full = std::fopen("/dev/full", "wb");
  // Without a buffer the very first write fails, so the error names the header and not a later
  // step. setvbuf has to come before any other use of the stream.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(message_of<LumoIOException>([&] { small._save_lumo(full, nullptr, false); }),
            format("[instance(1,16,%p)] LumoList<float>::save_lumo(): Failed to write header to file '(FILE*)'.",
                   (void *)small.images()));
  std::fclose(full);
}

//----------------------------------------------------------------------
// Reading rules, shared by the file and the buffer reader.
//----------------------------------------------------------------------
namespace {
// Reads bytes through a file, a caller's stream and a buffer into float lists.
struct ThreeReads {
  // Every list has float pixels whatever type is stored, so inputs of other types go through the
  // conversion too.
  LumoList<float> file, stream, buffer;
  explicit ThreeReads(const std::string &bytes) {
    TempDir dir;
    const std::string path = dir.file("input.lumo");
    write_file(path, bytes);
    file._load_lumo(nullptr, path.c_str());
    std::FILE *const f = std::fopen(path.c_str(), "rb");
    stream._load_lumo(f, nullptr);
    // The stream was opened here, so it is closed here; the reader leaves it open.
    std::fclose(f);
    buffer = load_buffer<float>(bytes);
  }
};
}  // namespace

// Each case gives the bytes and the values expected from all three readers. An exception from one
// of them fails the test as well.
TEST(NativeReader, HeaderForms) {
  struct Case { std::string bytes; std::vector<float> values; };
  const std::string one = "1 1 1 1\n";
  // The two bytes 01 02 tell the orders apart: big-endian gives 1 * 256 + 2 = 258 and
  // little-endian 2 * 256 + 1 = 513. The bool case passes its length, since its first value is a
  // zero byte that would end a plain literal.
  const Case cases[] = {
      // comments before the header; no byte-order word; capitals; a word the reader does not know
      {"# comment\n#\n1 float little_endian\n" + one + raw_bytes<float>({2.5f}), {2.5f}},
      {"1 float\n" + one + raw_bytes<float>({3.5f}), {3.5f}},
      {"1 FLOAT LITTLE\n" + one + raw_bytes<float>({4.5f}), {4.5f}},
      {"1 float middle_endian\n" + one + raw_bytes<float>({5.5f}), {5.5f}},
      // byte order words in any case
      {"1 unsigned_short big_endian\n" + one + "\x01\x02", {258}},
      {"1 unsigned_short BIG\n" + one + "\x01\x02", {258}},
      {"1 unsigned_short little_endian\n" + one + "\x01\x02", {513}},
      {"1 ushort Little endian\n" + one + "\x01\x02", {513}},
      // "uint32" reads as the name "uint"; its "3" is taken as the separator
      {"1 uint32\n" + one + raw_bytes<unsigned int>({70000}), {70000}},
      // the file's read-only names
      {"1 bool\n3 1 1 1\n" + std::string("\x00\x01\x07", 3), {0, 1, 7}},
      {"1 uchar\n" + one + "\xff", {255}},
      {"1 uint64\n" + one + raw_bytes<unsigned long>({1UL << 40}), {1099511627776.0f}},
      {"1 int64\n" + one + raw_bytes<long>({-5}), {-5}},
      // "#" right after the fourth number still carries a compressed size; zero sizes consume nothing
      {"2 char\n3 0 1 1\n1 1 1 1\n\x05", {5}},
      {"1 char\n1 0 1 1 #5\n", {}},
      // bytes after the last image are not read
      {"1 int\n" + one + raw_bytes<int>({-7}) + "garbage", {-7}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    const ThreeReads r(c.bytes);
    for (const LumoList<float> *list : {&r.file, &r.stream, &r.buffer}) {
      // The values of all images are joined in order, so an empty image adds nothing and only the
      // sequence is compared.
      std::vector<float> values;
      for (const Lumo<float> &img : *list)
        for (const float v : img) values.push_back(v);
      EXPECT_EQ(values, c.values) << c.bytes;
    }
  }
}

// Whether a block is compressed is decided for each record by the "#" on its line, so one stream
// may mix both kinds.
TEST(NativeReader, MixedRawAndCompressedBlocks) {
  LumoList<double> list(3);
  list[0].assign(5, 3, 1, 1, 1.25);
  list[1].assign(2, 2, 2, 2, -3.5);
  list[2].assign(1, 1, 1, 1, 9.0);
  // A raw block in the middle of compressed ones, as left by a failed compression.
  const std::string compressed = saved_bytes(list, true);
  std::string mixed = "3 double little_endian\n";
  // The four sizes differ between the images, so each record can be found by its size line.
  const std::size_t start1 = compressed.find("2 2 2 2");
  const std::size_t start2 = compressed.find("1 1 1 1 #");
  // Copies the record of image 0 unchanged: everything after the header's newline up to the start
  // of image 1's line.
  mixed += compressed.substr(compressed.find('\n') + 1, start1 - compressed.find('\n') - 1);
  // Leaving out the "#" marks these sixteen doubles as a raw block.
  mixed += "2 2 2 2\n" + raw_bytes(std::vector<double>(16, -3.5));
  mixed += compressed.substr(start2);
  const ThreeReads r(mixed);
  // Read as double the list must match bit for bit. The checks after it use the float lists of the
  // three readers and look at one value of each image.
  EXPECT_TRUE(same_lists(load_buffer<double>(mixed), list));
  EXPECT_EQ(r.file[1](1, 1, 1, 1), -3.5f);
  EXPECT_EQ(r.buffer[0](4, 2), 1.25f);
  EXPECT_EQ(r.stream[2](0), 9.0f);
}

// Small inputs for the conversion rule in the list types used here: 300.7 becomes 300 and keeps
// its low byte 44, -1 becomes 255 in an unsigned list, and the byte FE is -2 when stored as char.
TEST(NativeReader, ConversionsIntoTheTextLists) {
  const std::string dbl = "1 double\n1 1 1 1\n" + raw_bytes<double>({300.7});
  EXPECT_EQ(load_buffer<float>(dbl)[0][0], 300.7f);
  EXPECT_EQ(load_buffer<unsigned char>(dbl)[0][0], 44);
  EXPECT_EQ(load_buffer<char>(dbl)[0][0], 44);
  const std::string neg = "1 int\n1 1 1 1\n" + raw_bytes<int>({-1});
  EXPECT_EQ(load_buffer<unsigned char>(neg)[0][0], 255);
  EXPECT_EQ(load_buffer<char>(neg)[0][0], -1);
  const std::string chr = "1 char\n1 1 1 1\n\xfe";
  EXPECT_EQ(load_buffer<float>(chr)[0][0], -2.0f);
  // A bool byte other than 0 or 1 is its numeric value, and true in a bool list.
  const std::string flag = std::string("1 bool\n2 1 1 1\n\x02\x00", 17);
  EXPECT_EQ(load_buffer<float>(flag)[0][0], 2.0f);
  EXPECT_EQ(load_buffer<unsigned char>(flag)[0][0], 2);
  // In a bool list the stored 2 must become true, not be cut to its lowest bit, which is 0.
  const LumoList<bool> flags = load_buffer<bool>(flag);
  EXPECT_TRUE(flags[0][0]);
  EXPECT_FALSE(flags[0][1]);
}

// The reader must stop exactly at the end of the list, because a caller may keep other data behind
// it in the same stream.
TEST(NativeReader, StreamIsLeftAfterTheLastImage) {
  LumoList<int> list(2);
  // Image 1 stays empty, so the last record is a size line without a block, and the following text
  // begins right after its newline.
  list[0].assign(3, 1, 1, 1, 4);
  std::FILE *const f = std::tmpfile();
  list._save_lumo(f, nullptr, true);
  std::fputs("NEXT", f);
  std::rewind(f);
  LumoList<int> read;
  read._load_lumo(f, nullptr);
  EXPECT_TRUE(same_lists(read, list));
  char next[5] = {0};
  // Getting all four letters shows that not a byte past the list was consumed.
  EXPECT_EQ(std::fread(next, 1, 4, f), 4U);
  EXPECT_STREQ(next, "NEXT");
  std::fclose(f);
}

TEST(NativeReader, DashReadsStandardInput) {
  TempDir dir;
  const std::string path = dir.file("stdin.lumo");
  write_file(path, "1 short\n2 1 1 1\n" + raw_bytes<short>({-3, 4}));
  // Keeps the real standard input to restore it after the read.
  const int saved = dup(0);
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  dup2(fd, 0);
  close(fd);
  // Clears an end-of-file or error mark left on stdin, which could make reads fail although the
  // descriptor now points to the file.
  std::clearerr(stdin);
  LumoList<float> list;
  list._load_lumo(nullptr, "-");
  dup2(saved, 0);
  close(saved);
  // Reading the file may have set the end mark again, so it is cleared for later users of stdin.
  std::clearerr(stdin);
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0][0], -3.0f);
  EXPECT_EQ(list[0][1], 4.0f);
}

// A pipe cannot be sought, so the reader cannot compare the declared sizes with a file length and
// has to rely on the data that arrives.
TEST(NativeReader, PipesAreReadWithoutKnowingTheirLength) {
  TempDir dir;
  const std::string path = dir.file("piped.lumoz");
  LumoList<float> list = golden_list<float>();
  list._save_lumo(nullptr, path.c_str(), true);
  // The quotes keep the path one shell word.
  std::FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
  LumoList<float> read;
  read._load_lumo(pipe, nullptr);
  // A stream from popen is ended with pclose, which also waits for the command.
  pclose(pipe);
  EXPECT_TRUE(same_lists(read, list));

  // A forged count through a pipe grows the list only with the records that arrive.
  write_file(path, "100000000 float\n1 1 1 1\n" + raw_bytes<float>({1}));
  pipe = popen(("cat '" + path + "'").c_str(), "r");
  LumoList<float> forged;
  const std::string msg = message_of<LumoIOException>([&] { forged._load_lumo(pipe, nullptr); });
  pclose(pipe);
  // The header declares 100000000 images, yet the list must stay at or below 65536, as only one
  // record follows.
  EXPECT_LE(forged.size(), 65536U);
  // Image 0 is read in full. At image 1 the data has ended, so no size is parsed and four zeros
  // are reported. The prefix is built from the list as the failure left it.
  EXPECT_EQ(msg, format("[instance(%u,%u,%p)] LumoList<float>::load_lumo(): Invalid specified size (0,0,0,0) of "
                        "image 1 in file '(FILE*)'.",
                        forged.size(), forged.capacity(), (void *)forged.images()));
  // A forged block size through a pipe fails when the data runs out, before a huge allocation.
  write_file(path, "1 float\n30000 30000 1 1\n" + raw_bytes<float>({1, 2}));
  // The sizes ask for 30000 * 30000 * 4 = 3600000000 bytes, while the pipe delivers 8.
  pipe = popen(("cat '" + path + "'").c_str(), "r");
  EXPECT_NE(message_of<LumoIOException>([&] { forged._load_lumo(pipe, nullptr); }).find("Truncated data for image 0"),
            std::string::npos);
  pclose(pipe);
}

//----------------------------------------------------------------------
// Failures of the file reader.
//----------------------------------------------------------------------
namespace {
// The message of the file reader on bytes, with the list's state afterwards.
struct FileFailure {
  // The path is kept after the folder's object is gone, only as text for the expected messages.
  std::string message, path;
  LumoList<float> list;
  explicit FileFailure(const std::string &bytes) {
    TempDir dir;
    path = dir.file("bad.lumo");
    write_file(path, bytes);
    // Gives the list a recognisable state, so a test can tell whether a failed read left it alone,
    // resized it or emptied it.
    list.assign(2);  // what the list held before
    list[0].assign(1, 1, 1, 1, 8.0f);
    message = message_of<LumoException>([&] { list._load_lumo(nullptr, path.c_str()); });
  }
  // Built from the list as it is after the failure, so a match also shows that its count, capacity
  // and address did not change once the message was made.
  std::string prefix() const {
    return format("[instance(%u,%u,%p)] LumoList<float>::load_lumo(): ", list.size(), list.capacity(),
                  (void *)list.images());
  }
};

// compressBound gives the worst-case size for the output. compress then stores the real length,
// and the string is cut to it.
std::string compressed_block(const std::string &raw) {
  uLongf length = compressBound((uLong)raw.size());
  std::string out(length, '\0');
  compress((Bytef *)&out[0], &length, (const Bytef *)raw.data(), (uLong)raw.size());
  out.resize(length);
  return out;
}
}  // namespace

TEST(NativeReaderFailure, HeaderNotFoundLeavesTheListUnchanged) {
  // Each input breaks the header line in another way: no line at all, comments only, a blank first
  // line, two spaces after the count, the words swapped, an unfinished comment, and a comment line
  // of 300 characters.
  for (const std::string bytes : std::vector<std::string>{"", "# only a comment\n#\n", "\n1 float\n", "1  float\n", "float 1\n", "#no end",
                                  "#" + std::string(299, 'x') + "\n1 float\n"}) {
    const FileFailure f(bytes);
    EXPECT_EQ(f.message, f.prefix() + "Lumo header not found in file '" + f.path + "'.") << bytes;
    // Both old images and the value 8 are still there, so the header has to be accepted before the
    // list is touched.
    ASSERT_EQ(f.list.size(), 2U);
    EXPECT_EQ(f.list[0][0], 8.0f);
  }
}

// The header is well formed here, so the list has already taken the declared count when the type
// is refused: two images, both empty, and the old 8 is gone.
TEST(NativeReaderFailure, UnsupportedTypeLeavesEmptyImages) {
  const FileFailure f("2 long_double little_endian\n1 1 1 1\n1234");
  EXPECT_EQ(f.message, f.prefix() + "Unsupported pixel type 'long_double' for file '" + f.path + "'.");
  const FileFailure g("2 half\n");
  EXPECT_EQ(g.message, g.prefix() + "Unsupported pixel type 'half' for file '" + g.path + "'.");
  EXPECT_EQ(g.list.size(), 2U);
  EXPECT_TRUE(g.list[0].is_empty());
  // The underscore counts as part of the type word, so "float_" is not taken for float. The type
  // is checked even when no image is declared.
  const FileFailure h("0 float_\n");
  EXPECT_EQ(h.message, h.prefix() + "Unsupported pixel type 'float_' for file '" + h.path + "'.");
  EXPECT_EQ(h.list.size(), 0U);
}

TEST(NativeReaderFailure, InvalidSizeKeepsTheImagesRead) {
  struct Case { std::string bytes, sizes; unsigned int index; };
  const std::string rec = "1 1 1 1\n" + raw_bytes<int>({6});
  // Sizes that could not be parsed are reported as 0. Data ending before the third record gives
  // four zeros, and "1 1 x 1" stops at the letter and gives (1,1,0,0). A "#" line is a comment
  // only before the header, so after it the line counts as a bad record.
  const Case cases[] = {{"3 int little_endian\n" + rec + rec, "(0,0,0,0)", 2},
                        {"1 int\n1 2\n", "(1,2,0,0)", 0},
                        {"2 int\n#\n" + rec, "(0,0,0,0)", 0},
                        {"2 int\n" + rec + "1 1 x 1\n", "(1,1,0,0)", 1}};
  for (const Case &c : cases) {
    const FileFailure f(c.bytes);
    EXPECT_EQ(f.message, f.prefix() + format("Invalid specified size %s of image %u in file '%s'.", c.sizes.c_str(),
                                             c.index, f.path.c_str()));
    // Images before the failing one keep their values; that one and the later ones are empty.
    for (unsigned int l = 0; l < f.list.size(); ++l) EXPECT_EQ(f.list[l].is_empty(), l >= c.index) << l;
  }
}

TEST(NativeReaderFailure, ForgedCountsAndSizesNeverAllocate) {
  struct Case { std::string bytes, message; };
  const std::string big = "4294967295 4294967295 4294967295 4294967295";
  // The count is read as unsigned 32-bit, so -3 appears as 2^32 - 3 = 4294967293. 65535 to the
  // fourth power still fits 64 bits, but its size in bytes does not, so size arithmetic must not
  // wrap. The tiny block would have to grow from 8 bytes to 4000000000, while deflate reaches only
  // about 1000 to 1.
  const Case cases[] = {
      {"-3 float\n", "Invalid image count 4294967293 declared in file '%s'."},
      {"2147483649 float\n", "Invalid image count 2147483649 declared in file '%s'."},
      {"1000 float\n0 0 0 0\n", "Invalid specified size (0,0,0,0) of image 1 in file '%s'."},
      {"100000000 float\n0 0 0 0\n", "Invalid specified size (0,0,0,0) of image 1 in file '%s'."},
      {"1 float\n65535 65535 65535 65535\n1234", "Truncated data for image 0 of size (65535,65535,65535,65535) in file '%s'."},
      {"1 double\n" + big + "\n", "Truncated data for image 0 of size (4294967295,4294967295,4294967295,4294967295) in file '%s'."},
      {"1 double\n" + big + " #4\nabcd", "Corrupted compressed data for image 0 of size (4294967295,4294967295,4294967295,4294967295) in file '%s'."},
      {"1 float\n2 1 1 1\n1234", "Truncated data for image 0 of size (2,1,1,1) in file '%s'."},
      {"1 float\n1000 1000 1 1 #99999999\nxyz", "Truncated data for image 0 of size (1000,1000,1,1) in file '%s'."},
      // a tiny block cannot inflate to a huge image
      {"1 float\n10000 10000 10 1 #8\n12345678", "Corrupted compressed data for image 0 of size (10000,10000,10,1) in file '%s'."},
  };
  for (const Case &c : cases) {
    const FileFailure f(c.bytes);
    EXPECT_EQ(f.message, f.prefix() + format(c.message.c_str(), f.path.c_str())) << c.bytes;
    // Holds even for the declared count of 100000000, which is accepted as a count but must not be
    // allocated at once.
    EXPECT_LE(f.list.size(), 65536U);
  }
}

TEST(NativeReaderFailure, CompressedBlocksMustInflateExactly) {
  const std::string four = raw_bytes<float>({1, 2, 3, 4});
  const std::string block = compressed_block(four);
  struct Case { std::string size_line, block; };
  // The block holds 16 bytes. Two floats need 8 of them and eight floats need 32, so an intact
  // stream is refused in both directions when the length does not match the image.
  const Case cases[] = {{"2 1 1 1", block},                                  // inflates to more than the image
                        {"8 1 1 1", block},                                  // to less
                        {"4 1 1 1", block.substr(0, block.size() - 3)},      // cut short, still within the file
                        {"4 1 1 1", "\x78\x9c garbage garbage"}};
  for (const Case &c : cases) {
    // The number after "#" is the length of the bytes really present, so each failure comes from
    // inflating and not from running out of data.
    const std::string bytes = "1 float\n" + c.size_line + " #" + std::to_string(c.block.size()) + "\n" + c.block;
    const FileFailure f(bytes);
    // Position 0 means the message starts this way. The sizes after it differ between the cases
    // and are not compared.
    EXPECT_EQ(f.message.find(f.prefix() + "Corrupted compressed data for image 0 of size ("), 0U) << c.size_line;
    EXPECT_TRUE(f.list[0].is_empty());
  }
  // The exact block reads.
  EXPECT_EQ(load_buffer<float>("1 float\n4 1 1 1 #" + std::to_string(block.size()) + "\n" + block)[0][3], 4.0f);
}

TEST(NativeReaderFailure, ArgumentsAndOpening) {
  LumoList<char> list;
  std::string msg;
  // The list has no images yet, so its address is null, which glibc prints as (nil).
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list._load_lumo(nullptr, nullptr); }),
            "[instance(0,0,(nil))] LumoList<char>::load_lumo(): Specified filename is (null).");
  EXPECT_EQ(message_of<LumoIOException>([&] { list._load_lumo(nullptr, "/nonexistent/x.lumo"); }),
            "lumo::fopen(): Failed to open file '/nonexistent/x.lumo' with mode 'rb'.");
  std::FILE *const f = std::tmpfile();
  // One float needs four bytes and only two follow.
  std::fputs("1 float\n1 1 1 1\n12", f);
  std::rewind(f);
  msg = message_of<LumoIOException>([&] { list._load_lumo(f, nullptr); });
  // The list has taken the declared count of one when the block fails, which is why the prefix
  // shows one image.
  EXPECT_EQ(msg, format("[instance(1,16,%p)] LumoList<char>::load_lumo(): Truncated data for image 0 of size (1,1,1,1) in "
                   "file '(FILE*)'.",
                   (void *)list.images()));
  // The reader must leave the caller's stream open on failure as well.
  EXPECT_EQ(std::fputc('x', f), 'x');  // the caller's stream stays open
  std::fclose(f);
}

//----------------------------------------------------------------------
// One-image reader.
//----------------------------------------------------------------------
TEST(NativeImageReader, OneImageSeveralStackedOrNone) {
  TempDir dir;
  const std::string path = dir.file("img.lumoz");
  LumoList<short> three(3);
  // Image l is filled with l + 1, so a value shows which image it came from.
  for (unsigned int l = 0; l < 3; ++l) three[l].assign(2, 2, 1, 1, (short)(l + 1));
  three._save_lumo(nullptr, path.c_str(), true);
  Lumo<float> img;
  EXPECT_EQ(&img.load_lumo(path.c_str()), &img);
  ASSERT_EQ(img.width(), 2);
  EXPECT_EQ(img.height(), 2);
  // Without an axis argument the three images are stacked in depth, so slice 2 holds the third
  // image and its value 3.
  EXPECT_EQ(img.depth(), 3);
  EXPECT_EQ(img.spectrum(), 1);
  EXPECT_EQ(img(1, 1, 2), 3.0f);
  img.load_lumo(path.c_str(), 'x');
  // Along x the widths add up to 3 * 2 = 6, and the last column belongs to the third image.
  EXPECT_EQ(img.width(), 6);
  EXPECT_EQ(img(5, 0), 3.0f);

  Lumo<double> one(3, 1, 2, 1);
  // Every value differs from the others, so a misplaced one cannot go unnoticed.
  for (std::uint64_t i = 0; i < one.size(); ++i) one[i] = 0.5 * (double)i;
  one.save_lumo(path.c_str());
  // Starts with another size and content, both of which the read must replace.
  Lumo<double> back(1, 1, 1, 1, 7.0);
  back.load_lumo(path.c_str());
  EXPECT_TRUE(back.is_sameXYZC(one));
  EXPECT_EQ(std::memcmp(back.data(), one.data(), one.size() * sizeof(double)), 0);
  // A shared image keeps its buffer when the counts agree: the values are copied in.
  Lumo<double> storage(3, 1, 2, 1, 0.0), view(storage, true);
  // Checked through storage and not view: position (2,0,1) has index 2 + 1 * 3 = 5, and 0.5 * 5 =
  // 2.5.
  view.load_lumo(path.c_str());
  EXPECT_EQ(storage(2, 0, 1), 2.5);

  // A list without images is valid input and empties the image; it is not an error.
  LumoList<int>()._save_lumo(nullptr, path.c_str(), false);
  back.load_lumo(path.c_str());
  EXPECT_TRUE(back.is_empty());

  // A failed read leaves the image as it was.
  write_file(path, "1 float\n2 2 1 1\n1234");
  // The file declares four floats and holds the bytes of one. The old value 9 shows that the image
  // is replaced only after the whole list has been read.
  Lumo<float> kept(1, 1, 1, 1, 9.0f);
  EXPECT_NE(message_of<LumoIOException>([&] { kept.load_lumo(path.c_str()); }).find("Truncated data for image 0"),
            std::string::npos);
  EXPECT_EQ(kept(0), 9.0f);
}

//----------------------------------------------------------------------
// Compressed blocks inflated together after the walk over the stream.
//----------------------------------------------------------------------
namespace {
// Four compressed float records; the block of image bad (if any) is replaced by garbage of the
// same length, and a missing record follows when is_cut.
std::string four_compressed(int bad, bool is_cut) {
  LumoList<float> list(4);
  for (unsigned int l = 0; l < 4; ++l) {
    list[l].assign(300, 200, 1, 3);
    // The multiplier l + 3 gives each image its own repeating pattern. The values are whole
    // numbers from 0 to 250, so they also fit the narrower list types used below.
    for (std::uint64_t i = 0; i < list[l].size(); ++i) list[l][i] = (float)((i * (l + 3)) % 251);
  }
  std::string bytes = bytes_of(list.get_serialize(true));
  if (bad >= 0) {
    // pos stays on the last byte before a record: first the header's newline, later the last byte
    // of a block at end + z. The next size line therefore begins at pos + 1.
    std::size_t pos = bytes.find('\n');
    for (int l = 0; l <= bad; ++l) {
      const std::size_t line = pos + 1, end = bytes.find('\n', line);
      unsigned long z = 0;
      // Skips the four sizes and keeps only the length of the block, which is needed to step over
      // it without searching binary data for a newline.
      std::sscanf(bytes.c_str() + line, "%*u %*u %*u %*u #%lu", &z);
      // Only the second half is overwritten, so the stream starts correctly and fails midway, and
      // all later records stay where they were.
      if (l == bad) for (std::size_t i = end + 1 + z / 2; i < end + 1 + z; ++i) bytes[i] = (char)(i * 31);
      pos = end + z;
    }
  }
  // The count is the single digit 4 at the start. Raising it to 5 promises a record that never
  // comes.
  if (is_cut) bytes.replace(0, 1, "5");
  return bytes;
}
}  // namespace

// With both faults present, the walk over the stream meets the missing record 4 before any
// inflation can report block 1. The error must still name image 1, the earliest failing one, just
// as reading the images one by one would.
TEST(NativeReaderInflation, FirstFailingBlockIsReportedAndLaterImagesEmptied) {
  for (const bool is_cut : {false, true}) {
    const FileFailure f(four_compressed(1, is_cut));
    EXPECT_EQ(f.message, f.prefix() + "Corrupted compressed data for image 1 of size (300,200,1,3) in file '" + f.path +
                             "'.")
        << "cut " << is_cut;
    // The list keeps the declared count, including the image that never arrived.
    ASSERT_EQ(f.list.size(), is_cut ? 5U : 4U);
    EXPECT_FALSE(f.list[0].is_empty());
    // Blocks 2 and 3 are intact, yet their images are emptied as well, so the result does not
    // depend on which blocks were inflated first.
    for (unsigned int l = 1; l < f.list.size(); ++l) EXPECT_TRUE(f.list[l].is_empty()) << l;
  }
  // With only the record missing, the four blocks already met must still be inflated and kept.
  const FileFailure cut(four_compressed(-1, true));
  EXPECT_EQ(cut.message, cut.prefix() + "Invalid specified size (0,0,0,0) of image 4 in file '" + cut.path + "'.");
  for (unsigned int l = 0; l < 4; ++l) EXPECT_FALSE(cut.list[l].is_empty()) << l;
  // The buffer reader finds the same fault but words it differently: the image number has a "#",
  // and there is no instance prefix because the function is called on the class.
  EXPECT_EQ(message_of<LumoArgumentException>([] { load_buffer<unsigned char>(four_compressed(3, false)); }),
            "LumoList<unsigned char>::get_unserialize(): Corrupted compressed data for image #3 of size (300,200,1,3) "
            "in serialized buffer.");
}

TEST(NativeReaderInflation, SameImagesWhateverTheThreadsAndModes) {
  const std::string bytes = four_compressed(-1, false);
  // The reference is read in mode 0 before the thread count is changed, and every later
  // combination must match it bit for bit.
  lumo::_openmp_mode(0, true);
  const LumoList<short> reference = load_buffer<short>(bytes);
  // The thread count is shared by the whole process, so it is saved here and put back for the
  // tests that run afterwards.
  const int threads = omp_get_max_threads();
  for (const int n : {1, 3, 8}) {
    // There are four blocks, so these counts cover one thread, fewer threads than blocks and more
    // threads than blocks.
    omp_set_num_threads(n);
    for (const unsigned int mode : {0U, 1U, 2U}) {
      lumo::_openmp_mode(mode, true);
      // Stored floats read into short need a conversion after inflating; the next check reads them
      // as float, without one.
      EXPECT_TRUE(same_lists(load_buffer<short>(bytes), reference)) << n << " threads, mode " << mode;
      EXPECT_TRUE(same_lists(ThreeReads(bytes).file, load_buffer<float>(bytes))) << n << " threads, mode " << mode;
    }
  }
  lumo::_openmp_mode(2, true);
  omp_set_num_threads(threads);
}

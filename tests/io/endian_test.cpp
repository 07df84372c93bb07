// Byte-order reversal of images, in their own type and through a named type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "io_helpers.h"

using namespace lumo_library;
using namespace io_test;

// Checks that reversing the bytes of an image works in place, both in the image's own value type
// and through a type given by name. The first test compares raw bits with memcpy and memcmp, since
// a reversed float is not a meaningful number to compare. The second starts from a float, has it
// reversed as the named type and expects the result back as a float in the same image.
TEST(ImageEndianness, ReversesEveryValueAtItsOwnWidth) {
  Lumo<float> img(3, 1, 1, 1, 1.0f);
  img[2] = -7.25f;
  const Lumo<float> copy(img);
  EXPECT_EQ(&img.invert_endianness(), &img);
  std::uint32_t bits;
  std::memcpy(&bits, &img[0], 4);
  // 1.0f is stored as 0x3F800000, so its four bytes reversed read 0x0000803F.
  EXPECT_EQ(bits, 0x0000803Fu);
  img.invert_endianness();
  EXPECT_EQ(std::memcmp(img.data(), copy.data(), 12), 0);

  Lumo<unsigned long> wide(2, 1, 1, 1, 1UL);
  wide.invert_endianness();
  EXPECT_EQ(wide[0], 1UL << 56);
  Lumo<double> empty;
  EXPECT_TRUE(empty.invert_endianness().is_empty());
}

TEST(ImageEndianness, ThroughNamedTypes) {
  struct Case { const char *type; float in, out; };
  // As a short, 258 is 0x0102 and becomes 0x0201, which is 513. One-byte types only lose their
  // fraction, as 3.7 gives 3, and the reversed double 1 is too small for a float, giving 0.
  const Case cases[] = {
      {"short", 1, 256}, {"short", 256, 1}, {"short", -1, -1}, {"ushort", 258, 513},
      {"unsigned short", 258, 513}, {"int", 1, 16777216}, {"uint", 1, 16777216}, {"unsigned int", 2, 33554432},
      {"int64", 1, 72057594037927936.0f}, {"uint64", 1, 72057594037927936.0f}, {"unsigned int64", 1, 72057594037927936.0f},
      {"double", 1, 0}, {"uchar", 3.7f, 3}, {"unsigned char", 255, 255}, {"char", -128, -128}, {"char", 127.9f, 127},
  };
  for (const Case &c : cases) {
    Lumo<float> img(1, 1, 1, 1, c.in);
    EXPECT_EQ(&img.frov_invert_endianness(c.type), &img);
    EXPECT_EQ(img[0], c.out) << c.type << " " << c.in;
  }
  // "float", and every name not in the table (letter case counts), reverse the floats in place.
  for (const char *type : {"float", "bool", "Float", "SHORT", "", (const char *)nullptr}) {
    Lumo<float> img(2, 1, 1, 1, 1.0f);
    img.frov_invert_endianness(type);
    std::uint32_t bits;
    std::memcpy(&bits, &img[1], 4);
    EXPECT_EQ(bits, 0x0000803Fu) << (type ? type : "(null)");
  }
  Lumo<float> empty;
  EXPECT_TRUE(empty.frov_invert_endianness("short").is_empty());
}

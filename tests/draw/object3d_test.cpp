// The validator of flat 3D objects: dimensions, tag, counts, the length bound of the quick
// check and the walk of the full check, with their messages.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_helpers.h"

using lumo_library::Lumo;

namespace {

std::vector<float> tag() { return {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f}; }

Lumo<float> column(std::vector<float> values) {
  Lumo<float> img(1, (unsigned int)values.size());
  for (unsigned int k = 0; k < values.size(); ++k) img[k] = values[k];
  return img;
}

std::vector<float> with(std::vector<float> head, std::initializer_list<float> rest) {
  head.insert(head.end(), rest);
  return head;
}

float encoded(std::uint32_t u) {
  if (u < 524288U) return (float)u;
  const std::uint32_t bits = u | 0x80000000U;
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

}  // namespace

TEST(Lumo3d, QuickAndFullChecks) {
  // Two vertices, one segment, a plain colour and a plain opacity.
  const std::vector<float> segment = with(tag(), {2, 1, 0, 0, 0, 1, 1, 1, 2, 0, 1, 200, 200, 200, 1});
  std::vector<float> texture = with(tag(), {3, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 1, -128, 2, 2, 3});
  texture.insert(texture.end(), 12, 7.0f);
  texture.insert(texture.end(), {-128, 0, 0, 0, 1, 0.5f});
  const struct {
    std::vector<float> values;
    bool quick, full;
    const char *quick_message, *full_message;
  } cases[] = {
      {with(tag(), {0, 0}), true, true, "", ""},
      {with(tag(), {0, 0, 1}), false, false, "Lumo3d (0,0) is an empty object but contains 1 value more than expected",
       "Lumo3d (0,0) is an empty object but contains 1 value more than expected"},
      {with(tag(), {0, 0, 1, 2}), false, false, "Lumo3d (0,0) is an empty object but contains 2 values more than expected",
       "Lumo3d (0,0) is an empty object but contains 2 values more than expected"},
      {with({76.99f, 117, 109, 111, 51, 100}, {0, 0}), true, true, "", ""},
      {with({77.0f, 117, 109, 111, 51, 100}, {0, 0}), false, false, "Lumo3d header not found", "Lumo3d header not found"},
      {with(tag(), {2, 0, 0, 0, 0, 1, 1, 1}), false, false, "Lumo3d (2,0) defines 2 vertices but no primitive",
       "Lumo3d (2,0) defines 2 vertices but no primitive"},
      {with(tag(), {2, 0, 0, 0, 0, 1, 1, 1, 5}), true, false, "", "Lumo3d (2,0) contains 1 value more than expected"},
      {with(tag(), {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false, false,
       "Lumo3d (0,3) defines no vertices but 3 primitives", "Lumo3d (0,3) defines no vertices but 3 primitives"},
      {with(tag(), {1, 1, 0, 0, 0, 1}), false, false,
       "Lumo3d (1,1) has only 12 values, while at least 17 values were expected",
       "Lumo3d (1,1) has incomplete primitive data for primitive [0], 1 values missing"},
      {segment, true, true, "", ""},
      {with(tag(), {2, 1, 0, 0, 0, 1, 1, 1, 2, 0, 5, 200, 200, 200, 1}), true, false, "",
       "Lumo3d (2,1) refers to invalid vertex indices (0,5) in segment primitive [0]"},
      {with(tag(), {2, 1, 0, 0, 0, 1, 1, 1, 7, 0, 1, 200, 200, 200, 1}), true, false, "",
       "Lumo3d (2,1) defines an invalid primitive [0] of size 7"},
      // A size of 3.7 is a triangle.
      {with(tag(), {3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3.7f, 0, 1, 2, 9, 9, 9, 1}), true, true, "", ""},
      // A reference to an earlier texture is never valid for primitive 0.
      {with(tag(), {1, 1, 0, 0, 0, 1, 0, -128, 0, 0, 0, 1}), true, false, "",
       "Lumo3d (1,1) refers to invalid shared sprite/texture indice 0 for primitive [0]"},
      // A 2x2 texture of three channels, then a reference to it.
      {texture, true, true, "", ""},
  };
  for (const auto &c : cases) {
    const Lumo<float> img = column(c.values);
    char message[1024] = "junk";
    EXPECT_EQ(img.is_Lumo3d(false, message), c.quick) << c.quick_message;
    EXPECT_STREQ(message, c.quick_message);
    EXPECT_EQ(img.is_Lumo3d(true, message), c.full) << c.full_message;
    EXPECT_STREQ(message, c.full_message);
    EXPECT_EQ(img.is_Lumo3d(true), c.full);
  }
  char message[1024];
  EXPECT_FALSE(Lumo<float>(2, 8).is_Lumo3d(false, message));
  EXPECT_STREQ(message, "Lumo3d has invalid dimensions (2,8,1,1)");
  EXPECT_FALSE(Lumo<float>().is_Lumo3d(false, message));
  EXPECT_STREQ(message, "Lumo3d has invalid dimensions (0,0,0,0)");
  // Counts of 524288 and more are stored with the sign bit set.
  const Lumo<float> big = column(with(tag(), {encoded(600000), 0}));
  EXPECT_FALSE(big.is_Lumo3d(false, message));
  EXPECT_STREQ(message, "Lumo3d (600000,0) has only 8 values, while at least 1800008 values were expected");
  // Other pixel types read their values as floats.
  EXPECT_TRUE(Lumo<int>(column(with({76, 117, 109, 111, 51, 100}, {0, 0}))).is_Lumo3d());
}

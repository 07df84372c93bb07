// Structure tensor fields: a per-pixel reference, the ramp and border values, shapes and odd inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// The NaN and infinity feed NonFiniteValuesStayLocal, which plants each of them in an otherwise
// finite image.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Shapes are compared first, so memcmp only runs on buffers of equal length. Comparing bytes is
// stricter than ==: it tells -0 from 0, and it accepts a NaN only against the same NaN bit
// pattern.
bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// The field as the terms are defined, one pixel and one channel at a time, channels added in order.
Lumo<float> reference_tensors(const Lumo<float> &img, bool fwbw) {
  const int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum();
  const bool is_3d = D >= 2;
  // The field starts at zero because each channel adds its terms to it. One slice gives 3 output
  // channels, two or more give 6.
  Lumo<float> field(W, H, is_3d ? D : 1, is_3d ? 6 : 3, 0.f);
  for (int c = 0; c < S; ++c)
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Neighbours clamp to the image, so a border pixel stands in for the one it lacks. With
          // W = 5, x = 0 gives xm = 0 and xp = 1; with W = 1 both are 0 and every x difference
          // vanishes.
          const int xm = x ? x - 1 : x, xp = x + 1 < W ? x + 1 : x, ym = y ? y - 1 : y, yp = y + 1 < H ? y + 1 : y,
                    zm = z ? z - 1 : z, zp = z + 1 < D ? z + 1 : z;
          const float i = img(x, y, z, c);
          float t[6];
          if (!fwbw) {
            // The factor stays 0.5 at a border too, although the clamped neighbours are then only
            // one pixel apart. Grouping matters here and below: the result is compared bit for
            // bit, and float operations regrouped may round differently.
            const float ix = (img(xp, y, z, c) - img(xm, y, z, c)) * 0.5f,
                        iy = (img(x, yp, z, c) - img(x, ym, z, c)) * 0.5f,
                        iz = (img(x, y, zp, c) - img(x, y, zm, c)) * 0.5f;
            t[0] = ix * ix; t[1] = ix * iy; t[2] = ix * iz; t[3] = iy * iy; t[4] = iy * iz; t[5] = iz * iz;
          } else {
            const float ixf = img(xp, y, z, c) - i, ixb = i - img(xm, y, z, c), iyf = img(x, yp, z, c) - i,
                        iyb = i - img(x, ym, z, c), izf = img(x, y, zp, c) - i, izb = i - img(x, y, zm, c);
            // Squares are averaged, so opposite slopes do not cancel. On a row 0, 1, 0 the middle
            // pixel has ixf = -1 and ixb = 1, which gives 1, where the centred difference gives 0.
            t[0] = (ixf * ixf + ixb * ixb) * 0.5f;
            // Mixed terms multiply the two mean differences; each mean is a sum times 0.5, hence
            // 0.25 for the product.
            t[1] = (ixf + ixb) * (iyf + iyb) * 0.25f;
            t[2] = (ixf + ixb) * (izf + izb) * 0.25f;
            t[3] = (iyf * iyf + iyb * iyb) * 0.5f;
            t[4] = (iyf + iyb) * (izf + izb) * 0.25f;
            t[5] = (izf * izf + izb * izb) * 0.5f;
          }
          if (is_3d) {
            for (int k = 0; k < 6; ++k) field(x, y, z, k) += t[k];
          } else {
            // With one slice zm = zp = z, so the terms in z carry nothing and are dropped. The y
            // square therefore moves from t[3] to channel 2.
            field(x, y, 0, 0) += t[0];
            field(x, y, 0, 1) += t[1];
            field(x, y, 0, 2) += t[3];
          }
        }
  return field;
}

struct shape {
  unsigned int w, h, d, s;
};

TEST(StructureTensors, MatchTheReferenceBitForBit) {
  // Sizes of 1 make both neighbours clamp to the pixel itself, and sizes of 2 leave no pixel with
  // two distinct neighbours on that axis. Depths 2 to 5 take the six-channel path.
  const shape shapes[] = {{1, 1, 1, 1}, {1, 7, 1, 2}, {9, 1, 1, 1}, {2, 2, 1, 3}, {33, 18, 1, 2},
                          {64, 5, 1, 4}, {5, 6, 2, 1}, {17, 4, 3, 2}, {1, 1, 5, 1}, {8, 9, 4, 3}};
  for (const shape &sh : shapes)
    for (const bool fwbw : {false, true}) {
      SCOPED_TRACE(testing::Message() << sh.w << "x" << sh.h << "x" << sh.d << "x" << sh.s << (fwbw ? " fwbw" : ""));
      const Lumo<float> img = varied<float>(sh.w, sh.h, sh.d, sh.s, sh.w * 31 + sh.d);
      EXPECT_TRUE(same_bits(img.get_structure_tensors(fwbw), reference_tensors(img, fwbw)));
    }
}

TEST(StructureTensors, RampAndBorders) {
  // I(x, y) = x on 5 x 4: inside Ixx = 1 with both schemes; at x = 0 and x = W - 1 the centred
  // difference is 0.5 (so 0.25) and the forward-backward mean of squares is 0.5.
  Lumo<float> ramp(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) ramp(x, y) = (float)x;
  const struct {
    bool fwbw;
    float border, inside;
  } cases[] = {{false, 0.25f, 1.f}, {true, 0.5f, 1.f}};
  for (const auto &k : cases) {
    const Lumo<float> field = ramp.get_structure_tensors(k.fwbw);
    // Fatal on a mismatch, since the loops below read channels 0 to 2.
    ASSERT_EQ(field.spectrum(), 3);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        // Exact comparison works because 0.25, 0.5 and 1 are representable. At x = 0 the
        // forward-backward scheme has ixf = 1 and ixb = 0, so (1 + 0) * 0.5 = 0.5.
        EXPECT_EQ(field(x, y, 0, 0), x == 0 || x == 4 ? k.border : k.inside) << x << "," << y;
        EXPECT_EQ(field(x, y, 0, 1), 0.f);
        EXPECT_EQ(field(x, y, 0, 2), 0.f);
      }
  }
}

TEST(StructureTensors, ConstantAndRepeatedChannels) {
  for (const unsigned int d : {1U, 3U}) {
    const Lumo<float> field = Lumo<float>(6, 5, d, 2, 7.5f).get_structure_tensors();
    // Compared with ==, so a zero of either sign passes.
    for (const float v : field) EXPECT_EQ(v, 0.f);
    // Three equal channels: three times the one-channel field.
    const Lumo<float> one = varied<float>(6, 5, d, 1, 4);
    Lumo<float> three(6, 5, d, 3);
    // data(0, 0, 0, c) is the start of channel c, and one.size() is exactly the length of one
    // channel.
    for (int c = 0; c < 3; ++c) std::memcpy(three.data(0, 0, 0, c), one.data(), one.size() * sizeof(float));
    for (const bool fwbw : {false, true}) {
      Lumo<float> expected = one.get_structure_tensors(fwbw);
      // Tripling matches three additions bit for bit: v + v is exact, so adding the third v rounds
      // once, as v * 3 does. With other channel counts this need not hold.
      for (float &v : expected) v *= 3;
      EXPECT_TRUE(same_bits(three.get_structure_tensors(fwbw), expected));
    }
  }
}

TEST(StructureTensors, ChannelsByDepthAlone) {
  const struct {
    shape in, out;
  } cases[] = {{{4, 3, 1, 1}, {4, 3, 1, 3}}, {{4, 3, 1, 5}, {4, 3, 1, 3}}, {{4, 3, 2, 1}, {4, 3, 2, 6}},
               {{4, 3, 2, 3}, {4, 3, 2, 6}}, {{1, 1, 7, 2}, {1, 1, 7, 6}}};
  // The input's channel count must not show in the output: 1 and 5 channels at depth 1 both give
  // 3. A 1 x 1 x 7 column still gives 6, since only depth decides.
  for (const auto &k : cases) {
    const Lumo<float> field = varied<float>(k.in.w, k.in.h, k.in.d, k.in.s).get_structure_tensors(true);
    EXPECT_EQ(field.width(), (int)k.out.w);
    EXPECT_EQ(field.height(), (int)k.out.h);
    EXPECT_EQ(field.depth(), (int)k.out.d);
    EXPECT_EQ(field.spectrum(), (int)k.out.s);
  }
}

TEST(StructureTensors, EmptyImagesAndInPlace) {
  EXPECT_TRUE(Lumo<float>().get_structure_tensors().is_empty());
  Lumo<float> empty;
  EXPECT_TRUE(empty.structure_tensors(true).is_empty());

  Lumo<float> img = varied<float>(7, 6, 1, 2, 9);
  // Taken before the in-place call, which overwrites img. The two input channels become three, so
  // the image grows from 84 to 126 values.
  const Lumo<float> expected = img.get_structure_tensors(true);
  EXPECT_TRUE(same_bits(img.structure_tensors(true), expected));

  // A shared view of as many values takes the field into its buffer; of another count it refuses.
  Lumo<float> owner = varied<float>(7, 6, 1, 3, 2);
  // Must be computed before the view runs, because the view writes into owner's buffer.
  const Lumo<float> owner_field = owner.get_structure_tensors();
  Lumo<float> view(owner.data(), 7, 6, 1, 3, true);
  view.structure_tensors();
  EXPECT_TRUE(same_bits(owner, owner_field));
  // This view covers 42 values, while its field needs 126.
  Lumo<float> small(owner.data(), 7, 6, 1, 1, true);
  const std::string message = message_of<LumoArgumentException>([&] { small.structure_tensors(); });
  EXPECT_EQ(message, prefix(small) + "assign(): Invalid assignement request of shared instance from specified "
                                     "image (7,6,1,3).");
}

TEST(StructureTensors, NonFiniteValuesStayLocal) {
  // A NaN reaches only the pixels whose differences read it; an infinity gives infinities or NaN
  // there and leaves the rest finite.
  for (const float bad : {nan_f, inf_f}) {
    Lumo<float> img = varied<float>(9, 8, 1, 1, 5);
    img(4, 4) = bad;
    // Uses the centred scheme, in which a pixel never reads its own value. The forward-backward
    // scheme would also spoil (4, 4) itself.
    const Lumo<float> field = img.get_structure_tensors();
    EXPECT_TRUE(same_bits(field, reference_tensors(img, false)));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 9; ++x) {
        // True for the four direct neighbours of (4, 4) and false for (4, 4), whose differences
        // only use the finite values around it.
        const bool reads = (y == 4 && std::abs(x - 4) == 1) || (x == 4 && std::abs(y - 4) == 1);
        if (!reads) EXPECT_TRUE(std::isfinite(field(x, y, 0, 0)) && std::isfinite(field(x, y, 0, 2))) << x << "," << y;
      }
  }
}

}  // namespace

// Smallest and largest values of images and lists: references, ties, NaN, empty instances.
#include <cmath>

#include "algebra/stats_test_util.h"

using namespace lumo_library;
using namespace stats_test;

namespace {

// Plain reference: offset of the first minimum and of the first maximum, by the strict rule.
template<typename T>
std::pair<std::uint64_t, std::uint64_t> reference_extrema(const Lumo<T> &img) {
  // Offset 0 seeds both searches. Later values must be strictly smaller or larger, so the first of
  // equal values stays, and a NaN at offset 0 stays too, because comparisons with it are false.
  std::uint64_t omin = 0, omax = 0;
  for (std::uint64_t k = 1; k < img.size(); ++k) {
    if (img[k] < img[omin]) omin = k;
    if (img[k] > img[omax]) omax = k;
  }
  return {omin, omax};
}

// The fixture holds no state; it lets each TYPED_TEST below run once per type of PixelTypes.
template<typename T> class ExtremaTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ExtremaTyped, PixelTypes);

TYPED_TEST(ExtremaTyped, AgreeWithReferenceOnOddSizesAndTies) {
  using T = TypeParam;
  for (double spread : {1.0, 1e-3}) {  // the narrow spread gives repeated extremes
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      // 7 * 5 * 3 * 2 = 210 values, which is not a multiple of 4 or 8, so a search in blocks of
      // such a size has a remainder to handle.
      Lumo<T> img = random_image<T>(7, 5, 3, 2, seed, spread);
      const auto ref = reference_extrema(img);
      // Calls through this reference pick the const overloads, calls through img the modifying
      // ones.
      const Lumo<T> &const_img = img;
      // The methods return a reference into the pixels, so its address minus the start is an
      // offset. This checks which element was found, where comparing values would miss a wrong
      // choice among ties.
      EXPECT_EQ(&const_img.min() - const_img.data(), (std::ptrdiff_t)ref.first);
      EXPECT_EQ(&const_img.max() - const_img.data(), (std::ptrdiff_t)ref.second);
      double vmax = 0, vmin = 0;
      EXPECT_EQ(&const_img.min_max(vmax) - const_img.data(), (std::ptrdiff_t)ref.first);
      // min_max returns the smallest value and writes the largest to its argument; max_min does
      // the reverse. The reference goes through the same cast to double, so large 64-bit integers
      // round alike on both sides.
      EXPECT_EQ(vmax, (double)img[ref.second]);
      EXPECT_EQ(&const_img.max_min(vmin) - const_img.data(), (std::ptrdiff_t)ref.second);
      EXPECT_EQ(vmin, (double)img[ref.first]);
      // The modifying forms find the same elements.
      EXPECT_EQ(&img.min(), &const_img.min());
      EXPECT_EQ(&img.max(), &const_img.max());
      // The argument for the second extreme may have another type than the pixels: double above,
      // float here.
      float f;
      EXPECT_EQ(&img.min_max(f), &const_img.min());
      EXPECT_EQ(&img.max_min(f), &const_img.max());
    }
  }
}

TYPED_TEST(ExtremaTyped, OneValueAndAllEqual) {
  using T = TypeParam;
  const Lumo<T> one(1, 1, 1, 1, (T)1);
  // -7 differs from the expected 1, so an argument left unwritten would be noticed. It is set
  // again before max_min for the same reason.
  float v = -7;
  EXPECT_EQ(&one.min(), one.data());
  EXPECT_EQ(&one.max(), one.data());
  EXPECT_EQ(&one.min_max(v), one.data());
  EXPECT_EQ(v, 1.0f);
  v = -7;
  EXPECT_EQ(&one.max_min(v), one.data());
  EXPECT_EQ(v, 1.0f);
  // With 30 equal values no comparison is strict, so both extremes stay at offset 0.
  const Lumo<T> flat(5, 3, 1, 2, (T)1);
  EXPECT_EQ(&flat.min(), flat.data());
  EXPECT_EQ(&flat.max(), flat.data());
  EXPECT_EQ(&flat.min_max(v), flat.data());
  EXPECT_EQ(&flat.max_min(v), flat.data());
}

TYPED_TEST(ExtremaTyped, EmptyInstanceMessages) {
  using T = TypeParam;
  // `(nil)` is how glibc prints a null pointer with %p. The height is 0 here although 4 is
  // requested below, since an empty image has its sizes reset.
  const std::string prefix = std::string("[instance(0,0,0,0,(nil),non-shared)] Lumo<") + Lumo<T>::pixel_type() + ">::";
  const Lumo<T> empty(0u, 4u, 1u, 1u);  // a zero width gives the empty image
  double v = 42;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.min(); }), prefix + "min(): Empty instance.");
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.max(); }), prefix + "max(): Empty instance.");
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.min_max(v); }), prefix + "min_max(): Empty instance.");
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.max_min(v); }), prefix + "max_min(): Empty instance.");
  EXPECT_EQ(v, 42);  // nothing written
}

TEST(Extrema, FirstOccurrenceOnTies) {
  // Each array repeats its extreme at offsets 1 and 2, and offset 1 must win.
  const float a[] = {3, 1, 1}, b[] = {1, 3, 3};
  const Lumo<float> ia(a, 3), ib(b, 3);
  EXPECT_EQ(&ia.min() - ia.data(), 1);
  EXPECT_EQ(&ib.max() - ib.data(), 1);
  float v;
  EXPECT_EQ(&ia.max_min(v) - ia.data(), 0);
  EXPECT_EQ(v, 1);
}

TEST(Extrema, UnsignedTypesCompareAsUnsigned) {
  // Read as a signed 32-bit number, 4294967295 would be -1 and the minimum would move to offset 0.
  const unsigned int u[] = {4294967295u, 1};
  const Lumo<unsigned int> iu(u, 2);
  EXPECT_EQ(&iu.min() - iu.data(), 1);
  double v;
  EXPECT_EQ(&iu.max_min(v) - iu.data(), 0);
  EXPECT_EQ(v, 1.0);
  // The last two values exceed 2^63 and would be negative as signed numbers; the maximum would
  // then be the 1 at offset 0.
  const unsigned long ul[] = {1, 18446744073709551000ul, 9223372036854775809ul};
  const Lumo<unsigned long> iul(ul, 3);
  EXPECT_EQ(&iul.max() - iul.data(), 1);
  EXPECT_EQ(&iul.min() - iul.data(), 0);
  // 64-bit integers compare exactly, not through a rounded double.
  const long l[] = {9007199254740993l, 9007199254740992l};
  const Lumo<long> il(l, 2);
  EXPECT_EQ(&il.min() - il.data(), 1);
}

TEST(Extrema, SecondExtremeConversion) {
  const unsigned char c[] = {0, 255};
  const Lumo<unsigned char> ic(c, 2);
  float f = 0;
  EXPECT_EQ(&ic.min_max(f) - ic.data(), 0);
  EXPECT_EQ(f, 255.0f);
  const double d[] = {0.1, -2};
  const Lumo<double> id(d, 2);
  EXPECT_EQ(&id.min_max(f) - id.data(), 1);
  // The double 0.1 is rounded to float on its way out, so it equals 0.1f.
  EXPECT_EQ(f, 0.1f);
}

TEST(Extrema, ModifyingFormsWriteThrough) {
  float v[] = {4, -2, 9, -2};
  // The last argument makes the image share the array v, so assigning through a returned reference
  // changes v itself.
  Lumo<float> img(v, 4, 1, 1, 1, true);
  img.min() = 100;
  EXPECT_EQ(v[1], 100);
  float lo;
  // The pixels are now 4, 100, 9, -2. max_min refers to the 100 and sets lo from the remaining -2
  // at offset 3; lo is a copy, so writing -5 doesn't alter it.
  img.max_min(lo) = -5;
  EXPECT_EQ(v[1], -5);  // 100 was the largest
  EXPECT_EQ(lo, -2);
}

TEST(Extrema, NaNNeverReplacesAnExtreme) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Both infinities come after a NaN, so the search must continue past it: the minimum is at 2 and
  // the maximum at 4.
  const float mid[] = {2, nan, -inf, 5, inf, nan};
  const Lumo<float> im(mid, 6);
  EXPECT_EQ(&im.min() - im.data(), 2);
  EXPECT_EQ(&im.max() - im.data(), 4);
  float v;
  im.min_max(v);
  EXPECT_EQ(v, inf);
  // A NaN at offset 0 is returned by every query and seeds the other extreme.
  const float first[] = {nan, 1, -3, 7};
  const Lumo<float> ifirst(first, 4);
  EXPECT_EQ(&ifirst.min(), ifirst.data());
  EXPECT_EQ(&ifirst.max(), ifirst.data());
  v = 0;
  EXPECT_EQ(&ifirst.max_min(v), ifirst.data());
  EXPECT_TRUE(std::isnan(v));
}

// Gives a list an image array set up by hand (count empty images, capacity cap).
void set_up_list(LumoList<float> &list, unsigned int count, unsigned int cap) {
  // The list must be empty on entry, because its image pointer is overwritten. `cap` must be at
  // least `count`, since images up to `count` are read.
  list._images = new Lumo<float>[cap];
  list._count = count;
  list._capacity = cap;
}

TEST(ExtremaList, LargestOverAllImagesFirstInListOrder) {
  LumoList<float> list;
  // Image 0 stays empty and must be skipped. The largest value 5 occurs three times; the first in
  // list order is at offset 1 of image 1, while the smallest, -1, comes from image 2.
  set_up_list(list, 3, 4);
  const float a[] = {2, 5, 5}, b[] = {5, -1};
  list[1].assign(a, 3);
  list[2].assign(b, 2);
  float lo = 0;
  float &hi = list.max_min(lo);
  EXPECT_EQ(&hi, list[1].data() + 1);
  EXPECT_EQ(lo, -1);
  double dlo;
  const LumoList<float> &clist = list;
  EXPECT_EQ(&clist.max_min(dlo), list[1].data() + 1);
  EXPECT_EQ(dlo, -1.0);
}

TEST(ExtremaList, EmptyListMessages) {
  LumoList<float> all_empty;
  // A count of 2 makes the list itself non-empty, so the message differs from that of a list
  // without images.
  set_up_list(all_empty, 2, 16);
  char expected[256];
  // The array's address changes from run to run, so the expected text is formatted from the actual
  // pointer.
  std::snprintf(expected, sizeof(expected),
                "[instance(2,16,%p)] LumoList<float>::max_min(): List of empty images.", (void *)all_empty._images);
  float v = 3;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { all_empty.max_min(v); }), expected);
  EXPECT_EQ(v, 3);
  LumoList<float> none;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { none.max_min(v); }),
            "[instance(0,0,(nil))] LumoList<float>::max_min(): Empty instance.");
}

}  // namespace

// Construction, assignment, sharing, moves and exchanges of Lumo<T>.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Gives every pixel its own buffer offset as value, so the tests can tell from a value alone where
// in the buffer it came from.
Lumo<float> ramp(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
  Lumo<float> img(w, h, d, s);
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (float)i;
  return img;
}

// The one accepted form of an empty image: all sizes 0, no buffer and not shared. Checking every
// field catches an image that has lost its buffer but kept a size or the sharing flag.
void expect_canonical_empty(const Lumo<float> &img) {
  EXPECT_EQ(img._width, 0U);
  EXPECT_EQ(img._height, 0U);
  EXPECT_EQ(img._depth, 0U);
  EXPECT_EQ(img._spectrum, 0U);
  EXPECT_FALSE(img._is_shared);
  EXPECT_EQ(img._data, nullptr);
}

// For tests that provoke errors on purpose. The member lives as long as the fixture, so the
// exception mode is 0 during the test body and is restored when the fixture is destroyed.
struct QuietExceptions : ::testing::Test {
  lumo::silent_exceptions quiet;
};
}  // namespace

TEST(ImageLayout, OffsetsArePlanar) {
  Lumo<int> img(3, 2, 2, 2);
  EXPECT_EQ(img.size(), 24U);
  // x varies fastest, then y, z and the channel: 1 + 3 * (1 + 2 * (1 + 2)) = 22.
  EXPECT_EQ(img.offset(1, 1, 1, 1), 1U + 3 * (1 + 2 * (1 + 2 * 1)));
  // One channel takes 3 * 2 * 2 = 12 values, so a step in c moves by 12: 2 + 3 + 12 = 17.
  EXPECT_EQ(&img(2, 1, 0, 1) - img.data(), (std::ptrdiff_t)(2 + 3 * 1 + 12));
}

TEST(ImageLayout, PixelTypeNames) {
  EXPECT_STREQ(Lumo<bool>::pixel_type(), "bool");
  EXPECT_STREQ(Lumo<char>::pixel_type(), "char");
  EXPECT_STREQ(Lumo<unsigned char>::pixel_type(), "unsigned char");
  EXPECT_STREQ(Lumo<short>::pixel_type(), "short");
  EXPECT_STREQ(Lumo<unsigned short>::pixel_type(), "unsigned short");
  EXPECT_STREQ(Lumo<int>::pixel_type(), "int");
  EXPECT_STREQ(Lumo<unsigned int>::pixel_type(), "unsigned int");
  // Named by width and not by keyword, which assumes a platform where long has 64 bits.
  EXPECT_STREQ(Lumo<long>::pixel_type(), "int64");
  EXPECT_STREQ(Lumo<unsigned long>::pixel_type(), "unsigned int64");
  EXPECT_STREQ(Lumo<float>::pixel_type(), "float");
  EXPECT_STREQ(Lumo<double>::pixel_type(), "double");
  // Types outside the list get their size in bits: an 8-byte pointer gives 64 and the 3-byte
  // struct below gives 24. The 40-byte struct gets no number at all.
  EXPECT_STREQ(Lumo<void *>::pixel_type(), "unknown64");
  struct big { char bytes[40]; };
  EXPECT_STREQ(lumo::type<big>::string(), "unknown");
  struct three { char bytes[3]; };
  EXPECT_STREQ(lumo::type<three>::string(), "unknown24");
}

TEST(ImageConstruction, AnyZeroSizeGivesCanonicalEmpty) {
  expect_canonical_empty(Lumo<float>(5, 0, 3, 2));
  expect_canonical_empty(Lumo<float>(0, 5, 3, 2, 7.0f));
  const float values[4] = {1, 2, 3, 4};
  // The last argument asks for a view, but an image without pixels must not be marked shared.
  expect_canonical_empty(Lumo<float>(values, 4, 1, 1, 0, true));
  // A null buffer gives the same empty image, even though the sizes passed are not zero.
  expect_canonical_empty(Lumo<float>(nullptr, 4, 1, 1, 1, true));
  expect_canonical_empty(Lumo<float>(Lumo<float>(), true));
  expect_canonical_empty(Lumo<float>(Lumo<float>(), false));
}

TEST(ImageConstruction, BufferCopyAndView) {
  float values[6] = {1, 2, 3, 4, 5, 6};
  Lumo<float> copy(values, 3, 2);
  EXPECT_NE(copy.data(), values);
  EXPECT_FALSE(copy.is_shared());
  EXPECT_EQ(copy(2, 1), 6.0f);
  Lumo<float> view(values, 3, 2, 1, 1, true);
  EXPECT_EQ(view.data(), values);
  EXPECT_TRUE(view.is_shared());
  view(0, 0) = 42;
  EXPECT_EQ(values[0], 42.0f);
}

TEST(ImageConstruction, CopiesFollowTheSharingFlag) {
  Lumo<float> owner = ramp(4, 3);
  Lumo<float> view(owner, true);
  EXPECT_EQ(view.data(), owner.data());
  EXPECT_TRUE(view.is_shared());

  Lumo<float> copy_of_view(view);  // a copy of a view is another view
  EXPECT_TRUE(copy_of_view.is_shared());
  EXPECT_EQ(copy_of_view.data(), owner.data());
  copy_of_view(1, 1) = -5;
  EXPECT_EQ(owner(1, 1), -5.0f);

  // An explicit false overrides the source's sharing flag, so this image gets its own buffer with
  // the values as they are now, including the -5 written through the view.
  Lumo<float> owned(view, false);
  EXPECT_FALSE(owned.is_shared());
  EXPECT_NE(owned.data(), owner.data());
  EXPECT_EQ(owned(1, 1), -5.0f);
  EXPECT_EQ(owned(3, 2), 11.0f);
}

TEST(ImageConstruction, MoveLeavesSourceEmpty) {
  Lumo<float> src = ramp(4);
  float *const buffer = src.data();
  Lumo<float> dst(std::move(src));
  EXPECT_EQ(dst.data(), buffer);
  // The source must give up its pointer completely, or both destructors would release the same
  // buffer.
  expect_canonical_empty(src);

  float values[2] = {1, 2};
  Lumo<float> view(values, 2, 1, 1, 1, true);
  // Moving a view moves only the reference: the result still points at the caller's array and must
  // not release it.
  Lumo<float> moved(std::move(view));
  EXPECT_TRUE(moved.is_shared());
  EXPECT_EQ(moved.data(), values);
}

TEST(ImageConstruction, FillUsesBytePatterns) {
  // -0.0f compares equal to 0, and the filled image holds +0, so the sign of a zero fill value is
  // not kept.
  Lumo<float> img(3, 3, 1, 1, -0.0f);
  for (float v : img) EXPECT_FALSE(std::signbit(v));
  Lumo<char> text(5, 1, 1, 1, 'A');
  for (char c : text) EXPECT_EQ(c, 'A');
  Lumo<int> ints(4, 1, 1, 1, 7);
  for (int v : ints) EXPECT_EQ(v, 7);
  Lumo<float> empty;
  EXPECT_EQ(&empty.fill(3), &empty);
  expect_canonical_empty(empty);
}

TEST_F(QuietExceptions, UnallocatableSizesFailWithoutWrapping) {
  try {
    // The pixel count just fits into 64 bits, but the byte count, four times as large, does not.
    // In the four-size case below the count is 2^64, which would wrap to 0 and pass for an empty
    // image.
    Lumo<float> img(4294967295U, 4294967295U, 1, 1);
    FAIL() << "allocation must fail";
  } catch (const LumoInstanceException &e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("[instance(0,0,0,0,", 0), 0U) << message;
    EXPECT_NE(message.find("non-shared)] Lumo<float>::Lumo(): Failed to allocate memory ("), std::string::npos)
        << message;
    EXPECT_NE(message.find(") for image (4294967295,4294967295,1,1)."), std::string::npos) << message;
  }
  // The product of all four sizes exceeds 64 bits.
  EXPECT_THROW(Lumo<char>(65536U, 65536U, 65536U, 65536U), LumoInstanceException);
  Lumo<float> img = ramp(2);
  // A failed allocation does not keep the old content: the two pixels are gone and the image is
  // empty afterwards. This differs from a refused assign to a view, which leaves the view as it
  // was.
  EXPECT_THROW(img.assign(4294967295U, 4294967295U, 4294967295U, 2), LumoInstanceException);
  expect_canonical_empty(img);
}

// The size text states count times sizeof(T), saturated where that does not fit 64 bits.
TEST_F(QuietExceptions, AllocationFailureStatesTheRequestedBytes) {
  const std::string prefix = format("[instance(0,0,0,0,%p,non-shared)] ", (void *)nullptr);
  // 2^31 * 2^31 values of 4 bytes make 2^64 bytes, one more than 64 bits can hold. The saturated
  // count divided by 2^30 prints as 2^34 = 17179869184.0.
  EXPECT_EQ(message_of<LumoInstanceException>([] { Lumo<float>(2147483648U, 2147483648U, 1, 1); }),
            prefix + "Lumo<float>::Lumo(): Failed to allocate memory (17179869184.0 Gio) for image "
                     "(2147483648,2147483648,1,1).");
  // No saturation here: 2^44 values of 8 bytes are 2^47 bytes, and 2^47 / 2^30 = 131072.
  EXPECT_EQ(message_of<LumoInstanceException>([] { Lumo<double>(65536U, 65536U, 4096U, 1); }),
            prefix + "Lumo<double>::Lumo(): Failed to allocate memory (131072.0 Gio) for image (65536,65536,4096,1).");
  EXPECT_EQ(message_of<LumoInstanceException>([] { Lumo<char>(65536U, 65536U, 65536U, 65536U); }),
            prefix + "Lumo<char>::Lumo(): Failed to allocate memory (17179869184.0 Gio) for image "
                     "(65536,65536,65536,65536).");
  Lumo<short> img(2, 2);
  // The instance held 2x2 pixels before the call, yet the message shows it empty, because the old
  // buffer is already gone when the text is built.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { img.assign(4294967295U, 4294967295U, 2, 1); }),
            prefix + "Lumo<short>::assign(): Failed to allocate memory (17179869184.0 Gio) for image "
                     "(4294967295,4294967295,2,1).");
  // 2^47 values of 2 bytes are 2^48 bytes, or 2^18 = 262144 Gio.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { img.assign(65536U, 65536U, 32768U, 1); }),
            prefix + "Lumo<short>::assign(): Failed to allocate memory (262144.0 Gio) for image (65536,65536,32768,1).");
}

TEST(ImageStaticEmpty, ResetOnEveryCall) {
  Lumo<float> &a = Lumo<float>::empty();
  a.assign(3, 3);
  // The second call returns the same object and empties it, so whatever was stored through the
  // first reference is lost. Code must not keep data there across calls.
  Lumo<float> &b = Lumo<float>::empty();
  EXPECT_EQ(&a, &b);
  expect_canonical_empty(b);
  EXPECT_TRUE(Lumo<float>::const_empty().is_empty());
}

// Each thread has its own: a thread's call never resets what another thread holds in it.
TEST(ImageStaticEmpty, OnePerThread) {
  Lumo<float> &mine = Lumo<float>::empty();
  mine.assign(3, 2, 1, 1, 5.f);
  std::vector<const Lumo<float> *> theirs(4, nullptr);
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < theirs.size(); ++t)
    workers.emplace_back([&theirs, t] {
      for (int k = 0; k < 100; ++k) Lumo<float>::empty().assign(4, 4, 1, 1, (float)k);
      theirs[t] = &Lumo<float>::empty();
    });
  // The joins come first, so that all pointers are written before they are read and each thread's
  // changes would show in mine.
  for (std::thread &w : workers) w.join();
  // The pointers are only compared, never followed: the images they refer to ended with their
  // threads.
  for (const Lumo<float> *other : theirs) EXPECT_NE(other, &mine);
  ASSERT_EQ(mine.width(), 3);
  ASSERT_EQ(mine.height(), 2);
  for (float v : mine) EXPECT_EQ(v, 5.f);
  // Called for its side effect: it empties this thread's image so that the 3x2 content does not
  // linger.
  Lumo<float>::empty();
}

TEST(ImageAssign, SameCountKeepsBuffer) {
  Lumo<float> img = ramp(4, 4);
  float *const buffer = img.data();
  // 4 * 4 and 2 * 8 are both 16 values, so only the sizes change and the values keep their storage
  // order.
  img.assign(2, 8, 1, 1);
  EXPECT_EQ(img.data(), buffer);
  EXPECT_EQ(img.width(), 2);
  EXPECT_EQ(img.height(), 8);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(img[i], (float)i);
}

TEST(ImageAssign, ZeroSizeOnViewLeavesMemory) {
  Lumo<float> owner = ramp(4);
  Lumo<float> view(owner, true);
  // A view does not own its memory, so emptying it only drops the reference and the owner keeps
  // its pixels.
  view.assign(0U, 5, 5, 5);
  expect_canonical_empty(view);
  EXPECT_EQ(owner(3), 3.0f);
}

TEST_F(QuietExceptions, ViewRefusesOtherCount) {
  Lumo<float> owner = ramp(4);
  Lumo<float> view(owner, true);
  try {
    // Five values do not fit into the four the view refers to, and a view cannot reallocate memory
    // it does not own.
    view.assign(5, 1, 1, 1);
    FAIL();
  } catch (const LumoArgumentException &e) {
    char expected[256];
    std::snprintf(expected, sizeof(expected),
                  "[instance(4,1,1,1,%p,shared)] Lumo<float>::assign(): Invalid assignement request of shared "
                  "instance from specified image (5,1,1,1).",
                  (void *)owner.data());
    EXPECT_STREQ(e.what(), expected);
  }
  EXPECT_EQ(view.width(), 4);
  EXPECT_EQ(view.data(), owner.data());
  // The refusal also holds for copies and moves into the view.
  Lumo<float> other = ramp(3);
  EXPECT_THROW(view = other, LumoArgumentException);
  // The refused move must not cost the source its content, so both images are checked afterwards.
  EXPECT_THROW(other.move_to(view), LumoArgumentException);
  EXPECT_EQ(other.width(), 3);
  EXPECT_EQ(view.width(), 4);
}

TEST(ImageAssign, SelfCopyChangesNothing) {
  Lumo<float> img = ramp(5);
  float *const buffer = img.data();
  const Lumo<float> &same = img;
  // Assigning an image to itself must not release or reallocate the buffer before it is read.
  img = same;
  EXPECT_EQ(img.data(), buffer);
  EXPECT_EQ(img(4), 4.0f);
}

TEST(ImageAssign, CopyIntoViewWritesThroughEvenWhenOverlapping) {
  Lumo<float> owner = ramp(8);
  Lumo<float> view(owner.data(), 4, 1, 1, 1, true);
  // Source and target have owner[1] to owner[3] in common, so the copy must work for overlapping
  // memory. Copied from the end without care, the 4 would spread into all four places.
  view.assign(owner.data() + 1, 2, 2, 1, 1);  // the source is the view's own memory shifted by one
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.width(), 2);
  EXPECT_EQ(view.height(), 2);
  EXPECT_EQ(owner(0), 1.0f);
  EXPECT_EQ(owner(1), 2.0f);
  EXPECT_EQ(owner(2), 3.0f);
  EXPECT_EQ(owner(3), 4.0f);
}

TEST(ImageAssign, CopyOfSharedIntoOwningIsOwning) {
  Lumo<float> owner = ramp(4);
  Lumo<float> view(owner, true);
  Lumo<float> target = ramp(9);
  // For assignment the target's own state decides: an owning image takes a copy and stays owning.
  // Copy construction, in contrast, takes over the sharing flag of its source.
  target = view;
  EXPECT_FALSE(target.is_shared());
  EXPECT_NE(target.data(), owner.data());
  EXPECT_EQ(target(3), 3.0f);
}

TEST(ImageAssign, SharingFlagForms) {
  Lumo<float> owner = ramp(6);
  Lumo<float> view(owner, true);
  // An explicit false detaches the view and gives it its own buffer, although the source is the
  // very memory it referred to. The call without the flag further down leaves the view shared.
  view.assign(owner.data(), 6, 1, 1, 1, false);
  EXPECT_FALSE(view.is_shared());
  EXPECT_NE(view.data(), owner.data());

  Lumo<float> view2(owner, true);
  view2.assign(owner.data(), 6, 1, 1, 1);
  EXPECT_TRUE(view2.is_shared());
  EXPECT_EQ(view2.data(), owner.data());
}

TEST(ImageAssign, OwningImageMadeViewOfItsOwnBufferWarns) {
  std::FILE *const capture = std::tmpfile();
  std::FILE *const previous = lumo::output();
  lumo::output(capture);
  Lumo<float> *img = new Lumo<float>(ramp(4, 1, 1, 2));
  // Remembered because after the next step the image points into the middle of this buffer and
  // will not release it. Only the start address can be used to free it at the end.
  float *const buffer = img->data();
  // Skips one channel of four values, so the view covers the second channel.
  img->assign(buffer + 4, 4, 1, 1, 1, true);
  // Restored before the checks, so that later messages do not end up in the file that is read
  // back.
  lumo::output(previous);
  EXPECT_TRUE(img->is_shared());
  EXPECT_EQ(img->data(), buffer + 4);
  EXPECT_EQ((*img)(0), 4.0f);
  std::rewind(capture);
  char line[512] = {};
  std::string all;
  while (std::fgets(line, sizeof(line), capture)) all += line;
  std::fclose(capture);
  EXPECT_NE(all.find("[Lumo] *** Warning ***"), std::string::npos);
  EXPECT_NE(all.find("Lumo<float>::assign(): Shared image instance has overlapping memory."), std::string::npos);
  delete img;
  lumo::memory::release_buffer(buffer);  // the view no longer owns it
}

TEST(ImageAssign, TouchingSourceCountsAsOverlapping) {
  float values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  Lumo<float> img(values + 4, 4, 1, 1, 1, false);
  float *const buffer = img.data();
  // Disjointness test: a source ending exactly at the buffer start overlaps.
  EXPECT_FALSE(img._is_disjoint(buffer - 4, 4));
  // The test is stricter on one side. A source ending right before the buffer counts as
  // overlapping, so it takes a gap of one value to be disjoint, while one starting right after the
  // buffer, at buffer + 4, is disjoint at once.
  EXPECT_TRUE(img._is_disjoint(buffer - 5, 4));
  EXPECT_FALSE(img._is_disjoint(buffer + 3, 4));
  EXPECT_TRUE(img._is_disjoint(buffer + 4, 4));
  // is_overlapped has no such margin: a and b merely touch and do not overlap, whereas a and c
  // share values[3].
  Lumo<float> a(values, 4, 1, 1, 1, true), b(values + 4, 4, 1, 1, 1, true), c(values + 3, 4, 1, 1, 1, true);
  EXPECT_FALSE(a.is_overlapped(b));
  EXPECT_TRUE(a.is_overlapped(c));
  EXPECT_FALSE(a.is_overlapped(Lumo<float>()));
}

TEST(ImageMoves, MoveToBetweenOwningImages) {
  Lumo<float> src = ramp(4), dst = ramp(9);
  float *const buffer = src.data();
  src.move_to(dst);
  EXPECT_EQ(dst.data(), buffer);
  EXPECT_EQ(dst.width(), 4);
  expect_canonical_empty(src);
}

TEST(ImageMoves, MoveAssignmentFromViewMakesTargetView) {
  Lumo<float> owner = ramp(4);
  Lumo<float> target = ramp(6);
  float *const former = target.data();
  Lumo<float> view(owner, true);
  // The two images exchange their fields, so the target becomes a view and gives its former buffer
  // to the source, which releases it when destroyed.
  target = std::move(view);
  EXPECT_TRUE(target.is_shared());
  EXPECT_EQ(target.data(), owner.data());
  EXPECT_FALSE(view.is_shared());
  EXPECT_EQ(view.data(), former);  // the source now owns the target's former buffer
}

TEST(ImageMoves, MoveAssignmentIntoViewCopies) {
  Lumo<float> owner = ramp(4);
  Lumo<float> view(owner, true);
  Lumo<float> src(4, 1, 1, 1, 9.0f);
  float *const buffer = src.data();
  // A view has to write into the memory it refers to, so the values are copied even though the
  // source could be moved from. The source keeps its buffer.
  view = std::move(src);
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(owner(2), 9.0f);
  EXPECT_EQ(src.data(), buffer);
}

TEST(ImageMoves, LumoSwapKeepsBuffersForEqualCounts) {
  // Different shapes but the same count of four, so values and sizes can change places while each
  // image keeps its own buffer.
  Lumo<char> a(4, 1, 1, 1, 'a'), b(2, 2, 1, 1, 'b');
  char *const pa = a.data(), *const pb = b.data();
  lumo::swap(a, b);
  EXPECT_EQ(a.data(), pa);
  EXPECT_EQ(b.data(), pb);
  EXPECT_EQ(a(0), 'b');
  EXPECT_EQ(a.height(), 2);
  EXPECT_EQ(b(3), 'a');
  Lumo<char> c(3, 1, 1, 1, 'c');
  // Now the counts differ, 4 against 3. Sizes and contents must still change places, and c
  // receives the 'b' values that a got from the first exchange.
  lumo::swap(a, c);
  EXPECT_EQ(a.width(), 3);
  EXPECT_EQ(c.size(), 4U);
  EXPECT_EQ(c(0), 'b');
}

// A shared first image used to be exchanged through a view of its own memory, which the copy
// of the second image overwrote before it was copied back.
TEST(ImageMoves, LumoSwapWithSharedFirstImageKeepsBothContents) {
  float values[3] = {1, 2, 3};
  Lumo<float> view(values, 3, 1, 1, 1, true);
  Lumo<float> other(3, 1, 1, 1, 7.0f);
  // The exchange has to reach the array behind the view, so values is checked and not just the
  // view.
  lumo::swap(view, other);
  EXPECT_EQ(values[0], 7.0f);
  EXPECT_EQ(other(0), 1.0f);
  EXPECT_EQ(other(2), 3.0f);
}

TEST(ImageMoves, SwapExchangesFields) {
  Lumo<float> a = ramp(2), b = ramp(3, 3);
  float *const pa = a.data(), *const pb = b.data();
  // The member swap trades the pointers themselves, unlike lumo::swap above, so pointers taken
  // earlier now belong to the other image.
  a.swap(b);
  EXPECT_EQ(a.data(), pb);
  EXPECT_EQ(b.data(), pa);
  EXPECT_EQ(a.height(), 3);
}

// Sorting with permutations, sorting along an axis, and selection by rank.
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "algebra/stats_test_util.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace stats_test;

namespace {

// The quicksort steps written plainly, recursing into both sides, over item ids compared by
// `less`: the reference for the order that ties end in.
template<typename Less>
void reference_quicksort(std::vector<unsigned int> &ids, std::int64_t lo, std::int64_t hi, bool inc, Less &less) {
  // Both bounds are inclusive and signed, so an empty list arrives as lo = 0, hi = -1 and ends
  // here.
  if (lo >= hi) return;
  // Decreasing order swaps the arguments instead of negating the result, so the comparison stays
  // strict and equal items never count as out of order.
  const auto before = [&](unsigned int a, unsigned int b) { return inc ? less(a, b) : less(b, a); };
  const std::int64_t mid = (lo + hi) / 2;
  // These three steps order the items at lo, mid and hi. That completes ranges of up to three
  // items, and in longer ones it leaves an item at each end that stops the scans below.
  if (before(ids[mid], ids[lo])) std::swap(ids[lo], ids[mid]);
  if (before(ids[hi], ids[mid])) std::swap(ids[mid], ids[hi]);
  if (before(ids[mid], ids[lo])) std::swap(ids[lo], ids[mid]);
  if (hi - lo < 3) return;
  // The id is copied because the exchanges below may move it away from mid.
  const unsigned int pivot = ids[mid];
  std::int64_t i = lo, j = hi;
  // Both scans stop on items equal to the pivot, so ties are exchanged too. Five equal items swap
  // 0 with 4, 1 with 3, and 2 with itself, which gives 4 3 2 1 0; the two remaining pairs then
  // stay as they are.
  do {
    while (before(ids[i], pivot)) ++i;
    while (before(pivot, ids[j])) --j;
    if (i <= j) std::swap(ids[i++], ids[j--]);
  } while (i <= j);
  // On exit j < i, and an item left between them already has its final place, so neither call
  // includes it.
  if (lo < j) reference_quicksort(ids, lo, j, inc, less);
  if (i < hi) reference_quicksort(ids, i, hi, inc, less);
}

// Sorts positions while the image stays untouched. Entry k of the result is the original position
// of the value that ends at k.
template<typename T>
std::vector<unsigned int> reference_permutation(const Lumo<T> &img, bool inc) {
  std::vector<unsigned int> ids(img.size());
  std::iota(ids.begin(), ids.end(), 0u);
  auto less = [&](unsigned int a, unsigned int b) { return img[a] < img[b]; };
  reference_quicksort(ids, 0, (std::int64_t)ids.size() - 1, inc, less);
  return ids;
}

struct PermutationCase {
  std::vector<float> values;
  bool is_increasing;
  std::vector<float> sorted;
  std::vector<unsigned int> permutation;
};

// For 3 1 2 increasing, the ids 0 1 2 become 1 0 2 as 1 goes before 3, then 1 2 0 as 2 goes before
// 3. The cases with repeated values depend on the exact exchanges, so another correct sorting
// algorithm could fail them.
TEST(Sort, PermutationsFollowTheValues) {
  const PermutationCase cases[] = {
      {{3, 1, 2}, true, {1, 2, 3}, {1, 2, 0}},
      {{3, 1, 2}, false, {3, 2, 1}, {0, 2, 1}},
      {{2, 1}, true, {1, 2}, {1, 0}},
      {{5, 5, 5, 5, 5}, true, {5, 5, 5, 5, 5}, {4, 3, 2, 1, 0}},
      {{2, 1, 2, 1, 2, 1}, true, {1, 1, 1, 2, 2, 2}, {3, 1, 5, 2, 4, 0}},
  };
  for (const PermutationCase &c : cases) {
    Lumo<float> img(c.values.data(), (unsigned int)c.values.size());
    Lumo<unsigned int> perm(2, 2, 2, 2, 77);  // previous contents and size do not matter
    img.sort(perm, c.is_increasing);
    EXPECT_EQ(std::vector<float>(img.begin(), img.end()), c.sorted);
    EXPECT_EQ(std::vector<unsigned int>(perm.begin(), perm.end()), c.permutation);
    // The permutation takes the shape of the image, not just its number of values.
    EXPECT_TRUE(perm.is_sameXYZC(img));
  }
}

// Large ranges are sorted in tasks on the threads: the steps, and so the order of the ties, are the
// same in every mode and on every thread count.
TEST(Sort, LargeRangesGiveTheStepsOrderOnAnyThreads) {
  Lumo<float> keys(300007);
  // The product stays below 2^32 for these k, and the division is an integer one, so the keys are
  // whole numbers from 0 to 253: over a thousand ties per key on average.
  for (unsigned int k = 0; k < keys.size(); ++k) keys[k] = (float)((k * 7919u) % 1013u / 4);  // many ties
  const std::vector<unsigned int> expected = reference_permutation(keys, true);
  lumo_test::parallel_settings settings;
  settings.each([&] {
    // The sort works in place, so each setting needs a fresh copy of the unsorted keys.
    Lumo<float> sorted(keys);
    Lumo<unsigned int> perm;
    sorted.sort(perm, true);
    EXPECT_EQ(std::vector<unsigned int>(perm.begin(), perm.end()), expected);
  });
}

template<typename T> class SortTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SortTyped, PixelTypes);

TYPED_TEST(SortTyped, SortsLikeTheStandardLibraryAndPermutationMapsBack) {
  using T = TypeParam;
  for (double spread : {1.0, 1e-3}) {
    for (bool inc : {true, false}) {
      const Lumo<T> orig = random_image<T>(37, 11, 1, 3, inc ? 1 : 2, spread);
      std::vector<T> expected(orig.begin(), orig.end());
      // The standard sort leaves the order of ties open, so it can only vouch for the values; the
      // order of the ties is checked against reference_permutation further down.
      if (inc) std::sort(expected.begin(), expected.end());
      else std::sort(expected.begin(), expected.end(), [](T a, T b) { return b < a; });
      Lumo<int> perm;
      const Lumo<T> sorted = orig.get_sort(perm, inc);
      ASSERT_EQ(std::vector<T>(sorted.begin(), sorted.end()), expected);
      // Sorted, the permutation must read 0, 1, 2 and so on. Without this check a position used
      // twice could go unnoticed, because ties make the value comparison below succeed anyway.
      std::vector<int> seen(perm.begin(), perm.end());
      std::sort(seen.begin(), seen.end());
      std::vector<int> identity(orig.size());
      std::iota(identity.begin(), identity.end(), 0);
      ASSERT_EQ(seen, identity);
      for (std::uint64_t k = 0; k < orig.size(); ++k) ASSERT_EQ(sorted[k], orig[perm[k]]);
      // Ties end in the order the steps give.
      EXPECT_EQ(std::vector<unsigned int>(perm.begin(), perm.end()), reference_permutation(orig, inc));
      // Axis 0 sorts the same way without a permutation.
      Lumo<T> plain(orig);
      plain.sort(inc);
      EXPECT_EQ(std::vector<T>(plain.begin(), plain.end()), expected);
    }
  }
}

// The bounds 10 and 39 are both inclusive. The permutation starts at 100 rather than 0 to show
// that its entries are moved along with the values, not rewritten as positions.
TYPED_TEST(SortTyped, QuicksortTouchesOnlyItsRange) {
  using T = TypeParam;
  Lumo<T> img = random_image<T>(50, 1, 1, 1, 8);
  const Lumo<T> orig(img);
  Lumo<unsigned int> perm(50);
  std::iota(perm.begin(), perm.end(), 100u);
  img._quicksort(10, 39, perm, true, true);
  for (int k = 0; k < 50; ++k) {
    if (k < 10 || k > 39) {
      EXPECT_EQ(img[k], orig[k]);
      EXPECT_EQ(perm[k], 100u + k);
    } else {
      EXPECT_EQ(img[k], orig[perm[k] - 100]);
    }
  }
  // The end iterator is exclusive, hence 40 for a range that ends at 39.
  EXPECT_TRUE(std::is_sorted(img.begin() + 10, img.begin() + 40));
}

// Ranks count from 0. All ranks of each length are tried, including lengths of one to three where
// there is little or nothing to partition.
TYPED_TEST(SortTyped, KthSmallestMatchesNthElementForEveryRank) {
  using T = TypeParam;
  for (unsigned int n : {1u, 2u, 3u, 17u, 101u}) {
    const Lumo<T> img = random_image<T>(n, 1, 1, 1, n, n == 101 ? 1e-3 : 1);
    std::vector<T> sorted(img.begin(), img.end());
    std::sort(sorted.begin(), sorted.end());
    // Selection has to reorder values, so this copy is kept to show that it does not happen in the
    // image itself.
    const std::vector<T> before(img.begin(), img.end());
    for (unsigned int k = 0; k < n; ++k) ASSERT_EQ(img.kth_smallest(k), sorted[k]) << n << " " << k;
    EXPECT_EQ(std::vector<T>(img.begin(), img.end()), before);  // untouched
    // A rank past the end gives the largest value instead of reading past the copy.
    EXPECT_EQ(img.kth_smallest(n), sorted.back());
    // The largest possible rank also catches a bounds check that adds 1 to the rank and wraps to
    // 0.
    EXPECT_EQ(img.kth_smallest(~std::uint64_t(0)), sorted.back());
  }
  const Lumo<T> empty;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.kth_smallest(0); }),
            std::string("[instance(0,0,0,0,(nil),non-shared)] Lumo<") + Lumo<T>::pixel_type() +
                ">::kth_smallest(): Empty instance.");
}

// In order the values are 1 2 3 4 5, so ranks 0, 2 and 4 are the minimum, the median and the
// maximum. A single value is its own rank 0.
TEST(KthSmallest, SmallExamples) {
  const float v[] = {5, 1, 4, 2, 3};
  const Lumo<float> img(v, 5);
  EXPECT_EQ(img.kth_smallest(0), 1);
  EXPECT_EQ(img.kth_smallest(2), 3);
  EXPECT_EQ(img.kth_smallest(4), 5);
  EXPECT_EQ(Lumo<double>(1, 1, 1, 1, -2.5).kth_smallest(0), -2.5);
}

TEST(SortAxis, MovesWholeColumnsRowsSlicesOrChannels) {
  // 3x2 image, rows 30 10 20 / 1 2 3, sorted along x: the columns move with the first row.
  const float v[] = {30, 10, 20, 1, 2, 3};
  for (char axis : {'x', 'X'}) {
    Lumo<float> img(v, 3, 2);
    img.sort(true, axis);
    EXPECT_EQ(std::vector<float>(img.begin(), img.end()), (std::vector<float>{10, 20, 30, 2, 3, 1}));
  }
  // Decreasing, the first row becomes 30 20 10, taken from columns 0, 2 and 1, so the second row
  // reads 1 3 2.
  Lumo<float> img(v, 3, 2);
  img.sort(false, 'x');
  EXPECT_EQ(std::vector<float>(img.begin(), img.end()), (std::vector<float>{30, 20, 10, 1, 3, 2}));
}

// The key is the line along the axis through the origin of the other three axes. All other lines
// must follow the moves that sorting the key makes.
TEST(SortAxis, EveryAxisAgainstReference) {
  const Lumo<int> orig = random_image<int>(5, 4, 3, 6, 21, 1e-6);  // ties in the key lines
  for (char axis : {'x', 'y', 'z', 'c', 'Y', 'C'}) {
    for (bool inc : {true, false}) {
      SCOPED_TRACE(std::string(1, axis) + (inc ? "+" : "-"));
      const Lumo<int> img = orig.get_sort(inc, axis);
      // Maps the letter, in either case, to its index in dims and in the coordinate arrays below.
      const int a = std::tolower(axis) == 'x' ? 0 : std::tolower(axis) == 'y' ? 1 : std::tolower(axis) == 'z' ? 2 : 3;
      const int dims[4] = {orig.width(), orig.height(), orig.depth(), orig.spectrum()};
      // The key line ends sorted; every line along the axis holds the original lines at the
      // positions the key moved them to.
      std::vector<int> key;
      for (int k = 0; k < dims[a]; ++k) {
        int q[4] = {0, 0, 0, 0};
        q[a] = k;
        key.push_back(img(q[0], q[1], q[2], q[3]));
      }
      // The decreasing case is checked as an increasing one read backwards, which still accepts
      // ties.
      EXPECT_TRUE(inc ? std::is_sorted(key.begin(), key.end()) : std::is_sorted(key.rbegin(), key.rend()));
      for (int k = 0; k < dims[a]; ++k) {
        int q[4] = {0, 0, 0, 0};
        q[a] = k;
        // Find the original line with this key value whose other values match.
        bool found = false;
        // Ties in the key mean that the key value alone cannot tell where line k came from, so
        // each original line is tried and compared over the whole cross-section. The first
        // mismatch ends all four inner loops.
        for (int src = 0; src < dims[a] && !found; ++src) {
          bool same = true;
          for (int c = 0; c < dims[3] && same; ++c)
            for (int z = 0; z < dims[2] && same; ++z)
              for (int y = 0; y < dims[1] && same; ++y)
                for (int x = 0; x < dims[0] && same; ++x) {
                  int p[4] = {x, y, z, c};
                  // The loops walk the whole image, but only the pixels on line k take part.
                  if (p[a] != k) continue;
                  int o[4] = {x, y, z, c};
                  o[a] = src;
                  same = img(p[0], p[1], p[2], p[3]) == orig(o[0], o[1], o[2], o[3]);
                }
          found = same;
        }
        EXPECT_TRUE(found) << "line " << k;
      }
      // The multiset of values is unchanged.
      std::vector<int> a1(img.begin(), img.end()), a2(orig.begin(), orig.end());
      // The search above would accept two result lines that match the same original line.
      // Comparing the sorted values catches a line that was duplicated while another was lost.
      std::sort(a1.begin(), a1.end());
      std::sort(a2.begin(), a2.end());
      EXPECT_EQ(a1, a2);
    }
  }
}

// Axis 0 treats the buffer as one list. The channels hold 9 1 8 and 2 7 3 before, and 1 2 3 and 7
// 8 9 after, so values cross from one channel to the other.
TEST(SortAxis, AxisZeroMixesChannels) {
  const float v[] = {9, 1, 8, 2, 7, 3};
  Lumo<float> img(v, 3, 1, 1, 2);
  img.sort(true, 0);
  EXPECT_EQ(std::vector<float>(img.begin(), img.end()), (std::vector<float>{1, 2, 3, 7, 8, 9}));
}

TEST(SortAxis, InvalidAxis) {
  const float v[] = {3, 1, 2};
  Lumo<float> img(v, 3);
  // The message contains the data pointer, so the expected text can only be built at run time.
  char expected[256];
  std::snprintf(expected, sizeof(expected),
                "[instance(3,1,1,1,%p,non-shared)] Lumo<float>::sort(): Invalid specified axis 'w' "
                "(should be { x | y | z | c }).",
                (void *)img.data());
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.sort(true, 'w'); }), expected);
  // The axis is refused before any value has moved.
  EXPECT_EQ(std::vector<float>(img.begin(), img.end()), (std::vector<float>{3, 1, 2}));
  Lumo<float> empty;
  // An empty image has nothing to sort, so even an invalid axis passes. With a permutation
  // argument, the four old entries must be dropped.
  EXPECT_NO_THROW(empty.sort(true, 'w'));
  Lumo<unsigned int> perm(4);
  empty.sort(perm);
  EXPECT_TRUE(perm.is_empty());
}

// A comparison with NaN is false both ways, so no sorted order can be expected. What must still
// hold is that no value is lost or invented and that the permutation matches the values.
TEST(Sort, NaNValuesDoNotBreakTheSort) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 rng(5);
  Lumo<double> img(1001);
  for (double &v : img) v = (rng() % 5) ? (double)(rng() % 100) : nan;
  const std::uint64_t nans = std::count_if(img.begin(), img.end(), [](double v) { return std::isnan(v); });
  Lumo<unsigned int> perm;
  Lumo<double> sorted = img.get_sort(perm, true);
  EXPECT_EQ((std::uint64_t)std::count_if(sorted.begin(), sorted.end(), [](double v) { return std::isnan(v); }), nans);
  // NaN is not equal to itself, so a pair of NaNs has to be accepted separately.
  for (std::uint64_t k = 0; k < img.size(); ++k)
    ASSERT_TRUE(sorted[k] == img[perm[k]] || (std::isnan(sorted[k]) && std::isnan(img[perm[k]])));
  std::vector<unsigned int> indices(perm.begin(), perm.end());
  std::sort(indices.begin(), indices.end());
  for (std::uint64_t k = 0; k < img.size(); ++k) ASSERT_EQ(indices[k], k);  // a permutation
  // Where NaN values land is open, but every rank gives one of the image's own values.
  std::set<double> values;
  // NaN stays out of the set because it would compare as equivalent to any key and break the
  // lookups.
  for (const double v : img)
    if (!std::isnan(v)) values.insert(v);
  for (std::uint64_t k = 0; k < img.size(); k += 50) {
    const double v = img.kth_smallest(k);
    EXPECT_TRUE(std::isnan(v) || values.count(v)) << "rank " << k << " gives " << v;
  }
}

// Runs f on a thread whose stack is only a few hundred kilobytes.
void run_on_small_stack(void (*f)(void *), void *arg) {
  // The thread entry point takes a single pointer, so function and argument travel together. The
  // struct lives on this stack frame, which is valid because the thread is joined before the frame
  // ends.
  struct Call {
    void (*f)(void *);
    void *arg;
  } call{f, arg};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // A failed ASSERT returns from this helper only, so the join is not reached without a thread,
  // but the calling test carries on.
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void *p) -> void * {
                  Call *c = (Call *)p;
                  c->f(c->arg);
                  return nullptr;
                },
                &call),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// An input on which every partition splits off only a few values (built by letting the
// comparisons decide the values as late as possible, against the plain steps above).
Lumo<float> quadratic_input(unsigned int n, bool inc) {
  // An undecided item holds n, above the values 0 to n-1 that are handed out. n must be at least
  // 1, as the upper bound n - 1 is computed unsigned.
  const unsigned int gas = n;
  std::vector<unsigned int> val(n, gas);
  unsigned int solid = 0, candidate = 0;
  auto less = [&](unsigned int x, unsigned int y) {
    // When two undecided items meet, one gets the next smallest value. The candidate, last seen
    // undecided against a decided item, is preferred because it is probably the pivot; a small
    // pivot splits off very little. Earlier answers stay true, since undecided items were already
    // above all decided ones.
    if (val[x] == gas && val[y] == gas) val[x == candidate ? x : y] = solid++;
    if (val[x] == gas) candidate = x;
    else if (val[y] == gas) candidate = y;
    return val[x] < val[y];
  };
  std::vector<unsigned int> ids(n);
  std::iota(ids.begin(), ids.end(), 0u);
  reference_quicksort(ids, 0, n - 1, inc, less);
  Lumo<float> img(n);
  // Ids are original positions, so replaying the same steps on these values gives the same
  // answers. Items never decided keep n and remain the largest.
  for (unsigned int k = 0; k < n; ++k) img[k] = (float)val[k];
  return img;
}

TEST(Sort, AdversarialInputOnASmallStack) {
  const unsigned int n = 12001;
  for (bool inc : {true, false}) {  // the large side falls on either end
    const Lumo<float> orig = quadratic_input(n, inc);
    std::uint64_t comparisons = 0;
    std::vector<unsigned int> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    auto counting_less = [&](unsigned int a, unsigned int b) {
      ++comparisons;
      return orig[a] < orig[b];
    };
    // One run gives both the comparison count and the expected permutation. It recurses deeply, so
    // it stays on the test's own stack.
    reference_quicksort(ids, 0, n - 1, inc, counting_less);
    // n * n / 8 is about 18 million, against roughly 160 thousand for n log2 n.
    ASSERT_GT(comparisons, (std::uint64_t)n * n / 8);  // the input really is quadratic
    // Recursing into the larger side would nest thousands of calls deep here.
    Lumo<float> img(orig);
    Lumo<unsigned int> perm;
    // The function passed to the thread is a plain pointer and cannot capture, so the job carries
    // the pointers and the direction.
    struct Job {
      Lumo<float> *img;
      Lumo<unsigned int> *perm;
      bool inc;
    } job{&img, &perm, inc};
    run_on_small_stack([](void *p) { ((Job *)p)->img->sort(*((Job *)p)->perm, ((Job *)p)->inc); }, &job);
    EXPECT_EQ(std::vector<unsigned int>(perm.begin(), perm.end()), ids);
  }
}

// At three million values, recursion that nested in proportion to the length would overflow the
// small stack. These are regular patterns on which a poor pivot choice degrades.
TEST(Sort, LargeSortedAndConstantInputsOnASmallStack) {
  const unsigned int n = 3000017;
  std::vector<Lumo<float>> inputs;
  inputs.emplace_back(n);
  // The values stay below 2^24, so float holds each one exactly and the steps of 1 do not stall.
  std::iota(inputs.back().begin(), inputs.back().end(), 0.0f);  // increasing
  inputs.emplace_back(n);
  for (unsigned int k = 0; k < n; ++k) inputs.back()[k] = (float)(n - k);  // decreasing
  inputs.emplace_back(n, 1, 1, 1, 4.0f);  // constant
  inputs.emplace_back(n);
  for (unsigned int k = 0; k < n; ++k) inputs.back()[k] = (float)std::min(k, n - k);  // organ pipe
  for (Lumo<float> &img : inputs) {
    run_on_small_stack(
        [](void *p) {
          Lumo<float> &im = *(Lumo<float> *)p;
          Lumo<unsigned int> perm;
          im.sort(perm, true);
        },
        &img);
    EXPECT_TRUE(std::is_sorted(img.begin(), img.end()));
  }
}

}  // namespace

// Whole-image passes (copies, conversions, fills, two-image operators, append and split, crops,
// axis permutations, native buffers and files) give the same bytes on 1, 3 and 8 threads in
// every parallel mode, and the values an obviously correct loop gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Above the size where mode 2 splits a pass even for one-byte values, with sizes that end ranges
// in the middle of rows, slices and channels.
constexpr unsigned int W = 331, H = 127, D = 2, S = 4;

// An image's sizes and bytes, so that results of any type and shape compare as one text.
template<typename T> std::string bytes_of(const Lumo<T> &img) {
  // The text opens with pixel type, four sizes and the shared flag, so results whose values agree
  // but whose shape or ownership differs still compare as different.
  std::string text = format("%s %u %u %u %u %d:", Lumo<T>::pixel_type(), img._width, img._height, img._depth,
                            img._spectrum, (int)img.is_shared());
  // The length is given, as the raw values may contain zero bytes that would end a C string. An
  // empty image adds nothing after its heading.
  if (!img.is_empty()) text.append((const char *)img._data, img.size() * sizeof(T));
  return text;
}
template<typename T> std::string bytes_of(const LumoList<T> &list) {
  // Each image adds its own heading after the count, so the same values cut at other places give
  // another text.
  std::string text = format("list of %u:", list.size());
  for (const Lumo<T> &img : list) text += bytes_of(img);
  return text;
}

// Values over the type's range, with values no integer holds among the floating ones; made once
// per shape and seed, as every pass runs ten times.
template<typename T> Lumo<T> source(unsigned int w = W, unsigned int h = H, unsigned int d = D, unsigned int s = S,
                                    std::uint64_t seed = 1) {
  // One map per pixel type. It is extended with no lock, so source is to be called from the test's
  // own thread, as the passes here do.
  static std::map<std::string, Lumo<T>> made;
  // On first use operator[] inserts an empty image under this key, which is how the next line
  // knows that the values are still to be made.
  Lumo<T> &img = made[format("%u %u %u %u %lu", w, h, d, s, (unsigned long)seed)];
  if (img.is_empty()) {
    img = varied<T>(w, h, d, s, seed);
    if constexpr (std::is_floating_point<T>::value) {
      // NaN, both infinities, values beyond 32 bits (5e9, -3e10), a negative zero, a fraction just
      // above 255 and a negative one: the cases where conversions and byte comparisons are most
      // easily wrong.
      const T specials[] = {(T)NAN, (T)INFINITY, (T)-INFINITY, (T)5e9, (T)-3e10, (T)-0.0, (T)255.5, (T)-1};
      // Position 0 takes NaN, 997 takes +inf, 1994 takes -inf, and from 7976 the eight values
      // start over. A source of a single value is therefore just NaN.
      for (std::uint64_t k = 0; k < img.size(); k += 997) img[k] = specials[(k / 997) % 8];
    }
  }
  return img;
}

// Runs of equal values along every axis, for the splits into runs.
Lumo<int> runs_image() {
  // The sum grows by one where a band ends, so neighbouring bands differ. Along x a new band
  // starts every 50 columns: 331 columns give six full bands and one of 31. As 6 % 3 is 0, a row
  // ends with the value that the next row of the same 20-row band starts with.
  Lumo<int> img(W, H, D, S);
  for (unsigned int c = 0; c < S; ++c)
    for (unsigned int z = 0; z < D; ++z)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) img(x, y, z, c) = (int)((x / 50 + y / 20 + z + c) % 3);
  return img;
}

// A pass gives its result's bytes; with is_checked it also checks its values (once, on the
// calling thread alone, as the checks are slow).
struct Pass {
  // Shown with a failure. Passes made in a loop over axes or counts share one name, so it does not
  // always single out one pass.
  const char *name;
  // Called again under each setting, after the function that built the list has returned. A pass
  // must therefore make its inputs anew on each call and capture by value.
  std::function<std::string(bool is_checked)> run;
};

// Two-image operators of T with an operand of t, the operand repeating every m values.
template<typename T, typename t> void add_operator_passes(std::vector<Pass> &passes, std::uint64_t m) {
  typedef std::function<void(Lumo<T> &, const Lumo<t> &)> op_t;
  // The lambdas capture nothing and change a in place. With T = float the bitwise, shift and
  // rotation entries run on floating values too.
  const struct { const char *name; op_t op; } ops[] = {
      {"+=", [](Lumo<T> &a, const Lumo<t> &b) { a += b; }},
      {"-=", [](Lumo<T> &a, const Lumo<t> &b) { a -= b; }},
      {"mul", [](Lumo<T> &a, const Lumo<t> &b) { a.mul(b); }},
      {"div", [](Lumo<T> &a, const Lumo<t> &b) { a.div(b); }},
      {"%=", [](Lumo<T> &a, const Lumo<t> &b) { a %= b; }},
      {"&=", [](Lumo<T> &a, const Lumo<t> &b) { a &= b; }},
      {"|=", [](Lumo<T> &a, const Lumo<t> &b) { a |= b; }},
      {"^=", [](Lumo<T> &a, const Lumo<t> &b) { a ^= b; }},
      {"<<=", [](Lumo<T> &a, const Lumo<t> &b) { a <<= b; }},
      {">>=", [](Lumo<T> &a, const Lumo<t> &b) { a >>= b; }},
      {"min", [](Lumo<T> &a, const Lumo<t> &b) { a.min(b); }},
      {"max", [](Lumo<T> &a, const Lumo<t> &b) { a.max(b); }},
      {"rol", [](Lumo<T> &a, const Lumo<t> &b) { a.rol(b); }},
      {"ror", [](Lumo<T> &a, const Lumo<t> &b) { a.ror(b); }},
      {"pow", [](Lumo<T> &a, const Lumo<t> &b) { a.pow(b); }},
      {"atan2", [](Lumo<T> &a, const Lumo<t> &b) { a.atan2(b); }},
      {"==", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_eq(b); }},
      {"!=", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_neq(b); }},
      {">", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_gt(b); }},
      {">=", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_ge(b); }},
      {"<", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_lt(b); }},
      {"<=", [](Lumo<T> &a, const Lumo<t> &b) { a.operator_le(b); }},
  };
  for (const auto &o : ops) {
    // A copy for the pass to capture, as the table ends with this function.
    const op_t op = o.op;
    passes.push_back({o.name, [op, m](bool is_checked) {
                        const Lumo<T> a = source<T>();
                        // Another seed than a's, so that the two operands differ even when they
                        // have the same type and size.
                        const Lumo<t> b = source<t>((unsigned int)m, 1, 1, 1, 2);
                        // The operator works on a copy, as the check below still needs the values
                        // of a from before it.
                        Lumo<T> got(a, false);
                        op(got, b);
                        // The same operator on one-value images, every 13th value.
                        Lumo<T> one(1);
                        Lumo<t> operand(1);  // set, not filled: a fill stores -0 as +0
                        // The step of 13 has no common factor with the periods 7 and 1000, so the
                        // check meets every value of those operands. Without is_checked the loop
                        // ends at once.
                        for (std::uint64_t i = 0; is_checked && i < a.size(); i += 13) {
                          one[0] = a[i];
                          // The operand starts over every m values: with m = 7, value 26 of a
                          // meets b[5].
                          operand[0] = b[i % m];
                          op(one, operand);
                          // Compared as bytes, since == would reject two equal NaN results and
                          // accept -0 for +0.
                          if (std::memcmp(&one[0], &got[i], sizeof(T))) {
                            // The unary plus promotes character types to int, so that they print
                            // as numbers.
                            ADD_FAILURE() << "value " << i << " differs from the one-value operator: " << +a[i]
                                          << " with " << +b[i % m] << " gives " << +got[i] << ", not " << +one[0];
                            // One report is enough: a wrong operator could otherwise print
                            // thousands of lines.
                            break;
                          }
                        }
                        return bytes_of(got);
                      }});
  }
}

// Copies and assignments of one type; conversions, into new images and into kept buffers.
std::vector<Pass> copy_passes() {
  std::vector<Pass> p;
  p.push_back({"copy constructor", [](bool) { return bytes_of(Lumo<float>(source<float>())); }});
  p.push_back({"copy of bytes", [](bool) { return bytes_of(Lumo<unsigned char>(source<unsigned char>())); }});
  p.push_back({"assignment keeping the buffer", [](bool) {
                 // 42037 x 8 holds the same 336296 values as the source, in another shape, so only
                 // the sizes have to change.
                 Lumo<double> dst(W * H, D * S);
                 dst.assign(source<double>());
                 return bytes_of(dst);
               }});
  p.push_back({"assignment into a view", [](bool) {
                 // The result is read from owner, so what is compared are the bytes written
                 // through the view.
                 Lumo<float> owner(W, H, D, S, 0.f), view(owner, true);
                 view.assign(source<float>());
                 return bytes_of(owner);
               }});
  p.push_back({"copy from a buffer", [](bool) {
                 const Lumo<short> src = source<short>();
                 return bytes_of(Lumo<short>(src.data(), W, H, D, S));
               }});
  // The specials of the source lie outside the range of unsigned char, so this also asks for one
  // definite result for NaN, infinities and large values.
  p.push_back({"float to unsigned char", [](bool) { return bytes_of(Lumo<unsigned char>(source<float>())); }});
  p.push_back({"unsigned char to float", [](bool) { return bytes_of(Lumo<float>(source<unsigned char>())); }});
  p.push_back({"double to int", [](bool) { return bytes_of(Lumo<int>(source<double>())); }});
  p.push_back({"int to float", [](bool) { return bytes_of(Lumo<float>(source<int>())); }});
  p.push_back({"float to bool", [](bool) { return bytes_of(Lumo<bool>(source<float>())); }});
  p.push_back({"unsigned long to double", [](bool) { return bytes_of(Lumo<double>(source<unsigned long>())); }});
  p.push_back({"float to unsigned short, kept buffer", [](bool) {
                 // The sizes in reverse order: again the same number of values, this time with a
                 // conversion.
                 Lumo<unsigned short> dst(S, D, H, W);
                 dst.assign(source<float>());
                 return bytes_of(dst);
               }});
  p.push_back({"double to float, kept buffer", [](bool) {
                 Lumo<float> dst(W, H, D, S);
                 dst.assign(source<double>());
                 return bytes_of(dst);
               }});
  return p;
}

// Fills by one value, by a value image, by listed arguments and by a text of values. These passes
// compare settings with each other; FillsRepeatTheirValues below checks values.
std::vector<Pass> fill_passes() {
  std::vector<Pass> p;
  p.push_back({"fill with a value", [](bool) { return bytes_of(Lumo<float>(W, H, D, S).fill(2.5f)); }});
  // -0 equals 0 but has its sign bit set, so only a comparison of bytes tells which of the two was
  // stored.
  p.push_back({"fill with -0", [](bool) { return bytes_of(Lumo<double>(W, H, D, S).fill(-0.0)); }});
  p.push_back({"fill with a byte", [](bool) { return bytes_of(Lumo<unsigned char>(W, H, D, S).fill(7)); }});
  // All four bytes of this int are 1, so a fill byte by byte can produce it as well.
  p.push_back({"fill with repeated bytes", [](bool) { return bytes_of(Lumo<int>(W, H, D, S).fill(0x01010101)); }});
  p.push_back({"constructor with a value", [](bool) { return bytes_of(Lumo<short>(W, H, D, S, -3)); }});
  // The last length is five more than the image holds, so the end of that source is left unused.
  for (const unsigned int m : {1U, 3U, 1000U, W * H * D * S + 5})
    for (const bool repeat : {true, false})
      p.push_back({"fill from a value image", [m, repeat](bool) {
                     // Without repeat the values from m on keep this 9, so they must be set
                     // beforehand to be comparable.
                     Lumo<float> img(W, H, D, S, 9.f);
                     img.fill(source<float>(m, 1, 1, 1, 3), repeat);
                     return bytes_of(img);
                   }});
  // 17 does not divide 336296: the last repeat stops after two values.
  p.push_back({"get_fill", [](bool) { return bytes_of(Lumo<int>(W, H, D, S).get_fill(source<int>(17, 1, 1, 1))); }});
  p.push_back({"fill with 14 values", [](bool) {
                 return bytes_of(Lumo<short>(W, H, D, S).fill(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14));
               }});
  p.push_back({"fill from a value list", [](bool) {
                 Lumo<float> img(W, H, D, S);
                 // Five values, with both separators in one text.
                 img._fill("1,2.5,-3;4,5", true, false, nullptr, nullptr, "test", nullptr);
                 return bytes_of(img);
               }});
  return p;
}

// Two-image operators, with operands of the same size, repeating, and of other types.
std::vector<Pass> operator_passes() {
  std::vector<Pass> p;
  add_operator_passes<float, float>(p, W * H * D * S);
  add_operator_passes<float, double>(p, 7);
  add_operator_passes<int, int>(p, 1000);
  // One value more than a slice holds, so each repeat starts one place further into its slice than
  // the one before.
  add_operator_passes<unsigned char, float>(p, W * H + 1);
  return p;
}

// Every axis gets appends of equal, unequal and single images, then its splits. The closures take
// axis and nb by value, as the table and loop variables end with this function.
std::vector<Pass> append_split_passes() {
  std::vector<Pass> p;
  // 5 divides neither 331 nor 127, and 3 does not divide the 4 channels, so those splits cannot
  // come out in equal pieces.
  const struct { char axis; std::vector<int> nbs; } splits[] = {
      {'x', {1, 5, -2, -130, 0}}, {'y', {1, 5, -1, -50, 0}}, {'z', {1, 2, -1, 0}}, {'c', {1, 3, -1, -3, 0}}};
  for (const auto &split : splits) {
    const char axis = split.axis;
    p.push_back({"append", [axis](bool) {
                   LumoList<float> list;
                   // The seeds 0, 1 and 2 make three different images, so their order shows in the
                   // result.
                   for (unsigned int l = 0; l < 3; ++l) list.insert(source<float>(W, H, D, S, l));
                   return bytes_of(list.get_append(axis, 0));
                 }});
    p.push_back({"append of images of other sizes", [axis](bool) {
                   // The three images differ in all four sizes, so on any axis some places have no
                   // source value. These are compared too and must come out the same in every
                   // setting.
                   LumoList<unsigned short> list;
                   list.insert(source<unsigned short>(W, H, D, S));
                   list.insert(source<unsigned short>(W / 2, H + 3, 1, S - 1));
                   list.insert(source<unsigned short>(7, 5, 3, 2));
                   return bytes_of(list.get_append(axis, 0.5f));
                 }});
    p.push_back({"append of one image", [axis](bool) {
                   // A local image that is not const, as append changes it in place.
                   Lumo<double> img = source<double>();
                   return bytes_of(img.append(source<double>(W, H, D, S, 4), axis));
                 }});
    for (const int nb : split.nbs)
      p.push_back({"split", [axis, nb](bool) { return bytes_of(source<float>().get_split(axis, nb)); }});
    p.push_back({"split into runs", [axis](bool) { return bytes_of(runs_image().get_split(axis, 0)); }});
  }
  // Outside the loop, as the flat buffer has no axis to go through.
  p.push_back({"split of the flat buffer into runs", [](bool) { return bytes_of(runs_image().get_split('w', 0)); }});
  return p;
}

// Crops inside the image and partly outside it; axis permutations: interleaving, de-interleaving,
// transpositions and the general loop.
std::vector<Pass> crop_permute_passes() {
  std::vector<Pass> p;
  // Columns are cut on both sides, so rows cannot be copied as one block, unlike in the next pass.
  p.push_back({"crop inside", [](bool) { return bytes_of(source<float>().get_crop(3, 2, 0, 1, W - 4, H - 2, 1, 3)); }});
  p.push_back({"crop of whole rows", [](bool) { return bytes_of(source<int>().get_rows(5, H - 9)); }});
  p.push_back({"crop of channels", [](bool) { return bytes_of(source<unsigned char>().get_channels(1, 2)); }});
  // The corner starts before the image at x = -5 and y = -3 and ends past its last column, so the
  // outside values are compared as well.
  p.push_back({"crop partly outside", [](bool) { return bytes_of(source<double>().get_crop(-5, -3, 0, 0, W + 9, H, 1, 3)); }});
  // The closures keep only the pointer, which stays valid because string literals live as long as
  // the program.
  for (const char *order : {"cxyz", "yzcx", "yxzc", "zcxy", "xzyc", "cyzx", "yczx", "xycz"}) {
    p.push_back({"permute_axes", [order](bool) { return bytes_of(source<float>()._permute_axes(order, 0.f)); }});
    p.push_back({"permute_axes of a narrow image", [order](bool) {
                   // Rows of 3 values but 20011 of them per slice, the opposite of the wide image
                   // above. The second argument has the image's pixel type, as in the calls around
                   // it.
                   return bytes_of(source<short>(3, 20011, 2, 2)._permute_axes(order, (short)0));
                 }});
    p.push_back({"permute_axes of one channel", [order](bool) {
                   return bytes_of(source<double>(W, H, D, 1)._permute_axes(order, 0.0));
                 }});
  }
  return p;
}

// The native format: raw and compressed buffers and files, read into other types.
std::vector<Pass> native_passes() {
  std::vector<Pass> p;
  // The list has an empty image between two filled ones, so the format must carry an entry without
  // values and still find the next one.
  const auto list_of = [] {
    LumoList<float> list;
    list.insert(source<float>());
    list.insert(Lumo<float>());
    list.insert(source<float>(W, 9, 1, 1, 5));
    return list;
  };
  for (const bool is_compressed : {false, true}) {
    p.push_back({"serialize", [list_of, is_compressed](bool) { return bytes_of(list_of().get_serialize(is_compressed)); }});
    p.push_back({"unserialize into another type", [list_of, is_compressed](bool) {
                   // Reading float values as int sends NaN, infinities and 5e9 through the
                   // conversion too.
                   return bytes_of(LumoList<int>::get_unserialize(list_of().get_serialize(is_compressed)));
                 }});
    p.push_back({"unserialize from a float buffer", [list_of, is_compressed](bool) {
                   const Lumo<float> buffer(list_of().get_serialize(is_compressed));
                   return bytes_of(LumoList<float>::get_unserialize(buffer));
                 }});
    p.push_back({"file written and read into another type", [list_of, is_compressed](bool) {
                   std::FILE *const f = std::tmpfile();
                   list_of()._save_lumo(f, nullptr, is_compressed);
                   // Back to the start for reading. The C standard also asks for such a
                   // positioning call between writing and reading one stream.
                   std::rewind(f);
                   LumoList<double> loaded;
                   loaded._load_lumo(f, nullptr);
                   // Closing also deletes the temporary file, so repeated runs leave nothing
                   // behind.
                   std::fclose(f);
                   return bytes_of(loaded);
                 }});
  }
  return p;
}

// Each pass under every setting gives the bytes it gives on the calling thread alone.
void expect_same_bytes_everywhere(const std::vector<Pass> &passes) {
  for (const Pass &pass : passes) {
    // Adds the name of the pass to any failure reported within this turn of the loop, including
    // those from its own check.
    SCOPED_TRACE(pass.name);
    std::string reference;
    {
      parallel_settings restore;
      // Mode 0 refuses parallel work whatever the condition says, so the reference comes from the
      // calling thread alone. The block ends restore before settings begins.
      lumo::_openmp_mode(0, true);
      reference = pass.run(true);
    }
    parallel_settings settings;
    settings.each([&] {
      const std::string got = pass.run(false);
      // EXPECT_TRUE with sizes only: EXPECT_EQ would print both texts, over a megabyte each for a
      // float image.
      EXPECT_TRUE(got == reference) << "results differ (" << got.size() << " and " << reference.size() << " bytes)";
    });
  }
}

}  // namespace

// A pass that differs is reported and the next ones still run, here and in the tests below.
TEST(ParallelPasses, CopiesAndConversions) { expect_same_bytes_everywhere(copy_passes()); }
TEST(ParallelPasses, Fills) { expect_same_bytes_everywhere(fill_passes()); }
// 22 operators on four pairs of types, 88 passes in all.
TEST(ParallelPasses, TwoImageOperators) { expect_same_bytes_everywhere(operator_passes()); }
TEST(ParallelPasses, AppendAndSplit) { expect_same_bytes_everywhere(append_split_passes()); }
TEST(ParallelPasses, CropsAndPermutations) { expect_same_bytes_everywhere(crop_permute_passes()); }
TEST(ParallelPasses, NativeBuffersAndFiles) { expect_same_bytes_everywhere(native_passes()); }

// The serial recurrences the fills replace, written plainly.
TEST(ParallelPasses, FillsRepeatTheirValues) {
  parallel_settings settings;
  settings.each([] {
    // Periods on both sides of 256, and a prime one. From 255 on none divides 336296, so the last
    // repeat is cut.
    for (const unsigned int m : {1U, 2U, 255U, 256U, 257U, 4099U}) {
      const Lumo<int> values = source<int>(m, 1, 1, 1, 8);
      // Starts at -1 so that places the fill leaves out can show up.
      Lumo<int> img(W, H, D, S, -1);
      img.fill(values, true);
      for (std::uint64_t i = 0; i < img.size(); ++i)
        if (img[i] != values[i % m]) {
          ADD_FAILURE() << "period " << m << ": value " << i;
          break;
        }
      Lumo<int> partial(W, H, D, S, -1);
      // Without repeat only the first m values change: for m = 255, value 254 is taken from the
      // source and value 255 is still -1.
      partial.fill(values, false);
      for (std::uint64_t i = 0; i < img.size(); ++i)
        if (partial[i] != (i < m ? values[i] : -1)) {
          ADD_FAILURE() << "no repeat, period " << m << ": value " << i;
          break;
        }
    }
    Lumo<float> list(W, H, D, S);
    list._fill("1,2,3", true, false, nullptr, nullptr, "test", nullptr);
    // The text repeats like a value image: value 4 is 1 + 4 % 3 = 2.
    for (std::uint64_t i = 0; i < list.size(); ++i)
      if (list[i] != (float)(1 + i % 3)) {
        ADD_FAILURE() << "value list: value " << i;
        break;
      }
    const Lumo<float> zero(W, H, D, S, -0.0f);
    for (const float v : zero)
      if (std::signbit(v)) {
        ADD_FAILURE() << "-0 is stored as +0";
        break;
      }
  });
}

// The values a copy, a conversion and an append give, value by value.
TEST(ParallelPasses, CopiesConversionsAndAppendsHoldTheirValues) {
  const Lumo<float> src = source<float>();
  parallel_settings settings;
  settings.each([&] {
    const Lumo<float> copy(src);
    // Compared as bytes, because the source holds NaN values, which are unequal to themselves.
    EXPECT_EQ(std::memcmp(copy.data(), src.data(), src.size() * sizeof(float)), 0);
    const Lumo<unsigned char> converted(src);
    // value_cast applied to one value at a time is the reference for the whole-image conversion.
    for (std::uint64_t i = 0; i < src.size(); ++i)
      if (converted[i] != lumo::value_cast<unsigned char>(src[i])) {
        ADD_FAILURE() << "conversion: value " << i;
        break;
      }
    LumoList<float> list;
    list.insert(src);
    list.insert(src, ~0U, true);
    // Both entries hold the values of src, so the result is src twice, side by side.
    const Lumo<float> appended = list.get_append('x', 0);
    // The loops below read up to column 2 * W - 1, so a wrong width has to end this run first.
    ASSERT_EQ(appended.width(), 2 * (int)W);
    for (unsigned int c = 0; c < S; ++c)
      for (unsigned int z = 0; z < D; ++z)
        for (unsigned int y = 0; y < H; ++y)
          for (unsigned int x = 0; x < 2 * W; ++x) {
            // Column 400 of the result is column 400 - 331 = 69 of the source.
            const float a = appended(x, y, z, c), b = src(x % W, y, z, c);
            if (std::memcmp(&a, &b, sizeof(float))) {
              ADD_FAILURE() << "append: value at " << x << "," << y << "," << z << "," << c;
              // Leaves all four loops after the first difference; the remaining settings still
              // run.
              return;
            }
          }
  });
}

// Image-list management: keep, remove, move, reverse, name, shared, serialize, unserialize, endian.
#include <cstring>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// Five one-value images named a to e, holding 0 to 4.
std::vector<test_image> five() {
  // Each value equals the position in the list, so an expected list shows directly where each
  // image came from.
  return {named("a", image(1, 1, 1, 1, {0})), named("b", image(1, 1, 1, 1, {1})), named("c", image(1, 1, 1, 1, {2})),
          named("d", image(1, 1, 1, 1, {3})), named("e", image(1, 1, 1, 1, {4}))};
}
// n must be at most 5: a larger value would make resize append default-constructed images.
std::vector<test_image> first(unsigned int n) {
  std::vector<test_image> res = five();
  res.resize(n);
  return res;
}
test_image one(const char *name, float value) { return named(name, image(1, 1, 1, 1, {value})); }

}  // namespace

// Cases that start with "v -" compare the images, the others the log. An empty expected list alone
// claims nothing, since "rm[1]" leaves two images; the closing true is what asks for an empty
// result. A "+" form appends its result after the originals, so "+rm[0]" on two images counts 2 +
// 1 = 3. Copies made by +k get a "~", those of +rm and +rv keep their names.
TEST(ImageList, KeepRemoveReverse) {
  const line_case cases[] = {
      {"v - k[1,3]", five(), {one("b", 1), one("d", 3)}},
      {"v - +k[1,3]", five(), {one("a", 0), one("b", 1), one("c", 2), one("d", 3), one("e", 4), one("b~", 1), one("d~", 3)}},
      {"k[1,3]", five(), {}, nullptr, "[frov]-5./ Keep images [1,3] (2 images left).", no_error},
      {"v - k[]", five(), {}, nullptr, nullptr, no_error, nullptr, true},
      {"v - rm[0]", first(1), {}, nullptr, nullptr, no_error, nullptr, true},
      {"rm[0]", first(1), {}, nullptr, "[frov]-1./ Remove image [0] (0 images left).", no_error},
      {"rm[1]", first(3), {}, nullptr, "[frov]-3./ Remove image [1] (2 images left).", no_error},
      {"+rm[0]", first(2), {}, nullptr, "[frov]-2./ Remove image [0] (3 images left).", no_error},
      {"v - rm[1,3,4]", five(), {one("a", 0), one("c", 2)}},
      {"v - +rm[0]", first(2), {one("a", 0), one("b", 1), one("b", 1)}},
      {"v - rv", first(4), {one("d", 3), one("c", 2), one("b", 1), one("a", 0)}},
      {"v - rv[0,2]", first(3), {one("c", 2), one("b", 1), one("a", 0)}},
      {"v - +rv[0,1]", first(2), {one("a", 0), one("b", 1), one("b", 1), one("a", 0)}},
      {"rv", first(2), {}, nullptr, "[frov]-2./ Reverse positions of images [0,1].", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ImageList, Move) {
  // A position is a gap in the list as it was before the move, so with three images 0 is the front
  // and 3 the end. Negative positions count from the end: -1 is 3 - 1 = 2, which puts a between b
  // and c. A percentage is taken of the count, so 50% of four is 2, and 2.5 is rounded to 3.
  // Selected images keep their order and land together: [0,2] to 4 gives b, d, a, c, e. The "+"
  // form keeps the old list and appends the rearranged one.
  const line_case cases[] = {
      {"v - mv[0] 2", first(3), {one("b", 1), one("a", 0), one("c", 2)}},
      {"v - mv[0] 3", first(3), {one("b", 1), one("c", 2), one("a", 0)}},
      {"v - mv[-1] 0", first(3), {one("c", 2), one("a", 0), one("b", 1)}},
      {"v - mv[0] -1", first(3), {one("b", 1), one("a", 0), one("c", 2)}},
      {"v - mv[0] 50%", first(4), {one("b", 1), one("a", 0), one("c", 2), one("d", 3)}},
      {"v - mv[0,2] 4", five(), {one("b", 1), one("d", 3), one("a", 0), one("c", 2), one("e", 4)}},
      {"v - mv[3,4] 0", five(), {one("d", 3), one("e", 4), one("a", 0), one("b", 1), one("c", 2)}},
      {"v - +mv[0] 2", first(3), {one("a", 0), one("b", 1), one("c", 2), one("b", 1), one("a", 0), one("c", 2)}},
      {"mv[0] 2.5", first(3), {}, nullptr, "[frov]-3./ Move image [0] to position 3.", no_error},
      {"v - mv[0] 4", first(3), first(3), nullptr, nullptr,
       "*** Error in ./ *** Command 'move': Invalid position '4' (not in range -3...2).", "move"},
      {"v - mv[0] -4", first(3), first(3), nullptr, nullptr,
       "*** Error in ./ *** Command 'move': Invalid position '-4' (not in range -3...2)."},
      // Not a number, or a number with no integer position: the lists stay as they were.
      {"v - mv[0] abc", first(3), first(3), nullptr, nullptr, "*** Error in ./ *** Command 'move': Invalid argument 'abc'.", "move"},
      {"v - mv[0] nan", first(3), first(3), nullptr, nullptr, "*** Error in ./ *** Command 'move': Invalid argument 'nan'."},
      {"v - mv[0] 1e20", first(3), first(3), nullptr, nullptr, "*** Error in ./ *** Command 'move': Invalid argument '1e20'."},
      {"v - mv[0] 1e39%", first(3), first(3), nullptr, nullptr, "*** Error in ./ *** Command 'move': Invalid argument '1e39%'."},
      {"v - mv[0]", first(3), first(3), nullptr, nullptr, "*** Error in ./ *** Command 'move': Invalid argument ''."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ImageList, Name) {
  // The argument is split at commas only when several images are selected, so one image can be
  // named "a,b". Too few names start over (p, q, p) and surplus names are ignored. Braces are not
  // evaluated: "{1+1}" stays as typed. There is no "+" form.
  const line_case cases[] = {
      {"v - nm[0,1] a,b,c", first(2), {one("a", 0), one("b", 1)}},
      {"v - nm[0,1,2] x", first(3), {one("x", 0), one("x", 1), one("x", 2)}},
      {"v - nm[0,1,2] p,q", first(3), {one("p", 0), one("q", 1), one("p", 2)}},
      {"v - nm[0] a,b", first(1), {one("a,b", 0)}},
      {"v - nm \"{1+1}\"", first(1), {one("{1+1}", 0)}},
      // Nothing but commas (or nothing) gives every image one empty name.
      {"v - nm[0,1] ,,", first(2), {one("", 0), one("", 1)}},
      {"v - nm[0,1] \"\"", first(2), {one("", 0), one("", 1)}},
      {"nm[0,1] x,y", first(2), {}, nullptr, "[frov]-2./ Set names of images [0,1] to 'x,y'.", no_error},
      {"nm[0] x", first(1), {}, nullptr, "[frov]-1./ Set name of image [0] to 'x'.", no_error},
      {"v - +nm[0] x", first(1), {}, nullptr, nullptr,
       "*** Error in ./ *** Unknown command or filename '+nm[0]'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ImageList, Shared) {
  // Values are stored channel after channel: channel 0 is 1,2, channel 1 is 3,4 and channel 2 is
  // 5,6.
  const test_image rgb = named("p", image(2, 1, 1, 3, {1, 2, 3, 4, 5, 6}));
  // The number of values decides what is shared: one is a channel, two a range of channels, three
  // a range of slices in a channel, four a range of rows in a slice and channel, five a range of x
  // in a row, slice and channel. For m, "1,1,0,1" is row 1 of slice 0 in channel 1, so the 7 and 8
  // become 0. Without an argument the whole image is shared. Filling the view must change the
  // source, which proves that no copy was made.
  const line_case cases[] = {
      // A view sees what is written through the other, both ways.
      {"v - sh[0] fill[1] 7", {one("a", 0)}, {one("a", 7), one("a~", 7)}},
      {"v - sh[0] 0 fill[1] 9", {rgb}, {named("p", image(2, 1, 1, 3, {9, 9, 3, 4, 5, 6})), named("p~", image(2, 1, 1, 1, {9}))}},
      {"v - sh[0] 0,100% fill[1] 0", {rgb}, {named("p", image(2, 1, 1, 3, {0})), named("p~", image(2, 1, 1, 3, {0}))}},
      {"v - sh[0] 1,2,0 fill[1] 8", {named("v", image(1, 1, 4, 1, {1, 2, 3, 4}))},
       {named("v", image(1, 1, 4, 1, {1, 8, 8, 4})), named("v~", image(1, 1, 2, 1, {8}))}},
      {"v - sh[0] 1,1,0,1 fill[1] 0", {named("m", image(2, 2, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}))},
       {named("m", image(2, 2, 1, 2, {1, 2, 3, 4, 5, 6, 0, 0})), named("m~", image(2, 1, 1, 1, {0}))}},
      {"v - sh[0] 1,2,0,0,0 fill[1] 0", {named("r", image(4, 1, 1, 1, {1, 2, 3, 4}))},
       {named("r", image(4, 1, 1, 1, {1, 0, 0, 4})), named("r~", image(2, 1, 1, 1, {0}))}},
      {"sh[0] 2", {rgb}, {}, nullptr, "[frov]-1./ Insert shared buffer from channel 2 of image [0].", no_error},
      {"sh 0,100%", {rgb, rgb}, {}, nullptr,
       "[frov]-2./ Insert shared buffers from channels (0->100%) of images [0,1].", no_error},
      {"sh[0] u", {rgb}, {}, "", "[frov]-1./ Insert shared buffer from image [0].\n[frov]-2./ Set status to ''.", no_error},
      // No minus sign: the argument is no coordinate and runs next.
      {"v - sh[0] -1", {one("a", 0)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Unknown command or filename '-1' (did you mean '-%' ?)."},
      {"v - sh[0] 1e20", {one("a", 0)}, {one("a", 0)}, nullptr, nullptr,
       "*** Error in ./ *** Command 'shared': Invalid argument '1e20'.", "shared"},
  };
  for (const line_case &c : cases) expect_line(c);
  // Channel 3 is outside 0 to 2. The number is well formed, so the failure comes from taking the
  // subset, and the message names the command as typed, 'sh', not 'shared'.
  const line_result res = run_line("v - sh[0] 3", {rgb});
  // rfind with position 0 can match only at the start, so this is a prefix test; the middle of the
  // message is left open.
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'sh': ", 0), 0U) << res.error;
  EXPECT_NE(res.error.find("shared-memory subset"), std::string::npos) << res.error;
}

// Views of a buffer that goes away take their own copy first; no image ever reads freed memory.
TEST(ImageList, ViewsOutliveTheirSource) {
  const test_image src = named("s", image(2, 1, 1, 1, {5, 6}));
  // Removing, dropping by keep, or replacing a source by its serialized buffer all end its values
  // while a view still points at them. Setting one value afterwards must give 7,6: the 6 shows
  // that the old values were copied first. After "+rm[0] rm[0]" there are two images, and filling
  // the first must leave 5,6 in the second, so they no longer share anything.
  const line_case cases[] = {
      {"v - sh rm[0] fill 1", {src}, {named("s~", image(2, 1, 1, 1, {1}))}},
      {"v - sh rm[0] =[0] 7", {src}, {named("s~", image(2, 1, 1, 1, {7, 6}))}},
      {"v - sh[0] 1 k[1] fill 2", {named("p", image(2, 1, 1, 3, {1, 2, 3, 4, 5, 6}))}, {named("p~", image(2, 1, 1, 1, {2}))}},
      {"v - sh sh[1] rm[0] fill 3", {src}, {named("s~", image(2, 1, 1, 1, {3})), named("s~", image(2, 1, 1, 1, {3}))}},
      {"v - sh[0] serialize[0] rm[0] fill 4", {src}, {named("s~", image(2, 1, 1, 1, {4}))}},
      {"v - sh[0] serialize[0] unserialize[0] rm[1] fill[0] 9", {src}, {named("s", image(2, 1, 1, 1, {9}))}},
      {"v - sh[0] +rm[0] rm[0] fill[0] 1", {src},
       {named("s~", image(2, 1, 1, 1, {1})), named("s~", image(2, 1, 1, 1, {5, 6}))}},
      // A view moved elsewhere in the list stays a view.
      {"v - sh mv[1] 0 fill[0] 8", {src}, {named("s~", image(2, 1, 1, 1, {8})), named("s", image(2, 1, 1, 1, {8}))}},
      // +move: the copy of the list in front keeps its views (of the buffer that moved on), the
      // moved part owns its values.
      {"v - sh +mv[0] 2 fill[1] 0", {src},
       {named("s", image(2, 1, 1, 1, {5, 6})), named("s~", image(2, 1, 1, 1, {0})), named("s~", image(2, 1, 1, 1, {5, 6})),
        named("s", image(2, 1, 1, 1, {0}))}},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ImageList, SerializeUnserialize) {
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2})), b = named("b", image(1, 1, 1, 1, {300}));
  // The argument is datatype, compression flag and names flag. Without names, the images that come
  // back are called after the buffer, "a" and then "a~". As uchar, 300 comes back as 300 - 256 =
  // 44. The "+" form appends one buffer behind the originals, so it is image [1 + 1] = [2] for two
  // images. An empty selection does nothing and takes no argument, so "u ok" still runs.
  const line_case cases[] = {
      {"v - serialize unserialize", {a, b}, {a, b}},
      {"v - serialize auto,1,0 unserialize", {a, b}, {named("a", image(2, 1, 1, 1, {1, 2})), named("a~", image(1, 1, 1, 1, {300}))}},
      // Values convert to the datatype by the library's rule (300 keeps its low byte).
      {"v - serialize uchar,0,1 unserialize", {a, b}, {a, named("b", image(1, 1, 1, 1, {44}))}},
      {"v - serialize double unserialize", {a, b}, {a, b}},
      {"v - +serialize[1] unserialize[2]", {a, b}, {a, b, b}},
      {"v - +serialize unserialize[2]", {a, b}, {a, b, a, b}},
      // Empty names stay names: the names that follow keep their images.
      {"v - nm[0] \"\" serialize unserialize", {a, b}, {named("", image(2, 1, 1, 1, {1, 2})), b}},
      {"v - serialize[] u ok", {a, b}, {a, b}, "ok"},
      // Bytes of a UTF-8 name survive a datatype without negative values.
      {"v - nm[0] \xc3\xa9 serialize uchar unserialize", {a}, {named("\xc3\xa9", image(2, 1, 1, 1, {1, 2}))}},
      {"serialize", {a, b}, {}, nullptr,
       "[frov]-2./ Serialize named images [0,1] as compressed buffers, with datatype 'auto'.", no_error},
      {"serialize[0] float,0,0", {a}, {}, nullptr,
       "[frov]-1./ Serialize image [0] as a uncompressed buffer, with datatype 'float'.", no_error},
      {"unserialize[1]", {a, b}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'unserialize': frovList<float>::get_unserialize(): Lumo header not found in serialized buffer."},
  };
  for (const line_case &c : cases) expect_line(c);

  // A datatype that is none leaves the argument to run next, with the defaults.
  const line_result bad = run_line("serialize uchar,2", {a});
  // The type word is valid but 2 is no flag, so the argument is refused as a whole: the command
  // runs with 'auto' and not with 'uchar'.
  EXPECT_NE(bad.console.find("Serialize named image [0] as a compressed buffer, with datatype 'auto'."), std::string::npos)
      << bad.console;
  EXPECT_EQ(bad.error, "*** Error in ./ *** Unknown command or filename 'uchar,2'.");

  // The buffer of "uchar,0": the native list format, uncompressed, names image last.
  const line_result raw = run_line("v - serialize uchar,0", {a, b});
  // Both images are packed into one, and the loop below reads that one.
  ASSERT_EQ(raw.images._count, 1U);
  std::string bytes;
  // The buffer is an image with one byte of the stream in each float value, so casting each back
  // rebuilds the text.
  for (const float v : raw.images[0]) bytes += (char)v;
  // The count is 3 for two images because the names are stored as an extra image.
  EXPECT_EQ(bytes.rfind("3 unsigned_char ", 0), 0U) << bytes.substr(0, 40);
  // No pixel or name in this test has the byte value of '#', so finding one would point to the
  // headers.
  EXPECT_EQ(bytes.find('#'), std::string::npos);
  // The buffer takes the name of the first image packed into it.
  EXPECT_STREQ(raw.names[0]._data, "a");
}

TEST(ImageList, Endian) {
  // 1.0f is 0x3F800000; its bytes reversed are 0x0000803F.
  float swapped;
  const unsigned int bits = 0x0000803F;
  // Copying the bytes gives a float with exactly these bits without breaking the aliasing rules.
  // The result is a denormal number, far below the normal range.
  std::memcpy(&swapped, &bits, 4);
  // A value is converted to the named type, its bytes are reversed, and the result is stored as a
  // float again: as short, 1 is 0x0001 and becomes 0x0100 = 256, and 2 becomes 512. A one-byte
  // type has nothing to swap, so 7 stays 7. Without a type the float's own bytes are reversed; "u"
  // is no type name, so "u x" runs next and sets the status. A type name with a space must be
  // quoted to stay one argument.
  const line_case cases[] = {
      {"v - endian u x", {one("a", 1)}, {one("a", swapped)}, "x"},
      {"v - endian short", {one("a", 1)}, {one("a", 256)}},
      {"v - endian uchar", {one("a", 7)}, {one("a", 7)}},
      {"v - +endian[0] \"unsigned short\"", {one("a", 2)}, {one("a", 2), one("a~", 512)}},
      {"endian double", {one("a", 0)}, {}, nullptr,
       "[frov]-1./ Invert data endianness of image [0], with assumed pixel type 'double'.", no_error},
      {"endian u x", {one("a", 0)}, {}, nullptr,
       "[frov]-1./ Invert data endianness of image [0].\n[frov]-1./ Set status to 'x'.", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

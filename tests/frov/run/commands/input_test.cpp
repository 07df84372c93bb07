// The input command and the input of items that are no command: empty images, copies, new
// images of given sizes, values and formulas, arrays, positions, and files that can not be read.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
// Name and value both mark the image, so a position test can tell an old image that moved from a
// new one put in front of it.
test_image one(const char *name, float value) { return named(name, image(1, 1, 1, 1, {value})); }
}  // namespace

// Each row gives the line, the images before it and the images expected after it. Copies take the
// source's name with `~` added, while formulas and value lists name the new image after their own
// text, so the names show which form the item was read as.
TEST(Input, Forms) {
  // The sizes differ on purpose: a is two pixels wide and b is one, so a copy of the wrong image
  // shows in its shape as well as in its values.
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2})), b = named("b", image(1, 1, 1, 1, {3}));
  // A size may be a number, a percentage or an image whose size on that axis is taken: in
  // `200%,[0],300%` the width is 200% of 1, the height is that of a, 1, and the depth is 300% of
  // 1, giving 2x1x3x1. Values start after the fourth size, so `3,1,1,1,1,2,3` holds 1, 2, 3. A
  // copy count is rounded, 1.6 to 2. In an array `,` steps along x, `;` along y, `/` along z and
  // `^` to the next channel, and short rows are filled with 0: `(1;2,3/4)` becomes 2x2x2 with
  // 1,0,2,3,4,0,0,0.
  const line_case cases[] = {
      {"v - 0", {}, {named("[empty]", image(0, 0, 0, 0))}},
      {"v - i 0", {}, {named("[empty]", image(0, 0, 0, 0))}},
      {"v - 1", {}, {image(1, 1, 1, 1)}},
      {"v - 2,3,1,2", {}, {image(2, 3, 1, 2)}},
      {"v - 50%", {}, {image(1, 1, 1, 1)}},
      {"v - 640,480 50%,50%", {}, {image(640, 480, 1, 1), image(320, 240, 1, 1)}},
      // Percentages are of the last image when the token is read: here the new 1x1 image.
      {"v - 1 200%,[0],300%", {a}, {a, image(1, 1, 1, 1), image(2, 1, 3, 1)}},
      {"v - [0]", {a}, {a, named("a~", image(2, 1, 1, 1, {1, 2}))}},
      {"v - [0,1]x2", {a, b}, {a, b, named("a~", image(2, 1, 1, 1, {1, 2})), named("b~", image(1, 1, 1, 1, {3})),
                              named("a~", image(2, 1, 1, 1, {1, 2})), named("b~", image(1, 1, 1, 1, {3}))}},
      {"v - [-1]x1.6", {a}, {a, named("a~", image(2, 1, 1, 1, {1, 2})), named("a~", image(2, 1, 1, 1, {1, 2}))}},
      {"v - 3,1,1,1,1,2,3", {}, {named("[image of '1,2,3']", image(3, 1, 1, 1, {1, 2, 3}))}},
      {"v - 2,2,1,1,'x+y'", {}, {named("[image of 'x+y']", image(2, 2, 1, 1, {0, 1, 1, 2}))}},
      {"v - 2,1,1,1,i#0+x", {a}, {a, named("[image of 'i#0+x']", image(2, 1, 1, 1, {1, 3}))}},
      {"v - (1,2;3,4)", {}, {named("(1,2;3,4)", image(2, 2, 1, 1, {1, 2, 3, 4}))}},
      {"v - (1,2;3,4^5,6;7,8)", {}, {named("(1,2;3,4^5,6;7,8)", image(2, 2, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}))}},
      {"v - (1;2,3/4)", {}, {named("(1;2,3/4)", image(2, 2, 2, 1, {1, 0, 2, 3, 4, 0, 0, 0}))}},
      {"v - (-1.5e1,inf)", {}, {named("(-1.5e1,inf)", image(2, 1, 1, 1, {-15, INFINITY}))}},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Input, Positions) {
  const std::vector<test_image> pqr = {one("p", 1), one("q", 2), one("r", 3)};
  // Positions count in the list as it was before the command: `i[0,2] 1` puts one image before p
  // and the other before r, although r has already moved when the second goes in. Three images
  // leave four places, so 3 appends and 4 is refused with the range -4...3. An empty selection
  // appends too, and a name that matches no image appends the new one under that name.
  const line_case cases[] = {
      {"v - i[0,2] 1", pqr, {image(1, 1, 1, 1), one("p", 1), one("q", 2), image(1, 1, 1, 1), one("r", 3)}},
      {"v - i[0,2] (5,6)", pqr,
       {named("(5,6)", image(2, 1, 1, 1, {5, 6})), one("p", 1), one("q", 2), named("(5,6)", image(2, 1, 1, 1, {5, 6})),
        one("r", 3)}},
      {"v - i[1] [-1]", pqr, {one("p", 1), one("r~", 3), one("q", 2), one("r", 3)}},
      {"v - i[3] 1", pqr, {one("p", 1), one("q", 2), one("r", 3), image(1, 1, 1, 1)}},
      {"v - i[] 1", pqr, {one("p", 1), one("q", 2), one("r", 3), image(1, 1, 1, 1)}},
      {"v - i[foo] 1", pqr, {one("p", 1), one("q", 2), one("r", 3), named("foo", image(1, 1, 1, 1))}},
      {"v - -input 1", {}, {image(1, 1, 1, 1)}},
      {"v - i[4] 1", pqr, pqr, nullptr, nullptr,
       "*** Error in ./ *** Command 'i': Invalid selection [4] (contains indice '4', not in range -4...3)."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Input, LogLines) {
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2}));
  // The formula has 40 + 1 + 40 = 81 characters, long enough to be shortened in the log.
  const std::string long_values = "4,1,1,1," + std::string(40, '1') + "+" + std::string(40, '2');
  // The log keeps the first 32 and the last 34 characters around `(...)`, so 81 characters become
  // 71 and the `+` falls in the part left out.
  const std::string long_log = "[frov]-0./ Input image at position 0, with values '" + std::string(32, '1') + "(...)" +
                               std::string(34, '2') + "' (1 image 4x1x1x1).";
  // Without the leading `v -` the log is printed. The number after `[frov]-` is the count of
  // images before the item runs, which is also the position a plain item is given, as it goes to
  // the end. The list after the line is left empty even where images remain, since these rows are
  // about the text. Two new images are both listed, but of three the middle one is replaced by
  // `(...)`.
  const line_case cases[] = {
      {"0", {}, {}, nullptr, "[frov]-0./ Input empty image at position 0 (1 image 0x0x0x0).", no_error},
      {"i 3,2", {}, {}, nullptr, "[frov]-0./ Input black image at position 0 (1 image 3x2x1x1).", no_error},
      {"i[0,1] 1", {a}, {}, nullptr, "[frov]-1./ Input black image at positions 0,1 (1 image 1x1x1x1).", no_error},
      {"[0]", {a}, {}, nullptr, "[frov]-1./ Input copy of image [0] at position 1 (1 image 2x1x1x1).", no_error},
      {"[0]x3", {a}, {}, nullptr,
       "[frov]-1./ Input 3 copies of image [0] at position 1 (3 images [0] = 2x1x1x1, (...),[2] = 2x1x1x1).", no_error},
      {"[0]x2", {a}, {}, nullptr,
       "[frov]-1./ Input 2 copies of image [0] at position 1 (2 images [0] = 2x1x1x1, [1] = 2x1x1x1).", no_error},
      {"2,1,1,1,'x'", {}, {}, nullptr, "[frov]-0./ Input image at position 0, with values 'x' (1 image 2x1x1x1).", no_error},
      {long_values.c_str(), {}, {}, nullptr, long_log.c_str(), no_error},
      {"(1,2)", {}, {}, nullptr, "[frov]-0./ Input image at position 0, with values (1,2) (1 image 2x1x1x1).", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Input, Errors) {
  const test_image a = named("a", image(2, 1, 1, 1, {1, 2}));
  // As a size reference this image gives a width of 0, which makes `[0],2` an invalid argument.
  const test_image empty = named("e", image(0, 0, 0, 0));
  // An item that has the shape of a known form but a value out of range fails as an invalid
  // argument of `input`, whether it was written bare, with `i` or in full. So `(1)x)`, which opens
  // and closes like an array, is an invalid argument, while `(1,2` is tried as a file name. A bare
  // name may get a suggestion, but after `i` the error speaks of a filename alone.
  const line_case cases[] = {
      {"v - [0]x0", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '[0]x0'.", "input"},
      {"v - i [0]x-1", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '[0]x-1'."},
      {"v - i [0]x1e20", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '[0]x1e20'."},
      {"v - 1e20", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '1e20'."},
      {"v - i 2,inf", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '2,inf'."},
      {"v - i 1e38%", {a}, {a}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '1e38%'."},
      {"v - i [0],2", {empty}, {empty}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '[0],2'."},
      {"v - ()", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '()'."},
      {"v - (1,,2)", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '(1,,2)'."},
      {"v - (1:2)", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '(1:2)'."},
      {"v - (1)x)", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'input': Invalid argument '(1)x)'."},
      // Texts that are none of the forms are file names, and no file can be read yet.
      {"v - 0.5", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '0.5' (did you mean 'w5' ?)."},
      {"v - (1,2", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '(1,2' (did you mean 'log2' ?)."},
      {"v - -3", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '-3' (did you mean '-%' ?)."},
      {"v - i nofile.png", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown filename 'nofile.png'.", ""},
      {"v - blurr", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'blurr' (did you mean 'blur' ?)."},
      {"v - +blurr", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '+blurr' (did you mean '+blur' ?)."},
      {"v - +input 1", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Unknown command or filename '+input'."},
      {"v - i", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown filename ''."},
  };
  for (const line_case &c : cases) expect_line(c);
  // A formula that fails is the library's error, named by the command when the item had one.
  for (const char *line : {"v - input 2,1,1,1,'x+'", "v - 2,1,1,1,'x+'"}) {
    const line_result res = run_line(line);
    // Both lines begin with the four characters `v - `, so the character at offset 4 is the first
    // of the item: `i` for the written command, `2` for the bare item.
    const char *const start = *(line + 4) == 'i' ? "*** Error in ./ *** Command 'input': frov<float>::fill(): "
                                                 : "*** Error in ./ *** frov<float>::fill(): ";
    // A search from the end limited to position 0 can match at the start alone, so this tests a
    // prefix and leaves the rest of the library's message open.
    EXPECT_EQ(res.error.rfind(start, 0), 0U) << res.error;
    // The image must not stay in the list when filling it fails.
    EXPECT_EQ(res.images._count, 0U);
  }
}

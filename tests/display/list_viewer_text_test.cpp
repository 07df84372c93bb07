// Tests of the list viewer's texts: the names text of a list of names and the list description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoList;

// Checks the two texts a list can produce, first the joined names and then the printed
// description. The names tests build lists of char images with names_of and compare the string
// that __display returns. The description tests capture the console around _print_description,
// then pick out the image numbers or search for the size text.
LumoList<char> names_of(const std::vector<std::string> &names) {
  LumoList<char> list;
  for (const std::string &n : names) {
    // The marker stands for an image without any data, which must still keep its place: a, none
    // and c join to "a, , c (#3)".
    if (n == "<none>") list.insert(Lumo<char>());
    else list.insert(Lumo<char>(n.c_str(), (unsigned int)n.size() + 1, 1, 1, 1, false));
  }
  return list;
}

TEST(ListNamesText, JoinsShortensAndCounts) {
  std::vector<std::string> hundred;
  std::string joined;
  for (int i = 0; i < 100; ++i) {
    // Each name has 10 characters, so 100 of them with 99 two-character separators make 1000 + 198
    // = 1198.
    hundred.push_back(lumo_test::format("name%06d", i));
    joined += hundred.back() + (i < 99 ? ", " : "");
  }
  ASSERT_EQ(joined.size(), 1198u);
  const struct {
    std::vector<std::string> names;
    // A joined text that is too long keeps its first 62 and last 61 characters around "(...)", 128
    // in total, before the count is added. The count appears from two names on, and a name ends at
    // its first zero character, so "ab\0cd" gives "ab".
    std::string text;
  } cases[] = {
      {{"a", "bb", "ccc"}, "a, bb, ccc (#3)"},
      {{"solo"}, "solo"},
      {{}, ""},
      {{"a", "<none>", "c"}, "a, , c (#3)"},
      {{std::string("ab\0cd", 5)}, "ab"},
      {hundred, joined.substr(0, 62) + "(...)" + joined.substr(1198 - 61) + " (#100)"},
  };
  for (const auto &c : cases) {
    const Lumo<char> text = names_of(c.names).__display();
    // Even a list without names returns an image, holding just the terminator, so callers can read
    // it as a C string.
    ASSERT_FALSE(text.is_empty());
    EXPECT_EQ(text[text.size() - 1], 0);
    EXPECT_EQ(std::string(text.data()), c.text);
  }
}

// The lines of the description, and its first line.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  // Only lines closed by a newline are returned; text after the last newline is dropped.
  std::size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) lines.push_back(text.substr(start, end - start)), start = end + 1;
  return lines;
}

TEST(ListDescription, FirstAndLastFourImagesOfLongLists) {
  // 8 is the largest count shown in full. 9 and 10 leave out one and two images in the middle.
  for (const unsigned int count : {8u, 9u, 10u}) {
    LumoList<float> list;
    list.assign(count, 2, 2, 1, 1);
    for (unsigned int l = 0; l < count; ++l) list[l].fill((float)l);
    // Must exist before the call that prints, since its text is read back right after.
    lumo_test::ConsoleCapture capture;
    list._print_description("My list");
    const std::vector<std::string> lines = lines_of(capture.text());
    std::vector<std::string> shown;
    for (const std::string &line : lines) {
      if (line == "  ...") shown.push_back("...");
      else if (line.rfind("  ", 0) == 0 && line.find("\033[1m[") != std::string::npos) {
        // The escape sequence before the bracket is 4 characters long, so start lands on the
        // bracket itself and the text cut out below is "[0]", brackets included.
        const std::size_t start = line.find("\033[1m[") + 4;
        shown.push_back(line.substr(start, line.find(']', start) - start + 1));
      }
    }
    std::vector<std::string> expected;
    for (unsigned int l = 0; l < count; ++l) {
      if (count > 8 && l >= 4 && l < count - 4) {
        // One line of dots stands for the whole gap, however many images it hides, so it is added
        // at the first hidden image only.
        if (l == 4) expected.push_back("...");
        continue;
      }
      expected.push_back(lumo_test::format("[%u]", l));
    }
    EXPECT_EQ(shown, expected) << count;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("My list"), std::string::npos);
    // Each image holds 2 x 2 floats of 4 bytes, hence 16 bytes per image. The capacity is asked
    // from the list because it may exceed the count.
    EXPECT_NE(lines[0].find(lumo_test::format("size\033[0;0;0m = %u/%u [%u b]", count, list.capacity(), 16 * count)),
              std::string::npos)
        << lines[0];
  }
}

TEST(ListDescription, SizeUnitsAndSizesBeyond32Bits) {
  const struct {
    unsigned int images, width, height;
    // The next unit is used from 8 of it upwards: 2048 images of 4096 bytes are 8 Mio, but 2047 of
    // them stay at 8188 Kio. In the same way 2048 floats are 8 Kio and 2047 are 8188 b.
    const char *size;
  } cases[] = {{2048, 32, 32, "[8 Mio]"}, {2047, 32, 32, "[8188 Kio]"}, {1, 2048, 1, "[8 Kio]"},
               {1, 2047, 1, "[8188 b]"}};
  for (const auto &c : cases) {
    LumoList<float> list;
    list.assign(c.images, c.width, c.height, 1, 1);
    for (Lumo<float> &img : list) img.fill(0);
    lumo_test::ConsoleCapture capture;
    list._print_description("");
    EXPECT_NE(capture.text().find(c.size), std::string::npos) << c.size;
  }
  // 65 views of one 64 Mio image: 4160 Mio, which 32 bits would wrap to 64.
  Lumo<float> big(4096, 4096, 1, 1, 0.5f);
  LumoList<float> views;
  // The entries share the data of big, so the list reports 65 * 64 Mio while just one such buffer
  // is in memory.
  for (int l = 0; l < 65; ++l) views.insert(big, ~0U, true);
  lumo_test::ConsoleCapture capture;
  views._print_description("");
  EXPECT_NE(capture.text().find("[4160 Mio]"), std::string::npos);
}

}  // namespace

// The .fvz archive: its bytes, the names image in every pixel type, refusals and recognition.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "native_helpers.h"

using namespace lumo_library;
using namespace io_test;

namespace {
// Writes named image lists to .fvz archives and reads them back to check how the names travel. The
// names become one extra image at the end of the list: a column holding F, V, Z and NUL, then the
// names separated by NULs. This helper builds the name list given to the writer, and texts_of
// turns a list of names back into strings for comparison. Recognition and splitting are also
// tested directly on hand-made columns, without a file.
LumoList<char> names_of(const std::vector<std::string> &texts) {
  LumoList<char> names((unsigned int)texts.size());
  // The extra character copies the terminating NUL, and passing the length keeps an embedded NUL,
  // which one of the refused cases relies on.
  for (std::size_t k = 0; k < texts.size(); ++k) names[(unsigned int)k].assign(texts[k].c_str(), (unsigned int)texts[k].size() + 1);
  return names;
}

std::vector<std::string> texts_of(const LumoList<char> &names) {
  std::vector<std::string> texts;
  for (const Lumo<char> &name : names) texts.push_back(std::string(name.data()));
  return texts;
}

// Gives a single column, one value wide and as high as the list, which is the shape of a names
// image. An empty list is not passed here; the tests use a default image for that.
Lumo<float> column(const std::vector<float> &values) {
  return Lumo<float>(values.data(), 1, (unsigned int)values.size());
}

bool exists(const std::string &path) {
  struct stat st;
  return !stat(path.c_str(), &st);
}
}  // namespace

TEST(FvzWriter, GoldenArchive) {
  LumoList<float> images(2);
  const float a[2] = {1, 2};
  images[0].assign(a, 2, 1, 1, 1);
  images[1].assign(1, 1, 1, 1, 3.5f);
  TempDir dir;
  const std::string path = dir.file("out.fvz");
  Lumo<float>::save_fvz(path.c_str(), images, names_of({"a", "bc"}));
  EXPECT_EQ(read_file(path), read_file(data_file("names.fvz")));

  // Read back as the interpreter does: through a float list, the last image holding the names.
  LumoList<float> back = load_file<float>(path);
  ASSERT_EQ(back.size(), 3U);
  // Nine values: four for the magic with its NUL, two for "a" and three for "bc", each name with
  // its NUL.
  EXPECT_EQ(back[2].height(), 9);
  ASSERT_TRUE(lumo::is_fvz_names(back[2]));
  EXPECT_EQ(texts_of(lumo::get_fvz_names(back[2])), std::vector<std::string>({"a", "bc"}));
  // The names image has to go before the comparison, because the list that was saved holds only
  // the two pictures.
  back.remove(2);
  EXPECT_TRUE(same_lists(back, images));
}

template<typename T> class FvzTyped : public ::testing::Test {};
typedef ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long, float,
                         double>
    ArchiveTypes;
TYPED_TEST_SUITE(FvzTyped, ArchiveTypes);

// Repeats the archive for ten pixel types, since the names image is stored in the type of the
// pictures and the character codes must survive the conversion.
TYPED_TEST(FvzTyped, NamesImageTakesCharactersAsSignedBytes) {
  typedef TypeParam T;
  LumoList<T> images(2);
  // Only the first image is filled. The second stays empty and must still keep its place in the
  // archive, as the "0 0 0 0" header shows.
  images[0].assign(2, 2, 1, 1, (T)5);
  TempDir dir;
  const std::string path = dir.file("typed.fvz");
  Lumo<T>::save_fvz(path.c_str(), images, names_of({"x\xe9", "y"}));
  const std::string bytes = read_file(path);
  EXPECT_NE(bytes.find(std::string("\n2 2 1 1 #")), std::string::npos);
  EXPECT_NE(bytes.find("0 0 0 0\n1 9 1 1 #"), std::string::npos) << "empty image, then the names";
  const LumoList<T> back = load_file<T>(path);
  ASSERT_EQ(back.size(), 3U);
  const std::vector<T> codes(back[2].begin(), back[2].end());
  // The character \xe9 is 233 as an unsigned byte and -23 as a signed one, and the signed value is
  // what gets converted to the pixel type. Eight of the nine codes are listed, so the comparison
  // stops before the last NUL.
  const std::vector<T> expected = {(T)'F', (T)'V', (T)'Z', (T)0, (T)'x', lumo::value_cast<T>((signed char)-23), (T)0,
                                   (T)'y'};
  ASSERT_EQ(codes.size(), 9U);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), codes.begin()));
  // The low-8-bit rule gives the characters back for every type whose codes a float holds.
  if (sizeof(T) < 4 || std::is_floating_point<T>::value || std::is_signed<T>::value) {
    const LumoList<float> as_float = load_file<float>(path);
    EXPECT_EQ(texts_of(lumo::get_fvz_names(as_float[2])), std::vector<std::string>({"x\xe9", "y"}));
  }
}

TEST(FvzWriter, EmptyListGivesTheMagicAlone) {
  TempDir dir;
  const std::string path = dir.file("empty.fvz");
  Lumo<unsigned char>::save_fvz(path.c_str(), LumoList<unsigned char>(), LumoList<char>());
  const LumoList<float> back = load_file<float>(path);
  ASSERT_EQ(back.size(), 1U);
  // With no pictures and no names, the file still holds one image with the four values of the
  // magic, which is recognised and gives no names.
  EXPECT_EQ(back[0].height(), 4);
  EXPECT_TRUE(lumo::is_fvz_names(back[0]));
  EXPECT_EQ(lumo::get_fvz_names(back[0]).size(), 0U);
}

TEST(FvzWriter, RefusesArchivesItsReaderWouldReject) {
  TempDir dir;
  const std::string path = dir.file("bad.fvz");
  LumoList<float> images(2);
  struct Case { LumoList<char> names; std::string message; };
  // The first name has no NUL, so in the joined column it would run into the second. A missing NUL
  // is accepted only on the last name, as shown further down.
  LumoList<char> no_nul(2);
  no_nul[0].assign("ab", 2);
  no_nul[1].assign("c", 2);
  LumoList<char> empty_image(2);
  // Image 0 is left empty on purpose, so the error must name index 0 although the second name is
  // valid.
  empty_image[1].assign("c", 2);
  const std::string invalid = "Lumo<float>::save_fvz(): Invalid name of image %u (empty, or not one zero-terminated "
                              "text) for file '" + path + "'.";
  std::vector<Case> cases;
  cases.push_back({names_of({"a"}), "Lumo<float>::save_fvz(): Numbers of images (2) and names (1) do not match for "
                                    "file '" + path + "'."});
  cases.push_back({names_of({"a", "b", "c"}), "Lumo<float>::save_fvz(): Numbers of images (2) and names (3) do not "
                                              "match for file '" + path + "'."});
  cases.push_back({names_of({"a", ""}), format(invalid.c_str(), 1)});
  // The length 3 keeps the inner NUL, which would otherwise end the string at "a". Read back, such
  // a name would split in two and shift the names after it.
  cases.push_back({names_of({std::string("a\0b", 3), "c"}), format(invalid.c_str(), 0)});
  cases.push_back({std::move(no_nul), format(invalid.c_str(), 0)});
  cases.push_back({std::move(empty_image), format(invalid.c_str(), 0)});
  for (const Case &c : cases) {
    EXPECT_EQ(message_of<LumoArgumentException>([&] { Lumo<float>::save_fvz(path.c_str(), images, c.names); }),
              c.message);
    // The names must be checked before the file is opened, or a refused call would leave an empty
    // or partial file behind.
    EXPECT_FALSE(exists(path)) << "nothing is written";
  }
  // Trailing NULs, and a last name without its NUL, read back as the names given.
  LumoList<char> loose(2);
  loose[0].assign(std::string("ab\0\0", 4).c_str(), 4);
  loose[1].assign("cd", 2);
  Lumo<float>::save_fvz(path.c_str(), images, loose);
  EXPECT_EQ(texts_of(lumo::get_fvz_names(load_file<float>(path)[2])), std::vector<std::string>({"ab", "cd"}));
  // The names are valid here, so the call gets as far as the list writer, and it is that writer's
  // message about the null name that appears.
  EXPECT_NE(message_of<LumoArgumentException>([&] { Lumo<float>::save_fvz(nullptr, images, names_of({"a", "b"})); })
                .find("LumoList<float>::save_lumo(): Specified filename is (null)."),
            std::string::npos);
}

// Recognition needs a column of at least four values. By default it compares characters, that is,
// the low 8 bits of the truncated value; with the flag set, the values themselves must match. For
// example, 'F' + 256 is 326, whose low 8 bits are 70, the code of F, so it passes only the first
// test.
TEST(FvzNames, Recognition) {
  const float F = 'F', V = 'V', Z = 'Z';
  struct Case { Lumo<float> img; bool by_char, by_value; };
  Lumo<float> wide(2, 4, 1, 1, 0.0f);
  Lumo<float> deep(1, 4, 2, 1, 0.0f);
  const Case cases[] = {
      {column({F, V, Z, 0}), true, true},
      {column({F, V, Z, 0, 'a', 0}), true, true},
      {column({F, V, Z}), false, false},                           // fewer than four values
      {column({F, V, Z, 1}), false, false},
      {column({F + 256, V - 256, Z + 0.5f, 0.25f}), true, false},  // same characters, other values
      {column({'F' - 256, V, Z, 0}), true, false},
      {Lumo<float>(), false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(lumo::is_fvz_names(c.img), c.by_char);
    EXPECT_EQ(lumo::is_fvz_names(c.img, true), c.by_value);
  }
  // Index 3 of the literal is its NUL, so both images start with the right four values and are
  // refused for their shape alone.
  for (std::uint64_t i = 0; i < 4; ++i) wide[i] = deep[i] = (float)"FVZ"[i];
  EXPECT_FALSE(lumo::is_fvz_names(wide));
  EXPECT_FALSE(lumo::is_fvz_names(deep));
}

TEST(FvzNames, SplittingAtNuls) {
  const float F = 'F', V = 'V', Z = 'Z', a = 'a', b = 'b', c = 'c';
  // Runs of NULs separate pieces without making empty ones; the first piece is the magic.
  const Lumo<float> names = column({F, V, Z, 0, a, 0, 0, b, c, 0, 0});
  EXPECT_EQ(texts_of(lumo::get_fvz_names(names)), std::vector<std::string>({"a", "bc"}));
  const LumoList<char> list = lumo::get_fvz_names(names);
  // The width counts the NUL: "bc" takes three values, laid out as a row although the source is a
  // column.
  EXPECT_EQ(list[1].width(), 3);
  EXPECT_EQ(list[1].height(), 1);
  // A value of 256 is the character 0 but not the value 0.
  const Lumo<float> wrapped = column({F, V, Z, 0, a, 256, b, 0});
  EXPECT_EQ(texts_of(lumo::get_fvz_names(wrapped)), std::vector<std::string>({"a", "b"}));
  EXPECT_EQ(lumo::get_fvz_names(wrapped, true).size(), 1U);
  // Compared by value, 256 does not separate, so a, 256, b and the final 0 form one piece of four.
  // Compared by character, the same column gives two names.
  EXPECT_EQ(lumo::get_fvz_names(wrapped, true)[0].width(), 4);
  // Without the magic at the start, no names are returned, even though the column is otherwise
  // well formed.
  EXPECT_EQ(lumo::get_fvz_names(column({a, b, c, 0})).size(), 0U);
  EXPECT_EQ(lumo::get_fvz_names(column({F, V, Z, 0, 0})).size(), 0U);
}

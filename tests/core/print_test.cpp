// Printing images, values as text, storage types, copy marks, shell escapes and growing text buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

// What print() writes on the console stream.
template<typename T> std::string printed(const Lumo<T> &img, const char *title, bool stats) {
  // The library's output stream is swapped for a temporary file during the print, and the text is
  // then read back from its start. The file disappears when it is closed.
  std::FILE *const file = std::tmpfile();
  std::FILE *const previous = lumo::output();
  lumo::output(file);
  img.print(title, stats);
  // The previous stream must be back before the file is closed, or later library output would go
  // to a closed stream.
  lumo::output(previous);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += (char)c;
  std::fclose(file);
  return text;
}

std::string text_of(const Lumo<char> &img) { return std::string(img.data(), img.data() + img.size()); }

Lumo<char> text(const char *s) { return Lumo<char>::string(s); }

}  // namespace

TEST(Print, DescriptionAndValues) {
  const float values[4] = {1, 2, 3, 4};
  const Lumo<float> img(values, 2, 2);
  const std::string line = printed(img, nullptr, false);
  char head[512];
  // The addresses are part of the text, so the expected line is built from img itself. Four floats
  // take 16 bytes, and the range ends at the last byte, data + 15, not one past it.
  std::snprintf(head, sizeof(head),
                "\033[0;35;59m\033[1mLumo<float>\033[0;0;0m: \033[1mthis\033[0;0;0m = %p, \033[1msize\033[0;0;0m = "
                "(2,2,1,1) [16 b], \033[1mdata\033[0;0;0m = (float*)%p..%p (non-shared) = [ 1 2 ; 3 4 ].\n",
                (const void *)&img, (const void *)img.data(), (const void *)((const char *)img.data() + 15));
  EXPECT_EQ(line, head);

  EXPECT_NE(printed(Lumo<double>(), "empty", false).find("\033[0;35;59m\033[1mempty\033[0;0;0m: "), std::string::npos);
  // Asking for statistics on an empty image adds none: the line ends right after the empty
  // brackets.
  EXPECT_NE(printed(Lumo<double>(), "empty", true).find("[0 b], \033[1mdata\033[0;0;0m = (double*)(nil) (non-shared) = [ ].\n"),
            std::string::npos);
}

TEST(Print, LongImagesAndMemoryUnits) {
  Lumo<float> img(20);
  for (int i = 0; i < 20; ++i) img[i] = (float)i;
  // Of 20 values the first 8 and the last 8 are shown; 8 to 11 give way to the dots.
  EXPECT_NE(printed(img, "t", false).find("= [ 0 1 2 3 4 5 6 7 ... 12 13 14 15 16 17 18 19 ].\n"), std::string::npos);
  Lumo<float> grid(5, 4, 1, 1, 1.f);
  // The same cut applies across rows: the first 8 values are row 0 and three of row 1, the last 8
  // are three of row 2 and row 3. The row break inside the gap is not shown.
  EXPECT_NE(printed(grid, "t", false).find("= [ 1 1 1 1 1 ; 1 1 1 ... 1 1 1 ; 1 1 1 1 1 ].\n"), std::string::npos);

  // A float takes 4 bytes. A unit is used from 8 of it upwards and the count is cut, not rounded:
  // 2048 floats are 8192 bytes, shown as 8 Kio, while 2097151 floats are just under 8192 Kio and
  // show 8191.
  const struct { unsigned int n; const char *shown; } cases[] = {
      {2047, "[8188 b]"}, {2048, "[8 Kio]"}, {2097151, "[8191 Kio]"}, {2097152, "[8 Mio]"}};
  for (const auto &c : cases)
    EXPECT_NE(printed(Lumo<float>(c.n, 1, 1, 1, 0.f), "t", false).find(c.shown), std::string::npos) << c.n;
}

TEST(Print, Statistics) {
  const double values[4] = {4, -2, 7, 1};
  const Lumo<double> img(values, 2, 2);
  const std::string line = printed(img, "s", true);
  // The deviation divides by n - 1: around the mean 2.5 the squares add up to 45, and sqrt(45 / 3)
  // = 3.87298. Coordinates are (x,y,z,c), so -2 at index 1 is (1,0,0,0).
  EXPECT_NE(line.find("= [ 4 -2 ; 7 1 ], \033[1mmin\033[0;0;0m = -2, \033[1mmax\033[0;0;0m = 7, "
                      "\033[1mmean\033[0;0;0m = 2.5, \033[1mstd\033[0;0;0m = 3.87298, "
                      "\033[1mcoords_min\033[0;0;0m = (1,0,0,0), \033[1mcoords_max\033[0;0;0m = (0,1,0,0).\n"),
            std::string::npos)
      << line;
}

TEST(ValueString, SeparatorsLimitsAndFormats) {
  const float values[3] = {1, 2.5f, 3};
  const Lumo<float> img(values, 3);
  // max_size counts the terminator and 0 means no limit. A limit of 4 thus keeps "1,2" and the
  // ending zero, and the cut may fall right after a separator, as with 3.
  const struct { unsigned int max_size; const char *expected; } cases[] = {
      {0, "1,2.5,3"}, {4, "1,2"}, {1, ""}, {2, "1"}, {3, "1,"}, {100, "1,2.5,3"}};
  for (const auto &c : cases) {
    const Lumo<char> s = img.value_string(',', c.max_size);
    EXPECT_EQ(std::string(s.data()), c.expected) << "max_size " << c.max_size;
    EXPECT_EQ(s[s.size() - 1], 0);
    EXPECT_EQ(s.size(), std::string(c.expected).size() + 1);
  }
  EXPECT_EQ(std::string(Lumo<float>().value_string().data()), "");
  // The default format has enough digits to read the same value back, 9 for float and 17 for
  // double, which is why 0.1 does not print as 0.1.
  EXPECT_EQ(std::string(Lumo<float>(1, 1, 1, 1, 0.1f).value_string().data()), "0.100000001");
  EXPECT_EQ(std::string(Lumo<double>(1, 1, 1, 1, 0.1).value_string().data()), "0.10000000000000001");
  const unsigned int u[2] = {7, 4000000000U};
  EXPECT_EQ(std::string(Lumo<unsigned int>(u, 2).value_string(' ').data()), "7 4000000000");
  EXPECT_EQ(std::string(img.value_string(';', 0, "%.2f").data()), "1.00;2.50;3.00");

  // A value whose text exceeds the 255 characters of its buffer is cut there.
  const Lumo<char> wide = Lumo<float>(2, 1, 1, 1, 1.f).value_string(',', 0, "%300.1f");
  // Each value gives 255 characters plus one for the separator or the terminator, 512 in all.
  EXPECT_EQ(wide.size(), 2U * 256U);
}

TEST(StorageType, SmallestType) {
  // The extremes of all values choose the type: 255 still fits uchar, 300 needs ushort, and a
  // negative value asks for a signed type. Fractions, NaN and infinity need float, and 3000000000
  // is expected as float as well.
  const struct { std::vector<float> values; const char *expected; } cases[] = {
      {{0, 300}, "ushort"}, {{-1, 100}, "char"}, {{3000000000.f}, "float"}, {{0.5f}, "float"}, {{0, 255}, "uchar"},
      {{0, 65536}, "uint"}, {{-129, 5}, "short"}, {{-40000, 5}, "int"}, {{-2147483648.f, 0}, "int"},
      {{NAN}, "float"}, {{INFINITY}, "float"}};
  for (const auto &c : cases) {
    LumoList<float> list;
    Lumo<float>(c.values.data(), (unsigned int)c.values.size()).move_to(list);
    EXPECT_STREQ(Lumo<float>::storage_type(list), c.expected) << c.values[0];
  }
  // With no values at all, from an empty list or from three empty images, the answer is the first
  // type, uchar.
  EXPECT_STREQ(Lumo<float>::storage_type(LumoList<float>()), "uchar");
  EXPECT_STREQ(Lumo<float>::storage_type(LumoList<float>(3)), "uchar");
}

TEST(TextImages, CopyMarks) {
  // The mark goes before the last dot or before a closing bracket, otherwise at the end, and a
  // name that already has it stays as it is. The dot in "dir.d/x" belongs to the directory, so the
  // mark is appended.
  const struct { const char *name, *expected; } cases[] = {
      {"img.png", "img~.png"}, {"img~.png", "img~.png"}, {"[a]", "[a~]"}, {"~", "~"},  {"name", "name~"},
      {"a~]", "a~]"},         {"", "~"},                {".png", "~.png"}, {"a.b.c", "a.b~.c"}, {"dir.d/x", "dir.d/x~"}};
  for (const auto &c : cases) {
    const Lumo<char> mark = text(c.name).get_copymark();
    EXPECT_STREQ(mark.data(), c.expected) << c.name;
    EXPECT_EQ(mark.size(), std::string(c.expected).size() + 1) << c.name;
  }
  EXPECT_STREQ(Lumo<char>().get_copymark().data(), "~");
  Lumo<char> name = text("x.txt");
  name.copymark();
  EXPECT_STREQ(name.data(), "x~.txt");
}

TEST(TextImages, ShellEscapes) {
  Lumo<char> s = text("a!b\"c$d\\e`f");
  s._system_strescape();
  // Inside double quotes a shell keeps the backslash of \! in the text, so the exclamation mark is
  // put outside: close the quotes, write \!, open them again. The other special characters only
  // get a backslash.
  EXPECT_STREQ(s.data(), "a\"\\!\"b\\\"c\\$d\\\\e\\`f");
  EXPECT_EQ(s[s.size() - 1], 0);
  Lumo<char> empty;
  EXPECT_TRUE(empty._system_strescape().is_empty());
}

TEST(TextImages, GrowingBuffers) {
  Lumo<char> buffer(4);
  char *ptr = buffer.data();
  std::vector<int> widths;
  for (int i = 0; i < 10; ++i) {
    // The call takes ptr along when the buffer is replaced, so the next append and the final
    // terminator have to go through ptr, not through an address saved earlier.
    Lumo<char>::append_string_to((char)('a' + i), buffer, ptr);
    widths.push_back(buffer.width());
  }
  // The buffer grows on the append that would fill it, so one place stays free for a terminator.
  // The new widths fit old * 3 / 2 + added + 1: 4 gives 6 + 1 + 1 = 8, and 8 gives 12 + 1 + 1 =
  // 14.
  EXPECT_EQ(widths, (std::vector<int>{4, 4, 4, 8, 8, 8, 8, 14, 14, 14}));
  *ptr = 0;
  EXPECT_STREQ(buffer.data(), "abcdefghij");

  // The member form appends a whole text, terminator included when counted.
  Lumo<char> out(2);
  char *p = out.data();
  Lumo<char>::string("xyz", false).append_string_to(out, p);
  EXPECT_EQ(out.width(), 3 + 3 + 1);
  text("uv").append_string_to(out, p);
  EXPECT_STREQ(out.data(), "xyzuv");
  Lumo<char>().append_string_to(out, p);
  // Three letters, then "uv" with its terminator, make 6; the empty image added nothing.
  EXPECT_EQ(p - out.data(), 6);

  Lumo<char> none;
  char *q = nullptr;
  Lumo<char>::append_string_to('k', none, q);
  EXPECT_EQ(none.width(), 2);
  EXPECT_EQ(none[0], 'k');
}

TEST(TextImages, FromZeroTerminatedTexts) {
  const char *const s = "hello";
  // The second argument includes the terminator and the third makes a view on the caller's
  // characters instead of a copy.
  const Lumo<char> owned = Lumo<char>::string(s), bare = Lumo<char>::string(s, false), view = Lumo<char>::string(s, true, true);
  EXPECT_EQ(owned.width(), 6);
  EXPECT_EQ(bare.width(), 5);
  EXPECT_FALSE(owned.is_shared());
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), s);
  EXPECT_TRUE(Lumo<char>::string(nullptr).is_empty());
  EXPECT_TRUE(Lumo<char>::string("", false).is_empty());
  const Lumo<unsigned char> bytes = Lumo<unsigned char>::string("ab", false, false);
  EXPECT_EQ(bytes.width(), 2);
  EXPECT_EQ(bytes[1], 'b');
}

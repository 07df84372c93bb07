// Protected characters: the five codes and their characters, both ways, in place.
#include <string>

#include "frov/interpreter_fixtures.h"

TEST(ProtectedCharacters, RoundTripTouchesOnlyTheFive) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back((char)c);
  std::string text = all;
  frov::strreplace_bw(&text[0]);
  for (int c = 1; c < 256; ++c) {
    const char expected = c == '$' ? 23 : c == '{' ? 24 : c == '}' ? 25 : c == ',' ? 26 : c == '\"' ? 28 : (char)c;
    EXPECT_EQ(text[c - 1], expected) << c;
  }
  // The codes that were already in the text come back as characters too: the mapping is
  // one way on each side, as the items need it.
  frov::strreplace_fw(&text[0]);
  for (int c = 1; c < 256; ++c) {
    const char expected = c == 23 ? '$' : c == 24 ? '{' : c == 25 ? '}' : c == 26 ? ',' : c == 28 ? '\"' : (char)c;
    EXPECT_EQ(text[c - 1], expected) << c;
  }
  std::string plain = "no codes here: 27\x1b 29\x1d";
  const std::string before = plain;
  EXPECT_EQ(frov::strreplace_fw(&plain[0]), &plain[0]);
  EXPECT_EQ(plain, before);
  EXPECT_EQ(frov::strreplace_fw(nullptr), nullptr);
  EXPECT_EQ(frov::strreplace_bw(nullptr), nullptr);
}

TEST(ProtectedCharacters, ProtectingThenUnprotectingRestoresTheText) {
  std::string text = "echo \"${a},{b}\" $ \x1b\x1d end";
  const std::string before = text;
  frov::strreplace_fw(frov::strreplace_bw(&text[0]));
  EXPECT_EQ(text, before);
}

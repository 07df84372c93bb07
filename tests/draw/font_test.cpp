// The built-in fonts: the generated strips, the rendered fonts of every height, and the font cache.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "lumo/draw/font_data.h"
#include "support/image_fixtures.h"

using namespace lumo_library;
namespace fonts = lumo_library::lumo::fonts;

namespace {
typedef LumoList<unsigned char> font_list;

Lumo<unsigned char> decoded_strip(unsigned int f) {
  Lumo<unsigned char> strip(256 * fonts::font_w[f], fonts::font_h[f], 1, 1, 7);
  const fonts::decoded_count count = fonts::decode(f, strip.data(), strip.size());
  EXPECT_EQ(count.written, strip.size()) << "font " << f;
  EXPECT_TRUE(count.is_exact) << "font " << f << ": the text does not end with the strip";
  return strip;
}

bool glyph_has_ink(const Lumo<unsigned char> &strip, unsigned int f, unsigned int code) {
  const unsigned int w = fonts::font_w[f];
  for (int y = 0; y < strip.height(); ++y)
    for (unsigned int x = code * w; x < code * w + w; ++x)
      if (strip(x, (unsigned int)y)) return true;
  return false;
}
}  // namespace

TEST(FontStrips, EveryStripDecodesWholeWithItsLevelsAndRepertoire) {
  const std::set<int> binary = {0, 255}, four = {0, 85, 170, 255};
  for (unsigned int f = 0; f < fonts::base_count; ++f) {
    const Lumo<unsigned char> strip = decoded_strip(f);
    std::set<int> seen;
    for (unsigned char v : strip) seen.insert(v);
    EXPECT_EQ(seen, fonts::font_is_binary[f] ? binary : four) << "font " << f;
    for (unsigned int code = 0; code < 256; ++code)
      EXPECT_EQ(glyph_has_ink(strip, f, code), !fonts::is_blank(f, code)) << "font " << f << ", code " << code;
  }
}

TEST(FontStrips, BlankCodesAreTheControlsSpacesAndNoOthers) {
  const std::vector<unsigned int> blank = {0, 1, 9, 10, 13, 23, 24, 25, 26, 27, 28, 29, 30, 32, 127, 160, 173};
  for (unsigned int f = 0; f < fonts::base_count; ++f)
    for (unsigned int code = 0; code < 256; ++code) {
      const bool is_listed = std::find(blank.begin(), blank.end(), code) != blank.end() ||
                             (f == 0 && (code == 7 || code == 8));
      EXPECT_EQ(fonts::is_blank(f, code), is_listed) << "font " << f << ", code " << code;
    }
}

TEST(FontStrips, BackslashIsVisibleInEveryFont) {
  for (unsigned int f = 0; f < fonts::base_count; ++f)
    EXPECT_TRUE(glyph_has_ink(decoded_strip(f), f, '\\')) << "font " << f;
}

TEST(FontStrips, RunPastTheStripEndIsCut) {
  // Decoding into a shorter buffer stops at its end.
  std::vector<unsigned char> part(1000, 7);
  const fonts::decoded_count count = fonts::decode(0, part.data(), 999);
  EXPECT_EQ(count.written, 999u);
  EXPECT_FALSE(count.is_exact);
  EXPECT_EQ(part[999], 7);
}

TEST(Font, HeightZeroIsTheEmptyList) {
  EXPECT_TRUE(font_list::font(0, false)->is_empty());
  EXPECT_TRUE(font_list::font(0, true)->is_empty());
}

TEST(Font, SizesAndValuesOfFixedWidthFonts) {
  // height, mask width, whether only 0 and 255 occur
  const struct {
    unsigned int height, width;
    bool is_binary;
  } cases[] = {{13, 11, true}, {16, 14, false}, {32, 27, false}, {64, 53, false}, {128, 106, true},
               {200, 165, false}, {5, 4, false}, {1, 1 + 1, false}};
  for (const auto &k : cases) {
    const auto font = font_list::font(k.height, false);
    ASSERT_EQ(font->size(), 512u) << k.height;
    std::set<int> seen;
    for (unsigned int code = 0; code < 256; ++code) {
      const Lumo<unsigned char> &colour = (*font)[code], &mask = (*font)[256 + code];
      ASSERT_EQ(mask.width(), (int)k.width) << k.height << ", code " << code;
      ASSERT_EQ(mask.height(), (int)k.height);
      ASSERT_EQ(mask.depth() * mask.spectrum(), 1);
      ASSERT_EQ(colour.width(), mask.width());
      ASSERT_EQ(colour.height(), mask.height());
      ASSERT_EQ(colour.spectrum(), 3);
      for (unsigned char v : colour) ASSERT_EQ(v, 1);
      for (unsigned char v : mask) seen.insert(v);
    }
    if (k.is_binary) EXPECT_EQ(seen, (std::set<int>{0, 255})) << k.height;
    else EXPECT_GT(seen.size(), 2u) << k.height;
  }
}

TEST(Font, ScaledFontsTakeTheirValuesThroughTheToneTable) {
  // The tone table maps 0..255 onto itself with these first and last entries; 85 and 170 (the
  // levels of an unscaled four-level glyph) never reach a scaled font unchanged but through it.
  std::set<int> table;
  for (int v = 0; v < 256; ++v) table.insert((int)std::floor(255 * std::pow(v / 255.0, 0.75) + 0.5));
  const auto font = font_list::font(16, false);
  for (unsigned int code = 256; code < 512; ++code)
    for (unsigned char v : (*font)[code]) ASSERT_TRUE(table.count(v)) << (int)v;
  EXPECT_FALSE(table.count(1));  // 0 -> 0, 1 -> 4: a value 1 is never a tone
}

TEST(Font, UnscaledFourLevelFontKeepsItsLevels) {
  const auto font = font_list::font(32, false);
  std::set<int> seen;
  for (unsigned int code = 256; code < 512; ++code)
    for (unsigned char v : (*font)[code]) seen.insert(v);
  EXPECT_EQ(seen, (std::set<int>{0, 85, 170, 255}));
}

TEST(Font, VariableWidthSpaceIsAsWideAsTheLetterFAndNoGlyphNarrowerThanJ) {
  for (unsigned int height : {13u, 20u, 64u, 90u}) {
    const auto font = font_list::font(height, true);
    ASSERT_EQ(font->size(), 512u);
    const int wj = (*font)[256 + 'j'].width();
    EXPECT_EQ((*font)[256 + ' '].width(), (*font)[256 + 'f'].width()) << height;
    for (unsigned int code = 256; code < 512; ++code) EXPECT_GE((*font)[code].width(), wj) << height;
    // A narrow letter is narrower than a wide one: the widths are the glyphs' own.
    EXPECT_LT((*font)[256 + 'i'].width(), (*font)[256 + 'W'].width()) << height;
    // The space stays blank and its ink-less columns are zero.
    for (unsigned char v : (*font)[256 + ' ']) ASSERT_EQ(v, 0);
  }
}

TEST(Font, SameHeightInBothWidthModesGivesTwoLists) {
  const auto fixed = font_list::font(13, false), variable = font_list::font(13, true);
  EXPECT_NE(fixed.get(), variable.get());
  EXPECT_EQ(font_list::font(13, false).get(), fixed.get());
  EXPECT_EQ(font_list::font(13, true).get(), variable.get());
  EXPECT_NE((*fixed)[256 + 'i'].width(), (*variable)[256 + 'i'].width());
}

TEST(Font, SeventeenthHeightEvictsTheFirstWhichIsRenderedAnew) {
  // Sixteen fonts no other step asks for, so the cache holds nothing else whatever ran before.
  for (unsigned int h : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 14u, 15u, 17u, 18u, 19u}) font_list::font(h, true);
  const auto first = font_list::font(20, false);
  const font_list *const first_address = first.get();
  for (unsigned int h = 21; h < 36; ++h) font_list::font(h, false);  // fills slots 1 to 15
  EXPECT_EQ(font_list::font(20, false).get(), first_address);        // still cached
  font_list::font(36, false);                                         // evicts height 20
  const auto again = font_list::font(20, false);                      // evicts height 21
  EXPECT_NE(again.get(), first_address);
  EXPECT_EQ(font_list::font(20, false).get(), again.get());
  // Heights 22 to 36 are still cached, 21 was evicted by the new 20.
  EXPECT_EQ((*again)[0].height(), 20);
}

TEST(Font, EvictedFontStaysValidForItsHolder) {
  // A font held by a caller survives the eviction of its cache slot.
  const auto held = font_list::font(40, true);
  const font_list copy(*held);
  for (unsigned int h = 41; h < 60; ++h) font_list::font(h, true);
  ASSERT_EQ(held->size(), 512u);
  for (unsigned int k = 0; k < 512; ++k) ASSERT_TRUE(lumo_test::same_image((*held)[k], copy[k])) << k;
}

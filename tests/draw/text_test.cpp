// Text drawing: measuring into empty images, pen moves, colours, backgrounds, formatting and the
// interpreter's text images.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
typedef LumoList<unsigned char> font_list;

// A font is a list of 256 glyph images followed by their 256 masks, so entry 256 + code is the
// mask of that code. Its width is the pen advance the tests expect. The code is an unsigned char
// so that codes above 127 cannot turn into negative offsets.
int glyph_width(unsigned int height, unsigned char code) {
  return (*font_list::font(height, true))[256 + code].width();
}

// The text drawn with the variable-width font of that height.
template<typename T>
Lumo<T> &text_at(Lumo<T> &img, int x, int y, const char *text, const T *fg, unsigned int height = 13) {
  return img._draw_text(x, y, text, fg, (const T *)nullptr, 1, *font_list::font(height, true), true);
}
}  // namespace

TEST(Text, NullTextChangesNothingAndAnEmptyFontIsRefused) {
  const unsigned char fg = 255;
  Lumo<unsigned char> empty;
  // The font is empty here too, yet no exception is expected: a null text returns before the font
  // is checked. The same empty font is refused below once there is a text to draw.
  empty._draw_text(0, 0, nullptr, &fg, nullptr, 1, font_list(), true);
  EXPECT_TRUE(empty.is_empty());
  Lumo<unsigned char> img(8, 8, 1, 1, 3), before(img);
  img._draw_text(0, 0, nullptr, &fg, nullptr, 1, font_list(), true);
  EXPECT_TRUE(same_image(img, before));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._draw_text(0, 0, "a", &fg, nullptr, 1, font_list(), true); }),
            prefix(img) + "draw_text(): Empty specified font.");
  EXPECT_TRUE(same_image(img, before));
}

TEST(Text, EmptyImageTakesTheSizeOfTheText) {
  const unsigned char fg = 255;
  const int wA = glyph_width(13, 'A'), wB = glyph_width(13, 'B');
  const struct {
    const char *text;
    // The expected width is x0 plus the widest line, the height y0 plus 13 for each line. "AB" at
    // (5, 3) gives 16 rows; "A\n\n" counts as three lines, hence 39.
    int x0, y0, width, height;
  } cases[] = {
      {"AB", 5, 3, 5 + wA + wB, 3 + 13},
      {"AB\n", 0, 0, wA + wB, 26},  // a last line feed adds a line
      {"A\nAB", 0, 0, wA + wB, 26},
      {"\t", 0, 0, 4 * glyph_width(13, ' '), 13},
      {"A\n\n", 2, 0, 2 + wA, 39},
  };
  for (const auto &k : cases) {
    Lumo<unsigned char> img;
    text_at(img, k.x0, k.y0, k.text, &fg);
    EXPECT_EQ(img.width(), k.width) << k.text;
    EXPECT_EQ(img.height(), k.height) << k.text;
    EXPECT_EQ(img.spectrum(), 1) << k.text;
  }
  // An empty text leaves the image empty.
  Lumo<unsigned char> img;
  text_at(img, 0, 0, "", &fg);
  EXPECT_TRUE(img.is_empty());
}

TEST(Text, TabAndLineFeedMoveThePen) {
  const unsigned char fg = 255;
  // A tab advances the pen by four spaces from where it stands, not to the next tab stop: in
  // "A\tB" the B starts at wA + tab.
  const int wA = glyph_width(13, 'A'), tab = 4 * glyph_width(13, ' ');
  const struct {
    const char *text;
    int bx, by;  // where B starts, from the origin
  } cases[] = {{"A\tB", wA + tab, 0}, {"A\nB", 0, 13}, {"A\n\tB", tab, 13}, {"\tA\nB", 0, 13}};
  for (const auto &k : cases) {
    Lumo<unsigned char> img(80, 40, 1, 1, 0), expected(img);
    text_at(img, 4, 2, k.text, &fg);
    const std::string t = k.text;
    // The A is shifted only when the text opens with a tab. For "\tA\nB" it lands at 4 + tab,
    // while B returns to the starting column 4 on row 2 + 13 = 15, since a line feed goes back to
    // x0 and not to the image border.
    const int ax = t[0] == '\t' ? tab : 0;
    text_at(expected, 4 + ax, 2, "A", &fg);
    text_at(expected, 4 + k.bx, 2 + k.by, "B", &fg);
    EXPECT_TRUE(same_image(img, expected)) << t;
  }
}

TEST(Text, EightBitCodesDrawTheirGlyphsThroughTheMask) {
  // The 13-pixel font has two levels: drawn at full opacity onto zeros, a glyph is its mask.
  const auto font = font_list::font(13, true);
  const unsigned char fg = 255;
  // 92 is the backslash, which must not start an escape, and 2 is a control code that is drawn
  // like a letter, unlike tab and line feed. 128, 0xE9 and 0xFF are negative where char is signed
  // (0xE9 becomes -23), so the drawing has to index the font by the unsigned value.
  for (unsigned int code : {65u, 92u, 128u, 0xE9u, 0xFFu, 2u}) {
    const char text[2] = {(char)code, 0};
    Lumo<unsigned char> img;
    text_at(img, 0, 0, text, &fg);
    EXPECT_TRUE(same_image(img, (*font)[256 + code])) << code;
  }
}

TEST(Text, ForegroundPerChannelAndNullForegroundDrawsOnes) {
  const auto font = font_list::font(13, true);
  const Lumo<unsigned char> &mask = (*font)[256 + 'W'];
  const unsigned char fg[3] = {1, 2, 255};
  Lumo<unsigned char> img(mask.width(), 13, 1, 3, 0), plain(mask.width(), 13, 1, 1, 0);
  text_at(img, 0, 0, "W", fg);
  // The cast is needed because T cannot be deduced from a bare nullptr.
  text_at(plain, 0, 0, "W", (const unsigned char *)nullptr);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < mask.width(); ++x) {
      // Testing for exactly 255 is enough because this font's masks hold only 0 and 255; a font
      // with partial coverage would need the blend computed instead.
      const bool ink = mask(x, y) == 255;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(img(x, y, 0, c), ink ? fg[c] : 0) << x << "," << y << "," << c;
      ASSERT_EQ(plain(x, y), ink ? 1 : 0);
    }
}

TEST(Text, BackgroundBoxesArePaintedGlyphByGlyph) {
  // Both colours differ from each other and from the zeros of the canvas, so a pixel of the box
  // left unpainted shows up as 0.
  const unsigned char fg = 200, bg = 9;
  const int width = glyph_width(13, 'i') + glyph_width(13, 'j');
  Lumo<unsigned char> img(40, 20, 1, 1, 0);
  img.draw_text(3, 2, "ij", &fg, &bg, 1, 13);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 3 && x < 3 + width && y >= 2 && y < 15;
      if (inside) ASSERT_TRUE(img(x, y) == fg || img(x, y) == bg) << x << "," << y;
      else ASSERT_EQ(img(x, y), 0) << x << "," << y;
    }
}

TEST(Text, FormattingIsCutAt2047CharactersAndPercentSignsOfTheResultStay) {
  const unsigned char fg = 255;
  const std::string long_text(3000, 'i');
  Lumo<unsigned char> img;
  // Of the 3000 characters the last 953 are dropped, and the width of the image tells how many
  // were drawn.
  img.draw_text(0, 0, "%s", &fg, 0, 1, 13, long_text.c_str());
  EXPECT_EQ(img.width(), 2047 * glyph_width(13, 'i'));
  Lumo<unsigned char> formatted, literal;
  formatted.draw_text(0, 0, "%d%%", &fg, 0, 1, 13, 50);
  // text_at hands its string over unformatted, so "50%" is drawn as it stands and serves as the
  // reference for the formatted "%d%%".
  text_at(literal, 0, 0, "50%", &fg);
  EXPECT_TRUE(same_image(formatted, literal));
  // Height 0 draws nothing.
  Lumo<unsigned char> none;
  none.draw_text(0, 0, "abc", &fg, 0, 1, 0);
  EXPECT_TRUE(none.is_empty());
}

TEST(Text, FloatCanvasDrawsTheSameGlyphs) {
  for (unsigned int height : {13u, 24u, 64u}) {
    const unsigned char fg8 = 100;
    const float fg = 100;
    Lumo<unsigned char> img8(60, 70, 1, 1, 0);
    Lumo<float> img(60, 70, 1, 1, 0);
    img8.draw_text(1, 2, "Ag", &fg8, 0, 1, height);
    img.draw_text(1, 2, "Ag", &fg, 0, 1, height);
    // Partial coverage blends in single precision on both; the 8-bit store truncates.
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 60; ++x) ASSERT_EQ((int)img(x, y), (int)img8(x, y)) << height << ": " << x << "," << y;
  }
}

TEST(Text, OpacityScalesTheCoverage) {
  const float fg = 200;
  // Starting from zeros matters: the background then adds nothing to the blend, and a pixel is
  // proportional to the opacity. On another background, half the opacity would not give half the
  // value.
  Lumo<float> full(30, 13, 1, 1, 0), half(full);
  full.draw_text(0, 0, "M", &fg, 0, 1, 13);
  half.draw_text(0, 0, "M", &fg, 0, 0.5f, 13);
  for (std::uint64_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] * 0.5f, 1e-3) << i;
}

TEST(Text, TextIntoEmptyImageAtNegativeOriginClipsInsteadOfWrapping) {
  // The canvas is max(x0 + w, 0) x max(y0 + h, 0), the text drawn at its origin, clipped.
  const float one = 1;
  Lumo<float> whole;
  whole.draw_text(0, 0, "AB", &one, 0, 1, 13);
  const struct {
    int x0, y0;
  } cases[] = {{-5, -3}, {-1, 0}, {0, -12}};
  for (const auto &k : cases) {
    Lumo<float> img;
    img.draw_text(k.x0, k.y0, "AB", &one, 0, 1, 13);
    ASSERT_EQ(img.width(), whole.width() + k.x0);
    ASSERT_EQ(img.height(), 13 + k.y0);
    // The crop drops the columns and rows lying before the origin. For (-5, -3) it starts at (5,
    // 3) and keeps 10 of the 13 rows; for (0, -12) a single row is left.
    EXPECT_TRUE(same_image(img, whole.get_crop(-k.x0, -k.y0, 0, 0, whole.width() - 1, 12, 0, 0))) << k.x0 << "," << k.y0;
  }
  // Two lines of 13 rows make 26, so y0 = -26 is the first offset that leaves no row. One side
  // clamped to 0 is enough to leave the image empty, as INT_MIN with y0 = 5 shows.
  for (const auto &k : {std::pair<int, int>{-100000, 0}, {0, -26}, {INT_MIN, INT_MIN}, {INT_MIN, 5}}) {
    Lumo<float> img;
    img.draw_text(k.first, k.second, "AB\nCD", &one, 0, 1, 13);
    EXPECT_TRUE(img.is_empty()) << k.first << "," << k.second;
  }
}

TEST(Text, PenPositionsNearTheIntLimitsStayDefined) {
  const unsigned char fg = 255;
  Lumo<unsigned char> img(20, 20, 1, 1, 0), before(img);
  // From INT_MAX - 3 a single line feed of 13 rows, or a few glyphs, takes the pen past the int
  // range. Wrapped positions could come back onto the canvas, which must stay untouched. The
  // background is passed so that its boxes go through the same positions.
  img.draw_text(INT_MAX - 3, 0, "WWWW\tWW", &fg, &fg, 1, 13);
  img.draw_text(0, INT_MAX - 3, "W\nW\nW", &fg, &fg, 1, 13);
  img.draw_text(INT_MIN, INT_MIN, "WWWW\nWW", &fg, &fg, 1, 64);
  EXPECT_TRUE(same_image(img, before));
}

TEST(FrovText, EmptyImageBecomesTheColouredCoverage) {
  const float colour[3] = {2, 3, 0.5f};
  Lumo<float> coverage;
  const float one = 1;
  coverage.draw_text(4, 1, "Hi", &one, 0, 0.75f, 16);
  Lumo<float> img;
  // A negative channel count is a percentage of the single channel of the coverage, so -300 asks
  // for three, one for each value of colour.
  img.frov_draw_text(4, 1, "Hi", colour, 0, 0.75f, 16, -300);
  ASSERT_EQ(img.spectrum(), 3);
  ASSERT_EQ(img.width(), coverage.width());
  ASSERT_EQ(img.height(), coverage.height());
  // Each channel is the one-channel coverage times its colour: a fully covered pixel is 0.75 there
  // and becomes 1.5, 2.25 and 0.375.
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img(x, y, 0, c), coverage(x, y) * colour[c]);
}

TEST(FrovText, ChannelCountsAndEmptyResults) {
  // One value for each channel of the widest case, nb_cols = 4.
  const float colour[4] = {1, 1, 1, 1};
  const struct {
    const char *text;
    unsigned int height;
    int nb_cols;
    // A width of -1 stands for the width of the glyph 'a', which is looked up in the font when the
    // case is checked.
    int width, h, spectrum;  // 0 width: empty
  } cases[] = {
      {"a", 13, 0, 0, 0, 0},       // 0 channels leaves the image empty
      {"", 13, 3, 1, 1, 3},        // an empty text: one pixel of zeros per channel
      {"a", 0, 2, 1, 1, 2},        // height 0 draws nothing, then the same
      {"a", 13, -100, -1, 13, 1},  // -100 % of one channel
      {"a", 13, -50, -1, 13, 1},   // a percentage giving 0 channels gives 1
      {"a", 13, 4, -1, 13, 4},
  };
  for (const auto &k : cases) {
    Lumo<float> img;
    img.frov_draw_text(0, 0, k.text, colour, 0, 1, k.height, k.nb_cols);
    if (!k.width) {
      EXPECT_TRUE(img.is_empty()) << k.text << " " << k.nb_cols;
      continue;
    }
    EXPECT_EQ(img.width(), k.width < 0 ? glyph_width(13, 'a') : k.width) << k.text << " " << k.nb_cols;
    EXPECT_EQ(img.height(), k.h) << k.text << " " << k.nb_cols;
    EXPECT_EQ(img.spectrum(), k.spectrum) << k.text << " " << k.nb_cols;
    if (!*k.text || !k.height)
      for (float v : img) EXPECT_EQ(v, 0);
  }
}

TEST(FrovText, NonEmptyImageIsDrawnOnLikeText) {
  const float colour[2] = {7, 9};
  Lumo<float> img(30, 20, 1, 2, 1), expected(img);
  // Here "%d" is plain text, so draw_text needs "%s" to draw the same characters. The 5 requested
  // channels are ignored because the image already has 2, which is also all that colour provides.
  img.frov_draw_text(2, 3, "%d", colour, 0, 0.5f, 13, 5);
  expected.draw_text(2, 3, "%s", colour, 0, 0.5f, 13, "%d");
  EXPECT_TRUE(same_image(img, expected));
  // Guards against the comparison above passing because neither call drew anything.
  EXPECT_FALSE(same_image(img, Lumo<float>(30, 20, 1, 2, 1)));
}

namespace {
// A font of 5-row glyphs for 'a', 'b' and 'c' whose two colour planes and one mask vary from
// value to value; the other codes are blank, space 2 wide.
font_list varied_font() {
  font_list font(512);
  const int widths[3] = {3, 7, 4};
  // Entry 0 gives the line height that a line feed advances by, so it needs its 5 rows although it
  // is blank.
  font[0].assign(1, 5, 1, 2, 0);
  font[256].assign(1, 5, 1, 1, 0);
  // With a space 2 wide, a tab advances by 8.
  font[32].assign(2, 5, 1, 2, 0);
  font[256 + 32].assign(2, 5, 1, 1, 0);
  for (int g = 0; g < 3; ++g) {
    Lumo<unsigned char> &colour = font['a' + g], &mask = font[256 + 'a' + g];
    // Colour values stay between 0 and 6, and the two planes differ, so a wrong plane or a
    // transposed glyph changes the result.
    colour.assign(widths[g], 5, 1, 2);
    mask.assign(widths[g], 5, 1, 1);
    for (int c = 0; c < 2; ++c)
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < widths[g]; ++x) colour(x, y, 0, c) = (unsigned char)((x * 3 + y * 5 + c * 2 + g) % 7);
    for (std::uint64_t i = 0; i < mask.size(); ++i) mask[i] = (unsigned char)((i * 53 + 90 * g) % 256);
  }
  return font;
}

// Glyph after glyph, each pixel of its box inside the canvas moved toward the glyph (its planes
// repeated up to the canvas's, times the foreground colour) through its mask.
template<typename T>
Lumo<T> reference_text(const Lumo<T> &canvas, int x0, int y0, const char *text, const T *fg, float opacity,
                       const font_list &font) {
  Lumo<T> res(canvas, false);
  int x = x0, y = y0;
  for (const char *p = text; *p; ++p) {
    const unsigned int c = (unsigned char)*p;
    if (c == '\n') {
      y += font[0].height();
      x = x0;
      continue;
    }
    if (c == '\t') {
      x += 4 * font[32].width();
      continue;
    }
    const Lumo<unsigned char> &glyph = font[c], &mask = font[256 + c];
    for (int k = 0; k < (int)canvas.spectrum(); ++k)
      for (int j = 0; j < glyph.height(); ++j)
        for (int i = 0; i < glyph.width(); ++i) {
          // Only the pixel is skipped: the pen still advances past a clipped glyph, so the
          // following ones keep their places.
          if (x + i < 0 || y + j < 0 || x + i >= canvas.width() || y + j >= canvas.height()) continue;
          // With 2 planes and 5 channels the planes are taken in the order 0, 1, 0, 1, 0.
          T s = (T)glyph(i, j, 0, k % glyph.spectrum());
          // In 8 bits the product wraps before the blend: 6 * 200 = 1200 is stored as 176. Floats
          // keep 1200.
          if constexpr (std::is_same<T, unsigned char>::value) s = (unsigned char)((unsigned int)s * fg[k]);
          else s *= fg[k];
          const float a = (float)mask(i, j) * opacity;
          T &d = res(x + i, y + j, 0, k);
          // A negative opacity adds the glyph while the canvas keeps its full weight. With s = 4
          // and d = 50, a = 100 gives (400 + 155 * 50) / 255, about 32, and a = -100 gives (400 +
          // 255 * 50) / 255, about 51.6.
          d = lumo::value_cast<T>((std::fabs(a) * (float)s + (255 - std::max(a, 0.0f)) * (float)d) / 255);
        }
    x += glyph.width();
  }
  return res;
}

template<typename T> void compare_varied_texts() {
  const font_list font = varied_font();
  // One factor for each channel of the 5-channel canvas; 200 is the one that makes 8-bit products
  // wrap.
  const T fg[5] = {(T)1, (T)3, (T)200, (T)7, (T)1};
  // On the 23 x 13 canvas these texts cross every border. At (-4, -2) the first 'c', 4 wide, is
  // wholly outside and 'a' starts at column 0. At (15, 9) "abcabc" is 28 wide and leaves on the
  // right, and "cc" starts at row 14, below the canvas. In the last text, 'c' starts at row 13,
  // just past the bottom.
  const struct {
    int x0, y0;
    const char *text;
  } cases[] = {{0, 0, "abc"}, {-4, -2, "cabba\nbc a"}, {15, 9, "abcabc\ncc"}, {1, 3, "a\tb\n\nc"}};
  // Fewer channels than the two glyph planes, as many, and more, so that the planes have to
  // repeat.
  for (const unsigned int spectrum : {1u, 2u, 5u})
    for (const float opacity : {1.0f, 0.5f, -1.0f})
      for (const auto &k : cases) {
        const Lumo<T> canvas = varied<T>(23, 13, 1, spectrum, spectrum);
        Lumo<T> img(canvas);
        img._draw_text(k.x0, k.y0, k.text, fg, (const T *)nullptr, opacity, font, true);
        ASSERT_TRUE(same_image(img, reference_text(canvas, k.x0, k.y0, k.text, fg, opacity, font)))
            << k.text << ", " << spectrum << " channels, opacity " << opacity;
      }
}
}  // namespace

TEST(Text, GlyphsOfAVariedFontMatchThePerPixelReference) {
  compare_varied_texts<unsigned char>();
  compare_varied_texts<float>();
}

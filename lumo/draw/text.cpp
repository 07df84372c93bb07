// Text in the built-in fonts: measuring, glyph by glyph drawing through the masks, and the
// interpreter's text images.
#include "lumo/draw/draw_detail.h"
#include "lumo/draw/masked_rows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace lumo_library {
namespace {

// Multiplies n values by f: unsigned char products wrap modulo 256.
template<typename T>
void scale_values(T *const values, const std::uint64_t n, const T f) {
  lumo::parallel_ranges(n, lumo::is_parallel(n >= 262144), [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) {
      // The product is formed in unsigned int and cut to its low byte: 200 times 3 is 600, stored
      // as 88.
      if constexpr (std::is_same<T, unsigned char>::value) values[i] = (unsigned char)((unsigned int)values[i] * f);
      else values[i] *= f;
    }
  });
}

// Glyphs side by side on one line of text, drawn through their masks as copies of the glyphs
// would be drawn (converted to T, their channels repeated up to the canvas's when widened, times
// the foreground colour) without making those copies: each row of the line, coloured glyphs and
// masks joined, is formed once and blended at once. The glyphs never overlap, so the order of the
// rows does not matter.
template<typename T>
class glyph_run {
 public:
  // Whether the glyph can be drawn this way (one slice, a mask of its sizes, no buffer shared with
  // the canvas); the others are drawn from copies.
  static bool takes(const Lumo<T> &img, const Lumo<unsigned char> &glyph, const Lumo<unsigned char> &mask) {
    // draw() reads glyph and mask at one shared offset and in their first slice, hence the equal
    // sizes and the depth of 1. A buffer shared with the canvas would be read after some of its
    // rows had already been blended.
    return glyph._depth == 1 && mask._data && mask._width == glyph._width && mask._height == glyph._height &&
           mask._depth == 1 && !lumo::draw::buffers_overlap(img, glyph) && !lumo::draw::buffers_overlap(img, mask);
  }

  // Adds the glyph at (x, y), drawing the run first when the glyph cannot continue it.
  void add(Lumo<T> &img, const std::int64_t x, const std::int64_t y, const Lumo<unsigned char> &glyph,
           const Lumo<unsigned char> &mask, const T *const foreground_color, const float opacity,
           const bool widened) {
    // draw() applies the height, channel counts and widening of the first glyph to the whole run,
    // so a glyph that differs in one of them, or does not start exactly at _end on the same line,
    // begins a new run. Colour and opacity are not compared: callers must pass the same ones until
    // the run is drawn.
    if (!_glyphs.empty()) {
      const Lumo<unsigned char> &g = *_glyphs[0].first, &m = *_glyphs[0].second;
      if (y != _y || x != _end || glyph._height != g._height || glyph._spectrum != g._spectrum ||
          mask._spectrum != m._spectrum || widened != _widened)
        draw(img, foreground_color, opacity);
    }
    if (_glyphs.empty()) _x = _end = x, _y = y, _widened = widened;
    // Only pointers are kept, so the font must stay alive and unchanged until draw() has run.
    _glyphs.emplace_back(&glyph, &mask);
    _end += glyph._width;
  }

  // Clips the run to the canvas, then for each channel joins one row of all glyphs and blends it
  // in a single call. The list is emptied even when nothing was visible, so the object can be
  // reused at once, and a call on an empty run does nothing.
  void draw(Lumo<T> &img, const T *const foreground_color, const float opacity) {
    if (_glyphs.empty()) return;
    const Lumo<unsigned char> &first = *_glyphs[0].first, &first_mask = *_glyphs[0].second;
    const std::int64_t W = img._width, H = img._height, gh = first._height;
    // Half-open bounds: two glyphs 8 wide from x = -3 end at 13, so on a canvas 10 wide left is 0,
    // right is 10 and rows hold 10 values.
    const std::int64_t left = std::max<std::int64_t>(_x, 0), right = std::min<std::int64_t>(_end, W);
    const std::int64_t top = std::max<std::int64_t>(_y, 0), bottom = std::min<std::int64_t>(_y + gh, H);
    if (left < right && top < bottom) {
      const std::uint64_t n = (std::uint64_t)(right - left), whd = (std::uint64_t)W * H * img._depth;
      _coloured.resize(n);
      _weights.resize(n);
      // Without widening, canvas channels beyond those of the glyph are left untouched.
      // foreground_color, when given, must hold this many values.
      const unsigned int channels = _widened ? img._spectrum : std::min(img._spectrum, first._spectrum);
      for (unsigned int k = 0; k < channels; ++k) {
        const bool is_scaled = foreground_color && foreground_color[k] != (T)1;
        const T f = is_scaled ? foreground_color[k] : (T)1;
        // The modulo repeats channels: a one-channel glyph or mask serves channels 0, 1 and 2
        // alike.
        const unsigned int gk = k % first._spectrum, mk = k % first_mask._spectrum;
        for (std::int64_t row = top; row < bottom; ++row) {
          const std::int64_t j = row - _y;
          std::int64_t gx = _x;
          for (const auto &g : _glyphs) {
            const Lumo<unsigned char> &glyph = *g.first, &mask = *g.second;
            // The visible part of this glyph. With gx = -3, gw = 8 and left = 0, columns 0 to 4
            // are filled, read from column 3 of the glyph onwards.
            const std::int64_t gw = glyph._width, a = std::max(gx, left), b = std::min(gx + gw, right);
            if (a < b) {
              const std::uint64_t o = (std::uint64_t)(a - gx) + (std::uint64_t)gw * (std::uint64_t)j;
              const unsigned char *const src = glyph._data + (std::uint64_t)gw * gh * gk + o;
              const unsigned char *const weight = mask._data + (std::uint64_t)gw * gh * mk + o;
              T *const c = _coloured.data() + (a - left);
              for (std::int64_t i = 0; i < b - a; ++i) {
                // Same wrapping product as scale_values, so glyphs drawn here match those drawn
                // from copies.
                if constexpr (std::is_same<T, unsigned char>::value) c[i] = (unsigned char)((unsigned int)src[i] * f);
                else c[i] = (T)src[i] * f;
              }
              std::memcpy(_weights.data() + (a - left), weight, (std::size_t)(b - a));
            }
            // Advances past clipped glyphs too, or the following ones would shift left.
            gx += gw;
          }
          T *const pd = img._data + (std::uint64_t)left + (std::uint64_t)W * (std::uint64_t)row + whd * k;
          lumo::draw::masked_row<T, T, unsigned char, float, float>(pd, _coloured.data(), _weights.data(), n, opacity,
                                                                    255.0f);
        }
      }
    }
    _glyphs.clear();
  }

 private:
  // Glyph first, its mask second; neither is owned.
  std::vector<std::pair<const Lumo<unsigned char> *, const Lumo<unsigned char> *>> _glyphs;
  // Left edge, top row, and the column just past the last glyph, where the next one must start.
  std::int64_t _x = 0, _y = 0, _end = 0;
  bool _widened = false;
  // One clipped row of coloured values, and below it the matching mask values; as members they
  // keep their storage from one run to the next.
  std::vector<T> _coloured;
  std::vector<unsigned char> _weights;
};

}  // namespace

// The glyph of code c is font[c] and its mask, if the list reaches that far, font[c + 256]. An
// empty image is first sized to fit the text, then both cases share the drawing loop, which must
// advance as the measuring loop does.
template<typename T>
Lumo<T> &Lumo<T>::_draw_glyphs(const int x0, const int y0, const char *const text, const T *const foreground_color,
                             const T *const background_color, const float opacity,
                             const LumoList<unsigned char> &font, const bool is_native_font) {
  if (!text) return *this;
  if (font.is_empty())
    throw LumoArgumentException(LUMO_INSTANCE "draw_text(): Empty specified font.", lumo_instance);
  // Read as unsigned so that bytes above 127 index the font instead of turning negative.
  const unsigned char *const codes = (const unsigned char *)text;
  const std::int64_t line_height = font[0].height();
  // A tab adds the width of four spaces wherever it stands, without aligning to columns; it adds
  // nothing in a font that has no glyph 32.
  const std::int64_t tab_width = font.size() > 32 ? 4 * (std::int64_t)font[32].width() : 0;

  if (is_empty()) {
    std::int64_t x = 0, y = 0, w = 0;
    std::size_t n = 0;
    for (; codes[n]; ++n) {
      const unsigned int c = codes[n];
      // w keeps the widest line so far. With glyphs 8 wide and 13 high, "ab", a newline and "c"
      // give w = 16, and y = 26 once the last line is counted below.
      if (c == '\n') y += line_height, w = std::max(w, x), x = 0;
      else if (c == '\t') x += tab_width;
      else if (c < font.size()) x += font[c].width();
    }
    // The last line has no newline to count it. Text ending in a newline gets one more, empty
    // line: "a" and a newline measure two line heights.
    if (x || (n && codes[n - 1] == '\n')) w = std::max(w, x), y += line_height;
    // 64 bits: a negative origin clips the text instead of wrapping the size.
    const std::int64_t W = std::max<std::int64_t>((std::int64_t)x0 + w, 0),
                       H = std::max<std::int64_t>((std::int64_t)y0 + y, 0);
    if (W > UINT_MAX || H > UINT_MAX)
      throw LumoArgumentException(LUMO_INSTANCE "draw_text(): Text image (%lld,%lld) is too large.", lumo_instance,
                                  (long long)W, (long long)H);
    assign((unsigned int)W, (unsigned int)H, 1, is_native_font ? 1 : (unsigned int)font[0].spectrum(), (T)0);
    if (!n || is_empty()) return *this;
  }

  std::int64_t x = x0, y = y0;
  glyph_run<T> run;
  for (const unsigned char *p = codes; *p; ++p) {
    const unsigned int c = *p;
    // The pending run needs no drawing here: add() sees the new y and draws it first.
    if (c == '\n') {
      y += line_height;
      x = x0;
      continue;
    }
    if (c == '\t') {
      x += tab_width;
      continue;
    }
    if (c >= font.size()) continue;
    const Lumo<unsigned char> &glyph = font[c];
    if (glyph.is_empty()) continue;
    // Beyond the int range a glyph can no longer reach the canvas; lines only go down.
    if (y > INT_MAX) break;
    // A glyph left of the int range is skipped but still advances x, since later ones may come
    // back into range.
    if (x >= INT_MIN && x <= INT_MAX) {
      const int px = (int)x, py = (int)y;
      const bool is_masked = c + 256 < font.size();
      // A background needs its rectangle painted under each glyph, so it takes the slower path
      // below.
      if (is_masked && !background_color && glyph_run<T>::takes(*this, glyph, font[c + 256])) {
        run.add(*this, x, y, glyph, font[c + 256], foreground_color, opacity,
                is_native_font && glyph._spectrum < _spectrum);
        x += glyph.width();
        continue;
      }
      // Earlier glyphs go onto the canvas first, keeping the order of the text where drawings
      // overlap.
      run.draw(*this, foreground_color, opacity);
      // A copy in the canvas's type, so that scaling leaves the font itself unchanged.
      Lumo<T> letter(glyph);
      if (is_native_font && letter._spectrum < _spectrum)
        letter.resize(-100, -100, -100, (int)_spectrum, 0, 2);
      const unsigned int cmin = std::min(_spectrum, letter._spectrum);
      const std::uint64_t plane = (std::uint64_t)letter._width * letter._height * letter._depth;
      if (foreground_color)
        for (unsigned int k = 0; k < cmin; ++k)
          if (foreground_color[k] != (T)1) scale_values(letter.data(0, 0, 0, (int)k), plane, foreground_color[k]);
      if (is_masked) {
        // The far corners are inclusive, hence the -1, and are limited before the cast because x
        // plus the width can exceed an int.
        if (background_color)
          for (unsigned int k = 0; k < cmin; ++k)
            draw_rectangle(px, py, 0, (int)k, (int)std::min<std::int64_t>(x + letter.width() - 1, INT_MAX),
                           (int)std::min<std::int64_t>(y + letter.height() - 1, INT_MAX), 0, (int)k,
                           background_color[k], opacity);
        draw_image(px, py, 0, 0, letter, font[c + 256], opacity, 255.0f);
      } else {
        draw_image(px, py, 0, 0, letter, opacity);
      }
    }
    x += glyph.width();
  }
  // The last run is still pending here; without this call the end of the text would be missing.
  run.draw(*this, foreground_color, opacity);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_draw_text_in_font(const int x0, const int y0, const char *const text,
                                     const T *const foreground_color, const T *const background_color,
                                     const float opacity, const unsigned int font_height) {
  // Held for the whole drawing: another thread's request may evict it from the cache meanwhile.
  const std::shared_ptr<const LumoList<unsigned char>> font = LumoList<unsigned char>::font(font_height, true);
  return _draw_text(x0, y0, text, foreground_color, background_color, opacity, *font, true);
}

template<typename T>
Lumo<T> &Lumo<T>::_frov_draw_text(const int x0, const int y0, const char *const text, const T *const color,
                                 const int background, const float opacity, const unsigned int font_height,
                                 const int nb_cols) {
  // Passing the text through "%s" keeps percent signs in it from being read as formats.
  if (!is_empty()) return draw_text(x0, y0, "%s", color, background, opacity, font_height, text);
  if (!_is_shared) assign();
  // The text is drawn with colour 1 so that the real colour can be multiplied in once the channels
  // exist.
  const T one = (T)1;
  draw_text(x0, y0, "%s", &one, 0, opacity, font_height, text);
  if (!nb_cols) return assign();
  std::int64_t channels = nb_cols;
  // A negative count is a percentage of one channel: -300 gives 3, while -50 gives 0, raised to 1.
  if (channels < 0) channels = std::max<std::int64_t>(1, (std::int64_t)1 * -channels / 100);
  resize(std::max(width(), 1), std::max(height(), 1), 1, (int)std::min<std::int64_t>(channels, INT_MAX), 1);
  const std::uint64_t plane = (std::uint64_t)_width * _height * _depth;
  // color must hold one value per resulting channel.
  for (unsigned int c = 0; c < _spectrum; ++c) scale_values(data(0, 0, 0, (int)c), plane, color[c]);
  return *this;
}

#define LUMO_INSTANTIATE_TEXT_(T)                                                                           \
  template Lumo<T> &Lumo<T>::_draw_glyphs(int, int, const char *, const T *, const T *, float,              \
                                          const LumoList<unsigned char> &, bool);                          \
  template Lumo<T> &Lumo<T>::_draw_text_in_font(int, int, const char *, const T *, const T *, float,        \
                                                unsigned int);
LUMO_INSTANTIATE_TEXT_(unsigned char)
LUMO_INSTANTIATE_TEXT_(float)
#undef LUMO_INSTANTIATE_TEXT_
template Lumo<float> &Lumo<float>::_frov_draw_text(int, int, const char *, const float *, int, float, unsigned int,
                                                   int);

}  // namespace lumo_library

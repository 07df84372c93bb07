// The built-in fonts: decoding the coded base strips and the cache of rendered fonts.
#include "lumo/lumo.h"
#include "lumo/draw/font_data.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace lumo_library {
namespace lumo {
namespace fonts {

// Turns run-length coded text into 8-bit glyph strips and serves fonts of a requested height from
// them through a sixteen-slot cache. font() takes mutex 11, looks for a slot with the same height
// and width mode, and on a miss calls render_font. That gets its strip from base_strip, cuts it
// into 256 glyphs, then scales, trims and pads them. base_strip and font_slots take no lock
// themselves and rely on font() holding the mutex. Callers share a const list that can outlive its
// slot.
decoded_count decode(const unsigned int f, unsigned char *const strip, const std::uint64_t n) {
  std::string text;
  // The chunks are joined before decoding because a run and its value character may fall on either
  // side of a split.
  for (unsigned int c = 0; c < font_chunk[f]; ++c) text += font_data[f][c];
  const int M = (int)font_M[f];
  std::uint64_t off = 0;
  std::size_t k = 0;
  // A run that would pass the end of the strip is cut there.
  const auto put = [&](std::uint64_t count, unsigned char value) {
    count = std::min(count, n - off);
    std::fill(strip + off, strip + off + count, value);
    off += count;
  };
  while (k < text.size() && off < n) {
    // With M = 40, 'Z' (90) gives c = 18 and 'A' (65) gives c = -7.
    const int ch = (unsigned char)text[k++], c = ch - M - 32;
    if (font_is_binary[f]) {
      put((std::uint64_t)std::abs(c), c >= 0 ? 255 : 0);
    } else if (c >= 0) {
      put(1, (unsigned char)(85 * c));
    } else {
      // The value of the run is the next character's, unless that one starts a run itself.
      const int v = k < text.size() ? (unsigned char)text[k] - M - 32 : -1;
      // With M = 40, codes -7, 2 give seven pixels of 170, while -7, -3 give seven zeros and leave
      // -3 to start the next run.
      if (v >= 0) ++k;
      put((std::uint64_t)-c, (unsigned char)(v >= 0 ? 85 * v : 0));
    }
  }
  return {off, off == n && k == text.size()};
}

}  // namespace fonts

namespace {

typedef LumoList<unsigned char> font_list;

// Entry v = floor(255 (v/255)^0.75 + 0.5): the tone of resized glyphs.
const unsigned char *font_resizemap() {
  static const struct table {
    unsigned char v[256];
    table() {
      for (unsigned int i = 0; i < 256; ++i) v[i] = (unsigned char)std::floor(255 * std::pow(i / 255.0, 0.75) + 0.5);
    }
  } map;
  return map.v;
}

// Base strips, decoded on first use under mutex 11.
Lumo<unsigned char> font_base[fonts::base_count];

struct font_slot {
  std::shared_ptr<const font_list> list;
  bool is_variable_width = false;
};
font_slot font_slots[16];

const Lumo<unsigned char> &base_strip(const unsigned int f) {
  Lumo<unsigned char> &strip = font_base[f];
  if (strip.is_empty()) {
    // The strip is zeroed first, so whatever the text does not reach stays blank.
    strip.assign(256 * fonts::font_w[f], fonts::font_h[f], 1, 1, 0);
    fonts::decode(f, strip.data(), strip.size());
  }
  return strip;
}

std::shared_ptr<const font_list> render_font(const unsigned int font_height, const bool is_variable_width) {
  const unsigned int f = font_height <= 13 ? 0 : font_height <= 32 ? 1 : font_height <= 64 ? 2 : 3;
  const Lumo<unsigned char> &strip = base_strip(f);
  const unsigned int w = fonts::font_w[f], h = fonts::font_h[f];
  const unsigned int spacing = font_height <= 64 ? 1 : font_height <= 128 ? 2 : 3;

  auto res = std::make_shared<font_list>(256);
  font_list &glyphs = *res;
  for (unsigned int k = 0; k < 256; ++k) glyphs[k] = strip.get_columns((int)(k * w), (int)(k * w + w - 1));

  if (font_height != h) {
    const unsigned int nw = (unsigned int)std::max<std::uint64_t>(1, (std::uint64_t)w * font_height / h);
    const int interpolation = font_height < h ? 2 : 5;
    const unsigned char *const map = font_resizemap();
    for (Lumo<unsigned char> &g : glyphs) {
      g.resize((int)nw, (int)font_height, -100, -100, interpolation, 0, 0);
      for (unsigned char &v : g) v = map[v];
    }
  }

  if (is_variable_width) {
    for (Lumo<unsigned char> &g : glyphs) {
      // These start values leave x1 at -1 for a glyph without ink, which then keeps its full cell
      // width.
      int x0 = (int)g.width(), x1 = -1;
      for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
          if (g(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x);
      if (x1 >= 0) g.columns(x0, x1);
    }
    glyphs[32].resize(glyphs[102].width(), -100, -100, -100, 0, 0, 0);
  }
  // Read before the loop, since the loop widens glyph 106 too and later glyphs would otherwise get
  // a larger minimum.
  const int width_j = glyphs[106].width();
  for (Lumo<unsigned char> &g : glyphs)
    g.resize(std::max(width_j, g.width()) + (int)spacing, -100, 1, 1, 0, 0, 0.55f);

  glyphs.insert(256, 0U);
  for (unsigned int k = 0; k < 256; ++k) glyphs[k].assign(glyphs[k + 256].width(), (unsigned int)font_height, 1, 3, 1);
  return res;
}

}  // namespace

std::shared_ptr<const LumoList<unsigned char>> font(const unsigned int font_height, const bool is_variable_width) {
  if (!font_height) {
    static const std::shared_ptr<const font_list> empty = std::make_shared<const font_list>();
    return empty;
  }
  mutex_guard lock(11);
  unsigned int slot = 0;
  // Slots fill from the front, so the first one without a list ends the search.
  while (slot < 16 && font_slots[slot].list &&
         (font_slots[slot].is_variable_width != is_variable_width ||
          (*font_slots[slot].list)[0].height() != (int)font_height))
    ++slot;
  if (slot == 16) {
    // The oldest font goes; callers that still hold it keep it alive.
    std::move(font_slots + 1, font_slots + 16, font_slots);
    slot = 15;
    font_slots[slot] = font_slot();
  }
  if (!font_slots[slot].list) {
    // The list is stored only once render_font returns; if it throws, the slot stays free for a
    // later call.
    font_slots[slot].list = render_font(font_height, is_variable_width);
    font_slots[slot].is_variable_width = is_variable_width;
  }
  return font_slots[slot].list;
}

}  // namespace lumo
}  // namespace lumo_library

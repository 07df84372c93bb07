// Build step: renders DejaVu Sans Mono into the run-length coded glyph strips of the built-in fonts.
// Usage: generate_fonts FONT_FILE OUTPUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/draw/font_data.h"

namespace fonts = lumo_library::lumo::fonts;

namespace {

struct face_closer {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~face_closer() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

int fail(const char *what, const std::string &detail) {
  std::fprintf(stderr, "generate_fonts: %s%s\n", what, detail.c_str());
  return 1;
}

// Renders base font f into its strip (256 glyphs of w x h side by side, row after row).
// Each glyph is centred on its cell by its advance, the baseline placed so that the font's
// ascender and descender span the cell's height.
bool render_strip(FT_Face face, unsigned int f, std::vector<unsigned char> &strip, std::string &error) {
  const unsigned int w = fonts::font_w[f], h = fonts::font_h[f], strip_w = 256 * w;
  strip.assign((std::size_t)strip_w * h, 0);
  const double span = (double)face->ascender - (double)face->descender;
  const double ppem = h * face->units_per_EM / span;
  if (FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(ppem * 64), 72, 72)) {
    error = "cannot set the size " + std::to_string(h);
    return false;
  }
  const int baseline = (int)std::lround(h * face->ascender / span);
  const bool is_binary = fonts::font_is_binary[f];
  const FT_Int32 flags = FT_LOAD_RENDER | (is_binary ? FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME : FT_LOAD_TARGET_NORMAL);
  for (unsigned int code = 0; code < 256; ++code) {
    if (fonts::is_blank(f, code)) continue;
    const unsigned int cp = fonts::code_points[code];
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (!index || FT_Load_Glyph(face, index, flags)) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "no glyph for U+%04X (code %u)", cp, code);
      error = buf;
      return false;
    }
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap &b = g->bitmap;
    const int advance = (int)((g->advance.x + 32) >> 6);
    const int left = ((int)w - advance) / 2 + g->bitmap_left, top = baseline - g->bitmap_top;
    bool is_inked = false;
    for (unsigned int j = 0; j < b.rows; ++j) {
      const int y = top + (int)j;
      if (y < 0 || y >= (int)h) continue;
      const unsigned char *const row = b.buffer + (std::ptrdiff_t)j * b.pitch;
      for (unsigned int i = 0; i < b.width; ++i) {
        const int x = left + (int)i;
        if (x < 0 || x >= (int)w) continue;
        unsigned int v;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
        else v = row[i];
        // Four levels: the nearest of 0, 85, 170 and 255.
        if (!is_binary) v = (v + 42) / 85 * 85;
        if (v) is_inked = true;
        strip[(std::size_t)y * strip_w + code * w + (unsigned int)x] = (unsigned char)v;
      }
    }
    if (!is_inked) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "glyph U+%04X (code %u) has no ink at height %u", cp, code, h);
      error = buf;
      return false;
    }
  }
  return true;
}

// Codes the strip as printable text: each character ch stands for n = ch - M - 32.
std::string encode_strip(unsigned int f, const std::vector<unsigned char> &strip) {
  const int M = (int)fonts::font_M[f];
  std::string text;
  // Runs of equal values.
  std::vector<std::pair<unsigned char, int>> runs;
  for (std::size_t i = 0; i < strip.size();) {
    std::size_t j = i;
    while (j < strip.size() && strip[j] == strip[i]) ++j;
    runs.emplace_back(strip[i], (int)(j - i));
    i = j;
  }
  if (fonts::font_is_binary[f]) {
    // n >= 0: n pixels of 255; n < 0: -n pixels of 0.
    const int longest_ink = 126 - 32 - M, longest_blank = M;
    for (const auto &r : runs)
      for (int left = r.second; left > 0;) {
        const int n = std::min(left, r.first ? longest_ink : longest_blank);
        text += (char)(r.first ? M + 32 + n : M + 32 - n);
        left -= n;
      }
    return text;
  }
  // n >= 0: one pixel of 85 n; n < 0: -n pixels of the value coded by the next character, or of
  // 0 when that character is itself a run (it is then not consumed).
  const int longest = M;
  std::vector<std::pair<int, int>> pieces;  // (level, length)
  for (const auto &r : runs)
    for (int left = r.second; left > 0;) {
      const int n = std::min(left, longest);
      pieces.emplace_back(r.first / 85, n);
      left -= n;
    }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const int level = pieces[k].first, length = pieces[k].second;
    if (length == 1) {
      text += (char)(M + 32 + level);
      continue;
    }
    text += (char)(M + 32 - length);
    const bool next_is_run = k + 1 == pieces.size() || pieces[k + 1].second > 1;
    if (level || !next_is_run) text += (char)(M + 32 + level);
  }
  return text;
}

// One C++ string literal per line of at most 100 characters.
void write_literal(std::FILE *out, const std::string &text) {
  for (std::size_t i = 0; i < text.size(); i += 100) {
    std::fputs("    \"", out);
    for (std::size_t k = i; k < std::min(text.size(), i + 100); ++k) {
      if (text[k] == '"' || text[k] == '\\') std::fputc('\\', out);
      std::fputc(text[k], out);
    }
    std::fputs("\"\n", out);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return fail("usage: generate_fonts FONT_FILE OUTPUT.cpp", "");
  face_closer ft;
  if (FT_Init_FreeType(&ft.library)) return fail("cannot start FreeType", "");
  if (FT_New_Face(ft.library, argv[1], 0, &ft.face)) return fail("cannot read the font file ", argv[1]);

  std::string source =
      "// Glyph strips of the built-in fonts, run-length coded; generated by the build from DejaVu Sans Mono\n"
      "// (see FONT-LICENSE.txt beside this file). Do not edit.\n"
      "#include \"lumo/draw/font_data.h\"\n\n"
      "namespace lumo_library {\nnamespace lumo {\nnamespace fonts {\n\n";
  const std::string tmp = std::string(argv[2]) + ".tmp";
  std::FILE *const out = std::fopen(tmp.c_str(), "wb");
  if (!out) return fail("cannot write ", tmp);
  std::fputs(source.c_str(), out);
  std::fputs("const char *const font_data[base_count][2] = {\n", out);
  for (unsigned int f = 0; f < fonts::base_count; ++f) {
    std::vector<unsigned char> strip;
    std::string error;
    if (!render_strip(ft.face, f, strip, error)) {
      std::fclose(out);
      std::remove(tmp.c_str());
      return fail("", error);
    }
    const std::string text = encode_strip(f, strip);
    std::fprintf(out, "  {  // %u x %u, %zu characters\n", fonts::font_w[f], fonts::font_h[f], text.size());
    // The text split into its chunks at even lengths.
    const unsigned int chunks = fonts::font_chunk[f];
    for (unsigned int c = 0; c < 2; ++c) {
      if (c < chunks) {
        const std::size_t b = text.size() * c / chunks, e = text.size() * (c + 1) / chunks;
        write_literal(out, text.substr(b, e - b));
        std::fputs("    ,\n", out);
      } else {
        std::fputs("    nullptr,\n", out);
      }
    }
    std::fputs("  },\n", out);
  }
  std::fputs("};\n\n}  // namespace fonts\n}  // namespace lumo\n}  // namespace lumo_library\n", out);
  if (std::fclose(out) || std::rename(tmp.c_str(), argv[2])) {
    std::remove(tmp.c_str());
    return fail("cannot write ", argv[2]);
  }
  return 0;
}

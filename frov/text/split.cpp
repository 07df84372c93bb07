// Item splitting: a command line into its items, and the small text functions items need.
#include <cstdio>
#include <cstring>

#include "frov/core/interpreter.h"
#include "lumo/io/file.h"

using namespace lumo_library;

namespace {

// Cuts a command line at its unquoted blanks in one pass, collecting each item in a shared buffer
// and copying it into the list. Escaped or quoted special characters become the one-byte codes
// that strreplace_fw turns back, so substitution does not take them for syntax. The other
// functions stand apart from the splitter: they escape text for display, find the last part of a
// path and test whether a file can be opened.
inline char protected_code(char c) {
  switch (c) {
    case '$': return 23;
    case '{': return 24;
    case '}': return 25;
    case ',': return 26;
    case '\"': return 28;
    default: return 0;
  }
}

// Appends the collected characters as one item (the terminating zero counted in its width).
void append_item(LumoList<char> &items, const char *text, std::size_t length) {
  Lumo<char> item((unsigned int)(length + 1));
  std::memcpy(item._data, text, length);
  item._data[length] = 0;
  item.move_to(items);
}

}  // namespace

LumoList<char> frov::commands_line_to_LumoList(const char *commands_line) {
  LumoList<char> items;
  if (!commands_line || !*commands_line) return items;
  const char *p = commands_line;
  while (*p == ' ') ++p;
  const std::size_t remaining = std::strlen(p);
  // The largest length let through is 0xFFFFFFFE, so adding one for the zero still fits an
  // unsigned int.
  if (remaining >= 0xFFFFFFFFULL) error("Invalid command line: Command line is too long.");
  // One buffer serves all the items: no input character adds more than one byte, and a backslash
  // pair adds two at most, so an item never outgrows the line.
  Lumo<char> buffer((unsigned int)(remaining + 1));
  char *const item = buffer._data;
  std::size_t length = 0;
  bool is_quoted = false;

  for (; *p; ++p) {
    const char c = *p;
    if (c == '\\') {
      const char next = p[1];
      // A backslash that ends the line has nothing to escape and stands for itself.
      if (!next) {
        item[length++] = c;
        continue;
      }
      const char code = protected_code(next);
      // For example, \$ gives the single byte 23 and an escaped blank gives a blank that does not
      // end the item, while \n keeps both its characters.
      if (code) item[length++] = code;
      else if (next == ' ') item[length++] = ' ';
      else {
        item[length++] = c;
        item[length++] = next;
      }
      // Passes the escaped character here, so an escaped double quote never opens or closes a
      // quoted part.
      ++p;
    } else if (is_quoted) {
      if (c == '\"') is_quoted = false;
      else if (c == 1) {
        // Line markers of a quoted text that spans several lines vanish, their blank included.
        while (p[1] && p[1] != ' ') ++p;
        // Stops on the blank, which the loop's own step then passes; at the end of the text p
        // stays on the last character, so the loop still meets the zero.
        if (p[1]) ++p;
      } else if (c == '$' && p[1] != '?') item[length++] = 23;
      else if (c == '{' || c == '}' || c == ',') item[length++] = protected_code(c);
      else item[length++] = c;
    } else {
      if (c == '\"') is_quoted = true;
      else if (c == ' ') {
        // Runs of blanks are skipped as one, so an item of length 0 at this point comes from
        // quotes with nothing kept between them.
        append_item(items, item, length);
        length = 0;
        while (p[1] == ' ') ++p;
      } else item[length++] = c;
    }
  }

  if (is_quoted) {
    // The message shows the line as given, without its line markers; the first marker tells
    // where the line comes from.
    const std::size_t full_length = std::strlen(commands_line);
    // Removing markers can only shorten the text, so the full length is enough.
    Lumo<char> cleaned((unsigned int)(full_length + 1));
    char *q = cleaned._data;
    bool is_position_known = false;
    for (const char *s = commands_line; *s;) {
      if (*s != 1) {
        *(q++) = *(s++);
        continue;
      }
      const char *const marker = ++s;
      while (*s && *s != ' ') ++s;
      if (!is_position_known) {
        char text[64] = {0};
        // Clamped to 63 characters, so the last byte of text stays zero for sscanf.
        const std::size_t n = (std::size_t)(s - marker) < sizeof(text) - 1 ? (std::size_t)(s - marker) : sizeof(text) - 1;
        std::memcpy(text, marker, n);
        unsigned int line = 0, file = 0;
        if (std::sscanf(text, "%x,%x", &line, &file) >= 1) {
          debug_line_number = line;
          debug_file_index = file;
          debug_info_known = true;
          is_position_known = true;
        }
      }
      if (*s) ++s;
    }
    *q = 0;
    error("Invalid command line: Double quotes are not closed, in expression '%s'.", cleaned._data);
  }
  if (length) append_item(items, item, length);

  if (debug_mode) {
    debug("Decompose command line into %u items: ", items._count);
    for (unsigned int l = 0; l < items._count; ++l) {
      const char *const text = items[l]._data;
      if (*text == 1) {
        if (text[1]) debug("  item[%u] = (debug info 0x%s)", l, text + 1);
        else debug("  item[%u] = (undefined debug info)", l);
      } else debug("  item[%u] = '%s'", l, text);
    }
  }
  return items;
}

// The caller must provide four bytes for each input character plus one for the zero, as a byte
// such as 200 becomes \xc8. Codes 23 to 29 pass unchanged, so protected characters survive. The
// result is the length written, without the zero.
unsigned int frov::strescape(const char *str, char *res) {
  static const char hex[] = "0123456789abcdef";
  char *p = res;
  for (const unsigned char *s = (const unsigned char *)str; *s; ++s) {
    const unsigned char c = *s;
    if (c == '\"' || c == '\'' || c == '\\') {
      *(p++) = '\\';
      *(p++) = (char)c;
    } else if (c >= 7 && c <= 13) {
      *(p++) = '\\';
      *(p++) = "abtnvfr"[c - 7];
    } else if ((c >= 32 && c <= 126) || (c >= 23 && c <= 29)) {
      *(p++) = (char)c;
    } else {
      *(p++) = '\\';
      *(p++) = 'x';
      *(p++) = hex[c >> 4];
      *(p++) = hex[c & 15];
    }
  }
  *p = 0;
  return (unsigned int)(p - res);
}

const char *frov::basename(const char *str) {
  if (!str || !*str) return str;
  const std::size_t l = std::strlen(str);
  // A bracketed text may hold slashes that are no path separators, so it is returned whole.
  if (*str == '[' && (str[l - 1] == ']' || str[l - 1] == '.')) return str;
  const char *p = std::strrchr(str, '/');
  p = p ? p + 1 : str;
  // Searching only after the last slash handles mixed separators: a/b\c gives c. The result points
  // into str, so it lives no longer than str does.
  const char *const q = std::strrchr(p, '\\');
  return q ? q + 1 : p;
}

bool frov::check_filename(const char *filename) {
  if (!filename) return false;
  // "-" names the standard input, as for every reader; it is never closed.
  if (filename[0] == '-' && (!filename[1] || filename[1] == '.')) return true;
  // Opening for reading is the test, so a file that exists but may not be read counts as absent.
  std::FILE *const file = std::fopen(filename, "r");
  if (!file) return false;
  lumo::fclose(file);
  return true;
}

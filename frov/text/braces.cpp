// Brace substitution: "{...}" read as a display-window request, a protected or escaped string, a
// list of character codes, or a request on an image (a feature, a subset of values, an expression).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frov/text/substitution.h"
#include "frov/core/shared_lists.h"
#include "lumo/core/pixel_types.h"
#include "lumo/core/utilities.h"
#include "lumo/display/display.h"
#include "lumo/io/file.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;

namespace frov_substitution {

namespace {

// The content as messages show it: at most 64 characters, "(...)" in the middle.
std::string shown(const char *content) {
  // The text is copied first because strellipsize shortens its buffer in place, and the content is
  // still needed whole after a message has been made.
  Lumo<char> text = Lumo<char>::string(content);
  lumo::strellipsize(text._data, 64, false);
  return text._data;
}

// A library message without its "...: " head.
const char *message_tail(const char *message) {
  // The cut is at the first ": ", so a later colon in the message stays in the text. A message
  // with no such head comes back whole.
  const char *const colon = std::strstr(message, ": ");
  return colon ? colon + 2 : message;
}

// Codes of non-finite values are 0; finite values keep the low byte of their integer part.
unsigned char byte_of(double value) { return std::isfinite(value) ? lumo::value_cast<unsigned char>(value) : 0; }

void append_protected(std::string &out, const char *text) {
  // The replacement rewrites the buffer in place, so it works on a copy and the caller's text (a
  // name of the list, for instance) keeps its characters.
  Lumo<char> copy = Lumo<char>::string(text);
  frov::strreplace_bw(copy._data);
  out.append(copy._data);
}

//----------------------------------------------------------------------
// Display windows: "{*}", "{*k}", "{*,G}", "{*k,G}".
//----------------------------------------------------------------------
bool substitute_window(context &c, const char *content) {
  // Returns false when the content does not have the form of a window request; the caller then
  // goes on to try it as the other forms. Nothing has been appended to the output at that point.
  const char *s = content + 1;
  unsigned int k = 0;
  // One digit at most, so k stays within 0 to 9, and window 0 is the default. In "{*12}" the 2 is
  // left over, which is neither the end nor a comma, and the request is turned down below.
  if (*s >= '0' && *s <= '9') k = (unsigned int)(*(s++) - '0');
  LumoDisplay &disp = c.interpreter.instant_windows[k];
  if (!*s) {
    // With no feature, the answer is 1 only for a window that has a size and is not closed.
    append_format(c.out, "%d", (int)(disp.width && disp.height && !disp.is_closed));
    return true;
  }
  if (*s != ',' || !s[1]) return false;
  const char *feature = s + 1;
  bool is_flushed = false;
  // A leading dash asks to reset the state once it has been read. The first letters listed here
  // keep their dash and reset nothing. The test of feature[1] comes first because strchr would
  // also find the terminating zero.
  if (*feature == '-' && !(feature[1] && std::strchr("dehntuvw", feature[1]))) {
    is_flushed = true;
    ++feature;
  }
  const auto is = [&](const char *name) { return !std::strcmp(feature, name); };
  try {
    if (is("w")) append_format(c.out, "%d", (int)disp.width);
    else if (is("h")) append_format(c.out, "%d", (int)disp.height);
    else if (is("wh")) append_format(c.out, "%ld", (long)disp.width * (long)disp.height);
    else if (is("d")) append_format(c.out, "%d", (int)disp.window_width);
    else if (is("e")) append_format(c.out, "%d", (int)disp.window_height);
    else if (is("de")) append_format(c.out, "%ld", (long)disp.window_width * (long)disp.window_height);
    else if (is("u")) append_format(c.out, "%d", LumoDisplay::screen_width());
    else if (is("v")) append_format(c.out, "%d", LumoDisplay::screen_height());
    else if (is("uv"))
      append_format(c.out, "%ld", (long)LumoDisplay::screen_width() * (long)LumoDisplay::screen_height());
    else if (is("n")) append_format(c.out, "%d", (int)disp.normalization);
    else if (is("t")) {
      if (disp.title) c.out.append(disp.title);
    } else if (is("x") || is("y")) {
      // In this branch and those below, the value is appended before the reset, so the output
      // shows the state as it was before the flush.
      append_format(c.out, "%d", is("x") ? disp.mouse_x.load() : disp.mouse_y.load());
      if (is_flushed) disp.mouse_x = disp.mouse_y = -1;
    } else if (is("b")) {
      append_format(c.out, "%d", (int)disp.button);
      if (is_flushed) disp.button = 0;
    } else if (is("o")) {
      append_format(c.out, "%d", disp.wheel.load());
      if (is_flushed) disp.wheel = 0;
    } else if (is("k")) {
      // The key buffer may be null: this reads as key 0, and there is then nothing to reset.
      append_format(c.out, "%u", disp.keys ? disp.keys[0] : 0U);
      if (is_flushed && disp.keys) disp.keys[0] = 0;
    } else if (is("c")) {
      append_format(c.out, "%d", (int)disp.is_closed);
      if (is_flushed) disp.is_closed = false;
    } else if (is("r")) {
      append_format(c.out, "%d", (int)disp.is_resized);
      if (is_flushed) disp.is_resized = false;
    } else if (is("m")) {
      append_format(c.out, "%d", (int)disp.is_moved);
      if (is_flushed) disp.is_moved = false;
    } else {
      // Any other feature is taken as the name of a key. The state is bound by reference, so that
      // the reset below reaches the display's own flag and not a copy.
      bool &state = disp.is_key(feature);
      append_format(c.out, "%d", (int)state);
      if (is_flushed) state = false;
    }
  } catch (const LumoDisplayException &) {
    // The arguments of append_format are evaluated before it appends, so a call that throws has
    // left no partial output and the "0" stands alone. The request still counts as handled.
    c.out.push_back('0');
  }
  return true;
}

//----------------------------------------------------------------------
// Image requests.
//----------------------------------------------------------------------
// A decimal integer at s followed by a comma: its value and the position of the comma.
bool read_position(const char *s, long long &value, const char *&comma) {
  // On failure value and comma are left untouched. "-1,w" gives -1 and the address of the comma;
  // "12" and "1.5,2" are refused, since the digits must run right up to a comma.
  const char *p = s;
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  const char *d = p;
  while (*d >= '0' && *d <= '9') ++d;
  // Eighteen digits always fit in a signed 64-bit integer, so strtoll below can not overflow.
  if (*d != ',' || d - p > 18) return false;
  value = std::strtoll(s, nullptr, 10);
  comma = d;
  return true;
}

void append_values(std::string &out, const Lumo<double> &values, const char *format) {
  for (std::uint64_t k = 0; k < values.size(); ++k) {
    if (k) out.push_back(',');
    append_format(out, format, values[k]);
  }
}

void substitute_subset(context &c, const char *content, const Lumo<float> &img, const char *subset) {
  frov &fr = c.interpreter;
  // A lone "@" selects nothing and substitutes nothing, without an error.
  if (!*subset) return;
  if (!std::strcmp(subset, "^")) {
    if (!img.is_empty()) c.out.append(img.value_string(',')._data);
    return;
  }
  const std::uint64_t n = img.size();
  // The selection parser takes the number of values as an unsigned int: a larger count would be
  // truncated by the cast below and the indices would refer to the wrong range.
  if (n > 0xFFFFFFFFULL)
    fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': Image has too many values (%llu) for a subset.",
             shown(content).c_str(), (unsigned long long)n);
  // The parser's own messages stay quiet: its failure is reported as this form's error.
  const int verbosity = fr.verbosity_level;
  const bool is_debug = fr.debug_mode;
  Lumo<char> status;
  // The status is set aside by a swap, so whatever the parser writes there is dropped when the
  // second swap brings the caller's status back.
  status.swap(fr.status_text);
  fr.verbosity_level = -1;
  fr.debug_mode = false;
  Lumo<unsigned int> selection;
  std::string failure;
  try {
    selection = fr.selection2lumo(subset, (unsigned int)n, LumoList<char>::const_empty(), "", false);
  } catch (const frov_exception &e) {
    // The message is only kept here. The error is raised after the verbosity, debug mode and
    // status are restored, so that it is reported with the caller's settings.
    failure = message_tail(e.what());
  }
  fr.verbosity_level = verbosity;
  fr.debug_mode = is_debug;
  status.swap(fr.status_text);
  if (!failure.empty()) fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': %s", shown(content).c_str(), failure.c_str());
  for (std::uint64_t k = 0; k < selection.size(); ++k) {
    if (k) c.out.push_back(',');
    append_format(c.out, "%.17g", (double)img[selection[k]]);
  }
}

// index: the position of img in the list, or -1 for an image of no list.
void substitute_expression(context &c, std::string content, Lumo<float> &img, int index, const char *feature,
                           std::size_t feature_offset) {
  frov &fr = c.interpreter;
  // Reached for a form with an image part, such as "{0,''}": an empty string substitutes nothing
  // and is not evaluated.
  if (!std::strcmp(feature, "''")) return;
  std::string expression = feature;
  bool is_string = false;
  if (expression.size() > 2 && expression[0] == '`' && content.back() == '`') {
    is_string = true;
    // Removes both backquotes. For the content "0,`65`" the offset is 2 and the size 6, so two
    // characters are taken from position 3: "65", whose value comes out as the character "A".
    expression = content.substr(feature_offset + 1, content.size() - feature_offset - 2);
  }
  const char *format = "%.17g";
  // A leading underscore asks for short numbers: a third prints as 0.333333 instead of
  // 0.33333333333333331. It is removed in the string form too, where the format has no effect.
  if (!expression.empty() && expression[0] == '_') {
    format = "%g";
    expression.erase(0, 1);
  }
  Lumo<double> values;
  try {
    // An index of -1 means the image has no place in the list, so there is nothing to set apart.
    // The guard is local to the try block: its destructor has run before the handler reports an
    // error.
    if (index >= 0 && frov_core::calls_ext(expression.c_str())) {
      // The command lines of ext() run on this list: the image stays out of their reach.
      frov_core::image_apart apart(c.images, (unsigned int)index);
      apart.image()._eval(values, &apart.image(), expression.c_str(), 0, 0, 0, 0, &c.images, &c.images);
    } else {
      img._eval(values, &img, expression.c_str(), 0, 0, 0, 0, &c.images, &c.images);
    }
  } catch (const LumoException &e) {
    fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': %s", shown(content.c_str()).c_str(),
             message_tail(e.what()));
  }
  if (is_string) {
    for (std::uint64_t k = 0; k < values.size(); ++k) {
      const unsigned char code = byte_of(values[k]);
      // The first zero code ends the string, so 65,66,0,67 gives "AB". A non-finite value, or 256
      // with its zero low byte, ends it as well. These characters are appended as they are,
      // without the protection given to feature 't'.
      if (!code) break;
      c.out.push_back((char)code);
    }
  } else {
    append_values(c.out, values, format);
  }
}

void substitute_feature(context &c, const char *content, Lumo<float> &img, int index, char feature) {
  // The name stays null for an image of no list or an entry without text; the features built on it
  // then append nothing instead of failing.
  const char *const name =
      index >= 0 && (unsigned int)index < c.names._count && c.names[(unsigned int)index]._data
          ? c.names[(unsigned int)index]._data
          : nullptr;
  switch (feature) {
    case 'w': append_format(c.out, "%d", img.width()); break;
    case 'h': append_format(c.out, "%d", img.height()); break;
    case 'd': append_format(c.out, "%d", img.depth()); break;
    case 's': append_format(c.out, "%d", img.spectrum()); break;
    case '^':
      if (!img.is_empty()) c.out.append(img.value_string(',')._data);
      break;
    case 't': {
      std::string text;
      for (std::uint64_t k = 0; k < img.size(); ++k) {
        const unsigned char code = byte_of(img[k]);
        if (!code) break;
        text.push_back((char)code);
      }
      append_protected(c.out, text.c_str());
      break;
    }
    case 'n':
      if (name && *name) append_protected(c.out, name);
      break;
    case 'b':
      if (name && *name) {
        // The body is a part of the name, so the name's length plus the terminator is room enough.
        std::string body(std::strlen(name) + 1, 0);
        lumo::split_filename(name, &body[0]);
        append_protected(c.out, frov::basename(body.c_str()));
      }
      break;
    case 'f':
      // The folder is what precedes the base name: the distance between the two pointers is its
      // length.
      if (name && *name) append_protected(c.out, std::string(name, (std::size_t)(frov::basename(name) - name)).c_str());
      break;
    case 'x':
      if (name && *name) append_protected(c.out, lumo::split_filename(name));
      break;
  }
  (void)content;
}

}  // namespace

// The nested substitutions are expanded first, and the form is then chosen from the expanded text.
// The order of the tests matters: an expression can start with nearly any character, so it comes
// last, after the forms marked by their first characters.
void substitute_braces(context &c, const char *open, const char *close) {
  frov &fr = c.interpreter;
  const std::string raw(open + 1, (std::size_t)(close - open - 1));
  std::string content;
  if (!raw.empty()) {
    Lumo<char> expanded = substitute_content(c, raw.c_str());
    frov::strreplace_fw(expanded._data);
    content = expanded._data;
  }
  // The test is on the expanded content, so braces whose inner items expand to nothing are refused
  // like "{}". The code below relies on error() not returning.
  if (content.empty()) fr.error(c.images, nullptr, nullptr, "Item substitution '{}': Empty braces.");
  const char *const text = content.c_str();

  if (*text == '*' && substitute_window(c, text)) return;
  if (content.size() >= 2 && text[0] == '`' && text[1] == '`') {
    append_protected(c.out, text + 2);
    return;
  }
  if (*text == '/') {
    // Leaves room for four characters of output for each one of input, plus the terminator. Only
    // the length strescape returns is appended.
    std::string escaped(4 * content.size() + 1, 0);
    const unsigned int l = frov::strescape(text + 1, &escaped[0]);
    c.out.append(escaped.data(), l);
    return;
  }
  // The size test keeps a single quote from being taken as both the opening and the closing one.
  if (content.size() >= 2 && text[0] == '\'' && content.back() == '\'') {
    if (content.size() == 2) return;
    std::string codes = content.substr(1, content.size() - 2);
    // Unescaping in place may shorten the text without changing the size of the string, hence a
    // loop that runs to the zero byte. "{'AB'}" gives "65,66"; the unsigned type keeps codes above
    // 127 positive.
    lumo::strunescape(&codes[0]);
    for (const unsigned char *s = (const unsigned char *)codes.c_str(); *s; ++s) {
      if (s != (const unsigned char *)codes.c_str()) c.out.push_back(',');
      append_format(c.out, "%u", (unsigned int)*s);
    }
    return;
  }

  // The image part: "position," or "name," at the start of a content written longer than two.
  Lumo<float> none;
  // Without a position or a name the request is on the last image, or on the empty image when the
  // list has none.
  Lumo<float> *img = c.images._count ? &c.images.back() : &none;
  int index = c.images._count ? (int)c.images._count - 1 : -1;
  std::string written = std::to_string(index);
  const char *feature = text;
  // The shortest form with an image part, such as "0,w", takes three characters. The length tested
  // is that of the text as written, before expansion.
  if (raw.size() > 2) {
    long long position = 0;
    const char *comma = nullptr;
    std::size_t l = 0;
    while (l < 256 && ((text[l] >= 'a' && text[l] <= 'z') || (text[l] >= 'A' && text[l] <= 'Z') ||
                       (text[l] >= '0' && text[l] <= '9') || text[l] == '_'))
      ++l;
    if (read_position(text, position, comma)) {
      const long long n = (long long)c.images._count, written_position = position;
      // Negative positions count from the end: with three images, -1 becomes 2, while -4 becomes
      // -1 and is refused below. The messages quote the position as written.
      if (position < 0) position += n;
      // An empty list is refused first, since the range in the next message is computed from the
      // count minus one, which would wrap around at zero.
      if (!n)
        fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': Invalid selection [%lld] (no image data available).",
                 shown(text).c_str(), written_position);
      if (position < 0 || position >= n)
        fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': Invalid selection [%lld] (not in range -%u...%u).",
                 shown(text).c_str(), written_position, c.images._count, c.images._count - 1);
      index = (int)position;
      img = &c.images[(unsigned int)position];
      written = std::to_string(written_position);
      feature = comma + 1;
    } else if (l && l <= 255 && text[l] == ',') {
      // Names are tried after positions, so "2," is a position while "2a," is a name. A name
      // shared by several images is refused, as a request reads one image.
      const std::string name(text, l);
      const Lumo<unsigned int> selection = fr.selection2lumo(name.c_str(), c.images._count, c.names,
                                                              "Item substitution '{name,feature}'", true);
      if (selection.size() != 1)
        fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': Invalid selection [%s], specifies multiple images.",
                 shown(text).c_str(), name.c_str());
      index = (int)selection[0];
      img = &c.images[selection[0]];
      written = name;
      feature = text + l + 1;
    }
  }
  // Tells expressions from single-letter features and subsets, because only an expression may fall
  // back to the empty image below.
  const bool is_expression = *feature && !(!feature[1] && std::strchr("whds^tnbfx", *feature)) && *feature != '@';
  if (index >= 0 && frov_core::is_in_use(*img)) {
    // An image another thread took is no one else's to read; an expression on the last image
    // by default reads it as the empty image its place holds.
    if (feature != text || !is_expression)
      fr.error(c.images, nullptr, nullptr,
               "Item substitution '{%s}': Invalid selection [%s] (image [%d] is already used in another thread).",
               shown(text).c_str(), written.c_str(), index);
    // Both change together: with index -1 the expression is evaluated on the empty image, and
    // image_apart is not applied to the place of the image in use.
    img = &none;
    index = -1;
  }

  // Catches contents like "-1,", where nothing follows the comma. It must come before the next
  // test, which reads feature[1].
  if (!*feature) fr.error(c.images, nullptr, nullptr, "Item substitution '{%s}': Request for empty feature.", shown(text).c_str());
  if (!feature[1] && std::strchr("whds^tnbfx", *feature)) {
    substitute_feature(c, text, *img, index, *feature);
    return;
  }
  if (*feature == '@') {
    substitute_subset(c, text, *img, feature + 1);
    return;
  }
  // The offset tells where the feature starts in the content, for the removal of the backquotes.
  substitute_expression(c, content, *img, index, feature, (std::size_t)(feature - text));
}

}  // namespace frov_substitution

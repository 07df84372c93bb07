// Helpers that several families of image commands share.
#include "frov/run/commands/command_helpers.h"

#include <strings.h>

#include <cctype>

#include "lumo/core/exception.h"
#include "lumo/io/file.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The text of s from position at up to the first comma, and where it stopped.
std::size_t up_to_comma(const char *s, std::size_t at, std::string &part) {
  std::size_t end = at;
  while (s[end] && s[end] != ',') ++end;
  part.assign(s + at, end - at);
  return end;
}

// The options after a comma: the first word, leading blanks skipped; false when there is none.
bool read_word(const char *s, std::string &word) {
  while (std::isspace((unsigned char)*s)) ++s;
  std::size_t n = 0;
  while (s[n] && !std::isspace((unsigned char)s[n])) ++n;
  word.assign(s, n);
  return n > 0;
}

void restore_protected(std::string &s) {
  if (!s.empty()) frov::strreplace_fw(&s[0]);
}

}  // namespace

file_argument read_file_argument(const char *argument, bool is_input) {
  file_argument res;
  std::size_t letters = 0;
  while (letters < 12 && std::isalpha((unsigned char)argument[letters])) ++letters;
  // type:file, file not empty, with the options when a word follows the comma.
  if (letters >= 2 && letters <= 11 && argument[letters] == ':' && argument[letters + 1] &&
      argument[letters + 1] != ',') {
    std::string prefix(argument, letters);
    const bool is_scheme = is_input && (!strcasecmp(prefix.c_str(), "http") || !strcasecmp(prefix.c_str(), "https"));
    if (!is_scheme) {
      const std::size_t end = up_to_comma(argument, letters + 1, res.file);
      if (argument[end] == ',') read_word(argument + end + 1, res.options);
      res.prefix = std::move(prefix);
    }
  }
  if (res.prefix.empty()) {
    const std::size_t end = up_to_comma(argument, 0, res.file);
    if (!end || argument[end] != ',' || !read_word(argument + end + 1, res.options)) {
      res.file = argument;
      res.options.clear();
    }
  }
  restore_protected(res.file);
  restore_protected(res.options);
  return res;
}

std::string extension_of(const std::string &file, bool is_lower_case) {
  std::string ext = lumo::split_filename(file.c_str());
  if (is_lower_case)
    for (char &c : ext) c = (char)std::tolower((unsigned char)c);
  return ext;
}

const char *boundary_name(unsigned int code) {
  static const char *const names[] = {"dirichlet", "neumann", "periodic", "mirror"};
  return code < 4 ? names[code] : "unknown";
}

Lumo<double> formula_samples(const char *formula, unsigned int samples, double xmin, double xmax) {
  Lumo<double> xyzc(4, samples, 1, 1, 0.0);
  // A single sample would divide by zero: it is the start of the range.
  if (samples == 1) xyzc(0, 0) = xmin;
  else
    for (unsigned int i = 0; i < samples; ++i) xyzc(0, i) = xmin + i * (xmax - xmin) / (samples - 1);
  return lumo::eval(formula, xyzc);
}

}  // namespace frov_run

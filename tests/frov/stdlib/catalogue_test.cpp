// The filter catalogue as the plug-in reads it from the "#@gui" lines of the library: folders,
// filters and parameter declarations that parse, commands that exist, and every filter run with its
// default parameters on each kind of layer (grey, grey and alpha, RGB, RGBA).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "frov/command_lines.h"
#include "frov/library_files.h"

using namespace frov_test;

namespace {

// For an empty or all-blank string both searches give npos, so the early return keeps `e - b + 1`
// from being used with them.
std::string trimmed(const std::string &s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// `command` is what the filter runs and `preview` what it shows beforehand, both as bare names.
// `parameters` keeps the raw declarations, one source line per row, for default_arguments to
// parse.
struct declared_filter {
  std::vector<std::string> folder;
  std::string name, command, preview, parameters;
};

// The untagged folder, filter and parameter lines, read as the plug-in's catalogue reader does.
std::vector<declared_filter> read_catalogue(const std::string &text) {
  // The blank required after "#@gui" keeps tagged lines such as "#@gui_fr ..." out. A folder line
  // has no colon at all; a filter line needs some text before its first colon, so "#@gui :"
  // matches neither.
  const std::regex folder_line("^#@gui [^:]+$"), filter_line("^#@gui [^:]+[ ]*:.*");
  std::vector<std::string> lines, path;
  for (std::size_t start = 0; start < text.size();) {
    // npos is clamped to the text size, so a last line without a newline is still read and `start`
    // then passes the end.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<declared_filter> filters;
  // Points into `filters`, which push_back may reallocate, so it has to be set again after each
  // push.
  declared_filter *current = nullptr;
  for (const std::string &raw : lines) {
    const std::string line = trimmed(raw);
    if (current && raw.compare(0, 7, "#@gui :") == 0) {
      // The newline keeps the rows apart but means no more than a blank to the parser, so one
      // declaration may span several rows.
      current->parameters += trimmed(raw.substr(7)) + "\n";
      continue;
    }
    // The first line of code ends the parameter block; blank lines and ordinary comments leave it
    // open.
    if (current && !line.empty() && line[0] != '#') current = nullptr;
    if (std::regex_match(line, folder_line)) {
      current = nullptr;
      std::string name = line.substr(6);
      while (!name.empty() && name[0] == '_' && !path.empty()) name.erase(0, 1), path.pop_back();
      // Underscores left once the path is empty are dropped. With the path at "Colors",
      // "_Geometry" closes that folder and opens "Geometry", while a lone "_" only closes it.
      name.erase(0, name.find_first_not_of('_') == std::string::npos ? name.size() : name.find_first_not_of('_'));
      if (!name.empty()) path.push_back(name);
    } else if (std::regex_match(line, filter_line)) {
      const std::size_t colon = line.find(':');
      declared_filter f;
      f.folder = path;
      f.name = trimmed(line.substr(6, colon - 6));
      // For "#@gui Name : cmd, cmd_preview(0)" the command is "cmd" and the preview "cmd_preview".
      // Without a comma the command serves as its own preview.
      const std::string commands = line.substr(colon + 1), first = commands.substr(0, commands.find(','));
      f.command = trimmed(first);
      const std::string preview = commands.find(',') == std::string::npos ? first : commands.substr(commands.find(',') + 1);
      f.preview = trimmed(trimmed(preview).substr(0, trimmed(preview).find('(')));
      filters.push_back(f);
      current = &filters.back();
    }
  }
  return filters;
}

// Gives one part more than there are separators, and a single empty part for an empty string, so
// parts[0] exists for the callers.
std::vector<std::string> split(const std::string &s, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The whole trimmed text must be consumed, so "3.5" fails. `value` is written even when the
// conversion stops early; only blank text leaves it untouched.
bool is_int(const std::string &s, long &value) {
  const std::string t = trimmed(s);
  if (t.empty()) return false;
  char *end = nullptr;
  value = std::strtol(t.c_str(), &end, 10);
  return *end == 0;
}
bool is_number(const std::string &s, double &value) {
  const std::string t = trimmed(s);
  if (t.empty()) return false;
  char *end = nullptr;
  value = std::strtod(t.c_str(), &end);
  // strtod also accepts "inf" and "nan", which isfinite turns away.
  return *end == 0 && std::isfinite(value);
}

// The argument string a filter gets when every parameter has its default value; a declaration
// that does not parse adds a message to `problems`.
std::string default_arguments(const std::string &parameters, std::vector<std::string> &problems) {
  const std::regex declaration("^\\s*([^=]+?)\\s*=\\s*_?([a-zA-Z]+)\\s*([\\(\\{\\[])");
  std::vector<std::string> values;
  std::string rest = parameters;
  while (!trimmed(rest).empty()) {
    std::smatch m;
    if (!std::regex_search(rest, m, declaration)) {
      problems.push_back("no declaration at '" + rest + "'");
      break;
    }
    // These are copies because `m` refers into `rest`, which is overwritten further down.
    const std::string name = m[1], type = m[2];
    const char closing = m[3] == "(" ? ')' : m[3] == "{" ? '}' : ']';
    // A quoted text may hold the closing bracket.
    std::size_t from = m.length(0);
    if (type == "text" && rest.find('"', from) != std::string::npos && rest.find('"', from) < rest.find(closing, from))
      from = rest.find('"', rest.find('"', from) + 1);
    // For types other than text the first closing bracket ends the declaration, even inside
    // quotes, so an item holding ')' needs the {} or [] form.
    const std::size_t end = from == std::string::npos ? from : rest.find(closing, from);
    if (end == std::string::npos) {
      problems.push_back(name + ": no closing bracket");
      break;
    }
    const std::string arguments = trimmed(rest.substr(m.length(0), end - m.length(0)));
    rest = rest.substr(end + 1);
    rest.erase(0, rest.find_first_not_of(", \t\r\n") == std::string::npos ? rest.size() : rest.find_first_not_of(", \t\r\n"));
    const std::vector<std::string> parts = split(arguments, ',');
    if (type == "int" || type == "float") {
      // Default, minimum and maximum, in that order. An entry stays unset when its part does not
      // parse, so `ok` must be tested before any is read.
      double v[3];
      bool ok = parts.size() == 3;
      for (unsigned int k = 0; ok && k < 3; ++k) {
        long n;
        ok = type == "int" ? is_int(parts[k], n) && ((v[k] = (double)n), true) : is_number(parts[k], v[k]);
      }
      // The bounds are inclusive: int(5,0,10) gives "5", int(5,6,10) is a problem and adds no
      // value. The text is passed on as written, not reformatted.
      if (!ok || v[0] < v[1] || v[0] > v[2]) problems.push_back(name + ": bad " + type + "(" + arguments + ")");
      else values.push_back(trimmed(parts[0]));
    } else if (type == "bool") {
      values.push_back(arguments.compare(0, 4, "true") == 0 || arguments.compare(0, 1, "1") == 0 ? "1" : "0");
    } else if (type == "choice") {
      long index = 0;
      const bool has_index = is_int(parts[0], index);
      // A leading integer is the default index, not an item: choice(2,"a","b","c") has three items
      // and gives "2". With choice("a","b") the quote stops the conversion at 0, the first item.
      const long items = (long)parts.size() - (has_index ? 1 : 0);
      if (index < 0 || index >= items) problems.push_back(name + ": bad choice(" + arguments + ")");
      else values.push_back(std::to_string(index));
    } else if (type == "color") {
      long c[4] = {0, 0, 0, 255};
      // The count is checked first because `c` has room for four components only.
      bool ok = parts.size() >= 1 && parts.size() <= 4;
      for (unsigned int k = 0; ok && k < parts.size(); ++k) ok = is_int(parts[k], c[k]) && c[k] >= 0 && c[k] <= 255;
      if (!ok) {
        problems.push_back(name + ": bad color(" + arguments + ")");
      } else {
        // A single component is a grey: color(128) gives "128,128,128". Alpha is passed only when
        // declared, so a colour takes three or four arguments.
        if (parts.size() == 1) c[1] = c[2] = c[0];
        std::string v = std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
        if (parts.size() == 4) v += "," + std::to_string(c[3]);
        values.push_back(v);
      }
    } else if (type == "text") {
      // text([0 or 1,] "default"): the plug-in passes the text in double quotes.
      std::string text = std::regex_replace(arguments, std::regex("^\\s*[01]\\s*,"), "");
      // Works on `arguments` rather than `parts`, so commas in the text survive. An empty text
      // still yields a pair of quotes and keeps its place among the arguments.
      text = trimmed(text);
      if (!text.empty() && text.front() == '"') text.erase(0, 1);
      if (!text.empty() && text.back() == '"') text.pop_back();
      values.push_back("\"" + text + "\"");
    } else if (type != "note" && type != "separator") {
      // Notes and separators add no value, since they take no argument of the command.
      problems.push_back(name + ": type " + type + " is not used by this catalogue");
    }
  }
  std::string res;
  // No value is an empty string, so an empty `res` marks the first one, which gets no comma.
  for (const std::string &v : values) res += (res.empty() ? "" : ",") + v;
  return res;
}

}  // namespace

TEST(FilterCatalogue, FoldersFiltersAndDeclarationsRead) {
  const std::vector<declared_filter> filters = read_catalogue(library_files_text());
  EXPECT_GE(filters.size(), 25U);
  frov interpreter;
  std::set<std::string> names, folders;
  for (const declared_filter &f : filters) {
    EXPECT_EQ(f.folder.size(), 1U) << f.name;
    if (!f.folder.empty()) folders.insert(f.folder[0]);
    EXPECT_TRUE(names.insert(f.name).second) << "two filters named " << f.name;
    for (const std::string &command : {f.command, f.preview}) {
      bool found = false;
      // The names are spread over 128 lists; searching them all avoids depending on how a name is
      // assigned to one.
      for (unsigned int s = 0; s < 128 && !found; ++s)
        for (const Lumo<char> &name : interpreter.command_names[s]) found = found || command == name._data;
      EXPECT_TRUE(found) << f.name << ": no command " << command;
    }
    std::vector<std::string> problems;
    default_arguments(f.parameters, problems);
    for (const std::string &p : problems) ADD_FAILURE() << f.name << ": " << p;
  }
  // The match is exact, so a new folder with filters in it must be added here, and one that loses
  // its last filter removed.
  EXPECT_EQ(folders, (std::set<std::string>{"Colors", "Geometry", "Details", "Contours", "Alpha and Layers", "Blur",
                                          "Sharpen", "Denoise", "Edges", "Frequency", "Patterns", "Text",
                                          "Morphology", "Segmentation", "Repair", "3D"}));
}

TEST(FilterCatalogue, EveryFilterRunsWithItsDefaultsOnEveryKindOfLayer) {
  const std::vector<declared_filter> filters = read_catalogue(library_files_text());
  ASSERT_FALSE(filters.empty());
  for (const declared_filter &f : filters) {
    // Not examined here: the test above reports the declarations that do not parse.
    std::vector<std::string> problems;
    const std::string arguments = default_arguments(f.parameters, problems);
    const std::string line = "v - " + f.command + (arguments.empty() ? "" : " " + arguments);
    for (unsigned int spectrum = 1; spectrum <= 4; ++spectrum) {
      test_image layer = image(7, 5, 1, spectrum);
      // 37 is odd and a layer has at most 140 values, so no value repeats within a layer: 0, 37,
      // 74, ... and 3 at k = 7.
      for (unsigned int k = 0; k < 7 * 5 * spectrum; ++k) layer.values.push_back((float)((k * 37) % 256));
      const line_result res = run_line(line.c_str(), {layer});
      ASSERT_FALSE(res.is_error) << line << " on " << spectrum << " channels: " << res.error;
      ASSERT_EQ(res.images._count, 1U) << line;
      const Lumo<float> &img = res.images[0];
      EXPECT_FALSE(img.is_empty()) << line;
      // A filter may add channels, such as an alpha, but not drop any.
      EXPECT_GE(img._spectrum, spectrum) << line;
      for (const float v : img)
        if (!(v >= 0 && v <= 255)) {
          // The negated range test above also catches NaN; one report per layer is enough.
          ADD_FAILURE() << line << " on " << spectrum << " channels gives the value " << v;
          break;
        }
    }
  }
}

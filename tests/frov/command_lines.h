// Tests of the command language as tables of rows: a command line run on a small image list,
// and the images, names, status, console text and error expected after it.
//
//   const line_case cases[] = {
//     {"x=3 u {$x+1}", {}, {}, "4"},
//     {"blur 3", {image(2, 2, 1, 1, {1, 2, 3, 4})}, {image(2, 2, 1, 1, {...})}},
//     {"check 0", {}, {}, nullptr, nullptr,
//      "*** Error in ./ *** Command 'check': Expression '0' is false (and no file with this name exists)."},
//   };
//   for (const line_case &c : cases) expect_line(c);
//
// A row names the images before the run; its images after are checked only when the row gives
// some or says `no_images`. Texts left null are not checked.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frov/interpreter_fixtures.h"

namespace frov_test {

// An image of a row: its sizes, its values (repeated to fill it when fewer are given, zeros
// when none) and its name (null: "[unnamed]").
struct test_image {
  unsigned int width = 0, height = 0, depth = 0, spectrum = 0;
  std::vector<float> values;
  const char *name = nullptr;
};

inline test_image image(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                        std::initializer_list<float> values = {}, const char *name = nullptr) {
  return test_image{w, h, d, s, std::vector<float>(values), name};
}
inline test_image named(const char *name, test_image wanted) {
  wanted.name = name;
  return wanted;
}

inline Lumo<float> image_of(const test_image &wanted) {
  Lumo<float> img(wanted.width, wanted.height, wanted.depth, wanted.spectrum, 0.0f);
  if (!wanted.values.empty())
    for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = wanted.values[k % wanted.values.size()];
  return img;
}

// What running one line left.
struct line_result {
  LumoList<float> images;
  LumoList<char> names;
  std::string status, console, error, error_command;
  bool is_error = false;
};

// Options of a run: custom commands added to the library, a starting verbosity.
struct line_options {
  const char *custom_commands = nullptr;
  int verbosity = 0;
};

// The options of a row that defines custom commands, quiet unless a verbosity is given.
inline line_options with_commands(const char *commands, int verbosity = -1) {
  line_options options;
  options.custom_commands = commands;
  options.verbosity = verbosity;
  return options;
}

// Runs the line on a fresh interpreter with the images of `before`.
inline line_result run_line(const char *line, const std::vector<test_image> &before = {},
                            const line_options &options = {}) {
  line_result res;
  for (const test_image &wanted : before) {
    image_of(wanted).move_to(res.images);
    Lumo<char>::string(wanted.name ? wanted.name : "[unnamed]").move_to(res.names);
  }
  frov interpreter(nullptr, options.custom_commands);
  interpreter.verbosity_level = options.verbosity;
  lumo_test::ConsoleCapture capture;
  try {
    interpreter.run(line, res.images, res.names);
  } catch (const frov_exception &e) {
    res.is_error = true;
    res.error = e.what();
    res.error_command = e.command();
  }
  res.console = capture.text();
  res.status = interpreter.status_text._data ? interpreter.status_text._data : "";
  return res;
}

// The console text without the interpreter's start and end lines (and the final line feed).
inline std::string log_of(const std::string &console) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = console.find('\n', start);
    lines.push_back(console.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const auto ends_with = [](const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && !s.compare(s.size() - tail.size(), tail.size(), tail);
  };
  std::string res;
  bool is_first = true;
  for (const std::string &line : lines) {
    if (ends_with(line, " Start FROV interpreter.") || ends_with(line, " End FROV interpreter.")) continue;
    if (!is_first) res += '\n';
    res += line;
    is_first = false;
  }
  while (!res.empty() && res.back() == '\n') res.pop_back();
  return res;
}

// Whether an argument a command left unread ran as the next item: input read it (as values,
// sizes or copies) or refused it, or it is unknown as a command.
inline bool ran_as_next_item(const line_result &res, const std::string &item) {
  const std::string quoted = "'" + item + "'";
  return log_of(res.console).find("./ Input ") != std::string::npos ||
         res.error.find("*** Command 'input': Invalid argument " + quoted) != std::string::npos ||
         res.error.find("*** Unknown command or filename " + quoted) != std::string::npos;
}

constexpr const char *no_error = "";

struct line_case {
  const char *line;
  std::vector<test_image> before;
  std::vector<test_image> after;   // checked when not empty (or when no_images is set)
  const char *status = nullptr;    // the status text after the run
  const char *log = nullptr;       // the console text between the start and end lines
  const char *error = nullptr;     // what() of the error; no_error: the run must succeed
  const char *error_command = nullptr;
  bool no_images = false;          // the list must be empty after the run
  line_options options = {};
};

inline void expect_images(const line_result &res, const std::vector<test_image> &after, const char *line) {
  ASSERT_EQ(res.images._count, after.size()) << line;
  ASSERT_EQ(res.names._count, after.size()) << line;
  for (unsigned int l = 0; l < after.size(); ++l) {
    const Lumo<float> expected = image_of(after[l]);
    const Lumo<float> &img = res.images[l];
    EXPECT_TRUE(img.is_sameXYZC(expected)) << line << ": image " << l << " is " << img._width << "x" << img._height
                                           << "x" << img._depth << "x" << img._spectrum;
    if (img.is_sameXYZC(expected))
      for (std::uint64_t k = 0; k < img.size(); ++k)
        if (!(img[k] == expected[k]) && !(std::isnan(img[k]) && std::isnan(expected[k]))) {
          ADD_FAILURE() << line << ": image " << l << " value " << k << " is " << img[k] << ", not " << expected[k];
          break;
        }
    EXPECT_STREQ(res.names[l]._data, after[l].name ? after[l].name : "[unnamed]") << line << ": name of image " << l;
  }
}

inline void expect_line(const line_case &c) {
  const line_result res = run_line(c.line, c.before, c.options);
  if (c.error) {
    if (*c.error) {
      EXPECT_TRUE(res.is_error) << c.line;
      EXPECT_EQ(res.error, c.error) << c.line;
    } else {
      EXPECT_FALSE(res.is_error) << c.line << ": " << res.error;
    }
  }
  if (c.error_command) EXPECT_EQ(res.error_command, c.error_command) << c.line;
  if (c.status) EXPECT_EQ(res.status, c.status) << c.line;
  if (c.log) EXPECT_EQ(log_of(res.console), c.log) << c.line;
  if (!c.after.empty() || c.no_images) expect_images(res, c.after, c.line);
}

}  // namespace frov_test

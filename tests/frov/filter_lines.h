// Rows for filter commands: a line run on sample images, the images expected from the library call
// the line stands for, and its log; each row runs in place and in its `+` form.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frov/command_lines.h"

namespace frov_test {

// Values with edges, ramps and no symmetry, so that every axis and boundary rule shows.
inline Lumo<float> sample_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Lumo<float> img(w, h, d, s);
  for (std::uint64_t k = 0; k < img.size(); ++k)
    img[k] = (float)((k * 37 + k / 3 * 11) % 101) + ((k / 5) % 2 ? 40.f : 0.f);
  return img;
}

inline test_image row_image(const Lumo<float> &img, const char *name) {
  test_image res{img._width, img._height, img._depth, img._spectrum, std::vector<float>(img.size()), name};
  for (std::uint64_t k = 0; k < img.size(); ++k) res.values[k] = img[k];
  return res;
}

// The images of a row: the first is filtered; the others (guides, fields) stay as they are.
using expected_filter = std::function<Lumo<float>(const std::vector<Lumo<float> > &)>;

struct filter_line {
  const char *line;                    // without prefix and selection; run as "line" and "+line"
  expected_filter expected;            // what the line leaves in image 0
  const char *log;                     // null: not checked
};

// Runs c.line on images ("a", "b", ...) selecting image 0, then "+" with the same selection.
inline void expect_filter_line(const filter_line &c, const std::vector<Lumo<float> > &inputs) {
  static const char *const names[] = {"a", "b", "c", "d"};
  std::vector<test_image> before;
  for (unsigned int k = 0; k < inputs.size(); ++k) before.push_back(row_image(inputs[k], names[k]));
  const Lumo<float> filtered = c.expected(inputs);
  const std::string command = c.line, space = command.find(' ') == std::string::npos ? "" : " ";
  const std::string name = command.substr(0, command.find(' ')), argument = command.substr(name.size());
  std::vector<test_image> after = before;
  after[0] = row_image(filtered, "a");
  const std::string in_place = name + "[0]" + argument, plus = "+" + in_place;
  const std::string log = c.log ? std::string("[frov]-") + std::to_string(inputs.size()) + "./ " + c.log : "";
  expect_line({in_place.c_str(), before, after, nullptr, c.log ? log.c_str() : nullptr, no_error});
  std::vector<test_image> appended = before;
  appended.push_back(row_image(filtered, "a~"));
  expect_line({plus.c_str(), before, appended, nullptr, c.log ? log.c_str() : nullptr, no_error});
}

// A must-fail line: the exact message, nothing logged and nothing changed.
inline void expect_invalid(const char *line, const char *command, const char *argument,
                           const std::vector<Lumo<float> > &inputs) {
  std::vector<test_image> before;
  for (const Lumo<float> &img : inputs) before.push_back(row_image(img, "a"));
  const line_result res = run_line(line, before);
  const std::string message =
      std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + argument + "'.";
  EXPECT_TRUE(res.is_error) << line;
  EXPECT_EQ(res.error, message) << line;
  EXPECT_EQ(res.error_command, command) << line;
  // The error is the only line: nothing was logged before it.
  const std::string log = log_of(res.console);
  EXPECT_EQ(log.find('\n'), std::string::npos) << line << ": " << log;
  EXPECT_NE(log.find("*** Error"), std::string::npos) << line << ": " << log;
  ASSERT_EQ(res.images._count, inputs.size()) << line;
  for (unsigned int k = 0; k < inputs.size(); ++k)
    if (inputs[k].size()) EXPECT_EQ(std::memcmp(res.images[k]._data, inputs[k]._data, inputs[k].size() * sizeof(float)), 0) << line;
}

}  // namespace frov_test

// Rows for filter commands: a line run on small images, and the images and names the library
// calls it stands for give on the same images.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frov/command_lines.h"

namespace frov_test {

// w x h x d x s values that are neither smooth nor symmetric: (7k mod 11) - 3 + k/8.
inline test_image uneven(unsigned int w, unsigned int h, unsigned int d, unsigned int s, const char *name = nullptr) {
  test_image img = image(w, h, d, s, {}, name);
  for (unsigned int k = 0; k < w * h * d * s; ++k) img.values.push_back((float)((7 * k) % 11) - 3 + k / 8.f);
  return img;
}

// Same dimensions and the same bits.
inline bool is_same_image(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && (a.is_empty() || !std::memcmp(a._data, b._data, a.size() * sizeof(float)));
}

struct library_case {
  const char *line;
  std::vector<test_image> before;
  // Turns the images and names before the run into those expected after it.
  std::function<void(LumoList<float> &images, LumoList<char> &names)> expected;
  const char *log = nullptr;  // checked when not null
};

// The images of a row as the run starts.
inline void lists_of(const std::vector<test_image> &before, LumoList<float> &images, LumoList<char> &names) {
  for (const test_image &wanted : before) {
    image_of(wanted).move_to(images);
    Lumo<char>::string(wanted.name ? wanted.name : "[unnamed]").move_to(names);
  }
}

// The same values, bit for bit (NaN matching NaN), and the same names.
inline void expect_same_lists(const line_result &res, const LumoList<float> &images, const LumoList<char> &names,
                              const std::string &what) {
  ASSERT_EQ(res.images._count, images._count) << what;
  ASSERT_EQ(res.names._count, names._count) << what;
  for (unsigned int l = 0; l < images._count; ++l) {
    const Lumo<float> &got = res.images[l], &wanted = images[l];
    EXPECT_TRUE(got.is_sameXYZC(wanted)) << what << ": image " << l << " is " << got._width << "x" << got._height
                                         << "x" << got._depth << "x" << got._spectrum << ", not " << wanted._width
                                         << "x" << wanted._height << "x" << wanted._depth << "x" << wanted._spectrum;
    if (got.is_sameXYZC(wanted))
      for (std::uint64_t k = 0; k < got.size(); ++k)
        if (std::memcmp(&got[k], &wanted[k], sizeof(float)) && !(std::isnan(got[k]) && std::isnan(wanted[k]))) {
          ADD_FAILURE() << what << ": image " << l << " value " << k << " is " << got[k] << ", not " << wanted[k];
          break;
        }
    EXPECT_STREQ(res.names[l]._data, names[l]._data) << what << ": name of image " << l;
  }
}

inline void expect_library_case(const library_case &c) {
  const line_result res = run_line(c.line, c.before);
  EXPECT_FALSE(res.is_error) << c.line << ": " << res.error;
  LumoList<float> images;
  LumoList<char> names;
  lists_of(c.before, images, names);
  c.expected(images, names);
  expect_same_lists(res, images, names, c.line);
  if (c.log) EXPECT_EQ(log_of(res.console), c.log) << c.line;
}

// Appends result named with the copy mark of names[source].
inline void append_copy(LumoList<float> &images, LumoList<char> &names, Lumo<float> result, unsigned int source) {
  Lumo<char> marked = names[source].get_copymark();
  result.move_to(images);
  marked.move_to(names);
}

}  // namespace frov_test

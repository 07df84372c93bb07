// Rows of filter tests: a command line, the images before it and the images expected after it,
// compared within a small tolerance (the filters compute in double and store floats).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frov/command_lines.h"

namespace frov_test {

struct filter_case {
  const char *line;
  std::vector<test_image> before;
  std::vector<test_image> after;
};

inline void expect_filter(const filter_case &c, float tolerance = 1e-3f) {
  const line_result res = run_line((std::string("v - ") + c.line).c_str(), c.before);
  ASSERT_FALSE(res.is_error) << c.line << ": " << res.error;
  ASSERT_EQ(res.images._count, c.after.size()) << c.line;
  for (unsigned int l = 0; l < c.after.size(); ++l) {
    const Lumo<float> expected = image_of(c.after[l]), &img = res.images[l];
    ASSERT_TRUE(img.is_sameXYZC(expected)) << c.line << ": image " << l << " is " << img._width << "x" << img._height
                                           << "x" << img._depth << "x" << img._spectrum;
    for (std::uint64_t k = 0; k < img.size(); ++k)
      if (!(std::fabs(img[k] - expected[k]) <= tolerance)) {
        ADD_FAILURE() << c.line << ": image " << l << " value " << k << " is " << img[k] << ", not " << expected[k];
        break;
      }
  }
}

}  // namespace frov_test

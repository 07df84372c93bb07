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

// A filter line whose arguments the filter's check refuses: the exact error, and the layer left
// as it was.
inline void expect_refused(const char *line) {
  const std::string text = line, command = text.substr(0, text.find(' ')), arguments = text.substr(text.find(' ') + 1);
  const test_image layer = image(4, 3, 1, 4, {10, 60, 110, 160, 210});
  const line_result res = run_line(("v - " + text).c_str(), {layer});
  ASSERT_TRUE(res.is_error) << line;
  EXPECT_EQ(res.error, "*** Error in ./" + command + "/ *** Command '" + command + "': Invalid argument '" + arguments + "'.");
  ASSERT_EQ(res.images._count, 1U) << line;
  const Lumo<float> before = image_of(layer), &after = res.images[0];
  ASSERT_TRUE(after.is_sameXYZC(before)) << line;
  for (std::uint64_t k = 0; k < before.size(); ++k) ASSERT_EQ(after[k], before[k]) << line << ": value " << k;
}

// The row image holding the values of an image the test computed.
inline test_image image_from(const Lumo<float> &img) {
  test_image res = image(img._width, img._height, img._depth, img._spectrum);
  res.values.assign(img._data, img._data + img.size());
  return res;
}

// A small layer with something for every neighbourhood filter to change: a shading, a step edge
// down the middle, a bright and a dark speckle, and channels that differ; values stay in 40...215.
inline Lumo<float> test_layer(unsigned int width, unsigned int height, unsigned int spectrum) {
  Lumo<float> img(width, height, 1, spectrum);
  for (unsigned int c = 0; c < spectrum; ++c)
    for (unsigned int y = 0; y < height; ++y)
      for (unsigned int x = 0; x < width; ++x) {
        float v = 40 + 6.0f * y + 3.0f * c + (2 * x >= width ? 90 : 0) + (float)((x * 7 + y * 13 + c * 5) % 11);
        if (x == 1 && y == 1) v = 215;
        if (x == width - 2 && y == height - 2) v = 45;
        img(x, y, 0, c) = v;
      }
  return img;
}

// The colour channels of a layer (all but the last when their count is even).
inline Lumo<float> colours_of(const Lumo<float> &layer) {
  return layer.get_channels(0, (int)(layer._spectrum - 1 + layer._spectrum % 2) - 1);
}

// The layer with its colour channels replaced by `colours` and its alpha channel unchanged.
inline Lumo<float> with_alpha_of(const Lumo<float> &layer, Lumo<float> colours) {
  if (layer._spectrum % 2 == 0) colours.append(layer.get_channels(layer._spectrum - 1, layer._spectrum - 1), 'c');
  return colours;
}

// A layer of one value per channel.
inline test_image flat_layer(unsigned int width, unsigned int height, std::vector<float> channel_values) {
  test_image res = image(width, height, 1, (unsigned int)channel_values.size());
  for (const float v : channel_values) res.values.insert(res.values.end(), (std::size_t)width * height, v);
  return res;
}

inline double variance_of(const Lumo<float> &img) {
  double mean = 0;
  return img.variance_mean(0, mean);
}
inline double mean_of(const Lumo<float> &img) {
  double mean = 0;
  img.variance_mean(0, mean);
  return mean;
}

}  // namespace frov_test

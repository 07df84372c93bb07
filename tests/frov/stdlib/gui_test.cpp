// The plug-in's own library commands: the list of filter sources and the preview of several images.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
std::string text_of(const Lumo<float> &img, unsigned int count) {
  std::string res;
  for (unsigned int k = 0; k < count && k < img.size(); ++k) res += (char)(int)img[k];
  return res;
}
}  // namespace

TEST(FilterSources, TheLibraryUpdateThenTheUserFile) {
  // The user's path with characters that the command language treats apart.
  const std::string user = "/tmp/it's a {b},c.frov";
  for (const char *network : {"0", "1", ""}) {
    const std::string line = std::string("v - _path_user=\"") + user + "\" gui_filter_sources " + network;
    const line_result res = run_line(line.c_str());
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    ASSERT_EQ(res.images._count, 2U) << line;
    // One row of character codes each; the update carries the extra value 1.
    const Lumo<float> &update = res.images[0], &own = res.images[1];
    EXPECT_EQ(update._height * update._depth * update._spectrum, 1U);
    ASSERT_GT(update.size(), 1U);
    EXPECT_EQ(update[update.size() - 1], 1);
    const std::string address = text_of(update, (unsigned int)update.size() - 1);
    EXPECT_EQ(address.compare(0, 8, "https://"), 0) << address;
    EXPECT_EQ(address.substr(address.rfind('/') + 1), "update241.frov") << address;
    EXPECT_EQ(text_of(own, (unsigned int)own.size()), user) << line;
    EXPECT_EQ(own.size(), user.size());
  }
  const line_result bad = run_line("v - gui_filter_sources 2");
  EXPECT_EQ(bad.error, "*** Error in ./gui_filter_sources/ *** Command 'gui_filter_sources': Invalid argument '2'.");
}

TEST(Preview, FramesEachImageAndStacksThem) {
  const struct {
    std::vector<test_image> before, after;
  } cases[] = {
      // Each framed by one opaque black pixel, the narrower one centred above the wider one.
      {{image(1, 1, 1, 4, {10, 20, 30, 40}), image(3, 1, 1, 4, {9})},
       {image(5, 6, 1, 4,
              {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0,
               0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0,
               0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0,
               0, 255, 255, 255, 0, 0, 255, 40, 255, 0, 0, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 9, 9, 9,
               255, 255, 255, 255, 255, 255})}},
      // A missing image takes no room.
      {{image(1, 1, 1, 2, {7, 8}), image(0, 0, 0, 0)}, {image(3, 3, 1, 2, {0, 0, 0, 0, 7, 0, 0, 0, 0, 255, 255, 255, 255, 8, 255, 255, 255, 255})}},
  };
  for (const auto &c : cases) {
    const line_result res = run_line("v - gui_preview", c.before);
    ASSERT_FALSE(res.is_error) << res.error;
    ASSERT_EQ(res.images._count, 1U);
    const Lumo<float> expected = image_of(c.after[0]);
    ASSERT_TRUE(res.images[0].is_sameXYZC(expected)) << res.images[0]._width << "x" << res.images[0]._height;
    for (std::uint64_t k = 0; k < expected.size(); ++k) ASSERT_EQ(res.images[0][k], expected[k]) << "value " << k;
  }
}

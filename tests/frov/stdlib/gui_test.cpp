// The plug-in's own library commands: the list of filter sources.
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

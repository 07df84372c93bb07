// The plug-in's own library commands: the list of filter sources and the preview of several images.
#include <cstdlib>
#include <string>
#include <vector>

#include "frov/command_lines.h"
#include "frov/version.h"

using namespace frov_test;

namespace {
std::string text_of(const Lumo<float> &img, unsigned int count) {
  std::string res;
  for (unsigned int k = 0; k < count && k < img.size(); ++k) res += (char)(int)img[k];
  return res;
}

// Sets or (null) unsets an environment variable for one scope, then puts back what it was.
class scoped_env {
 public:
  scoped_env(const char *name, const char *value) : _name(name) {
    if (const char *const old = std::getenv(name)) _old = old, _was_set = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~scoped_env() {
    if (_was_set) setenv(_name, _old.c_str(), 1);
    else unsetenv(_name);
  }

 private:
  const char *_name;
  std::string _old;
  bool _was_set = false;
};

// The sources the command leaves, as texts; the library's update marked with a trailing "|1".
std::vector<std::string> sources_of(const line_result &res) {
  std::vector<std::string> texts;
  for (unsigned int i = 0; i < res.images._count; ++i) {
    const Lumo<float> &img = res.images[i];
    EXPECT_EQ(img._height * img._depth * img._spectrum, 1U) << "source " << i;
    const bool is_library = img.size() && img[img.size() - 1] == 1;
    texts.push_back(text_of(img, (unsigned int)img.size() - is_library) + (is_library ? "|1" : ""));
  }
  return texts;
}
}  // namespace

TEST(FilterSources, TheLibraryUpdateThenTheUserFile) {
  const scoped_env server("FROV_QT_UPDATE_SERVER", nullptr), listed("FROV_QT_SOURCES", nullptr);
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

TEST(FilterSources, TheUpdateServerAndTheSourcesOfTheEnvironment) {
  const std::string update = "/update" + std::to_string(frov_version) + ".frov|1";
  const struct {
    const char *server, *sources;
    std::vector<std::string> expected;
  } cases[] = {
      {nullptr, nullptr, {"https://update.frov.example" + update, "/u/c.frov"}},
      // Empty is as unset: an update address without a server would be a local path.
      {"", "", {"https://update.frov.example" + update, "/u/c.frov"}},
      {"https://127.0.0.1:4433", nullptr, {"https://127.0.0.1:4433" + update, "/u/c.frov"}},
      {nullptr,
       "https://127.0.0.1:4433/a.frov",
       {"https://update.frov.example" + update, "https://127.0.0.1:4433/a.frov", "/u/c.frov"}},
      // Any run of blanks separates; characters the language treats apart stay as they are.
      {"https://h/p", "  /x/one.frov\t\thttps://h/it's{a},$b.frov \n",
       {"https://h/p" + update, "/x/one.frov", "https://h/it's{a},$b.frov", "/u/c.frov"}},
      {nullptr, " \t ", {"https://update.frov.example" + update, "/u/c.frov"}},
      // The same source twice is listed twice: the updater decides what a repeated name gets.
      {nullptr, "/a.frov /a.frov", {"https://update.frov.example" + update, "/a.frov", "/a.frov", "/u/c.frov"}},
  };
  for (const auto &c : cases) {
    const scoped_env server("FROV_QT_UPDATE_SERVER", c.server);
    const scoped_env listed("FROV_QT_SOURCES", c.sources);
    for (const char *network : {"0", "1"}) {
      const line_result res = run_line((std::string("v - _path_user=/u/c.frov gui_filter_sources ") + network).c_str());
      ASSERT_FALSE(res.is_error) << res.error;
      EXPECT_EQ(sources_of(res), c.expected)
          << (c.server ? c.server : "(unset)") << " / " << (c.sources ? c.sources : "(unset)");
    }
  }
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

TEST(ErrorPreview, GreenTextOnDarkGreySizedByThePreview) {
  const struct {
    const char *line;
    unsigned int width, height;
  } cases[] = {
      {"v - _preview_width=40 _preview_height=30 gui_error_preview \"Unknown command 'x'.\"", 40, 30},
      // Quotes, a variable's name and braces in the message stay text; unset sizes take 512.
      {"v - gui_error_preview \"a \\\"quoted\\\" word, a $variable and {braces}\"", 512, 512},
      // Sizes that no window has are kept to 1..8192.
      {"v - _preview_width=-3 _preview_height=1e9 gui_error_preview \"x\"", 512, 8192},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(c.line, {image(4, 3, 1, 3, {1}), image(2, 2, 1, 1, {5})});
    ASSERT_FALSE(res.is_error) << c.line << ": " << res.error;
    ASSERT_EQ(res.images._count, 1U) << c.line;
    const Lumo<float> &img = res.images[0];
    ASSERT_EQ(img._width, c.width) << c.line;
    ASSERT_EQ(img._height, c.height) << c.line;
    ASSERT_EQ(img._spectrum, 3U) << c.line;
    for (unsigned int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(img(0, 0, 0, ch), 40) << c.line;
      EXPECT_EQ(img(c.width - 1, c.height - 1, 0, ch), 40) << c.line;
    }
    // Every pixel is the background or the green of the text, and the text is there.
    std::uint64_t green = 0;
    for (unsigned int y = 0; y < img._height; ++y)
      for (unsigned int x = 0; x < img._width; ++x) {
        const float r = img(x, y, 0, 0), g = img(x, y, 0, 1), b = img(x, y, 0, 2);
        ASSERT_EQ(r, b) << c.line;
        if (g == 255 && r == 0) ++green;
        else ASSERT_TRUE(g == 40 && r == 40) << c.line << " at " << x << "," << y;
      }
    EXPECT_GT(green, 20U) << c.line;
  }
}

TEST(ErrorPreview, TheMessageIsShown) {
  // The same preview with two messages differs below the "Preview error:" line only.
  const line_result a = run_line("v - _preview_width=200 _preview_height=60 gui_error_preview \"first\"");
  const line_result b = run_line("v - _preview_width=200 _preview_height=60 gui_error_preview \"other\"");
  ASSERT_FALSE(a.is_error || b.is_error) << a.error << b.error;
  ASSERT_EQ(a.images._count, 1U);
  ASSERT_EQ(b.images._count, 1U);
  const Lumo<float> &first = a.images[0], &other = b.images[0];
  ASSERT_TRUE(first.is_sameXYZC(other));
  std::uint64_t above = 0, below = 0;
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < first._height; ++y)
      for (unsigned int x = 0; x < first._width; ++x) (y < 21 ? above : below) += first(x, y, 0, c) != other(x, y, 0, c);
  EXPECT_EQ(above, 0U);
  EXPECT_GT(below, 0U);
}

// Listing the entries of one folder.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io_helpers.h"

using namespace lumo_library;

namespace {
// Lists folders through the library and compares the names, in order, with a folder tree of known
// content. This helper turns the returned images into strings, checking on the way that each one
// is a single row ending in NUL. The fixture builds the tree anew for the tests that use it, while
// the last test reads the system's root folder. Mode 0 selects files, 1 folders and 2 both.
std::vector<std::string> listed(const char *path, bool is_pattern, unsigned int mode, bool include_path) {
  const LumoList<char> names = lumo::files(path, is_pattern, mode, include_path);
  std::vector<std::string> res;
  for (const Lumo<char> &name : names) {
    EXPECT_EQ(name.height() * name.depth() * name.spectrum(), 1U);
    EXPECT_EQ(name[name.width() - 1], 0);
    res.push_back(name.data());
  }
  return res;
}

// Files a10, a2, a.png, B.png, .hidden; folders sub (holding inner) and a link to it; a broken link.
class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : {"a10", "a2", "a.png", "B.png", ".hidden"}) io_test::write_file(dir.file(name), "x");
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    io_test::write_file(dir.file("sub/inner"), "x");
    // The target is relative to the folder of the link, so it reaches sub whatever the current
    // folder is. The listing then treats the link as a folder.
    ASSERT_EQ(symlink("sub", dir.file("linkdir").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.file("broken").c_str()), 0);
    // The path of an empty name ends in a separator. It is dropped so that the cases can append
    // "/" themselves.
    root = dir.file("");
    root.pop_back();
  }
  io_test::TempDir dir;
  std::string root;
};
}  // namespace

TEST_F(FolderListing, KindsPatternsAndFolders) {
  typedef std::vector<std::string> names;
  const std::string r = root;
  const struct {
    std::string path;
    bool is_pattern;
    unsigned int mode;
    bool include_path;
    names expected;
  } cases[] = {
    {r, false, 0, false, {".hidden", "B.png", "a.png", "a10", "a2"}},
    {r, false, 1, false, {"linkdir", "sub"}},
    {r, false, 2, false, {".hidden", "B.png", "a.png", "a10", "a2", "linkdir", "sub"}},
    {r, false, 3, false, {}},
    {r, false, 1, true, {r + "/linkdir", r + "/sub"}},
    // A trailing or doubled separator is cleaned away.
    {r + "/", false, 1, true, {r + "/linkdir", r + "/sub"}},
    {"/" + r + "//sub", false, 2, true, {r + "/sub/inner"}},
    // The pattern flag with an existing folder lists it as a folder.
    {r + "/sub", true, 2, false, {"inner"}},
    {r + "/*.png", true, 0, false, {"B.png", "a.png"}},
    {r + "/*.png", true, 0, true, {r + "/B.png", r + "/a.png"}},
    {r + "/a?", true, 2, false, {"a2"}},
    // '*' matches a leading dot; the broken link ending in n is skipped.
    {r + "/*n", true, 2, false, {".hidden"}},
    {r + "/missing", false, 2, false, {}},
    {r + "/nothing/*", true, 2, false, {}},
  };
  // The comparison includes the order, which follows character codes: "." comes before "B", "B"
  // before "a", and a10 before a2 because "1" is below "2".
  for (const auto &c : cases)
    EXPECT_EQ(listed(c.path.c_str(), c.is_pattern, c.mode, c.include_path), c.expected)
        << c.path << " pattern " << c.is_pattern << " mode " << c.mode << " with folder " << c.include_path;
}

TEST_F(FolderListing, CurrentFolderNamesAreBare) {
  char saved[4096];
  // The current folder belongs to the whole process, so it is saved here and put back at the end
  // for later tests.
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir(root.c_str()), 0);
  const std::vector<std::string> all = {".hidden", "B.png", "a.png", "a10", "a2", "linkdir", "sub"};
  EXPECT_EQ(listed(nullptr, false, 2, true), all);
  EXPECT_EQ(listed("", false, 2, false), all);
  // A pattern without a folder part gives bare names even when the path is requested.
  EXPECT_EQ(listed("a*", true, 0, true), (std::vector<std::string>{"a.png", "a10", "a2"}));
  ASSERT_EQ(chdir(saved), 0);
}

TEST(FolderListingRoot, NamesBeginWithOneSeparator) {
  const LumoList<char> names = lumo::files("/", false, 1, true);
  ASSERT_GT(names.size(), 0U);
  bool has_tmp = false;
  for (const Lumo<char> &name : names) {
    EXPECT_EQ(name[0], '/');
    // Joining the root "/" with a name must not double the separator: the result is "/tmp", not
    // "//tmp".
    EXPECT_NE(name[1], '/');
    has_tmp |= std::string(name.data()) == "/tmp";
  }
  EXPECT_TRUE(has_tmp);
  EXPECT_EQ(listed("/tm*", true, 1, true), (std::vector<std::string>{"/tmp"}));
}

// Titles, code names, verbosity prefixes, the older title lower-casing and the resource folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "frov_qt/processing/identity.h"

namespace {

// Checks the texts by which the plugin names itself, the verbosity prefix chosen for a message
// mode, the rewriting of filter titles and the lookup of the resource folder. The functions are
// called directly, with tables of inputs where there are many cases. Only the folder test depends
// on outside state: it reads FROV_PATH and leaves a folder on disk.
TEST(Identity, VersionTitlesAndCodeNames) {
  EXPECT_EQ(FrovQt::frovVersionString(), "2.4.1");
  EXPECT_EQ(&FrovQt::frovVersionString(), &FrovQt::frovVersionString());
  EXPECT_EQ(FrovQt::HostApplicationName, "GIMP 2.10");
  EXPECT_EQ(FrovQt::pluginFullName(), "FROV-Qt for GIMP 2.10 - Linux 64 bits - 2.4.1");
  EXPECT_EQ(FrovQt::pluginFullNameFor(""), "FROV-Qt - Linux 64 bits - 2.4.1");
  EXPECT_EQ(FrovQt::pluginCodeName(), "frov_gimp_qt");
  EXPECT_EQ(FrovQt::pluginCodeNameFor("", "gimp"), "frov_qt");
  EXPECT_EQ(FrovQt::pluginCodeNameFor("Krita 5", "KRITA"), "frov_krita_qt");
}

TEST(Identity, VerbosityPrefixOfEveryMessageMode) {
  // Modes 8 and -1 lie outside the known range and get the same "v -" as mode 0.
  const struct {
    int mode;
    const char *prefix;
  } cases[] = {{0, "v -"},  {1, "v -99"}, {2, "v -99"}, {3, "v -99"}, {4, "v 0"},
               {5, "v 0"},  {6, "debug"}, {7, "debug"}, {8, "v -"},   {-1, "v -"}};
  for (const auto &c : cases)
    EXPECT_STREQ(FrovQt::commandFromOutputMessageMode((FrovQt::OutputMessageMode)c.mode), c.prefix) << c.mode;
}

TEST(Identity, DowncaseCommandTitleKeepsAcronymsDimensionsAndColourSpaces) {
  const struct {
    const char *title, *expected;
  } cases[] = {
      {"Illuminate 2D Shape", "Illuminate 2d shape"},
      {"Drop Shadow 3D", "Drop shadow 3D"},
      {"Mixer [Lab]", "Mixer [Lab]"},
      {"Freaky B&amp;W", "Freaky B&amp;W"},
      {"Mixer [RGB]", "Mixer [RGB]"},
      {"sharpen edges", "Sharpen edges"},
      {"Channels to Layers [YCbCr]", "Channels to layers [YCbCr]"},
      {"Tone Mapping A", "Tone mapping A"},
      {"", ""},
  };
  for (const auto &c : cases) {
    // The title is rewritten in place, so each case works on its own copy.
    QString title = c.title;
    FrovQt::downcaseCommandTitle(title);
    EXPECT_EQ(title, c.expected) << c.title;
  }
}

TEST(Identity, ResourceFolderIsMadeOnlyWhenAsked) {
  // The test main points FROV_PATH at a fresh folder without "frov/" in it.
  const QString expected = QString::fromLocal8Bit(qgetenv("FROV_PATH")) + "/frov/";
  // Checked only while the folder is absent, since an earlier run may have made it; without
  // permission to create it, the path comes back empty.
  if (!QFileInfo(expected).isDir()) EXPECT_EQ(FrovQt::path_rc(false), "");
  EXPECT_EQ(FrovQt::path_rc(true), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(FrovQt::path_rc(false), expected);
}

}  // namespace

// The parameter cache in memory and in its file, with its backup.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/parameters_cache.h"
#include "support/file_size_limit.h"

using FrovQt::InputOutputState;

namespace {

QString cachePath(const char *name = "frov_qt_params.dat") { return FrovQt::path_rc(true) + name; }

// A failed ASSERT leaves only this function, and the calling test goes on. The QFile closes on
// return, so the bytes are in the file before a test loads it.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file and an empty one give the same empty result; tests that must tell them apart use
// QFile::exists.
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cache file is Qt's binary JSON, compressed with qCompress. toBinaryData is deprecated in Qt
// 5.15, so the warning is switched off for this function alone.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QByteArray cacheBytes(const QJsonDocument &document) { return qCompress(document.toBinaryData()); }
QT_WARNING_POP

class ParametersCacheTest : public testing::Test {
 protected:
  // The cache is static and outlives each test. Both files go first, so that the load finds
  // nothing and empties the memory too; loading before the removal would bring back the entries of
  // the test before. The backup has to go as well, since a load can fall back on it.
  void SetUp() override {
    for (const char *name : {"frov_qt_params.dat", "frov_qt_params.dat.bak"}) QFile::remove(cachePath(name));
    ParametersCache::load(true);
  }
  // The same steps afterwards leave neither files nor entries to the tests that follow.
  void TearDown() override { SetUp(); }
  // Loads with standard error captured.
  static std::string loadQuietly(bool values) {
    // The returned text is what the load reported, so an empty string means that it had no
    // complaint. The load itself replaces the entries in memory.
    testing::internal::CaptureStderr();
    ParametersCache::load(values);
    return testing::internal::GetCapturedStderr();
  }
};

// A missing file is a normal start, not an error. A hash without an entry has no values and the
// default state.
TEST_F(ParametersCacheTest, NoFileGivesAnEmptyCacheSilently) {
  EXPECT_EQ(loadQuietly(true), "");
  EXPECT_TRUE(ParametersCache::getValues("h").isEmpty());
  EXPECT_TRUE(ParametersCache::getInputOutputState("h") == InputOutputState::Default);
}

TEST_F(ParametersCacheTest, ValuesAndStatesSurviveASaveAndTheFlagDecidesAboutValues) {
  ParametersCache::setValues("h1", {"1", "\"text\""});
  ParametersCache::setInputOutputState("h1", {FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput});
  // An entry with neither values nor a state: after the reload its state must be the default, not
  // the unspecified one.
  ParametersCache::setValues("h2", {});
  ParametersCache::save();

  EXPECT_EQ(loadQuietly(true), "");
  EXPECT_EQ(ParametersCache::getValues("h1"), (QList<QString>{"1", "\"text\""}));
  // Only the input mode differed from the default and was written, so the other two come back
  // unspecified, not as the InPlace and FirstOutput that were set.
  EXPECT_TRUE(ParametersCache::getInputOutputState("h1") ==
              InputOutputState(FrovQt::All, FrovQt::UnspecifiedOutputMode, FrovQt::UnspecifiedPreviewMode));
  EXPECT_TRUE(ParametersCache::getInputOutputState("h2") == InputOutputState::Default);

  // With false, the stored values are left out but the states are still read.
  loadQuietly(false);
  EXPECT_TRUE(ParametersCache::getValues("h1").isEmpty());
  EXPECT_EQ(ParametersCache::getInputOutputState("h1").inputMode, FrovQt::All);
}

TEST_F(ParametersCacheTest, TheDefaultStateRemovesAnEntryAndRemoveForgetsBoth) {
  ParametersCache::setInputOutputState("h", {FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput});
  // Setting the default state has to undo the earlier one, not leave it in place.
  ParametersCache::setInputOutputState("h", InputOutputState::Default);
  EXPECT_TRUE(ParametersCache::getInputOutputState("h") == InputOutputState::Default);
  ParametersCache::setValues("h", {"a"});
  ParametersCache::remove("h");
  // Removing an unknown hash is allowed and does nothing.
  ParametersCache::remove("never there");
  EXPECT_TRUE(ParametersCache::getValues("h").isEmpty());
  ParametersCache::setValues("keep", {"k"});
  ParametersCache::setValues("drop", {"d"});
  // The list names the hashes to keep; entries of all others are dropped.
  ParametersCache::cleanup({"keep"});
  EXPECT_EQ(ParametersCache::getValues("keep"), QList<QString>{"k"});
  EXPECT_TRUE(ParametersCache::getValues("drop").isEmpty());
}

TEST_F(ParametersCacheTest, ReadsTheFileFormatAsStored) {
  QJsonObject root;
  // The number 3 is not a string and reads as an empty one, but it keeps its place so that "x"
  // stays the second value. An in_out_state that is present but empty gives the unspecified state,
  // whereas a missing one gives the default.
  root.insert("h", QJsonObject{{"parameters", QJsonArray{3, "x"}}, {"in_out_state", QJsonObject{}}});
  // Null in place of the array of values must not stop the load.
  root.insert("n", QJsonObject{{"parameters", QJsonValue()}});
  writeFile(cachePath(), cacheBytes(QJsonDocument(root)));
  loadQuietly(true);
  EXPECT_EQ(ParametersCache::getValues("h"), (QList<QString>{"", "x"}));
  EXPECT_TRUE(ParametersCache::getInputOutputState("h") == InputOutputState::Unspecified);
  ParametersCache::save();
  // The unspecified state goes back with its three keys.
  loadQuietly(true);
  EXPECT_TRUE(ParametersCache::getInputOutputState("h") == InputOutputState::Unspecified);
}

TEST_F(ParametersCacheTest, AnUnreadableFileIsReportedAndTheBackupTakesItsPlace) {
  ParametersCache::setValues("h", {"first"});
  ParametersCache::save();  // no file yet: no backup
  EXPECT_FALSE(QFile::exists(cachePath("frov_qt_params.dat.bak")));
  ParametersCache::setValues("h", {"second"});
  // The file holding "first" becomes the backup before "second" is written, so the backup is one
  // save behind.
  ParametersCache::save();
  EXPECT_TRUE(QFile::exists(cachePath("frov_qt_params.dat.bak")));

  writeFile(cachePath(), "random bytes, not a cache");
  const std::string errors = loadQuietly(true);
  EXPECT_NE(errors.find("[frov-qt] Warning: cannot parse " + cachePath().toStdString() + "\n"
                        "[frov-qt] Last filters parameters are lost!\n"),
            std::string::npos)
      << errors;
  // The values come from the backup: "first", not the "second" that was in the damaged file.
  EXPECT_EQ(ParametersCache::getValues("h"), QList<QString>{"first"});

  // With the backup gone too, nothing can be read, and the load must leave the cache empty,
  // without the "first" still in memory.
  QFile::remove(cachePath("frov_qt_params.dat.bak"));
  loadQuietly(true);
  EXPECT_TRUE(ParametersCache::getValues("h").isEmpty());
}

TEST_F(ParametersCacheTest, AnEmptyCacheReadsBackEmptyWithoutTheBackupRegression) {
  ParametersCache::setValues("h", {"old"});
  ParametersCache::save();
  ParametersCache::remove("h");
  ParametersCache::save();  // the older file becomes the backup
  ASSERT_TRUE(QFile::exists(cachePath("frov_qt_params.dat.bak")));
  // An empty cache is a valid document. If the load took it for a failed parse, it would fall back
  // on the backup and "old" would return.
  EXPECT_EQ(loadQuietly(true), "");
  EXPECT_TRUE(ParametersCache::getValues("h").isEmpty());
}

TEST_F(ParametersCacheTest, ADocumentThatIsNotAnObjectIsReported) {
  // An array is well-formed JSON, so it passes the parse and fails only the later check for an
  // object, which has a message of its own.
  writeFile(cachePath(), cacheBytes(QJsonDocument(QJsonArray{1, 2})));
  EXPECT_EQ(loadQuietly(true), "[frov-qt] Error: JSON file format is not correct (" + cachePath().toStdString() + ")\n");
  EXPECT_TRUE(ParametersCache::getValues("h").isEmpty());
}

TEST_F(ParametersCacheTest, ASaveRemovesTheOlderCacheFiles) {
  for (const char *older : {"frov_qt_parameters.dat", "frov_qt_parameters.json", "frov_qt_parameters.json.bak",
                            "frov_qt_parameters_json.dat"})
    writeFile(cachePath(older), "old");
  ParametersCache::save();
  for (const char *older : {"frov_qt_parameters.dat", "frov_qt_parameters.json", "frov_qt_parameters.json.bak",
                            "frov_qt_parameters_json.dat"})
    EXPECT_FALSE(QFile::exists(cachePath(older))) << older;
  // The older files are gone and the current one has been written, although the cache held no
  // entries.
  EXPECT_FALSE(readFile(cachePath()).isEmpty());
}

// A buffered save that the system cut short once committed the truncated cache as a success.
TEST_F(ParametersCacheTest, SaveCutShortIsReportedAndKeepsTheOldCacheRegression) {
  writeFile(cachePath(), "old cache");
  // The names all differ, which keeps the cache well above the limit of 256 bytes even when
  // compressed; a smaller one would be saved whole and test nothing.
  for (int i = 0; i < 200; ++i) ParametersCache::setValues(QString("hash%1").arg(i), {QString(64, QChar('a' + i % 26))});
  // Declared outside the block, so that the message can be checked after the scope of the limit
  // has ended.
  std::string message;
  {
    FileSizeLimit limit(256);
    ASSERT_TRUE(limit.active());
    testing::internal::CaptureStderr();
    ParametersCache::save();
    message = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(message, "[frov-qt] Error: Cannot write " + cachePath().toStdString() +
                         "\n[frov-qt] Parameters cannot be saved.\n");
  // The old bytes must survive whole, so a save may replace the file only once all the new data
  // has been written.
  EXPECT_EQ(readFile(cachePath()), QByteArray("old cache"));
}

}  // namespace

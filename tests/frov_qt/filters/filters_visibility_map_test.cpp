// Hidden filters: the set, and its file written and read byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "frov_qt/filters/filters_visibility_map.h"
#include "frov_qt/processing/identity.h"
#include "support/file_size_limit.h"

namespace {

// Hides and shows filters through static calls, then compares what save() writes and what load()
// accepts with bytes built by hand. The hidden set outlives a single test, so the fixture shows
// the known hashes again before and after each one and deletes the file. Qt warnings are diverted
// into this list, which is global because a message handler is a plain function with no object to
// store them in; the tests read it to tell a reported failure from a silent one.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtWarningMsg) warnings.push_back(message);
}

QString filePath() { return FrovQt::path_rc(true) + "frov_qt_visibility.dat"; }

// Two text lines, then the raw qCompress output, which begins with four bytes of uncompressed
// length. Level -1 is the zlib default; another level could pack the same payload into different
// bytes and break the exact comparisons.
QByteArray fileBytes(const QByteArray &payload) {
  return "Version=" + FrovQt::frovVersionString().toLocal8Bit() + "\n[Hidden filters list (compressed)]\n" +
         qCompress(payload, -1);
}

// A failed ASSERT leaves this helper, not the calling test. The QFile destructor closes and
// flushes, so the bytes are in the file on return.
void writeFile(const QByteArray &bytes) {
  QFile file(filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The marker keeps a file that cannot be opened distinct from an empty one in a failed comparison.
QByteArray readFile() {
  QFile file(filePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QString HashA = "0123456789abcdef0123456789abcdef";
const QString HashB = "fedcba9876543210fedcba9876543210";

class FiltersVisibilityMapTest : public testing::Test {
 protected:
  void SetUp() override {
    warnings.clear();
    previousHandler = qInstallMessageHandler(collectWarnings);
    showAll();
  }
  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    showAll();
    QFile::remove(filePath());
  }
  // Besides the two hashes, the empty string and "x" are names a badly read file could leave
  // hidden. A test that hides other names has to show them again itself.
  static void showAll() {
    for (const QString &hash : {HashA, HashB, QString(), QString("x")}) FiltersVisibilityMap::setVisibility(hash, true);
  }
  QtMessageHandler previousHandler = nullptr;
};

TEST_F(FiltersVisibilityMapTest, HideAndShowAreIdempotent) {
  EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(HashA));
  FiltersVisibilityMap::setVisibility(HashA, true);  // never hidden: nothing changes
  EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(HashA));
  FiltersVisibilityMap::setVisibility(HashA, false);
  FiltersVisibilityMap::setVisibility(HashA, false);
  EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible(HashA));
  ASSERT_TRUE(FiltersVisibilityMap::save());
  EXPECT_EQ(readFile(), fileBytes(("1\n" + HashA + "\n").toLatin1()));  // one entry only
  FiltersVisibilityMap::setVisibility(HashA, true);
  EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(HashA));
}

TEST_F(FiltersVisibilityMapTest, EmptySetWritesAZeroCountAndLoadsNothing) {
  ASSERT_TRUE(FiltersVisibilityMap::save());
  EXPECT_EQ(readFile(), fileBytes("0\n"));
  FiltersVisibilityMap::load();
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
}

TEST_F(FiltersVisibilityMapTest, SavedSetLoadsBackAndTwiceIsOnce) {
  FiltersVisibilityMap::setVisibility(HashA, false);
  FiltersVisibilityMap::setVisibility(HashB, false);
  ASSERT_TRUE(FiltersVisibilityMap::save());
  showAll();
  FiltersVisibilityMap::load();
  FiltersVisibilityMap::load();
  EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible(HashA));
  EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible(HashB));
  ASSERT_TRUE(FiltersVisibilityMap::save());
  const QByteArray bytes = readFile();
  const QByteArray header = "[Hidden filters list (compressed)]\n";
  // The set fixes no order for its hashes, so the payload is unpacked and checked against both
  // orders. The count of 2 shows that the second load added no duplicates.
  const QByteArray payload = qUncompress(bytes.mid(bytes.indexOf(header) + header.size()));
  EXPECT_TRUE(payload == ("2\n" + HashA + "\n" + HashB + "\n").toLatin1() ||
              payload == ("2\n" + HashB + "\n" + HashA + "\n").toLatin1())
      << payload.constData();
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(FiltersVisibilityMapTest, FilesThatDoNotLoad) {
  const QString readingWarning = QString("[frov-qt] Error: reading \"%1\"").arg(filePath());
  struct Case {
    const char *what;
    QByteArray bytes;
    bool warns;
  };
  // The damaged payload claims 8 bytes but holds no zlib stream; its size, 4 + 7 = 11, is passed
  // because a plain C string would end at the first zero byte. A negative count passes as readable
  // and yields no entries, hence no warning.
  const Case cases[] = {
      {"no header line", "Version=1\n" + qCompress("1\nx\n"), true},
      {"DOS line ends", "Version=1\r\n[Hidden filters list (compressed)]\r\n" + qCompress("1\nx\n"), true},
      {"damaged payload", "Version=1\n[Hidden filters list (compressed)]\n" + QByteArray("\0\0\0\x08garbage", 11), true},
      {"count not a number", fileBytes("many\nx\n"), true},
      {"nothing after the header", "Version=1\n[Hidden filters list (compressed)]\n", true},
      {"negative count", fileBytes("-3\nx\n"), false},
  };
  for (const Case &c : cases) {
    warnings.clear();
    writeFile(c.bytes);
    FiltersVisibilityMap::load();
    EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible("x")) << c.what;
    EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(QString())) << c.what;
    EXPECT_EQ(warnings.contains(readingWarning), c.warns) << c.what << ": " << warnings.join("|").toStdString();
  }
  QFile::remove(filePath());
  warnings.clear();
  FiltersVisibilityMap::load();  // a missing file is silent
  EXPECT_TRUE(warnings.isEmpty());
}

// The count is not trusted: a huge or overstated count reads only the lines the payload holds.
TEST_F(FiltersVisibilityMapTest, CountLargerThanThePayloadReadsItsLinesOnly) {
  // The first count is the largest 32-bit int, the second is 5 against a single line. Reading past
  // the end would add an empty name, which the check on QString() would catch.
  for (const QByteArray &count : {QByteArray("2147483647"), QByteArray("5")}) {
    writeFile(fileBytes(count + "\n" + HashA.toLatin1() + "\n"));
    FiltersVisibilityMap::load();
    EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible(HashA)) << count.constData();
    EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(QString())) << count.constData();
    // Shown again so that the next round's load() has to hide it by itself.
    FiltersVisibilityMap::setVisibility(HashA, true);
  }
}

// A file that cannot be written is reported, and what stands there is left as it was.
TEST_F(FiltersVisibilityMapTest, FailedSaveIsReported) {
  QDir().mkpath(filePath() + "/inside");  // a folder where the file should be
  FiltersVisibilityMap::setVisibility(HashA, false);
  const bool saved = FiltersVisibilityMap::save();
  EXPECT_FALSE(saved);
  EXPECT_TRUE(warnings.contains(QString("[frov-qt] Error: Cannot write \"%1\"").arg(filePath())))
      << warnings.join("|").toStdString();
  EXPECT_TRUE(QFileInfo(filePath() + "/inside").isDir());
  // The fixture's QFile::remove cannot delete a folder, so the test clears it here.
  QDir(filePath()).removeRecursively();
}

// A buffered save that the system cut short once committed the truncated file as a success.
TEST_F(FiltersVisibilityMapTest, SaveCutShortIsReportedAndKeepsTheOldFileRegression) {
  writeFile("old contents");
  // Names are the number padded with zeros to 32 characters, all different. Unpacked, the payload
  // is 4 + 200 * 33 = 6604 bytes.
  for (int i = 0; i < 200; ++i) FiltersVisibilityMap::setVisibility(QString("%1").arg(i, 32, 10, QChar('0')), false);
  bool saved = true;
  {
    // The inner block ends the limit right after save(), before the old file is read back.
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.active());
    saved = FiltersVisibilityMap::save();
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(warnings.contains(QString("[frov-qt] Error: Cannot write \"%1\"").arg(filePath())))
      << warnings.join("|").toStdString();
  QFile file(filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old contents"));
  // showAll() does not know these 200 names; left hidden, they would turn up in later tests' saved
  // files.
  for (int i = 0; i < 200; ++i) FiltersVisibilityMap::setVisibility(QString("%1").arg(i, 32, 10, QChar('0')), true);
}

}  // namespace

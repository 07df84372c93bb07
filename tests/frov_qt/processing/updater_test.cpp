// The filter-source updater: the library text joined from its sources, and downloads from a
// loopback HTTPS server with every kind of answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include "frov/frov.h"
#include "frov/version.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/updater.h"
#include "support/file_size_limit.h"
#include "frov_qt/support/loopback_https_server.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

const QString UpdateName = QString("update%1.frov").arg(frov_version);
const QByteArray Separator = QByteArray("#@gui ") + QByteArray(80, '_') + "\n";

// Sets or (null) unsets an environment variable for one scope, then puts back what it was.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, const QByteArray &value, bool set = true) : _name(name) {
    _wasSet = qEnvironmentVariableIsSet(name);
    _old = qgetenv(name);
    if (set) qputenv(name, value);
    else qunsetenv(name);
  }
  ~ScopedEnv() {
    if (_wasSet) qputenv(_name, _old);
    else qunsetenv(_name);
  }

 private:
  const char *_name;
  QByteArray _old;
  bool _wasSet;
};

// A native compressed list holding the texts as images of one row each.
QByteArray lumozOf(const QList<QByteArray> &texts) {
  LumoList<unsigned char> list(texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    Lumo<unsigned char> image((unsigned int)texts[i].size(), 1, 1, 1);
    std::copy(texts[i].begin(), texts[i].end(), image.begin());
    image.move_to(list[i]);
  }
  const Lumo<unsigned char> bytes = list.get_serialize(true);
  return QByteArray((const char *)bytes.data(), (int)bytes.size());
}

QByteArray contentOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &bytes, qint64 ageSeconds = 0) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  file.close();
  if (ageSeconds) {
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
  }
}

// Translates the updater's messages only, as a translation file would: the context must be "Updater".
class UpdaterTranslator : public QTranslator {
 public:
  QString translate(const char *context, const char *source, const char *, int) const override {
    return QByteArray(context) == "Updater" && QByteArray(source) == "Error downloading %1" ? "Echec : %1" : QString();
  }
  bool isEmpty() const override { return false; }
};

QSet<QString> sorted(const QList<QString> &texts) { return QSet<QString>(texts.begin(), texts.end()); }

QSet<QString> entriesOf(const QString &folder) {
  return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Runs the event loop until the updater tells the end of an update; the statuses that came.
QList<int> waitForUpdate(const std::function<void()> &start) {
  Updater *const updater = Updater::getInstance();
  QList<int> statuses;
  QEventLoop loop;
  const QMetaObject::Connection done = QObject::connect(updater, &Updater::updateIsDone, &loop, [&](int status) {
    statuses.append(status);
    loop.quit();
  });
  start();
  // The end is always told from the event loop, never from within startUpdate.
  EXPECT_TRUE(statuses.isEmpty());
  // A guard against a hang, not a measure: every update here ends within seconds.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(60000);
  if (statuses.isEmpty()) loop.exec();
  // A second end would come on the next passes.
  QCoreApplication::processEvents();
  QObject::disconnect(done);
  return statuses;
}

// The resource folder's entries and the library text of each test stay its own.
class UpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    rc = FrovQt::path_rc(true);
    ASSERT_FALSE(rc.isEmpty());
    before = entriesOf(rc);
    ASSERT_FALSE(before.contains(UpdateName)) << "a test before this one left the library's update";
  }
  void TearDown() override {
    for (const QString &entry : newEntries()) QFile::remove(rc + entry);
    FrovStdLib::Array.clear();
  }
  QSet<QString> newEntries() const { return entriesOf(rc) - before; }

  QString rc;
  QSet<QString> before;
};

// Downloads: the library's update and the listed sources come from the loopback server.
class UpdaterDownloads : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    // Nothing beyond 127.0.0.1, whatever proxy the environment names.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    updateServer.reset(new ScopedEnv("FROV_QT_UPDATE_SERVER", server.url("").chopped(1).toUtf8()));
    // The library's own update is fresh unless a test says otherwise.
    write(rc + UpdateName, "#@frov fresh update\n");
  }
  void TearDown() override {
    updateServer.reset();
    UpdaterTest::TearDown();
  }

  // Runs one update with these FROV_QT_SOURCES and waits for its end; the statuses that came.
  QList<int> runUpdate(const QByteArray &sources, int ageLimit = 1, int timeout = 30, bool network = true) {
    const ScopedEnv listed("FROV_QT_SOURCES", sources);
    return waitForUpdate([&] { Updater::getInstance()->startUpdate(ageLimit, timeout, network); });
  }

  LoopbackHttpsServer server;
  std::unique_ptr<ScopedEnv> updateServer;
};

TEST_F(UpdaterDownloads, EachAnswerGetsItsMessageAndOnlyTaggedTextIsStored) {
  const QByteArray old = "#@frov old copy\n";
  const QByteArray tagged = "#@frov\n#@gui Fresh : fv_fresh\nfv_fresh :\n  skip\n";
  LoopbackHttpsServer::Answer cutShort = LoopbackHttpsServer::text(tagged);
  cutShort.announcedLength = tagged.size() + 100;
  LoopbackHttpsServer::Answer oversized = LoopbackHttpsServer::text(tagged);
  oversized.announcedLength = Updater::MaxDownloadSize + 1;
  LoopbackHttpsServer::Answer unannounced = LoopbackHttpsServer::text(tagged);
  unannounced.announcedLength = -2;
  const struct {
    const char *name;
    LoopbackHttpsServer::Answer answer;
    const char *message;  // "%1": the address, "%2": the local file; null: none
    QByteArray stored;
  } cases[] = {
      {"tagged.frov", LoopbackHttpsServer::text(tagged), nullptr, tagged},
      {"unannounced.frov", unannounced, nullptr, tagged},
      // Two images of unequal sizes: their own values one after the other, no zero between them.
      {"compressed.frov", LoopbackHttpsServer::text(lumozOf({"#@frov\n#@gui A : a\n", "a :\n skip\n"})), nullptr,
       "#@frov\n#@gui A : a\na :\n skip\n"},
      {"compressed_untagged.frov", LoopbackHttpsServer::text(lumozOf({"plain\n"})), "Could not read/decompress %1",
       old},
      {"untagged.frov", LoopbackHttpsServer::text("<html>a portal page</html>"), "Could not read/decompress %1", old},
      {"moved.frov", LoopbackHttpsServer::status(301, {{"Location", "/tagged.frov"}}), "Error downloading %1", old},
      {"missing.frov", LoopbackHttpsServer::status(404), "Error downloading %1", old},
      {"empty.frov", LoopbackHttpsServer::text(""), "Error downloading %1", old},
      {"cut_short.frov", cutShort, "Error downloading %1", old},
      {"oversized.frov", oversized, "Error downloading %1", old},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    server.setAnswer(c.name, c.answer);
    const QString address = server.url(c.name), local = rc + c.name;
    write(local, old, 7200);
    const int requestsBefore = server.requestedPaths().size();
    EXPECT_EQ(runUpdate(address.toUtf8()), QList<int>{c.message ? 1 : 0});
    Updater *const updater = Updater::getInstance();
    const QList<QString> expected =
        c.message ? QList<QString>{QString(c.message).arg(address)} : QList<QString>{};
    EXPECT_EQ(updater->errorMessages(), expected);
    EXPECT_EQ(updater->allDownloadsOk(), !c.message);
    EXPECT_EQ(updater->someNetworkUpdateAchieved(), !c.message);
    EXPECT_EQ(contentOf(local), c.stored);
    // One request, nothing else (a redirection is not followed), named by the plug-in's title.
    EXPECT_EQ(server.requestedPaths().mid(requestsBefore), QList<QString>{c.name});
    EXPECT_EQ(server.userAgents().last(), FrovQt::pluginFullName().toUtf8());
    // Nothing half-written left beside the copies.
    EXPECT_EQ(newEntries(), (QSet<QString>{UpdateName, c.name}));
    QFile::remove(local);
  }
}

TEST_F(UpdaterDownloads, AStoredSourceJoinsTheLibraryText) {
  const QByteArray tagged = "#@frov\n#@gui Fresh : fv_fresh\n";
  server.setAnswer("joined.frov", LoopbackHttpsServer::text(tagged));
  EXPECT_EQ(runUpdate(server.url("joined.frov").toUtf8()), QList<int>{0});
  const Updater *const updater = Updater::getInstance();
  ASSERT_EQ(updater->sources().size(), 3);
  EXPECT_EQ(updater->sources()[1], server.url("joined.frov"));
  EXPECT_TRUE(updater->isStdlib(updater->sources()[0]));
  EXPECT_EQ(updater->buildFullStdlib(), "#@frov fresh update\n\n" + Separator + tagged + "\n" + Separator + Separator);
}

TEST_F(UpdaterDownloads, ATimeOutAbortsEveryPendingDownload) {
  LoopbackHttpsServer::Answer never;
  never.delayMs = -1;
  server.setAnswer("slow1.frov", never);
  server.setAnswer("slow2.frov", never);
  write(rc + "slow1.frov", "#@frov old\n", 7200);
  const QString first = server.url("slow1.frov"), second = server.url("slow2.frov");
  EXPECT_EQ(runUpdate((first + " " + second).toUtf8(), 1, 1), QList<int>{1});
  const QList<QString> messages = Updater::getInstance()->errorMessages();
  EXPECT_EQ(messages.size(), 4);
  EXPECT_EQ(sorted(messages), (QSet<QString>{"Download timeout: " + first, "Error downloading " + first,
                                              "Download timeout: " + second, "Error downloading " + second}));
  EXPECT_EQ(contentOf(rc + "slow1.frov"), "#@frov old\n");
  EXPECT_FALSE(QFile::exists(rc + "slow2.frov"));
}

TEST_F(UpdaterDownloads, MessagesAreTranslatedInTheUpdatersContext) {
  UpdaterTranslator translator;
  QCoreApplication::installTranslator(&translator);
  const QString address = server.url("missing.frov");
  EXPECT_EQ(runUpdate(address.toUtf8()), QList<int>{1});
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(Updater::getInstance()->errorMessages(), QList<QString>{"Echec : " + address});
}

// A write that fails half-way, here at the file size limit, keeps the old copy whole.
TEST_F(UpdaterDownloads, AFailedWriteIsReportedAndKeepsTheOldCopy) {
  const QByteArray old = "#@frov old\n", tagged = "#@frov\n" + QByteArray(4096, '#') + "\n";
  server.setAnswer("big.frov", LoopbackHttpsServer::text(tagged));
  write(rc + "big.frov", old, 7200);
  QList<int> statuses;
  {
    FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    statuses = runUpdate(server.url("big.frov").toUtf8());
  }
  EXPECT_EQ(statuses, QList<int>{1});
  EXPECT_EQ(Updater::getInstance()->errorMessages(), QList<QString>{"Error writing file " + rc + "big.frov"});
  EXPECT_EQ(contentOf(rc + "big.frov"), old);
  EXPECT_EQ(newEntries(), (QSet<QString>{UpdateName, "big.frov"}));
}

TEST_F(UpdaterDownloads, OnlyHttpsWithACheckedCertificateIsDownloaded) {
  LoopbackHttpsServer untrusted(LoopbackHttpsServer::Certificate::Untrusted);
  QString error;
  ASSERT_TRUE(untrusted.start(&error)) << error.toStdString();
  untrusted.setAnswer("forged.frov", LoopbackHttpsServer::text("#@frov forged\n"));
  server.setAnswer("plain.frov", LoopbackHttpsServer::text("#@frov plain\n"));
  const QString plain = QString("http://127.0.0.1:%1/plain.frov").arg(server.serverPort());
  const QString forged = untrusted.url("forged.frov");
  EXPECT_EQ(runUpdate((plain + " " + forged).toUtf8()), QList<int>{1});
  EXPECT_EQ(Updater::getInstance()->errorMessages(),
            (QList<QString>{"Error downloading " + plain, "Error downloading " + forged}));
  // The plain address is not even asked; the forged server never hears a request.
  EXPECT_TRUE(server.requestedPaths().isEmpty());
  EXPECT_TRUE(untrusted.requestedPaths().isEmpty());
  EXPECT_EQ(newEntries(), QSet<QString>{UpdateName});
}

TEST_F(UpdaterDownloads, LocalNamesOutsideTheRuleAreNeitherRequestedNorWritten) {
  const QByteArray tagged = "#@frov taken\n";
  const char *const paths[] = {
      "",                    // no name at all: the resource folder itself
      "%2E%2E",              // ".."
      ".hidden.frov",        // hidden
      "-dash.frov",
      "a%00b.frov",          // a NUL
      "line.frov%0A",        // a final line feed
      "frov_qt_faves.json",  // the plug-in's own files
      "frov_qt_params.dat",
      "timing_log.txt",
      "s%20p.frov",
  };
  for (const char *path : paths) {
    SCOPED_TRACE(path);
    server.setAnswer(path, LoopbackHttpsServer::text(tagged));
    const QString address = server.url(path);
    EXPECT_EQ(runUpdate(address.toUtf8()), QList<int>{1});
    EXPECT_EQ(Updater::getInstance()->errorMessages(),
              QList<QString>{"Error creating file " + Updater::localFilename(address)});
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    EXPECT_EQ(newEntries(), QSet<QString>{UpdateName});
    // Nor is another file of that name read into the library text.
    EXPECT_FALSE(Updater::getInstance()->buildFullStdlib().contains(tagged));
  }
}

TEST_F(UpdaterDownloads, OneSourcePerLocalName) {
  server.setAnswer("a/same.frov", LoopbackHttpsServer::text("#@frov from a\n"));
  server.setAnswer("b/same.frov", LoopbackHttpsServer::text("#@frov from b\n"));
  const QString first = server.url("a/same.frov"), second = server.url("b/same.frov");
  EXPECT_EQ(runUpdate((first + " " + second + " " + first).toUtf8()), QList<int>{1});
  EXPECT_EQ(Updater::getInstance()->errorMessages(), QList<QString>{"Error creating file " + rc + "same.frov"});
  EXPECT_EQ(server.requestedPaths(), QList<QString>{"a/same.frov"});
  EXPECT_EQ(contentOf(rc + "same.frov"), "#@frov from a\n");
  // The copy is read for the source it belongs to, the second source contributes nothing.
  EXPECT_EQ(Updater::getInstance()->buildFullStdlib().count("#@frov from a\n"), 2);
}

TEST_F(UpdaterDownloads, AgeLimitDecidesWhatIsDownloaded) {
  const qint64 hour = 3600, tenYears = 10 * 366 * 24 * hour;
  const struct {
    const char *name;
    qint64 age;  // of the local copy, in seconds; -1: none
    int ageLimit;
    bool network, requested;
  } cases[] = {
      {"missing.frov", -1, 2147483647, true, true},
      {"fresh.frov", 60, 1, true, false},
      {"stale.frov", 2 * hour, 1, true, true},
      // "Never" in hours does not overflow into a limit in the future.
      {"ancient.frov", tenYears, 2147483647, true, false},
      {"offline.frov", -1, 1, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    server.setAnswer(c.name, LoopbackHttpsServer::text("#@frov new\n"));
    const QString address = server.url(c.name);
    if (c.age >= 0) write(rc + c.name, "#@frov old\n", c.age);
    const int requestsBefore = server.requestedPaths().size();
    const QList<int> statuses = runUpdate(address.toUtf8(), c.ageLimit, 30, c.network);
    EXPECT_EQ(statuses, QList<int>{c.requested ? 0 : 2});
    EXPECT_EQ(server.requestedPaths().mid(requestsBefore),
              c.requested ? QList<QString>{c.name} : QList<QString>{});
    const Updater *const updater = Updater::getInstance();
    EXPECT_EQ(updater->someUpdatesNeeded(c.ageLimit), !c.requested && c.age < 0);
    QFile::remove(rc + c.name);
    EXPECT_TRUE(updater->someUpdatesNeeded(c.ageLimit));
    EXPECT_EQ(updater->remotesThatNeedUpdate(c.ageLimit), QList<QString>{address});
  }
}

TEST_F(UpdaterDownloads, OneUpdateAtATimeAndItsTimerEndsWithIt) {
  LoopbackHttpsServer::Answer late = LoopbackHttpsServer::text("#@frov late\n");
  late.delayMs = 300;
  server.setAnswer("late.frov", late);
  const QString address = server.url("late.frov");
  const ScopedEnv listed("FROV_QT_SOURCES", address.toUtf8());
  Updater *const updater = Updater::getInstance();
  EXPECT_EQ(waitForUpdate([&] {
              updater->startUpdate(1, 30, true);
              // A second call while the first runs starts nothing, and its time-out is not the running one's.
              updater->startUpdate(1, 0, true);
            }),
            QList<int>{0});
  EXPECT_EQ(server.requestedPaths(), QList<QString>{"late.frov"});
  EXPECT_TRUE(updater->errorMessages().isEmpty());

  // An update that ended early, time-out 1 s, leaves no timer to abort a later, slower one.
  QFile::remove(rc + "late.frov");
  server.setAnswer("late.frov", LoopbackHttpsServer::text("#@frov quick\n"));
  ASSERT_EQ(waitForUpdate([&] { updater->startUpdate(1, 1, true); }), QList<int>{0});
  QFile::remove(rc + "late.frov");
  late.delayMs = 1500;
  server.setAnswer("late.frov", late);
  EXPECT_EQ(waitForUpdate([&] { updater->startUpdate(1, 60, true); }), QList<int>{0});
  EXPECT_TRUE(updater->errorMessages().isEmpty());
  EXPECT_EQ(contentOf(rc + "late.frov"), "#@frov late\n");
}

TEST_F(UpdaterDownloads, AnAnswerBeyondTheSizeLimitIsStoppedWhileItComes) {
  // No length announced: only the bytes that come tell the size.
  LoopbackHttpsServer::Answer huge = LoopbackHttpsServer::text("#@frov\n" + QByteArray(Updater::MaxDownloadSize, '#'));
  huge.announcedLength = -2;
  server.setAnswer("huge.frov", huge);
  const QString address = server.url("huge.frov");
  EXPECT_EQ(runUpdate(address.toUtf8()), QList<int>{1});
  EXPECT_EQ(Updater::getInstance()->errorMessages(), QList<QString>{"Error downloading " + address});
  EXPECT_FALSE(QFile::exists(rc + "huge.frov"));
}

TEST_F(UpdaterTest, NotifyAllDownloadsOkClearsTheErrors) {
  Updater *const updater = Updater::getInstance();
  QList<int> statuses;
  const QMetaObject::Connection done =
      QObject::connect(updater, &Updater::updateIsDone, [&](int status) { statuses.append(status); });
  updater->notifyAllDowloadsOK();
  QObject::disconnect(done);
  EXPECT_EQ(statuses, QList<int>{0});
  EXPECT_TRUE(updater->allDownloadsOk());
}

// The library text, without network: sources are local paths.
TEST_F(UpdaterTest, FullTextJoinsTheSourcesInOrderWithoutZeroBytes) {
  const QByteArray builtin = FrovStdLib::builtinText();
  ASSERT_TRUE(builtin.startsWith("#@frov"));
  ASSERT_FALSE(builtin.contains('\0'));
  ASSERT_TRUE(builtin.endsWith('\n'));
  const QString one = rc + "one.frov", two = rc + "two.frov", none = rc + "none.frov";
  write(one, QByteArray("one\0hidden?\n", 12));
  write(two, "two");
  const QByteArray tagged = "#@frov compressed update\n";
  const struct {
    const char *what;
    QByteArray update;  // the local copy of the library's update; null: none
    QByteArray expectedUpdate;
  } cases[] = {
      {"no update", QByteArray(), builtin},
      {"tagged update", QByteArray("#@frov\0update\n", 14), "#@frov" "update\n\n"},
      {"compressed update", lumozOf({tagged.left(10), tagged.mid(10)}), tagged + "\n"},
      {"compressed untagged", lumozOf({"untagged\n"}), builtin + "\n"},
      {"damaged update", "\x01garbage", builtin + "\n"},
  };
  const ScopedEnv listed("FROV_QT_SOURCES", (one + " " + none + " " + two).toUtf8());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(rc + UpdateName);
    if (!c.update.isNull()) write(rc + UpdateName, c.update);
    Updater *const updater = Updater::getInstance();
    updater->updateSources(false);
    ASSERT_EQ(updater->sources().size(), 5);
    // The missing file and the user's command file contribute their separators alone.
    EXPECT_EQ(updater->buildFullStdlib(), c.expectedUpdate + Separator + "onehidden?\n\n" + Separator + Separator +
                                              "two\n" + Separator + Separator);
  }
}

TEST_F(UpdaterTest, LoadStdLibTakesOnlyTheLibrarysText) {
  const QByteArray builtin = FrovStdLib::builtinText();
  const QByteArray tagged = "#@frov the update\n";
  const struct {
    const char *what;
    QByteArray file;  // null: none
    QByteArray expected;
  } cases[] = {
      {"none", QByteArray(), builtin},
      {"tagged", tagged, tagged},
      {"zero bytes", QByteArray("#@frov\0the update\n", 18), "#@frovthe update\n"},
      {"compressed", lumozOf({tagged}), tagged},
      {"compressed untagged", lumozOf({"the update\n"}), builtin},
      {"damaged", "\x1f\x8b damaged", builtin},
      {"empty", "", builtin},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(rc + UpdateName);
    if (!c.file.isNull()) write(rc + UpdateName, c.file);
    FrovStdLib::loadStdLib();
    EXPECT_EQ(FrovStdLib::Array, c.expected);
  }
}

TEST_F(UpdaterTest, DecompressionJoinsTheImagesOwnValues) {
  QTemporaryDir temporaryFolder;
  ASSERT_TRUE(temporaryFolder.isValid());
  const ScopedEnv tmpdir("TMPDIR", temporaryFolder.path().toLocal8Bit());
  Lumo<unsigned char> tall(1, 3, 1, 1);
  tall.fill(67);
  LumoList<unsigned char> mixed(2);
  Lumo<unsigned char>(4, 1, 1, 1).fill(65).move_to(mixed[0]);
  tall.move_to(mixed[1]);
  const Lumo<unsigned char> mixedBytes = mixed.get_serialize(true);
  const struct {
    const char *what;
    QByteArray bytes, expected;  // expected null: a failure
  } cases[] = {
      {"one image", lumozOf({"#@frov one"}), "#@frov one"},
      {"unequal images", lumozOf({"#@frov", " a", "\n"}), "#@frov a\n"},
      {"other shapes", QByteArray((const char *)mixedBytes.data(), (int)mixedBytes.size()), "AAAACCC"},
      {"no images", lumozOf({}), QByteArray()},
      {"not a list", "#@frov", QByteArray()},
      {"nothing", "", QByteArray()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray inMemory = Updater::lumozDecompress(c.bytes);
    EXPECT_EQ(inMemory, c.expected);
    EXPECT_EQ(inMemory.isNull(), c.expected.isNull());
    write(rc + "list.lumoz", c.bytes);
    EXPECT_EQ(Updater::lumozDecompressFile(rc + "list.lumoz"), c.expected);
  }
  // The temporary copy is gone.
  EXPECT_TRUE(entriesOf(temporaryFolder.path()).isEmpty());
}

}  // namespace

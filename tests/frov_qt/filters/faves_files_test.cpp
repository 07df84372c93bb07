// Favourites files: the JSON file, the older text file, the GTK import and the writer, with their messages.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "frov_qt/filters/faves_model_reader.h"
#include "frov_qt/filters/faves_model_writer.h"
#include "frov_qt/processing/identity.h"
#include "support/file_size_limit.h"

namespace {

// Checks what passes between a FavesModel and the favourites files on disk, by putting raw bytes
// in the resource directory, loading or writing, and comparing the model, the files and the
// messages. The fixture clears the files before and after each test, because reader and writer
// work on fixed names there. Messages come by two routes: Qt warnings reach this list through an
// installed handler, while direct output to standard error is captured around the call. The
// handler is a plain function with no object to store into, so the list is global and SetUp
// empties it.
QStringList warnings;

// While installed it replaces Qt's own output, so warnings do not show up in the captured standard
// error text. Messages of other types are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtWarningMsg) warnings.push_back(message);
}

// Adds no separator, so it relies on path_rc() giving a path that ends in one.
QString rc(const QString &name) { return FrovQt::path_rc(true) + name; }

// A failed assertion returns from this helper only; the calling test goes on. The file is closed
// by the destructor, so the bytes are on disk before the reader runs.
void writeFile(const QString &name, const QByteArray &bytes) {
  QFile file(rc(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray readFile(const QString &name) {
  QFile file(rc(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lists the names written by the tests and also those the writer creates, such as the backup and
// the files moved aside. A name left out would leak into the next test and could change what it
// loads.
const char *const AllFiles[] = {"frov_qt_faves.json", "frov_qt_faves.json.bak", "frov_qt_faves.json.bad",
                                "frov_qt_faves.json.bad.2", "frov_qt_faves", "frov_qt_faves.bak", "gimp_faves"};

class FavesFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    removeAll();
    warnings.clear();
    previousHandler = qInstallMessageHandler(collectWarnings);
  }
  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    removeAll();
  }
  static void removeAll() {
    for (const char *name : AllFiles) QFile::remove(rc(name));
  }
  // Loads into a fresh model; what went to the standard error stream lands in errors.
  FavesModel load() {
    FavesModel model;
    // gtest allows one standard error capture at a time, so load() must not be called between
    // another capture and its end.
    testing::internal::CaptureStderr();
    FavesModelReader(model).loadFaves();
    errors = testing::internal::GetCapturedStderr();
    return model;
  }
  std::string errors;
  QtMessageHandler previousHandler = nullptr;
};

// build() comes last because it computes the hashes from the fields set before it.
FavesModel::Fave fave(const QString &name, const QList<QString> &values = {}) {
  FavesModel::Fave f;
  f.setName(name).setOriginalName("Smooth").setCommand("fx_smooth").setPreviewCommand("fx_smooth_preview");
  f.setDefaultValues(values).build();
  return f;
}

TEST_F(FavesFilesTest, NothingToReadIsSilent) {
  EXPECT_EQ(load().faveCount(), 0u);
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(FavesFilesTest, JsonFilesThatGiveNoFave) {
  // Both are valid JSON: an empty array, and an object where an array is expected. Neither counts
  // as an error, so no warning is due.
  const QByteArray contents[] = {"[]", "{\"Name\": \"x\"}"};
  for (const QByteArray &content : contents) {
    writeFile("frov_qt_faves.json", content);
    EXPECT_EQ(load().faveCount(), 0u) << content.constData();
    EXPECT_TRUE(warnings.isEmpty()) << content.constData();
  }
}

TEST_F(FavesFilesTest, InvalidJsonWarnsTwiceAndIgnoresTheOlderFile) {
  writeFile("frov_qt_faves.json", "[{\"Name\": ");
  // This line would load as one fave, so a count of zero proves that a broken JSON file does not
  // fall back to the text file.
  writeFile("frov_qt_faves", "{Blur}{Smooth}{fx_smooth}{fx_smooth_preview}\n");
  EXPECT_EQ(load().faveCount(), 0u);
  ASSERT_EQ(warnings.size(), 2);
  EXPECT_EQ(warnings[0], QString("[frov-qt] Error loading faves (parse error) :  \"%1\"").arg(rc("frov_qt_faves.json")));
  EXPECT_TRUE(warnings[1].startsWith("[frov-qt] \"")) << warnings[1].toStdString();
}

TEST_F(FavesFilesTest, JsonObjectFields) {
  writeFile("frov_qt_faves.json",
            R"([{"Name": "<b>Mine</b>", "originalName": "Smooth", "command": "fx_smooth", "defaultParameters": ["a", 3]},
                 7])");
  const FavesModel model = load();
  ASSERT_EQ(model.faveCount(), 2u);  // an element that is not an object is an empty fave
  // Built without a preview command, as in the JSON object. The hash can only match if the absent
  // key was read as empty text.
  FavesModel::Fave expected;
  expected.setName("<b>Mine</b>").setOriginalName("Smooth").setCommand("fx_smooth").build();
  ASSERT_TRUE(model.contains(expected.hash()));
  const FavesModel::Fave &read = model.getFaveFromHash(expected.hash());
  EXPECT_EQ(read.previewCommand(), "");
  EXPECT_EQ(read.plainText(), "Mine");
  // The number 3 is not a JSON string and reads as empty text, but it keeps its place, so later
  // values would not shift.
  EXPECT_EQ(read.defaultValues(), (QList<QString>{"a", ""}));
  EXPECT_EQ(read.originalHash(), expected.originalHash());
}

TEST_F(FavesFilesTest, OlderTextFile) {
  // Control characters stand for text the format cannot hold: 0x18 and 0x19 for the braces, 0x1D
  // for a line break. The literal is split before the b because a hex escape would otherwise take
  // it as another digit.
  writeFile("frov_qt_faves",
            "{Blur}{Smooth}{fx_smooth}{fx_smooth_preview}{1}{0.5}\n"
            "\n"
            "# comment\n"
            "  {Esc\x18x\x19}{Smooth}{fx_a\x1D" "b}{p}\n"
            "{Two}{Smooth}{fx}{p}\n"
            "not a fave\n"
            "{Three}{fields}{only}\n");
  const FavesModel model = load();
  // The number counts lines of the file, skipped ones included. The blank line, the # line and the
  // line without braces pass silently; the seventh has braces but three fields, one short of the
  // four required.
  EXPECT_EQ(errors, "[frov-qt] Error: Loading failed for fave at frov_qt_faves:7\n");
  ASSERT_EQ(model.faveCount(), 3u);
  FavesModel::Fave blur;
  blur.setName("Blur").setOriginalName("Smooth").setCommand("fx_smooth").setPreviewCommand("fx_smooth_preview").build();
  ASSERT_TRUE(model.contains(blur.hash()));
  // Fields after the fourth are the default values, in order.
  EXPECT_EQ(model.getFaveFromHash(blur.hash()).defaultValues(), (QList<QString>{"1", "0.5"}));
  FavesModel::Fave escaped;
  escaped.setName("Esc{x}").setOriginalName("Smooth").setCommand("fx_a\nb").setPreviewCommand("p").build();
  EXPECT_TRUE(model.contains(escaped.hash()));
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(FavesFilesTest, GtkImport) {
  // A leading gimp_ turns into fx_, but one further inside a command stays, as in my_gimp_blur.
  // Unlike the older text file, a blank line is reported here, and the 0x1D in the second line is
  // kept as it is.
  writeFile("gimp_faves",
            "{Blur}{Gimp blur}{gimp_blur}{gimp_blur_preview}{3}\n"
            "{Mine}{Other}{my_gimp_blur}{gimp_x\x1D}\n"
            "\n"
            "{Esc\x18}{o}{c}{p}\n");
  EXPECT_TRUE(FavesModelReader::frovGTKFaveFileAvailable());
  EXPECT_EQ(FavesModelReader::frovGTKFavesFilename(), rc("gimp_faves"));
  FavesModel model;
  testing::internal::CaptureStderr();
  FavesModelReader(model).importFavesFromFrovGTK();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[frov-qt] Error: Import failed for fave at gimp_faves:3\n");
  ASSERT_EQ(model.faveCount(), 3u);
  QList<QString> commands;
  for (auto it = model.cbegin(); it != model.cend(); ++it) commands << it->command() + "|" + it->previewCommand();
  // The model iterates in hash order, so the commands are sorted to make the comparison
  // independent of the digests.
  std::sort(commands.begin(), commands.end());
  EXPECT_EQ(commands, (QList<QString>{"c|p", "fx_blur|fx_blur_preview", QString("my_gimp_blur|fx_x\x1D")}));
}

TEST_F(FavesFilesTest, GtkImportWithoutFile) {
  EXPECT_FALSE(FavesModelReader::frovGTKFaveFileAvailable());
  FavesModel model;
  FavesModelReader(model).importFavesFromFrovGTK();
  // A file that cannot be opened is announced as a Qt warning, whereas a bad line goes to standard
  // error.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], QString("[frov-qt] Error: Import failed. Cannot open \"%1\"").arg(rc("gimp_faves")));
}

TEST_F(FavesFilesTest, WriteAndReadBack) {
  FavesModel model;
  // The names and the second value contain quotes, braces and tags, which must come back unchanged
  // through JSON escaping.
  for (const char *name : {"Blur", "<b>Sharp</b>", "Quote \" and {braces}"}) model.addFave(fave(name, {"1", "\"t\""}));
  // Leftovers of the text format; a successful write removes this file and its backup.
  writeFile("frov_qt_faves", "{x}{y}{z}{w}\n");
  writeFile("frov_qt_faves.bak", "old");
  ASSERT_TRUE(FavesModelWriter(model).writeFaves());
  EXPECT_FALSE(QFileInfo::exists(rc("frov_qt_faves")));
  EXPECT_FALSE(QFileInfo::exists(rc("frov_qt_faves.bak")));
  const QJsonArray array = QJsonDocument::fromJson(readFile("frov_qt_faves.json")).array();
  ASSERT_EQ(array.size(), 3);
  EXPECT_EQ(array[0].toObject().keys(), (QStringList{"Name", "command", "defaultParameters", "originalName", "preview"}));
  const FavesModel read = load();
  ASSERT_EQ(read.faveCount(), 3u);
  // Both models iterate by hash, so equal positions hold the same fave. The count check above
  // keeps the second iterator within range, since only the first is compared with its end.
  for (auto a = model.cbegin(), b = read.cbegin(); a != model.cend(); ++a, ++b) {
    EXPECT_EQ(a->toString(), b->toString());
    EXPECT_EQ(a->defaultValues(), b->defaultValues());
  }
}

TEST_F(FavesFilesTest, EmptyModelKeepsTheFirstBackup) {
  writeFile("frov_qt_faves.json", "[{\"Name\": \"first\"}]");
  const FavesModel empty;
  ASSERT_TRUE(FavesModelWriter(empty).writeFaves());
  EXPECT_EQ(readFile("frov_qt_faves.json.bak"), "[{\"Name\": \"first\"}]");
  EXPECT_EQ(QJsonDocument::fromJson(readFile("frov_qt_faves.json")).array().size(), 0);
  // The file now holds the empty array of the first write. Backing that up would destroy the last
  // copy of the favourites, so the backup must stay as it was.
  ASSERT_TRUE(FavesModelWriter(empty).writeFaves());
  EXPECT_EQ(readFile("frov_qt_faves.json.bak"), "[{\"Name\": \"first\"}]");
}

TEST_F(FavesFilesTest, UnreadableFavesFileIsMovedAsideNotOverwrittenRegression) {
  // A file that did not parse once left an empty model, which was then written over it.
  writeFile("frov_qt_faves.json", "[{\"Name\": broken");
  // Occupies the first name for files moved aside, so the writer has to go on to the one ending in
  // 2.
  writeFile("frov_qt_faves.json.bad", "older bad file");
  FavesModel model = load();
  EXPECT_EQ(model.faveCount(), 0u);
  model.addFave(fave("New"));
  // Drops the parse warnings of the load, so that the count below covers the write alone.
  warnings.clear();
  ASSERT_TRUE(FavesModelWriter(model).writeFaves());
  EXPECT_EQ(readFile("frov_qt_faves.json.bad"), "older bad file");
  EXPECT_EQ(readFile("frov_qt_faves.json.bad.2"), "[{\"Name\": broken");
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], QString("[frov-qt] Warning: faves file does not load, moved aside to \"%1\"")
                             .arg(rc("frov_qt_faves.json.bad.2")));
  EXPECT_EQ(load().faveCount(), 1u);
}

TEST_F(FavesFilesTest, WriteFailureIsReportedAndLeavesTheFileRegression) {
  // The file was once rewritten in place with its write errors unreported. A file size limit makes
  // the write fail for any user, root included.
  writeFile("frov_qt_faves.json", "[]");
  FavesModel model;
  // The four texts of a fave take at least 45 bytes here, so twenty need over 900 and cannot fit
  // in the limit of 400.
  for (int i = 0; i < 20; ++i) model.addFave(fave(QString("Fave number %1").arg(i)));
  bool written = true;
  std::string message;
  {
    FileSizeLimit limit(400);
    // Without a working limit the write would succeed and the test would say nothing about
    // failures.
    ASSERT_TRUE(limit.active());
    testing::internal::CaptureStderr();
    written = FavesModelWriter(model).writeFaves();
    message = testing::internal::GetCapturedStderr();
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(message, "[frov_qt] Error: cannot write file " + rc("frov_qt_faves.json").toStdString() + "\n");
  // Read after the limit is gone: the failed write must not have truncated or replaced the old
  // content.
  EXPECT_EQ(readFile("frov_qt_faves.json"), "[]");
}

}  // namespace

// Favourites read from the JSON file, the older brace-delimited text file and the GTK front end's file.
#include "frov_qt/filters/faves_model_reader.h"

#include <cstdio>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "frov_qt/filters/faves_files.h"
#include "frov_qt/processing/identity.h"

// Fills a favourites model from one of three files. loadFaves turns to the older text file only
// when no JSON file exists, so a JSON file that cannot be opened or parsed adds nothing; the GTK
// import is a separate call. Text lines are split into fields and JSON objects read by key, but
// both end in build and addFave, so a fave whose hash is already in the model is replaced.
const char FavesFiles::JsonFileName[] = "frov_qt_faves.json";
const char FavesFiles::OlderFileName[] = "frov_qt_faves";
const char FavesFiles::GtkFileName[] = "gimp_faves";

QString FavesFiles::path(const char *fileName, bool create) {
  // Joined without a separator, so the folder text has to end with its own.
  return QString("%1%2").arg(FrovQt::path_rc(create), fileName);
}

namespace {

// A brace-delimited line without its outer braces, split at "}{" (empty parts kept).
QList<QString> braceFields(const QString &trimmedLine) {
  // For example "{a}{b}{}" becomes "a}{b}{" and then the fields "a", "b" and "". Dropping empty
  // ones would shift the later fields, whose meaning depends on their position.
  return trimmedLine.mid(1, trimmedLine.size() - 2).split("}{", Qt::KeepEmptyParts);
}

FavesModel::Fave faveFromFields(const QList<QString> &fields) {
  FavesModel::Fave fave;
  // Needs at least four fields, which both callers check; whatever follows the fourth is a
  // parameter value, possibly none.
  fave.setName(fields[0]).setOriginalName(fields[1]).setCommand(fields[2]).setPreviewCommand(fields[3]);
  fave.setDefaultValues(fields.mid(4));
  fave.build();
  return fave;
}

}  // namespace

void FavesModelReader::loadFaves() {
  const QString jsonPath = FavesFiles::path(FavesFiles::JsonFileName, false);
  if (QFileInfo::exists(jsonPath)) {
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
      qWarning() << "[frov-qt] Error: Faves loading failed: Cannot open" << jsonPath;
      return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
      qWarning() << "[frov-qt] Error loading faves (parse error) : " << jsonPath;
      qWarning() << "[frov-qt]" << error.errorString();
      return;
    }
    // A document that is valid JSON but not an array yields an empty array here, so no fave is
    // added.
    for (const QJsonValue &value : document.array()) _model.addFave(jsonObjectToFave(value.toObject()));
    return;
  }

  const QString olderPath = FavesFiles::path(FavesFiles::OlderFileName, false);
  if (!QFileInfo::exists(olderPath)) return;
  QFile file(olderPath);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning() << "[frov-qt] Error: Loading failed. Cannot open" << olderPath;
    return;
  }
  for (int lineNumber = 1;; ++lineNumber) {
    const QByteArray bytes = file.readLine();
    // A blank line still holds its line break, so empty bytes mean that there is nothing more to
    // read.
    if (bytes.isEmpty()) break;
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (!line.startsWith('{')) continue;
    QList<QString> fields = braceFields(line);
    for (QString &field : fields) {
      // Restored only after the split: these control characters stand for braces and line breaks
      // inside a field, and a restored brace pair could be taken for a field boundary.
      field.replace(QChar(0x18), '{');
      field.replace(QChar(0x19), '}');
      field.replace(QChar(0x1D), '\n');
    }
    if (fields.size() < 4) {
      // Only this line is given up; the ones after it are still read.
      std::fprintf(stderr, "[frov-qt] Error: Loading failed for fave at frov_qt_faves:%d\n", lineNumber);
      continue;
    }
    _model.addFave(faveFromFields(fields));
  }
}

void FavesModelReader::importFavesFromFrovGTK() {
  const QString path = frovGTKFavesFilename();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning() << "[frov-qt] Error: Import failed. Cannot open" << path;
    return;
  }
  static const QRegularExpression gtkPrefix("^gimp_");
  for (int lineNumber = 1;; ++lineNumber) {
    const QByteArray bytes = file.readLine();
    if (bytes.isEmpty()) break;
    QList<QString> fields = braceFields(QString::fromUtf8(bytes).trimmed());
    for (QString &field : fields) {
      field.replace(QChar(0x19), '}');
      field.replace(QChar(0x18), '{');
    }
    // Unlike in loadFaves, lines without an opening brace are not passed over, so a blank one ends
    // up here and is reported.
    if (fields.size() < 4) {
      std::fprintf(stderr, "[frov-qt] Error: Import failed for fave at gimp_faves:%d\n", lineNumber);
      continue;
    }
    // Done before the fave is built, because the commands go into both hashes: "gimp_blur" must
    // already be "fx_blur".
    fields[2].replace(gtkPrefix, "fx_");
    fields[3].replace(gtkPrefix, "fx_");
    _model.addFave(faveFromFields(fields));
  }
}

QString FavesModelReader::frovGTKFavesFilename() { return FavesFiles::path(FavesFiles::GtkFileName, false); }

bool FavesModelReader::frovGTKFaveFileAvailable() {
  const QFileInfo info(frovGTKFavesFilename());
  return info.isFile() && info.isReadable();
}

FavesModel::Fave FavesModelReader::jsonObjectToFave(const QJsonObject &object) {
  QList<QString> values;
  // An element that is not a string becomes an empty one, which keeps the later values in their
  // places.
  for (const QJsonValue &value : object.value("defaultParameters").toArray()) values.push_back(value.toString());
  FavesModel::Fave fave;
  fave.setName(object.value("Name").toString())
      .setOriginalName(object.value("originalName").toString())
      .setCommand(object.value("command").toString())
      .setPreviewCommand(object.value("preview").toString())
      .setDefaultValues(values);
  // The hashes are computed afresh from the fields, as the JSON object's own keys read here
  // include none.
  fave.build();
  return fave;
}

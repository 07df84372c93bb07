// Favourites written to "frov_qt_faves.json": a file that does not load is moved aside first.
#include "frov_qt/filters/faves_model_writer.h"

#include <cstdio>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "frov_qt/filters/faves_files.h"
#include "frov_qt/processing/whole_save.h"

namespace {

// A favourites file that cannot be opened or parsed holds faves that were never read: it must not
// be replaced by the (then incomplete) model.
bool loadsOrIsMissing(const QString &path) {
  if (!QFileInfo::exists(path)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QJsonParseError error;
  QJsonDocument::fromJson(file.readAll(), &error);
  return error.error == QJsonParseError::NoError;
}

// "<path>.bad", or "<path>.bad.2", ".bad.3"... when older ones are there: none is ever replaced.
QString freeAsideName(const QString &path) {
  QString aside = path + ".bad";
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) aside = QString("%1.bad.%2").arg(path).arg(n);
  return aside;
}

}  // namespace

QJsonObject FavesModelWriter::faveToJsonObject(const FavesModel::Fave &fave) {
  QJsonObject object;
  object.insert("Name", fave.name());
  object.insert("originalName", fave.originalName());
  object.insert("command", fave.command());
  object.insert("preview", fave.previewCommand());
  QJsonArray values;
  for (const QString &value : fave.defaultValues()) values.push_back(value);
  object.insert("defaultParameters", values);
  return object;
}

bool FavesModelWriter::writeFaves() {
  const QString path = FavesFiles::path(FavesFiles::JsonFileName, true);
  QJsonArray array;
  for (auto fave = _model.cbegin(); fave != _model.cend(); ++fave) array.push_back(faveToJsonObject(*fave));

  if (!loadsOrIsMissing(path)) {
    const QString aside = freeAsideName(path);
    if (!QFile::rename(path, aside)) {
      std::fprintf(stderr, "[frov_qt] Error: cannot move the unreadable faves file %s aside, it is left as it is\n",
                   path.toUtf8().constData());
      return false;
    }
    qWarning() << "[frov-qt] Warning: faves file does not load, moved aside to" << aside;
  }
  if (array.isEmpty() && QFileInfo::exists(path) && !QFileInfo::exists(path + ".bak")) QFile::copy(path, path + ".bak");

  switch (FrovQt::saveWhole(path, QJsonDocument(array).toJson(QJsonDocument::Indented))) {
    case FrovQt::WholeSave::NotCreated:
      std::fprintf(stderr, "[frov_qt] Error: cannot open/create file %s\n", path.toUtf8().constData());
      return false;
    case FrovQt::WholeSave::NotWritten:
      std::fprintf(stderr, "[frov_qt] Error: cannot write file %s\n", path.toUtf8().constData());
      return false;
    case FrovQt::WholeSave::Saved:
      break;
  }
  const QString olderPath = FavesFiles::path(FavesFiles::OlderFileName, false);
  QFile::remove(olderPath);
  QFile::remove(olderPath + ".bak");
  return true;
}

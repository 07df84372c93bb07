// Favourites: their hashes, unique names and keyword matching, and the map that holds them.
#include "frov_qt/filters/faves_model.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QObject>
#include <QRegularExpression>

#include "frov_qt/processing/html_translator.h"

namespace {

// Gives favourites their identity and stores them under it. A fave is filled through chained
// setters and finished by build, which hashes its name, command and preview command; addFave uses
// that hash as the key, so build must come first. Changing a name afterwards updates neither the
// hash nor the key. The names also serve keyword search and the numbering of duplicates.
QString md5Hex(const QByteArray &prefix, const QString &name, const QString &command, const QString &preview) {
  QCryptographicHash digest(QCryptographicHash::Md5);
  digest.addData(prefix);
  digest.addData(name.toLocal8Bit());
  digest.addData(command.toLocal8Bit());
  digest.addData(preview.toLocal8Bit());
  return QString::fromLatin1(digest.result().toHex());
}

const QRegularExpression &numberSuffix() {
  // Matches a closing number in parentheses with the spaces before it, as in "Blur (3)"; the first
  // capture holds the digits.
  static const QRegularExpression suffix(" *\\((\\d+)\\)$");
  return suffix;
}

}  // namespace

FavesModel::Fave &FavesModel::Fave::setName(QString name) {
  _name = std::move(name);
  // The plain form is what keywords are matched against, so it has to be renewed with the name.
  _plainText = HtmlTranslator::html2txt(_name, true);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::setOriginalName(QString name) {
  _originalName = std::move(name);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::setCommand(QString command) {
  _command = std::move(command);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::setPreviewCommand(QString command) {
  _previewCommand = std::move(command);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::setOriginalHash(QString hash) {
  _originalHash = std::move(hash);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::setDefaultValues(QList<QString> values) {
  _defaultValues = std::move(values);
  return *this;
}

FavesModel::Fave &FavesModel::Fave::build() {
  // The prefix keeps a fave's hash apart from its filter's, even when both bear the same name.
  _hash = md5Hex("FAVE/", _name, _command, _previewCommand);
  // Overwrites a hash given to setOriginalHash earlier; one that should last has to be set after
  // build.
  _originalHash = md5Hex(QByteArray(), _originalName, _command, _previewCommand);
  return *this;
}

QString FavesModel::Fave::toString() const {
  return QString("(name='%1', command='%2', previewCommand='%3', hash='%4', originalHash='%5')")
      .arg(_name, _command, _previewCommand, _hash, _originalHash);
}

bool FavesModel::Fave::matchKeywords(const QList<QString> &keywords) const {
  static const QString folderTitle = HtmlTranslator::html2txt(QObject::tr("<b>Faves</b>"), false);
  // Each keyword may be found in either text, so one can match the folder title and another the
  // name. An empty list matches.
  for (const QString &keyword : keywords)
    if (!folderTitle.contains(keyword, Qt::CaseInsensitive) && !_plainText.contains(keyword, Qt::CaseInsensitive))
      return false;
  return true;
}

void FavesModel::addFave(const Fave &fave) { _faves[fave.hash()] = fave; }

void FavesModel::removeFave(const QString &hash) { _faves.remove(hash); }

const FavesModel::Fave &FavesModel::getFaveFromHash(const QString &hash) const {
  const auto position = _faves.constFind(hash);
  // Callers make sure of the hash; a stray one still gets a fave, never a read past the map.
  static const Fave none;
  return position == _faves.constEnd() ? none : *position;
}

QString FavesModel::uniqueName(const QString &name, const QString &hashToIgnore) const {
  QString baseName = name;
  // Numbering starts from the bare name, so a copy of "Blur (2)" becomes "Blur (3)", not "Blur (2)
  // (2)".
  baseName.remove(numberSuffix());
  // 64 bits: a suffix such as (2147483647) is counted past, never wrapped.
  qint64 counter = -1;
  bool taken = false;
  for (const Fave &fave : _faves) {
    if (!hashToIgnore.isEmpty() && fave.hash() == hashToIgnore) continue;
    const QString faveName = fave.name();
    if (faveName == name) taken = true;
    const QRegularExpressionMatch match = numberSuffix().match(faveName);
    if (match.hasMatch()) {
      if (faveName.left(match.capturedStart()) == baseName) {
        bool fits = false;
        const qint64 number = match.captured(1).toLongLong(&fits);
        // A number too large for 64 bits counts as 0, which still marks the base as in use.
        counter = std::max(counter, fits ? number : 0);
      }
    } else if (faveName == baseName && counter == -1) {
      // The bare name counts as number 1: with only "Blur" present, a second "Blur" becomes "Blur
      // (2)"; with "Blur (4)" there too, it becomes "Blur (5)".
      counter = 1;
    }
  }
  // A free name is returned unchanged, even when numbered relatives of it exist.
  if (!taken || counter == -1) return name;
  // counter is at most the largest qint64, so one more always fits unsigned.
  return QString("%1 (%2)").arg(baseName).arg((quint64)counter + 1);
}

// Filters of the catalogue: their plain texts, hashes and matching, and the map that holds them.
#include "frov_qt/filters/filters_model.h"

#include <QCryptographicHash>

#include "frov_qt/processing/html_translator.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/modes.h"

namespace {

QString hashOf(const QString &name, const QString &command, const QString &previewCommand) {
  QCryptographicHash digest(QCryptographicHash::Md5);
  digest.addData(name.toLocal8Bit());
  digest.addData(command.toLocal8Bit());
  digest.addData(previewCommand.toLocal8Bit());
  return QString::fromLatin1(digest.result().toHex());
}

// Every UTF-16 unit case-folded on its own, as a case-insensitive search folds the units it compares
// (a surrogate folds to itself). Folding the texts once lets a keyword search compare plain units.
QString foldedUnits(const QString &text) {
  QString folded = text;
  QChar *unit = folded.data();
  for (int i = 0, size = folded.size(); i < size; ++i) unit[i] = QChar(QChar::toCaseFolded(uint(unit[i].unicode())));
  return folded;
}

bool hasSurrogate(const QString &text) {
  for (const QChar c : text)
    if (c.isSurrogate()) return true;
  return false;
}

}  // namespace

FiltersModel::Filter::Filter()
    : _previewFactor(FrovQt::PreviewFactorAny), _isAccurateIfZoomed(false), _isWarning(false) {}

FiltersModel::Filter &FiltersModel::Filter::setName(QString name) {
  _name = std::move(name);
  _plainText = HtmlTranslator::html2txt(_name, true);
  _foldedPlainText = foldedUnits(_plainText);
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setCommand(QString command) {
  _command = std::move(command);
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setPreviewCommand(QString previewCommand) {
  _previewCommand = std::move(previewCommand);
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setParameters(QString parameters) {
  _parameters = std::move(parameters);
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setPreviewFactor(float factor) {
  _previewFactor = factor;
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setAccurateIfZoomed(bool accurate) {
  _isAccurateIfZoomed = accurate;
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setPath(const QList<QString> &path) {
  _path = path;
  // The filters of a folder are read one after the other: they share its plain path instead of
  // each converting and holding its own (GUI thread only, as the models are).
  static QList<QString> lastPath, lastPlainPath, lastFoldedPath;
  if (path != lastPath) {
    lastPlainPath.clear();
    lastFoldedPath.clear();
    for (const QString &folder : path) {
      lastPlainPath.push_back(HtmlTranslator::html2txt(folder, true));
      lastFoldedPath.push_back(foldedUnits(lastPlainPath.back()));
    }
    lastPath = path;
  }
  _plainPath = lastPlainPath;
  _foldedPlainPath = lastFoldedPath;
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::setWarningFlag(bool flag) {
  _isWarning = flag;
  return *this;
}

FiltersModel::Filter &FiltersModel::Filter::build() {
  _hash = hashOf(_name, _command, _previewCommand);
  return *this;
}

QString FiltersModel::Filter::hash236() const {
  QString name = _name;
  FrovQt::downcaseCommandTitle(name);
  return hashOf(name, _command, _previewCommand);
}

bool FiltersModel::Filter::matchKeywords(const QList<QString> &keywords) const {
  for (const QString &keyword : keywords) {
    // A surrogate in the keyword brings the pairs' context into the comparison: Qt's own search.
    const bool plainUnits = !hasSurrogate(keyword);
    const QString folded = plainUnits ? foldedUnits(keyword) : QString();
    const auto contains = [&](const QString &plain, const QString &foldedPlain) {
      return plainUnits ? foldedPlain.contains(folded, Qt::CaseSensitive) : plain.contains(keyword, Qt::CaseInsensitive);
    };
    bool found = false;
    for (int i = 0; i < _plainPath.size() && !found; ++i) found = contains(_plainPath[i], _foldedPlainPath[i]);
    if (!found && !contains(_plainText, _foldedPlainText)) return false;
  }
  return true;
}

bool FiltersModel::Filter::matchFullPath(const QList<QString> &path) const {
  int position = 0;
  for (const QString &folder : _plainPath) {
    if (position == path.size()) return true;
    if (folder != path[position]) return false;
    ++position;
  }
  return position == path.size() || path[position] == _plainText;
}

void FiltersModel::clear() { _hash2filter.clear(); }

void FiltersModel::addFilter(const Filter &filter) { _hash2filter[filter.hash()] = filter; }

void FiltersModel::removePath(const QList<QString> &path) {
  QList<QString> hashes;
  for (const Filter &filter : _hash2filter)
    if (filter.matchFullPath(path)) hashes.push_back(filter.hash());
  for (const QString &hash : hashes) _hash2filter.remove(hash);
}

int FiltersModel::notTestingFilterCount() const {
  int count = 0;
  for (const Filter &filter : _hash2filter)
    if (filter.path().isEmpty() || filter.path().front() != "<b>Testing</b>") ++count;
  return count;
}

const FiltersModel::Filter &FiltersModel::getFilterFromHash(const QString &hash) const {
  const auto position = _hash2filter.constFind(hash);
  // Callers test contains() first; a stray hash still gets a filter, never a read past the map.
  static const Filter none;
  return position == _hash2filter.constEnd() ? none : *position;
}

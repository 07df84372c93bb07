// Hidden filters: the process-wide set and its compressed file.
#include "frov_qt/filters/filters_visibility_map.h"

#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QFile>

#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/whole_save.h"

namespace {

// Keeps the hashes of hidden filters in one set for the process and stores it in a file. The file
// has a version line, a header line and a compressed payload: the count, then one hash per line.
// Loading adds to the set and does not clear it first, while saving writes the whole set.
const char FileName[] = "frov_qt_visibility.dat";
// The line end belongs to the comparison, because readLine keeps it.
const char HeaderLine[] = "[Hidden filters list (compressed)]\n";

// Cuts the line at its first zero byte, if it has one.
QString lineUpToZero(const QByteArray &line) {
  const int zero = line.indexOf('\0');
  return QString::fromUtf8(zero >= 0 ? line.left(zero) : line);
}

}  // namespace

QSet<QString> FiltersVisibilityMap::_hiddenFilters;

bool FiltersVisibilityMap::filterIsVisible(const QString &hash) { return !_hiddenFilters.contains(hash); }

// Changes memory only; save writes the file.
void FiltersVisibilityMap::setVisibility(const QString &hash, bool visible) {
  if (visible) _hiddenFilters.remove(hash);
  else _hiddenFilters.insert(hash);
}

void FiltersVisibilityMap::load() {
  const QString path = QString("%1%2").arg(FrovQt::path_rc(false), FileName);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // Skips the version line without checking it. If the header never comes, nothing is left to
  // uncompress, the count cannot be read and the warning below follows.
  while (!file.atEnd())
    if (lineUpToZero(file.readLine()) == HeaderLine) break;
  QByteArray payload = qUncompress(file.readAll());
  QBuffer buffer(&payload);
  buffer.open(QIODevice::ReadOnly);
  bool ok = false;
  int count = QString::fromLatin1(buffer.readLine()).trimmed().toInt(&ok);
  if (!ok) {
    qWarning() << "[frov-qt] Error: reading" << path;
    return;
  }
  // The count is not trusted: no more lines than the payload holds, none for a negative count.
  while (count-- > 0 && !buffer.atEnd()) _hiddenFilters.insert(QString::fromUtf8(buffer.readLine()).trimmed());
}

bool FiltersVisibilityMap::save() {
  // Two hidden hashes give "2" and then two lines, which load counts down.
  QByteArray payload = QByteArray::number(_hiddenFilters.size()) + "\n";
  for (const QString &hash : _hiddenFilters) payload += hash.toLatin1() + "\n";

  const QString path = QString("%1%2").arg(FrovQt::path_rc(true), FileName);
  const QByteArray bytes =
      QString("Version=%1\n").arg(FrovQt::frovVersionString()).toLocal8Bit() + HeaderLine + qCompress(payload, -1);
  // A failed write leaves the old file whole.
  if (FrovQt::saveWhole(path, bytes) != FrovQt::WholeSave::Saved) {
    qWarning() << "[frov-qt] Error: Cannot write" << path;
    return false;
  }
  return true;
}

// The parameter cache: a qCompress'ed Qt 5 binary JSON object keyed by filter hash.
#include "frov_qt/processing/parameters_cache.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/whole_save.h"

// Keeps the parameter values and the input/output state of filters in two static tables keyed by
// filter hash, and moves them to and from one compressed file. load() replaces both tables,
// turning to a backup when the main file exists but cannot be used. The setters, remove() and
// cleanup() change memory only; nothing reaches the disk until save(), which joins both tables
// into one JSON entry per hash.
QHash<QString, QList<QString>> ParametersCache::_parametersCache;
QHash<QString, FrovQt::InputOutputState> ParametersCache::_inOutPanelStates;

namespace {

const char *const CacheFileName = "frov_qt_params.dat";
// save() deletes these once the current file is written; load() does not read them.
const char *const OlderCacheFiles[] = {"frov_qt_parameters.dat", "frov_qt_parameters.json",
                                       "frov_qt_parameters.json.bak", "frov_qt_parameters_json.dat"};

// Existing files hold the Qt 5 binary form, so it stays the format even though Qt deprecates it.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
QJsonDocument documentFromBinary(const QByteArray &data) {
  // Validate makes Qt check the data first and return a null document for damaged input, which
  // loadFile reports as a failure.
  return QJsonDocument::fromBinaryData(data, QJsonDocument::Validate);
}
QByteArray binaryFromDocument(const QJsonDocument &document) { return document.toBinaryData(); }
QT_WARNING_POP

enum class LoadResult { Loaded, Missing, Failed };

// Reads one cache file into the tables (left empty on failure), with the messages of a failure.
LoadResult loadFile(const QString &path, bool loadValues, QHash<QString, QList<QString>> &values,
                    QHash<QString, FrovQt::InputOutputState> &states) {
  // Kept apart from Failed so that a first run, with no file yet, prints no error and does not
  // turn to the backup.
  if (!QFileInfo::exists(path)) return LoadResult::Missing;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "[frov-qt] Error: Cannot read %s\n", path.toUtf8().constData());
    std::fprintf(stderr, "[frov-qt] Parameters cannot be restored.\n");
    return LoadResult::Failed;
  }
  const QByteArray stored = file.readAll();
  // An empty table is stored as no binary document at all, which reads back as null: not a fault.
  if (stored == qCompress(QByteArray())) return LoadResult::Loaded;
  const QJsonDocument document = documentFromBinary(qUncompress(stored));
  // A file of zero bytes also ends here: it differs from the compressed form of empty data, and
  // unpacking it gives nothing to parse.
  if (document.isNull()) {
    std::fprintf(stderr, "[frov-qt] Warning: cannot parse %s\n", path.toUtf8().constData());
    std::fprintf(stderr, "[frov-qt] Last filters parameters are lost!\n");
    return LoadResult::Failed;
  }
  if (!document.isObject()) {
    std::fprintf(stderr, "[frov-qt] Error: JSON file format is not correct (%s)\n", path.toUtf8().constData());
    return LoadResult::Failed;
  }
  const QJsonObject root = document.object();
  // Every failure has returned by now, so the tables are filled only from a document that passed
  // all the checks. An entry may carry either key or both, and a value that is not an object reads
  // as an empty entry and adds nothing.
  for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
    const QJsonObject entry = it.value().toObject();
    if (loadValues && entry.contains("parameters")) {
      QList<QString> list;
      for (const QJsonValue &value : entry.value("parameters").toArray()) list.push_back(value.toString());
      values[it.key()] = list;
    }
    // States are read whatever loadValues says; that flag holds back the parameter lists only.
    if (entry.contains("in_out_state"))
      states[it.key()] = FrovQt::InputOutputState::fromJSONObject(entry.value("in_out_state").toObject());
  }
  return LoadResult::Loaded;
}

}  // namespace

// With loadValues false the values table stays empty. save() writes what the tables hold, so
// values skipped here are not in the file it writes next.
void ParametersCache::load(bool loadValues) {
  _parametersCache.clear();
  _inOutPanelStates.clear();
  const QString path = QString("%1%2").arg(FrovQt::path_rc(true)).arg(CacheFileName);
  // A missing file ends the load here too, with both tables empty.
  if (loadFile(path, loadValues, _parametersCache, _inOutPanelStates) != LoadResult::Failed) return;
  // The backup is the file as it was before the last save: better than nothing.
  _parametersCache.clear();
  _inOutPanelStates.clear();
  if (loadFile(path + ".bak", loadValues, _parametersCache, _inOutPanelStates) == LoadResult::Loaded) {
    std::fprintf(stderr, "[frov-qt] Parameters restored from %s.bak\n", path.toUtf8().constData());
  } else {
    _parametersCache.clear();
    _inOutPanelStates.clear();
  }
}

void ParametersCache::save() {
  QJsonObject root;
  for (auto it = _inOutPanelStates.cbegin(); it != _inOutPanelStates.cend(); ++it) {
    QJsonObject state;
    it.value().toJSONObject(state);
    QJsonObject entry;
    entry.insert("in_out_state", state);
    root.insert(it.key(), entry);
  }
  for (auto it = _parametersCache.cbegin(); it != _parametersCache.cend(); ++it) {
    // Picks up the entry the first loop made for this hash, or an empty object if there is none.
    // value() returns a copy, so the entry has to be inserted again for the state and the
    // parameters to end up side by side.
    QJsonObject entry = root.value(it.key()).toObject();
    QJsonArray array;
    for (const QString &value : it.value()) array.push_back(value);
    entry.insert("parameters", array);
    root.insert(it.key(), entry);
  }

  const QString path = QString("%1%2").arg(FrovQt::path_rc(true)).arg(CacheFileName);
  // The copy is taken before the new file is written, so it holds the previous save.
  if (QFileInfo::exists(path)) {
    const QString backup = QString("%1%2").arg(FrovQt::path_rc(false)).arg("frov_qt_params.dat.bak");
    // QFile::copy does not overwrite an existing file, so the old backup has to go first.
    QFile::remove(backup);
    QFile::copy(path, backup);
  }

  // A failed save never leaves a truncated cache.
  if (FrovQt::saveWhole(path, qCompress(binaryFromDocument(QJsonDocument(root)))) != FrovQt::WholeSave::Saved) {
    std::fprintf(stderr, "[frov-qt] Error: Cannot write %s\n", path.toUtf8().constData());
    std::fprintf(stderr, "[frov-qt] Parameters cannot be saved.\n");
    return;
  }
  // Reached only after a successful save, so a failed one leaves the older files in place.
  // Removing a file that does not exist merely returns false, which is ignored here.
  for (const char *older : OlderCacheFiles) QFile::remove(QString("%1%2").arg(FrovQt::path_rc(true)).arg(older));
}

void ParametersCache::setValues(const QString &hash, const QList<QString> &values) { _parametersCache[hash] = values; }

// An unknown hash gives an empty list, the same answer as for a filter stored with no values.
QList<QString> ParametersCache::getValues(const QString &hash) { return _parametersCache.value(hash); }

void ParametersCache::setInputOutputState(const QString &hash, const FrovQt::InputOutputState &state) {
  // A default state is stored as no entry, which getInputOutputState() turns back into Default.
  // Removing matters when a filter returns to the defaults: its earlier state would otherwise stay
  // and be saved again.
  if (state.isDefault()) _inOutPanelStates.remove(hash);
  else _inOutPanelStates[hash] = state;
}

FrovQt::InputOutputState ParametersCache::getInputOutputState(const QString &hash) {
  return _inOutPanelStates.value(hash, FrovQt::InputOutputState::Default);
}

void ParametersCache::remove(const QString &hash) {
  _parametersCache.remove(hash);
  _inOutPanelStates.remove(hash);
}

void ParametersCache::cleanup(const QSet<QString> &hashesToKeep) {
  // erase() invalidates the iterator it is given and returns the next one, so the loop advances in
  // its body and not in its header. An empty set of hashes clears both tables.
  for (auto it = _parametersCache.begin(); it != _parametersCache.end();)
    it = hashesToKeep.contains(it.key()) ? std::next(it) : _parametersCache.erase(it);
  for (auto it = _inOutPanelStates.begin(); it != _inOutPanelStates.end();)
    it = hashesToKeep.contains(it.key()) ? std::next(it) : _inOutPanelStates.erase(it);
}

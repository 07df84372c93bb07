// The library text: the built-in library, the update file, and the filter sources joined in order,
// with the downloads that refresh the remote sources.
#include "frov_qt/processing/updater.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "frov/frov.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/whole_save.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

const char LibraryTag[] = "#@frov";

bool beginsWithTag(const QByteArray &bytes) { return bytes.startsWith(LibraryTag); }

bool isRemote(const QString &source) { return source.startsWith("http://") || source.startsWith("https://"); }

const QByteArray &separatorLine() {
  static const QByteArray line = QByteArray("#@gui ") + QByteArray(80, '_') + "\n";
  return line;
}

// The values of an image list as one byte text, the images' own values one after the other: a join
// along z would pad smaller images with zeros, and one zero byte hides the rest of the library
// text from the interpreters that read it as a C string.
QByteArray bytesOf(const LumoList<unsigned char> &list) {
  quint64 total = 0;
  for (unsigned int i = 0; i < list.size(); ++i) total += list[i].is_empty() ? 0 : list[i].size();
  if (!total) return QByteArray();
  if (total > (quint64)INT_MAX) throw std::length_error("native list too large for a text");
  QByteArray bytes;
  bytes.reserve((int)total);
  for (unsigned int i = 0; i < list.size(); ++i)
    if (!list[i].is_empty()) bytes.append((const char *)list[i].data(), (int)list[i].size());
  return bytes;
}

// A piece of the library text without its zero bytes, for the same reason.
QByteArray withoutZeros(QByteArray bytes) {
  bytes.resize((int)(std::remove(bytes.begin(), bytes.end(), '\0') - bytes.begin()));
  return bytes;
}

// The local copy of a download must stay a plain file of the resource folder, and never one of the
// plug-in's own files.
bool isUsableLocalName(const QString &name) {
  // Anchored at both ends: "$" alone would let a final line feed through.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern("[A-Za-z0-9][A-Za-z0-9._-]*"));
  return pattern.match(name).hasMatch() && !name.startsWith("frov_qt_") && name != "timing_log.txt";
}

QString remoteName(const QString &source) { return QUrl(source).fileName(QUrl::FullyDecoded); }

}  // namespace

namespace FrovStdLib {

QByteArray Array;

QByteArray builtinText() {
  const Lumo<char> &stdlib = frov::decompress_stdlib();
  QByteArray text(stdlib.data(), (int)stdlib.size());
  if (text.isEmpty()) text.append('\n');
  else text[text.size() - 1] = '\n';
  return withoutZeros(text);
}

void loadStdLib() {
  // The update file may be compressed or damaged: only the library's own text replaces the built-in one.
  const QString filename = QString("%1update%2.frov").arg(FrovQt::path_rc(false)).arg(frov_version);
  QFile file(filename);
  QByteArray text;
  if (file.open(QIODevice::ReadOnly)) {
    text = file.readAll();
    file.close();
    if (!beginsWithTag(text)) text = Updater::lumozDecompressFile(filename);
  }
  Array = beginsWithTag(text) ? withoutZeros(text) : builtinText();
}

}  // namespace FrovStdLib

std::unique_ptr<Updater> Updater::_instance;
FrovQt::OutputMessageMode Updater::_outputMessageMode = FrovQt::Quiet;

Updater::Updater() {
  _timeoutTimer.setSingleShot(true);
  connect(&_timeoutTimer, &QTimer::timeout, this, &Updater::cancelAllPendingDownloads);
}

Updater *Updater::getInstance() {
  if (!_instance) _instance.reset(new Updater);
  return _instance.get();
}

void Updater::setOutputMessageMode(FrovQt::OutputMessageMode mode) { _outputMessageMode = mode; }

void Updater::updateSources(bool useNetwork) {
  _sources.clear();
  _sourceIsStdlib.clear();
  _sourcesOwningCopy.clear();
  const char *const prefix = _outputMessageMode > 5 ? "debug " : _outputMessageMode <= 0 ? "v - " : "v -99 ";
  const QByteArray line = QString("%1gui_filter_sources %2").arg(prefix).arg(useNetwork ? 1 : 0).toLocal8Bit();
  LumoList<float> images;
  LumoList<char> names;
  try {
    frov interpreter(line.constData(), images, names, nullptr, true, nullptr, nullptr);
  } catch (...) {
    // No sources: the full library text is then the built-in library alone.
    images.assign();
  }
  LumoList<char> texts(images, false);
  QMap<QString, QString> ownerOfName;
  for (unsigned int i = 0; i < texts.size(); ++i) {
    Lumo<char> &text = texts[i];
    bool isLibrary = false;
    if (!text.is_empty()) {
      // One row holding every value in storage order.
      text._width = (unsigned int)text.size();
      text._height = text._depth = text._spectrum = 1;
      if (text[text.size() - 1] == 1) {
        text[text.size() - 1] = 0;
        isLibrary = true;
      }
    }
    if (!isLibrary) {
      Lumo<char> widened((unsigned int)text.size() + 1, 1, 1, 1, (char)0);
      if (!text.is_empty()) std::copy(text.begin(), text.end(), widened.begin());
      text.swap(widened);
    }
    const QString source = QString::fromLocal8Bit(text.data());
    _sources.append(source);
    _sourceIsStdlib[source] = isLibrary;
    // One source per local name: a later source of the same name would overwrite the earlier's copy.
    if (isRemote(source)) {
      const QString name = remoteName(source);
      if (isUsableLocalName(name) && ownerOfName.value(name, source) == source) {
        ownerOfName[name] = source;
        _sourcesOwningCopy.insert(source);
      }
    }
  }
}

bool Updater::ownsLocalCopy(const QString &source) const {
  return _sourcesOwningCopy.contains(source) && !FrovQt::path_rc(true).isEmpty();
}

QList<QString> Updater::remotesThatNeedUpdate(int ageLimit) const {
  // In 64 bits: 2147483647 hours, "never", is far beyond what an int of seconds holds.
  const QDateTime limit = QDateTime::currentDateTime().addSecs(-(qint64)ageLimit * 3600);
  QList<QString> remotes;
  for (const QString &source : _sources) {
    if (!isRemote(source)) continue;
    // A source without a copy of its own always needs one: its update then says why it gets none.
    const QFileInfo info(localFilename(source));
    if (!ownsLocalCopy(source) || !info.isFile() || info.lastModified() < limit) remotes.append(source);
  }
  return remotes;
}

bool Updater::someUpdatesNeeded(int ageLimit) const { return !remotesThatNeedUpdate(ageLimit).isEmpty(); }

void Updater::startUpdate(int ageLimit, int timeout, bool useNetwork) {
  if (_updateRunning) return;
  _updateRunning = true;
  updateSources(useNetwork);
  _errorMessages.clear();
  _pendingReplies.clear();
  _oversizedReplies.clear();
  _replySources.clear();
  _networkManager = new QNetworkAccessManager(this);
  // A redirection is an answer like any other, never followed.
  _networkManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  connect(_networkManager, &QNetworkAccessManager::finished, this, &Updater::onNetworkReplyFinished);
  _someNetworkUpdateAchieved = false;
  if (useNetwork) {
    QSet<QString> requested;
    for (const QString &source : remotesThatNeedUpdate(ageLimit)) {
      if (requested.contains(source)) continue;
      requested.insert(source);
      // Sources are run as code: only what came over a checked TLS connection is taken.
      if (!source.startsWith("https://")) {
        _errorMessages.append(tr("Error downloading %1").arg(source));
        continue;
      }
      if (!ownsLocalCopy(source)) {
        _errorMessages.append(tr("Error creating file %1").arg(localFilename(source)));
        continue;
      }
      QNetworkRequest request{QUrl(source)};
      request.setHeader(QNetworkRequest::UserAgentHeader, FrovQt::pluginFullName());
      QNetworkReply *const reply = _networkManager->get(request);
      _pendingReplies.insert(reply);
      _replySources.insert(reply, source);
      connect(reply, &QNetworkReply::downloadProgress, this,
              [this, reply](qint64, qint64 total) { watchSize(reply, total); });
      connect(reply, &QIODevice::readyRead, this, [this, reply] { watchSize(reply, -1); });
    }
  }
  if (!_pendingReplies.isEmpty()) {
    const qint64 milliseconds = qBound<qint64>(0, (qint64)timeout * 1000, INT_MAX);
    _timeoutTimer.start((int)milliseconds);
  } else {
    // After the caller has returned to the event loop, as when downloads end.
    QTimer::singleShot(0, this, [this] {
      if (!_errorMessages.isEmpty()) return endUpdate(1);
      _updateRunning = false;
      onUpdateNotNecessary();
    });
    _networkManager->deleteLater();
    _networkManager = nullptr;
  }
}

void Updater::watchSize(QNetworkReply *reply, qint64 total) {
  if (!_pendingReplies.contains(reply) || _oversizedReplies.contains(reply)) return;
  if (total > MaxDownloadSize || reply->bytesAvailable() > MaxDownloadSize) {
    _oversizedReplies.insert(reply);
    reply->abort();
  }
}

void Updater::cancelAllPendingDownloads() {
  // On a copy: an aborted reply finishes at once and leaves the pending set.
  const QSet<QNetworkReply *> pending = _pendingReplies;
  for (QNetworkReply *reply : pending) {
    if (!_pendingReplies.contains(reply)) continue;
    _errorMessages.append(tr("Download timeout: %1").arg(reply->request().url().toString()));
    reply->abort();
  }
}

void Updater::onNetworkReplyFinished(QNetworkReply *reply) {
  if (!_pendingReplies.contains(reply)) {
    reply->deleteLater();
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // A redirection or an error page is no source: the old copy stays.
  if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || _oversizedReplies.contains(reply))
    _errorMessages.append(tr("Error downloading %1").arg(reply->request().url().toString()));
  else processReply(reply);
  _pendingReplies.remove(reply);
  _oversizedReplies.remove(reply);
  _replySources.remove(reply);
  reply->deleteLater();
  if (_pendingReplies.isEmpty()) endUpdate(_errorMessages.isEmpty() ? 0 : 1);
}

void Updater::processReply(QNetworkReply *reply) {
  const QString address = reply->request().url().toString();
  const QString source = _replySources.value(reply, address);
  // An empty body is no source either; the size was watched while the answer came.
  QByteArray bytes = reply->readAll();
  if (bytes.isEmpty() || bytes.size() > MaxDownloadSize) {
    _errorMessages.append(tr("Error downloading %1").arg(address));
    return;
  }
  if (!beginsWithTag(bytes)) bytes = lumozDecompress(bytes);
  if (bytes.isNull() || !beginsWithTag(bytes)) {
    _errorMessages.append(tr("Could not read/decompress %1").arg(address));
    return;
  }
  const QString filename = localFilename(source);
  // A reply of another manager has no place in the source list: the name rule alone decides.
  const bool isOwned = _replySources.contains(reply)
                           ? ownsLocalCopy(source)
                           : isUsableLocalName(remoteName(source)) && !FrovQt::path_rc(true).isEmpty();
  // A failed write leaves the old copy whole.
  const FrovQt::WholeSave saved = isOwned ? FrovQt::saveWhole(filename, bytes) : FrovQt::WholeSave::NotCreated;
  if (saved == FrovQt::WholeSave::NotCreated) {
    _errorMessages.append(tr("Error creating file %1").arg(filename));
    return;
  }
  if (saved == FrovQt::WholeSave::NotWritten) {
    _errorMessages.append(tr("Error writing file %1").arg(filename));
    return;
  }
  _someNetworkUpdateAchieved = true;
}

void Updater::endUpdate(int status) {
  _timeoutTimer.stop();
  if (_networkManager) {
    _networkManager->deleteLater();
    _networkManager = nullptr;
  }
  // Before the signal: a slot of updateIsDone may start the next update.
  _updateRunning = false;
  Q_EMIT updateIsDone(status);
}

void Updater::notifyAllDowloadsOK() {
  _errorMessages.clear();
  Q_EMIT updateIsDone(0);
}

void Updater::onUpdateNotNecessary() { Q_EMIT updateIsDone(2); }

QString Updater::localFilename(const QString &source) {
  if (isRemote(source)) return FrovQt::path_rc(true) + remoteName(source);
  return source;
}

QByteArray Updater::lumozDecompress(const QByteArray &bytes) {
  QTemporaryFile temporary(QDir::tempPath() + QDir::separator() + "frov_qt_update_XXXXXX_lumoz");
  if (!temporary.open()) {
    qWarning() << "Updater::lumozDecompress(): Error creating" << temporary.fileName();
    return QByteArray();
  }
  temporary.write(bytes);
  temporary.flush();
  temporary.close();
  const QByteArray name = temporary.fileName().toLocal8Bit();
  std::FILE *const file = std::fopen(name.constData(), "rb");
  if (!file) {
    qWarning() << "Updater::lumozDecompress(): Error opening" << temporary.fileName();
    return QByteArray();
  }
  try {
    LumoList<unsigned char> list;
    list._load_lumo(file, name.constData());
    std::fclose(file);
    return bytesOf(list);
  } catch (...) {
    std::fclose(file);
    qWarning() << "Updater::lumozDecompress(): Lumo<>::load_lumo error for file " << temporary.fileName();
    return QByteArray();
  }
}

QByteArray Updater::lumozDecompressFile(const QString &filename) {
  const QByteArray name = filename.toLocal8Bit();
  try {
    LumoList<unsigned char> list;
    list._load_lumo(nullptr, name.constData());
    return bytesOf(list);
  } catch (...) {
    qWarning() << "Updater::lumozDecompressFile(): Lumo<>::load_lumo error for file " << filename;
    return QByteArray();
  }
}

QByteArray Updater::buildFullStdlib() const {
  if (_sources.isEmpty()) return FrovStdLib::builtinText();
  QByteArray result;
  for (const QString &source : _sources) {
    const QString filename = localFilename(source);
    QFile file(filename);
    // A remote source whose name is not its own has no local copy to read.
    const bool isReadable = (!isRemote(source) || ownsLocalCopy(source)) && file.open(QIODevice::ReadOnly);
    if (isReadable) {
      if (isStdlib(source) && !beginsWithTag(file.peek(10))) {
        file.close();
        QByteArray bytes = lumozDecompressFile(filename);
        if (!beginsWithTag(bytes)) bytes.clear();
        result.append(bytes.isEmpty() ? FrovStdLib::builtinText() : withoutZeros(bytes));
      } else {
        result.append(withoutZeros(file.readAll()));
      }
      result.append('\n');
    } else if (isStdlib(source)) {
      result.append(FrovStdLib::builtinText());
    }
    result.append(separatorLine());
  }
  return result;
}

// The full library text every filter run is given: the standard library joined with the filter
// sources that the library's command gui_filter_sources lists, and the downloads that refresh them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

#include "frov_qt/processing/modes.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace FrovStdLib {
// The full library text; empty until a caller fills it.
extern QByteArray Array;
// Fills Array from the downloaded library update file when it holds the library's text (as it is
// or compressed), or else from the built-in library.
void loadStdLib();
// The built-in standard library text, ending with a line end.
QByteArray builtinText();
}  // namespace FrovStdLib

class Updater : public QObject {
  Q_OBJECT

 public:
  // The most a download may bring; a larger answer is an error.
  static constexpr qint64 MaxDownloadSize = qint64(64) << 20;

  static Updater *getInstance();
  static void setOutputMessageMode(FrovQt::OutputMessageMode mode);

  // Refills the source list by running "gui_filter_sources" (1 with network sources, else 0).
  void updateSources(bool useNetwork);
  // Refreshes the sources and downloads the remote ones older than ageLimit hours; updateIsDone
  // tells the end. A call while an update runs starts nothing: that update's end answers it.
  void startUpdate(int ageLimit, int timeout, bool useNetwork);
  QByteArray buildFullStdlib() const;

  bool someNetworkUpdateAchieved() const { return _someNetworkUpdateAchieved; }
  QList<QString> errorMessages() const { return _errorMessages; }
  QList<QString> sources() const { return _sources; }
  bool allDownloadsOk() const { return _errorMessages.isEmpty(); }
  bool isStdlib(const QString &source) const { return _sourceIsStdlib.value(source, false); }
  bool someUpdatesNeeded(int ageLimit) const;
  // The remote sources whose local copy is missing or older than ageLimit hours, in source order.
  QList<QString> remotesThatNeedUpdate(int ageLimit) const;

  // Where the text of a source is read: an address's file name in the resource folder, or the
  // source itself.
  static QString localFilename(const QString &source);
  // The bytes of a native list file (its images' values one after the other); null on failure.
  static QByteArray lumozDecompress(const QByteArray &bytes);
  static QByteArray lumozDecompressFile(const QString &filename);
  // Stores the body of one finished download as its source's local copy.
  void processReply(QNetworkReply *reply);

 Q_SIGNALS:
  // 0: every download succeeded, 1: some failed (errorMessages), 2: nothing had to be downloaded.
  void updateIsDone(int status);

 public Q_SLOTS:
  void onNetworkReplyFinished(QNetworkReply *reply);
  void notifyAllDowloadsOK();
  void cancelAllPendingDownloads();
  void onUpdateNotNecessary();

 private:
  Updater();
  void endUpdate(int status);
  void watchSize(QNetworkReply *reply, qint64 total);
  // Whether a remote source's local copy is its own: a usable name, first of the list to bear it.
  bool ownsLocalCopy(const QString &source) const;

  QNetworkAccessManager *_networkManager = nullptr;
  QList<QString> _sources;
  QMap<QString, bool> _sourceIsStdlib;
  QSet<QNetworkReply *> _pendingReplies;
  QList<QString> _errorMessages;
  bool _someNetworkUpdateAchieved = false;
  bool _updateRunning = false;
  // Replies stopped for bringing more than MaxDownloadSize.
  QSet<QNetworkReply *> _oversizedReplies;
  QHash<QNetworkReply *, QString> _replySources;
  QSet<QString> _sourcesOwningCopy;
  QTimer _timeoutTimer;
  static std::unique_ptr<Updater> _instance;
  static FrovQt::OutputMessageMode _outputMessageMode;
};

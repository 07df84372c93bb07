// The full library text every filter run is given: the standard library joined with the filter
// sources that the library's command gui_filter_sources lists.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

#include "frov_qt/processing/modes.h"

namespace FrovStdLib {
// The full library text; empty until a caller fills it.
extern QByteArray Array;
// Fills Array from the downloaded library update file, or else from the built-in library.
void loadStdLib();
// The built-in standard library text, ending with a line end.
QByteArray builtinText();
}  // namespace FrovStdLib

class Updater : public QObject {
  Q_OBJECT

 public:
  static Updater *getInstance();
  static void setOutputMessageMode(FrovQt::OutputMessageMode mode);

  // Refills the source list by running "gui_filter_sources" (1 with network sources, else 0).
  void updateSources(bool useNetwork);
  QByteArray buildFullStdlib() const;

  QList<QString> sources() const { return _sources; }
  bool isStdlib(const QString &source) const { return _sourceIsStdlib.value(source, false); }

  // Where the text of a source is read: an address's file name in the resource folder, or the
  // source itself.
  static QString localFilename(const QString &source);
  // The bytes of a native list file (its images joined along z); null on failure.
  static QByteArray lumozDecompressFile(const QString &filename);

 private:
  Updater() = default;
  QList<QString> _sources;
  QMap<QString, bool> _sourceIsStdlib;
  static std::unique_ptr<Updater> _instance;
  static FrovQt::OutputMessageMode _outputMessageMode;
};

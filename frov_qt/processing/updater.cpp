// The library text: the built-in library, the update file, and the filter sources joined in order.
#include "frov_qt/processing/updater.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#include "frov/frov.h"
#include "frov_qt/processing/identity.h"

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

// The values of an image list as one byte text: the single image, or all joined along z.
QByteArray bytesOf(LumoList<unsigned char> &list) {
  if (list.size() == 1) return QByteArray((const char *)list[0].data(), (int)list[0].size());
  const Lumo<unsigned char> joined = list.get_append('z', 0);
  if (joined.is_empty()) return QByteArray();
  return QByteArray((const char *)joined.data(), (int)joined.size());
}

}  // namespace

namespace FrovStdLib {

QByteArray Array;

QByteArray builtinText() {
  const Lumo<char> &stdlib = frov::decompress_stdlib();
  QByteArray text(stdlib.data(), (int)stdlib.size());
  if (text.isEmpty()) text.append('\n');
  else text[text.size() - 1] = '\n';
  return text;
}

void loadStdLib() {
  QFile file(QString("%1update%2.frov").arg(FrovQt::path_rc(false)).arg(frov_version));
  if (file.open(QIODevice::ReadOnly)) Array = file.readAll();
  else Array = builtinText();
}

}  // namespace FrovStdLib

std::unique_ptr<Updater> Updater::_instance;
FrovQt::OutputMessageMode Updater::_outputMessageMode = FrovQt::Quiet;

Updater *Updater::getInstance() {
  if (!_instance) _instance.reset(new Updater);
  return _instance.get();
}

void Updater::setOutputMessageMode(FrovQt::OutputMessageMode mode) { _outputMessageMode = mode; }

void Updater::updateSources(bool useNetwork) {
  _sources.clear();
  _sourceIsStdlib.clear();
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
  }
}

QString Updater::localFilename(const QString &source) {
  if (isRemote(source)) return FrovQt::path_rc(true) + QUrl(source).fileName(QUrl::FullyDecoded);
  return source;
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
    if (file.open(QIODevice::ReadOnly)) {
      if (isStdlib(source) && !beginsWithTag(file.peek(10))) {
        file.close();
        QByteArray bytes = lumozDecompressFile(filename);
        if (!beginsWithTag(bytes)) bytes.clear();
        result.append(bytes.isEmpty() ? FrovStdLib::builtinText() : bytes);
      } else {
        result.append(file.readAll());
      }
      result.append('\n');
    } else if (isStdlib(source)) {
      result.append(FrovStdLib::builtinText());
    }
    result.append(separatorLine());
  }
  return result;
}

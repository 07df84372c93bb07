// Filter-definition reader: folder, filter, parameter and hide lines of the library text.
#include "frov_qt/filters/filters_model_reader.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QList>
#include <QRegExp>
#include <QStringList>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/modes.h"
#include "frov_qt/widgets/language_selection.h"

namespace {

// Up to three underscores or letters after the directive: an underscore and a two-letter code.
const char DirectiveAndTag[] = "^#@gui[_a-zA-Z]{0,3}[ ]";

QString languageCodeFor(const QByteArray &text) {
  QString code = LanguageSelectionWidget::configuredTranslator();
  if (code.isEmpty()) code = "void";
  const QByteArray tag = QByteArray("#@gui_") + code.toLocal8Bit();
  if (!text.startsWith(tag) && !text.contains("\n" + tag)) code = "en";
  return code;
}

struct LinePatterns {
  explicit LinePatterns(const QString &code)
      : folder("^#@gui[ ][^:]+$"),
        folderTagged(QString("^#@gui_%1[ ][^:]+$").arg(code)),
        filter("^#@gui[ ][^:]+[ ]*:.*"),
        filterTagged(QString("^#@gui_%1[ ][^:]+[ ]*:.*").arg(code)),
        hide(QString("^#@gui_%1[ ]+hide\\((.*)\\)").arg(code)),
        taggedStart(QString("#@gui_%1 ").arg(code)) {}
  // What every folder and filter pattern needs: the directive, its tag, a blank and no colon.
  // Most lines of a block fail here, without running the patterns.
  bool mayBeFolderOrFilter(const QString &line) const {
    const int start = line.startsWith("#@gui ") ? 6 : line.startsWith(taggedStart) ? taggedStart.size() : -1;
    return start > 0 && line.size() > start && line[start] != ':';
  }
  bool isFolder(const QString &line) {
    return mayBeFolderOrFilter(line) && (folder.exactMatch(line) || folderTagged.exactMatch(line));
  }
  bool isFilter(const QString &line) {
    return mayBeFolderOrFilter(line) && (filter.exactMatch(line) || filterTagged.exactMatch(line));
  }
  QRegExp folder, folderTagged, filter, filterTagged, hide;
  const QString taggedStart;
};

void openFolder(const QString &trimmedLine, QList<QString> &path) {
  QString name = trimmedLine;
  static const QRegExp directiveAndTag(DirectiveAndTag);
  name.remove(directiveAndTag);
  // Each leading underscore climbs one level; those beyond the top just vanish.
  while (name.startsWith('_') && !path.isEmpty()) {
    name.remove(0, 1);
    path.pop_back();
  }
  while (name.startsWith('_')) name.remove(0, 1);
  if (!name.isEmpty()) path.push_back(name);
}

// The declarations of a filter's block; leaves in line the line that ended the block.
QString readParameterBlock(QBuffer &buffer, const QString &blockPrefix, LinePatterns &patterns, QString &line) {
  QString parameters;
  static const QRegExp parameterDirective("^#@gui[_a-zA-Z]{0,3}[ ]*:[ ]*");
  for (;;) {
    line = FiltersModelReader::readBufferLine(buffer);
    if (line.startsWith(blockPrefix)) {
      QString declaration = line;
      declaration.remove(parameterDirective);
      parameters += declaration;
    }
    if (line.startsWith('#')) {
      if (patterns.isFolder(line) || patterns.isFilter(line)) return parameters;
    } else if (line.isEmpty()) {
      // A line that begins with byte 0 reads as empty: only the end of the buffer ends the block.
      if (buffer.atEnd()) return parameters;
    } else if (line.trimmed().isEmpty()) {
      if (buffer.atEnd()) return parameters;
    } else {
      return parameters;
    }
  }
}

}  // namespace

QString FiltersModelReader::readBufferLine(QBuffer &buffer) {
  // Chunks of at most 1023 bytes ending after the first line end, as a read of the device gives,
  // taken straight from the buffer's bytes (the device reads a line byte by byte). Bytes are
  // gathered before decoding, so that a character split by a chunk border stays whole.
  const QByteArray &data = buffer.data();
  const char *const bytes = data.constData();
  const qint64 size = data.size();
  qint64 position = buffer.pos();
  QByteArray line;
  for (;;) {
    const qint64 limit = std::min(size, position + 1023);
    const void *const lineEnd = std::memchr(bytes + position, '\n', (std::size_t)(limit - position));
    const qint64 end = lineEnd ? (const char *)lineEnd - bytes + 1 : limit;
    const void *const zero = std::memchr(bytes + position, '\0', (std::size_t)(end - position));
    const qint64 kept = zero ? (const char *)zero - bytes : end;
    line.append(bytes + position, (int)(kept - position));
    const bool complete = kept == position || bytes[kept - 1] == '\n';
    position = end;
    if (complete) break;
  }
  buffer.seek(position);
  return QString::fromUtf8(line);
}

void FiltersModelReader::parseFiltersDefinitions(QByteArray &text) {
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  LinePatterns patterns(languageCodeFor(text));
  QList<QString> folderPath;
  QList<QString> hidePaths;

  static const QRegExp afterName("[ ]*:.*$");
  static const QRegExp upToCommands("^#@gui[_a-zA-Z]{0,3}[ ][^:]+[ ]*:[ ]*");
  static const QRegExp afterFactor("\\).*");
  static const QRegExp fromFirstBlank(" .*");

  QString line = readBufferLine(buffer);
  // A line that begins with byte 0 reads as empty: only the end of the buffer ends the text.
  while (!line.isEmpty() || !buffer.atEnd()) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith("#@gui")) {
      line = readBufferLine(buffer);
      continue;
    }
    if (patterns.hide.exactMatch(trimmed)) {
      hidePaths.push_back(patterns.hide.cap(1));
      line = readBufferLine(buffer);
      continue;
    }
    if (patterns.isFolder(trimmed)) {
      openFolder(trimmed, folderPath);
      line = readBufferLine(buffer);
      continue;
    }
    if (!patterns.isFilter(trimmed)) {
      line = readBufferLine(buffer);
      continue;
    }

    QString name = trimmed;
    name.remove(afterName);
    static const QRegExp directiveAndTag(DirectiveAndTag);
    name.remove(directiveAndTag);
    const bool warning = name.startsWith('!');
    if (warning) name.remove(0, 1);

    QString commands = trimmed;
    commands.remove(upToCommands);
    const QStringList parts = commands.split(',', Qt::KeepEmptyParts);
    const QString command = parts[0].trimmed();
    const QString previewPart = parts.size() > 1 ? parts[1] : parts[0];

    const QStringList previewPieces = previewPart.trimmed().split('(', Qt::KeepEmptyParts);
    float factor = FrovQt::PreviewFactorAny;
    bool accurateIfZoomed = true;
    if (previewPieces.size() >= 2) {
      QString factorText = previewPieces[1];
      accurateIfZoomed = factorText.endsWith('+');
      if (accurateIfZoomed) factorText.chop(1);
      factorText.remove(afterFactor);
      factor = factorText.toFloat();  // 0 when it is no number
    }
    const QString previewCommand = previewPieces[0].trimmed();

    QString blockPrefix = trimmed;
    blockPrefix.replace(fromFirstBlank, " :");
    const QString parameters = readParameterBlock(buffer, blockPrefix, patterns, line);

    FiltersModel::Filter filter;
    filter.setName(name)
        .setCommand(command)
        .setPreviewCommand(previewCommand)
        .setPreviewFactor(factor)
        .setAccurateIfZoomed(accurateIfZoomed)
        .setParameters(parameters)
        .setPath(folderPath)
        .setWarningFlag(warning)
        .build();
    _model.addFilter(filter);
  }

  for (const QString &hidePath : hidePaths) {
    const int before = _model.filterCount();
    _model.removePath(hidePath.split('/', Qt::SkipEmptyParts));
    if (_model.filterCount() == before)
      Logger::log(QString("[%1]./warning/ While hidding filter, name or path not found: \"%2\"\n")
                      .arg(FrovQt::pluginCodeName(), hidePath));
  }
}

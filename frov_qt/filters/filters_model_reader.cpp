// Filter-definition reader: folder, filter, parameter and hide lines of the library text.
#include "frov_qt/filters/filters_model_reader.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QList>
#include <QStringList>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/modes.h"
#include "frov_qt/widgets/language_selection.h"

namespace {

// The line patterns are matched by hand: a regular-expression engine per line was most of the time
// of reading a library. Each helper says the pattern it stands for.

bool isTagCharacter(QChar c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of "#@gui" and the tag after it ("[_a-zA-Z]{0,3}": up to three underscores or letters, an
// underscore and a two-letter code), or -1 when the line does not begin with the directive. A longer
// run of tag characters leaves no place for the blank or colon that must follow, so it counts as -1.
int directiveAndTagLength(const QString &line) {
  if (!line.startsWith(QLatin1String("#@gui"))) return -1;
  int end = 5;
  while (end < line.size() && end < 9 && isTagCharacter(line[end])) ++end;
  return end - 5 <= 3 ? end : -1;
}

// What "^#@gui[_a-zA-Z]{0,3}[ ]" matches: the directive, its tag and one blank; 0 when it does not.
int directiveTagAndBlankLength(const QString &line) {
  const int end = directiveAndTagLength(line);
  return end >= 0 && end < line.size() && line[end] == ' ' ? end + 1 : 0;
}

// What "^#@gui[_a-zA-Z]{0,3}[ ]*:[ ]*" matches: the directive of a parameter line; 0 when it does not.
int parameterDirectiveLength(const QString &line) {
  int end = directiveAndTagLength(line);
  if (end < 0) return 0;
  while (end < line.size() && line[end] == ' ') ++end;
  if (end == line.size() || line[end] != ':') return 0;
  ++end;
  while (end < line.size() && line[end] == ' ') ++end;
  return end;
}

QString languageCodeFor(const QByteArray &text) {
  QString code = LanguageSelectionWidget::configuredTranslator();
  if (code.isEmpty()) code = "void";
  const QByteArray tag = QByteArray("#@gui_") + code.toLocal8Bit();
  if (!text.startsWith(tag) && !text.contains("\n" + tag)) code = "en";
  return code;
}

struct LinePatterns {
  explicit LinePatterns(const QString &code)
      : taggedStart(QString("#@gui_%1 ").arg(code)), hideStart(QString("#@gui_%1").arg(code)) {}
  // Where the name of a folder or filter line begins ("#@gui " or "#@gui_<code> "), or -1.
  int nameStart(const QString &line) const {
    return line.startsWith(QLatin1String("#@gui ")) ? 6 : line.startsWith(taggedStart) ? taggedStart.size() : -1;
  }
  // "^#@gui[ ][^:]+$" and its tagged twin, whole line: a name, and no colon.
  bool isFolder(const QString &line) const {
    const int start = nameStart(line);
    return start > 0 && line.size() > start && line.indexOf(':', start) < 0;
  }
  // "^#@gui[ ][^:]+[ ]*:.*" and its tagged twin, whole line: a name before the first colon.
  bool isFilter(const QString &line) const {
    const int start = nameStart(line);
    return start > 0 && line.indexOf(':', start) > start;
  }
  // "^#@gui_<code>[ ]+hide\((.*)\)", whole line: the text between "hide(" and the last ")".
  bool isHide(const QString &line, QString &path) const {
    if (!line.startsWith(hideStart)) return false;
    int at = hideStart.size();
    if (at == line.size() || line[at] != ' ') return false;
    while (at < line.size() && line[at] == ' ') ++at;
    if (!line.midRef(at).startsWith(QLatin1String("hide(")) || !line.endsWith(')') || line.size() < at + 6) return false;
    path = line.mid(at + 5, line.size() - at - 6);
    return true;
  }
  const QString taggedStart;
  const QString hideStart;
};

void openFolder(const QString &trimmedLine, QList<QString> &path) {
  QString name = trimmedLine.mid(directiveTagAndBlankLength(trimmedLine));
  // Each leading underscore climbs one level; those beyond the top just vanish.
  while (name.startsWith('_') && !path.isEmpty()) {
    name.remove(0, 1);
    path.pop_back();
  }
  while (name.startsWith('_')) name.remove(0, 1);
  if (!name.isEmpty()) path.push_back(name);
}

// The declarations of a filter's block; leaves in line the line that ended the block.
QString readParameterBlock(QBuffer &buffer, const QString &blockPrefix, const LinePatterns &patterns, QString &line) {
  QString parameters;
  for (;;) {
    line = FiltersModelReader::readBufferLine(buffer);
    if (line.startsWith(blockPrefix)) parameters += line.midRef(parameterDirectiveLength(line));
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
  {
    // Most lines are one chunk without a zero byte: decoded in place.
    const qint64 limit = std::min(size, position + 1023);
    const void *const lineEnd = std::memchr(bytes + position, '\n', (std::size_t)(limit - position));
    if (lineEnd) {
      const qint64 end = (const char *)lineEnd - bytes + 1;
      if (!std::memchr(bytes + position, '\0', (std::size_t)(end - position))) {
        buffer.seek(end);
        return QString::fromUtf8(bytes + position, (int)(end - position));
      }
    }
  }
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
  const LinePatterns patterns(languageCodeFor(text));
  QList<QString> folderPath;
  QList<QString> hidePaths;

  QString line = readBufferLine(buffer);
  // A line that begins with byte 0 reads as empty: only the end of the buffer ends the text.
  while (!line.isEmpty() || !buffer.atEnd()) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith("#@gui")) {
      line = readBufferLine(buffer);
      continue;
    }
    QString hidePath;
    if (patterns.isHide(trimmed, hidePath)) {
      hidePaths.push_back(hidePath);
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

    // "[ ]*:.*$" cut: from the blanks before the first colon; then the directive and tag stripped.
    const int colon = trimmed.indexOf(':');
    int nameEnd = colon;
    while (nameEnd > 0 && trimmed[nameEnd - 1] == ' ') --nameEnd;
    QString name = trimmed.left(nameEnd);
    name.remove(0, directiveTagAndBlankLength(name));
    const bool warning = name.startsWith('!');
    if (warning) name.remove(0, 1);

    // "^#@gui[_a-zA-Z]{0,3}[ ][^:]+[ ]*:[ ]*" stripped: through the first colon and the blanks after it.
    QString commands = trimmed;
    const int afterDirective = directiveTagAndBlankLength(trimmed);
    if (afterDirective > 0 && colon > afterDirective) {
      int commandsStart = colon + 1;
      while (commandsStart < trimmed.size() && trimmed[commandsStart] == ' ') ++commandsStart;
      commands = trimmed.mid(commandsStart);
    }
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
      const int parenthesis = factorText.indexOf(')');  // "\\).*" cut
      if (parenthesis >= 0) factorText.truncate(parenthesis);
      factor = factorText.toFloat();  // 0 when it is no number
    }
    const QString previewCommand = previewPieces[0].trimmed();

    const int firstBlank = trimmed.indexOf(' ');  // " .*" replaced by " :"
    const QString blockPrefix = firstBlank >= 0 ? trimmed.left(firstBlank) + " :" : trimmed;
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

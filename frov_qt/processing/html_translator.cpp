// HTML-to-text conversion and backslash byte escapes.
#include "frov_qt/processing/html_translator.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char simpleEscape(char c) {
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'e': return 0x1B;
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return c;  // quotes, question mark, backslash and every other character stand for themselves
  }
}

// Printable ASCII without markup characters, with single blanks between words only: the document
// would give it back unchanged, so it is spared the parse (the catalogue holds thousands of names).
bool isPlainForDocument(const QString &text) {
  const int size = text.size();
  if (size == 0 || text[0] == ' ' || text[size - 1] == ' ') return false;
  for (int i = 0; i < size; ++i) {
    const ushort c = text[i].unicode();
    if (c == ' ' ? text[i - 1] == ' ' : (c < 0x21 || c > 0x7E || c == '<' || c == '&')) return false;
  }
  return true;
}

}  // namespace

QTextDocument &HtmlTranslator::document() {
  static QTextDocument *const instance = new QTextDocument;
  return *instance;
}

bool HtmlTranslator::hasHtmlEntities(const QString &text) {
  static const QRegularExpression patterns[] = {
      QRegularExpression("&[a-zA-Z]+;"),
      QRegularExpression("&#x?[0-9A-Fa-f]+;"),
      QRegularExpression("<[a-zA-Z]*>"),
  };
  for (const QRegularExpression &pattern : patterns)
    if (pattern.match(text).hasMatch()) return true;
  return false;
}

QString HtmlTranslator::fromUtf8Escapes(const QString &text) {
  if (text.isNull()) return QString();
  QByteArray bytes = text.toUtf8();
  const int size = bytes.size();
  char *const data = bytes.data();
  // One holder for the whole text: a "\x" without digits repeats the previous numeric value.
  unsigned int value = 0;
  int out = 0;
  int in = 0;
  while (in < size) {
    const char c = data[in++];
    if (c != '\\') {
      data[out++] = c;
      continue;
    }
    if (in == size) break;  // a trailing backslash vanishes
    const char next = data[in++];
    if (next >= '0' && next <= '7') {
      value = unsigned(next - '0');
      while (in < size && data[in] >= '0' && data[in] <= '7') value = value * 8 + unsigned(data[in++] - '0');
      data[out++] = char(value & 0xFF);
    } else if (next == 'x') {
      if (in < size && hexDigitValue(data[in]) >= 0) {
        value = 0;
        while (in < size && hexDigitValue(data[in]) >= 0) value = value * 16 + unsigned(hexDigitValue(data[in++]));
      }
      data[out++] = char(value & 0xFF);
    } else {
      data[out++] = simpleEscape(next);
    }
  }
  bytes.truncate(out);
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return QString::fromUtf8(bytes.constData(), bytes.size());
}

QString HtmlTranslator::html2txt(const QString &text, bool force) {
  if (!force && !hasHtmlEntities(text)) return fromUtf8Escapes(text);
  if (isPlainForDocument(text)) return fromUtf8Escapes(text);
  // Every filter of a folder converts the same folder names: recent results are kept.
  static QHash<QString, QString> recent;
  const auto known = recent.constFind(text);
  if (known != recent.constEnd()) return *known;
  document().setHtml(text);
  const QString plain = fromUtf8Escapes(document().toPlainText());
  if (recent.size() >= 256) recent.clear();
  recent.insert(text, plain);
  return plain;
}

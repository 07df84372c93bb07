// The parameter base and the factory: declarations are walked as UTF-8 bytes, every read stopping at
// the terminating NUL.
#include "frov_qt/filters/abstract_parameter.h"

#include <cstring>

#include <QChar>

#include "frov_qt/filters/bool_parameter.h"
#include "frov_qt/filters/button_parameter.h"
#include "frov_qt/filters/choice_parameter.h"
#include "frov_qt/filters/color_parameter.h"
#include "frov_qt/filters/const_parameter.h"
#include "frov_qt/filters/file_parameter.h"
#include "frov_qt/filters/float_parameter.h"
#include "frov_qt/filters/folder_parameter.h"
#include "frov_qt/filters/int_parameter.h"
#include "frov_qt/filters/link_parameter.h"
#include "frov_qt/filters/note_parameter.h"
#include "frov_qt/filters/point_parameter.h"
#include "frov_qt/filters/separator_parameter.h"
#include "frov_qt/filters/text_parameter.h"

namespace {

template <typename Parameter>
AbstractParameter *make(QObject *parent) {
  return new Parameter(parent);
}

// In the order the keywords are tried: a type word is taken for the first keyword it begins with.
const struct {
  const char *keyword;
  AbstractParameter *(*make)(QObject *);
} ParameterTypes[] = {
    {"int", make<IntParameter>},
    {"float", make<FloatParameter>},
    {"bool", make<BoolParameter>},
    {"choice", make<ChoiceParameter>},
    {"color", make<ColorParameter>},
    {"separator", make<SeparatorParameter>},
    {"note", make<NoteParameter>},
    {"file", make<FileParameter>},
    {"filein", make<FileParameter>},
    {"fileout", make<FileParameter>},
    {"folder", make<FolderParameter>},
    {"text", make<TextParameter>},
    {"link", make<LinkParameter>},
    {"value", make<ConstParameter>},
    {"button", make<ButtonParameter>},
    {"point", make<PointParameter>},
};

// Bytes of the UTF-8 character at p and its code point; a byte that starts no valid sequence
// counts as one character of its own. A NUL is never a continuation byte, so the end is respected.
int utf8Character(const char *p, char32_t &code) {
  const unsigned char first = (unsigned char)p[0];
  int size;
  if (first < 0x80) {
    code = first;
    return 1;
  } else if ((first & 0xE0) == 0xC0) {
    size = 2;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    size = 3;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    size = 4;
    code = first & 0x07;
  } else {
    code = 0xFFFD;
    return 1;
  }
  for (int i = 1; i < size; ++i) {
    const unsigned char next = (unsigned char)p[i];
    if ((next & 0xC0) != 0x80) {
      code = 0xFFFD;
      return 1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  return size;
}

// White space of a declaration: bytes 9 to 13 and 32, and every character Unicode counts as a space.
int blankBytesAt(const char *p) {
  char32_t code;
  const int size = utf8Character(p, code);
  return *p && QChar::isSpace((uint)code) ? size : 0;
}

const char *skipBlanks(const char *p) {
  for (int size; (size = blankBytesAt(p)) > 0;) p += size;
  return p;
}

// Where the type word begins (after "=", white space and the "_" prefix), or null without "=".
const char *typeWord(const char *text, bool *underscore = nullptr) {
  const char *const equals = std::strchr(text, '=');
  if (!equals) return nullptr;
  const char *p = skipBlanks(equals + 1);
  if (underscore) *underscore = *p == '_';
  return *p == '_' ? p + 1 : p;
}

bool beginsWithKeyword(const char *word, const QByteArray &keyword) {
  return qstrnicmp(word, keyword.constData(), (uint)keyword.size()) == 0;
}

QString nameLine(const char *text) {
  return QString("Parameter name: %1\n").arg(QString::fromUtf8(text, (int)(std::strchr(text, '=') - text)));
}

}  // namespace

AbstractParameter::AbstractParameter(QObject *parent, bool actualParameter)
    : QObject(parent), _actualParameter(actualParameter), _update(true) {}

AbstractParameter::~AbstractParameter() = default;

bool AbstractParameter::isVisible() const { return true; }

QString AbstractParameter::unquotedTextValue() const { return textValue(); }

bool AbstractParameter::isQuoted() const { return false; }

void AbstractParameter::clear() {}

void AbstractParameter::addToKeypointList(KeypointList &) const {}

void AbstractParameter::extractPositionFromKeypointList(KeypointList &) {}

AbstractParameter *AbstractParameter::createFromText(const char *text, int &length, QString &error, QObject *parent) {
  error.clear();
  length = 0;
  if (!text) return nullptr;
  const char *const word = typeWord(text);
  if (!word) return nullptr;  // no further declaration: the rest is ignored
  for (const auto &type : ParameterTypes) {
    if (!beginsWithKeyword(word, type.keyword)) continue;
    AbstractParameter *const parameter = type.make(parent);
    if (parameter->initFromText(text, length)) return parameter;
    delete parameter;
    length = 0;
    error = nameLine(text);
    return nullptr;
  }
  error = nameLine(text);
  // Only a word followed by "(" is named: "{" and "[" give the name line alone.
  const char *end = word;
  while (*end && *end != '(' && *end != ' ') ++end;
  if (*skipBlanks(end) == '(')
    error += QString("Type <%1> is not recognized\n").arg(QString::fromUtf8(word, (int)(end - word)));
  return nullptr;
}

QStringList AbstractParameter::parseText(const QString &type, const char *text, int &length) {
  bool underscore = false;
  const char *p = typeWord(text, &underscore);
  const QByteArray keyword = type.toUtf8();
  if (!p || !beginsWithKeyword(p, keyword)) return QStringList();
  p = skipBlanks(p + keyword.size());
  const char open = *p;
  const char close = open == '(' ? ')' : open == '{' ? '}' : open == '[' ? ']' : '\0';
  if (!close) return QStringList();
  const char *const arguments = p + 1;
  const char *const end = std::strchr(arguments, close);
  if (!end) return QStringList();  // an unclosed declaration is refused, never read past the text
  if (underscore) _update = false;
  const QString name = QString::fromUtf8(text, (int)(std::strchr(text, '=') - text)).trimmed();
  const QString argumentText = QString::fromUtf8(arguments, (int)(end - arguments)).trimmed();
  const char *next = end + 1;
  for (;;) {
    if (*next == ',') {
      ++next;
    } else if (const int size = blankBytesAt(next)) {
      next += size;
    } else {
      break;
    }
  }
  length = (int)(next - text);
  return QStringList{name, argumentText};
}

bool AbstractParameter::matchType(const QString &type, const char *text) const {
  const char *const word = typeWord(text);
  const QByteArray keyword = type.toUtf8();
  return word && beginsWithKeyword(word, keyword) && *skipBlanks(word + keyword.size());
}

void AbstractParameter::notifyIfRelevant() {
  if (_update) Q_EMIT valueChanged();
}

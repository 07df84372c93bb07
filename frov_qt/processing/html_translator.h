// Plain text of names and labels that carry HTML markup, entities or backslash byte escapes.
#pragma once

#include <QString>

class QTextDocument;

class HtmlTranslator {
 public:
  // True when the text holds a named or numeric entity or an opening tag without attributes.
  static bool hasHtmlEntities(const QString &text);
  // The text with its backslash escapes replaced by the bytes they stand for, up to a produced 0.
  static QString fromUtf8Escapes(const QString &text);
  // Markup and entities resolved (always with force, else only when there is some), then escapes.
  static QString html2txt(const QString &text, bool force);

 private:
  // One document for every call: GUI thread only.
  static QTextDocument &document();
};

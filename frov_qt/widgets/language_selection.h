// The interface languages and the language code a start of the plug-in uses.
#pragma once

#include <QMap>
#include <QString>

class LanguageSelectionWidget {
 public:
  // Code -> shown name, sorted by code.
  static const QMap<QString, QString> &availableLanguages();
  // The system's interface language when it is available, else empty.
  static QString systemDefaultAndAvailableLanguageCode();
  // Never empty: the configured code, the system's, or "en".
  static QString configuredTranslator();
};

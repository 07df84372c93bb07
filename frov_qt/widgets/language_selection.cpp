// The table of interface languages and the choice of the code at start-up.
#include "frov_qt/widgets/language_selection.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

const QMap<QString, QString> &LanguageSelectionWidget::availableLanguages() {
  static const QMap<QString, QString> languages = {
      {"cs", QString::fromUtf8("Čeština")},
      {"de", QString::fromUtf8("Deutsch")},
      {"en", QString::fromUtf8("English")},
      {"es", QString::fromUtf8("Español")},
      {"fr", QString::fromUtf8("Français")},
      {"id", QString::fromUtf8("bahasa Indonesia")},
      {"it", QString::fromUtf8("Italiano")},
      {"ja", QString::fromUtf8("日本語")},
      {"nl", QString::fromUtf8("Dutch")},
      {"pl", QString::fromUtf8("Język polski")},
      {"pt", QString::fromUtf8("Português")},
      {"ru", QString::fromUtf8("Русский")},
      {"ua", QString::fromUtf8("Українська")},
      {"zh", QString::fromUtf8("简化字")},
      {"zh_tw", QString::fromUtf8("正體字/繁體字")},
  };
  return languages;
}

QString LanguageSelectionWidget::systemDefaultAndAvailableLanguageCode() {
  const QStringList languages = QLocale().uiLanguages();
  if (languages.isEmpty()) return QString();
  const QString first = languages.front();
  const QString candidate = first.split("-").front();
  if (candidate == "zh" && (first.endsWith("TW") || first.endsWith("HK"))) return "zh_tw";
  return availableLanguages().contains(candidate) ? candidate : QString();
}

QString LanguageSelectionWidget::configuredTranslator() {
  const QString code = QSettings().value("Config/LanguageCode", QString()).toString();
  if (!code.isEmpty()) return availableLanguages().contains(code) ? code : QString("en");
  const QString system = systemDefaultAndAvailableLanguageCode();
  return system.isEmpty() ? QString("en") : system;
}

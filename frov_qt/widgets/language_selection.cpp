// The table of interface languages, the choice of the code at start-up, and the language combo box.
#include "frov_qt/widgets/language_selection.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

#include "ui_language_selection.h"

// Lists the languages in code order, each item carrying its code, and puts an item with an empty
// code at index 0 when the system's language is available. selectLanguage() relies on that
// position, and _systemDefaultIsAvailable records whether it is taken. _code2name refers to a
// function's static table, so it outlives the widget.
LanguageSelectionWidget::LanguageSelectionWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui_LanguageSelectionWidget), _code2name(availableLanguages()) {
  ui->setupUi(this);
  for (auto it = _code2name.cbegin(); it != _code2name.cend(); ++it) ui->comboBox->addItem(it.value(), it.key());
  const QString systemCode = systemDefaultAndAvailableLanguageCode();
  _systemDefaultIsAvailable = !systemCode.isEmpty();
  if (_systemDefaultIsAvailable)
    ui->comboBox->insertItem(0, tr("System default (%1)").arg(_code2name[systemCode]), QString());
}

LanguageSelectionWidget::~LanguageSelectionWidget() { delete ui; }

QString LanguageSelectionWidget::selectedLanguageCode() const { return ui->comboBox->currentData().toString(); }

void LanguageSelectionWidget::selectLanguage(const QString &code) {
  QString target;
  if (!code.isEmpty()) {
    target = _code2name.contains(code) ? code : QString("en");
  } else if (_systemDefaultIsAvailable) {
    ui->comboBox->setCurrentIndex(0);
    return;
  } else {
    target = "en";
  }
  // Starts after the system item when there is one. The target is a key of the table here, so a
  // matching item exists.
  for (int index = _systemDefaultIsAvailable ? 1 : 0; index < ui->comboBox->count(); ++index) {
    if (ui->comboBox->itemData(index).toString() == target) {
      ui->comboBox->setCurrentIndex(index);
      return;
    }
  }
}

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

// Looks only at the first interface language of the locale and keeps the part before the first
// hyphen: "pt-BR" gives "pt", and a language outside the table gives an empty string.
QString LanguageSelectionWidget::systemDefaultAndAvailableLanguageCode() {
  const QStringList languages = QLocale().uiLanguages();
  if (languages.isEmpty()) return QString();
  const QString first = languages.front();
  const QString candidate = first.split("-").front();
  // Tested before the table lookup, which would turn "zh-TW" into plain "zh".
  if (candidate == "zh" && (first.endsWith("TW") || first.endsWith("HK"))) return "zh_tw";
  return availableLanguages().contains(candidate) ? candidate : QString();
}

QString LanguageSelectionWidget::configuredTranslator() {
  const QString code = QSettings().value("Config/LanguageCode", QString()).toString();
  // A configured code that the table lacks leads to English, not to the system's language; the
  // system is asked only when nothing is configured.
  if (!code.isEmpty()) return availableLanguages().contains(code) ? code : QString("en");
  const QString system = systemDefaultAndAvailableLanguageCode();
  return system.isEmpty() ? QString("en") : system;
}

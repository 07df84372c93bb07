// The interface languages, the language code a start of the plug-in uses, and the settings
// dialog's language combo box.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class Ui_LanguageSelectionWidget;

class LanguageSelectionWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LanguageSelectionWidget(QWidget *parent = nullptr);
  ~LanguageSelectionWidget() override;

  // A code, or empty for the system-default item.
  QString selectedLanguageCode() const;

  // Code -> shown name, sorted by code.
  static const QMap<QString, QString> &availableLanguages();
  // The system's interface language when it is available, else empty.
  static QString systemDefaultAndAvailableLanguageCode();
  // Never empty: the configured code, the system's, or "en".
  static QString configuredTranslator();

 public Q_SLOTS:
  // An unknown code selects English; an empty one the system-default item when there is one.
  void selectLanguage(const QString &code);

 private:
  Ui_LanguageSelectionWidget *ui;
  const QMap<QString, QString> &_code2name;
  bool _systemDefaultIsAvailable;
};

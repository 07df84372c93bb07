// The plug-in's preferences as process-wide values, loaded once per start, and the dialog in which
// the user changes them.
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QString>

#include "frov_qt/processing/modes.h"

class QSettings;
class Ui_DialogSettings;

namespace FrovQt {
// Side of the main window on which the preview sits.
enum PreviewPosition : int { PreviewOnLeft = 0, PreviewOnRight = 1 };
}  // namespace FrovQt

// Every change in the dialog takes effect on the static values at once; closing it in any way
// stores them. The theme and the language are only stored, for the next start.
class DialogSettings : public QDialog {
  Q_OBJECT

 public:
  explicit DialogSettings(QWidget *parent);
  ~DialogSettings() override;

  // Reads every value from the settings; the application object must exist.
  static void loadSettings();
  // Writes every stored value except the theme and the language.
  static void saveSettings(QSettings &settings);

  static FrovQt::PreviewPosition previewPosition() { return _previewPosition; }
  static bool darkThemeEnabled() { return _darkThemeEnabled; }
  static QString languageCode() { return _languageCode; }
  static bool nativeColorDialogs() { return _nativeColorDialogs; }
  static int updatePeriodicity() { return _updatePeriodicity; }
  static bool logosAreVisible() { return _logosAreVisible; }
  static int previewTimeout() { return _previewTimeout; }
  static FrovQt::OutputMessageMode outputMessageMode() { return _outputMessageMode; }
  static bool previewZoomAlwaysEnabled() { return _previewZoomAlwaysEnabled; }

  static QString FolderParameterDefaultValue;
  static QString FileParameterDefaultPath;
  static const QColor CheckBoxBaseColor;
  static const QColor CheckBoxTextColor;
  static QColor UnselectedFilterTextColor;
  static QIcon AddIcon;
  static QIcon RemoveIcon;

 public Q_SLOTS:
  void done(int result) override;
  void onOk();
  void onRadioLeftPreviewToggled(bool on);
  void onUpdateClicked();
  void enableUpdateButton();
  void onDarkThemeToggled(bool on);
  void onUpdatePeriodicityChanged(int index);
  void onColorDialogsToggled(bool on);
  void onLogosVisibleToggled(bool on);
  void onPreviewTimeoutChange(int value);
  void onOutputMessageModeChanged(int index);
  void onPreviewZoomToggled(bool on);

 private:
  Ui_DialogSettings *ui;

  static FrovQt::PreviewPosition _previewPosition;
  static bool _darkThemeEnabled;
  static QString _languageCode;
  static bool _nativeColorDialogs;
  static int _updatePeriodicity;
  static bool _logosAreVisible;
  static int _previewTimeout;
  static FrovQt::OutputMessageMode _outputMessageMode;
  static bool _previewZoomAlwaysEnabled;
};

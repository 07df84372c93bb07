// The plug-in's preferences as process-wide values, loaded once per start.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include "frov_qt/processing/modes.h"

class QSettings;

namespace FrovQt {
// Side of the main window on which the preview sits.
enum PreviewPosition : int { PreviewOnLeft = 0, PreviewOnRight = 1 };
}  // namespace FrovQt

class DialogSettings {
 public:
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

 private:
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

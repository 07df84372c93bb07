// Loading and saving the process-wide preferences.
#include "frov_qt/widgets/dialog_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "frov_qt/widgets/icon_loader.h"

FrovQt::PreviewPosition DialogSettings::_previewPosition = FrovQt::PreviewOnLeft;
bool DialogSettings::_darkThemeEnabled = false;
QString DialogSettings::_languageCode;
bool DialogSettings::_nativeColorDialogs = false;
int DialogSettings::_updatePeriodicity = 0;
bool DialogSettings::_logosAreVisible = false;
int DialogSettings::_previewTimeout = 16;
FrovQt::OutputMessageMode DialogSettings::_outputMessageMode = FrovQt::DefaultOutputMessageMode;
bool DialogSettings::_previewZoomAlwaysEnabled = false;

QString DialogSettings::FolderParameterDefaultValue;
QString DialogSettings::FileParameterDefaultPath;
const QColor DialogSettings::CheckBoxBaseColor(83, 83, 83, 255);
const QColor DialogSettings::CheckBoxTextColor(255, 255, 255, 255);
QColor DialogSettings::UnselectedFilterTextColor;
QIcon DialogSettings::AddIcon;
QIcon DialogSettings::RemoveIcon;

void DialogSettings::loadSettings() {
  QSettings settings;
  _previewPosition = settings.value("Config/PreviewPosition", "Left").toString() == "Left" ? FrovQt::PreviewOnLeft
                                                                                           : FrovQt::PreviewOnRight;
  _darkThemeEnabled = settings.value("Config/DarkTheme", false).toBool();
  _languageCode = settings.value("Config/LanguageCode", QString()).toString();
  _nativeColorDialogs = settings.value("Config/NativeColorDialogs", false).toBool();
  _updatePeriodicity = settings.value("Config/UpdatesPeriodicityValue", 168).toInt();
  FolderParameterDefaultValue = settings.value("FolderParameterDefaultValue", QDir::homePath()).toString();
  FileParameterDefaultPath = settings.value("FileParameterDefaultPath", QDir::homePath()).toString();
  _logosAreVisible = settings.value("LogosAreVisible", true).toBool();
  _previewTimeout = settings.value("PreviewTimeout", 16).toInt();
  _previewZoomAlwaysEnabled = settings.value("AlwaysEnablePreviewZoom", false).toBool();
  _outputMessageMode =
      (FrovQt::OutputMessageMode)settings.value("OutputMessageMode", (int)FrovQt::DefaultOutputMessageMode).toInt();

  // A plain core application (the non-interactive run) has no use for icons.
  const QCoreApplication *const app = QCoreApplication::instance();
  if (app && app->metaObject() != &QCoreApplication::staticMetaObject) {
    AddIcon = _darkThemeEnabled ? IconLoader::getForDarkTheme("list-add") : QIcon(":/icons/list-add.png");
    RemoveIcon = _darkThemeEnabled ? IconLoader::getForDarkTheme("list-remove") : QIcon(":/icons/list-remove.png");
  }
}

void DialogSettings::saveSettings(QSettings &settings) {
  settings.setValue("Config/PreviewPosition", _previewPosition == FrovQt::PreviewOnRight ? "Right" : "Left");
  settings.setValue("Config/NativeColorDialogs", _nativeColorDialogs);
  settings.setValue("Config/UpdatesPeriodicityValue", _updatePeriodicity);
  settings.setValue("FolderParameterDefaultValue", FolderParameterDefaultValue);
  settings.setValue("FileParameterDefaultPath", FileParameterDefaultPath);
  settings.setValue("LogosAreVisible", _logosAreVisible);
  settings.setValue("PreviewTimeout", _previewTimeout);
  settings.setValue("OutputMessageMode", (int)_outputMessageMode);
  settings.setValue("AlwaysEnablePreviewZoom", _previewZoomAlwaysEnabled);
  settings.remove("Config/UseFaveInputMode");
  settings.remove("Config/UseFaveOutputMode");
  settings.remove("Config/UseFaveOutputMessages");
  settings.remove("Config/UseFavePreviewMode");
}

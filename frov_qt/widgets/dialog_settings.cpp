// Loading and saving the process-wide preferences, and the settings dialog.
#include "frov_qt/widgets/dialog_settings.h"

#include <climits>
#include <initializer_list>

#include <QCoreApplication>
#include <QDir>
#include <QPalette>
#include <QSettings>

#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/icon_loader.h"
#include "ui_dialog_settings.h"

// These values hold until loadSettings() runs, and some differ from its defaults: the periodicity
// is 0 here but 168 there, and the logos are hidden here but shown there. Saving before loading
// would therefore store the values below.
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

// QSettings without arguments finds its store through the organization and application names, so
// these must be set before the call.
void DialogSettings::loadSettings() {
  QSettings settings;
  // A missing entry means left, but a stored text other than "Left" means right.
  _previewPosition = settings.value("Config/PreviewPosition", "Left").toString() == "Left" ? FrovQt::PreviewOnLeft
                                                                                           : FrovQt::PreviewOnRight;
  _darkThemeEnabled = settings.value("Config/DarkTheme", false).toBool();
  _languageCode = settings.value("Config/LanguageCode", QString()).toString();
  _nativeColorDialogs = settings.value("Config/NativeColorDialogs", false).toBool();
  // The periodicity is counted in hours: 168 is one week, matching the "Weekly" entry of the
  // dialog.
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
  // The comparison is with the exact class: QGuiApplication and QApplication have meta-objects of
  // their own and pass, while a plain QCoreApplication, or no application at all, leaves both
  // icons null.
  if (app && app->metaObject() != &QCoreApplication::staticMetaObject) {
    // The choice of icon relies on the theme flag read earlier in this method.
    AddIcon = _darkThemeEnabled ? IconLoader::getForDarkTheme("list-add") : QIcon(":/icons/list-add.png");
    RemoveIcon = _darkThemeEnabled ? IconLoader::getForDarkTheme("list-remove") : QIcon(":/icons/list-remove.png");
  }
}

// The theme and the language are not written here, as their static values describe the current
// run; done() stores the dialog's choices for them.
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
  // Each save deletes these four entries, which loadSettings() does not read.
  settings.remove("Config/UseFaveInputMode");
  settings.remove("Config/UseFaveOutputMode");
  settings.remove("Config/UseFaveOutputMessages");
  settings.remove("Config/UseFavePreviewMode");
}

// The widgets are filled from the static values first and connected afterwards, so filling them
// does not call the slots that write those values back. Later changes go straight to the static
// values.
DialogSettings::DialogSettings(QWidget *parent) : QDialog(parent), ui(new Ui_DialogSettings) {
  ui->setupUi(this);
  setWindowTitle(tr("Settings"));
  if (parent) setWindowIcon(parent->windowIcon());
  adjustSize();

  ui->pbUpdate->setIcon(_darkThemeEnabled ? IconLoader::getForDarkTheme("view-refresh")
                                          : QIcon(":/icons/view-refresh.png"));

  // The item data is the age in hours, and INT_MAX stands for never. The slot reads this data, so
  // entries can be reordered without changing what is stored.
  ui->cbUpdatePeriodicity->addItem(tr("Never"), INT_MAX);
  ui->cbUpdatePeriodicity->addItem(tr("Daily"), 24);
  ui->cbUpdatePeriodicity->addItem(tr("Weekly"), 168);
  ui->cbUpdatePeriodicity->addItem(tr("Every 2 weeks"), 336);
  ui->cbUpdatePeriodicity->addItem(tr("Monthly"), 720);
  // A stored value that matches no entry, such as 100, leaves the first entry showing; the value
  // itself is kept until another entry is chosen.
  for (int i = 0; i < ui->cbUpdatePeriodicity->count(); ++i)
    if (ui->cbUpdatePeriodicity->itemData(i).toInt() == _updatePeriodicity) ui->cbUpdatePeriodicity->setCurrentIndex(i);

  ui->outputMessages->setToolTip(tr("Output messages"));
  ui->outputMessages->addItem(tr("Quiet (default)"), FrovQt::Quiet);
  ui->outputMessages->addItem(tr("Verbose (layer name)"), FrovQt::VerboseLayerName);
  ui->outputMessages->addItem(tr("Verbose (console)"), FrovQt::VerboseConsole);
  ui->outputMessages->addItem(tr("Verbose (log file)"), FrovQt::VerboseLogFile);
  ui->outputMessages->addItem(tr("Very verbose (console)"), FrovQt::VeryVerboseConsole);
  ui->outputMessages->addItem(tr("Very verbose (log file)"), FrovQt::VeryVerboseLogFile);
  ui->outputMessages->addItem(tr("Debug (console)"), FrovQt::DebugConsole);
  ui->outputMessages->addItem(tr("Debug (log file)"), FrovQt::DebugLogFile);
  const int messageIndex = ui->outputMessages->findData((int)_outputMessageMode);
  // findData() gives -1 for a mode that is not listed. Setting that index would blank the box, so
  // the first entry stays current instead.
  if (messageIndex != -1) ui->outputMessages->setCurrentIndex(messageIndex);

  // The range has to come before the value: a spin box starts with a maximum of 99, which would
  // cut a stored 200 down to 99.
  ui->sbPreviewTimeout->setRange(1, 360);
  ui->rbLeftPreview->setChecked(_previewPosition == FrovQt::PreviewOnLeft);
  ui->rbRightPreview->setChecked(_previewPosition == FrovQt::PreviewOnRight);
  // The stored theme, which may differ from the one of this run.
  const bool storedDarkTheme = QSettings().value("Config/DarkTheme", false).toBool();
  ui->rbDarkTheme->setChecked(storedDarkTheme);
  ui->rbDefaultTheme->setChecked(!storedDarkTheme);
  ui->cbNativeColorDialogs->setChecked(_nativeColorDialogs);
  ui->cbNativeColorDialogs->setToolTip(tr("Check to use Native/OS color dialog, uncheck to use Qt's"));
  ui->cbShowLogos->setChecked(_logosAreVisible);
  // The spin box clamps for display only: the stored value stays until the user changes it.
  ui->sbPreviewTimeout->setValue(_previewTimeout);
  ui->cbPreviewZoom->setChecked(_previewZoomAlwaysEnabled);

  connect(ui->pbOk, SIGNAL(clicked()), this, SLOT(onOk()));
  // One connection covers both positions, since the slot takes "off" as the right side.
  connect(ui->rbLeftPreview, SIGNAL(toggled(bool)), this, SLOT(onRadioLeftPreviewToggled(bool)));
  connect(ui->pbUpdate, SIGNAL(clicked(bool)), this, SLOT(onUpdateClicked()));
  connect(ui->cbUpdatePeriodicity, SIGNAL(currentIndexChanged(int)), this, SLOT(onUpdatePeriodicityChanged(int)));
  // A click on either picture acts as a click on its radio button, so it passes through the same
  // toggled signal.
  connect(ui->labelPreviewLeft, SIGNAL(clicked()), ui->rbLeftPreview, SLOT(click()));
  connect(ui->labelPreviewRight, SIGNAL(clicked()), ui->rbRightPreview, SLOT(click()));
  connect(ui->cbNativeColorDialogs, SIGNAL(toggled(bool)), this, SLOT(onColorDialogsToggled(bool)));
  // The updater outlives the dialog, but Qt drops the connection when the dialog is destroyed. The
  // status is ignored: the button returns after a failed update too.
  connect(Updater::getInstance(), SIGNAL(updateIsDone(int)), this, SLOT(enableUpdateButton()));
  connect(ui->rbDarkTheme, SIGNAL(toggled(bool)), this, SLOT(onDarkThemeToggled(bool)));
  connect(ui->cbShowLogos, SIGNAL(toggled(bool)), this, SLOT(onLogosVisibleToggled(bool)));
  connect(ui->cbPreviewZoom, SIGNAL(toggled(bool)), this, SLOT(onPreviewZoomToggled(bool)));
  connect(ui->sbPreviewTimeout, SIGNAL(valueChanged(int)), this, SLOT(onPreviewTimeoutChange(int)));
  connect(ui->outputMessages, SIGNAL(currentIndexChanged(int)), this, SLOT(onOutputMessageModeChanged(int)));

  ui->languageSelector->selectLanguage(_languageCode);

  // One palette, copied from a single check box, is given to all the widgets listed, so they share
  // the same text and base colours.
  if (_darkThemeEnabled) {
    QPalette palette = ui->cbNativeColorDialogs->palette();
    palette.setBrush(QPalette::Text, CheckBoxTextColor);
    palette.setBrush(QPalette::Base, CheckBoxBaseColor);
    // The element type is spelled out because the widgets have different classes, from which no
    // common list type can be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->cbNativeColorDialogs, ui->cbPreviewZoom, ui->cbUpdatePeriodicity, ui->rbDarkTheme,
             ui->rbDefaultTheme, ui->rbLeftPreview, ui->rbRightPreview, ui->cbShowLogos})
      widget->setPalette(palette);
  }
  ui->pbOk->setFocus();
}

// This frees only the structure of pointers; the widgets are children of the dialog and are
// deleted by its base class.
DialogSettings::~DialogSettings() { delete ui; }

// OK, Escape and closing the window all end here, because QDialog's reject() calls done() as well.
// The settings are thus stored whatever the result, and a rejected dialog does not restore the
// earlier values.
void DialogSettings::done(int result) {
  QSettings settings;
  saveSettings(settings);
  // Only the stored entry changes. _darkThemeEnabled keeps its value, so the theme of this run
  // stays until the settings are loaded again.
  settings.setValue("Config/DarkTheme", ui->rbDarkTheme->isChecked());
  settings.setValue("Config/LanguageCode", ui->languageSelector->selectedLanguageCode());
  QDialog::done(result);
}

void DialogSettings::onOk() { done(QDialog::Accepted); }

void DialogSettings::onRadioLeftPreviewToggled(bool on) {
  _previewPosition = on ? FrovQt::PreviewOnLeft : FrovQt::PreviewOnRight;
}

void DialogSettings::onUpdateClicked() {
  // Through the meta-object: the settings are a lower layer than the window that opens the dialog.
  QWidget *const window = parentWidget();
  // inherits() compares class names as text, which avoids including the window's header. Without
  // such a parent the click does nothing and the button stays enabled.
  if (!window || !window->inherits("MainWindow")) return;
  // Disabling comes before the call, so that an update ending during it can enable the button
  // again without being overruled afterwards.
  ui->pbUpdate->setEnabled(false);
  // The slot is looked up by name and argument types at run time, so renaming it or changing its
  // parameters would still compile here but the call would fail.
  QMetaObject::invokeMethod(window, "updateFiltersFromSources", Q_ARG(int, 0), Q_ARG(bool, true));
}

void DialogSettings::enableUpdateButton() { ui->pbUpdate->setEnabled(true); }

// The theme is read from its radio button when the dialog closes.
void DialogSettings::onDarkThemeToggled(bool) {}

void DialogSettings::onUpdatePeriodicityChanged(int) {
  _updatePeriodicity = ui->cbUpdatePeriodicity->currentData().toInt();
}

void DialogSettings::onColorDialogsToggled(bool on) { _nativeColorDialogs = on; }

void DialogSettings::onLogosVisibleToggled(bool on) { _logosAreVisible = on; }

// The spin box limits user changes to the range 1 to 360, so no further check is made.
void DialogSettings::onPreviewTimeoutChange(int value) { _previewTimeout = value; }

void DialogSettings::onOutputMessageModeChanged(int) {
  _outputMessageMode = static_cast<FrovQt::OutputMessageMode>(ui->outputMessages->currentData().toInt());
  // The logger follows the new mode at once, while the stored setting waits for done().
  Logger::setMode(_outputMessageMode);
}

void DialogSettings::onPreviewZoomToggled(bool on) { _previewZoomAlwaysEnabled = on; }

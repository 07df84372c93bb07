// The input and output panel: three combo boxes whose items carry their mode as data.
#include "frov_qt/widgets/in_out_panel.h"

#include <QComboBox>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/icon_loader.h"
#include "ui_in_out_panel.h"

namespace {

// Makes current the item carrying value, or else the one carrying fallback.
void selectByData(QComboBox *combo, int value, int fallback) {
  // findData() returns -1 when no item carries the value. If the fallback is missing too, the
  // index stays -1 and the box is left without a current item.
  int index = combo->findData(value);
  if (index == -1) index = combo->findData(fallback);
  combo->setCurrentIndex(index);
}

}  // namespace

// Fills the boxes before connecting them, because the first item added to an empty box becomes
// current and would otherwise reach the slots. The input box therefore starts on "None", not on
// its default, until reset() or setState() is called.
InOutPanel::InOutPanel(QWidget *parent) : QWidget(parent), _notifyValueChange(false), ui(new Ui_InOutPanel) {
  // The registered names must equal the spelling in the signal signatures, as string-based queued
  // connections look argument types up by name.
  qRegisterMetaType<FrovQt::InputMode>("FrovQt::InputMode");
  qRegisterMetaType<FrovQt::PreviewMode>("FrovQt::PreviewMode");
  ui->setupUi(this);
  ui->topLabel->setStyleSheet("QLabel { font-weight: bold }");
  setResetIcon();

  ui->inputLayers->setToolTip(tr("Input layers"));
  // The mode travels as item data, so items can be reordered or retranslated without touching the
  // getters, which read currentData() and not the index.
  ui->inputLayers->addItem(tr("None"), FrovQt::NoInput);
  ui->inputLayers->addItem(tr("Active (default)"), FrovQt::Active);
  ui->inputLayers->addItem(tr("All"), FrovQt::All);
  ui->inputLayers->addItem(tr("Active and below"), FrovQt::ActiveAndBelow);
  ui->inputLayers->addItem(tr("Active and above"), FrovQt::ActiveAndAbove);
  ui->inputLayers->addItem(tr("All visible"), FrovQt::AllVisible);
  ui->inputLayers->addItem(tr("All invisible"), FrovQt::AllInvisible);
  ui->inputLayers->addItem(tr("All visible (decr.)"), FrovQt::AllVisiblesDesc);
  ui->inputLayers->addItem(tr("All invisible (decr.)"), FrovQt::AllInvisiblesDesc);
  ui->inputLayers->addItem(tr("All (decr.)"), FrovQt::AllDesc);

  ui->outputMode->setToolTip(tr("Output mode"));
  ui->outputMode->addItem(tr("In place (default)"), FrovQt::InPlace);
  ui->outputMode->addItem(tr("New layer(s)"), FrovQt::NewLayers);
  ui->outputMode->addItem(tr("New active layer(s)"), FrovQt::NewActiveLayers);
  ui->outputMode->addItem(tr("New image"), FrovQt::NewImage);

  ui->previewMode->setToolTip(tr("Preview mode"));
  ui->previewMode->addItem(tr("1st output (default)"), FrovQt::FirstOutput);
  ui->previewMode->addItem(tr("2nd output"), FrovQt::SecondOutput);
  ui->previewMode->addItem(tr("3rd output"), FrovQt::ThirdOutput);
  ui->previewMode->addItem(tr("4th output"), FrovQt::FourthOutput);
  ui->previewMode->addItem(tr("1st -> 2nd output"), FrovQt::First2SecondOutput);
  ui->previewMode->addItem(tr("1st -> 3rd output"), FrovQt::First2ThirdOutput);
  ui->previewMode->addItem(tr("1st -> 4th output"), FrovQt::First2FourthOutput);
  ui->previewMode->addItem(tr("All outputs"), FrovQt::AllOutputs);

  connect(ui->inputLayers, SIGNAL(currentIndexChanged(int)), this, SLOT(onInputModeSelected(int)));
  connect(ui->outputMode, SIGNAL(currentIndexChanged(int)), this, SLOT(onOutputModeSelected(int)));
  connect(ui->previewMode, SIGNAL(currentIndexChanged(int)), this, SLOT(onPreviewModeSelected(int)));
  connect(ui->tbReset, SIGNAL(clicked(bool)), this, SLOT(onResetButtonClicked()));
  _notifyValueChange = true;
}

InOutPanel::~InOutPanel() { delete ui; }

FrovQt::InputMode InOutPanel::inputMode() const {
  // Without a current item the data is an invalid QVariant, and toInt() turns it into 0.
  return static_cast<FrovQt::InputMode>(ui->inputLayers->currentData().toInt());
}

FrovQt::OutputMode InOutPanel::outputMode() const {
  return static_cast<FrovQt::OutputMode>(ui->outputMode->currentData().toInt());
}

FrovQt::PreviewMode InOutPanel::previewMode() const {
  return static_cast<FrovQt::PreviewMode>(ui->previewMode->currentData().toInt());
}

void InOutPanel::setInputMode(FrovQt::InputMode mode) { selectByData(ui->inputLayers, mode, FrovQt::DefaultInputMode); }

void InOutPanel::setOutputMode(FrovQt::OutputMode mode) {
  selectByData(ui->outputMode, mode, FrovQt::DefaultOutputMode);
}

void InOutPanel::setPreviewMode(FrovQt::PreviewMode mode) {
  selectByData(ui->previewMode, mode, FrovQt::DefaultPreviewMode);
}

FrovQt::InputOutputState InOutPanel::state() const {
  return FrovQt::InputOutputState(inputMode(), outputMode(), previewMode());
}

// With notify true, a box emits only if its index really changes, and the output box has no signal
// of its own. The boxes are set in turn, so a slot run directly by inputModeChanged() still sees
// the old output and preview modes through state().
void InOutPanel::setState(const FrovQt::InputOutputState &state, bool notify) {
  const bool savedNotify = _notifyValueChange;
  _notifyValueChange = notify;
  setInputMode(state.inputMode);
  setOutputMode(state.outputMode);
  setPreviewMode(state.previewMode);
  // The earlier value is put back, not true, so a caller that had switched notifications off keeps
  // them off.
  _notifyValueChange = savedNotify;
}

// Follows the current notification flag, unlike the reset button, which forces signals through
// setState().
void InOutPanel::reset() {
  setInputMode(FrovQt::Active);
  setOutputMode(FrovQt::InPlace);
  setPreviewMode(FrovQt::FirstOutput);
}

// Hides QWidget::setEnabled(), which isn't virtual: a call through a QWidget pointer would disable
// the whole panel, reset button included.
void InOutPanel::setEnabled(bool on) {
  ui->inputLayers->setEnabled(on);
  ui->outputMode->setEnabled(on);
  ui->previewMode->setEnabled(on);
}

void InOutPanel::setDarkTheme() { setResetIcon(); }

// Reads the theme setting at each call, so setDarkTheme() only has to run it again to replace the
// icon chosen in the constructor.
void InOutPanel::setResetIcon() {
  ui->tbReset->setIcon(DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme("view-refresh")
                                                          : QIcon(":/icons/view-refresh.png"));
}

void InOutPanel::onInputModeSelected(int) {
  if (_notifyValueChange) Q_EMIT inputModeChanged(inputMode());
}

// The output mode is only read when a filter is applied.
void InOutPanel::onOutputModeSelected(int) {}

void InOutPanel::onPreviewModeSelected(int) {
  if (_notifyValueChange) Q_EMIT previewModeChanged(previewMode());
}

void InOutPanel::onResetButtonClicked() { setState(FrovQt::InputOutputState::Default, true); }

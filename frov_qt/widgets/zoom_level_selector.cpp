// The zoom selector: presets, typed percentages, the zoom buttons and the inaccurate-zoom warning.
#include "frov_qt/widgets/zoom_level_selector.h"

#include <cmath>

#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/icon_loader.h"
#include "frov_qt/widgets/preview_widget.h"
#include "frov_qt/widgets/resource_bundle.h"
#include "frov_qt/widgets/zoom_level_validator.h"
#include "ui_zoom_level_selector.h"

namespace {

// A factor, equal to the highest preset of 4000 %.
const double MaximumZoom = 40.0;

QIcon themeIcon(const QString &name) {
  return DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme(name)
                                            : QIcon(QString(":/icons/%1.png").arg(name));
}

// A percentage text without its " %": shown texts below 100 % are in the user's locale.
double percentValue(const QString &number) {
  bool ok = false;
  const double value = QLocale().toDouble(number, &ok);
  // The presets are written with a point whatever the locale, so plain number syntax is the
  // fallback. A text that neither form can read gives 0.
  return ok ? value : number.toDouble();
}

QStringList presetLevels(ZoomConstraint constraint) {
  QStringList levels = {"1000 %", "800 %", "400 %", "200 %", "150 %", "100 %", "66.7 %", "50 %", "25 %", "12.5 %"};
  // Drops the last four entries, those below 100 %, and leaves "100 %" as the lowest.
  if (constraint == ZoomConstraint::NotBelowActualSize) levels = levels.mid(0, levels.size() - 4);
  // The start is computed once from "1000 %", so 2000, 3000 and 4000 are put in front in turn and
  // the list stays in descending order.
  for (int level = levels.front().chopped(2).toInt() + 1000; level <= 4000; level += 1000)
    levels.prepend(QString("%1 %").arg(level));
  return levels;
}

}  // namespace

ZoomLevelSelector::ZoomLevelSelector(QWidget *parent)
    : QWidget(parent), ui(new Ui::ZoomLevelSelector), _notify(true), _zoomConstraint(ZoomConstraint::Free),
      _previewWidget(nullptr) {
  FrovQt::registerResources();
  ui->setupUi(this);
  ui->labelWarning->setPixmap(QPixmap(":/images/no_warning.png"));
  ui->labelWarning->setToolTip(QString());
  ui->tbZoomOut->setIcon(themeIcon("zoom-out"));
  ui->tbZoomIn->setIcon(themeIcon("zoom-in"));
  ui->tbZoomReset->setIcon(themeIcon("view-refresh"));
  // Without this, a typed "1" could be completed to a preset such as "1000 %".
  ui->comboBox->setCompleter(nullptr);
  ui->comboBox->setValidator(new ZoomLevelValidator(ui->comboBox));
  connect(ui->comboBox->lineEdit(), &QLineEdit::editingFinished, this, &ZoomLevelSelector::onComboBoxEditingFinished);
  connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ZoomLevelSelector::onComboIndexChanged);
  connect(ui->tbZoomOut, &QToolButton::clicked, this, &ZoomLevelSelector::zoomOut);
  connect(ui->tbZoomIn, &QToolButton::clicked, this, &ZoomLevelSelector::zoomIn);
  connect(ui->tbZoomReset, &QToolButton::clicked, this, &ZoomLevelSelector::zoomReset);
  setZoomConstraint(ZoomConstraint::Free);
}

ZoomLevelSelector::~ZoomLevelSelector() { delete ui; }

double ZoomLevelSelector::currentZoomValue() const {
  QString text = ui->comboBox->currentText();
  text.remove(" %");
  return percentValue(text) * 0.01;
}

void ZoomLevelSelector::setZoomConstraint(ZoomConstraint constraint) {
  // Clearing and refilling the list moves the current index, which would otherwise be reported as
  // a zoom chosen by the user.
  _notify = false;
  _zoomConstraint = constraint;
  setEnabled(constraint != ZoomConstraint::Locked);
  // Has to be read before clear(), which empties the text. Under NotBelowActualSize a current 50 %
  // becomes 1.0 here, and no valueChanged is sent for it.
  double value = currentZoomValue();
  const QStringList levels = presetLevels(constraint);
  if (constraint == ZoomConstraint::NotBelowActualSize) value = std::max(value, 1.0);
  ui->comboBox->clear();
  ui->comboBox->addItems(levels);
  display(value);
  _notify = true;
}

// Shows a zoom set from outside, without emitting valueChanged.
void ZoomLevelSelector::display(double zoom) {
  QString text;
  // Two decimals appear only below 100 % and only when the percentage is not whole: 0.6667 leaves
  // a remainder and reads "66.67 %" in an English locale, 0.5 reads "50 %". Above that, decimals
  // are cut: 1.256 reads "125 %".
  if ((int)(zoom * 10000) % 100 && zoom < 1.0) text = QString("%L1 %").arg(zoom * 100, 0, 'f', 2);
  else text = QString("%1 %").arg((int)(zoom * 100));

  int nearest = -1;
  double nearestDistance = 0;
  for (int index = 0; index < ui->comboBox->count(); ++index) {
    const double level = percentValue(ui->comboBox->itemText(index).chopped(2)) * 0.01;
    const double distance = std::abs(level - zoom);
    // The strict comparison keeps the earlier, larger preset on a tie: 3.0 lies equally far from
    // 4.0 and 2.0 and selects "400 %".
    if (nearest == -1 || distance < nearestDistance) {
      nearest = index;
      nearestDistance = distance;
    }
  }

  const bool lowerAllowed = _zoomConstraint == ZoomConstraint::Free ||
                            (_zoomConstraint == ZoomConstraint::NotBelowActualSize && zoom > 1.0);
  ui->tbZoomOut->setEnabled((!_previewWidget || !_previewWidget->isAtFullZoom()) && lowerAllowed);
  if (_zoomConstraint != ZoomConstraint::Locked) ui->tbZoomIn->setEnabled(zoom != MaximumZoom);

  _notify = false;
  // The index goes first, because selecting a preset also writes its text into the edit field. The
  // exact text then replaces it, while the wheel and arrow keys step on from the nearest preset.
  ui->comboBox->setCurrentIndex(nearest);
  ui->comboBox->setEditText(text);
  _shownText = text;
  _notify = true;
}

void ZoomLevelSelector::showWarning(bool on) {
  if (on) {
    ui->labelWarning->setPixmap(QPixmap(":/images/warning.png"));
    ui->labelWarning->setToolTip(tr("Warning: Preview may be inaccurate (zoom factor has been modified)"));
  } else {
    ui->labelWarning->setPixmap(QPixmap(":/images/no_warning.png"));
    ui->labelWarning->setToolTip(QString());
  }
}

void ZoomLevelSelector::onComboBoxEditingFinished() {
  static const QRegularExpression trailingPercent(" ?%?$");
  QString text = ui->comboBox->lineEdit()->text();
  // Editing also finishes when the field merely loses focus. An untouched text must not be
  // reported, as it may be rounded: a zoom of 1.256 shown as "125 %" would turn into 1.25.
  if (text == _shownText) return;
  if (!text.endsWith(" %")) {
    // Brings "150", "150%" and "150 " to the one form "150 %", which the preset search and
    // chopped(2) rely on.
    text.remove(trailingPercent);
    text += " %";
  }
  const double value = percentValue(text.chopped(2));
  if (_zoomConstraint == ZoomConstraint::NotBelowActualSize && value < 100) text = "100 %";
  _shownText = text;
  // A text that names a preset selects it quietly, so that the combo box's own end of editing
  // finds it current and does not report the value a second time.
  const int preset = ui->comboBox->findText(text);
  if (preset >= 0 && preset != ui->comboBox->currentIndex()) {
    const bool notify = _notify;
    // The slot for index changes still runs and records the text; only its signal is held back.
    // The former flag is restored afterwards, not simply set to true.
    _notify = false;
    ui->comboBox->setCurrentIndex(preset);
    _notify = notify;
  }
  ui->comboBox->lineEdit()->setText(text);
  if (_notify) Q_EMIT valueChanged(currentZoomValue());
}

void ZoomLevelSelector::onComboIndexChanged(int) {
  // Recorded even when notification is off, so a later end of editing with the same text is
  // ignored and a picked preset is not reported again.
  _shownText = ui->comboBox->currentText();
  if (_notify) Q_EMIT valueChanged(currentZoomValue());
}

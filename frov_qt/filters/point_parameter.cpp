// The point parameter: point(x, y, removable, burst, red, green, blue, alpha, radius, visible),
// every argument optional from the end.
#include "frov_qt/filters/point_parameter.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

#include "frov_qt/filters/keypoint_list.h"
#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/dialog_settings.h"

namespace {

// Parses a point, edits it in a row with two spin boxes and exchanges its position with the
// preview through a KeypointList. initFromText() sets the defaults and copies them to _x, _y and
// _removed; addTo() then builds the row, though values can be set and read without one.
// onSpinBoxChanged() reads both boxes at once, so code that fills them either disconnects the
// slots first, as setValue() does, or mutes the announcement and sets both, as reset() does.
// Points declared without a colour draw on counters shared by the whole class.
constexpr int RandomSeedStart = 12345;
// Far beyond any preview, and well inside int.
constexpr float RadiusLimit = 10000.0f;

const QColor DefaultColors[] = {
    QColor(255, 255, 255), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(64, 64, 255),
    QColor(0, 255, 255),   QColor(255, 0, 255), QColor(255, 255, 0),
};

bool isNanText(const QString &text) { return text.trimmed().compare("nan", Qt::CaseInsensitive) == 0; }

// A coordinate of the declaration: "nan" leaves the point unplaced at 50.
bool readCoordinate(const QString &text, double &value, bool &placed) {
  if (isNanText(text)) {
    value = 50;
    placed = false;
    return true;
  }
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  placed = true;
  return ok;
}

bool readInt(const QString &text, int &value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok, 10);
  return ok;
}

// Takes a long long so that the absolute value of the smallest int fits; 300 gives 255 and -5
// gives 0.
int component(long long value) { return (int)qBound(0LL, value, 255LL); }

QString coordinateText(double value) { return QString::number(value, 'g', 6); }

}  // namespace

int PointParameter::_defaultColorNextIndex = 0;
quint64 PointParameter::_randomSeed = RandomSeedStart;

PointParameter::PointParameter(QObject *parent) : AbstractParameter(parent, true) {}

PointParameter::~PointParameter() { deleteWidgets(); }

// The pointers to the row's children are cleared too, because other methods take a non-null
// _spinBoxX as the sign that the row exists.
void PointParameter::deleteWidgets() {
  delete _label;
  delete _rowWidget;  // holds the swatch, the X and Y widgets and the remove button
  _label = nullptr;
  _rowWidget = nullptr;
  _colorLabel = _labelX = _labelY = nullptr;
  _spinBoxX = _spinBoxY = nullptr;
  _removeButton = nullptr;
  _connected = false;
}

void PointParameter::resetDefaultColorIndex() {
  _defaultColorNextIndex = 0;
  _randomSeed = RandomSeedStart;
}

// Returns bits 16 to 23 of the seed, then steps it; the unsigned product wraps without undefined
// behaviour. From the start seed 12345 the first call gives 0 and the second 220, so a reset
// repeats the same sequence.
int PointParameter::randomChannel() {
  const int value = (int)((_randomSeed >> 16) & 255);
  _randomSeed = _randomSeed * 1103515245ULL + 12345ULL;
  return value;
}

QColor PointParameter::pickColorFromDefaultColormap() {
  const int index = _defaultColorNextIndex++;
  if (index < (int)(sizeof DefaultColors / sizeof DefaultColors[0])) return DefaultColors[index];
  // Separate statements fix the order of the draws, which constructor arguments would not. After a
  // reset, the eighth point without a colour is the first to get here, with blue 0 and green 220.
  const int blue = randomChannel();
  const int green = randomChannel();
  const int red = randomChannel();
  return QColor(red, green, blue);
}

bool PointParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("point", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  // split() gives at least one part, so parts[0] exists even for an empty argument list, which
  // readCoordinate() then refuses.
  const QStringList parts = list[1].split(',');
  const int count = parts.size();
  int red = 255, green = 255, blue = 255, alpha = 255;
  _removable = _burst = _keepOpacityWhileDragged = false;
  _radius = 6;
  _visible = true;

  bool xPlaced = false, yPlaced = false;
  if (!readCoordinate(parts[0], _defaultX, xPlaced)) return false;
  if (count >= 2) {
    if (!readCoordinate(parts[1], _defaultY, yPlaced)) return false;
  } else {
    _defaultY = 50;
  }
  // The rule without a third argument: one unplaced coordinate is enough to start removed. With 1
  // as the third argument both must be unplaced, so point(nan, 20, 1) starts placed at 50, 20,
  // while 0 and -1 decide whatever the coordinates are.
  _defaultRemoved = !xPlaced || !yPlaced;
  int number = 0;
  if (count >= 3) {
    if (!readInt(parts[2], number)) return false;
    if (number == 0) {
      _defaultRemoved = false;
    } else if (number == 1) {
      _removable = true;
      _defaultRemoved = !xPlaced && !yPlaced;
    } else if (number == -1) {
      _removable = true;
      _defaultRemoved = true;
    } else {
      return false;
    }
  }
  if (count >= 4) {
    if (!readInt(parts[3], number)) return false;
    _burst = number != 0;
  }
  if (count >= 5) {
    if (!readInt(parts[4], number)) return false;
    // A fifth argument alone means grey: 200 gives (200, 200, 200). A sixth of 100 turns that into
    // (200, 100, 0), and a seventh replaces the 0.
    red = green = blue = component(number);
  }
  if (count >= 6) {
    if (!readInt(parts[5], number)) return false;
    green = component(number);
    blue = 0;
  }
  if (count >= 7) {
    if (!readInt(parts[6], number)) return false;
    blue = component(number);
  }
  if (count >= 8) {
    if (!readInt(parts[7], number)) return false;
    // Widened before taking the absolute value, which for the smallest int would overflow. An
    // argument of -128 gives alpha 128.
    alpha = component(std::llabs((long long)number));
    // "-0" too: the sign alone asks for the colour's own opacity while dragged.
    _keepOpacityWhileDragged = number < 0 || parts[7].trimmed().startsWith('-');
  }
  if (count >= 9) {
    QString radius = parts[8].trimmed();
    const bool share = radius.endsWith('%');
    if (share) radius.chop(1);
    bool ok = false;
    float value = radius.toFloat(&ok);
    if (!ok || std::isnan(value)) return false;
    if (share) value = -value;
    // "10%" is stored as -10, the same as a plain "-10", and "3.7" becomes 3. The bounds come
    // before the cast because converting a float outside int's range is undefined.
    _radius = (int)qBound(-RadiusLimit, value, RadiusLimit);
  }
  if (count >= 10) _visible = parts[9].trimmed() != "0";
  // The default colours are drawn only when no colour is declared, so points with their own do not
  // advance the shared index.
  _color = count >= 5 ? QColor(red, green, blue, alpha) : pickColorFromDefaultColormap();
  _x = _defaultX;
  _y = _defaultY;
  _removed = _defaultRemoved;
  return true;
}

void PointParameter::addTo(QWidget *widget, int row) {
  // A hidden point gets no row, yet it keeps its value and still takes part in the keypoint list.
  if (!_visible) return;
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  deleteWidgets();
  _label = new QLabel(_name, widget);
  _rowWidget = new QWidget(widget);
  QHBoxLayout *const layout = new QHBoxLayout(_rowWidget);
  layout->setContentsMargins(0, 0, 0, 0);

  _colorLabel = new QLabel(_rowWidget);
  const QRect box = QFontMetrics(widget->font()).boundingRect("CLR");
  QPixmap swatch(box.width(), box.height());
  swatch.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the label. The swatch
    // ignores the alpha, so a transparent point still shows its colour.
    QPainter painter(&swatch);
    QColor opaque = _color;
    opaque.setAlpha(255);
    painter.setPen(Qt::black);
    painter.setBrush(opaque);
    painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  }
  _colorLabel->setPixmap(swatch);
  _colorLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  layout->addWidget(_colorLabel);

  _labelX = new QLabel("X", _rowWidget);
  _spinBoxX = new QDoubleSpinBox(_rowWidget);
  _labelY = new QLabel("Y", _rowWidget);
  _spinBoxY = new QDoubleSpinBox(_rowWidget);
  for (QDoubleSpinBox *spinBox : {_spinBoxX, _spinBoxY}) {
    spinBox->setRange(-200.0, 300.0);
    spinBox->setDecimals(2);
  }
  // Filled before connectSpinboxes(), so that building the row announces nothing and does not
  // write rounded values back to _x and _y.
  _spinBoxX->setValue(_x);
  _spinBoxY->setValue(_y);
  layout->addWidget(_labelX);
  layout->addWidget(_spinBoxX);
  layout->addWidget(_labelY);
  layout->addWidget(_spinBoxY);
  if (_removable) {
    _removeButton = new QToolButton(_rowWidget);
    _removeButton->setCheckable(true);
    _removeButton->setChecked(_removed);
    layout->addWidget(_removeButton);
  }
  layout->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding));
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_rowWidget, row, 1, 1, 2);
  setRemoved(_removed);
  connectSpinboxes();
}

QString PointParameter::textValue() const {
  if (_removed) return "nan,nan";
  return QString("%1,%2").arg(coordinateText(_x), coordinateText(_y));
}

// Takes each coordinate on its own and announces nothing. "nan,20" keeps _x, sets _y to 20 and
// places the point; "30,nan" sets _x, keeps _y and places it as well. Only "nan,nan" removes it,
// and only when it is removable. Text without exactly two parts changes nothing.
void PointParameter::setValue(const QString &value) {
  const QStringList parts = value.split(',');
  if (parts.size() != 2) return;
  bool ok = false;
  const bool xNan = isNanText(parts[0]);
  const double x = parts[0].trimmed().toDouble(&ok);
  if (ok && !xNan && !std::isnan(x)) _x = x;
  const bool yNan = isNanText(parts[1]);
  const double y = parts[1].trimmed().toDouble(&ok);
  if (ok && !yNan && !std::isnan(y)) {
    _y = y;
    _removed = false;
  } else {
    _removed = xNan && yNan && _removable;
  }
  if (!_spinBoxX) return;
  // With the slots connected, setting X would make onSpinBoxChanged() copy the old Y box into _y,
  // and the next line would then show that old value.
  disconnectSpinboxes();
  setRemoved(_removed);
  if (_removeButton) _removeButton->setChecked(_removed);
  if (!_removed) {
    _spinBoxX->setValue(_x);
    _spinBoxY->setValue(_y);
  }
  connectSpinboxes();
}

void PointParameter::reset() {
  _x = _defaultX;
  _y = _defaultY;
  // This mutes the announcement but the slot still runs: setting X first reads the old Y back into
  // _y, and setting Y then brings both to the defaults.
  enableNotifications(false);
  if (_spinBoxX) {
    _spinBoxX->setValue(_defaultX);
    _spinBoxY->setValue(_defaultY);
  }
  if (_removable) {
    _removed = _defaultRemoved;
    // A change of the button's state is announced, as a click would be.
    if (_removeButton) _removeButton->setChecked(_defaultRemoved);
    // Repeated for the cases where no toggle arrives: there is no button, or its state did not
    // change.
    setRemoved(_defaultRemoved);
  }
  enableNotifications(true);
}

void PointParameter::addToKeypointList(KeypointList &list) const {
  if (_removable && _removed)
    list.add(KeypointList::Keypoint(_color, true, _burst, (float)_radius, _keepOpacityWhileDragged));
  else
    list.add(KeypointList::Keypoint((float)_x, (float)_y, _color, _removable, _burst, (float)_radius,
                                    _keepOpacityWhileDragged));
}

void PointParameter::extractPositionFromKeypointList(KeypointList &list) {
  if (list.isEmpty()) return;
  enableNotifications(false);
  const KeypointList::Keypoint keypoint = list.front();
  if (!keypoint.isNaN()) {
    // Each spin box's change reads both boxes back, so both targets are kept aside first.
    const double x = keypoint.x;
    const double y = keypoint.y;
    _x = x;
    _y = y;
    if (_spinBoxX) {
      _spinBoxX->setValue(x);
      _spinBoxY->setValue(y);
    }
  }
  // Popped even when the entry is NaN and was not used, so that the next parameter to read the
  // list does not get this point's entry.
  list.pop_front();
  enableNotifications(true);
}

// Affects spin box changes only; onRemoveButtonToggled() announces whatever the flag says.
void PointParameter::enableNotifications(bool on) { _notificationsEnabled = on; }

void PointParameter::setRemoved(bool removed) {
  _removed = removed;
  if (_spinBoxX) {
    for (QWidget *widget : {(QWidget *)_spinBoxX, (QWidget *)_spinBoxY, (QWidget *)_labelX, (QWidget *)_labelY})
      widget->setEnabled(!removed);
  }
  if (_removeButton) _removeButton->setIcon(removed ? DialogSettings::AddIcon : DialogSettings::RemoveIcon);
}

void PointParameter::connectSpinboxes() {
  // The flag prevents a second set of connections, which would run each slot twice per change.
  if (_connected || !_spinBoxX) return;
  connect(_spinBoxX, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &PointParameter::onSpinBoxChanged);
  connect(_spinBoxY, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &PointParameter::onSpinBoxChanged);
  if (_removeButton) connect(_removeButton, &QToolButton::toggled, this, &PointParameter::onRemoveButtonToggled);
  _connected = true;
}

void PointParameter::disconnectSpinboxes() {
  if (!_connected) return;
  _spinBoxX->disconnect(this);
  _spinBoxY->disconnect(this);
  if (_removeButton) _removeButton->disconnect(this);
  _connected = false;
}

void PointParameter::onSpinBoxChanged() {
  // The boxes hold two decimals, so after a change in either one both members take the rounded
  // values: 33.3333 becomes 33.33.
  _x = _spinBoxX->value();
  _y = _spinBoxY->value();
  if (_notificationsEnabled) notifyIfRelevant();
}

void PointParameter::onRemoveButtonToggled(bool on) {
  setRemoved(on);
  notifyIfRelevant();
}

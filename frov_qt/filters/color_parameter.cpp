// The colour parameter: color(red[,green[,blue[,alpha]]]), components held within 0 to 255.
#include "frov_qt/filters/color_parameter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "frov_qt/widgets/dialog_settings.h"

namespace {
// Converts comma-separated components to a colour and back, and shows the colour as an icon
// painted on a button. Numbers from the declaration and from later value texts are both held
// within 0 to 255. Whether the declaration has four parts settles _alphaChannel, which then
// governs the value text, the icon and the dialog alike. The icon is painted from _value, so the
// value must be stored before the button is refreshed.
int component(int value) { return qBound(0, value, 255); }
}  // namespace

ColorParameter::ColorParameter(QObject *parent) : ValueParameter(parent, "color") {}

ColorParameter::~ColorParameter() {
  delete _label;
  delete _button;
}

bool ColorParameter::readArguments(const QString &arguments) {
  const QStringList parts = arguments.split(',');
  // Five parts or more: the first three only, opaque.
  const int read = parts.size() > 4 ? 3 : parts.size();
  // Parts left out keep these values: "10,20" gives red 10, green 20, blue 0, fully opaque.
  int values[4] = {0, 0, 0, 255};
  for (int i = 0; i < read; ++i) {
    bool ok = false;
    values[i] = component(parts[i].trimmed().toInt(&ok, 10));
    // One unreadable part refuses the whole declaration; an empty argument is one empty part and
    // fails here too.
    if (!ok) return false;
  }
  // A single number means a grey: "128" becomes 128,128,128.
  if (parts.size() == 1) values[1] = values[2] = values[0];
  _alphaChannel = parts.size() == 4;
  _default = QColor(values[0], values[1], values[2], values[3]);
  return true;
}

void ColorParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  delete _button;
  _label = new QLabel(_name, widget);
  _button = new QPushButton(widget);
  _button->setText(QString());
  _button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // The swatch takes the size of a short text in the widget's font, so it grows with the font.
  const QRect box = QFontMetrics(widget->font()).boundingRect("CLR");
  _pixmap = QPixmap(box.width(), box.height());
  _button->setIconSize(_pixmap.size());
  // Needs the pixmap made above, since a null one is not painted.
  updateButtonColor();
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_button, row, 1, 1, 1);
  connect(_button, &QPushButton::clicked, this, &ColorParameter::onButtonPressed);
}

QString ColorParameter::textValue() const {
  if (_alphaChannel)
    return QString("%1,%2,%3,%4").arg(_value.red()).arg(_value.green()).arg(_value.blue()).arg(_value.alpha());
  return QString("%1,%2,%3").arg(_value.red()).arg(_value.green()).arg(_value.blue());
}

QColor ColorParameter::valueFromText(const QString &text) const {
  const QStringList parts = text.split(',');
  int values[4] = {0, 0, 0, 255};
  // More lenient than readArguments: an unreadable part counts as 0, and a lone number sets red
  // only, so "128" gives 128,0,0.
  for (int i = 0; i < 3 && i < parts.size(); ++i) values[i] = component(parts[i].trimmed().toInt());
  if (parts.size() == 4 && _alphaChannel) values[3] = component(parts[3].trimmed().toInt());
  return QColor(values[0], values[1], values[2], values[3]);
}

void ColorParameter::showValue() {
  if (_button) updateButtonColor();
}

void ColorParameter::updateButtonColor() {
  if (_pixmap.isNull()) return;
  // Clears the former colour, which would otherwise show through a translucent new one.
  _pixmap.fill(Qt::transparent);
  QPainter painter(&_pixmap);
  if (_alphaChannel) painter.drawImage(0, 0, QImage(":resources/transparency.png"));
  painter.setPen(Qt::black);
  painter.setBrush(_value);
  // The outline pen reaches one pixel past the given size, so one less keeps the right and bottom
  // edges inside the pixmap.
  painter.drawRect(0, 0, _pixmap.width() - 1, _pixmap.height() - 1);
  painter.end();
  _button->setIcon(_pixmap);
}

void ColorParameter::onButtonPressed() {
  QColorDialog::ColorDialogOptions options;
  if (_alphaChannel) options |= QColorDialog::ShowAlphaChannel;
  if (!DialogSettings::nativeColorDialogs()) options |= QColorDialog::DontUseNativeDialog;
  const QColor color = QColorDialog::getColor(_value, QApplication::activeWindow(), tr("Select color"), options);
  // A cancelled dialog returns an invalid colour: the value stays and nothing is announced.
  if (!color.isValid()) return;
  _value = color;
  updateButtonColor();
  notifyIfRelevant();
}

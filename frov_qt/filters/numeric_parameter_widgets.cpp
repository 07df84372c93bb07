// The dark-theme slider palette of the numeric parameters.
#include "frov_qt/filters/numeric_parameter_widgets.h"

#include <QColor>
#include <QPalette>
#include <QSlider>

#include "frov_qt/widgets/dialog_settings.h"

// Changes two roles in a copy of the slider's own palette and sets the copy back, so the other
// roles keep their colours.
void FrovQt::setDarkSliderPalette(QSlider *slider) {
  if (!DialogSettings::darkThemeEnabled()) return;
  QPalette palette = slider->palette();
  palette.setColor(QPalette::Button, QColor(100, 100, 100));
  palette.setColor(QPalette::Highlight, QColor(130, 130, 130));
  slider->setPalette(palette);
}

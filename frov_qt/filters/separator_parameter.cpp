// The separator parameter: separator(), its arguments ignored.
#include "frov_qt/filters/separator_parameter.h"

#include <QFrame>
#include <QGridLayout>

#include "frov_qt/widgets/dialog_settings.h"

// Draws a horizontal line across three grid columns and carries no value. initFromText() only
// checks that the declaration parses and keeps nothing from it; addTo() builds the frame and
// replaces one left by an earlier call.
SeparatorParameter::SeparatorParameter(QObject *parent) : AbstractParameter(parent, false) {}

SeparatorParameter::~SeparatorParameter() { delete _frame; }

bool SeparatorParameter::initFromText(const char *text, int &length) {
  return parseText("separator", text, length).size() == 2;
}

void SeparatorParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _frame;
  _frame = new QFrame(widget);
  _frame->setFrameShape(QFrame::HLine);
  _frame->setFrameShadow(QFrame::Sunken);
  _frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The theme is read when the row is built, so a later change needs another addTo().
  if (DialogSettings::darkThemeEnabled())
    _frame->setStyleSheet("QFrame{ border-top: 0px none #a0a0a0; border-bottom: 2px solid rgb(160,160,160);}");
  grid->addWidget(_frame, row, 0, 1, 3);
}

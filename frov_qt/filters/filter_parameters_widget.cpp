// The parameters panel: rows, value string, values, resets and keypoints.
#include "frov_qt/filters/filter_parameters_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSizePolicy>

#include "frov_qt/filters/abstract_parameter.h"
#include "frov_qt/filters/point_parameter.h"
#include "frov_qt/filters/quoted_value.h"

namespace {
// A declaration error longer than this is cut, so that the label stays readable.
constexpr int ErrorTextLimit = 250;
}  // namespace

// The layout has to exist before the message is shown, because showMessage() adds its label to
// layout().
FilterParametersWidget::FilterParametersWidget(QWidget *parent) : QWidget(parent) {
  makeLayout();
  showMessage(tr("<i>Select a filter</i>"), Qt::AutoText);
}

// Runs while the panel is still a whole widget, before the base class destroys the remaining
// children.
FilterParametersWidget::~FilterParametersWidget() { clear(); }

void FilterParametersWidget::makeLayout() {
  // A widget takes one layout only, so the old one goes before the new grid is attached. Deleting
  // a layout leaves the widgets it arranged alive; clear() deals with those.
  delete layout();
  QGridLayout *const grid = new QGridLayout(this);
  grid->setRowStretch(1, 2);
}

// Overwrites _labelNoParams without deleting it, so a former label must already be gone: build()
// and setNoFilter() call clear() first.
void FilterParametersWidget::showMessage(const QString &text, Qt::TextFormat format) {
  _labelNoParams = new QLabel(text, this);
  _labelNoParams->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  _labelNoParams->setTextFormat(format);
  static_cast<QGridLayout *>(layout())->addWidget(_labelNoParams, 0, 0, 4, 3);
}

bool FilterParametersWidget::build(const QString &name, const QString &hash, const QString &parameters,
                                   const QStringList &values) {
  _filterName = name;
  _filterHash = hash;
  clear();
  makeLayout();
  QGridLayout *const grid = static_cast<QGridLayout *>(layout());
  // UTF-8 keeps every character of names and defaults; the factory walks these bytes.
  const QByteArray text = parameters.toUtf8();
  PointParameter::resetDefaultColorIndex();
  _actualParametersCount = 0;
  _quotedParameters.clear();
  QString error;

  const char *position = text.constData();
  // Each pass creates one parameter and moves on by the length it reports. The loop ends on an
  // error, or when no parameter comes back.
  for (;;) {
    int length = 0;
    AbstractParameter *const parameter = AbstractParameter::createFromText(position, length, error, this);
    if (parameter) {
      _parameters.push_back(parameter);
      if (parameter->isActualParameter()) {
        ++_actualParametersCount;
        _quotedParameters += parameter->isQuoted() ? '1' : '0';
      }
      position += length;
    }
    if (!error.isEmpty()) {
      qDeleteAll(_parameters);
      _parameters.clear();
      // Built before the count is zeroed. Only actual parameters are numbered: a failure after two
      // of them reads "Parameter #3". The error text goes in last, so a "%1" inside it is not
      // substituted.
      error = QString("Parameter #%1\n%2").arg(_actualParametersCount + 1).arg(error);
      _actualParametersCount = 0;
      _quotedParameters.clear();
      break;
    }
    if (!parameter) break;
  }

  // Done before the signals are connected below, so these calls do not reach updateValueString().
  // With a different count, say three values for two parameters, the parameters stay as created.
  if (!values.isEmpty() && values.size() == _actualParametersCount) {
    int index = 0;
    for (AbstractParameter *parameter : _parameters)
      if (parameter->isActualParameter()) parameter->setValue(values[index++]);
  }

  // Counts the visible parameters only; hidden ones take no row but still contribute to the value
  // string.
  int row = 0;
  for (AbstractParameter *parameter : _parameters) {
    if (parameter->isVisible()) {
      parameter->addTo(this, row);
      // Undoes the stretch makeLayout() gave row 1, so that the padding row takes the spare
      // height.
      grid->setRowStretch(row, 0);
      ++row;
    }
    connect(parameter, &AbstractParameter::valueChanged, this, [this] { updateValueString(); });
  }

  KeypointList list;
  for (AbstractParameter *parameter : _parameters) parameter->addToKeypointList(list);
  _hasKeypoints = !list.isEmpty();

  // After an error the list is empty, so row is 0 and the error branch is reached.
  if (row) {
    _paddingWidget = new QWidget(this);
    _paddingWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(_paddingWidget, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
  } else if (!error.isEmpty()) {
    if (error.size() > ErrorTextLimit) error = error.left(ErrorTextLimit) + "...";
    // Plain text keeps markup quoted from a declaration from being rendered.
    showMessage(tr("Error parsing filter parameters\n\n") + error, Qt::PlainText);
    _labelNoParams->setToolTip(error);
    _labelNoParams->setWordWrap(true);
    _labelNoParams->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    showMessage(tr("<i>No parameters</i>"), Qt::RichText);
  }
  // Silent: the caller reads valueString() after building.
  updateValueString(false);
  return error.isEmpty();
}

QStringList FilterParametersWidget::valueStringList() const {
  QStringList list;
  // Null texts are not skipped here, unlike in updateValueString(), so the list keeps the one
  // value per actual parameter that setValues() requires.
  for (const AbstractParameter *parameter : _parameters)
    if (parameter->isActualParameter()) list.push_back(parameter->unquotedTextValue());
  return list;
}

QString FilterParametersWidget::flattenParameterList(const QStringList &values, const QString &quoted) {
  if (values.isEmpty() || values.size() != quoted.size()) return QString();
  QString result;
  for (int i = 0; i < values.size(); ++i) {
    if (i) result += ",";
    result += quoted[i] == '1' ? FrovQt::quotedValue(values[i]) : values[i];
  }
  return result;
}

// A null text is left out with its comma, while an empty one keeps its place: "1", null, "", "3"
// give "1,,3". The flag, not the string's emptiness, decides on the comma, so "" then "2" gives
// ",2".
void FilterParametersWidget::updateValueString(bool notify) {
  _valueString.clear();
  bool first = true;
  for (const AbstractParameter *parameter : _parameters) {
    if (!parameter->isActualParameter()) continue;
    const QString text = parameter->textValue();
    if (text.isNull()) continue;
    if (!first) _valueString += ",";
    _valueString += text;
    first = false;
  }
  if (notify) Q_EMIT valueChanged();
}

void FilterParametersWidget::setValues(const QStringList &values, bool notify) {
  // On a mismatch nothing is emitted either, even with notify set.
  if (values.isEmpty() || values.size() != _actualParametersCount) return;
  int index = 0;
  for (AbstractParameter *parameter : _parameters)
    if (parameter->isActualParameter()) parameter->setValue(values[index++]);
  updateValueString(notify);
}

void FilterParametersWidget::reset(bool notify) {
  for (AbstractParameter *parameter : _parameters)
    if (parameter->isActualParameter()) parameter->reset();
  updateValueString(notify);
}

void FilterParametersWidget::clearButtonParameters() {
  for (AbstractParameter *parameter : _parameters)
    if (parameter->isActualParameter()) parameter->clear();
  updateValueString(false);
}

// Leaves the value string and the hash alone; setNoFilter() empties them itself.
void FilterParametersWidget::clear() {
  // Parameters first: they delete their own widgets, which the layout and the panel hold too.
  qDeleteAll(_parameters);
  _parameters.clear();
  _actualParametersCount = 0;
  delete _labelNoParams;
  // Nulled so that a second clear(), as in the destructor, deletes nothing twice.
  _labelNoParams = nullptr;
  delete _paddingWidget;
  _paddingWidget = nullptr;
}

void FilterParametersWidget::setNoFilter() {
  clear();
  makeLayout();
  showMessage(tr("<i>Select a filter</i>"), Qt::AutoText);
  _valueString.clear();
  _filterHash.clear();
}

KeypointList FilterParametersWidget::keypoints() const {
  KeypointList list;
  if (!_hasKeypoints) return list;
  for (const AbstractParameter *parameter : _parameters) parameter->addToKeypointList(list);
  return list;
}

// The list is taken by value: one copy passes through all parameters in turn.
void FilterParametersWidget::setKeypoints(KeypointList list, bool notify) {
  if (!_hasKeypoints) return;
  for (AbstractParameter *parameter : _parameters) parameter->extractPositionFromKeypointList(list);
  updateValueString(notify);
}

// The parameters panel: a filter's declared parameters as rows of widgets, and the value string they give.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "frov_qt/filters/keypoint_list.h"

class AbstractParameter;
class QLabel;

class FilterParametersWidget : public QWidget {
  Q_OBJECT

 public:
  explicit FilterParametersWidget(QWidget *parent);
  ~FilterParametersWidget() override;

  // Rebuilds the panel from a declaration text, with the values when there are as many as actual
  // parameters; false (and the error label) when the declaration cannot be read.
  bool build(const QString &name, const QString &hash, const QString &parameters, const QStringList &values);
  const QString &valueString() const { return _valueString; }
  // The values without their quotes, as the parameter cache and the favourites keep them.
  QStringList valueStringList() const;
  // One '1' or '0' per actual parameter: whether its value is quoted.
  const QString &quotedParameters() const { return _quotedParameters; }
  // The value string of plain values: joined by ",", a value whose flag is '1' quoted as the text
  // parameter quotes. Empty when the counts differ or there are no values.
  static QString flattenParameterList(const QStringList &values, const QString &quoted);

  // Ignored unless there is one value per actual parameter.
  void setValues(const QStringList &values, bool notify);
  void reset(bool notify);
  // Buttons forget their press: the main window calls it right after taking the value string.
  void clearButtonParameters();
  void clear();
  void setNoFilter();
  KeypointList keypoints() const;
  // Moves the point parameters to the list's positions, in declaration order.
  void setKeypoints(KeypointList list, bool notify);

  int actualParametersCount() const { return _actualParametersCount; }
  bool hasKeypoints() const { return _hasKeypoints; }
  QString filterName() const { return _filterName; }
  QString filterHash() const { return _filterHash; }

 public Q_SLOTS:
  void updateValueString(bool notify = true);

 Q_SIGNALS:
  void valueChanged();

 private:
  void makeLayout();
  void showMessage(const QString &text, Qt::TextFormat format);

  QVector<AbstractParameter *> _parameters;
  int _actualParametersCount = 0;
  QString _valueString;
  QLabel *_labelNoParams = nullptr;
  QWidget *_paddingWidget = nullptr;
  QString _filterName;
  QString _filterHash;
  bool _hasKeypoints = false;
  QString _quotedParameters;
};

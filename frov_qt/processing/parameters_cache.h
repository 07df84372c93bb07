// Last parameter values and input/output state of every filter, kept in "frov_qt_params.dat".
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "frov_qt/processing/modes.h"

class ParametersCache {
 public:
  // Values are taken only when loadValues is true; states always.
  static void load(bool loadValues);
  static void save();

  static void setValues(const QString &hash, const QList<QString> &values);
  static QList<QString> getValues(const QString &hash);
  // The default state removes the hash's entry.
  static void setInputOutputState(const QString &hash, const FrovQt::InputOutputState &state);
  static FrovQt::InputOutputState getInputOutputState(const QString &hash);
  static void remove(const QString &hash);
  static void cleanup(const QSet<QString> &hashesToKeep);

 private:
  static QHash<QString, QList<QString>> _parametersCache;
  static QHash<QString, FrovQt::InputOutputState> _inOutPanelStates;
};

// A horizontal rule between groups of rows.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

// Declares a row without a value: textValue() is empty and setValue() and reset() do nothing. Its
// only own state is the frame, null until addTo() builds it.
class QFrame;

class SeparatorParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit SeparatorParameter(QObject *parent);
  ~SeparatorParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override { return QString(); }
  void setValue(const QString &) override {}
  void reset() override {}
  bool initFromText(const char *text, int &length) override;

 private:
  QFrame *_frame = nullptr;
};

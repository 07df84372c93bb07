// A block of rich text between the rows, its colour attributes rewritten for Qt and the dark theme.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QLabel;

class NoteParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit NoteParameter(QObject *parent);
  ~NoteParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override { return QString(); }
  void setValue(const QString &) override {}
  void reset() override {}
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onLinkActivated(const QString &link);

 private:
  QLabel *_label = nullptr;
  QString _text;
};

// A hyperlink between the rows, opened in the user's browser.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

// Declares a display row that carries no value: textValue() gives an empty string, and setValue()
// and reset() do nothing, so _text, _url and _alignment stay as they are when values are restored.
class QLabel;

class LinkParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit LinkParameter(QObject *parent);
  ~LinkParameter() override;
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
  QString _url;
  Qt::Alignment _alignment = Qt::AlignCenter;
};

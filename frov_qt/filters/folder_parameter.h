// A folder chosen in a folder dialog; its value text is quoted.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

// Keeps the chosen folder as plain text and offers it quoted or unquoted, with a label and a
// button that exist only after addTo.
class QLabel;
class QPushButton;

class FolderParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit FolderParameter(QObject *parent);
  ~FolderParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  QString unquotedTextValue() const override { return _value; }
  bool isQuoted() const override { return true; }
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onButtonPressed();

 private:
  QString _name;
  // Without its quotes; may be empty, and reset then takes the shared folder.
  QString _default;
  QString _value;
  QLabel *_label = nullptr;
  QPushButton *_button = nullptr;
};

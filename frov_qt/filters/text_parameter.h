// A free text, in a one-line field or a multi-line editor; its value text is quoted.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

// Declares a text that is kept in _value until a row exists and in the editor afterwards. At most
// one of _lineEdit and _textEdit is set, as _multiline decides.
class MultilineTextParameterWidget;
class QAction;
class QLabel;
class QLineEdit;

class TextParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit TextParameter(QObject *parent);
  ~TextParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  QString unquotedTextValue() const override;
  bool isQuoted() const override { return true; }
  // Takes the plain text, as unquotedTextValue() gives it, not the quoted form from textValue().
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;

 private Q_SLOTS:
  void onValueChanged();

 private:
  void connectEditor();
  void disconnectEditor();
  void deleteWidgets();

  QString _name;
  QString _default;
  QString _value;
  QLabel *_label = nullptr;
  QLineEdit *_lineEdit = nullptr;
  MultilineTextParameterWidget *_textEdit = nullptr;
  QAction *_updateAction = nullptr;
  bool _multiline = false;
  bool _connected = false;
};

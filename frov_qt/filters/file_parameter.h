// A file path chosen in a file dialog; its value text is quoted.
#pragma once

#include "frov_qt/filters/abstract_parameter.h"

class QLabel;
class QPushButton;

class FileParameter : public AbstractParameter {
  Q_OBJECT

 public:
  enum DialogMode : int { InputMode = 0, OutputMode = 1, InputOutputMode = 2 };

  explicit FileParameter(QObject *parent);
  ~FileParameter() override;
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  QString unquotedTextValue() const override { return _value; }
  bool isQuoted() const override { return true; }
  void setValue(const QString &value) override;
  void reset() override;
  bool initFromText(const char *text, int &length) override;
  DialogMode dialogMode() const { return _dialogMode; }

 private Q_SLOTS:
  void onButtonPressed();

 private:
  // "..." for no file, else the file name cut on the right to the width.
  void showFileName(int width);

  QString _name;
  QString _default;
  QString _value;
  QLabel *_label = nullptr;
  QPushButton *_button = nullptr;
  DialogMode _dialogMode = InputOutputMode;
};

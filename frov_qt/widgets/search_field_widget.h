// The search field of the filter tree: a line edit with a find / clear button.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLineEdit;

class SearchFieldWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SearchFieldWidget(QWidget *parent = nullptr);
  QString text() const;

 public Q_SLOTS:
  void clear();

 Q_SIGNALS:
  void textChanged(QString text);

 private Q_SLOTS:
  void onTextChanged(const QString &text);

 private:
  QHBoxLayout *_layout;
  bool _empty = true;
  QIcon _clearIcon;
  QIcon _findIcon;
  QLineEdit *_lineEdit;
  QAction *_action;
};

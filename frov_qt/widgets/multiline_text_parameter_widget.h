// The editor of a multi-line text parameter: its text is announced only on Update or Control+Return.
#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class MultilineTextParameterWidget;
}

class MultilineTextParameterWidget : public QWidget {
  Q_OBJECT

 public:
  MultilineTextParameterWidget(const QString &name, const QString &text, QWidget *parent);
  ~MultilineTextParameterWidget() override;
  QString text() const;
  void setText(const QString &text);

 public Q_SLOTS:
  void onUpdate(bool);

 Q_SIGNALS:
  void valueChanged();

 protected:
  bool eventFilter(QObject *object, QEvent *event) override;

 private:
  Ui::MultilineTextParameterWidget *ui;
};

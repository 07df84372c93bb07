// The multi-line text editor of the text parameter.
#include "frov_qt/widgets/multiline_text_parameter_widget.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

#include "ui_multiline_text_parameter_widget.h"

// Shows a labelled text editor and keeps edits silent until the button, or Control with Return or
// Enter, reaches onUpdate, which emits valueChanged without the text, so listeners fetch it with
// text().
MultilineTextParameterWidget::MultilineTextParameterWidget(const QString &name, const QString &text, QWidget *parent)
    : QWidget(parent), ui(new Ui::MultilineTextParameterWidget) {
  ui->setupUi(this);
  ui->textEdit->document()->setPlainText(text);
  ui->textEdit->installEventFilter(this);
  ui->label->setText(name);
  ui->pbUpdate->setToolTip(tr("Ctrl+Return"));
  connect(ui->pbUpdate, &QPushButton::clicked, this, &MultilineTextParameterWidget::onUpdate);
}

MultilineTextParameterWidget::~MultilineTextParameterWidget() { delete ui; }

QString MultilineTextParameterWidget::text() const { return ui->textEdit->toPlainText(); }

// Emits no valueChanged, since the editor's own change signal is not connected here: a value set
// by the program is not announced as a user's edit.
void MultilineTextParameterWidget::setText(const QString &text) { ui->textEdit->document()->setPlainText(text); }

void MultilineTextParameterWidget::onUpdate(bool) { Q_EMIT valueChanged(); }

bool MultilineTextParameterWidget::eventFilter(QObject *object, QEvent *event) {
  if (object == ui->textEdit && event->type() == QEvent::KeyPress) {
    const QKeyEvent *const key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      onUpdate(false);
      // Swallows the key press, so that the editor does not also act on it.
      return true;
    }
  }
  return QWidget::eventFilter(object, event);
}

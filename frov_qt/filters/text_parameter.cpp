// The text parameter: text([0 or 1,] text), 1 for the multi-line editor.
#include "frov_qt/filters/text_parameter.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "frov_qt/filters/quoted_value.h"
#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/icon_loader.h"
#include "frov_qt/widgets/multiline_text_parameter_widget.h"

// Reads a text declaration, shows it in one of two editors and announces finished edits.
// initFromText() sets the mode, the default and the value, and addTo() builds the editor that
// _multiline calls for. From then on the editor holds the current text, since edits are not copied
// to _value. setValue() and reset() write to both with the connections cut.
TextParameter::TextParameter(QObject *parent) : AbstractParameter(parent, true) {}

TextParameter::~TextParameter() { deleteWidgets(); }

void TextParameter::deleteWidgets() {
  delete _label;
  delete _lineEdit;  // owns the update action
  delete _textEdit;
  _label = nullptr;
  _lineEdit = nullptr;
  _textEdit = nullptr;
  _updateAction = nullptr;
  _connected = false;
}

bool TextParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("text", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  QString value = list[1];
  // Only a lone 0 or 1 before a comma is the mode: 1, "a,b" selects the multi-line editor and
  // leaves "a,b", while 10, b is text as a whole.
  static const QRegularExpression multilinePrefix("^\\s*(0|1)\\s*,");
  const QRegularExpressionMatch match = multilinePrefix.match(value);
  _multiline = false;
  if (match.hasMatch()) {
    _multiline = match.captured(1) == "1";
    value.remove(0, match.capturedLength(0));
  }
  // Trimmed before the quotes go, so that spaces inside the quotes are kept.
  value = value.trimmed();
  if (value.startsWith('"')) value.remove(0, 1);
  if (value.endsWith('"')) value.chop(1);
  value.replace("\\\\", "\\");
  value.replace("\\n", "\n");
  _default = _value = value;
  return true;
}

void TextParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  deleteWidgets();
  if (_multiline) {
    _textEdit = new MultilineTextParameterWidget(_name, _value, widget);
    grid->addWidget(_textEdit, row, 0, 1, 3);
  } else {
    _label = new QLabel(_name, widget);
    _lineEdit = new QLineEdit(_value, widget);
    const QIcon icon = DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme("view-refresh")
                                                          : QIcon(":/icons/view-refresh.png");
    _updateAction = _lineEdit->addAction(icon, QLineEdit::TrailingPosition);
    grid->addWidget(_label, row, 0, 1, 1);
    grid->addWidget(_lineEdit, row, 1, 1, 2);
  }
  connectEditor();
}

// The editors come first because _value does not follow what the user types; it answers only while
// no row exists.
QString TextParameter::unquotedTextValue() const {
  if (_textEdit) return _textEdit->text();
  if (_lineEdit) return _lineEdit->text();
  return _value;
}

QString TextParameter::textValue() const { return FrovQt::quotedValue(unquotedTextValue()); }

void TextParameter::setValue(const QString &value) {
  _value = value;
  disconnectEditor();
  if (_textEdit) _textEdit->setText(value);
  if (_lineEdit) _lineEdit->setText(value);
  // Returns without connecting when there is no row, so a value can be set before addTo().
  connectEditor();
}

void TextParameter::reset() { setValue(_default); }

void TextParameter::onValueChanged() { notifyIfRelevant(); }

void TextParameter::connectEditor() {
  if (_connected) return;
  if (_textEdit) {
    connect(_textEdit, &MultilineTextParameterWidget::valueChanged, this, &TextParameter::onValueChanged);
  } else if (_lineEdit) {
    // Sent on Return or when the field loses focus, so typing does not announce every character.
    connect(_lineEdit, &QLineEdit::editingFinished, this, &TextParameter::onValueChanged);
    connect(_updateAction, &QAction::triggered, this, &TextParameter::onValueChanged);
  } else {
    return;
  }
  _connected = true;
}

void TextParameter::disconnectEditor() {
  if (!_connected) return;
  if (_textEdit) _textEdit->disconnect(this);
  if (_lineEdit) {
    // The action is a sender of its own, so disconnecting the field alone would leave its
    // connection and connectEditor() would add a second.
    _lineEdit->disconnect(this);
    _updateAction->disconnect(this);
  }
  _connected = false;
}

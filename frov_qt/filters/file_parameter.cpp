// The file parameter: file(path), filein(path) for a file to read, fileout(path) for one to write.
#include "frov_qt/filters/file_parameter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "frov_qt/filters/quoted_value.h"
#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/icon_loader.h"

namespace {
// Lets the user choose a path with a button and passes it on as a quoted value. The declaration's
// keyword fixes the mode, and the mode decides which dialog a click opens; the choice is stored,
// shown and then announced, whereas setValue and reset store and show it without announcing. The
// button bears only a shortened file name, so _value alone holds the full path. The folder last
// chosen from is kept in DialogSettings, outside the single parameter.
QString withoutEnclosingQuotes(const QString &text) {
  // The size check keeps a lone quote from counting as both the opening and the closing one; a
  // text quoted at one end only is left as it is.
  if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) return text.mid(1, text.size() - 2);
  return text;
}
}  // namespace

FileParameter::FileParameter(QObject *parent) : AbstractParameter(parent, true) {}

FileParameter::~FileParameter() {
  delete _label;
  delete _button;
}

bool FileParameter::initFromText(const char *text, int &length) {
  QString keyword = "file";
  if (matchType("filein", text)) {
    keyword = "filein";
    _dialogMode = InputMode;
  } else if (matchType("fileout", text)) {
    keyword = "fileout";
    _dialogMode = OutputMode;
  } else {
    // Plain "file" is what remains once the two longer keywords are ruled out.
    _dialogMode = InputOutputMode;
  }
  const QStringList list = parseText(keyword, text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  _default = _value = withoutEnclosingQuotes(list[1]);
  return true;
}

void FileParameter::showFileName(int width) {
  // Uses the button unchecked: setValue tests for it first, and the click handler runs only when
  // there is one.
  if (_value.isEmpty()) {
    _button->setText("...");
    return;
  }
  _button->setText(QFontMetrics(_button->font()).elidedText(QFileInfo(_value).fileName(), Qt::ElideRight, width));
}

void FileParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  delete _button;
  _label = new QLabel(_name, widget);
  _button = new QPushButton(widget);
  _button->setIcon(DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme("document-open")
                                                      : QIcon(":/icons/document-open.png"));
  if (_value.isEmpty()) {
    _button->setText("...");
  } else {
    // The new button has not been laid out yet, so a third of the parent's width stands in for its
    // own.
    _button->setText(QFontMetrics(widget->font())
                         .elidedText(QFileInfo(_value).fileName(), Qt::ElideRight, widget->contentsRect().width() / 3));
  }
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_button, row, 1, 1, 2);
  connect(_button, &QPushButton::clicked, this, &FileParameter::onButtonPressed);
}

QString FileParameter::textValue() const { return FrovQt::quotedValue(_value); }

void FileParameter::setValue(const QString &value) {
  _value = value;
  // Before addTo there is no button, and the value is just stored for it to show later.
  if (_button) showFileName(_button->contentsRect().width() - 10);
}

void FileParameter::reset() { setValue(_default); }

void FileParameter::onButtonPressed() {
  // Starts beside the current file, or in the remembered folder when there is none; a bare name
  // such as "a.png" gives ".", the current directory.
  QString folder = _value.isEmpty() ? DialogSettings::FileParameterDefaultPath : QFileInfo(_value).path();
  // The file's folder may have gone since the value was set, hence the fall-back to the home
  // directory.
  if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  QWidget *const parent = QApplication::activeWindow();
  QString chosen;
  if (_dialogMode == InputMode) {
    chosen = QFileDialog::getOpenFileName(parent, tr("Select a file"), folder, QString());
  } else if (_dialogMode == OutputMode) {
    chosen = QFileDialog::getSaveFileName(parent, tr("Select a file"), folder, QString());
  } else {
    QFileDialog dialog(nullptr, tr("Select a file"), folder, QString());
    // The file may be meant for reading as well as writing, so picking an existing one asks no
    // overwrite question, while AnyFile below also admits a name that does not exist yet.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!_value.isEmpty()) dialog.selectFile(_value);
    dialog.exec();
    const QStringList selected = dialog.selectedFiles();
    // A folder is not a usable value here and leaves the choice empty.
    if (!selected.isEmpty() && !QFileInfo(selected.front()).isDir()) chosen = selected.front();
  }
  // An empty choice means no file: the value is cleared, and the change is announced like any
  // other.
  if (chosen.isEmpty()) {
    _value.clear();
    _button->setText("...");
  } else {
    _value = chosen;
    // Only a real choice moves the remembered folder, which then serves parameters that have no
    // value yet.
    DialogSettings::FileParameterDefaultPath = QFileInfo(chosen).path();
    showFileName(_button->contentsRect().width() - 10);
  }
  notifyIfRelevant();
}

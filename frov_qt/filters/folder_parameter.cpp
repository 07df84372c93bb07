// The folder parameter: folder(path); an empty path takes the folder last chosen in any folder dialog.
#include "frov_qt/filters/folder_parameter.h"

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

// Lets the user choose a folder with a button that shows the folder's name and opens a dialog. The
// definition text sets the default and the first value, addTo builds the widgets, and each later
// change passes through setValue, which replaces an unusable path and refreshes the button. A
// folder picked in the dialog also becomes the shared fallback for empty paths.
FolderParameter::FolderParameter(QObject *parent) : AbstractParameter(parent, true) {}

FolderParameter::~FolderParameter() {
  delete _label;
  delete _button;
}

bool FolderParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("folder", text, length);
  if (list.size() != 2) return false;
  _name = HtmlTranslator::html2txt(list[0], false);
  QString path = list[1];
  // The size test keeps a lone quote from counting as both ends. Two quotes give an empty path,
  // and so the shared folder.
  if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"')) path = path.mid(1, path.size() - 2);
  _default = path;
  _value = path.isEmpty() ? DialogSettings::FolderParameterDefaultValue : path;
  return true;
}

void FolderParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  delete _button;
  _button = new QPushButton(widget);
  _button->setIcon(DialogSettings::darkThemeEnabled() ? IconLoader::getForDarkTheme("folder")
                                                      : QIcon(":/icons/folder.png"));
  _label = new QLabel(_name, widget);
  grid->addWidget(_label, row, 0, 1, 1);
  grid->addWidget(_button, row, 1, 1, 2);
  // Checks the path from the definition, which initFromText stored unchecked, and labels the new
  // button.
  setValue(_value);
  connect(_button, &QPushButton::clicked, this, &FolderParameter::onButtonPressed);
}

QString FolderParameter::textValue() const { return FrovQt::quotedValue(_value); }

// An empty value takes the shared folder, and a path that is not a directory becomes the home
// folder.
void FolderParameter::setValue(const QString &value) {
  _value = value;
  if (_value.isEmpty())
    _value = DialogSettings::FolderParameterDefaultValue;
  else if (!QFileInfo(_value).isDir())
    _value = QDir::homePath();
  if (!_button) return;
  // The absolute path gives "." its real folder name.
  const QString name = QDir(QDir(_value).absolutePath()).dirName();
  _button->setText(QFontMetrics(_button->font()).elidedText(name, Qt::ElideRight, _button->contentsRect().width() - 10));
}

void FolderParameter::reset() { setValue(_default); }

void FolderParameter::onButtonPressed() {
  const QString folder =
      QFileDialog::getExistingDirectory(nullptr, tr("Select a folder"), _value, QFileDialog::ShowDirsOnly);
  // Cancelling sets the old value again, so a folder deleted meanwhile turns into the home folder.
  if (folder.isEmpty()) {
    setValue(_value);
  } else {
    DialogSettings::FolderParameterDefaultValue = folder;
    setValue(folder);
  }
  notifyIfRelevant();
}

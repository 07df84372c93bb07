// The search field: icons by theme, the clear button, the text passed on, no leading slash.
#include "frov_qt/widgets/search_field_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegExpValidator>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/icon_loader.h"

// The resources are compiled into a static library: registered by hand before the first icon.
// Outside any namespace, as the registration function is.
static void registerFrovQtResources() {
  // The initializer of a static local runs once, so each later search field passes straight
  // through.
  static const bool registered = [] {
    Q_INIT_RESOURCE(frov_qt);
    return true;
  }();
  (void)registered;
}

SearchFieldWidget::SearchFieldWidget(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("SearchFieldWidget");
  resize(400, 300);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
  setSizePolicy(policy);
  _layout = new QHBoxLayout(this);
  _layout->setObjectName("horizontalLayout_2");
  _layout->setSpacing(2);
  _layout->setContentsMargins(0, 0, 0, 0);
  setWindowTitle(QCoreApplication::translate("SearchFieldWidget", "Frame"));

  registerFrovQtResources();
  if (DialogSettings::darkThemeEnabled()) {
    _clearIcon = IconLoader::getForDarkTheme("edit-clear");
    _findIcon = IconLoader::getForDarkTheme("edit-find");
  } else {
    _clearIcon = QIcon(":/icons/edit-clear.png");
    _findIcon = QIcon(":/icons/edit-find.png");
  }

  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _lineEdit = new QLineEdit(this);
  _layout->addWidget(_lineEdit);
  // The field starts empty, so the find icon matches the initial _empty. The same action serves
  // both icons: it clears the field, which changes nothing when there is no text.
  _action = _lineEdit->addAction(_findIcon, QLineEdit::TrailingPosition);
  connect(_action, &QAction::triggered, _lineEdit, &QLineEdit::clear);
  // The outward signal is connected first, so listeners get the new text before the icon is
  // updated.
  connect(_lineEdit, &QLineEdit::textChanged, this, &SearchFieldWidget::textChanged);
  connect(_lineEdit, &QLineEdit::textChanged, this, &SearchFieldWidget::onTextChanged);
  _lineEdit->setPlaceholderText(tr("Search"));
  _lineEdit->setToolTip(tr("Search in filters list (%1)")
                            .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::PortableText)));
  // Giving focus to this widget puts the cursor in the line edit.
  setFocusProxy(_lineEdit);
  // Only the first character is restricted: "/blur" is refused, "a/b" is accepted. An empty field
  // counts as unfinished input rather than invalid, so the text can still be erased.
  _lineEdit->setValidator(new QRegExpValidator(QRegExp("[^/].*"), _lineEdit));
}

QString SearchFieldWidget::text() const { return _lineEdit->text(); }

// Goes through the line edit's textChanged, so listeners are told and the find icon comes back,
// just as when the user erases the text.
void SearchFieldWidget::clear() { _lineEdit->clear(); }

void SearchFieldWidget::onTextChanged(const QString &text) {
  // The icon is swapped to the clear one only on leaving the empty state: typing "a" changes it,
  // going on to "ab" does not.
  if (text.isEmpty()) {
    _empty = true;
    _action->setIcon(_findIcon);
  } else if (_empty) {
    _action->setIcon(_clearIcon);
    _empty = false;
  }
}

// The note parameter: note(text).
#include "frov_qt/filters/note_parameter.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegExp>

#include "frov_qt/filters/url_opening.h"
#include "frov_qt/processing/html_translator.h"
#include "frov_qt/widgets/dialog_settings.h"

namespace {

// Turns a note declaration into rich text and shows it in a label across three grid columns.
// initFromText() strips the quotes, rewrites the colour attributes and stores the decoded result
// in _text; addTo() builds the label from it, and a clicked link goes through onLinkActivated() to
// FrovQt::openLink(). The theme is read while parsing, so a theme change reaches the text only
// when the declaration is parsed again.
const struct {
  const char *pattern;
  const char *replacement;
} DarkThemeColors[] = {
    {"color\\s*=\\s*\"purple\"", "color=\"#ff00ff\""},
    {"foreground\\s*=\\s*\"purple\"", "foreground=\"#ff00ff\""},
    {"color\\s*=\\s*\"blue\"", "color=\"#9b9bff\""},
    {"foreground\\s*=\\s*\"blue\"", "foreground=\"#9b9bff\""},
};

// The library's colour attributes as the style Qt's rich text reads.
const struct {
  const char *pattern;
  const char *replacement;
} ColorAttributes[] = {
    {"color\\s*=\\s*\"", "style=\"color:"},
    {"foreground\\s*=\\s*\"", "style=\"color:"},
};

}  // namespace

NoteParameter::NoteParameter(QObject *parent) : AbstractParameter(parent, false) {}

NoteParameter::~NoteParameter() { delete _label; }

bool NoteParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("note", text, length);
  if (list.size() != 2) return false;
  QString note = list[1].trimmed();
  if (note.startsWith('"')) note.remove(0, 1);
  if (note.endsWith('"')) note.chop(1);
  note.replace("\\\"", "\"");
  note.replace("\\n", "<br/>");
  // Has to run before the ColorAttributes pass, which removes the form these patterns look for. In
  // the dark theme color="blue" becomes color="#9b9bff" here and style="color:#9b9bff" after the
  // next loop.
  if (DialogSettings::darkThemeEnabled())
    for (const auto &rewrite : DarkThemeColors) note.replace(QRegExp(rewrite.pattern), rewrite.replacement);
  for (const auto &rewrite : ColorAttributes) note.replace(QRegExp(rewrite.pattern), rewrite.replacement);
  _text = HtmlTranslator::fromUtf8Escapes(note);
  return true;
}

void NoteParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  _label = new QLabel(_text, widget);
  _label->setTextFormat(Qt::RichText);
  _label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  _label->setWordWrap(true);
  grid->addWidget(_label, row, 0, 1, 3);
  connect(_label, &QLabel::linkActivated, this, &NoteParameter::onLinkActivated);
}

void NoteParameter::onLinkActivated(const QString &link) { FrovQt::openLink(link); }

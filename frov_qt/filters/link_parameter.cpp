// The link parameter: link([alignment,] [text,] url).
#include "frov_qt/filters/link_parameter.h"

#include <QGridLayout>
#include <QLabel>

#include "frov_qt/filters/url_opening.h"
#include "frov_qt/processing/html_translator.h"

namespace {
// Shows a clickable link built from a definition of up to three comma-separated parts. The parts
// are taken from the front, first the alignment and then the text, so that the url is what
// remains. This helper strips the blanks and one quote at each end, addTo turns the result into a
// rich text label, and a click goes to openLink.
QString unquoted(QString text) {
  text = text.trimmed();
  if (text.startsWith('"')) text.remove(0, 1);
  if (text.endsWith('"')) text.chop(1);
  return text;
}
}  // namespace

LinkParameter::LinkParameter(QObject *parent) : AbstractParameter(parent, false) {}

LinkParameter::~LinkParameter() { delete _label; }

bool LinkParameter::initFromText(const char *text, int &length) {
  const QStringList list = parseText("link", text, length);
  if (list.size() != 2) return false;
  QStringList parts = list[1].split(',');
  _alignment = Qt::AlignCenter;
  _text.clear();
  _url.clear();
  if (parts.size() > 3) return true;
  if (parts.size() == 3) {
    bool ok = false;
    const float alignment = parts[0].trimmed().toFloat(&ok);
    if (!ok) return false;
    // 0 aligns left and 1 right; another number, such as 0.5, centres.
    _alignment = alignment == 0.0f ? Qt::AlignLeft : alignment == 1.0f ? Qt::AlignRight : Qt::AlignCenter;
    parts.removeFirst();
  }
  if (parts.size() == 2) {
    _text = HtmlTranslator::html2txt(unquoted(parts[0]), false);
    parts.removeFirst();
  }
  _url = unquoted(parts[0]);
  // A link without a text, or with an empty one, shows its url.
  if (_text.isEmpty()) _text = _url;
  return true;
}

void LinkParameter::addTo(QWidget *widget, int row) {
  QGridLayout *const grid = qobject_cast<QGridLayout *>(widget->layout());
  if (!grid) return;
  delete _label;
  // Both values go in with one call, so a "%1" inside the text or url is not replaced in turn.
  _label = new QLabel(QString("<a href=\"%2\">%1</a>").arg(_text, _url), widget);
  _label->setAlignment(_alignment);
  _label->setTextFormat(Qt::RichText);
  _label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  grid->addWidget(_label, row, 0, 1, 3);
  connect(_label, &QLabel::linkActivated, this, &LinkParameter::onLinkActivated);
}

void LinkParameter::onLinkActivated(const QString &link) { FrovQt::openLink(link); }

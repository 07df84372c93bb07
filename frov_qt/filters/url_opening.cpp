// Links opened only for web and mail schemes.
#include "frov_qt/filters/url_opening.h"

#include <QDesktopServices>
#include <QUrl>

bool FrovQt::openLink(const QString &link) {
  const QUrl url(link, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return false;
  QDesktopServices::openUrl(url);
  return true;
}

// Icons of the dark theme.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class IconLoader {
 public:
  // ":/icons/dark/<name>.png", with a dimmed copy for the disabled state.
  static QIcon getForDarkTheme(const QString &name);
  // Every channel, alpha included, at 0.4 of its value; transparent pixels become transparent black.
  static QPixmap darkerPixmap(const QPixmap &pixmap);
};

// Icons of the dark theme.
#pragma once

#include <QIcon>
#include <QString>

class IconLoader {
 public:
  // ":/icons/dark/<name>.png", with a darker copy for the disabled state.
  static QIcon getForDarkTheme(const QString &name);
};

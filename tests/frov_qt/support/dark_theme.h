// The dark theme switched on or off for a scope, through the settings as a user would set it.
#pragma once

#include <QSettings>

#include "frov_qt/widgets/dialog_settings.h"

class DarkTheme {
 public:
  explicit DarkTheme(bool on) {
    QSettings().setValue("Config/DarkTheme", on);
    DialogSettings::loadSettings();
  }
  ~DarkTheme() {
    QSettings().remove("Config/DarkTheme");
    DialogSettings::loadSettings();
  }
  DarkTheme(const DarkTheme &) = delete;
  DarkTheme &operator=(const DarkTheme &) = delete;
};

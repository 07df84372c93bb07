// Test main of the plug-in's unit tests: a private home (settings, resource folder) and a Qt application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

int main(int argc, char **argv) {
  char pattern[] = "/tmp/frov_qt_tests_XXXXXX";
  const char *const home = mkdtemp(pattern);
  if (!home) return 2;
  // Before anything reads them: the resource folder and the settings store are fixed on first use.
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
  setenv("FROV_PATH", home, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  int result;
  {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("FROV");
    QCoreApplication::setApplicationName("frov_qt");
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(home);
  return result;
}

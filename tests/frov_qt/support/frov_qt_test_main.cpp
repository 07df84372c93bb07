// Test main of the plug-in's unit tests: a private home (settings, resource folder) and a Qt application.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
// Qt's platform plugins keep a few allocations until the process ends, and OpenSSL the error state
// of the network threads that are still ending when the process exits.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libqoffscreen.so\n"
         "leak:libfontconfig.so\nleak:libcrypto.so\nleak:libssl.so\n";
}
#endif

int main(int argc, char **argv) {
  char pattern[] = "/tmp/frov_qt_tests_XXXXXX";
  const char *const home = mkdtemp(pattern);
  if (!home) return 2;
  // Before anything reads them: the resource folder and the settings store are fixed on first use.
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
  setenv("FROV_PATH", home, 1);
  const std::string runtime = std::string(home) + "/run";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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

// The plug-in's resource folder: the interpreter's configuration folder.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "frov_qt/processing/identity.h"

namespace {

bool isFolder(const char *path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The interpreter's rule for its configuration folder, "<base>/frov/", fixed by the first call.
const std::string &configurationFolder() {
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] {
    const char *base = nullptr;
    std::string home;
    for (const char *name : {"FROV_PATH", "FROV_GIMP_PATH", "XDG_CONFIG_HOME"})
      if (!base && std::getenv(name)) base = std::getenv(name);
    if (!base && std::getenv("HOME")) {
      home = std::string(std::getenv("HOME")) + "/.config";
      base = isFolder(home.c_str()) ? home.c_str() : std::getenv("HOME");
    }
    for (const char *name : {"TMP", "TEMP", "TMPDIR"})
      if (!base && std::getenv(name)) base = std::getenv(name);
    folder = std::string(base ? base : "") + "/frov/";
  });
  return folder;
}

bool createConfigurationFolder() {
  std::string folder = configurationFolder();
  if (!folder.empty()) folder.pop_back();
  if (isFolder(folder.c_str())) return true;
  std::remove(folder.c_str());
  return mkdir(folder.c_str(), 0777) == 0;
}

}  // namespace

namespace FrovQt {

QString &path_rc(bool create) {
  static QString path;
  const QString folder = QString::fromLocal8Bit(configurationFolder().c_str());
  if (isFolder(configurationFolder().c_str())) path = folder;
  else if (create && createConfigurationFolder()) path = QString::fromLocal8Bit(configurationFolder().c_str());
  else path.clear();
  return path;
}

}  // namespace FrovQt

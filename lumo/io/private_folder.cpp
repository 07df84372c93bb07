// A folder of one call's own for its temporary files.
#include "lumo/io/private_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "lumo/core/exception.h"
#include "lumo/io/paths.h"

namespace lumo_library {
namespace lumo {

private_folder::private_folder() {
  const char *const folder = temporary_path();
  const std::string pattern = *folder ? std::string(folder) + "/lumo_XXXXXX" : std::string("lumo_XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data()))
    throw LumoIOException("lumo::private_folder(): Failed to create a temporary folder in '%s' (%s).", folder,
                          std::strerror(errno));
  _path = name.data();
}

std::vector<std::string> private_folder::names() const {
  std::vector<std::string> result;
  if (DIR *const dir = opendir(_path.c_str())) {
    while (const dirent *const entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, "..")) result.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(result.begin(), result.end());
  return result;
}

private_folder::~private_folder() {
  // The programs run in it write files only; a folder one made would be left, never followed.
  for (const std::string &name : names()) std::remove(file(name).c_str());
  ::rmdir(_path.c_str());
}

}  // namespace lumo
}  // namespace lumo_library

// Listing the entries of one folder, optionally through a wildcard pattern.
#include "lumo/io/folder_listing.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>

namespace lumo_library {
namespace lumo {

namespace {
// Relies on each name image ending with its zero, as strcmp reads up to it.
int _sort_files(const void *a, const void *b) {
  return std::strcmp(((const Lumo<char> *)a)->data(), ((const Lumo<char> *)b)->data());
}

// stat follows links, so a link to a folder counts as one; a path that cannot be examined does
// not.
bool is_folder(const char *path) {
  struct stat st;
  return !stat(path, &st) && S_ISDIR(st.st_mode);
}

// Closes the folder on every way out, including an exception while a name is stored.
struct folder_closer {
  DIR *dir;
  ~folder_closer() { closedir(dir); }
};
}  // namespace

LumoList<char> files(const char *path, bool is_pattern, unsigned int mode, bool include_path) {
  if (!path || !*path) return files("*", true, mode, include_path);
  // An existing folder wins over a pattern, even when its name contains wildcard characters.
  is_pattern = is_pattern && !is_folder(path);

  // Runs of slashes shrink to one, since the pattern must match paths put together below with
  // single slashes.
  std::string cleaned;
  for (const char *p = path; *p; ++p)
    if (*p != '/' || cleaned.empty() || cleaned.back() != '/') cleaned += *p;

  // The folder opened, the text put before each name ("" for a bare name) and the pattern.
  std::string folder, prefix, pattern;
  if (!is_pattern) {
    if (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
    folder = cleaned;
    prefix = folder == "/" ? "/" : folder + "/";
  } else {
    pattern = cleaned;
    const std::size_t slash = cleaned.rfind('/');
    if (slash == std::string::npos) folder = ".";
    else {
      folder = slash ? cleaned.substr(0, slash) : "/";
      prefix = slash ? folder + "/" : "/";
    }
  }

  LumoList<char> res;
  DIR *const dir = opendir(folder.c_str());
  if (!dir) return res;
  {
    folder_closer closer{dir};
    std::string entry_path;
    while (const struct dirent *const entry = readdir(dir)) {
      const char *const name = entry->d_name;
      if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
      entry_path.assign(prefix).append(name);
      struct stat st;
      if (stat(entry_path.c_str(), &st)) continue;  // broken links too
      const bool is_dir = S_ISDIR(st.st_mode);
      // Mode 0 takes everything that is not a folder, devices and sockets included.
      if (!((mode == 0 && !is_dir) || (mode == 1 && is_dir) || mode == 2)) continue;
      if (is_pattern && fnmatch(pattern.c_str(), entry_path.c_str(), 0)) continue;
      res.insert(Lumo<char>::string(include_path ? entry_path.c_str() : name));
    }
  }
  // readdir gives no fixed order, so sorting makes the result repeatable.
  if (res.size() > 1) std::qsort(res.images(), res.size(), sizeof(Lumo<char>), _sort_files);
  return res;
}

}  // namespace lumo
}  // namespace lumo_library

// The standard library's files joined in name order, as the build joins them before embedding.
#pragma once

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

namespace frov_test {

// Gathers the names and sorts them before reading, since readdir returns entries in no set order.
// A folder or file that cannot be opened makes the whole result empty, not partial.
inline std::string library_files_text() {
  std::vector<std::string> names;
  DIR *const dir = opendir(FROV_STDLIB_DIR);
  if (!dir) return std::string();
  while (const dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // More than five characters: a file called just '.frov' is left out, and size() - 5 cannot
    // wrap.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".frov") == 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string &name : names) {
    std::FILE *const file = std::fopen((std::string(FROV_STDLIB_DIR) + "/" + name).c_str(), "rb");
    if (!file) return std::string();
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, n);
    std::fclose(file);
    // Keeps a last line without a newline from merging with the next file.
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
  }
  return text;
}

}  // namespace frov_test

// Helpers of the file command tests: a folder of files, a clean temporary folder, stand-in programs first
// on PATH.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frov/command_lines.h"
#include "lumo/io/paths.h"

namespace file_folders {

inline std::vector<std::string> entries(const std::string &dir) {
  std::vector<std::string> res;
  if (DIR *d = opendir(dir.c_str())) {
    while (const dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") res.push_back(e->d_name);
    closedir(d);
  }
  std::sort(res.begin(), res.end());
  return res;
}

inline std::string read_bytes(const std::string &path) {
  std::string all;
  if (std::FILE *const f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) all.append(buffer, n);
    std::fclose(f);
  }
  return all;
}

inline void write_bytes(const std::string &path, const std::string &bytes) {
  std::FILE *const f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Replaces each "%s" of text by the next of the given strings.
inline std::string filled(const char *text, std::initializer_list<std::string> parts) {
  std::string res = text;
  std::size_t at = 0;
  for (const std::string &part : parts) {
    at = res.find("%s", at);
    if (at == std::string::npos) break;
    res.replace(at, 2, part);
    at += part.size();
  }
  return res;
}

inline bool has(const frov_test::line_result &res, const std::string &text) {
  return res.console.find(text) != std::string::npos;
}

// A folder for the files of one test, another as the library's temporary folder (left empty
// at the end), and a folder of stand-in programs first on PATH.
class FileFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/frov_sci_files_XXXXXX", temporary[] = "/tmp/frov_sci_temporary_XXXXXX",
         bin[] = "/tmp/frov_sci_bin_XXXXXX";
    _dir = mkdtemp(name);
    _temporary = mkdtemp(temporary);
    _bin = mkdtemp(bin);
    lumo_library::lumo::temporary_path(_temporary.c_str());
    const char *const path = std::getenv("PATH");
    _saved_path = path ? path : "";
    setenv("PATH", (_bin + ":" + _saved_path).c_str(), 1);
    lumo_library::lumo::ffmpeg_path(nullptr, true);
  }
  void TearDown() override {
    EXPECT_EQ(entries(_temporary), std::vector<std::string>());
    setenv("PATH", _saved_path.c_str(), 1);
    lumo_library::lumo::temporary_path(nullptr, true);
    for (const std::string &folder : {_dir, _temporary, _bin}) {
      for (const std::string &e : entries(folder)) std::remove((folder + "/" + e).c_str());
      rmdir(folder.c_str());
    }
  }
  std::string file(const std::string &name) const { return _dir + "/" + name; }
  std::vector<std::string> files() const { return entries(_dir); }
  // A stand-in program; each run appends a line to bin/<name>.runs.
  void program(const std::string &name, const std::string &body) const {
    const std::string path = _bin + "/" + name;
    write_bytes(path, "#!/bin/sh\necho run >> \"" + path + ".runs\"\neval last=\\${$#}\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }
  unsigned int runs(const std::string &name) const {
    const std::string all = read_bytes(_bin + "/" + name + ".runs");
    return (unsigned int)std::count(all.begin(), all.end(), '\n');
  }
  std::string _dir, _temporary, _bin, _saved_path;
};

}  // namespace file_folders

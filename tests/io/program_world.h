// Helpers of the tests of the outside programs (converters, ffmpeg, medcon): stand-in programs first
// on PATH, a fresh temporary folder.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "io_helpers.h"
#include "lumo/io/paths.h"

namespace program_test {

using namespace lumo_library;

inline std::vector<std::string> entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *const dir = opendir(folder.c_str())) {
    while (const dirent *const entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

// PATH holds a folder of stand-ins (then, with keep_system, the system's folders); the temporary
// folder is a fresh one; every outside program's name is found anew.
class world {
 public:
  explicit world(bool keep_system = false) : _saved_tmp(lumo::temporary_path()) {
    const char *const path = std::getenv("PATH");
    _saved_path = path ? path : "";
    mkdir(bin().c_str(), 0755);
    mkdir(tmp().c_str(), 0755);
    mkdir(work().c_str(), 0755);
    setenv("PATH", keep_system ? (bin() + ":" + _saved_path).c_str() : bin().c_str(), 1);
    lumo::temporary_path(tmp().c_str());
    find_programs_again();
  }
  ~world() {
    setenv("PATH", _saved_path.c_str(), 1);
    lumo::temporary_path(_saved_tmp.c_str());
    find_programs_again();
  }
  std::string bin() const { return _dir.file("bin"); }
  std::string tmp() const { return _dir.file("tmp"); }
  std::string work() const { return _dir.file("work"); }
  std::string file(const std::string &name) const { return work() + "/" + name; }
  // A stand-in: its arguments are recorded one a line in bin/<name>.args, $last is its last
  // argument and $out the same without a converter's format prefix, then body runs.
  void program(const std::string &name, const std::string &body) const {
    const std::string path = bin() + "/" + name;
    io_test::write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + path +
                                  ".args\"\neval last=\\${$#}\ncase \"$last\" in PNM:*|PNG:*|JPEG:*) "
                                  "out=${last#*:};; *) out=$last;; esac\n" +
                                  body + "\n");
    chmod(path.c_str(), 0755);
  }
  std::vector<std::string> arguments(const std::string &name) const {
    std::vector<std::string> lines;
    const std::string all = io_test::read_file(bin() + "/" + name + ".args");
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }
  bool has_run(const std::string &name) const { return !access((bin() + "/" + name + ".args").c_str(), F_OK); }
  // Nothing left behind: no temporary file or folder, nothing beside the targets.
  void expect_clean(const std::vector<std::string> &targets = {}) const {
    EXPECT_TRUE(entries(tmp()).empty()) << entries(tmp()).front();
    for (const std::string &name : entries(work())) {
      bool is_expected = false;
      for (const std::string &t : targets) is_expected |= name == t;
      EXPECT_TRUE(is_expected) << "left in the target's folder: " << name;
    }
  }

 private:
  static void find_programs_again() {
    lumo::imagemagick_path(nullptr, true);
    lumo::graphicsmagick_path(nullptr, true);
    lumo::dcraw_path(nullptr, true);
    lumo::ffmpeg_path(nullptr, true);
    lumo::medcon_path(nullptr, true);
  }

  io_test::TempDir _dir;
  std::string _saved_path, _saved_tmp;
};

}  // namespace program_test

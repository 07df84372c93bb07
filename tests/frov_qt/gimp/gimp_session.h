// One GIMP batch session for many test cases: a private profile with the plug-ins installed,
// each case's output collected between its markers.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace frov_qt_test {

struct GimpCase {
  std::string name;
  std::string script;  // Script-Fu body, run between the case's markers
};

class GimpSession {
 public:
  // Runs GIMP once over every case; the whole output stays available. The environment entries
  // ("NAME=value") replace inherited ones of the same name.
  explicit GimpSession(const std::vector<GimpCase> &cases, const std::vector<std::string> &settings = {},
                       const std::vector<std::string> &environment = {});
  // The lines a case produced ("" and a failure when its markers are missing).
  std::string output(const std::string &name) const;
  const std::string &all() const { return _all; }
  // A file GIMP's run left in the profile, read before the profile is removed.
  std::string file(const std::string &relativePath) const;

 private:
  std::string _all;
  std::map<std::string, std::string> _cases;
  std::map<std::string, std::string> _files;
};

}  // namespace frov_qt_test

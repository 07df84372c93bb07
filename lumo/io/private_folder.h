// A folder of one call's own for its temporary files.
#pragma once

#include <string>
#include <vector>

namespace lumo_library {
namespace lumo {

// Made by mkdtemp in the temporary folder, so no other process can have planted or will take a
// name in it; removed with every file in it when the object goes, on every way out. Raises
// LumoIOException when it can not be made.
class private_folder {
 public:
  private_folder();
  ~private_folder();
  private_folder(const private_folder &) = delete;
  private_folder &operator=(const private_folder &) = delete;
  const std::string &path() const { return _path; }
  std::string file(const std::string &name) const { return _path + '/' + name; }
  // The names of its entries, sorted.
  std::vector<std::string> names() const;

 private:
  std::string _path;
};

}  // namespace lumo
}  // namespace lumo_library

// Internal to the library and its tests: random file names drawn from a source of the test's
// own, so that tests can take the names in advance.
#pragma once

#include <string>

namespace lumo_library {
namespace lumo {
namespace testing {
// The function that gives the next name (null: the system's random source again).
void set_random_name_source(std::string (*source)());
}  // namespace testing
}  // namespace lumo
}  // namespace lumo_library

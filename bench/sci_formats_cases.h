// The case sets of bench/sci_formats_bench: each unit of the program registers its cold first
// calls and its dumps for the peers' scripts, so one main serves them all.
#pragma once

#include <string>
#include <vector>

#include "lumo/lumo.h"

namespace sci_formats_bench {

struct case_set {
  // Runs case name once, cold, into ms; false when the name is not this set's or the result is wrong.
  bool (*first_call)(const std::string &name, double &ms);
  // Writes case name's inputs for a peers' script; -1 when the name is not this set's.
  int (*dump)(const std::string &name);
};

inline std::vector<case_set> &case_sets() {
  static std::vector<case_set> sets;
  return sets;
}

struct register_cases {
  explicit register_cases(case_set s) { case_sets().push_back(s); }
};

// The folder of the benchmark files: LUMO_SCI_BENCH_DIR, else /dev/shm.
std::string folder();

// The side of the volume cases, and the volume itself: smooth values with some texture, not all
// whole, made once.
constexpr unsigned int volume_side = 256;
const lumo_library::Lumo<float> &volume();

}  // namespace sci_formats_bench

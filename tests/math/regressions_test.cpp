// Inputs the fuzzer found (tests/math/corpus/regressions): each compiles or fails with the
// library's argument error, in bounded time and memory, and evaluates when it compiles.
#include "math_helpers.h"

#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

using namespace math_test;

TEST(Regressions, FuzzerFindings) {
  // What each finding must give: the start of its error message, or "" when it must compile and
  // evaluate. A new finding gets a row here.
  const std::map<std::string, std::string> outcomes = {
      {"huge_sub_vector", "[frov_math_parser] Lumo<float>::fuzz(): Value accessor '[]': Invalid construction of a "
                          "vector of 300000000 values (exceeds the slot memory)"},
      {"macro_exponential_expansion", "[frov_math_parser] Lumo<float>::fuzz(): When substituting function 'f()': "
                                      "Function 'f()': Macro expansions exceed 16777216 characters"},
      // A read of one channel over runs of points looked at operands only relative reads have.
      {"channel_read_in_runs", ""},
  };
  const std::string folder = std::string(LUMO_TEST_DATA_DIR) + "/../math/corpus/regressions";
  DIR *const dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  const Lumo<float> img = ramp(5, 4, 2, 3);
  unsigned int count = 0;
  lumo::silent_exceptions quiet;
  for (dirent *e = readdir(dir); e; e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const auto outcome = outcomes.find(e->d_name);
    if (outcome == outcomes.end()) {
      ADD_FAILURE() << "no expected outcome for finding " << e->d_name;
      continue;
    }
    std::ifstream file(folder + "/" + e->d_name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ++count;
    Lumo<float> out(img);
    std::string error;
    try {
      parser mp(text.str().c_str(), "fuzz", img, &out);
      mp(1, 2, 1, 0);
      mp.end();
    } catch (const LumoArgumentException &e) {
      error = e.what();
    }
    if (outcome->second.empty()) EXPECT_EQ(error, "") << e->d_name;
    else EXPECT_EQ(error.rfind(outcome->second, 0), 0U) << e->d_name << ": " << error;
  }
  closedir(dir);
  EXPECT_EQ(count, outcomes.size());
  // The two findings, with their messages.
  EXPECT_EQ(error_of("f(x)=f(xf(x)=f(x))+1=;f(1)").rfind("[frov_math_parser] Lumo<float>::fill(): When substituting "
                                                       "function 'f()': Function 'f()': Macro expansions exceed "
                                                       "16777216 characters (infinite recursion?), in expression '",
                                                       0),
            0U);
  EXPECT_EQ(error_of("v=[12,3];v[1,3e8]"), "[frov_math_parser] Lumo<float>::fill(): Value accessor '[]': Invalid "
                                           "construction of a vector of 300000000 values (exceeds the slot memory), "
                                           "in expression '...,3];v[1,3e8]'.");
}

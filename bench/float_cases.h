// Side-by-side cases whose result is one float image: registration, the cold first call and the
// dump of every result for the peers' script to check against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "lumo/lumo.h"

namespace lumo_bench {

struct float_case {
  const char *name;
  std::function<lumo_library::Lumo<float>()> run;  // a first call from the shared inputs
  std::function<bool(const lumo_library::Lumo<float> &)> check;
  std::function<void(lumo_library::Lumo<float> &)> warm;  // a call that reuses the buffer it is given
};

// Registers each case as PREFIX/name: inputs made, the first result checked, then warm calls timed.
inline int register_float_cases(const std::string &prefix, const std::vector<float_case> &cases,
                                void (*make_inputs)()) {
  for (const float_case &c : cases)
    benchmark::RegisterBenchmark((prefix + c.name).c_str(),
                                 [&c, make_inputs](benchmark::State &state) {
                                   make_inputs();
                                   lumo_library::Lumo<float> res = c.run();
                                   if (!c.check(res)) {
                                     state.SkipWithError("wrong result");
                                     return;
                                   }
                                   for (auto _ : state) {
                                     c.warm(res);
                                     benchmark::DoNotOptimize(res._data);
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return 0;
}

// The first call of case NAME, timed after the inputs are made (as the peers get theirs loaded);
// false when there is no such case or its result is wrong.
inline bool float_case_first_call(const std::vector<float_case> &cases, void (*make_inputs)(),
                                  const std::string &name, double &ms) {
  for (const float_case &c : cases) {
    if (name != c.name) continue;
    make_inputs();
    lumo_library::Lumo<float> res;
    ms = timed_ms([&] { res = c.run(); });
    return c.check(res);
  }
  return false;
}

// Every case's result as raw little-endian floats, DIR/<case with '/' as '_'>.raw; the exit status.
inline int dump_float_cases(const char *program, const std::vector<float_case> &cases, const char *dir) {
  for (const float_case &c : cases) {
    const lumo_library::Lumo<float> res = c.run();
    if (!c.check(res)) {
      std::fprintf(stderr, "%s: %s: wrong result\n", program, c.name);
      return 1;
    }
    std::string file = std::string(dir) + "/" + c.name + ".raw";
    for (std::size_t k = std::string(dir).size() + 1; k < file.size(); ++k)
      if (file[k] == '/') file[k] = '_';
    std::FILE *const f = std::fopen(file.c_str(), "wb");
    const bool is_written = f && std::fwrite(res._data, sizeof(float), res.size(), f) == res.size();
    if ((f && std::fclose(f)) || !is_written) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, file.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace lumo_bench

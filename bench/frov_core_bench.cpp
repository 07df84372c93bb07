// Interpreter core speed: constructing an interpreter with the embedded library, parsing
// definition texts of growing size (as the front end's full library text is parsed by every
// filter run), splitting a 1 MB command line, and parsing a 10,000-item selection. Every
// result is checked once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frov/frov.h"

using namespace lumo_library;

namespace {

void check(bool is_right, const char *what) {
  if (!is_right) {
    std::fprintf(stderr, "frov_core_bench: wrong result: %s\n", what);
    std::exit(1);
  }
}

unsigned int command_count(const frov &f) {
  unsigned int n = 0;
  for (unsigned int s = 0; s < 128; ++s) n += f.command_names[s]._count;
  return n;
}

// Definitions shaped like a real library's: a comment block, then a body of several lines,
// about 760 characters per definition in all.
std::string library_text(unsigned int definitions) {
  std::string text = "#@frov\n";
  char line[160];
  for (unsigned int k = 0; k < definitions; ++k) {
    std::snprintf(line, sizeof(line), "#@cli filter_%u : value,_mode={ 0=first | 1=second }\n", k);
    text += line;
    text += "#@cli : Describes what the command does in a line or two of prose, as every command has.\n";
    std::snprintf(line, sizeof(line), "filter_%u : check \"${1=0}>=0\" skip ${2=1}\n", k);
    text += line;
    for (unsigned int l = 0; l < 6; ++l) {
      std::snprintf(line, sizeof(line),
                    "  repeat $! l[$>] if {$2==%u} +. {$1*%u} else *. {1+$1} fi nm. {n}_%u endl done\n", l, k % 97,
                    l);
      text += line;
    }
    text += "\n";
  }
  return text;
}

void BM_ConstructWithEmbeddedLibrary(benchmark::State &state) {
  for (auto _ : state) {
    frov f;
    benchmark::DoNotOptimize(f.command_names);
  }
  frov f;
  check(command_count(f) > 0, "construction");
}

// The cost of parsing a library text of the given number of definitions into fresh tables.
void BM_AddDefinitions(benchmark::State &state) {
  const unsigned int n = (unsigned int)state.range(0);
  const std::string text = library_text(n);
  frov f;
  const auto clear = [&] {
    for (unsigned int s = 0; s < 128; ++s) {
      f.command_names[s].assign();
      f.command_bodies[s].assign();
      f.command_arg_flags[s].assign();
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    clear();
    state.ResumeTiming();
    f.add_commands(text.c_str());
  }
  check(command_count(f) == n, "definitions");
  state.SetBytesProcessed((std::int64_t)state.iterations() * (std::int64_t)text.size());
}

void BM_SplitCommandLine(benchmark::State &state) {
  std::string line;
  for (unsigned int k = 0; line.size() < (1U << 20); ++k)
    line += k % 5 ? "blur[0,-1] 3 " : "echo \"a quoted $text, {with} braces\" ";
  frov f;
  unsigned int items = 0;
  for (auto _ : state) {
    const LumoList<char> list = f.commands_line_to_LumoList(line.c_str());
    items = list._count;
    benchmark::DoNotOptimize(list._images);
  }
  check(items > 100000, "items");
  state.SetBytesProcessed((std::int64_t)state.iterations() * (std::int64_t)line.size());
}

void BM_SelectionOf10000Items(benchmark::State &state) {
  std::string text;
  for (unsigned int k = 0; k < 10000; ++k) text += (k ? "," : "") + std::to_string((k * 7919) % 20000);
  frov f;
  const LumoList<char> names;
  unsigned int selected = 0;
  for (auto _ : state) {
    const Lumo<unsigned int> sel = f.selection2lumo(text.c_str(), 20000, names, "bench");
    selected = (unsigned int)sel.size();
    benchmark::DoNotOptimize(sel._data);
  }
  check(selected == 10000, "selection");
}

}  // namespace

BENCHMARK(BM_ConstructWithEmbeddedLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddDefinitions)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitCommandLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionOf10000Items)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

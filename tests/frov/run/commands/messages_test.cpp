// The messages warn, error, debug and progress, and the call-stack levels of echo, warn and error.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(Messages, WarnAndError) {
  const std::string warning = "[frov]-0./ " + magenta + bold + "*** Warning *** ";
  const std::string forced = warning + "forced" + normal, whole = warning + "2,text" + normal,
                    tab = warning + "a\tb" + normal;
  const line_case cases[] = {
      // "1," prints the warning below level 0; "0," and no flag only from level 0 on.
      {"v - warn 1,forced", {}, {}, nullptr, forced.c_str(), no_error},
      {"v - warn 0,quiet v - warn quiet", {}, {}, nullptr, "", no_error},
      {"warn 2,text", {}, {}, nullptr, whole.c_str(), no_error},
      {"warn a\\tb", {}, {}, nullptr, tab.c_str(), no_error},
      {"v - error boom u after", {}, {}, "*** Error in ./ *** boom", nullptr, "*** Error in ./ *** boom", ""},
      {"v - error a\\tb", {}, {}, nullptr, nullptr, "*** Error in ./ *** a\tb"},
      {"v - error", {}, {}, nullptr, nullptr, "*** Error in ./ *** "},
      // With the `+` prefix these are not the built-in commands.
      {"v - +warn x", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '+warn'."},
      {"v - +error x", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '+error'."},
      {"v - +echo x", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '+echo'."},
      {"v - +print", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '+print'."},
      // progress is matched on the whole item: with a selection it is no command.
      {"v - progress[0] 5", {image(1, 1, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Unknown command or filename 'progress[0]'."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Messages, CallStackLevels) {
  const std::string bare = "text", warned = magenta + bold + "w" + normal;
  const line_case cases[] = {
      // An empty selection prints the message alone; levels choose the call-stack entries shown.
      {"echo[] text", {}, {}, nullptr, bare.c_str(), no_error},
      {"echo[0] text", {image(1, 1, 1, 1)}, {}, nullptr, "[frov]-1./ text", no_error},
      {"warn[] w", {}, {}, nullptr, warned.c_str(), no_error},
      {"echo[1] text", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'echo': Invalid selection [1] (contains indice '1', not in range -1...0)."},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(Messages, Debug) {
  // An item that only becomes `debug` by substitution turns debug mode on from the next item.
  const line_result res = run_line("_d=debug ${_d} u 1");
  EXPECT_FALSE(res.is_error) << res.error;
  EXPECT_EQ(res.console.find("Item '${_d}'"), std::string::npos) << res.console;
  EXPECT_NE(res.console.find("Item 'u', selection"), std::string::npos) << res.console;
}

TEST(Messages, Progress) {
  struct progress_case {
    const char *line;
    float progress;
    const char *log, *error;
  };
  const progress_case cases[] = {
      {"progress 42.5", 42.5f, "[frov]-0./ Set progress indice to 42.5%.", nullptr},
      {"progress -5", -1, "[frov]-0./ Disable progress indice.", nullptr},
      {"progress 250", 100, "[frov]-0./ Set progress indice to 100%.", nullptr},
      {"progress -inf", -1, "[frov]-0./ Disable progress indice.", nullptr},
      // A failed progress leaves the value as it was.
      {"progress 7 progress nan", 7, nullptr, "*** Error in ./ *** Command 'progress': Invalid argument 'nan'."},
      {"progress 7 progress 5%", 7, nullptr, "*** Error in ./ *** Command 'progress': Invalid argument '5%'."},
      {"progress", -1, nullptr, "*** Error in ./ *** Command 'progress': Invalid argument ''."},
  };
  for (const progress_case &c : cases) {
    frov interpreter;
    LumoList<float> images;
    LumoList<char> names;
    float progress = 3;
    lumo_test::ConsoleCapture capture;
    std::string error;
    try {
      interpreter.run(c.line, images, names, &progress);
    } catch (const frov_exception &e) {
      error = e.what();
    }
    EXPECT_EQ(progress, c.progress) << c.line;
    if (c.log) EXPECT_EQ(log_of(capture.text()), c.log) << c.line;
    EXPECT_EQ(error, c.error ? c.error : "") << c.line;
  }
}

// The run frame and the item loop: runs and their guard, names completed to the images, line
// information, the checks before every item, the abort, and the end of a run.
#include <string>

#include "frov/command_lines.h"
#include "frov/run/item.h"

using namespace frov_test;

TEST(ItemLoop, Lines) {
  const std::string missing_done = "*** Error in ./*repeat/ *** A 'done' command is missing, before return point.";
  const line_case cases[] = {
      // Nothing to run: no start line either.
      {"", {}, {}, "", "", no_error},
      // Names follow the images: missing ones are "[unnamed]", surplus ones go.
      {"u 0", {image(1, 1, 1, 1, {5}), image(1, 1, 1, 1, {6})}, {image(1, 1, 1, 1, {5}), image(1, 1, 1, 1, {6})}, "0"},
      // A command without argument followed by another command runs both.
      {"print u 1", {}, {}, "1", nullptr, no_error},
      // The last item's argument is the empty text.
      {"u", {}, {}, "", nullptr, no_error},
      // Unclosed blocks at the end of a run.
      {"repeat 2 u x", {}, {}, nullptr, nullptr, missing_done.c_str()},
      {"if 1 u x", {}, {}, nullptr, nullptr, "*** Error in ./*if/ *** A 'endif' command is missing, before return point."},
      {"do u x", {}, {}, nullptr, nullptr, "*** Error in ./*do/ *** A 'while' command is missing, before return point."},
      {"for 1 u x", {}, {}, nullptr, nullptr, "*** Error in ./*for/ *** A 'done' command is missing, before return point."},
      // The first items set the level: the start line is not written.
      {"v - u 3", {}, {}, "3", nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

TEST(ItemLoop, NamesAreMadeAsLongAsTheImageList) {
  for (unsigned int nb_names : {0U, 1U, 2U, 5U}) {
    LumoList<float> images(2);
    LumoList<char> names;
    for (unsigned int k = 0; k < nb_names; ++k) Lumo<char>::string(k ? "b" : "a").move_to(names);
    frov interpreter;
    interpreter.verbosity_level = -1;
    interpreter.run("u $!", images, names);
    ASSERT_EQ(names._count, 2U) << nb_names;
    EXPECT_STREQ(names[0]._data, nb_names >= 1 ? "a" : "[unnamed]");
    EXPECT_STREQ(names[1]._data, nb_names >= 2 ? "b" : "[unnamed]");
    EXPECT_STREQ(interpreter.status_text._data, "2");
  }
}

TEST(ItemLoop, StartAndEndLines) {
  const line_result res = run_line("u 1", {image(1, 1, 1, 1)});
  EXPECT_EQ(res.console,
            "[frov]-1./ Start FROV interpreter.\n[frov]-1./ Set status to '1'.\n[frov]-1./ End FROV interpreter.\n");
  EXPECT_EQ(run_line("v - u 1").console, "");
  // The level of the first item holds for the start line: one more is very verbose.
  EXPECT_EQ(run_line("v 1 u 1").console,
            "[frov]-0./ Start FROV interpreter.\n[frov]-0./ Set verbosity level to 1.\n"
            "[frov]-0./ Set status to '1'.\n[frov]-0./ End FROV interpreter.\n");
}

TEST(ItemLoop, LineInformation) {
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images;
  LumoList<char> names;
  Lumo<char>::string("f.frov").move_to(interpreter.command_files);
  // Line 0x1a of file 0 before `if`, line 0x1b between `repeat` and its argument.
  LumoList<char> items = text_list({"\x01" "1a,0", "if", "1", "u", "a", "repeat", "\x01" "1b", "1", "check", "0"});
  const frov_exception e = exception_of([&] {
    unsigned int position = 0;
    unsigned int sizes[128] = {0};
    interpreter.call_stack = text_list({"."});
    interpreter.debug_info_known = false;
    interpreter._run(items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr);
  });
  // The line of `repeat` is 0x1a: information met between it and its argument applies later.
  EXPECT_STREQ(e.what(),
               "*** Error in ./*if#26/*repeat#26/ (file 'f.frov', line #27) *** Command 'check': Expression '0' is false (and "
               "no file with this name exists).");
  EXPECT_STREQ(interpreter.call_stack[1]._data, "*if#26");
  EXPECT_STREQ(interpreter.call_stack[2]._data, "*repeat#26");
}

TEST(ItemLoop, OnlyLineInformation) {
  frov interpreter;
  LumoList<float> images;
  LumoList<char> names;
  LumoList<char> items = text_list({"\x01" "5", "\x01" "7,1"});
  unsigned int position = 0, sizes[128] = {0};
  lumo_test::ConsoleCapture capture;
  interpreter._run(items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr);
  EXPECT_EQ(position, 2U);
  EXPECT_EQ(interpreter.debug_file_index, 1U);
  EXPECT_TRUE(interpreter.debug_info_known);
}

TEST(ItemLoop, CallStackOverflow) {
  // Each level of the nested line runs the line again one scope deeper.
  const line_result res = run_line("_r=\"\\${\\$_r}\" ${$_r}");
  EXPECT_TRUE(res.is_error);
  EXPECT_NE(res.error.find("*** Call stack overflow (infinite recursion?)."), std::string::npos) << res.error;
}

TEST(ItemLoop, FatalErrorsSendToTheReadme) {
  // What no command line can cause: lists of a thread whose names went missing, an empty call stack.
  const std::string readme = " Please report this problem (see 'Reporting problems' in the README).";
  frov interpreter;
  interpreter.verbosity_level = -1;
  const LumoList<char> items = interpreter.commands_line_to_LumoList("u 1");
  LumoList<float> images;
  LumoList<char> names;
  Lumo<float>(1, 1, 1, 1, 0.0f).move_to(images);
  unsigned int sizes[128] = {0};
  unsigned int position = 0;
  at_top_level(interpreter);
  interpreter.thread_shared_images = &images;
  const std::string mismatch = error_of(
      [&] { interpreter._run(items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr); });
  EXPECT_EQ(mismatch, "*** Error in ./ *** FROV encountered a fatal error (images (1) and images names (0) have "
                      "different size)." + readme);
  interpreter.thread_shared_images = nullptr;
  interpreter.call_stack.assign();
  position = 0;
  const std::string empty_stack = error_of(
      [&] { interpreter._run(items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr); });
  const std::string tail = "FROV encountered a fatal error (empty call stack)." + readme;
  EXPECT_EQ(empty_stack.substr(empty_stack.size() - std::min(empty_stack.size(), tail.size())), tail) << empty_stack;
}

TEST(ItemLoop, AbortEndsTheRunQuietly) {
  for (const int verbosity : {0, 1}) {
    frov interpreter;
    interpreter.verbosity_level = verbosity;
    LumoList<float> images;
    LumoList<char> names;
    bool abort = true;
    lumo_test::ConsoleCapture capture;
    interpreter.run("u 1 u 2", images, names, nullptr, &abort);
    EXPECT_EQ(interpreter.status_text._data, nullptr);
    EXPECT_TRUE(interpreter.quit_requested);
    const std::string console = capture.text();
    EXPECT_EQ(console.find("Abort FROV interpreter (caught abort signal).") != std::string::npos, verbosity > 0)
        << console;
    EXPECT_EQ(console.find("End FROV interpreter."), std::string::npos);
  }
}

TEST(Runs, OneRunAtATime) {
  frov interpreter;
  interpreter.verbosity_level = -1;
  interpreter.running = true;
  interpreter.status_text = Lumo<char>::string("kept");
  LumoList<float> images;
  LumoList<char> names;
  const frov_exception e = exception_of([&] { interpreter.run("u 1", images, names); });
  const std::string expected = lumo_test::format("*** Error in ./ *** An instance of FROV interpreter %p is already running.",
                                                 (void *)&interpreter);
  EXPECT_EQ(std::string(e.what()), expected);
  EXPECT_TRUE(interpreter.running);
  EXPECT_STREQ(interpreter.status_text._data, "kept");

  // A run that fails ends as any run does: the next one is accepted.
  interpreter.running = false;
  EXPECT_TRUE(exception_of([&] { interpreter.run("check 0", images, names); }).what()[0]);
  EXPECT_FALSE(interpreter.running);
  interpreter.run("u 2", images, names);
  EXPECT_STREQ(interpreter.status_text._data, "2");
}

TEST(Runs, ResetOfEveryRun) {
  frov interpreter;
  interpreter.verbosity_level = -1;
  float progress = 50;
  LumoList<float> images;
  LumoList<char> names;
  interpreter.run("u $/", images, names, &progress);
  EXPECT_EQ(progress, -1);
  EXPECT_STREQ(interpreter.status_text._data, "./");
  // Variables and the level stay from one run to the next; the status does not.
  interpreter.run("x=4", images, names);
  EXPECT_EQ(interpreter.status_text._data, nullptr);
  interpreter.run("u $x", images, names);
  EXPECT_STREQ(interpreter.status_text._data, "4");
  EXPECT_EQ(interpreter.verbosity_level, -1);
  // "debug", alone or after one dash, anywhere in the line, turns debug mode on from the start.
  for (const char *line : {"u 1 u -debug", "u debug", "u 1 u debug u 2"}) {
    lumo_test::ConsoleCapture capture;
    interpreter.run(line, images, names);
    EXPECT_NE(capture.text().find("Start FROV interpreter (in debug mode)."), std::string::npos) << line;
  }
  for (const char *line : {"u --debug", "u debugx"}) {
    lumo_test::ConsoleCapture capture;
    interpreter.run(line, images, names);
    EXPECT_EQ(capture.text().find("debug mode"), std::string::npos) << line;
  }
}

TEST(Runs, ConstructorsRunTheirLine) {
  {
    lumo_test::ConsoleCapture capture;
    frov interpreter("v - _x=3 u 5");
    EXPECT_STREQ(interpreter.status_text._data, "5");
    EXPECT_STREQ(interpreter.set_variable("_x", "", '.'), "3");
  }
  {
    LumoList<float> images(1);
    LumoList<char> names;
    lumo_test::ConsoleCapture capture;
    frov interpreter("v - u $!", images, names, "foo : u 1");
    EXPECT_STREQ(interpreter.status_text._data, "1");
    EXPECT_EQ(names._count, 1U);
  }
  // A failing line fails the construction, after its own line.
  lumo_test::ConsoleCapture capture;
  const frov_exception e = exception_of([] { frov interpreter("check 0"); });
  EXPECT_STREQ(e.what(), "*** Error in ./ *** Command 'check': Expression '0' is false (and no file with this name exists).");
  EXPECT_NE(capture.text().find("Abort FROV interpreter (caught exception).\n"), std::string::npos);
}

// The images a top-level run changed last and left unshown, on the command-line host.
std::string results_shown(const char *line, LumoList<float> &images, LumoList<char> &names, bool is_shown) {
  frov interpreter;
  const LumoList<char> items = interpreter.commands_line_to_LumoList(line);
  at_top_level(interpreter).images_shown = is_shown;
  unsigned int position = 0, sizes[128] = {0};
  lumo_test::ConsoleCapture capture;
  interpreter._run(items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr);
  EXPECT_TRUE(interpreter.images_shown) << line;
  return capture.text();
}

TEST(Runs, EndOfRunDisplayOnTheCommandLineHost) {
  const Lumo<float> object = image_of(image(1, 17, 1, 1, {76.5f, 117.5f, 109.5f, 111.5f, 51.5f, 100.5f, 1, 1, 0, 0, 0, 1, 0, 200, 200, 200, 1}));
  const Lumo<float> plain(2, 1, 1, 1, 0.0f);
  {
    // 3D objects and other images are described apart; image 0 decides which come first.
    LumoList<float> images;
    images.insert(plain).insert(object);
    LumoList<char> names;
    const std::string console = results_shown("_host=cli", images, names, false);
    const std::size_t shown_images = console.find("Display image [0] (console output only, no display available).\n"),
                      shown_objects = console.find("Display 3D object [1] (skipped, no display available).");
    EXPECT_NE(shown_images, std::string::npos) << console;
    EXPECT_NE(shown_objects, std::string::npos) << console;
    EXPECT_LT(shown_images, shown_objects);
  }
  {
    LumoList<float> images;
    images.insert(object).insert(plain).insert(plain);
    LumoList<char> names;
    const std::string console = results_shown("_host=cli", images, names, false);
    EXPECT_LT(console.find("Display 3D object [0]"), console.find("Display images [1,2]")) << console;
  }
  // Shown images are not shown again; another host shows nothing.
  for (const auto &c : {std::make_pair("_host=cli", true), std::make_pair("_host=gimp", false)}) {
    LumoList<float> images;
    images.insert(plain);
    LumoList<char> names;
    EXPECT_EQ(results_shown(c.first, images, names, c.second).find("Display"), std::string::npos) << c.first;
  }
}

TEST(ItemLoop, DebugTraces) {
  // An item "debug" anywhere in the line switches the traces on from the first item.
  const std::string console = run_line("x=$! u debug", {image(1, 1, 1, 1)}).console;
  const std::string green = "\033[0;32;59m", normal = "\033[0;0;0m";
  for (const std::string &trace :
       {std::string("[frov]-1./ Start FROV interpreter (in debug mode).\n"),
        green + "<frov>-1./ Initial command line: 'x=$! u debug'." + normal,
        green + "<frov>-1./ \033[1mEnter scope './'." + normal,
        green + "<frov>-1./ Item 'x=$!' -> 'x=1', selection [].",
        green + "<frov>-1./ Item 'u', selection [0].",
        green + "<frov>-1./ Command 'status': arguments = 'debug'.",
        green + "<frov>-1./ \033[1mExit scope './'." + normal + "\n"})
    EXPECT_NE(console.find(trace), std::string::npos) << trace << "\nin:\n" << console;
  // A nested line that is empty returns at once.
  EXPECT_NE(run_line("u ${\\ } debug").console.find("Return from empty function '*substitute/'."), std::string::npos);
}

TEST(ItemLoop, LibraryMessagesInTheInterpretersWords) {
  const struct {
    const char *what, *shown;
  } cases[] = {
      {"[frov_math_parser] Lumo<float>::fill(): Bad.", "frov<float>::fill(): Bad."},
      {"[instance(1,2,3,4,0x0,shared)] Lumo<float>::blur(): x", "[instance(1,2,3,4,0x0,shared)] frov<float>::blur(): x"},
      {"[instance(2,16,0x0)] LumoList<char>::remove(): y", "[instance(2,16,0x0)] frovList<char>::remove(): y"},
      {"lumo::fopen(): Failed. Lumo3d stays, lumo_x too", "frov::fopen(): Failed. Lumo3d stays, lumo_x too"},
      {"[frov_math_parser]no blank", "[frov_math_parser]no blank"},
  };
  for (const auto &c : cases) EXPECT_EQ(frov_run::library_message(c.what), c.shown) << c.what;
}

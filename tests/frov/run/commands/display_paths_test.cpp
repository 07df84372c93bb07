// The commands that need a display, as they answer without one: windows, viewers, waits, the
// cursor, screenshots, selections and cameras; and folder listings.
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {
// Runs the display commands where no display is available and checks what they still do: most
// write their log line and mark the work as skipped, the image viewers and plots describe their
// content on the console, and screen and camera fail after logging. The images named in the
// selection stay as they were. Many checks compare only the start of a text, because a description
// or detail follows it. The last test lists a temporary folder that it creates and removes itself.
const char *const skipped = " (skipped, no display available).";
// The console text of a line run on one 3x1 image named "a".
std::string log_on_one(const char *line) { return log_of(run_line(line, {image(3, 1, 1, 1, {1, 2, 3}, "a")}).console); }
}  // namespace

TEST(DisplayPaths, Windows) {
  // Built in a named array before the table, so that the pointers taken with c_str() stay valid
  // while the loop runs.
  const std::string logs[] = {std::string("[frov]-1./ Display image [0] in display window [0]") + skipped,
                              std::string("[frov]-2./ Display images [0,1] in display window [1]") + skipped,
                              std::string("[frov]-0./ Display image [] in display window [9]") + skipped};
  // The window number comes from the digit in the command name and is 0 for plain 'window'. The
  // bracket after a command selects images, so 'w9[]' logs an empty list for window 9.
  const line_case cases[] = {
      {"window", {image(1, 1, 1, 1)}, {}, nullptr, logs[0].c_str(), no_error},
      {"w1 100,50,1,0,10,10,title", {image(1, 1, 1, 1), image(1, 1, 1, 1)}, {}, nullptr, logs[1].c_str(), no_error},
      {"w9[] 0", {}, {}, nullptr, logs[2].c_str(), no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  // A size below -1 is not accepted: it runs as the next item.
  EXPECT_EQ(run_line("w -2").error.rfind("*** Error in ./ *** Unknown command or filename '-2'", 0), 0U);
  // w10 is no window command, and window1 only a command form (a custom command of that name).
  EXPECT_EQ(run_line("w10").error.rfind("*** Error in ./ *** Unknown command or filename 'w10'", 0), 0U);
  EXPECT_EQ(run_line("window1").error.rfind("*** Error in ./ *** Unknown command or filename 'window1'", 0), 0U);
}

TEST(DisplayPaths, Viewers) {
  // The image viewer describes on the console, from the point asked, clamped to the image.
  const std::string display = log_on_one("display 200,0,0");
  // The image is 3 wide, so x=200 is clamped to the last column, 2. The description that follows
  // is left out of this comparison.
  EXPECT_EQ(display.rfind("[frov]-1./ Display image [0], from point (2,0,0) (console output only, no display available).\n",
                          0),
            0U)
      << display;
  EXPECT_NE(display.find("[0] = 'a'"), std::string::npos) << display;
  // Half of the last index 2 is column 1; the other axes have a single pixel and stay at 0.
  EXPECT_EQ(log_on_one("d 50%,50%,50%").rfind("[frov]-1./ Display image [0], from point (1,0,0) (console", 0), 0U);
  // An empty axis clamps to 0.
  EXPECT_EQ(log_of(run_line("d 5,5,5", {image(0, 0, 0, 0)}).console)
                .rfind("[frov]-1./ Display image [0], from point (0,0,0) (console", 0),
            0U);
  // Large positions are clamped but a negative one is not: -1 is no argument of 'd' and runs as
  // the next item.
  const line_result refused = run_line("d -1", {image(3, 1, 1, 1)});
  EXPECT_EQ(refused.error.rfind("*** Error in ./ *** Unknown command or filename '-1'", 0), 0U) << refused.error;
  // A full comparison, unlike those above: with nothing selected, no description may follow the
  // log line.
  EXPECT_EQ(log_of(run_line("d[]").console), "[frov]-0./ Display image [].");

  // Plots: of the images, or of a formula sampled 65536 times over -4..4.
  EXPECT_EQ(log_on_one("plot 0,0").rfind("[frov]-1./ Plot image [0] (console output only, no display available).\n", 0),
            0U);
  // The 0.2 does not reduce the sampling, which stays at 65536 points; the call with 3 further
  // down gets three points.
  const std::string formula = log_on_one("plot 'x',0.2");
  EXPECT_EQ(formula.rfind("[frov]-1./ Plot image [0] (console output only, no display available).\n", 0), 0U);
  EXPECT_NE(formula.find("[0] = '[Plot of 'x']'"), std::string::npos) << formula;
  EXPECT_NE(formula.find(" = (1,65536,1,1) "), std::string::npos) << formula;
  // The step is 8/65535, about 0.00012, so the second sample is -3.99988. Both ends of the range
  // are sampled.
  EXPECT_NE(formula.find(" = (-4;-3.99988;"), std::string::npos) << formula;
  EXPECT_NE(formula.find(" = -4, "), std::string::npos) << formula;
  // Three points over the range 0 to 1 given by the last two numbers: 0, 0.5 and 1.
  EXPECT_NE(log_on_one("plot 'x',3,1,1,0,1").find(" = (0;0.5;1)."), std::string::npos);

  // 3D objects: checked first, then skipped.
  EXPECT_EQ(log_on_one("display3d[]"), "[frov]-1./ Display 3D object [].");
  // A plain 3x1 image is no 3D object, so the command fails instead of logging a skip. The
  // comparison ends at the bracket, before the reason.
  const line_result invalid = run_line("d3d", {image(3, 1, 1, 1)});
  EXPECT_EQ(invalid.error.rfind("*** Error in ./ *** Command 'display3d': Invalid 3D object [0] in selected image [0] (", 0),
            0U)
      << invalid.error;
}

// In wait and cursor the bracket selects windows, not images, and without one wait names all ten.
TEST(DisplayPaths, WaitCursorScreenSelectCamera) {
  // Taken before the wait so that the pause itself is measured. Only a lower bound is checked
  // below, since a busy machine may take longer; the steady clock is not moved by changes of the
  // system time.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(log_on_one("wait 30"), "[frov]-1./ Wait for 30 milliseconds according to display windows [0,1,2,(...),7,8,9].");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // A minus sign adds the flush of pending events; the pause is then the number without its sign,
  // 20 milliseconds.
  EXPECT_EQ(log_on_one("wait[1,3] -20"),
            "[frov]-1./ Flush display events of display windows [1,3] and wait for 20 milliseconds.");
  // Without a number, or with 0, nothing is open and the wait ends at once.
  EXPECT_EQ(log_on_one("wait[2]"), "[frov]-1./ Wait for user events on display window [2].");
  EXPECT_EQ(log_on_one("wait 0"), "[frov]-1./ Wait for user events on display windows [0,1,2,(...),7,8,9].");
  EXPECT_EQ(log_on_one("cursor[0] 0"), std::string("[frov]-1./ Hide mouse cursor for display window [0]") + skipped);
  // cursor takes 0 here but not 2, so 2 is left to run as the next item.
  const line_result cursor = run_line("cursor 2");
  EXPECT_TRUE(ran_as_next_item(cursor, "2")) << cursor.console << cursor.error;

  const line_result screen = run_line("screen 0,0,50%,50%");
  // The log line is written before the display is opened, so it is present even though the command
  // then fails.
  EXPECT_EQ(log_of(screen.console).rfind("[frov]-0./ Take screenshot, with coordinates (0,0) - (50%,50%).\n", 0), 0U);
  EXPECT_EQ(screen.error, "*** Error in ./ *** Command 'screen': LumoDisplay::screen_width(): Failed to open X11 display.");
  // The failed screenshot must not leave an empty image in the list.
  EXPECT_TRUE(screen.images.is_empty());

  // The first number picks the shape, 0 for a point and 2 for a rectangle, and 4 is out of range.
  // The next three are the starting point, each 50% when not given. Unlike the viewers, select
  // refuses bad values itself: a coordinate of -1, or 2 as the value after the point, is an
  // invalid argument and not a next item.
  const line_case cases[] = {
      {"select 0", {image(3, 1, 1, 1, {1, 2, 3}, "a")}, {image(3, 1, 1, 1, {1, 2, 3}, "a")}, nullptr,
       "[frov]-1./ Select point in image [0] in interactive mode, from point (50%,50%,50%) (skipped no display "
       "available).",
       no_error},
      {"+select 2,1,2%,3,0,1", {image(3, 1, 1, 1)}, {image(3, 1, 1, 1)}, nullptr,
       "[frov]-1./ Select rectangle in image [0] in interactive mode, from point (1,2%,3) (skipped no display "
       "available).",
       no_error},
      {"select 4", {image(1, 1, 1, 1)}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'select': Invalid argument '4'.",
       "select"},
      {"select 0,-1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Command 'select': Invalid argument '0,-1'."},
      {"select 0,1,2,3,2", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'select': Invalid argument '0,1,2,3,2'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // The capture is tried after the log line, and fails.
  EXPECT_EQ(log_of(run_line("camera 0,0").console).rfind("[frov]-0./ Release camera #0.\n", 0), 0U);
  // The values are camera, image count, frames to skip, width and height. A count of 0, as in the
  // line before, releases the camera instead.
  EXPECT_EQ(log_of(run_line("camera 1,1,2,640,480").console)
                .rfind("[frov]-0./ Insert 1 image from camera #1, with 2 frames skipping and resolution 640x480.\n", 0),
            0U);
  // A resolution of 0,0 means none was asked for, so the log sentence ends after the skipped
  // frames.
  const line_result camera = run_line("camera 0,1,0,0");
  EXPECT_EQ(log_of(camera.console).rfind("[frov]-0./ Insert 1 image from camera #0, with 0 frames skipping.", 0), 0U);
  // This text belongs to a build without lumo_use_opencv; the test expects to run on such a build.
  EXPECT_EQ(camera.error,
            "*** Error in ./ *** Command 'camera': [instance(0,0,0,0,(nil),non-shared)] frov<float>::load_camera(): "
            "This function requires the OpenCV library to run (macro 'lumo_use_opencv' must be defined).");
  // The raw console text is searched here, because the progress counter starts with a carriage
  // return. It announces the first of three frames although the capture fails.
  const line_result frames = run_line("camera 0,3");
  EXPECT_NE(frames.console.find("\n\r  > Image 1/3        "), std::string::npos) << frames.console;
}

TEST(DisplayPaths, Files) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char folder[] = "/tmp/frov_files_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // The names carry a comma and a dollar sign, characters with a meaning in command lines, to show
  // how the listing protects them.
  for (const char *name : {"b.png", "a,1.png", "$x"}) std::fclose(std::fopen((dir + "/" + name).c_str(), "w"));
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  // Mode 0 lists files and mode 1 folders, by name only; mode 3 lists files with their path, and
  // without a mode the folder also comes with its path. A search that finds nothing gives an empty
  // status and no error. The literals are broken after \x1a because a hexadecimal escape would
  // otherwise take in the digit 1 that follows.
  const struct {
    std::string argument, status;
  } cases[] = {
      {"1," + dir, "sub"},
      // Names are protected: the comma inside a name stays apart from the separators.
      {"0," + dir, "\x17x,a\x1a" "1.png,b.png"},
      {"3," + dir + "/*.png", dir + "/a\x1a" "1.png," + dir + "/b.png"},
      {dir + "/s*", dir + "/sub"},
      {"7,x", ""},
      {"2," + dir + "/nothing*", ""},
  };
  for (const auto &c : cases) {
    const line_result res = run_line(("files " + c.argument).c_str());
    EXPECT_FALSE(res.is_error) << res.error;
    EXPECT_EQ(res.status, c.status) << c.argument;
  }
  EXPECT_EQ(log_of(run_line(("files 1," + dir).c_str()).console),
            "[frov]-0./ Get list of folders from location '" + dir + "'.");
  // The EXPECT checks above do not leave the test when they fail, so the folder is removed in that
  // case too. Its odd file names never reach the shell, which sees only the folder's own path.
  std::system(("rm -rf '" + dir + "'").c_str());
}

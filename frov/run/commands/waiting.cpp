// Waiting, cursor, screenshots, selection, camera and folder listings. Without a display screen
// the cursor and selection only log that they skipped, and screenshots end with the display
// window's error.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "frov/core/shared_lists.h"
#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"
#include "lumo/io/folder_listing.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Sleeps for ms milliseconds on the run's thread; an abort ends the sleep early.
void sleep_for(unsigned int ms) {
  const bool *const is_abort = frov::abort_ptr(nullptr);
  // A fixed deadline on a clock that is not adjusted: late wake-ups of the single slices do not
  // add up.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Tested before the time, so an abort is noticed even when ms is 0.
    if (*is_abort) throw LumoAbortException();
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    // Slices of at most 50 ms bound how long an abort can go unnoticed. A wait of 120 ms sleeps
    // about 50, 50 and 20.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(50)));
  }
}

// The windows an item names: its selection, or all ten windows when it has none; with their
// text for log lines.
void select_windows(frame &f) {
  // A selection that was given is left as it is, along with its text.
  if (f.is_explicit_selection) return;
  f.selection.assign(1, 10);
  for (unsigned int k = 0; k < 10; ++k) f.selection[k] = k;
  if (f.is_verbose) f.interpreter.selection2string(f.selection, LumoList<char>::const_empty(), 1, f.selection_text);
}

// Blocks until one of the windows has an event or all of them are closed.
void wait_for_events(LumoDisplay *const *w, unsigned int n) {
  // LumoDisplay::wait takes the windows as separate arguments, so the array is spread out by
  // count. The pointers must be valid for all n entries; a count of 0 or above 10 returns at once.
  switch (n) {
    case 1: LumoDisplay::wait(*w[0]); break;
    case 2: LumoDisplay::wait(*w[0], *w[1]); break;
    case 3: LumoDisplay::wait(*w[0], *w[1], *w[2]); break;
    case 4: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3]); break;
    case 5: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4]); break;
    case 6: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4], *w[5]); break;
    case 7: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4], *w[5], *w[6]); break;
    case 8: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4], *w[5], *w[6], *w[7]); break;
    case 9: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4], *w[5], *w[6], *w[7], *w[8]); break;
    case 10: LumoDisplay::wait(*w[0], *w[1], *w[2], *w[3], *w[4], *w[5], *w[6], *w[7], *w[8], *w[9]); break;
    default: break;
  }
}

// A screen coordinate: the nearest integer, or the end of the integers that it lies beyond (the
// grab is clipped to the screen anyway).
int screen_coordinate(double value) {
  int res;
  // A value such as 1e12 does not fit and becomes INT_MAX, -1e12 becomes INT_MIN.
  if (nearest_int(value, res)) return res;
  return value > 0 ? INT_MAX : INT_MIN;
}

}  // namespace

bool run_wait(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  select_windows(f);
  float value;
  unsigned int delay = 0;
  // The sign chooses the kind of wait and the magnitude is the delay: "-500" gives 500 with a
  // flush. A number whose magnitude does not fit counts as no number, so it stays unconsumed and
  // the command waits for events. value is unset when read_float fails, so it must be read behind
  // is_number.
  const bool is_number = read_float(f.argument(), value) &&
                         (value >= 0 ? nearest_uint(value, delay) : nearest_uint(-(double)value, delay));
  const unsigned int n = f.selection_size();
  // With several windows, the first one selected times the wait. It may be missing or not open,
  // hence the two tests.
  LumoDisplay *const first = n ? &fr.instant_windows[f.selection[0]] : nullptr;
  const bool is_first_open = first && !first->is_empty();
  // Zero is consumed as well, although it then takes the last branch and waits for events.
  if (is_number) f.consume_argument();
  if (is_number && value > 0) {
    fr.print(f.images, nullptr, "Wait for %g milliseconds according to display window%s.", (double)delay,
             f.selection_text._data);
    // Other threads run their items meanwhile.
    const frov_core::shared_lists_released released;
    // An open window paces the wait with its own timer. Without one, sleep_for is used, which
    // watches for an abort.
    if (is_first_open) lumo::_wait(delay, first->timer);
    else sleep_for(delay);
  } else if (is_number && value < 0) {
    fr.print(f.images, nullptr, "Flush display events of display window%s and wait for %g milliseconds.",
             f.selection_text._data, (double)delay);
    // All selected windows are flushed before the shared lists are released; the release covers
    // just the wait that follows.
    for (unsigned int k = 0; k < n; ++k) fr.instant_windows[f.selection[k]].flush();
    const frov_core::shared_lists_released released;
    if (is_first_open) lumo::_wait(delay, first->timer);
    else lumo::wait(delay);
  } else {
    fr.print(f.images, nullptr, "Wait for user events on display window%s.", f.selection_text._data);
    // Guards the array of ten and the cases of wait_for_events. Any other count logs the line and
    // goes on without waiting.
    if (n >= 1 && n <= 10) {
      LumoDisplay *windows[10];
      // The pointers are collected while the lists are still held, before the release below.
      for (unsigned int k = 0; k < n; ++k) windows[k] = &fr.instant_windows[f.selection[k]];
      const frov_core::shared_lists_released released;
      wait_for_events(windows, n);
    }
  }
  return true;
}

bool run_cursor(frame &f) {
  if (f.is_plus) return false;
  select_windows(f);
  const char *const arg = f.argument();
  bool is_shown = true;
  // Only the exact texts "0" and "1" belong to this command. Anything else stays unconsumed, and
  // the cursor is shown.
  if ((*arg == '0' || *arg == '1') && !arg[1]) {
    is_shown = *arg == '1';
    f.consume_argument();
  }
  // Tested after the argument is consumed, so the items that follow are read the same way with and
  // without a display.
  if (!frov::is_display_available) {
    f.interpreter.print(f.images, nullptr, "%s mouse cursor for display window%s (skipped, no display %s).",
                        is_shown ? "Show" : "Hide", f.selection_text._data, "available");
    return true;
  }
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    LumoDisplay &disp = f.interpreter.instant_windows[f.selection[k]];
    // A window that was never opened or has been closed is passed over, though the log line still
    // names the whole selection.
    if (disp.is_empty() || disp.is_closed) continue;
    if (is_shown) disp.show_mouse();
    else disp.hide_mouse();
  }
  f.interpreter.print(f.images, nullptr, "%s mouse cursor for display window%s.", is_shown ? "Show" : "Hide",
                      f.selection_text._data);
  return true;
}

bool run_screen(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  char t[4][256], end;
  double v[4];
  bool is_percent[4];
  // The coordinates are kept as text so that the log can repeat them as typed. The sets exclude
  // the comma, which separates them, and the trailing %c refuses anything after the fourth.
  bool is_accepted = std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0],
                                 t[1], t[2], t[3], &end) == 4;
  for (unsigned int k = 0; k < 4 && is_accepted; ++k) is_accepted = read_value_or_percent(t[k], v[k], is_percent[k]);
  if (is_accepted) {
    f.interpreter.print(f.images, nullptr, "Take screenshot, with coordinates (%s,%s) - (%s,%s).", t[0], t[1], t[2],
                        t[3]);
    f.consume_argument();
  } else {
    f.interpreter.print(f.images, nullptr, "Take screenshot.");
  }
  // The size of the screen is asked first, also for a rectangle without percentages: without a
  // display screen this raises the display window's error before any image is made.
  const int sw = LumoDisplay::screen_width(), sh = LumoDisplay::screen_height();
  // Used as they are when no rectangle is given: from the origin to the largest coordinates, which
  // covers the whole screen.
  int c[4] = {0, 0, INT_MAX, INT_MAX};
  char name[256];
  if (is_accepted) {
    // Even indices are abscissas and take percentages of the width, odd ones of the height. On a
    // 1920x1080 screen "25%,50%,75%,100%" becomes 480, 540, 1440, 1080.
    for (unsigned int k = 0; k < 4; ++k)
      c[k] = screen_coordinate(is_percent[k] ? v[k] * 0.01 * (k % 2 ? sh : sw) : v[k]);
    std::snprintf(name, sizeof(name), "[Screenshot (%g,%g)-(%g,%g)]", (double)c[0], (double)c[1], (double)c[2],
                  (double)c[3]);
  } else {
    std::snprintf(name, sizeof(name), "[Screenshot]");
  }
  // Grabbed before it joins the list: a failed grab leaves neither image nor name.
  Lumo<float> shot;
  LumoDisplay::screenshot(c[0], c[1], c[2], c[3], shot);
  // The image and its name are added together, since the two lists are read with the same index.
  shot.move_to(f.images);
  Lumo<char>::string(name).move_to(f.names);
  f.images_changed();
  return true;
}

bool run_select(frame &f) {
  const char *const arg = f.argument();
  char t[3][256], end;
  unsigned int type = 0, exit_flag = 0, is_deep = 0;
// One position of at most 255 characters, matching the size of each t[k]. The macro keeps the
// scans below alike and is undefined after them.
#define FROV_C_ "%255[0-9.eE%+-]"
  // Number of positions given, or -1 when no form matches. "2,10,20%" selects a rectangle with
  // count = 2. The two flags are accepted only after all three positions.
  int count = -1;
  if (std::sscanf(arg, "%u%c", &type, &end) == 1) count = 0;
  else if (std::sscanf(arg, "%u," FROV_C_ "%c", &type, t[0], &end) == 2) count = 1;
  else if (std::sscanf(arg, "%u," FROV_C_ "," FROV_C_ "%c", &type, t[0], t[1], &end) == 3) count = 2;
  else if (std::sscanf(arg, "%u," FROV_C_ "," FROV_C_ "," FROV_C_ "%c", &type, t[0], t[1], t[2], &end) == 4 ||
           std::sscanf(arg, "%u," FROV_C_ "," FROV_C_ "," FROV_C_ ",%u%c", &type, t[0], t[1], t[2], &exit_flag,
                       &end) == 5 ||
           std::sscanf(arg, "%u," FROV_C_ "," FROV_C_ "," FROV_C_ ",%u,%u%c", &type, t[0], t[1], t[2], &exit_flag,
                       &is_deep, &end) == 6)
    count = 3;
#undef FROV_C_
  // Positions left out default to the middle of the image.
  double v[3] = {50, 50, 50};
  bool is_percent[3] = {true, true, true};
  bool is_valid = count >= 0 && type <= 3 && exit_flag <= 1 && is_deep <= 1;
  // Stops at the first bad position. Negative ones are refused because the coordinates built from
  // them are unsigned.
  for (int k = 0; k < count && is_valid; ++k) is_valid = read_value_or_percent(t[k], v[k], is_percent[k]) && v[k] >= 0;
  // Refused before features[type] is read, which relies on type being at most 3.
  if (!is_valid) f.invalid_argument("select");
  static const char *const features[] = {"point", "segment", "rectangle", "ellipse"};
  if (!frov::is_display_available) {
    f.interpreter.print(f.images, nullptr,
                        "Select %s in image%s in interactive mode, from point (%g%s,%g%s,%g%s) (skipped no display %s).",
                        features[type], f.selection_text._data, v[0], is_percent[0] ? "%" : "", v[1],
                        is_percent[1] ? "%" : "", v[2], is_percent[2] ? "%" : "", "available");
    f.consume_argument();
    f.images_changed();
    return true;
  }
  f.interpreter.print(f.images, nullptr, "Select %s in image%s in interactive mode, from point (%g%s,%g%s,%g%s).",
                      features[type], f.selection_text._data, v[0], is_percent[0] ? "%" : "", v[1],
                      is_percent[1] ? "%" : "", v[2], is_percent[2] ? "%" : "");
  LumoDisplay &window0 = f.interpreter.instant_windows[0];
  const bool is_exit = exit_flag != 0, is_deep_selection = is_deep != 0;
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    const unsigned int ind = f.selection[k];
    Lumo<float> &img = f.images[ind];
    // Converted for each image, since a percentage depends on its size: the default 50% is a
    // different pixel in images of different widths.
    unsigned int coords[3] = {viewer_coordinate(v[0], is_percent[0], img._width),
                              viewer_coordinate(v[1], is_percent[1], img._height),
                              viewer_coordinate(v[2], is_percent[2], img._depth)};
    const char *const title = f.names[ind]._data;
    // Window 0 is used when it is open. Otherwise this branch opens a window of its own, which
    // lasts for one image, and the in-place branch passes the title in place of a window. The same
    // options go to all four calls, so a change to one belongs in the others.
    if (f.is_plus) {
      Lumo<float> res;
      if (!window0.is_empty()) {
        res.assign(img._select(window0, nullptr, type, coords, 0, 0, 0, is_exit, true, false, is_deep_selection));
      } else {
        LumoDisplay own;
        res.assign(img._select(own, title, type, coords, 0, 0, 0, is_exit, true, false, is_deep_selection));
      }
      f.append_copy_result(res, ind);
    } else if (!window0.is_empty()) {
      img.select(window0, type, coords, is_exit, is_deep_selection);
    } else {
      img.select(title, type, coords, is_exit, is_deep_selection);
    }
  }
  f.consume_argument();
  f.images_changed();
  return true;
}

bool run_camera(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  // Defaults: camera 0, one frame, no skipping, and 0 by 0 for no requested resolution.
  float v[5] = {0, 1, 0, 0, 0};
  char end;
  // One, two, three or five values are accepted. Four are not, as a width needs its height.
  const bool is_form = std::sscanf(arg, "%f%c", v, &end) == 1 || std::sscanf(arg, "%f,%f%c", v, v + 1, &end) == 2 ||
                       std::sscanf(arg, "%f,%f,%f%c", v, v + 1, v + 2, &end) == 3 ||
                       std::sscanf(arg, "%f,%f,%f,%f,%f%c", v, v + 1, v + 2, v + 3, v + 4, &end) == 5;
  unsigned int u[5];
  // Width and height must be both zero or both positive.
  bool is_accepted = is_form && v[0] >= 0 && v[1] >= 0 && v[2] >= 0 &&
                     ((v[3] == 0 && v[4] == 0) || (v[3] > 0 && v[4] > 0));
  for (unsigned int k = 0; k < 5 && is_accepted; ++k) is_accepted = nearest_uint(v[k], u[k]);
  if (is_accepted) f.consume_argument();
  else {
    // The conversion may have stopped halfway and left part of u unset, so all five values are
    // replaced. The argument stays unconsumed in this case.
    const unsigned int defaults[5] = {0, 1, 0, 0, 0};
    std::memcpy(u, defaults, sizeof(u));
  }
  const unsigned int index = u[0], frames = u[1], skip = u[2], width = u[3], height = u[4];
  f.images_changed();
  // Zero frames asks to release the camera. This returns before any frame is read.
  if (!frames) {
    f.interpreter.print(f.images, nullptr, "Release camera #%g.", (double)index);
    Lumo<float>::get_load_camera(index, 0, true, 0, 0);
    return true;
  }
  if (width)
    f.interpreter.print(f.images, nullptr,
                        "Insert %g image%s from camera #%g, with %g frames skipping and resolution %gx%g.",
                        (double)frames, frames > 1 ? "s" : "", (double)index, (double)skip, (double)width,
                        (double)height);
  else
    f.interpreter.print(f.images, nullptr, "Insert %g image%s from camera #%g, with %g frames skipping.",
                        (double)frames, frames > 1 ? "s" : "", (double)index, (double)skip);
  // The stream is fetched under the message lock each time: the front end may close and replace
  // it between two frames.
  if (frames > 1) {
    // The line break keeps the first progress text, which starts with a carriage return, from
    // overwriting the log line. The braces end the lock before the frames are read.
    lumo::mutex_guard lock(29);
    std::FILE *const out = lumo::output();
    std::fputc('\n', out);
    std::fflush(out);
  }
  for (unsigned int k = 1; k <= frames; ++k) {
    if (frames > 1 && f.is_verbose) {
      // Locked for the printing alone, not during the camera read below, which can take long and
      // would block other messages.
      lumo::mutex_guard lock(29);
      std::FILE *const out = lumo::output();
      // The carriage return rewrites the same line for each frame, and the trailing spaces cover
      // what was there before.
      std::fprintf(out, "\r  > Image %u/%u        ", k, frames);
      std::fflush(out);
    }
    Lumo<float>::get_load_camera(index, skip, false, width, height);
  }
  return true;
}

bool run_files(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  unsigned int mode = 5;
  const char *path = arg;
  // A single digit from 0 to 5 and a comma are a mode, if a path follows. Otherwise the whole text
  // is the path: "7,a" and "3," are both paths, read with mode 5.
  if (arg[0] >= '0' && arg[0] <= '5' && arg[1] == ',' && arg[2]) {
    mode = (unsigned int)(arg[0] - '0');
    path = arg + 2;
  }
  // The mode packs two choices: its remainder by 3 is the kind of entry, and 3 or more sets the
  // last flag of lumo::files. Mode 4 gives kind 1, folders, with the flag set.
  const unsigned int kind = mode % 3;
  f.interpreter.print(f.images, nullptr, "Get list of %s from location '%s'.",
                      kind == 0 ? "files" : kind == 1 ? "folders" : "files and folders", path);
  const LumoList<char> entries = lumo::files(path, true, kind, mode >= 3);
  std::string joined;
  for (unsigned int k = 0; k < entries._count; ++k) {
    // strreplace_bw rewrites the text in place, so it works on a local image and not on the
    // constant list.
    Lumo<char> name(entries[k], false);
    frov::strreplace_bw(name._data);
    // A comma goes before each name but the first, so an empty listing gives an empty status text.
    if (k) joined += ',';
    joined += name._data;
  }
  f.interpreter.status_text = Lumo<char>::string(joined.c_str());
  f.consume_argument();
  return true;
}

}  // namespace frov_run

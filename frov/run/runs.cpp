// Runs of a command line: the constructors that run one at once, the one-run-at-a-time guard of
// run<float>, and the per-run reset before the executor starts.
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/core/interpreter.h"
#include "frov/core/parallel.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace {

// A refused run must not touch the state of the run in progress (another thread owns it): the
// error line and the exception are made here, from nothing but the instance's address.
[[noreturn]] void refuse_second_run(const frov &fr, unsigned int image_count) {
  char message[128];
  std::snprintf(message, sizeof(message), "An instance of FROV interpreter %p is already running.", (const void *)&fr);
  if (fr.verbosity_level >= 0 || fr.debug_mode) {
    lumo::mutex_guard lock(29);
    std::fprintf(lumo::output(), "\n[frov]-%u./ %s%s*** Error *** %s%s", image_count, lumo::t_red, lumo::t_bold, message,
                 lumo::t_normal);
    std::fflush(lumo::output());
  }
  std::string status = std::string("*** Error in ./ *** ") + message;
  throw frov_exception(nullptr, status.c_str());
}

}  // namespace

//----------------------------------------------------------------------
// Constructors that run a command line.
//----------------------------------------------------------------------
frov::frov(const char *commands_line, const char *custom_commands, bool include_stdlib, float *p_progress,
           bool *p_is_abort) {
  LumoList<float> images;
  LumoList<char> images_names;
  _initialise(commands_line, images, images_names, custom_commands, include_stdlib, p_progress, p_is_abort);
}

template<>
frov::frov(const char *commands_line, LumoList<float> &images, LumoList<char> &images_names,
           const char *custom_commands, bool include_stdlib, float *p_progress, bool *p_is_abort) {
  _initialise(commands_line, images, images_names, custom_commands, include_stdlib, p_progress, p_is_abort);
}

//----------------------------------------------------------------------
// Runs.
//----------------------------------------------------------------------
frov &frov::run(const char *commands_line, float *p_progress, bool *p_is_abort) {
  LumoList<float> images;
  LumoList<char> images_names;
  return run(commands_line, images, images_names, p_progress, p_is_abort);
}

template<>
frov &frov::run(const char *commands_line, LumoList<float> &images, LumoList<char> &images_names, float *p_progress,
                bool *p_is_abort) {
  lumo::mutex(26, 1);
  const bool is_refused = running;
  running = true;
  lumo::mutex(26, 0);
  if (is_refused) refuse_second_run(*this, images._count);
  // Only the run clears the flag, however it ends.
  struct running_end {
    frov &fr;
    ~running_end() {
      // A lock of the bank taken by the run and never given back would block every later taker.
      frov_mutex_release_all(fr);
      lumo::mutex_guard lock(26);
      fr.running = false;
    }
  } end{*this};
  start_command_line = commands_line;
  debug_mode = false;
  const LumoList<char> items = commands_line_to_LumoList(commands_line);
  return _run(items, images, images_names, p_progress, p_is_abort);
}

template<>
frov &frov::_run(const LumoList<char> &commands_line, LumoList<float> &images, LumoList<char> &images_names,
                 float *p_progress, bool *p_is_abort) {
  unsigned int variables_sizes[128] = {0};
  call_stack.assign();
  Lumo<char>::string(".").move_to(call_stack);
  do_stack.assign();
  for_stack.assign();
  repeat_stack.assign();
  status_text.assign();
  do_depth = for_depth = repeat_depth = 0;
  pending_line_breaks = 0;
  debug_file_index = debug_line_number = ~0U;
  images_shown = true;
  return_requested = false;
  debug_mode = false;
  start_pending = true;
  quit_requested = false;
  debug_info_known = false;
  elif_enabled = false;
  if (p_progress) progress_ptr = p_progress;
  else {
    own_progress = -1;
    progress_ptr = &own_progress;
  }
  if (p_is_abort) abort_flag = p_is_abort;
  else {
    own_abort = false;
    abort_flag = &own_abort;
  }
  lumo::store_flag(&thread_abort, false);
  abort_ptr(abort_flag);
  // The caller may be reading it from another thread.
  float no_estimate = -1;
  __atomic_store(progress_ptr, &no_estimate, __ATOMIC_RELAXED);
  for (const Lumo<char> &item : commands_line) {
    const char *s = item._data;
    if (!s) continue;
    if (*s == '-') ++s;
    if (!std::strcmp(s, "debug")) {
      debug_mode = true;
      break;
    }
  }
  unsigned int position = 0;
  return _run(commands_line, position, images, images_names, images, images_names, variables_sizes, nullptr, nullptr,
              nullptr);
}

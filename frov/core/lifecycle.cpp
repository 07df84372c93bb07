// Life of an interpreter: construction and its shared initialisation, the abort registry, destruction.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "frov/core/interpreter.h"
#include "frov/core/registries.h"
#include "frov/version.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;
using frov_core::list_p_is_abort;
using frov_core::no_abort_flag;

Lumo<int> frov::builtin_commands_inds;
Lumo<char> frov::stdlib;
LumoList<void *> frov_core::list_p_is_abort;
bool frov_core::no_abort_flag = false;
bool frov::is_display_available = false;
LumoList<void *> frov_core::frov_runs;

namespace {

// The library's exception mode while interpreters live: the first instance saves it and sets 0,
// the last one to go puts it back, so overlapping lives never restore it early. The setter takes
// library mutex 0 itself, hence a lock of its own here, always taken before it.
std::mutex instances_mutex;
unsigned int live_instances = 0, mode_before_instances = 0;

unsigned int enter_instance() {
  std::lock_guard<std::mutex> lock(instances_mutex);
  const unsigned int mode = lumo::exception_mode();
  if (!live_instances++) mode_before_instances = mode;
  lumo::exception_mode(0);
  return mode;
}

void leave_instance() {
  std::lock_guard<std::mutex> lock(instances_mutex);
  if (live_instances && !--live_instances)
    lumo::exception_mode(mode_before_instances > 4 ? 4 : mode_before_instances);
}

long kernel_thread_id() { return (long)syscall(SYS_gettid); }

}  // namespace

//----------------------------------------------------------------------
// Construction and destruction.
//----------------------------------------------------------------------
void frov::_allocate_members() {
  _is_counted = false;
  command_bodies = command_names = command_arg_flags = variable_values = variable_names = nullptr;
  variable_value_slots = variable_name_slots = nullptr;
  instant_windows = nullptr;
  try {
    command_bodies = new LumoList<char>[128];
    command_names = new LumoList<char>[128];
    command_arg_flags = new LumoList<char>[128];
    variable_values = new LumoList<char>[128];
    variable_names = new LumoList<char>[128];
    variable_value_slots = new LumoList<char> *[128];
    variable_name_slots = new LumoList<char> *[128];
    instant_windows = new LumoDisplay[10];
  } catch (...) {
    _release_members();
    throw;
  }
  for (unsigned int s = 0; s < 128; ++s) {
    variable_value_slots[s] = variable_values + s;
    variable_name_slots[s] = variable_names + s;
  }
  // The values a run starts from, so that nothing is read unset before the first run.
  own_progress = -1;
  progress_ptr = &own_progress;
  own_abort = thread_abort = false;
  abort_flag = &own_abort;
  do_depth = for_depth = repeat_depth = pending_line_breaks = 0;
  debug_file_index = debug_line_number = ~0U;
  images_shown = start_pending = true;
  debug_mode = return_requested = quit_requested = debug_info_known = elif_enabled = false;
  running = false;
  start_command_line = nullptr;
  thread_shared_images = nullptr;
  command_tables_viewed = false;
  live_thread_groups = 0;
  held_mutexes[0] = held_mutexes[1] = held_mutexes[2] = held_mutexes[3] = 0;
  saved_exception_mode = 0;
}

void frov::_release_members() {
  delete[] instant_windows;
  delete[] command_bodies;
  delete[] command_names;
  delete[] command_arg_flags;
  delete[] variable_values;
  delete[] variable_names;
  delete[] variable_value_slots;
  delete[] variable_name_slots;
  instant_windows = nullptr;
  command_bodies = command_names = command_arg_flags = variable_values = variable_names = nullptr;
  variable_value_slots = variable_name_slots = nullptr;
}

frov::frov() {
  LumoList<float> images;
  LumoList<char> images_names;
  _initialise(nullptr, images, images_names, nullptr, true, nullptr, nullptr);
}

void frov::_initialise(const char *commands_line, LumoList<float> &images, LumoList<char> &images_names,
                       const char *custom_commands, bool include_stdlib, float *p_progress, bool *p_is_abort) {
  _allocate_members();
  try {
    _frov(commands_line, images, images_names, custom_commands, include_stdlib, p_progress, p_is_abort);
  } catch (...) {
    // A failed construction leaves neither its registration nor the exception mode behind.
    _restore_process_state();
    _release_members();
    throw;
  }
}

frov::~frov() {
  _restore_process_state();
  _release_members();
}

void frov::_restore_process_state() {
  if (_is_counted) leave_instance();
  _is_counted = false;
  {
    // A registration of this instance's own flag goes, by any thread, since it would point into
    // freed memory; so does the calling thread's registration of the flag a run of this instance
    // was given. A thread's interpreter borrows the flag of the run that started it, which
    // stays registered for that run's thread: its records are destroyed by that very thread.
    const long tid = kernel_thread_id();
    const bool is_borrowed = thread_shared_images != nullptr;
    lumo::mutex_guard lock(21);
    for (unsigned int l = 0; l < list_p_is_abort._count;) {
      const Lumo<void *> &entry = list_p_is_abort[l];
      const bool is_this_thread = (long)(std::intptr_t)entry[0] == tid;
      const bool *const flag = (const bool *)entry[1];
      if (flag == &own_abort || (is_this_thread && !is_borrowed && flag == abort_flag)) list_p_is_abort.remove(l);
      else ++l;
    }
  }
}

//----------------------------------------------------------------------
// The shared initialisation.
//----------------------------------------------------------------------
template<typename T>
frov &frov::_frov(const char *commands_line, LumoList<T> &images, LumoList<char> &images_names,
                  const char *custom_commands, bool include_stdlib, float *p_progress, bool *p_is_abort) {
  {
    lumo::mutex_guard lock(22);
    if (builtin_commands_inds.is_empty()) {
      Lumo<int> inds(128, 2, 1, 1, -1);
      for (unsigned int i = 0; i < builtin_commands_count; ++i) {
        const unsigned int c = (unsigned int)(unsigned char)*builtin_commands_names[i];
        if (inds(c, 0) < 0) inds(c, 0) = (int)i;
        inds(c, 1) = (int)i;
      }
      inds.move_to(builtin_commands_inds);
    }
  }
  static std::once_flag seeded;
  std::call_once(seeded, [] {
    const std::uint64_t t = lumo::time();
    lumo::_rand((unsigned int)t + (unsigned int)getpid(), true);
    // The library's long operations find the abort flag of their thread here.
    lumo::set_abort_flag_hook(&frov::abort_ptr);
    // Expressions reach the run that works on their image list through ext().
    lumo::set_ext_hook(&frov::mp_ext);
    // Numbers are read and printed with a point. Once per process, and only when it differs: a
    // run on a worker thread must not change the locale under threads that are formatting. A host
    // that takes the user's locale afterwards (as Qt does) sets the numeric part back itself.
    const char *const numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C")) std::setlocale(LC_NUMERIC, "C");
  });
  saved_exception_mode = enter_instance();
  _is_counted = true;

  debug_mode = false;
  double_sided3d = true;
  pending_line_breaks = 0;
  verbosity_level = 0;
  render_mode3d = 4;
  dynamic_render_mode3d = -1;
  focal_length3d = 700;
  light_texture3d.assign();
  specular_shine3d = 0.8f;
  light_x3d = light_y3d = 0;
  light_z3d = -5e8f;
  specular_amount3d = 0.15f;
  start_command_line = commands_line;
  start_time_ms = lumo::time();

  static std::once_flag probed;
  std::call_once(probed, [] {
    try {
      is_display_available = LumoDisplay::screen_width() != 0;
    } catch (const LumoException &) {
      is_display_available = false;
    }
  });

  for (unsigned int s = 0; s < 128; ++s) {
    command_names[s].assign();
    command_bodies[s].assign();
    command_arg_flags[s].assign();
    variable_values[s].assign();
    variable_names[s].assign();
    variable_value_slots[s] = variable_values + s;
    variable_name_slots[s] = variable_names + s;
  }
  if (include_stdlib) add_commands(decompress_stdlib()._data);
  add_commands(custom_commands);

  char text[32];
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  std::snprintf(text, sizeof(text), "%u", cpus > 0 ? (unsigned int)cpus : 1U);
  set_variable("_cpus", text, 0);
  std::snprintf(text, sizeof(text), "%u", (unsigned int)getpid());
  set_variable("_pid", text, 0);
  std::snprintf(text, sizeof(text), "%u", frov_version);
  set_variable("_version", text, 0);
  set_variable("_path_rc", path_rc(), 0);
  set_variable("_path_user", path_user(), 0);
  set_variable("_vt100", "1", 0);

  // Every instance goes through the per-run reset once, also without a command line.
  const LumoList<char> items = commands_line_to_LumoList(commands_line);
  try {
    _run(items, images, images_names, p_progress, p_is_abort);
  } catch (const frov_exception &) {
    print(images, nullptr, "Abort FROV interpreter (caught exception).\n");
    throw;
  }
  return *this;
}

template frov &frov::_frov(const char *, LumoList<float> &, LumoList<char> &, const char *, bool, float *, bool *);

//----------------------------------------------------------------------
// The abort registry.
//----------------------------------------------------------------------
bool *frov::abort_ptr(bool *p_is_abort) {
  const long tid = kernel_thread_id();
  lumo::mutex_guard lock(21);
  for (unsigned int l = 0; l < list_p_is_abort._count; ++l) {
    Lumo<void *> &entry = list_p_is_abort[l];
    if ((long)(std::intptr_t)entry[0] != tid) continue;
    if (!p_is_abort) return (bool *)entry[1];
    entry[1] = p_is_abort;
    return p_is_abort;
  }
  if (!p_is_abort) return &no_abort_flag;
  Lumo<void *> entry(1, 2);
  entry[0] = (void *)(std::intptr_t)tid;
  entry[1] = p_is_abort;
  entry.move_to(list_p_is_abort);
  return p_is_abort;
}

void frov::abort_unregister() {
  const long tid = kernel_thread_id();
  lumo::mutex_guard lock(21);
  for (unsigned int l = 0; l < list_p_is_abort._count; ++l)
    if ((long)(std::intptr_t)list_p_is_abort[l][0] == tid) {
      list_p_is_abort.remove(l);
      return;
    }
}
